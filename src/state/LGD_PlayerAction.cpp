// The automatic action of an actor: random attacks under a condition, else the best-scored skill or attack.
#include <algorithm>

#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "state/GameState.h"
#include "state/Random.h"

namespace kelvast {

namespace {

// Party members in party order with null members left out; BestTarget returns a position in this
// vector for ally targets.
std::vector<TQelgUnitItem*> PartyUnits(const TGameState& game) {
  std::vector<TQelgUnitItem*> units;
  for (int i = 0; i < game.Party.MemberCount; ++i)
    if (auto* member = game.Party.Member(i)) units.push_back(member);
  return units;
}

// Finds the actor by id; an actor not in the party gives 0.
int PartyPosition(const TGameState& game, const TQelgUnitItem& actor) {
  for (int i = 0; i < game.Party.MemberCount; ++i)
    if (game.Party.MemberId(i) == actor.Id) return i;
  return 0;
}

// True only for the first non-null living unit in troop order; dead or null units ahead of it are
// passed over, and an empty or all-dead troop gives false.
bool IsFirstLivingMonster(const TGameState& game, const TQelgUnitItem& target) {
  for (auto* monster : game.TroopUnits)
    if (monster && monster->IsAlive()) return monster == &target;
  return false;
}

// The position whose score first beats every one before it, starting from 0.
template <class Score>
int32_t BestTarget(const std::vector<TQelgUnitItem*>& units, Score&& score) {
  // Null entries score 0; when no score rises above 0 the result stays 0.
  double best = 0;
  int32_t index = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    double value = units[i] ? score(*units[i]) : 0;
    if (value > best) {
      best = value;
      index = static_cast<int32_t>(i);
    }
  }
  return index;
}

// Scores a skill or a plain attack as the share of HP it restores or takes, with bonuses for kills
// and the first living monster, and adds a random fraction so that equal options vary.
class TActionScores {
 public:
  explicit TActionScores(TQelgPlayerItem& actor) : actor_(actor), game_(actor.Game()) {}

  double SkillTargetScore(const TQelSkillItem& skill, const TQelgUnitItem& target) const {
    double maxMP = actor_.MaxMP();
    // Scope 2 and above aim at the actor's side: the worth is the share of missing HP restored, so
    // an ally at full HP scores 0.
    if (skill.Scope >= 2) {
      // A dead ally is worth only a skill that carries the death condition, and it scores above
      // any heal: Power 500 gives 500/1000 + 1 = 1.5.
      if (target.HP == 0)
        return skill.HasCondition(TQelStatusItem::kDeathId) ? skill.Power / 1000.0 + 1 : 0;
      if (!skill.AffectHP) return 0;
      // Example: MaxHP 200, HP 120 and a skill value of 100 capped at the missing 80 give 0.4;
      // MPCost 10 of max MP 40 takes 10/40/8 = 0.03125, leaving 0.36875. The max with 1 keeps a
      // MaxHP of 0 from dividing by zero.
      double value = std::min<double>(actor_.SkillValue(skill.Id, target), target.MaxHP() - target.HP);
      double score = value / std::max(1, target.MaxHP());
      if (maxMP > 0) score = std::max(score - skill.MPCost / maxMP / 8, 0.0);
      return score;
    }
    // Scopes below 2 hit enemies: damage is capped at the target's HP and taken as a share of it,
    // so a kill scores exactly 1.
    if (!target.IsAlive() || !skill.AffectHP) return 0;
    double value = std::min<double>(actor_.SkillValue(skill.Id, target), target.HP);
    double score = value / target.HP;
    if (score == 1) score = 1.5;
    // Example: 80 damage against HP 50 scores 1, raised to 1.5; MPCost 8 of max MP 32 takes 8/32/4
    // = 0.0625, and on the first living monster 1.4375 becomes 1.4375 × 1.5 + 0.5 = 2.65625. Here
    // the MP cost weighs twice as much as on allies.
    if (maxMP > 0) score = std::max(score - skill.MPCost / maxMP / 4, 0.0);
    if (IsFirstLivingMonster(game_, target)) score = score * 1.5 + 0.5;
    return score;
  }

  double SkillScore(int32_t skillId) const {
    const auto* skill = game_.Services.DataBase.Skills.FindById(skillId);
    // A missing skill, one the actor cannot use now, or a skill type other than 0 scores 0 and is
    // never chosen.
    if (!skill || !actor_.CanUseSkill(skillId) || skill->SkillType != 0) return 0;
    auto targetScore = [&](const TQelgUnitItem& t) { return SkillTargetScore(*skill, t); };
    double score = 0;
    // Single-target scopes take the best target, all-target scopes add every target, and scope 2
    // scores the actor alone; any other scope stays 0.
    switch (skill->Scope) {
      case 0: score = Highest(game_.TroopUnits, targetScore); break;
      case 1: score = Sum(game_.TroopUnits, targetScore); break;
      case 2: score = targetScore(actor_); break;
      case 3: score = Highest(PartyUnits(game_), targetScore); break;
      case 4: score = Sum(PartyUnits(game_), targetScore); break;
      default: break;
    }
    // Only a useful skill gets the random part, so a zero stays zero and can never beat the
    // attack.
    if (score > 0) score += RandomFraction();
    return score;
  }

