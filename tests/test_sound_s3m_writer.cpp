/*
 * Checks written modules from three sides: packed bytes against a row worked out by hand, whole
 * files read back through libopenmpt and the openmpt123 program, and songs that must be turned
 * down. Whole songs start from TestSong, are altered where a test needs it, and then go through
 * the writer. Decoded holds the library's handle for the length of a test, which must see that it
 * is not null before asking it anything. A refusal shows as a text from CheckSong and as no bytes
 * from WriteS3m.
 */
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <string>

#include "sound_fixture.h"

namespace {

struct Decoded {
  openmpt_module* module = nullptr;
  explicit Decoded(const std::vector<uint8_t>& bytes) {
    // The log and error callbacks discard their messages, so a file that cannot be loaded shows
    // only as a null module.
    module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                nullptr, openmpt_error_func_ignore, nullptr,
                                                nullptr, nullptr, nullptr);
  }
  ~Decoded() { openmpt_module_destroy(module); }
  std::string Metadata(const char* key) const {
    const char* value = openmpt_module_get_metadata(module, key);
    std::string text = value != nullptr ? value : "";
    // The library allocated the string and must free it, which is why the text is copied first.
    openmpt_free_string(value);
    return text;
  }
  int Command(int pattern, int row, int channel, int command) const {
    return openmpt_module_get_pattern_row_channel_command(module, pattern, row, channel, command);
  }
};

TEST(S3mWriter, PacksOnlyTheCellsThatHoldSomething) {
  s3m::Pattern pattern;
  s3m::At(pattern, 0, 1) = {s3m::Note(4, 0), 1, s3m::kNoVolume, 0, 0};
  s3m::At(pattern, 0, 3) = {s3m::kNoNote, 0, 32, s3m::kSetSpeed, 3};
  s3m::At(pattern, 2, 0).effect = s3m::kPatternBreak;
  const std::vector<uint8_t> packed = s3m::PackPattern(pattern, 4);
  // The low five bits of a cell's first byte are the channel, and the high bits tell what follows:
  // 0x20 note and instrument, 0x40 volume, 0x80 effect. So 0xC3 is channel 3 with volume 32 and
  // effect 1, 3. A zero ends the row.
  const std::vector<uint8_t> row0 = {0x21, 0x40, 1, 0xC3, 32, 1, 3, 0};
  // Length word 2, row 0 takes 8, row 1 takes 1, row 2 takes 4, and rows 3 to 63 one zero each: 76
  // bytes. An assertion, because the lines below index into them.
  ASSERT_EQ(packed.size(), 2u + row0.size() + 1 + 4 + 61);
  EXPECT_EQ(packed[0] | packed[1] << 8, static_cast<int>(packed.size()));
  EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 2, packed.begin() + 10), row0);
  EXPECT_EQ(packed[10], 0);  // row 1: empty
  EXPECT_EQ(std::vector<uint8_t>(packed.begin() + 11, packed.begin() + 14),
            (std::vector<uint8_t>{0x80, s3m::kPatternBreak, 0}));
  EXPECT_EQ(packed[14], 0);
}

