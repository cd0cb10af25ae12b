// The page in headless Chromium, on the browser's clock: how exactly the ball keeps its pace,
// and how little of the page's main thread the waiting game takes.
//
//   node bench/page_bench.mjs [--shots N] [--idle-seconds S] [--loads N] [--samples FILE]
//                             [--threads]
//   (defaults: 12 shots per match, 10 s per idle screen, 20 loads; DAXO_WEB_DIR: build-web;
//   --threads: where the game's browser spent more than the floor's, by process and thread)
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
// against the time passed. And the whole cost: the processor time of all of the browser's
// processes and threads (/proc/PID/task/TID/schedstat: the renderer, the compositor, the GPU
// process drawing in software, ...), beside a second browser that shows the floor page
// (bench/page_floor/) at the same moment: the same page layout with a canvas in which the
// rectangle the game repainted while it waited turns at the same pace. Both are measured over
// the same seconds, so the shared machine's moments fall on both. Each screen is measured as a
// player without a pad finds it, and again with the bar's Gamepad switch on.
//
// Start-up: from the navigation to the menu's picture put on the canvas (the first put of the
// whole picture, stamped on the page's clock, which starts at the navigation), over repeated
// loads of the page, beside the size of the program's wasm file, plain and compressed.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, root, startServer } from '../tests/web/browser.mjs';

const kPeriodMs = 2048 / 1193182 * 1000;
// The targets: the terminal's for the pace, with room for the browser's coarser timers in the
// tail; the idle game below 1 % of the main thread.
const kMedianTarget = 0.1;  // ms
const kP99Target = 1;       // ms
const kIdleTarget = 1;      // %
const kOverFloorTarget = 0.5;  // percentage points of one core, all processes
const kStartUpTarget = 150;    // ms, median
// The browser's thread that reads the gamepads while a page listens for them, some sixty times a
// second whether or not there are any.
const kPadPollingThread = 'Gamepad polling';

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const shots = Number(option('--shots', 12));
const idleSeconds = Number(option('--idle-seconds', 10));
const samplesFile = option('--samples', null);
const loads = Number(option('--loads', 20));
const showThreads = process.argv.includes('--threads');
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

// The processes that descend from the given one, itself included.
function descendants(pid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name))
      continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent))
        children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {
      // ended meanwhile
    }
  }
  const found = [];
  for (const queue = [pid]; queue.length;) {
    const next = queue.pop();
    found.push(next);
    queue.push(...(children.get(next) || []));
  }
  return found;
}

// The kind of a process of the browser: its --type (renderer, gpu-process, utility), or browser.
function processKind(pid) {
  try {
    const kind = readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/);
    return kind ? kind[1] : 'browser';
  } catch {
    return 'gone';
  }
}

// The processor time each thread of the process tree has run so far, in ns, its name and its
// process's kind, by thread.
function threadTimes(pid) {
  const times = new Map();
  for (const member of descendants(pid)) {
    const kind = processKind(member);
    try {
      for (const thread of readdirSync(`/proc/${member}/task`)) {
        const task = `/proc/${member}/task/${thread}`;
        const ns = Number(readFileSync(`${task}/schedstat`, 'utf8').split(' ')[0]);
        const name = readFileSync(`${task}/comm`, 'utf8').trim();
        times.set(`${member}/${thread}`, { ns, name, kind });
      }
    } catch {
      // ended meanwhile
    }
  }
  return times;
}

// What the threads ran between two readings, those of the given name or all; a thread that
// ended meanwhile counts with what it had at the first reading, one that began with all it ran.
function ranBetween(before, after, name = null) {
  let ns = 0;
  for (const [thread, time] of after) {
    if (name === null || time.name === name)
      ns += time.ns - (before.get(thread)?.ns || 0);
  }
  return ns;
}

// What the threads ran between two readings, summed by process kind and thread name, in ns.
function ranByName(before, after) {
  const sums = new Map();
  for (const [thread, time] of after) {
    const key = `${time.kind} ${time.name}`;
    sums.set(key, (sums.get(key) || 0) + time.ns - (before.get(thread)?.ns || 0));
  }
  return sums;
}

// The threads by which the game's browser ran most beyond the floor's, in percentage points.
function threadsOverFloor(game, floor, wallNs) {
  const keys = new Set([...game.keys(), ...floor.keys()]);
  return [...keys].map((key) => [key, 100 * ((game.get(key) || 0) - (floor.get(key) || 0)) / wallNs])
      .sort((a, b) => Math.abs(b[1]) - Math.abs(a[1])).slice(0, 6);
}

