// The save file on disk: slot names, byte-stable rewrites, unknown and damaged chunks, safe writes:
// never through a link, and a failed write (a full disk, a read-only folder) keeps the old save and ends nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "BattleFixture.h"
#include "SmallDisk.h"
#include "data/FileLookup.h"
#include "data/Project.h"
#include "data/Stream.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;

// The top-level chunks of a save file, by id, after the magic.
std::map<uint32_t, std::vector<uint8_t>> SplitChunks(std::span<const uint8_t> bytes) {
  TByteReader reader(bytes);
  // Every save file starts with the magic as a counted string.
  EXPECT_EQ(reader.ReadCountedString(), TQelgSaveData::kMagic);
  std::map<uint32_t, std::vector<uint8_t>> chunks;
  while (!reader.AtEnd()) {
    // Each chunk is a compressed id, then a compressed length, then that many payload bytes.
    uint32_t id = reader.ReadCompressed();
    auto payload = reader.Take(reader.ReadCompressed());
    // A repeated id keeps its last payload, because the map holds one entry per id.
    chunks[id].assign(payload.begin(), payload.end());
  }
  return chunks;
}

std::vector<uint8_t> JoinChunks(const std::map<uint32_t, std::vector<uint8_t>>& chunks) {
  TByteWriter writer;
  writer.WriteCountedString(TQelgSaveData::kMagic);
  // The map iterates in ascending id order, so the joined chunks come out sorted by id.
  for (const auto& [id, payload] : chunks) {
    writer.WriteCompressed(id);
    writer.WriteCompressed(static_cast<uint32_t>(payload.size()));
    writer.WriteBytes(payload);
  }
  return std::move(writer.Bytes());
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, links and hidden files included.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  // directory_iterator lists dot files and links as entries, which the leftover checks rely on.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SaveSlotTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The process id in the name keeps parallel test runs apart. Leftovers from an earlier run are
    // removed first.
    folder_ = fs::temp_directory_path() / ("kelvast-slots-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The project points at the temporary folder, so slot files land there. It is made writable
    // for saving.
    game_.Project = TProject(folder_.string());
    game_.Project.SetReadOnly(false);
    // The party differs from a new game: Bea joins, Alex is renamed and levelled up, and potions
    // and gold are gained.
    Party().AddMember(kBea);
    Actors().Actor(kAlex).SetName("Zed");
    Actors().Actor(kAlex).GainLevels(2, false);
    Party().GainItem(kPotion, 4);
    Party().GainGold(1234);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    // The outside folder is removed too, because the link tests create it.
    fs::remove_all(Outside());
    BattleFixture::TearDown();
  }
  // Reads the slot's current bytes from disk.
  std::vector<uint8_t> Slot(int32_t slot) { return ReadWholeFile(SaveData().SaveFileName(slot)); }
  // Saving must both succeed and leave the failure text empty.
  void SaveTo(int32_t slot) {
    std::string failure;
    ASSERT_TRUE(SaveData().Save(slot, failure)) << failure;
    EXPECT_EQ(failure, "");
  }
  // A folder beside the game's, standing for the user's own files.
  fs::path Outside() const { return folder_.string() + "-outside"; }

  fs::path folder_;
};

TEST_F(SaveSlotTest, SlotsAreNamedWithTwoDigitsInTheProjectFolder) {
  // Slot numbers are padded to two digits: 3 becomes Save03.qsd.
  EXPECT_EQ(fs::path(SaveData().SaveFileName(3)), folder_ / "Save03.qsd");
  EXPECT_EQ(fs::path(SaveData().SaveFileName(15)), folder_ / "Save15.qsd");
  SaveTo(3);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Save03.qsd"));
  // Only the slot file remains after saving.
  EXPECT_EQ(Entries(folder_), std::set<std::string>{"Save03.qsd"}) << "the temporary file is renamed over the slot";
}

TEST_F(SaveSlotTest, SaveLoadAndSaveAgainGiveTheSameBytesButTheTime) {
  SaveTo(3);
  auto first = Slot(3);
  SaveData().Reset();
  ASSERT_EQ(Party().Gold, 0);
  // Loading restores the 1,234 gold and the 4 potions from the fixture's setup.
  ASSERT_TRUE(SaveData().Load(3));
  EXPECT_EQ(Party().Gold, 1234);
  EXPECT_EQ(Party().ItemCount(kPotion), 4);
  SaveTo(4);
  auto again = SplitChunks(Slot(4));
  auto before = SplitChunks(first);
  ASSERT_EQ(before.size(), again.size());
  for (const auto& [id, payload] : before) {
    // Chunk 100 is the header, which carries the save time. It is compared separately below.
    if (id == 100) continue;
    EXPECT_EQ(again[id], payload) << "chunk " << id;
  }
  // The header differs only in its time.
  TQelgSaveHeader a, b;
  TByteReader ra(before[100]), rb(again[100]);
  a.ReadFromStream(ra);
  b.ReadFromStream(rb);
  // Copying the first time into the second header leaves the time as the only difference allowed.
  b.SaveTime = a.SaveTime;
  EXPECT_EQ(a.Encode(), b.Encode());
  EXPECT_EQ(a.LeaderName, "Zed");
}

