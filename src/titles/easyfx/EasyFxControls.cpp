/*
 * Edits and preset lists that turn text and skin values into lengths, whole numbers and effect
 * parameters. Each edit remembers the text it last showed, and Enter or loss of focus commits only
 * when the window's text differs from it. A length edit writes to the project and then reads the
 * length back for display, while the whole number edit reports to its parent window by a message.
 * The preset lists are filled from numbered skin values at subclassing; each record keeps its row
 * in the box, which links the selection back to its values.
 */
#include "titles/easyfx/EasyFxControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/text/TimeFormat.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "titles/easyfx/EasyFxParams.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

constexpr UINT kSecondsWithUnit = 4489;  // "%0.0f s"
constexpr UINT kSecondsPlain = 4484;     // "%0.1f"

// The built-in format stands in when the string table has none: 2.54 seconds gives "3 s" with the
// unit and "2.5" without.
CString FormatSeconds(UINT id, double seconds) {
  std::string format;
  if (!JxLoadString(id, format)) format = id == kSecondsWithUnit ? "%0.0f s" : "%0.1f";
  char text[64];
  std::snprintf(text, sizeof text, format.c_str(), seconds);
  return CString(text);
}

CString WindowText(HWND window) {
  char text[256] = {};
  ::GetWindowText(window, text, sizeof text);
  return CString(text);
}

std::string Trim(const char* text) {
  std::string s = text ? text : "";
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The skin's values "<key>.preset1", "<key>.preset2" ... up to the first empty one.
template <class Combo>
std::vector<std::string> PresetValues(Combo* combo) {
  std::vector<std::string> values;
  CSkinDialog* dialog = combo->GetSkinDialog();
  if (!dialog) return values;
  for (long n = 1;; ++n) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".preset%ld", n);
    const CString value = dialog->ReadSkinFileString(combo->SkinKey(suffix));
    if (value.IsEmpty()) break;
    values.emplace_back(value.GetString());
  }
  return values;
}

