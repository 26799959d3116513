// The data library: opening (sizes, memory, scrambling, Random), lookups,
// and what damaged or missing files get.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "driver/driver.h"
#include "driver/random.h"
#include "driver/timeline.h"
#include "fresh_show.h"
#include "library/library_file.h"
#include "platform/pc.h"
#include "sound_ready.h"
#include "storage/library.h"

namespace {

using namespace storage;
namespace fs = std::filesystem;

// -1 is none of the statuses expected from a fatal stop, so a call that returns can't be confused
// with one that ends the program.
constexpr int kNoExit = -1;

// Content that differs from entry to entry and from byte to byte.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  // The i >> 8 term breaks the repeat after 256 bytes; without it a copy taken 256 bytes off would
  // look right.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return bytes;
}

// Gives each test its own folder and a started memory store. Tests that need other memory settings
// reset the store, change the settings and start it up again before opening a library.
struct Library : FreshShow {
  fs::path folder;

  void SetUp() override {
    FreshShow::SetUp();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process number and the test's name keep tests running at the same time out of each
    // other's folders.
    folder = fs::temp_directory_path() /
             ("permafrost-library-" + std::to_string(getpid()) + "-" + test->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    XmsStartUp();
  }
  void TearDown() override {
    fs::remove_all(folder);
    FreshShow::TearDown();
  }

  std::string Write(const std::vector<uint8_t>& bytes, const char* name = "DEMO.LIB") {
    const fs::path path = folder / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller opens the file by its path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  XmsHandle Open(const std::vector<uint8_t>& bytes) { return OpenDataLibrary(Write(bytes)); }

  // The exit status a call ends the program with, or kNoExit.
  int ExitOf(const std::function<void()>& call) {
    // Clearing first means that the output afterwards belongs to this call alone, so tests can
    // compare it as a whole.
    pc::CapturedStdout().clear();
    try {
      call();
    } catch (const pc::ProgramExit& exit) {
      return exit.status;
    }
    return kNoExit;
  }
};

std::vector<uint8_t> Pack(const std::vector<libtool::PackedFile>& files, bool scrambled = true) {
  return libtool::BuildLibrary(files, scrambled);
}

// A library written by hand: header, then the raw directory records.
std::vector<uint8_t> RawLibrary(int16_t entryCount, const std::vector<LibraryEntry>& entries,
                                size_t dataBytes) {
  // The count in the header is independent of the number of records, so a test can make the two
  // disagree. The data bytes are zero.
  std::vector<uint8_t> file(kLibraryHeaderSize + kLibraryEntrySize * entries.size() + dataBytes, 0);
  LibraryHeader header{};
  // The other header fields stay zero, the scrambled flag among them, so the data is taken as
  // written.
  header.entryCount = entryCount;
  std::memcpy(file.data(), &header, sizeof header);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::memcpy(file.data() + kLibraryHeaderSize + kLibraryEntrySize * i, &entries[i],
                sizeof(LibraryEntry));
  }
  return file;
}

LibraryEntry Entry(const char* name, uint32_t offset, uint32_t size) {
  LibraryEntry entry{};
  // The name is stored with its length in the first byte and the characters after it, without a
  // terminator of its own. The text must fit the field, as the copy isn't limited here.
  entry.name[0] = static_cast<uint8_t>(std::strlen(name));
  std::memcpy(entry.name + 1, name, std::strlen(name));
  entry.offset = offset;
  entry.size = size;
  return entry;
}

TEST_F(Library, LookupsFindNamesAsTheShowAsksForThem) {
  const XmsHandle handle = Open(
      Pack({{"NY-SNOW3.BMP", Bytes(100, 1)}, {"A.BIN", Bytes(10, 2)}, {"A.BIN", Bytes(20, 3)}}));
  ASSERT_NE(handle, 0);
  struct Case {
    const char* name;
    uint32_t size;  // 0: not found
  } cases[] = {
      {"NY-SNOW3.BMP", 100}, {"ny-snow3.bmp", 100}, {"Ny-Snow3.Bmp", 100},
      {"A.BIN", 10},  // the first of two equal names
      {"NY-SNOW3", 0},       {"NY-SNOW3.BMPX", 0},  {"", 0},
      {"B.BIN", 0},
  };
  for (const Case& c : cases) {
    // The size stays 0 when the lookup ends the program, because the assignment inside the lambda
    // is then not reached.
    uint32_t size = 0;
    const int status = ExitOf([&] { size = LibraryEntrySize(handle, c.name); });
    if (c.size != 0) {
      EXPECT_EQ(status, kNoExit) << c.name;
      EXPECT_EQ(size, c.size) << c.name;
    } else {
      EXPECT_EQ(status, 1) << c.name;
      // The message shows the name in upper case whatever case was asked for.
      EXPECT_EQ(pc::CapturedStdout(),
                "Couldn't find " + UpperCaseString(c.name) + " in the library!\n");
    }
  }
  pc::CapturedStdout().clear();
  // The lookup fails before anything is copied, so a null buffer does no harm here.
  ExitOf([&] { LoadLibraryEntry(handle, "ny-snow3", nullptr, 0, 2); });
  EXPECT_EQ(pc::CapturedStdout(), "Couldn't find NY-SNOW3 in the library!\n");
}

TEST_F(Library, LoadsCopyEvenCountsFromTheSkipOnAndPastTheEntry) {
  const std::vector<uint8_t> first = Bytes(5000, 7), second = Bytes(300, 9);
  const XmsHandle handle = Open(Pack({{"FIRST.BMP", first}, {"SECOND.BMP", second}}));
  std::vector<uint8_t> buffer(6000, 0xEE);
  // The count is rounded up to even, 4401 to 4402, and the byte behind the copy must keep its
  // marker.
  LoadLibraryEntry(handle, "FIRST.BMP", buffer.data(), 82, 4401);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 4402, first.begin() + 82))
      << "Count 4401 copies 4402 bytes";
  EXPECT_EQ(buffer[4402], 0xEE);
  // Past the entry's end: the bytes that follow it in the library.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  // 4990 + 20 passes the end of the 5000-byte entry by 10. Entries lie back to back, so the rest
  // comes from the start of the second one.
  LoadLibraryEntry(handle, "FIRST.BMP", buffer.data(), 4990, 20);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 10, first.begin() + 4990));
  EXPECT_TRUE(std::equal(buffer.begin() + 10, buffer.begin() + 20, second.begin()));
  // A Count of 65535 rounds up to 65536, which wraps to 0 in 16 bits.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  // The buffer could hold all 65536 bytes, so an untouched first byte is due to the wrapped count
  // and not to a lack of room.
  std::vector<uint8_t> large(65536, 0xEE);
  LoadLibraryEntry(handle, "SECOND.BMP", large.data(), 0, 65535);
  EXPECT_EQ(large[0], 0xEE);
  // A copy that would not fit the buffer leaves it as it was.
  LoadLibraryEntry(handle, "SECOND.BMP", std::span<uint8_t>(buffer.data(), 300), 0, 301);
  // 301 rounds up to 302, two more than the span holds, and nothing is copied, not even the part
  // that would fit.
  EXPECT_EQ(buffer[0], 0xEE);
  LoadLibraryEntry(handle, "SECOND.BMP", std::span<uint8_t>(buffer.data(), 300), 0, 300);
  EXPECT_TRUE(std::equal(second.begin(), second.end(), buffer.begin()));
}

