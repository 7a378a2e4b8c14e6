/*
 * Runs the modal dialog that tunes a live denoiser effect: pick or make a noise sample, then set
 * two strengths and three switches. RunAdvancedDenoiserFromPage is the entry: it copies the
 * compound effect, opens the dialog on the original and copies the settings back on Cancel. Inside
 * the dialog, OnCommand and OnFader write to the effect, and ShowStrengths and UpdateControls read
 * the values back, so the effect holds the state and the controls mirror it. Noise prints are made
 * through the effect's companion, from the play position or from a passage in m_Finder. Repainting
 * the picture calls back into DrawNoisePrint, which reads the engine under the chain lock.
 */
#include "dsp/dlgaudioclean/DlgDenoisAdv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/dlgaudioclean/CleaningPages.h"
#include "dsp/dlgaudioclean/DlgAudioCleaning.h"
#include "dsp/dlgaudioclean/PageServices.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "dsp/noise/DenoiserNoiseSamples.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// The denoiser's noise level, reduction, "hear only removed noise",
// camcorder and voice switches.
constexpr int32_t kLevelParameter = 0, kReductionParameter = 1, kRemovedParameter = 12;
constexpr int32_t kCamcorderParameter = 26, kVoiceParameter = 27;
constexpr uint32_t kDeepCopy = 0x4 | 0x1;
// "Flags2": the advanced denoiser's tips are collapsed.
constexpr uint32_t kTipsHiddenBit = 0x20000000;
constexpr DWORD kHelpTopicBase = 0x20000;
constexpr UINT kHelpContext = 1;

}  // namespace

IMPLEMENT_DYNAMIC(CDlgDenoisAdv, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CDlgDenoisAdv, CJXPirv_BeautyDialog)
ON_MESSAGE(WM_VSCROLL, OnFader)
END_MESSAGE_MAP()

int32_t& CDlgDenoisAdv::RememberedSearchMode() {
  // A function-local static, shared by all dialogs of the process: UpdateControls writes it and
  // the next OnInitDialog reads it. It starts at 1, so the first dialog opens in search mode.
  static int32_t mode = 1;
  return mode;
}

CDlgDenoisAdv::CDlgDenoisAdv(CAudioEffect* denoiser, PlayListEntry* object, CDlgAudioCleaning* dialog)
    : CJXPirv_BeautyDialog(IDD, dialog), m_pDenoiser(denoiser), m_pObject(object), m_pDialog(dialog) {}

CDlgDenoisAdv::~CDlgDenoisAdv() = default;

