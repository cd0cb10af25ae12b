// The on-screen controls: buttons around the picture that send the keys of the screen shown, for
// fingers on a phone or a tablet, and a short buzz on a save or a goal. The program says which
// screen it shows and which buttons it has (src/platform/controls/touch_controls.h); this script
// only places them: in landscape player 1's column left of the picture and player 2's right, in
// portrait both below it. They are shown where the main pointer is a finger, and behind the
// "Tasten" button everywhere. The page (page.js) hands each new program to daxoControls.attach and
// passes on what it tells.
(function() {
  'use strict';

  var screenBox = document.getElementById('screen-box');
  var toggle = document.getElementById('touch-controls');
  var program = null;

  // The picture and the two columns share one box, which takes the picture's place in the page.
  var play = document.createElement('div');
  play.id = 'play';
  screenBox.parentNode.insertBefore(play, screenBox);
  function column(side, name) {
    var group = document.createElement('div');
    group.id = 'controls-' + side;
    group.className = 'controls';
    group.setAttribute('role', 'group');
    group.setAttribute('aria-label', name);
    return group;
  }
  var left = column('1', 'Spieler 1');
  var right = column('2', 'Spieler 2');
  play.appendChild(left);
  play.appendChild(screenBox);
  play.appendChild(right);

  var coarse = window.matchMedia('(pointer: coarse)');
  var reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  var chosen = null;  // the Tasten button's choice, once made; until then the pointer decides

  function shown() {
    return chosen === null ? coarse.matches : chosen;
  }

  function showOrHide() {
    document.body.classList.toggle('touch', shown());
    toggle.setAttribute('aria-pressed', shown() ? 'true' : 'false');
  }

  function send(keys) {
    if (program)
      program.daxoControlTapped(keys);
  }

  // A step held down repeats as a held key, or a pad's held direction, does: again after
  // kRepeatDelay, then every kRepeatInterval, until the finger lifts or slides off.
  var kRepeatDelay = 400;
  var kRepeatInterval = 50;
  var held = new Map();  // pointer id -> its repeat's timer

  function release(pointerId) {
    var timer = held.get(pointerId);
    if (timer !== undefined) {
      clearTimeout(timer);
      held.delete(pointerId);
    }
  }

  function hold(element, pointerId, keys) {
    release(pointerId);
    function again() {
      send(keys);
      held.set(pointerId, setTimeout(again, kRepeatInterval));
    }
    held.set(pointerId, setTimeout(again, kRepeatDelay));
    // A touch is captured by the element it started on; releasing the capture lets the finger
    // slide off, which ends the hold as lifting it does.
    if (element.hasPointerCapture(pointerId))
      element.releasePointerCapture(pointerId);
  }

  function releaseAll() {
    held.forEach(function(timer) { clearTimeout(timer); });
    held.clear();
  }

  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(type) {
    document.addEventListener(type, function(event) { release(event.pointerId); }, true);
  });
  window.addEventListener('blur', releaseAll);

  // Fingers press with pointerdown, each on its own, so two thumbs (or two players) press at
  // once; the press is taken at once, with no wait for a double tap. A click with no pointer
  // behind it (detail 0) comes from a screen reader or the keyboard.
  function button(control) {
    var element = document.createElement('button');
    element.type = 'button';
    element.textContent = control.label;
    element.setAttribute('aria-label', control.ariaLabel);
    element.dataset.key = control.keys;
    element.addEventListener('pointerdown', function(event) {
      event.preventDefault();
      send(control.keys);
      if (control.repeats)
        hold(element, event.pointerId, control.keys);
    });
    element.addEventListener('click', function(event) {
      if (event.detail === 0)
        send(control.keys);
    });
    return element;
  }

  // The program's lines: side, keys, label, spoken label and "r" for a step, separated by tabs.
  // Player 1's controls and Esc go left, player 2's and the rest of the screen's right.
  function showControls(kind, lines) {
    releaseAll();
    document.body.dataset.screen = kind;
    left.textContent = '';
    right.textContent = '';
    lines.split('\n').forEach(function(line) {
      if (!line)
        return;
      var parts = line.split('\t');
      var control = {side: parts[0], keys: parts[1], label: parts[2], ariaLabel: parts[3],
                     repeats: parts[4] === 'r'};
      var goesLeft = control.side === '1' || (control.side === 'm' && control.keys === 'Esc');
      (goesLeft ? left : right).appendChild(button(control));
    });
  }

  function buzz() {
    if (navigator.vibrate && !reducedMotion.matches)
      navigator.vibrate(80);
  }

  // No long-press menu on the controls, and no text selected by holding them.
  play.addEventListener('contextmenu', function(event) {
    if (event.target !== screenBox && !screenBox.contains(event.target))
      event.preventDefault();
  });

  toggle.addEventListener('mousedown', function(event) {
    event.preventDefault();
  });
  toggle.addEventListener('click', function() {
    chosen = !shown();
    showOrHide();
  });
  coarse.addEventListener('change', showOrHide);
  showOrHide();

  window.daxoControls = {
    // The program of the game on the page, or null once it has ended.
    attach: function(module) {
      program = module;
      releaseAll();
      if (!module) {
        left.textContent = '';
        right.textContent = '';
        delete document.body.dataset.screen;
      }
      if (window.daxoGamepads)
        window.daxoGamepads.attach(module);
    },
    // The program tells of each new kind of screen, with its controls, and of a save or a goal.
    screenKind: showControls,
    saveOrGoal: buzz,
  };
})();
