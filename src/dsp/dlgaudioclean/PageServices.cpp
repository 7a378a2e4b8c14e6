/*
 * Gives the cleaning pages shared helpers, with no state kept between calls: locking an object's
 * effect chains, filling preset combos, drawing captions and converting between fader positions
 * and parameter values. Lock and unlock both go through ForEachChain and must be called in pairs.
 * Positions count on a grid of kFaderGridSteps; ParameterValueOfPosition and PositionOfValue are
 * each other's inverse, apart from rounding. A null effect is accepted throughout.
 */
#include "dsp/dlgaudioclean/PageServices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "core/text/ResString.h"
#include "platform/gdi/Gdi.h"
#include "titles/dialogs/TitleAdvancedDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace audioclean {
namespace {

// Lock and unlock must pass the same reason, so both take it from here.
constexpr int32_t kChainLockReason = 132;
constexpr int32_t kDehisser = 201, kNoCompressor = 84, kDeclipper = 193, kDenoiser = 200;
// Preset names are kept to this many characters.
constexpr size_t kPresetNameLength = 62;

// The chains of the object that exist.
template <class Fn>
int32_t ForEachChain(PlayListEntry* object, Fn fn) {
  // Empty slots are skipped and the result counts the chains visited, not the slots: four slots
  // with two empty give 2. A null object or a missing array gives 0.
  if (!object) return 0;
  int32_t count = 0, done = 0;
  CAudioEffect** chains = GetObjectChainArray(object, &count);
  for (int32_t i = 0; chains && i < count; ++i)
    if (chains[i]) {
      fn(chains[i]);
      ++done;
    }
  return done;
}

}  // namespace

int32_t LockObjectAudioFX(PlayListEntry* object) {
  return ForEachChain(object, [](CAudioEffect* chain) { chain->LockEffect(kChainLockReason, false); });
}

int32_t UnlockObjectAudioFX(PlayListEntry* object) {
  return ForEachChain(object, [](CAudioEffect* chain) { chain->UnlockEffect(kChainLockReason); });
}

void ShowNoPreset(HWND combo) {
  if (!combo) return;
  // The order matters: removing the selection also clears the text field, so the "None" text has
  // to be written afterwards.
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowText(combo, GetResStringOrDefault(kNoPresetString, "None"));
}

// Refills the combo with the effect's preset names, selects the current one and returns the number
// of entries. A null effect leaves the combo empty.
int32_t FillEffectPresetCombo(HWND combo, CAudioEffect* effect) {
  if (!combo) return 0;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  if (!effect) return static_cast<int32_t>(SendMessage(combo, CB_GETCOUNT, 0, 0));
  const int32_t type = effect->GetTypeId();
  // Copied into a string before the names are walked, so the walk cannot change it.
  std::string current = effect->GetCurrentPresetName(nullptr);
  if (current.size() > kPresetNameLength) current.resize(kPresetNameLength);
  // The first entry of these kinds is no preset a user picks.
  const bool skipFirst = type == kDehisser || type == kNoCompressor || type == kDeclipper;
  bool first = true;
  // The walk ends at a null or an empty name.
  for (const char* name = effect->GetFirstPresetName(); name && *name; name = effect->GetNextPresetName(nullptr)) {
    if (!(first && skipFirst)) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    first = false;
  }
  const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
  // An effect without a current preset name skips the search and counts as not found. The denoiser
  // then shows its first entry; other kinds show "None".
  const LRESULT found = current.empty() ? CB_ERR
                                        : SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(current.c_str()));
  if (found != CB_ERR) {
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  } else if (type == kDenoiser && count > 0) {
    SendMessage(combo, CB_SETCURSEL, 0, 0);
  } else {
    ShowNoPreset(combo);
  }
  FitComboDropWidth(combo, false);
  return static_cast<int32_t>(count);
}

