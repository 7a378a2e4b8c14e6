/*
 * Turns a click in one of two skinned dialogs into a command for the main window. OnCommand stores
 * the choice in the dialog's member and calls OnOK, which ends the dialog and writes the choice to
 * the program's settings. Once DoModal has returned, the Show function maps the member to a
 * command number and sends it. The functions at the end work on media projects instead: they clear
 * recording marks and derive the file name under which a track's take project is looked up.
 */
#include "capture/decisions/DecisionDialogs.h"

#include <cstdio>
#include <cstring>

#include "capture/recordbex/RecordBex.h"
#include "core/files/Paths.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "gui/controls/tooltip/CJX_ToolTip.h"
#include "model/media/MediaProjekts.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int kCaptionId = 5831;
constexpr int kDigitalTextId = 1058, kAnalogTextId = 1057, kAudioTextId = 1056;
constexpr int kCopyTextId = 2283, kShrinkTextId = 2284, kAnalogCopyTextId = 5736;

// A control that the dialog does not have counts as not checked.
bool Checked(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND dialog, int id, bool on) {
  if (HWND item = ::GetDlgItem(dialog, id)) ::SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

// Decisions are single values, not flags to combine: 3 finds no case and gives 0, for which
// ShowRecordDecisionDialog sends nothing.
UINT RecordDecisionCommand(int decision) {
  switch (decision) {
    case 1: return 33405;
    case 2: return 33311;
    case 8: return 33192;
    case 16: return 34175;
    case 32: return 33419;
    case 64: return 34377;
    case 128: return 35093;
    case 256: return 35189;
    default: return 0;
  }
}

// --- "Select source" ---

IMPLEMENT_DYNAMIC(CRecordDecisionDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CRecordDecisionDlg, CJXPirv_BeautyDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CRecordDecisionDlg::CRecordDecisionDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  // Loaded here so that the texts are ready when DoDataExchange moves them into the controls.
  m_strDigital = GetResStringOrDefault(1786, "");
  m_strAnalog = GetResStringOrDefault(1787, "");
  m_strAudio = GetResStringOrDefault(1788, "");
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDC_RECDEC_DIGITAL", kDigitalId, nullptr, nullptr);
  AddControlEntry("IDC_RECDEC_ANALOG", kAnalogId, nullptr, nullptr);
  AddControlEntry("IDC_RECDEC_AUDIO", kAudioId, nullptr, nullptr);
  AddControlEntry("IDC_CLOSE", IDCANCEL, nullptr, nullptr);
}

void CRecordDecisionDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kDigitalTextId, m_strDigital);
  DDX_Text(pDX, kAnalogTextId, m_strAnalog);
  DDX_Text(pDX, kAudioTextId, m_strAudio);
}

BOOL CRecordDecisionDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!AfxGetMainWnd()) return FALSE;
  if (LoadDialogSkin("CRecordDecisionDlg.ini", false, "Bitmaps/jxgui.4.0/", false))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  const HWND w = GetSafeHwnd();
  for (int id : {kDigitalId, kAnalogId, kAudioId}) SetChecked(w, id, false);
  // m_nDecision is 0 after construction, so the box starts ticked just when the caller set 32
  // before DoModal.
  if (m_nDecision == 32) SetChecked(w, kDvAsMpegCheckId, true);
  for (int id : {6351, 6421, 6420, 1251})
    if (HWND item = ::GetDlgItem(w, id)) ::ShowWindow(item, SW_HIDE);
  return TRUE;
}

BOOL CRecordDecisionDlg::OnEraseBkgnd(CDC* pDC) {
  // The base paints first; the frame drawn before it would be covered by the background.
  const BOOL result = CJXPirv_BeautyDialog::OnEraseBkgnd(pDC);
  if (HWND frame = ::GetDlgItem(GetSafeHwnd(), kFrameId)) {
    RECT r{};
    ::GetWindowRect(frame, &r);
    // GetWindowRect gives screen coordinates, but the drawing below needs those of the dialog's
    // client area.
    ScreenToClient(&r);
    Draw3DFrameRect(pDC->GetSafeHdc(), r, 2);
  }
  return result;
}

