// The page end to end in a real browser: Debian's Chromium, headless, loads the page from the
// project's own server; the canvas is read back and compared with the screenshot tool's
// pictures of the same moments, which paint with the same code as the window.
//
//   DAXO_WEB_DIR=build-web DAXO_SCREENSHOT=build/daxo-screenshot node --test page_e2e.test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startServer } from './browser.mjs';
import { expectScreen, kTextRowPx, layoutOf, readCanvas, removePictures, timeoutMs,
         webDir } from './page_picture.mjs';

// The goodbye: the last title alone on row 1, in blinking yellow, seen lit and dark.
async function expectGoodbye(page) {
  const phases = new Set();
  const deadline = Date.now() + timeoutMs;
  while (phases.size < 2 && Date.now() < deadline) {
    const canvas = await readCanvas(page);
    const layout = layoutOf('text', canvas);
    let lit = 0;
    for (let y = 0; y < canvas.height; ++y) {
      for (let x = 0; x < canvas.width; ++x) {
        const c = (y * canvas.width + x) * 4;
        if (canvas.rgba[c] === 0 && canvas.rgba[c + 1] === 0 && canvas.rgba[c + 2] === 0)
          continue;
        assert.ok(y >= layout.y && y < layout.y + kTextRowPx * layout.factor,
                  `only row 1 is lit (${x}, ${y})`);
        // Yellow, #FFFF55, or a line of it blended with black where 400 lines become 540.
        const [red, green, blue] = canvas.rgba.subarray(c, c + 3);
        assert.ok(red === green && Math.abs(3 * blue - red) <= 3, `yellow (${x}, ${y})`);
        ++lit;
      }
    }
    phases.add(lit > 0);
    await page.waitForTimeout(50);
  }
  assert.equal(phases.size, 2, 'the title blinks');
}

// A new size for the page, once the canvas has taken it.
async function resizePage(page, width, height) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction((width) => document.getElementById('screen').width === width, width);
}

// Whether a key event reached the page's default action (the browser's) or was swallowed.
async function browserActsOn(page, init) {
  return page.evaluate((init) => {
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    window.dispatchEvent(event);
    return !event.defaultPrevented;
  }, init);
}

let server;
let browser;
let page;
const problems = [];  // errors in the page's console, failed requests, requests elsewhere

