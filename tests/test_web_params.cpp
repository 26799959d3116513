// The page's parameters mean what the capture's options mean: the same key
// names, the same script of menu keys (one per retrace from the first) and
// timed keys, the same refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/web_params.h"

namespace {

using pc::ScriptedKey;

// Turns the keys into pairs, which compare with == and keep their order, so ties are checked as
// well.
std::vector<std::pair<uint64_t, uint16_t>> Script(const pc::PageParams& params) {
  std::vector<std::pair<uint64_t, uint16_t>> script;
  for (const ScriptedKey& key : pc::PageKeyScript(params))
    script.emplace_back(key.retrace, key.code);
  return script;
}

TEST(PageParams, NoneIsTheLiveShow) {
  // A lone "?" and an empty item between separators count as no parameters at all.
  for (const char* query : {"", "?", "?&"}) {
    std::string error;
    const pc::PageParams params = pc::ParsePageParams(query, error);
    EXPECT_EQ(error, "") << query;
    EXPECT_FALSE(params.capture) << query;
  }
}

TEST(PageParams, CaptureTakesTheCapturesKeys) {
  struct Case {
    const char* query;
    std::vector<std::pair<uint64_t, uint16_t>> script;
    // Empty means the parameter was not given, which differs from a given 0, as the last case
    // shows.
    std::optional<uint64_t> until;
  };
  // Without a menu parameter the script is two Enters, at retraces 1 and 2. A menu replaces them,
  // while repeated keys parameters add up. At retrace 1 the menu's Enter comes before the timed
  // 'a', whose code 0x1E61 is scan code 1E with ASCII 61.
  const Case cases[] = {
      {"?capture", {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}}, {}},
      {"capture&until=500", {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}}, 500},
      {"?capture&menu=down,enter,enter",
       {{1, pc::kKeyDown}, {2, pc::kKeyEnter}, {3, pc::kKeyEnter}},
       {}},
      // Timed keys join the menu's in retrace order, ties in the order given.
      {"?capture&keys=2:esc,300:up,1:a&keys=300:pgdn",
       {{1, pc::kKeyEnter},
        {1, 0x1E61},
        {2, pc::kKeyEnter},
        {2, pc::kKeyEsc},
        {300, pc::kKeyUp},
        {300, pc::kKeyPageDown}},
       {}},
      // Percent-encoded as a browser may send it.
      {"?capture&keys=10%3Aspace%2C20%3Aright",
       {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}, {10, pc::kKeySpace}, {20, pc::kKeyRight}},
       {}},
      {"?capture&menu=esc&until=0", {{1, pc::kKeyEsc}}, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const pc::PageParams params = pc::ParsePageParams(c.query, error);
    EXPECT_EQ(error, "") << c.query;
    EXPECT_TRUE(params.capture) << c.query;
    EXPECT_EQ(Script(params), c.script) << c.query;
    EXPECT_EQ(params.until, c.until) << c.query;
  }
}

TEST(PageParams, RefusesWhatItCannotTake) {
  // Names are case-sensitive. An empty item in a menu list is an error, unlike an empty item
  // between ampersands. The twenty nines exceed what 64 bits hold, so they are refused rather than
  // wrapped.
  const std::pair<const char*, const char*> cases[] = {
      {"?capture&bogus=1", "unknown page parameter 'bogus'"},
      {"?Capture", "unknown page parameter 'Capture'"},
      {"?capture=yes", "capture takes no value"},
      {"?capture&menu", "menu wants a value"},
      {"?capture&menu=", "unknown key name ''"},
      {"?capture&menu=enter,,enter", "unknown key name ''"},
      {"?capture&keys=12", "keys wants RETRACE:KEY items, not '12'"},
      {"?capture&keys=-1:esc", "keys wants RETRACE:KEY items, not '-1:esc'"},
      {"?capture&keys=5:return", "unknown key name 'return'"},
      {"?capture&until=soon", "until wants a number, not 'soon'"},
      {"?capture&until=99999999999999999999", "until wants a number, not '99999999999999999999'"},
      {"?until=10", "menu, keys and until work only with capture"},
  };
  for (const auto& [query, reason] : cases) {
    std::string error;
    pc::ParsePageParams(query, error);
    // The whole message is compared, so a change of wording in the parser has to be made here too.
    EXPECT_EQ(error, reason) << query;
  }
}

}  // namespace
