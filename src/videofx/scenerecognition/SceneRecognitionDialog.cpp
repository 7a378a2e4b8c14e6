/*
 * Runs a dialog that finds scene changes in the source media of one movie object, lists them and
 * splits the object there. The scenes live as markers in the media's cursor list; the list
 * control, the movie's own scene markers and the two picture monitors are refreshed from it after
 * a change. Detection runs inside StartDetection, while the dialog, registered as recognition
 * listener, receives progress and lets the user stop. Two position scales are in use: the range,
 * the list rows and the selected scene are source positions, while splitting and scrolling need
 * them converted to arrangement positions through the object. A small second dialog asks about
 * each cut in the manual mode.
 */
#include "videofx/scenerecognition/SceneRecognitionDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "formats/services/FormatServices.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/Ranges.h"
#include "video/geometry/AspectRatio.h"

namespace {

constexpr const char* kSkinFile = "CSceneRecognitionDialog.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
// Both monitors share this box of 180 by 144, a shape of 1.25, which is why SetupMonitors changes
// over from one inset to the other at that ratio.
constexpr int kMonitorWidth = 180;
constexpr int kMonitorHeight = 144;

struct Named {
  const char* name;
  int id;
};
// Pairs the control names used by the skin with the dialog's numeric ids. The sensitivity slider
// is missing here because OnInitDialog enters it separately, together with its window object.
constexpr Named kNames[] = {
    {"IDC_STATIC_TITLE_CAPTION", kCaptionId},
    {"IDC_LIST_SCENES", CSceneRecognitionDialog::kListId},
    {"IDC_SCENEFIND_AUTO", CSceneRecognitionDialog::kAutomaticId},
    {"IDC_SCENEFIND_MANUAL", CSceneRecognitionDialog::kManualId},
    {"IDC_SCENE_FIND", CSceneRecognitionDialog::kStartId},
    {"IDC_PROG_FIND", CSceneRecognitionDialog::kProgressId},
    {"IDC_SR_TXT_MONITOR1", 986},
    {"IDC_SR_TXT_MONITOR2", 987},
    {"IDC_SR_TXT_EXPLAIN", CSceneRecognitionDialog::kExplainId},
    {"IDC_TXT_COUNT_CHANGES", CSceneRecognitionDialog::kCountId},
    {"IDC_SR_CHECK_RANGE", CSceneRecognitionDialog::kRangeId},
    {"IDC_SR_CHECK_CUT_SELECTED", CSceneRecognitionDialog::kCutSelectedId},
    {"IDC_SR_CHECK_CUT_ALL", CSceneRecognitionDialog::kCutAllId},
    {"IDC_SR_CHECK_CREATE_TAKES", CSceneRecognitionDialog::kTakesId},
    {"IDC_DELETE_THIS", CSceneRecognitionDialog::kDeleteThisId},
    {"IDC_SR_CLEAR", CSceneRecognitionDialog::kClearId},
    {"IDC_SR_CORRECTION", CSceneRecognitionDialog::kCorrectionId},
    {"IDC_SR_ZOOM_OUT", CSceneRecognitionDialog::kZoomOutId},
    {"IDC_SR_ZOOM_IN", CSceneRecognitionDialog::kZoomInId},
    {"IDC_TEXT_SENSITIVITY", CSceneRecognitionDialog::kSensitivityTextId},
    {"IDC_SR_TXT_SENSITIVITY", 988},
    {"IDOK", IDOK},
};

// The cast holds only as long as the list node sits at the very start of a MarkerListEntry; moving
// it within the record would break each walk over pi_CursorList here.
MarkerListEntry* MarkerOfNode(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }

// While this is null, ManualSceneCut opens the real question dialog; otherwise the function set
// here gives the answer.
SceneQuestionRunner g_questionRunner = nullptr;

}  // namespace

// The question ManualSceneCut puts for each cut. It changes nothing itself: its answer is the code
// handed to EndDialog, which comes back from DoModal.
IMPLEMENT_DYNAMIC(CSceneFourReq, CJXPirv_BeautyDialog)

