// The page around the game: it starts the program, gives it the keyboard while the page has the
// focus, keeps the canvas at one pixel per device pixel, switches full screen, starts a game
// against the computer when asked, and offers a new game when one has ended (Enter or Neu
// starten). The program itself is createDaxo, above in this script.
(function() {
  'use strict';

  // The modifier bits of daxo_key_down (BrowserKeyEventOf in browser_keys.h).
  function keyFlags(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0) |
           (event.getModifierState('NumLock') ? 32 : 0) |
           (event.getModifierState('CapsLock') ? 64 : 0) | (event.repeat ? 128 : 0);
  }

  // In full screen Esc may belong to the game; holding it leaves full screen.
  function lockEscapeIf(allowed) {
    if (allowed && document.fullscreenElement && navigator.keyboard && navigator.keyboard.lock)
      navigator.keyboard.lock(['Escape']).catch(function() {});
  }

  function releaseEscape() {
    if (navigator.keyboard && navigator.keyboard.unlock)
      navigator.keyboard.unlock();
  }

  function toggleFullScreenOf(element, lockEscape) {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
      return;
    }
    element.requestFullscreen().then(lockEscape).catch(function() {});
  }

  // One canvas pixel per device pixel: the program scales the picture itself, sharply.
  function fitCanvas(canvas, resized) {
    var resizes = new ResizeObserver(function(entries) {
      var entry = entries[entries.length - 1];
      var width = Math.round(entry.contentRect.width * window.devicePixelRatio);
      var height = Math.round(entry.contentRect.height * window.devicePixelRatio);
      // The exact device pixels where the browser gives them, unless they are plainly CSS
      // pixels: a browser's device mode (a phone's emulated scale) gives those.
      var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
        width = box.inlineSize;
        height = box.blockSize;
      }
      if (canvas.width === width && canvas.height === height)
        return;
      canvas.width = width;
      canvas.height = height;
      resized();
    });
    try {
      resizes.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (e) {
      resizes.observe(canvas);
    }
  }

  // What the game's page and the viewer of a shared game (viewer_page.js) do alike.
  window.daxoPage = {
    keyFlags: keyFlags,
    lockEscapeIf: lockEscapeIf,
    releaseEscape: releaseEscape,
    toggleFullScreenOf: toggleFullScreenOf,
    fitCanvas: fitCanvas,
  };

  // A link with a code after its '#' joins a game that a host shares: the viewer takes the page
  // instead of a game of its own (viewer.js).
  if (location.hash.length > 1 && location.protocol !== 'file:') {
    var viewer = document.createElement('script');
    viewer.src = 'viewer.js';
    document.body.appendChild(viewer);
    return;
  }

  var canvas = document.getElementById('screen');
  var game = document.getElementById('game');
  var hint = document.getElementById('hint');
  var message = document.getElementById('message');
  var restartButton = document.getElementById('restart');
  var fullScreenButton = document.getElementById('full-screen');
  var computerBox = document.getElementById('computer');
  var levelChoice = document.getElementById('level');

  var compiled = null;  // the promise of the compiled program
  var program = null;  // the program of the game on the page
  var playing = false;  // whether it runs and takes keys
  var runs = 0;
  var swallowed = new Set();  // the keys held down whose press the page kept from the browser

  // The program is compiled once; each game is a fresh instance of it, so nothing of one game
  // outlives it. A host that does not send it as application/wasm makes the browser refuse to
  // compile it while it loads; then it is compiled from its bytes.
  function compileProgram() {
    return fetch('daxo.wasm').then(function(response) {
      if (!response.ok)
        throw new Error('daxo.wasm: ' + response.status + ' ' + response.statusText);
      var bytes = response.clone();
      return WebAssembly.compileStreaming(response).catch(function() {
        return bytes.arrayBuffer().then(function(buffer) {
          return WebAssembly.compile(buffer);
        });
      });
    });
  }

  function showFocus() {
    hint.hidden = document.hasFocus();
  }

  // In full screen Esc belongs to the game while it runs. Once the game has ended, Esc leaves
  // full screen as on any page.
  function lockEscape() {
    lockEscapeIf(playing);
  }

  function toggleFullScreen() {
    toggleFullScreenOf(game, lockEscape);
  }

  function setPlaying(now) {
    playing = now;
    game.classList.toggle('playing', now);
    if (now)
      lockEscape();
    else
      releaseEscape();
  }

  // The end of a game: the bar offers a new one, also in full screen.
  function offerRestart() {
    setPlaying(false);
    restartButton.hidden = false;
    restartButton.focus();
  }

  // The program's command line: the computer plays along when the box is ticked.
  function programArguments() {
    return computerBox.checked ? ['--computer', '--level', levelChoice.value] : [];
  }

  function start() {
    var run = ++runs;
    var ended = false;
    if (program)
      program.daxoDispose();
    program = null;
    setPlaying(false);
    message.textContent = '';
    restartButton.hidden = true;
    swallowed.clear();
    daxoControls.attach(null);
    createDaxo({
      arguments: programArguments(),
      daxoCanvas: canvas,
      instantiateWasm: function(imports, receive) {
        compiled.then(function(module) {
          return WebAssembly.instantiate(module, imports);
        }).then(function(instance) {
          receive(instance);
        }).catch(failed);
        return {};
      },
      onAbort: function(what) {
        if (run !== runs)
          return;
        daxoControls.attach(null);
        message.textContent = 'Das Programm ist abgebrochen: ' + what;
        offerRestart();
      },
      onProgramEnd: function(status, error) {
        if (run !== runs)
          return;
        ended = true;
        daxoControls.attach(null);
        if (status !== 0) {
          message.textContent = 'Das Programm ist mit einem Fehler stehen geblieben: ' + error;
          console.error('daxo: ' + error);
        }
        offerRestart();
      },
      // The on-screen controls and the gamepads (controls.js, gamepads.js).
      onScreenKind: function(kind, lines) {
        if (run === runs && !ended)
          daxoControls.screenKind(kind, lines);
      },
      onSaveOrGoal: function() {
        if (run === runs)
          daxoControls.saveOrGoal();
      },
    }).then(function(module) {
      if (run !== runs)
        return;
      program = module;
      setPlaying(!ended);
      if (!ended)
        daxoControls.attach(module);
    }, failed);
    canvas.focus();
  }

  function failed(error) {
    message.textContent = 'Das Spiel kann nicht geladen werden: ' + error;
    console.error(error);
  }

  function isEnter(event) {
    return event.code === 'Enter' || event.code === 'NumpadEnter';
  }

  // The page's own keys while no game runs: Alt+Enter switches full screen, Enter starts a new
  // game once one has ended. A held key repeating from the game before does neither.
  function pageKey(event) {
    if (!isEnter(event) || event.repeat || event.ctrlKey || event.metaKey || event.shiftKey)
      return;
    if (event.altKey || event.getModifierState('AltGraph')) {
      toggleFullScreen();
    } else if (!restartButton.hidden) {
      start();
    } else {
      return;
    }
    event.preventDefault();
  }

  window.addEventListener('keydown', function(event) {
    if (!playing) {
      pageKey(event);
      return;
    }
    var answer = program.daxoKeyDown(event.code, event.key, keyFlags(event));
    if (answer & 1) {
      event.preventDefault();
      swallowed.add(event.code);
    }
    if (answer & 2)
      toggleFullScreen();
    showFocus();
  }, true);

  window.addEventListener('keyup', function(event) {
    if (swallowed.delete(event.code))
      event.preventDefault();
  }, true);

  window.addEventListener('focus', showFocus);
  // Keys held when the page loses the keyboard are released elsewhere.
  window.addEventListener('blur', function() {
    swallowed.clear();
    showFocus();
  });
  canvas.addEventListener('pointerdown', function() {
    canvas.focus();
  });

  // The buttons work with the mouse and leave the keyboard with the game.
  [restartButton, fullScreenButton].forEach(function(button) {
    button.addEventListener('mousedown', function(event) {
      event.preventDefault();
    });
  });
  fullScreenButton.addEventListener('click', toggleFullScreen);
  // A new choice of opponent starts a new game with it.
  computerBox.addEventListener('change', start);
  levelChoice.addEventListener('change', function() {
    if (computerBox.checked)
      start();
  });
  restartButton.addEventListener('click', start);

  fitCanvas(canvas, function() {
    if (program)
      program._daxo_canvas_resized();
  });

  showFocus();
  // Opened as a file, the browser loads nothing more: the page says how to serve it instead.
  if (location.protocol === 'file:') {
    message.textContent = 'Das Spiel braucht einen Webserver: aus einer Datei geöffnet lädt der ' +
                          'Browser es nicht. Im Ordner des Spiels ./scripts/web.sh starten und ' +
                          'http://127.0.0.1:8080/ öffnen.';
    hint.hidden = true;
    return;
  }
  compiled = compileProgram();
  start();
})();
