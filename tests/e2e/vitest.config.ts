// Browser tests: Debian's Chromium against the real hall server. Every file starts its own
// server and browser (own port, profile and folders), so files run in parallel; tests within a
// file one after another. Each worker drives a Chromium and a sanitizer build of the server, which
// take about two cores between them under load: half the cores, at most eight, keeps the
// machine from being so loaded that timings in the page drift. E2E_WORKERS overrides it.
import os from 'node:os';
import { defineConfig } from 'vitest/config';

const cores = typeof os.availableParallelism === 'function' ? os.availableParallelism() : os.cpus().length;
const workers = Number(process.env.E2E_WORKERS) || Math.max(1, Math.min(8, Math.floor(cores / 2)));

export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.test.ts'],
    testTimeout: 90_000,
    hookTimeout: 60_000,
    pool: 'forks',
    fileParallelism: true,
    maxWorkers: workers,
  },
});