bool CDlgDenoisAdv::CanMakeNoiseSample(PlayListEntry* object, bool show) {
  ProjektInfo* source = object ? object->ple_SourceProjekt : nullptr;
  if (!source) return false;
  // Only the head of the source's list is tested, and a null head passes. One byte per element
  // means 8-bit material.
  auto* track = reinterpret_cast<SampleInfo*>(source->pi_SampleInfoList.mlh_Head);
  if (track && track->si_BytesPerElement == 1) {
    if (show) ShowMessageById(287, MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

HWND CDlgDenoisAdv::Combo() const {
  CWnd* combo = GetDlgItem(kSampleCombo);
  return combo ? combo->GetSafeHwnd() : nullptr;
}

bool CDlgDenoisAdv::IsDefaultSelected() const {
  HWND box = Combo();
  if (!box) return false;
  // A start index of -1 makes the search cover the whole list.
  const LRESULT found = ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(kDefaultNoiseSample));
  // Both messages answer CB_ERR when there is no match or no selection. Without the first test, a
  // list lacking the default entry and having nothing selected would compare -1 with -1 and count
  // as "default selected".
  return found != CB_ERR && found == ::SendMessage(box, CB_GETCURSEL, 0, 0);
}

void CDlgDenoisAdv::SetButtonText(int id, const char* text) { SetDialogButtonText(this, id, text); }

std::string CDlgDenoisAdv::ButtonText(int id) const { return DialogButtonText(this, id); }

bool CDlgDenoisAdv::IsItemEnabled(int id) const {
  CWnd* item = GetDlgItem(id);
  return item && item->IsWindowEnabled();
}

// The order matters: controls are registered before the skin is loaded, the picture is placed and
// subclassed next, and the effect's values are read before a sample is applied. If the skin fails
// to load, the rest of the setup is skipped and m_nSearchMode keeps its initial -1.
BOOL CDlgDenoisAdv::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_CB_NOISE_SAMPLE", kSampleCombo, nullptr, nullptr);
  AddControlEntry("IDC_FADE_DENOIS_NL", kLevelFader, &m_Level, nullptr);
  AddControlEntry("IDC_FADE_DENOIS_NR", kReductionFader, &m_Reduction, nullptr);
  static constexpr struct {
    const char* name;
    int id;
  } kNamed[] = {{"IDC_EDIT_NL", kLevelEdit},       {"IDC_EDIT_NR", kReductionEdit},  {"IDC_IE_STOP", kStop},
                {"IDC_IE_PLAY", kPlay},            {"IDC_TITLE_CAPTION", 5831},      {"IDC_FRAME_CLIENT", 4285},
                {"IDC_STATIC_EXPLANATION", 4797},  {"IDC_STATIC_STEP1", 1172},
                {"IDC_STATIC_NOISE_SAMPLE", 4798}, {"IDC_NOISE_PICTURE", kPicture},  {"IDC_STATIC_SELECT", 4799},
                {"IDC_B_PLAY_SAMPLE", kPlaySample}, {"IDC_STATIC_DEFAULT", 4802},    {"IDC_B_DEFAULT", kDefault},
                {"IDC_STATIC_EXTRACT", 5072},      {"IDC_RADIO_CURSOR", kAtCursor},  {"IDC_RADIO_SEARCH", kSearch},
                {"IDC_B_PREVIOUS", kPrevious},     {"IDC_B_PLAY_PASSAGE", kPlayPassage}, {"IDC_B_NEXT", kNext},
                {"IDC_B_CREATE", kCreate},         {"IDC_B_SAVE_SAMPLE", kSave},
                {"IDC_STATIC_STEP2", 1170},        {"IDC_STATIC_LEVEL", 4800},       {"IDC_STATIC_REDUCE", 4801},
                {"IDC_CHK_CAMCORDER", kCamcorder}, {"IDC_CHK_VOICE", kVoice},        {"IDC_CHK_REMOVED", kRemovedOnly},
                {"IDC_B_RESET", kReset},           {"IDC_SHOW_HINTS", kTipsToggle},  {"ID_HELP", kHelp},
                {"IDOK", IDOK},                    {"IDCANCEL", IDCANCEL},           {"IDC_RECT_HINTS_FRAME", 1068},
                {"IDC_HINTS_TEXT", kTipsText},     {"IDC_HIDE_HINTS", kHideTips},    {"IDC_FRAME_SUBLINE", 4223}};
  for (const auto& c : kNamed) AddControlEntry(c.name, c.id, nullptr, nullptr);
  if (!LoadDialogSkin("CDlgDenoisAdv.ini", false, "Bitmaps/jxgui.4.0/")) return TRUE;
  // The plain frames and the picture have no skin entry: they take their
  // places here, in the skin's pixels.
  static constexpr struct {
    int id;
    RECT rect;
  } kPlain[] = {{4285, {0, 22, 700, 560}}, {kPicture, {16, 112, 432, 200}}, {1068, {8, 456, 692, 552}},
                {4223, {8, 420, 692, 421}}};
  for (const auto& p : kPlain)
    if (CWnd* item = GetDlgItem(p.id)) item->MoveWindow(&p.rect);
  // From here on the picture's messages go to CNoisePrintPicture::WindowProc, which paints through
  // this dialog.
  m_Picture.SubclassDlgItem(kPicture, this);
  if (!m_pDenoiser) ShowMessage("No effect...");
  // This first call must come while the dialog still has its full height, because ShowTips records
  // that height for later expanding.
  ShowTips(!(ProgramSettings.Flags2 & kTipsHiddenBit));
  m_nSearchMode = RememberedSearchMode();
  CheckRadioButton(kAtCursor, kSearch, m_nSearchMode == 1 ? kSearch : kAtCursor);
  // Indexed directly by parameter id, which works because the level is 0 and the reduction is 1.
  float before[2] = {};
  for (int32_t parameter : {kLevelParameter, kReductionParameter}) {
    CJX_Fader& fader = parameter == kLevelParameter ? m_Level : m_Reduction;
    float minimum = 0, maximum = 100, initial = 0;
    // A negative result means the effect gave no range; the faders then run from 0 to 100.
    if (!m_pDenoiser || m_pDenoiser->GetParameterRangeById(parameter, &minimum, &maximum, &initial) < 0) {
      minimum = 0;
      maximum = 100;
    }
    fader.SetRange(static_cast<int>(minimum), static_cast<int>(maximum), static_cast<int>(initial));
    before[parameter] = m_pDenoiser ? m_pDenoiser->GetParameterValueById(parameter) : 0.0f;
    fader.SetValueEx(static_cast<int>(before[parameter]), false, true);
  }
  // Filling the list may leave an entry selected, and OnSampleSelected then loads that sample and
  // switches the denoiser on, so merely opening the dialog touches the effect. The strengths saved
  // in `before` are written back afterwards.
  FillNoiseSampleCombo(Combo(), m_pDenoiser);
  OnSampleSelected();
  // Opening the dialog never changes the two strengths (a sample's
  // additions would).
  for (int32_t parameter : {kLevelParameter, kReductionParameter})
    if (m_pDenoiser && m_pDenoiser->GetParameterValueById(parameter) != before[parameter])
      m_pDenoiser->SetParameterValueById(parameter, before[parameter], true, false);
  // Both calls are repeated although OnSampleSelected ends with them: it returns early without a
  // selection, and the strengths may just have been put back.
  ShowStrengths();
  UpdateControls();
  return TRUE;
}

// Copies the effect's two strengths into the edit fields and faders. The edits show two decimals
// while the faders take whole numbers, so a level of 45.75 reads "45.75" beside a fader standing
// at 45.
void CDlgDenoisAdv::ShowStrengths() {
  if (!m_pDenoiser) return;
  char text[32];
  std::snprintf(text, sizeof text, "%4.2f", static_cast<double>(m_pDenoiser->GetParameterValueById(kLevelParameter)));
  SetDlgItemText(kLevelEdit, text);
  std::snprintf(text, sizeof text, "%4.2f", static_cast<double>(m_pDenoiser->GetParameterValueById(kReductionParameter)));
  SetDlgItemText(kReductionEdit, text);
  // While this count is above zero OnFader returns at once. Otherwise a scroll message raised by
  // SetValueEx could write the fader's truncated 45 over the effect's 45.75.
  ++m_nUpdating;
  m_Level.SetValueEx(static_cast<int>(m_pDenoiser->GetParameterValueById(kLevelParameter)), false, true);
  m_Reduction.SetValueEx(static_cast<int>(m_pDenoiser->GetParameterValueById(kReductionParameter)), false, true);
  --m_nUpdating;
}

void CDlgDenoisAdv::UpdateControls() {
  const bool search = m_nSearchMode == 1;
  // Any mode other than 1 is remembered as 0, including the initial -1.
  RememberedSearchMode() = search ? 1 : 0;
  const int32_t n = m_Finder.PassageCount(), c = m_Finder.CurrentPassage(), level = m_Finder.Level();
  CDSP1* companion = NoisePrintCompanionOf(m_pDenoiser);
  auto enable = [&](int id, bool on) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
  };
  // Next is disabled only when the current passage is the last one and the finder's level has
  // reached 0. With no passages, n = 0 and c = -1, so the first half holds (-1 >= -1), but a level
  // of -50 keeps the button enabled and the first search can start.
  enable(kNext, search && !(c >= n - 1 && level >= 0));
  enable(kPlayPassage, search && c >= 0);
  enable(kPrevious, search && c > 0);
  // Play cursor mode needs no passage; search mode needs a current one.
  enable(kCreate, !(search && c < 0));
  enable(kSave, companion && companion->HasOwnNoisePrintSample());
  enable(kDefault, !IsDefaultSelected());
  HWND box = Combo();
  // CB_GETCURSEL gives -1 without a selection, so index 0 must count as valid.
  enable(kPlaySample, box && ::SendMessage(box, CB_GETCURSEL, 0, 0) >= 0);
  if (m_pDenoiser) {
    // Switches are stored as floats, 0 or 1, hence the threshold in the middle.
    CheckDlgButton(kRemovedOnly, m_pDenoiser->GetParameterValueById(kRemovedParameter) > 0.5f);
    CheckDlgButton(kCamcorder, m_pDenoiser->GetParameterValueById(kCamcorderParameter) > 0.5f);
    CheckDlgButton(kVoice, m_pDenoiser->GetParameterValueById(kVoiceParameter) > 0.5f);
  }
}

