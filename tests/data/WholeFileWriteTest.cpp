// The one whole-file writer: a file replaced whole through a fresh temporary file, never through a link,
// with nothing left behind when it fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "data/Stream.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;

// Copies the string's characters unchanged into a byte vector.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists the folder's direct entries by name, so a temporary file left beside the target would show
// up.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class WholeFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and the folder is removed first in case an
    // earlier process with the same id left one behind.
    folder_ = fs::temp_directory_path() / ("kelvast-write-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(WholeFileWrite, ReplacesAFileWholeAndLeavesNothingElse) {
  // The longest name a folder entry allows still finds room for its temporary file.
  for (const std::string& name : {std::string("Save01.qsd"), std::string(255, 'n')}) {
    const fs::path path = folder_ / name;
    // The first version is longer than the second, so a write that kept the old length would leave
    // trailing text.
    WriteWholeFile(path.string(), Bytes("a longer first version"));
    WriteWholeFile(path.string(), Bytes("second"));
    EXPECT_EQ(FileText(path), "second");
    EXPECT_EQ(Entries(folder_), std::set<std::string>{name});
    fs::remove(path);
  }
  // A relative name is written in the current folder.
  const fs::path current = fs::current_path();
  // The working directory belongs to the whole process, so it is restored before the check and
  // later tests keep the original folder.
  fs::current_path(folder_);
  WriteWholeFile("here.txt", Bytes("here"));
  fs::current_path(current);
  EXPECT_EQ(FileText(folder_ / "here.txt"), "here");
}

// Each case must throw EKelvastError with a message holding the full path and the case's phrase,
// must leave the folder's entries as they were, and must leave the outside file untouched.
TEST_F(WholeFileWrite, WhatIsNotARegularFileIsRefusedAndNothingIsLeftBehind) {
  const fs::path outside = folder_ / "outside";
  struct Case {
    const char* what;
    std::string path;
    std::function<void()> make;
    const char* message;
  } cases[] = {
      {"link to a file", "target", [&] { fs::create_symlink(outside / "kept", folder_ / "target"); },
       "is a symbolic link to "},
      {"dangling link", "target", [&] { fs::create_symlink(outside / "planted", folder_ / "target"); },
       "is a symbolic link to "},
      {"folder", "target", [&] { fs::create_directory(folder_ / "target"); }, "(not a regular file)"},
      {"missing folder", "missing/target", [] {}, "(No such file or directory)"},
      {"no file name", "target/", [&] { fs::create_directory(folder_ / "target"); }, "(no file name)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(outside);
    std::ofstream(outside / "kept", std::ios::binary) << "kept";
    c.make();
    // The snapshot is taken after make(), so the link or folder the case created is expected to
    // remain.
    const std::set<std::string> before = Entries(folder_);
    const std::string path = (folder_ / c.path).string();
    try {
      WriteWholeFile(path, Bytes("new"));
      ADD_FAILURE() << "written";
    } catch (const EKelvastError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_EQ(Entries(folder_), before);
    // After a refused dangling link, "planted" must still not exist.
    EXPECT_EQ(Entries(outside), std::set<std::string>{"kept"});
    EXPECT_EQ(FileText(outside / "kept"), "kept");
  }
}

}  // namespace
}  // namespace kelvast