  double AttackTargetScore(const TQelgUnitItem& target) const {
    if (!target.IsAlive()) return 0;
    double value = std::min(actor_.AttackDamage(target), target.HP);
    double score = value / target.HP;
    if (score == 1) score = 1.5;
    if (IsFirstLivingMonster(game_, target)) score = score * 1.5 + 0.5;
    // The random fraction is added after the 1.5 factor: a kill on the first living monster scores
    // (1.5 × 1.5 + 0.5) × 1.5 = 4.125 plus the fraction.
    if (score > 0) score = RandomFraction() + score * 1.5;
    return score;
  }

  double AttackScore() const {
    return Highest(game_.TroopUnits, [&](const TQelgUnitItem& t) { return AttackTargetScore(t); });
  }

 private:
  template <class Score>
  static double Highest(const std::vector<TQelgUnitItem*>& units, Score&& score) {
    double best = 0;
    for (auto* unit : units)
      if (unit) best = std::max(best, score(*unit));
    return best;
  }
  template <class Score>
  static double Sum(const std::vector<TQelgUnitItem*>& units, Score&& score) {
    double sum = 0;
    for (auto* unit : units)
      if (unit) sum += score(*unit);
    return sum;
  }

  // A Next result of 37 gives 0.37.
  double RandomFraction() const { return game_.Services.Random.Next(100) / 100.0; }

  TQelgPlayerItem& actor_;
  const TGameState& game_;
};

}  // namespace

void TQelgPlayerItem::ChooseAction() {
  // Cleared first so no field of the previous action carries over.
  Action.Reset();
  if (!CanAct()) {
    Action.Kind = TQelgUnitActItem::kNoAction;
    return;
  }
  // Random attacks skip all scoring; when both flags hold, the enemy check comes first.
  if (AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) {
    bool enemies = AttacksEnemiesAtRandom();
    Action.Kind = TQelgUnitActItem::kBasic;
    Action.Basic = TQelgUnitActItem::kAttack;
    Action.TargetKind = enemies ? TQelgUnitActItem::kOneMonster : TQelgUnitActItem::kOneActor;
    int32_t count = enemies ? static_cast<int32_t>(game_.TroopUnits.size()) : game_.Party.MemberCount;
    // Draws over the troop size or the party member count, with no check of who is alive.
    Action.TargetIndex = Random(count);
    return;
  }

  TActionScores scores(*this);
  std::vector<double> skillScores;
  double bestSkill = 0;
  // skillScores stays parallel to SkillAt(i), so a score's position is its skill's slot.
  for (int32_t i = 0; i < SkillCount; ++i) {
    skillScores.push_back(scores.SkillScore(SkillAt(i)));
    bestSkill = std::max(bestSkill, skillScores.back());
  }
  double attack = scores.AttackScore();

  // Strictly greater, so a tie goes to the attack. The attack score is never below 0, so a chosen
  // skill has a positive score, which SkillScore gives only to scopes 0 to 4.
  if (bestSkill > attack) {
    // The best value was copied from this vector, so the search finds the first slot holding it.
    auto at = std::find(skillScores.begin(), skillScores.end(), bestSkill) - skillScores.begin();
    const auto& skill = DataBase().Skills.ItemById(SkillAt(at));
    Action.Kind = TQelgUnitActItem::kSkill;
    Action.SkillId = skill.Id;
    auto targetScore = [&](const TQelgUnitItem& t) { return scores.SkillTargetScore(skill, t); };
    switch (skill.Scope) {
      case 0:
        Action.TargetKind = TQelgUnitActItem::kOneMonster;
        Action.TargetIndex = BestTarget(game_.TroopUnits, targetScore);
        break;
      case 1: Action.TargetKind = TQelgUnitActItem::kAllMonsters; break;
      case 2:
        Action.TargetKind = TQelgUnitActItem::kOneActor;
        Action.TargetIndex = PartyPosition(game_, *this);
        break;
      case 3:
        Action.TargetKind = TQelgUnitActItem::kOneActor;
        Action.TargetIndex = BestTarget(PartyUnits(game_), targetScore);
        break;
      // Only scope 4 reaches here.
      default: Action.TargetKind = TQelgUnitActItem::kAllActors; break;
    }
    return;
  }

  Action.Kind = TQelgUnitActItem::kBasic;
  Action.Basic = TQelgUnitActItem::kAttack;
  if (AttackAll()) {
    Action.TargetKind = TQelgUnitActItem::kAllMonsters;
    return;
  }
  Action.TargetKind = TQelgUnitActItem::kOneMonster;
  // AttackTargetScore runs again here, so its random fraction is drawn anew and the chosen monster
  // can differ from the one behind the attack score.
  Action.TargetIndex = BestTarget(game_.TroopUnits, [&](const TQelgUnitItem& t) { return scores.AttackTargetScore(t); });
}

}  // namespace kelvast
