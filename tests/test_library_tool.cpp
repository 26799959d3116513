// permafrost-lib: what it packs the show reads back, what it refuses, and
// what verify finds in damaged libraries.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "fresh_show.h"
#include "library/commands.h"
#include "library/file_io.h"
#include "library/library_file.h"
#include "storage/library.h"

namespace {

namespace fs = std::filesystem;

// The value steps by 7 per byte and shifts by one more every 512 bytes, so data read from a wrong
// offset does not match by a simple 256-byte period. With seed 1, byte 0 is 13, byte 1 is 20, and
// byte 512 is 14 where it would otherwise be 13 again.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 13 + i * 7 + (i >> 9));
  return bytes;
}

// Gives each test an empty folder of its own and runs the tool inside the test process, with both
// output streams captured as strings.
struct Tool : FreshShow {
  fs::path folder;
  std::ostringstream out, err;

  void SetUp() override {
    FreshShow::SetUp();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep parallel runs apart. A leftover folder with the same
    // name is removed first, because some tests compare the full listing.
    folder = fs::temp_directory_path() /
             ("permafrost-lib-" + std::to_string(getpid()) + "-" + test->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    FreshShow::TearDown();
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  // Writes through the library's own file writer and returns the full path, ready to use as an
  // argument. A failed write is reported without ending the test, since a fatal assertion cannot
  // be used in a function that returns a value.
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string reason;
    EXPECT_EQ(libtool::WriteWholeFile(Path(name), bytes, reason), libtool::kToolOk) << reason;
    return Path(name);
  }
  std::vector<uint8_t> Contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_TRUE(libtool::ReadWholeFile(path, bytes, reason)) << reason;
    return bytes;
  }
  // Takes the arguments without a program name. Both streams are emptied first, so out and err
  // hold the text of the latest run only; check them before calling Run again.
  int Run(std::vector<std::string> arguments) {
    out.str("");
    err.str("");
    libtool::ToolOutput output{out, err};
    return libtool::RunLibraryTool(arguments, output);
  }
  // One line on the error stream, and nothing else.
  bool OneLineOfError() const {
    // The first newline must be the last character. The empty check is needed: for empty text,
    // size() - 1 wraps round to npos, which is also what find returns, and silence would pass as
    // one line.
    const std::string text = err.str();
    return !text.empty() && text.find('\n') == text.size() - 1;
  }
  // A bad command line: one line saying what is wrong, then the usage.
  bool ReasonAndUsage() const {
    const std::string text = err.str();
    const size_t end = text.find('\n');
    // rfind with position 0 tests only the start of the text. The usage must begin right after the
    // first newline, which keeps the reason to a single line.
    return text.rfind("permafrost-lib: ", 0) == 0 && end != std::string::npos &&
           text.find("Usage: permafrost-lib ", end) == end + 1;
  }
  // The files in the folder, the test's own included.
  std::vector<std::string> Listing() const {
    // Names are sorted because directory iteration has no defined order. Subfolders are listed by
    // name but not entered.
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Tool, WhatItPacksTheShowReadsBackByteForByte) {
  // The sizes cover an ordinary file, a single byte, an empty file, and one of 70000 bytes, which
  // is more than a 16-bit count can ask for in one read.
  const std::vector<std::vector<uint8_t>> contents = {Bytes(5000, 1), Bytes(1, 2), Bytes(0, 3),
                                                      Bytes(70000, 4)};
  const std::vector<std::string> names = {"ny-snow3.bmp", "ODD.RAW", "EMPTY", "Big.Smp"};
  std::vector<std::string> paths;
  for (size_t i = 0; i < names.size(); ++i) paths.push_back(File(names[i], contents[i]));
  // The second pass packs over the DEMO.LIB of the first, so replacing an existing library is
  // exercised along with both storage forms.
  for (bool plain : {false, true}) {
    std::vector<std::string> arguments = {"pack", Path("DEMO.LIB")};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    if (plain) arguments.push_back("--plain");
    ASSERT_EQ(Run(arguments), 0) << err.str();
    EXPECT_EQ(err.str(), "");

    Fresh();
    storage::XmsStartUp();
    const storage::XmsHandle handle = storage::OpenDataLibrary(Path("DEMO.LIB"));
    ASSERT_NE(handle, 0);
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string name = storage::UpperCaseString(names[i]);
      ASSERT_EQ(storage::LibraryEntrySize(handle, name), contents[i].size()) << name;
      // Reads in pieces of at most 60000 bytes, since offset and count are both 16-bit. The
      // 70000-byte entry takes two reads, 60000 at offset 0 and 10000 at offset 60000. The empty
      // entry takes none, so for the show's reader only its size is compared.
      for (size_t skip = 0; skip < contents[i].size(); skip += 60000) {
        const auto count =
            static_cast<uint16_t>(std::min<size_t>(contents[i].size() - skip, 60000));
        std::vector<uint8_t> buffer(count + 1u, 0);
        storage::LoadLibraryEntry(handle, name, buffer, static_cast<uint16_t>(skip), count);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + count, contents[i].begin() + skip))
            << name << (plain ? " plain" : " scrambled");
      }
      // The name is passed as it was typed when packing, so ny-snow3.bmp must find an entry the
      // show looks up in capitals.
      ASSERT_EQ(Run({"extract", Path("DEMO.LIB"), names[i], Path("out")}), 0) << err.str();
      EXPECT_EQ(Contents(Path("out")), contents[i]) << name;
    }
  }
}

