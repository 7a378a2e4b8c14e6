/*
 * Implements the base and four pages of the audio cleaning dialog (noise reduction, equaliser,
 * compressor, stereo), which let the user edit effects the pages point to but do not own.
 * OnInitDialog binds the controls and loads the skin, and the attach call that must follow it
 * hands over the effects and fills the controls from them. After that a fader, field or list
 * writes an effect parameter, and the page reads the stored value back to show it, so the effect
 * stays the one source of truth. Most edits end by looking for the preset that matches the new
 * settings, and many also switch the effect on. The noise and equaliser pages raise m_nUpdating
 * while they move faders themselves, so that OnFader does not take their own changes for user
 * input.
 */
#include "dsp/dlgaudioclean/CleaningPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/dlgaudioclean/DlgAudioCleaning.h"
#include "dsp/dlgaudioclean/PageServices.h"
#include "dsp/dialogs/EscapeHold.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/noise/DenoiserNoiseSamples.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "core/system/Requesters.h"
#include "core/log/Logger.h"
#include "dsp/dlgaudioclean/DlgDenoisAdv.h"
#include "core/text/ResString.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kPlayCommand = CDlgAudioCleaning::kPlay;
constexpr int32_t kGrid = audioclean::kFaderGridSteps;
// The enhancer's width, left and right gains; the compressor's ratio.
constexpr int32_t kWidthParameter = 0, kLeftParameter = 1, kRightParameter = 2, kRatioParameter = 0;
// The balance fader runs from 0 to twice this value, one step per dB of difference between the
// sides, so 50 means both sides are equal.
constexpr int32_t kBalanceCentre = 50;
// Limits for a typed side gain. A side at the floor of -50 dB with the other at 0 dB puts the
// balance fader exactly at one of its ends, 0 or 100.
constexpr float kBalanceFloor = -50.0f, kBalanceCeiling = 6.0f;
constexpr float kExactTolerance = 1e-6f;

// The class name must match exactly. A failed GetClassName leaves the buffer empty and the answer
// is false.
bool IsEditControl(HWND hwnd) {
  char name[32] = {};
  GetClassName(hwnd, name, sizeof name);
  return std::string(name) == "Edit";
}

// The frequency label of a band: "%d" below 1 kHz, else "%dK".
std::string BandLabel(float centre) {
  // The thousands are cut, not rounded: 170 gives "170", 12000 gives "12K" and 1500 would give
  // "1K".
  char text[16];
  if (centre < 1000)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(centre));
  else
    std::snprintf(text, sizeof text, "%dK", static_cast<int>(centre * 0.001));
  return text;
}

}  // namespace

// ---------------------------------------------------------------- page base

IMPLEMENT_DYNAMIC(CACPage, CJXPirv_BeautyDialog)

CACPage::CACPage(UINT templateId, CDlgAudioCleaning* dialog)
    : CJXPirv_BeautyDialog(templateId, nullptr), m_pDialog(dialog) {}
CACPage::~CACPage() = default;

