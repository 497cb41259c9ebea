// Unit tests of the browser application (the store algorithms, the model, the presets) and of
// the build scripts.
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['client/**/*.test.ts', 'tests/build/**/*.test.ts'],
    environment: 'node',
    // The property tests run hundreds of random cases: a few seconds alone, several times that
    // beside the compilers of make test. The limit only catches a hang.
    testTimeout: 60_000,
  },
});
