// The page without a keyboard: on a phone (touch, a phone's viewport in both orientations) the
// on-screen controls appear around the picture and play a whole classic match and a duel's goal
// by taps alone; on a desktop two gamepads (navigator.getGamepads replaced by the test's own) play
// the menu, the number entry and a duel alone, once the bar's Gamepad switch is on. After every step the canvas must show the
// screenshot tool's picture after the keys the taps or the pads stand for, pixel for pixel.
//
//   DAXO_WEB_DIR=build-web DAXO_SCREENSHOT=build/daxo-screenshot node --test page_controls.test.mjs
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, startServer } from './browser.mjs';
import { expectScreen, kDisplay, layoutOf, readCanvas, removePictures, timeoutMs,
         webDir } from './page_picture.mjs';

let server;

before(async () => {
  server = await startServer(webDir);
});

after(async () => {
  try {
    await server?.stop();
  } finally {
    removePictures();
  }
});

// A page in a fresh browser, its errors and its requests elsewhere collected.
async function openPage(viewport, options, initScript) {
  const browser = await launchBrowser(viewport, options);
  const page = browser.context.pages()[0] || await browser.context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error')
      problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(server.url) && !request.url().startsWith('data:'))
      problems.push(`request elsewhere: ${request.url()}`);
  });
  if (initScript)
    await page.addInitScript(initScript);
  await page.goto(server.url);
  return { browser, page, problems };
}

// The controls shown now: their keys, labels, spoken labels and places in CSS pixels.
async function shownControls(page) {
  return page.$$eval('.controls button', (buttons) => buttons.map((button) => {
    const box = button.getBoundingClientRect();
    return { key: button.dataset.key, label: button.textContent,
             aria: button.getAttribute('aria-label'), column: button.parentElement?.id,
             left: box.left, top: box.top, right: box.right, bottom: box.bottom };
  }).filter((control) => control.right > control.left && control.bottom > control.top));
}

// Waits until the controls of the screen are shown, by their keys in order.
async function expectControls(page, keys) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const shown = (await shownControls(page)).map((control) => control.key);
    if (JSON.stringify(shown) === JSON.stringify(keys))
      return;
    if (Date.now() > deadline)
      assert.fail(`the controls are [${shown.join(', ')}], not [${keys.join(', ')}]`);
    await page.waitForTimeout(100);
  }
}

// Where the picture of the screen mode stands, in CSS pixels of the page.
async function pictureBox(page, mode) {
  const canvas = await readCanvas(page);
  const layout = layoutOf(mode, canvas);
  const { left, top, ratio } = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { left: box.left, top: box.top, ratio: window.devicePixelRatio };
  });
  const [width, height] = kDisplay[mode];
  return { left: left + layout.x / ratio, top: top + layout.y / ratio,
           right: left + (layout.x + width * layout.factor) / ratio,
           bottom: top + (layout.y + height * layout.factor) / ratio };
}

// Every control is a labelled button inside the page and off the picture.
async function expectAroundThePicture(page, mode, viewport) {
  const picture = await pictureBox(page, mode);
  const controls = await shownControls(page);
  assert.ok(controls.length > 0, 'controls are shown');
  for (const control of controls) {
    assert.ok(control.key && control.aria && control.label, `a labelled button: ${control.key}`);
    const overlaps = control.left < picture.right && control.right > picture.left &&
                     control.top < picture.bottom && control.bottom > picture.top;
    assert.ok(!overlaps, `${control.key} covers the picture`);
    assert.ok(control.left >= 0 && control.top >= 0 && control.right <= viewport.width + 0.5 &&
              control.bottom <= viewport.height + 0.5, `${control.key} lies inside the page`);
  }
  return { picture, controls };
}

