// The page as the joiner of a shared game, end to end: the real `daxo --host` in a terminal of
// its own (tmux) serves the web build, Chromium opens the lobby's links, and each canvas is
// compared with the screenshot tool's picture of the host's screen after the same keys, pixel
// for pixel. The seat's cursor keys move player 2; a spectator's keys change nothing; a wrong
// code and a host that has gone are each said in one line; the host's end keeps the last screen.
//
//   DAXO_WEB_DIR=build-web DAXO_SCREENSHOT=build/daxo-screenshot DAXO_BINARY=build/daxo \
//       node --test page_join.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, root } from './browser.mjs';
import { freePort } from './free_port.mjs';
import { expectGoodbye, expectScreen, readCanvas, removePictures, timeoutMs,
         webDir } from './page_picture.mjs';

const daxo = resolve(process.env.DAXO_BINARY || join(root, 'build/daxo'));
const work = mkdtempSync(join(tmpdir(), 'daxo-page-join-'));
const tmuxSocket = join(work, 'tmux.sock');
const hostStatus = join(work, 'host.status');

function tmux(...args) {
  return execFileSync('tmux', ['-S', tmuxSocket, '-f', '/dev/null', ...args], { encoding: 'utf8' });
}

function hostScreen() {
  return tmux('capture-pane', '-p', '-t', 'host');
}

function hostTypes(...keys) {
  tmux('send-keys', '-t', 'host', ...keys);
}

