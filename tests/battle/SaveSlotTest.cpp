// The save file on disk: slot names, byte-stable rewrites, unknown and damaged chunks, safe writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "BattleFixture.h"
#include "data/FileLookup.h"
#include "data/ProjectPaths.h"
#include "data/Stream.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;

// The top-level chunks of a save file, by id, after the magic.
std::map<uint32_t, std::vector<uint8_t>> SplitChunks(std::span<const uint8_t> bytes) {
  TByteReader reader(bytes);
  EXPECT_EQ(reader.ReadCountedString(), TQelgSaveData::kMagic);
  // Keyed by id, so a repeated id keeps only its last payload, and iteration later runs in
  // ascending id order.
  std::map<uint32_t, std::vector<uint8_t>> chunks;
  while (!reader.AtEnd()) {
    uint32_t id = reader.ReadCompressed();
    auto payload = reader.Take(reader.ReadCompressed());
    chunks[id].assign(payload.begin(), payload.end());
  }
  return chunks;
}

// Writes the magic, then each chunk as id, length and payload in ascending id order; this inverts
// SplitChunks only for files whose ids are already sorted and unique.
std::vector<uint8_t> JoinChunks(const std::map<uint32_t, std::vector<uint8_t>>& chunks) {
  TByteWriter writer;
  writer.WriteCountedString(TQelgSaveData::kMagic);
  for (const auto& [id, payload] : chunks) {
    writer.WriteCompressed(id);
    writer.WriteCompressed(static_cast<uint32_t>(payload.size()));
    writer.WriteBytes(payload);
  }
  return std::move(writer.Bytes());
}

class SaveSlotTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    // The process id keeps the folders of test processes running at the same time apart; removing
    // first clears anything an earlier run left behind.
    folder_ = fs::temp_directory_path() / ("kelvast-slots-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Pointing the program folder here makes SaveFileName build its paths inside folder_, as the
    // first test checks.
    SetProgramFolder(folder_.string());
    SetProgramReadOnly(false);
    // The saved state differs from a new game in members, actor, items and gold, so a load that
    // drops any of them is visible.
    PartyInfo->AddMember(kBea);
    Actors->Actor(kAlex).SetName("Zed");
    Actors->Actor(kAlex).GainLevels(2, false);
    PartyInfo->GainItem(kPotion, 4);
    PartyInfo->GainGold(1234);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    BattleFixture::TearDown();
  }
  static std::vector<uint8_t> Slot(int32_t slot) { return ReadWholeFile(TQelgSaveData::SaveFileName(slot)); }

  fs::path folder_;
};

TEST_F(SaveSlotTest, SlotsAreNamedWithTwoDigitsInTheProjectFolder) {
  // Slot numbers are zero-padded to two digits: 3 gives Save03.qsd, 15 stays Save15.qsd.
  EXPECT_EQ(fs::path(TQelgSaveData::SaveFileName(3)), folder_ / "Save03.qsd");
  EXPECT_EQ(fs::path(TQelgSaveData::SaveFileName(15)), folder_ / "Save15.qsd");
  save_->Save(3);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Save03.qsd"));
  EXPECT_FALSE(fs::exists(folder_ / "Save03.qsd.tmp")) << "the temporary file is renamed over the slot";
}

TEST_F(SaveSlotTest, SaveLoadAndSaveAgainGiveTheSameBytesButTheTime) {
  save_->Save(3);
  auto first = Slot(3);
  save_->Reset();
  ASSERT_EQ(PartyInfo->Gold, 0);
  ASSERT_TRUE(save_->Load(3));
  EXPECT_EQ(PartyInfo->Gold, 1234);
  EXPECT_EQ(PartyInfo->ItemCount(kPotion), 4);
  save_->Save(4);
  auto again = SplitChunks(Slot(4));
  auto before = SplitChunks(first);
  ASSERT_EQ(before.size(), again.size());
  for (const auto& [id, payload] : before) {
    // Chunk 100 is the header, whose SaveTime changes between saves; it is compared separately
    // below.
    if (id == 100) continue;
    EXPECT_EQ(again[id], payload) << "chunk " << id;
  }
  // The header differs only in its time.
  TQelgSaveHeader a, b;
  TByteReader ra(before[100]), rb(again[100]);
  a.ReadFromStream(ra);
  b.ReadFromStream(rb);
  // Copying the time over means any other header difference shows up in the encoded bytes.
  b.SaveTime = a.SaveTime;
  EXPECT_EQ(a.Encode(), b.Encode());
  EXPECT_EQ(a.LeaderName, "Zed");
}

