// The save header's chunk table and the save time.
#include "state/LGD_SaveHeader.h"

#include <ctime>

namespace kelvast {

using H = TQelgSaveHeader;

const TFieldTable& TQelgSaveHeader::Fields() const {
  // Built once on the first call and shared by every header; ids group the time (1), the leader
  // (11 to 13) and the four face pairs (21 to 28).
  static const TFieldTable table("TQelgSaveHeader",
                                 {
                                     Double<&H::SaveTime>(1, "SaveTime", 0.0),
                                     Str<&H::LeaderName>(11, "LeaderName", true),
                                     Int<&H::LeaderLevel>(12, "LeaderLevel", 0),
                                     Int<&H::LeaderHP>(13, "LeaderHP", 0),
                                     Str<&H::Face1Name>(21, "Face1Name", true),
                                     Int<&H::Face1Index>(22, "Face1Index", 0),
                                     Str<&H::Face2Name>(23, "Face2Name", true),
                                     Int<&H::Face2Index>(24, "Face2Index", 0),
                                     Str<&H::Face3Name>(25, "Face3Name", true),
                                     Int<&H::Face3Index>(26, "Face3Index", 0),
                                     Str<&H::Face4Name>(27, "Face4Name", true),
                                     Int<&H::Face4Index>(28, "Face4Index", 0),
                                 });
  return table;
}

namespace {
// Position k in these tables is member k's pair, so FaceName, FaceIndex and SetFace reach all four
// faces by index.
constexpr std::string H::*kFaceNames[H::kFaceCount] = {&H::Face1Name, &H::Face2Name, &H::Face3Name, &H::Face4Name};
constexpr int32_t H::*kFaceIndexes[H::kFaceCount] = {&H::Face1Index, &H::Face2Index, &H::Face3Index,
                                                    &H::Face4Index};
}  // namespace

std::string TQelgSaveHeader::FaceName(int k) const { return k >= 0 && k < kFaceCount ? this->*kFaceNames[k] : ""; }
int32_t TQelgSaveHeader::FaceIndex(int k) const { return k >= 0 && k < kFaceCount ? this->*kFaceIndexes[k] : 0; }

void TQelgSaveHeader::SetFace(int k, const std::string& name, int32_t index) {
  // An out-of-range k is ignored and the faces stay unchanged.
  if (k < 0 || k >= kFaceCount) return;
  this->*kFaceNames[k] = name;
  this->*kFaceIndexes[k] = index;
}

double CurrentSaveTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Whole days from 1899-12-30 to the local date, by the civil calendar.
  int y = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
  // January and February count as the last months of the previous year, so a leap day falls at the
  // end of the counted year.
  y -= m <= 2;
  // Years are grouped into 400-year eras of 146097 days; subtracting 399 makes the division round
  // down for negative years.
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  // Counts days from 1 March; 153 days per five months spread the 30- and 31-day months.
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves the count to the 1970 epoch, and adding 25569 then moves it to the 1899 one.
  long daysSince1970 = static_cast<long>(era) * 146097 + doe - 719468;
  double days = static_cast<double>(daysSince1970 + 25569);
  // The time of day becomes a fraction: 18:00 adds 64800/86400 = 0.75.
  return days + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

}  // namespace kelvast
