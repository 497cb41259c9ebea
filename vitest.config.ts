// Unit tests of the browser application (the store algorithms, the model, the presets) and of
// the build scripts.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['client/**/*.test.ts', 'tests/build/**/*.test.ts'],
    environment: 'node',
    testTimeout: 10_000,
  },
});