// Two keys are taken before the focused control sees them. Space goes to the dialog as a click on
// Play, so it does not press a focused button. Return applies the value of an edit field that is a
// direct child of the page; the inner edit of a combo box has the combo as its parent and is left
// to the base class.
BOOL CACPage::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE && m_pDialog && m_pDialog->GetSafeHwnd()) {
    m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(kPlayCommand, BN_CLICKED), 0);
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && IsEditControl(msg->hwnd) &&
      ::GetParent(msg->hwnd) == GetSafeHwnd()) {
    OnValueTyped(::GetDlgCtrlID(msg->hwnd));
    return TRUE;
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

// The base version is not called, because it would end the page as if it were a dialog of its own.
// Instead OK commits the edit field that has the focus, and does nothing when the focus is
// elsewhere.
void CACPage::OnOK() {
  if (CWnd* focus = CWnd::GetFocus(); focus && focus->GetParent() == this && IsEditControl(focus->GetSafeHwnd()))
    OnValueTyped(focus->GetDlgCtrlID());
}

// A page does not close itself but passes Cancel on to the dialog. The message is posted, not
// sent, so this handler has returned before the dialog acts on it.
void CACPage::OnCancel() {
  if (m_pDialog && m_pDialog->GetSafeHwnd()) m_pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// Text beyond 127 characters is cut, and a missing control gives an empty string. Callers feed the
// result to atof, which turns empty or non-numeric text into 0.
std::string CACPage::Text(int id) const {
  char text[128] = {};
  GetDlgItemText(id, text, sizeof text);
  return text;
}

void CACPage::ShowValue(int id, double value) { SetDlgItemText(id, audioclean::FormatPageValue(value).c_str()); }

bool CACPage::LoadPageSkin(const char* file) { return LoadDialogSkin(file, false, kSkinFolder); }

void CACPage::SetCheck(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

// A check box in the indeterminate state counts as not checked.
bool CACPage::IsChecked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

// Selects the list entry whose preset equals the effect's current settings, leaving out the
// excluded parameter ids. The offset is the number of the preset shown as the first entry: with
// offset 1, preset 3 is entry 2, and preset 0 has no entry.
void CACPage::ShowMatchingPreset(int combo, CAudioEffect* effect, const int32_t* excluded, int32_t excludedCount,
                                 float tolerance, int32_t offset) {
  HWND box = Combo(combo);
  if (!effect || !box) return;
  // Stays -1 if the search writes nothing, which fails the test below and shows no preset. A
  // preset number past the end of the list ends the same way.
  int32_t k = -1;
  effect->FindMatchingPreset(&k, excluded, excludedCount, tolerance);
  const int32_t entry = k - offset;
  if (k >= offset && entry < static_cast<int32_t>(::SendMessage(box, CB_GETCOUNT, 0, 0)))
    ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  else
    audioclean::ShowNoPreset(box);
}

// The box is set from the state read back, not from the request, so it stays true to the effect if
// the activation does not take hold.
void CACPage::SwitchOn(CAudioEffect* effect, int check) {
  if (!effect) return;
  audioclean::SetEffectActive(effect, true);
  SetCheck(check, audioclean::IsEffectActive(effect));
}

// Null when the page has no such control or it has no window yet; callers that can run that early
// have to test for it.
HWND CACPage::Combo(int id) const {
  CWnd* combo = GetDlgItem(id);
  return combo ? combo->GetSafeHwnd() : nullptr;
}

// ------------------------------------------------------- noise reduction

IMPLEMENT_DYNAMIC(CACDenoiserDehisser, CACPage)

BEGIN_MESSAGE_MAP(CACDenoiserDehisser, CACPage)
ON_MESSAGE(WM_HSCROLL, OnFader)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CACDenoiserDehisser::CACDenoiserDehisser(CDlgAudioCleaning* dialog) : CACPage(IDD, dialog) {}

// Binds names, ids and fader objects before the skin is loaded by file name, then gives the
// controls neutral ranges. No effect is known yet: AttachEffects brings the real values. Without
// an owning dialog or a skin the set-up stops here.
BOOL CACDenoiserDehisser::OnInitDialog() {
  CACPage::OnInitDialog();
  m_nScrolls = 0;
  if (!m_pDialog) return FALSE;
  AddControlEntry("IDC_FADE_DECLIPPER", kDeclipperFader, &m_DeclipperFader, nullptr);
  AddControlEntry("IDC_FADE_DENOIS_NR", kDenoiserFader, &m_DenoiserFader, nullptr);
  AddControlEntry("IDC_FADE_DEHISS_NR", kDehisserFader, &m_DehisserFader, nullptr);
  AddControlEntry("IDC_LED_DECLIPPER", kClipLed, &m_ClipLed, nullptr);
  static constexpr Named kNamed[] = {
      {"IDC_CHK_ON_DECLIPPER", kDeclipperOn},     {"IDC_ED_DECLIPPER", kDeclipperEdit},
      {"IDC_B_DECLIPPER_GET_CLIP_LEVEL", kGetClipLevel}, {"IDC_B_RESET_DECLIPPER", kDeclipperReset},
      {"IDC_HSEPERATOR1", 4789},                  {"IDC_CHK_ON_DENOISER", kDenoiserOn},
      {"IDC_ED_DENOISER", kDenoiserEdit},         {"IDC_STATIC_NOISE_TEXT", kNoiseLabel},
      {"IDC_CB_PRESET_DENOISER", kNoiseSample},   {"IDC_B_DENOISER_ADV", kAdvanced},
      {"IDC_B_RESET_DENOISER", kDenoiserReset},   {"IDC_HSEPERATOR2", 4790},
      {"IDC_CHK_ON_DEHISSER", kDehisserOn},       {"IDC_ED_DEHISSER", kDehisserEdit},
      {"IDC_STATIC_DEHISSER_TEXT", kDehisserLabel}, {"IDC_CB_PRESET_DEHISSER", kDehisserPreset},
      {"IDC_B_RESET_DEHISSER", kDehisserReset},   {"IDC_B_DEHISSER_FILTER", kFilterDialog}};
  AddNamedControls(kNamed);
  if (!LoadPageSkin("CACDenoiserDehisser.ini")) return FALSE;
  m_DenoiserFader.SetRange(0, 100, 0);
  m_DenoiserFader.SetValueEx(0, false, true);
  m_DehisserFader.SetRange(0, 100, 50);
  m_DehisserFader.SetValueEx(0, false, true);
  // This range only stands until a declipper is attached, when UpdateControls replaces it with 0
  // to kGrid and a default taken from the effect.
  m_DeclipperFader.SetRange(0, 150, 149);
  m_DeclipperFader.SetValueEx(149, false, true);
  if (m_ClipLed.GetSafeHwnd()) {
    // The lamp is a level display used with two states: UpdateClipLed shows either 0 or the full
    // 100.
    m_ClipLed.SetDecibelRange(0, 100);
    m_ClipLed.SetChannelLevel(0, FALSE, 0, TRUE);
  }
  return TRUE;
}

// The fader runs against the parameter: position 0 is the highest clip level and kGrid the lowest.
// With the fallback range of -15 to 0, the middle of the grid gives -7.5. DeclipPosition is the
// reverse mapping, and the two must be changed together.
float CACDenoiserDehisser::DeclipLevelOfPosition(int32_t position) const {
  float minimum = -15, maximum = 0, initial = -0.1f;
  if (m_pDeclipper) m_pDeclipper->GetParameterRangeById(kClipLevel, &minimum, &maximum, &initial);
  return static_cast<float>(minimum + static_cast<double>(maximum - minimum) * (kGrid - position) / kGrid);
}

// The reverse of DeclipLevelOfPosition, rounded to the nearest step: in a range of -15 to 0 a
// level of -7.5 lands in the middle of the grid. A missing effect, a failed range query or an
// empty range gives 0, which also keeps the division below from having a zero divisor.
int32_t CACDenoiserDehisser::DeclipPosition() const {
  float minimum = -15, maximum = 0, initial = -0.1f;
  if (!m_pDeclipper || m_pDeclipper->GetParameterRangeById(kClipLevel, &minimum, &maximum, &initial) < 0 ||
      maximum <= minimum)
    return 0;
  const double value = m_pDeclipper->GetParameterValueById(kClipLevel);
  return static_cast<int32_t>(std::floor((maximum - value) / (maximum - minimum) * kGrid + 0.5));
}

void CACDenoiserDehisser::ShowDeclipper() {
  if (!m_pDeclipper) return;
  // OnFader ignores scroll messages while this count is above zero. It is a counter and not a flag
  // so that guarded sections can nest; each increment needs its decrement on the way out.
  ++m_nUpdating;
  m_DeclipperFader.SetValueEx(DeclipPosition(), false, true);
  --m_nUpdating;
  ShowValue(kDeclipperEdit, m_pDeclipper->GetParameterValueById(kClipLevel));
}

// Takes ranges, defaults and current values from the attached effects; an effect that is null
// leaves its controls as they are. The ranges are set before the values, since a value is only
// meaningful on its own scale.
void CACDenoiserDehisser::UpdateControls() {
  ++m_nUpdating;
  if (m_pDeclipper) {
    float minimum = -15, maximum = 0, initial = -0.1f;
    m_pDeclipper->GetParameterRangeById(kClipLevel, &minimum, &maximum, &initial);
    // The default needs the same inverted mapping and rounding as DeclipPosition. With the
    // fallback numbers, an initial level of -0.1 in a range of -15 to 0 sits one 150th of the grid
    // below the top level.
    const int32_t defaultPosition =
        maximum > minimum ? static_cast<int32_t>(std::floor((maximum - initial) / (maximum - minimum) * kGrid + 0.5)) : 0;
    m_DeclipperFader.SetRange(0, kGrid, defaultPosition);
    m_DeclipperFader.SetValueEx(DeclipPosition(), false, true);
    ShowValue(kDeclipperEdit, m_pDeclipper->GetParameterValueById(kClipLevel));
  }
  // Lets one loop serve denoiser and dehisser. The fader is held by reference, because the page's
  // own control has to move, not a copy.
  struct Amount {
    CAudioEffect* effect;
    CJX_Fader& fader;
    int edit;
  };
  for (Amount a : {Amount{m_pDenoiser, m_DenoiserFader, kDenoiserEdit}, Amount{m_pDehisser, m_DehisserFader, kDehisserEdit}}) {
    if (!a.effect) continue;
    // Parameter 1 is the reduction amount in both effects. These numbers are the fallback if the
    // range query leaves them untouched.
    float minimum = 0, maximum = 100, initial = 0;
    a.effect->GetParameterRangeById(1, &minimum, &maximum, &initial);
    a.fader.SetRange(static_cast<int>(minimum), static_cast<int>(maximum), static_cast<int>(initial));
    a.fader.SetValueEx(static_cast<int>(a.effect->GetParameterValueById(1)), false, true);
    ShowValue(a.edit, a.effect->GetParameterValueById(1));
  }
  --m_nUpdating;
}

// Takes over the effects, any of which may be missing, and brings the page in line with them. The
// pointers are borrowed: DetachEffects has to be called before the effects go away.
void CACDenoiserDehisser::AttachEffects(CAudioEffect* denoiser, CAudioEffect* dehisser, CAudioEffect* declipper) {
  // While this is false, OnNoiseSample and OnDehisserPreset load the selected entry without
  // switching the effect on. Opening the page therefore leaves both active states as they were.
  m_bInitialised = false;
  m_pDenoiser = denoiser;
  m_pDehisser = dehisser;
  m_pDeclipper = declipper;
  UpdateControls();
  SetCheck(kDenoiserOn, audioclean::IsEffectActive(m_pDenoiser));
  SetCheck(kDehisserOn, audioclean::IsEffectActive(m_pDehisser));
  // The filter dialog can only open when the dehisser sits in a compound that also holds an FFT
  // filter, so the button follows that condition.
  if (CWnd* filterButton = GetDlgItem(kFilterDialog)) filterButton->EnableWindow(CompoundFilter() != nullptr);
  audioclean::FillEffectPresetCombo(Combo(kNoiseSample), m_pDenoiser);
  audioclean::FillEffectPresetCombo(Combo(kDehisserPreset), m_pDehisser);
  if (m_pDenoiser) OnNoiseSample();
  if (m_pDehisser) {
    // The amount the dehisser had on entry is put back after the selected preset is applied. The
    // list is then matched against the resulting settings, as the entry selected by filling it
    // need not be the right one.
    const float amount = m_pDehisser->GetParameterValueById(1);
    OnDehisserPreset();
    m_pDehisser->SetParameterValueById(1, amount, true, false);
    ++m_nUpdating;
    m_DehisserFader.SetValueEx(static_cast<int>(amount), false, true);
    --m_nUpdating;
    ShowValue(kDehisserEdit, m_pDehisser->GetParameterValueById(1));
    SelectMatchingDehisserPreset();
  }
  SetCheck(kDeclipperOn, audioclean::IsEffectActive(m_pDeclipper));
  if (m_pDeclipper) {
    // The parameter is used as a switch with 0.5 as its threshold. It is written only when it is
    // off, so an effect that already has it on is not changed.
    if (m_pDeclipper->GetParameterValueById(kAdjustTo0dB) <= 0.5f)
      m_pDeclipper->SetParameterValueById(kAdjustTo0dB, 1.0f, true, false);
    ShowDeclipper();
    m_pDeclipper->UserCommand(2, nullptr);
    // Started once, however often effects are attached. SetTimer returns 0 on failure, which
    // leaves the flag false and lets the next attach try again.
    if (!m_bTimer) m_bTimer = SetTimer(kClipTimer, kClipTimerMs, nullptr) != 0;
  }
  m_bInitialised = true;
}

// CB_GETCURSEL also returns -1 when nothing is selected, so callers need one test, below zero, for
// both an empty selection and a missing list.
int32_t CACDenoiserDehisser::GetSelectedNoiseSample() const {
  HWND box = Combo(kNoiseSample);
  return box ? static_cast<int32_t>(::SendMessage(box, CB_GETCURSEL, 0, 0)) : -1;
}

// Finds the fader by its window handle, stores its value and shows what the effect kept. Messages
// caused by the page's own updates are dropped before they are counted.
LRESULT CACDenoiserDehisser::OnFader(WPARAM, LPARAM lParam) {
  if (m_nUpdating) return 0;
  ++m_nScrolls;
  const HWND from = reinterpret_cast<HWND>(lParam);
  struct Amount {
    CAudioEffect* effect;
    CJX_Fader& fader;
    int edit, check;
  };
  for (Amount a : {Amount{m_pDenoiser, m_DenoiserFader, kDenoiserEdit, kDenoiserOn},
                   Amount{m_pDehisser, m_DehisserFader, kDehisserEdit, kDehisserOn}}) {
    if (!a.effect || from != a.fader.GetSafeHwnd()) continue;
    a.effect->SetParameterValueById(1, static_cast<float>(a.fader.GetValue()), true, false);
    ShowValue(a.edit, a.effect->GetParameterValueById(1));
    // A fader switches its effect on only from the fourth counted scroll message onward. The count
    // starts at zero in OnInitDialog and is shared by the three faders, so moves of one also count
    // for the others.
    if (!audioclean::IsEffectActive(a.effect) && m_nScrolls > 3) SwitchOn(a.effect, a.check);
  }
  if (m_pDeclipper && from == m_DeclipperFader.GetSafeHwnd()) {
    const int32_t position = std::clamp(m_DeclipperFader.GetValue(), 0, kGrid);
    m_pDeclipper->SetParameterValueById(kClipLevel, DeclipLevelOfPosition(position), true, true);
    ShowValue(kDeclipperEdit, m_pDeclipper->GetParameterValueById(kClipLevel));
    if (!audioclean::IsEffectActive(m_pDeclipper) && m_nScrolls > 3) SwitchOn(m_pDeclipper, kDeclipperOn);
  }
  return 0;
}

// Applies a typed value, on Return, on OK or when the field loses the focus. Text that is not a
// number counts as 0. The fader and the field are then set from the stored value. Unlike the
// faders, typing does not switch an effect on.
void CACDenoiserDehisser::OnValueTyped(int id) {
  const double typed = std::atof(Text(id).c_str());
  if (id == kDenoiserEdit || id == kDehisserEdit) {
    CAudioEffect* effect = id == kDenoiserEdit ? m_pDenoiser : m_pDehisser;
    if (!effect) return;
    effect->SetParameterValueById(1, static_cast<float>(typed), true, true);
    ++m_nUpdating;
    (id == kDenoiserEdit ? m_DenoiserFader : m_DehisserFader)
        .SetValueEx(static_cast<int>(effect->GetParameterValueById(1)), false, true);
    --m_nUpdating;
    // The field shows what was stored: a value beyond the range is held.
    ShowValue(id, effect->GetParameterValueById(1));
    if (id == kDenoiserEdit) {
      HWND box = Combo(kNoiseSample);
      const LRESULT found = box ? ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(kDefaultNoiseSample))
                                : CB_ERR;
      // The additions of the default noise sample are written again after the amount has changed,
      // but only while that sample is the selected entry. The test against CB_ERR is needed
      // because a failed search and an empty selection are both -1 and would otherwise look equal.
      if (found != CB_ERR && found == ::SendMessage(box, CB_GETCURSEL, 0, 0)) WriteDefaultNoiseSampleAdditions(effect);
    }
    return;
  }
  if (id == kDeclipperEdit && m_pDeclipper) {
    m_pDeclipper->SetParameterValueById(kClipLevel, static_cast<float>(typed), true, true);
    ShowDeclipper();
  }
}

// Loads the selected noise sample into the denoiser. The load may change the amount, so the fader
// and field are set from the effect afterwards.
void CACDenoiserDehisser::OnNoiseSample() {
  if (!m_pDenoiser) return;
  const int32_t selection = GetSelectedNoiseSample();
  if (selection < 0) return;
  SelectNoiseSample(m_pDenoiser, selection);
  ++m_nUpdating;
  m_DenoiserFader.SetValueEx(static_cast<int>(m_pDenoiser->GetParameterValueById(1)), false, true);
  --m_nUpdating;
  ShowValue(kDenoiserEdit, m_pDenoiser->GetParameterValueById(1));
  if (m_bInitialised) SwitchOn(m_pDenoiser, kDenoiserOn);
}

// Entry s of the list is preset s + 1, so the first entry applies preset 1. The amount belongs to
// the user and not to the preset: it is saved before the preset is applied and written back after
// it.
void CACDenoiserDehisser::OnDehisserPreset() {
  HWND box = Combo(kDehisserPreset);
  const int selection = box ? static_cast<int>(::SendMessage(box, CB_GETCURSEL, 0, 0)) : -1;
  if (!m_pDehisser || selection < 0) return;
  const float amount = m_pDehisser->GetParameterValueById(1);
  m_pDehisser->ApplyPreset(selection + 1, 0);
  m_pDehisser->SetParameterValueById(1, amount, true, false);
  ++m_nUpdating;
  m_DehisserFader.SetValueEx(static_cast<int>(m_pDehisser->GetParameterValueById(1)), false, true);
  --m_nUpdating;
  ShowValue(kDehisserEdit, m_pDehisser->GetParameterValueById(1));
  if (m_bInitialised) SwitchOn(m_pDehisser, kDehisserOn);
}

// The amount, parameter 1, is left out of the comparison, since OnDehisserPreset keeps it across
// presets. Otherwise moving the fader would make the list lose its preset. The offset of 1 matches
// the numbering used there.
void CACDenoiserDehisser::SelectMatchingDehisserPreset() {
  if (!m_pDehisser) return;
  const int32_t amountId = 1;
  ShowMatchingPreset(kDehisserPreset, m_pDehisser, &amountId, 1, kExactTolerance, 1);
}

// Runs the declipper's level analysis and takes the level it found as the new clip level. A
// negative result is reported and leaves both the level and the active state alone.
void CACDenoiserDehisser::GetClipLevel() {
  if (!m_pDeclipper) return;
  if (m_pDeclipper->UserCommand(1, nullptr) < 0) {
    ShowMessage(GetResStringOrDefault(361, "Error while clipping level analysis!"));
    return;
  }
  // Comes before the comparison, so a successful analysis switches the declipper on even when the
  // level stays the same.
  SwitchOn(m_pDeclipper, kDeclipperOn);
  const float found = m_pDeclipper->GetParameterValueById(kLevelFound);
  // A found level of 0.1, or one equal to the present clip level, changes nothing. The values are
  // floats, hence the small tolerance in place of a plain comparison.
  if (std::fabs(found - 0.1f) < 1e-6f || std::fabs(found - m_pDeclipper->GetParameterValueById(kClipLevel)) < 1e-6f)
    return;
  m_pDeclipper->SetParameterValueById(kClipLevel, found, true, false);
  ShowDeclipper();
}

// Stops the timer and forgets the effects without deleting them. A timer message already queued
// can still arrive after KillTimer; UpdateClipLed then finds no declipper and returns.
void CACDenoiserDehisser::DetachEffects() {
  if (m_bTimer && GetSafeHwnd()) KillTimer(kClipTimer);
  m_bTimer = false;
  m_pDenoiser = nullptr;
  m_pDehisser = nullptr;
  m_pDeclipper = nullptr;
}

float CACDenoiserDehisser::ClipLedLevel() const {
  return m_ClipLed.GetSafeHwnd() ? m_ClipLed.GetChannelLevel(0) : 0.0f;
}

// Runs on each timer tick and makes the lamp fade out after a clip. Any value above the
// parameter's minimum lights the lamp and is then lowered by 15. From -60 with a minimum of -100,
// and no new clip, the value goes -75, -90, -100: lit for three ticks and dark on the fourth. An
// inactive declipper shows a dark lamp and its parameter is not touched.
void CACDenoiserDehisser::UpdateClipLed() {
  if (!m_pDeclipper) return;
  float level = 0;
  if (audioclean::IsEffectActive(m_pDeclipper)) {
    float minimum = -100, maximum = 12, initial = -100;
    if (m_pDeclipper->GetParameterRangeById(kClipping, &minimum, &maximum, &initial) < 0) minimum = -100;
    float v = m_pDeclipper->GetParameterValueById(kClipping);
    if (v > minimum) {
      level = 100;
      v -= 15;
    }
    // Held at the minimum so that the last step, -90 to -105 in a range starting at -100, does not
    // leave the range.
    m_pDeclipper->SetParameterValueById(kClipping, std::max(v, minimum), true, false);
  }
  if (m_ClipLed.GetSafeHwnd()) m_ClipLed.SetChannelLevel(level, FALSE, 0, TRUE);
}

void CACDenoiserDehisser::OnTimer(UINT_PTR id) {
  if (id == kClipTimer) UpdateClipLed();
}

// The timer is stopped while the window still exists. After DetachEffects the declipper pointer is
// null, and no command is sent to it.
void CACDenoiserDehisser::OnDestroy() {
  if (m_bTimer) KillTimer(kClipTimer);
  m_bTimer = false;
  if (m_pDeclipper) m_pDeclipper->UserCommand(3, nullptr);
  CACPage::OnDestroy();
}

// The noise sample list is filled again after the advanced dialog has returned, so it shows the
// presets the denoiser has at that point.
void CACDenoiserDehisser::OnAdvanced() {
  TraceLog("DENOISER ADVANCED BEGIN -->\n");
  if (m_pDialog && m_pDenoiser) RunAdvancedDenoiserFromPage(this, m_pDialog);
  WaitWhileEscapeHeld();
  TraceLog("<-- DENOISER ADVANCED END\n");
  audioclean::FillEffectPresetCombo(Combo(kNoiseSample), m_pDenoiser);
}

// The compound of the dehisser holds the FFT filter as well; its dialog
// works on the compound's engine, in the FFT filter's mode while it is open.
CVirtualFFT_Filter* CACDenoiserDehisser::CompoundFilter() const {
  // Each cast or lookup can end in null, and null carries through to the result. A dehisser that
  // is not a front object, or whose real effect is not the compound, simply has no filter here.
  auto* front = dynamic_cast<CVirtualAudioEffect*>(m_pDehisser);
  // The compound itself, without a reference of the page's.
  auto* compound = front ? dynamic_cast<CCompoundDenoisDehiss*>(front->GetRealEffect(false)) : nullptr;
  return compound ? dynamic_cast<CVirtualFFT_Filter*>(compound->Filter()) : nullptr;
}

void CACDenoiserDehisser::OnFilterDialog() {
  CVirtualFFT_Filter* filter = CompoundFilter();
  if (!filter) return;
  TraceLog("FFT FILTER DIALOG BEGIN -->\n");
  // The filter dialog's Play is this dialog's preview of the object, which
  // plays the curve being drawn.
  CDlgAudioCleaning* owner = m_pDialog;
  const ScopedSpectralPlayRoute route([owner] {
    if (owner && owner->GetSafeHwnd()) owner->OnPlay();
  });
  // Commands 3 and 4 bracket the dialog: the first puts the compound into the filter's mode, the
  // second ends it, so no return may be added between them. The play route above was set up
  // earlier and lasts until the function ends, which covers the whole time the dialog is open.
  filter->UserCommand(3, nullptr);
  filter->OpenPropertyDialog(nullptr);
  WaitWhileEscapeHeld();
  filter->UserCommand(4, nullptr);
  TraceLog("<-- FFT FILTER DIALOG END\n");
}

// Sends clicks, list choices and finished edits to their handlers and returns TRUE for those it
// handled. The rest goes to the base class.
BOOL CACDenoiserDehisser::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kDenoiserOn:
      case kDehisserOn:
      case kDeclipperOn: {
        CAudioEffect* effect = id == kDenoiserOn ? m_pDenoiser : id == kDehisserOn ? m_pDehisser : m_pDeclipper;
        audioclean::SetEffectActive(effect, IsChecked(id));
        // The box is set from the effect once more, so a click that the effect did not accept, or
        // that had no effect to act on, does not stay visible.
        SetCheck(id, audioclean::IsEffectActive(effect));
        return TRUE;
      }
      case kDenoiserReset:
        if (m_pDenoiser) {
          // The amount is reset only if the range query succeeds; otherwise the zero held here
          // would be stored as if it were the default.
          float minimum = 0, maximum = 0, initial = 0;
          if (m_pDenoiser->GetParameterRangeById(1, &minimum, &maximum, &initial) >= 0)
            m_pDenoiser->SetParameterValueById(1, initial, true, false);
          HWND box = Combo(kNoiseSample);
          LRESULT entry = ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(kDefaultNoiseSample));
          // Without the default sample the first entry is taken. In an empty list the value is -1,
          // which clears the selection and makes OnNoiseSample return at once.
          if (entry == CB_ERR) entry = ::SendMessage(box, CB_GETCOUNT, 0, 0) > 0 ? 0 : -1;
          ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
          OnNoiseSample();
          // Switching off has to come last, because OnNoiseSample switches the denoiser on once
          // the page is initialised.
          audioclean::SetEffectActive(m_pDenoiser, false);
          SetCheck(kDenoiserOn, false);
        }
        return TRUE;
      case kDehisserReset:
        if (m_pDehisser) {
          // Preset 1 is the first entry of the list. It is applied directly and not through
          // OnDehisserPreset, so the reset takes the preset's amount too instead of keeping the
          // current one.
          m_pDehisser->ApplyPreset(1, 0);
          ++m_nUpdating;
          m_DehisserFader.SetValueEx(static_cast<int>(m_pDehisser->GetParameterValueById(1)), false, true);
          --m_nUpdating;
          ShowValue(kDehisserEdit, m_pDehisser->GetParameterValueById(1));
          SelectMatchingDehisserPreset();
          audioclean::SetEffectActive(m_pDehisser, false);
          SetCheck(kDehisserOn, false);
        }
        return TRUE;
      case kDeclipperReset:
        if (m_pDeclipper) {
          m_pDeclipper->ApplyPreset(0, 0);
          ShowDeclipper();
          audioclean::SetEffectActive(m_pDeclipper, false);
          SetCheck(kDeclipperOn, false);
        }
        return TRUE;
      case kGetClipLevel:
        GetClipLevel();
        return TRUE;
      case kAdvanced:
        OnAdvanced();
        return TRUE;
      case kFilterDialog:
        OnFilterDialog();
        return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE && id == kNoiseSample) {
    OnNoiseSample();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kDehisserPreset) {
    OnDehisserPreset();
    // The entry chosen may have the same settings as an earlier preset, or the effect may have
    // adjusted a value, so the list is matched again.
    SelectMatchingDehisserPreset();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && (id == kDenoiserEdit || id == kDehisserEdit || id == kDeclipperEdit)) {
    OnValueTyped(id);
    return TRUE;
  }
  return CACPage::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------- equaliser

