// Unit tests of the browser application (the store algorithms, the model, the presets).
import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['client/**/*.test.ts'],
    environment: 'node',
    testTimeout: 10_000,
  },
});