void DrawSkinLabel(HWND window, HDC dc, int controlId, const SkinLabelBitmap* bitmap, int stringId) {
  if (!window || !dc || !bitmap) return;
  HWND control = GetDlgItem(window, controlId);
  if (!control) return;
  RECT rect{};
  GetWindowRect(control, &rect);
  // GetWindowRect answers in screen coordinates, while the DC draws in the window's client area,
  // so both corners are converted.
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ScreenToClient(window, &corners[0]);
  ScreenToClient(window, &corners[1]);
  rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  bitmap->DrawStretched(dc, rect);
  // A negative id asks for the bitmap alone, without a caption.
  if (stringId < 0) return;
  std::string text = GetResStringOrDefault(stringId, "");
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented letters have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  LOGFONT face{};
  face.lfHeight = 10;
  face.lfWeight = 500;
  std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "Arial");
  HFONT font = CreateFontIndirect(&face);
  HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = SetTextColor(dc, RGB(255, 255, 255));
  SIZE extent{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  // Centres the text: a control 100 wide at x = 20 with text 40 wide starts at 20 + 60 / 2 = 50.
  // Text wider than the control sticks out evenly on both sides.
  TextOut(dc, rect.left + (rect.right - rect.left - extent.cx) / 2, rect.top + 2, text.c_str(),
          static_cast<int>(text.size()));
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
  // The font must leave the DC before it is deleted.
  if (before) SelectObject(dc, before);
  if (font) DeleteObject(font);
}

float ParameterValueOfPosition(CAudioEffect* effect, int32_t index, int32_t position) {
  float minimum = 0, maximum = 0, initial = 0;
  if (!effect || effect->GetParameterRangeByIndex(index, &minimum, &maximum, &initial) < 0) return 0;
  // Linear between the limits: halfway along the grid, a range of -60 to 0 gives -30. The position
  // is not limited here, so one beyond the grid gives a value beyond the range.
  return static_cast<float>(minimum + static_cast<double>(maximum - minimum) * position / kFaderGridSteps);
}

namespace {
int32_t PositionOfValue(float minimum, float maximum, double value) {
  // An empty range would divide by zero below; it maps to position 0.
  if (maximum <= minimum) return 0;
  // Rounds to the nearest step. In a range of 0 to 50, the value 12.5 lies a quarter of the way
  // along the grid.
  return static_cast<int32_t>(std::lround((value - minimum) / (maximum - minimum) * kFaderGridSteps));
}
}  // namespace

int32_t GetParameterPosition(CAudioEffect* effect, int32_t index) {
  float minimum = 0, maximum = 0, initial = 0;
  if (!effect || effect->GetParameterRangeByIndex(index, &minimum, &maximum, &initial) < 0) return 0;
  return PositionOfValue(minimum, maximum, effect->GetParameterValueByIndex(index));
}

int32_t GetDefaultParameterPosition(CAudioEffect* effect, int32_t index) {
  float minimum = 0, maximum = 0, initial = 0;
  if (!effect || effect->GetParameterRangeByIndex(index, &minimum, &maximum, &initial) < 0) return 0;
  return PositionOfValue(minimum, maximum, initial);
}

void SetParameterFromPosition(CAudioEffect* effect, int32_t index, int32_t position, bool notify, bool clamp) {
  if (!effect) return;
  // Limits the position first; the same flag then goes to the effect with the value. If the effect
  // gives no range, the value handed over is 0.
  if (clamp) position = std::clamp(position, 0, kFaderGridSteps);
  effect->SetParameterValueByIndex(index, ParameterValueOfPosition(effect, index, position), notify, clamp);
}

std::string FormatPageValue(double value) {
  char text[32];
  // Two decimals with a minimum width of four: 0.5 becomes "0.50" and 12.346 becomes "12.35".
  std::snprintf(text, sizeof text, "%4.2f", value);
  return text;
}

// A missing effect counts as off, so callers can pass the result of a lookup untested.
bool IsEffectActive(CAudioEffect* effect) { return effect && effect->IsEffectOn(false); }

void SetEffectActive(CAudioEffect* effect, bool on) {
  if (effect) effect->SetEffectOn(on, true, false);
}

void SetEffectBypassed(CAudioEffect* effect, bool bypass) {
  if (effect) effect->SetEffectBypass(bypass, true, false);
}

}  // namespace audioclean