// A tap of one finger on the control with these keys.
async function tap(page, keys) {
  const box = await page.locator(`.controls button[data-key="${keys}"]`).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Two fingers at once, on two controls.
async function tapTogether(page, cdp, first, second) {
  const points = [];
  for (const [id, keys] of [[1, first], [2, second]]) {
    const box = await page.locator(`.controls button[data-key="${keys}"]`).boundingBox();
    points.push({ x: box.x + box.width / 2, y: box.y + box.height / 2, id });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// One finger held on a control for a while, then lifted.
async function hold(page, cdp, keys, ms) {
  const box = await page.locator(`.controls button[data-key="${keys}"]`).boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

const kPhone = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

// The page's buzzes, recorded in window.buzzes instead of felt.
function recordBuzzes() {
  window.buzzes = [];
  navigator.vibrate = (pattern) => {
    window.buzzes.push(pattern);
    return true;
  };
}
const kMenuControls = ['Esc', '1', '2'];
const kEntryControls = ['Esc', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'Backspace',
                        'Esc Enter', 'Enter'];

test('a phone upright: a whole classic match by taps, two fingers at once', async (t) => {
  const viewport = { width: 390, height: 844 };
  const { browser, page, problems } = await openPage(viewport, kPhone, recordBuzzes);
  try {
    const cdp = await browser.context.newCDPSession(page);
    await t.test('the menu\'s controls, below the picture', async () => {
      await expectScreen(page, 'text', []);
      await expectControls(page, kMenuControls);
      const { picture, controls } = await expectAroundThePicture(page, 'text', viewport);
      for (const control of controls)
        assert.ok(control.top >= picture.bottom, `${control.key} stands below the picture`);
      assert.equal(await page.getAttribute('#touch-controls', 'aria-pressed'), 'true');
    });
    const keys = [];
    await t.test('1 Klassisch, then two digits at once and a correction', async () => {
      await tap(page, '1');
      keys.push('1');
      await expectControls(page, kEntryControls);
      await expectScreen(page, 'text', keys, { cursor: true });
      await expectAroundThePicture(page, 'text', viewport);
      await tapTogether(page, cdp, '1', '2');
      keys.push('1', '2');
      await expectScreen(page, 'text', keys, { cursor: true });
      await tap(page, 'Backspace');
      keys.push('Backspace');
      await expectScreen(page, 'text', keys, { cursor: true });
      await tap(page, 'Enter');
      keys.push('Enter');
      await expectControls(page, ['q', 'a', 'Space', 'Esc', '-', '+']);
      await expectScreen(page, 'text', keys);
      await expectAroundThePicture(page, 'text', viewport);
    });
    await t.test('the keeper steps, Esc and N, the striker steps and scores: won', async () => {
      for (const key of ['+', '-', 'Esc', 'n', 'a', 'a']) {
        if (key === 'n')
          await expectControls(page, ['Esc', 'j', 'n']);
        await tap(page, key);
        keys.push(key);
        await expectScreen(page, 'text', keys);
      }
      assert.equal(await page.evaluate(() => window.buzzes.length), 0, 'no buzz before the goal');
      await tap(page, 'Space');
      await page.waitForSelector('#restart', { state: 'visible' });
      await expectControls(page, []);
      assert.equal(await page.evaluate(() => window.buzzes.length), 1, 'the goal buzzes once');
    });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});

test('a phone on its side: a duel\'s goal by taps, a column each side', async (t) => {
  const viewport = { width: 844, height: 390 };
  // This phone asks for reduced motion: its goal does not buzz.
  const { browser, page, problems } = await openPage(viewport, { ...kPhone, reducedMotion: 'reduce' },
                                                     recordBuzzes);
  try {
    const keys = ['2'];
    await t.test('the menu; 2 Duell; the entry by taps', async () => {
      await expectScreen(page, 'text', []);
      await expectControls(page, kMenuControls);
      await expectAroundThePicture(page, 'text', viewport);
      await tap(page, '2');
      await expectControls(page, kEntryControls);
      await expectScreen(page, 'graphics', keys, { cursor: true });
      for (const key of ['3', 'Enter']) {
        await tap(page, key);
        keys.push(key);
      }
      await expectScreen(page, 'graphics', keys);
    });
    await t.test('player 1 left of the picture, player 2 right', async () => {
      await expectControls(page, ['w', 'a', 'd', 's', 'Space', 'Esc', 'Up', 'Left', 'Right', 'Down',
                                  'Enter']);
      const { picture, controls } = await expectAroundThePicture(page, 'graphics', viewport);
      for (const control of controls) {
        if (control.column === 'controls-1')
          assert.ok(control.right <= picture.left, `${control.key} stands left of the picture`);
        else
          assert.ok(control.left >= picture.right, `${control.key} stands right of the picture`);
      }
    });
    await t.test('player 1 steps right and down, and scores', async () => {
      for (const key of ['d', 's']) {
        await tap(page, key);
        keys.push(key);
        await expectScreen(page, 'graphics', keys);
      }
      await tap(page, 'Space');
      keys.push('Space');
      // The score line shows the goal when the loop waits again, 1 to 0.
      await expectScreen(page, 'graphics', keys);
      assert.deepEqual(await page.evaluate(() => window.buzzes), [], 'no buzz: reduced motion');
    });
    await t.test('the picture keeps its place from screen to screen', async () => {
      const before = await pictureBox(page, 'graphics');
      await tap(page, 'Esc');
      keys.push('Esc');
      await expectControls(page, ['Esc', 'j', 'n']);
      await expectScreen(page, 'graphics', keys);
      assert.deepEqual(await pictureBox(page, 'graphics'), before);
    });
    await t.test('a step held repeats until the finger lifts', async () => {
      await tap(page, 'n');
      keys.push('n');
      await expectControls(page, ['w', 'a', 'd', 's', 'Space', 'Esc', 'Up', 'Left', 'Right', 'Down',
                                  'Enter']);
      // Held for 1.5 s, Up gives 20 keys or more: player 2 walks from the middle to the top
      // row, which ten steps reach.
      const cdp = await page.context().newCDPSession(page);
      await hold(page, cdp, 'Up', 1500);
      keys.push(...Array(20).fill('Up'));
      await expectScreen(page, 'graphics', keys);
      // Lifted, it gives no more: one step down stays one step down.
      await tap(page, 'Down');
      keys.push('Down');
      await page.waitForTimeout(300);
      await expectScreen(page, 'graphics', keys);
    });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});

// Two pads of the test's own: each a gamepad in the browser's standard layout whose buttons and
// stick the test sets; window.testPads.set(index, button, pressed), .stick, .remove, and
// .looks, how often the page asked for the pads.
function fakeGamepads() {
  const pads = [];
  const make = (index) => ({
    index, id: `test pad ${index}`, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  });
  pads[0] = make(0);
  pads[1] = make(1);
  pads[2] = null;
  navigator.getGamepads = () => {
    ++window.testPads.looks;
    return pads.slice();
  };
  window.testPads = {
    looks: 0,
    set: (index, button, pressed) => {
      pads[index].buttons[button] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    },
    stick: (index, x, y) => {
      pads[index].axes = [x, y, 0, 0];
    },
    remove: (index) => {
      pads[index] = null;
    },
    plug: (index) => {
      pads[index] = make(index);
      window.dispatchEvent(new Event('gamepadconnected'));  // as a browser says of a new pad
    },
  };
}

// The standard layout's buttons.
const kA = 0, kB = 1, kX = 2, kY = 3, kBack = 8, kStart = 9, kUp = 12, kDown = 13, kRight = 15;

// The bar's Gamepad switch, as its button shows it; and how often the page asked for the pads.
async function padsSwitch(page) {
  return page.getAttribute('#gamepads', 'aria-pressed');
}

async function looks(page) {
  return page.evaluate(() => window.testPads.looks);
}

// Two frames, in which the page looks at its pads at least once.
async function frames(page) {
  await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(done)));
  }));
}

async function press(page, pad, button) {
  await page.evaluate(([pad, button]) => window.testPads.set(pad, button, true), [pad, button]);
  await frames(page);
  await page.evaluate(([pad, button]) => window.testPads.set(pad, button, false), [pad, button]);
  await frames(page);
}

async function push(page, pad, x, y) {
  await page.evaluate(([pad, x, y]) => window.testPads.stick(pad, x, y), [pad, x, y]);
  await frames(page);
  await page.evaluate((pad) => window.testPads.stick(pad, 0, 0), pad);
  await frames(page);
}

test('two gamepads: the menu, the entry and a duel without a key', async (t) => {
  const viewport = { width: 1024, height: 768 };
  const { page, browser, problems } = await openPage(viewport, {}, fakeGamepads);
  try {
    await t.test('no controls on a desktop until Tasten', async () => {
      await expectScreen(page, 'text', []);
      await expectControls(page, []);
      await page.click('#touch-controls');
      await expectControls(page, kMenuControls);
      await page.click('#touch-controls');
      await expectControls(page, []);
    });
    await t.test('pads are left alone until the Gamepad switch is on', async () => {
      assert.equal(await padsSwitch(page), 'false');
      assert.ok(await page.isVisible('#pads-off-hint'), 'the bar says how to play with a pad');
      assert.ok(!await page.isVisible('#controls-hint'));
      await press(page, 1, kA);
      await page.evaluate(() => window.testPads.plug(2));
      await frames(page);
      await expectScreen(page, 'text', []);
      assert.equal(await looks(page), 0, 'the pads were never asked for');
      await page.click('#gamepads');
      assert.equal(await padsSwitch(page), 'true');
      assert.ok(await page.isVisible('#controls-hint'), 'the bar names the pad\'s buttons');
      assert.ok(!await page.isVisible('#pads-off-hint'));
      await page.evaluate(() => window.testPads.remove(2));
    });
    const keys = [];
    await t.test('the menu: B, down and Start choose nothing; A on pad 2 the duel', async () => {
      await press(page, 0, kB);
      await press(page, 1, kDown);
      await press(page, 0, kStart);
      await expectScreen(page, 'text', []);
      await press(page, 1, kA);
      keys.push('2');
      await expectScreen(page, 'graphics', keys, { cursor: true });
    });
    await t.test('the entry: up counts to 3, down back to 2, A confirms', async () => {
      for (const shown of ['1', '2', '3']) {
        await press(page, 0, kUp);
        keys.push('Esc', shown);
        await expectScreen(page, 'graphics', keys, { cursor: true });
      }
      await press(page, 1, kDown);
      keys.push('Esc', '2');
      await expectScreen(page, 'graphics', keys, { cursor: true });
      await press(page, 1, kA);
      keys.push('Enter');
      await expectScreen(page, 'graphics', keys);
    });
    await t.test('the duel: pad 1 moves by the D-pad and the stick and shoots, pad 2 shoots',
                 async () => {
      for (const [step, key] of [[() => press(page, 0, kRight), 'd'],
                                 [() => push(page, 0, 0, -1), 'w'],
                                 [() => push(page, 0, 0.9, 0.1), 'd'],
                                 [() => press(page, 0, kA), 'Space'],
                                 [() => press(page, 1, kA), 'Enter']]) {
        await step();
        keys.push(key);
        await expectScreen(page, 'graphics', keys);
      }
    });
    await t.test('a pad that is gone lets go of its held direction; a new one takes its place',
                 async () => {
      // Held past the repeat delay, player 1 walks right from column 6 towards column 65, a step
      // at each repeat; then his pad is gone.
      await page.evaluate(() => window.testPads.set(0, 15, true));
      await frames(page);
      await page.waitForTimeout(600);
      await page.evaluate(() => window.testPads.remove(0));
      await frames(page);
      await page.waitForTimeout(200);
      const canvas = await readCanvas(page);
      await page.waitForTimeout(500);
      assert.ok((await readCanvas(page)).rgba.equals(canvas.rgba), 'player 1 stands still');
      // Where he stands is read off the picture, well short of the wall.
      let stop = -1;
      for (let steps = 1; steps < 40 && stop < 0; ++steps) {
        try {
          await expectScreen(page, 'graphics', [...keys, ...Array(steps).fill('d')],
                             { timeout: 0 });
          stop = steps;
        } catch {
          // not this many
        }
      }
      assert.ok(stop >= 0, 'player 1 walked on');
      keys.push(...Array(stop).fill('d'));
      await page.evaluate(() => window.testPads.plug(2));
      await frames(page);
      await press(page, 2, kDown);
      keys.push('s');
      await expectScreen(page, 'graphics', keys);
    });
    await t.test('Back, then B goes on; Back and A end the game', async () => {
      await press(page, 1, kBack);
      keys.push('Esc');
      await expectScreen(page, 'graphics', keys);
      await press(page, 2, kB);
      keys.push('n');
      await expectScreen(page, 'graphics', keys);
      await press(page, 1, kBack);
      await press(page, 2, kA);
      await page.waitForSelector('#restart', { state: 'visible' });
      await press(page, 2, kX);  // nothing once the game has ended
    });
    await t.test('the switch is remembered; turned off, a held pad is let go and no more asked',
                 async () => {
      await page.reload();
      await expectScreen(page, 'text', []);
      assert.equal(await padsSwitch(page), 'true');
      // Y picks the duel and makes pad 1 the first the game hears of: player 1.
      await press(page, 0, kY);
      await expectScreen(page, 'graphics', ['2'], { cursor: true });
      await press(page, 0, kUp);
      await expectScreen(page, 'graphics', ['2', 'Esc', '1'], { cursor: true });
      await press(page, 0, kA);
      await expectScreen(page, 'graphics', ['2', 'Esc', '1', 'Enter']);
      // Held past the repeat delay, player 1 walks right until the switch goes off.
      await page.evaluate(() => window.testPads.set(0, 15, true));
      await frames(page);
      await page.waitForTimeout(600);
      await page.click('#gamepads');
      assert.equal(await padsSwitch(page), 'false');
      const asked = await looks(page);
      await page.waitForTimeout(200);
      const canvas = await readCanvas(page);
      await page.waitForTimeout(500);
      assert.ok((await readCanvas(page)).rgba.equals(canvas.rgba), 'player 1 stands still');
      await page.evaluate(() => window.testPads.set(0, 15, false));
      await press(page, 0, kA);
      await page.waitForTimeout(300);
      assert.ok((await readCanvas(page)).rgba.equals(canvas.rgba), 'A shoots no more');
      assert.equal(await looks(page), asked, 'no look at the pads once switched off');
      await page.reload();
      await expectScreen(page, 'text', []);
      assert.equal(await padsSwitch(page), 'false');
      await press(page, 1, kA);
      await expectScreen(page, 'text', []);
      assert.equal(await looks(page), 0);
    });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
  }
});
