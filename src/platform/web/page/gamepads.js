// The browser's gamepads for the game, behind the bar's "Gamepad" switch: looked at once a frame
// while there are any (the Gamepad API has no events for buttons), each change of a button or of
// the left stick handed to the program, which turns it into keys for the screen shown
// (src/platform/controls/pad_keys.h). A pad that is gone, or switched off, is reported, so that
// its held direction is released.
//
// A page that listens for gamepadconnected, or has once asked for the pads, has the browser read
// every pad some sixty times a second on a thread of its own, whether there are any or not, for
// as long as the page is shown; that alone costs a waiting game more than all else it does. So
// the page listens only while the switch is on (remembered for the next visit), and stops again
// when it is turned off: the browser's reading ends with the page's last listener. Without a pad
// the page looks at none: a look every frame would keep the browser drawing frames for nothing,
// and the browser says when a pad comes (once a button on it is pressed).
(function() {
  'use strict';

  // The program's buttons, in its order (up, down, left, right, A, B, X, Y, Start, Back), by
  // their places in the browser's standard layout.
  var kStandardButtons = [12, 13, 14, 15, 0, 1, 2, 3, 9, 8];
  var kAxisRange = 32767;
  var kRememberedAs = 'daxo.gamepads';

  var toggle = document.getElementById('gamepads');
  var onHint = document.getElementById('controls-hint');
  var offHint = document.getElementById('pads-off-hint');

  var program = null;
  var known = new Map();  // the pads seen in the last look, by index: their buttons and stick
  var looking = false;
  var armed = false;  // the switch: whether the page listens for pads and looks at them

  function pressed(pad, index) {
    var button = pad.buttons[index];
    return !!button && (button.pressed || button.value > 0.5);
  }

  function axis(pad, index) {
    var value = pad.axes[index] || 0;
    return Math.max(-kAxisRange - 1, Math.min(kAxisRange, Math.round(value * kAxisRange)));
  }

  function lookAt(pad) {
    var last = known.get(pad.index);
    if (!last) {
      last = {buttons: kStandardButtons.map(function() { return false; }), x: 0, y: 0};
      known.set(pad.index, last);
    }
    kStandardButtons.forEach(function(index, button) {
      var now = pressed(pad, index);
      if (now !== last.buttons[button]) {
        last.buttons[button] = now;
        program._daxo_pad_button(pad.index, button, now ? 1 : 0);
      }
    });
    var x = axis(pad, 0);
    var y = axis(pad, 1);
    if (x !== last.x || y !== last.y) {
      last.x = x;
      last.y = y;
      program._daxo_pad_stick(pad.index, x, y);
    }
  }

  // The pads the program knows of leave it, their held buttons and directions released.
  function forgetPads() {
    known.forEach(function(state, index) {
      if (program)
        program._daxo_pad_left(index);
    });
    known.clear();
  }

  function look() {
    if (!program || !armed) {
      looking = false;
      return;
    }
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var present = new Set();
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || pad.connected === false)
        continue;
      present.add(pad.index);
      lookAt(pad);
    }
    known.forEach(function(state, index) {
      if (!present.has(index)) {
        known.delete(index);
        program._daxo_pad_left(index);
      }
    });
    if (present.size === 0) {
      looking = false;
      return;
    }
    requestAnimationFrame(look);
  }

  function startLooking() {
    if (program && armed && !looking) {
      looking = true;
      requestAnimationFrame(look);
    }
  }

  function remembered() {
    try {
      return window.localStorage.getItem(kRememberedAs) === 'on';
    } catch (e) {
      return false;  // no storage for this page: the switch starts off
    }
  }

  function remember(on) {
    try {
      if (on)
        window.localStorage.setItem(kRememberedAs, 'on');
      else
        window.localStorage.removeItem(kRememberedAs);
    } catch (e) {
      // not kept for the next visit
    }
  }

  function arm(on) {
    armed = on;
    if (on) {
      window.addEventListener('gamepadconnected', startLooking);
      startLooking();
    } else {
      window.removeEventListener('gamepadconnected', startLooking);
      forgetPads();
    }
    toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
    onHint.hidden = !on;
    offHint.hidden = on;
  }

  // The switch works with the mouse and leaves the keyboard with the game.
  toggle.addEventListener('mousedown', function(event) {
    event.preventDefault();
  });
  toggle.addEventListener('click', function() {
    arm(!armed);
    remember(armed);
  });
  arm(remembered());

  window.daxoGamepads = {
    // The program of the game on the page, or null once it has ended; a new one learns the pads
    // afresh, and a button held at its start counts as pressed.
    attach: function(module) {
      program = module;
      known.clear();
      startLooking();
    },
  };
})();
