// Finding the show's data: the folders looked in, and the stop before the
// set-up menu when none of them holds both files.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "driver/show_data.h"
#include "fresh_show.h"
#include "platform/data_folders.h"
#include "platform/dos_files.h"
#include "platform/key_codes.h"
#include "sound_ready.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolders, CurrentFolderThenBesideTheProgramThenTheSystemsDataFolders) {
  struct Case {
    pc::DataPlaces places;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {{"/home/u/show", "/opt/pf/bin/permafrost", ""},
       {"/home/u/show", "/opt/pf/share/permafrost", "/usr/local/share/permafrost",
        "/usr/share/permafrost"}},
      // Installed under /usr/local: its data folder is also a system one, looked in once.
      {{"/tmp", "/usr/local/bin/permafrost", ""},
       {"/tmp", "/usr/local/share/permafrost", "/usr/share/permafrost"}},
      // The environment's list, in its order; empty and relative entries are skipped.
      {{"/tmp", "", "/a/share/:relative::/b//share"},
       {"/tmp", "/a/share/permafrost", "/b/share/permafrost"}},
      {{"/srv/data/", "/srv/data/../bin/permafrost", "/srv/share"},
       {"/srv/data", "/srv/share/permafrost"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::DataFolderCandidates(c.places), c.folders) << c.places.currentFolder;
  }
}

TEST(DataFolders, ThisProcessKnowsItsProgramAndFolder) {
  const pc::DataPlaces places = pc::ThisProcessPlaces();
  EXPECT_EQ(places.currentFolder, fs::current_path().string());
  EXPECT_EQ(fs::path(places.executable).filename(), "test_show_data");
}

struct ShowData : FreshShow {
  fs::path root = fs::temp_directory_path() / ("permafrost-data-" + std::to_string(::getpid()));
  fs::path previous = fs::current_path();
  std::string a = (root / "a").string(), b = (root / "b").string();

  void SetUp() override {
    FreshShow::SetUp();
    fs::remove_all(root);
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    fs::create_directories(root / "elsewhere");
    fs::current_path(root / "elsewhere");
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(root);
    FreshShow::TearDown();
  }
  // The blank library the build leaves in the tests' working folder.
  void PutLibrary(const std::string& folder, const char* name = "DEMO.LIB") {
    fs::copy_file(previous / "DEMO.LIB", fs::path(folder) / name);
  }
  void PutModule(const std::string& folder, const char* name = "TUNDRA-1.S3M") {
    ASSERT_EQ(WriteQuickModule((fs::path(folder) / name).string()), "");
  }
  int Run() {
    driver::ProgramSettings settings;
    settings.dataFolders = {a, b};
    return driver::RunProgram(settings);
  }
};

// The stop comes before the set-up menu: no key is ever read.
TEST_F(ShowData, WithoutTheFilesTheProgramStopsNamingTheFirstMissingOne) {
  struct Case {
    const char* what;
    void (*prepare)(ShowData&);
    int status;
    std::string line;
  };
  const Case cases[] = {
      {"nothing anywhere", [](ShowData&) {}, 1,
       "MIDAS Error: File does not exist: TUNDRA-1.S3M (looked for in " + a + ", " + b + ")"},
      {"only the module, in b", [](ShowData& s) { s.PutModule(s.b); }, 2,
       "Runtime error 2: File not found: DEMO.LIB (looked for in " + b + ")"},
      {"only the library, in a", [](ShowData& s) { s.PutLibrary(s.a, "demo.lib"); }, 1,
       "MIDAS Error: File does not exist: TUNDRA-1.S3M (looked for in " + a + ")"},
      {"one in each", [](ShowData& s) { s.PutLibrary(s.a), s.PutModule(s.b); }, 1,
       "MIDAS Error: File does not exist: TUNDRA-1.S3M (looked for in " + a + ")"},
  };
  for (const Case& c : cases) {
    Fresh();
    fs::remove_all(root / "a"), fs::remove_all(root / "b");
    fs::create_directory(root / "a"), fs::create_directory(root / "b");
    c.prepare(*this);
    EXPECT_EQ(Run(), c.status) << c.what;
    EXPECT_EQ(pc::CapturedStdout(), c.line + "\n") << c.what;
    EXPECT_EQ(pc::M().retrace, 0u) << c.what;
  }
}

TEST_F(ShowData, TheFirstFolderWithBothFilesIsWhereTheShowReadsThem) {
  PutLibrary(a);  // a holds only one of them
  PutModule(b, "tundra-1.s3m");
  PutLibrary(b, "Demo.Lib");
  backend.script = {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}};
  backend.shutdownAfter = 200;  // well into the show
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(pc::CapturedStdout(), "");
  EXPECT_EQ(pc::DataFolder(), b);
  EXPECT_GT(pc::M().retrace, 64u);  // the loading screen faded out
}

// Without folders to look in, the files are read from the current folder
// when the start-up reaches them, after the set-up menu.
TEST_F(ShowData, WithoutFoldersTheStartUpReadsTheCurrentFolder) {
  backend.script = {{1, pc::kKeyEnter}, {2, pc::kKeyEnter}};
  EXPECT_EQ(driver::RunProgram(), 1);
  EXPECT_EQ(pc::CapturedStdout(), "MIDAS Error: File does not exist\n");
  EXPECT_GE(pc::M().retrace, 2u);
}

}  // namespace