TEST(S3mWriter, ModuleReadsBackInAPlayerWeDidNotWrite) {
  s3m::Song song = TestSong(6, 3, 150, 2, {1, 0, s3m::kOrderSkip, 1});
  song.name = "Round Trip";
  song.instruments[0].c2Speed = 16726;
  s3m::At(song.patterns[1], 7, 5) = {s3m::Note(5, 9), 1, 20, s3m::kJumpToOrder, 2};
  const std::vector<uint8_t> bytes = s3m::WriteS3m(song);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.size() % 16, 0u);
  EXPECT_EQ(std::string(bytes.begin() + 0x2C, bytes.begin() + 0x30), "SCRM");

  Decoded decoded(bytes);
  ASSERT_NE(decoded.module, nullptr);
  EXPECT_EQ(decoded.Metadata("type"), "s3m");
  EXPECT_EQ(decoded.Metadata("title"), "Round Trip");
  EXPECT_EQ(openmpt_module_get_num_channels(decoded.module), 6);
  // The skip marker counts as an order of its own.
  EXPECT_EQ(openmpt_module_get_num_orders(decoded.module), 4);
  EXPECT_EQ(openmpt_module_get_order_pattern(decoded.module, 0), 1);
  EXPECT_EQ(openmpt_module_get_num_patterns(decoded.module), 2);
  EXPECT_EQ(openmpt_module_get_num_samples(decoded.module), 1);
  // The player counts notes from 1 and an octave higher than the file: octave 5, note 9 becomes 60
  // + 9 + 1 + 12 = 82.
  EXPECT_EQ(decoded.Command(1, 7, 5, OPENMPT_MODULE_COMMAND_NOTE), 12 * 5 + 9 + 1 + 12);
  EXPECT_EQ(decoded.Command(1, 7, 5, OPENMPT_MODULE_COMMAND_INSTRUMENT), 1);
  EXPECT_EQ(decoded.Command(1, 7, 5, OPENMPT_MODULE_COMMAND_VOLUME), 20);
  EXPECT_EQ(decoded.Command(1, 7, 5, OPENMPT_MODULE_COMMAND_PARAMETER), 2);
  EXPECT_EQ(decoded.Command(0, 0, 0, OPENMPT_MODULE_COMMAND_INSTRUMENT), 1);
  EXPECT_EQ(decoded.Command(0, 1, 0, OPENMPT_MODULE_COMMAND_INSTRUMENT), 0);
}

TEST(S3mWriter, Openmpt123AcceptsTheFile) {
  const std::string path = std::filesystem::temp_directory_path() /
                           ("permafrost-s3m-" + std::to_string(::getpid()) + ".s3m");
  ASSERT_EQ(s3m::SaveS3m(TestSong(4, 6, 125, 3, {0, 1, 2}), path), "");
  // The quotes keep a path with spaces in one piece, and error output joins the pipe so that a
  // failure can print it.
  std::FILE* pipe = ::popen(("openmpt123 --info '" + path + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) output += line;
  // Holds the shell's exit status, so a program that is not installed fails here as well.
  const int status = ::pclose(pipe);
  std::filesystem::remove(path);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Type.......: s3m"), std::string::npos) << output;
  EXPECT_NE(output.find("Orders.....: 3"), std::string::npos) << output;
  EXPECT_NE(output.find("Channels...: 4"), std::string::npos) << output;
}

TEST(S3mWriter, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* what;
    void (*spoil)(s3m::Song&);
  };
  // Several values are the first beyond a limit: 33 channels where 32 fit, volume 65 above 64.
  const Case cases[] = {
      {"no orders", [](s3m::Song& s) { s.orders.clear(); }},
      {"33 channels", [](s3m::Song& s) { s.channels = 33; }},
      {"order beyond the patterns", [](s3m::Song& s) { s.orders.push_back(7); }},
      {"loop beyond the sample", [](s3m::Song& s) { s.instruments[0].loopEnd = 300; }},
      {"note on a disabled channel", [](s3m::Song& s) { s3m::At(s.patterns[0], 1, 9).note = 0; }},
      {"unknown instrument", [](s3m::Song& s) { s3m::At(s.patterns[0], 1, 0).instrument = 2; }},
      {"volume 65", [](s3m::Song& s) { s3m::At(s.patterns[0], 1, 0).volume = 65; }},
  };
  for (const Case& c : cases) {
    s3m::Song song = TestSong(4, 6, 125, 1, {0});
    // The unspoiled song must pass, or a refusal below could have another cause than the one
    // spoiled thing.
    ASSERT_EQ(s3m::CheckSong(song), "");
    c.spoil(song);
    EXPECT_NE(s3m::CheckSong(song), "") << c.what;
    EXPECT_TRUE(s3m::WriteS3m(song).empty()) << c.what;
  }
}

}  // namespace