TEST_F(Tool, ListAndVerifyDescribeALibrary) {
  File("A.BMP", Bytes(300, 1));
  File("B.RAW", Bytes(20, 2));
  ASSERT_EQ(Run({"pack", Path("X.LIB"), Path("A.BMP"), Path("B.RAW")}), 0);
  // The total is 54 header bytes, two directory records of 22, and 300 + 20 bytes of data: 54 + 44
  // + 320 = 418.
  EXPECT_EQ(out.str(), Path("X.LIB") + ": 2 entries, 418 bytes, scrambled\n");
  ASSERT_EQ(Run({"list", Path("X.LIB")}), 0);
  // The columns are name, offset and size. Data starts after the directory at 54 + 2 * 22 = 98,
  // and the second entry follows the first directly at 98 + 300 = 398.
  EXPECT_EQ(out.str(),
            "A.BMP                98        300\n"
            "B.RAW               398         20\n");
  ASSERT_EQ(Run({"verify", Path("X.LIB")}), 0);
  EXPECT_EQ(out.str(), Path("X.LIB") + ": ok, 2 entries, 418 bytes, scrambled\n");
  // Without an output argument, extract writes into the current folder, so the test moves there.
  // It moves back before any assertion can end the test, because TearDown deletes that folder and
  // later tests share the process.
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  const int status = Run({"extract", "X.LIB", "b.raw"});
  fs::current_path(previous);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Contents(Path("B.RAW")), Bytes(20, 2)) << "written under its entry name";
}

TEST_F(Tool, RefusesWhatTheShowCannotRead) {
  File("A.BIN", Bytes(4, 1));
  fs::create_directory(folder / "other");
  // This file differs from A.BIN in folder and case only. Entries keep neither, so both would be
  // stored as A.BIN.
  File("other/a.bin", Bytes(4, 2));
  File("LONGNAME1.BMP", Bytes(4, 3));
  File("A.B.C", Bytes(4, 4));
  File("NOEXT.", Bytes(4, 4));
  struct Case {
    std::vector<std::string> files;
    const char* reason;  // a piece of the one-line reason
  } cases[] = {
      {{"LONGNAME1.BMP"}, "\"LONGNAME1.BMP\" is not a DOS file name"},
      {{"A.B.C"}, "is not a DOS file name"},
      {{"NOEXT."}, "is not a DOS file name"},
      {{"A.BIN", "other/a.bin"}, "two files are named A.BIN"},
      {{"MISSING.BIN"}, "cannot read"},
      {{"other"}, "it is a folder"},
  };
  // Each case must fail as bad input with a single line of error, and must leave no OUT.LIB, not
  // even a partial one.
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"pack", Path("OUT.LIB")};
    for (const std::string& file : c.files) arguments.push_back(Path(file));
    EXPECT_EQ(Run(arguments), libtool::kToolBadInput) << c.reason;
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
    EXPECT_TRUE(OneLineOfError()) << err.str();
    EXPECT_FALSE(fs::exists(folder / "OUT.LIB"));
  }
}

