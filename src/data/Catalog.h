// The chunk format's record and list classes, driven by one table of fields per record class.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Stream.h"

namespace kelvast {

enum TChunkKind : uint8_t {
  ckInteger = 0,
  ckFixed = 1,
  ckBuffer = 2,
  ckString = 3,
  ckList = 4,
  ckRecord = 5,
  ckFlag = 6,
  ckDouble = 7,
  ckNone = 8,
};

// Element type of a fixed or buffer field, for JSON and for typed access.
enum class TElem : uint8_t { U8, I8, U16, I16, I32, U32 };
int ElemWidth(TElem elem);

class TCatalogBaseItem;
class TCatalog;

// One field of a record: its chunk id, name, kind and defaults, and accessors.
// The accessors are plain functions generated from member pointers (see the
// builders below), so reading, writing, reset, copy and JSON all come from here.
struct TFieldDef {
  static constexpr int32_t kNoDefault = 2147483647;

  uint16_t Id = 0;
  const char* Name = "";
  TChunkKind Kind = ckNone;
  int32_t IntDefault = kNoDefault;  // ckInteger: written when the value differs
  int32_t ResetInt = 0;             // ckInteger/ckFlag: the value Reset gives
  double DoubleDefault = 0;
  const char* StrDefault = "";      // ckString: the value Reset gives
  bool SkipEmpty = false;           // ckString: leave out when empty
  int Index = -1;                   // element of an array spread over several chunks
  TElem Elem = TElem::U8;           // ckFixed/ckBuffer element type
  uint16_t CountId = 0;             // ckBuffer: chunk of its element count
  bool IsCount = false;             // ckInteger that counts a buffer (derived in JSON)

  int32_t (*GetInt)(const TCatalogBaseItem&) = nullptr;
  void (*SetInt)(TCatalogBaseItem&, int32_t) = nullptr;
  double (*GetDouble)(const TCatalogBaseItem&) = nullptr;
  void (*SetDouble)(TCatalogBaseItem&, double) = nullptr;
  std::string* (*Str)(TCatalogBaseItem&) = nullptr;
  // ckFixed: the field's bytes; `reading` lets a field prepare itself (resize a layer).
  std::span<uint8_t> (*Bytes)(TCatalogBaseItem&, bool reading) = nullptr;
  std::vector<uint8_t>* (*Buf)(TCatalogBaseItem&) = nullptr;
  TCatalog* (*List)(TCatalogBaseItem&) = nullptr;
  TCatalogBaseItem* (*Record)(TCatalogBaseItem&) = nullptr;

  // Optional: reset beyond zero-filling (fixed arrays with non-zero defaults, default buffers).
  void (*ResetFn)(TCatalogBaseItem&) = nullptr;
  // Optional: a ckFixed field written only when this says so.
  bool (*ShouldWrite)(const TCatalogBaseItem&) = nullptr;
  // Optional: JSON in a form of its own (event scripts, move routes).
  void (*ToJson)(const TCatalogBaseItem&, nlohmann::ordered_json& out) = nullptr;
  void (*FromJson)(TCatalogBaseItem&, const nlohmann::ordered_json& in) = nullptr;

  // Chainable adjustments used by the record tables.
  TFieldDef& WithReset(void (*fn)(TCatalogBaseItem&)) { ResetFn = fn; return *this; }
  TFieldDef& WithShouldWrite(bool (*fn)(const TCatalogBaseItem&)) { ShouldWrite = fn; return *this; }
  TFieldDef& WithJson(void (*to)(const TCatalogBaseItem&, nlohmann::ordered_json&),
                      void (*from)(TCatalogBaseItem&, const nlohmann::ordered_json&)) {
    ToJson = to;
    FromJson = from;
    return *this;
  }
  TFieldDef& ResetTo(int32_t value) { ResetInt = value; return *this; }
};

// The fields of one record class, sorted by chunk id, with an index by id and by name.
class TFieldTable {
 public:
  TFieldTable(const char* className, std::vector<TFieldDef> fields);
  const char* ClassName() const { return className_; }
  const std::vector<TFieldDef>& Fields() const { return fields_; }
  const TFieldDef* Find(uint32_t id) const {
    return id < byId_.size() && byId_[id] >= 0 ? &fields_[static_cast<size_t>(byId_[id])] : nullptr;
  }
  // Fields sharing a name (arrays spread over several chunks) in index order.
  std::vector<const TFieldDef*> FindByName(std::string_view name) const;