// Makes the three buttons act as one group, with one lit at a time. The TV button has no light of
// its own here and lights the digital one.
void CRecordDecisionDlg::Press(int id) {
  const HWND w = GetSafeHwnd();
  SetChecked(w, kDigitalId, id == kDigitalId || id == kTvId);
  SetChecked(w, kAnalogId, id == kAnalogId);
  SetChecked(w, kAudioId, id == kAudioId);
}

BOOL CRecordDecisionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Notifications other than clicks go to the base class, as do clicks on controls without a case
  // below, such as the close button.
  if (HIWORD(wParam) != BN_CLICKED) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  const HWND w = GetSafeHwnd();
  switch (id) {
    case kAnalogId:
      Press(id);
      m_nDecision = Checked(w, kAnalogMpegCheckId) ? 256 : 1;
      break;
    case kDigitalId:
      Press(id);
      // Keeps a choice of DV as MPEG or HDV made before. With the box ticked m_nDecision is 32, so
      // a click on digital closes with 32 and sends 33419; with the box cleared it is 2 and sends
      // 33311.
      if (m_nDecision != 32 && m_nDecision != 128) m_nDecision = 2;
      break;
    case kAudioId:
      Press(id);
      m_nDecision = 8;
      break;
    case kTvId:
      Press(id);
      m_nDecision = 16;
      break;
    case kDvAsMpegButtonId:
      SetChecked(w, kAnalogId, false);
      SetChecked(w, kAudioId, false);
      m_nDecision = 32;
      break;
    case kDiscId: m_nDecision = 64; break;
    case kHdvId: m_nDecision = 128; break;
    case kDvAsMpegCheckId:
      m_nDecision = Checked(w, kDvAsMpegCheckId) ? 32 : 2;
      // The check box changes the decision but leaves the dialog open, so it returns before the
      // OnOK that the buttons reach.
      return TRUE;
    default: return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  }
  OnOK();
  return TRUE;
}

void CRecordDecisionDlg::OnOK() {
  // EndDialog lets this handler run to its end, so the setting is still written before DoModal
  // returns.
  EndDialog(IDOK);
  WriteProgramIniInt("AudioVideo Record", "RecMode", m_nDecision);
}

void ShowRecordDecisionDialog() {
  CRecordDecisionDlg dialog(AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return;
  const UINT command = RecordDecisionCommand(dialog.m_nDecision);
  CWnd* main = AfxGetMainWnd();
  // Sent after the modal loop has ended, so whatever the command opens does not run on top of this
  // dialog. SendMessage returns when the main window has handled it.
  if (command && main) ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, command, 0);
}

// --- "Disc Copy Assistant" ---

IMPLEMENT_DYNAMIC(CCopyDecisionDlg, CJXPirv_BeautyDialog)

CCopyDecisionDlg::CCopyDecisionDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  m_strCopy = GetResStringOrDefault(2286, "");
  m_strShrink = GetResStringOrDefault(2287, "");
  m_strAnalog = GetResStringOrDefault(5737, "");
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDC_COPYDEC_COPY", kCopyId, nullptr, nullptr);
  AddControlEntry("IDC_COPYDEC_SHRINK", kShrinkId, nullptr, nullptr);
  AddControlEntry("IDC_COPYDEC_ANALOG", kAnalogCopyId, nullptr, nullptr);
  AddControlEntry("IDC_CLOSE", IDCANCEL, nullptr, nullptr);
}

// Defined in this file because the header only declares CJX_ToolTip, and the unique_ptr needs the
// complete type to delete it. The tip's window goes before its object does.
CCopyDecisionDlg::~CCopyDecisionDlg() {
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->DestroyWindow();
}

void CCopyDecisionDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kCopyTextId, m_strCopy);
  DDX_Text(pDX, kShrinkTextId, m_strShrink);
  DDX_Text(pDX, kAnalogCopyTextId, m_strAnalog);
}

