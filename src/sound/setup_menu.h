// The set-up menu: two screens in 80 x 25 text mode, the output device and
// the mixing rate, worked with the arrow keys, Enter and Esc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

struct MenuScreen {
  std::string_view title;
  std::vector<std::string> items;
  size_t selected = 0;
  size_t top = 0;  // the first item shown
};

// Draws the screen and follows the keys until Enter (true) or Esc (false).
bool RunMenuScreen(MenuScreen& screen);
void DrawMenuScreen(const MenuScreen& screen);

// Both screens; on Enter in the second the choice becomes the set-up values
// and the result is 1, Esc in either gives 0.
uint16_t RunSetupScreens();

}  // namespace sound