TEST_F(SaveSlotTest, AnUnknownChunkIsSkipped) {
  auto bytes = SaveData().Encode();
  auto chunks = SplitChunks(bytes);
  // 115 is not a chunk the decoder reads. Its payload is arbitrary bytes.
  chunks[115] = {1, 2, 3, 0xff, 0x80};
  auto withExtra = JoinChunks(chunks);
  SaveData().Reset();
  SaveData().Decode(withExtra);
  EXPECT_EQ(Party().Gold, 1234);
  // The re-encode matches the original file, so the unknown chunk is neither kept nor written
  // back.
  EXPECT_EQ(SaveData().Encode(), bytes);
}

TEST_F(SaveSlotTest, TheHeaderIsReadWhenALaterChunkIsDamaged) {
  SaveTo(2);
  auto bytes = Slot(2);
  // Cut the file inside its last chunk: everything after the header is damaged.
  bytes.resize(bytes.size() - 3);
  WriteWholeFile(SaveData().SaveFileName(2), bytes);

  SaveData().Reset();
  Party().GainGold(42);
  // A header read succeeds because it stops before the damaged chunk, and it leaves the party's
  // gold alone.
  EXPECT_TRUE(SaveData().LoadHeader(2));
  EXPECT_EQ(State().Header.LeaderName, "Zed");
  EXPECT_EQ(Party().Gold, 42) << "a header read takes nothing into the game";
  // A full load reaches the cut and throws the stream error rather than returning false.
  EXPECT_THROW(SaveData().Load(2), EStreamReadError);
}

TEST_F(SaveSlotTest, ADamagedOrMissingSlotReadsAsEmpty) {
  SaveTo(1);
  ASSERT_TRUE(SaveData().LoadHeader(1));
  ASSERT_EQ(State().Header.LeaderName, "Zed");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto good = Slot(1);
  // The cases are an empty file, a wrong magic, a header cut short, and a header chunk whose
  // length runs past the end of the file.
  std::vector<Case> cases = {
      {"empty file", {}},
      {"wrong magic", {4, 'Q', 'e', 'l', 'X'}},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
      {"chunk length past the end", {11, 'Q', 'e', 'l', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a', 100, 0x8f, 0xff, 0x7f}},
  };
  for (const auto& c : cases) {
    WriteWholeFile(SaveData().SaveFileName(1), c.bytes);
    EXPECT_FALSE(SaveData().LoadHeader(1)) << c.what;
    // A failed header read resets the header, so no name or time from the earlier good read
    // remains.
    EXPECT_EQ(State().Header.LeaderName, "") << c.what << ": the header is reset";
    EXPECT_EQ(State().Header.SaveTime, 0) << c.what;
  }
  EXPECT_FALSE(SaveData().LoadHeader(9)) << "no file";
  // A missing slot makes Load return false and changes no state.
  EXPECT_FALSE(SaveData().Load(9));
  EXPECT_EQ(Party().Gold, 1234) << "loading a missing slot changes nothing";
}

TEST_F(SaveSlotTest, ALinkOrStaleFileAtATemporaryNameIsNeverFollowedAndTheSaveLands) {
  // What a game's archive could ship beside its data, or a killed run leave behind.
  const fs::path profile = Outside() / "profile", planted = Outside() / "autostart";
  struct Case {
    const char* what;
    std::string name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"link at the old fixed temporary name to an existing file", "Save01.qsd.tmp",
       [&](const fs::path& at) { fs::create_symlink(profile, at); }},
      {"dangling link at the old fixed temporary name", "Save01.qsd.tmp",
       [&](const fs::path& at) { fs::create_symlink(planted, at); }},
      {"stale temporary file of a killed run", ".Save01.qsd.4242.00000000deadbeef.tmp",
       [](const fs::path& at) { std::ofstream(at, std::ios::binary) << "half a save"; }},
      {"stale file at the old fixed temporary name", "Save01.qsd.tmp",
       [](const fs::path& at) { std::ofstream(at, std::ios::binary) << "half a save"; }},
  };
  // Each case starts from empty folders. An outside file stands for the user's own data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::remove_all(Outside());
    fs::create_directories(folder_);
    fs::create_directories(Outside());
    std::ofstream(profile, std::ios::binary) << "export PATH=/usr/bin\n";
    const fs::path at = folder_ / c.name;
    // The entry is made at a temporary name before saving: a link to a file, a dangling link, or a
    // leftover file.
    c.make(at);
    const bool link = fs::is_symlink(at);
    // The entry's state before saving is recorded, either the link target or the file text, so it
    // can be checked afterwards.
    const std::string stale = link ? fs::read_symlink(at).string() : FileText(at);

    SaveTo(1);
    EXPECT_EQ(FileText(profile), "export PATH=/usr/bin\n") << "the outside file is unchanged byte for byte";
    // symlink_status checks the path itself, so a file created at the dangling link's target would
    // be caught.
    EXPECT_FALSE(fs::exists(fs::symlink_status(planted))) << "nothing is created at a dangling link's target";
    EXPECT_EQ(Entries(Outside()), std::set<std::string>{"profile"});
    EXPECT_EQ(link ? fs::read_symlink(at).string() : FileText(at), stale) << "what was there is left alone";
    // The folder must hold only the new slot and the untouched entry.
    EXPECT_EQ(Entries(folder_), (std::set<std::string>{"Save01.qsd", c.name})) << "no temporary file stays";
    // The slot must be a regular file and not a link.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(folder_ / "Save01.qsd")));
    EXPECT_TRUE(SaveData().LoadHeader(1));
    EXPECT_EQ(State().Header.LeaderName, "Zed");
  }
}

