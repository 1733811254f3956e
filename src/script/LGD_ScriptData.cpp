// The frame record of the interpreters: its chunk table, branch results and skipping, and the frame stack.
#include "script/LGD_ScriptData.h"

#include <algorithm>

#include "data/Errors.h"

namespace kelvast {

// ---- TBranchTarget ----

bool TBranchTarget::Store(int32_t value) const {
  // Only the low byte of the value is kept, so 257 is stored as 1.
  auto frame = frame_.lock();
  if (!frame) return false;
  (*frame)->BranchResult(depth_) = static_cast<uint8_t>(value);
  return true;
}

int32_t TBranchTarget::Read() const {
  auto frame = frame_.lock();
  // The -1 cannot be confused with a stored byte, which always lies between 0 and 255.
  return frame ? (*frame)->BranchResult(depth_) : -1;
}

// ---- TQelgScriptData ----

const TFieldTable& TQelgScriptData::Fields() const {
  using C = TQelgScriptData;
  static const TFieldTable table(
      "TQelgScriptData",
      {ScriptSizeField(1), ScriptDataField(2), Int<&C::LineIndex>(11, "LineIndex", 0),
       Int<&C::EventId>(12, "EventId", 0), Flag<&C::StartedByKey>(13, "StartedByKey", 0),
       Count<&C::BranchCapacity>(21, "BranchCapacity", 0), Buffer<&C::BranchResults>(22, "BranchResults", 21)});
  return table;
}

void TQelgScriptData::Loaded() {
  TQelBaseEventPageItem::Loaded();
  LineIndex = std::max(0, LineIndex);
  // A saved capacity above 4096 is trimmed along with its bytes. Smaller capacities leave the
  // buffer as it was read.
  if (BranchCapacity > kMaxBranchDepth + 1) {
    BranchCapacity = kMaxBranchDepth + 1;
    BranchResults.resize(static_cast<size_t>(BranchCapacity));
  }
}

void TQelgScriptData::SetScript(const TQelEventScriptList& script) {
  Script = script;
  // The stored bytes follow the lines when the frame is saved.
  ScriptData.clear();
  ScriptSize = 0;
}

uint8_t& TQelgScriptData::BranchResult(int64_t depth) {
  // The depth is clamped before use, so -3 uses byte 0 and 5000 uses byte 4095.
  auto d = static_cast<size_t>(std::clamp<int64_t>(depth, 0, kMaxBranchDepth));
  // The buffer grows to d+1 bytes. For example, a size of 2 asked for depth 5 becomes 6, with four
  // new zero bytes, and the capacity follows the size.
  if (BranchResults.size() <= d) {
    BranchResults.resize(d + 1, 0);
    BranchCapacity = static_cast<int32_t>(BranchResults.size());
  }
  return BranchResults[d];
}

TBranchTarget TQelgScriptData::BranchTargetAt(int64_t depth) {
  // This call makes sure the byte exists before the target can read or store it.
  BranchResult(depth);
  TBranchTarget target;
  target.frame_ = self_;
  target.depth_ = static_cast<int32_t>(std::clamp<int64_t>(depth, 0, kMaxBranchDepth));
  return target;
}

void TQelgScriptData::SkipToDepth(int64_t depth) {
  int32_t count = LineCount();
  int32_t index = std::max(0, LineIndex);
  while (index < count && Script.Lines[static_cast<size_t>(index)].Indent != depth) ++index;
  LineIndex = index;
}

// ---- TQelgScriptDataList ----

TQelgScriptData& TQelgScriptDataList::ItemByIndex(int64_t index) const {
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Event!");
  return *Items(static_cast<int>(index));
}

TQelgScriptData& TQelgScriptDataList::Push() { return Add(); }

void TQelgScriptDataList::Pop() {
  // Popping an empty stack does nothing.
  if (!items_.empty()) items_.pop_back();
}

}  // namespace kelvast