CSceneFourReq::CSceneFourReq(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

// Enters the control names before the skin is loaded, then moves the window relative to the scene
// dialog. If the parent is no CJX_BeautyDialog, the window stays where it was created.
BOOL CSceneFourReq::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry("IDC_STATIC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_FOUND", 1009, nullptr, nullptr);
  AddControlEntry("IDC_CUT_THIS", 197, nullptr, nullptr);
  AddControlEntry("IDC_NEXT_SCENE", 1217, nullptr, nullptr);
  AddControlEntry("IDC_CUT_ALL_FURTHER", 399, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  if (LoadDialogSkin("CSceneFourReq.ini", false, kSkinFolder))
    ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // Below the scene dialog: its left edge, the top of its content at the
  // bottom of the scene dialog's content.
  if (CWnd* owner = GetParent()) {
    RECT mine{}, below{}, frame{};
    GetWindowRect(&mine);
    if (auto* scene = dynamic_cast<CJX_BeautyDialog*>(owner)) {
      scene->GetClientScreenRect(&below);
      scene->GetWindowRect(&frame);
      RECT content{};
      GetClientScreenRect(&content);
      // The height of this dialog's own title part is taken off, so that its content, not its
      // frame, begins at the edge. With the owner's content ending at 600, this window at 100 and
      // its content at 130, top becomes 570 and the content starts at 600.
      const int top = below.bottom - (content.top - mine.top);
      SetWindowPos(nullptr, frame.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
  return TRUE;
}

// Turns the three buttons into result codes. Cancel is left to the base class and reaches the
// caller as IDCANCEL, which ends the manual run.
BOOL CSceneFourReq::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case 197: EndDialog(kCutThis); return TRUE;
      case 1217: EndDialog(kNextScene); return TRUE;
      case 399: EndDialog(kCutAllFurther); return TRUE;
      default: break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Returns the runner that was set before, so a caller can put it back afterwards. Passing null
// brings the question dialog back.
SceneQuestionRunner SetSceneQuestionRunner(SceneQuestionRunner runner) {
  SceneQuestionRunner before = g_questionRunner;
  g_questionRunner = runner;
  return before;
}

// Three members carry special values: m_nSelectedScene is 0 when no scene is selected,
// m_nDrawnPosition is negative when the monitors are black, and m_dUserFactor counts only when
// above 0, once the user has moved the slider.
IMPLEMENT_DYNAMIC(CSceneRecognitionDialog, CJXPirv_BeautyDialog)

CSceneRecognitionDialog::CSceneRecognitionDialog(PlayListEntry* object, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pObject(object) {}

// WM_DESTROY gives up the listener as well; this covers a dialog object that goes away without
// that message. The comparison keeps a listener registered by somebody else in place.
CSceneRecognitionDialog::~CSceneRecognitionDialog() {
  if (GetSceneRecognitionListener() == this) SetSceneRecognitionListener(nullptr);
}

// The order matters: the range must be set up before SetupMonitors, which may fetch a picture at
// the range start, and before the search for the starting factor. The list columns must exist
// before FillSceneList writes into them.
BOOL CSceneRecognitionDialog::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  for (const Named& n : kNames) AddControlEntry(n.name, n.id, nullptr, nullptr);
  AddControlEntry("IDC_SLIDER_SENSITIVITY", kSensitivityId, &m_Sensitivity, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder))
    ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  m_List.SubclassDlgItem(kListId, this);
  m_List.InsertColumn(0, GetResString(2528), LVCFMT_LEFT, 100);
  m_List.InsertColumn(1, GetResString(2529), LVCFMT_LEFT, kPositionColumnWidth);
  SetupDetectionRange();
  SetupMonitors();
  CheckDlgButton(kCutAllId, BST_CHECKED);
  // The recognition gets its object before FillSceneList runs, since the marker positions are
  // worked out with m_Recognition.frameRate.
  m_Recognition.SetObject(m_pObject);
  // The correction is offered only for markers other producers were unsure of.
  bool uncertain = false;
  ProjektInfo* media = m_pObject ? m_pObject->ple_SourceProjekt : nullptr;
  for (MinNode* n = media ? FirstNode(&media->pi_CursorList) : nullptr; n; n = NextNode(n)) {
    const SceneCutInfo* info = SceneCutOf(MarkerOfNode(n));
    if (IsSceneMarker(MarkerOfNode(n)) && info && (info->Flags & SCENE_UNCERTAIN)) uncertain = true;
  }
  if (uncertain) {
    char text[1024] = {};
    GetDlgItemText(kExplainId, text, sizeof text);
    SetDlgItemText(kExplainId, (std::string(text) + GetResString(1972)).c_str());
    if (CWnd* correction = GetDlgItem(kCorrectionId)) {
      correction->ShowWindow(SW_SHOW);
      correction->EnableWindow(TRUE);
    }
  } else if (CWnd* correction = GetDlgItem(kCorrectionId)) {
    correction->ShowWindow(SW_HIDE);
  }
  // The caption is read back from the window and extended by the object's name, so the title keeps
  // whatever text the dialog already had.
  char caption[128] = {};
  ::GetWindowText(GetSafeHwnd(), caption, sizeof caption);
  char title[256];
  std::snprintf(title, sizeof title, "%s: %s", caption, m_pObject ? m_pObject->ple_Name : "");
  SetWindowText(title);
  SetDlgItemText(kCountId, "0");
  FillSceneList();
  // The fader starts at the factor of the range's first scene.
  double factor = kSceneCandidateFactor;
  for (MinNode* n = media ? FirstNode(&media->pi_CursorList) : nullptr; n; n = NextNode(n)) {
    MarkerListEntry* m = MarkerOfNode(n);
    if (IsSceneMarker(m) && SceneCutOf(m) && m->mle_StartSample > m_nRangeFrom) {
      factor = SceneCutOf(m)->Factor;
      break;
    }
  }
  if (m_Sensitivity.GetSafeHwnd()) m_Sensitivity.SetRange(kSceneSensitivityMin, kSceneSensitivityMax, 70);
  ShowSensitivity(factor);
  SetSceneRecognitionListener(this);
  CenterWindow();
  return TRUE;
}

// Returns width divided by height, or 0 when there is no media or no picture can be had;
// SetupMonitors then leaves the whole box to the picture.
double CSceneRecognitionDialog::PictureAspectRatio() const {
  ProjektInfo* media = m_pObject ? m_pObject->ple_SourceProjekt : nullptr;
  if (!media) return 0;
  // The media's display aspect, which its reader tells when it is not yet
  // known; the stored pixels' shape only when that is missing or senseless.
  const double display = GetProjectAspectRatio(media);
  if (display >= 0.1 && display <= 10) return display;
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  // The millisecond is added before the fraction is dropped, so a position that works out at 39.96
  // ms asks for 40 and not for 39.
  const int64_t ms = static_cast<int64_t>(ProjectSamplesToMs(&time, m_nRangeFrom) + 1);
  IJXVideoFrame* frame = nullptr;
  if (FAILED(GetObjectVideoFrame(media, ms, &frame, 0, __FILE__, __LINE__)) || !frame) return 0;
  double ratio = 0;
  // A DIB with its top row first has a negative height, hence the test against 0 and the absolute
  // value in the division.
  if (const BITMAPINFOHEADER* dib = frame->GetColorLpbi(); dib && dib->biWidth > 0 && dib->biHeight != 0)
    ratio = static_cast<double>(dib->biWidth) / std::abs(dib->biHeight);
  frame->Release();
  return ratio;
}

// Needs m_nRangeFrom from SetupDetectionRange and fills m_rcMonitor, which both the invalidating
// and the painting code use.
void CSceneRecognitionDialog::SetupMonitors() {
  // Each monitor is a box of 180 × 144 on the centre of its frame; the
  // picture keeps its shape inside it, filling the width of a wide picture
  // and the height of a narrow one.
  const double ratio = PictureAspectRatio();
  int insetX = 0, insetY = 0;
  // For 16:9, 180 / 1.778 gives a picture about 101 high, so 21 rows stay free above and below. A
  // square picture takes the other branch: (180 - 144) / 2 leaves 18 columns free at each side.
  if (ratio >= 1.25)
    insetY = static_cast<int>((kMonitorHeight - kMonitorWidth / ratio) * 0.5);
  else if (ratio > 0)
    insetX = static_cast<int>((kMonitorWidth - ratio * kMonitorHeight) * 0.5);
  for (int i = 0; i < 2; ++i) {
    RECT r{};
    if (CWnd* frame = GetDlgItem(i == 0 ? kMonitor1Id : kMonitor2Id)) {
      frame->GetWindowRect(&r);
      ScreenToClient(&r);
    }
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    m_rcMonitor[i] = RECT{cx - kMonitorWidth / 2 + insetX, cy - kMonitorHeight / 2 + insetY,
                          cx + kMonitorWidth / 2 - insetX, cy + kMonitorHeight / 2 - insetY};
  }
}

// Works out which part of the object is analysed, from the movie's start and end markers and the
// range box, and stores it as source positions. It runs when the dialog opens and again on each
// click on the box. Without a movie the range stays as it was.
void CSceneRecognitionDialog::SetupDetectionRange() {
  ProjektInfo* movie = m_pObject ? GetProjektOfObject(m_pObject) : nullptr;
  if (!movie) return;
  int32_t s = GetStartMarkerPos(movie), e = GetEndMarkerPos(movie);
  if (s < 0 || e < 0) {
    // Without them both are set: at the first object's start and the end of the last.
    s = GetFirstObjectStartTime(movie);
    e = GetEndOfLastObject(movie, false);
    for (int32_t type : {MARKER_START, MARKER_END})
      if (!FindCursorEntry(movie, type, nullptr)) {
        CursorPosition where{type == MARKER_START ? s : e, ""};
        NewCursorEntry(movie, type, &where, nullptr);
      }
    SetStartAndEndMarkers(movie, s, e);
  }
  const int32_t a = m_pObject->ple_StartZeit, b = m_pObject->ple_EndZeit;
  int text = 2766;
  bool enabled = false;
  // The whole object is the default, and the branches narrow it to its overlap with the marked
  // range. For an object from 100 to 500, markers at 50 and 300 give 100 to 300, markers at 200
  // and 300 give exactly that, and markers at 200 and 900 give 200 to 500. A range that covers the
  // object or misses it offers no choice, so the box is disabled.
  int32_t from = a, to = b;
  if (s < a && e >= a && e < b) {
    text = 1973, enabled = true, to = e;
  } else if (s < a || s >= b) {
    text = 2766, enabled = false;
  } else if (e < b) {
    text = 2766, enabled = true, from = s, to = e;
  } else {
    text = 2767, enabled = true, from = s;
  }
  SetDlgItemText(kRangeId, GetResString(text));
  if (CWnd* box = GetDlgItem(kRangeId)) box->EnableWindow(enabled);
  // The narrowed range counts only if the box is both usable and ticked; otherwise the object's
  // full length is used.
  if (!(enabled && IsDlgButtonChecked(kRangeId) == BST_CHECKED)) from = a, to = b;
  m_nRangeFrom = ArrangementToSourcePos(m_pObject, from);
  m_nRangeTo = ArrangementToSourcePos(m_pObject, to);
}

// Rebuilds the rows from the media's markers. A row appears only for a confirmed cut inside the
// part of the media the object shows, with the start included and the end excluded. CountSceneCuts
// applies the same test and must be changed together with this one.
void CSceneRecognitionDialog::FillSceneList() {
  if (!m_List.GetSafeHwnd() || !m_pObject) return;
  m_List.DeleteAllItems();
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  ProjektInfo* movie = GetProjektOfObject(m_pObject);
  // The time codes follow the movie's time settings, and the media's own only when the object
  // belongs to no movie.
  const ProjectTimeInfo time = GetProjektTimeInfo(movie ? movie : media);
  int row = 0;
  for (MinNode* n = media ? FirstNode(&media->pi_CursorList) : nullptr; n; n = NextNode(n)) {
    MarkerListEntry* m = MarkerOfNode(n);
    if (!IsSceneMarker(m)) continue;
    const int32_t p = GetSceneMarkerPosition(m, media, m_Recognition.frameRate, nullptr);
    if (p < m_pObject->ple_StartSample || p >= m_pObject->ple_EndSample || !IsSceneCutMarker(m)) continue;
    char name[64];
    std::snprintf(name, sizeof name, "%s %d", GetResString(2528), row + 1);
    const int item = m_List.InsertItem(row, name);
    // The row carries the source position, by which the other methods find the scene again. The
    // row number would not do, as it changes with each refill.
    m_List.SetItemData(item, static_cast<DWORD_PTR>(p));
    int32_t h = 0, mi = 0, sec = 0, fr = 0;
    PositionToHMSF(&time, p, &h, &mi, &sec, &fr);
    char code[32];
    std::snprintf(code, sizeof code, "%02d:%02d:%02d:%02d", h, mi, sec, fr);
    m_List.SetItemText(item, 1, code);
    ++row;
  }
  char count[16];
  std::snprintf(count, sizeof count, "%d", row);
  SetDlgItemText(kCountId, count);
  if (row == 0) m_nSelectedScene = 0;
  FitPositionColumn();
}

void CSceneRecognitionDialog::FitPositionColumn() {
  RECT inside{};
  if (!m_List.GetSafeHwnd() || !::GetClientRect(m_List.GetSafeHwnd(), &inside) || inside.right <= 0) return;
  // The positions are short time codes: the column ends at the list's edge
  // where the list is narrower than the two columns, so no sideways bar
  // offers the column's empty end.
  const int width = std::max(1, std::min<int>(kPositionColumnWidth, inside.right - m_List.GetColumnWidth(0)));
  if (m_List.GetColumnWidth(1) != width) m_List.SetColumnWidth(1, width);
}

// Shows a factor without taking it for the user's choice: m_dUserFactor is not touched. The
// displayed figure runs against the factor, so a factor of 3.0 reads 7.0 and a higher figure
// stands for a lower factor.
void CSceneRecognitionDialog::ShowSensitivity(double factor) {
  if (m_Sensitivity.GetSafeHwnd()) m_Sensitivity.SetValueEx(SceneSensitivityOfFactor(factor), false, true);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 10.0 - factor);
  SetDlgItemText(kSensitivityTextId, text);
}

// Applies a slider position at once to the scenes in the object's part of the media. The factor is
// also remembered, so that StartDetection can give it to the scenes of a later run.
void CSceneRecognitionDialog::OnSensitivity(int32_t position) {
  if (!m_pObject || m_bBusy) return;
  const double factor = SceneFactorOfSensitivity(position);
  char text[32];
  // The text is derived from the slider position rather than from the factor, clamped to the
  // slider's limits: position 75 reads 6.5.
  std::snprintf(text, sizeof text, "%.1f", (std::clamp(position, kSceneSensitivityMin, kSceneSensitivityMax) - 10) * 0.1);
  SetDlgItemText(kSensitivityTextId, text);
  m_dUserFactor = factor;
  SetSceneFactorInRange(m_pObject->ple_SourceProjekt, m_pObject->ple_StartSample, m_pObject->ple_EndSample, factor);
  // Only the number of cuts is compared. While it stays the same, the list and the views are not
  // rebuilt, which spares them a refresh on each small slider movement.
  if (CountSceneCuts() == m_List.GetItemCount()) return;
  // Another set of cuts: the markers and the list show it, keeping the chosen
  // scene or going on to the next cut after it.
  const int32_t selected = m_nSelectedScene;
  RedrawSceneMarkers();
  FillSceneList();
  int row = -1;
  for (int i = 0; i < m_List.GetItemCount() && row < 0; ++i)
    if (static_cast<int32_t>(m_List.GetItemData(i)) >= selected && selected > 0) row = i;
  if (row >= 0) SelectRow(row);
}

// Counts by the same rule as FillSceneList. If the two differed, OnSensitivity would see a change
// each time and refill the list without need.
int CSceneRecognitionDialog::CountSceneCuts() {
  ProjektInfo* media = m_pObject ? m_pObject->ple_SourceProjekt : nullptr;
  int count = 0;
  for (MinNode* n = media ? FirstNode(&media->pi_CursorList) : nullptr; n; n = NextNode(n)) {
    MarkerListEntry* m = MarkerOfNode(n);
    if (!IsSceneMarker(m)) continue;
    const int32_t p = GetSceneMarkerPosition(m, media, m_Recognition.frameRate, nullptr);
    if (p >= m_pObject->ple_StartSample && p < m_pObject->ple_EndSample && IsSceneCutMarker(m)) ++count;
  }
  return count;
}

// Also sets m_bBusy, which makes OnCommand and OnOK refuse work during a run. The start, automatic
// and manual buttons are not in the set, because PumpUntilStop needs clicks on them as the stop
// signal.
void CSceneRecognitionDialog::EnableControls(bool enable) {
  m_bBusy = !enable;
  for (int id : {kRangeId, kDeleteThisId, kClearId, kCutSelectedId, kCutAllId, kTakesId, kSensitivityId,
                 kSensitivityTextId, kZoomInId, kZoomOutId, IDOK})
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

// Replaces the scenes of the current range by a new analysis and returns when that ends. The old
// markers go first, and the movie and the list are refreshed at once, so that scenes shown during
// the run come from this run.
void CSceneRecognitionDialog::StartDetection() {
  DrawMonitors(-1);
  EnableControls(false);
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  ProjektInfo* movie = GetProjektOfObject(m_pObject);
  DeleteSceneMarkersInRange(media, m_nRangeFrom, m_nRangeTo, false);
  if (movie) RebuildArrangementSceneMarkers(movie);
  FillSceneList();
  SetDlgItemText(kStartId, GetResString(1975));
  m_Recognition.AnalyseRange(m_nRangeFrom, m_nRangeTo, nullptr, false);
  // The new scenes are confirmed at the sensitivity the user chose.
  if (m_dUserFactor > 0) SetSceneFactorInRange(media, m_nRangeFrom, m_nRangeTo, m_dUserFactor);
  SetDlgItemText(kStartId, GetResString(1974));
  SetDlgItemText(kProgressId, "");
  // Reset to a value no percentage takes, so that the next run shows its first figure even if that
  // is 0.
  m_nProgress = -1;
  if (movie) {
    RebuildArrangementSceneMarkers(movie);
    views::DrawMarkerInAllViews(movie);
  }
  FillSceneList();
  EnableControls(true);
}

// Works once per dialog, and the manual way is closed from then on as well. A detection is started
// only if needed, then the object is split at the cuts without questions.
void CSceneRecognitionDialog::AutomaticSceneCut() {
  if (m_bAutomaticDone) return;
  ProjektInfo* movie = GetProjektOfObject(m_pObject);
  SetDlgItemText(kAutomaticId, GetResString(1975));
  if (CWnd* manual = GetDlgItem(kManualId)) manual->EnableWindow(FALSE);
  const int32_t from = SourceToArrangementPos(m_pObject, m_nRangeFrom);
  const int32_t to = SourceToArrangementPos(m_pObject, m_nRangeTo);
  // The detection runs only when the movie shows no scene after the range start.
  if (movie && !FindSceneMarkerAfter(movie, from - 1, m_Recognition.frameRate, m_pObject)) {
    m_pObject->ple_Flags |= PLE_SELECTED;  // the movie shows the markers of its selected objects
    // StartDetection returns no result, so a run that was stopped early goes on below just like a
    // complete one, with the cuts present by then.
    StartDetection();
  }
  SetDlgItemText(kAutomaticId, GetResString(5129));
  if (CWnd* automatic = GetDlgItem(kAutomaticId)) automatic->EnableWindow(FALSE);
  m_bAutomaticDone = true;
  if (movie && CountSceneCutsInRange(movie, from, to) > 0) {
    SplitObjectAtScenes(m_pObject, m_nRangeFrom, m_nRangeTo, m_Recognition.frameRate, true);
    views::RedrawProjektViews(movie, 1);
    ShowMessageById(2078, RequesterBox::kOk);
  } else {
    ShowMessageById(2076, RequesterBox::kOk);
  }
}

// Walks through the cuts of the range in order, shows each in the monitors and splits where the
// user agrees. Like the automatic way it works once per dialog. Splits are made immediately, so
// cancelling halfway keeps those already done.
void CSceneRecognitionDialog::ManualSceneCut() {
  if (m_bManualDone) return;
  ProjektInfo* movie = GetProjektOfObject(m_pObject);
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  // Disabled before the detection on purpose: PumpUntilStop takes a disabled automatic button as
  // the sign that a click on the manual button means stop.
  if (CWnd* automatic = GetDlgItem(kAutomaticId)) automatic->EnableWindow(FALSE);
  SetDlgItemText(kManualId, GetResString(1975));
  const int32_t from = SourceToArrangementPos(m_pObject, m_nRangeFrom);
  if (movie && !FindSceneMarkerAfter(movie, from - 1, m_Recognition.frameRate, m_pObject)) {
    m_pObject->ple_Flags |= PLE_SELECTED;
    StartDetection();
  }
  SetDlgItemText(kManualId, GetResString(5130));
  if (CWnd* manual = GetDlgItem(kManualId)) manual->EnableWindow(FALSE);
  m_bManualDone = true;
  // Every scene marker of the range counts, confirmed or not.
  int32_t k = 0;
  for (MinNode* n = FirstNode(&media->pi_CursorList); n; n = NextNode(n))
    if (IsSceneMarker(MarkerOfNode(n)) && MarkerOfNode(n)->mle_StartSample >= m_nRangeFrom &&
        MarkerOfNode(n)->mle_StartSample < m_nRangeTo)
      ++k;
  if (k == 0) {
    ShowMessageById(2076, RequesterBox::kOk);
    return;
  }
  // The pieces are numbered from 1. After two cuts the left pieces have 1 and 2, and the remainder
  // gets 3 after the loop.
  int32_t handled = 0, part = 1;
  bool ask = true, cutOne = false;
  PlayListEntry* piece = m_pObject;
  MarkerListEntry* marker = FindSceneMarkerAfter(media, m_nRangeFrom - 1, m_Recognition.frameRate, nullptr);
  while (marker && handled < k) {
    MarkerListEntry* next = NextSceneMarker(marker);
    if (!IsSceneCutMarker(marker)) {
      marker = next;
      continue;
    }
    const int32_t p = GetSceneMarkerPosition(marker, media, m_Recognition.frameRate, nullptr);
    // Ending the loop here relies on the markers following one another in rising position.
    if (p >= m_nRangeTo) break;
    DrawMonitors(p);
    // This answer applies without a question once the user has chosen to cut everything further,
    // because ask is then false.
    int answer = CSceneFourReq::kCutThis;
    if (ask) {
      if (g_questionRunner) {
        answer = g_questionRunner(this);
      } else {
        CSceneFourReq question(this);
        answer = static_cast<int>(question.DoModal());
      }
    }
    if (answer == IDCANCEL) break;
    if (answer == CSceneFourReq::kCutThis || answer == CSceneFourReq::kCutAllFurther) {
      if (answer == CSceneFourReq::kCutAllFurther) ask = false;
      // The conversion goes through the current piece, which after a split is the right-hand part.
      // A position on the edge of the piece is passed over, since there would be nothing on one
      // side.
      const int32_t at = SourceToArrangementPos(piece, p);
      if (movie && at > piece->ple_StartZeit && at < piece->ple_EndZeit) {
        // The linked object is looked up and split while the piece still has its old length, and
        // at the same arrangement position, so that both are divided at the same point.
        if (PlayListEntry* below = GetLinkedObjectBelow(movie, piece)) SplitObject(below, at);
        if (PlayListEntry* right = SplitObject(piece, at)) {
          SetNumberedObjectName(piece, part++);
          RenewGroupIdsOfMarkedObjects(movie);
          piece = right;
          cutOne = true;
        }
      }
    }
    // A scene the user passes over counts as well. Unconfirmed markers do not, though they are
    // part of k: with 8 markers, the second answered cut shows 25 %.
    ++handled;
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(100 * handled / k));
    SetDlgItemText(kProgressId, text);
    marker = next;
  }
  if (cutOne) {
    SetNumberedObjectName(piece, part);
    if (movie) views::RedrawProjektViews(movie, 1);
  }
  ShowMessageById(5128, RequesterBox::kOk);
}

// Deletes the scene of the selected row from the media, then refreshes the list and the movie. The
// position is read from the row beforehand, because the refill discards the rows; it then serves
// to find the following cut. Deleting 200 out of 100, 200 and 300 selects 300.
void CSceneRecognitionDialog::DeleteSelectedMarker() {
  const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  const int32_t p = static_cast<int32_t>(m_List.GetItemData(row));
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  for (MinNode* n = FirstNode(&media->pi_CursorList); n; n = NextNode(n)) {
    MarkerListEntry* m = MarkerOfNode(n);
    if (IsSceneMarker(m) && GetSceneMarkerPosition(m, media, m_Recognition.frameRate, nullptr) == p) {
      DeleteCursorEntry(media, m);
      break;
    }
  }
  FillSceneList();
  ProjektInfo* movie = GetProjektOfObject(m_pObject);
  if (movie) {
    RebuildArrangementSceneMarkers(movie);
    views::DrawMarkerInAllViews(movie);
  }
  if (MarkerListEntry* next = FindSceneCutAfter(media, p, m_Recognition.frameRate, nullptr)) {
    const int32_t at = GetSceneMarkerPosition(next, media, m_Recognition.frameRate, nullptr);
    for (int i = 0; i < m_List.GetItemCount(); ++i)
      if (static_cast<int32_t>(m_List.GetItemData(i)) == at) SelectRow(i);
  }
}

// Brings the list, the marker highlight, the monitors and the movie view to the scene of one row.
// Rows out of range are ignored.
void CSceneRecognitionDialog::SelectRow(int row) {
  if (row < 0 || row >= m_List.GetItemCount()) return;
  // Changing the state sends LVN_ITEMCHANGED, through which OnNotify may enter this method again
  // before m_nSelectedScene is updated. The inner call finds the row already selected, so the
  // state change does not repeat.
  m_List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_List.EnsureVisible(row, FALSE);
  const int32_t p = static_cast<int32_t>(m_List.GetItemData(row));
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  // The old highlight is removed before the new one is set. Both can be the same scene, and the
  // reverse order would leave it without highlight.
  if (m_nSelectedScene) SetSceneMarkerHighlight(media, m_nSelectedScene, m_Recognition.frameRate, false);
  SetSceneMarkerHighlight(media, p, m_Recognition.frameRate, true);
  m_nSelectedScene = p;
  DrawMonitors(p);
  if (ProjektInfo* movie = GetProjektOfObject(m_pObject)) views::ScrollActiveView(movie, SourceToArrangementPos(m_pObject, p));
}

// The movie's active view zooms and brings the selected scene into sight,
// the start marker when no scene is selected.
void CSceneRecognitionDialog::ZoomMovieView(bool in) {
  ProjektInfo* movie = GetProjektOfObject(m_pObject);
  if (!movie) return;
  views::ZoomActiveView(movie, in);
  views::ScrollActiveView(movie, m_nSelectedScene ? SourceToArrangementPos(m_pObject, m_nSelectedScene)
                                                  : GetStartMarkerPos(movie));
}

// Only notes the position and invalidates the two boxes; the painting happens in WindowProc. A
// negative position turns the monitors black.
void CSceneRecognitionDialog::DrawMonitors(int32_t position) {
  m_nDrawnPosition = position;
  if (GetSafeHwnd()) {
    for (const RECT& r : m_rcMonitor) InvalidateRect(&r, FALSE);
  }
}

// The box is blackened first, so it stays black when the position is negative or no usable picture
// arrives. The picture is stretched over the box, whose shape SetupMonitors has already fitted to
// it.
void CSceneRecognitionDialog::DrawMonitor(HDC dc, int index, int32_t position) {
  const RECT& r = m_rcMonitor[index];
  ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  if (position < 0 || !m_pObject || !m_pObject->ple_SourceProjekt) return;
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  const int64_t ms = static_cast<int64_t>(ProjectSamplesToMs(&time, position) + 1);
  IJXVideoFrame* frame = nullptr;
  if (FAILED(GetObjectVideoFrame(media, ms, &frame, 0, __FILE__, __LINE__)) || !frame) return;
  // Only uncompressed 24-bit pictures are drawn. They need no colour table, so a BITMAPINFO
  // holding just the copied header is enough.
  if (BITMAPINFOHEADER* dib = frame->GetColorLpbi(); dib && dib->biBitCount == 24 && dib->biCompression == BI_RGB) {
    BITMAPINFO info{};
    info.bmiHeader = *dib;
    ::StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, dib->biWidth, std::abs(dib->biHeight),
                    frame->GetColorBits(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  // Reached by each frame that was fetched, including one in a format that was not drawn; leaving
  // earlier would keep the reference.
  frame->Release();
}

void CSceneRecognitionDialog::RedrawSceneMarkers() {
  if (ProjektInfo* movie = m_pObject ? GetProjektOfObject(m_pObject) : nullptr) {
    RebuildArrangementSceneMarkers(movie);
    views::DrawMarkerInAllViews(movie);
  }
}

LRESULT CSceneRecognitionDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class goes first, so that the monitors are painted over the background it draws and
  // the slider has handled its scroll message before its value is read.
  const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_Sensitivity.GetSafeHwnd() &&
      reinterpret_cast<HWND>(lParam) == m_Sensitivity.GetSafeHwnd())
    OnSensitivity(m_Sensitivity.GetValue());
  if (message == WM_PAINT || message == WM_ERASEBKGND) {
    // A plain window DC is used because the base class has already dealt with the paint message;
    // BeginPaint at this point would clip to an update region that may be empty.
    HDC dc = ::GetDC(GetSafeHwnd());
    // The first monitor shows the picture one frame before the cut, the second the cut itself.
    // With 1920 samples per frame, position 48000 gives 46080. Within the first frame the result
    // is negative and the first monitor stays black.
    DrawMonitor(dc, 0, m_nDrawnPosition < 0 ? -1 : m_nDrawnPosition - static_cast<int32_t>(m_Recognition.samplesPerFrame));
    DrawMonitor(dc, 1, m_nDrawnPosition);
    ::ReleaseDC(GetSafeHwnd(), dc);
  }
  if (message == WM_DESTROY && m_pObject && m_pObject->ple_SourceProjekt) {
    // No scene stays highlighted once the dialog is gone.
    for (MinNode* n = FirstNode(&m_pObject->ple_SourceProjekt->pi_CursorList); n; n = NextNode(n))
      if (SceneCutInfo* info = SceneCutOf(MarkerOfNode(n))) info->Flags &= ~SCENE_HIGHLIGHT;
    if (GetSceneRecognitionListener() == this) SetSceneRecognitionListener(nullptr);
  }
  return result;
}

// Reports one analysed position during a run. For a range from 1000 to 5000, position 2000 gives
// 25 %. An empty range counts as 100, which avoids the division by zero.
void CSceneRecognitionDialog::OnFrameAnalysed(int32_t position, bool cut) {
  const int32_t span = m_nRangeTo - m_nRangeFrom;
  const int32_t percent = span > 0 ? static_cast<int32_t>((position - m_nRangeFrom) * 100.0 / span) : 100;
  // Many frames fall within the same percentage; the text is set only when the figure changes.
  if (percent != m_nProgress) {
    m_nProgress = percent;
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", percent);
    SetDlgItemText(kProgressId, text);
  }
  if (!cut) return;
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  MarkerListEntry* marker = FindSceneMarkerAfter(media, position - 1, m_Recognition.frameRate, nullptr);
  // A reported cut refreshes the list and monitors only if its marker is confirmed, since
  // FillSceneList shows no others.
  if (marker && IsSceneCutMarker(marker)) {
    FillSceneList();
    DrawMonitors(position);
  }
}

// Keeps the window alive during the analysis, which runs on the thread of the dialog. It empties
// the message queue and returns true if the user pressed one of the buttons that mean stop.
bool CSceneRecognitionDialog::PumpUntilStop() {
  bool stop = false;
  auto window = [this](int id) { return GetDlgItem(id) ? GetDlgItem(id)->GetSafeHwnd() : nullptr; };
  HWND automatic = window(kAutomaticId), manual = window(kManualId), start = window(kStartId);
  const bool automaticOn = automatic && ::IsWindowEnabled(automatic);
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Start stops in either case. The automatic button does so while it is enabled, and the manual
    // one only when it is not, as ManualSceneCut arranges. The press is swallowed, so the button
    // produces no click that would begin another command.
    if (msg.message == WM_LBUTTONDOWN &&
        ((automaticOn && msg.hwnd == automatic) || (!automaticOn && msg.hwnd == manual) || msg.hwnd == start)) {
      stop = true;
      continue;
    }
    const bool input = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                       (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST);
    // Other mouse and keyboard input is dropped, so the user cannot change the markers under the
    // running analysis; painting and the remaining messages go through.
    if (input) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return stop;
}

void CSceneRecognitionDialog::ReportProgress(int32_t phase, int32_t value) {
  char text[32];
  // Phase 2 clears the text; in other phases the bare value is shown, without a percent sign.
  std::snprintf(text, sizeof text, phase == 2 ? "" : "%d", value);
  SetDlgItemText(kProgressId, text);
}

BOOL CSceneRecognitionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // While a run is active, messages are still dispatched from within it, so commands are not
  // started here a second time but passed to the base class.
  if (HIWORD(wParam) != BN_CLICKED || m_bBusy || !m_pObject)
    return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kStartId:
      StartDetection();
      return TRUE;
    case kAutomaticId:
      AutomaticSceneCut();
      return TRUE;
    case kManualId:
      ManualSceneCut();
      return TRUE;
    case kDeleteThisId:
      DeleteSelectedMarker();
      return TRUE;
    case kClearId:
      // Nothing is deleted while Escape is held down. Otherwise the scenes of the whole media go,
      // from 0 to pi_Size, not just those in the object's part or the chosen range.
      if (!shell::IsKeyDown(VK_ESCAPE)) {
        ProjektInfo* media = m_pObject->ple_SourceProjekt;
        DeleteSceneMarkersInRange(media, 0, media->pi_Size, false);
        FillSceneList();
        if (ProjektInfo* movie = GetProjektOfObject(m_pObject)) {
          RebuildArrangementSceneMarkers(movie);
          views::DrawMarkerInAllViews(movie);
        }
      }
      return TRUE;
    case kCorrectionId:
      // Only the busy flag is set, without disabling the controls: their clicks are kept from
      // starting work until the correction has returned.
      m_bBusy = true;
      m_Recognition.ImproveSceneMarkers();
      m_bBusy = false;
      FillSceneList();
      if (CWnd* correction = GetDlgItem(kCorrectionId)) correction->EnableWindow(FALSE);
      return TRUE;
    case kRangeId:
      SetupDetectionRange();
      return TRUE;
    case kZoomOutId:
    case kZoomInId:
      ZoomMovieView(id == kZoomInId);
      return TRUE;
    case kCutSelectedId:
    case kCutAllId:
      // Ticking one box clears the other. Clearing a box leaves the other alone, so both can be
      // off but a click never leaves both on.
      if (IsDlgButtonChecked(id) == BST_CHECKED)
        CheckDlgButton(id == kCutAllId ? kCutSelectedId : kCutAllId, BST_UNCHECKED);
      return TRUE;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// Follows selection changes made with the mouse or the keys. The comparison with m_nSelectedScene
// ends the echo of SelectRow's own change and keeps the same scene from being loaded again.
BOOL CSceneRecognitionDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == static_cast<UINT_PTR>(kListId) && header->code == LVN_ITEMCHANGED) {
    const int row = m_List.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && static_cast<int32_t>(m_List.GetItemData(row)) != m_nSelectedScene) SelectRow(row);
  }
  return CJXPirv_BeautyDialog::OnNotify(wParam, lParam, result);
}

