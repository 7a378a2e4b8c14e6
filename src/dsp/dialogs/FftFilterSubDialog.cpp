/*
 * Edits the spectral filter's shared record from a modeless window, keeping no copy of its own.
 * OnCommand hands a control's report to Changed, which stores the value in the record and, where
 * the graph depends on it, asks the owner to draw or analyse again. ShowValues goes the other way,
 * on opening and after each paint, and raises m_showing so that its own writes are not taken for
 * edits. OK, Cancel and WM_CLOSE lead to Close, which tells the owner and destroys the window; OK
 * is ignored while a preview plays.
 */
#include "dsp/dialogs/FftFilterSubDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

namespace {

// Radio buttons: id, the field's value, whether a change analyses again
// (else redraws, or does nothing).
enum class Then { Nothing, Redraw, Reanalyse };
// One button and the value it stores. Exactly one of the two member pointers is set, and rows with
// the same pointers form a group, which Changed uses to uncheck the others.
struct Radio {
  int id;
  int value;
  int16_t SpectralFilterParams::*field16;
  int32_t SpectralFilterParams::*field32;
  Then then;
};
const Radio kRadios[] = {
    {244, 0, &SpectralFilterParams::Analyse_Precision, nullptr, Then::Reanalyse},
    {245, 1, &SpectralFilterParams::Analyse_Precision, nullptr, Then::Reanalyse},
    {405, 1, &SpectralFilterParams::Analyse_Accuracy, nullptr, Then::Reanalyse},
    {406, 2, &SpectralFilterParams::Analyse_Accuracy, nullptr, Then::Reanalyse},
    {432, 1, &SpectralFilterParams::Channels, nullptr, Then::Reanalyse},
    {433, 2, &SpectralFilterParams::Channels, nullptr, Then::Reanalyse},
    {434, 3, &SpectralFilterParams::Channels, nullptr, Then::Reanalyse},
    {437, 1, &SpectralFilterParams::Gitter, nullptr, Then::Redraw},
    {438, 2, &SpectralFilterParams::Gitter, nullptr, Then::Redraw},
    {439, 1, &SpectralFilterParams::Number_Figures, nullptr, Then::Redraw},
    {440, 2, &SpectralFilterParams::Number_Figures, nullptr, Then::Redraw},
    {243, 3, &SpectralFilterParams::Number_Figures, nullptr, Then::Redraw},
    {454, 1, &SpectralFilterParams::Morph_Mode, nullptr, Then::Nothing},
    {455, 2, &SpectralFilterParams::Morph_Mode, nullptr, Then::Nothing},
    {456, 3, &SpectralFilterParams::Morph_Mode, nullptr, Then::Nothing},
    {457, 4, &SpectralFilterParams::Morph_Mode, nullptr, Then::Nothing},
    {441, 10, nullptr, &SpectralFilterParams::Filter_Precision, Then::Nothing},
    {442, 8, nullptr, &SpectralFilterParams::Filter_Precision, Then::Nothing},
    {453, 3, nullptr, &SpectralFilterParams::Filter_Precision, Then::Nothing},
    {452, 4, nullptr, &SpectralFilterParams::Filter_Precision, Then::Nothing},
    {478, 10, nullptr, &SpectralFilterParams::Filter_Precision_Realtime, Then::Nothing},
    {458, 10, nullptr, &SpectralFilterParams::Filter_Precision_Realtime, Then::Nothing},
    {479, 8, nullptr, &SpectralFilterParams::Filter_Precision_Realtime, Then::Nothing},
    {480, 3, nullptr, &SpectralFilterParams::Filter_Precision_Realtime, Then::Nothing},
    {481, 4, nullptr, &SpectralFilterParams::Filter_Precision_Realtime, Then::Nothing},
};

// Reads through whichever pointer the row has and widens 16-bit fields, so that both kinds compare
// with Radio::value alike.
int FieldOf(const SpectralFilterParams& p, const Radio& r) { return r.field16 ? p.*r.field16 : p.*r.field32; }

}  // namespace

