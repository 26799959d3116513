// permafrost-content: writes every entry of the default data library into a
// folder (and the list of their names, in directory order), the music
// module, a PNG preview of each picture and the contact sheet.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "entries.h"
#include "music.h"
#include "png_file.h"

namespace {

struct Options {
  std::string entries, music, previews, sheet;
};

void Usage() {
  std::fputs(
      "usage: permafrost-content [--entries DIR] [--music FILE.S3M] [--previews DIR]\n"
      "                          [--contact-sheet FILE.png]\n"
      "Writes the default data: each library entry into DIR (with DIR/entries.txt\n"
      "listing them in directory order), the music module, PNG previews of the\n"
      "pictures and a contact sheet of them all.\n",
      stderr);
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--entries")
      o.entries = v;
    else if (a == "--music")
      o.music = v;
    else if (a == "--previews")
      o.previews = v;
    else if (a == "--contact-sheet")
      o.sheet = v;
    else
      return false;
  }
  return !(o.entries.empty() && o.music.empty() && o.previews.empty() && o.sheet.empty());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "permafrost-content: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

bool WriteEntries(const std::string& dir, const std::vector<content::ContentEntry>& entries) {
  std::string list;
  for (const content::ContentEntry& e : entries) {
    if (!WriteFile(dir + "/" + e.name, e.bytes)) return false;
    list += e.name + "\n";
  }
  return WriteFile(dir + "/entries.txt", std::vector<uint8_t>(list.begin(), list.end()));
}

bool WritePreviews(const std::string& dir, const std::vector<content::ContentEntry>& entries) {
  for (const content::ContentEntry& e : entries) {
    if (!e.preview) continue;
    const content::IndexedPicture& p = *e.preview;
    std::string path = dir + "/" + e.name + ".png";
    if (!content::WriteIndexedPng(path, p.width, p.height, p.palette, p.pixels)) {
      std::fprintf(stderr, "permafrost-content: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Usage();
    return 2;
  }
  std::vector<content::ContentEntry> entries = content::MakeAllEntries();
  if (!o.entries.empty() && !WriteEntries(o.entries, entries)) return 1;
  if (!o.previews.empty() && !WritePreviews(o.previews, entries)) return 1;
  if (!o.sheet.empty() && !content::WriteContactSheet(o.sheet, entries)) {
    std::fprintf(stderr, "permafrost-content: cannot write %s\n", o.sheet.c_str());
    return 1;
  }
  if (!o.music.empty() && !WriteFile(o.music, content::MakeTundraModule())) return 1;
  return 0;
}
