// How prettier lays out the JavaScript, as it was written by hand: single quotes,
// semicolons, trailing commas, lines up to 120 columns (a few of the hand-written lines
// went past 100); objects in braces without inner spaces in the panel, with them in the
// browser tests. The paths are the repository's, from the folder above this one.
export default {
  printWidth: 120,
  singleQuote: true,
  trailingComma: 'all',
  overrides: [
    {
      files: '../server/panel/web/**/*.js',
      options: { bracketSpacing: false },
    },
  ],
};