IMPLEMENT_DYNAMIC(CACEqualizer, CACPage)

BEGIN_MESSAGE_MAP(CACEqualizer, CACPage)
ON_MESSAGE(WM_VSCROLL, OnFader)
END_MESSAGE_MAP()

CACEqualizer::CACEqualizer(CDlgAudioCleaning* dialog) : CACPage(IDD, dialog) {}

// Binds the controls of all bands, loads the skin, fits the value fields and puts the faders in
// the middle. AttachEffect supplies the real gains later.
BOOL CACEqualizer::OnInitDialog() {
  CACPage::OnInitDialog();
  static constexpr Named kNamed[] = {{"IDC_CHK_ON_EQUALIZER", kOn},    {"IDC_STATIC_PRESET", kPresetLabel},
                                     {"IDC_CB_PRESET_EQUALIZER", kPreset}, {"IDC_STATIC_DB", kUnit},
                                     {"IDC_CHK_EQ_LINK", kLink},          {"IDC_B_RESET_EQUALIZER", kReset},
                                     {"IDC_HSEPERATOR1", kSeparator}};
  AddNamedControls(kNamed);
  // The control names count bands from 1 and the arrays from 0: band 1 is
  // "IDC_AC_EQUALIZER_FADER1" and kFaders[0]. The edit fields have consecutive ids from
  // kFirstEdit, which OnValueTyped and OnCommand rely on to turn an id into a band.
  for (int band = 1; band <= kBands; ++band) {
    char name[40];
    std::snprintf(name, sizeof name, "IDC_AC_EQUALIZER_FADER%d", band);
    AddControlEntry(name, kFaders[band - 1], &m_Faders[band - 1], nullptr);
    std::snprintf(name, sizeof name, "IDC_AC_EQUALIZER_EDIT%d", band);
    AddControlEntry(name, kFirstEdit + band - 1, nullptr, nullptr);
    std::snprintf(name, sizeof name, "IDC_AC_EQUALIZER_STATIC%d", band);
    AddControlEntry(name, kLabels[band - 1], nullptr, nullptr);
  }
  if (!LoadPageSkin("CACEqualizer.ini")) return FALSE;
  // The band values stand in narrow fields (the skin staggers them in two
  // rows under their faders): the font's caret margins would cut "-6.25",
  // so the text keeps one pixel from the frame; and the six characters of
  // "-12.50" are wider than the field in the page's face, so the fields
  // write their digits in its narrow cut, as tall.
  LOGFONT face{};
  if (HFONT pageFont = reinterpret_cast<HFONT>(SendDlgItemMessage(kFirstEdit, WM_GETFONT, 0, 0));
      pageFont && ::GetObject(pageFont, sizeof face, &face) == sizeof face) {
    std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "%s", "Arial Narrow");
    // The font is a member because WM_SETFONT does not hand over ownership: the fields go on
    // drawing with this handle and it must live as long as they do. If the page font cannot be
    // read, the fields keep the one they have.
    m_BandFont.CreateFontIndirect(&face);
  }
  for (int band = 0; band < kBands; ++band) {
    if (m_BandFont.GetSafeHandle())
      SendDlgItemMessage(kFirstEdit + band, WM_SETFONT, reinterpret_cast<WPARAM>(m_BandFont.GetSafeHandle()), TRUE);
    // Set after the font, since a change of font can make an edit control compute its margins
    // anew.
    SendDlgItemMessage(kFirstEdit + band, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
  }
  for (CJX_Fader& fader : m_Faders) {
    fader.SetRange(0, kGrid, kGrid / 2);
    fader.SetValueEx(kGrid / 2, false, true);
  }
  return TRUE;
}

