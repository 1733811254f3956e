// Teleport destinations: order by map, update in place, removal keeping ids, the escape point, the menu teleport and the saved list.
#include "ScriptFixture.h"
#include "data/Errors.h"
#include "data/LD_MapTree.h"
#include "data/Stream.h"
#include "world/LGD_Party.h"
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

// Map 2 of the tree is an area of map 1. Event 1 of the map shows its page 2
// while switch 12 is on, so a refresh of the pages shows.
class TeleportTo : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    TQelMapTreeItem& area = game_.MapTree.Obtain(2);
    area.ItemType = TQelMapTreeItem::kArea;
    area.ParentId = 1;
    AddEvent(1, 3, 3);
    TQelEventPageItem& page = map_.Events.Obtain(1).Pages.Obtain(2);
    page.Condition.Flags = TQelEventCondition::kSwitchA;
    page.Condition.SwitchA = 12;
    page.Script = Script({{10, 0}});
    // The party rides the boat on map 3, facing up.
    Enter(15, 12, 3);
    party_.VehicleKind = kVehicleBoat;
    party_.Aboard = 1;
    party_.Direction = party_.Facing = kDirUp;
  }
};

TEST_F(TeleportTo, AreaDestinationsGoToTheParentMap) {
  TQelgTeleport& teleports = world_.Teleports;
  teleports.Reset();
  teleports.SetDestination(2, 9, 4, true, 12);
  teleports.SetDestination(1, 3, 3, false, 13);
  world_.TeleportTo(teleports.Destination(1));
  EXPECT_EQ(party_.VehicleKind, kOnFoot) << "off the vehicle";
  EXPECT_EQ(party_.MapId, 1);
  EXPECT_EQ(party_.X, 9);
  EXPECT_EQ(party_.Y, 4);
  EXPECT_EQ(party_.Direction, kDirDown);
  EXPECT_EQ(party_.Facing, kDirDown);
  EXPECT_TRUE(Sw(12));
  EXPECT_EQ(Event(1).PageId(), 2) << "the pages were chosen again after the switch";
  world_.TeleportTo(teleports.Destination(0));
  EXPECT_EQ(party_.MapId, 1);
  EXPECT_EQ(party_.X, 3);
  EXPECT_EQ(party_.Y, 3);
  EXPECT_FALSE(Sw(13));
}

}  // namespace
}  // namespace kelvast::test