// The browser's own process: the child of this program that is not the page's server and came
// after those already there.
function browserProcess(before) {
  const children = descendants(process.pid).filter((pid) => {
    if (pid === process.pid || before.has(pid))
      return false;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === process.pid &&
             readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('chrom');
    } catch {
      return false;
    }
  });
  if (children.length !== 1)
    throw new Error(`cannot tell the browser's process (${children.join(', ') || 'none'})`);
  return children[0];
}

async function launchWatched(viewport) {
  const before = new Set(descendants(process.pid));
  const browser = await launchBrowser(viewport);
  browser.pid = browserProcess(before);
  return browser;
}

// The main thread's share (TaskDuration) and the processor share of the game's browser and of
// the floor's, all over the same seconds, in % of one core.
async function idleShares(page, cdp, gamePid, floorPid, seconds, floorCdp) {
  const taskSeconds = async (session) =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration')
        .value;
  const tasksBefore = await taskSeconds(cdp);
  const floorTasksBefore = await taskSeconds(floorCdp);
  const gameBefore = threadTimes(gamePid);
  const floorBefore = floorPid ? threadTimes(floorPid) : null;
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const tasksAfter = await taskSeconds(cdp);
  const floorTasksAfter = await taskSeconds(floorCdp);
  const gameAfter = threadTimes(gamePid);
  const floorAfter = floorPid ? threadTimes(floorPid) : null;
  const wallNs = Number(process.hrtime.bigint() - start);
  return {
    main: 100 * (tasksAfter - tasksBefore) / (wallNs / 1e9),
    floorMain: 100 * (floorTasksAfter - floorTasksBefore) / (wallNs / 1e9),
    whole: 100 * ranBetween(gameBefore, gameAfter) / wallNs,
    floor: floorPid ? 100 * ranBetween(floorBefore, floorAfter) / wallNs : NaN,
    padPolling: 100 * ranBetween(gameBefore, gameAfter, kPadPollingThread) / wallNs,
    threads: floorPid ? threadsOverFloor(ranByName(gameBefore, gameAfter),
                                         ranByName(floorBefore, floorAfter), wallNs) : [],
  };
}

