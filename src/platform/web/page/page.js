// The page around the game: it starts the program, gives it the keyboard while the page has the
// focus, keeps the canvas at one pixel per device pixel, switches full screen, and offers a new
// game when one has ended. The program itself is createDaxo, above in this script.
(function() {
  'use strict';

  var canvas = document.getElementById('screen');
  var screenBox = document.getElementById('screen-box');
  var hint = document.getElementById('hint');
  var message = document.getElementById('message');
  var restartButton = document.getElementById('restart');
  var fullScreenButton = document.getElementById('full-screen');

  // The program is compiled once; each game is a fresh instance of it, so nothing of one game
  // outlives it.
  var compiled = WebAssembly.compileStreaming(fetch('daxo.wasm'));
  var program = null;  // the program of the game on the page
  var playing = false;  // whether it runs and takes keys
  var runs = 0;
  var swallowed = new Set();  // the keys held down whose press the page kept from the browser

  // The modifier bits of daxo_key_down (src/platform/web/web_platform.cpp).
  function flagsOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0) | (event.getModifierState('AltGraph') ? 16 : 0) |
           (event.getModifierState('NumLock') ? 32 : 0) |
           (event.getModifierState('CapsLock') ? 64 : 0) | (event.repeat ? 128 : 0);
  }

  function showFocus() {
    hint.hidden = document.hasFocus();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
      return;
    }
    screenBox.requestFullscreen().then(function() {
      // In full screen Esc belongs to the game; holding it leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock)
        return navigator.keyboard.lock(['Escape']);
    }).catch(function() {});
  }

  function start() {
    var run = ++runs;
    var ended = false;
    if (program)
      program.daxoDispose();
    program = null;
    playing = false;
    message.textContent = '';
    restartButton.hidden = true;
    swallowed.clear();
    daxoControls.attach(null);
    createDaxo({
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
        playing = false;
        daxoControls.attach(null);
        message.textContent = 'Das Programm ist abgebrochen: ' + what;
        restartButton.hidden = false;
      },
      onProgramEnd: function(status, error) {
        if (run !== runs)
          return;
        ended = true;
        playing = false;
        daxoControls.attach(null);
        if (status !== 0) {
          message.textContent = 'Das Programm ist mit einem Fehler stehen geblieben: ' + error;
          console.error('daxo: ' + error);
        }
        restartButton.hidden = false;
        restartButton.focus();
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
      playing = !ended;
      if (playing)
        daxoControls.attach(module);
    }, failed);
    canvas.focus();
  }

  function failed(error) {
    message.textContent = 'Das Spiel kann nicht geladen werden: ' + error;
    console.error(error);
  }

  window.addEventListener('keydown', function(event) {
    if (!playing)
      return;
    var answer = program.daxoKeyDown(event.code, event.key, flagsOf(event));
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
  restartButton.addEventListener('click', start);

  // One canvas pixel per device pixel: the program scales the picture itself, sharply.
  var resizes = new ResizeObserver(function(entries) {
    var entry = entries[entries.length - 1];
    var width = Math.round(entry.contentRect.width * window.devicePixelRatio);
    var height = Math.round(entry.contentRect.height * window.devicePixelRatio);
    // The exact device pixels where the browser gives them, unless they are plainly CSS pixels:
    // a browser's device mode (a phone's emulated scale) gives those.
    var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
      width = box.inlineSize;
      height = box.blockSize;
    }
    if (canvas.width === width && canvas.height === height)
      return;
    canvas.width = width;
    canvas.height = height;
    if (program)
      program._daxo_canvas_resized();
  });
  try {
    resizes.observe(canvas, {box: 'device-pixel-content-box'});
  } catch (e) {
    resizes.observe(canvas);
  }

  showFocus();
  start();
})();