// The block takes fileSize / 1024 + 1 KB in whole numbers, and the free memory must be larger than
// the block. So 1023 bytes take 1 KB and need 2 KB free, while 1024 bytes already take 2 KB and
// need 3.
TEST_F(Library, BlockSizeAndTheFreeMemoryItNeeds) {
  struct Case {
    size_t fileSize;
    uint32_t capacityKb;
    bool opens;
    uint16_t blockKb;
  } cases[] = {
      {1023, 1, false, 0}, {1023, 2, true, 1},  // Kb 0: a 1 KB block, more than 1 KB free
      {2048, 3, false, 0}, {2048, 4, true, 3},  // exactly 2048: a 3 KB block
      {1024, 2, false, 0}, {1024, 3, true, 2},
  };
  for (const Case& c : cases) {
    // Every case starts from a reset store with its capacity set before start-up, so blocks of
    // earlier cases don't count against it.
    ResetXmsState();
    XmsStoreSettings().capacityKb = c.capacityKb;
    XmsStartUp();
    // The header takes 54 bytes and the single directory record 22; what remains is the entry's
    // data. The assertion below guards this sum.
    std::vector<uint8_t> file = Pack({{"DATA.BIN", Bytes(c.fileSize - 54 - 22, 1)}});
    ASSERT_EQ(file.size(), c.fileSize);
    driver::RandomSeed = 5;
    const XmsHandle handle = Open(file);
    EXPECT_EQ(handle != 0, c.opens) << c.fileSize << " bytes in " << c.capacityKb << " KB";
    EXPECT_EQ(XmsFreeKb(), c.capacityKb - c.blockKb) << c.fileSize;
    if (!c.opens) {
      EXPECT_EQ(driver::RandomSeed, 5u) << "nothing is read before the memory test";
    }
  }
}