BOOL CCopyDecisionDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!AfxGetMainWnd()) return FALSE;
  // Without the skin the dialog still opens, but the button texts, the tooltip and m_bToolTips
  // below are left unset.
  if (!LoadDialogSkin("CCopyDecisionDlg.ini", false, "Bitmaps/jxgui.4.0/", false)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  const HWND w = GetSafeHwnd();
  const struct {
    int id;
    int text;
  } buttons[] = {{kCopyId, 5738}, {kShrinkId, 5739}, {kAnalogCopyId, 5740}};
  for (const auto& b : buttons)
    if (HWND item = ::GetDlgItem(w, b.id)) ::SetWindowText(item, GetResStringOrDefault(b.text, ""));
  auto tip = std::make_unique<CJX_ToolTip>();
  // A tip whose window could not be made is dropped here, so m_pToolTip may stay null and is
  // tested wherever it is used.
  if (tip->Create(this, 0x1803, "TT_DEFAULT_STYLE")) {
    tip->SetDelay(200);
    m_pToolTip = std::move(tip);
  }
  // Bit 3 of the program's option flags: tooltips on.
  m_bToolTips = (InitialSettings.flags & 0x8u) != 0;
  EnableToolTips(m_bToolTips ? TRUE : FALSE);
  return TRUE;
}

LRESULT CCopyDecisionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The program's message that hides every pop-up hides the tip.
  if (message == 1186) {
    if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->Hide();
    return 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// Each of the three buttons both chooses and confirms. m_nCopyMode starts as 1, so confirming
// without one of them means a plain copy.
BOOL CCopyDecisionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kCopyId: m_nCopyMode = 1; break;
      case kShrinkId: m_nCopyMode = 2; break;
      case kAnalogCopyId: m_nCopyMode = 3; break;
      default: return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
    }
    OnOK();
    return TRUE;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void CCopyDecisionDlg::OnOK() {
  EndDialog(IDOK);
  WriteProgramIniInt("Disc", "CopyMode", m_nCopyMode);
}

void ShowCopyDecisionDialog() {
  CCopyDecisionDlg dialog(AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return;
  // Analog copy sends 33405, the same command as decision 1 of the source dialog, so it leads into
  // analog recording.
  const UINT command = dialog.m_nCopyMode == 2 ? 34180 : dialog.m_nCopyMode == 3 ? 33405 : 34179;
  if (CWnd* main = AfxGetMainWnd()) ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, command, 0);
}

// --- helpers of the audio recording dialog ---

void ClearRecordTargetMarks() {
  if (!SampleBase) return;
  for (MinNode* node = FirstNode(&SampleBase->sb_ProjektList); node; node = NextNode(node))
    reinterpret_cast<ProjektInfo*>(node)->pi_Flags &= ~PF_RECORD_TARGET;
}

void BuildTakeFileName(ProjektInfo* projekt, char* name, int32_t takeIndex, uint32_t flags, bool plain) {
  if (!projekt || !name) return;
  MinNode* node = FirstNode(&projekt->pi_SampleInfoList);
  for (int32_t i = 0; node && i < takeIndex; ++i) node = NextNode(node);
  // An index past the last track falls back to the first one. With no tracks at all, or a track
  // without an extension record, the project's own file name is used below.
  if (!node) node = FirstNode(&projekt->pi_SampleInfoList);
  const char* source = node && TrackOfNode(node)->si_Extension ? TrackOfNode(node)->si_Extension->fsi_Name
                                                                : projekt->pi_FileName;
  char drive[MAX_PATH] = "", folder[MAX_PATH] = "", part[MAX_PATH] = "";
  SplitPath(source, drive, folder, part, nullptr);
  // The source's extension was not asked for and is replaced. "/rec/Song.wav" with flags 2 becomes
  // "/rec/SongM.HDP"; with `plain` and flags 0 it becomes "/rec/Song.RAP". A longer result is cut
  // to MAX_PATH bytes with its terminator.
  std::snprintf(name, MAX_PATH, plain ? "%s%s%s%s" : "%s%s%sM%s", drive, folder, part,
                (flags & 2) ? ".HDP" : ".RAP");
}

ProjektInfo* FindTakeProject(ProjektInfo* projekt, int32_t takeIndex, uint32_t flags, bool plain) {
  char name[MAX_PATH] = "";
  BuildTakeFileName(projekt, name, takeIndex, flags, plain);
  // A built name holds at least its extension, so an empty buffer means that the project was null.
  return name[0] ? FindProjektByFileName(name, PROJEKT_LIST_MEDIA) : nullptr;
}
