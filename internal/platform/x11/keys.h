// Key codes of the platform (Windows' virtual keys) and X keysyms, both ways,
// and the character a keysym types.
#pragma once

#include <cstdint>

#include "platform/input.h"

namespace bd::platform::x11 {

// KeyFromKeysym is the virtual key of an X keysym (either case of a letter
// gives the letter's key); 0 when the key has none.
KeyCode KeyFromKeysym(unsigned long keysym);

// KeysymFromKey is the keysym a virtual key is grabbed and looked up by; 0
// when X has none for it. Buttons have none.
unsigned long KeysymFromKey(KeyCode k);

// CharFromKeysym is the code point a key press types: from the keysym, or
// from the Latin-1 byte XLookupString gave; 0 for keys that type nothing.
uint32_t CharFromKeysym(unsigned long keysym, unsigned char latin1);

}  // namespace bd::platform::x11
