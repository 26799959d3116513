// The whole program on the headless backend: the timeline, Esc, shutdown
// requests and reproducibility.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "driver/driver.h"
#include "driver/timeline.h"
#include "fresh_show.h"
#include "platform/pc.h"
#include "scratch_folder.h"

namespace {

struct RunEvent {
  int run;
  bool start;
  uint64_t retrace;
};

// Collects what the timeline hooks and the retrace listener report. The callbacks are static
// because they are passed as plain functions; self carries the recorder back in.
struct Recorder {
  std::vector<RunEvent> events;
  uint64_t frameHash = 1469598103934665603ull;

  static void Start(int run, void* self) {
    static_cast<Recorder*>(self)->events.push_back({run, true, pc::M().retrace});
  }
  static void End(int run, void* self) {
    static_cast<Recorder*>(self)->events.push_back({run, false, pc::M().retrace});
  }
  static void Frame(const pc::Frame& frame, void* self) {
    auto& hash = static_cast<Recorder*>(self)->frameHash;
    const uint8_t* bytes = frame.mode == pc::kModeGraphics ? frame.videoMemory : frame.textMemory;
    const size_t size = frame.mode == pc::kModeGraphics ? 64000 : 4000;
    // Each step depends on the hash so far, so the order of bytes and frames counts, not just
    // their values.
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    // The palette is hashed too, so a colour fade changes the result even while the pixels stand
    // still.
    for (size_t i = 0; i < 768; ++i) hash = (hash ^ frame.dac[i]) * 1099511628211ull;
  }
  // Returns the first match, or 0 when the run never started, so callers must rule out 0 before
  // they build on it.
  uint64_t StartOf(int run) const {
    for (const RunEvent& e : events) {
      if (e.run == run && e.start) return e.retrace;
    }
    return 0;
  }
  uint64_t EndOf(int run) const {
    for (const RunEvent& e : events) {
      if (e.run == run && !e.start) return e.retrace;
    }
    return 0;
  }
  int Runs() const {
    int count = 0;
    for (const RunEvent& e : events) count += e.start;
    return count;
  }
};

// Runs the program in the folder holding the default data, when it is built.
struct Program : FreshShow {
  Recorder recorder;
  std::filesystem::path previous;
  std::unique_ptr<ScratchFolder> scratch;

  void SetUp() override {
    FreshShow::SetUp();
    previous = std::filesystem::current_path();
    const std::filesystem::path data = std::filesystem::path(PERMAFROST_BINARY_DIR) / "data";
    // Both files must be there; with only one of them the test uses a scratch folder instead.
    if (std::filesystem::exists(data / "DEMO.LIB") &&
        std::filesystem::exists(data / "TUNDRA-1.S3M")) {
      std::filesystem::current_path(data);
    } else {
      scratch = std::make_unique<ScratchFolder>();
    }
  }
  void TearDown() override {
    scratch.reset();
    std::filesystem::current_path(previous);
    FreshShow::TearDown();
  }
  // The hooks and the listener must be in place before RunProgram, or the first events are lost.
  // The two Enter keys go in front of the test's own script, which keeps the keys in order of
  // their retraces.
  int Run() {
    driver::SetTimelineHooks({nullptr, &Recorder::Start, &Recorder::End, &recorder});
    pc::AddRetraceListener(&Recorder::Frame, &recorder);
    // The sound set-up menu's defaults: Enter on each of its screens.
    backend.script.insert(backend.script.begin(), {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}});
    return driver::RunProgram();
  }
};

TEST_F(Program, ShutdownRequestEndsTheRunningPartAndTheShowNormally) {
  backend.shutdownAfter = 400;
  EXPECT_EQ(Run(), 0);
  // Guards the back() calls below, which need at least one event.
  ASSERT_GE(recorder.Runs(), 1);
  const int last = recorder.events.back().run;
  EXPECT_FALSE(recorder.events.back().start) << "the running part returned";
  // Runs are numbered from 1, so as many starts as the last run's number means that none was
  // skipped or repeated.
  EXPECT_EQ(recorder.Runs(), last) << "no part runs after the request";
  EXPECT_LE(recorder.EndOf(last), 403u);
  EXPECT_EQ(pc::M().videoMode, pc::kModeText);
}

TEST_F(Program, EscEndsTheRunningPartAfterItsFrameAndTheNextOneStarts) {
  // Find where the first run starts, then press Esc a little later.
  backend.shutdownAfter = 300;
  // This pass only measures: the start of run 1 decides when the second pass presses Esc.
  ASSERT_EQ(Run(), 0);
  const uint64_t first = recorder.StartOf(1);
  ASSERT_GT(first, 0u);

  Fresh();
  // Old events would be found first by StartOf and EndOf. Assigning in place keeps the address
  // that Run() hands to the hooks.
  recorder = Recorder{};
  backend.script = {{first + 20, pc::kKeyEsc}};
  // Leaves 180 retraces after Esc, so the second run starts before the shutdown.
  backend.shutdownAfter = first + 200;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(recorder.StartOf(1), first);
  const uint64_t end = recorder.EndOf(1);
  EXPECT_GE(end, first + 20);
  EXPECT_LE(end, first + 23) << "Esc ends the part after the frame it was read in";
  // Equal retrace counts mean that no frame passes between the two runs.
  EXPECT_EQ(recorder.StartOf(2), end) << "the next run starts at once";
}

TEST_F(Program, TwoRunsGiveTheSameFrames) {
  backend.shutdownAfter = 700;
  ASSERT_EQ(Run(), 0);
  const uint64_t hash = recorder.frameHash;
  const uint64_t retraces = pc::M().retrace;

  Fresh();
  recorder = Recorder{};
  backend.shutdownAfter = 700;
  ASSERT_EQ(Run(), 0);
  // Checked apart from the hash, so a run of another length can be told from one with other
  // pixels.
  EXPECT_EQ(pc::M().retrace, retraces);
  EXPECT_EQ(recorder.frameHash, hash);
}

TEST(Timeline, HoldsTheSeventeenRunsInOrderWithRisingEndTimes) {
  ASSERT_EQ(driver::Timeline.size(), 17u);
  const int32_t ends[17] = {256, 288, 352, 384, 512, 576,  608,  640, 704,
                            736, 768, 832, 896, 960, 1088, 1184, 1279};
  // The expected values rise strictly, so matching them also proves the order.
  for (size_t i = 0; i < 17; ++i) EXPECT_EQ(driver::Timeline[i].endTime, ends[i]) << i;
  EXPECT_EQ(driver::LoadCount(driver::Timeline[7]), 4);
  EXPECT_EQ(driver::Timeline[16].fadeStep, -1);
  EXPECT_EQ(driver::Timeline[16].fadeRow, 1216);
}

}  // namespace