TEST_F(SaveSlotTest, AnUnknownChunkIsSkipped) {
  auto bytes = save_->Encode();
  auto chunks = SplitChunks(bytes);
  // An id the save does not describe, with payload bytes such as 0xff and 0x80 that do not form a
  // record.
  chunks[115] = {1, 2, 3, 0xff, 0x80};
  auto withExtra = JoinChunks(chunks);
  save_->Reset();
  save_->Decode(withExtra);
  EXPECT_EQ(PartyInfo->Gold, 1234);
  // Re-encoding gives the original bytes, so the unknown chunk is dropped on read rather than
  // kept.
  EXPECT_EQ(save_->Encode(), bytes);
}

TEST_F(SaveSlotTest, TheHeaderIsReadWhenALaterChunkIsDamaged) {
  save_->Save(2);
  auto bytes = Slot(2);
  // Cut the file inside its last chunk: everything after the header is damaged.
  bytes.resize(bytes.size() - 3);
  WriteWholeFile(TQelgSaveData::SaveFileName(2), bytes);

  save_->Reset();
  PartyInfo->GainGold(42);
  // The header chunk lies before the cut, so LoadHeader succeeds while a full Load reaches the cut
  // and throws.
  EXPECT_TRUE(save_->LoadHeader(2));
  EXPECT_EQ(save_->Header.LeaderName, "Zed");
  EXPECT_EQ(PartyInfo->Gold, 42) << "a header read takes nothing into the game";
  EXPECT_THROW(save_->Load(2), EStreamReadError);
}

TEST_F(SaveSlotTest, ADamagedOrMissingSlotReadsAsEmpty) {
  save_->Save(1);
  ASSERT_TRUE(save_->LoadHeader(1));
  ASSERT_EQ(save_->Header.LeaderName, "Zed");

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto good = Slot(1);
  // In the last case, chunk 100 follows an 11-byte counted string and states a length of 262143
  // (0x8F 0xFF 0x7F), with no payload bytes after it.
  std::vector<Case> cases = {
      {"empty file", {}},
      {"wrong magic", {4, 'Q', 'e', 'l', 'X'}},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 16)},
      {"chunk length past the end", {11, 'Q', 'e', 'l', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a', 100, 0x8f, 0xff, 0x7f}},
  };
  for (const auto& c : cases) {
    WriteWholeFile(TQelgSaveData::SaveFileName(1), c.bytes);
    // Each damaged file makes LoadHeader return false instead of throwing, and it clears the
    // header values left by the good read above.
    EXPECT_FALSE(save_->LoadHeader(1)) << c.what;
    EXPECT_EQ(save_->Header.LeaderName, "") << c.what << ": the header is reset";
    EXPECT_EQ(save_->Header.SaveTime, 0) << c.what;
  }
  // Slot 9 was never saved.
  EXPECT_FALSE(save_->LoadHeader(9)) << "no file";
  EXPECT_FALSE(save_->Load(9));
  EXPECT_EQ(PartyInfo->Gold, 1234) << "loading a missing slot changes nothing";
}

TEST_F(SaveSlotTest, AFailedWriteKeepsTheOldSaveAndReportsIt) {
  save_->Save(5);
  auto old = Slot(5);
  // Something in the way of the temporary file makes the write fail.
  fs::create_directory(folder_ / "Save05.qsd.tmp");
  // The extra gold makes the new save differ, so an unchanged slot shows the old file survived.
  PartyInfo->GainGold(1);
  EXPECT_THROW(save_->Save(5), EKelvastError);
  EXPECT_EQ(Slot(5), old);
}

}  // namespace
}  // namespace kelvast
