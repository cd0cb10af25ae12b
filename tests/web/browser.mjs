// What the page's test and benchmark share: the project's own server on a free port of
// 127.0.0.1, and Debian's Chromium, headless, driven by playwright-core (whose own browser
// download cannot work here).
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { freePort } from './free_port.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// DAXO_CHROMIUM, else chromium on PATH, else Debian's /usr/bin/chromium.
export function chromiumPath() {
  if (process.env.DAXO_CHROMIUM)
    return process.env.DAXO_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(folder, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  return '/usr/bin/chromium';
}

// Serves the folder with tools/web/serve.mjs on a free port; gives its address and a stop.
export async function startServer(folder) {
  const port = await freePort();
  const server = spawn(process.execPath,
                       [join(root, 'tools/web/serve.mjs'), '--port', String(port), folder],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const url = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${output}`)), 30000);
    const look = (chunk) => {
      output += chunk;
      const found = output.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) {
        clearTimeout(timer);
        resolveUrl(found[0]);
      }
    };
    server.stdout.on('data', look);
    server.stderr.on('data', look);
    server.on('exit', (status) => reject(new Error(`the server ended (${status}): ${output}`)));
  });
  return {
    url,
    stop: () => new Promise((done) => {
      if (server.exitCode !== null)
        return done();
      server.on('exit', () => done());
      server.kill('SIGTERM');
    }),
  };
}

// What every browser of the tests and benchmarks is started with: nothing of its own on the
// network.
export const kBrowserArguments = ['--disable-gpu', '--disable-quic', '--no-first-run',
                                  '--disable-background-networking', '--disable-component-update',
                                  '--disable-sync'];

// A headless Chromium with a fresh profile and nothing that talks to the network by itself.
// The sandbox needs a user that is not root; root (as in CI) runs without it. The options are
// playwright's for the context, over these (a phone's: hasTouch, isMobile, deviceScaleFactor).
export async function launchBrowser(viewport, options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'daxo-chromium-'));
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: !asRoot,
    args: kBrowserArguments,
    viewport,
    deviceScaleFactor: 1,
    ...options,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