 private:
  const char* className_;
  std::vector<TFieldDef> fields_;
  std::vector<int16_t> byId_;
};

// A record that describes its fields by chunk id.
class TCatalogBaseItem {
 public:
  virtual ~TCatalogBaseItem() = default;

  virtual const TFieldTable& Fields() const = 0;
  // A new object of the same class, reset (for a list item: with the same id).
  virtual std::unique_ptr<TCatalogBaseItem> NewInstance() const = 0;

  // Every field to the value its chunk table declares (or its own reset value).
  virtual void Reset();
  // A copy through the chunk encoding: reset, write the source, read it back.
  virtual void Assign(const TCatalogBaseItem& source);
  // Reset, then ReadChunks.
  virtual void ReadFromStream(TByteReader& reader);
  virtual void WriteToStream(TByteWriter& writer);
  // Reads chunks up to the terminating 0 over the current values (a fresh list
  // item is already reset, so its list reads it without another reset).
  void ReadChunks(TByteReader& reader);

  // The record's chunk encoding as bytes (chunks and the terminating 0).
  std::vector<uint8_t> Encode();

 protected:
  // After every chunk is read: buffers agree with their counts, then derived state is built.
  virtual void Loaded() {}
  // Before the chunks are written: encoded forms are brought up to date.
  virtual void PrepareWrite() {}

 public:
  // Makes each buffer exactly count x width bytes (a negative count is 0).
  void NormalizeBuffers();
  void ReadField(const TFieldDef& field, std::span<const uint8_t> payload);
  // Called by JSON reading once all fields are set.
  void FinishLoad() {
    NormalizeBuffers();
    Loaded();
  }
};

// A list element with a 1-based id.
class TCatalogItem : public TCatalogBaseItem {
 public:
  int32_t Id = 0;
  virtual void SetId(int32_t id) { Id = id; }
};

// An owning list of items kept in id order.
class TCatalog {
 public:
  virtual ~TCatalog() = default;
  virtual const char* ItemClassName() const = 0;
  virtual std::unique_ptr<TCatalogItem> NewItem(int32_t id) const = 0;

  int Count() const { return static_cast<int>(items_.size()); }
  // The item at a 0-based position, or none.
  TCatalogItem* ItemAt(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  TCatalogItem* FindItem(int32_t id) const;
  TCatalogItem& ObtainItem(int32_t id);
  TCatalogItem& AddItem();
  void Delete(int32_t id);
  void Clear() { items_.clear(); }

  virtual void Assign(const TCatalog& source);
  virtual void ReadFromStream(TByteReader& reader);
  virtual void WriteToStream(TByteWriter& writer);

 protected:
  std::vector<std::unique_ptr<TCatalogItem>> items_;
};

// A list of one item class; how an item is made is left to the two kinds below.
template <class T>
class TCatalogItems : public TCatalog {
 public:
  const char* ItemClassName() const override { return T::kClassName; }
  T* Items(int index) const { return static_cast<T*>(ItemAt(index)); }
  T* FindById(int32_t id) const { return static_cast<T*>(FindItem(id)); }
  T& Obtain(int32_t id) { return static_cast<T&>(ObtainItem(id)); }
  T& Add() { return static_cast<T&>(AddItem()); }

  struct Iterator {
    typename std::vector<std::unique_ptr<TCatalogItem>>::const_iterator it;
    T& operator*() const { return static_cast<T&>(**it); }
    Iterator& operator++() { ++it; return *this; }
    bool operator!=(const Iterator& other) const { return it != other.it; }
  };
  Iterator begin() const { return {items_.begin()}; }
  Iterator end() const { return {items_.end()}; }

