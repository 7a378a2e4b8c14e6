/*
 * Supplies the choices of the export dialogs (resolutions, frame rates, aspect ratios, interlace
 * modes, sample rates), formats and parses their texts, and checks and corrects their values. A
 * combo item carries its value as one DWORD: a resolution packs two sides, a frame rate or aspect
 * ratio becomes a fixed-point number with seven decimals, the rest are plain integers. The Fill
 * functions empty a combo, add the standard values and, where the type allows it, the current one,
 * then select it; the GetSelected functions turn the item data back. The parsers check the form of
 * a text but not its range, so their results belong in the IsInvalid and Correct functions.
 */
#include "export/vidx_export_config/ExportValueLists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log/Exceptions.h"
#include "core/memory/ProgramBase.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"

namespace {

constexpr const char* kUnit = "Formate\\vidx_export_config";
// Wide enough to absorb the rounding to seven decimals in ValueToFixed, narrow enough to keep
// 29.97 and 30000/1001 apart.
constexpr double kTolerance = 0.000001;
constexpr double kFrameRates[] = {7, 12, 15, 20, 24, 25, 29.97, 30};
constexpr double kAspectRatios[] = {4.0 / 3.0, 16.0 / 9.0, 2.21};
constexpr int kSampleRates[] = {11025, 22050, 32000, 44100, 48000};

std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The string-table text of the id when the table holds it, else the literal.
std::string TableOr(UINT id, const char* literal) {
  std::string text;
  if (JxLoadString(id, text) && !text.empty()) return text;
  return literal;
}

// Answers false so that a filler can trace a missing combo and leave in one statement.
bool Fail(long line) {
  TraceInfoExceptionThrown(kUnit, line, E_POINTER);
  return false;
}

// Inserts in the combo's order and answers the index (negative: refused).
int AddItem(CJX_DataSortedComboBox* combo, const std::string& text, DWORD data) {
  return combo->AddSortedItem(text.c_str(), data);
}

// With nearly set, items within the tolerance match as well; otherwise the item data must be
// identical. Without a match the selection is left alone.
bool SelectFirst(CJX_DataSortedComboBox* combo, DWORD data, bool nearly) {
  for (int i = 0; i < combo->GetCount(); ++i) {
    const DWORD item = static_cast<DWORD>(combo->GetItemData(i));
    if (nearly ? CompareFixedValuesNearly(data, item) == 0 : item == data) {
      combo->SetCurSel(i);
      return true;
    }
  }
  return false;
}

// Leaves no half-filled list behind when an item was refused or the current value could not be
// selected. The false is the filler's own result.
bool Disable(CJX_DataSortedComboBox* combo) {
  combo->ResetContent();
  combo->EnableWindow(FALSE);
  return false;
}

// Point, comma and colon are missing here because the parsers count them themselves.
bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == 'E' || c == 'e';
}

}  // namespace

// ---------------------------------------------------------------- item values

DWORD PackResolution(int width, int height) {
  // The width goes into the low word: 720x576 becomes 0x024002D0. A side keeps 16 bits, which is
  // ample for the limit of 9600.
  return (static_cast<DWORD>(width) & 0xFFFFu) | ((static_cast<DWORD>(height) & 0xFFFFu) << 16);
}

void UnpackResolution(DWORD data, int* width, int* height) {
  if (width) *width = static_cast<int>(data & 0xFFFFu);
  if (height) *height = static_cast<int>(data >> 16);
}

// Adding 0.5 rounds to the nearest step instead of cutting off, so 29.97 gives 299700000 even if
// the product falls slightly short. A DWORD reaches to about 429.49, well above the largest valid
// rate of 100.
DWORD ValueToFixed(double value) {
  if (value < 0) return 0;
  return static_cast<DWORD>(value * 10000000.0 + 0.5);
}

// The result can differ from the original double in its last digits, so compare it with a
// tolerance.
double FixedToValue(DWORD data) { return data * 0.0000001; }

// ---------------------------------------------------------------- standard values

bool GetStandardFrameRate(int index, double* rate) {
  // The false past the end lets a caller walk the list by counting up from 0 without knowing its
  // length.
  if (index < 0 || index >= static_cast<int>(std::size(kFrameRates)) || !rate) return false;
  *rate = kFrameRates[index];
  return true;
}