TEST_F(Tool, EntryCountAndSizeLimits) {
  using libtool::PackedFile;
  std::vector<PackedFile> files;
  // With 184 records the directory ends at 54 + 184 * 22 = 4102, past the 4096 bytes a scrambled
  // directory may fill. With 183 it ends at 4080. The second argument selects scrambling, and a
  // plain library of 184 entries is accepted.
  for (int i = 0; i < 184; ++i) files.push_back({"F" + std::to_string(i) + ".BIN", {1, 2}});
  EXPECT_NE(libtool::PackRefusal(files, true).find("do not fit a scrambled directory"),
            std::string::npos);
  EXPECT_EQ(libtool::PackRefusal(files, false), "");
  files.pop_back();
  EXPECT_EQ(libtool::PackRefusal(files, true), "") << "183 entries fit the first 4096 bytes";

  // The largest library leaves the show 65535 KB of free memory to ask for.
  const size_t largest = storage::kLargestLibrarySize - 54 - 22;
  // One header and one directory record are already taken off the size, so this entry makes a
  // library of exactly the largest size and one byte more must be refused.
  const std::vector<PackedFile> fits = {{"BIG.BIN", std::vector<uint8_t>(largest)}};
  EXPECT_EQ(libtool::PackRefusal(fits, true), "");
  const std::vector<PackedFile> tooBig = {{"BIG.BIN", std::vector<uint8_t>(largest + 1)}};
  EXPECT_NE(libtool::PackRefusal(tooBig, true).find("65535 KB at most"), std::string::npos);

  // The default machine's 16384 KB hold libraries up to 16383 KB less a byte.
  EXPECT_TRUE(libtool::LibraryWarnings(16383 * 1024 - 1).empty());
  // This is a warning and not a refusal: a library of 16776191 bytes draws none, and one byte more
  // draws exactly one.
  EXPECT_EQ(libtool::LibraryWarnings(16383 * 1024).size(), 1u);
}

TEST_F(Tool, VerifySaysWhatIsWrong) {
  File("A.BMP", Bytes(100, 1));
  File("B.RAW", Bytes(50, 2));
  ASSERT_EQ(Run({"pack", "--plain", Path("GOOD.LIB"), Path("A.BMP"), Path("B.RAW")}), 0);
  const std::vector<uint8_t> good = Contents(Path("GOOD.LIB"));
  // Returns a copy of the good library with the given bytes written over it at one offset. The
  // length stays the same, so the bytes must fit inside the file.
  auto damaged = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> file = good;
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
    return file;
  };
  // The good file is plain and 248 bytes long: header to 54, records at 54 and 76, A.BMP's data at
  // 98 and B.RAW's at 198. A record starts with a length byte and room for 13 characters, which
  // puts the entry's offset at record byte 14. Multi-byte numbers are little-endian, so FF FF in
  // the signed entry count reads as -1. Cutting the file at 90 bytes ends it inside the second
  // record.
  const size_t second = 54 + 22;  // B.RAW's directory record
  struct Case {
    std::vector<uint8_t> file;
    const char* problem;
  } cases[] = {
      {std::vector<uint8_t>(good.begin(), good.begin() + 53), "shorter than the header"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 90), "runs past the end of the file"},
      {std::vector<uint8_t>(good.begin(), good.end() - 1), "(B.RAW): offset 198 and size 50 reach"},
      {damaged(50, {0xFF, 0xFF}), "the entry count -1 is negative"},
      {damaged(second, {14}), "name length 14 is above 13"},
      {damaged(second, {5, 'A', '.', 'B', 'M', 'P'}), "(A.BMP): an earlier entry has the same"},
      {damaged(second + 14, {10, 0, 0, 0}), "inside the header or the directory"},
      {damaged(49, {1}), ""},  // scrambled flag set on a plain file: the data reads as noise
  };
  for (const Case& c : cases) {
    File("BAD.LIB", c.file);
    const int status = Run({"verify", Path("BAD.LIB")});
    // A case without problem text expects verify to succeed. Setting the scrambled flag changes
    // how the data is read, but the structure that verify checks still holds.
    if (*c.problem == '\0') {
      EXPECT_EQ(status, 0);
      continue;
    }
    EXPECT_EQ(status, libtool::kToolBadInput) << c.problem;
    EXPECT_NE(err.str().find(c.problem), std::string::npos) << err.str();
  }
  // A scrambled directory that runs past the first chunk.
  std::vector<libtool::PackedFile> many;
  // 200 records end at 54 + 200 * 22 = 4454, past byte 4096. PackRefusal turns down such a
  // scrambled library, so it is built plain and only its flag at byte 49 is changed afterwards.
  for (int i = 0; i < 200; ++i) many.push_back({"F" + std::to_string(i) + ".BIN", {1, 2}});
  std::vector<uint8_t> file = libtool::BuildLibrary(many, false);
  file[49] = 1;
  File("MANY.LIB", file);
  EXPECT_EQ(Run({"verify", Path("MANY.LIB")}), libtool::kToolBadInput);
  EXPECT_NE(err.str().find("runs past byte 4096"), std::string::npos) << err.str();
}