TEST_F(Library, NoDriverOrNoLargeEnoughBlockGivesHandleZero) {
  const std::vector<uint8_t> file = Pack({{"DATA.BIN", Bytes(5000, 1)}});
  ResetXmsState();
  XmsStoreSettings().driverPresent = false;
  XmsStartUp();
  EXPECT_EQ(Open(file), 0);
  ResetXmsState();
  // Plenty of memory is free in total, but no single piece exceeds 4 KB. 5076 / 1024 + 1 = 5, so
  // the library can't be placed, and the free total stays as it was.
  XmsStoreSettings().largestBlockKb = 4;
  XmsStartUp();
  EXPECT_EQ(Open(file), 0) << "5076 bytes need a 5 KB block";
  EXPECT_EQ(XmsFreeKb(), 16384);
}

TEST_F(Library, UnscramblingDrawsOnceForEveryDataByteInFileOrder) {
  const std::vector<libtool::PackedFile> files = {{"ONE.BMP", Bytes(6000, 3)},
                                                  {"TWO.RAW", Bytes(3001, 4)}};
  for (bool scrambled : {true, false}) {
    ResetXmsState();
    XmsStartUp();
    const std::vector<uint8_t> file = Pack(files, scrambled);
    driver::RandomSeed = 12345;
    const XmsHandle handle = Open(file);
    ASSERT_NE(handle, 0);
    // Opening sets the generator to ScrambleSeed even for a plain file, where no draws follow and
    // the seed is left at that value.
    uint32_t expected = ScrambleSeed;
    // The header and directory are stored in the clear, so draws are counted from the start of the
    // data behind the two records.
    const uint64_t draws = scrambled ? file.size() - LibraryDataStart(2) : 0;
    for (uint64_t i = 0; i < draws; ++i) expected = expected * 134775813u + 1u;
    EXPECT_EQ(driver::RandomSeed, expected) << "scrambled " << scrambled;
    const uint32_t firstSeed = ScrambleSeed * 134775813u + 1u;
    // A draw is the upper half of the 64-bit product of seed and range, which gives a value below
    // the range.
    const auto firstDraw = static_cast<uint8_t>((uint64_t{firstSeed} * ScrambleRange) >> 32);
    const size_t dataStart = LibraryDataStart(2);
    // Scrambling is an exclusive or with the draw, so combining the stored and the plain byte
    // gives the draw back, or 0 in a plain file.
    EXPECT_EQ(file[dataStart] ^ files[0].bytes[0], scrambled ? firstDraw : 0);
    // The block holds the plain file, whether it was stored scrambled or not.
    std::vector<uint8_t> plain = Pack(files, false);
    // Opening unscrambles the data but leaves the header as it was in the file, flag included, so
    // the comparison copy takes the flag over.
    plain[49] = file[49];  // the scrambled flag
    // The file has 54 + 2 x 22 + 9001 = 9099 bytes, an odd number. XMS moves take even lengths, so
    // one byte more is fetched and not compared.
    std::vector<uint8_t> block(plain.size() + 1, 0xEE);
    ASSERT_TRUE(MoveFromXms(static_cast<uint16_t>(block.size()), block, handle, 0));
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), block.begin())) << "scrambled " << scrambled;
  }
}