async function until(what, check) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = check();
    if (found)
      return found;
    assert.ok(Date.now() < deadline, `waited in vain for ${what}:\n${hostScreen()}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

// The link on the line after the lobby's label.
function linkAfter(screen, label) {
  const lines = screen.split('\n');
  const at = lines.findIndex((line) => line.trim() === label);
  return at >= 0 ? lines[at + 1].trim() : '';
}

// The moments, on the machine's clock, at which the canvas's lit pixels came or went over a
// while, looked at every frame.
function blinkTurns(page, ms) {
  return page.evaluate((ms) => new Promise((done) => {
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const turns = [];
    let lit = null;
    const end = performance.now() + ms;
    (function look() {
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height / 4).data;
      let now = false;
      for (let i = 0; i < pixels.length && !now; i += 4)
        now = pixels[i] !== 0 || pixels[i + 1] !== 0 || pixels[i + 2] !== 0;
      if (lit !== null && now !== lit)
        turns.push(performance.timeOrigin + performance.now());
      lit = now;
      if (performance.now() < end)
        requestAnimationFrame(look);
      else
        done(turns);
    })();
  }), ms);
}

async function waitForMessage(page, text) {
  await page.waitForFunction((text) => document.getElementById('message').textContent === text,
                             text, { timeout: timeoutMs });
}

let browser;
let seatLink;
let spectatorsLink;
let seat;
let spectator;
const watchers = [];  // the spectators, the first of them `spectator`
const problems = [];  // errors in the joiners' consoles, requests elsewhere or with a code
let sockets = 0;  // the joiners' WebSockets

// A page on the host's link, watched for errors and for its code in any request.
async function openJoiner(link) {
  const page = await browser.context.newPage();
  const code = link.split('#')[1];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error')
      problems.push(`console: ${message.text()}`);
  });
  page.on('request', (request) => {
    if (!request.url().startsWith(link.split('#')[0]))
      problems.push(`request elsewhere: ${request.url()}`);
    if (request.url().includes(code) || JSON.stringify(request.headers()).includes(code))
      problems.push(`the code in a request: ${request.url()}`);
    if (new URL(request.url()).pathname === '/daxo.wasm')
      problems.push('the joiner loads the game');
  });
  page.on('websocket', (socket) => {
    ++sockets;
    if (socket.url() !== link.split('#')[0].replace(/^http/, 'ws') + 'ws')
      problems.push(`a WebSocket to ${socket.url()}`);
  });
  // The bell's tones counted instead of heard.
  await page.addInitScript(() => {
    window.bells = 0;
    window.AudioContext = class {
      constructor() {
        this.currentTime = 0;
        this.destination = {};
      }
      createOscillator() {
        return { frequency: {}, connect: (to) => to, start: () => ++window.bells, stop() {} };
      }
      createGain() {
        return { gain: {}, connect: (to) => to };
      }
      close() {}
    };
  });
  await page.goto(link);
  return page;
}

before(async () => {
  const port = await freePort();
  const command = `${daxo} --host 127.0.0.1:${port} --web ${webDir}; echo $? >${hostStatus}; ` +
                  'exec sleep 100000';
  tmux('new-session', '-d', '-s', 'host', '-x', '80', '-y', '30', command);
  const lobby = await until('the lobby', () => {
    const screen = hostScreen();
    return screen.includes('Enter: Spiel starten') ? screen : null;
  });
  seatLink = linkAfter(lobby, 'Spieler 2 im Browser:');
  spectatorsLink = linkAfter(lobby, 'Zuschauer im Browser:');
  browser = await launchBrowser({ width: 1024, height: 768 });
});

after(async () => {
  try {
    await browser?.close();
  } finally {
    try {
      tmux('kill-server');
    } catch {
      // the server has gone already
    }
    rmSync(work, { recursive: true, force: true });
    removePictures();
  }
});

test('a browser joins the host\'s game from the lobby\'s links', async (t) => {
  await t.test('the lobby offers both links for the browser', () => {
    const pattern = new RegExp(`^http://127\\.0\\.0\\.1:\\d+/#[0-9a-f]{32}$`);
    assert.match(seatLink, pattern);
    assert.match(spectatorsLink, pattern);
    assert.notEqual(seatLink, spectatorsLink);
  });

  await t.test('the seat and a spectator join; the lobby counts them', async () => {
    seat = await openJoiner(seatLink);
    // Spectators come a third of a blink's half period after one another: pages that blinked
    // from their own starts would hardly all blink in step.
    for (let i = 0; i < 3; ++i) {
      await new Promise((done) => setTimeout(done, 76));
      watchers.push(await openJoiner(spectatorsLink));
    }
    spectator = watchers[0];
    await until('the seat and the spectators in the lobby', () => {
      const screen = hostScreen();
      return screen.includes('Spieler 2: dabei') && screen.includes('Zuschauer: 3');
    });
    await spectator.waitForFunction(
        () => document.getElementById('hint').textContent === 'Du schaust als Zuschauer zu.');
    assert.equal(await seat.isHidden('#computer'), true, 'no game of the page\'s own');
    // The seat's pad is player 2's; a spectator has no pads or buttons to ask for.
    assert.match(await seat.textContent('#controls-hint'), /das erste ist Spieler 2\.$/);
    assert.equal(await seat.isHidden('#gamepads'), false, 'the seat may turn its pads on');
    for (const id of ['#gamepads', '#touch-controls'])
      assert.equal(await spectator.isHidden(id), true, `no ${id} for a spectator`);
  });

  // The number entry rings the bell at a key it refuses: the 32nd tab, past its 255 characters.
  const tabs = Array(32).fill('Tab');
  const moved = ['2', ...tabs, 'Esc', '5', 'Enter'];
  await t.test('the host starts: both show its menu, then its duel, and ring its bell',
               async () => {
    hostTypes('Enter');
    for (const page of [seat, spectator])
      await expectScreen(page, 'text', []);
    hostTypes('2');
    for (const page of [seat, spectator])
      await expectScreen(page, 'graphics', ['2'], { cursor: true });
    hostTypes(...tabs);
    for (const page of [seat, spectator]) {
      await page.waitForFunction(() => window.bells === 1, null, { timeout: timeoutMs });
      await expectScreen(page, 'graphics', ['2', ...tabs], { cursor: true });
    }
    hostTypes('Escape', '5', 'Enter');
    for (const page of [seat, spectator])
      await expectScreen(page, 'graphics', moved);
  });

  await t.test('player 2\'s cursor keys in the seat\'s page move him', async () => {
    await seat.click('#screen');
    // Each step is waited for: keys that come while a figure moves are thrown away.
    for (const [key, name] of [['ArrowDown', 'Down'], ['ArrowDown', 'Down'],
                               ['ArrowLeft', 'Left']]) {
      await seat.keyboard.press(key);
      moved.push(name);
      for (const page of [seat, spectator])
        await expectScreen(page, 'graphics', moved);
    }
  });

  await t.test('a spectator\'s keys change nothing', async () => {
    await spectator.click('#screen');
    for (const key of ['ArrowUp', 'ArrowUp', 'w', 'Enter', 'Escape'])
      await spectator.keyboard.press(key);
    await seat.waitForTimeout(1000);
    for (const page of [seat, spectator])
      await expectScreen(page, 'graphics', moved, { timeout: 0 });
  });

  await t.test('a wrong code is refused, in one line', async () => {
    const wrong = await browser.context.newPage();
    try {
      await wrong.goto(seatLink.replace(/#.*/, '#' + '0'.repeat(32)));
      await waitForMessage(wrong, 'Der Gastgeber lässt nicht herein: der Code im Link stimmt nicht.');
    } finally {
      await wrong.close();
    }
  });

  await t.test('the host\'s own page without a code is the game, not the viewer', async () => {
    const plain = await browser.context.newPage();
    const asked = [];
    plain.on('request', (request) => asked.push(new URL(request.url()).pathname));
    try {
      await plain.goto(seatLink.replace(/#.*/, ''));
      await plain.click('#screen');
      await expectScreen(plain, 'text', []);
      assert.equal(asked.includes('/viewer.js'), false, 'the viewer stays out');
      assert.equal(await plain.isVisible('#computer'), true);
    } finally {
      await plain.close();
    }
  });

  await t.test('Esc J from the seat ends the game; the pages keep its last screen', async () => {
    await seat.keyboard.press('Escape');
    await seat.keyboard.press('j');
    for (const page of [seat, spectator])
      await waitForMessage(page, 'Das Spiel ist zu Ende.');
    await until('the host\'s end', () => existsSync(hostStatus));
    assert.equal(readFileSync(hostStatus, 'utf8').trim(), '0', 'the host\'s exit status');
    // The host's last screen is its goodbye, blinking in row 1; it stays.
    for (const page of [seat, spectator])
      await expectGoodbye(page);
    await seat.waitForTimeout(1000);
    for (const page of [seat, spectator]) {
      await expectGoodbye(page);
      assert.equal(await page.textContent('#message'), 'Das Spiel ist zu Ende.');
    }
    // All blink in the host's phase, so in step with each other: their turns come at the same
    // moments of the blink's half period (the page in front is watched, each in turn).
    const kHalfPeriodMs = 456.58 / 2;
    const phases = [];
    for (const page of [seat, ...watchers]) {
      await page.bringToFront();
      const turns = await blinkTurns(page, 1500);
      assert.ok(turns.length >= 4, `the page blinks (${turns.length} turns)`);
      phases.push(turns.map((turn) => turn % kHalfPeriodMs));
    }
    for (const [index, others] of phases.slice(1).entries()) {
      for (const phase of phases[0]) {
        const apart = Math.min(...others.map((other) => {
          const difference = Math.abs(other - phase);
          return Math.min(difference, kHalfPeriodMs - difference);
        }));
        assert.ok(apart <= 35, `spectator ${index + 1} blinks ${apart.toFixed(1)} ms from the seat`);
      }
    }
  });

  await t.test('a host that has gone is said in one line', async () => {
    const late = await browser.context.newPage();
    try {
      // The page comes from the browser's cache; its WebSocket finds nobody.
      await late.route('**/*', (route) => route.request().resourceType() === 'websocket' ?
                                            route.continue() :
                                            route.fulfill({ path: join(webDir,
                                              new URL(route.request().url()).pathname.slice(1) ||
                                              'index.html') }));
      await late.goto(seatLink);
      await waitForMessage(late, 'Der Gastgeber ist nicht zu erreichen oder lässt nicht herein.');
      const canvas = await readCanvas(late);
      assert.equal(canvas.rgba.some((value, i) => i % 4 !== 3 && value !== 0), false,
                   'nothing shown');
    } finally {
      await late.close();
    }
  });

  await t.test('no joiner had an error, loaded the game or put its code in a request', () => {
    assert.deepEqual(problems, []);
    assert.equal(sockets, 4, 'a WebSocket for the seat and each spectator');
  });
});