before(async () => {
  server = await startServer(webDir);
  browser = await launchBrowser({ width: 1024, height: 768 });
  page = browser.context.pages()[0] || await browser.context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error')
      problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`failed: ${request.url()}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(server.url) && !request.url().startsWith('data:'))
      problems.push(`request elsewhere: ${request.url()}`);
  });
  await page.goto(server.url);
});

after(async () => {
  try {
    await browser?.close();
  } finally {
    await server?.stop();
    removePictures();
  }
});

test('the page is the game', async (t) => {
  await t.test('the menu, its title blinking, centred at a whole factor', async () => {
    assert.equal(await page.title(), 'DAXO');
    await page.click('#screen');
    assert.equal(await page.isHidden('#hint'), true, 'no focus hint once the page has the keys');
    await expectScreen(page, 'text', []);
    await resizePage(page, 1600, 1200);
    assert.equal(layoutOf('text', await expectScreen(page, 'text', [])).factor, 2);
    await resizePage(page, 1024, 768);
    assert.equal(layoutOf('text', await expectScreen(page, 'text', [])).factor, 1);
  });

  await t.test('the page swallows keys while playing, but not the browser\'s own', async () => {
    for (const key of [{ code: 'Space', key: ' ' }, { code: 'ArrowDown', key: 'ArrowDown' },
                       { code: 'Tab', key: 'Tab' }, { code: 'KeyX', key: 'x' }])
      assert.equal(await browserActsOn(page, key), false, key.code);
    for (const key of [{ code: 'F5', key: 'F5' }, { code: 'F11', key: 'F11' },
                       { code: 'KeyW', key: 'w', ctrlKey: true }])
      assert.equal(await browserActsOn(page, key), true, key.code);
    await expectScreen(page, 'text', []);  // the menu took none of them
  });

  await t.test('Alt+Enter and the button go full screen, Alt+Enter back', async () => {
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen-box');
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click('#full-screen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen-box');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen',
                 'the keys stay with the game');
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await expectScreen(page, 'text', []);
  });

  await t.test('the duel: 2, the win target and Enter give the field', async () => {
    await page.keyboard.press('2');
    await expectScreen(page, 'graphics', ['2'], { cursor: true });
    await page.keyboard.type('5');
    await page.keyboard.press('Enter');
    await expectScreen(page, 'graphics', ['2', '5', 'Enter']);
  });

  await t.test('Esc and J end the program; Neu starten starts afresh', async () => {
    await page.keyboard.press('Escape');
    await page.keyboard.press('j');
    await page.waitForSelector('#restart', { state: 'visible' });
    await page.click('#restart');
    await page.waitForSelector('#restart', { state: 'hidden' });
    await expectScreen(page, 'text', []);
  });

  await t.test('the classic match: a shot flies, scores and is shown', async () => {
    await page.keyboard.press('1');
    await expectScreen(page, 'text', ['1'], { cursor: true });
    await page.keyboard.type('3');
    await page.keyboard.press('Enter');
    await expectScreen(page, 'text', ['1', '3', 'Enter']);
    await page.keyboard.press('a');
    await expectScreen(page, 'text', ['1', '3', 'Enter', 'a']);
    // The outcome stands in red on row 23 for a second: watched frame by frame.
    const canvas = await readCanvas(page);
    const layout = layoutOf('text', canvas);
    const band = { x: layout.x, y: Math.round(layout.y + 22 * kTextRowPx), width: 720,
                   height: Math.round(kTextRowPx) };
    const outcome = page.evaluate((band) => new Promise((done) => {
      const context = document.getElementById('screen').getContext('2d');
      const give_up = setTimeout(() => done(null), 20000);
      (function look() {
        const pixels = context.getImageData(band.x, band.y, band.width, band.height).data;
        let right = -1;
        for (let i = 0; i < pixels.length; i += 4) {
          if (pixels[i] === 0xAA && pixels[i + 1] === 0 && pixels[i + 2] === 0)
            right = Math.max(right, (i / 4) % band.width);
        }
        if (right < 0)
          return requestAnimationFrame(look);
        clearTimeout(give_up);
        done(right);
      })();
    }), band);
    await page.keyboard.press('Space');
    const right = await outcome;
    assert.notEqual(right, null, 'no outcome in red on row 23');
    assert.ok(right > 9 * 10 && right < 9 * 12, `the outcome is 12 characters long (${right})`);
    // The score line shows the goal once the turn loop waits again: the screenshot tool's
    // picture at the wait after one more key that the loop ignores.
    await expectScreen(page, 'text', ['1', '3', 'Enter', 'a', 'Space', 'x']);
  });

  await t.test('Esc and J: the goodbye stays, blinking, with Neu starten below', async () => {
    await page.keyboard.press('Escape');
    await page.keyboard.press('j');
    await page.waitForSelector('#restart', { state: 'visible' });
    await expectGoodbye(page);
    // It stays when the page changes size, drawn afresh.
    await resizePage(page, 1600, 1200);
    await expectGoodbye(page);
    assert.equal(await page.isVisible('#restart'), true);
  });

  await t.test('Ctrl+C in the number entry stops the program after a key', async () => {
    await page.click('#restart');
    await expectScreen(page, 'text', []);
    await page.keyboard.press('1');
    await expectScreen(page, 'text', ['1'], { cursor: true });
    await page.keyboard.press('Control+c');
    await expectScreen(page, 'text', ['1', '\x03'], { cursor: true });
    assert.equal(await page.isHidden('#restart'), true);
    await page.keyboard.press('x');
    await page.waitForSelector('#restart', { state: 'visible' });
  });

  await t.test('no error in the page\'s console, nothing loaded from elsewhere', () => {
    assert.deepEqual(problems, []);
  });
});
