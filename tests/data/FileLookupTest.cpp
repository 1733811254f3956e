// Tests of media lookup in the project and runtime package, name mapping, refusals, settings and folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "data/Errors.h"
#include "data/FileLookup.h"
#include "data/Project.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the life of the object.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~TScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A project folder "Game" and a runtime package "Rtp" inside a fresh temporary folder.
class FileLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelvast-lookup-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    project_ = root_ / "Game";
    package_ = root_ / "Rtp";
    fs::create_directories(project_);
    fs::create_directories(package_);
    project = TProject(project_.string());
    project.SetRuntimePackagePath(package_.string());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Find(std::string_view name, std::string_view subFolder, TExtensionList extensions) const {
    return project.FindFile(name, subFolder, extensions);
  }

  // Creates a file (and its folders) below root with the given content.
  std::string Touch(const fs::path& relative, std::string_view content = "data") {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  std::string InProject(const std::string& relative) { return (project_ / relative).string(); }

  fs::path root_, project_, package_;
  TProject project;
};

TEST_F(FileLookupTest, ProjectBeforePackageAndListOrderWithinAFolder) {
  // The project's "wav" wins over a "mid" that only the package has, though "mid" is first in the list.
  std::string projectWav = Touch("Game/Music/Theme.wav");
  Touch("Rtp/Music/Theme.mid");
  EXPECT_EQ(Find("Theme", kMusicFolder, kMusicExtensions), projectWav);
  // Within one folder the first extension of the list wins.
  Touch("Game/Picture/Hero.png");
  std::string heroBmp = Touch("Game/Picture/Hero.bmp");
  EXPECT_EQ(Find("Hero", kPictureFolder, kPictureExtensions), heroBmp);
  // What the project lacks comes from the package, again in list order.
  Touch("Rtp/CharSet/Walker.kvz");
  std::string walkerPng = Touch("Rtp/CharSet/Walker.png");
  EXPECT_EQ(Find("Walker", kCharSetFolder, kPictureExtensions), walkerPng);
  // A file in the wrong folder or with an extension off the list is not taken.
  Touch("Game/Sound/Theme.mid");
  Touch("Game/Sound/Bell.mid");
  EXPECT_EQ(Find("Bell", kSoundFolder, kSoundExtensions), InProject("Sound/Bell.wav"));
  // Nowhere: the project's path for the first extension, which does not exist.
  std::string missing = Find("Ghost", kPictureFolder, kPictureExtensions);
  EXPECT_EQ(missing, InProject("Picture/Ghost.bmp"));
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(FileLookupTest, EmptyNameLooksUpNothing) {
  Touch("Game/Picture/.bmp");
  Touch("Game/Picture/.png");
  EXPECT_EQ(Find("", kPictureFolder, kPictureExtensions), "");
}

TEST_F(FileLookupTest, NamesMatchInAnyLetterCaseAndWithEitherSeparator) {
  std::string hero = Touch("Game/CHARSET/hero.PNG");
  std::string nested = Touch("Game/Picture/Sub Folder/Deep/Face.Bmp");
  std::string packaged = Touch("Rtp/music/FIELD.MID");
  struct TCase {
    const char* name;
    std::string_view folder;
    TExtensionList extensions;
    std::string expected;
  };
  const TCase cases[] = {
      {"Hero", kCharSetFolder, kPictureExtensions, hero},
      {"HERO", kCharSetFolder, kPictureExtensions, hero},
      {"sub folder\\deep\\face", kPictureFolder, kPictureExtensions, nested},
      {"SUB FOLDER/DEEP/FACE", kPictureFolder, kPictureExtensions, nested},
      {"Sub Folder\\\\Deep\\.\\Face", kPictureFolder, kPictureExtensions, nested},
      {"Field", kMusicFolder, kMusicExtensions, packaged},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(c.name, c.folder, c.extensions), c.expected) << "name: " << c.name;
  }
}

