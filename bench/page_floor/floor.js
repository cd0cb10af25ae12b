// The floor page's blink: the rectangle put in one colour or the other at each turn, on the
// same clock as the game's blink (turns counted from the start, each timer aimed at the next).
(function() {
  'use strict';
  var query = new URLSearchParams(location.search);
  var number = function(name) { return Number(query.get(name) || 0); };
  var canvas = document.getElementById('screen');
  var box = canvas.getBoundingClientRect();
  canvas.width = Math.round(box.width * devicePixelRatio);
  canvas.height = Math.round(box.height * devicePixelRatio);
  var context = canvas.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  var width = number('width');
  var height = number('height');
  var period = number('period');
  window.floorReady = true;
  if (!(width > 0 && height > 0 && period > 0))
    return;
  var lit = context.createImageData(width, height);
  for (var i = 0; i < lit.data.length; i += 4) {
    lit.data[i] = lit.data[i + 1] = lit.data[i + 2] = 0xaa;
    lit.data[i + 3] = 0xff;
  }
  var dark = context.createImageData(width, height);
  for (var j = 3; j < dark.data.length; j += 4)
    dark.data[j] = 0xff;
  var start = performance.now();
  var turns = 0;
  function turn() {
    ++turns;
    context.putImageData(turns % 2 ? dark : lit, number('x'), number('y'));
    setTimeout(turn, Math.max(0, start + (turns + 1) * period - performance.now()));
  }
  setTimeout(turn, period);
})();
