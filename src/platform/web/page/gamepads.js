// The browser's gamepads for the game: looked at once a frame while there are any (the Gamepad
// API has no events for buttons), each change of a button or of the left stick handed to the
// program, which turns it into keys for the screen shown (src/platform/controls/pad_keys.h). A
// pad that is gone is reported, so that its held direction is released. Without a pad the page
// looks at none: a look every frame would keep the browser drawing frames for nothing, and the
// browser says when a pad comes (gamepadconnected).
(function() {
  'use strict';

  // The program's buttons, in its order (up, down, left, right, A, B, X, Y, Start, Back), by
  // their places in the browser's standard layout.
  var kStandardButtons = [12, 13, 14, 15, 0, 1, 2, 3, 9, 8];
  var kAxisRange = 32767;

  var program = null;
  var known = new Map();  // the pads seen in the last look, by index: their buttons and stick
  var looking = false;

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

  function look() {
    if (!program) {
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
    if (program && !looking) {
      looking = true;
      requestAnimationFrame(look);
    }
  }

  window.addEventListener('gamepadconnected', startLooking);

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