// Applies the combo's current entry to the effect. Besides the user's choice, OnInitDialog and the
// reset button call this directly, because CB_SETCURSEL sends no CBN_SELCHANGE.
void CDlgDenoisAdv::OnSampleSelected() {
  HWND box = Combo();
  const int selection = box ? static_cast<int>(::SendMessage(box, CB_GETCURSEL, 0, 0)) : -1;
  if (selection < 0 || !m_pDenoiser) return;
  // The combo index is passed on as it is, so the order in which FillNoiseSampleCombo lists the
  // samples must agree with the order SelectNoiseSample counts in.
  SelectNoiseSample(m_pDenoiser, selection);
  // Choosing a sample switches the denoiser on, even if it was off. RunAdvancedDenoiserFromPage
  // settles the final state once the dialog has closed.
  audioclean::SetEffectActive(m_pDenoiser, true);
  if (CWnd* picture = GetDlgItem(kPicture)) picture->Invalidate();
  ShowStrengths();
  UpdateControls();
}

LRESULT CDlgDenoisAdv::OnFader(WPARAM, LPARAM lParam) {
  if (m_nUpdating || !m_pDenoiser) return 0;
  // A scroll message carries the sending control's window in lParam, which tells the two faders
  // apart. A message from another control writes nothing and only refreshes the display.
  const HWND from = reinterpret_cast<HWND>(lParam);
  if (from == m_Level.GetSafeHwnd())
    m_pDenoiser->SetParameterValueById(kLevelParameter, static_cast<float>(m_Level.GetValue()), true, false);
  else if (from == m_Reduction.GetSafeHwnd())
    m_pDenoiser->SetParameterValueById(kReductionParameter, static_cast<float>(m_Reduction.GetValue()), true, false);
  ShowStrengths();
  return 0;
}

