#include "capture/output_paths.h"

#include <sys/stat.h>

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
                         Named{"--screenshot", o.screenshot}}) {
    if (!n.path.empty()) all.push_back(n);
  }
  return all;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa = {}, sb = {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  std::error_code ignored;
  return fs::weakly_canonical(a, ignored) == fs::weakly_canonical(b, ignored);
}

}  // namespace

void MakeOutputsAbsolute(Options& o) {
  for (std::string* path : {&o.log, &o.wav, &o.video, &o.screenshot, &o.pngDir, &o.rawDir}) {
    std::error_code ignored;
    if (!path->empty()) *path = fs::absolute(*path, ignored).string();
  }
}

std::string OutputClash(const Options& options) {
  const std::vector<Named> outputs = Outputs(options);
  for (const char* input : {"DEMO.LIB", "TUNDRA-1.S3M"}) {
    const std::string found = pc::FindDosFile(input);
    for (const Named& out : outputs) {
      if (!SameFile(out.path, found)) continue;
      return std::string(out.option) + " " + out.path + " is " + input +
             ", which the show reads: the capture does not write over its input";
    }
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t k = i + 1; k < outputs.size(); ++k) {
      if (!SameFile(outputs[i].path, outputs[k].path)) continue;
      return std::string(outputs[i].option) + " and " + outputs[k].option + " both name " +
             outputs[k].path;
    }
  }
  return {};
}

}  // namespace capture