// Attaches the equaliser and applies the preset entry that is selected once the list has been
// filled. m_bInitialised is false meanwhile, so applying it does not switch the equaliser on.
void CACEqualizer::AttachEffect(CAudioEffect* equalizer) {
  m_bInitialised = false;
  m_pEqualizer = equalizer;
  UpdateControls();
  SetCheck(kOn, audioclean::IsEffectActive(m_pEqualizer));
  audioclean::FillEffectPresetCombo(Combo(kPreset), m_pEqualizer);
  OnPreset();
  SelectMatchingPreset();
  m_bInitialised = true;
}

// Shows the gains of all bands. Without an equaliser the faders stand in the middle, the fields
// show 0 and the labels are empty.
void CACEqualizer::UpdateControls() {
  ++m_nUpdating;
  for (int band = 1; band <= kBands; ++band) {
    const int32_t index = band - 1;
    m_Faders[index].SetValueEx(m_pEqualizer ? audioclean::GetParameterPosition(m_pEqualizer, index) : kGrid / 2,
                               false, true);
    ShowValue(kFirstEdit + index, m_pEqualizer ? m_pEqualizer->GetParameterValueByIndex(index) : 0.0);
    // The labels give the equaliser's own centre frequencies.
    const bool graphic = m_pEqualizer && m_pEqualizer->GetTypeId() == audioclean::kTypeEqualizer;
    static constexpr float kCentres[kBands] = {60, 170, 310, 600, 800, 1000, 3000, 6000, 12000, 16000};
    SetDlgItemText(kLabels[index], graphic ? BandLabel(kCentres[index]).c_str() : "");
  }
  --m_nUpdating;
}

