// The default data as the build makes it: every entry the timeline loads is
// in DEMO.LIB and keeps the colour rules its part relies on; the music plays
// in a player we did not write; the build is reproducible; and a person's
// own PNG and WAV files come in through permafrost-lib.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "driver/timeline.h"
#include "entries.h"
#include "entry_rules.h"
#include "fresh_show.h"
#include "instruments.h"
#include "music.h"
#include "picture_file.h"
#include "png_file.h"
#include "s3m/s3m_writer.h"
#include "sound/mixer.h"
#include "storage/library.h"
#include "storage/xms.h"

namespace {

namespace fs = std::filesystem;

const std::string DataFolder = std::string(PERMAFROST_BINARY_DIR) + "/data";

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The built library, opened the way the show opens it; each entry's bytes.
struct BuiltLibrary : FreshShow {
  storage::XmsHandle handle = 0;

  void SetUp() override {
    FreshShow::SetUp();
    storage::XmsStartUp();
    handle = storage::OpenDataLibrary(DataFolder + "/DEMO.LIB");
    ASSERT_NE(handle, 0) << "no DEMO.LIB in " << DataFolder;
  }
  void TearDown() override {
    if (handle != 0) storage::CloseDataLibrary(handle);
    FreshShow::TearDown();
  }
  std::vector<uint8_t> Entry(const std::string& name) {
    uint32_t size = storage::LibraryEntrySize(handle, name);
    std::vector<uint8_t> bytes(size + 1);
    storage::LoadLibraryEntry(handle, name, bytes.data(), 0, static_cast<uint16_t>(size));
    bytes.resize(size);
    return bytes;
  }
};

TEST_F(BuiltLibrary, HoldsEveryEntryTheTimelineLoadsWithAllItsBytes) {
  for (const driver::TimelineRun& run : driver::Timeline) {
    for (uint8_t i = 0; i < driver::LoadCount(run); ++i) {
      const driver::LibraryLoad& load = run.loads[i];
      EXPECT_GE(storage::LibraryEntrySize(handle, load.entry), uint32_t{load.skip} + load.count)
          << load.entry;
    }
  }
  uint32_t sample = storage::LibraryEntrySize(handle, "NY-HLOP.SMP");
  EXPECT_EQ(sample % 2, 0u);
  EXPECT_GT(sample, 11025u);
  EXPECT_LE(sample, 65518u);
}

// The colour a picture entry's palette shows for an index (the DAC's 6 bits).
struct Shown {
  int r, g, b;
};
Shown ShownColour(const std::vector<uint8_t>& entry, int index) {
  const uint8_t* p = &entry[content::PictureHeaderBytes + index * 3];
  return {p[0] >> 2, p[1] >> 2, p[2] >> 2};
}

TEST_F(BuiltLibrary, PicturesUseOnlyTheColoursTheirPartsAllow) {
  for (const content::PictureRule& rule : content::PictureRules) {
    std::vector<uint8_t> entry = Entry(rule.name);
    auto header = content::ReadPictureHeader(entry);
    ASSERT_TRUE(header) << rule.name;
    EXPECT_EQ(header->width, rule.width) << rule.name;
    EXPECT_EQ(header->height, rule.height) << rule.name;
    ASSERT_EQ(entry.size(), content::PicturePixelOffset + size_t(rule.width) * rule.height);
    int outside = 0;
    for (size_t i = content::PicturePixelOffset; i < entry.size(); ++i) {
      int v = entry[i];
      bool allowed =
          (v >= rule.colours.first && v <= rule.colours.last) || (rule.zeroIsTransparent && v == 0);
      outside += !allowed;
    }
    EXPECT_EQ(outside, 0) << rule.name;
  }
}

TEST_F(BuiltLibrary, PanoramaPaletteHasTheLandscapesRamps) {
  std::vector<uint8_t> snow = Entry("NY-SNOW3.BMP");
  // 0-31 black to white, and four light banks from black upward.
  for (int bank = 0; bank < 5; ++bank) {
    Shown first = ShownColour(snow, bank * 32), last = ShownColour(snow, bank * 32 + 31);
    EXPECT_EQ(first.r + first.g + first.b, 0) << "bank " << bank;
    for (int i = 1; i < 32; ++i) {
      Shown a = ShownColour(snow, bank * 32 + i - 1), b = ShownColour(snow, bank * 32 + i);
      EXPECT_GE(b.r + b.g + b.b, a.r + a.g + a.b) << "bank " << bank << " level " << i;
    }
    EXPECT_GT(last.r + last.g + last.b, 100) << "bank " << bank;
  }
  Shown white = ShownColour(snow, 31);
  EXPECT_GE(std::min({white.r, white.g, white.b}), 50);
  // The tree's colours 42-45 are green.
  for (int i = 42; i <= 45; ++i) {
    Shown c = ShownColour(snow, i);
    EXPECT_GT(c.g, c.r) << i;
    EXPECT_GT(c.g, c.b) << i;
  }
}

TEST_F(BuiltLibrary, PanoramaMeetsTheBlackSkyAndTheSnowAndJoinsItsEnds) {
  std::vector<uint8_t> snow = Entry("NY-SNOW3.BMP");
  auto pixel = [&](int x, int y) { return snow[content::PicturePixelOffset + y * 640 + x]; };
  Shown ground = ShownColour(snow, 24);
  int brightTop = 0;
  for (int x = 0; x < 640; ++x) {
    Shown top = ShownColour(snow, pixel(x, 0));
    brightTop += top.r + top.g + top.b > 6;
    Shown bottom = ShownColour(snow, pixel(x, 69));
    EXPECT_EQ(bottom.r, ground.r);
    EXPECT_EQ(bottom.g, ground.g);
    EXPECT_EQ(bottom.b, ground.b);
  }
  EXPECT_EQ(brightTop, 0);
  // The seam between column 639 and column 0 is no rougher than the
  // picture's neighbouring columns are on average.
  auto columnStep = [&](int a, int b) {
    double sum = 0;
    for (int y = 0; y < 70; ++y) {
      Shown p = ShownColour(snow, pixel(a, y)), q = ShownColour(snow, pixel(b, y));
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    return sum;
  };
  double average = 0;
  for (int x = 0; x < 639; ++x) average += columnStep(x, x + 1) / 639;
  EXPECT_LE(columnStep(639, 0), average * 2.5);
}

// Brightness as the eye weighs the display's components.
double Luma(Shown c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// The relative luminance of a shown colour, as contrast ratios take it.
double RelativeLuminance(Shown c) {
  auto linear = [](int six) {
    double v = six / 63.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

TEST_F(BuiltLibrary, PanoramaBanksRunDarkToLightAndFlakesStandOutOnTheGround) {
  std::vector<uint8_t> snow = Entry("NY-SNOW3.BMP");
  // The glow over a panorama pixel takes (colour and 31) as its brightness.
  for (int bank = 160; bank < 256; bank += 32) {
    for (int i = bank + 1; i < bank + 32; ++i) {
      EXPECT_LE(Luma(ShownColour(snow, i - 1)), Luma(ShownColour(snow, i))) << i;
    }
  }
  double ground = RelativeLuminance(ShownColour(snow, 24));
  double flake = RelativeLuminance(ShownColour(snow, 31));
  EXPECT_GE((flake + 0.05) / (ground + 0.05), 2.0);
}

// The entries of a range that no pixel of the pictures uses.
std::vector<int> IdleEntries(const std::vector<std::vector<uint8_t>*>& pictures, int first,
                             int last) {
  std::vector<bool> used(256);
  for (const std::vector<uint8_t>* p : pictures) {
    for (size_t i = content::PicturePixelOffset; i < p->size(); ++i) used[(*p)[i]] = true;
  }
  std::vector<int> idle;
  for (int i = first; i <= last; ++i) {
    if (!used[i]) idle.push_back(i);
  }
  return idle;
}

TEST_F(BuiltLibrary, PicturesUseEveryColourTheirPalettesFit) {
  std::vector<uint8_t> snow = Entry("NY-SNOW3.BMP"), house = Entry("HAUZE.BMP");
  std::vector<uint8_t> one = Entry("TRX1.BMP"), two = Entry("TRX2.BMP");
  EXPECT_EQ(IdleEntries({&snow}, 160, 255), std::vector<int>{});
  EXPECT_EQ(IdleEntries({&house}, 0, 31), std::vector<int>{});
  // 148-163 are the part's text colours, fixed, not fitted.
  std::vector<int> idle = IdleEntries({&one, &two}, 129, 255);
  EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](int i) { return i >= 148 && i <= 163; }))
      << idle.size() << " idle entries, the first " << idle.front();
}

TEST_F(BuiltLibrary, CottageSkyIsFreeOfBandsAndFlatAreasOfSpecks) {
  std::vector<uint8_t> house = Entry("HAUZE.BMP");
  auto pixel = [&](int x, int y) { return house[content::PicturePixelOffset + y * 320 + x]; };
  // The open sky above the roof: its colours (stars aside), in order of
  // brightness, step by no more than three display levels.
  std::vector<int> count(32);
  int area = 0;
  for (int y = 0; y < 58; ++y) {
    for (int x = 100; x < 150; ++x) ++count[pixel(x, y)], ++area;
  }
  std::vector<Shown> sky;
  for (int i = 0; i < 32; ++i) {
    if (count[i] * 100 >= area) sky.push_back(ShownColour(house, i));
  }
  std::sort(sky.begin(), sky.end(), [](Shown a, Shown b) { return Luma(a) < Luma(b); });
  for (size_t i = 1; i < sky.size(); ++i) {
    int step = std::max({std::abs(sky[i].r - sky[i - 1].r), std::abs(sky[i].g - sky[i - 1].g),
                         std::abs(sky[i].b - sky[i - 1].b)});
    EXPECT_LE(step, 3) << "between sky colours " << i - 1 << " and " << i;
  }
  // The door below its pane is one flat colour.
  for (int y = 143; y < 167; ++y) {
    for (int x = 150; x < 164; ++x) ASSERT_EQ(pixel(x, y), pixel(150, 143)) << x << "," << y;
  }
  // The window light on the snow in front of the cottage leaves no yellow specks.
  int warm = 0;
  for (int y = 172; y < 200; ++y) {
    for (int x = 96; x < 232; ++x) {
      Shown c = ShownColour(house, pixel(x, y));
      warm += c.r > c.b;
    }
  }
  EXPECT_LE(warm, 4);
}

TEST_F(BuiltLibrary, ToastPicturesLeaveRoomForFireTextAndSparks) {
  std::vector<uint8_t> one = Entry("TRX1.BMP"), two = Entry("TRX2.BMP");
  for (const std::vector<uint8_t>* picture : {&one, &two}) {
    auto pixel = [&](int x, int y) {
      return (*picture)[content::PicturePixelOffset + y * 320 + x];
    };
    int see = 0, area = 0;
    for (int y = 0; y < 170; ++y) {
      for (int x = 170; x < 320; ++x) see += pixel(x, y) == 0, ++area;
    }
    EXPECT_GE(see * 10, area * 9) << "the fire needs the right part transparent";
    for (int y = 90; y < 128; ++y) {
      for (int x = 202; x < 300; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    }
    // Transparent or not by whole pixel pairs, as the part composes them.
    for (int i = 0; i < 64000; i += 2) {
      ASSERT_EQ(pixel(i % 320, i / 320) == 0, pixel(i % 320 + 1, i / 320) == 0) << i;
    }
  }
  // The bottle's mouth is where the sparks spring from.
  int near = 0;
  for (int y = 66; y <= 74; ++y) {
    for (int x = 170; x <= 178; ++x) near += two[content::PicturePixelOffset + y * 320 + x] != 0;
  }
  EXPECT_GT(near, 4);
  // The text colours 148-163 of TRX2's palette are bright.
  for (int i = 148; i <= 163; ++i) {
    Shown c = ShownColour(two, i);
    EXPECT_GT(c.r + c.g + c.b, 100) << i;
  }
}

// The share of ink left after taking `steps` pixels off every edge.
double InkAfterErosion(const std::vector<uint8_t>& bitmap, int steps) {
  std::vector<uint8_t> ink = content::UnpackBitmap(bitmap);
  size_t before = std::count(ink.begin(), ink.end(), 1);
  for (int s = 0; s < steps; ++s) {
    std::vector<uint8_t> next = ink;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        auto at = [&](int px, int py) {
          return px >= 0 && py >= 0 && px < 320 && py < 200 && ink[py * 320 + px];
        };
        next[y * 320 + x] =
            at(x, y) && at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1);
      }
    }
    ink = next;
  }
  return static_cast<double>(std::count(ink.begin(), ink.end(), 1)) / before;
}

