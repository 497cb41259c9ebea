import os from 'node:os';
import { defineConfig } from 'vitest/config';

// Each file starts servers of its own; files run in parallel, tests in a file one after another.
// make test runs them beside the browser tests: half the cores, at least two (SERVER_WORKERS
// overrides it).
const cores = typeof os.availableParallelism === 'function' ? os.availableParallelism() : os.cpus().length;
const workers = Number(process.env.SERVER_WORKERS) || Math.max(2, Math.floor(cores / 2));

export default defineConfig({
  test: {
    include: ['tests/server/**/*.test.ts'],
    testTimeout: 60000,
    hookTimeout: 30000,
    pool: 'forks',
    maxWorkers: workers,
  },
});
