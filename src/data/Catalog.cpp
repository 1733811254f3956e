// Reading, writing, reset and copy of records and lists in the chunk format.
#include "data/Catalog.h"

#include <algorithm>
#include <cstring>

namespace kelvast {

namespace {
// A buffer may grow past the bytes a file stored (zero-filled) only up to this
// size; a larger count is cut to what was stored, so no file can ask for gigabytes.
constexpr int64_t kMaxBufferGrowth = 1 << 20;
}  // namespace

// Width in bytes of one element.
int ElemWidth(TElem elem) {
  switch (elem) {
    case TElem::U8:
    case TElem::I8: return 1;
    case TElem::U16:
    case TElem::I16: return 2;
    case TElem::I32:
    case TElem::U32: return 4;
  }
  // Reached only for a value outside the listed elements.
  return 1;
}

int32_t BufferElement(const std::vector<uint8_t>& buffer, TElem elem, int64_t index, int32_t fallback) {
  int width = ElemWidth(elem);
  // The bounds are checked in 64 bits before indexing; in a 5-byte U16 buffer, index 2 needs 6
  // bytes and returns fallback.
  if (index < 0 || (index + 1) * width > static_cast<int64_t>(buffer.size())) return fallback;
  const uint8_t* p = buffer.data() + index * width;
  switch (elem) {
    case TElem::U8: return p[0];
    case TElem::I8: return static_cast<int8_t>(p[0]);
    // Little-endian; the I16 cast sign-extends, so bytes FF FF read as -1 where U16 gives 65535.
    case TElem::U16: return static_cast<uint16_t>(p[0] | (p[1] << 8));
    case TElem::I16: return static_cast<int16_t>(p[0] | (p[1] << 8));
    case TElem::I32:
    case TElem::U32: {
      uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                   (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
      // U32 values above INT32_MAX come back negative.
      return static_cast<int32_t>(v);
    }
  }
  return fallback;
}

void SetBufferElement(std::vector<uint8_t>& buffer, TElem elem, int64_t index, int32_t value) {
  int width = ElemWidth(elem);
  // Out-of-range writes are ignored and the buffer is not grown.
  if (index < 0 || (index + 1) * width > static_cast<int64_t>(buffer.size())) return;
  uint8_t* p = buffer.data() + index * width;
  uint32_t v = static_cast<uint32_t>(value);
  // Only the low `width` bytes of value are stored; higher bits are dropped.
  for (int i = 0; i < width; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// ---- TFieldTable ----

TFieldTable::TFieldTable(const char* className, std::vector<TFieldDef> fields)
    : className_(className), fields_(std::move(fields)) {
  // Sorted by id so byId_ can index densely; with duplicate ids, the later one in sorted order
  // wins the slot.
  std::stable_sort(fields_.begin(), fields_.end(),
                   [](const TFieldDef& a, const TFieldDef& b) { return a.Id < b.Id; });
  uint16_t maxId = fields_.empty() ? 0 : fields_.back().Id;
  // One slot per id up to the largest, where -1 means no field has that id.
  byId_.assign(static_cast<size_t>(maxId) + 1, -1);
  for (size_t i = 0; i < fields_.size(); ++i) byId_[fields_[i].Id] = static_cast<int16_t>(i);
}

// Returns every field sharing the name, ordered by Index.
std::vector<const TFieldDef*> TFieldTable::FindByName(std::string_view name) const {
  std::vector<const TFieldDef*> found;
  for (const auto& f : fields_)
    if (name == f.Name) found.push_back(&f);
  std::sort(found.begin(), found.end(),
            [](const TFieldDef* a, const TFieldDef* b) { return a->Index < b->Index; });
  return found;
}

// ---- TCatalogBaseItem ----

void TCatalogBaseItem::Reset() {
  for (const auto& f : Fields().Fields()) {
    switch (f.Kind) {
      case ckInteger:
      // Integers and flags take ResetInt, which the writer does not compare against (it compares
      // IntDefault).
      case ckFlag: f.SetInt(*this, f.ResetInt); break;
      case ckDouble: f.SetDouble(*this, f.DoubleDefault); break;
      case ckString: *f.Str(*this) = f.StrDefault; break;
      case ckFixed: {
        auto bytes = f.Bytes(*this, false);
        std::fill(bytes.begin(), bytes.end(), uint8_t{0});
        break;
      }
      case ckBuffer: f.Buf(*this)->clear(); break;
      case ckList: f.List(*this)->Clear(); break;
      case ckRecord: f.Record(*this)->Reset(); break;
      case ckNone: break;
    }
    // The field's hook runs after its kind's default has been set.
    if (f.ResetFn) f.ResetFn(*this);
  }
}

void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
  if (&source == this) return;
  // Copies by encoding and decoding, so only what the chunk format stores is copied; Encode may
  // also normalise the source's buffers.
  auto bytes = const_cast<TCatalogBaseItem&>(source).Encode();
  TByteReader reader(bytes);
  ReadFromStream(reader);
}

std::vector<uint8_t> TCatalogBaseItem::Encode() {
  TByteWriter writer;
  WriteToStream(writer);
  return std::move(writer.Bytes());
}

void TCatalogBaseItem::ReadField(const TFieldDef& f, std::span<const uint8_t> payload) {
  TByteReader view(payload);
  switch (f.Kind) {
    // Payload bytes past the compressed number are ignored.
    case ckInteger: f.SetInt(*this, view.ReadCompressedSigned()); break;
    case ckFlag:
      // A flag, double or fixed payload of the wrong size is ignored, leaving the reset value.
      if (payload.size() == 1) f.SetInt(*this, payload[0]);
      break;
    case ckDouble:
      if (payload.size() == 8) {
        double v;
        std::memcpy(&v, payload.data(), 8);
        f.SetDouble(*this, v);
      }
      break;
    case ckFixed: {
      auto bytes = f.Bytes(*this, true);
      if (payload.size() == bytes.size() && !bytes.empty()) std::memcpy(bytes.data(), payload.data(), bytes.size());
      break;
    }
    case ckBuffer: f.Buf(*this)->assign(payload.begin(), payload.end()); break;
    case ckString: f.Str(*this)->assign(payload.begin(), payload.end()); break;
    case ckList: f.List(*this)->ReadFromStream(view); break;
    case ckRecord: f.Record(*this)->ReadFromStream(view); break;
    case ckNone: break;
  }
}

void TCatalogBaseItem::ReadFromStream(TByteReader& reader) {
  // Reset first, so chunks absent from the stream keep their reset values.
  Reset();
  ReadChunks(reader);
}

void TCatalogBaseItem::ReadChunks(TByteReader& reader) {
  const TFieldTable& table = Fields();
  for (;;) {
    uint32_t id = reader.ReadCompressed();
    // An id of 0 ends the record; chunks with unknown ids are taken and skipped.
    if (id == 0) break;
    uint32_t length = reader.ReadCompressed();
    auto payload = reader.Take(length);
    if (const TFieldDef* f = table.Find(id)) ReadField(*f, payload);
  }
  // Buffers are matched to their count fields before the Loaded hook sees the record.
  NormalizeBuffers();
  Loaded();
}

void TCatalogBaseItem::NormalizeBuffers() {
  const TFieldTable& table = Fields();
  for (const auto& f : table.Fields()) {
    if (f.Kind != ckBuffer || f.CountId == 0) continue;
    const TFieldDef* countField = table.Find(f.CountId);
    if (!countField) continue;
    auto* buffer = f.Buf(*this);
    int64_t width = ElemWidth(f.Elem);
    // A negative count is treated as 0.
    int64_t count = std::max<int64_t>(0, countField->GetInt(*this));
    int64_t size = count * width;
    // Growth beyond the stored bytes is allowed up to 1 MiB: a U16 count of 100 over 10 stored
    // bytes zero-fills to 200 bytes, but a count of 5,000,000 is cut to 5.
    if (size > static_cast<int64_t>(buffer->size()) && size > kMaxBufferGrowth) {
      count = static_cast<int64_t>(buffer->size()) / width;
      size = count * width;
    }
    // The count field is rewritten only when clamping changed it.
    if (count != countField->GetInt(*this)) countField->SetInt(*this, static_cast<int32_t>(count));
    buffer->resize(static_cast<size_t>(size), 0);
  }
}

namespace {
void WriteChunkHeader(TByteWriter& w, uint32_t id, uint32_t length) {
  w.WriteCompressed(id);
  w.WriteCompressed(length);
}
}  // namespace

void TCatalogBaseItem::WriteToStream(TByteWriter& w) {
  // Normalised first so each written count matches its buffer.
  PrepareWrite();
  NormalizeBuffers();
  for (const auto& f : Fields().Fields()) {
    switch (f.Kind) {
      case ckInteger: {
        int32_t v = f.GetInt(*this);
        // Values equal to IntDefault are omitted; when read back, they take whatever Reset sets.
        if (v == f.IntDefault) break;
        uint8_t enc[5];
        // Encoded first so the length prefix (up to 5 bytes) is known.
        int n = TByteWriter::CompressedEncode(static_cast<uint32_t>(v), enc);
        WriteChunkHeader(w, f.Id, static_cast<uint32_t>(n));
        w.WriteBytes(enc, static_cast<size_t>(n));
        break;
      }
      case ckFlag: {
        int32_t v = f.GetInt(*this);
        if (v == f.IntDefault) break;
        WriteChunkHeader(w, f.Id, 1);
        // Only the low 8 bits of a flag are kept.
        w.WriteByte(static_cast<uint8_t>(v));
        break;
      }
      case ckDouble: {
        double v = f.GetDouble(*this);
        if (v == f.DoubleDefault) break;
        WriteChunkHeader(w, f.Id, 8);
        // The raw 8 bytes are written as held in memory, mirroring the memcpy on read.
        w.WriteBytes(&v, 8);
        break;
      }
      case ckFixed: {
        if (f.ShouldWrite && !f.ShouldWrite(*this)) break;
        auto bytes = f.Bytes(*this, false);
        WriteChunkHeader(w, f.Id, static_cast<uint32_t>(bytes.size()));
        w.WriteBytes(bytes.data(), bytes.size());
        break;
      }
      case ckBuffer: {
        auto* buffer = f.Buf(*this);
        // Buffers are written even when empty.
        WriteChunkHeader(w, f.Id, static_cast<uint32_t>(buffer->size()));
        w.WriteBytes(buffer->data(), buffer->size());
        break;
      }
      case ckString: {
        auto* text = f.Str(*this);
        // An empty string is omitted only when SkipEmpty is set.
        if (text->empty() && f.SkipEmpty) break;
        WriteChunkHeader(w, f.Id, static_cast<uint32_t>(text->size()));
        w.WriteBytes(text->data(), text->size());
        break;
      }
      case ckList:
      case ckRecord: {
        // Nested data goes to its own writer first, because its length must precede it.
        TByteWriter nested;
        if (f.Kind == ckList) f.List(*this)->WriteToStream(nested);
        else f.Record(*this)->WriteToStream(nested);
        WriteChunkHeader(w, f.Id, static_cast<uint32_t>(nested.Size()));
        w.WriteBytes(nested.Bytes());
        break;
      }
      case ckNone: break;
    }
  }
  // The 0 id ends the record for ReadChunks.
  w.WriteCompressed(0);
}

// ---- TCatalog ----

TCatalogItem* TCatalog::FindItem(int32_t id) const {
  // items_ is kept sorted by Id, so an id above the last one returns null at once.
  if (items_.empty() || items_.back()->Id < id) return nullptr;
  // The fast path only for ids that name a position; id 0 (the map tree's root) is searched.
  if (id >= 1 && static_cast<size_t>(id) <= items_.size() && items_[static_cast<size_t>(id - 1)]->Id == id)
    return items_[static_cast<size_t>(id - 1)].get();
  // The binary search relies on that sorted order.
  auto it = std::lower_bound(items_.begin(), items_.end(), id,
                             [](const std::unique_ptr<TCatalogItem>& item, int32_t v) { return item->Id < v; });
  return it != items_.end() && (*it)->Id == id ? it->get() : nullptr;
}

TCatalogItem& TCatalog::ObtainItem(int32_t id) {
  // Appends or inserts at the sorted position; an existing item is returned unchanged.
  if (items_.empty() || items_.back()->Id < id) {
    items_.push_back(NewItem(id));
    return *items_.back();
  }
  auto it = std::lower_bound(items_.begin(), items_.end(), id,
                             [](const std::unique_ptr<TCatalogItem>& item, int32_t v) { return item->Id < v; });
  if (it != items_.end() && (*it)->Id == id) return **it;
  it = items_.insert(it, NewItem(id));
  return **it;
}

TCatalogItem& TCatalog::AddItem() {
  // One past the largest id, or 1 when the catalog is empty.
  int32_t id = items_.empty() ? 1 : items_.back()->Id + 1;
  items_.push_back(NewItem(id));
  return *items_.back();
}

void TCatalog::Delete(int32_t id) {
  auto it = std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->Id == id; });
  if (it == items_.end()) return;
  it = items_.erase(it);
  // Each later item's id drops by one, so deleting 2 from 1, 2, 3 leaves 1, 2.
  for (; it != items_.end(); ++it) (*it)->SetId((*it)->Id - 1);
}

void TCatalog::Assign(const TCatalog& source) {
  if (&source == this) return;
  Clear();
  // Each item is copied into a fresh item with the same id.
  for (const auto& item : source.items_) ObtainItem(item->Id).Assign(*item);
}

void TCatalog::ReadFromStream(TByteReader& reader) {
  Clear();
  try {
    uint32_t count = reader.ReadCompressed();
    for (uint32_t i = 0; i < count; ++i) {
      // Ids are read unsigned; values above INT32_MAX become negative.
      auto id = static_cast<int32_t>(reader.ReadCompressed());
      // Ids in increasing order (as written) append a new item, which is reset already.
      if (items_.empty() || items_.back()->Id < id) {
        items_.push_back(NewItem(id));
        items_.back()->ReadChunks(reader);
      } else {
        // An out-of-order or repeated id resets that item and reads it again, so the last copy
        // wins.
        ObtainItem(id).ReadFromStream(reader);
      }
    }
  } catch (...) {
    // Any failure empties the catalog before rethrowing, so no partly read list remains.
    Clear();
    throw;
  }
}

void TCatalog::WriteToStream(TByteWriter& w) {
  // The count, then each id and its chunks, in sorted id order.
  w.WriteCompressed(static_cast<uint32_t>(items_.size()));
  for (const auto& item : items_) {
    w.WriteCompressed(static_cast<uint32_t>(item->Id));
    item->WriteToStream(w);
  }
}

}  // namespace kelvast
