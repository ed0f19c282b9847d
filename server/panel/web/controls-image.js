// "Image Adjust": the sixteen picture values (four per output), the row resets and
// "Picture Reset".
import {el, uid} from './dom.js';
import {numberInput, onCommit, readNumber} from './form.js';
import {act, actConfirmed, group} from './group.js';
import {section, show} from './section.js';
import {OUTPUTS, PICTURE} from './settings.js';

const DEFAULT = '50';

// Column captions "OUT A".."OUT D" for the eye; each input carries its whole name.
function header() {
  return el(
    'div',
    {class: 'picture-head', 'aria-hidden': 'true'},
    el('span', {class: 'picture-caption'}),
    OUTPUTS.map((o) => el('span', {class: 'picture-out'}, `OUT ${o}`)),
  );
}

// One parameter: four values, each named "<row> OUT <output>", and its "Reset".
function pictureRow(target, {key, caption, row}) {
  const inputs = OUTPUTS.map((o) => numberInput(0, 100, {'aria-label': `${caption} OUT ${o}`}));
  const messages = inputs.map((input) => {
    const message = el('span', {class: 'message', id: uid('message')});
    input.setAttribute('aria-describedby', message.id);
    return message;
  });
  const g = group(null);
  g.root.classList.add('picture-row');
  g.root.insertBefore(el('legend', {class: 'picture-caption'}, caption), g.output);
  inputs.forEach((input, i) => {
    g.root.insertBefore(el('span', {class: 'picture-cell'}, input, messages[i]), g.output);
    onCommit(input, () => {
      const n = readNumber(input);
      if (n !== null) {
        act(target, g.output, `${caption} OUT ${OUTPUTS[i]}`, () => target.settings([`${key}.${OUTPUTS[i]}=${n}`]));
      }
    });
  });
  const reset = el(
    'button',
    {
      type: 'button',
      on: {
        click: async () => {
          const done = await actConfirmed(
            target,
            g.output,
            `${caption} Reset`,
            {title: `Reset ${caption} of every output of ${target.label}?`, action: 'Reset'},
            () => target.line(`SIMRE ${row}`),
          );
          if (done)
            inputs.forEach((input) => {
              input.value = DEFAULT;
            });
        },
      },
    },
    'Reset',
  );
  g.root.insertBefore(reset, g.output);
  return {
    inputs,
    root: g.root,
    update: (values) => inputs.forEach((input, i) => show(input, values[`${key}.${OUTPUTS[i]}`])),
  };
}

export function imageControls(target) {
  const rows = PICTURE.map((row) => pictureRow(target, row));
  const all = group(
    null,
    el(
      'button',
      {
        type: 'button',
        on: {
          click: async () => {
            const done = await actConfirmed(
              target,
              all.output,
              'Picture Reset',
              {title: `Reset every picture value of ${target.label}?`, action: 'Reset'},
              () => target.settings(['picture-reset']),
            );
            if (done)
              rows.forEach((r) =>
                r.inputs.forEach((input) => {
                  input.value = DEFAULT;
                }),
              );
          },
        },
      },
      'Picture Reset',
    ),
  );
  return {
    root: section(
      'Image Adjust',
      header(),
      rows.map((r) => r.root),
      all.root,
    ),
    update: (values) => rows.forEach((r) => r.update(values)),
  };
}
