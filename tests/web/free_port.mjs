// A port of 127.0.0.1 that is free now, for a server a test starts (the server takes no "any
// port" of its own). Plain Node.js, so that tests without a browser can use it.
import { createServer } from 'node:net';

export function freePort() {
  return new Promise((resolvePort, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolvePort(port));
    });
  });
}