bool GetStandardAspectRatio(int index, double* ratio) {
  if (index < 0 || index >= static_cast<int>(std::size(kAspectRatios)) || !ratio) return false;
  *ratio = kAspectRatios[index];
  return true;
}

bool GetStandardSampleRate(int index, int* rate) {
  if (index < 0 || index >= static_cast<int>(std::size(kSampleRates)) || !rate) return false;
  *rate = kSampleRates[index];
  return true;
}

bool GetMediaKindValue(int index, int* value) {
  // Index and value are the same here; 0 to 2 are the values FormatMediaKind has texts for.
  if (index < 0 || index > 2 || !value) return false;
  *value = index;
  return true;
}

bool CExportReservoirInterlace::GetInterlaceValue(int index, int* value) const {
  if (index < 0 || index >= kCount || !value) return false;
  *value = index;
  return true;
}

// The leading :: picks the free function. Without it the name would find this member again and
// recurse without end.
std::string CExportReservoirInterlace::FormatInterlace(int value) const { return ::FormatInterlace(value); }

StandardResolutionList::StandardResolutionList() { Build(ProgramBaseIsNtscCountry()); }
StandardResolutionList::StandardResolutionList(bool ntsc) { Build(ntsc); }

// The country decides the middle group, with heights of 480 or 576 lines; the small and the HD
// sizes are common to both.
void StandardResolutionList::Build(bool ntsc) {
  std::vector<std::pair<int, int>> sizes = {{160, 120}, {240, 180}, {320, 240}, {480, 360}, {640, 480}};
  if (ntsc) {
    sizes.insert(sizes.end(), {{704, 480}, {720, 480}});
  } else {
    sizes.insert(sizes.end(), {{704, 576}, {720, 576}, {768, 576}});
  }
  sizes.insert(sizes.end(), {{1280, 720}, {1920, 1080}});
  // Filters by the same rule as the frame size checks, so the list offers no size they would
  // reject. With a step of 16, for example, 1080 leaves a remainder of 8 and 1920x1080 would be
  // dropped.
  for (const auto& size : sizes)
    if (!IsInvalidFrameSize(size.first, size.second, kSizeStep)) m_Sizes.push_back(size);
}

bool StandardResolutionList::Get(int index, int* width, int* height) const {
  if (index < 0 || index >= GetCount()) return false;
  if (width) *width = m_Sizes[index].first;
  if (height) *height = m_Sizes[index].second;
  return true;
}

// Compares both sides in order: 480x640 does not match 640x480.
bool StandardResolutionList::Contains(int width, int height) const {
  return std::find(m_Sizes.begin(), m_Sizes.end(), std::make_pair(width, height)) != m_Sizes.end();
}

int GetMinFrameSize() { return 16; }
int GetMaxFrameWidth() { return 9600; }
int GetMaxFrameHeight() { return 9600; }

// ---------------------------------------------------------------- texts

std::string FormatResolution(int width, int height) {
  char text[32];
  std::snprintf(text, sizeof text, "%dx%d", width, height);
  return text;
}

// Small rates get more decimals so that they do not show as "0.00". The limits lie just under the
// powers of ten to allow for rounding: 0.00001 passes 0.0000099 and shows as "0.00001", while 24
// shows as "24.00".
std::string FormatFrameRate(double rate) {
  if (rate >= 0.0099) return Printf("%.2f", rate);
  if (rate >= 0.00099) return Printf("%.3f", rate);
  if (rate >= 0.000099) return Printf("%.4f", rate);
  if (rate >= 0.0000099) return Printf("%.5f", rate);
  if (rate >= 0.00000099) return Printf("%.6f", rate);
  if (rate >= 0.000000099) return Printf("%.7f", rate);
  return Printf("%f", rate);
}