TEST_F(Tool, CommandLine) {
  EXPECT_EQ(Run({"--help"}), 0);
  // The two leading spaces and the trailing one match a command's own row in the help, not a
  // mention of the word inside a sentence.
  for (const char* command : {"pack", "list", "extract", "verify", "picture", "bitmap", "sample"}) {
    EXPECT_NE(out.str().find(std::string("  ") + command + ' '), std::string::npos) << command;
  }
  for (const char* status : {"  0 ", "  64 ", "  65 ", "  73 ", "  74 "}) {
    EXPECT_NE(out.str().find(status), std::string::npos) << "the exit status table: " << status;
  }
  EXPECT_EQ(Run({"pack", "--help"}), 0);
  EXPECT_NE(out.str().find("Usage: permafrost-lib pack [OPTIONS] OUT.LIB FILE..."),
            std::string::npos)
      << out.str();
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out.str(), "permafrost-lib " PERMAFROST_VERSION "\n");
  // Each command line here is wrong in form. The files it names are not created by the test, so
  // getting the usage status means the arguments are judged before any file is opened.
  const struct {
    std::vector<std::string> arguments;
    const char* reason;
  } wrong[] = {
      {{}, "no command given"},
      {{"frob"}, "unknown command 'frob'"},
      {{"--frob"}, "unknown option '--frob'"},
      {{"pack", "OUT.LIB"}, "FILE is required"},
      {{"pack", "--plane", "OUT.LIB", "A"}, "--plane"},
      {{"list"}, "LIB is required"},
      {{"list", "A", "B"}, "B"},
      {{"extract", "A"}, "NAME is required"},
      {{"verify", "--plain", "A"}, "--plain"},
      {{"bitmap", "--threshold", "0", "A.png", "B.RAW"}, "--threshold"},
      {{"bitmap", "--threshold", "x", "A.png", "B.RAW"}, "--threshold"},
      {{"bitmap", "A.png", "B.RAW", "--threshold"}, "--threshold"},
      {{"picture", "--colours", "40-20", "A.png", "B.BMP"}, "FIRST-LAST"},
      {{"sample", "A.wav"}, "OUT is required"},
  };
  for (const auto& c : wrong) {
    EXPECT_EQ(Run(c.arguments), libtool::kToolUsage) << c.reason;
    EXPECT_TRUE(ReasonAndUsage()) << err.str();
    // Only the first line is searched. The usage after it can mention the same options and
    // operands, and would let a wrong reason pass.
    EXPECT_NE(err.str().substr(0, err.str().find('\n')).find(c.reason), std::string::npos)
        << err.str();
  }
  // A well-formed command that meets a bad file gets a different status from a usage error, and
  // one line without the usage text.
  EXPECT_EQ(Run({"list", Path("NONE.LIB")}), libtool::kToolBadInput);
  EXPECT_TRUE(OneLineOfError()) << err.str();
  File("A.BMP", Bytes(10, 1));
  ASSERT_EQ(Run({"pack", Path("X.LIB"), Path("A.BMP")}), 0);
  EXPECT_EQ(Run({"extract", Path("X.LIB"), "B.BMP"}), libtool::kToolBadInput);
  EXPECT_EQ(err.str(), "permafrost-lib: " + Path("X.LIB") + " has no entry B.BMP\n");
}

