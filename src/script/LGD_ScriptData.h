// One frame of an interpreter's stack (a running script with its position and branch results), and the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/LD_Event.h"

namespace kelvast {

class TQelgScriptData;

// A place a block command's answer goes to (a choice, a number of a battle,
// shop or inn outcome): the frame and the depth. The frame is held weakly, so an
// answer for a frame that has ended since is dropped instead of written into
// freed memory.
class TBranchTarget {
 public:
  TBranchTarget() = default;
  bool IsSet() const { return !frame_.expired(); }
  // Writes the result byte when the frame still exists; false when it was dropped.
  bool Store(int32_t value) const;
  // The stored byte, or -1 when the frame is gone.
  int32_t Read() const;

 private:
  friend class TQelgScriptData;
  std::weak_ptr<TQelgScriptData*> frame_;
  int32_t depth_ = 0;
};

class TQelgScriptData : public TQelBaseEventPageItem {
  KELVAST_RECORD(TQelgScriptData)
 public:
  // Deeper blocks share the last result byte: no script nests this deep, and a
  // damaged indent cannot make the results grow without bound.
  static constexpr int32_t kMaxBranchDepth = 4095;

  int32_t LineIndex = 0;
  int32_t EventId = 0;
  uint8_t StartedByKey = 0;
  int32_t BranchCapacity = 0;
  std::vector<uint8_t> BranchResults;

  TQelgScriptData() { Reset(); }
  // A frame is never copied: branch targets know it by its address.
  TQelgScriptData(const TQelgScriptData&) = delete;
  TQelgScriptData& operator=(const TQelgScriptData&) = delete;

  // The frame's own copy of a script.
  void SetScript(const TQelEventScriptList& script);
  const TQelEventScriptLine* LineAt(int64_t index) const { return Script.LineAt(index); }
  int32_t LineCount() const { return Script.Count(); }

  // The result byte of a depth, grown on demand; new bytes start at 0.
  uint8_t& BranchResult(int64_t depth);
  TBranchTarget BranchTargetAt(int64_t depth);

  // LineIndex moves to the first line from LineIndex on whose depth is `depth`,
  // or past the last line when there is none.
  void SkipToDepth(int64_t depth);

 protected:
  void Loaded() override;

 private:
  // Lives exactly as long as this object; branch targets watch it.
  std::shared_ptr<TQelgScriptData*> self_ = std::make_shared<TQelgScriptData*>(this);
};

// The frame stack: item 1 is the bottom, the last item the top.
class TQelgScriptDataList : public TCatalogOf<TQelgScriptData> {
 public:
  // Raise "Invalid Event!" when absent.
  TQelgScriptData& ItemByIndex(int64_t index) const;
  TQelgScriptData* Top() const { return Items(Count() - 1); }
  TQelgScriptData& Push();
  void Pop();
};

}  // namespace kelvast
