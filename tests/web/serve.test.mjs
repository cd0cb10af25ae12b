// The page's own web server (tools/web/serve.mjs) on a folder made for the test: it serves the
// files that lie in the folder, follows links that stay in it, and refuses what leaves it by a
// name or a link, dot files, and ports that are not 1 to 65535.
//
//   node --test serve.test.mjs
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import { freePort } from './free_port.mjs';

const serve = resolve(dirname(fileURLToPath(import.meta.url)), '../../tools/web/serve.mjs');
const work = mkdtempSync(join(tmpdir(), 'daxo-serve-'));
const site = join(work, 'site');
const outside = join(work, 'outside');

// The folder: the page, a link to a file beside it, a folder of its own and links that leave it.
function makeFolders() {
  mkdirSync(join(site, 'parts'), { recursive: true });
  mkdirSync(join(site, '.git'));
  mkdirSync(outside);
  writeFileSync(join(site, 'index.html'), 'the page');
  writeFileSync(join(site, 'daxo.wasm'), 'the program');
  writeFileSync(join(site, 'parts', 'icon.svg'), 'the icon');
  writeFileSync(join(site, '.hidden.html'), 'a dot file');
  writeFileSync(join(site, '.git', 'config.js'), 'a dot folder');
  writeFileSync(join(outside, 'secret.html'), 'outside');
  symlinkSync(join(site, 'index.html'), join(site, 'same.html'));
  symlinkSync(join(site, 'parts'), join(site, 'linked'));
  symlinkSync(join(outside, 'secret.html'), join(site, 'leaves.html'));
  symlinkSync(outside, join(site, 'away'));
  symlinkSync(join(site, '.hidden.html'), join(site, 'to-dot.html'));
}

// A request with the path exactly as written (no client normalising of "..").
function get(port, path) {
  return new Promise((done, fail) => {
    const asked = request({ host: '127.0.0.1', port, path, method: 'GET' }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => done({ status: response.statusCode, body,
                                      type: response.headers['content-type'] }));
    });
    asked.on('error', fail);
    asked.end();
  });
}

let server;
let port;

before(async () => {
  makeFolders();
  port = await freePort();
  server = spawn(process.execPath, [serve, '--port', String(port), site],
                 { stdio: ['ignore', 'pipe', 'pipe'] });
  await new Promise((ready, fail) => {
    let output = '';
    const look = (chunk) => {
      output += chunk;
      if (output.includes(`http://127.0.0.1:${port}/`))
        ready();
    };
    server.stdout.on('data', look);
    server.stderr.on('data', look);
    server.on('exit', (status) => fail(new Error(`the server ended (${status}): ${output}`)));
  });
});

after(async () => {
  if (server && server.exitCode === null) {
    await new Promise((done) => {
      server.on('exit', done);
      server.kill('SIGTERM');
    });
  }
  rmSync(work, { recursive: true, force: true });
});

test('serves the files of the folder, and links that stay in it', async () => {
  const served = [
    ['/', 'the page', 'text/html; charset=utf-8'],
    ['/index.html', 'the page', 'text/html; charset=utf-8'],
    ['/daxo.wasm', 'the program', 'application/wasm'],
    ['/parts/icon.svg', 'the icon', 'image/svg+xml'],
    ['/same.html', 'the page', 'text/html; charset=utf-8'],
    ['/linked/icon.svg', 'the icon', 'image/svg+xml'],
    ['/parts/../index.html', 'the page', 'text/html; charset=utf-8'],
  ];
  for (const [path, body, type] of served)
    assert.deepEqual(await get(port, path), { status: 200, body, type }, path);
});

test('refuses what leaves the folder, dot files and dot folders', async () => {
  const refused = [
    '/leaves.html',          // a link to a file outside
    '/away/secret.html',     // through a link to a folder outside
    '/../outside/secret.html',
    '/%2e%2e/outside/secret.html',
    '/parts/%2e%2e%2f%2e%2e%2foutside/secret.html',
    '/.hidden.html',
    '/%2ehidden.html',
    '/.git/config.js',
    '/parts/..%2f.git/config.js',
    '/to-dot.html',          // a link whose real name is a dot file
    '/index.html%00.js',
    '/missing.html',
    '/%E0%A4%A',             // no URL encoding
  ];
  for (const path of refused) {
    const answer = await get(port, path);
    assert.equal(answer.status, 404, `${path}: ${answer.body}`);
    assert.notEqual(answer.body, 'outside', path);
  }
});

test('--port takes only a decimal number from 1 to 65535', () => {
  for (const bad of ['0', '65536', '-1', '1e3', '0x50', '80.0', ' 80', '', 'eighty', '999999']) {
    const run = spawnSync(process.execPath, [serve, '--port', bad, site], { encoding: 'utf8',
                                                                             timeout: 10000 });
    assert.equal(run.status, 2, `--port "${bad}": ${run.stdout}${run.stderr}`);
    assert.match(run.stderr, /not a port/, bad);
  }
  const missing = spawnSync(process.execPath, [serve, '--port'], { encoding: 'utf8',
                                                                    timeout: 10000 });
  assert.equal(missing.status, 2);
  assert.match(missing.stderr, /--port needs a number/);
});
