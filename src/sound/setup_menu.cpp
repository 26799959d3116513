/*
 * Draws list menus straight into text-mode cells and turns key presses into a choice of device and
 * mixing rate. RunSetupScreens fills one MenuScreen per question and runs each through
 * RunMenuScreen, which scrolls, redraws the whole screen and waits for a key until Enter or Esc.
 * The selection and the scroll position live in the MenuScreen, so the drawing code only reads
 * them. Setup is written at the very end, once no question can be cancelled any more.
 */
#include "sound/setup_menu.h"

#include <algorithm>

#include "platform/pc.h"
#include "sound/setup.h"

namespace sound {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kBoxWidth = 60;
constexpr size_t kVisibleItems = 14;

// Colours: text attributes, background << 4 | foreground.
constexpr uint8_t kBackdrop = 0x17;
constexpr uint8_t kBar = 0x70;
constexpr uint8_t kFrame = 0x1F;
constexpr uint8_t kTitle = 0x1E;
constexpr uint8_t kItem = 0x17;
constexpr uint8_t kHighlight = 0x3F;
constexpr uint8_t kShadow = 0x08;

// Characters of the PC character set.
constexpr uint8_t kShade = 0xB0;
constexpr uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;
constexpr uint8_t kArrowUp = 0x18, kArrowDown = 0x19;
constexpr std::string_view kHelp = " \x18\x19 Select    Enter Accept    Esc Exit";

// A cell is two bytes, the character and then its attribute: column 10 of row 3 is at (3 * 80 +
// 10) * 2 = 500, its attribute at 501. Positions off the screen are dropped, so callers need not
// clip.
void Put(int column, int row, uint8_t character, uint8_t attribute) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  const uint32_t cell = static_cast<uint32_t>(row * kColumns + column) * 2;
  pc::TextPoke(cell, character);
  pc::TextPoke(cell + 1, attribute);
}

// Recolours a cell and keeps its character, so the backdrop's pattern still shows in the shadow.
void PutAttribute(int column, int row, uint8_t attribute) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  pc::TextPoke(static_cast<uint32_t>(row * kColumns + column) * 2 + 1, attribute);
}

void Write(int column, int row, std::string_view text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    Put(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
  }
}

void Fill(int column, int row, int width, uint8_t character, uint8_t attribute) {
  for (int i = 0; i < width; ++i) Put(column + i, row, character, attribute);
}

void DrawBackdrop() {
  Fill(0, 0, kColumns, ' ', kBar);
  constexpr std::string_view kHeading = "Sound Setup";
  Write((kColumns - static_cast<int>(kHeading.size())) / 2, 0, kHeading, kBar);
  for (int row = 1; row < kRows - 1; ++row) Fill(0, row, kColumns, kShade, kBackdrop);
  Fill(0, kRows - 1, kColumns, ' ', kBar);
  Write(1, kRows - 1, kHelp, kBar);
}

struct Box {
  int left, top, width, height;
};

void DrawBox(const Box& box, std::string_view title) {
  const int right = box.left + box.width - 1;
  const int bottom = box.top + box.height - 1;
  Put(box.left, box.top, kTopLeft, kFrame);
  Fill(box.left + 1, box.top, box.width - 2, kHorizontal, kFrame);
  Put(right, box.top, kTopRight, kFrame);
  for (int row = box.top + 1; row < bottom; ++row) {
    Put(box.left, row, kVertical, kFrame);
    Fill(box.left + 1, row, box.width - 2, ' ', kItem);
    Put(right, row, kVertical, kFrame);
  }
  Put(box.left, bottom, kBottomLeft, kFrame);
  Fill(box.left + 1, bottom, box.width - 2, kHorizontal, kFrame);
  Put(right, bottom, kBottomRight, kFrame);
  // Centres the title together with a blank on each side: 12 characters in a box 60 wide at column
  // 10 start with the blank at 10 + (60 - 14) / 2 = 33.
  const int titleColumn = box.left + (box.width - static_cast<int>(title.size()) - 2) / 2;
  Write(titleColumn, box.top, " ", kTitle);
  Write(titleColumn + 1, box.top, title, kTitle);
  Write(titleColumn + 1 + static_cast<int>(title.size()), box.top, " ", kTitle);
  // The shadow: two columns to the right, one row below.
  for (int row = box.top + 1; row <= bottom + 1; ++row) {
    PutAttribute(right + 1, row, kShadow);
    PutAttribute(right + 2, row, kShadow);
  }
  for (int column = box.left + 2; column <= right + 2; ++column) {
    PutAttribute(column, bottom + 1, kShadow);
  }
}

void DrawItems(const MenuScreen& screen, const Box& box) {
  // Needs top to be no greater than the item count, or the unsigned subtraction wraps; KeepInView
  // sees to that in RunMenuScreen, while a direct caller of DrawMenuScreen must do so itself.
  const size_t shown = std::min(screen.items.size() - screen.top, kVisibleItems);
  // The text is cut two cells shorter than the highlight bar, which leaves one blank at either
  // end: 54 characters in a bar of 56.
  const size_t width = static_cast<size_t>(box.width - 6);
  for (size_t i = 0; i < shown; ++i) {
    const size_t item = screen.top + i;
    const int row = box.top + 2 + static_cast<int>(i);
    const uint8_t attribute = item == screen.selected ? kHighlight : kItem;
    Fill(box.left + 2, row, box.width - 4, ' ', attribute);
    Write(box.left + 3, row, std::string_view(screen.items[item]).substr(0, width), attribute);
  }
  // The arrows sit in the blank rows above and below the items, so they never cover a label.
  if (screen.top > 0) Put(box.left + box.width - 3, box.top + 1, kArrowUp, kFrame);
  if (screen.top + shown < screen.items.size()) {
    Put(box.left + box.width - 3, box.top + box.height - 2, kArrowDown, kFrame);
  }
}