CFFTFILTERSUBCLASS_TW::CFFTFILTERSUBCLASS_TW(CFftFilterSubOwner* owner, CWnd* parent)
    : CMyBeautyDialog(IDD, parent), m_owner(owner) {}

bool CFFTFILTERSUBCLASS_TW::Open(CWnd* parent) {
  if (!Create(IDD, parent)) return false;
  // Set only after Create succeeded; after a failure Close finds it false and does nothing.
  m_open = true;
  ShowWindow(SW_SHOW);
  return true;
}

BOOL CFFTFILTERSUBCLASS_TW::OnInitDialog() {
  if (m_owner && m_owner->MonoSingleTrack())
    for (int id : {kChannels1, kChannels2, kChannels3})
      if (IsDlgButtonChecked(id) != BST_CHECKED)
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
  CMyBeautyDialog::OnInitDialog();
  char text[16];
  // Offers 256 up to 131072 (256 << 9). The record keeps the entry's index, so the list must keep
  // to the 256 << index that Changed computes.
  for (int i = 0; i < 10; ++i) {
    std::snprintf(text, sizeof text, "%d", 256 << i);
    SendDlgItemMessage(kFftSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // "1 s" sits at index 0, hence the -1 in ShowValues and the +1 in Changed.
  for (int s = 1; s <= 10; ++s) {
    std::snprintf(text, sizeof text, "%d s", s);
    SendDlgItemMessage(kAnalFramesList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Comes after the lists are filled, since only an existing entry can be selected.
  ShowValues();
  return TRUE;
}

void CFFTFILTERSUBCLASS_TW::ShowValues() {
  // The texts written here are the record's own: their change reports are
  // not edits.
  m_showing = true;
  const SpectralFilterParams& p = OfflineFilterSettings();
  char text[16];
  const std::pair<int, int> numbers[] = {
      {kThreshold, p.Threshold}, {kMaxRange, p.Max_Range}, {kMinRange, p.Min_Range}, {kAnalFrames, p.Anal_Frames}};
  for (const auto& [id, value] : numbers) {
    std::snprintf(text, sizeof text, "%d", value);
    char shown[16] = {};
    GetDlgItemText(id, shown, sizeof shown);
    // Rewriting an unchanged text would report a change again.
    if (std::strcmp(shown, text) != 0) SetDlgItemText(id, text);
  }
  SendDlgItemMessage(kFftSize, CB_SETCURSEL, p.FftSizeIndex);
  SendDlgItemMessage(kAnalFramesList, CB_SETCURSEL, p.Anal_Frames - 1);
  for (const Radio& r : kRadios)
    if (FieldOf(p, r) == r.value) CheckDlgButton(r.id, BST_CHECKED);
  m_showing = false;
}

int CFFTFILTERSUBCLASS_TW::ReadNumber(int id) {
  char text[32] = {};
  GetDlgItemText(id, text, sizeof text);
  // strtol stops at the first character that is no digit: "12 s" gives 12, an empty edit or a lone
  // minus sign 0.
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

// A value outside the limits is corrected in the edit as well.
int CFFTFILTERSUBCLASS_TW::ReadLimited(int id, int low, int high) {
  const int typed = ReadNumber(id);
  const int value = std::clamp(typed, low, high);
  if (value != typed) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // Reports another EN_CHANGE, so Changed runs again inside this call. The text is within the
    // limits by then and the nesting stops: 350 typed for kMaxRange becomes 200 and is read once
    // more as 200.
    SetDlgItemText(id, text);
  }
  return value;
}

void CFFTFILTERSUBCLASS_TW::Redraw() {
  if (m_owner && OfflineFilterCurves().CurvesReady && ParamsChangedSinceDraw()) m_owner->RedrawGraph();
}

void CFFTFILTERSUBCLASS_TW::Reanalyse() {
  // Does not ask for ready curves as Redraw does, because here the analysis itself is requested.
  if (m_owner && ParamsChangedSinceDraw()) m_owner->ReanalyseCurves();
}

void CFFTFILTERSUBCLASS_TW::Changed(int id, int code) {
  SpectralFilterParams& p = OfflineFilterSettings();
  if (code == EN_CHANGE) {
    switch (id) {
      case kAnalysePrecision: p.Analyse_Precision = static_cast<int16_t>(ReadNumber(id)); break;
      // Like Analyse_Precision, the threshold is only stored; neither draws nor analyses from
      // here.
      case kThreshold: p.Threshold = static_cast<int16_t>(ReadLimited(id, -200, 100)); break;
      case kMaxRange:
        p.Max_Range = static_cast<int16_t>(ReadLimited(id, -50, 200));
        Redraw();
        break;
      case kMinRange:
        p.Min_Range = static_cast<int16_t>(ReadLimited(id, -200, 0));
        Redraw();
        break;
      case kAnalFrames:
        p.Anal_Frames = static_cast<int16_t>(ReadNumber(id));
        Reanalyse();
        break;
      default: break;
    }
    return;
  }
  if (code == CBN_SELCHANGE) {
    const int index = static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL));
    // CB_GETCURSEL gives -1 when no entry is selected.
    if (index < 0) return;
    if (id == kFftSize) {
      // The index and the size it stands for are written together and must agree: index 3 means
      // 256 << 3 = 2048.
      p.FftSizeIndex = static_cast<int16_t>(index);
      p.Resolution = 256 << index;
    } else if (id == kAnalFramesList) {
      p.Anal_Frames = static_cast<int16_t>(index + 1);
    } else {
      return;
    }
    Reanalyse();
    return;
  }
  if (code != BN_CLICKED) return;
  for (const Radio& r : kRadios) {
    if (r.id != id) continue;
    if (r.field16) p.*r.field16 = static_cast<int16_t>(r.value);
    if (r.field32) p.*r.field32 = r.value;
    // The group is cleared by comparing member pointers, so it does not rely on how the template
    // groups its buttons.
    for (const Radio& other : kRadios)
      if (other.field16 == r.field16 && other.field32 == r.field32 && other.id != id)
        CheckDlgButton(other.id, BST_UNCHECKED);
    CheckDlgButton(id, BST_CHECKED);
    if (r.then == Then::Redraw) Redraw();
    if (r.then == Then::Reanalyse) Reanalyse();
    return;
  }
}

BOOL CFFTFILTERSUBCLASS_TW::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == IDOK || id == IDCANCEL) return CMyBeautyDialog::OnCommand(wParam, lParam);
  if (!m_showing) Changed(id, HIWORD(wParam));
  // Ids that Changed does not know end here as well; only OK and Cancel reach the base.
  return TRUE;
}

LRESULT CFFTFILTERSUBCLASS_TW::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // Goes straight to Close and not through OnOK, so it works during a preview too.
    Close();
    return 0;
  }
  const LRESULT result = CMyBeautyDialog::WindowProc(message, wParam, lParam);
  // Painting brings the controls up to date with a record that other code may have changed.
  if (message == WM_PAINT) ShowValues();
  return result;
}

void CFFTFILTERSUBCLASS_TW::OnOK() {
  if (m_owner && m_owner->PreviewPlaying()) return;
  if (m_owner) m_owner->ResetPreview();
  Close();
}

void CFFTFILTERSUBCLASS_TW::OnCancel() { Close(); }

void CFFTFILTERSUBCLASS_TW::Close() {
  if (!m_open) return;
  if (m_owner) m_owner->OnParameterDialogClosed();
  // If the window could not be destroyed, m_open stays set and a later Close tries again; once it
  // is clear, the owner is not told twice.
  if (DestroyWindow()) m_open = false;
}