LRESULT CACEqualizer::OnFader(WPARAM, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (m_nUpdating) return 0;
  // The test for a window comes first: a scroll message without a sending control has a null
  // handle, which would otherwise equal that of a fader not yet created.
  for (int band = 1; band <= kBands; ++band)
    if (m_Faders[band - 1].GetSafeHwnd() && m_Faders[band - 1].GetSafeHwnd() == from)
      MoveBand(band, m_Faders[band - 1].GetValue());
  return 0;
}

// Moves one band, numbered from 1, to a fader position. With the link box checked, the bands on
// either side follow at half the distance. Afterwards the list is matched and the equaliser
// switched on, also when the position is the old one.
void CACEqualizer::MoveBand(int band, int32_t position) {
  if (!m_pEqualizer || band < 1 || band > kBands) return;
  ++m_nUpdating;
  if (!IsChecked(kLink)) {
    // Forgets the linked band, so the next linked move starts from the positions of that moment
    // and not from an older snapshot.
    m_nLastLinkedBand = -1;
    audioclean::SetParameterFromPosition(m_pEqualizer, band - 1, position, true, true);
    m_Faders[band - 1].SetValueEx(position, false, true);
    ShowValue(kFirstEdit + band - 1, m_pEqualizer->GetParameterValueByIndex(band - 1));
  } else {
    // The neighbours move by half the moved band's distance from where
    // they all stood when this band was first taken.
    if (band != m_nLastLinkedBand) {
      // The snapshot holds the band below, the band itself and the band above, in this order. It
      // is taken when another band is grabbed and kept during the drag, so the shares are always
      // worked out from the start and rounding does not build up from message to message. A
      // neighbour beyond either end is stored as 0 and skipped below.
      m_nLastLinkedBand = band;
      for (int k = 0; k < 3; ++k) {
        const int j = band - 1 + k;
        m_LinkSnapshot[k] = j >= 1 && j <= kBands ? audioclean::GetParameterPosition(m_pEqualizer, j - 1) : 0;
      }
    }
    for (int k = -1; k <= 1; ++k) {
      const int j = band + k;
      if (j < 1 || j > kBands) continue;
      // From a snapshot of 40, 50, 60, moving the band to 60 gives a distance of 10: the band goes
      // to 60 and its neighbours to 45 and 65. The division cuts toward zero, so a distance of 5
      // or -5 moves the neighbours by 2 or -2.
      const int32_t share = (position - m_LinkSnapshot[1]) / (k == 0 ? 1 : 2);
      // Each band is held to the grid by itself; a neighbour that reaches an end stops there while
      // the others move on.
      const int32_t q = std::clamp(share + m_LinkSnapshot[k + 1], 0, kGrid);
      m_Faders[j - 1].SetValueEx(q, false, true);
      audioclean::SetParameterFromPosition(m_pEqualizer, j - 1, q, true, true);
      ShowValue(kFirstEdit + j - 1, m_pEqualizer->GetParameterValueByIndex(j - 1));
    }
  }
  --m_nUpdating;
  SelectMatchingPreset();
  SwitchOn(m_pEqualizer, kOn);
}

