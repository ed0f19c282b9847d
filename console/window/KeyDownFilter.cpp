// Key codes as the console's KeyDown handlers expect them.
#include "window/KeyDownFilter.h"

#include <QComboBox>
#include <QKeyEvent>

namespace {

// One row of the table below: a Qt key code and the Windows code it becomes. A shifted symbol
// shares its key's code, so Colon and Semicolon both give 186.
struct KeyPair {
  int qt;
  int windows;
};

// Keys outside letters, digits and function keys.
constexpr KeyPair kNamedKeys[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},        {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},       {Qt::Key_Alt, 18},         {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},      {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},        {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},          {Qt::Key_Left, 37},        {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},        {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},        {Qt::Key_NumLock, 144},    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

// The number pad has codes of its own for its digits and operators.
int keypad_code(int key) {
  // Keypad digits take 96 to 105: Qt::Key_7 gives 96 + 7 = 103, while the same key off the keypad
  // gives 55.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk:
      return 106;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 109;
    case Qt::Key_Period:
      return 110;
    // The keypad's decimal key may arrive as a comma, so it gets the same code as the period.
    case Qt::Key_Comma:
      return 110;
    case Qt::Key_Slash:
      return 111;
    default:
      // -1 tells the caller that this is no keypad key, so the ordinary mapping is used.
      return -1;
  }
}

}  // namespace

// The box is the parent, so Qt deletes the filter with the box.
KeyDownFilter::KeyDownFilter(QComboBox* box, Handler handler)
    : QObject(box), box_(box), handler_(std::move(handler)) {
  box_->installEventFilter(this);
}

int KeyDownFilter::windows_key_code(const QKeyEvent& event) {
  const int key = event.key();
  // Checked first: a keypad key reports the same Qt key as its main-row twin, and only the
  // modifier tells them apart.
  if (event.modifiers() & Qt::KeypadModifier) {
    const int code = keypad_code(key);
    if (code >= 0) return code;
  }
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return key;  // Qt uses the upper-case ASCII codes, as Windows does
  // F1 to F24 give 112 to 135, so F5 gives 112 + 4 = 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  // Shifted digits arrive as their symbols on a US keyboard; map them back.
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  // Qt codes for printable characters equal the characters, so '@' (Shift+2) matches index 2 and
  // gives Qt::Key_0 + 2 = 50.
  for (int d = 0; d < 10; ++d)
    if (key == kShiftedDigits[d]) return Qt::Key_0 + d;
  for (const KeyPair& pair : kNamedKeys)
    if (pair.qt == key) return pair.windows;
  // Keys in no table give 0, and the handler still receives them.
  return 0;
}

int KeyDownFilter::shift_state(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  // Shift with Ctrl gives 1 | 2 = 3.
  return ((mods & Qt::ShiftModifier) ? 1 : 0) | ((mods & Qt::ControlModifier) ? 2 : 0) |
         ((mods & Qt::AltModifier) ? 4 : 0);
}

bool KeyDownFilter::eventFilter(QObject* watched, QEvent* event) {
  // Other objects and other events pass through unhandled.
  if (watched != box_ || event->type() != QEvent::KeyPress) return false;
  const auto& key_event = static_cast<const QKeyEvent&>(*event);
  const int code = windows_key_code(key_event);
  if (handler_) handler_(code, shift_state(key_event));
  // Only Enter in an editable box is consumed. Every other key also reaches the box after the
  // handler has seen it.
  return code == 13 && box_->isEditable();
}