BOOL CSceneRecognitionDialog::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->hwnd == m_List.GetSafeHwnd()) {
    // Escape is swallowed in the list, where it would otherwise reach the dialog as Cancel and
    // close it.
    if (msg->wParam == VK_ESCAPE) return TRUE;
    if (msg->wParam == VK_DELETE) {
      DeleteSelectedMarker();
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

// Closes the dialog only when no run is active. With a movie, the object and the one linked below
// it are marked as changed before the views are redrawn and the undo entry is made; without one
// the dialog simply closes.
void CSceneRecognitionDialog::OnOK() {
  if (m_bBusy) return;
  ProjektInfo* movie = m_pObject ? GetProjektOfObject(m_pObject) : nullptr;
  if (movie) {
    m_pObject->ple_Flags |= PLE_CHANGED;
    if (PlayListEntry* below = GetLinkedObjectBelow(movie, m_pObject)) below->ple_Flags |= PLE_CHANGED;
    views::RedrawProjektViews(movie, 1);
    CreateUndoProjekt(movie);
    ++movie->pi_ChangeCount;
  }
  CJXPirv_BeautyDialog::OnOK();
}

// Returns true only for OK. Splits and marker changes take effect while the dialog is open, not on
// OK, so a caller must not read false as proof that the movie is unchanged.
bool RunSceneRecognitionDialog(PlayListEntry* object) {
  CSceneRecognitionDialog dialog(object, AfxGetMainWnd());
  return dialog.DoModal() == IDOK;
}
