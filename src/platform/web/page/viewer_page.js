// The page as a viewer of a game that a host shares, opened from the host's link
// http://ADDRESS:PORT/#CODE: the host's screen on the canvas, and for the seat (player 2) the
// keys, the on-screen buttons and the gamepads on their way to the host; a spectator only
// watches. The code stays in the page: it is the first message on the WebSocket, never part of
// a request. When the joining ends the last screen stays and the bar says why, in one line. The
// viewer itself is createDaxoViewer, above in this script.
(function() {
  'use strict';

  var page = window.daxoPage;  // what it does as the game's page does (page.js)
  var canvas = document.getElementById('screen');
  var game = document.getElementById('game');
  var hint = document.getElementById('hint');
  var message = document.getElementById('message');
  var fullScreenButton = document.getElementById('full-screen');

  // What a message of the host meant (PageViewer::Outcome in page_viewer.h).
  var kGoesOn = 0, kSeat = 1, kSpectator = 2;
  var kEndLines = {
    3: 'Das Spiel ist zu Ende.',
    4: 'Ein anderer hat den Platz von Spieler 2 übernommen.',
    5: 'Der Gastgeber hat diese Verbindung getrennt.',
    6: 'Der Gastgeber hat etwas geschickt, das kein Bild ist.',
    7: 'Der Gastgeber spielt eine andere Ausgabe des Spiels; beide brauchen dieselbe.',
  };
  // Why the host closed the connection, by the reason it gives.
  var kRefusals = {
    'sent a wrong code': 'Der Gastgeber lässt nicht herein: der Code im Link stimmt nicht.',
    'the seat is taken': 'Der Gastgeber lässt nicht herein: Spieler 2 ist schon dabei.',
    'no room for more spectators':
        'Der Gastgeber lässt nicht herein: es sind schon so viele Zuschauer da, wie er zulässt.',
  };
  var kGoingAway = 1001;
  var kPolicyViolation = 1008;

  var viewer = null;
  var socket = null;
  var opened = false;  // the WebSocket was open: the host was reached and let it in
  var seat = false;
  var ended = false;
  var timer = 0;
  var swallowed = new Set();  // the keys held down whose press the page kept from the browser

  // The bar of the game's page without what only a game of its own has.
  ['restart', 'computer', 'level'].forEach(function(id) {
    var element = document.getElementById(id);
    (element.parentNode.tagName === 'LABEL' ? element.parentNode : element).hidden = true;
  });

  function lineOfClose(event) {
    if (event.code === kGoingAway)
      return kEndLines[3];
    if (event.code === kPolicyViolation)
      return Object.prototype.hasOwnProperty.call(kRefusals, event.reason) ?
                 kRefusals[event.reason] : kEndLines[5];
    if (!opened)
      return 'Der Gastgeber ist nicht zu erreichen oder lässt nicht herein.';
    return 'Die Verbindung zum Gastgeber ist abgebrochen.';
  }

  function end(line) {
    if (ended)
      return;
    ended = true;
    seat = false;
    message.textContent = line;
    hint.hidden = true;
    game.classList.remove('playing');
    page.releaseEscape();
    daxoControls.attach(null);
    if (viewer)
      viewer._daxo_viewer_closed();
    if (socket && socket.readyState <= WebSocket.OPEN)
      socket.close();
  }

  // The viewer's next moment of its own (a message of the host that falls due, a blink, a pad's
  // repeat), on the browser's clock.
  function arm(at) {
    if (timer)
      clearTimeout(timer);
    timer = 0;
    if (at !== Infinity)
      timer = setTimeout(wake, Math.max(0, at - performance.now()));
  }

  // A timer set from a timer's own callback counts as nested, and past five of them the browser
  // makes it wait 4 ms at least: the next moment is armed from a message of the page to itself
  // instead, which starts the count afresh, so each step is shown when it is due.
  // (The moment is asked for again there: a message of the host may have come in between.)
  var rearm = new MessageChannel();
  rearm.port1.onmessage = function() {
    arm(viewer._daxo_viewer_wake());
  };

  function wake() {
    timer = 0;
    viewer._daxo_viewer_wake();
    rearm.port2.postMessage(null);
    var outcome = viewer._daxo_viewer_ending();
    if (outcome !== kGoesOn)
      end(kEndLines[outcome] || kEndLines[6]);
  }

  function take(data) {
    if (ended)
      return;
    if (typeof data === 'string') {
      end(kEndLines[6]);
      return;
    }
    var outcome = viewer.daxoViewerTake(new Uint8Array(data));
    if (outcome === kSeat) {
      seat = true;
      // The one who plays here is player 2, and so is the first pad (the viewer's PadKeys).
      document.getElementById('controls-hint').textContent =
          'Gamepad: erst eine Taste darauf drücken. Steuerkreuz oder Stick bewegt, A schießt, ' +
          'Start ist Enter, Back ist Esc; das erste ist Spieler 2.';
      game.classList.add('playing');
      showFocus();
      lockEscape();
      daxoControls.attach(seatControls);
    } else if (outcome === kSpectator) {
      hint.textContent = 'Du schaust als Zuschauer zu.';
      hint.hidden = false;
      // A spectator's keys count for nothing: no pads to ask for, no buttons to tap.
      ['gamepads', 'pads-off-hint', 'controls-hint', 'touch-controls'].forEach(function(id) {
        document.getElementById(id).hidden = true;
      });
    } else if (outcome !== kGoesOn) {
      end(kEndLines[outcome] || kEndLines[6]);
      return;
    }
    arm(viewer._daxo_viewer_wake());
  }

  function join(code) {
    var scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    socket = new WebSocket(scheme + '//' + location.host + '/ws', 'daxo');
    socket.binaryType = 'arraybuffer';
    socket.onopen = function() {
      opened = true;
      socket.send(code);
      viewer._daxo_viewer_opened();
    };
    socket.onmessage = function(event) {
      take(event.data);
    };
    socket.onclose = function(event) {
      // An end the host sent before it closed may still wait for its turn: it says why.
      var outcome = viewer._daxo_viewer_closed();
      end(outcome !== kGoesOn ? kEndLines[outcome] || kEndLines[6] : lineOfClose(event));
    };
  }

  // The on-screen buttons and the gamepads (controls.js, gamepads.js) play through the viewer;
  // a held direction's repeats come from the viewer's timer.
  var seatControls = {
    daxoControlTapped: function(keys) {
      viewer.daxoControlTapped(keys);
    },
    _daxo_pad_button: function(pad, button, pressed) {
      viewer._daxo_pad_button(pad, button, pressed);
      arm(viewer._daxo_viewer_wake());
    },
    _daxo_pad_stick: function(pad, x, y) {
      viewer._daxo_pad_stick(pad, x, y);
      arm(viewer._daxo_viewer_wake());
    },
    _daxo_pad_left: function(pad) {
      viewer._daxo_pad_left(pad);
    },
  };

  function showFocus() {
    if (seat)
      hint.hidden = document.hasFocus();
  }

  // In full screen Esc belongs to the host's game while the seat plays.
  function lockEscape() {
    page.lockEscapeIf(seat);
  }

  function toggleFullScreen() {
    page.toggleFullScreenOf(game, lockEscape);
  }

  window.addEventListener('keydown', function(event) {
    if (!viewer)
      return;
    var answer = viewer.daxoKeyDown(event.code, event.key, page.keyFlags(event));
    if (answer & 1) {
      event.preventDefault();
      swallowed.add(event.code);
    }
    if ((answer & 2) && !event.repeat)
      toggleFullScreen();
    showFocus();
  }, true);

  window.addEventListener('keyup', function(event) {
    if (swallowed.delete(event.code))
      event.preventDefault();
  }, true);

  window.addEventListener('focus', showFocus);
  window.addEventListener('blur', function() {
    swallowed.clear();
    showFocus();
  });
  canvas.addEventListener('pointerdown', function() {
    canvas.focus();
  });
  fullScreenButton.addEventListener('mousedown', function(event) {
    event.preventDefault();
  });
  fullScreenButton.addEventListener('click', toggleFullScreen);

  // One canvas pixel per device pixel, as on the game's page.
  page.fitCanvas(canvas, function() {
    if (viewer)
      viewer._daxo_canvas_resized();
  });

  var code = location.hash.slice(1);
  try {
    code = decodeURIComponent(code);
  } catch (e) {
    // not escaped: the code as it stands
  }
  createDaxoViewer({
    daxoCanvas: canvas,
    onSend: function(bytes) {
      if (socket && socket.readyState === WebSocket.OPEN && !ended)
        socket.send(bytes);
    },
    onScreenKind: function(kind, lines) {
      if (seat)
        daxoControls.screenKind(kind, lines);
    },
    onSaveOrGoal: function() {
      if (seat)
        daxoControls.saveOrGoal();
    },
  }).then(function(module) {
    viewer = module;
    join(code);
  }, function(error) {
    end('Die Anzeige kann nicht geladen werden: ' + error);
  });
  canvas.focus();
})();
