// The demo's character sheets: who stands in which block of which sheet.
#include "pictures/CharSetParts.h"

namespace kelvast::demo {

// Blocks sit four across and two down, each 72 wide (three 24-pixel patterns) and 128 tall (four
// 32-pixel facings), so index must be 0..7 to land on the 288 x 256 sheet. Index 5 gives bx = 72,
// by = 128, and its facing 2, pattern 1 cell starts at (96, 192).
void DrawCharacter(TIndexedImage& sheet, int index, const TCellPainter& painter) {
  int bx = (index % 4) * 72, by = (index / 4) * 128;
  for (int facing = 0; facing < 4; ++facing) {
    for (int pattern = 0; pattern < 3; ++pattern) {
      TCanvas cell(sheet, bx + pattern * 24, by + facing * 32, 24, 32);
      painter(cell, facing, pattern);
    }
  }
}

// The painter is called for facings up, right and down only, so it never has to handle kFaceLeft.
// The left row is filled inside each pattern's loop, after that pattern's right cell has been
// painted.
void DrawMirroredCharacter(TIndexedImage& sheet, int index, const TCellPainter& painter) {
  int bx = (index % 4) * 72, by = (index / 4) * 128;
  for (int pattern = 0; pattern < 3; ++pattern) {
    for (int facing : {kFaceUp, kFaceRight, kFaceDown}) {
      TCanvas cell(sheet, bx + pattern * 24, by + facing * 32, 24, 32);
      painter(cell, facing, pattern);
    }
    // The left view is the right view seen in a mirror.
    TIndexedImage right(24, 32);
    // Copy the just-painted right cell of this pattern into a 24 x 32 scratch image at its origin.
    right.Blit(sheet, bx + pattern * 24, by + kFaceRight * 32, 24, 32, 0, 0);
    // Its mirror image goes into row kFaceLeft (y offset 96) of the same pattern column.
    sheet.Blit(right.Mirrored(), 0, 0, 24, 32, bx + pattern * 24, by + kFaceLeft * 32);
  }
}

namespace {

// 288 x 256 holds the 4 x 2 blocks of 72 x 128. The sheet takes the shared colour table, so the
// indices the painters write resolve to the demo's colours.
TIndexedImage NewSheet() {
  TIndexedImage sheet(288, 256);
  sheet.Palette = Colors().Table;
  return sheet;
}

// Every person goes through DrawMirroredCharacter, so DrawPerson is only asked for facings up,
// right and down. look is captured by reference and used only within that call.
void Person(TIndexedImage& sheet, int index, const TPersonLook& look) {
  DrawMirroredCharacter(sheet, index, [&look](TCanvas& c, int facing, int pattern) {
    DrawPerson(c, look, facing, pattern);
  });
}

}  // namespace

TIndexedImage DrawHeroSheet() {
  const TPalette& p = Colors();
  TIndexedImage sheet = NewSheet();
  // Brace order fills Skin, Hair, HairStyle, Top, Bottom and then Outfit. Fields left out keep
  // their defaults, so the hero wears a Tunic with no hat and gets a cape only through the next
  // line.
  TPersonLook hero{&p.Skin, &p.HairBrown, EHair::Spiky, &p.ClothBlue, &p.Wood};
  hero.Cape = &p.ClothRed;
  Person(sheet, 0, hero);
  TPersonLook mage{&p.Skin, &p.HairRed, EHair::Long, &p.ClothPurple, &p.ClothPurple, EOutfit::Robe};
  mage.Staff = true;
  Person(sheet, 1, mage);
  TPersonLook warrior{&p.Skin, &p.HairBlond, EHair::Short, &p.ClothGreen, &p.Wood, EOutfit::Armour};
  Person(sheet, 2, warrior);
  TPersonLook elder{&p.Skin, &p.Grey, EHair::Bald, &p.Cream, &p.Cream, EOutfit::Robe};
  elder.Beard = true;
  elder.Staff = true;
  Person(sheet, 3, elder);
  TPersonLook woman{&p.Skin, &p.HairBrown, EHair::Bun, &p.ClothGreen, &p.ClothGreen, EOutfit::Dress};
  woman.Apron = true;
  Person(sheet, 4, woman);
  TPersonLook shopkeeper{&p.Skin, &p.HairDark, EHair::Short, &p.Cream, &p.Wood};
  shopkeeper.Hat = EHat::Bandana;
  shopkeeper.HatColor = &p.ClothRed;
  shopkeeper.Apron = true;
  Person(sheet, 5, shopkeeper);
  TPersonLook guard{&p.Skin, &p.HairBrown, EHair::Short, &p.ClothBlue, &p.HairDark, EOutfit::Armour};
  guard.Hat = EHat::Helmet;
  guard.Spear = true;
  Person(sheet, 6, guard);
  TPersonLook innkeeper{&p.Skin, &p.HairBlond, EHair::Ponytail, &p.ClothRed, &p.ClothRed, EOutfit::Dress};
  innkeeper.Apron = true;
  Person(sheet, 7, innkeeper);
  return sheet;
}

TIndexedImage DrawVillagerSheet() {
  const TPalette& p = Colors();
  TIndexedImage sheet = NewSheet();
  TPersonLook boy{&p.Skin, &p.HairBlond, EHair::Spiky, &p.ClothRed, &p.ClothBlue};
  boy.Child = true;
  Person(sheet, 0, boy);
  TPersonLook girl{&p.Skin, &p.HairBrown, EHair::Ponytail, &p.Pink, &p.Pink, EOutfit::Dress};
  girl.Child = true;
  Person(sheet, 1, girl);
  TPersonLook grandma{&p.Skin, &p.Grey, EHair::Bun, &p.ClothPurple, &p.HairDark, EOutfit::Dress};
  grandma.Apron = true;
  Person(sheet, 2, grandma);
  TPersonLook farmer{&p.Skin, &p.HairBrown, EHair::Short, &p.ClothGreen, &p.Dirt};
  farmer.Hat = EHat::StrawHat;
  farmer.HatColor = &p.Sand;
  Person(sheet, 3, farmer);
  TPersonLook priest{&p.Skin, &p.HairBlond, EHair::Short, &p.Cream, &p.Cream, EOutfit::Robe};
  priest.Hat = EHat::Hood;
  priest.HatColor = &p.ClothBlue;
  Person(sheet, 4, priest);
  TPersonLook sailor{&p.Skin, &p.HairDark, EHair::Short, &p.ClothBlue, &p.Cream};
  sailor.Hat = EHat::Bandana;
  sailor.HatColor = &p.ClothBlue;
  sailor.Beard = true;
  Person(sheet, 5, sailor);
  // DrawCat needs a fur ramp, so a lambda binds it. DrawDog already has the (cell, facing,
  // pattern) shape and converts straight to TCellPainter.
  DrawMirroredCharacter(sheet, 6, [&p](TCanvas& c, int facing, int pattern) {
    DrawCat(c, facing, pattern, p.HairRed);
  });
  DrawMirroredCharacter(sheet, 7, DrawDog);
  return sheet;
}

TIndexedImage DrawObjectSheet() {
  const TPalette& p = Colors();
  TIndexedImage sheet = NewSheet();
  // Opening things keep their own left and right rows: they are steps, not views.
  DrawCharacter(sheet, 0, [&p](TCanvas& c, int f, int n) { DrawChest(c, f, n, p.Wood, p.Gold); });
  DrawCharacter(sheet, 1, [&p](TCanvas& c, int f, int n) { DrawChest(c, f, n, p.RoofBlue, p.Grey); });
  DrawCharacter(sheet, 2, [&p](TCanvas& c, int f, int n) { DrawDoor(c, f, n, p.Wood); });
  DrawCharacter(sheet, 3, [&p](TCanvas& c, int f, int n) { DrawDoor(c, f, n, p.Grey); });
  // These painters are asked for all four rows, so each facing gets its own picture instead of a
  // mirrored one.
  DrawCharacter(sheet, 4, DrawSparkle);
  DrawCharacter(sheet, 5, DrawCampfire);
  DrawCharacter(sheet, 6, DrawLever);
  DrawMirroredCharacter(sheet, 7, DrawSlime);
  return sheet;
}

// Only blocks 0..2 are drawn; blocks 3..7 stay as NewSheet created them.
TIndexedImage DrawVehicleSheet() {
  TIndexedImage sheet = NewSheet();
  DrawMirroredCharacter(sheet, 0, DrawBoat);
  DrawMirroredCharacter(sheet, 1, DrawShip);
  DrawMirroredCharacter(sheet, 2, DrawAirship);
  return sheet;
}

}  // namespace kelvast::demo
