#!/usr/bin/env node
// A small static web server for the web build: serves the files of one folder on 127.0.0.1
// only, with the types a browser needs (application/wasm for the program), and prints its
// address. For playing and testing on this machine; any static web host serves the folder too.
//
//   node tools/web/serve.mjs [--port N] [FOLDER]      (defaults: 8080, build-web)
//
// N is a port number, 1 to 65535. It serves only the files that really lie in the folder: a
// symbolic link is followed to its real place, and refused when that lies outside; a name that
// starts with a dot (.git, .env) is never served. Stops on Ctrl+C or SIGTERM.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
};

// A port as written: decimal digits only, 1 to 65535.
function portOf(text) {
  const port = /^[0-9]{1,5}$/.test(text) ? Number(text) : 0;
  if (port < 1 || port > 65535)
    throw new Error(`not a port (1 to 65535): ${text}`);
  return port;
}

function parseArguments(argv) {
  let port = 8080;
  let folder = 'build-web';
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--port') {
      if (i + 1 >= argv.length)
        throw new Error('--port needs a number');
      port = portOf(argv[++i]);
    } else if (argv[i].startsWith('-')) {
      throw new Error(`unknown option: ${argv[i]}`);
    } else {
      folder = argv[i];
    }
  }
  return { port, folder: resolve(folder) };
}

function hasDotName(path) {
  return path.split(/[\\/]/).some((name) => name.startsWith('.'));
}

// The file a request path names inside the folder (its real path), or nothing for a path that
// leaves it, by its name or by a symbolic link, or that names a dot file or goes through a dot
// folder. The folder is given by its real path.
async function fileOf(folder, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/'))
    path += 'index.html';
  if (path.includes('\0') || hasDotName(path))
    return null;
  const file = await realpath(resolve(join(folder, path))).catch(() => null);
  if (!file || !file.startsWith(folder + sep))
    return null;
  return hasDotName(file.slice(folder.length + 1)) ? null : file;
}

async function answer(folder, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const file = await fileOf(folder, request.url);
  const type = file && kTypes[extname(file)];
  if (!type || !(await stat(file).catch(() => null))?.isFile()) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  const body = await readFile(file);
  response.writeHead(200, {
    'Content-Type': type,
    'Content-Length': body.length,
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    // A page isolated from other origins gets the browser's finer clock.
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
  response.end(request.method === 'HEAD' ? undefined : body);
}

let options;
try {
  options = parseArguments(process.argv.slice(2));
} catch (error) {
  console.error(`serve: ${error.message}\nusage: serve.mjs [--port N] [FOLDER]`);
  process.exit(2);
}
if (!(await stat(join(options.folder, 'index.html')).catch(() => null))) {
  console.error(`serve: ${options.folder} has no index.html; build the web build first`);
  process.exit(1);
}
// The folder by its real path, so that a link to the folder itself serves it.
options.folder = await realpath(options.folder);
const server = createServer((request, response) => {
  answer(options.folder, request, response).catch(() => {
    if (!response.headersSent)
      response.writeHead(500);
    response.end();
  });
});
server.on('error', (error) => {
  console.error(`serve: ${error.message}`);
  process.exit(1);
});
server.listen(options.port, '127.0.0.1', () => {
  console.log(`DAXO: http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM'])
  process.on(signal, () => {
    server.close(() => process.exit(0));
    server.closeAllConnections();
  });
