/*
 * Converts by arithmetic where the two numberings run in step (letters, digits, keypad digits,
 * function keys) and by a linear search of kKeys for the rest. Both directions share that table,
 * so an entry added there serves both. Several keysyms may lead to one key, so going to a key and
 * back need not return the keysym it began with. CharFromKeysym uses neither the table nor any
 * state.
 */
#include "platform/x11/keys.h"

#include <X11/keysym.h>

namespace bd::platform::x11 {
namespace {

struct Pair {
  KeyCode key;
  unsigned long keysym;
};

// Keys that are neither letters, digits nor function keys. The first keysym
// of a key is the one it is grabbed by.
constexpr Pair kKeys[] = {
    {key::kBackspace, XK_BackSpace}, {key::kTab, XK_Tab}, {key::kReturn, XK_Return}, {key::kReturn, XK_KP_Enter},
    {key::kShift, XK_Shift_L}, {key::kShift, XK_Shift_R}, {key::kControl, XK_Control_L},
    {key::kControl, XK_Control_R}, {key::kAlt, XK_Alt_L}, {key::kAlt, XK_Alt_R}, {0x13, XK_Pause},
    {0x14, XK_Caps_Lock}, {key::kEscape, XK_Escape}, {0x20, XK_space}, {0x21, XK_Prior}, {0x22, XK_Next},
    {0x23, XK_End}, {0x24, XK_Home}, {key::kLeft, XK_Left}, {0x26, XK_Up}, {key::kRight, XK_Right},
    {0x28, XK_Down}, {0x2C, XK_Print}, {0x2D, XK_Insert}, {key::kDelete, XK_Delete}, {key::kWin, XK_Super_L},
    {0x5C, XK_Super_R}, {0x5D, XK_Menu}, {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add}, {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal}, {0x6F, XK_KP_Divide}, {0x90, XK_Num_Lock}, {0x91, XK_Scroll_Lock},
    {0xBA, XK_semicolon}, {0xBB, XK_equal}, {0xBC, XK_comma}, {0xBD, XK_minus}, {0xBE, XK_period},
    {0xBF, XK_slash}, {0xC0, XK_grave}, {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
};

}  // namespace

KeyCode KeyFromKeysym(unsigned long s) {
  // XK_c is two past XK_a, so it gives 'C'; upper-case letters and digits already equal their key
  // codes.
  if (s >= XK_a && s <= XK_z) return static_cast<KeyCode>('A' + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<KeyCode>(s);
  if (s >= XK_0 && s <= XK_9) return static_cast<KeyCode>(s);
  if (s >= XK_KP_0 && s <= XK_KP_9) return static_cast<KeyCode>(0x60 + (s - XK_KP_0));
  if (s >= XK_F1 && s <= XK_F24) return static_cast<KeyCode>(key::kF1 + (s - XK_F1));
  // The right-hand Shift, Control and Alt fold into the left one's key here, but XK_Super_R keeps
  // a code of its own, 0x5C.
  for (const Pair& p : kKeys) {
    if (p.keysym == s) return p.key;
  }
  return 0;
}

unsigned long KeysymFromKey(KeyCode k) {
  if (k >= 'A' && k <= 'Z') return XK_a + (k - 'A');
  if (k >= '0' && k <= '9') return k;
  if (k >= 0x60 && k <= 0x69) return XK_KP_0 + (k - 0x60);
  if (k >= key::kF1 && k < key::kF1 + 24) return XK_F1 + (k - key::kF1);
  for (const Pair& p : kKeys) {
    if (p.key == k) return p.keysym;
  }
  return 0;
}

uint32_t CharFromKeysym(unsigned long s, unsigned char latin1) {
  // Keys that edit rather than type.
  if (s == XK_BackSpace) return '\b';
  if (s == XK_Return || s == XK_KP_Enter) return '\r';
  if (s == XK_Tab) return '\t';
  if (s == XK_Escape) return 0x1B;
  // Backspace, Return, Tab and Escape lie in this range too, so they must be tested before it or
  // they would type nothing.
  if (s == XK_Delete || (s >= 0xFF00 && s <= 0xFFFF)) return 0;  // cursor, function and modifier keys
  // Keysyms for Unicode characters carry the code point.
  if ((s & 0xFF000000) == 0x01000000) return static_cast<uint32_t>(s & 0x00FFFFFF);
  if (s >= 0x20 && s <= 0xFF) return static_cast<uint32_t>(s);  // Latin-1 keysyms are their code points
  // Control bytes and 0 count as typing nothing.
  return latin1 >= 0x20 ? latin1 : 0;
}

}  // namespace bd::platform::x11
