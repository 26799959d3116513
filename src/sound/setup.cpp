/*
 * Builds the list of sound devices on offer and marks the entry that the set-up values name.
 * ListDevices passes the backend's playback devices to ListOutputDevices, or offers a capture
 * entry where the backend has no audio outputs. Both push "No Sound" before they look for the
 * selection, so the list is never empty when index 0 serves as the fallback.
 */
#include "sound/setup.h"

#include "platform/pc.h"

namespace sound {

SetupValues Setup;

namespace {

// Text mode shows the PC character set: anything but plain ASCII becomes '?'.
std::string TextModeLabel(const char* name) {
  std::string label;
  for (const char* c = name; *c != '\0'; ++c) {
    const unsigned char code = static_cast<unsigned char>(*c);
    // One character gives one mark: the bytes C3 A9 yield a single '?', from C3 alone.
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
  // A named device that is no longer listed falls back to the first entry.
  return 0;
}

// The default is offered only when there is a device behind it.
void AddOutputs(DeviceList& list, const pc::AudioOutputs& outputs) {
  if (!outputs.running || !outputs.found) return;
  list.entries.push_back({outputs.defaultLabel, DeviceChoice::kSystemDefault, ""});
  for (const std::string& name : outputs.names) {
    // Only the label is reduced for the screen; the name keeps its bytes, because FindSelected
    // compares it with deviceName.
    list.entries.push_back({TextModeLabel(name.c_str()), DeviceChoice::kNamed, name});
  }
}

}  // namespace

DeviceList ListDevices(const SetupValues& values) {
  DeviceList list;
  if (!pc::CurrentOffers().audioOutputs) {
    list.entries.push_back({"Capture", DeviceChoice::kSystemDefault, ""});
    list.entries.push_back({"No Sound", DeviceChoice::kNoSound, ""});
    list.selected = FindSelected(list, values);
    return list;
  }
  return ListOutputDevices(pc::CurrentBackend()->ListAudioOutputs(), values);
}

DeviceList ListOutputDevices(const pc::AudioOutputs& outputs, const SetupValues& values) {
  DeviceList list;
  AddOutputs(list, outputs);
  list.entries.push_back({"No Sound", DeviceChoice::kNoSound, ""});
  list.selected = FindSelected(list, values);
  return list;
}

std::string DeviceLine(const DeviceEntry& entry) {
  return entry.choice == DeviceChoice::kNamed ? entry.name : entry.label;
}

}  // namespace sound