// Records go in by name, ignoring case, and each stores the row that CB_ADDSTRING returned.
// Lookups compare this index with the selection, so box and records must be refilled together.
template <class Record>
void AddSorted(CComboBox* combo, std::vector<Record>& data) {
  std::stable_sort(data.begin(), data.end(),
                   [](const Record& a, const Record& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
  ::SendMessage(combo->m_hWnd, CB_RESETCONTENT, 0, 0);
  for (Record& r : data)
    r.index = static_cast<int32_t>(::SendMessage(combo->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.name.c_str())));
  ::SendMessage(combo->m_hWnd, CB_SETCURSEL, 0, 0);
}

// An index of -1 clears the selection.
void SelectIndex(CComboBox* combo, int index) {
  if (static_cast<int>(::SendMessage(combo->m_hWnd, CB_GETCURSEL, 0, 0)) != index)
    ::SendMessage(combo->m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// A stored value from 0 up is in seconds; a negative one is a fraction of the length with its sign
// turned. So 2 matches 2 seconds, and -0.25 matches the fraction 0.25 whatever the seconds are.
bool Matches(double stored, double seconds, double fraction, double epsilon) {
  return stored >= 0 ? std::fabs(stored - seconds) <= epsilon : std::fabs(stored + fraction) <= epsilon;
}

// The edits take Enter and Escape themselves instead of the dialog's OK and
// Cancel.
bool TakesEnterOrEscape(LPARAM lParam) {
  // WM_GETDLGCODE comes with a null pointer when it asks in general and not about one message.
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  return msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
}

}  // namespace

// A decimal comma becomes a point, and text behind the number is ignored, so "3 s" gives 3. On
// failure *seconds stays as it was.
bool ParseEasyFxSeconds(const char* text, double* seconds) {
  std::string s = Trim(text);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return false;
  *seconds = v;
  return true;
}

// ------------------------------------------------------------ length edits

void CEasyFxEditLineObjLen::PreSubclassWindow() {
  CSkinEdit::PreSubclassWindow();
  m_pMovie = nullptr;
  m_pObject = nullptr;
}

// The pointers are stored and used again at every display and commit, so they must stay valid
// until the next call. If either is null the edit is shown empty.
void CEasyFxEditLineObjLen::SetObject(PlayListEntry* object, ProjektInfo* movie) {
  m_pObject = object;
  m_pMovie = movie;
  ShowValue(::GetFocus() != m_hWnd);
}

// -1 means there is no length to show. Widening before the subtraction keeps the difference from
// overflowing.
int64_t CEasyFxEditLineObjLen::LengthSamples() {
  if (!m_pObject || !m_pMovie) return -1;
  return static_cast<int64_t>(m_pObject->ple_EndZeit) - m_pObject->ple_StartZeit;
}

void CEasyFxEditLineObjLen::SetLengthSamples(int32_t samples) {
  SetObjectLength(m_pMovie, m_pObject, samples, true, false);
}

// The transition into this object is stored at the previous visible object. No such object gives
// -1 and an empty edit; an object without a readable transition gives 0, which is shown as a
// length.
int64_t CEasyFxEditLineTransLen::LengthSamples() {
  if (!m_pObject || !m_pMovie) return -1;
  PlayListEntry* previous = GetPrevVisibleObject(m_pObject);
  if (!previous) return -1;
  CTransitionInfo info;
  if (!info.ReadFromObject(previous)) return 0;
  return info.GetLength(m_pMovie);
}

// Relies on ApplyText having checked object and movie for null.
void CEasyFxEditLineTransLen::SetLengthSamples(int32_t samples) {
  if (PlayListEntry* previous = GetPrevVisibleObject(m_pObject))
    SetObjectTransitionLength(m_pMovie, previous, samples, true);
}

// The stored text is updated even when the window already shows it, because later change checks
// compare against it.
void CEasyFxEditLineObjLen::ShowValue(bool withUnit) {
  if (!m_hWnd) return;
  CString text;
  const int64_t length = LengthSamples();
  if (length >= 0) {
    const ProjectTimeInfo time = GetProjektTimeInfo(m_pMovie);
    text = FormatSeconds(withUnit ? kSecondsWithUnit : kSecondsPlain,
                         ProjectSamplesToMs(&time, static_cast<double>(length)) * 0.001);
  }
  if (WindowText(m_hWnd) != text) ::SetWindowText(m_hWnd, text);
  m_strShown = text;
}

// Text that is no number, or not above zero, changes nothing; the closing ShowValue then replaces
// it with the real length.
void CEasyFxEditLineObjLen::ApplyText() {
  if (!m_pObject || !m_pMovie) return;
  double seconds = 0;
  if (ParseEasyFxSeconds(WindowText(m_hWnd), &seconds) && seconds > 0) {
    const ProjectTimeInfo time = GetProjektTimeInfo(m_pMovie);
    const double samples = std::round(ProjectMsToSamples(&time, seconds * 1000.0));
    // The range is checked while the value is still a double, since casting one that doesn't fit
    // is undefined.
    if (samples > 0 && samples < 2147483647.0) SetLengthSamples(static_cast<int32_t>(samples));
  }
  ShowValue(::GetFocus() != m_hWnd);
}

LRESULT CEasyFxEditLineObjLen::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      if (TakesEnterOrEscape(lParam)) return DLGC_WANTALLKEYS | CSkinEdit::WindowProc(message, wParam, lParam);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        if (WindowText(m_hWnd) != m_strShown) ApplyText();
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        // Escape drops the typed text and shows the current length, without the unit because the
        // edit still has the focus.
        if (WindowText(m_hWnd) != m_strShown) ShowValue(false);
        return 0;
      }
      break;
    case WM_CHAR:
      // The key press handled above still produces a character message; it is swallowed here so
      // that the base edit never gets it.
      if (wParam == '\r' || wParam == 27) return 0;
      break;
    case WM_SETFOCUS: {
      const LRESULT r = CSkinEdit::WindowProc(message, wParam, lParam);
      // Switches to the one-decimal text for typing, which also becomes the basis for detecting a
      // change.
      ShowValue(false);
      ::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = CSkinEdit::WindowProc(message, wParam, lParam);
      // Without this comparison, merely passing through the field would cut a length of 2.54
      // seconds to the displayed 2.5.
      if (WindowText(m_hWnd) != m_strShown) ApplyText();
      ShowValue(true);
      return r;
    }
    default: break;
  }
  return CSkinEdit::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------- whole numbers

