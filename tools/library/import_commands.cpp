// picture, bitmap and sample: bring a person's own PNG or WAV file in as a
// library entry, in the form the show reads.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "commands.h"
#include "date_ramp.h"
#include "entry_rules.h"
#include "file_io.h"
#include "library_file.h"
#include "palette.h"
#include "picture_file.h"
#include "png_file.h"
#include "synth.h"
#include "wave_file.h"

namespace libtool {
namespace {

using content::EntryRange;
using content::PictureRule;

constexpr int kSampleRate = 22050;
// Even, so cutting a padded sound down to this length keeps the count even.
constexpr size_t kLongestSample = 65518;
// Equal to 320 x 200; a picture of exactly this many pixels is accepted.
constexpr long kLargestPicture = 64000;

std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Takes 16-31 or 5-5 and rejects 31-16, -1-5 and 0-256; range is written only on success.
bool ParseRange(const std::string& text, EntryRange& range) {
  int first = -1, last = -1;
  char dash = 0;
  if (std::sscanf(text.c_str(), "%d%c%d", &first, &dash, &last) != 3 || dash != '-') return false;
  if (first < 0 || last > 255 || first > last) return false;
  range = {first, last};
  return true;
}

// Gives the colour of pixel i, channels from 0 to 255, and its alpha from 0 to 1. Indexed pictures
// hold one byte a pixel and count as opaque; the others hold four, alpha last. An index past the
// end of a short palette gives a default colour: index 10 would need bytes 30 to 32, but 8 entries
// have just 24.
content::Rgb PixelColour(const content::PngPicture& png, size_t i, double& alpha) {
  if (png.indexed) {
    size_t k = png.pixels[i] * 3u;
    alpha = 1;
    if (k + 2 >= png.palette.size()) return {};
    return {static_cast<double>(png.palette[k]), static_cast<double>(png.palette[k + 1]),
            static_cast<double>(png.palette[k + 2])};
  }
  const uint8_t* p = &png.pixels[i * 4];
  alpha = p[3] / 255.0;
  return {static_cast<double>(p[0]), static_cast<double>(p[1]), static_cast<double>(p[2])};
}

// Entries of the palette outside the range, from a picture entry the show
// already uses (the snow landscape's ramps, the fire and text colours).
bool TakePalette(const std::string& path, content::Palette& palette, EntryRange range,
                 ToolOutput& output) {
  std::vector<uint8_t> bytes;
  std::string reason;
  // Refuse prints the reason; the comma drops its status, and ImportPicture returns kToolBadInput
  // itself.
  if (!ReadWholeFile(path, bytes, reason)) return Refuse(output, reason), false;
  // The copy below reads up to PictureHeaderBytes + 767, so this check covers it as long as the
  // pixels start no earlier than PictureHeaderBytes + 768.
  if (bytes.size() < content::PicturePixelOffset) {
    return Refuse(output, path + " is not a picture entry (too short for a palette)"), false;
  }
  for (int i = 0; i < 256; ++i) {
    // With a range of 16-31, entries 0-15 and 32-255 are replaced, while the picture's own 16
    // stay.
    if (i >= range.first && i <= range.last) continue;
    for (int c = 0; c < 3; ++c)
      palette.bytes[i * 3 + c] = bytes[content::PictureHeaderBytes + i * 3 + c];
  }
  return true;
}

// Opaque and transparent pixels in whole pairs, as the part composes them.
void AlignPairs(content::Image& image) {
  // Pairs are counted through the whole image (0 and 1, 2 and 3), so they stay within a row only
  // when the width is even. In a mixed pair the opaque pixel wins: its neighbour becomes opaque
  // with a default colour. A last pixel without a partner is left alone.
  for (size_t i = 0; i + 1 < image.opaque.size(); i += 2) {
    if (image.opaque[i] == image.opaque[i + 1]) continue;
    for (size_t k : {i, i + 1}) {
      if (!image.opaque[k]) image.pixels[k] = {}, image.opaque[k] = 1;
    }
  }
}

// An indexed PNG keeps its indices, which must lie in the range.
bool IndexedPixels(const content::PngPicture& png, const std::string& in, EntryRange range,
                   bool zeroAllowed, content::IndexedPicture& pic, ToolOutput& output) {
  // The indices are checked before pic is changed; the first one outside the range is named and
  // ends the import.
  for (uint8_t index : png.pixels) {
    bool allowed = (index >= range.first && index <= range.last) || (zeroAllowed && index == 0);
    if (!allowed) {
      Refuse(output, in + " uses colour " + std::to_string(index) + ", outside " +
                         std::to_string(range.first) + "-" + std::to_string(range.last));
      return false;
    }
  }
  pic.pixels = png.pixels;
  // 768 is 256 entries of three bytes. A PNG may bring fewer, and the remaining bytes of pic's
  // palette then keep their values.
  for (size_t i = 0; i < png.palette.size() && i < 768; ++i) pic.palette.bytes[i] = png.palette[i];
  return true;
}

// A truecolour PNG is reduced to the range: a palette fitted to it (or the
// date counter's fixed ramp), then error diffusion.
void ReducedPixels(const content::PngPicture& png, const PictureRule* rule, EntryRange range,
                   content::IndexedPicture& pic) {
  content::Image image(png.width, png.height);
  bool transparency = rule && rule->zeroIsTransparent;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    double alpha = 1;
    image.pixels[i] = PixelColour(png, i, alpha);
    // Without a transparency rule each pixel counts as opaque. With one the cut is at half: an
    // alpha byte of 128 (0.502) is opaque, 127 (0.498) is not.
    image.opaque[i] = !transparency || alpha >= 0.5;
  }
  // Done before the palette is fitted, so the fit sees the pixels that were filled in.
  if (transparency) AlignPairs(image);
  if (rule && rule->palette == content::PaletteRule::DateRamp) {
    pic.palette = content::DatePalette();
  } else {
    content::FitPalette(pic.palette, {&image}, range, {});
  }
  pic.pixels = content::MapToPalette(image, pic.palette, range, 0.8, 0);
}

// IN and OUT, the two arguments of every import.
void DefineInOut(CLI::App& command, Values& values, const char* in, const char* out) {
  command.add_option("IN", values.input, in)->required();
  command.add_option("OUT", values.output, out)->required();
}

void DefinePicture(CLI::App& command, Values& values) {
  const CLI::Validator range(
      [](std::string& text) {
        // CLI11 takes an empty string as valid; other text becomes the error, so a bad range ends
        // as a usage error before the import runs.
        EntryRange parsed;
        return ParseRange(text, parsed) ? std::string()
                                        : "takes FIRST-LAST, two numbers from 0 to 255";
      },
      "FIRST-LAST");
  command.add_option("--colours", values.colours, "the palette entries the picture may use")
      ->check(range);
  command.add_option("--palette", values.palette, "a picture entry to take the other colours from");
  DefineInOut(command, values, "the PNG picture", "the picture entry to write (NAME.BMP)");
}

int ImportPicture(const Values& values, ToolOutput& output) {
  const std::string& in = values.input;
  const std::string& out = values.output;
  // The rule is looked up by the name of the output, not the input. A name without a rule may use
  // the colours 0-255 and have any size up to the pixel limit.
  const PictureRule* rule = content::FindPictureRule(EntryNameFor(out));
  EntryRange range = rule ? rule->colours : EntryRange{0, 255};
  // The validator has already accepted this text, so the result needs no check. A given range
  // replaces that of a known entry too.
  if (!values.colours.empty()) ParseRange(values.colours, range);
  content::PngPicture png;
  std::string reason;
  if (!content::ReadPng(in, png, reason)) return Refuse(output, reason);
  if (rule && (png.width != rule->width || png.height != rule->height)) {
    return Refuse(output, std::string(rule->name) + " must be " + std::to_string(rule->width) +
                              " x " + std::to_string(rule->height) + ", " + in + " is " +
                              std::to_string(png.width) + " x " + std::to_string(png.height));
  }
  if (static_cast<long>(png.width) * png.height > kLargestPicture) {
    return Refuse(output, in + " has more than 64000 pixels, more than a buffer of the show holds");
  }
  content::IndexedPicture pic;
  pic.width = png.width;
  pic.height = png.height;
  pic.colours = range;
  pic.title = "imported from " + BaseName(in);
  if (png.indexed) {
    if (!IndexedPixels(png, in, range, rule && rule->zeroIsTransparent, pic, output)) {
      return kToolBadInput;
    }
  } else {
    ReducedPixels(png, rule, range, pic);
  }
  // Can come after the pixels are matched because it leaves the entries inside the range alone.
  if (!values.palette.empty() && !TakePalette(values.palette, pic.palette, range, output)) {
    return kToolBadInput;
  }
  // An indexed PNG has brought its own palette, and --palette supplies the other colours, so the
  // remark is for reduced pictures without it. It does not change the exit status.
  if (rule && rule->palette == content::PaletteRule::Composite && values.palette.empty() &&
      !png.indexed) {
    Warn(output, std::string("the part puts its own colours outside ") +
                     std::to_string(range.first) + "-" + std::to_string(range.last) +
                     "; --palette with the default " + rule->name + " keeps them in the file");
  }
  const std::vector<uint8_t> bytes = content::EncodePictureEntry(pic);
  if (const int status = WriteOutput(output, out, bytes); status != kToolOk) return status;
  output.out << out << ": " << pic.width << " x " << pic.height << ", colours " << range.first
             << "-" << range.last << ", " << bytes.size() << " bytes\n";
  return kToolOk;
}

void DefineBitmap(CLI::App& command, Values& values) {
  // The lower bound of 1 keeps pure black, whose light is 0, from counting as ink.
  command
      .add_option("--threshold", values.threshold, "how light a pixel of ink is at least (1-255)")
      ->check(CLI::Range(1, 255));
  DefineInOut(command, values, "the PNG picture, 320 x 200",
              "the bitmap entry to write (NAME.RAW)");
}

int ImportBitmap(const Values& values, ToolOutput& output) {
  const std::string& in = values.input;
  const std::string& out = values.output;
  const int threshold = values.threshold;
  content::PngPicture png;
  std::string reason;
  if (!content::ReadPng(in, png, reason)) return Refuse(output, reason);
  if (png.width != content::BitmapWidth || png.height != content::BitmapHeight) {
    return Refuse(output, "a bitmap must be 320 x 200, " + in + " is " + std::to_string(png.width) +
                              " x " + std::to_string(png.height));
  }
  std::vector<uint8_t> ink(static_cast<size_t>(png.width) * png.height);
  for (size_t i = 0; i < ink.size(); ++i) {
    double alpha = 1;
    content::Rgb c = PixelColour(png, i, alpha);
    // The weights add up to 1, so light is on the same scale of 0 to 255 as the threshold. At the
    // default of 128, pure green (149.7) is light enough, while pure red (76.2) and pure blue
    // (29.1) are not.
    double light = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    // Stored as 0 or 1, which the count in the report relies on. A pixel less than half opaque is
    // no ink, however light it is.
    ink[i] = alpha >= 0.5 && light >= threshold;
  }
  const std::vector<uint8_t> bytes = content::PackBitmap(ink);
  if (const int status = WriteOutput(output, out, bytes); status != kToolOk) return status;
  output.out << out << ": " << std::count(ink.begin(), ink.end(), 1) << " ink pixels of 64000\n";
  return kToolOk;
}

void DefineSample(CLI::App& command, Values& values) {
  DefineInOut(command, values, "the WAV sound", "the sample entry to write (NAME.SMP)");
}

int ImportSample(const Values& values, ToolOutput& output) {
  const std::string& in = values.input;
  const std::string& out = values.output;
  content::WaveSound sound;
  std::string reason;
  if (!content::ReadWave(in, sound, reason)) return Refuse(output, reason);
  // Worked out before resampling, so an overlong sound is refused without that effort: 132300
  // samples at 44100 Hz come to 66150, over the limit. The division needs a rate other than zero.
  const size_t length = sound.mono.size() * kSampleRate / sound.rate;
  if (length > kLongestSample) {
    // The tenths are cut off, not rounded: a length of 70000 gives 3 whole seconds and 3850 * 10 /
    // 22050 = 1, so "3.1 s".
    return Refuse(output, in + " lasts " + std::to_string(length / kSampleRate) + "." +
                              std::to_string(length % kSampleRate * 10 / kSampleRate) +
                              " s; at most 65518 samples (2.9 s) at 22050 Hz fit");
  }
  std::vector<double> samples = content::Resample(sound.mono, sound.rate, kSampleRate);
  // An odd count gets one silent sample before the cap is applied: 65519 becomes 65520 and is then
  // cut to 65518.
  if (samples.size() % 2) samples.push_back(0.0);
  samples.resize(std::min(samples.size(), kLongestSample));  // rounding may add one
  std::vector<uint8_t> bytes(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // 1.0 becomes 127, and -0.5 becomes -64, stored as C0h. Without the clamp, 1.1 would round to
    // 140 and wrap round to -116.
    long v = std::clamp(std::lround(samples[i] * 127.0), -128L, 127L);
    bytes[i] = static_cast<uint8_t>(static_cast<int8_t>(v));
  }
  if (const int status = WriteOutput(output, out, bytes); status != kToolOk) return status;
  output.out << out << ": " << bytes.size() << " samples, 8-bit signed, 22050 Hz, from "
             << sound.rate << " Hz, " << sound.channels << " channel(s)\n";
  return kToolOk;
}

// Each row follows the field order of Command; the usage text is written by hand, so it must be
// kept in step with what the define function adds.
constexpr Command kImportCommands[] = {
    {"picture", "[--colours FIRST-LAST] [--palette FROM.BMP] IN.png OUT.BMP",
     "makes a picture entry: an indexed PNG as it is, a truecolour one reduced to the entry's "
     "colours (known entries by name, else --colours); --palette takes the other colours from "
     "an entry",
     DefinePicture, ImportPicture},
    {"bitmap", "[--threshold N] IN.png OUT.RAW",
     "makes a one-bit 320 x 200 bitmap: ink where a pixel is at least N light (default 128)",
     DefineBitmap, ImportBitmap},
    {"sample", "IN.wav OUT.SMP",
     "makes a sample entry: mono, 22050 Hz, 8-bit signed, at most 65518 samples", DefineSample,
     ImportSample},
};

}  // namespace

// The span refers to a table that lasts as long as the program, so FindCommand can hand out
// pointers to its rows.
std::span<const Command> ImportCommands() { return kImportCommands; }

}  // namespace libtool
