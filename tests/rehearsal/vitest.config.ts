// The shortened tournament day: one file, one test, its own server and browsers; make test runs
// it beside the other suites of the sanitizer build.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['tests/rehearsal/**/*.test.ts'],
    testTimeout: 300_000,
    hookTimeout: 60_000,
    pool: 'forks',
  },
});