TEST_F(BuiltLibrary, BitmapsAreBoldEnoughToSurviveTheShaking) {
  for (const char* name : content::BitmapNames) {
    std::vector<uint8_t> bitmap = Entry(name);
    ASSERT_EQ(bitmap.size(), 8000u) << name;
    std::vector<uint8_t> ink = content::UnpackBitmap(bitmap);
    double share = std::count(ink.begin(), ink.end(), 1) / 64000.0;
    EXPECT_GT(share, 0.05) << name;
    EXPECT_LT(share, 0.6) << name;
    // Strokes at least five pixels thick keep ink after two pixels of erosion.
    EXPECT_GT(InkAfterErosion(bitmap, 2), 0.25) << name;
  }
  // The noise part shakes its pictures by up to 16 pixels sideways and 10
  // up or down: their ink stays clear of the edges by that much.
  for (const char* name : {"NY-INT1.RAW", "NY-INT2.RAW", "NY-INT3.RAW"}) {
    std::vector<uint8_t> ink = content::UnpackBitmap(Entry(name));
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        bool margin = y < 10 || y > 189 || x < 16 || x > 303;
        ASSERT_FALSE(margin && ink[y * 320 + x]) << name << " has ink at " << x << "," << y;
      }
    }
  }
}

TEST_F(BuiltLibrary, BurstSampleBangsAndDiesAway) {
  std::vector<uint8_t> sample = Entry("NY-HLOP.SMP");
  auto peak = [&](size_t from, size_t to) {
    int top = 0;
    for (size_t i = from; i < to && i < sample.size(); ++i) {
      top = std::max(top, std::abs(static_cast<int>(static_cast<int8_t>(sample[i]))));
    }
    return top;
  };
  EXPECT_GT(peak(0, 2205), 110);     // the bang in the first tenth of a second
  EXPECT_GT(peak(8820, 13230), 20);  // crackle half a second later
  EXPECT_LT(peak(sample.size() - 200, sample.size()), 8);  // and quiet at the end
}

