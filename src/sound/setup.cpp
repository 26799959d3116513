#include "sound/setup.h"

#include <SDL.h>

#include "platform/headless.h"

namespace sound {

SetupValues Setup;

bool IsHeadless() { return dynamic_cast<pc::HeadlessBackend*>(pc::CurrentBackend()) != nullptr; }

namespace {

// Text mode shows the PC character set: anything but plain ASCII becomes '?'.
std::string TextModeLabel(const char* name) {
  std::string label;
  for (const char* c = name; *c != '\0'; ++c) {
    const unsigned char code = static_cast<unsigned char>(*c);
    if ((code & 0xC0) == 0x80) continue;  // the rest of a UTF-8 sequence
    label.push_back(code >= 0x20 && code < 0x7F ? static_cast<char>(code) : '?');
  }
  return label;
}

size_t FindSelected(const DeviceList& list, const SetupValues& values) {
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const DeviceEntry& entry = list.entries[i];
    if (entry.choice == values.device &&
        (entry.choice != DeviceChoice::kNamed || entry.name == values.deviceName)) {
      return i;
    }
  }
  return 0;
}

void AddSdlDevices(DeviceList& list, int count) {
  list.entries.push_back({"System default", DeviceChoice::kSystemDefault, ""});
  for (int i = 0; i < count; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 0);
    if (name == nullptr) continue;
    list.entries.push_back({TextModeLabel(name), DeviceChoice::kNamed, name});
  }
}

}  // namespace

DeviceList ListDevices(const SetupValues& values) {
  DeviceList list;
  if (IsHeadless()) {
    list.entries.push_back({"Capture", DeviceChoice::kSystemDefault, ""});
    list.entries.push_back({"No Sound", DeviceChoice::kNoSound, ""});
    list.selected = FindSelected(list, values);
    return list;
  }
  int count = 0;
  const bool audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (audio) {
    count = SDL_GetNumAudioDevices(0);
    AddSdlDevices(list, count);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  list.entries.push_back({"No Sound", DeviceChoice::kNoSound, ""});
  list.selected = FindSelected(list, values);
  const bool noDevice = !audio || count == 0;
  if (noDevice && values.device != DeviceChoice::kNoSound) list.selected = list.entries.size() - 1;
  return list;
}

}  // namespace sound