TEST_F(Library, NoEntriesOrANegativeCountFindsNothing) {
  for (int16_t count : {0, -1, -32768}) {
    ResetXmsState();
    XmsStartUp();
    // A.BIN does have a record, but the header's count decides how many are searched. The library
    // still opens; the lookup is what fails.
    const XmsHandle handle = Open(RawLibrary(count, {Entry("A.BIN", 54, 4)}, 10));
    ASSERT_NE(handle, 0) << count;
    EXPECT_EQ(ExitOf([&] { LibraryEntrySize(handle, "A.BIN"); }), 1) << count;
    EXPECT_EQ(pc::CapturedStdout(), "Couldn't find A.BIN in the library!\n");
  }
}

TEST_F(Library, DamagedDirectoryFields) {
  // The file is 54 + 2 x 22 + 100 = 198 bytes, its block 1024 bytes.
  const std::vector<LibraryEntry> entries = {Entry("LONG.BIN", 100, 4), Entry("OK.BIN", 170, 4)};
  std::vector<uint8_t> file = RawLibrary(2, entries, 100);
  file[kLibraryHeaderSize] = 14;  // LONG.BIN's name length: above 13
  // A record is a length byte, 13 name bytes, then the 4-byte offset and size. A fourteenth
  // character would come from the offset's first byte, so the X there would complete a name read
  // too far. As an offset it means 88, still inside the file.
  file[kLibraryHeaderSize + 1 + 13] = 'X';
  // Each data byte holds its own position in the file, so a loaded value of 170 proves that the
  // copy started at offset 170.
  for (size_t i = 98; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i);
  const XmsHandle handle = Open(file);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(ExitOf([&] { LibraryEntrySize(handle, "LONG.BIN"); }), 1) << "never matches";
  EXPECT_EQ(ExitOf([&] { LibraryEntrySize(handle, "LONG.BINX"); }), 1);

  std::array<uint8_t, 8> buffer{};
  buffer.fill(0xEE);
  // 170 + 900 = 1070 lies beyond the 1024-byte block. The failed move doesn't end the program,
  // unlike a failed lookup.
  EXPECT_EQ(ExitOf([&] { LoadLibraryEntry(handle, "OK.BIN", buffer.data(), 900, 4); }), kNoExit);
  EXPECT_EQ(buffer[0], 0xEE) << "past the block: the move fails, the buffer stays";
  LoadLibraryEntry(handle, "OK.BIN", buffer.data(), 0, 4);
  EXPECT_EQ(buffer[0], 170);
}

