// The page in headless Chromium, on the browser's clock: how exactly the ball keeps its pace,
// and how little of the page's main thread the waiting game takes.
//
//   node bench/page_bench.mjs [--shots N] [--idle-seconds S] [--samples FILE]
//   (defaults: 12 shots per match, 10 s per idle screen; DAXO_WEB_DIR: build-web)
//
// Pacing: every picture the page puts on its canvas is stamped with performance.now() as it is
// put (putImageData wrapped before the page loads). A ball step puts one picture (the ball drawn
// on, the ball behind erased); the steps of a flight are the puts from the shot key until the
// outcome holds the screen still, leaving out the first two intervals (the first rest tone
// returns at once, the second lands on the period grid) and the title's blink on the classic
// pitch. Each interval is compared with k times the ideal step, 9 tone periods in the classic
// match and 16 in the duel (one period is 2048 / 1193182 s), k the nearest whole number.
//
// Idle: Chromium's own count of the time its main thread spent in tasks (the TaskDuration of
// the DevTools protocol's Performance domain), over a stretch in which the game waits for a key,
// against the time passed.
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser, root, startServer } from '../tests/web/browser.mjs';

const kPeriodMs = 2048 / 1193182 * 1000;
// The targets: the terminal's for the pace, with room for the browser's coarser timers in the
// tail; the idle game below 1 % of the main thread.
const kMedianTarget = 0.1;  // ms
const kP99Target = 1;       // ms
const kIdleTarget = 1;      // %

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const shots = Number(option('--shots', 12));
const idleSeconds = Number(option('--idle-seconds', 10));
const samplesFile = option('--samples', null);
const webDir = resolve(process.env.DAXO_WEB_DIR || join(root, 'build-web'));

