/*
 * Keeps a capture from writing over the show's inputs or from sending two outputs to one file.
 * MakeOutputsAbsolute has to run before the current folder changes and OutputClash after it, since
 * the inputs are looked up in the folder the show runs in. The first clash found is returned as a
 * message.
 */
#include "capture/output_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/dos_files.h"

namespace capture {
namespace {

namespace fs = std::filesystem;

struct Named {
  const char* option;
  std::string path;
};

std::vector<Named> Outputs(const Options& o) {
  std::vector<Named> all;
  for (const Named& n : {Named{"--log", o.log}, Named{"--wav", o.wav}, Named{"--video", o.video},
                         Named{"--lossless", o.lossless}, Named{"--screenshot", o.screenshot}}) {
    if (!n.path.empty()) all.push_back(n);
  }
  return all;
}

// Two existing files are compared by device and inode. If either is absent, the resolved paths are
// compared instead; weakly_canonical also accepts a path whose last parts do not exist yet.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa = {}, sb = {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  std::error_code ignored;
  return fs::weakly_canonical(a, ignored) == fs::weakly_canonical(b, ignored);
}

bool SameLetters(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts matter because toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The show finds its inputs in the current folder in any letter case: an
// output there under the input's name in other letters would be found too.
bool TakesInputsName(const std::string& path, const std::string& input) {
  std::error_code ignored;
  const fs::path p(path);
  // A bare file name has an empty parent path, so this comparison relies on the paths having been
  // made absolute.
  return SameLetters(p.filename().string(), input) &&
         fs::equivalent(p.parent_path(), fs::current_path(), ignored);
}

}  // namespace

void MakeOutputsAbsolute(Options& o) {
  for (std::string* path :
       {&o.log, &o.wav, &o.video, &o.lossless, &o.screenshot, &o.pngDir, &o.rawDir}) {
    std::error_code ignored;
    if (!path->empty()) *path = fs::absolute(*path, ignored).string();
  }
}

std::string OutputClash(const Options& options) {
  const std::vector<Named> outputs = Outputs(options);
  for (const char* input : {"DEMO.LIB", "TUNDRA-1.S3M"}) {
    const std::string found = pc::FindDosFile(input);
    for (const Named& out : outputs) {
      if (!SameFile(out.path, found) && !TakesInputsName(out.path, input)) continue;
      return std::string(out.option) + " " + out.path + " is " + input +
             ", which the show reads: the capture does not write over its input";
    }
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    // Starting at i + 1 compares each pair once and no output with itself.
    for (size_t k = i + 1; k < outputs.size(); ++k) {
      if (!SameFile(outputs[i].path, outputs[k].path)) continue;
      return std::string(outputs[i].option) + " and " + outputs[k].option + " both name " +
             outputs[k].path;
    }
  }
  return {};
}

}  // namespace capture
