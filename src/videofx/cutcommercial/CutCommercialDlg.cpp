/*
 * Runs the ad search dialog over one movie track and can take back its marker changes.
 * ShowAdRecognitionDialog checks the current object and opens the dialog; OnInitDialog then picks
 * the track, loads the settings and backs up the commercial markers. OnCommand routes clicks to
 * the search, the marker removal or the black value picker, while m_bFilling and m_bBusy keep
 * control updates and a running search from setting off handlers again. OnOK keeps the markers and
 * may cut; OnCancel restores the backup. The picker closes the dialog, so its state waits in
 * g_picker and ProgramSettings for the next opening.
 */
#include "videofx/cutcommercial/CutCommercialDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "audio/playback/PlaybackCommands.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/tooltip/MainWindowTip.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/StringTable.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"
#include "video/media/MediaReaders.h"
#include "videofx/cutcommercial/CommercialMarkers.h"
#include "videofx/cutcommercial/FrameAnalysis.h"

namespace {

constexpr const char* kSkinFile = "CCutCommercial.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;

struct Named {
  const char* name;
  int id;
};
// OnInitDialog registers these pairs before it loads the skin and later addresses the caption by
// the same string, so a name changed here must change there too.
constexpr Named kNames[] = {
    {"IDC_TITLE_CAPTION", kCaptionId},
    {"IDC_RADIO_SEARCH_ALL", CCutCommercialDlg::kSearchAllId},
    {"IDC_RADIO_SEARCH_MARKERS", CCutCommercialDlg::kSearchMarkersId},
    {"IDC_CHECK_ANALYSIS", CCutCommercialDlg::kAnalysisId},
    {"IDC_CHECK_BLACK_BARS", CCutCommercialDlg::kBlackBarsId},
    {"IDC_STATIC_BLACK_VALUE", CCutCommercialDlg::kBlackValueLabelId},
    {"IDC_EDIT_BLACK_VALUE", CCutCommercialDlg::kBlackValueId},
    {"IDC_BUTTON_GET_BLACK", CCutCommercialDlg::kGetBlackValueId},
    {"IDC_BUTTON_SEARCH", CCutCommercialDlg::kSearchId},
    {"IDC_BUTTON_REMOVE_MARKERS", CCutCommercialDlg::kRemoveMarkersId},
    {"IDC_STATIC_ACTION", CCutCommercialDlg::kActionLabelId},
    {"IDC_RADIO_SELECT_ONLY", CCutCommercialDlg::kSelectOnlyId},
    {"IDC_RADIO_CUT", CCutCommercialDlg::kCutId},
    {"IDC_RADIO_CUT_DELETE", CCutCommercialDlg::kCutDeleteId},
    {"IDC_BUTTON_FRAME_ANALYSIS", CCutCommercialDlg::kFrameAnalysisId},
    {"IDOK", IDOK},
    {"IDCANCEL", IDCANCEL},
    {"IDHELP", CCutCommercialDlg::kHelpId},
};

// The position in this array is the value of m_nAction and of the stored CommercialCut setting (0,
// 1, 2). Reordering it would change what a saved setting means.
constexpr int kActionIds[] = {CCutCommercialDlg::kSelectOnlyId, CCutCommercialDlg::kCutId,
                              CCutCommercialDlg::kCutDeleteId};

// Null means ShowAdRecognitionDialog runs the dialog with DoModal.
AdDialogRunner g_runner = nullptr;

// What "Get black value" remembers while the monitor picks: the start
// marker's place and the analysis check, put back when the dialog opens again.
struct PickerState {
  // Set when the picker closes the dialog and cleared by the next OnInitDialog, so the remembered
  // state is used once.
  bool pending = false;
  // A negative place means there is nothing to restore; the start marker then stays where it is.
  int32_t startMarker = -1;
  bool analysis = false;
};
PickerState g_picker;

// The cast relies on the list node lying at the very start of MarkerListEntry.
MarkerListEntry* MarkerOfNode(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }

// The black value as the edit shows it.
std::string BlackValueText(float value) {
  // "%g" drops trailing zeros: 35.0 shows as "35" and 12.5 as "12.5".
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CCutCommercialDlg, CJXPirv_BeautyDialog)

CCutCommercialDlg::CCutCommercialDlg(ProjektInfo* movie, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pMovie(movie) {}

CCutCommercialDlg::~CCutCommercialDlg() = default;

// Each early return leaves m_pTrack null. That is the sign for OnCommand, OnOK and BackupRanges
// that there is nothing to work on, so the dialog can still be closed but does no ad handling.
BOOL CCutCommercialDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  EnableToolTips(TRUE);
  for (const Named& n : kNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  SampleInfo* track = nullptr;
  PlayListEntry* object = m_pMovie ? GetFirstSelectedObject(m_pMovie, &track) : nullptr;
  // With nothing selected the movie's first video object stands in, and its track is looked up to
  // match.
  if (!object && m_pMovie) {
    object = FindFirstVideoObject(m_pMovie);
    track = object ? GetTrackOfObject(m_pMovie, object) : nullptr;
  }
  if (!object) return TRUE;
  m_pTrack = track ? track : FirstTrack(m_pMovie);
  if (!m_pTrack) return TRUE;

  // The settings come first; a stored analysis then overrides both values below, because its black
  // segments were found with its own threshold.
  m_fBlackValue = ProgramSettings.CommercialThreshold;
  m_bBlackBars = ProgramSettings.CommercialBlackStripes != 0;
  ProjektInfo* media = object->ple_SourceProjekt;
  // Must be asked before ProjektFrameAnalysis, which creates an empty record for a media that has
  // none.
  m_bAnalysisAvailable = HasStoredAnalysis(media);
  m_bAnalysis = m_bAnalysisAvailable;
  if (m_bAnalysisAvailable) {
    const FrameAnalysisInfo* info = ProjektFrameAnalysis(media);
    m_bBlackBars = info->HasBlackBars != 0;
    m_fBlackValue = info->Threshold;
  }
  if (CWnd* frameAnalysis = GetDlgItem(kFrameAnalysisId)) frameAnalysis->ShowWindow(SW_HIDE);
  if (g_picker.pending) {
    g_picker.pending = false;
    // The dialog was closed for picking, so the start marker goes back to where it stood when the
    // picker was started.
    if (MarkerListEntry* start = FindCursorEntry(m_pMovie, MARKER_START, nullptr); start && g_picker.startMarker >= 0)
      MoveCursorEntry(m_pMovie, start, g_picker.startMarker, -1, MCE_NO_REDRAW, nullptr);
    m_bAnalysis = m_bAnalysisAvailable && g_picker.analysis;
    // PickBlackValue leaves its result in the setting. Without the analysis that value has to win
    // over the recorded threshold loaded above.
    if (!m_bAnalysis) m_fBlackValue = ProgramSettings.CommercialThreshold;
  }
  // A stored value outside 0 to 2 is ignored and the member keeps its default of 2; the search
  // range is checked the same way.
  if (ProgramSettings.CommercialCut >= 0 && ProgramSettings.CommercialCut <= 2) m_nAction = ProgramSettings.CommercialCut;
  if (ProgramSettings.CommercialSearchRange == 0 || ProgramSettings.CommercialSearchRange == 1)
    m_nSearchRange = ProgramSettings.CommercialSearchRange;
  // The checks have to be set before EnableDialogControls, which reads the analysis check to
  // decide whether the black bar controls are usable.
  FillControls();
  EnableDialogControls(true);
  // Taken last, when m_pTrack is known and before the user can change a marker; Cancel returns to
  // this state.
  BackupRanges(1);
  CenterWindow();
  return TRUE;
}

// Writes the members into the controls. Setting the edit's text raises EN_CHANGE, and m_bFilling
// keeps OnCommand from treating that as typing.
void CCutCommercialDlg::FillControls() {
  m_bFilling = true;
  CheckDlgButton(kSearchAllId, m_nSearchRange == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSearchMarkersId, m_nSearchRange == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kAnalysisId, m_bAnalysis ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kBlackBarsId, m_bBlackBars ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kBlackValueId, BlackValueText(m_fBlackValue).c_str());
  for (int i = 0; i < 3; ++i) CheckDlgButton(kActionIds[i], m_nAction == i ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemText(kSearchId, GetResString(5139));
  m_bFilling = false;
}

// Copies just the two check boxes. The search range and the action are already current, since
// OnCommand updates them at each click.
void CCutCommercialDlg::ReadControls() {
  m_bAnalysis = IsDlgButtonChecked(kAnalysisId) == BST_CHECKED;
  m_bBlackBars = IsDlgButtonChecked(kBlackBarsId) == BST_CHECKED;
  // The black value is the one the field's changes left (kept as they come).
}

// With the stored analysis checked, black value and black bars can't be edited. The check box
// itself is read, not m_bAnalysis, because a click reaches the member no sooner than the next
// ReadControls.
void CCutCommercialDlg::EnableBlackBarControls() {
  const BOOL on = !m_bBusy && IsDlgButtonChecked(kAnalysisId) != BST_CHECKED;
  for (int id : {kBlackBarsId, kBlackValueId, kGetBlackValueId, kBlackValueLabelId})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(on);
}

// Locks the dialog during a search. m_bBusy has to be set first, as EnableBlackBarControls depends
// on it.
void CCutCommercialDlg::EnableDialogControls(bool enable) {
  m_bBusy = !enable;
  if (CWnd* analysis = GetDlgItem(kAnalysisId)) analysis->EnableWindow(m_bAnalysisAvailable && !m_bBusy);
  // The search button is left out on purpose of this list: it stays enabled because PumpForStop
  // takes a click on it as the stop signal.
  for (int id : {IDOK, IDCANCEL, kHelpId, kRemoveMarkersId, kSearchAllId, kSearchMarkersId, kSelectOnlyId, kCutId,
                 kCutDeleteId})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(!m_bBusy);
  EnableBlackBarControls();
}

// Keeps m_fBlackValue within 0 to 255 while the user types. "300" is rewritten to "255" and an
// empty field to "0", whereas "12." stays as typed and counts as 12, so a decimal can be finished.
void CCutCommercialDlg::OnBlackValueChanged() {
  if (m_bFilling) return;
  char text[32] = {};
  GetDlgItemText(kBlackValueId, text, sizeof text);
  const std::string typed = text;
  const double value = typed.empty() ? 0.0 : std::strtod(text, nullptr);
  std::string shown = typed;
  if (typed.empty())
    shown = "0";
  else if (value < 0)
    shown = "0";
  else if (value > 255)
    shown = "255";
  // The text is replaced just when it differs, since replacing it moves the caret; the selection
  // call puts the caret back at the end. The flag stops the EN_CHANGE of this write from entering
  // the method again.
  if (shown != typed) {
    m_bFilling = true;
    SetDlgItemText(kBlackValueId, shown.c_str());
    const int end = static_cast<int>(shown.size());
    SendDlgItemMessage(kBlackValueId, EM_SETSEL, end, end);
    m_bFilling = false;
  }
  m_fBlackValue = static_cast<float>(std::clamp(value, 0.0, 255.0));
}

// Called from within the running search to keep the windows painting. It empties the thread's
// message queue and reports whether the search button was pressed meanwhile.
bool CCutCommercialDlg::PumpForStop() {
  bool stop = false;
  HWND search = GetDlgItem(kSearchId) ? GetDlgItem(kSearchId)->GetSafeHwnd() : nullptr;
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The press is taken out of the queue and not dispatched, so the button doesn't also send a
    // click that could start a new search.
    if (msg.message == WM_LBUTTONDOWN && search && msg.hwnd == search) {
      stop = true;
      continue;
    }
    const bool input = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                       (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST);
    // Other mouse and keyboard input is dropped, so it can't act on the dialog or the main window
    // in the middle of a search or pile up for later.
    if (input) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return stop;
}

// Runs one search from start to end on the calling thread. The search button shows another text
// for that time and gets its usual one back at the end, also when Setup fails.
void CCutCommercialDlg::PerformAdRecognition() {
  ReadControls();
  EnableDialogControls(false);
  SetDlgItemText(kSearchId, GetResString(1975));
  int32_t found = 0;
  if (m_Cut.Setup(m_pMovie, m_pTrack, m_nSearchRange == 0, m_bAnalysis, m_bBlackBars, m_fBlackValue)) {
    // The callback captures this dialog, so it is set for the duration of Run and removed straight
    // afterwards.
    m_Cut.stopButton = [this] { return PumpForStop(); };
    found = m_Cut.Run();
    m_Cut.stopButton = nullptr;
  }
  // Zero, which is also the result when Setup fails, reports that nothing was found. A negative
  // result shows no message and leaves the views as they are.
  if (found == 0) {
    ShowMessageById(3609, RequesterBox::kOk);
  } else if (found > 0) {
    RebuildArrangementCommercialMarkers(m_pMovie, false);
    views::DrawMarkerInAllViews(m_pMovie);
    char text[256];
    std::snprintf(text, sizeof text, GetResString(3608), static_cast<int>(found));
    ShowMessageTyped(text, RequesterBox::kOk);
  }
  EnableDialogControls(true);
  SetDlgItemText(kSearchId, GetResString(5139));
}

// Removes the commercial markers within the chosen search range through a separate CCutCommercial,
// so m_Cut isn't touched. A failed Setup and a range without markers end in the same message.
void CCutCommercialDlg::RemoveAdMarkers() {
  ReadControls();
  CCutCommercial remover;
  if (remover.Setup(m_pMovie, m_pTrack, m_nSearchRange == 0, false, m_bBlackBars, kCommercialDefaultBlackValue) &&
      remover.RemoveCommercialMarkersInRange()) {
    RebuildArrangementCommercialMarkers(m_pMovie, false);
    views::DrawMarkerInAllViews(m_pMovie);
  } else {
    ShowMessageById(3574, RequesterBox::kOk);
  }
}

ServiceSlot<AdPickServices>& AdPickServiceSlot() {
  static ServiceSlot<AdPickServices> slot;
  return slot;
}

// Stores the choices, starts the picker and closes the dialog. The click in the monitor later
// reaches PickBlackValue, and the next OnInitDialog picks up from g_picker and the settings.
void CCutCommercialDlg::OnGetBlackValue() {
  // The picture to pick from is the monitor's; the dialog closes for it.
  std::string question = GetResString(3980);
  question += "\n";
  question += GetResString(3981);
  if (AskTwoChoices(question.c_str(), 2719, 1583) != 1) return;
  ReadControls();
  // Saved although the dialog is about to be cancelled: the next opening reads these settings and
  // shows the same choices again.
  ProgramSettings.CommercialThreshold = m_fBlackValue;
  ProgramSettings.CommercialBlackStripes = m_bBlackBars ? 1 : 0;
  ProgramSettings.CommercialSearchRange = m_nSearchRange;
  ProgramSettings.CommercialCut = m_nAction;
  g_picker = PickerState{true, GetStartMarkerPos(m_pMovie), m_bAnalysis};
  if (auto start = AdPickServiceSlot().Get().startBlackValuePicker) start(m_pMovie);
  // Closing this way also restores the marker backup, so markers found since the opening are
  // dropped.
  OnCancel();
}

namespace {
constexpr DWORD kSearchReaderMode = 2;
}  // namespace

// Opening (1) switches each recording's reader to the search mode and notes its marker pairs. OK
// (2) and Cancel (3) switch the reader back, save the description file and drop the backup; Cancel
// restores the noted pairs before saving.
void CCutCommercialDlg::BackupRanges(int32_t kind) {
  if (!m_pTrack) return;
  for (PlayListEntry* object : ObjectsOf(m_pTrack)) {
    ProjektInfo* media = object->ple_SourceProjekt;
    if (!media || !(ObjectKind(object) & SF_VIDEO)) continue;
    // Several objects can come from the same recording. The map entry makes sure the media is
    // backed up once, and restored once, because the entry is erased after the first object.
    const bool known = m_Backups.count(media) != 0;
    char path[kProjektPathSize] = {};
    GetMediaProjektPath(media, path, sizeof path);
    if (kind == 1) {
      if (known) continue;
      // The search reads the recording's frames in mode 2, as RGB 24.
      if (path[0] && GetProjectReader(media)) ReopenMediaProjectReader(nullptr, media, path, kSearchReaderMode, &MEDIASUBTYPE_RGB24);
      // The entry is created even when no pair exists. Cancel needs it to know that this media has
      // to end up without markers.
      std::vector<BlackSegment>& pairs = m_Backups[media];
      for (MinNode* n = FirstNode(&media->pi_CursorList); n; n = NextNode(n)) {
        MarkerListEntry* m = MarkerOfNode(n);
        if (m->mle_Type != MARKER_COMM_START) continue;
        if (MarkerListEntry* end = FindCommercialPartner(media, m))
          pairs.push_back(BlackSegment{m->mle_StartSample, end->mle_StartSample, 0});
      }
      continue;
    }
    if (!known) continue;
    // Back to the program's reader mode.
    if (path[0] && GetProjectReader(media))
      ReopenMediaProjectReader(nullptr, media, path, MEDIA_READER_FLAGS_FROM_SETTINGS, &MEDIASUBTYPE_RGB24);
    if (kind == 3) {
      // The present markers go first; otherwise restored pairs would be added beside those the
      // search has set.
      DeleteCommercialMarkers(media, false);
      for (const BlackSegment& pair : m_Backups[media]) {
        AddCommercialMarker(media, pair.Start, true, -1);
        AddCommercialMarker(media, pair.End, false, -1);
      }
    }
    SaveVideoDescriptionFile(media);
    m_Backups.erase(media);
  }
}

// Clicks the dialog handles itself return TRUE; the rest, OK and Cancel among them, goes to the
// base class. While m_bFilling is set or without a track, the base class gets the command
// directly.
BOOL CCutCommercialDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_bFilling || !m_pTrack) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  if (id == kBlackValueId && code == EN_CHANGE) {
    OnBlackValueChanged();
    return TRUE;
  }
  if (code != BN_CLICKED) return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  for (int i = 0; i < 3; ++i)
    if (id == kActionIds[i]) {
      m_nAction = i;
      // The three action buttons are switched by hand, so choosing one also has to clear the other
      // two.
      for (int j = 0; j < 3; ++j) CheckDlgButton(kActionIds[j], j == i ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
  if (id == kSearchAllId || id == kSearchMarkersId) {
    m_nSearchRange = id == kSearchMarkersId ? 1 : 0;
    CheckDlgButton(kSearchAllId, m_nSearchRange == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kSearchMarkersId, m_nSearchRange == 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  switch (id) {
    case kAnalysisId:
      EnableBlackBarControls();
      return TRUE;
    case kSearchId:
      // Run dispatches messages while it works, so the busy check keeps a second search from
      // starting inside the first.
      if (!m_bBusy) PerformAdRecognition();
      return TRUE;
    case kRemoveMarkersId:
      RemoveAdMarkers();
      return TRUE;
    case kGetBlackValueId:
      OnGetBlackValue();
      return TRUE;
    case kFrameAnalysisId:
      return TRUE;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Supplies tip texts for controls that are identified by window handle; other notifications go to
// the base class.
BOOL CCutCommercialDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  if (!info || info->hdr.code != TTN_NEEDTEXTA || !(info->uFlags & TTF_IDISHWND))
    return CJXPirv_BeautyDialog::OnNotify(wParam, lParam, result);
  // With TTF_IDISHWND set, idFrom holds the control's window handle and not its id, so the id has
  // to be asked from the window.
  const HWND control = reinterpret_cast<HWND>(info->hdr.idFrom);
  const int id = control && ::IsWindow(control) ? ::GetDlgCtrlID(control) : 0;
  std::string text;
  if (id <= 0 || !JxLoadString(static_cast<UINT>(id), text) || text.empty()) return FALSE;
  // The text is delivered in the request's own buffer, because the local string is gone once this
  // method returns.
  info->lpszText = info->szText;
  // The main window's own tip display shows it beside the control, and the
  // request then gets nothing to show.
  if (ShowTipInMainWindow(text.c_str(), control)) {
    info->szText[0] = '\0';
    if (result) *result = 0;
    return TRUE;
  }
  // Texts longer than the request's buffer are cut.
  std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
  if (result) *result = 0;
  return TRUE;
}

BOOL CCutCommercialDlg::PreTranslateMessage(MSG* msg) {
  // Escape never closes the dialog.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

// Saves the choices, carries out the cut for actions 1 and 2, then accepts the markers. Action 0
// skips the cut and leaves the markers in place.
void CCutCommercialDlg::OnOK() {
  if (!m_pTrack) {
    CJXPirv_BeautyDialog::OnOK();
    return;
  }
  ReadControls();
  ProgramSettings.CommercialSearchRange = m_nSearchRange;
  ProgramSettings.CommercialCut = m_nAction;
  ProgramSettings.CommercialBlackStripes = m_bBlackBars ? 1 : 0;
  ProgramSettings.CommercialThreshold = m_fBlackValue;
  if (m_nAction == 1 || m_nAction == 2) {
    CCutCommercial cutter;
    if (cutter.Setup(m_pMovie, m_pTrack, m_nSearchRange == 0, false, m_bBlackBars, kCommercialDefaultBlackValue)) {
      // With no commercial markers the user is asked first. Any answer but 1 keeps the dialog open
      // with its backup intact, so Cancel can still restore the markers; the settings above are
      // already stored by then.
      if (cutter.CountCommercialMarkers() == 0 &&
          AskTwoChoices(GetResString(5140), 2719, 1583) != 1)
        return;
      cutter.CutAllCommercials(m_nAction == 2);
      CreateUndoProjekt(m_pMovie);
      ++m_pMovie->pi_ChangeCount;
      views::RedrawProjektViews(m_pMovie, 1);
    }
  }
  // Kind 2 drops the backup without restoring it, which makes the marker changes final.
  BackupRanges(2);
  CJXPirv_BeautyDialog::OnOK();
}

void CCutCommercialDlg::OnCancel() {
  // Escape arrives here as well; only the Cancel button closes.
  if (m_bBusy) return;
  // The media's own markers are put back first, so that the movie's commercial markers are rebuilt
  // and redrawn from the restored state.
  BackupRanges(3);
  if (m_pMovie) {
    RebuildArrangementCommercialMarkers(m_pMovie, false);
    views::DrawMarkerInAllViews(m_pMovie);
  }
  CJXPirv_BeautyDialog::OnCancel();
}

// Returns the runner that was set before, so a caller can put it back afterwards.
AdDialogRunner SetAdDialogRunner(AdDialogRunner runner) {
  AdDialogRunner before = g_runner;
  g_runner = runner;
  return before;
}

// Stops playback of the movie, then insists on a current object that belongs to this movie, is
// selected and holds video; otherwise a message is shown and no dialog opens.
void ShowAdRecognitionDialog(ProjektInfo* movie) {
  if (!movie) return;
  if (playback::IsPlaying(movie)) StopPlayback(0);
  PlayListEntry* object = shell::GetCurrentObject();
  if (!object || GetProjektOfObject(object) != movie || !(object->ple_Flags & PLE_SELECTED) ||
      !(ObjectKind(object) & SF_VIDEO)) {
    const std::string format = GetResString(5643), kind = GetResString(1899);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), kind.c_str());
    ShowMessageTyped(text, RequesterBox::kOk);
    return;
  }
  CCutCommercialDlg dialog(movie, AfxGetMainWnd());
  if (g_runner)
    g_runner(dialog);
  else
    dialog.DoModal();
}

// Accepts uncompressed 24-bit pictures, stored bottom-up or top-down. A click at (100, 50) in a
// large picture averages columns 92 to 107 and rows 46 to 53, which is 384 channel values.
int32_t AverageBlackValue(const BITMAPINFOHEADER* picture, POINT point) {
  if (!picture || picture->biBitCount != 24 || picture->biCompression != BI_RGB) return -1;
  const int w = picture->biWidth, h = std::abs(picture->biHeight);
  if (point.x < 0 || point.y < 0 || point.x >= w || point.y >= h) return -1;
  // Rows are padded to a multiple of four bytes: 10 pixels take 30 bytes and a stride of 32.
  const int stride = ((w * 24 + 31) / 8) & ~3;
  const auto* bits = reinterpret_cast<const uint8_t*>(picture) + picture->biSize + picture->biClrUsed * 4;
  // Near the left or top edge the block is shifted, not shrunk: a click at x = 3 still covers
  // columns 0 to 15. At the right and bottom it is cut short, the end values being exclusive.
  const int x0 = std::max(0, static_cast<int>(point.x) - 8), y0 = std::max(0, static_cast<int>(point.y) - 4);
  const int x1 = std::min(x0 + 16, w - 1), y1 = std::min(y0 + 8, h - 1);
  double sum = 0;
  long count = 0;
  for (int y = y0; y < y1; ++y) {
    // Rows of a bottom-up picture are stored from its last row.
    const int row = picture->biHeight > 0 ? h - 1 - y : y;
    const uint8_t* p = bits + static_cast<size_t>(row) * stride + 3 * static_cast<size_t>(x0);
    for (int x = x0; x < x1; ++x, p += 3) {
      sum += p[0] + p[1] + p[2];
      count += 3;
    }
  }
  // A picture one pixel wide or high gives an empty block; the mean is then 0 and the result 2.
  const double mean = count ? sum / count : 0;
  // A mean of 14.6 becomes 16.6 and rounds to 17; a mean of 254 would become 256 and is held at
  // 255.
  return static_cast<int32_t>(std::lround(std::min(mean + 2.0, 255.0)));
}

// Rebuilds what the monitor shows, so that the click, given in monitor coordinates, can be used
// unchanged. Every false return leaves the setting as it was.
bool PickBlackValue(ProjektInfo* movie, POINT point, SIZE videoArea) {
  if (!movie || videoArea.cx <= 0 || videoArea.cy <= 0) return false;
  if (point.x < 0 || point.y < 0 || point.x >= videoArea.cx || point.y >= videoArea.cy) return false;
  // A negative start marker position falls back to the movie's beginning.
  const int32_t at = std::max(GetStartMarkerPos(movie), 0);
  const BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVI(movie, at, 0);
  if (!frame || frame->biBitCount != 24 || frame->biWidth <= 0 || frame->biHeight == 0) return false;
  // The frame drawn to the monitor's video area (nearest pixels).
  const int w = videoArea.cx, h = videoArea.cy;
  const int fw = frame->biWidth, fh = std::abs(frame->biHeight);
  const int stride = ((w * 24 + 31) / 8) & ~3, frameStride = ((fw * 24 + 31) / 8) & ~3;
  std::vector<uint8_t> picture(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(picture.data());
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const auto* source = reinterpret_cast<const uint8_t*>(frame) + frame->biSize + frame->biClrUsed * 4;
  for (int y = 0; y < h; ++y) {
    // Scaling by whole-number division: with 576 frame rows on 288 monitor rows, row 100 takes
    // frame row 200.
    const int fy = y * fh / h;
    // The copy is written top-down, matching the negative height in its header, so a bottom-up
    // frame is turned over here.
    const int frameRow = frame->biHeight > 0 ? fh - 1 - fy : fy;
    uint8_t* out = picture.data() + sizeof(BITMAPINFOHEADER) + static_cast<size_t>(y) * stride;
    for (int x = 0; x < w; ++x)
      std::memcpy(out + 3 * x, source + static_cast<size_t>(frameRow) * frameStride + 3 * static_cast<size_t>(x * fw / w), 3);
  }
  const int32_t value = AverageBlackValue(header, point);
  if (value < 0) return false;
  ProgramSettings.CommercialThreshold = static_cast<float>(value);
  return true;
}