// An entry that reaches past the end of the file makes the library damaged:
// the same read error as a directory cut short, whether it is ever asked for
// or not.
TEST_F(Library, EntriesReachingPastTheEndAreDiskReadErrors) {
  // The limit is the file's 176 bytes: 166 + 10 just fits, 167 + 10 doesn't, and an empty entry
  // may start at 176 but not at 177. 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and seem to
  // fit.
  struct Case {
    LibraryEntry entry;
    int status;
  } cases[] = {
      {Entry("END.BIN", 166, 10), kNoExit},  // ends exactly at the end of the file
      {Entry("EMPTY.BIN", 176, 0), kNoExit},
      {Entry("FAR.BIN", 1022, 4), 100},
      {Entry("ONE.BIN", 167, 10), 100},
      {Entry("WRAP.BIN", 0xFFFFFFF0u, 0x20), 100},  // wraps in 32 bits, not in the check
      {Entry("HUGE.BIN", 164, 0xFFFFFFFFu), 100},
      {Entry("PAST.BIN", 177, 0), 100},
  };
  for (const Case& c : cases) {
    ResetXmsState();
    XmsStartUp();
    // 54 + 2 x 22 + 78 = 176 bytes; the damaged entry comes second.
    const std::vector<uint8_t> file = RawLibrary(2, {Entry("A.BIN", 98, 4), c.entry}, 78);
    EXPECT_EQ(ExitOf([&] { Open(file); }), c.status)
        << reinterpret_cast<const char*>(c.entry.name + 1);
    if (c.status == kNoExit) continue;
    EXPECT_EQ(pc::CapturedStdout(),
              "Runtime error 100: Disk read error: DEMO.LIB (in " + folder.string() + ")\n");
  }
}

TEST_F(Library, TruncatedAtEveryOffset) {
  const std::vector<libtool::PackedFile> files = {{"A.BMP", Bytes(40, 1)}, {"B.RAW", Bytes(33, 2)}};
  for (bool scrambled : {true, false}) {
    const std::vector<uint8_t> whole = Pack(files, scrambled);
    // Cuts run from an empty file to one that lacks its last byte, so they fall in the header, the
    // directory and the data; all must give the same error.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      ResetXmsState();
      XmsStartUp();
      const std::vector<uint8_t> file(whole.begin(), whole.begin() + static_cast<long>(cut));
      EXPECT_EQ(ExitOf([&] { Open(file); }), 100) << "cut at " << cut;
      // Searching backwards from position 0 tests whether the output starts with this text; the
      // folder that follows is left out.
      EXPECT_EQ(pc::CapturedStdout().rfind("Runtime error 100: Disk read error: DEMO.LIB", 0), 0u)
          << pc::CapturedStdout();
    }
    ResetXmsState();
    XmsStartUp();
    // The uncut file must open, or the loop above would pass with a reader that refuses
    // everything.
    const XmsHandle handle = Open(whole);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(LibraryEntrySize(handle, "B.RAW"), 33u);
  }
}

TEST_F(Library, MissingOrUnreadableFilesAreRunTimeErrors) {
  EXPECT_EQ(ExitOf([&] { OpenDataLibrary((folder / "DEMO.LIB").string()); }), 2);
  EXPECT_EQ(pc::CapturedStdout(),
            "Runtime error 2: File not found: DEMO.LIB (looked for in " + folder.string() + ")\n");
  fs::create_directory(folder / "FOLDER.LIB");
  EXPECT_EQ(ExitOf([&] { OpenDataLibrary((folder / "FOLDER.LIB").string()); }), 5);
  // DEMO.LIB doesn't exist here, so a missing folder within the path also counts as file not
  // found.
  EXPECT_EQ(ExitOf([&] { OpenDataLibrary((folder / "DEMO.LIB" / "X.LIB").string()); }), 2);
  // A plain file standing where a folder should be gives status 3 instead.
  Write({1, 2, 3}, "FILE");
  EXPECT_EQ(ExitOf([&] { OpenDataLibrary((folder / "FILE" / "X.LIB").string()); }), 3);
  // After a fatal stop the screen must be back in text mode, or the message couldn't be read.
  EXPECT_EQ(pc::M().videoMode, pc::kModeText);
}