 protected:
  static std::unique_ptr<TCatalogItem> WithId(std::unique_ptr<T> item, int32_t id) {
    item->SetId(id);
    // The constructor has reset the item already. Only a class with its own Reset
    // may give an id its own values (condition 1), so only such a class resets again.
    if constexpr (!std::is_same_v<decltype(&T::Reset), void (TCatalogBaseItem::*)()>) item->Reset();
    return item;
  }
};

// A list of plain records.
template <class T>
class TCatalogOf : public TCatalogItems<T> {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
    return TCatalogItems<T>::WithId(std::make_unique<T>(), id);
  }
};

// A list whose items belong to a running game: each is made with the list's context.
template <class T, class Context>
class TCatalogIn : public TCatalogItems<T> {
 public:
  explicit TCatalogIn(Context& context) : context_(context) {}
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
    return TCatalogItems<T>::WithId(std::make_unique<T>(context_), id);
  }
  Context& ItemContext() const { return context_; }

 private:
  Context& context_;
};

// Declares Fields and NewInstance for a record class (define Fields in the .cpp).
#define KELVAST_RECORD(Class)                                              \
 public:                                                                   \
  static constexpr const char* kClassName = #Class;                        \
  const ::kelvast::TFieldTable& Fields() const override;                   \
  std::unique_ptr<::kelvast::TCatalogBaseItem> NewInstance() const override { \
    auto copy = std::make_unique<Class>();                                 \
    ::kelvast::CopyIdentity(*this, *copy);                                 \
    copy->Reset();                                                         \
    return copy;                                                           \
  }

// The same for a record that belongs to a running game: a fresh instance is made
// with the same context (the expression names it, e.g. a member reference).
#define KELVAST_RECORD_IN(Class, context)                                  \
 public:                                                                   \
  static constexpr const char* kClassName = #Class;                        \
  const ::kelvast::TFieldTable& Fields() const override;                   \
  std::unique_ptr<::kelvast::TCatalogBaseItem> NewInstance() const override { \
    auto copy = std::make_unique<Class>(context);                          \
    ::kelvast::CopyIdentity(*this, *copy);                                 \
    copy->Reset();                                                         \
    return copy;                                                           \
  }

// A list item keeps its id in a fresh instance; plain records have none.
inline void CopyIdentity(const TCatalogBaseItem& from, TCatalogBaseItem& to) {
  auto* src = dynamic_cast<const TCatalogItem*>(&from);
  auto* dst = dynamic_cast<TCatalogItem*>(&to);
  if (src && dst) dst->SetId(src->Id);
}

// ---- Field builders: member pointers become the table's accessor functions ----

namespace field_detail {
template <auto M>
struct Member;
template <class C, class T, T C::*M>
struct Member<M> {
  using Class = C;
  using Type = T;
  static T& Of(TCatalogBaseItem& o) { return static_cast<C&>(o).*M; }
  static const T& Of(const TCatalogBaseItem& o) { return static_cast<const C&>(o).*M; }
};

template <class T>
constexpr TElem ElemOf() {
  if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, char>) return TElem::U8;
  else if constexpr (std::is_same_v<T, int8_t>) return TElem::I8;
  else if constexpr (std::is_same_v<T, uint16_t>) return TElem::U16;
  else if constexpr (std::is_same_v<T, int16_t>) return TElem::I16;
  else if constexpr (std::is_same_v<T, int32_t>) return TElem::I32;
  else if constexpr (std::is_same_v<T, uint32_t>) return TElem::U32;
  else static_assert(sizeof(T) == 0, "unsupported element type");
}
template <class T>
struct ArrayElem {
  using Type = T;
};
template <class T, size_t N>
struct ArrayElem<std::array<T, N>> {
  using Type = T;
};
}  // namespace field_detail

// ckInteger stored in an integer member (truncated to its width on read).
template <auto M>
TFieldDef Int(uint16_t id, const char* name, int32_t def) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckInteger;
  f.IntDefault = def;
  f.ResetInt = def == TFieldDef::kNoDefault ? 0 : def;
  f.GetInt = [](const TCatalogBaseItem& o) { return static_cast<int32_t>(D::Of(o)); };
  f.SetInt = [](TCatalogBaseItem& o, int32_t v) { D::Of(o) = static_cast<typename D::Type>(v); };
  return f;
}

// ckInteger holding the element count of a buffer field (derived from the buffer in JSON).
template <auto M>
TFieldDef Count(uint16_t id, const char* name, int32_t def) {
  TFieldDef f = Int<M>(id, name, def);
  f.IsCount = true;
  return f;
}

