// The page's keys give the BIOS codes the window's keys give: every key of
// the window's table, by its place's name in the browser, with and without
// Shift and Num Lock.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/web_keys.h"
#include "platform/window_keys.h"

namespace {

// One physical key under two names: SDL's scancode and the code string of a browser keyboard
// event. Both name a position, not the letter a keyboard layout puts there.
struct SamePlace {
  SDL_Scancode window;
  std::string_view page;
};

// The test walks just this list, so a key added to the window's table is not compared until it has
// a row here. The numeric pad keys stand apart from the arrow and editing keys because they have
// names of their own on both sides, and Num Lock can matter to them.
const SamePlace kPlaces[] = {
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_1, "Digit1"},
    {SDL_SCANCODE_2, "Digit2"},
    {SDL_SCANCODE_3, "Digit3"},
    {SDL_SCANCODE_4, "Digit4"},
    {SDL_SCANCODE_5, "Digit5"},
    {SDL_SCANCODE_6, "Digit6"},
    {SDL_SCANCODE_7, "Digit7"},
    {SDL_SCANCODE_8, "Digit8"},
    {SDL_SCANCODE_9, "Digit9"},
    {SDL_SCANCODE_0, "Digit0"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "KeyQ"},
    {SDL_SCANCODE_W, "KeyW"},
    {SDL_SCANCODE_E, "KeyE"},
    {SDL_SCANCODE_R, "KeyR"},
    {SDL_SCANCODE_T, "KeyT"},
    {SDL_SCANCODE_Y, "KeyY"},
    {SDL_SCANCODE_U, "KeyU"},
    {SDL_SCANCODE_I, "KeyI"},
    {SDL_SCANCODE_O, "KeyO"},
    {SDL_SCANCODE_P, "KeyP"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_A, "KeyA"},
    {SDL_SCANCODE_S, "KeyS"},
    {SDL_SCANCODE_D, "KeyD"},
    {SDL_SCANCODE_F, "KeyF"},
    {SDL_SCANCODE_G, "KeyG"},
    {SDL_SCANCODE_H, "KeyH"},
    {SDL_SCANCODE_J, "KeyJ"},
    {SDL_SCANCODE_K, "KeyK"},
    {SDL_SCANCODE_L, "KeyL"},
    {SDL_SCANCODE_Z, "KeyZ"},
    {SDL_SCANCODE_X, "KeyX"},
    {SDL_SCANCODE_C, "KeyC"},
    {SDL_SCANCODE_V, "KeyV"},
    {SDL_SCANCODE_B, "KeyB"},
    {SDL_SCANCODE_N, "KeyN"},
    {SDL_SCANCODE_M, "KeyM"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_KP_8, "Numpad8"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_KP_2, "Numpad2"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_KP_4, "Numpad4"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_KP_6, "Numpad6"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_KP_7, "Numpad7"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_KP_1, "Numpad1"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_KP_0, "Numpad0"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
};

TEST(PageKeys, GiveTheWindowsCodes) {
  for (const SamePlace& place : kPlaces) {
    // Four combinations for each key, with Shift and Num Lock varied independently, since the two
    // may act together on the numeric pad.
    for (const bool shift : {false, true}) {
      for (const bool numLock : {false, true}) {
        // The window's code serves as the reference, so this test proves that both tables agree,
        // not that a code is the right one.
        const uint16_t window = pc::BiosKeyCode(place.window, shift, numLock);
        // Zero stands for no code. Without this check a key that both sides lacked would count as
        // agreement.
        EXPECT_NE(window, 0) << place.page;
        EXPECT_EQ(pc::PageKeyCode(place.page, shift, numLock), window)
            << place.page << " shift " << shift << " num lock " << numLock;
      }
    }
  }
}

// The browser's own keys and those the BIOS buffer would not hold stay out.
TEST(PageKeys, LeaveOtherKeysToTheBrowser) {
  // The last three show that the match is exact: an empty name, a name in the wrong case and one
  // with a trailing space all give no code, although "KeyA" and "Enter" do.
  for (std::string_view code : {"F11", "F12", "ShiftLeft", "ControlLeft", "AltLeft", "MetaLeft",
                                "CapsLock", "NumLock", "Backquote", "", "keya", "Enter "}) {
    EXPECT_EQ(pc::PageKeyCode(code, false, false), 0) << code;
  }
}

}  // namespace
