// Field table of the vocabulary, with the shop and inn texts kept in their own chunks.
#include "data/LD_Vocabulary.h"

namespace kelvast {

namespace {

// First chunk of each shop's eleven texts and of each inn's five.
constexpr std::array<uint16_t, TQelVocabulary::kShopCount> kShopChunks{41, 54, 67};
constexpr std::array<uint16_t, TQelVocabulary::kInnCount> kInnChunks{80, 85};

// A text of shop (or inn) I, stored in the vocabulary's own chunk. The same text of
// every shop shares its JSON name, as an array in type order.
template <size_t I, std::string TQelVocabularyShop::*M>
TFieldDef ShopText(int offset, const char* name) {
  TFieldDef f;
  f.Id = static_cast<uint16_t>(kShopChunks[I] + offset);
  f.Name = name;
  f.Kind = ckString;
  f.Index = static_cast<int>(I);
  f.Str = [](TCatalogBaseItem& o) { return &(static_cast<TQelVocabulary&>(o).Shops[I].*M); };
  return f;
}

template <size_t I, std::string TQelVocabularyInn::*M>
TFieldDef InnText(int offset, const char* name) {
  TFieldDef f;
  f.Id = static_cast<uint16_t>(kInnChunks[I] + offset);
  f.Name = name;
  f.Kind = ckString;
  f.Index = static_cast<int>(I);
  f.Str = [](TCatalogBaseItem& o) { return &(static_cast<TQelVocabulary&>(o).Inns[I].*M); };
  return f;
}

template <size_t I>
void AddShop(std::vector<TFieldDef>& fields) {
  using S = TQelVocabularyShop;
  fields.insert(fields.end(), {
      ShopText<I, &S::Greeting>(0, "Greeting"),
      ShopText<I, &S::Regreeting>(1, "Regreeting"),
      ShopText<I, &S::BuyChoice>(2, "BuyChoice"),
      ShopText<I, &S::SellChoice>(3, "SellChoice"),
      ShopText<I, &S::LeaveChoice>(4, "LeaveChoice"),
      ShopText<I, &S::BuyWhat>(5, "BuyWhat"),
      ShopText<I, &S::BuyHowMany>(6, "BuyHowMany"),
      ShopText<I, &S::BuyDone>(7, "BuyDone"),
      ShopText<I, &S::SellWhat>(8, "SellWhat"),
      ShopText<I, &S::SellHowMany>(9, "SellHowMany"),
      ShopText<I, &S::SellDone>(10, "SellDone"),
  });
}

template <size_t I>
void AddInn(std::vector<TFieldDef>& fields) {
  using N = TQelVocabularyInn;
  fields.insert(fields.end(), {
      InnText<I, &N::GreetingA>(0, "GreetingA"),
      InnText<I, &N::GreetingB>(1, "GreetingB"),
      InnText<I, &N::GreetingC>(2, "GreetingC"),
      InnText<I, &N::StayChoice>(3, "StayChoice"),
      InnText<I, &N::CancelChoice>(4, "CancelChoice"),
  });
}

std::vector<TFieldDef> VocabularyFields() {
  std::vector<TFieldDef> fields = {
#define KELVAST_VOCABULARY_FIELD(id, name) Str<&TQelVocabulary::name>(id, #name, false),
      KELVAST_VOCABULARY_TERMS(KELVAST_VOCABULARY_FIELD)
#undef KELVAST_VOCABULARY_FIELD
  };
  AddShop<0>(fields);
  AddShop<1>(fields);
  AddShop<2>(fields);
  AddInn<0>(fields);
  AddInn<1>(fields);
  return fields;
}

}  // namespace

const TFieldTable& TQelVocabulary::Fields() const {
  static const TFieldTable table("TQelVocabulary", VocabularyFields());
  return table;
}

const TQelVocabularyShop* TQelVocabulary::ShopTexts(int type) const {
  return type >= 0 && type < kShopCount ? &Shops[static_cast<size_t>(type)] : nullptr;
}

const TQelVocabularyInn* TQelVocabulary::InnTexts(int type) const {
  return type >= 0 && type < kInnCount ? &Inns[static_cast<size_t>(type)] : nullptr;
}

}  // namespace kelvast