TEST(Content, BuildIsReproducible) {
  // What the build wrote is what a fresh run of the generator makes.
  std::vector<content::ContentEntry> entries = content::MakeAllEntries();
  for (const content::ContentEntry& e : entries) {
    EXPECT_EQ(e.bytes, ReadFile(std::string(PERMAFROST_BINARY_DIR) + "/content/entries/" + e.name))
        << e.name;
  }
  EXPECT_EQ(content::MakeTundraModule(), ReadFile(DataFolder + "/TUNDRA-1.S3M"));
}

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

TEST(Music, OpenMpt123ReadsItWithoutWarningsAsTwentyOrdersOfFourteenChannels) {
  std::string info = RunCommand("openmpt123 --info '" + DataFolder + "/TUNDRA-1.S3M' 2>&1");
  std::string lower = info;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  EXPECT_EQ(lower.find("warning"), std::string::npos) << info;
  EXPECT_EQ(lower.find("error"), std::string::npos) << info;
  EXPECT_NE(info.find("Orders.....: 20"), std::string::npos) << info;
  EXPECT_NE(info.find("Channels...: 14"), std::string::npos) << info;
  // 20 orders of 64 rows at speed 6, tempo 125: 153.6 s.
  EXPECT_NE(info.find("Duration...: 02:33.600"), std::string::npos) << info;
}