void CDlgDenoisAdv::ReadMode() {
  // The skinned radios can both be checked or both be clear for a moment. The mode is read only
  // when they differ; otherwise the last known mode stands.
  if (IsDlgButtonChecked(kSearch) != IsDlgButtonChecked(kAtCursor))
    m_nSearchMode = IsDlgButtonChecked(kSearch) == BST_CHECKED ? 1 : 0;
}

// With a current passage this steps on, or jumps to the last one when `last` is set. Without one
// it runs the first search and plays the result, and `last` has no effect.
void CDlgDenoisAdv::OnNext(bool last) {
  if (m_Finder.CurrentPassage() != -1) {
    if (last)
      m_Finder.Last(true);
    else
      m_Finder.Next(true);
  } else if (CanMakeNoiseSample(m_pObject, true)) {
    // Looks for passages of 500 ms in level steps of 5. The source check comes first, so 8-bit
    // material is refused with its own message rather than reported as having no passage.
    if (m_Finder.Search(m_pObject, kPassageMs, kLevelStep, true))
      m_Finder.PlayCurrent();
    else
      ShowMessageById(2071, MB_OK | MB_ICONINFORMATION);
  }
  UpdateControls();
}

void CDlgDenoisAdv::OnCreate() {
  // The mode decides where the print comes from, so it is synchronised with the radios before
  // anything else.
  ReadMode();
  if (!CanMakeNoiseSample(m_pObject, true)) return;
  CDSP1* companion = NoisePrintCompanionOf(m_pDenoiser);
  if (!companion) return;
  if (m_nSearchMode == 1) {
    // The finder must prepare its work sample before the companion reads it; if that fails, no
    // print is taken and the list is simply filled again.
    if (m_Finder.PrepareCurrent()) companion->TakeNoisePrintFromSample(m_Finder.WorkSample(), m_pObject);
  } else {
    companion->TakeNoisePrintAtPosition(m_pDenoiser, NoiseSampleStartPosition);
  }
  FillNoiseSampleCombo(Combo(), m_pDenoiser);
  if (CWnd* picture = GetDlgItem(kPicture)) picture->Invalidate();
  UpdateControls();
}

