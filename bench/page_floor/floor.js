// The floor page's blinks: each rectangle put in one colour or the other at each of its turns,
// at its phase against the others, on the same clock as the game's blink (turns counted from
// the start, each timer aimed at the next).
(function() {
  'use strict';
  var canvas = document.getElementById('screen');
  var box = canvas.getBoundingClientRect();
  canvas.width = Math.round(box.width * devicePixelRatio);
  canvas.height = Math.round(box.height * devicePixelRatio);
  var context = canvas.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);

  function filled(width, height, grey) {
    var picture = context.createImageData(width, height);
    for (var i = 0; i < picture.data.length; i += 4) {
      picture.data[i] = picture.data[i + 1] = picture.data[i + 2] = grey;
      picture.data[i + 3] = 0xff;
    }
    return picture;
  }

  function blink(x, y, width, height, period, phase) {
    var lit = filled(width, height, 0xaa);
    var dark = filled(width, height, 0);
    var start = performance.now() + phase;
    var turns = 0;
    function turn() {
      ++turns;
      context.putImageData(turns % 2 ? dark : lit, x, y);
      setTimeout(turn, Math.max(0, start + (turns + 1) * period - performance.now()));
    }
    setTimeout(turn, period + phase);
  }

  var blinks = new URLSearchParams(location.search).get('blinks') || '';
  blinks.split(';').forEach(function(text) {
    var v = text.split(',').map(Number);
    if (v.length === 6 && v[2] > 0 && v[3] > 0 && v[4] > 0)
      blink(v[0], v[1], v[2], v[3], v[4], v[5]);
  });
  window.floorReady = true;
})();