// ckInteger stored in element I of an array member; JSON groups the elements under one name.
template <auto M, size_t I>
TFieldDef IntAt(uint16_t id, const char* name, int32_t def) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckInteger;
  f.IntDefault = def;
  f.ResetInt = def == TFieldDef::kNoDefault ? 0 : def;
  f.Index = static_cast<int>(I);
  f.GetInt = [](const TCatalogBaseItem& o) { return static_cast<int32_t>(D::Of(o)[I]); };
  f.SetInt = [](TCatalogBaseItem& o, int32_t v) {
    D::Of(o)[I] = static_cast<typename D::Type::value_type>(v);
  };
  return f;
}

// ckFlag: one byte, written when it differs from its default.
template <auto M>
TFieldDef Flag(uint16_t id, const char* name, uint8_t def) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckFlag;
  f.IntDefault = def;
  f.ResetInt = def;
  f.GetInt = [](const TCatalogBaseItem& o) { return static_cast<int32_t>(static_cast<uint8_t>(D::Of(o))); };
  f.SetInt = [](TCatalogBaseItem& o, int32_t v) { D::Of(o) = static_cast<typename D::Type>(static_cast<uint8_t>(v)); };
  return f;
}

// ckDouble: eight bytes, written when it differs from its default.
template <auto M>
TFieldDef Double(uint16_t id, const char* name, double def) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckDouble;
  f.DoubleDefault = def;
  f.GetDouble = [](const TCatalogBaseItem& o) { return static_cast<double>(D::Of(o)); };
  f.SetDouble = [](TCatalogBaseItem& o, double v) { D::Of(o) = v; };
  return f;
}

// ckString in a std::string member (bytes in the game's code page).
template <auto M>
TFieldDef Str(uint16_t id, const char* name, bool skipEmpty, const char* def = "") {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckString;
  f.SkipEmpty = skipEmpty;
  f.StrDefault = def;
  f.Str = [](TCatalogBaseItem& o) { return &D::Of(o); };
  return f;
}

// ckFixed over a trivially copyable member (a byte, a number or a std::array of numbers).
// Reset zero-fills it; a ResetFn gives other defaults.
template <auto M>
TFieldDef Fixed(uint16_t id, const char* name) {
  using D = field_detail::Member<M>;
  using T = typename D::Type;
  static_assert(std::is_trivially_copyable_v<T>);
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckFixed;
  f.Elem = field_detail::ElemOf<typename field_detail::ArrayElem<T>::Type>();
  f.Bytes = [](TCatalogBaseItem& o, bool) {
    return std::span<uint8_t>(reinterpret_cast<uint8_t*>(&D::Of(o)), sizeof(T));
  };
  return f;
}

// ckBuffer in a std::vector<uint8_t> member whose element count is the chunk countId.
template <auto M>
TFieldDef Buffer(uint16_t id, const char* name, uint16_t countId, TElem elem = TElem::U8) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckBuffer;
  f.CountId = countId;
  f.Elem = elem;
  f.Buf = [](TCatalogBaseItem& o) { return &D::Of(o); };
  return f;
}

// ckList over a TCatalog member.
template <auto M>
TFieldDef List(uint16_t id, const char* name) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckList;
  f.List = [](TCatalogBaseItem& o) -> TCatalog* { return &D::Of(o); };
  return f;
}

// ckRecord over a nested record member.
template <auto M>
TFieldDef Record(uint16_t id, const char* name) {
  using D = field_detail::Member<M>;
  TFieldDef f;
  f.Id = id;
  f.Name = name;
  f.Kind = ckRecord;
  f.Record = [](TCatalogBaseItem& o) -> TCatalogBaseItem* { return &D::Of(o); };
  return f;
}

// Typed access to element i of a little-endian buffer; out of range gives the default.
int32_t BufferElement(const std::vector<uint8_t>& buffer, TElem elem, int64_t index, int32_t fallback);
void SetBufferElement(std::vector<uint8_t>& buffer, TElem elem, int64_t index, int32_t value);

}  // namespace kelvast