// The list starts with preset 0 here, so the entry number is the preset number, without the shift
// of one used for the dehisser and compressor.
void CACEqualizer::OnPreset() {
  if (!m_pEqualizer) return;
  const int selection = static_cast<int>(::SendMessage(Combo(kPreset), CB_GETCURSEL, 0, 0));
  if (selection < 0) return;
  m_pEqualizer->ApplyPreset(selection, 0);
  UpdateControls();
  // The first entry is the neutral one: choosing it does not switch on.
  if (m_bInitialised && selection != 0) {
    audioclean::SetEffectActive(m_pEqualizer, true);
    SetCheck(kOn, true);
  }
}

// Gains set by fader or by typing fall on grid steps and may miss a preset's exact value slightly,
// so this page compares with kPresetTolerance in place of kExactTolerance.
void CACEqualizer::SelectMatchingPreset() {
  ShowMatchingPreset(kPreset, m_pEqualizer, nullptr, 0, kPresetTolerance, 0);
}

// Returns to preset 0 and switches the equaliser off. UpdateControls only reads from the effect,
// so nothing here switches it on again.
void CACEqualizer::Reset() {
  if (!m_pEqualizer) return;
  m_pEqualizer->ApplyPreset(0, 0);
  UpdateControls();
  ::SendMessage(Combo(kPreset), CB_SETCURSEL, 0, 0);
  audioclean::ShowNoPreset(Combo(kPreset));
  audioclean::SetEffectActive(m_pEqualizer, false);
  SetCheck(kOn, false);
}

// Turns a typed gain into a fader position and stores that, so typed and dragged gains share the
// same steps. With a range of -20 to 20 and a grid of 100 steps, 3.3 gives 58.25 and is cut to
// position 58.
void CACEqualizer::OnValueTyped(int id) {
  const int index = id - kFirstEdit;
  if (!m_pEqualizer || index < 0 || index >= kBands) return;
  // If the range query leaves these at zero, the range is empty and the position becomes 0 instead
  // of dividing by zero.
  float minimum = 0, maximum = 0, initial = 0;
  m_pEqualizer->GetParameterRangeByIndex(index, &minimum, &maximum, &initial);
  const double typed = std::atof(Text(id).c_str());
  // The gain stored is the grid value at or just below the typed one.
  const int32_t position = maximum > minimum ? static_cast<int32_t>((typed - minimum) / (maximum - minimum) * kGrid) : 0;
  audioclean::SetParameterFromPosition(m_pEqualizer, index, position, true, true);
  ++m_nUpdating;
  m_Faders[index].SetValueEx(std::clamp(position, 0, kGrid), false, true);
  // The field shows what was stored, not what was typed.
  ShowValue(id, m_pEqualizer->GetParameterValueByIndex(index));
  --m_nUpdating;
  SwitchOn(m_pEqualizer, kOn);
  SelectMatchingPreset();
}

BOOL CACEqualizer::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kOn && code == BN_CLICKED) {
    audioclean::SetEffectActive(m_pEqualizer, IsChecked(kOn));
    return TRUE;
  }
  if (id == kReset && code == BN_CLICKED) {
    Reset();
    return TRUE;
  }
  if (id == kPreset && code == CBN_SELCHANGE) {
    OnPreset();
    SelectMatchingPreset();
    return TRUE;
  }
  // Works because the edit fields have consecutive ids; the upper bound is exclusive.
  if (id >= kFirstEdit && id < kFirstEdit + kBands && code == EN_KILLFOCUS) {
    OnValueTyped(id);
    return TRUE;
  }
  return CACPage::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ compressor

IMPLEMENT_DYNAMIC(CACCompressor, CACPage)

BEGIN_MESSAGE_MAP(CACCompressor, CACPage)
ON_MESSAGE(WM_HSCROLL, OnFader)
END_MESSAGE_MAP()

CACCompressor::CACCompressor(CDlgAudioCleaning* dialog) : CACPage(IDD, dialog) {}

BOOL CACCompressor::OnInitDialog() {
  CACPage::OnInitDialog();
  AddControlEntry("IDC_FADE_COMP_RATIO", kRatio, &m_Ratio, nullptr);
  static constexpr Named kNamed[] = {{"IDC_CHK_ON_COMPRESSOR", kOn},       {"IDC_STATIC_TEXT1", 4797},
                                     {"IDC_ED_COMPRESSOR", kRatioEdit},    {"IDC_STATIC_TEXT2", 4798},
                                     {"IDC_CB_PRESET_COMPRESSOR", kPreset}, {"IDC_B_RESET_COMPRESSOR", kReset},
                                     {"IDC_HSEPERATOR1", 4789}};
  AddNamedControls(kNamed);
  if (!LoadPageSkin("CACCompressor.ini")) return FALSE;
  m_Ratio.SetRange(0, kGrid, 0);
  m_Ratio.SetValueEx(0, false, true);
  // Can be set this early because AttachEffect applies no preset: a preset reaches the compressor
  // only through the list or the reset button.
  m_bInitialised = true;
  return TRUE;
}

// Fader and field are both read from the compressor, so they agree even after a value was limited
// or a preset applied.
void CACCompressor::ShowRatio() {
  if (!m_pCompressor) return;
  m_Ratio.SetValueEx(audioclean::GetParameterPosition(m_pCompressor, kRatioParameter), false, true);
  ShowValue(kRatioEdit, m_pCompressor->GetParameterValueByIndex(kRatioParameter));
}

