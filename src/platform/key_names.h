// Key names for scripts (the capture's --menu and --keys, the web page's
// checking mode), as BIOS key codes, and the key lists written with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"

namespace pc {

// esc, enter, up, down, left, right, pgup, pgdn (the grey keys), space, a-z,
// 0-9, and pause (kKeyPause: pauses or resumes the show); 0 for an unknown name.
uint16_t KeyCodeByName(std::string_view name);

// "enter,down": the codes of comma-separated names. On a mistake false, and
// why holds the reason ("unknown key name 'x'").
bool ParseKeyNames(std::string_view text, std::vector<uint16_t>& codes, std::string& why);
// "300:up,1200:esc": keys at given retraces, added to keys. On a mistake
// false, and why holds the reason ("wants RETRACE:KEY items, not 'x'", or an
// unknown name as above).
bool ParseTimedKeys(std::string_view text, std::vector<ScriptedKey>& keys, std::string& why);
// The script of a headless run: the menu keys one a retrace from the first,
// then the timed keys, all in the order of their retraces.
std::vector<ScriptedKey> KeyScript(const std::vector<uint16_t>& menuKeys,
                                   const std::vector<ScriptedKey>& timedKeys);

}  // namespace pc
