// File names as DOS finds them: without regard to letter case.
#pragma once

#include <string>

namespace pc {

// The path of the file of that name in its folder, in whatever letter case it
// is stored; the name itself when there is none (opening it then fails as usual).
std::string FindDosFile(const std::string& name);

}  // namespace pc