// Shows or hides the tips panel, stores the choice in the program flags and resizes the dialog to
// match. The stored bit means "hidden", so it is the inverse of `show`.
void CDlgDenoisAdv::ShowTips(bool show) {
  m_bTipsShown = show;
  SetProgramFlags2(kTipsHiddenBit, !show);
  CheckDlgButton(kHideTips, show ? BST_UNCHECKED : BST_CHECKED);
  SetButtonText(kTipsToggle, show ? "<<" : ">>");
  std::string text;
  for (int id : {2080, 2081, 2082, 2083}) {
    const char* part = GetResStringOrDefault(id, "");
    // An empty string adds neither text nor a gap. String 2081 is followed by a single line break,
    // so 2082 starts directly beneath it; the others leave a blank line.
    if (part && *part) text += std::string(part) + (id == 2081 ? "\n" : "\n\n");
  }
  SetDlgItemText(kTipsText, text.c_str());
  for (int id : {1068, kTipsText, kHideTips})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // Hidden tips take their panel's room from the dialog.
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // Taken once, while the value is still -1. On later calls the window may already be collapsed,
  // and its height would be the wrong one to return to.
  if (m_nFullHeight < 0) m_nFullHeight = window.Height();
  // The panel's top is in client coordinates, while SetWindowPos wants the outer height, so the
  // non-client part is added. A window of 600 with a client area of 570 gives 30, and hiding the
  // tips shrinks it to 30 + 456 = 486.
  const int frame = window.Height() - client.Height();
  const int height = show ? m_nFullHeight : frame + kTipsPanelTop;
  if (height != window.Height()) SetWindowPos(nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDlgDenoisAdv::PreTranslateMessage(MSG* msg) {
  // Space starts playback in the parent dialog wherever the focus is. The key is swallowed even
  // without a parent window, so it neither presses the focused button nor types into an edit
  // field.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    if (m_pDialog && m_pDialog->GetSafeHwnd())
      m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgAudioCleaning::kPlay, BN_CLICKED), 0);
    return TRUE;
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

BOOL CDlgDenoisAdv::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Shift turns Next into Last and Previous into First; the high bit of GetKeyState means the key
  // is down.
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (id == kSampleCombo && code == CBN_SELCHANGE) {
    OnSampleSelected();
    return TRUE;
  }
  if ((id == kLevelEdit || id == kReductionEdit) && code == EN_KILLFOCUS) {
    if (m_pDenoiser) {
      char text[64] = {};
      GetDlgItemText(id, text, sizeof text);
      // Typed text is not bounded by a fader, and this is the one call here with true as the last
      // argument. atof yields 0 for text that does not start with a number, so an emptied field
      // sets 0, while "12.5x" sets 12.5.
      m_pDenoiser->SetParameterValueById(id == kLevelEdit ? kLevelParameter : kReductionParameter,
                                         static_cast<float>(std::atof(text)), true, true);
      ShowStrengths();
    }
    return TRUE;
  }
  // Combo and edit notifications are dealt with above, so the ids below react to clicks alone.
  if (code != BN_CLICKED) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kRemovedOnly:
    case kCamcorder:
    case kVoice:
      if (m_pDenoiser)
        m_pDenoiser->SetParameterValueById(id == kRemovedOnly ? kRemovedParameter
                                           : id == kCamcorder ? kCamcorderParameter
                                                              : kVoiceParameter,
                                           IsDlgButtonChecked(id) == BST_CHECKED ? 1.0f : 0.0f, true, false);
      // Reads the switches back, so each checkbox shows what the effect holds.
      UpdateControls();
      return TRUE;
    case kAtCursor:
    case kSearch:
      // The skinned radios do not clear each other: the one clicked decides.
      m_nSearchMode = id == kSearch ? 1 : 0;
      CheckRadioButton(kAtCursor, kSearch, id);
      UpdateControls();
      return TRUE;
    case kHelp:
      // The dialog's help topic is its template's.
      if (CWinApp* app = AfxGetApp()) app->WinHelp(kHelpTopicBase + IDD, kHelpContext);
      return TRUE;
    case kNext:
      OnNext(shift);
      return TRUE;
    case kPrevious:
      // Repeats the condition that enables the button: at passage 0, or with none (-1), there is
      // nothing before it.
      if (m_Finder.CurrentPassage() > 0) {
        if (shift)
          m_Finder.First(true);
        else
          m_Finder.Previous(true);
      }
      UpdateControls();
      return TRUE;
    case kPlayPassage:
      m_Finder.PlayCurrent();
      return TRUE;
    case kCreate:
      OnCreate();
      return TRUE;
    case kSave:
      if (CDSP1* companion = NoisePrintCompanionOf(m_pDenoiser)) companion->SaveNoisePrintSample();
      // The list is filled again because saving can add an entry.
      FillNoiseSampleCombo(Combo(), m_pDenoiser);
      UpdateControls();
      return TRUE;
    case kDefault:
      if (CDSP1* companion = NoisePrintCompanionOf(m_pDenoiser)) companion->SaveAsDefaultNoiseSample(m_pDenoiser);
      FillNoiseSampleCombo(Combo(), m_pDenoiser);
      UpdateControls();
      return TRUE;
    case kPlaySample:
      if (CDSP1* companion = NoisePrintCompanionOf(m_pDenoiser)) companion->PlayNoiseSample();
      return TRUE;
    case kReset: {
      HWND box = Combo();
      const LRESULT found = box ? ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(kDefaultNoiseSample))
                                : CB_ERR;
      // Prefers the default sample in the list; if there is none, the effect's preset is applied
      // instead. OnSampleSelected must follow, as setting the selection by message notifies
      // nobody.
      if (found != CB_ERR)
        ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      else if (m_pDenoiser)
        m_pDenoiser->ApplyPreset(0, 0);
      OnSampleSelected();
      return TRUE;
    }
    case kTipsToggle:
      ShowTips(!m_bTipsShown);
      return TRUE;
    // The checkbox lies in the panel it hides, so it can be clicked only while the tips are
    // visible, and a click can only mean hide.
    case kHideTips:
      ShowTips(false);
      return TRUE;
    case kPlay:
    case kStop:
      // The parent receives this dialog's own id, so kPlay and kStop have to equal the ids of the
      // parent's play and stop buttons.
      if (m_pDialog && m_pDialog->GetSafeHwnd()) m_pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
      return TRUE;
    default: break;
  }
  // OK and Cancel have no case above; the base class routes them to OnOK and OnCancel.
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

