// Teleport destinations: order by map, update in place, removal keeping ids, the escape point, the menu teleport and the saved list.
#include "ScriptFixture.h"
#include "data/LD_MapTree.h"
#include "data/Stream.h"
#include "world/LGD_Teleport.h"

namespace kelvast::test {
namespace {

using Teleport = ScriptTest;

std::vector<int32_t> Ids(const TQelgTeleport& list) {
  std::vector<int32_t> ids;
  for (const auto& item : list) ids.push_back(item.Id);
  return ids;
}

TEST_F(Teleport, DestinationsInMapOrderUpdatedInPlace) {
  TQelgTeleport teleports;
  teleports.Reset();
  EXPECT_EQ(teleports.DestinationCount(), 0);
  teleports.SetDestination(5, 1, 2, false, 0);
  teleports.SetDestination(3, 3, 4, true, 9);
  teleports.SetDestination(8, 5, 6, false, 0);
  EXPECT_EQ(Ids(teleports), (std::vector<int32_t>{0, 3, 5, 8}));
  EXPECT_EQ(teleports.Destination(0).MapId, 3);
  teleports.SetDestination(5, 10, 11, false, 0);
  EXPECT_EQ(teleports.DestinationCount(), 3);
  EXPECT_EQ(teleports.Destination(1).X, 10);

  teleports.RemoveDestination(5);
  EXPECT_EQ(Ids(teleports), (std::vector<int32_t>{0, 3, 8}));
  EXPECT_EQ(teleports.Destination(1).MapId, 8);
  EXPECT_EQ(teleports.Destination(1).X, 5);
  teleports.SetDestination(8, 7, 7, false, 0);
  EXPECT_EQ(teleports.DestinationCount(), 2);
  EXPECT_EQ(teleports.Destination(1).X, 7);

  // Map ids below 1 never reach the list: the escape point stays first and unique.
  teleports.SetDestination(0, 1, 1, true, 1);
  teleports.SetDestination(-4, 1, 1, true, 1);
  teleports.RemoveDestination(0);
  EXPECT_EQ(Ids(teleports), (std::vector<int32_t>{0, 3, 8}));
  EXPECT_EQ(teleports.EscapePoint().MapId, 0);
  teleports.SetEscapePoint(2, 4, 4, false, 0);
  EXPECT_EQ(teleports.EscapePoint().MapId, 2);
  EXPECT_EQ(teleports.DestinationCount(), 2);

  try {
    teleports.Destination(2);
    FAIL();
  } catch (const EKelvastError& error) {
    EXPECT_STREQ(error.what(), "Assertion failure (LGD_Teleport)");
  }
  EXPECT_THROW(teleports.Destination(-1), EKelvastError);
}

TEST_F(Teleport, SavedListRestoresTheEscapePoint) {
  TQelgTeleport teleports;
  teleports.Reset();
  teleports.SetDestination(4, 1, 2, true, 3);
  teleports.EscapePoint().X = 6;
  TByteWriter writer;
  teleports.WriteToStream(writer);
  TQelgTeleport loaded;
  TByteReader reader(writer.Bytes());
  loaded.ReadFromStream(reader);
  ASSERT_EQ(Ids(loaded), (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(loaded.EscapePoint().X, 6);
  EXPECT_EQ(loaded.Destination(0).SwitchId, 3);

  // A list without an escape point, and one with an entry below 0.
  TByteWriter damaged;
  damaged.WriteCompressed(2);
  damaged.WriteCompressed(static_cast<uint32_t>(-2));
  damaged.WriteCompressed(0);
  damaged.WriteCompressed(7);
  damaged.WriteCompressed(0);
  TByteReader damagedReader(damaged.Bytes());
  loaded.ReadFromStream(damagedReader);
  EXPECT_EQ(Ids(loaded), (std::vector<int32_t>{0, 7}));
}

class TeleportTo : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    tree_.Obtain(1);
    TQelMapTreeItem& area = tree_.Obtain(2);
    area.ItemType = TQelMapTreeItem::kArea;
    area.ParentId = 1;
    MapTree = &tree_;
  }
  void TearDown() override {
    MapTree = nullptr;
    ScriptTest::TearDown();
  }
  TQelMapTree tree_;
};

TEST_F(TeleportTo, AreaDestinationsGoToTheParentMap) {
  TQelgTeleport teleports;
  teleports.Reset();
  teleports.SetDestination(2, 9, 4, true, 12);
  teleports.SetDestination(1, 3, 3, false, 13);
  TQelgTeleport::TeleportTo(teleports.Destination(1));
  EXPECT_EQ(host_.Calls, (std::vector<std::string>{"LeaveVehicle", "SetPosition 1 9 4", "Direction 2"}));
  EXPECT_TRUE(Sw(12));
  EXPECT_EQ(host_.Refreshes, 1);
  host_.Calls.clear();
  TQelgTeleport::TeleportTo(teleports.Destination(0));
  EXPECT_EQ(host_.Calls[1], "SetPosition 1 3 3");
  EXPECT_FALSE(Sw(13));
}

}  // namespace
}  // namespace kelvast::test