TEST(Music, EveryOrderPlaysAllItsRowsAtOneSpeedAndTempo) {
  std::vector<uint8_t> file = ReadFile(DataFolder + "/TUNDRA-1.S3M");
  openmpt::module song(file);
  ASSERT_GE(song.get_num_orders(), 20);
  EXPECT_LE(song.get_num_channels(), 16);
  EXPECT_NEAR(song.get_duration_seconds(), 20 * 7.68, 0.01);
  for (int order = 0; order < 20; ++order) {
    int pattern = song.get_order_pattern(order);
    ASSERT_EQ(song.get_pattern_num_rows(pattern), 64);
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < song.get_num_channels(); ++channel) {
        std::string effect = song.format_pattern_row_channel_command(
            pattern, row, channel, openmpt::module::command_effect);
        // No speed or tempo change, no pattern break, no position jump.
        for (char banned : {'A', 'B', 'C', 'T'}) {
          EXPECT_NE(effect[0], banned) << order << ":" << row << " channel " << channel;
        }
      }
    }
  }
  // The played rows follow the orders one after another: MusicTime.
  song.set_position_order_row(9, 32);
  EXPECT_EQ(song.get_current_order(), 9);
  EXPECT_EQ(song.get_current_row(), 32);
}

// The rows of an order on which any channel plays the instrument.
std::vector<int> RowsWith(openmpt::module& song, int order, int instrument, int from, int to) {
  std::vector<int> rows;
  int pattern = song.get_order_pattern(order);
  for (int row = from; row < to; ++row) {
    for (int channel = 0; channel < song.get_num_channels(); ++channel) {
      if (song.get_pattern_row_channel_command(pattern, row, channel,
                                               openmpt::module::command_instrument) == instrument) {
        rows.push_back(row);
        break;
      }
    }
  }
  return rows;
}