// The output is written only where it was asked for, only by a rename of a
// new file of the tool's own, and never through something that is there.
TEST_F(Tool, WritesOnlyARegularFileInPlaceOfAnOutput) {
  File("A.BMP", Bytes(300, 1));
  File("VICTIM", Bytes(5, 9));
  // In this test out is the output path and hides the fixture's stream of the same name.
  const std::string out = Path("OUT.LIB");
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: the machine cannot make it (no device nodes)
    int status;
  } cases[] = {
      {"nothing there", [] { return true; }, 0},
      {"a regular file", [&] { return File("OUT.LIB", Bytes(7, 3)), true; }, 0},
      {"a link to a file", [&] { return fs::create_symlink(Path("VICTIM"), out), true; }, 73},
      {"a dangling link", [&] { return fs::create_symlink(Path("NOWHERE"), out), true; }, 73},
      {"a FIFO", [&] { return mkfifo(out.c_str(), 0600) == 0; }, 73},
      {"a folder", [&] { return fs::create_directory(out); }, 73},
      {"a device", [&] { return mknod(out.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; }, 73},
      {"a link at the old temporary name",
       [&] { return fs::create_symlink(Path("VICTIM"), out + ".part"), true; }, 0},
  };
  // Every case starts with nothing at the output path or at the .part name. remove_all deletes a
  // link itself and not its target, so VICTIM survives the clean-up.
  for (const Case& c : cases) {
    fs::remove_all(out);
    fs::remove(out + ".part");
    // Creating a device node usually needs privileges the test run does not have, so a case that
    // cannot be set up is skipped and not failed.
    if (!c.make()) continue;
    // symlink_status looks at the link itself. Following it would report a link to VICTIM as a
    // regular file and a dangling link as missing.
    const fs::file_type before = fs::symlink_status(out).type();
    EXPECT_EQ(Run({"pack", out, Path("A.BMP")}), c.status) << c.what;
    // VICTIM is the target of two of the links, so a change to its five bytes would show that the
    // tool wrote through a link.
    EXPECT_EQ(Contents(Path("VICTIM")), Bytes(5, 9)) << c.what;
    if (c.status == 0) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out))) << c.what;
      // The library holds the header, one record and the data: 54 + 22 + 300 = 376 bytes. The full
      // length shows that a whole new file took the place of the old one.
      EXPECT_EQ(Contents(out).size(), 54u + 22 + 300) << c.what;
      continue;
    }
    EXPECT_EQ(fs::symlink_status(out).type(), before) << c.what << ": left as it was";
    EXPECT_NE(err.str().find(out + ": it is a"), std::string::npos) << err.str();
    EXPECT_TRUE(OneLineOfError()) << err.str();
  }
  fs::remove_all(out);
  fs::remove(out + ".part");
  // With the output and the .part link gone, only the two inputs may remain. A temporary file left
  // under any other name would show up here.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"A.BMP", "VICTIM"}))
      << "no temporary file is left";
  EXPECT_EQ(Run({"pack", Path("NO-SUCH-FOLDER/OUT.LIB"), Path("A.BMP")}), 73);
  EXPECT_NE(err.str().find("cannot create " + Path("NO-SUCH-FOLDER/OUT.LIB") + ": No such file"),
            std::string::npos)
      << err.str();
}

TEST_F(Tool, AWriteThatFailsLeavesNothingBehind) {
  File("BIG.BIN", Bytes(70000, 1));
  // A file size limit fails the write as a full disk does.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write returns EFBIG and the tool can report it.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered, so the process may raise it again. The library needs 54 + 22 +
  // 70000 bytes, far more than 4096.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const int status = Run({"pack", Path("OUT.LIB"), Path("BIG.BIN")});
  // Limit and signal handler are restored before any check, because they apply to the whole
  // process and would disturb later file writes, the test framework's included.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(status, libtool::kToolWriteFailed);
  EXPECT_EQ(err.str(),
            "permafrost-lib: cannot write " + Path("OUT.LIB") + ": " + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"BIG.BIN"});
  // Standard output that fails.
  ASSERT_EQ(Run({"pack", Path("X.LIB"), Path("BIG.BIN")}), 0);
  // A stream without a buffer starts in a failed state, so nothing can be written to it. Run
  // always uses the fixture's out, hence the direct call below and the err stream emptied by hand.
  // The output name - stands for standard output.
  std::ostream failing(nullptr);
  libtool::ToolOutput output{failing, err};
  err.str("");
  const std::vector<std::string> extract = {"extract", Path("X.LIB"), "BIG.BIN", "-"};
  EXPECT_EQ(libtool::RunLibraryTool(extract, output), libtool::kToolWriteFailed);
  EXPECT_NE(err.str().find("cannot write standard output"), std::string::npos) << err.str();
}