// Only reads from the compressor, so attaching leaves its settings and active state as they were.
// A null effect is remembered, which turns the other handlers into no-ops, but the controls keep
// their last contents.
void CACCompressor::AttachEffect(CAudioEffect* compressor) {
  m_pCompressor = compressor;
  if (!m_pCompressor) return;
  m_Ratio.SetValueEx(audioclean::GetParameterPosition(m_pCompressor, kRatioParameter), false, true);
  m_Ratio.SetDefaultValue(audioclean::GetDefaultParameterPosition(m_pCompressor, kRatioParameter));
  SetCheck(kOn, audioclean::IsEffectActive(m_pCompressor));
  audioclean::FillEffectPresetCombo(Combo(kPreset), m_pCompressor);
  SelectMatchingPreset();
  ShowValue(kRatioEdit, m_pCompressor->GetParameterValueByIndex(kRatioParameter));
}

// The first move of the ratio fader already switches the compressor on. The list needs no new
// match, since the ratio is excluded from the comparison.
LRESULT CACCompressor::OnFader(WPARAM, LPARAM lParam) {
  if (!m_pCompressor || reinterpret_cast<HWND>(lParam) != m_Ratio.GetSafeHwnd()) return 0;
  audioclean::SetParameterFromPosition(m_pCompressor, kRatioParameter, m_Ratio.GetValue(), true, true);
  ShowValue(kRatioEdit, m_pCompressor->GetParameterValueByIndex(kRatioParameter));
  SwitchOn(m_pCompressor, kOn);
  return 0;
}

void CACCompressor::OnValueTyped(int id) {
  if (!m_pCompressor || id != kRatioEdit) return;
  m_pCompressor->SetParameterValueByIndex(kRatioParameter, static_cast<float>(std::atof(Text(id).c_str())), true,
                                          true);
  // The field shows what was stored (a ratio held to its range).
  ShowRatio();
}

// The list of exclusions takes parameter ids, while this page addresses the ratio by index, so the
// index is translated first.
void CACCompressor::SelectMatchingPreset() {
  if (!m_pCompressor) return;
  // The ratio is the page's own control: presets match on the rest. Entry s
  // is preset s + 1.
  const int32_t ratioId = m_pCompressor->GetParameterIdByIndex(kRatioParameter);
  ShowMatchingPreset(kPreset, m_pCompressor, &ratioId, 1, kExactTolerance, 1);
}

BOOL CACCompressor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kOn && code == BN_CLICKED) {
    audioclean::SetEffectActive(m_pCompressor, IsChecked(kOn));
    return TRUE;
  }
  if (id == kReset && code == BN_CLICKED) {
    if (m_pCompressor) {
      // Preset 0 is not in the list, whose first entry is preset 1. If the match finds preset 0,
      // the list shows no preset.
      m_pCompressor->ApplyPreset(0, 0);
      SelectMatchingPreset();
      ShowRatio();
      audioclean::SetEffectActive(m_pCompressor, false);
      SetCheck(kOn, false);
    }
    return TRUE;
  }
  if (id == kPreset && code == CBN_SELCHANGE) {
    const int selection = static_cast<int>(::SendMessage(Combo(kPreset), CB_GETCURSEL, 0, 0));
    if (m_pCompressor && selection >= 0) {
      // Entry 2 applies preset 3, for example. The ratio comes from the preset here, unlike the
      // dehisser's amount, which survives a preset change; hence ShowRatio.
      m_pCompressor->ApplyPreset(selection + 1, 0);
      ShowRatio();
      if (m_bInitialised) {
        audioclean::SetEffectActive(m_pCompressor, true);
        SetCheck(kOn, true);
      }
    }
    return TRUE;
  }
  if (id == kRatioEdit && code == EN_KILLFOCUS) {
    OnValueTyped(id);
    return TRUE;
  }
  return CACPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- stereo

IMPLEMENT_DYNAMIC(CACStereoFX, CACPage)

BEGIN_MESSAGE_MAP(CACStereoFX, CACPage)
ON_MESSAGE(WM_HSCROLL, OnFader)
END_MESSAGE_MAP()

CACStereoFX::CACStereoFX(CDlgAudioCleaning* dialog) : CACPage(IDD, dialog) {}

BOOL CACStereoFX::OnInitDialog() {
  CACPage::OnInitDialog();
  AddControlEntry("IDC_FADE_STEREO_WIDTH", kWidth, &m_Width, nullptr);
  AddControlEntry("IDC_FADE_BALANCE", kBalance, &m_Balance, nullptr);
  static constexpr Named kNamed[] = {
      {"IDC_CHK_ON_STEREOFX", kOn},       {"IDC_CB_PRESET_STEREOFX", kPreset}, {"IDC_ED_STEREO_WIDTH", kWidthEdit},
      {"IDC_ED_BALANCE_L", kLeftEdit},    {"IDC_ED_BALANCE_R", kRightEdit},    {"IDC_B_RESET_STEREOFX", kReset},
      {"IDC_STATIC_TEXT1", 4797},         {"IDC_STATIC_TEXT2", 4798},          {"IDC_STATIC_TEXT3", 4799},
      {"IDC_STATIC_TEXT4", 4800},         {"IDC_STATIC_TEXT5", 4801},          {"IDC_HSEPERATOR1", 4789}};
  AddNamedControls(kNamed);
  if (!LoadPageSkin("CACStereoFX.ini")) return FALSE;
  m_Width.SetRange(0, kGrid, kGrid / 2);
  m_Width.SetValueEx(kGrid / 2, false, true);
  // A scale of 0 to 100 with 50 as both start and default: the distance from the middle is the
  // difference between the sides in dB.
  m_Balance.SetRange(0, 2 * kBalanceCentre, kBalanceCentre);
  m_Balance.SetValueEx(kBalanceCentre, false, true);
  m_bInitialised = true;
  return TRUE;
}

// Turns the balance fader into two side gains. Position 30 is 20 below the middle: left stays at 0
// and right becomes -20. Position 70 gives left -20 and right 0, and 50 gives 0 for both.
// UpdateBalanceFader does the reverse.
void CACStereoFX::ApplyBalanceFader() {
  if (!m_pEnhancer) return;
  const int32_t d = m_Balance.GetValue() - kBalanceCentre;
  // The louder side stays at 0 dB; the other is lowered by the distance.
  const float left = d < 0 ? 0.0f : static_cast<float>(-d);
  const float right = d < 0 ? static_cast<float>(d) : 0.0f;
  m_pEnhancer->SetParameterValueByIndex(kLeftParameter, left, true, false);
  m_pEnhancer->SetParameterValueByIndex(kRightParameter, right, true, false);
  ShowValue(kLeftEdit, m_pEnhancer->GetParameterValueByIndex(kLeftParameter));
  ShowValue(kRightEdit, m_pEnhancer->GetParameterValueByIndex(kRightParameter));
}