TEST(Music, HitsLandWhereThePicturesFlashAndTheScrollerGetsItsBeat) {
  std::vector<uint8_t> file = ReadFile(DataFolder + "/TUNDRA-1.S3M");
  openmpt::module song(file);
  const int stab = 10, kick = 1;
  const std::vector<int> flashes{0, 2, 4, 16, 18};
  EXPECT_EQ(RowsWith(song, 4, stab, 0, 32), flashes);
  EXPECT_EQ(RowsWith(song, 9, stab, 0, 32), flashes);
  std::vector<int> later;
  for (int row : flashes) later.push_back(row + 32);
  EXPECT_EQ(RowsWith(song, 5, stab, 32, 64), later);
  // The scroller (17:0 - 18:31): a kick on every fourth row.
  for (int order : {17, 18}) {
    std::vector<int> kicks = RowsWith(song, order, kick, 0, order == 17 ? 64 : 32);
    for (int row = 0; row < (order == 17 ? 64 : 32); row += 4) {
      EXPECT_NE(std::find(kicks.begin(), kicks.end(), row), kicks.end()) << order << ":" << row;
    }
  }
}

// The module played once through as the show renders it (libopenmpt,
// 16-bit stereo at the default 44100 Hz, blocks of 32 frames, no dither),
// every block tagged with the order it plays.
struct Rendering {
  std::vector<int16_t> samples;  // interleaved stereo
  std::vector<int> orders;       // per block of 32 frames
};
constexpr int Rate = 44100, BlockFrames = 32;

Rendering RenderAsTheShowDoes(const std::vector<uint8_t>& file) {
  openmpt::module song(file, std::clog, {{"dither", "0"}});
  Rendering r;
  std::vector<int16_t> block(BlockFrames * 2);
  while (size_t got = song.read_interleaved_stereo(Rate, BlockFrames, block.data())) {
    r.orders.push_back(song.get_current_order());
    r.samples.insert(r.samples.end(), block.begin(), block.begin() + got * 2);
  }
  return r;
}

// The RMS level of each order in dB below full scale.
std::vector<double> OrderLevels(const Rendering& r) {
  std::vector<double> sum(20), count(20);
  for (size_t b = 0; b < r.orders.size(); ++b) {
    int order = r.orders[b];
    if (order < 0 || order >= 20) continue;
    for (size_t i = b * BlockFrames * 2; i < (b + 1) * BlockFrames * 2 && i < r.samples.size();
         ++i) {
      sum[order] += double(r.samples[i]) * r.samples[i], ++count[order];
    }
  }
  std::vector<double> db(20);
  for (int o = 0; o < 20; ++o) db[o] = 10 * std::log10(sum[o] / count[o] / (32768.0 * 32768.0));
  return db;
}

TEST(Music, LoudnessFollowsTheFormWithMidnightTheLoudest) {
  std::vector<double> db = OrderLevels(RenderAsTheShowDoes(ReadFile(DataFolder + "/TUNDRA-1.S3M")));
  std::string levels;
  for (int o = 0; o < 20; ++o) levels += std::to_string(o) + ": " + std::to_string(db[o]) + "  ";
  double loudest = -1e9, quietest = 1e9;
  for (int o = 1; o <= 18; ++o) {
    if (o != 9) {
      EXPECT_GE(db[9] - db[o], 2.0) << "order " << o << "\n" << levels;
    }
    loudest = std::max(loudest, db[o]), quietest = std::min(quietest, db[o]);
  }
  EXPECT_GE(loudest - quietest, 6.0) << levels;
  // A quiet opening that builds; a calmer middle while the tree's lights grow.
  EXPECT_LT(db[0], db[4]) << levels;
  EXPECT_LT(db[1], db[3]) << levels;
  EXPECT_LT(std::max(db[15], db[16]), std::min({db[12], db[13], db[14], db[17]})) << levels;
}

// The burst sample as the show plays it over the music: rate 22050, volume
// 64, centred, through the show's own sample mixer at 44100 Hz.
std::vector<int32_t> BurstAsTheShowMixesIt(const std::vector<uint8_t>& sample) {
  sound::Instrument burst;
  burst.data = reinterpret_cast<const int8_t*>(sample.data());
  burst.length = static_cast<uint16_t>(sample.size());
  sound::SampleChannels channels{};
  sound::ApplyCommand(channels, {sound::CommandKind::kSetVolume, 0, 64}, Rate);
  channels[0].instrument = &burst;
  sound::ApplyCommand(channels, {sound::CommandKind::kPlaySound, 0, 22050}, Rate);
  std::vector<int32_t> mix(sample.size() * 2 * 2 + 64, 0);
  sound::MixSamples(channels, mix.data(), static_cast<uint32_t>(mix.size() / 2));
  return mix;
}

