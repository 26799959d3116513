// permafrost-content: writes every entry of the default data library into a
// folder (and the list of their names, in directory order), the music
// module, a PNG preview of each picture and the contact sheet.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "driver/command_line.h"
#include "entries.h"
#include "icon.h"
#include "imageio/png_write.h"
#include "music.h"
#include "png_file.h"

namespace {

// Parses the options into paths, where an empty path means that output was not asked for, then
// runs the writers for the rest one after another. The library entries are made at most once, in
// `main`, and passed by reference to the entry, preview and contact sheet writers. The writers
// here return false after printing what went wrong, and `main` turns that into the exit status and
// stops, so outputs finished earlier stay on disk and later ones are not attempted.
struct Options {
  std::string entries, music, previews, sheet, icons, windowIcon;
};

// Binds each option to a field of `o` by reference: parsing fills the fields later, so `o` must
// outlive the parse.
void Describe(CLI::App& app, Options& o) {
  app.add_option(
         "--entries", o.entries,
         "each library entry into DIR, with DIR/entries.txt listing them in directory order")
      ->type_name("DIR");
  app.add_option("--music", o.music, "the music module")->type_name("FILE.S3M");
  app.add_option("--previews", o.previews, "a PNG preview of each picture into DIR")
      ->type_name("DIR");
  app.add_option("--contact-sheet", o.sheet, "the contact sheet of all pictures")
      ->type_name("FILE.png");
  app.add_option("--icons", o.icons, "the program's icon into DIR, permafrost-SIZE.png")
      ->type_name("DIR");
  app.add_option("--window-icon", o.windowIcon, "the window's icon as C++ source")
      ->type_name("FILE.inc");
}

// A failed open needs no test of its own: the stream stays in its failed state, the write does
// nothing and the final check reports it.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so a full disk may show only now; testing the stream
  // before this would miss it.
  out.close();
  if (!out)
    std::fprintf(stderr, "permafrost-content: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
  return static_cast<bool>(out);
}

// The folder must exist already, since opening a file does not create it. The list is written
// last, after every entry has succeeded.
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
    // The entry's own extension stays in the name: HAUZE.BMP gives HAUZE.BMP.png.
    std::string path = dir + "/" + e.name + ".png";
    if (!content::WriteIndexedPng(path, p.width, p.height, p.palette, p.pixels)) {
      std::fprintf(stderr, "permafrost-content: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

// The sizes of the desktop's icon theme that the program installs.
constexpr int kIconSizes[] = {48, 64, 128, 256};
constexpr int kWindowIconSize = 64;

// Each size is drawn afresh from the geometry, not scaled from a larger picture.
bool WriteIcons(const std::string& dir) {
  for (const int size : kIconSizes) {
    const std::string path = dir + "/permafrost-" + std::to_string(size) + ".png";
    std::string error;
    // The temporary vector lives until the whole expression ends, so its data stays valid
    // throughout the call.
    if (imageio::WritePngRgb(path, content::MakeIcon(size).data(), size, size, error) !=
        imageio::PngWrite::kWritten) {
      std::fprintf(stderr, "permafrost-content: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

bool WriteWindowIcon(const std::string& path) {
  // The same constant goes to both calls, so the size written into the source matches the 64 x 64
  // = 4096 pixels listed there.
  const std::string text = content::IconSource(content::MakeIcon(kWindowIconSize), kWindowIconSize);
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app(
      "Writes the default data: the library's entries, the music module, PNG previews\n"
      "of the pictures and a contact sheet of them all.",
      "permafrost-content");
  cli::SetUp(app);
  Describe(app, o);
  // A status of zero or more ends the program with that value; only a negative one lets the run go
  // on.
  if (const int status = cli::ParseMain(app, argc, argv); status >= 0) return status;
  // A new output option has to join this test, or asking for it alone would be refused as nothing
  // to write.
  if (o.entries.empty() && o.music.empty() && o.previews.empty() && o.sheet.empty() &&
      o.icons.empty() && o.windowIcon.empty()) {
    std::fprintf(stderr, "permafrost-content: nothing to write\n%s", cli::Usage(app).c_str());
    return driver::kExitUsage;
  }
  // The pictures only when something asks for them: they take a while.
  const bool pictures = !o.entries.empty() || !o.previews.empty() || !o.sheet.empty();
  // Stays empty when only music or icons are wanted, so a new output that reads it must also be
  // added to `pictures`.
  std::vector<content::ContentEntry> entries;
  if (pictures) entries = content::MakeAllEntries();
  if (!o.entries.empty() && !WriteEntries(o.entries, entries)) return driver::kExitWriteFailed;
  if (!o.previews.empty() && !WritePreviews(o.previews, entries)) return driver::kExitWriteFailed;
  if (!o.sheet.empty() && !content::WriteContactSheet(o.sheet, entries)) {
    std::fprintf(stderr, "permafrost-content: cannot write %s\n", o.sheet.c_str());
    return driver::kExitWriteFailed;
  }
  if (!o.music.empty() && !WriteFile(o.music, content::MakeTundraModule())) {
    return driver::kExitWriteFailed;
  }
  if (!o.icons.empty() && !WriteIcons(o.icons)) return driver::kExitWriteFailed;
  if (!o.windowIcon.empty() && !WriteWindowIcon(o.windowIcon)) return driver::kExitWriteFailed;
  return 0;
}
