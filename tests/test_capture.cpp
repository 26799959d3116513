// The whole show, end to end, recorded by permafrost-capture on the default data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "file_watch.h"
#include "s3m/s3m_writer.h"
#include "sound_fixture.h"

// POSIX leaves it to the program to declare this variable; StartCapture copies it to build the
// child's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(PERMAFROST_BINARY_DIR) / "tools/capture/permafrost-capture";
const fs::path kData = fs::path(PERMAFROST_BINARY_DIR) / "data";

// Starts the capture on the data folder with its standard error going to
// errorFile (when given) and PATH set to path (when given); with ownGroup it
// leads a process group of its own, as a shell's foreground job does.
pid_t StartCapture(std::vector<std::string> args, const fs::path& data = kData,
                   const fs::path& errorFile = {}, const std::string& path = {},
                   bool ownGroup = false) {
  // The program's path becomes argv[0] and the data folder comes ahead of the test's own
  // arguments. The pointers gathered next point into these strings, so args must not change again
  // before the spawn.
  args.insert(args.begin(), {kBinary.string(), "--data", data.string()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // With a path given, the inherited PATH is left out so that the one added below is the only
    // one the child sees.
    if (path.empty() || std::string(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
  }
  if (!path.empty()) env.push_back("PATH=" + path);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errorFile.empty()) {
    // Opened in the child as descriptor 2 and truncated, so a second capture in the same test
    // starts with an empty error file.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose number is the child's own pid, which is what lets a test
    // signal the whole job with kill(-pid).
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno, and doesn't search PATH, so the
  // full path in argv[0] is needed. A failed start comes back as -1, which WaitExit passes on as
  // -1.
  const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The exit status, or -1 when the process was killed.
int WaitExit(pid_t pid) {
  int status = 0;
  // The pid is tested first because waitpid(-1) would wait for any child of the test, not report
  // the failed start.
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For tests that look only at the status; the capture's messages go to the test's own standard
// error.
int RunCapture(std::vector<std::string> args) { return WaitExit(StartCapture(std::move(args))); }

// One "frame" line of the log. The screen is kept as the checksum text the log gives, so equal
// strings stand for equal screens.
struct Frame {
  uint64_t retrace;
  bool graphics;
  uint32_t music;
  std::string screen;
};

// Retrace and music time where a run starts and ends. They stay 0 until the matching log line is
// read, so a run that was cut short keeps end = 0.
struct RunRecord {
  uint64_t start = 0, end = 0;
  uint32_t startMusic = 0, endMusic = 0;
};

struct Log {
  std::vector<std::string> lines;
  std::vector<Frame> frames;
  std::map<int, RunRecord> runs;
  std::vector<int> order;  // run numbers as they start
};

// Finds " name=" with its leading space, so a name can't match the tail of a longer one; the + 2
// steps over the space and the equals sign. For the last field find returns npos, and substr then
// stops at the end of the line. An absent field gives an empty string.
std::string Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return {};
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

// Keeps each line as it stands for whole-log comparisons and also parses the "frame" and "run"
// kinds. A number field that is absent makes stoul or stoull throw, which fails the test instead
// of passing as 0.
Log ReadLog(const fs::path& path) {
  Log log;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    log.lines.push_back(line);
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "frame") {
      Frame f;
      words >> f.retrace;
      f.graphics = Field(line, "mode") == "13h";
      f.music = static_cast<uint32_t>(std::stoul(Field(line, "music")));
      f.screen = Field(line, "screen");
      log.frames.push_back(f);
    } else if (kind == "run") {
      int n = 0;
      std::string what;
      words >> n >> what;
      const uint64_t retrace = std::stoull(Field(line, "retrace"));
      const auto music = static_cast<uint32_t>(std::stoul(Field(line, "music")));
      // Any word but "start" counts as the end of the run. Only starts enter the order, so its
      // size is the number of runs begun.
      if (what == "start") {
        log.runs[n].start = retrace;
        log.runs[n].startMusic = music;
        log.order.push_back(n);
      } else {
        log.runs[n].end = retrace;
        log.runs[n].endMusic = music;
      }
    }
  }
  return log;
}

// Reads in binary so that pictures and sound come back byte for byte. A file that can't be opened
// gives an empty string, so callers check a size or compare with known content.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t stops a byte of 0x80 or more from being sign-extended over the higher
  // ones. Bytes 2C 01 00 00 give 300. The caller must make sure that at + 4 bytes exist.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The byte order of PNG's header fields.
uint32_t Be32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// Counts line ends, so a last line still being written is not included.
size_t LineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// A song whose rows last 19 seconds: run 1 would end after 82 minutes.
s3m::Song SlowSong() { return TestSong(4, 254, 33, 1, {0, 0, 0, 0, 0}); }

// crc32 of 64000 zero bytes: a black mode 13h screen.
const std::string kBlackScreen = "7dc291ab";

// Music times at which runs 1 to 17 end, counted as order * 64 + row: 256 is 4:00, and 1279 is
// 19:63, the last row of the twentieth order.
constexpr uint32_t kEndTimes[17] = {256, 288, 352, 384, 512, 576,  608,  640, 704,
                                    736, 768, 832, 896, 960, 1088, 1184, 1279};

struct Capture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // A failed ASSERT here skips the test body, but TearDown still runs, with dir empty; that is
    // why it checks dir before removing anything.
    ASSERT_TRUE(fs::exists(kData / "DEMO.LIB")) << "the build makes the default data in " << kData;
    // The process number and the test's name keep tests that run at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() /
          ("permafrost-capture-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  fs::path File(const std::string& name) const { return dir / name; }

  // A data folder of the test's own: the default library and either the
  // default module or the given song.
  fs::path Data(const s3m::Song* song = nullptr) const {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // copy_file throws when the target exists, so a test that calls Data again has to remove the
    // folder first.
    fs::copy_file(kData / "DEMO.LIB", data / "DEMO.LIB");
    if (song == nullptr) {
      fs::copy_file(kData / "TUNDRA-1.S3M", data / "TUNDRA-1.S3M");
    } else {
      // SaveS3m returns its error text, empty on success. EXPECT is used because ASSERT can't
      // leave a function that returns a value.
      EXPECT_EQ(s3m::SaveS3m(*song, (data / "TUNDRA-1.S3M").string()), "");
    }
    return data;
  }
  // Runs the capture; its standard error lands in `error`.
  int Run(const std::vector<std::string>& args, std::string& error, const fs::path& data = kData,
          const std::string& path = {}) const {
    // The error file is read only after the capture has exited, when its messages are complete.
    const int status = WaitExit(StartCapture(args, data, File("stderr"), path));
    error = ReadText(File("stderr"));
    return status;
  }
};

TEST_F(Capture, WholeShowRunsItsSeventeenRunsToTheirEndTimes) {
  ASSERT_EQ(RunCapture({"--log", File("a.log").string(), "--wav", File("a.wav").string()}), 0);
  const Log log = ReadLog(File("a.log"));
  ASSERT_EQ(log.order.size(), 17u);
  for (int n = 1; n <= 17; ++n) {
    EXPECT_EQ(log.order[n - 1], n);
    const RunRecord& run = log.runs.at(n);
    // Run 12 is left out of both music time checks, but like the others it must still show
    // something.
    const bool sparklers = n == 12;
    if (!sparklers) {
      EXPECT_GE(run.endMusic, kEndTimes[n - 1]) << "run " << n;
    }
    // The run ended at the first frame whose music time reached its end time.
    bool inked = false;
    for (const Frame& f : log.frames) {
      if (f.retrace <= run.start || f.retrace > run.end) continue;
      // The last two retraces before the end are not judged, since the music may already have
      // reached the end time there; earlier frames must lie below it.
      if (f.retrace < run.end - 2 && !sparklers) {
        EXPECT_LT(f.music, kEndTimes[n - 1]) << "run " << n << " went on at " << f.retrace;
      }
      // One mode 13h frame that isn't wholly black is enough; text screens don't count.
      inked = inked || (f.graphics && f.screen != kBlackScreen);
    }
    EXPECT_TRUE(inked) << "run " << n << " showed nothing";
  }
  // The sound track covers every retrace to the sample.
  const uint64_t retraces = log.frames.back().retrace;
  // The header takes 44 bytes, and a sample for both channels takes 4.
  const uint64_t wavBytes = fs::file_size(File("a.wav")) - 44;
  std::ifstream wav(File("a.wav"), std::ios::binary);
  wav.seekg(24);
  uint32_t rate = 0;
  wav.read(reinterpret_cast<char*>(&rate), 4);
  // A retrace lasts 1796 / 125875 seconds, about 70.09 to the second. Multiplying before dividing
  // rounds once for the whole track: at 44100 Hz, 1000 retraces make 629224 samples, whereas
  // rounding each one down would give 629000.
  EXPECT_EQ(wavBytes / 4, retraces * rate * 1796 / 125875);
}

// The second one writes its outputs on the show's own thread: the same log,
// raw frames and PNGs.
TEST_F(Capture, TwoCapturesGiveIdenticalLogs) {
  for (const char* run : {"a", "b"}) {
    std::vector<std::string> args = {"--log",   File(run + std::string(".log")).string(),
                                     "--raw",   File(run + std::string("raw")).string(),
                                     "--png",   File(run + std::string("png")).string(),
                                     "--every", "97",
                                     "--until", "3000"};
    if (std::string(run) == "b") args.push_back("--serial");
    ASSERT_EQ(RunCapture(args), 0) << run;
  }
  EXPECT_EQ(ReadLog(File("a.log")).lines, ReadLog(File("b.log")).lines);
  size_t files = 0;
  for (const char* folder : {"raw", "png"}) {
    for (const fs::directory_entry& e : fs::directory_iterator(File(std::string("a") + folder))) {
      const fs::path other = File(std::string("b") + folder) / e.path().filename();
      // Compared inside ASSERT_TRUE so that a mismatch prints the file's name and not two binary
      // files. A file absent from the second folder reads as empty and so differs.
      ASSERT_TRUE(ReadText(e.path()) == ReadText(other)) << other;
      ++files;
    }
  }
  // Guards against the loop passing because the folders were empty or nearly so.
  EXPECT_GT(files, 2900u);
}

// The music rendered ahead on a thread of its own (the default) and on the
// show's thread (--serial): the same log and the same sound track, through
// the fireworks' bursts (run 9).
TEST_F(Capture, TheMusicRenderedAheadGivesTheSameTrack) {
  for (const char* run : {"a", "b"}) {
    std::vector<std::string> args = {"--log",   File(run + std::string(".log")).string(),
                                     "--wav",   File(run + std::string(".wav")).string(),
                                     "--until", "6100"};
    if (std::string(run) == "b") args.push_back("--serial");
    ASSERT_EQ(RunCapture(args), 0) << run;
  }
  const std::string log = ReadText(File("a.log"));
  // Run 10 has to start within the limit, or the comparison would not have covered the whole of
  // run 9.
  EXPECT_NE(log.find("run 10 start"), std::string::npos);
  EXPECT_EQ(log, ReadText(File("b.log")));
  EXPECT_TRUE(ReadText(File("a.wav")) == ReadText(File("b.wav")));
}

TEST_F(Capture, EscOncePerRunEndsTheShowEarlyAndLeavesTheMusicAlone) {
  ASSERT_EQ(RunCapture({"--log", File("full.log").string(), "--until", "2000"}), 0);
  const Log full = ReadLog(File("full.log"));
  const uint64_t first = full.runs.at(1).start;
  std::string keys;
  for (int i = 0; i < 17; ++i) {
    // The presses start two retraces into run 1 and are 40 apart: if it began at 100 they would
    // fall at 102, 142 and so on to 742. The start is read from the first capture because it
    // depends on how long the loading takes.
    keys += (i ? "," : "") + std::to_string(first + 2 + 40 * i) + ":esc";
  }
  ASSERT_EQ(RunCapture({"--log", File("esc.log").string(), "--keys", keys}), 0);
  const Log esc = ReadLog(File("esc.log"));
  ASSERT_EQ(esc.order.size(), 17u);
  EXPECT_LT(esc.frames.back().retrace, 2000u);
  // At the same retrace the music is where it would have been.
  std::map<uint64_t, uint32_t> music;
  for (const Frame& f : full.frames) music[f.retrace] = f.music;
  for (const Frame& f : esc.frames) {
    // Retraces the longer capture didn't log are skipped; looking them up with [] would insert a
    // music time of 0 and fail the comparison.
    if (music.count(f.retrace) != 0) {
      ASSERT_EQ(f.music, music[f.retrace]) << f.retrace;
    }
  }
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A pause in the loading and one in the show, with Esc pressed while paused:
// the paused retraces leave nothing, and the key counts from the display's
// retraces (the unpaused show gets it at the show retrace of the pause).
TEST_F(Capture, APausedShowIsFrameForFrameTheUnpausedOne) {
  const std::string until = "1600";
  // The Esc at 1150 matches the paused capture below: its first pause, from 30 to 160, takes 130
  // retraces, so the pause at display retrace 1280 stops the show at 1280 - 130 = 1150. The Esc
  // pressed at 1290 is then seen at that same show retrace.
  ASSERT_EQ(RunCapture({"--log", File("plain.log").string(), "--wav", File("plain.wav").string(),
                        "--until", until, "--keys", "1150:esc"}),
            0);
  ASSERT_EQ(
      RunCapture({"--log", File("paused.log").string(), "--wav", File("paused.wav").string(),
                  "--until", until, "--keys", "30:pause,160:pause,1280:pause,1290:esc,1500:pause"}),
      0);
  const std::string plain = Contents(File("plain.log"));
  EXPECT_NE(plain.find("run 2 start"), std::string::npos) << "the Esc ended run 1";
  EXPECT_EQ(Contents(File("paused.log")), plain);
  EXPECT_EQ(Contents(File("paused.wav")), Contents(File("plain.wav")));
}

TEST_F(Capture, APauseNothingResumesIsAnError) {
  // Status 1 also shows that the capture ends by itself here instead of waiting for a key that
  // never comes.
  EXPECT_EQ(RunCapture({"--log", File("p.log").string(), "--keys", "100:pause"}), 1);
}

TEST_F(Capture, EscInTheSetUpMenuRunsNothing) {
  ASSERT_EQ(RunCapture({"--log", File("m.log").string(), "--menu", "esc"}), 0);
  const Log log = ReadLog(File("m.log"));
  EXPECT_TRUE(log.order.empty());
  for (const Frame& f : log.frames) EXPECT_FALSE(f.graphics);
}

TEST_F(Capture, OutputsThatFailStopWithTheFileAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string full = "permafrost-capture: cannot write /dev/full: No space left on device\n";
  // /dev/full opens normally and then fails each write with "No space left on device", so it tests
  // the writing and not the opening. The statuses are those of sysexits.h: 74 for a failed write,
  // 73 for an output that can't be created.
  const Case cases[] = {
      {{"--log", "/dev/full"}, 74, full},
      {{"--wav", "/dev/full"}, 74, full},
      {{"--screenshot", "3", "/dev/full"}, 74, full},
      {{"--log", File("no/such/folder.log").string()},
       73,
       "permafrost-capture: cannot create " + File("no/such/folder.log").string() +
           ": No such file or directory\n"},
      {{"--png", "/dev/full"},
       73,
       "permafrost-capture: cannot make the folder /dev/full: Not a directory\n"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Run(c.args, error), c.status) << c.args[0];
    EXPECT_EQ(error, c.message) << c.args[0];
  }
}

TEST_F(Capture, AnEncoderThatDiesLeavesNoFilesBehind) {
  fs::create_directories(File("bin"));
  std::ofstream(File("bin/ffmpeg")) << "#!/bin/sh\nexit 3\n";
  fs::permissions(File("bin/ffmpeg"), fs::perms::owner_all);
  std::string error;
  const std::string video = File("v.mp4").string();
  // The test's folder comes first in PATH, so its ffmpeg hides a real one; the system folders stay
  // for whatever else has to be found.
  EXPECT_EQ(Run({"--video", video, "--scale", "320x240"}, error, kData,
                File("bin").string() + ":/usr/bin:/bin"),
            74);
  EXPECT_EQ(error.rfind(
                "permafrost-capture: cannot write " + video + ": ffmpeg stopped taking frames", 0),
            0u)
      << error;
  EXPECT_EQ(LineCount(error), 1u) << error;
  // The unfinished video and the two intermediate files beside it must all be gone.
  for (const char* leftover : {"v.mp4", "v.mp4.picture.mkv", "v.mp4.sound.wav"}) {
    EXPECT_FALSE(fs::exists(File(leftover))) << leftover;
  }
}

TEST_F(Capture, AnOutputThatIsAnInputIsRefused) {
  const fs::path data = Data();
  const std::string library = ReadText(data / "DEMO.LIB");
  const std::string module = ReadText(data / "TUNDRA-1.S3M");
  fs::create_symlink(data / "DEMO.LIB", File("link.lib"));
  // Each case names an input or a second output in another way: directly, in other letter case,
  // through "..", through a symbolic link, and as one path given to two outputs. All are usage
  // errors, status 64.
  const std::vector<std::string> cases[] = {
      {"--log", (data / "DEMO.LIB").string()},
      {"--wav", (data / "TUNDRA-1.S3M").string()},
      {"--wav", (data / "tundra-1.s3m").string()},  // the show would find this one too
      {"--screenshot", "3", (data / "../data/DEMO.LIB").string()},
      {"--log", File("link.lib").string()},
      {"--log", File("a").string(), "--wav", File("a").string()},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string error;
    EXPECT_EQ(Run(args, error, data), 64) << args[1];
    EXPECT_EQ(LineCount(error), 1u) << error;
  }
  // Refusing is not enough: the check has to come before an output is opened, since opening would
  // already empty the input or create the new file.
  EXPECT_TRUE(ReadText(data / "DEMO.LIB") == library) << "the library was written over";
  EXPECT_TRUE(ReadText(data / "TUNDRA-1.S3M") == module) << "the module was written over";
  EXPECT_FALSE(fs::exists(data / "tundra-1.s3m"));
  EXPECT_FALSE(fs::exists(File("a")));
}

// Until the log has that many lines; false when the capture ended first.
bool WaitForLines(pid_t pid, const fs::path& log, size_t lines) {
  return WaitForFile(
      log, [&] { return LineCount(ReadText(log)) >= lines; }, pid);
}

TEST_F(Capture, SigtermStopsWithCompleteShorterFiles) {
  const s3m::Song slow = SlowSong();
  const fs::path data = Data(&slow);
  const pid_t pid = StartCapture({"--log", File("s.log").string(), "--wav", File("s.wav").string()},
                                 data, File("stderr"));
  // Must hold before the kill below: a failed start gives -1, and kill(-1) would signal every
  // process the user may signal.
  ASSERT_GT(pid, 0);
  // The slow song keeps the show going far longer than this takes.
  ASSERT_TRUE(WaitForLines(pid, File("s.log"), 2000)) << "the capture ended by itself";
  kill(pid, SIGTERM);
  // The capture catches the signal and exits by itself with 143; had the signal killed it,
  // WaitExit would give -1.
  EXPECT_EQ(WaitExit(pid), 128 + SIGTERM);
  const std::string error = ReadText(File("stderr"));
  uint64_t retrace = 0;
  ASSERT_EQ(
      std::sscanf(error.c_str(), "permafrost-capture: stopped at retrace %lu, run 1,", &retrace), 1)
      << error;
  EXPECT_NE(error.find(", before the show's end\n"), std::string::npos) << error;
  EXPECT_EQ(LineCount(error), 1u) << error;
  // The log is whole to its last line, the sound track to the same retrace.
  const Log log = ReadLog(File("s.log"));
  ASSERT_FALSE(log.frames.empty());
  EXPECT_EQ(log.frames.back().retrace, retrace);
  EXPECT_EQ(ReadText(File("s.log")).back(), '\n');
  const std::string wav = ReadText(File("s.wav"));
  ASSERT_GE(wav.size(), 44u);
  // The sizes in the header must match the shortened file: the one at byte 4 leaves out the first
  // 8 bytes, and the one at byte 40 leaves out the 44-byte header. They can only be right if they
  // were filled in after the stop.
  EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
  EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
  EXPECT_EQ(Le32(wav, 40) / 4, retrace * Le32(wav, 24) * 1796 / 125875);
}

TEST_F(Capture, CtrlCToTheWholeJobKeepsAShorterValidVideo) {
  const s3m::Song slow = SlowSong();
  const fs::path data = Data(&slow);
  const std::string video = File("v.mp4").string();
  const pid_t pid =
      StartCapture({"--video", video, "--scale", "64x48", "--log", File("v.log").string()}, data,
                   File("stderr"), {}, true);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForLines(pid, File("v.log"), 300)) << "the capture ended by itself";
  kill(-pid, SIGINT);  // what Ctrl+C does: the signal goes to the whole group
  EXPECT_EQ(WaitExit(pid), 128 + SIGINT) << ReadText(File("stderr"));
  EXPECT_NE(ReadText(File("stderr")).find("before the show's end"), std::string::npos);
  ASSERT_TRUE(fs::exists(video));
  EXPECT_GT(fs::file_size(video), 0u);
  // The intermediate picture and sound files must have been joined into the video and removed,
  // even after an interrupt.
  EXPECT_FALSE(fs::exists(video + ".picture.mkv"));
  EXPECT_FALSE(fs::exists(video + ".sound.wav"));
  // ffprobe reads the finished container and returns nonzero if it can't, which a file merely cut
  // off would cause.
  const std::string probe = "ffprobe -v error -show_entries format=duration -of csv=p=0 " + video;
  EXPECT_EQ(std::system((probe + " > /dev/null").c_str()), 0) << "not a valid video";
}

// Orders of two ticks a row, a row longer than a retrace: an order lasts 1.25
// seconds.
s3m::Song QuickSong(std::vector<uint8_t> orders) {
  // At tempo 255 a tick lasts 2.5 / 255 seconds, so a row of two takes 19.6 ms and an order of 64
  // rows 1.25 seconds.
  return TestSong(4, 2, 255, 2, std::move(orders));
}

TEST_F(Capture, ASongThatCannotReachARunsEndTimeEndsTheCapture) {
  struct Case {
    const char* what;
    s3m::Song song;
    std::string message;
  };
  std::vector<Case> cases;
  // Three orders end on order 2, row 63, and run 1 needs order 4. The messages give the music's
  // last position as order:row.
  cases.push_back({"three orders", QuickSong({0, 0, 0}),
                   "the music ended at 2:63 before run 1's end time (4:00)"});
  Case jump{"a jump back to order 0", QuickSong({0, 1}),
            "the music ended at 1:10 before run 1's end time (4:00)"};
  // The jump sits on row 10 of the second order and leads back to order 0. Going on would only
  // repeat the song, so 1:10 is the furthest it gets.
  s3m::At(jump.song.patterns[1], 10, 0).effect = s3m::kJumpToOrder;
  cases.push_back(jump);
  std::vector<uint8_t> twenty(20, 0);
  twenty[19] = 1;
  Case early{"a pattern break at 19:62", QuickSong(twenty),
             "the music ended at 19:62 before run 17's end time (19:63)"};
  // The break leaves the last order at row 62, so the music stops at 19 * 64 + 62 = 1278, one
  // short of run 17's 1279. This is the narrowest miss that must still be reported.
  s3m::At(early.song.patterns[1], 62, 0).effect = s3m::kPatternBreak;
  cases.push_back(early);
  cases.push_back({"orders all 0FFh", QuickSong({0xFF, 0xFF}),
                   "the music ended at 0:00 before run 1's end time (4:00)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Data copies into this folder again for each case and can't overwrite the previous files.
    fs::remove_all(dir / "data");
    const fs::path data = Data(&c.song);
    std::string error;
    EXPECT_EQ(Run({"--log", File("m.log").string()}, error, data), 1);
    EXPECT_EQ(error, "permafrost-capture: " + c.message + "\n");
  }
}

TEST_F(Capture, WithoutUntilTheCaptureEndsAfterAnHourOfShow) {
  const s3m::Song slow = SlowSong();
  // Esc nine times: the hour goes by in the greetings, a quick part to run.
  std::string keys;
  // Gives presses at retraces 72, 76 and so on to 104.
  for (int i = 1; i <= 9; ++i) keys += (i > 1 ? "," : "") + std::to_string(68 + 4 * i) + ":esc";
  std::string error;
  // With neither --until nor an end to the show the capture has to stop itself. An hour is 3600 *
  // 125875 / 1796 = 252310.7 retraces, cut to 252310.
  EXPECT_EQ(Run({"--log", File("h.log").string(), "--keys", keys}, error, Data(&slow)), 1);
  EXPECT_EQ(error,
            "permafrost-capture: the show had not ended by retrace 252310, an hour of show\n");
  EXPECT_EQ(ReadLog(File("h.log")).frames.back().retrace, 252310u);
}

TEST_F(Capture, ScreenshotsOfARetraceOrOfTheLastScreen) {
  struct Case {
    std::vector<std::string> args;
    int status;
    uint32_t width, height;
  };
  const std::string png = File("s.png").string();
  // A text screen is 720 x 400, or 720 x 540 when shaped to 4:3; the mode 13h screen at retrace
  // 2000 becomes 320 x 240. The "end" case expects the size of a text screen. Retrace 9999 lies
  // beyond the limit, so its screenshot can't be made and must leave no file.
  const Case cases[] = {
      {{"--screenshot", "3", png, "--until", "3"}, 0, 720, 400},
      {{"--screenshot", "3", png, "--until", "3", "--aspect", "4:3"}, 0, 720, 540},
      {{"--screenshot", "2000", png, "--until", "2000", "--aspect", "4:3"}, 0, 320, 240},
      {{"--screenshot", "end", png, "--until", "2000"}, 0, 720, 400},
      {{"--screenshot", "9999", png, "--until", "2000"}, 73, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args.back());
    // Removes the previous case's picture, which could otherwise pass for this one's.
    fs::remove(png);
    std::string error;
    EXPECT_EQ(Run(c.args, error), c.status) << error;
    const std::string bytes = ReadText(png);
    if (c.width == 0) {
      EXPECT_FALSE(fs::exists(png));
      continue;
    }
    ASSERT_GE(bytes.size(), 24u);
    // PNG stores the width at byte 16, after the 8-byte signature and the first chunk's length and
    // type, and the height at byte 20.
    EXPECT_EQ(Be32(bytes, 16), c.width);
    EXPECT_EQ(Be32(bytes, 20), c.height);
  }
}

// Decodes the archive's frames n (from 0) as 2880 x 400 RGB, one after another.
std::string DecodeFrames(const std::string& archive, const std::vector<uint64_t>& numbers,
                         const fs::path& out) {
  std::string select;
  for (const uint64_t n : numbers) {
    // Builds a sum such as eq(n\,119)+eq(n\,332), which is nonzero for a wanted frame. The
    // backslash keeps ffmpeg from taking the comma as the end of the filter. Frames come out in
    // the archive's order, so callers list the numbers in rising order.
    select += (select.empty() ? "" : "+") + ("eq(n\\," + std::to_string(n) + ")");
  }
  // -vsync 0 keeps ffmpeg from repeating frames to fill the gaps between the selected ones. On
  // failure the result is empty, which the callers' size checks catch.
  const std::string decode = "ffmpeg -nostdin -v error -i " + archive + " -vf \"select='" + select +
                             "'\" -vsync 0 -f rawvideo -pix_fmt rgb24 " + out.string();
  return std::system(decode.c_str()) == 0 ? ReadText(out) : std::string();
}

// The archive decodes to exactly the frames shown: each mode 13h pixel as 9 x
// 2 pixels of 2880 x 400, its colour the DAC's through the 6-to-8-bit
// mapping, each text pixel as 4 x 1, every retrace from the first a frame;
// shown 4:3, with FLAC sound.
TEST_F(Capture, TheLosslessArchiveDecodesToTheRawFrames) {
  const std::string archive = File("a.mkv").string();
  std::string error;
  ASSERT_EQ(Run({"--lossless", archive, "--raw", File("raw").string(), "--screenshot", "10",
                 File("text.png").string(), "--until", "500"},
                error),
            0)
      << error;
  EXPECT_FALSE(fs::exists(archive + ".picture.mkv"));
  EXPECT_FALSE(fs::exists(archive + ".sound.wav"));
  const std::string probe =
      "ffprobe -v error -show_entries stream=codec_name,display_aspect_ratio "
      "-of csv=p=0 " +
      archive + " > " + File("probe").string();
  ASSERT_EQ(std::system(probe.c_str()), 0);
  EXPECT_EQ(ReadText(File("probe")), "h264,4:3\nflac\n");

  constexpr size_t kFrameBytes = 2880 * 400 * 3;
  // Retrace 10, in text mode, against its screenshot (720 x 400).
  const std::string text = DecodeFrames(archive, {9}, File("text.rgb"));
  const std::string shot = "ffmpeg -nostdin -v error -i " + File("text.png").string() +
                           " -f rawvideo -pix_fmt rgb24 " + File("shot.rgb").string();
  ASSERT_EQ(std::system(shot.c_str()), 0);
  const std::string screen = ReadText(File("shot.rgb"));
  ASSERT_EQ(text.size(), kFrameBytes);
  ASSERT_EQ(screen.size(), 720u * 400 * 3);
  size_t differing = 0;
  for (size_t p = 0; p < 2880 * 400; ++p) {
    // Four archive pixels in a row share one screenshot pixel: p = 2885 is row 1, column 5, so
    // source pixel 720 + 1 = 721. Differences are counted, not asserted one by one, so a bad frame
    // gives a single failure.
    const size_t source = (p / 2880) * 720 + (p % 2880) / 4;
    for (size_t c = 0; c < 3; ++c) differing += text[p * 3 + c] != screen[source * 3 + c];
  }
  EXPECT_EQ(differing, 0u) << "the text screen";

  const uint64_t retraces[] = {120, 333, 499};
  const std::string frames = DecodeFrames(archive, {119, 332, 498}, File("frames.rgb"));
  ASSERT_EQ(frames.size(), std::size(retraces) * kFrameBytes);
  for (size_t f = 0; f < std::size(retraces); ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "raw/%06lu.raw", static_cast<unsigned long>(retraces[f]));
    const std::string raw = ReadText(File(name));
    // A raw frame is 64000 colour numbers followed by 256 DAC entries of three bytes.
    ASSERT_EQ(raw.size(), 64000u + 768u) << name;
    size_t differing = 0;
    for (size_t y = 0; y < 400; ++y) {
      for (size_t x = 0; x < 2880; ++x) {
        // Undoes the enlargement: 2880 / 320 = 9 columns and 400 / 200 = 2 rows to a source pixel.
        // The cast keeps colours from 128 up from becoming negative indices.
        const auto index = static_cast<uint8_t>(raw[(y / 2) * 320 + x / 9]);
        for (size_t c = 0; c < 3; ++c) {
          const auto dac = static_cast<uint8_t>(raw[64000 + index * 3 + c]);
          // Repeats the top two of the six bits at the bottom, so the full range is used: 0 stays
          // 0, 32 becomes 130 and 63 becomes 255. A plain shift would stop at 252.
          const auto expected = static_cast<uint8_t>((dac << 2) | (dac >> 4));
          differing +=
              static_cast<uint8_t>(frames[f * kFrameBytes + (y * 2880 + x) * 3 + c]) != expected;
        }
      }
    }
    EXPECT_EQ(differing, 0u) << name;
  }
}

}  // namespace
