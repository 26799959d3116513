// The exit statuses of permafrost-lib, as every program of the project uses them.
#pragma once

namespace libtool {

inline constexpr int kToolOk = 0;
inline constexpr int kToolUsage = 64;         // a bad command line (with the usage)
inline constexpr int kToolBadInput = 65;      // an input is not what it must be
inline constexpr int kToolCannotCreate = 73;  // an output cannot be created
inline constexpr int kToolWriteFailed = 74;   // an output failed while writing

}  // namespace libtool