// Only a regular file is a library: a FIFO would hold the open up for ever,
// a device would be read without end. Each is refused at once.
TEST_F(Library, SpecialFilesAreRefusedWithoutWaiting) {
  const fs::path path = folder / "DEMO.LIB";
  // The makers return void because a failing ASSERT_EQ leaves its function with a plain return.
  const std::function<void()> makers[] = {
      [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
      [&] { fs::create_symlink("/dev/zero", path); },
      [&] { fs::create_symlink("/dev/null", path); },
      [&] { fs::create_directory(path); },
  };
  for (const auto& make : makers) {
    // The kind made before has to go first. For a symbolic link this removes the link and not the
    // device it points to.
    fs::remove_all(path);
    make();
    EXPECT_EQ(ExitOf([&] { OpenDataLibrary(path.string()); }), 5);
    EXPECT_EQ(pc::CapturedStdout(),
              "Runtime error 5: File access denied: DEMO.LIB (in " + folder.string() + ")\n");
  }
}

TEST_F(Library, CloseReleasesTheBlock) {
  const XmsHandle handle = Open(Pack({{"A.BIN", Bytes(3000, 1)}}));
  // 54 + 22 + 3000 = 3076 bytes, and 3076 / 1024 + 1 = 4 KB.
  EXPECT_EQ(XmsFreeKb(), 16384 - 4);
  CloseDataLibrary(handle);
  EXPECT_EQ(XmsFreeKb(), 16384);
}

// The whole program, started in the test's folder.
struct LibraryShow : Library {
  fs::path previous;
  void SetUp() override {
    Library::SetUp();
    previous = fs::current_path();
    // The program opens DEMO.LIB by its bare name, so the current folder decides which file it
    // finds.
    fs::current_path(folder);
    ASSERT_EQ(WriteQuickModule(), "");
  }
  void TearDown() override {
    // The old folder is restored before the base class deletes the test's folder, which would
    // otherwise still be the current one.
    fs::current_path(previous);
    Library::TearDown();
  }
  int Run() {
    // The two Enter keys go ahead of whatever the script already holds.
    backend.script.insert(backend.script.begin(), {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}});
    pc::CapturedStdout().clear();
    return driver::RunProgram();
  }
  // A run that ends in a fatal stop leaves what the program holds to its exit.
  int RunToFatalStop() {
#if defined(__SANITIZE_ADDRESS__)
    // A fatal stop unwinds as an exception and the program's buffers are not freed. The leak
    // checker is told to ignore what is allocated while this object lives; it must therefore span
    // the whole run.
    const __lsan::ScopedDisabler leftToExit;
#endif
    return Run();
  }
};

// Every entry the timeline loads, as long as its longest load needs, and the sample.
std::vector<libtool::PackedFile> ShowEntries() {
  std::vector<libtool::PackedFile> files = {{"NY-HLOP.SMP", Bytes(1000, 0)}};
  for (const driver::TimelineRun& run : driver::Timeline) {
    for (uint8_t i = 0; i < driver::LoadCount(run); ++i) {
      const driver::LibraryLoad& load = run.loads[i];
      auto same = [&](const libtool::PackedFile& f) { return f.name == load.entry; };
      auto found = std::find_if(files.begin(), files.end(), same);
      if (found == files.end()) {
        files.push_back({load.entry, {}});
        // Appending may move the vector's storage, so the iterator is taken afresh instead of
        // being kept.
        found = files.end() - 1;
      }
      // An entry loaded several times gets the largest skip + count of its loads, so each of them
      // stays within its own bytes.
      const size_t size = std::max<size_t>(found->bytes.size(), size_t{load.skip} + load.count);
      found->bytes = Bytes(size, static_cast<uint8_t>(files.size() * 17));
    }
  }
  return files;
}

// Serves as the hook's object during a whole show: it compares the buffers with the packed files
// at the start of each run and gathers mismatches as text, so that one bad load doesn't hide the
// others.
struct LoadChecker {
  std::vector<libtool::PackedFile> files;
  int runs = 0;
  std::vector<std::string> wrong;

