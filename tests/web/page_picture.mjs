// What the page's tests share: the screenshot tool's pictures, where the page puts a picture on
// its canvas, the canvas read back, and the wait until it shows the screenshot tool's picture
// after the same keys, pixel for pixel.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { root } from './browser.mjs';

export const webDir = resolve(process.env.DAXO_WEB_DIR || join(root, 'build-web'));
const screenshotTool = resolve(process.env.DAXO_SCREENSHOT || join(root, 'build/daxo-screenshot'));
export const timeoutMs = Number(process.env.DAXO_E2E_TIMEOUT_S || 60) * 1000;
const work = mkdtempSync(join(tmpdir(), 'daxo-page-'));

// The 4:3 size a screen is shown at, once: the text screen's 400 lines stretched to 540.
export const kDisplay = { text: [720, 540], graphics: [640, 480] };
export const kTextRowPx = 540 / 25;  // a text row of the 4:3 picture, at factor 1

// A PNG file of the screenshot tool (8-bit RGB, rows without filters) as RGB pixels.
export function readPng(file) {
  const bytes = readFileSync(file);
  let offset = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.deepEqual([...body.subarray(8, 13)], [8, 2, 0, 0, 0], 'an 8-bit RGB PNG file');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const line = y * (width * 3 + 1);
    assert.equal(raw[line], 0, 'rows without a filter');
    raw.copy(rgb, y * width * 3, line + 1, line + 1 + width * 3);
  }
  return { width, height, rgb };
}

// The screenshot tool's picture after the keys, scaled by the factor.
const pictures = new Map();
export function expectedPicture(keys, factor, options = []) {
  const name = [...options, factor, ...keys].join(' ');
  if (!pictures.has(name)) {
    const file = join(work, `picture-${pictures.size}.png`);
    execFileSync(screenshotTool, [...options, '--scale', String(factor), file, ...keys]);
    pictures.set(name, readPng(file));
  }
  return pictures.get(name);
}

// Whether the canvas is large enough for a picture of the mode: a page just loaded has the
// canvas's first size until its program has sized it.
function holdsPicture(mode, canvas) {
  const [width, height] = kDisplay[mode];
  return canvas.width >= width && canvas.height >= height;
}

// Where the page puts a picture of a screen mode on its canvas: the largest whole factor of
// the 4:3 size that fits, centred.
export function layoutOf(mode, canvas) {
  assert.ok(holdsPicture(mode, canvas),
            `the canvas ${canvas.width} x ${canvas.height} holds the picture`);
  const [width, height] = kDisplay[mode];
  const factor = Math.min(Math.floor(canvas.width / width), Math.floor(canvas.height / height));
  return {
    factor,
    x: Math.floor((canvas.width - width * factor) / 2),
    y: Math.floor((canvas.height - height * factor) / 2),
  };
}

// The pixels of the canvas that differ from the picture placed by the layout (everything around
// it black), counted, with the rectangle that holds them.
export function differences(canvas, picture, layout) {
  let count = 0;
  let left = Infinity, top = Infinity, right = -1, bottom = -1;
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const px = x - layout.x;
      const py = y - layout.y;
      const inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
      const c = (y * canvas.width + x) * 4;
      const p = (py * picture.width + px) * 3;
      for (let part = 0; part < 3; ++part) {
        const want = inside ? picture.rgb[p + part] : 0;
        if (canvas.rgba[c + part] !== want) {
          ++count;
          left = Math.min(left, x);
          top = Math.min(top, y);
          right = Math.max(right, x);
          bottom = Math.max(bottom, y);
          break;
        }
      }
    }
  }
  return { count, width: right - left + 1, height: bottom - top + 1, left, top };
}

export async function readCanvas(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const bytes = new Uint8Array(pixels.data.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(base64, 'base64') };
}

// Waits until the canvas shows the screenshot tool's picture after the keys, pixel for pixel,
// in one of the blink phases of the text (the picture is taken in both). Where the cursor is
// shown, its cell may be in either phase of its own blink. A timeout of 0 looks once.
export async function expectScreen(page, mode, keys, { cursor = false, timeout = timeoutMs } = {}) {
  const deadline = Date.now() + timeout;
  let last = '';
  for (;;) {
    const canvas = await readCanvas(page);
    if (!holdsPicture(mode, canvas)) {
      last = `the canvas is ${canvas.width} x ${canvas.height}, not sized for the picture yet`;
      if (Date.now() > deadline)
        assert.fail(`the page does not show the screen after [${keys.join(' ')}]: ${last}`);
      await page.waitForTimeout(200);
      continue;
    }
    const layout = layoutOf(mode, canvas);
    for (const options of [[], ['--blink-off']]) {
      const found = differences(canvas, expectedPicture(keys, layout.factor, options), layout);
      const cell = 16 * layout.factor;
      if (found.count === 0 || (cursor && found.width <= cell && found.height <= cell))
        return canvas;
      last = `${found.count} pixels differ, within ${found.width} x ${found.height} at ` +
             `(${found.left}, ${found.top})`;
    }
    if (Date.now() > deadline)
      assert.fail(`the page does not show the screen after [${keys.join(' ')}]: ${last}`);
    await page.waitForTimeout(200);
  }
}

// The goodbye: the last title alone on row 1, in blinking yellow, seen lit and dark.
export async function expectGoodbye(page) {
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

// Removes the screenshot tool's pictures.
export function removePictures() {
  rmSync(work, { recursive: true, force: true });
}
