// The standard values the export settings dialogs offer (picture sizes,
// frame rates, aspect ratios, interlace modes, media kinds, sample rates),
// their texts, the parsers and range checks of typed values, the item
// values the sorted combo boxes carry and the fillers of those combo boxes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CJX_DataSortedComboBox;
class CWnd;

// ---------------------------------------------------------------- item values

// A picture size as one item value: width low, height high 16 bits.
DWORD PackResolution(int width, int height);
void UnpackResolution(DWORD data, int* width, int* height);
// A rate or ratio as one item value: value x 10,000,000 rounded (0 below 0).
DWORD ValueToFixed(double value);
double FixedToValue(DWORD data);
// The item value of the "Auto" aspect ratio; it sorts behind every ratio.
constexpr DWORD kAutoAspectRatioItem = static_cast<DWORD>(-2);

// ---------------------------------------------------------------- standard values

// Each answers false for an index outside its list.
bool GetStandardFrameRate(int index, double* rate);         // 7 12 15 20 24 25 29.97 30
bool GetStandardAspectRatio(int index, double* ratio);      // 4/3 16/9 2.21
bool GetStandardSampleRate(int index, int* rate);           // 11025 22050 32000 44100 48000
bool GetMediaKindValue(int index, int* value);              // 0 video + sound, 1 video, 2 sound

// The interlace modes: 0 progressive, 1 bottom field first, 2 top field first.
class CExportReservoirInterlace {
 public:
  static constexpr int kCount = 3;
  int GetCount() const { return kCount; }
  bool GetInterlaceValue(int index, int* value) const;
  std::string FormatInterlace(int value) const;
};
// The interlace value an item of the interlace list carries.
inline int InterlaceFromItemData(DWORD data) { return static_cast<int>(data); }

// The standard picture sizes: 160x120 to 640x480, the norm's full sizes
// (NTSC: 704x480, 720x480; else 704x576, 720x576, 768x576), 1280x720 and
// 1920x1080; only sizes that pass the size check.
class StandardResolutionList {
 public:
  // The norm of the country the program runs in.
  StandardResolutionList();
  explicit StandardResolutionList(bool ntsc);
  int GetCount() const { return static_cast<int>(m_Sizes.size()); }
  bool Get(int index, int* width, int* height) const;
  bool Contains(int width, int height) const;

 private:
  void Build(bool ntsc);
  std::vector<std::pair<int, int>> m_Sizes;
};

constexpr int kSizeStep = 4;
int GetMinFrameSize();    // 16
int GetMaxFrameWidth();   // 9600
int GetMaxFrameHeight();  // 9600

// ---------------------------------------------------------------- texts

std::string FormatResolution(int width, int height);  // "%dx%d"
std::string FormatFrameRate(double rate);
std::string FormatAspectRatio(double ratio);
std::string FormatInterlace(int value);
std::string FormatMediaKind(int value);
std::string FormatSampleRate(int rate);

// ---------------------------------------------------------------- parsers

// Decimal comma or point; -1 for an empty or malformed text.
double ParseFrameRate(const char* text);
// "16:9", "1,85" or "1.85"; -1 for an empty or malformed text.
double ParseAspectRatio(const char* text);
// 0 for an empty text, else the leading integer.
int ParseInteger(const char* text);

// ---------------------------------------------------------------- checks and corrections

// The checks answer true for an invalid value, the corrections whether they
// changed anything.
bool IsInvalidFrameWidth(int width, int step);
bool IsInvalidFrameHeight(int height, int step);
bool IsInvalidFrameSize(int width, int height, int step);
bool CorrectFrameWidth(int* width, int step);
bool CorrectFrameHeight(int* height, int step);
bool CorrectFrameSize(int* width, int* height, int step);
bool IsInvalidFrameRate(double rate);  // below 0.00001 or above 100
bool CorrectFrameRate(double* rate);
bool IsInvalidAspectRatio(double ratio);  // below 0.1 or above 10
bool CorrectAspectRatio(double* ratio);
bool IsInvalidSampleRate(int rate);  // up to 7,999 or above 96,000
bool CorrectSampleRate(int* rate);

// A value below the minimum becomes the minimum, one above the maximum the
// maximum; nothing changes when the minimum is above the maximum.
void ClampToRange(int32_t* value, int32_t minimum, int32_t maximum);
void ClampToRange(uint32_t* value, uint32_t minimum, uint32_t maximum);

// ---------------------------------------------------------------- comparisons

bool IsNearlyEqualValue(double a, double b);  // closer than 0.000001
// Nearly equal, or both members of one of the pairs 29.97 / 30000/1001,
// 59.94 / 60000/1001, 23.97 / 24000/1001.
bool FrameRatesMatch(double a, double b);
bool IsStandardFrameRate(double rate);
bool IsStandardAspectRatio(double ratio);
bool IsStandardSampleRate(int rate);

// Sort orders of the combo boxes (new item, existing item).
int CompareResolutions(DWORD_PTR a, DWORD_PTR b);
int CompareFixedValues(DWORD_PTR a, DWORD_PTR b);
int CompareFixedValuesNearly(DWORD_PTR a, DWORD_PTR b);
int CompareInts(DWORD_PTR a, DWORD_PTR b);
int CompareSampleRates(DWORD_PTR a, DWORD_PTR b);

// ---------------------------------------------------------------- combo box fillers

// Each fills the combo with the standard values in its sort order, adds the
// current value when it is no standard one and selects it; false (the combo
// emptied and disabled) on a failure, false without a combo.
bool FillResolutionCombo(CJX_DataSortedComboBox* combo, int width, int height);
bool FillResolutionCombo(CJX_DataSortedComboBox* combo, int width, int height, const StandardResolutionList& sizes);
bool FillFrameRateCombo(CJX_DataSortedComboBox* combo, double rate);
bool FillAspectRatioCombo(CJX_DataSortedComboBox* combo, double ratio);
bool FillInterlaceCombo(CJX_DataSortedComboBox* combo, int value);
bool FillSampleRateCombo(CJX_DataSortedComboBox* combo, int rate);

// False without a combo or a selection.
bool GetSelectedResolution(CJX_DataSortedComboBox* combo, int* width, int* height);
bool GetSelectedFrameRate(CJX_DataSortedComboBox* combo, double* rate);
bool GetSelectedInterlace(CJX_DataSortedComboBox* combo, int* value);
bool GetSelectedItemData(CJX_DataSortedComboBox* combo, DWORD* value);

// Puts the icon of the resource id on the dialog's button, destroying the
// icon it had; the message result, 0 when the icon does not load.
LRESULT SetButtonIcon(CWnd* dialog, UINT iconId, HICON* icon, int buttonId);

// Entry points of other subsystems.
inline bool IsFrameRateOutOfRange(double rate) { return IsInvalidFrameRate(rate); }
inline std::string FormatDecimalValue(double value) { return FormatFrameRate(value); }
inline bool IsAspectRatioOutOfRange(double ratio) { return IsInvalidAspectRatio(ratio); }
inline double ParseRatioText(const char* text) { return ParseAspectRatio(text); }
inline DWORD PassThroughValue(DWORD value) { return value; }
