// Record and list conversion to and from JSON, driven by the field tables.
#include "data/CatalogJson.h"

#include "data/Errors.h"
#include "data/TextCodec.h"

namespace kelvast {

using json = nlohmann::ordered_json;

namespace {

// Builds the "Class.field" label that every error message in this file ends with, taking the class
// name from the record's field table.
std::string Where(const TCatalogBaseItem& record, const char* field) {
  return std::string(record.Fields().ClassName()) + "." + field;
}

// Decodes one element by copying its bytes into a one-element vector and asking BufferElement for
// index 0, so width and sign handling stays there. U32 is widened as unsigned, so stored bits
// 0xFFFFFFFF come out as 4294967295 rather than -1. Element index + 1 must fit in the span.
int64_t ReadElem(std::span<const uint8_t> bytes, TElem elem, size_t index) {
  std::vector<uint8_t> one(bytes.begin() + static_cast<long>(index * ElemWidth(elem)),
                           bytes.begin() + static_cast<long>((index + 1) * ElemWidth(elem)));
  int32_t v = BufferElement(one, elem, 0, 0);
  if (elem == TElem::U32) return static_cast<uint32_t>(v);
  return v;
}

json ElementsToJson(std::span<const uint8_t> bytes, TElem elem) {
  json out = json::array();
  // A trailing partial element is dropped: 5 bytes of U16 give 2 elements.
  size_t n = bytes.size() / static_cast<size_t>(ElemWidth(elem));
  for (size_t i = 0; i < n; ++i) out.push_back(ReadElem(bytes, elem, i));
  return out;
}

int32_t IntFromJson(const json& value, const std::string& where) {
  if (!value.is_number_integer()) throw EKelvastError("Expected an integer at " + where);
  int64_t v = value.get<int64_t>();
  // The range covers both signed and U32 values. Anything above INT32_MAX keeps its 32 bits in the
  // int32, so 4294967295 becomes -1.
  if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) throw EKelvastError("Integer out of range at " + where);
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

std::vector<uint8_t> ElementsFromJson(const json& value, TElem elem, const std::string& where) {
  if (!value.is_array()) throw EKelvastError("Expected an array at " + where);
  // The byte count follows the array length; a bad element reports the field, not its position.
  std::vector<uint8_t> bytes(value.size() * static_cast<size_t>(ElemWidth(elem)));
  for (size_t i = 0; i < value.size(); ++i) SetBufferElement(bytes, elem, static_cast<int64_t>(i), IntFromJson(value[i], where));
  return bytes;
}

// The JSON value of one field (for arrays spread over chunks: of one element).
json FieldToJson(const TFieldDef& f, TCatalogBaseItem& record) {
  // A field's own JSON form takes the place of its kind's handling entirely.
  if (f.ToJson) {
    json out;
    f.ToJson(record, out);
    return out;
  }
  switch (f.Kind) {
    case ckInteger:
    case ckFlag: return f.GetInt(record);
    case ckDouble: return f.GetDouble(record);
    case ckString: return TextToJson(*f.Str(record));
    case ckFixed: {
      auto bytes = f.Bytes(record, false);
      // A fixed field exactly one element wide becomes a bare number; a std::array member becomes
      // a JSON array.
      if (bytes.size() == static_cast<size_t>(ElemWidth(f.Elem))) return ReadElem(bytes, f.Elem, 0);
      return ElementsToJson(bytes, f.Elem);
    }
    case ckBuffer: return ElementsToJson(*f.Buf(record), f.Elem);
    case ckList: return ListToJson(*f.List(record));
    case ckRecord: return RecordToJson(*f.Record(record));
    case ckNone: break;
  }
  // Only ckNone reaches here and gives JSON null.
  return nullptr;
}

void FieldFromJson(const TFieldDef& f, TCatalogBaseItem& record, const json& value) {
  std::string where = Where(record, f.Name);
  if (f.FromJson) {
    f.FromJson(record, value);
    return;
  }
  switch (f.Kind) {
    case ckInteger:
    case ckFlag: f.SetInt(record, IntFromJson(value, where)); break;
    case ckDouble:
      if (!value.is_number()) throw EKelvastError("Expected a number at " + where);
      f.SetDouble(record, value.get<double>());
      break;
    case ckString: *f.Str(record) = TextFromJson(value, where); break;
    case ckFixed: {
      auto bytes = f.Bytes(record, false);
      std::vector<uint8_t> given;
      // Accepts an array, or a bare number packed into a single element, mirroring FieldToJson.
      if (value.is_array()) {
        given = ElementsFromJson(value, f.Elem, where);
      } else {
        given.resize(static_cast<size_t>(ElemWidth(f.Elem)));
        SetBufferElement(given, f.Elem, 0, IntFromJson(value, where));
      }
      // On a size mismatch the field is asked again with reading=true so it can resize itself.
      // Example: a U16 field of 4 bytes given three values needs 6 bytes; if it still has 4, the
      // error says "expected 2".
      if (given.size() != bytes.size()) {
        // A field sized by others (a map layer) prepares itself as when reading.
        bytes = f.Bytes(record, true);
        if (given.size() != bytes.size())
          throw EKelvastError("Wrong number of elements at " + where + ": expected " +
                              std::to_string(bytes.size() / static_cast<size_t>(ElemWidth(f.Elem))));
      }
      std::copy(given.begin(), given.end(), bytes.begin());
      break;
    }
    case ckBuffer: {
      *f.Buf(record) = ElementsFromJson(value, f.Elem, where);
      // The count chunk is set from the array length so the two agree; count fields are never read
      // from JSON themselves.
      if (const TFieldDef* count = record.Fields().Find(f.CountId))
        count->SetInt(record, static_cast<int32_t>(value.size()));
      break;
    }
    case ckList:
      // Checked here so the error names the field, not only the item class.
      if (!value.is_array()) throw EKelvastError("Expected an array at " + where);
      ListFromJson(*f.List(record), value);
      break;
    case ckRecord: RecordFromJson(*f.Record(record), value); break;
    case ckNone: break;
  }
}

// Count fields are left out of JSON output and rejected as unknown on input.
bool IsDerived(const TFieldDef& f) { return f.IsCount; }

}  // namespace

// Game text is converted from code page 932 to UTF-8 for JSON, and back again in TextFromJson.
json TextToJson(const std::string& bytes) { return Cp932ToUtf8(bytes, true); }

std::string TextFromJson(const json& value, const std::string& where) {
  if (!value.is_string()) throw EKelvastError("Expected a string at " + where);
  return Utf8ToCp932(value.get<std::string>());
}

json RecordToJson(const TCatalogBaseItem& constRecord) {
  // Accessors take non-const records; here fields are only read, with Bytes called with
  // reading=false.
  auto& record = const_cast<TCatalogBaseItem&>(constRecord);
  // A reset instance of the same class (keeping a list item's id) serves as the baseline. A record
  // that equals its reset state gives {}, or {"Id": n} for a list item.
  auto prototype = record.NewInstance();
  json out = json::object();
  // The Id is written even when other fields match the baseline.
  if (auto* item = dynamic_cast<const TCatalogItem*>(&record)) out["Id"] = item->Id;
  const auto& fields = record.Fields().Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const TFieldDef& f = fields[i];
    if (IsDerived(f)) continue;
    if (f.Index >= 0) {
      // The whole group is compared at once, so either every element appears or none does.
      if (out.contains(f.Name)) continue;  // the group was written at its first element
      json mine = json::array(), theirs = json::array();
      for (const TFieldDef* e : record.Fields().FindByName(f.Name)) {
        mine.push_back(FieldToJson(*e, record));
        theirs.push_back(FieldToJson(*e, *prototype));
      }
      if (mine != theirs) out[f.Name] = std::move(mine);
      continue;
    }
    json mine = FieldToJson(f, record);
    if (mine != FieldToJson(f, *prototype)) out[f.Name] = std::move(mine);
  }
  return out;
}