  // The hook is a plain function pointer, so the object comes back through the untyped self. Runs
  // are numbered from 1, the timeline's array from 0.
  static void RunStarting(int run, void* self) {
    auto& checker = *static_cast<LoadChecker*>(self);
    checker.runs++;
    checker.Check(driver::Timeline[static_cast<size_t>(run - 1)], run);
    pc::PushKey(pc::kKeyEsc);  // the run ends after its first frame
  }
  void Check(const driver::TimelineRun& run, int number) {
    for (uint8_t i = 0; i < driver::LoadCount(run); ++i) {
      const driver::LibraryLoad& load = run.loads[i];
      const uint8_t* buffer = Buffer(load.destination);
      for (const libtool::PackedFile& file : files) {
        if (file.name == load.entry &&
            !std::equal(buffer, buffer + load.count, file.bytes.begin() + load.skip)) {
          wrong.push_back("run " + std::to_string(number) + ": " + load.entry);
        }
      }
    }
  }
  static const uint8_t* Buffer(driver::Buffer buffer) {
    switch (buffer) {
      case driver::Buffer::Picture: return driver::Buffers.picture.get();
      case driver::Buffer::Second: return driver::Buffers.second.get();
      case driver::Buffer::Day: return driver::Buffers.dayStrip.get();
      case driver::Buffer::Month: return driver::Buffers.monthStrip.get();
      case driver::Buffer::Year: return driver::Buffers.yearStrip.get();
    }
    // Reached for a value outside the enumeration; the listed buffers all return above.
    return nullptr;
  }
};

TEST_F(LibraryShow, FillsTheBuffersBeforeEachRun) {
  // The checker keeps the same bytes that are packed into the library, and it must outlive the run
  // because the hook holds its address.
  LoadChecker checker{ShowEntries(), 0, {}};
  Write(Pack(checker.files));
  driver::SetTimelineHooks({nullptr, &LoadChecker::RunStarting, nullptr, &checker});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(checker.runs, 17);
  // The text after << is evaluated when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(checker.wrong.empty()) << checker.wrong.front();
  EXPECT_EQ(XmsFreeKb(), 16384) << "the block is released at the end";
}

TEST_F(LibraryShow, EndsWithTheMessageForWhatIsMissing) {
  // The folder holds no library yet, so the first run stops at the open.
  EXPECT_EQ(RunToFatalStop(), 2);
  EXPECT_EQ(pc::CapturedStdout(), "Runtime error 2: File not found: DEMO.LIB (looked for in " +
                                      fs::current_path().string() + ")\n");

  // This library has the sample and no pictures. It serves the remaining runs, each of which
  // starts from a fresh state and gets one step further or stops for another reason.
  Write(Pack({{"NY-HLOP.SMP", Bytes(100, 1)}}));
  Fresh();
  XmsStoreSettings().driverPresent = false;
  EXPECT_EQ(RunToFatalStop(), 1);
  EXPECT_EQ(pc::CapturedStdout(), "Yesss! No X-M-S!\n");

  Fresh();
  // The small file needs a 1 KB block and more than 1 KB free, so it gets the same message as a
  // missing driver.
  XmsStoreSettings().capacityKb = 1;
  EXPECT_EQ(RunToFatalStop(), 1);
  EXPECT_EQ(pc::CapturedStdout(), "Yesss! No X-M-S!\n");

  Fresh();
  // With the default memory the library opens, and the first missing picture ends the program.
  EXPECT_EQ(RunToFatalStop(), 1);
  EXPECT_EQ(pc::CapturedStdout(), "Couldn't find NY-SNOW3.BMP in the library!\n");
  EXPECT_EQ(pc::M().videoMode, pc::kModeText);
}

}  // namespace

TEST_F(LibraryShow, FindsTheLibraryInAnyLetterCaseAsDosDoes) {
  // The file is written in lower case and asked for in upper case, which an exact match on a
  // case-sensitive file system would miss.
  Write(Pack({{"NY-HLOP.SMP", Bytes(64, 0)}}), "demo.lib");
  const XmsHandle handle = OpenDataLibrary("DEMO.LIB");
  EXPECT_NE(handle, 0);
  EXPECT_EQ(LibraryEntrySize(handle, "NY-HLOP.SMP"), 64u);
}
