// Test support: fills every field of a record from its field table.
#include "RecordFiller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/TextCodec.h"

namespace kelvast::test {
namespace {

using json = nlohmann::ordered_json;

// Scripts and move routes take lines and commands of every parameter shape.
json ScriptValue(int seed) {
  // The fixed lines mix non-ASCII text, empty text, and parameters from -1 up to 2147483647; the
  // seeded line makes scripts of different seeds differ.
  json lines = json::parse(R"([[101, 0, "こんにちは", []], [111, 0, "", [1, 2, -1, 2147483647]],
                               [10, 1, "", [5]], [0, 1, "", []]])");
  lines.push_back(json::array({102, 0, "line " + std::to_string(seed), json::array({seed, -seed})}));
  lines.push_back(json::array({0, 0, "", json::array()}));
  return lines;
}

// Steps come as bare names, bare numbers, and arrays of a name with integer or string arguments;
// the seed changes only the SwitchOn argument.
json RouteValue(int seed) {
  return json::array({"MoveUp", 7, json::array({"SwitchOn", 30 + seed}), json::array({"ChangeGraphic", "勇者", 3}),
                      json::array({"PlaySound", "Bell", 90, 110, 40}), json::array({"SwitchOff", 2})});
}

// A wide value is tried first, and a field too narrow to keep it gets a small change; with base 0,
// Id 4 and seed 0, (4 + 0) % 3 is 1, so the wide value is 70052, and the narrow fallback is 0 + 1
// + 4 = 5.
void FillInteger(const TFieldDef& f, TCatalogBaseItem& record, int seed) {
  int32_t base = f.IntDefault == TFieldDef::kNoDefault ? f.ResetInt : f.IntDefault;
  // Wide fields also get negative and five-byte values; narrow ones a small change.
  int32_t wide = (f.Id + seed) % 3 == 0 ? -(1000 + f.Id + seed) : base + 70000 + f.Id * 13 + seed;
  f.SetInt(record, wide);
  if (f.GetInt(record) == wide) return;
  int32_t narrow = base + 1 + (f.Id + seed) % 50;
  f.SetInt(record, narrow);
  // When even the narrow value does not read back, base ^ 1 differs from base only in its lowest
  // bit.
  if (f.GetInt(record) != narrow) f.SetInt(record, base ^ 1);
}

}  // namespace

// The list is cleared, then ids 1 and 3 are filled with seeds seed * 5 and seed * 5 + 1; seed 2
// gives seeds 10 and 11.
void FillList(TCatalog& list, int seed) {
  list.Clear();
  int k = 0;
  for (int32_t id : {1, 3}) FillRecord(list.ObtainItem(id), seed * 5 + (k++));
}

void FillRecord(TCatalogBaseItem& record, int seed) {
  const TFieldTable& table = record.Fields();
  // A fresh instance holds the reset bytes of each fixed field, so the filled pattern can be
  // compared against them.
  auto prototype = record.NewInstance();
  for (const TFieldDef& f : table.Fields()) {
    if (f.IsCount) continue;  // set with its buffer
    std::string name = f.Name;
    if (f.Kind == ckFixed) {
      auto bytes = f.Bytes(record, true);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + f.Id + seed + 1);
      auto theirs = f.Bytes(*prototype, false);
      // If the pattern happens to equal the reset bytes, flipping the low bit of the first byte
      // makes the field differ.
      if (bytes.size() == theirs.size() && std::equal(bytes.begin(), bytes.end(), theirs.begin())) bytes[0] ^= 1;
      continue;
    }
    if (f.FromJson) {
      if (name == "Script") f.FromJson(record, ScriptValue(seed));
      else if (name == "RouteData") f.FromJson(record, RouteValue(seed));
      else if (name == "Width") f.FromJson(record, 23);
      else if (name == "Height") f.FromJson(record, 17);
      else ADD_FAILURE() << "no filling for " << table.ClassName() << "." << name;
      continue;
    }
    switch (f.Kind) {
      case ckInteger: FillInteger(f, record, seed); break;
      // A flag is set to the opposite of its default: a default of 0 gives 1, and anything else
      // gives 0.
      case ckFlag: f.SetInt(record, f.IntDefault == 0 ? 1 : 0); break;
      case ckDouble: f.SetDouble(record, f.DoubleDefault + 0.5 + seed); break;
      case ckString: {
        // The field name and the seed make each string differ between fields and between list
        // items.
        std::string text = Utf8ToCp932("名・") + name + std::to_string(seed);
        if (seed % 2) text += '\xFF';  // not CP932 text: JSON escapes it
        *f.Str(record) = text;
        break;
      }
      case ckBuffer: {
        const TFieldDef* count = table.Find(f.CountId);
        // Three to five elements, chosen by the seed; the byte size is the element count times the
        // element width, and the count field is set to the same number.
        int n = 3 + seed % 3;
        auto* buffer = f.Buf(record);
        buffer->resize(static_cast<size_t>(n * ElemWidth(f.Elem)));
        for (size_t i = 0; i < buffer->size(); ++i) (*buffer)[i] = static_cast<uint8_t>(i * 7 + seed + 3);
        if (count) count->SetInt(record, n);
        else ADD_FAILURE() << "buffer without a count: " << table.ClassName() << "." << name;
        break;
      }
      // Adding f.Id to the seed makes nested lists and records of different fields differ.
      case ckList: FillList(*f.List(record), seed + f.Id); break;
      case ckRecord: FillRecord(*f.Record(record), seed + f.Id); break;
      case ckFixed:
      case ckNone: break;
    }
  }
  // FinishLoad runs once, after all fields are set.
  record.FinishLoad();
}

// Serializes the record once, then reports each non-count field whose key is absent from the JSON,
// recursing into nested records and into every item of nested lists; nested names are added only
// once.
std::vector<std::string> FieldsAtReset(const TCatalogBaseItem& constRecord) {
  auto& record = const_cast<TCatalogBaseItem&>(constRecord);
  std::vector<std::string> missing;
  json mine = RecordToJson(record);
  const TFieldTable& table = record.Fields();
  for (const TFieldDef& f : table.Fields()) {
    if (f.IsCount) continue;
    if (!mine.contains(f.Name)) missing.push_back(std::string(table.ClassName()) + "." + f.Name);
    std::vector<std::string> nested;
    if (f.Kind == ckRecord) nested = FieldsAtReset(*f.Record(record));
    if (f.Kind == ckList) {
      const TCatalog& list = *f.List(record);
      for (int i = 0; i < list.Count(); ++i) {
        auto more = FieldsAtReset(*list.ItemAt(i));
        nested.insert(nested.end(), more.begin(), more.end());
      }
    }
    for (auto& n : nested)
      if (std::find(missing.begin(), missing.end(), n) == missing.end()) missing.push_back(n);
  }
  return missing;
}

}  // namespace kelvast::test
