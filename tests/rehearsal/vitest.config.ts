// The shortened tournament day: one file, one test, its own server and browsers; make test runs
// it beside the other suites of the sanitizer build.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['tests/rehearsal/**/*.test.ts'],
    // A hang, not a speed, is what the limit catches: the day takes about 1.5 min alone, far longer on a busy machine.
    testTimeout: 600_000,
    hookTimeout: 60_000,
    pool: 'forks',
  },
});
