// The page's own confirmation: a modal alert dialog that names what is about to happen,
// to which target and how many units it reaches, and may show what would change. The
// focus moves into it (onto "Cancel"), Escape cancels, and the focus goes back to where
// it was. Nothing is sent until the operator confirms.
import {el, uid} from './dom.js';

// ask({title: 'Switch off the wall lobby?', units: 4, action: 'Switch off', details})
// answers true when confirmed. `details` is a node shown under the text (a preview);
// `text` says something other than how many units it reaches.
export function ask({title, units, action, details = null, text = ''}) {
  const titleId = uid('dialog-title');
  const textId = uid('dialog-text');
  const reach = text || (units === 1 ? 'This reaches 1 unit.' : `This reaches ${units} units.`);
  const before = document.activeElement;
  return new Promise((resolve) => {
    const cancel = el('button', {type: 'button', class: 'cancel'}, 'Cancel');
    const confirm = el('button', {type: 'button', class: 'confirm'}, action);
    const dialog = el(
      'dialog',
      {
        class: 'confirm-dialog',
        role: 'alertdialog',
        'aria-modal': 'true',
        'aria-labelledby': titleId,
        'aria-describedby': textId,
      },
      el('h2', {id: titleId}, title),
      el('p', {id: textId}, reach),
      details,
      el('div', {class: 'row dialog-actions'}, cancel, confirm),
    );
    let answered = false;
    const finish = (answer) => {
      if (answered) return;
      answered = true;
      dialog.close();
      dialog.remove();
      if (before && before.isConnected) before.focus();
      resolve(answer);
    };
    cancel.addEventListener('click', () => finish(false));
    confirm.addEventListener('click', () => finish(true));
    // Escape: the dialog's own cancel, kept from closing it behind the promise's back.
    dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      finish(false);
    });
    document.body.append(dialog);
    dialog.showModal();
    cancel.focus();
  });
}