void RecordFromJson(TCatalogBaseItem& record, const json& object) {
  const TFieldTable& table = record.Fields();
  if (!object.is_object()) throw EKelvastError(std::string("Expected an object for ") + table.ClassName());
  bool isItem = dynamic_cast<TCatalogItem*>(&record) != nullptr;
  // All keys are validated before Reset, so an unknown key throws with the record still unchanged.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() == "Id" && isItem) continue;
    auto group = table.FindByName(it.key());
    if (group.empty() || IsDerived(*group.front()))
      throw EKelvastError("Unknown field \"" + it.key() + "\" in " + table.ClassName());
  }
  // Fields the object does not name keep their reset values.
  record.Reset();
  // In chunk order, so a field sized by earlier ones (a map layer) sees them set.
  const auto& fields = table.Fields();
  for (const TFieldDef& f : fields) {
    auto it = object.find(f.Name);
    if (it == object.end() || IsDerived(f)) continue;
    if (f.Index >= 0) {
      // Only the group's first element, in FindByName's index order, reads the array; later
      // elements skip it. The array must have exactly one value per element.
      if (f.Index != table.FindByName(f.Name).front()->Index) continue;
      auto group = table.FindByName(f.Name);
      if (!it->is_array() || it->size() != group.size())
        throw EKelvastError("Expected an array of " + std::to_string(group.size()) + " at " + Where(record, f.Name));
      for (size_t k = 0; k < group.size(); ++k) FieldFromJson(*group[k], record, (*it)[k]);
    } else {
      FieldFromJson(f, record, *it);
    }
  }
  // Brings buffers to their counts and builds derived state, as ReadFromStream's reading does.
  record.FinishLoad();
}

json ListToJson(const TCatalog& list) {
  json out = json::array();
  for (int i = 0; i < list.Count(); ++i) out.push_back(RecordToJson(*list.ItemAt(i)));
  return out;
}

void ListFromJson(TCatalog& list, const json& array) {
  if (!array.is_array()) throw EKelvastError(std::string("Expected an array of ") + list.ItemClassName());
  // Clearing first means ids from the old contents never count as duplicates.
  list.Clear();
  int32_t nextId = 1;
  for (const auto& object : array) {
    // An item without "Id" takes the previous id + 1, starting at 1. For example, [{}, {"Id":5},
    // {}] gives ids 1, 5 and 6.
    int32_t id = nextId;
    if (object.is_object() && object.contains("Id")) id = IntFromJson(object["Id"], std::string(list.ItemClassName()) + ".Id");
    if (list.FindItem(id)) throw EKelvastError(std::string("Duplicate Id ") + std::to_string(id) + " in " + list.ItemClassName());
    // A non-object element gets the running id here, and RecordFromJson then rejects it.
    RecordFromJson(list.ObtainItem(id), object);
    nextId = id + 1;
  }
}

}  // namespace kelvast
