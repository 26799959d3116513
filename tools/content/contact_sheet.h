// One PNG that shows every picture of the default data with its name and
// size, for the README.
#pragma once

#include <string>
#include <vector>

#include "entries.h"

namespace content {

bool WriteContactSheet(const std::string& path, const std::vector<ContentEntry>& entries);

}  // namespace content
