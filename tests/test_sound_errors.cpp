// The error report: each failure ends the program with its message, after
// the sound has been shut down.
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "driver/driver.h"
#include "sound/error_report.h"
#include "sound/library_sample.h"
#include "sound/mixer.h"
#include "sound/system.h"
#include "sound_fixture.h"

namespace {

using SoundErrors = SoundShow;

// Each text cell is two bytes, the character at the even offset and its attribute after it, so row
// 1 starts at byte 160. On a blank row find_last_not_of returns npos, and adding 1 wraps to 0,
// which gives an empty string.
std::string ScreenLine(int row) {
  std::string line;
  for (int column = 0; column < 80; ++column)
    line.push_back(static_cast<char>(pc::TextPeek((row * 80 + column) * 2)));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Enter twice: the capture device at 44100 Hz.
int RunShow(SoundShow& show) {
  // Only the script is replaced. The position in it, nextKey, stays as it was, so a caller that
  // runs more than one show sets it to 0 first.
  show.backend.script = {{0, pc::kKeyEnter}, {0, pc::kKeyEnter}};
  return driver::RunProgram();
}

// The temporary stream closes at the end of the statement, so the whole file is on disk when the
// function returns.
void WriteBytes(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

TEST_F(SoundErrors, StartUpFailuresEndWithTheirMessage) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as their
    // argument.
    void (*prepare)(SoundShow&);
    const char* message;
  };
  const Case cases[] = {
      {"no module file", [](SoundShow&) {}, "MIDAS Error: File does not exist"},
      {"garbage", [](SoundShow&) { WriteBytes("TUNDRA-1.S3M", std::string(3000, '\x5A')); },
       "MIDAS Error: Invalid module file"},
      {"empty file", [](SoundShow&) { WriteBytes("TUNDRA-1.S3M", ""); },
       "MIDAS Error: File read error"},
      {"a folder", [](SoundShow&) { std::filesystem::create_directory("TUNDRA-1.S3M"); },
       "MIDAS Error: File read error"},
      {"a FIFO", [](SoundShow&) { mkfifo("TUNDRA-1.S3M", 0600); }, "MIDAS Error: File read error"},
      {"/dev/zero",
       [](SoundShow&) { std::filesystem::create_symlink("/dev/zero", "TUNDRA-1.S3M"); },
       "MIDAS Error: File read error"},
      {"cut short",
       [](SoundShow& s) {
         // A valid module is saved first and then cut, so the failure comes from the missing bytes
         // and not from the format check that the garbage case meets.
         s.Save(TestSong(4, 6, 125, 1, {0}));
         std::filesystem::resize_file("TUNDRA-1.S3M", 300);
       },
       "MIDAS Error: File read error"},
      {"above 16 MB",
       [](SoundShow& s) {
         s.Save(TestSong(4, 6, 125, 1, {0}));
         // One byte over the limit. Growing the file pads it with zeros and leaves the valid
         // module at its start, so only the size is wrong.
         std::filesystem::resize_file("TUNDRA-1.S3M", 16 * 1024 * 1024 + 1);
       },
       "MIDAS Error: Out of conventional memory"},
      {"21 channels", [](SoundShow& s) { s.Save(TestSong(21, 6, 125, 1, {0})); },
       "MIDAS Error: Invalid channel number"},
  };
  for (const Case& c : cases) {
    // The previous case may have left a file, a folder, a FIFO or a link under this name, and
    // making the next one would fail on it. For the link to /dev/zero only the link goes.
    std::filesystem::remove_all("TUNDRA-1.S3M");
    c.prepare(*this);
    // Standard output is compared in full below, so each case has to start without the message of
    // the one before.
    pc::ResetMachine();
    pc::SetBackend(&backend);
    backend.nextKey = 0;
    driver::ResetShowState();
    EXPECT_EQ(RunShow(*this), 1) << c.what;
    EXPECT_EQ(pc::CapturedStdout(), std::string(c.message) + "\n") << c.what;
    EXPECT_EQ(pc::M().videoMode, pc::kModeText) << c.what;
    EXPECT_EQ(ScreenLine(0), c.message) << c.what;
    EXPECT_FALSE(sound::System.initialised) << c.what;
    EXPECT_TRUE(sound::System.modules.empty()) << c.what;
  }
}

TEST_F(SoundErrors, EscInTheSetUpMenuEndsWithABlankScreen) {
  // Esc at the first question, then Esc at the second after one Enter.
  for (const std::vector<pc::ScriptedKey>& keys :
       {std::vector<pc::ScriptedKey>{{0, pc::kKeyEsc}},
        std::vector<pc::ScriptedKey>{{0, pc::kKeyEnter}, {0, pc::kKeyEsc}}}) {
    pc::ResetMachine();
    pc::SetBackend(&backend);
    backend.script = keys;
    backend.nextKey = 0;
    EXPECT_EQ(driver::RunProgram(), 0);
    EXPECT_EQ(pc::CapturedStdout(), "");
    for (uint32_t cell = 0; cell < pc::kTextPageSize; cell += 2) {
      // Both halves of the cell count: a space with another attribute could still show as a
      // coloured block.
      ASSERT_EQ(pc::TextPeek(cell), ' ');
      ASSERT_EQ(pc::TextPeek(cell + 1), 0x07);
    }
    EXPECT_FALSE(sound::System.initialised);
  }
}

TEST_F(SoundErrors, FatalStopSilencesTheCaptureDevice) {
  Save(TestSong(4, 6, 125, 1, {0}));
  StartMusic();
  size_t frames = 0;
  sound::SetCaptureSink(
      [](const int16_t*, size_t count, void* context) { *static_cast<size_t*>(context) += count; },
      &frames);
  Retraces(2);
  // Proves that frames do reach the sink while the music plays; without this the zero at the end
  // would mean nothing.
  EXPECT_GT(frames, 0u);
  EXPECT_EQ(ExitStatus([] { pc::FatalStop("Yesss! No X-M-S!", 1); }), 1);
  // Cleared after the stop, so only frames from the two retraces that follow can be counted.
  frames = 0;
  Retraces(2);
  EXPECT_EQ(frames, 0u);
  EXPECT_TRUE(sound::System.modules.empty());
}

// A data library with one entry of the given size; it copies whole words.
struct FakeLibrary {
  // The loader takes plain functions without a context, so the size goes in and the written count
  // comes out through statics.
  static inline uint32_t size = 0;
  static inline uint32_t written = 0;
  static uint32_t EntrySize(uint16_t, std::string_view) { return size; }
  static void Load(uint16_t, std::string_view, uint8_t* destination, uint16_t count) {
    // Rounds up to an even count: 4097 writes 4098 bytes, 4096 stays. The destination therefore
    // needs one spare byte after an odd entry. The sum is made in unsigned int, so it cannot wrap
    // at 16 bits.
    written = (count + 1u) & ~1u;
    for (uint32_t i = 0; i < written; ++i) destination[i] = static_cast<uint8_t>(i * 7);
  }
};

TEST_F(SoundErrors, SampleEntriesUpTo65519BytesLoadOddSizesToo) {
  Save(TestSong(4, 6, 125, 1, {0}));
  StartMusic();
  for (const uint32_t size : {4097u, 65519u, 4096u, 1u}) {
    FakeLibrary::size = size;
    uint16_t handle = 0;
    ASSERT_EQ(sound::LoadSampleFrom({&FakeLibrary::EntrySize, &FakeLibrary::Load}, 1, "NY-HLOP.SMP",
                                    0, &handle),
              sound::kOk);
    EXPECT_EQ(FakeLibrary::written, (size + 1) & ~1u);
    // Handles count from 1, the table from 0.
    const sound::Instrument& instrument = sound::Instruments[handle - 1];
    // The length is that of the entry, without the padding byte that Load adds to odd sizes.
    EXPECT_EQ(instrument.length, size);
    EXPECT_FALSE(instrument.loop);
    EXPECT_EQ(instrument.volume, 64);
    // The last byte shows that the entry arrived to its end: for 65519 bytes it is 65518 * 7,
    // which is 130 modulo 256.
    EXPECT_EQ(static_cast<uint8_t>(instrument.data[size - 1]),
              static_cast<uint8_t>((size - 1) * 7));
  }
  // One byte past the largest size accepted above. Check ends the program on the error, so the
  // call runs inside ExitStatus.
  FakeLibrary::size = 65520;
  const int status = ExitStatus([] {
    uint16_t handle = 0;
    sound::Check(sound::LoadSampleFrom({&FakeLibrary::EntrySize, &FakeLibrary::Load}, 1,
                                       "NY-HLOP.SMP", 0, &handle));
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pc::CapturedStdout(), "MIDAS Error: Invalid instrument in module\n");
  EXPECT_FALSE(sound::System.initialised);
}

TEST_F(SoundErrors, LoopedSampleLoopsOverTheWholeEntry) {
  Save(TestSong(4, 6, 125, 1, {0}));
  StartMusic();
  FakeLibrary::size = 301;
  uint16_t handle = 0;
  ASSERT_EQ(
      sound::LoadSampleFrom({&FakeLibrary::EntrySize, &FakeLibrary::Load}, 1, "X", 1, &handle),
      sound::kOk);
  const sound::Instrument& instrument = sound::Instruments[handle - 1];
  EXPECT_TRUE(instrument.loop);
  EXPECT_EQ(instrument.loopStart, 0);
  // The end is one past the last byte played: 301 for bytes 0 to 300, not the 302 that Load wrote.
  EXPECT_EQ(instrument.loopEnd, 301);
}

TEST_F(SoundErrors, DeviceOperationCodes) {
  uint8_t data[4] = {1, 2, 3, 4};
  sound::DeviceSample sample;
  sample.data = data;
  sample.length = 4;
  uint16_t handle = 0;
  // These two calls must come before Initialise, as their codes depend on the device not being up
  // yet.
  EXPECT_EQ(sound::DeviceSetVolume(0, 64), sound::kChannelsNotOpen);
  EXPECT_EQ(sound::DeviceOpenChannels(20), sound::kHardwareFailure);  // not initialised
  sound::Initialise();
  EXPECT_EQ(sound::DeviceOpenChannels(33), sound::kInvalidChannel);
  // Opens channels 0 to 19, which is why 19 is accepted below and 20 is refused.
  sound::OpenChannels(20);
  ASSERT_EQ(sound::DeviceAddSample(sample, &handle), sound::kOk);
  EXPECT_EQ(handle, 1);
  sample.type = 2;
  EXPECT_EQ(sound::DeviceAddSample(sample, &handle), sound::kInvalidSampleType);
  EXPECT_EQ(sound::DeviceSetInstrument(20, 1), sound::kInvalidChannel);
  EXPECT_EQ(sound::DeviceSetInstrument(0, 0), sound::kInvalidInstrumentHandle);
  // The sample refused for its type took no handle, so 1 is still the only valid one.
  EXPECT_EQ(sound::DeviceSetInstrument(0, 2), sound::kInvalidInstrumentHandle);
  EXPECT_EQ(sound::DeviceSetInstrument(19, 1), sound::kOk);
  EXPECT_EQ(sound::DevicePlaySound(20, 22050), sound::kInvalidChannel);
  // Playing needs a module, while stopping or freeing null succeeds and does nothing that counts
  // as an error.
  EXPECT_EQ(sound::PlayerPlayModule(nullptr), sound::kInvalidModule);
  EXPECT_EQ(sound::PlayerStopModule(nullptr), sound::kOk);
  EXPECT_EQ(sound::PlayerFreeModule(nullptr), sound::kOk);
}

}  // namespace