std::string FormatAspectRatio(double ratio) {
  // Written as a negation so that NaN lands here too, along with zero and negative ratios.
  if (!(ratio > 0)) return "???";
  struct Named {
    double value;
    const char* text;
  };
  // These names come before the search below, which would reduce 1.6 to "8:5" instead of "16:10".
  const Named named[] = {{1.0, "1:1"}, {4.0 / 3.0, "4:3"}, {16.0 / 9.0, "16:9"}, {1.6, "16:10"},
                         {static_cast<double>(2.21f), "2.21"}};
  for (const Named& n : named)
    if (std::fabs(ratio - n.value) < kTolerance) return n.text;
  // Looks for the smallest denominator up to 16 that makes the ratio a whole fraction with a
  // numerator up to 30. For 1.25 the products 1.25, 2.5 and 3.75 fail and 4 times 1.25 is 5,
  // giving "5:4". For 2.35 nothing fits, so it shows as "2.350000".
  for (int j = 1; j <= 16; ++j) {
    const double product = j * ratio;
    if (product > 31) break;
    const int low = std::max(1, static_cast<int>(std::floor(product)));
    const int high = std::min(static_cast<int>(std::min(std::ceil(product), 1e6)), 30);
    for (int i = low; i <= high; ++i) {
      if (std::fabs(i - product) < kTolerance) {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%d", i, j);
        return text;
      }
    }
  }
  return Printf("%.6f", ratio);
}

std::string FormatInterlace(int value) {
  switch (value) {
    case 0: return TableOr(4829, "Progressive");
    case 1: return TableOr(4830, "Interlaced (Bottom field first)");
    case 2: return TableOr(4831, "Interlaced (Top field first)");
    // An unknown value gives an empty text, not a default mode.
    default: return {};
  }
}

std::string FormatMediaKind(int value) {
  switch (value) {
    case 0: return TableOr(4832, "Video + Audio");
    case 1: return TableOr(4833, "Video");
    case 2: return TableOr(4834, "Audio");
    default: return {};
  }
}

std::string FormatSampleRate(int rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(rate));
  return text;
}

// ---------------------------------------------------------------- parsers

double ParseFrameRate(const char* text) {
  // Reads at most 30 characters and takes a comma as a decimal point: "29,97" gives 29.97, while
  // "1.2.3" and letters other than E give -1. A lone space gives 0 and "-5" gives -5;
  // IsInvalidFrameRate rejects both.
  if (!text || !*text) return -1;
  std::string value(text, strnlen(text, 30));
  int points = 0;
  for (char& c : value) {
    if (c == ',' || c == '.') {
      c = '.';
      if (++points > 1) return -1;
    } else if (!IsNumberCharacter(c)) {
      return -1;
    }
  }
  return std::atof(value.c_str());
}

double ParseAspectRatio(const char* text) {
  if (!text || !*text) return -1;
  std::string value(text, strnlen(text, 40));
  int points = 0, colons = 0;
  bool signOrExponent = false;
  for (char& c : value) {
    if (c == ',' || c == '.') {
      c = '.';
      ++points;
    } else if (c == ':') {
      if (++colons > 1) return -1;
    } else if (!IsNumberCharacter(c)) {
      return -1;
    } else if (c == '+' || c == '-' || c == 'E' || c == 'e') {
      signOrExponent = true;
    }
  }
  if (colons) {
    const size_t colon = value.find(':');
    // The form with a colon takes plain whole numbers: "16:9" gives 1.777..., while ":9" and
    // "16:9.5" give -1.
    if (colon == 0 || points || signOrExponent) return -1;
    const double first = std::atof(value.substr(0, colon).c_str());
    const double second = std::atof(value.substr(colon + 1).c_str());
    // Also catches an empty right side: in "16:" the second number reads as 0, which would
    // otherwise be the divisor.
    if (!(first > 0) || !(second > 0)) return -1;
    return first / second;
  }
  if (points > 1) return -1;
  return std::atof(value.c_str());
}

int ParseInteger(const char* text) {
  // Unlike the other parsers it does not report bad text: "12x" gives 12, and text without leading
  // digits gives 0, the same as an empty field.
  if (!text || !*text) return 0;
  return std::atoi(text);
}

// ---------------------------------------------------------------- checks and corrections

bool IsInvalidFrameWidth(int width, int step) {
  // A step of 0 or less switches the multiple test off, and testing it first avoids a division by
  // zero.
  return (step > 0 && width % step != 0) || width < GetMinFrameSize() || width > GetMaxFrameWidth();
}