TEST_F(FileLookupTest, NamesThatLeaveTheirFolderFindNothing) {
  // Real files wait at every place these names point to.
  Touch("secret.bmp");
  Touch("Game/secret.bmp");
  Touch("Game/Picture/a/x.bmp");
  Touch("Game/Picture/x.bmp");
  Touch("Game/Picture/C/secret.bmp");
  std::string absolute = Touch("abs/secret.bmp");
  std::string absoluteName = (root_ / "abs/secret").string();
  const std::string names[] = {
      "..\\secret",        "../secret",      "..\\..\\secret", "a\\..\\x", "a/../x", "..",
      "...",               "\\secret",       "/secret",        absoluteName,
      "C:\\secret",        "C:secret",       "c:/secret",      "x:",       std::string("x\0y", 3),
      ".",                 "a\\.."};
  for (const auto& name : names) {
    EXPECT_EQ(Find(name, kPictureFolder, kPictureExtensions), "") << "name: " << name;
    EXPECT_EQ(FindFileIgnoringCase(project_.string(), "Picture\\" + name + ".bmp"), std::nullopt)
        << "name: " << name;
  }
  // Dots inside a name are just part of it.
  std::string dotted = Touch("Game/Picture/a..b.bmp");
  EXPECT_EQ(Find("a..b", kPictureFolder, kPictureExtensions), dotted);
  EXPECT_TRUE(fs::exists(absolute));
}

TEST_F(FileLookupTest, WithoutARuntimePackageTheCurrentFolderIsNotSearched) {
  Touch("Cwd/Music/Song.mid");
  project.SetRuntimePackagePath("");
  fs::path old = fs::current_path();
  fs::current_path(root_ / "Cwd");
  std::string found = Find("Song", kMusicFolder, kMusicExtensions);
  fs::current_path(old);
  EXPECT_EQ(found, InProject("Music/Song.mid"));
  EXPECT_FALSE(fs::exists(found));
}

TEST_F(FileLookupTest, Cp932NamesMatchUtf8AndCp932NamesOnDisk) {
  const std::string hero = "\x97\x45\x8E\xD2";                     // 勇者 in CP932
  const std::string display = "\x95\x5C\x8E\xA6";                  // 表示: its first character ends in "\"
  const std::string fullWidthHero = "\x82\x67\x82\x64\x82\x71\x82\x6E";  // ＨＥＲＯ
  std::string utf8Hero = Touch("Game/FaceSet/\xE5\x8B\x87\xE8\x80\x85.png");
  std::string utf8Display = Touch("Game/Picture/\xE8\xA1\xA8\xE7\xA4\xBA.png");
  std::string cp932Named = Touch("Game/Picture/" + display + "A.bmp");
  std::string fullWidth = Touch("Game/Battle/\xEF\xBD\x88\xEF\xBD\x85\xEF\xBD\x92\xEF\xBD\x8F.png");  // ｈｅｒｏ
  EXPECT_EQ(Find(hero, kFaceSetFolder, kPictureExtensions), utf8Hero);
  EXPECT_EQ(Find(display, kPictureFolder, kPictureExtensions), utf8Display);
  EXPECT_EQ(Find(display + "a", kPictureFolder, kPictureExtensions), cp932Named);
  EXPECT_EQ(Find(fullWidthHero, kBattleFolder, kPictureExtensions), fullWidth);
  // "ア" (83 41) and "ヂ" (83 61) differ only in the case bit of their second byte.
  Touch("Game/System/\xE3\x83\x82.png");  // ヂ in UTF-8
  Touch("Game/System/\x83\x61.bmp");      // ヂ in CP932
  EXPECT_EQ(Find("\x83\x41", kSystemFolder, kPictureExtensions), InProject("System/\x83\x41.bmp"));
}

TEST_F(FileLookupTest, FolderListingsFollowChangesOnDisk) {
  // A folder last changed long ago is listed once and then reused.
  fs::create_directories(project_ / "Picture");
  timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (project_ / "Picture").c_str(), old, 0), 0);
  EXPECT_EQ(Find("Late", kPictureFolder, kPictureExtensions), InProject("Picture/Late.bmp"));
  EXPECT_FALSE(fs::exists(InProject("Picture/Late.bmp")));
  // Adding a file changes the folder, so the next lookup sees it at once.
  std::string late = Touch("Game/Picture/LATE.png");
  EXPECT_EQ(Find("late", kPictureFolder, kPictureExtensions), late);
  // A rename within the same clock tick leaves the folder's time as it was; it is seen as well.
  struct stat before;
  ASSERT_EQ(::stat((project_ / "Picture").c_str(), &before), 0);
  fs::rename(late, InProject("Picture/lAtE.kvz"));
  timespec same[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, (project_ / "Picture").c_str(), same, 0), 0);
  EXPECT_EQ(Find("late", kPictureFolder, kPictureExtensions), InProject("Picture/lAtE.kvz"));
}