// What the game repaints while it waits: every rectangle it put again and again over a stretch,
// each with the median time between its puts.
async function blinksOf(page, stretchMs) {
  await takePuts(page);
  await sleep(stretchMs);
  const puts = await takePuts(page);
  const byRect = new Map();
  for (const p of puts) {
    const key = `${p.x},${p.y},${p.width},${p.height}`;
    if (!byRect.has(key))
      byRect.set(key, []);
    byRect.get(key).push(p.t);
  }
  const blinks = [];
  for (const [key, times] of byRect) {
    if (times.length < 3)
      continue;
    const [x, y, width, height] = key.split(',').map(Number);
    const period = percentile(times.slice(1).map((t, i) => t - times[i]), 0.5);
    blinks.push({ x, y, width, height, period, first: times[0] });
  }
  // Their phases against each other: two blinks a half period apart make twice the pictures.
  const start = Math.min(...blinks.map((b) => b.first));
  return blinks.map(({ first, ...b }) => ({ ...b, phase: (first - start) % b.period }));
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

// Loads the page again and again; gives the moments its menu was put on the canvas, in ms from
// each navigation.
async function startUps(page, url) {
  const moments = [];
  for (let load = 0; load < loads; ++load) {
    await page.goto(url);
    const handle = await page.waitForFunction(() => {
      const whole = window.__puts.find((p) => p.width >= 640 && p.height >= 400);
      return whole ? whole.t : 0;
    }, null, { timeout: 30000 });
    moments.push(await handle.jsonValue());
  }
  return moments;
}

const loadAtStart = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const server = await startServer(webDir);
const floorServer = await startServer(join(root, 'bench/page_floor'));
const browser = await launchWatched({ width: 1024, height: 768 });
const floorBrowser = await launchWatched({ width: 1024, height: 768 });
const rows = [];
const samples = [];
let status = 0;
try {
  const page = browser.context.pages()[0] || await browser.context.newPage();
  await page.addInitScript(recordPuts);
  const floorPage = floorBrowser.context.pages()[0] || await floorBrowser.context.newPage();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const floorCdp = await floorPage.context().newCDPSession(floorPage);
  await floorCdp.send('Performance.enable');

  const wasm = readFileSync(join(webDir, 'daxo.wasm'));
  const started = await startUps(page, server.url);
  samples.push(...started.map((ms) => `start-up ${ms}`));
  rows.push([`start-up to the menu drawn, median of ${started.length} loads`,
             percentile(started, 0.5), 'ms', kStartUpTarget]);
  rows.push(['start-up to the menu drawn, p99', percentile(started, 0.99), 'ms', null]);
  rows.push(['start-up, first load (nothing cached)', started[0], 'ms', null]);
  rows.push(['daxo.wasm, plain', wasm.length / 1000, 'kB', null]);
  rows.push(['daxo.wasm, gzip -9', gzipSync(wasm, { level: 9 }).length / 1000, 'kB', null]);

  // The screen's idle figures beside the floor page with the same blink.
  const idleRows = async (name) => {
    const blinks = await blinksOf(page, 2500);
    const rects = blinks.map((b) => [b.x, b.y, b.width, b.height, b.period.toFixed(1),
                                     b.phase.toFixed(1)].join(','));
    await floorPage.goto(`${floorServer.url}?blinks=${rects.join(';')}`);
    await floorPage.waitForFunction(() => window.floorReady === true);
    await sleep(2000);
    const shares = await idleShares(page, cdp, browser.pid, floorBrowser.pid, idleSeconds,
                                    floorCdp);
    const blinkText = blinks.length
        ? blinks.map((b) => `${b.width} x ${b.height} px / ${b.period.toFixed(0)} ms`).join(', ')
        : 'nothing changes';
    rows.push([`idle: ${name}, main thread`, shares.main, '%', kIdleTarget]);
    rows.push(['  the floor page\'s main thread', shares.floorMain, '%', null]);
    rows.push([`idle: ${name}, all processes`, shares.whole, '%', null]);
    rows.push([`  floor page (${blinkText})`, shares.floor, '%', null]);
    rows.push(['  the game over the floor', shares.whole - shares.floor, 'pp', kOverFloorTarget]);
    rows.push(['  of it the browser looking for gamepads', shares.padPolling, 'pp', null]);
    threadRows(shares);
    // The same with the Gamepad switch on: what a player who plays with a pad pays.
    await page.click('#gamepads');
    await sleep(1000);
    const armed = await idleShares(page, cdp, browser.pid, floorBrowser.pid, idleSeconds,
                                   floorCdp);
    await page.click('#gamepads');
    rows.push(['  Gamepad switched on: the game over the floor', armed.whole - armed.floor, 'pp',
               null]);
    rows.push(['    of it the browser looking for gamepads', armed.padPolling, 'pp', null]);
  };
  const threadRows = (shares) => {
    if (!showThreads)
      return;
    for (const [thread, pp] of shares.threads)
      rows.push([`    ${thread}`, pp, 'pp', null]);
  };

  await page.goto(server.url);
  await page.click('#screen');
  await waitForStill(page, 1000, () => true);
  const canvasHeight = await page.evaluate(() => document.getElementById('screen').height);
  // The classic pitch's title blinks on text row 1: its puts are no ball steps.
  const titleBottom = (canvasHeight - 540) / 2 + 540 / 25 + 1;
  const isTitleBlink = (p) => p.y + p.height <= titleBottom;

  await idleRows('menu (title blinking)');

  await page.keyboard.press('1');
  await waitForCursor(page);
  await idleRows('classic number entry (cursor blinking)');
  await page.keyboard.type('99');
  await page.keyboard.press('Enter');
  await waitForStill(page, 1500, isTitleBlink);
  await idleRows('classic turn loop (title blinking)');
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
  await idleRows('duel turn loop');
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
  await floorBrowser.close();
  await server.stop();
  await floorServer.stop();
}

const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log('the page in headless Chromium (browser clock; main-thread busy share from ' +
            `Chromium's TaskDuration; load average ${loadAtStart} at start, ${load} at the end):`);
console.log(`  ${'figure'.padEnd(62)} ${'measured'.padStart(12)}   target`);
for (const [name, value, unit, target] of rows) {
  const decimals = unit === '%' || unit === 'pp' ? 2 : unit === 'kB' ? 1 : 3;
  const shown = unit === '' ? String(value) : `${value.toFixed(decimals)} ${unit}`;
  const goal = target === null ? '' : `< ${target} ${unit}${value < target ? '' : '   (missed)'}`;
  console.log(`  ${name.padEnd(62)} ${shown.padStart(12)}   ${goal}`);
}
if (samplesFile)
  writeFileSync(samplesFile, samples.join('\n') + '\n');
process.exit(status);
