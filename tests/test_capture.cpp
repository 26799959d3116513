// The whole show, end to end, recorded by permafrost-capture on the default data.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = fs::path(PERMAFROST_BINARY_DIR) / "tools/capture/permafrost-capture";
const fs::path kData = fs::path(PERMAFROST_BINARY_DIR) / "data";

int RunCapture(std::vector<std::string> args) {
  args.insert(args.begin(), {kBinary.string(), "--data", kData.string()});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Frame {
  uint64_t retrace;
  bool graphics;
  uint32_t music;
  std::string screen;
};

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

std::string Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return {};
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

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

// crc32 of 64000 zero bytes: a black mode 13h screen.
const std::string kBlackScreen = "7dc291ab";

constexpr uint32_t kEndTimes[17] = {256, 288, 352, 384, 512, 576,  608,  640, 704,
                                    736, 768, 832, 896, 960, 1088, 1184, 1279};

struct Capture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kData / "DEMO.LIB")) << "the build makes the default data in " << kData;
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
};

TEST_F(Capture, WholeShowRunsItsSeventeenRunsToTheirEndTimes) {
  ASSERT_EQ(RunCapture({"--log", File("a.log").string(), "--wav", File("a.wav").string()}), 0);
  const Log log = ReadLog(File("a.log"));
  ASSERT_EQ(log.order.size(), 17u);
  for (int n = 1; n <= 17; ++n) {
    EXPECT_EQ(log.order[n - 1], n);
    const RunRecord& run = log.runs.at(n);
    const bool sparklers = n == 12;
    if (!sparklers) {
      EXPECT_GE(run.endMusic, kEndTimes[n - 1]) << "run " << n;
    }
    // The run ended at the first frame whose music time reached its end time.
    bool inked = false;
    for (const Frame& f : log.frames) {
      if (f.retrace <= run.start || f.retrace > run.end) continue;
      if (f.retrace < run.end - 2 && !sparklers) {
        EXPECT_LT(f.music, kEndTimes[n - 1]) << "run " << n << " went on at " << f.retrace;
      }
      inked = inked || (f.graphics && f.screen != kBlackScreen);
    }
    EXPECT_TRUE(inked) << "run " << n << " showed nothing";
  }
  // The sound track covers every retrace to the sample.
  const uint64_t retraces = log.frames.back().retrace;
  const uint64_t wavBytes = fs::file_size(File("a.wav")) - 44;
  std::ifstream wav(File("a.wav"), std::ios::binary);
  wav.seekg(24);
  uint32_t rate = 0;
  wav.read(reinterpret_cast<char*>(&rate), 4);
  EXPECT_EQ(wavBytes / 4, retraces * rate * 1796 / 125875);
}

TEST_F(Capture, TwoCapturesGiveIdenticalLogs) {
  ASSERT_EQ(RunCapture({"--log", File("a.log").string(), "--until", "3000"}), 0);
  ASSERT_EQ(RunCapture({"--log", File("b.log").string(), "--until", "3000"}), 0);
  EXPECT_EQ(ReadLog(File("a.log")).lines, ReadLog(File("b.log")).lines);
}

TEST_F(Capture, EscOncePerRunEndsTheShowEarlyAndLeavesTheMusicAlone) {
  ASSERT_EQ(RunCapture({"--log", File("full.log").string(), "--until", "2000"}), 0);
  const Log full = ReadLog(File("full.log"));
  const uint64_t first = full.runs.at(1).start;
  std::string keys;
  for (int i = 0; i < 17; ++i) {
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
  EXPECT_EQ(RunCapture({"--log", File("p.log").string(), "--keys", "100:pause"}), 1);
}

TEST_F(Capture, EscInTheSetUpMenuRunsNothing) {
  ASSERT_EQ(RunCapture({"--log", File("m.log").string(), "--menu", "esc"}), 0);
  const Log log = ReadLog(File("m.log"));
  EXPECT_TRUE(log.order.empty());
  for (const Frame& f : log.frames) EXPECT_FALSE(f.graphics);
}

}  // namespace
