// The codes of event script lines: every command, and the lines that continue or close a block.
#pragma once

#include <cstdint>

namespace kelvast {

// A line stores its command as this number; scripts from the editor and saves keep it as is.
enum TCommandCode : int32_t {
  // The script's end, and a line of no command (the editor closes every block with one).
  kCmdEnd = 0,
  kCmdNone = 10,
  // Messages.
  kCmdShowMessage = 10110,
  kCmdMessageOptions = 10120,
  kCmdMessageFace = 10130,
  kCmdShowChoices = 10140,
  kCmdInputNumber = 10150,
  // Switches, variables, timer.
  kCmdControlSwitches = 10210,
  kCmdControlVariables = 10220,
  kCmdTimer = 10230,
  // Party.
  kCmdChangeGold = 10310,
  kCmdChangeItems = 10320,
  kCmdChangePartyMembers = 10330,
  kCmdChangeExperience = 10410,
  kCmdChangeLevel = 10420,
  kCmdChangeParameterBonus = 10430,
  kCmdChangeSkills = 10440,
  kCmdChangeEquipment = 10450,
  kCmdChangeHP = 10460,
  kCmdChangeMP = 10470,
  kCmdChangeCondition = 10480,
  kCmdFullRecovery = 10490,
  kCmdDamageByFormula = 10500,
  // Actors' looks, vehicles and system settings.
  kCmdChangeActorName = 10610,
  kCmdChangeActorTitle = 10620,
  kCmdChangeActorCharacterGraphic = 10630,
  kCmdChangeActorFace = 10640,
  kCmdChangeVehicleGraphic = 10650,
  kCmdChangeSystemMusic = 10660,
  kCmdChangeSystemSound = 10670,
  kCmdChangeSystemGraphic = 10680,
  kCmdChangeScreenTransitions = 10690,
  // Scenes.
  kCmdStartBattle = 10710,
  kCmdOpenShop = 10720,
  kCmdInn = 10730,
  kCmdNameInput = 10740,
  // Teleports, vehicles and events.
  kCmdTeleport = 10810,
  kCmdMemorizeLocation = 10820,
  kCmdTeleportToMemorizedLocation = 10830,
  kCmdBoardOrLeaveVehicle = 10840,
  kCmdSetVehicleLocation = 10850,
  kCmdSetEventLocation = 10860,
  kCmdSwapEventLocations = 10870,
  kCmdGetTerrainId = 10910,
  kCmdGetEventId = 10920,
  // Screen, pictures and map animation.
  kCmdEraseScreen = 11010,
  kCmdShowScreen = 11020,
  kCmdTintScreen = 11030,
  kCmdFlashScreen = 11040,
  kCmdShakeScreen = 11050,
  kCmdPanScreen = 11060,
  kCmdWeather = 11070,
  kCmdShowPicture = 11110,
  kCmdMovePicture = 11120,
  kCmdErasePicture = 11130,
  kCmdShowMapAnimation = 11210,
  // Characters and moves.
  kCmdHeroVisibility = 11310,
  kCmdFlashCharacter = 11320,
  kCmdSetMoveRoute = 11330,
  kCmdWaitForAllMovement = 11340,
  kCmdHaltAllMovement = 11350,
  // Waits.
  kCmdWait = 11410,
  // Music, sound and movies.
  kCmdPlayMusic = 11510,
  kCmdFadeOutMusic = 11520,
  kCmdMemorizeMusic = 11530,
  kCmdPlayMemorizedMusic = 11540,
  kCmdPlaySound = 11550,
  kCmdPlayMovie = 11560,
  // Key input.
  kCmdKeyInput = 11610,
  // The map.
  kCmdChangeChipSet = 11710,
  kCmdChangePanorama = 11720,
  kCmdChangeEncounterSteps = 11740,
  kCmdSubstituteTile = 11750,
  // Teleport and escape destinations, permissions.
  kCmdTeleportDestinations = 11810,
  kCmdTeleportPermission = 11820,
  kCmdEscapeDestination = 11830,
  kCmdEscapePermission = 11840,
  // Menus and saving.
  kCmdOpenSaveMenu = 11910,
  kCmdSavePermission = 11930,
  kCmdOpenMainMenu = 11950,
  kCmdMainMenuPermission = 11960,
  // Flow.
  kCmdConditionalBranch = 12010,
  kCmdLabel = 12110,
  kCmdJumpToLabel = 12120,
  kCmdLoop = 12210,
  kCmdBreakLoop = 12220,
  kCmdEndEventProcessing = 12310,
  kCmdEraseEvent = 12320,
  kCmdCallEvent = 12330,
  kCmdComment = 12410,
  kCmdGameOver = 12420,
  kCmdReturnToTitle = 12510,
  // Battle.
  kCmdChangeMonsterHP = 13110,
  kCmdChangeMonsterMP = 13120,
  kCmdChangeMonsterCondition = 13130,
  kCmdShowHiddenMonster = 13150,
  kCmdChangeBattleBackground = 13210,
  kCmdShowBattleAnimation = 13260,
  kCmdBattleConditionalBranch = 13310,
  kCmdEndBattle = 13410,
  // Lines that continue a command, branch lines and block ends.
  kCmdMessageLine = 20110,
  kCmdChoiceBranch = 20140,
  kCmdVictoryBranch = 20710,
  kCmdEscapeBranch = 20711,
  kCmdDefeatBranch = 20712,
  kCmdDealBranch = 20720,
  kCmdNoDealBranch = 20721,
  kCmdStayBranch = 20730,
  kCmdDeclineBranch = 20731,
  kCmdElse = 22010,
  kCmdEndLoop = 22210,
  kCmdCommentLine = 22410,
  kCmdBattleElse = 23310,
};

}  // namespace kelvast
