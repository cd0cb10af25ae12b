// The page end to end in a real browser: Debian's Chromium, headless, loads the page from the
// project's own server; the canvas is read back and compared with the screenshot tool's
// pictures of the same moments, which paint with the same code as the window.
//
//   DAXO_WEB_DIR=build-web DAXO_SCREENSHOT=build/daxo-screenshot node --test page_e2e.test.mjs
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, startServer } from './browser.mjs';
import { expectGoodbye, expectScreen, kTextRowPx, layoutOf, readCanvas, removePictures,
         timeoutMs, webDir } from './page_picture.mjs';

// The text row of the classic keeper, the brown glyph in column 78; 0 when it is not shown.
function keeperRowOf(canvas) {
  const layout = layoutOf('text', canvas);
  const left = layout.x + 77 * 9 * layout.factor;
  for (let y = layout.y; y < canvas.height; ++y) {
    for (let x = left; x < left + 9 * layout.factor; ++x) {
      const c = (y * canvas.width + x) * 4;
      if (canvas.rgba[c] === 0xAA && canvas.rgba[c + 1] === 0x55 && canvas.rgba[c + 2] === 0)
        return Math.floor((y - layout.y) / (kTextRowPx * layout.factor)) + 1;
    }
  }
  return 0;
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

  await t.test('the browser keeps every key the game never reads', async () => {
    const ctrl = { ctrlKey: true };
    const browsers = [
      ['zoom in', { code: 'Equal', key: '+', shiftKey: true, ...ctrl }],
      ['zoom in, keypad', { code: 'NumpadAdd', key: '+', ...ctrl }],
      ['zoom out', { code: 'Minus', key: '-', ...ctrl }],
      ['zoom reset', { code: 'Digit0', key: '0', ...ctrl }],
      ['address bar', { code: 'KeyL', key: 'l', ...ctrl }],
      ['address bar, F6', { code: 'F6', key: 'F6' }],
      ['address bar, Alt+D', { code: 'KeyD', key: 'd', altKey: true }],
      ['developer tools', { code: 'F12', key: 'F12' }],
      ['developer tools, Ctrl+Shift+I', { code: 'KeyI', key: 'I', shiftKey: true, ...ctrl }],
      ['back', { code: 'ArrowLeft', key: 'ArrowLeft', altKey: true }],
      ['reload', { code: 'KeyR', key: 'r', ...ctrl }],
      ['find', { code: 'KeyF', key: 'f', ...ctrl }],
      ['print', { code: 'KeyP', key: 'p', ...ctrl }],
    ];
    for (const [name, key] of browsers)
      assert.equal(await browserActsOn(page, key), true, name);
    // What the number entry reads stays the game's.
    const games = [
      ['Ctrl+C', { code: 'KeyC', key: 'c', ...ctrl }],
      ['Ctrl+Left', { code: 'ArrowLeft', key: 'ArrowLeft', ...ctrl }],
      ['Ctrl+End', { code: 'End', key: 'End', ...ctrl }],
      ['Ctrl+Backspace', { code: 'Backspace', key: 'Backspace', ...ctrl }],
    ];
    for (const [name, key] of games)
      assert.equal(await browserActsOn(page, key), false, name);
    await expectScreen(page, 'text', []);
  });

  await t.test('Alt+Enter and the button go full screen, Alt+Enter back', async () => {
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'game');
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.click('#full-screen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'game');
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

  await t.test('the duel: player 2 moves, shoots and keeps goal with the cursor keys', async () => {
    // Each step is waited for: the keys that come while a figure moves are thrown away.
    const moved = ['2', '5', 'Enter'];
    const steps = [['ArrowDown', 'Down'], ['ArrowDown', 'Down'], ['ArrowLeft', 'Left']];
    for (const [key, name] of steps) {
      await page.keyboard.press(key);
      moved.push(name);
      await expectScreen(page, 'graphics', moved);
    }
    // Two rows below player 1, player 2's shot is a goal.
    await page.keyboard.press('Enter');
    const scored = [...moved, 'Enter'];
    await expectScreen(page, 'graphics', scored);
    // Player 1 shoots, and player 2 steps up while the ball flies, still a row below it: the
    // goal stands and he stays where he stepped, as if he had stepped after the shot. A keeper
    // whose keys were lost would stay two rows below.
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowUp');
    await expectScreen(page, 'graphics', [...scored, 'Space', 'Up']);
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

  await t.test('a game that ends in full screen offers Neu starten there; Enter starts afresh',
               async () => {
    // Whether the page holds Esc for the game: a headless browser leaves full screen on no Esc,
    // so the lock is watched where the page takes it and gives it back.
    await page.evaluate(() => {
      const keyboard = navigator.keyboard;
      const lock = keyboard.lock.bind(keyboard);
      const unlock = keyboard.unlock.bind(keyboard);
      window.escapeLocked = false;
      keyboard.lock = (keys) => {
        window.escapeLocked = keys.includes('Escape');
        return lock(keys);
      };
      keyboard.unlock = () => {
        window.escapeLocked = false;
        unlock();
      };
    });
    await page.keyboard.press('Enter');
    await page.waitForSelector('#restart', { state: 'hidden' });
    await expectScreen(page, 'text', []);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'game');
    await page.waitForFunction(() => window.escapeLocked);
    assert.equal(await page.isHidden('#bar'), true, 'the game alone while it runs');
    await page.keyboard.press('Escape');  // the menu's Esc ends the program
    await page.waitForSelector('#restart', { state: 'visible' });
    assert.equal(await page.evaluate(() => document.fullscreenElement?.contains(
                     document.getElementById('restart'))), true, 'Neu starten in full screen');
    assert.equal(await page.evaluate(() => window.escapeLocked), false, 'Esc given back');
    // Alt+Enter still switches, both ways.
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'game');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#restart', { state: 'hidden' });
    await expectScreen(page, 'text', []);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'game');
    await page.waitForFunction(() => window.escapeLocked);  // the new game holds Esc again
    await page.keyboard.press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
  });

  await t.test('the duel\'s victory stays on the page, with who won', async () => {
    const keys = ['2', '1', 'Enter', 'W', 'Enter'];
    await page.keyboard.press('2');
    await expectScreen(page, 'graphics', ['2'], { cursor: true });
    await page.keyboard.type('1');
    await page.keyboard.press('Enter');
    await expectScreen(page, 'graphics', ['2', '1', 'Enter']);
    await page.keyboard.type('W');
    await expectScreen(page, 'graphics', ['2', '1', 'Enter', 'W']);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#restart', { state: 'visible' });
    // The field as the end found it, with the message; the end's return to the text screen
    // cleared it.
    await expectScreen(page, 'graphics', keys);
    await page.waitForTimeout(1000);
    await expectScreen(page, 'graphics', keys);
    await page.keyboard.press('Enter');
    await expectScreen(page, 'text', []);
  });

  await t.test('a host that sends the program as a plain file of bytes', async () => {
    const other = await browser.context.newPage();
    const errors = [];
    other.on('pageerror', (error) => errors.push(error.message));
    await other.route('**/daxo.wasm', async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, headers: { ...response.headers(),
                                                 'content-type': 'application/octet-stream' } });
    });
    try {
      await other.goto(server.url);
      await other.click('#screen');
      await expectScreen(other, 'text', []);
      assert.equal(await other.textContent('#message'), '');
      assert.deepEqual(errors, []);
    } finally {
      await other.close();
    }
  });

  await t.test('opened as a file, the page says that it needs a web server', async () => {
    const other = await browser.context.newPage();
    try {
      await other.goto(`file://${join(webDir, 'index.html')}`);
      const text = await other.textContent('#message');
      assert.match(text, /Webserver/);
      assert.match(text, /\.\/scripts\/web\.sh/);
    } finally {
      await other.close();
    }
  });

  await t.test('against the computer: a whole classic match at level 2 to its end', async () => {
    // Ticking the box starts a new game, the computer in goal at its level beside it.
    await page.check('#computer');
    assert.equal(await page.inputValue('#level'), '2');
    await page.waitForSelector('#restart', { state: 'hidden' });
    await expectScreen(page, 'text', []);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen',
                 'the keys stay with the game');
    await page.keyboard.press('1');
    await expectScreen(page, 'text', ['1'], { cursor: true });
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
    const keeperAtStart = keeperRowOf(await readCanvas(page));
    assert.ok(keeperAtStart >= 10 && keeperAtStart <= 14, `the keeper near row 12 (${keeperAtStart})`);
    // The striker runs from one end of the net to the other and shoots, until he has won; the
    // keeper follows him on his own. Keys that fall into the drain after a keeper's move are
    // lost, as between two people at one keyboard.
    const deadline = Date.now() + 4 * timeoutMs;
    for (let shot = 0; await page.isHidden('#restart'); ++shot) {
      assert.ok(Date.now() < deadline, `no end after ${shot} shots`);
      const key = shot % 2 === 0 ? 'q' : 'a';
      for (let step = 0; step < 16; ++step) {
        await page.keyboard.press(key);
        await page.waitForTimeout(40);
      }
      if (shot === 0) {
        // The striker went up: the computer takes the keeper up after him.
        const moved = Date.now() + timeoutMs;
        for (;;) {
          const row = keeperRowOf(await readCanvas(page));
          if (row >= 5 && row < 12)
            break;
          assert.ok(Date.now() < moved, `the keeper does not follow the striker (row ${row})`);
        }
      }
      await page.keyboard.press('Space');
      await page.waitForTimeout(2600);
    }
    assert.equal(await page.textContent('#message'), '', 'the game ended without an error');
    assert.equal(await page.isChecked('#computer'), true);
  });

  await t.test('no error in the page\'s console, nothing loaded from elsewhere', () => {
    assert.deepEqual(problems, []);
  });
});