bool IsInvalidFrameHeight(int height, int step) {
  return (step > 0 && height % step != 0) || height < GetMinFrameSize() || height > GetMaxFrameHeight();
}

bool IsInvalidFrameSize(int width, int height, int step) {
  return IsInvalidFrameWidth(width, step) || IsInvalidFrameHeight(height, step);
}

namespace {

bool CorrectSide(int* side, int step, int maximum) {
  if (!side) return false;
  const int before = *side;
  // Rounds down to a multiple before the limits apply: 725 with step 16 becomes 720, and 10
  // becomes 0 and is then raised to 16.
  if (step > 0) *side -= *side % step;
  *side = std::clamp(*side, GetMinFrameSize(), maximum);
  return *side != before;
}

}  // namespace

bool CorrectFrameWidth(int* width, int step) {
  if (!width || !IsInvalidFrameWidth(*width, kSizeStep)) return false;
  return CorrectSide(width, step, GetMaxFrameWidth());
}

bool CorrectFrameHeight(int* height, int step) {
  if (!height || !IsInvalidFrameHeight(*height, kSizeStep)) return false;
  return CorrectSide(height, step, GetMaxFrameHeight());
}

bool CorrectFrameSize(int* width, int* height, int step) {
  // Both calls are made before the results are combined. Joined directly with ||, a corrected
  // width would skip the height.
  const bool a = CorrectFrameWidth(width, step);
  const bool b = CorrectFrameHeight(height, step);
  return a || b;
}

// The negated range test makes NaN invalid as well. CorrectFrameRate then sets it to the lower
// limit, since NaN is not greater than 100.
bool IsInvalidFrameRate(double rate) { return !(rate >= 0.00001 && rate <= 100); }

bool CorrectFrameRate(double* rate) {
  if (!rate || !IsInvalidFrameRate(*rate)) return false;
  *rate = *rate > 100 ? 100 : 0.00001;
  return true;
}

bool IsInvalidAspectRatio(double ratio) { return !(ratio >= 0.1 && ratio <= 10); }

// A result of -1 from ParseAspectRatio is below the range and so becomes 0.1.
bool CorrectAspectRatio(double* ratio) {
  if (!ratio || !IsInvalidAspectRatio(*ratio)) return false;
  *ratio = *ratio > 10 ? 10 : 0.1;
  return true;
}

// Valid rates run from 8000 to 96000, both included.
bool IsInvalidSampleRate(int rate) { return rate <= 7999 || rate > 96000; }

bool CorrectSampleRate(int* rate) {
  if (!rate || !IsInvalidSampleRate(*rate)) return false;
  *rate = *rate > 96000 ? 96000 : 8000;
  return true;
}

void ClampToRange(int32_t* value, int32_t minimum, int32_t maximum) {
  // A reversed range leaves the value alone, because std::clamp is undefined when the minimum
  // exceeds the maximum.
  if (!value || minimum > maximum) return;
  *value = std::clamp(*value, minimum, maximum);
}

void ClampToRange(uint32_t* value, uint32_t minimum, uint32_t maximum) {
  if (!value || minimum > maximum) return;
  *value = std::clamp(*value, minimum, maximum);
}

// ---------------------------------------------------------------- comparisons

bool IsNearlyEqualValue(double a, double b) { return std::fabs(a - b) < kTolerance; }

bool FrameRatesMatch(double a, double b) {
  if (IsNearlyEqualValue(a, b)) return true;
  // The rounded and the exact NTSC rates are further apart than the tolerance: 24000/1001 is about
  // 23.976, not 23.97. Both values must belong to the same pair, so 29.97 does not match 30.
  const double pairs[][2] = {{29.97, 30000.0 / 1001.0}, {59.94, 60000.0 / 1001.0}, {23.97, 24000.0 / 1001.0}};
  for (const auto& pair : pairs) {
    const bool first = IsNearlyEqualValue(a, pair[0]) || IsNearlyEqualValue(a, pair[1]);
    const bool second = IsNearlyEqualValue(b, pair[0]) || IsNearlyEqualValue(b, pair[1]);
    if (first && second) return true;
  }
  return false;
}

