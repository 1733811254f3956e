// Character-set sheets: eight 72 x 128 characters of four directions and three walking patterns each.
#pragma once

#include <functional>

#include "common/IndexedImage.h"
#include "common/Paint.h"
#include "common/Palette.h"

namespace kelvast::demo {

// Facing rows of a character block: up, right, down, left.
enum EFacing { kFaceUp = 0, kFaceRight = 1, kFaceDown = 2, kFaceLeft = 3 };

// Draws one 24 x 32 cell: facing 0..3 and pattern 0..2 (1 is standing).
using TCellPainter = std::function<void(TCanvas& cell, int facing, int pattern)>;

// Draws character `index` (0..7) of a 288 x 256 sheet, cell by cell.
void DrawCharacter(TIndexedImage& sheet, int index, const TCellPainter& painter);

// Draws only the up, right and down rows and mirrors right into left, for
// characters whose two side views are mirror images.
void DrawMirroredCharacter(TIndexedImage& sheet, int index, const TCellPainter& painter);

// What a person looks like.
enum class EHair { Short, Spiky, Long, Bun, Ponytail, Bald };
enum class EHat { None, Helmet, Bandana, StrawHat, Hood, WizardHat };
enum class EOutfit { Tunic, Dress, Robe, Armour };

struct TPersonLook {
  const TRamp* Skin;
  const TRamp* Hair;
  EHair HairStyle = EHair::Short;
  const TRamp* Top;
  const TRamp* Bottom;
  EOutfit Outfit = EOutfit::Tunic;
  EHat Hat = EHat::None;
  const TRamp* HatColor = nullptr;
  bool Apron = false;
  bool Beard = false;
  bool Child = false;
  bool Spear = false;
  bool Staff = false;
  const TRamp* Cape = nullptr;
};

void DrawPerson(TCanvas& cell, const TPersonLook& look, int facing, int pattern);

// Animals, things and vehicles.
void DrawCat(TCanvas& cell, int facing, int pattern, const TRamp& fur);
void DrawDog(TCanvas& cell, int facing, int pattern);
void DrawSlime(TCanvas& cell, int facing, int pattern);
// Chests and doors use the rows as opening steps: down closed, left ajar,
// right almost open, up open.
void DrawChest(TCanvas& cell, int facing, int pattern, const TRamp& wood, const TRamp& trim);
void DrawDoor(TCanvas& cell, int facing, int pattern, const TRamp& panel);
void DrawSparkle(TCanvas& cell, int facing, int pattern);
void DrawCampfire(TCanvas& cell, int facing, int pattern);
void DrawLever(TCanvas& cell, int facing, int pattern);
void DrawBoat(TCanvas& cell, int facing, int pattern);
void DrawShip(TCanvas& cell, int facing, int pattern);
void DrawAirship(TCanvas& cell, int facing, int pattern);

// The finished sheets.
TIndexedImage DrawHeroSheet();
TIndexedImage DrawVillagerSheet();
TIndexedImage DrawObjectSheet();
TIndexedImage DrawVehicleSheet();

}  // namespace kelvast::demo