bool CDlgDenoisAdv::DrawNoisePrint(HDC dc, const RECT& rect) {
  // The cast yields null for a null effect as well as for one of another type, so both end in the
  // same false.
  auto* denoiser = dynamic_cast<CVirtualDenoiser*>(m_pDenoiser);
  CBlockFunDenoisDehiss* processing = nullptr;
  if (!denoiser || denoiser->UserCommand(3, &processing) != 0 || !processing || !processing->Engine()) return false;
  CFFTMBFX* engine = processing->Engine();
  SpectrumViewRecords* view = engine->ViewRecords();
  if (!view || rect.right <= rect.left || rect.bottom <= rect.top) return false;
  // The print has as many bins as the engine's frame when the effect view
  // was never given a resolution.
  const int32_t resolution = view->effect.Resolution > 0 ? view->effect.Resolution
                             : engine->m_pFrameSetup ? engine->m_pFrameSetup->frameLength
                                                     : 0;
  if (resolution < 4) return false;
  // The preview's blocks read the same buffers; the drawing lifts their
  // zeros to 1.
  audioclean::LockObjectAudioFX(m_pObject);
  if (view->classic.Resolution != resolution) view->classic.Resolution = resolution;
  const int32_t area[4] = {rect.left, rect.top, rect.right, rect.bottom};
  engine->SetClassicViewRect(area);
  engine->DrawClassicSpectra(rect.left, rect.right, dc, view->classic.Resolution, 5000.0f, 1);
  audioclean::UnlockObjectAudioFX(m_pObject);
  return true;
}