function percentile(values, share) {
  if (values.length === 0)
    return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Records every put with its time and rectangle, before the page's own script runs.
function recordPuts() {
  window.__puts = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(data, x, y) {
    window.__puts.push({ t: performance.now(), x, y, width: data.width, height: data.height });
    return put.apply(this, arguments);
  };
}

async function takePuts(page) {
  return page.evaluate(() => window.__puts.splice(0));
}

// Waits until the page has put nothing but the given blink for quietMs.
async function waitForStill(page, quietMs, isBlink, limitMs = 20000) {
  const start = Date.now();
  let last = Date.now();
  while (Date.now() - start < limitMs) {
    const puts = await page.evaluate(() => window.__puts.slice());
    const moving = puts.filter((p) => !isBlink(p));
    if (moving.length) {
      const newest = await page.evaluate(() => performance.now());
      last = Date.now() - (newest - moving[moving.length - 1].t);
    }
    if (Date.now() - last >= quietMs)
      return;
    await sleep(100);
  }
  throw new Error(`the page did not come to rest in ${limitMs} ms`);
}

// Waits until the number entry shows its blinking cursor: puts at the cursor's pace, every
// 8 frames of the 70 Hz text mode (114 ms), where nothing else changes at that pace.
async function waitForCursor(page, limitMs = 30000) {
  const start = Date.now();
  while (Date.now() - start < limitMs) {
    const puts = await page.evaluate(() => window.__puts.slice(-5));
    const paced = puts.length === 5 &&
                  puts.slice(1).every((p, i) => Math.abs(p.t - puts[i].t - 114.1) < 15);
    if (paced)
      return;
    await sleep(100);
  }
  throw new Error('no number entry');
}

async function busyShare(page, cdp, seconds) {
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = await taskSeconds();
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  return (after - before) / wall;
}

// The deviations of the steps of one flight from the ideal pace.
function flightDeviations(puts, idealMs, isBlink) {
  const steps = puts.filter((p) => !isBlink(p));
  const deviations = [];
  for (let i = 1; i < steps.length; ++i) {
    const interval = steps[i].t - steps[i - 1].t;
    if (interval > 4 * idealMs)
      break;  // the outcome holds the screen: the flight has ended
    if (i <= 2)
      continue;
    const k = Math.max(1, Math.round(interval / idealMs));
    deviations.push(Math.abs(interval - k * idealMs));
  }
  return deviations;
}

async function playFlights(page, { shotKeys, idealMs, isBlink }) {
  const deviations = [];
  for (let shot = 0; shot < shots; ++shot) {
    await waitForStill(page, 1500, isBlink);
    await takePuts(page);
    await page.keyboard.press(shotKeys[shot % shotKeys.length]);
    await waitForStill(page, 1500, isBlink);
    deviations.push(...flightDeviations(await takePuts(page), idealMs, isBlink));
  }
  return deviations;
}

const server = await startServer(webDir);
const browser = await launchBrowser({ width: 1024, height: 768 });
const rows = [];
const samples = [];
let status = 0;
try {
  const page = browser.context.pages()[0] || await browser.context.newPage();
  await page.addInitScript(recordPuts);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(server.url);
  await page.click('#screen');
  await waitForStill(page, 1000, () => true);
  const canvasHeight = await page.evaluate(() => document.getElementById('screen').height);
  // The classic pitch's title blinks on text row 1: its puts are no ball steps.
  const titleBottom = (canvasHeight - 540) / 2 + 540 / 25 + 1;
  const isTitleBlink = (p) => p.y + p.height <= titleBottom;

  rows.push(['idle: menu (title blinking)', 100 * await busyShare(page, cdp, idleSeconds), '%',
             kIdleTarget]);

  await page.keyboard.press('1');
  await waitForCursor(page);
  rows.push(['idle: classic number entry (cursor blinking)',
             100 * await busyShare(page, cdp, idleSeconds), '%', kIdleTarget]);
  await page.keyboard.type('99');
  await page.keyboard.press('Enter');
  await waitForStill(page, 1500, isTitleBlink);
  rows.push(['idle: classic turn loop', 100 * await busyShare(page, cdp, idleSeconds), '%',
             kIdleTarget]);
  const classic = await playFlights(page, { shotKeys: [' '], idealMs: 9 * kPeriodMs,
                                            isBlink: isTitleBlink });
  samples.push(...classic.map((d) => `classic ${d}`));
  rows.push(['classic ball step (9 periods), median deviation', percentile(classic, 0.5), 'ms',
             kMedianTarget]);
  rows.push(['classic ball step, p99 deviation', percentile(classic, 0.99), 'ms', kP99Target]);
  rows.push(['classic ball steps measured', classic.length, '', null]);

  await page.keyboard.press('Escape');
  await page.keyboard.press('j');
  await page.waitForSelector('#restart', { state: 'visible' });
  await page.click('#restart');
  await waitForStill(page, 1000, () => true);
  await page.keyboard.press('2');
  await waitForCursor(page);
  await page.keyboard.type('99');
  await page.keyboard.press('Enter');
  await waitForStill(page, 1500, () => false);
  rows.push(['idle: duel turn loop', 100 * await busyShare(page, cdp, idleSeconds), '%',
             kIdleTarget]);
  const duel = await playFlights(page, { shotKeys: [' ', 'Enter'], idealMs: 16 * kPeriodMs,
                                         isBlink: () => false });
  samples.push(...duel.map((d) => `duel ${d}`));
  rows.push(['duel ball step (16 periods), median deviation', percentile(duel, 0.5), 'ms',
             kMedianTarget]);
  rows.push(['duel ball step, p99 deviation', percentile(duel, 0.99), 'ms', kP99Target]);
  rows.push(['duel ball steps measured', duel.length, '', null]);
  if (classic.length === 0 || duel.length === 0)
    throw new Error('no ball steps were measured');
} catch (error) {
  console.error(`page benchmark: ${error.message}`);
  status = 1;
} finally {
  await browser.close();
  await server.stop();
}

console.log('the page in headless Chromium (browser clock; main-thread busy share from ' +
            'Chromium\'s TaskDuration):');
console.log(`  ${'figure'.padEnd(52)} ${'measured'.padStart(12)}   target`);
for (const [name, value, unit, target] of rows) {
  const shown = unit === '' ? String(value) : `${value.toFixed(unit === '%' ? 2 : 3)} ${unit}`;
  const goal = target === null ? '' : `< ${target} ${unit}${value < target ? '' : '   (missed)'}`;
  console.log(`  ${name.padEnd(52)} ${shown.padStart(12)}   ${goal}`);
}
if (samplesFile)
  writeFileSync(samplesFile, samples.join('\n') + '\n');
process.exit(status);