TEST_F(BuiltLibrary, MusicLeavesHeadroomForAFireworkBurst) {
  Rendering music = RenderAsTheShowDoes(ReadFile(DataFolder + "/TUNDRA-1.S3M"));
  int musicPeak = 0;
  for (int16_t v : music.samples) musicPeak = std::max(musicPeak, std::abs(int(v)));
  std::vector<int32_t> burst = BurstAsTheShowMixesIt(Entry("NY-HLOP.SMP"));
  int burstPeak = 0;
  for (int32_t v : burst) burstPeak = std::max(burstPeak, std::abs(v));
  EXPECT_GT(burstPeak, 10000);
  // A burst anywhere in the song, even where Esc has moved the fireworks to, stays clear of
  // full scale.
  EXPECT_LT(musicPeak + burstPeak, 32767 * 95 / 100) << musicPeak << " + " << burstPeak;
}

TEST(Music, TheShowsSoundNeverReachesFullScale) {
  // The whole show, bursts and all, captured headless from the built data.
  fs::path wav =
      fs::temp_directory_path() / ("permafrost-mix-" + std::to_string(getpid()) + ".wav");
  std::string capture = std::string(PERMAFROST_BINARY_DIR) + "/tools/capture/permafrost-capture";
  ASSERT_EQ(std::system(("'" + capture + "' --data '" + DataFolder + "' --wav '" + wav.string() +
                         "' > /dev/null")
                            .c_str()),
            0);
  std::vector<uint8_t> bytes = ReadFile(wav.string());
  fs::remove(wav);
  ASSERT_GT(bytes.size(), 44u);
  int peak = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
    peak = std::max(peak, std::abs(int(int16_t(bytes[i] | bytes[i + 1] << 8))));
  }
  EXPECT_LT(peak, 32767 * 95 / 100);
}

TEST(Music, TheEndFadesWithThePictureThenSilenceToTheLoop) {
  Rendering r = RenderAsTheShowDoes(ReadFile(DataFolder + "/TUNDRA-1.S3M"));
  // The finale's palette loses a 256th of its brightness per retrace from
  // 19:0 and shows black from level 4 down: from retrace 251, row 30.
  const double retracesPerRow = 0.12 * 125875 / 1796;
  const int black = static_cast<int>(std::ceil(251 / retracesPerRow));
  ASSERT_EQ(black, 30);
  auto rowPeak = [&](int row) {
    size_t from = static_cast<size_t>((19 * 64 + row) * 0.12 * Rate) * 2;
    size_t to = static_cast<size_t>((19 * 64 + row + 1) * 0.12 * Rate) * 2;
    int top = 0;
    for (size_t i = from; i < to && i < r.samples.size(); ++i) {
      top = std::max(top, std::abs(int(r.samples[i])));
    }
    return top;
  };
  EXPECT_GT(rowPeak(0), 3000);
  EXPECT_GT(rowPeak(black - 3), 50) << "still fading with the picture";
  EXPECT_LT(rowPeak(black - 3) * 5, rowPeak(0));
  for (int row = black + 1; row < 64; ++row) EXPECT_EQ(rowPeak(row), 0) << "19:" << row;
}

TEST(Music, RisersRunOntoHits) {
  std::vector<s3m::Instrument> instruments = content::MakeInstruments();
  const s3m::Instrument& riser = instruments[content::Riser - 1];
  const double rows = riser.data.size() / double(riser.c2Speed) / 0.12;
  EXPECT_NEAR(rows, 16, 0.01);
  std::vector<uint8_t> file = ReadFile(DataFolder + "/TUNDRA-1.S3M");
  openmpt::module song(file);
  int risers = 0;
  for (int order = 0; order < 20; ++order) {
    for (int row : RowsWith(song, order, content::Riser, 0, 64)) {
      ++risers;
      int end = order * 64 + row + static_cast<int>(std::lround(rows));
      std::vector<int> hits = RowsWith(song, end / 64, content::Stab, end % 64, end % 64 + 1);
      EXPECT_EQ(hits.size(), 1u) << "the riser from " << order << ":" << row << " ends on nothing";
    }
  }
  EXPECT_GE(risers, 2);
  // At its loudest as it ends.
  int lastTenth = 0, before = 0;
  for (size_t i = 0; i < riser.data.size(); ++i) {
    int& top = i * 10 >= riser.data.size() * 9 ? lastTenth : before;
    top = std::max(top, std::abs(int(riser.data[i])));
  }
  EXPECT_GT(lastTenth, before);
}

