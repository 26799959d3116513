/*
 * Turns a result code into words and stops the program with them. Both stopping functions take
 * their text from ErrorMessage, which searches one small table, and hand the finished line to
 * pc::FatalStop.
 */
#include "sound/error_report.h"

#include <string>

#include "platform/pc.h"

namespace sound {
namespace {

struct CodeMessage {
  uint16_t code;
  std::string_view message;
};

// Searched from the top by code, so the order is free; a code without an entry, kOk among them,
// reads "Undefined error".
constexpr CodeMessage kMessages[] = {
    {kOutOfMemory, "Out of conventional memory"},
    {kInvalidInstrument, "Invalid instrument in module"},
    {kInvalidChannel, "Invalid channel number"},
    {kInvalidInstrumentHandle, "Invalid instrument handle"},
    {kChannelsNotOpen, "Sound Device channels not open"},
    {kHardwareFailure, "Sound Device hardware failure"},
    {kFileNotFound, "File does not exist"},
    {kInvalidModule, "Invalid module file"},
    {kFileReadError, "File read error"},
    {kInvalidSampleType, "Invalid sample type"},
};

}  // namespace

std::string_view ErrorMessage(uint16_t code) {
  for (const CodeMessage& entry : kMessages) {
    if (entry.code == code) return entry.message;
  }
  return "Undefined error";
}

// The registered sound shutdown hook runs inside FatalStop, before text mode 3.
void ErrorReport(uint16_t code) {
  pc::FatalStop("MIDAS Error: " + std::string(ErrorMessage(code)), 1);
}

void ModuleNotFound(std::string_view fileName, std::string_view folders) {
  // A missing "A.S3M" gives "MIDAS Error: File does not exist: A.S3M (looked for in ...)".
  pc::FatalStop("MIDAS Error: " + std::string(ErrorMessage(kFileNotFound)) + ": " +
                    std::string(fileName) + " (looked for in " + std::string(folders) + ")",
                1);
}

}  // namespace sound
