// Whole files in and out, with a one-line reason when that fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "exit_status.h"

namespace libtool {

// The largest input the tool reads (a library the show can load is smaller).
inline constexpr uint64_t kLargestInput = uint64_t{256} << 20;

// Only a regular file of at most kLargestInput bytes is read: a folder, FIFO
// or device is refused without waiting on it.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Writes the bytes to path and returns kToolOk, kToolCannotCreate or
// kToolWriteFailed (with the reason). The bytes go to a new temporary file
// in the same folder, created exclusively and never through a link, which
// then takes the path's place by a rename: a failed write leaves no
// half-written file behind, and an existing path that is anything but a
// regular file (a link, device, FIFO or folder) is refused, never replaced.
int WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& reason);

}  // namespace libtool