// Works out the balance position from the two gains and returns it. It also writes to the
// enhancer, even when show is false: gains above the range are lowered to its maximum, and if both
// are unequal and neither is above 0, the louder one is raised to 0. Left -20 and right -5 thus
// become -20 and 0, at position 70.
int32_t CACStereoFX::UpdateBalanceFader(bool show) {
  if (!m_pEnhancer) return kBalanceCentre;
  float minimum = 0, maximum = 0, initial = 0;
  double left = m_pEnhancer->GetParameterValueByIndex(kLeftParameter);
  double right = m_pEnhancer->GetParameterValueByIndex(kRightParameter);
  m_pEnhancer->GetParameterRangeByIndex(kLeftParameter, &minimum, &maximum, &initial);
  // The assignment inside the call also lowers the local value, so the position below is worked
  // out from the gain that is really stored.
  if (left > maximum) m_pEnhancer->SetParameterValueByIndex(kLeftParameter, static_cast<float>(left = maximum), true, false);
  m_pEnhancer->GetParameterRangeByIndex(kRightParameter, &minimum, &maximum, &initial);
  if (right > maximum)
    m_pEnhancer->SetParameterValueByIndex(kRightParameter, static_cast<float>(right = maximum), true, false);
  // Equal gains keep this centre position and are not changed, even when both lie below 0.
  double b = kBalanceCentre;
  if (left < right) {
    // With a side above 0 the position follows the difference and both gains stay: left -2 and
    // right 4 give 56. The branch for the left side mirrors this, so left 6 and right 0 give 44.
    if (right > 0) {
      b = kBalanceCentre + (right - left);
    } else {
      b = kBalanceCentre - left;
      m_pEnhancer->SetParameterValueByIndex(kRightParameter, 0.0f, true, false);
    }
  } else if (left > right) {
    if (left > 0) {
      b = kBalanceCentre - (left - right);
    } else {
      b = kBalanceCentre + right;
      m_pEnhancer->SetParameterValueByIndex(kLeftParameter, 0.0f, true, false);
    }
  }
  // Fractions are cut, so 56.7 becomes 56; the fader may stand up to one step from the exact
  // balance while the gains keep their fraction.
  const int32_t position = static_cast<int32_t>(b);
  if (show) {
    m_Balance.SetValueEx(position, false, true);
    ShowValue(kLeftEdit, m_pEnhancer->GetParameterValueByIndex(kLeftParameter));
    ShowValue(kRightEdit, m_pEnhancer->GetParameterValueByIndex(kRightParameter));
  }
  return position;
}

// Sets the faders only. The text fields are filled by AttachEffect, which calls UpdateBalanceFader
// again with show set. The enhancer must not be null here.
void CACStereoFX::UpdateControls() {
  m_Width.SetDefaultValue(audioclean::GetDefaultParameterPosition(m_pEnhancer, kWidthParameter));
  m_Width.SetValueEx(audioclean::GetParameterPosition(m_pEnhancer, kWidthParameter), false, true);
  m_Balance.SetDefaultValue(kBalanceCentre);
  m_Balance.SetValueEx(UpdateBalanceFader(false), false, true);
}

// Applies no preset, but the balance gains may be brought into the form the fader can show, as
// UpdateBalanceFader describes.
void CACStereoFX::AttachEffect(CAudioEffect* enhancer) {
  m_pEnhancer = enhancer;
  if (!m_pEnhancer) return;
  UpdateControls();
  SetCheck(kOn, audioclean::IsEffectActive(m_pEnhancer));
  audioclean::FillEffectPresetCombo(Combo(kPreset), m_pEnhancer);
  ShowValue(kWidthEdit, m_pEnhancer->GetParameterValueByIndex(kWidthParameter));
  UpdateBalanceFader(true);
  SelectMatchingPreset();
}

// Either fader switches the enhancer on at its first move. The list is cleared first and then
// matched, so it names a preset only if the new settings really equal one.
LRESULT CACStereoFX::OnFader(WPARAM, LPARAM lParam) {
  if (!m_pEnhancer) return 0;
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (from == m_Width.GetSafeHwnd()) {
    audioclean::SetParameterFromPosition(m_pEnhancer, kWidthParameter, m_Width.GetValue(), true, true);
    ShowValue(kWidthEdit, m_pEnhancer->GetParameterValueByIndex(kWidthParameter));
  } else if (from == m_Balance.GetSafeHwnd()) {
    ApplyBalanceFader();
  } else {
    return 0;
  }
  ::SendMessage(Combo(kPreset), CB_SETCURSEL, 0, 0);
  audioclean::ShowNoPreset(Combo(kPreset));
  SwitchOn(m_pEnhancer, kOn);
  SelectMatchingPreset();
  return 0;
}

void CACStereoFX::OnValueTyped(int id) {
  if (!m_pEnhancer) return;
  const float typed = static_cast<float>(std::atof(Text(id).c_str()));
  if (id == kWidthEdit) {
    // A width above the range is stored as typed.
    m_pEnhancer->SetParameterValueByIndex(kWidthParameter, typed, true, false);
    m_Width.SetValueEx(std::clamp(audioclean::GetParameterPosition(m_pEnhancer, kWidthParameter), 0, kGrid), false,
                       true);
    ShowValue(kWidthEdit, m_pEnhancer->GetParameterValueByIndex(kWidthParameter));
  } else if (id == kLeftEdit || id == kRightEdit) {
    // The typed side is held to -50 to 6 dB and the other side is set to 0, so the pair fits the
    // single balance fader. Typing -12 on the left gives left -12, right 0 and position 62. Typing
    // does not switch the enhancer on.
    const float held = std::clamp(typed, kBalanceFloor, kBalanceCeiling);
    m_pEnhancer->SetParameterValueByIndex(kLeftParameter, id == kLeftEdit ? held : 0.0f, true, false);
    m_pEnhancer->SetParameterValueByIndex(kRightParameter, id == kRightEdit ? held : 0.0f, true, false);
    UpdateBalanceFader(true);
  } else {
    return;
  }
  SelectMatchingPreset();
}

// The entry number is the preset number. Entry 0 is applied without switching the enhancer on, as
// on the equaliser page, and nothing is switched on before the page is initialised.
void CACStereoFX::OnPreset() {
  const int selection = static_cast<int>(::SendMessage(Combo(kPreset), CB_GETCURSEL, 0, 0));
  if (!m_pEnhancer || selection < 0) return;
  m_pEnhancer->ApplyPreset(selection, 0);
  m_Width.SetValueEx(audioclean::GetParameterPosition(m_pEnhancer, kWidthParameter), false, true);
  ShowValue(kWidthEdit, m_pEnhancer->GetParameterValueByIndex(kWidthParameter));
  UpdateBalanceFader(true);
  if (m_bInitialised && selection != 0) {
    audioclean::SetEffectActive(m_pEnhancer, true);
    SetCheck(kOn, true);
  }
  SelectMatchingPreset();
}

// Applies preset 0, shows its values and switches the enhancer off as the last step.
void CACStereoFX::Reset() {
  if (!m_pEnhancer) return;
  m_pEnhancer->ApplyPreset(0, 0);
  m_Width.SetValueEx(audioclean::GetParameterPosition(m_pEnhancer, kWidthParameter), false, true);
  ShowValue(kWidthEdit, m_pEnhancer->GetParameterValueByIndex(kWidthParameter));
  UpdateBalanceFader(true);
  ::SendMessage(Combo(kPreset), CB_SETCURSEL, 0, 0);
  audioclean::ShowNoPreset(Combo(kPreset));
  audioclean::SetEffectActive(m_pEnhancer, false);
  SetCheck(kOn, false);
}

// No parameter is excluded: width and both side gains take part, so moving either fader can end
// the match.
void CACStereoFX::SelectMatchingPreset() { ShowMatchingPreset(kPreset, m_pEnhancer, nullptr, 0, kExactTolerance, 0); }

BOOL CACStereoFX::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kOn && code == BN_CLICKED) {
    audioclean::SetEffectActive(m_pEnhancer, IsChecked(kOn));
    return TRUE;
  }
  if (id == kReset && code == BN_CLICKED) {
    Reset();
    return TRUE;
  }
  if (id == kPreset && code == CBN_SELCHANGE) {
    // OnPreset matches the list itself at its end, so no separate call is needed here, in contrast
    // to the equaliser page.
    OnPreset();
    return TRUE;
  }
  if ((id == kWidthEdit || id == kLeftEdit || id == kRightEdit) && code == EN_KILLFOCUS) {
    OnValueTyped(id);
    return TRUE;
  }
  return CACPage::OnCommand(wParam, lParam);
}
