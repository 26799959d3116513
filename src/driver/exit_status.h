// The exit statuses every program of the project uses, and their table as the
// programs' --help shows it.
#pragma once

namespace driver {

inline constexpr int kExitOk = 0;
inline constexpr int kExitMessage = 1;        // the show stopped with one of its messages
inline constexpr int kExitUsage = 64;         // a bad command line
inline constexpr int kExitBadInput = 65;      // a tool's input is not what it must be
inline constexpr int kExitCannotCreate = 73;  // an output cannot be created
inline constexpr int kExitWriteFailed = 74;   // an output failed while being written
inline constexpr int kExitSignalBase = 128;   // + the signal's number

inline constexpr const char kExitStatusTable[] = R"(Exit status:
  0        the show ended normally, or a shutdown request (window closed,
           SIGTERM or SIGINT to the live show), or --until reached, or Esc in
           the set-up menu
  1        the show stopped with one of its messages ("Yesss! No X-M-S!",
           "Couldn't find ...", "MIDAS Error: ...")
  2, 5, 100, 203
           a run-time error, by its number (2 file not found, 5 access denied,
           100 disk read error, 203 out of memory)
  64       a bad command line (with the usage)
  65       a tool's input is not what it must be (a damaged library, an import
           it cannot take)
  73, 74   an output cannot be created, or failed while being written (full
           disk, closed pipe, the encoder died)
  128+n    a capture stopped by signal n before the show's end (its files
           complete and valid, shorter)
)";

}  // namespace driver