// Names stored in a library never lead a file out of the folder it is
// extracted in.
TEST_F(Tool, HostileEntryNamesAreRefusedAndReported) {
  const char* names[] = {"../../EVIL3", "/tmp/EVIL", "C:EVIL", "A\\B", "..", "EVIL\x1B[2J", ""};
  // Two levels are needed for the first name: from a/b, ../../EVIL3 leads to the test's own
  // folder, where Listing would show it.
  fs::create_directories(folder / "a" / "b");
  const fs::path previous = fs::current_path();
  for (const char* name : names) {
    const std::vector<libtool::PackedFile> files = {{name, Bytes(10, 1)}};
    // BuildLibrary stores these names, which lets the test make libraries that a refusal at
    // packing time would prevent.
    File("BAD.LIB", libtool::BuildLibrary(files, true));
    fs::current_path(folder / "a" / "b");
    const int status = Run({"extract", Path("BAD.LIB"), name});
    fs::current_path(previous);
    EXPECT_EQ(status, libtool::kToolBadInput) << name;
    EXPECT_NE(err.str().find("not a plain file name; name a file to write it to"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find('\x1B'), std::string::npos) << "control characters are not shown";
    EXPECT_TRUE(fs::is_empty(folder / "a" / "b")) << name;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"BAD.LIB", "a"})) << name;
    EXPECT_EQ(Run({"verify", Path("BAD.LIB")}), libtool::kToolBadInput) << name;
    EXPECT_NE(err.str().find("not a plain file name"), std::string::npos) << err.str();
    // Given a path, the entry is written there.
    EXPECT_EQ(Run({"extract", Path("BAD.LIB"), name, Path("a/SAFE")}), 0) << name;
    EXPECT_EQ(Contents(Path("a/SAFE")), Bytes(10, 1));
    fs::remove(Path("a/SAFE"));
  }
  // An absolute name would bypass the test's folder altogether, so this place is checked
  // separately.
  EXPECT_FALSE(fs::exists("/tmp/EVIL"));
}

// The exit status of a program whose standard output is a pipe that nobody
// reads any more.
int IntoClosedPipe(std::vector<std::string> command) {
  // argv points into the strings of command, which live until this function returns, and execv
  // needs the null pointer at the end.
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // The read end is closed before the fork, so neither process holds one and the child's writes to
  // the pipe cannot succeed.
  close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDOUT_FILENO);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and buffered output that the
    // child inherited from the test process.
    _exit(127);
  }
  close(ends[1]);
  int result = 0;
  waitpid(child, &result, 0);
  // A child killed by a signal gives -1. The expected status therefore also requires that the
  // program is not ended by SIGPIPE, whose default action is to kill it.
  return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

TEST(ToolProgram, ExitStatusesOfTheInstalledProgram) {
  const std::string program = std::string(PERMAFROST_BINARY_DIR) + "/tools/library/permafrost-lib";
  // The command is wrapped in single quotes for bash, so arguments may contain redirections but no
  // single quote. Error text is discarded and only the exit status counts.
  const auto status = [&](const std::string& arguments) {
    const int result = std::system(("bash -c '" + arguments + "' 2> /dev/null").c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  };
  EXPECT_EQ(status(program + " --help > /dev/null"), 0);
  EXPECT_EQ(status(program + " frob > /dev/null"), 64);
  EXPECT_EQ(status(program + " list /nonexistent/X.LIB"), 65);
  // Standard output on a full disk, and into a pipe that is closed.
  const std::string library = std::string(PERMAFROST_BINARY_DIR) + "/tests/DEMO.LIB";
  // Writing to /dev/full fails with the error of a full disk. The program has to notice this even
  // for a short listing, and not exit with 0.
  EXPECT_EQ(status(program + " list " + library + " > /dev/full"), 74);
  EXPECT_EQ(IntoClosedPipe({program, "extract", library, "HAUZE.BMP", "-"}), 74);
}

}  // namespace