TEST_F(SaveSlotTest, ALinkAtTheSlotsOwnNameIsRefusedAndTheGameGoesOn) {
  const fs::path profile = Outside() / "profile", planted = Outside() / "autostart";
  struct Case {
    const char* what;
    fs::path target;
  } cases[] = {
      {"link to an existing file outside", profile},
      {"dangling link outside", planted},
      // Even a link that stays inside is refused: saving slot 1 must not rewrite slot 2.
      {"link to another slot", "Save02.qsd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::remove_all(Outside());
    fs::create_directories(folder_);
    fs::create_directories(Outside());
    std::ofstream(profile, std::ios::binary) << "export PATH=/usr/bin\n";
    SaveTo(2);
    const auto slotTwo = Slot(2);
    // The slot's own name is now a link, which Save must refuse.
    fs::create_symlink(c.target, folder_ / "Save01.qsd");

    std::string failure;
    EXPECT_FALSE(SaveData().Save(1, failure));
    // The failure text names the slot file and says it is a symbolic link.
    EXPECT_NE(failure.find("Save01.qsd"), std::string::npos) << failure;
    EXPECT_NE(failure.find("symbolic link"), std::string::npos) << failure;
    EXPECT_EQ(FileText(profile), "export PATH=/usr/bin\n");
    EXPECT_EQ(Entries(Outside()), std::set<std::string>{"profile"});
    // Slot 2's bytes are unchanged, including in the case where the link points to it.
    EXPECT_EQ(Slot(2), slotTwo);
    EXPECT_EQ(fs::read_symlink(folder_ / "Save01.qsd"), c.target) << "the link is left in place";
    EXPECT_EQ(Entries(folder_), (std::set<std::string>{"Save01.qsd", "Save02.qsd"})) << "no temporary file stays";
    // The game goes on and saves elsewhere.
    SaveTo(3);
  }
}

// A write that fails after the game started, as a full disk or a folder turned
// read-only does: the old save stays, nothing is left behind, and once there is
// room again the same slot saves.
TEST_F(SaveSlotTest, AFailedWriteKeepsTheOldSaveAndALaterSaveLands) {
  struct Case {
    const char* what;
    const char* reason;
    std::function<bool(TSmallDisk&)> breakDisk;
    std::function<bool(TSmallDisk&, const fs::path&)> mendDisk;
  } cases[] = {
      {"full disk", "No space left on device", [](TSmallDisk& disk) { return disk.Fill(); },
       [](TSmallDisk&, const fs::path& folder) { return fs::remove(folder / "filler"); }},
      {"folder made read-only", "Read-only file system", [](TSmallDisk& disk) { return disk.SetReadOnly(true); },
       [](TSmallDisk& disk, const fs::path&) { return disk.SetReadOnly(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = folder_ / "disk";
    // TSmallDisk gives a 64k folder that can be filled or made read-only. When it cannot be
    // mounted, the whole test is skipped.
    TSmallDisk disk(folder, "64k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Problem();
    game_.Project = TProject(folder.string());
    // A good save is made first, so there is an old file to protect.
    SaveTo(5);
    const auto old = Slot(5);
    ASSERT_TRUE(c.breakDisk(disk));

    // Gaining 1 gold makes the new save differ from the old one.
    Party().GainGold(1);
    std::string failure;
    EXPECT_FALSE(SaveData().Save(5, failure));
    EXPECT_NE(failure.find("Save05.qsd"), std::string::npos) << failure;
    // The failure text carries both the slot file name and the system's reason.
    EXPECT_NE(failure.find(c.reason), std::string::npos) << failure;
    EXPECT_EQ(Slot(5), old) << "the old save is intact";
    std::set<std::string> entries = Entries(folder);
    // The filler file belongs to the full-disk case and is not a save leftover.
    entries.erase("filler");
    EXPECT_EQ(entries, std::set<std::string>{"Save05.qsd"}) << "no temporary file stays";

    ASSERT_TRUE(c.mendDisk(disk, folder));
    SaveTo(5);
    SaveData().Reset();
    ASSERT_TRUE(SaveData().Load(5));
    // Reloading shows the mended save holds the gold from before the failure: 1,234 + 1.
    EXPECT_EQ(Party().Gold, 1235);
    // Losing the 1 gold resets it, so the next case starts from the fixture's 1,234.
    Party().LoseGold(1);
  }
}

}  // namespace
}  // namespace kelvast
