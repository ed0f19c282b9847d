// A wall's scenes: each named set of its members' settings, recalled to every member at
// once (after asking), deleted, or saved from what the members show now. A name in use
// is replaced only when the operator says so.
import {api, part} from './api.js';
import {announce, resultOutput, showBusy, showResult} from './announce.js';
import {ask} from './dialog.js';
import {el} from './dom.js';
import {field, nameError, setMessage, textInput} from './form.js';
import {act} from './group.js';
import {section} from './section.js';
import {resultsOf} from './target.js';

const scenesPath = (wall) => `/api/v1/walls/${part(wall.name)}/scenes`;

// The scenes' names as the server lists them (names, or documents with a name).
export async function sceneNames(wallName) {
  const list = await api('GET', `/api/v1/walls/${part(wallName)}/scenes`);
  return list.map((s) => (typeof s === 'string' ? s : s.name)).sort((a, b) => a.localeCompare(b));
}

export function scenesSection(wall, target) {
  const list = el('ul', {class: 'item-list', 'aria-label': 'Scenes'});
  const output = resultOutput();
  const name = field('Scene name', textInput());
  const save = el('button', {type: 'submit'}, 'Save current as scene…');

  async function recall(scene) {
    const sure = await ask({
      title: `Recall the scene ${scene} on the wall ${wall.name}?`,
      units: wall.units.length,
      action: 'Recall',
    });
    if (!sure) return;
    await act(target, output, `Recall ${scene}`, () =>
      resultsOf(api('POST', `${scenesPath(wall)}/${part(scene)}/recall`)),
    );
  }

  async function remove(scene) {
    const sure = await ask({
      title: `Delete the scene ${scene}?`,
      text: 'Nothing is sent to the units.',
      action: 'Delete',
    });
    if (!sure) return;
    try {
      await api('DELETE', `${scenesPath(wall)}/${part(scene)}`);
      showResult(output, `Delete ${scene}`, '');
    } catch (error) {
      showResult(output, `Delete ${scene}`, error.message);
    }
    load();
  }

  async function load() {
    let names;
    try {
      names = await sceneNames(wall.name);
    } catch (error) {
      announce(`Scenes could not be read: ${error.message}`);
      return;
    }
    list.replaceChildren(
      ...names.map((scene) =>
        el(
          'li',
          {data: {scene}},
          el('span', {class: 'scene-name'}, scene),
          el('button', {type: 'button', 'aria-label': `Recall ${scene}`, on: {click: () => recall(scene)}}, 'Recall'),
          el('button', {type: 'button', 'aria-label': `Delete ${scene}`, on: {click: () => remove(scene)}}, 'Delete'),
        ),
      ),
    );
    if (names.length === 0) list.append(el('li', {class: 'empty'}, 'No scenes yet'));
  }

  // The members' settings read now, kept under the name; a name in use asks first.
  async function capture(event) {
    event.preventDefault();
    const scene = name.input.value.trim();
    const fault = nameError(scene, 'scene');
    setMessage(name.input, fault);
    if (fault) return;
    showBusy(output);
    const put = (headers) => api('PUT', `${scenesPath(wall)}/${part(scene)}`, undefined, headers);
    try {
      try {
        await put({'If-None-Match': '*'});
      } catch (error) {
        if (error.status !== 412) throw error;
        const replace = await ask({
          title: `Replace the scene ${scene}?`,
          text: `The scene ${scene} exists; its settings are replaced by what the members show now.`,
          action: 'Replace',
        });
        if (!replace) {
          showResult(output, `Save ${scene}`, 'not replaced');
          return;
        }
        await put({});
      }
      showResult(output, `Save ${scene}`, '');
      name.input.value = '';
    } catch (error) {
      showResult(output, `Save ${scene}`, error.message);
    }
    load();
  }

  const form = el('form', {class: 'row', novalidate: true, on: {submit: capture}}, name.wrap, save);
  load();
  return section('Scenes', list, form, output);
}
