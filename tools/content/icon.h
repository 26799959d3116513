// The program's icon: a six-armed ice crystal in the night sky of the snow
// landscape, at any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// size × size pixels 0xFFRRGGBB, rows from the top.
std::vector<uint32_t> MakeIcon(int size);

// The pixels as C++ source: `inline constexpr int kWindowIconSize` and
// `inline constexpr uint32_t kWindowIcon[]`, for a program to compile in.
std::string IconSource(const std::vector<uint32_t>& pixels, int size);

}  // namespace content
