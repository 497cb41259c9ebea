// Lint of the browser application and of the tests.
import js from '@eslint/js';
import globals from 'globals';
import tseslint from 'typescript-eslint';
import path from 'node:path';

const CLIENT = path.resolve('client');
const FEATURES = ['registration', 'mat', 'competition', 'documents', 'results', 'history', 'judges', 'awards', 'teams', 'info', 'reports', 'ads'];

/** model, engine, foundation or feature, by the folder under client/. */
function layerOf(file) {
  const rel = path.relative(CLIENT, file).split(path.sep);
  if (rel[0] === '..' || rel.length < 2) return null;
  if (FEATURES.includes(rel[0])) return 'feature';
  return ['model', 'engine', 'foundation'].includes(rel[0]) ? rel[0] : null;
}

const layersRule = {
  meta: { type: 'problem', schema: [] },
  create(context) {
    const from = layerOf(context.filename);
    if (!from) return {};
    const check = (node) => {
      const src = node.source?.value;
      if (typeof src !== 'string' || !src.startsWith('.')) return;
      const target = path.resolve(path.dirname(context.filename), src);
      const to = layerOf(target);
      const typeOnly = node.importKind === 'type' || node.exportKind === 'type';
      let why = '';
      if (from === 'model' && to !== 'model') why = 'the model is the bottom layer and imports nothing of the page';
      else if (from === 'engine' && to !== 'model' && to !== 'engine') why = 'the engine is pure: it imports only the model and itself';
      else if (from === 'foundation' && to === 'feature') why = 'the foundation does not import features: they plug into it';
      else if (from === 'foundation' && to === 'engine' && !typeOnly) why = 'the foundation reaches the engine through JE() (its code is its own part of the page)';
      else if (from === 'feature' && (to === 'engine' || to === 'model')) why = "features reach the engine through JE() and the model through the foundation's index";
      else if (from === 'feature' && to === 'foundation' && path.relative(path.join(CLIENT, 'foundation'), target).replace(/(^|\/)index(\.ts)?$/, '') !== '')
        why = "features use the foundation's index only";
      if (why) context.report({ node: node.source, message: `Wrong-way import of ${src}: ${why}.` });
    };
    return { ImportDeclaration: check, ExportNamedDeclaration: check, ExportAllDeclaration: check };
  },
};

export default tseslint.config(
  { ignores: ['build/**', 'node_modules/**', 'hall-server/**', 'installer/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['client/**/*.ts'],
    languageOptions: { globals: { ...globals.browser } },
  },
  {
    files: ['tests/**/*.{ts,mjs,mts}', 'bench/**/*.{ts,mjs}', 'client/build.mjs', '*.config.{ts,js}'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // Browser tests and benchmarks run functions inside the page.
    files: ['tests/e2e/**', 'bench/client-sync.bench.mjs', 'bench/screens.bench.mjs', 'bench/documents.bench.mjs', 'bench/judges.bench.mjs', 'bench/panel.bench.mjs', 'bench/boards.bench.mjs', 'bench/ads.bench.mjs', 'bench/info.bench.mjs', 'bench/rehearsal/**'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
  {
    // Tests poke at raw answers (typing every one buys nothing) and match console text whose
    // runs of spaces are the text itself.
    files: ['tests/**/*.{ts,mjs,mts}'],
    rules: { '@typescript-eslint/no-explicit-any': 'off', 'no-regex-spaces': 'off' },
  },
  // The layers of the page, each importing only from the ones below it: the model of the stored
  // documents; the pure engine; the foundation (store, shell, screen kit, devices, links), which
  // reaches the engine only through JE() and its types; the features, which use only the
  // foundation's index. A wrong-way import fails the lint.
  {
    files: ['client/**/*.ts'],
    ignores: ['**/*.test.ts', '**/testing/**'],
    plugins: { layers: { rules: { imports: layersRule } } },
    rules: { 'layers/imports': 'error' },
  },
  {
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'no-constant-condition': ['error', { checkLoops: false }],
    },
  },
);