LRESULT CNoisePrintPicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Reports the background as erased: painting covers the whole client area, and a separate erase
  // would flicker.
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even when the control is too small to draw, because they validate
  // the area; otherwise WM_PAINT would keep arriving.
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT all;
  ::GetClientRect(m_hWnd, &all);
  const int width = all.right - all.left, height = all.bottom - all.top;
  // More than 2 pixels each way leaves at least one inside the frame. A client area of 416 by 88
  // gives an off-screen bitmap of 414 by 86.
  if (dc && width > 2 && height > 2) {
    // The print on black, a pixel inside the sunken frame, drawn off screen
    // and copied in one piece.
    const int innerWidth = width - 2, innerHeight = height - 2;
    HDC memory = ::CreateCompatibleDC(dc);
    // Made compatible with the window's DC, not the memory DC: a new memory DC holds a monochrome
    // bitmap and would yield another monochrome one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, innerWidth, innerHeight);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    const RECT inner{0, 0, innerWidth, innerHeight};
    HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(memory, &inner, black);
    ::DeleteObject(black);
    // The result can be ignored: when no print is drawn, the black fill remains.
    if (m_pOwner) m_pOwner->DrawNoisePrint(memory, inner);
    ::BitBlt(dc, 1, 1, innerWidth, innerHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Shadow runs up the left edge and along the top, highlight down the right and back along the
    // bottom, which looks sunken. LineTo leaves out its end point, so the last line aims at -1 to
    // include column 0.
    HGDIOBJ oldPen = ::SelectObject(dc, shadow);
    ::MoveToEx(dc, 0, height - 1, nullptr);
    ::LineTo(dc, 0, 0);
    ::LineTo(dc, width - 1, 0);
    ::SelectObject(dc, light);
    ::LineTo(dc, width - 1, height - 1);
    ::LineTo(dc, -1, height - 1);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(shadow);
    ::DeleteObject(light);
  }
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

void CDlgDenoisAdv::OnOK() {
  if (m_pDenoiser) {
    // Hearing only the removed noise is a listening aid, so it is switched off before the dialog
    // closes and does not stay in the accepted settings.
    m_pDenoiser->SetParameterValueById(kRemovedParameter, 0.0f, true, false);
    if (IsDefaultSelected()) WriteDefaultNoiseSampleAdditions(m_pDenoiser);
  }
  EndDialog(IDOK);
}

void CDlgDenoisAdv::OnCancel() {
  // The dialog undoes just this switch itself; the other settings are put back by
  // RunAdvancedDenoiserFromPage when it sees IDCANCEL.
  if (m_pDenoiser) m_pDenoiser->SetParameterValueById(kRemovedParameter, 0.0f, true, false);
  EndDialog(IDCANCEL);
}

// Backs up the compound effect, runs the dialog on the live denoiser and restores the backup on
// Cancel. The backup must precede the first change to the denoiser, or Cancel would bring back a
// state already altered.
int32_t RunAdvancedDenoiserFromPage(CACDenoiserDehisser* page, CDlgAudioCleaning* dialog) {
  audioclean::EffectContainer* container = dialog ? dialog->CurrentContainer() : nullptr;
  CAudioEffect* compound = container ? container->Find(audioclean::kTypeNoiseCompound) : nullptr;
  if (!compound) return IDCANCEL;
  TraceLog("BACKUP BEGIN -->\n");
  audioclean::LockObjectAudioFX(dialog->CurrentObject());
  CAudioEffect* kept = compound->DuplicateEffect(kDeepCopy);
  audioclean::UnlockObjectAudioFX(dialog->CurrentObject());
  TraceLog("<-- BACKUP END\n");
  // Without a backup Cancel could not restore anything, so the dialog is not opened.
  if (!kept) return IDCANCEL;
  CAudioEffect* denoiser = compound->FindFirstEff(audioclean::kTypeDenoiser, 0);
  CAudioEffect* dehisser = compound->FindFirstEff(audioclean::kTypeDehisser, 0);
  // Read before the dialog switches the denoiser on; afterwards the user's earlier state would be
  // lost. Either effect may be missing, which counts as off.
  const bool wasOn = audioclean::IsEffectActive(denoiser);
  const bool dehisserWasOn = audioclean::IsEffectActive(dehisser);
  // Stays Cancel if there is no denoiser or it cannot be switched on, so those cases also take the
  // restore path.
  INT_PTR result = IDCANCEL;
  if (denoiser) {
    denoiser->UserCommand(5, nullptr);
    CDlgDenoisAdv advanced(denoiser, dialog->CurrentObject(), dialog);
    audioclean::SetEffectActive(denoiser, true);
    if (audioclean::IsEffectActive(denoiser)) {
      // Bypass is lifted so that changes can be heard; the result tells whether it has to be set
      // again afterwards.
      const bool bypassed = dialog->SetBypassAll(false);
      result = advanced.DoModal();
      if (bypassed) dialog->SetBypassAll(true);
    }
  }
  if (result == IDCANCEL) {
    TraceLog("RESTORE BEGIN -->\n");
    audioclean::LockObjectAudioFX(dialog->CurrentObject());
    compound->CopyEffectSettings(kept, 0);
    audioclean::UnlockObjectAudioFX(dialog->CurrentObject());
    TraceLog("<-- RESTORE END\n");
    // The dehisser's on state is set separately after the settings are copied back; the denoiser's
    // follows below for both outcomes.
    audioclean::SetEffectActive(dehisser, dehisserWasOn);
  }
  // The duplicate belongs to this function and is closed on every path that created it, after the
  // restore has read from it.
  kept->CloseEffect();
  // OK leaves the denoiser on, even if it was off before. Cancel returns it to its earlier state:
  // off before, off again.
  if (denoiser) audioclean::SetEffectActive(denoiser, wasOn || result == IDOK);
  // The effects are looked up afresh and handed to the page once all settings are final. The
  // container cannot be null here, since the compound effect was found in it.
  if (page) page->AttachEffects(container->Find(audioclean::kTypeDenoiser), container->Find(audioclean::kTypeDehisser),
                                container->Find(audioclean::kTypeDeclipper));
  return static_cast<int32_t>(result);
}