void CEasyFxEditIntValue::PreSubclassWindow() {
  CSkinEdit::PreSubclassWindow();
  // Forced, so that the field is emptied even if the member already holds kNoValue.
  SetValue(kNoValue, true);
}

// Force rewrites the text although the number is unchanged, which Escape and Commit need to
// replace what was typed. The parent isn't notified from here.
void CEasyFxEditIntValue::SetValue(int32_t value, bool force) {
  if (!force && value == m_nValue) return;
  m_nValue = value;
  CString text;
  if (value != kNoValue) text.Format("%ld", static_cast<long>(value));
  m_strShown = text;
  if (!m_hWnd) return;
  if (WindowText(m_hWnd) != text) ::SetWindowText(m_hWnd, text);
  ::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
  ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// Empty text keeps the old value, "12abc" gives 12 and "abc" gives 0.
void CEasyFxEditIntValue::Commit() {
  const std::string text = Trim(WindowText(m_hWnd));
  if (!text.empty()) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    // Clamping keeps the cast from wrapping; the lowest result is -2147483647, one above the
    // type's minimum.
    const int32_t value = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN + 1, INT32_MAX));
    if (value != m_nValue) {
      // Stored before the message goes out, so a handler that calls SetValue has the last word and
      // the final line shows its value.
      m_nValue = value;
      ::SendMessage(::GetParent(m_hWnd), WM_EASYFX_INTVALUE, reinterpret_cast<WPARAM>(m_hWnd),
                    static_cast<LPARAM>(value));
    }
  }
  SetValue(m_nValue, true);
}

LRESULT CEasyFxEditIntValue::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      if (TakesEnterOrEscape(lParam)) return DLGC_WANTALLKEYS | CSkinEdit::WindowProc(message, wParam, lParam);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        if (WindowText(m_hWnd) != m_strShown) Commit();
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        SetValue(m_nValue, true);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == 27) return 0;
      break;
    case WM_SETFOCUS: {
      const LRESULT r = CSkinEdit::WindowProc(message, wParam, lParam);
      ::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = CSkinEdit::WindowProc(message, wParam, lParam);
      if (WindowText(m_hWnd) != m_strShown) Commit();
      return r;
    }
    default: break;
  }
  return CSkinEdit::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------ preset lists

void CEasyFxDurationSkinCombo::PreSubclassWindow() {
  CSkinCombo::PreSubclassWindow();
  FillFromSkin();
}

void CEasyFxDurationSkinCombo::FillFromSkin() {
  m_data.clear();
  for (const std::string& value : PresetValues(this)) {
    _TComboData d;
    char name[256] = {};
    // The two numbers are required, the name is optional. The name takes the rest of the text,
    // commas included: "0.5,-0.25,Slow, soft" is named "Slow, soft".
    if (std::sscanf(value.c_str(), "%lf,%lf,%255[^\xff]", &d.left, &d.right, name) < 2) continue;
    d.name = name;
    m_data.push_back(d);
  }
  AddSorted(this, m_data);
}

CString CEasyFxDurationSkinCombo::GetNameOfIndex(int index) {
  for (const _TComboData& d : m_data)
    if (d.index == index) return CString(d.name.c_str());
  return CString();
}

