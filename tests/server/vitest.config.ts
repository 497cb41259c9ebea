import { defineConfig } from 'vitest/config';

// Each file starts servers of its own; files run in parallel, tests in a file one after another.
export default defineConfig({
  test: {
    include: ['tests/server/**/*.test.ts'],
    testTimeout: 60000,
    hookTimeout: 30000,
    pool: 'forks',
  },
});
