/*
 * Reads the page's query into PageParams. ParsePageParams splits it at '&', separates name and
 * value at '=', decodes both and hands them to ParseOne, which treats capture itself and finds the
 * other setters in a table. The first mistake ends the parsing. A message in `error` is the only
 * sign of failure, so the caller passes in an empty string and tests it before using the result.
 */
#include "platform/web_params.h"

#include <algorithm>
#include <charconv>

#include "platform/key_names.h"

namespace pc {
namespace {

// Empty pieces are kept: "a&&b" gives "a", "" and "b". The pieces are views, valid only as long as
// the text they come from.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX and '+' decoded; a stray '%' stays as it is.
std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      // The length test comes first, so that both digits exist before they are read: "%41" becomes
      // 'A', while "%4" stays as written.
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool ParseNumber(std::string_view text, uint64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be a number: "12x" stops before the end, and a value beyond 64 bits sets
  // ec.
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseMenu(std::string_view text, PageParams& p, std::string& error) {
  return ParseKeyNames(text, p.menuKeys, error);
}

bool ParseKeys(std::string_view text, PageParams& p, std::string& error) {
  if (ParseTimedKeys(text, p.keys, error)) return true;
  // Only a message that starts with "wants" lacks its subject; others pass unchanged.
  if (error.starts_with("wants")) error = "keys " + error;  // names are named alone
  return false;
}

bool ParseUntil(std::string_view text, PageParams& p, std::string& error) {
  uint64_t retrace = 0;
  if (!ParseNumber(text, retrace)) {
    error = "until wants a number, not '" + std::string(text) + "'";
    return false;
  }
  p.until = retrace;
  return true;
}

struct Parameter {
  std::string_view name;
  bool (*set)(std::string_view value, PageParams& p, std::string& error);
};

const Parameter kCheckParameters[] = {
    {"menu", ParseMenu},
    {"keys", ParseKeys},
    {"until", ParseUntil},
};

bool ParseOne(std::string_view name, bool hasValue, std::string_view value, PageParams& p,
              std::string& error) {
  if (name == "capture") {
    // Both "capture" and "capture=" are accepted; "capture=1" is a mistake.
    if (hasValue && !value.empty()) error = "capture takes no value";
    p.capture = true;
    return error.empty();
  }
  const auto* parameter = std::find_if(std::begin(kCheckParameters), std::end(kCheckParameters),
                                       [&](const Parameter& known) { return known.name == name; });
  if (parameter == std::end(kCheckParameters)) {
    error = "unknown page parameter '" + std::string(name) + "'";
    return false;
  }
  if (!hasValue) {
    error = std::string(name) + " wants a value";
    return false;
  }
  return parameter->set(value, p, error);
}

}  // namespace

PageParams ParsePageParams(std::string_view query, std::string& error) {
  PageParams p;
  // Set before any parsing, so an empty query also returns these two keys.
  p.menuKeys = {kKeyEnter, kKeyEnter};
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  if (query.empty()) return p;
  bool checking = false;
  for (std::string_view item : Split(query, '&')) {
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    // Decoding follows the splitting, so an encoded %26 or %3D can stand inside a value. Only the
    // first plain '=' separates; later ones belong to the value.
    const std::string name = Decode(item.substr(0, equals));
    const std::string value =
        equals == std::string_view::npos ? std::string() : Decode(item.substr(equals + 1));
    if (!ParseOne(name, equals != std::string_view::npos, value, p, error)) return p;
    checking = checking || name != "capture";
  }
  // Checked after the loop, so that the order is free: "until=5&capture" is as good as
  // "capture&until=5".
  if (checking && !p.capture) error = "menu, keys and until work only with capture";
  return p;
}

std::vector<ScriptedKey> PageKeyScript(const PageParams& params) {
  return KeyScript(params.menuKeys, params.keys);
}

}  // namespace pc
