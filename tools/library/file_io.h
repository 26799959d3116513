// Whole files in and out, with a one-line reason when that fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace libtool {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);
// Writes through a temporary file in the same folder, so that a failed write
// leaves no half-written file behind.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& reason);

}  // namespace libtool
