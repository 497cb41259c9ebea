// Unit tests of the browser application (the store algorithms, the model, the presets) and of
// the build scripts.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['client/**/*.test.ts', 'tests/build/**/*.test.ts'],
    environment: 'node',
    // The property tests run hundreds of random cases: a few seconds alone, many times that on a
    // loaded machine. The limits only catch a hang.
    testTimeout: 120_000,
    hookTimeout: 60_000,
  },
});