TEST_F(FileLookupTest, ProjectFilesByFixedName) {
  std::string database = Touch("Game/KELVAST.QDB");
  EXPECT_EQ(project.FilePath("Kelvast.qdb"), database);
  EXPECT_EQ(project.FilePath("Kelvast.qmt"), InProject("Kelvast.qmt"));
  // A folder of that name is not the file.
  fs::create_directories(project_ / "map0001.qmu");
  EXPECT_EQ(project.FilePath("Map0001.qmu"), InProject("Map0001.qmu"));
}

TEST_F(FileLookupTest, RuntimePackageFromEnvironmentThenUserConfig) {
  fs::path home = root_ / "home";
  fs::path config = root_ / "config";
  TScopedEnv homeEnv("HOME", home.c_str());
  struct TCase {
    const char* variable;        // nullptr: unset
    const char* configHome;      // nullptr: unset (then ~/.config)
    const char* configText;      // written to the config file, nullptr: no file
    std::string expected;
  };
  const TCase cases[] = {
      {"/opt/rtp", nullptr, nullptr, "/opt/rtp/"},
      {"/opt/rtp/", nullptr, nullptr, "/opt/rtp/"},
      {"/opt/env", config.c_str(), "[Kelvast]\nRuntimePackagePath=/srv/file\n", "/opt/env/"},
      {"", config.c_str(), "[kelvast]\nruntimepackagepath = /srv/file \n", "/srv/file/"},
      {nullptr, config.c_str(), "[Kelvast]\nRuntimePackagePath=~/rtp\n", (home / "rtp/").string()},
      {nullptr, nullptr, "[Kelvast]\nRuntimePackagePath=/srv/home-config\n", "/srv/home-config/"},
      {nullptr, "relative/ignored", "[Kelvast]\nRuntimePackagePath=/srv/home-config\n", "/srv/home-config/"},
      {nullptr, config.c_str(), "[Kelvast]\nOther=1\n", ""},
      {nullptr, config.c_str(), nullptr, ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(home);
    fs::remove_all(config);
    TScopedEnv variable(kRuntimePackageVariable, c.variable);
    TScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
    std::string file = UserConfigFile();
    EXPECT_EQ(file, ((c.configHome && c.configHome[0] == '/') ? fs::path(c.configHome) : home / ".config") /
                        "kelvast/kelvast.ini");
    if (c.configText) {
      fs::create_directories(fs::path(file).parent_path());
      std::ofstream(file) << c.configText;
    }
    EXPECT_EQ(ReadRuntimePackagePath(), c.expected) << "variable: " << (c.variable ? c.variable : "(unset)");
  }
  // Read once and kept until it is cleared.
  TScopedEnv variable(kRuntimePackageVariable, "/first");
  project.SetRuntimePackagePath(std::nullopt);
  EXPECT_EQ(project.RuntimePackagePath(), "/first/");
  TScopedEnv changed(kRuntimePackageVariable, "/second");
  EXPECT_EQ(project.RuntimePackagePath(), "/first/");
  project.SetRuntimePackagePath(std::nullopt);
  EXPECT_EQ(project.RuntimePackagePath(), "/second/");
}

TEST_F(FileLookupTest, FullPackageFlagFromTheProjectIni) {
  struct TCase {
    const char* fileName;  // nullptr: no ini file
    const char* text;
    bool expected;
  };
  const TCase cases[] = {
      {nullptr, "", false},
      {"Kelvast.ini", "[Kelvast]\nFullPackageFlag=1\n", true},
      {"KELVAST.INI", "[KELVAST]\r\nfullpackageflag = 2\r\n", true},
      {"Kelvast.ini", "[Kelvast]\nFullPackageFlag=0\n", false},
      {"Kelvast.ini", "[Kelvast]\nFullPackageFlag=true\n", false},
      {"Kelvast.ini", "[Other]\nFullPackageFlag=1\n", false},
  };
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(project_)) fs::remove_all(entry.path());
    if (c.fileName) Touch(fs::path("Game") / c.fileName, c.text);
    EXPECT_EQ(project.FullPackageFlag(), c.expected) << "text: " << c.text;
  }
}

