// Test support: gives every field of a record, nested ones included, a value its reset does not give.
#pragma once

#include <string>
#include <vector>

#include "data/Catalog.h"

namespace kelvast::test {

// Fills every field of the record from its field table: numbers, flags, strings
// (with a byte that is not CP932 text on odd seeds), fixed arrays, buffers with
// their counts, two items in every list (ids 1 and 3) and every nested record.
// Scripts, move routes and map sizes take values of their own shape. `seed`
// varies the values so that list items differ from each other.
void FillRecord(TCatalogBaseItem& record, int seed);
void FillList(TCatalog& list, int seed);

// "Class.Field" of every field, nested ones included, whose JSON form equals a
// reset record's; empty when FillRecord reached them all.
std::vector<std::string> FieldsAtReset(const TCatalogBaseItem& record);

}  // namespace kelvast::test
