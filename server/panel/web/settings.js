// The settings that the server takes ("key=value" texts), with the same names, ranges and
// messages as its own check, so that the page refuses a bad value before sending it.

export const PRESETS = [
  '1x1',
  '2x2',
  '3x3',
  '4x4',
  '5x5',
  '6x6',
  '2x3',
  '3x2',
  '3x4',
  '4x2',
  '4x3',
  '4x5',
  '1x2',
  '2x1',
  '1x3',
  '3x1',
  '1x4',
  '4x1',
  '2x4',
  '3x5',
  '5x4',
  '5x3',
  '6x2',
  '6x3',
];

export const RESOLUTIONS = [
  '640x480@60',
  '480p60',
  '576p50',
  '800x600@60',
  '848x480@60',
  '1024x768@60',
  '720p50',
  '720p60',
  '1280x768@60',
  '1280x800@60',
  '1280x960@60',
  '1280x1024@60',
  '1360x768@60',
  '1366x768@60',
  '1400x1050@60',
  '1440x900@60',
  '1600x900RB@60',
  '1600x1200@60',
  '1680x1050@60',
  '1080p50',
  '1080p60',
  '1920x1200RB@60',
  '2048x1152RB@60',
  '1080I50',
  '1080I60',
  '1080p24',
  '1080p25',
  '1080p30',
  'Native',
];

// The four picture values per output; `row` is the number of the row's reset command.
export const PICTURE = [
  {key: 'brightness', caption: 'Brightness', row: 1},
  {key: 'contrast', caption: 'Contrast', row: 2},
  {key: 'saturation', caption: 'Saturation', row: 3},
  {key: 'hue', caption: 'Hue', row: 4},
];
export const OUTPUTS = ['A', 'B', 'C', 'D'];

// Digits only, then the range: "050" is 50; "+5", " 5" and "5.0" are refused.
export function wholeIn(text, min, max) {
  if (!/^[0-9]{1,9}$/.test(text)) return null;
  const n = Number(text);
  return n >= min && n <= max ? n : null;
}

function indexOrName(names) {
  return (value) =>
    wholeIn(value, 0, names.length - 1) !== null || names.some((name) => name.toLowerCase() === value.toLowerCase());
}

const range = (min, max) => ({accepts: `${min}..${max}`, check: (v) => wholeIn(v, min, max) !== null});
const onOff = {accepts: 'on|off', check: (v) => v === 'on' || v === 'off'};
const bare = {accepts: '', check: () => true};

const KEYS = new Map([
  ['preset', {accepts: '0..23|4x2|...', check: indexOrName(PRESETS)}],
  [
    'size',
    {
      accepts: '1..15x1..15',
      check: (v) => {
        const parts = v.split(/[xX]/);
        return parts.length === 2 && parts.every((p) => wholeIn(p, 1, 15) !== null);
      },
    },
  ],
  ['wall-reset', bare],
  ['bezel', onOff],
  ['bezel-h', range(0, 255)],
  ['bezel-v', range(0, 255)],
  ['resolution', {accepts: '0..28|1080p60|...', check: indexOrName(RESOLUTIONS)}],
  ['osd-display', onOff],
  ['osd-timeout', range(5, 50)],
  ['osd-h', range(0, 20)],
  ['osd-v', range(0, 20)],
  ['osd-gain', range(0, 10)],
  ['mute', onOff],
  ...PICTURE.flatMap(({key}) => OUTPUTS.map((o) => [`${key}.${o}`, range(0, 100)])),
  ['picture-reset', bare],
  ['power', onOff],
  ['id', range(0, 254)],
]);

// The values a setting may take, for a list to pick from: [] for a setting without a value.
function choicesOf(name, key) {
  if (name === 'preset') return PRESETS;
  if (name === 'resolution') return RESOLUTIONS;
  if (name === 'size') return Array.from({length: 225}, (_, i) => `${Math.floor(i / 15) + 1}x${(i % 15) + 1}`);
  if (key.accepts === 'on|off') return ['on', 'off'];
  const bounds = /^([0-9]+)\.\.([0-9]+)$/.exec(key.accepts);
  if (!bounds) return [];
  const [min, max] = [Number(bounds[1]), Number(bounds[2])];
  return Array.from({length: max - min + 1}, (_, i) => String(min + i));
}

// Every known setting with the values it takes: [[name, [value, ...]], ...].
export function knownSettings() {
  return [...KEYS].map(([name, key]) => [name, choicesOf(name, key)]);
}

// The first fault of a list of settings as the server words it, or '' when all are good.
export function settingsError(settings) {
  if (settings.length === 0) return '"settings" is empty';
  const given = new Set();
  for (const setting of settings) {
    const eq = setting.indexOf('=');
    const name = eq < 0 ? setting : setting.slice(0, eq);
    const key = KEYS.get(name);
    if (!key) return `unknown setting "${name}"`;
    if (given.has(name)) return `${name} is given twice ("${setting}")`;
    given.add(name);
    const takesValue = key.accepts !== '';
    if (takesValue !== eq >= 0) {
      return takesValue ? `${name} needs a value (${name}=${key.accepts})` : `${name} takes no value`;
    }
    const value = takesValue ? setting.slice(eq + 1) : '';
    if (!key.check(value)) return `bad value "${value}" for ${name} (${key.accepts})`;
  }
  return '';
}

// "a=1 b=2" as a list of settings.
export function splitSettings(text) {
  return text.split(/\s+/).filter((s) => s !== '');
}