// Takes the first preset in name order that matches on both sides. Otherwise it falls back to the
// entry whose left value is below -1, which no fraction of the length reaches, and finally to row
// 0.
void CEasyFxDurationSkinCombo::SelectByValues(double ls, double lf, double rs, double rf) {
  int pick = -1, custom = -1;
  for (const _TComboData& d : m_data) {
    if (pick < 0 && Matches(d.left, ls, lf, 0.000001) && Matches(d.right, rs, rf, 0.000001)) pick = d.index;
    if (d.left < -1) custom = d.index;
  }
  if (pick < 0) pick = custom >= 0 ? custom : 0;
  SelectIndex(this, pick);
}

// Both values are -2 when no record belongs to the selection, which is in the same range as the
// custom entry's mark.
void CEasyFxDurationSkinCombo::GetSelectedValues(double* left, double* right) {
  const int selection = static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
  *left = -2;
  *right = -2;
  for (const _TComboData& d : m_data)
    if (d.index == selection) {
      *left = d.left;
      *right = d.right;
      return;
    }
}

void CEasyFxRotationPresetSkinCombo::PreSubclassWindow() {
  CSkinCombo::PreSubclassWindow();
  FillFromSkin();
}

void CEasyFxRotationPresetSkinCombo::FillFromSkin() {
  m_data.clear();
  for (const std::string& value : PresetValues(this)) {
    _TComboData d;
    char name[256] = {};
    // The order in the skin is both times, then both angles; fewer than four numbers drop the
    // entry.
    if (std::sscanf(value.c_str(), "%lf,%lf,%lf,%lf,%255[^\xff]", &d.leftTime, &d.rightTime, &d.leftAngle,
                    &d.rightAngle, name) < 4)
      continue;
    d.name = name;
    m_data.push_back(d);
  }
  AddSorted(this, m_data);
}

CString CEasyFxRotationPresetSkinCombo::GetNameOfIndex(int index) {
  for (const _TComboData& d : m_data)
    if (d.index == index) return CString(d.name.c_str());
  return CString();
}

// The parameters hold times as fractions, presets hold seconds or negated fractions, so both are
// compared in seconds. With length 8, presets of 2 and -0.25 both match a parameter of 0.25. With
// neither a match nor a custom entry, the selection is cleared.
void CEasyFxRotationPresetSkinCombo::SelectByParams(const EasyFxRotationParams& p, double length) {
  auto seconds = [&](double t) { return t < 0 ? -t * length : t; };
  int pick = -1, custom = -1;
  constexpr double e = 0.000000000001;
  for (const _TComboData& d : m_data) {
    if (pick < 0 && std::fabs(d.leftAngle - p.leftAngle) <= e && std::fabs(d.rightAngle - p.rightAngle) <= e &&
        std::fabs(seconds(d.leftTime) - p.leftTime * length) <= e &&
        std::fabs(seconds(d.rightTime) - p.rightTime * length) <= e)
      pick = d.index;
    if (d.leftTime < -1) custom = d.index;
  }
  if (pick < 0) pick = custom;
  SelectIndex(this, pick);
}

// Returns false and leaves *out alone for the custom entry or no selection.
bool CEasyFxRotationPresetSkinCombo::GetSelectedPreset(double length, _TComboData* out) {
  const int selection = static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
  for (const _TComboData& d : m_data) {
    if (d.index != selection) continue;
    if (d.leftTime < -1) return false;
    *out = d;
    // Turns a preset time into the fraction the parameters use: with length 8, both 2 and -0.25
    // give 0.25. A length of zero gives 0 for times in seconds, avoiding the division.
    auto fraction = [&](double t) { return t >= 0 ? (length > 0 ? t / length : 0.0) : -t; };
    out->leftTime = fraction(d.leftTime);
    out->rightTime = fraction(d.rightTime);
    return true;
  }
  return false;
}