enum class Action : uint8_t { kUp, kDown, kFirst, kLast, kPageUp, kPageDown, kAccept, kCancel };

struct KeyAction {
  uint8_t scanCode;
  Action action;
};

// By scan code, so that the grey keys and the keypad's both work.
constexpr KeyAction kKeys[] = {
    {0x48, Action::kUp},     {0x50, Action::kDown},   {0x47, Action::kFirst},
    {0x4F, Action::kLast},   {0x49, Action::kPageUp}, {0x51, Action::kPageDown},
    {0x1C, Action::kAccept}, {0xE0, Action::kAccept},  // Enter, keypad Enter
    {0x01, Action::kCancel},
};

// Splits the key into scan code (high byte) and character (low byte), and both must fit. 0x4800 is
// the Up key, but 0x4838, the same key typing '8', is ignored. The action is set only when the
// result is true.
bool FindAction(uint16_t key, Action& action) {
  const uint8_t scanCode = static_cast<uint8_t>(key >> 8);
  const uint8_t character = static_cast<uint8_t>(key & 0xFF);
  for (const KeyAction& entry : kKeys) {
    if (entry.scanCode != scanCode) continue;
    const bool typed = entry.action == Action::kAccept || entry.action == Action::kCancel;
    // Cursor keys give no character (0) or E0h; Enter and Esc their own.
    if (typed ? (character == 0x0D || character == 0x1B) : (character == 0 || character == 0xE0)) {
      action = entry.action;
      return true;
    }
  }
  return false;
}

void Move(MenuScreen& screen, Action action) {
  // Needs at least one item, since an empty list would wrap this to a huge index; RunMenuScreen
  // returns before that.
  const size_t last = screen.items.size() - 1;
  size_t& s = screen.selected;
  switch (action) {
    case Action::kUp: s = s > 0 ? s - 1 : 0; break;
    case Action::kDown: s = std::min(s + 1, last); break;
    case Action::kFirst: s = 0; break;
    case Action::kLast: s = last; break;
    // Compared before subtracting because the index is unsigned: from item 20 a page up gives 6,
    // from item 5 it gives 0.
    case Action::kPageUp: s = s > kVisibleItems ? s - kVisibleItems : 0; break;
    case Action::kPageDown: s = std::min(s + kVisibleItems, last); break;
    default: break;
  }
}

void KeepInView(MenuScreen& screen) {
  if (screen.selected < screen.top) screen.top = screen.selected;
  if (screen.selected >= screen.top + kVisibleItems) {
    // Puts the selected item on the last visible row: item 20 gives top 7, which shows items 7 to
    // 20. Adding 1 before subtracting keeps the unsigned value from wrapping.
    screen.top = screen.selected + 1 - kVisibleItems;
  }
}

Box BoxFor(const MenuScreen& screen) {
  const int height = static_cast<int>(std::min(screen.items.size(), kVisibleItems)) + 4;
  // The 4 extra rows are the two borders and a blank row inside each. With 14 or more items the
  // height is 18 and the box starts at row 3, which leaves room for the shadow above the help bar.
  return {(kColumns - kBoxWidth) / 2, (kRows - height) / 2, kBoxWidth, height};
}

std::string RateLabel(uint32_t rate) { return std::to_string(rate) + " Hz"; }

}  // namespace

void DrawMenuScreen(const MenuScreen& screen) {
  DrawBackdrop();
  const Box box = BoxFor(screen);
  DrawBox(box, screen.title);
  DrawItems(screen, box);
}

bool RunMenuScreen(MenuScreen& screen) {
  if (screen.items.empty()) return false;
  // The caller's selection may lie past the end; it becomes the last item before anything is
  // drawn.
  screen.selected = std::min(screen.selected, screen.items.size() - 1);
  for (;;) {
    KeepInView(screen);
    DrawMenuScreen(screen);
    Action action;
    // A key without an action leaves the selection alone, and action is not read, as it has not
    // been set.
    if (!FindAction(pc::ReadKey(), action)) continue;
    if (action == Action::kAccept) return true;
    if (action == Action::kCancel) return false;
    Move(screen, action);
  }
}

uint16_t RunSetupScreens() {
  pc::SetVideoMode(pc::kModeText);
  pc::SetCursor(0, kRows);  // out of sight
  const DeviceList devices = ListDevices(Setup);
  MenuScreen deviceScreen{"Sound Device", {}, devices.selected, 0};
  // Items are added in the order of the entries, so the selected index also picks the device
  // below.
  for (const DeviceEntry& entry : devices.entries) deviceScreen.items.push_back(entry.label);
  if (!RunMenuScreen(deviceScreen)) return 0;
  const DeviceEntry& device = devices.entries[deviceScreen.selected];

  // No Sound plays nothing: its rate is not asked for.
  MenuScreen rateScreen{"Mixing Rate", {}, 0, 0};
  for (size_t i = 0; i < kMixingRates.size(); ++i) {
    rateScreen.items.push_back(RateLabel(kMixingRates[i]));
    // The current rate is preselected, 44100 being index 1; a rate that is not in the table leaves
    // index 0, 48000 Hz.
    if (kMixingRates[i] == Setup.mixingRate) rateScreen.selected = i;
  }
  if (device.choice != DeviceChoice::kNoSound && !RunMenuScreen(rateScreen)) return 0;

  // Reached only when nothing was cancelled, so Esc on the rate screen also discards the device
  // just chosen.
  Setup.device = device.choice;
  Setup.deviceName = device.name;
  // For No Sound this is the preselected rate, so a rate from the table stays as it was.
  Setup.mixingRate = kMixingRates[rateScreen.selected];
  return 1;
}

}  // namespace sound
