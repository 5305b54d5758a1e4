// The loopback test server as a process of its own, answering every backup "updated": the floor
// the real server's figures are read against. Prints "serving URL" once it listens. It keeps
// what it receives for the tests' sake, so the benchmark empties that record every second.
import { startLearningServer } from '../../tests/support/learning-server.mjs';

const server = await startLearningServer({ modes: { backup_udata: 'updated' } });
setInterval(() => server.clear(), 1000);
process.stdout.write(`serving ${server.url}\n`);
process.on('SIGTERM', async () => {
  await server.close();
  process.exit(0);
});