// Compares exactly, so 30000/1001 does not count as 29.97 and FillFrameRateCombo gives it an item
// of its own with the data 299700300.
bool IsStandardFrameRate(double rate) {
  return std::find(std::begin(kFrameRates), std::end(kFrameRates), rate) != std::end(kFrameRates);
}

// A tolerance is needed here because 4:3 and 16:9 have no finite decimal form: 1.7777778, read
// back from item data, still counts as 16:9.
bool IsStandardAspectRatio(double ratio) {
  return std::any_of(std::begin(kAspectRatios), std::end(kAspectRatios),
                     [&](double r) { return IsNearlyEqualValue(r, ratio); });
}

bool IsStandardSampleRate(int rate) {
  return std::find(std::begin(kSampleRates), std::end(kSampleRates), rate) != std::end(kSampleRates);
}

namespace {

int Sign(double difference) { return difference < 0 ? -1 : (difference > 0 ? 1 : 0); }

// Treats the automatic item as infinitely large, so it sorts behind the real ratios.
double FixedOrLargest(DWORD data) {
  return data == kAutoAspectRatioItem ? HUGE_VAL : FixedToValue(data);
}

}  // namespace

int CompareResolutions(DWORD_PTR a, DWORD_PTR b) {
  int wa, ha, wb, hb;
  UnpackResolution(static_cast<DWORD>(a), &wa, &ha);
  UnpackResolution(static_cast<DWORD>(b), &wb, &hb);
  // The width decides first, so 704x576 comes before 720x480. Both sides lie between 0 and 65535
  // after unpacking, so the subtractions cannot overflow.
  return wa != wb ? Sign(wa - wb) : Sign(ha - hb);
}

int CompareFixedValues(DWORD_PTR a, DWORD_PTR b) {
  // For two automatic items infinity minus infinity is NaN, which Sign answers with 0, so they
  // compare as equal.
  return Sign(FixedOrLargest(static_cast<DWORD>(a)) - FixedOrLargest(static_cast<DWORD>(b)));
}

int CompareFixedValuesNearly(DWORD_PTR a, DWORD_PTR b) {
  const double x = FixedOrLargest(static_cast<DWORD>(a));
  const double y = FixedOrLargest(static_cast<DWORD>(b));
  // The plain equality covers two automatic items, whose difference is NaN and would fail the
  // tolerance test.
  if (x == y || IsNearlyEqualValue(x, y)) return 0;
  return Sign(x - y);
}

