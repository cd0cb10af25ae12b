// The seat of a shared game in headless Chromium, for page_pace: opens the host's seat link and
// notes, on the page's clock, every picture the page puts on its canvas and how long the page
// took over each message of the host. Both are noted by an init script (the canvas's
// putImageData and the WebSocket's message handlers wrapped before the page's own script runs),
// so the page itself does nothing for the benchmark.
//
// The page is served as cross-origin isolated (two response headers added on the way), which
// gives performance.now() its fine resolution (5 µs instead of 100 µs). The responses the
// benchmark hands over lose the browser's note that they came from the loopback, so the
// browser's check of local network access, which would then refuse the WebSocket to the
// loopback, is turned off; --coarse-clock leaves the page as it is served.
//
//   node bench/page_seat.mjs LINK [--coarse-clock]
//
// It answers on stdout, one line at a time, each answer ended by a line ".":
//   at the start  "joined ISOLATED" once the page plays at the seat (ISOLATED: 1 or 0)
//   "paints"      "paint T Y HEIGHT STEP" for every put since the last asking, then forgets them:
//                 T in ms since the Unix epoch (performance.timeOrigin + now()), Y and HEIGHT of
//                 the rectangle on the canvas, STEP 0 for the classic pitch's title blinking in
//                 text row 1 and 1 for all else
//   "messages"    "message MS ROWS" for every message handled since the last asking, then forgets
//                 them: its time in the page's handler, and the rows of the canvas it put meanwhile
//   "quit"        closes the browser and ends
import { createInterface } from 'node:readline';
import { kBrowserArguments, launchBrowser } from '../tests/web/browser.mjs';

const link = process.argv[2];
if (!link) {
  console.error('usage: node bench/page_seat.mjs LINK');
  process.exit(2);
}

function say(...lines) {
  process.stdout.write([...lines, '.'].join('\n') + '\n');
}

// Runs in the page before its own script.
function notePaintsAndMessages() {
  window.__paints = [];
  window.__messages = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(data, x, y) {
    window.__paints.push([performance.timeOrigin + performance.now(), y, data.height]);
    return put.apply(this, arguments);
  };
  // Each message's time in its handler, and the rows of the canvas it put meanwhile.
  const timed = (handler) => function(event) {
    const start = performance.now();
    const paintsBefore = window.__paints.length;
    try {
      return handler.call(this, event);
    } finally {
      const rows = window.__paints.slice(paintsBefore).reduce((sum, paint) => sum + paint[2], 0);
      window.__messages.push([performance.now() - start, rows]);
    }
  };
  const onmessage = Object.getOwnPropertyDescriptor(WebSocket.prototype, 'onmessage');
  Object.defineProperty(WebSocket.prototype, 'onmessage', {
    configurable: true,
    get() {
      return onmessage.get.call(this);
    },
    set(handler) {
      onmessage.set.call(this, typeof handler === 'function' ? timed(handler) : handler);
    },
  });
  const listen = WebSocket.prototype.addEventListener;
  WebSocket.prototype.addEventListener = function(type, handler, ...rest) {
    if (type === 'message' && typeof handler === 'function')
      return listen.call(this, type, timed(handler), ...rest);
    return listen.call(this, type, handler, ...rest);
  };
}

const isolate = !process.argv.includes('--coarse-clock');
const browser = await launchBrowser({ width: 1024, height: 768 }, isolate ? {
  args: [...kBrowserArguments, '--disable-features=LocalNetworkAccessChecks'],
} : {});
let status = 0;
try {
  const page = browser.context.pages()[0] || await browser.context.newPage();
  if (isolate) {
    await page.route('**/*', async (route) => {
      const response = await route.fetch();
      await route.fulfill({
        response,
        headers: { ...response.headers(), 'cross-origin-opener-policy': 'same-origin',
                   'cross-origin-embedder-policy': 'require-corp' },
      });
    });
  }
  await page.addInitScript(notePaintsAndMessages);
  await page.goto(link);
  await page.waitForFunction(() => document.getElementById('game').classList.contains('playing'),
                             null, { timeout: 20000 });
  // The classic pitch's title blinks on text row 1 of the picture, centred on the canvas.
  const canvasHeight = await page.evaluate(() => document.getElementById('screen').height);
  const titleBottom = (canvasHeight - 540) / 2 + 540 / 25 + 1;
  say(`joined ${await page.evaluate(() => crossOriginIsolated) ? 1 : 0}`);

  for await (const request of createInterface({ input: process.stdin })) {
    if (request === 'paints') {
      const paints = await page.evaluate(() => window.__paints.splice(0));
      say(...paints.map(([t, y, height]) =>
        `paint ${t.toFixed(4)} ${y} ${height} ${y + height <= titleBottom ? 0 : 1}`));
    } else if (request === 'messages') {
      const messages = await page.evaluate(() => window.__messages.splice(0));
      say(...messages.map(([ms, rows]) => `message ${ms.toFixed(4)} ${rows}`));
    } else if (request === 'quit') {
      break;
    } else {
      say(`unknown ${request}`);
    }
  }
} catch (error) {
  console.error(`the seat's page: ${error.message}`);
  status = 1;
} finally {
  await browser.close();
}
process.exit(status);
