// The files a capture writes, checked against the ones the show reads.
#pragma once

#include <string>

#include "capture/capture_options.h"

namespace capture {

// Every output path made absolute from the current folder, so that --data
// does not move them.
void MakeOutputsAbsolute(Options& options);
// "" when no output is one of the show's inputs (in the current folder) or
// another output, else what clashes. Existing files are compared by device
// and inode, so links and other spellings count.
std::string OutputClash(const Options& options);

}  // namespace capture
