// What eslint holds the JavaScript to: its recommended rules, on the web panel's modules
// (ES modules in the browser) and on its browser tests (ES modules in Node.js). The paths
// are the repository's, from the folder above this one, wherever eslint is started.
import { fileURLToPath } from 'node:url';

import js from '@eslint/js';
import globals from 'globals';

const root = fileURLToPath(new URL('..', import.meta.url));

export default [
  {
    basePath: root,
    ignores: ['**/node_modules/'],
  },
  {
    ...js.configs.recommended,
    basePath: root,
    files: ['server/panel/web/**/*.js'],
    languageOptions: {
      ecmaVersion: 2023,
      sourceType: 'module',
      globals: globals.browser,
    },
  },
  {
    ...js.configs.recommended,
    basePath: root,
    files: ['tests/browser/**/*.mjs'],
    languageOptions: {
      ecmaVersion: 2023,
      sourceType: 'module',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