TEST_F(FileLookupTest, RiffFilesByTheirFirstFourBytes) {
  struct TCase {
    const char* name;
    std::string content;
    bool expected;
  };
  const TCase cases[] = {
      {"wave.wav", std::string("RIFF\x24\0\0\0WAVE", 12), true},
      {"exact.avi", "RIFF", true},
      {"short.wav", "RIF", false},
      {"empty.wav", "", false},
      {"rifx.wav", "RIFXdata", false},
      {"midi.mid", "MThd\0\0\0\x06", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRiffFile(Touch(c.name, c.content)), c.expected) << c.name;
  }
  EXPECT_FALSE(IsRiffFile((root_ / "absent.wav").string()));
  EXPECT_FALSE(IsRiffFile(project_.string()));
  EXPECT_FALSE(IsRiffFile(""));
}

TEST(FileLookup, AddPathSeparator) {
  EXPECT_EQ(AddPathSeparator("/a/b"), "/a/b/");
  EXPECT_EQ(AddPathSeparator("/a/b/"), "/a/b/");
  EXPECT_EQ(AddPathSeparator("/"), "/");
  EXPECT_EQ(AddPathSeparator("rel"), "rel/");
  EXPECT_EQ(AddPathSeparator(""), "");
}

TEST_F(FileLookupTest, ForceDirectoriesCreatesParentsAndRefusesClearly) {
  fs::path deep = root_ / "saves/a/b/c";
  ForceDirectories(deep.string());
  EXPECT_TRUE(fs::is_directory(deep));
  ForceDirectories(deep.string() + "/");  // already there
  try {
    ForceDirectories("");
    ADD_FAILURE() << "an empty path must be refused";
  } catch (const EKelvastError& error) {
    EXPECT_STREQ(error.what(), kForceDirectoriesMessage);
  }
  // A file where a folder should be is reported, not passed over.
  std::string blocker = Touch("blocker");
  try {
    ForceDirectories(blocker + "/inner");
    ADD_FAILURE() << "a file in the way must be reported";
  } catch (const EKelvastError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with(kForceDirectoriesMessage)) << error.what();
    EXPECT_NE(std::string(error.what()).find(blocker), std::string::npos);
  }
}

TEST_F(FileLookupTest, ProjectFolderNameAndSaveFolder) {
  fs::path home = root_ / "home";
  TScopedEnv homeEnv("HOME", home.c_str());
  // The folder is made absolute and normalised, so its name is the game's.
  fs::path old = fs::current_path();
  fs::current_path(root_);
  TProject relative("Game/sub/..");
  fs::current_path(old);
  EXPECT_EQ(relative.Folder(), project_.string() + "/");
  EXPECT_EQ(relative.GameFolderName(), "Game");

  {
    TScopedEnv data("XDG_DATA_HOME", "/var/data");
    EXPECT_EQ(UserDocumentsFolder(), "/var/data/kelvast/");
  }
  {
    TScopedEnv data("XDG_DATA_HOME", "relative");
    EXPECT_EQ(UserDocumentsFolder(), (home / ".local/share/kelvast/").string());
  }
  TScopedEnv data("XDG_DATA_HOME", nullptr);
  relative.SetReadOnly(false);
  EXPECT_EQ(relative.SaveFolder(), relative.Folder());
  relative.SetReadOnly(true);
  EXPECT_EQ(relative.SaveFolder(), (home / ".local/share/kelvast/Game/").string());
}

TEST_F(FileLookupTest, ReadOnlyProjectFolderIsDetected) {
  EXPECT_FALSE(project.ReadOnly());
  EXPECT_TRUE(TProject((root_ / "NoSuchFolder").string()).ReadOnly());
  // Permissions do not bind the superuser, so this part needs an ordinary user.
  if (::geteuid() != 0) {
    fs::permissions(project_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(TProject(project_.string()).ReadOnly());
    fs::permissions(project_, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace kelvast