// The pitch of one note of an instrument as libopenmpt plays it, in Hz:
// the lag of the strongest normalised autocorrelation near the expected
// period, refined between samples.
double PlayedPitch(uint8_t instrument, int pitch) {
  s3m::Song song;
  song.name = "tuning";
  song.channels = 1;
  song.instruments = content::MakeInstruments();
  song.patterns.resize(1);
  song.orders = {0};
  s3m::At(song.patterns[0], 0, 0) = {s3m::Note(pitch / 12, pitch % 12), instrument, 64, 0, 0};
  std::vector<uint8_t> bytes = s3m::WriteS3m(song);
  openmpt::module module(bytes);
  std::vector<float> left(Rate / 2), right(Rate / 2);
  module.read(Rate, left.size(), left.data(), right.data());
  std::vector<float> x(left.begin() + Rate / 10, left.begin() + Rate / 10 + Rate / 5);
  double period = Rate / (261.6255653 * std::pow(2.0, (pitch - 48) / 12.0));
  auto correlation = [&](int lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i + lag < x.size(); ++i) {
      xy += x[i] * x[i + lag], xx += x[i] * x[i], yy += x[i + lag] * x[i + lag];
    }
    return xy / std::sqrt(xx * yy);
  };
  int best = static_cast<int>(period);
  for (int lag = static_cast<int>(period * 0.95); lag <= static_cast<int>(period * 1.05); ++lag) {
    if (correlation(lag) > correlation(best)) best = lag;
  }
  double a = correlation(best - 1), b = correlation(best), c = correlation(best + 1);
  return Rate / (best + 0.5 * (a - c) / (a - 2 * b + c));
}

TEST(Music, PitchedInstrumentsAreInTuneWithTheLead) {
  auto cents = [](double f, double reference) { return 1200 * std::log2(f / reference); };
  const struct {
    uint8_t instrument;
    int pitch;
    const char* name;
  } voices[] = {{content::Bass, 26, "bass D-2"},   {content::Bass, 38, "bass D-3"},
                {content::Pad, 57, "strings A-4"}, {content::Pluck, 57, "pluck A-4"},
                {content::Pluck, 62, "pluck D-5"}, {content::Stab, 50, "stab D-4"}};
  for (const auto& v : voices) {
    double lead = PlayedPitch(content::Lead, v.pitch);
    EXPECT_NEAR(cents(PlayedPitch(v.instrument, v.pitch), lead), 0, 4) << v.name;
  }
}

// --- Importing a person's own files ------------------------------------

