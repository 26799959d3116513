// The page's parameters (its address after '?'). Without any, the page runs
// the show live. `capture` runs it on the headless machine for checking, with
// the capture tool's key options in the same syntax:
//   ?capture&menu=KEYS&keys=R:KEY,...&until=R
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"

namespace pc {

struct PageParams {
  bool capture = false;
  std::vector<uint16_t> menuKeys;  // one per retrace from the first
  std::vector<ScriptedKey> keys;   // at given retraces
  std::optional<uint64_t> until;   // a shutdown request after this retrace
};

// Parses a query ("?a=b&c", percent-encoded, '+' a space; the '?' optional);
// on a mistake, error holds a one-line reason.
PageParams ParsePageParams(std::string_view query, std::string& error);
// The script of the checking mode: the menu keys, then the timed keys.
std::vector<ScriptedKey> PageKeyScript(const PageParams& params);

}  // namespace pc
