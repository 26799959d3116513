// The music of the show, TUNDRA-1.S3M: composed as data in music.cpp, its
// instruments synthesised in instruments.cpp, written with the S3M writer.
#pragma once

#include <cstdint>
#include <vector>

namespace content {

std::vector<uint8_t> MakeTundraModule();

}  // namespace content