struct Import : ::testing::Test {
  fs::path folder;
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("permafrost-import-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Path(const char* name) { return (folder / name).string(); }
  int Tool(std::vector<std::string> arguments, std::string* said = nullptr) {
    std::ostringstream out, err;
    libtool::ToolOutput output{out, err};
    int status = libtool::RunLibraryTool(arguments, output);
    if (said) *said = out.str() + err.str();
    return status;
  }
};

TEST_F(Import, IndexedPngRoundTripsToTheSamePixelsAndColours) {
  const content::IndexedPicture house = *content::MakeCottage().front().preview;
  ASSERT_TRUE(content::WriteIndexedPng(Path("house.png"), 320, 200, house.palette, house.pixels));
  ASSERT_EQ(Tool({"picture", Path("house.png"), Path("HAUZE.BMP")}), libtool::kToolOk);
  std::vector<uint8_t> entry = ReadFile(Path("HAUZE.BMP"));
  ASSERT_EQ(entry.size(), 64850u);
  EXPECT_TRUE(std::equal(house.pixels.begin(), house.pixels.end(), entry.begin() + 850));
  for (int i = 0; i < 768; ++i) {
    EXPECT_EQ(entry[82 + i] >> 2, house.palette.bytes[i] >> 2) << "palette byte " << i;
  }
}

TEST_F(Import, TruecolourPngIsReducedToTheEntrysColours) {
  std::vector<uint8_t> rgb(320 * 200 * 3);
  for (int i = 0; i < 64000; ++i) {
    rgb[i * 3] = static_cast<uint8_t>(i % 320 * 255 / 319);
    rgb[i * 3 + 1] = static_cast<uint8_t>(i / 320 * 255 / 199);
    rgb[i * 3 + 2] = 128;
  }
  ASSERT_TRUE(content::WriteRgbPng(Path("sky.png"), 320, 200, rgb));
  ASSERT_EQ(Tool({"picture", Path("sky.png"), Path("HAUZE.BMP")}), libtool::kToolOk);
  std::vector<uint8_t> entry = ReadFile(Path("HAUZE.BMP"));
  ASSERT_EQ(entry.size(), 64850u);
  EXPECT_TRUE(std::all_of(entry.begin() + 850, entry.end(), [](uint8_t v) { return v < 32; }));
  // An unknown name takes the range it is given.
  ASSERT_EQ(Tool({"picture", "--colours", "100-115", Path("sky.png"), Path("MINE.BMP")}),
            libtool::kToolOk);
  entry = ReadFile(Path("MINE.BMP"));
  EXPECT_TRUE(std::all_of(entry.begin() + 850, entry.end(),
                          [](uint8_t v) { return v >= 100 && v <= 115; }));
}

TEST_F(Import, RefusesPicturesThatDoNotFit) {
  std::vector<uint8_t> rgb(100 * 50 * 3, 7);
  ASSERT_TRUE(content::WriteRgbPng(Path("small.png"), 100, 50, rgb));
  std::string said;
  EXPECT_EQ(Tool({"picture", Path("small.png"), Path("HAUZE.BMP")}, &said), libtool::kToolBadInput);
  EXPECT_NE(said.find("must be 320 x 200"), std::string::npos) << said;
  EXPECT_EQ(Tool({"bitmap", Path("small.png"), Path("NY-HB.RAW")}, &said), libtool::kToolBadInput);
  EXPECT_EQ(Tool({"picture", "--colours", "40-20", Path("small.png"), Path("X.BMP")}, &said),
            libtool::kToolUsage);
  EXPECT_EQ(Tool({"picture", Path("missing.png"), Path("X.BMP")}, &said), libtool::kToolBadInput);
  // An indexed picture whose colours leave the entry's range.
  content::Palette palette;
  std::vector<uint8_t> indices(64000, 200);
  ASSERT_TRUE(content::WriteIndexedPng(Path("wide.png"), 320, 200, palette, indices));
  EXPECT_EQ(Tool({"picture", Path("wide.png"), Path("HAUZE.BMP")}, &said), libtool::kToolBadInput);
  EXPECT_NE(said.find("colour 200"), std::string::npos) << said;
}

TEST_F(Import, BitmapRoundTripsToTheSameBits) {
  const content::ContentEntry made = content::MakeGreetingBitmap().front();
  const content::IndexedPicture& ink = *made.preview;
  ASSERT_TRUE(content::WriteIndexedPng(Path("hb.png"), 320, 200, ink.palette, ink.pixels));
  ASSERT_EQ(Tool({"bitmap", Path("hb.png"), Path("NY-HB.RAW")}), libtool::kToolOk);
  EXPECT_EQ(ReadFile(Path("NY-HB.RAW")), made.bytes);
}

void WriteWave(const std::string& path, int rate, int channels, const std::vector<int16_t>& data) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(data.size() * 2);
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(channels);
  u32(rate), u32(rate * channels * 2), u16(channels * 2), u16(16), out.write("data", 4), u32(bytes);
  out.write(reinterpret_cast<const char*>(data.data()), bytes);
}

TEST_F(Import, SampleIsMadeMonoAt22050HzIn8BitSigned) {
  // One second of 441 Hz at 44100 Hz in stereo, half loud.
  std::vector<int16_t> data;
  for (int i = 0; i < 44100; ++i) {
    auto v =
        static_cast<int16_t>(std::lround(16384 * std::sin(2 * std::numbers::pi * 441 * i / 44100)));
    data.push_back(v), data.push_back(v);
  }
  WriteWave(Path("tone.wav"), 44100, 2, data);
  ASSERT_EQ(Tool({"sample", Path("tone.wav"), Path("TONE.SMP")}), libtool::kToolOk);
  std::vector<uint8_t> sample = ReadFile(Path("TONE.SMP"));
  ASSERT_EQ(sample.size(), 22050u);
  int top = 0, crossings = 0;
  for (size_t i = 1000; i < 21000; ++i) {
    int a = static_cast<int8_t>(sample[i - 1]), b = static_cast<int8_t>(sample[i]);
    top = std::max(top, std::abs(b));
    crossings += (a < 0) != (b < 0);
  }
  EXPECT_NEAR(top, 64, 3);
  EXPECT_NEAR(crossings, 2 * 441 * 20000 / 22050, 4);
  // Three seconds do not fit.
  WriteWave(Path("long.wav"), 22050, 1, std::vector<int16_t>(3 * 22050, 100));
  std::string said;
  EXPECT_EQ(Tool({"sample", Path("long.wav"), Path("LONG.SMP")}, &said), libtool::kToolBadInput);
  EXPECT_NE(said.find("65518"), std::string::npos) << said;
}

}  // namespace