int CompareInts(DWORD_PTR a, DWORD_PTR b) {
  const auto x = static_cast<uint32_t>(a), y = static_cast<uint32_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Signed, unlike CompareInts: -1 sorts before 8000 here and behind it there.
int CompareSampleRates(DWORD_PTR a, DWORD_PTR b) {
  const auto x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// ---------------------------------------------------------------- combo box fillers

bool FillResolutionCombo(CJX_DataSortedComboBox* combo, int width, int height) {
  return FillResolutionCombo(combo, width, height, StandardResolutionList());
}

bool FillResolutionCombo(CJX_DataSortedComboBox* combo, int width, int height, const StandardResolutionList& sizes) {
  if (!combo) return Fail(__LINE__);
  combo->ResetContent();
  for (int i = 0; i < sizes.GetCount(); ++i) {
    int w = 0, h = 0;
    sizes.Get(i, &w, &h);
    if (AddItem(combo, FormatResolution(w, h), PackResolution(w, h)) < 0) return Disable(combo);
  }
  // A size outside the list, such as 800x600, gets an item of its own; otherwise the selection
  // below would not find it and the combo would be disabled.
  if (!sizes.Contains(width, height) &&
      AddItem(combo, FormatResolution(width, height), PackResolution(width, height)) < 0)
    return Disable(combo);
  if (!SelectFirst(combo, PackResolution(width, height), false)) return Disable(combo);
  return true;
}

bool FillFrameRateCombo(CJX_DataSortedComboBox* combo, double rate) {
  if (!combo) return Fail(__LINE__);
  combo->ResetContent();
  for (double standard : kFrameRates)
    if (AddItem(combo, FormatFrameRate(standard), ValueToFixed(standard)) < 0) return Disable(combo);
  if (!IsStandardFrameRate(rate) && AddItem(combo, FormatFrameRate(rate), ValueToFixed(rate)) < 0)
    return Disable(combo);
  // An exact match is enough, since items and rate pass through the same conversion.
  if (!SelectFirst(combo, ValueToFixed(rate), false)) return Disable(combo);
  return true;
}

bool FillAspectRatioCombo(CJX_DataSortedComboBox* combo, double ratio) {
  if (!combo) return Fail(__LINE__);
  combo->ResetContent();
  for (double standard : kAspectRatios)
    if (AddItem(combo, FormatAspectRatio(standard), ValueToFixed(standard)) < 0) return Disable(combo);
  if (!IsStandardAspectRatio(ratio) && AddItem(combo, FormatAspectRatio(ratio), ValueToFixed(ratio)) < 0)
    return Disable(combo);
  // Must match with the tolerance. A ratio of 1.777778 counts as standard and gets no item, yet
  // its data 17777780 differs from the 17777778 of the 16:9 item.
  if (!SelectFirst(combo, ValueToFixed(ratio), true)) return Disable(combo);
  return true;
}

bool FillInterlaceCombo(CJX_DataSortedComboBox* combo, int value) {
  if (!combo) return Fail(__LINE__);
  combo->ResetContent();
  CExportReservoirInterlace interlace;
  for (int i = 0; i < interlace.GetCount(); ++i) {
    int v = 0;
    interlace.GetInterlaceValue(i, &v);
    if (AddItem(combo, interlace.FormatInterlace(v), static_cast<DWORD>(v)) < 0) return Disable(combo);
  }
  // No item is added for an unknown value, as there is no text for it; such a value ends with an
  // empty, disabled combo.
  if (!SelectFirst(combo, static_cast<DWORD>(value), false)) return Disable(combo);
  return true;
}

bool FillSampleRateCombo(CJX_DataSortedComboBox* combo, int rate) {
  if (!combo) return Fail(__LINE__);
  combo->ResetContent();
  for (int standard : kSampleRates)
    if (AddItem(combo, FormatSampleRate(standard), static_cast<DWORD>(standard)) < 0) return Disable(combo);
  if (!IsStandardSampleRate(rate) && AddItem(combo, FormatSampleRate(rate), static_cast<DWORD>(rate)) < 0)
    return Disable(combo);
  if (!SelectFirst(combo, static_cast<DWORD>(rate), false)) return Disable(combo);
  return true;
}

bool GetSelectedItemData(CJX_DataSortedComboBox* combo, DWORD* value) {
  // A combo whose window does not exist is refused before a message is sent to it. The value may
  // be null when just the presence of a selection matters.
  if (!combo || !combo->GetSafeHwnd()) return false;
  const int selection = combo->GetCurSel();
  if (selection < 0) return false;
  if (value) *value = static_cast<DWORD>(combo->GetItemData(selection));
  return true;
}

bool GetSelectedResolution(CJX_DataSortedComboBox* combo, int* width, int* height) {
  DWORD data = 0;
  // Without a selection the outputs keep what the caller put there; the other GetSelected
  // functions work the same way.
  if (!GetSelectedItemData(combo, &data)) return false;
  UnpackResolution(data, width, height);
  return true;
}

bool GetSelectedFrameRate(CJX_DataSortedComboBox* combo, double* rate) {
  DWORD data = 0;
  if (!GetSelectedItemData(combo, &data)) return false;
  if (rate) *rate = FixedToValue(data);
  return true;
}

bool GetSelectedInterlace(CJX_DataSortedComboBox* combo, int* value) {
  DWORD data = 0;
  if (!GetSelectedItemData(combo, &data)) return false;
  if (value) *value = InterlaceFromItemData(data);
  return true;
}

LRESULT SetButtonIcon(CWnd* dialog, UINT iconId, HICON* icon, int buttonId) {
  if (!dialog || !icon) return 0;
  // Loaded icons are shared by the program and never destroyed.
  *icon = LoadIcon(nullptr, MAKEINTRESOURCE(iconId));
  // When the icon cannot be loaded, *icon is null and the button keeps its picture.
  if (!*icon) return 0;
  return dialog->SendDlgItemMessage(buttonId, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(*icon));
}
