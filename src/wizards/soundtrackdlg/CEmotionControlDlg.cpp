/*
 * Runs the soundtrack generator's dialog, from choosing a style to keeping or dropping the music
 * made. OpenSoundtrackGenerator creates the single dialog in g_dialog, and the free functions at
 * the end forward to it. Choosing a style fills the emotion list, copies the style into m_Style
 * and hands it to the engine; the wrapper carries out the work on the movie. Apply makes up for
 * skipped steps in order: emotion markers, music, then cuts. EndEdit must come before
 * DestroyWindow, which deletes the engine and the wrapper.
 */
#include "wizards/soundtrackdlg/CEmotionControlDlg.h"

#include "wizards/base/WizardMediaPool.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "arranger/view/DrawModeTable.h"
#include "core/log/Logger.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "core/memory/MinList.h"
#include "core/samples/Progress.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "online/statistics/UsageSession.h"
#include "platform/ui/CommCtrl.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/cache/FrameCacheServices.h"
#include "videofx/transitions/MusicalCuts.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/ECAWrapper.h"

namespace {

// Null while no dialog exists. The dialog deletes itself through DeleteEmotionDialog, so this
// pointer must not be copied and kept.
CEmotionControlDlg* g_dialog = nullptr;

constexpr const char* kSkinFile = "CEmotionControlDlg.ini";
// The media kinds whose cuts follow the music: video, pictures, effects, titles.
constexpr uint32_t kPictureAndVideoKinds = SF_VIDEO | SF_PICTURE | SF_VFX | SF_TITLE;
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
// The draw mode's flag that leaves the timeline's grid lines out.
constexpr uint32_t kDrawModeNoGrid = 0x8;

std::string EdText(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// Only movies of the project list are worked on.
bool EdIsListedMovie(ProjektInfo* movie) { return movie && IsLoadedProjekt(movie); }

// Collects the track's objects in list order. The pointers are borrowed from the movie, so the
// result is good only until objects are removed. The cast needs the list node to be the first part
// of the record.
std::vector<PlayListEntry*> EdObjectsOf(SampleInfo* track) {
  std::vector<PlayListEntry*> out;
  for (MinNode* n = GetHead(&track->si_PlayListEntryList); n; n = GetSucc(n))
    out.push_back(reinterpret_cast<PlayListEntry*>(n));
  return out;
}

// Clears the selection on all tracks and selects one object that ends after the start marker. The
// end is tested, so an object lying across the marker counts. Tracks are searched in list order: a
// late object on the first track wins over an earlier one on the second.
void SelectFirstObjectAfterStartMarker(ProjektInfo* movie) {
  if (!EdIsListedMovie(movie)) return;
  const int32_t start = GetStartMarkerPos(movie);
  PlayListEntry* first = nullptr;
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
    for (PlayListEntry* o : EdObjectsOf(reinterpret_cast<SampleInfo*>(t))) {
      o->ple_Flags &= ~PLE_SELECTED;
      if (!first && o->ple_EndZeit > start) first = o;
    }
  if (first) first->ple_Flags |= PLE_SELECTED;
  views::RedrawProjektViews(movie, 1);
}

// Without a movie or a sample rate the text is 00:00:00:00, and a negative position counts as 0.
std::string EdTimeText(ProjektInfo* movie, int32_t position) {
  int32_t h = 0, m = 0, s = 0, f = 0;
  if (movie && movie->pi_Periods > 0) {
    const ProjectTimeInfo info = GetProjektTimeInfo(movie);
    PositionToHMSF(&info, std::max(position, 0), &h, &m, &s, &f);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", h, m, s, f);
  return text;
}

// Counts a run of Apply or of the music's making while it lasts.
struct RunningScope {
  explicit RunningScope(int& count) : count_(count) { ++count_; }
  ~RunningScope() { --count_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;
  int& count_;
};

// Apply or Cancel changed the movie's length: the information bar measures
// the disc again.
void MeasureDiscAgain() {
  if (auto measure = GetInsertServices().updateDiscFillLevel) measure();
}

}  // namespace

BEGIN_MESSAGE_MAP(CEmotionControlDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CEmotionControlDlg::CEmotionControlDlg(CECAEngine* engine, CECAWrapper* wrapper, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pEngine(engine), m_pWrapper(wrapper), m_pParentWnd(parent) {}

CEmotionControlDlg::~CEmotionControlDlg() {
  // After DestroyWindow these steps find nothing left to do. They matter when the dialog is
  // deleted without it, as after a failed Show.
  RestoreTimelineGrid();
  FreeStyles();
  ClearStyle(&m_Style);
  // The adapter closes projects as it goes; the dialog no longer answers for
  // its movie meanwhile.
  CECAWrapper* wrapper = m_pWrapper;
  m_pWrapper = nullptr;
  delete wrapper;
  if (g_dialog == this) g_dialog = nullptr;
}

bool CEmotionControlDlg::Show() {
  if (!Create(IDD, m_pParentWnd)) return false;
  ShowWindow(SW_SHOW);
  return true;
}

ProjektInfo* CEmotionControlDlg::GetProject() const { return m_pWrapper ? m_pWrapper->GetUserProject() : nullptr; }

bool CEmotionControlDlg::LoadSkin() {
  const std::pair<const char*, int> plain[] = {
      {"IDC_STATIC_TITLE_CAPTION", kCaption}, {"IDC_ECA_AUTOMATIC", kAutomatic},
      {"IDC_ECA_PREVIEW", kPreview},          {"IDC_ECA_ADD_EMOTION", kAddEmotion},
      {"IDC_ECA_DELETE_EMOTION", kDeleteEmotion}, {"IDC_ECA_TIME", kTime},
      {"IDC_ECA_RANGE_ONLY", kRangeOnly},     {"IDC_ECA_CREATE", kCreate},
      {"IDC_ECA_VARY_SELECTED", kVaryOnlySelected}, {"IDC_ECA_CUT_ADJUSTMENT", kCutAdjustment},
      {"IDC_ECA_STYLE_LABEL", 2400},          {"IDC_ECA_EMOTION_LABEL", 2401},
      {"IDOK", IDOK},                         {"IDCANCEL", IDCANCEL},
  };
  AddControlEntry("IDC_ECA_POS_SLIDER", kPosition, &m_PositionFader, nullptr);
  AddControlEntry("IDC_ECA_STYLE", kStyleList, &m_StyleCombo, nullptr);
  AddControlEntry("IDC_ECA_PROGRESS", kProgress, &m_ProgressMeter, nullptr);
  for (const auto& [name, id] : plain) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder)) return false;
  if (!ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return false;
  m_PositionFader.AddListener(static_cast<CJX_FaderListener*>(this));
  // The skin counts as loaded only when the slider and the style list really have windows, since
  // the rest of the set-up depends on both.
  return m_PositionFader.GetSafeHwnd() && m_StyleCombo.GetSafeHwnd();
}

BOOL CEmotionControlDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  m_bSkinned = LoadSkin();
  // Without the skin nothing below is set up: no styles are read and no position changes are
  // followed.
  if (!m_bSkinned) return TRUE;
  // The emotion list is a plain list box in the skin's place for it.
  if (CWnd* list = GetDlgItem(kEmotionList)) list->MoveWindow(16, 110, 204, 132, TRUE);
  // The language must be known before ScanStyles, which reads the style and emotion names in that
  // language.
  DetectLanguage();
  LoadEmotionMarkerColors();
  char folder[MAX_PATH] = {};
  if (m_pWrapper) m_pWrapper->GetStylesFolder(folder);
  ScanStyles(folder);
  FillStyleList();
  ShowButtonString(kCreate, 6033);
  EnableToolTips(TRUE);
  UpdatePositionSliderRange(-1);
  CheckDlgButton(kAutomatic, m_bAutoPreview ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRangeOnly, m_bRangeOnly ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kVaryOnlySelected, m_bVaryOnlySelected ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kCutAdjustment, m_bCutAdjustment ? BST_CHECKED : BST_UNCHECKED);
  PlaceBesideExplorer();
  // The callback goes through g_dialog instead of holding the dialog's address, so a call after
  // the dialog is gone does nothing. DestroyWindow ends the subscription.
  m_PositionWatch = events::OnPositionShown().Subscribe(
      [](const PositionShown& shown) { UpdateEmotionDialogPosition(shown.project, shown.position); });
  return TRUE;
}

void CEmotionControlDlg::DetectLanguage() { m_nLanguage = StyleLanguageIndexOf(GetVersionInfoLanguage()); }

// Reads up to ten marker colours from the skin file, ending at the first key that is missing or
// has fewer than three numbers. "255, 128, 0" gives RGB(255, 128, 0); a fourth number is accepted
// and ignored. When none is found, the wrapper is not called and its colours stay as they are.
void CEmotionControlDlg::LoadEmotionMarkerColors() {
  const std::string skin = JxProgramDir() + "/" + kSkinFolder + kSkinFile;
  COLORREF colors[10];
  int count = 0;
  for (int n = 1; n <= 10; ++n) {
    char key[32], value[64] = {};
    std::snprintf(key, sizeof key, "EmotionMarkerColor_%02d", n);
    if (GetPrivateProfileString("TIMELINE", key, "", value, sizeof value, skin.c_str()) == 0) break;
    int r = 0, g = 0, b = 0, x = 0;
    if (std::sscanf(value, "%d , %d , %d , %d", &r, &g, &b, &x) < 3) break;
    colors[count++] = RGB(r, g, b);
  }
  if (count > 0 && m_pWrapper) m_pWrapper->SetEmotionColors(colors, count);
}

// Appends to m_Styles, so a caller that scans again must call FreeStyles first or the styles
// appear twice.
void CEmotionControlDlg::ScanStyles(const char* folder) {
  if (folder && *folder) ScanStyleFolder(folder, m_nLanguage, &m_Styles);
}

void CEmotionControlDlg::FreeStyles() {
  for (SStyleInfo* s : m_Styles) delete s;
  m_Styles.clear();
}

// Fills the combo box in the order of m_Styles, with the purchase entry last, so that a combo
// index is also a style index. With no styles the user is asked; the answer 1 scans the folder
// again, and the loop fills the list anew if that finds some.
void CEmotionControlDlg::FillStyleList() {
  for (;;) {
    if (m_Styles.empty()) TraceLog("Didn't found any Styles in directory %s\n", kSoundtrackStylesFolder);
    m_StyleCombo.ResetContent();
    for (const SStyleInfo* s : m_Styles) m_StyleCombo.AddString(s->name);
    const std::string purchase = EdText(6216);
    if (!purchase.empty()) m_StyleCombo.AddString(purchase.c_str());
    m_StyleCombo.SetCurSel(0);
    if (!m_Styles.empty()) {
      // Called directly so that the emotion list and the engine follow the entry just selected.
      OnSelchangeStyle();
      return;
    }
    char text[1024];
    std::snprintf(text, sizeof text, EdText(6571).c_str(), EdText(1633).c_str());
    if (AskTwoChoices(text, 1633, 1583) != 1) return;
    FreeStyles();
    char folder[MAX_PATH] = {};
    if (m_pWrapper) m_pWrapper->GetStylesFolder(folder);
    ScanStyles(folder);
    if (m_Styles.empty()) return;  // asked once more next time the list is filled
  }
}

// Turns the combo selection into an index of m_Styles. The purchase entry maps to the last style:
// with three styles, entry 3 gives 2. No selection gives 0. Callers must make sure first that
// m_Styles is not empty, because no valid index exists then.
int CEmotionControlDlg::StyleIndex() const {
  const int selection = static_cast<int>(const_cast<CJX_ComboBox&>(m_StyleCombo).GetCurSel());
  const int last = static_cast<int>(m_Styles.size()) - 1;
  if (selection <= 0) return 0;
  return std::min(selection, last);
}

void CEmotionControlDlg::OnSelchangeStyle() {
  ::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_RESETCONTENT, 0, 0);
  const int selection = m_StyleCombo.GetCurSel();
  if (selection < 0) return;
  CString text;
  m_StyleCombo.GetLBText(selection, text);
  // The purchase entry is known only by being last. The text is tested as in FillStyleList:
  // without it there is no such entry, and the last style would be taken for it.
  if (selection == m_StyleCombo.GetCount() - 1 && !EdText(6216).empty()) {
    // The purchase entry: the styles the user obtains join the list; without
    // any the previous style stays the engine's.
    if (AskWizardMediaPool(kMediaPoolSoundtrackStyles)) {
      m_StyleCombo.ResetContent();
      FreeStyles();
      char folder[MAX_PATH] = {};
      if (m_pWrapper) m_pWrapper->GetStylesFolder(folder);
      ScanStyles(folder);
      FillStyleList();
    }
    return;
  }
  if (m_Styles.empty()) return;
  m_strStyleName = static_cast<const char*>(text);
  const SStyleInfo* style = m_Styles[static_cast<size_t>(StyleIndex())];
  // ReadStyleInf stops at the first missing name, so the rows are a leading run of the style's
  // emotions. Row numbers serve as emotion ordinals elsewhere, so the list box must not sort.
  for (const SStyleEmotion& e : style->emotions)
    if (e.displayName[0])
      ::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.displayName));
  // This may start a preview while no row is selected yet. GetPreviewFile then takes the first
  // emotion, the same one selected next.
  ApplySelectedStyle();
  ::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_SETCURSEL, 0, 0);
}

void CEmotionControlDlg::ApplySelectedStyle() {
  SelectStyle();
  if (m_pWrapper) {
    // OnPreviewAudio works as a switch. Without stopping first, it would only end the old style's
    // preview and not start the new one.
    StopPreviewIfPlaying();
    if (m_bAutoPreview) OnPreviewAudio();
  }
  // Reads the rows of the emotion list, so the list must already hold the new style's emotions.
  SendEmotionNames();
  ShowButtonString(kCreate, 6033);
  if (CWnd* vary = GetDlgItem(kVaryOnlySelected)) vary->ShowWindow(SW_HIDE);
}

// Rebuilds m_Style from the selected record and gives the engine its address with the
// arrangement's path. The old content is cleared first, as the emotions are appended.
void CEmotionControlDlg::SelectStyle() {
  if (m_Styles.empty()) return;
  const SStyleInfo* style = m_Styles[static_cast<size_t>(StyleIndex())];
  ClearStyle(&m_Style);
  m_Style.tempo = style->tempo;
  ECACopyName(m_Style.name, kECANameSize, style->name);
  int16_t ordinal = 0;
  for (const SStyleEmotion& e : style->emotions) {
    if (!e.name[0]) continue;
    auto* emotion = new SECAEmotion();
    // The ordinal counts named emotions only, from 0. It is the number that OnAddEmotion later
    // passes on for the marker.
    emotion->index = ordinal++;
    ECACopyName(emotion->name, kECANameSize, e.name);
    ECACopyName(emotion->displayName, kECANameSize, e.displayName);
    m_Style.emotions.push_back(emotion);
  }
  if (m_pEngine) m_pEngine->SelectStyle(&m_Style, style->vipFile);
}

void CEmotionControlDlg::SendEmotionNames() {
  if (!m_pWrapper) return;
  std::vector<std::string> names;
  const int count = static_cast<int>(::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // Large enough for each row, since the display names come from 30-character fields.
    char text[64] = {};
    ::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    names.push_back(text);
  }
  m_pWrapper->SetEmotionNames(&names);
}

// The buffer must hold MAX_PATH characters. An empty text means that no style is available.
void CEmotionControlDlg::GetVIPFile(char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (m_Styles.empty() || m_StyleCombo.GetCurSel() < 0) return;
  std::snprintf(buffer, MAX_PATH, "%s", m_Styles[static_cast<size_t>(StyleIndex())]->vipFile);
}

// Gives the preview path of the selected emotion, or of the first when none is selected. The
// buffer must hold MAX_PATH characters; it is left empty when the style names no preview or the
// file does not exist, and OnPreviewAudio then plays nothing.
void CEmotionControlDlg::GetPreviewFile(char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (m_Styles.empty()) return;
  int emotion = static_cast<int>(::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETCURSEL, 0, 0));
  if (emotion < 0 || emotion >= kStyleEmotionSlots) emotion = 0;
  const char* path = m_Styles[static_cast<size_t>(StyleIndex())]->previewFiles[emotion];
  if (!path[0]) return;
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    TraceLog("File %s didn't found for preview\n", path);
    return;
  }
  std::snprintf(buffer, MAX_PATH, "%s", path);
}

void CEmotionControlDlg::StopPreviewIfPlaying() {
  if (!m_bPreviewPlaying || !m_pWrapper) return;
  m_pWrapper->StopPreview();
  m_bPreviewPlaying = false;
  ShowButtonString(kPreview, 1974);
}

// Starts the selected emotion's preview, or stops the one running. Callers that want a new preview
// must stop the old one first.
void CEmotionControlDlg::OnPreviewAudio() {
  if (!m_pWrapper) return;
  if (m_bPreviewPlaying) {
    StopPreviewIfPlaying();
    return;
  }
  char file[MAX_PATH] = {};
  GetPreviewFile(file);
  if (!file[0]) return;
  m_pWrapper->PlayPreview(file);
  m_bPreviewPlaying = true;
  ShowButtonString(kPreview, 1975);
}

void CEmotionControlDlg::OnSelchangeEmotion() {
  if (!m_pWrapper) return;
  const int selection = static_cast<int>(::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETCURSEL, 0, 0));
  if (selection < 0 || selection > kStyleEmotionSlots) return;
  // A running preview changes to the new emotion even without the automatic mode; the automatic
  // mode alone decides when nothing is playing.
  if (m_bPreviewPlaying) {
    StopPreviewIfPlaying();
    OnPreviewAudio();
  } else if (m_bAutoPreview) {
    OnPreviewAudio();
  }
}

void CEmotionControlDlg::OnAutomatic() {
  if (m_bAutoPreview) OnPreviewAudio();
}

void CEmotionControlDlg::OnVaryOnlySelected() {
  m_bVaryOnlySelected = Checked(kVaryOnlySelected);
  // The wrapper's setting is the opposite of the check box: varying only the selected objects
  // means not making all of them anew.
  if (m_pWrapper) m_pWrapper->SetRegenerateAll(!m_bVaryOnlySelected);
}

void CEmotionControlDlg::OnRangeOnly() {
  m_bRangeOnly = Checked(kRangeOnly);
  UpdateWorkRange();
}

void CEmotionControlDlg::OnCutAdjustment() { m_bCutAdjustment = Checked(kCutAdjustment); }

void CEmotionControlDlg::OnDeleteEmotion() {
  if (m_pWrapper) m_pWrapper->RemoveEmotionMarker(-1);
}

// Sets the range to work on: from the range's left edge to the end marker, or from 0 to the end of
// the last object. It is worked out again before each use because markers and objects move in
// between. Without a movie the old values stay.
void CEmotionControlDlg::UpdateWorkRange() {
  ProjektInfo* movie = GetProject();
  if (!movie) return;
  if (m_bRangeOnly) {
    m_nWorkStart = movie->pi_RangeInfo.ri_Left;
    m_nWorkEnd = GetEndMarkerPos(movie);
  } else {
    m_nWorkStart = 0;
    m_nWorkEnd = GetEndOfLastObject(movie, true);
  }
}

// Gives the selected emotion's recommended lengths in samples, with -1 for a limit that is not
// known; either pointer may be null. 16 beats at 120 BPM and 44100 Hz give 352800. Without a movie
// or its rate, 44100 is used.
void CEmotionControlDlg::GetEmotionLengthLimits(int32_t* minimum, int32_t* maximum) {
  if (minimum) *minimum = -1;
  if (maximum) *maximum = -1;
  if (m_Styles.empty() || !GetSafeHwnd()) return;
  const int emotion = static_cast<int>(::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETCURSEL, 0, 0));
  if (emotion < 0 || emotion >= kStyleEmotionSlots) return;
  ProjektInfo* movie = GetProject();
  const int32_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  const SStyleInfo* style = m_Styles[static_cast<size_t>(StyleIndex())];
  const int32_t lo = style->lengthLimits[emotion][0], hi = style->lengthLimits[emotion][1];
  if (minimum && lo > 0) *minimum = StyleBeatsToSamples(style->tempo, lo, rate);
  if (maximum && hi > 0) *maximum = StyleBeatsToSamples(style->tempo, hi, rate);
}

void CEmotionControlDlg::OnAddEmotion() {
  // Tells Apply and the music's making that markers were placed by hand, so they don't spread
  // emotions over the movie on their own.
  m_bEmotionsPlaced = true;
  UpdateWorkRange();
  const int count = static_cast<int>(::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETCOUNT, 0, 0));
  if (count <= 0) {
    ShowMessage(EdText(6029).c_str());
    return;
  }
  const int selection = static_cast<int>(::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_GETCURSEL, 0, 0));
  if (selection < 0) {
    AskTwoChoices(EdText(6032).c_str(), 2719, 1583);
    return;
  }
  int32_t position = -1;
  // The engine owns the emotion records once the style is chosen; the
  // list's entry stands for the same ordinal.
  SECAStyle* engineStyle = m_pEngine ? m_pEngine->GetStyle() : nullptr;
  if (selection < kStyleEmotionSlots && m_pWrapper && engineStyle &&
      selection < static_cast<int>(engineStyle->emotions.size())) {
    SECAEmotion* emotion = engineStyle->emotions[static_cast<size_t>(selection)];
    // Copies, because CheckEmotionLength can write to them. The marker below still gets the
    // unchanged work range; only the position is taken over from the check.
    int32_t start = m_nWorkStart, end = m_nWorkEnd;
    if (!m_Styles.empty()) m_pWrapper->CheckEmotionLength(m_Styles[static_cast<size_t>(StyleIndex())], emotion, &start, &end, &position);
    const short index = emotion->index;
    m_pWrapper->PlaceEmotionMarker(&index, m_nWorkStart, m_nWorkEnd, position);
  }
  // The start marker steps on to an object about a step later.
  if (ProjektInfo* movie = GetProject()) {
    // The helper returns nothing, so the loops below find its choice again by the selection flag,
    // together with the track it lies on.
    SelectFirstObjectAfterStartMarker(movie);
    PlayListEntry* first = nullptr;
    SampleInfo* track = nullptr;
    for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t && !first; t = GetSucc(t))
      for (PlayListEntry* o : EdObjectsOf(reinterpret_cast<SampleInfo*>(t)))
        if (o->ple_Flags & PLE_SELECTED) {
          first = o;
          track = reinterpret_cast<SampleInfo*>(t);
          break;
        }
    // The step is 64 seconds in samples, 2822400 at 44100 Hz. It is held within the emotion's
    // limits only when both are known.
    int32_t step = movie->pi_Periods * 64;
    int32_t minimum = -1, maximum = -1;
    GetEmotionLengthLimits(&minimum, &maximum);
    if (minimum > 0 && maximum > 0) step = std::clamp(step, minimum, maximum);
    const int32_t base = position >= 0 ? position : movie->pi_RangeInfo.ri_Left;
    if (first && track) {
      PlayListEntry* next = nullptr;
      // Looks on the same track for the first object starting at least a step after the base. The
      // sum is 64-bit, as it can pass the 32-bit range in a long movie.
      for (PlayListEntry* o : EdObjectsOf(track))
        if (o->ple_StartZeit >= int64_t{base} + step) {
          next = o;
          break;
        }
      // The object must start within the maximum length and leave room for the minimum before the
      // work range ends. With limits of 10 and 90 seconds and base 0, an object at 70 seconds fits
      // if the range reaches at least 80. Unknown limits don't restrict: -1 skips the first test
      // and counts as 0 in the second.
      const bool fits = next && (maximum <= 0 || next->ple_StartZeit <= int64_t{base} + maximum) &&
                        int64_t{next->ple_StartZeit} + std::max(minimum, 0) <= m_nWorkEnd;
      if (fits) {
        for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
          for (PlayListEntry* o : EdObjectsOf(reinterpret_cast<SampleInfo*>(t))) o->ple_Flags &= ~PLE_SELECTED;
        next->ple_Flags |= PLE_SELECTED;
        views::RedrawProjektViews(movie, 1);
        SetStartMarkerPos(movie, next->ple_StartZeit, false);
      }
    }
  }
  // Moves to the next emotion and wraps around: after row 3 of 4 comes row 0.
  // FillEmotionsAutomatically relies on this to alternate the emotions.
  const int next = count > 0 ? (selection + 1) % count : 0;
  ::SendDlgItemMessage(GetSafeHwnd(), kEmotionList, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  if (CWnd* vary = GetDlgItem(kVaryOnlySelected)) vary->EnableWindow(TRUE);
  if (CWnd* create = GetDlgItem(kCreate)) create->EnableWindow(TRUE);
}

// Spreads emotions over the work range, 90 seconds apart unless the limits say otherwise. Each
// round moves the start marker and calls OnAddEmotion as if the user had clicked. A range of 300
// seconds gets them at 0, 90, 180 and 270.
void CEmotionControlDlg::FillEmotionsAutomatically() {
  ProjektInfo* movie = GetProject();
  if (!movie) return;
  UpdateWorkRange();
  int32_t step = movie->pi_Periods * 90;
  int32_t minimum = -1, maximum = -1;
  GetEmotionLengthLimits(&minimum, &maximum);
  if (minimum > 0 && maximum > 0) step = std::clamp(step, minimum, maximum);
  // A movie without a sample rate gives a step of 0, with which the loop would never end.
  if (step <= 0) return;
  // The loop keeps its own position because OnAddEmotion can move the start marker on. 64 bits let
  // the last addition pass the range's end without overflow.
  for (int64_t p = m_nWorkStart; p < m_nWorkEnd; p += step) {
    SetStartMarkerPos(movie, static_cast<int32_t>(p), false);
    OnAddEmotion();
  }
}

void CEmotionControlDlg::OnCreateSoundtrack() {
  if (!m_pEngine || m_pEngine->GetStyle()->emotions.empty()) {
    ShowMessage(EdText(6029).c_str());
    return;
  }
  // Keeps OnOK and OnCancel from closing the dialog while the engine still works with it.
  const RunningScope running(m_nRunning);
  if (!m_bEmotionsPlaced) FillEmotionsAutomatically();
  // The questions of the run (the user's objects on the music's track, an
  // emotion's length) stand over the generator: its window takes no clicks
  // until the music is made.
  // Disabling takes the focus away; it goes back where it was (Space plays).
  const HWND focus = ::GetFocus();
  // EnableWindow returns nonzero when the window was disabled before, so the negation tells that
  // it was enabled. Only then is it enabled again below.
  const bool wasEnabled = GetSafeHwnd() && !EnableWindow(FALSE);
  // The order matters: when ClearTargetTrack returns false, Generate is not called.
  const bool made = m_pWrapper && m_pWrapper->ClearTargetTrack() && m_pEngine && m_pEngine->Generate();
  if (wasEnabled) {
    EnableWindow(TRUE);
    // The focus goes back only if that window still exists and belongs to this dialog; otherwise
    // it would be taken from another window.
    if (focus && ::IsWindow(focus) && (focus == m_hWnd || ::IsChild(m_hWnd, focus))) ::SetFocus(focus);
  }
  if (!made) return;
  m_bSoundtrackCreated = true;
  ShowButtonString(kCreate, 6034);
  if (CWnd* vary = GetDlgItem(kVaryOnlySelected)) vary->ShowWindow(SW_SHOW);
}

void CEmotionControlDlg::OnOK() {
  // Questions asked during a run let messages through, so OK can arrive a second time; it is
  // ignored then.
  if (m_nRunning > 0) return;
  {
    const RunningScope running(m_nRunning);
    ApplyResult();
  }
  if (m_pWrapper) m_pWrapper->EndEdit(true);
  MeasureDiscAgain();
  DestroyWindow();
  // Deletes this object, so nothing after it may use a member.
  DeleteEmotionDialog();
}

// Does the steps the user left out. Without a style only a message appears, and OnOK still closes
// the dialog.
void CEmotionControlDlg::ApplyResult() {
  if (m_pEngine && !m_pEngine->GetStyle()->emotions.empty()) {
    if (!m_bEmotionsPlaced) FillEmotionsAutomatically();
    if (!m_bSoundtrackCreated) OnCreateSoundtrack();
    // Pictures and videos move their cuts onto the music's beats.
    ProjektInfo* movie = GetProject();
    bool pictures = false;
    // One object of a picture or video kind is enough to adjust the cuts; a movie with none is
    // left alone.
    if (movie && m_bCutAdjustment)
      for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t && !pictures; t = GetSucc(t))
        for (PlayListEntry* o : EdObjectsOf(reinterpret_cast<SampleInfo*>(t)))
          if (o->ple_SourceSample && (o->ple_SourceSample->si_Kind & kPictureAndVideoKinds)) pictures = true;
    if (pictures) AdjustCutsToMusic(movie);
    RaiseUsageCounter("MelorathOK");
  } else {
    ShowMessage(EdText(6029).c_str());
  }
}

void CEmotionControlDlg::OnCancel() {
  // Apply and the music's making go on with this dialog after their questions.
  if (m_nRunning > 0) return;
  if (m_pWrapper) m_pWrapper->EndEdit(false);
  MeasureDiscAgain();
  DestroyWindow();
  DeleteEmotionDialog();
}

BOOL CEmotionControlDlg::DestroyWindow() {
  // The subscription ends first, so that no position change reaches a dialog half taken down.
  // Stopping the preview and finding the movie both need the wrapper, so they come before its
  // deletion.
  m_PositionWatch = events::Subscription();
  StopPreviewIfPlaying();
  // The timeline is drawn with its grid again and without the emotions.
  RestoreTimelineGrid();
  if (ProjektInfo* movie = GetProject()) views::RedrawProjektViews(movie, 1);
  // The engine was given the wrapper as its interfaces, so it goes first.
  CECAEngine::DeleteInstance();
  m_pEngine = nullptr;
  CECAWrapper* wrapper = m_pWrapper;
  m_pWrapper = nullptr;
  delete wrapper;
  FreeStyles();
  // The window may never have been created; the objects above are released all the same.
  return GetSafeHwnd() ? CJXPirv_BeautyDialog::DestroyWindow() : TRUE;
}

// Fits the slider to the movie, whose last position is its size less one; an empty movie gives 0
// to 0. A negative position puts the slider at the range's left edge.
void CEmotionControlDlg::UpdatePositionSliderRange(int32_t position) {
  ProjektInfo* movie = GetProject();
  if (!movie || !m_PositionFader.GetSafeHwnd()) return;
  m_nSliderMin = 0;
  m_nSliderMax = std::max(movie->pi_Size - 1, 0);
  m_nSliderPos = position < 0 ? movie->pi_RangeInfo.ri_Left : std::clamp(position, m_nSliderMin, m_nSliderMax);
  m_PositionFader.SetRange(m_nSliderMin, m_nSliderMax, m_nSliderPos);
}

void CEmotionControlDlg::OnFaderValueChanged(CJX_Sender* sender, int value, int) {
  if (sender && sender->GetSource() == static_cast<void*>(&m_PositionFader)) OnPositionSlider(value);
}

void CEmotionControlDlg::OnPositionSlider(int32_t value) {
  ProjektInfo* movie = GetProject();
  // The movie may have left the project list while the slider is still on screen.
  if (!EdIsListedMovie(movie)) return;
  value = std::clamp(value, m_nSliderMin, m_nSliderMax);
  SetStartMarkerPos(movie, value, false);
  SetDlgItemText(kTime, EdTimeText(movie, value).c_str());
}

void CEmotionControlDlg::UpdatePosition(ProjektInfo* movie, int32_t position) {
  // Position changes arrive for other movies too; they must not move this dialog's slider.
  if (!movie || movie != GetProject()) return;
  if (position >= 0) {
    UpdatePositionSliderRange(position);
    if (m_PositionFader.GetSafeHwnd()) m_PositionFader.SetValueEx(position, false, true);
  }
  SetDlgItemText(kTime, EdTimeText(movie, position).c_str());
}

// Takes the item as a, the item count as b, the step as c and the step count as d; values not
// above 0 leave a counter alone, but b = -2 clears all four. Item 1 of 4 at step 5 of 10 gives f =
// 0.25 + 0.125 = 0.375, shown as 0.1 + 0.9 x 0.375 = 43.75 percent.
int CEmotionControlDlg::SetProgress(int a, int b, int c, int d) {
  if (b > 0) {
    m_nTotal = b;
    m_nItem = m_nSubTotal = m_nSubItem = 0;
  } else if (b == -2) {
    m_nTotal = m_nItem = m_nSubTotal = m_nSubItem = 0;
  }
  if (a > 0) {
    m_nItem = a;
    // A new item clears the step counters. Until a new step count arrives f is 0, so d should come
    // along with a.
    m_nSubTotal = m_nSubItem = 0;
  }
  if (d > 0) m_nSubTotal = d;
  if (c > 0) m_nSubItem = c;
  double f = 0;
  if (m_nTotal > 0 && m_nSubTotal > 0)
    f = static_cast<double>(m_nSubItem) / (static_cast<double>(m_nSubTotal) * m_nTotal) +
        static_cast<double>(m_nItem) / m_nTotal;
  if (b == -3)
    m_fShownProgress = 0.1;
  else if (b == -2)
    m_fShownProgress = f;
  else
    m_fShownProgress = 0.1 + 0.9 * f;
  if (m_ProgressMeter.GetSafeHwnd())
    m_ProgressMeter.SetChannelLevel(static_cast<float>(m_fShownProgress * 100.0), FALSE, 0, TRUE);
  // The work runs on this thread, so the meter would not be repainted without this.
  PumpPaintMessages();
  return 1;
}

void CEmotionControlDlg::HideTimelineGrid(int32_t mode) {
  // Only the first call counts until the grid is restored. A second one would find the flag
  // already set and remember the grid as hidden by the user.
  if (mode < 0 || mode >= kDrawModeCount || m_nGridMode >= 0) return;
  m_nGridMode = mode;
  m_bGridWasHidden = (DrawModeLowFlags(mode) & kDrawModeNoGrid) != 0;
  SetDrawModeEntry(mode, GetDrawModeEntry(mode) | kDrawModeNoGrid);
}

void CEmotionControlDlg::RestoreTimelineGrid() {
  // The draw mode's entry lives in the settings: it gets its grid back.
  if (m_nGridMode >= 0 && !m_bGridWasHidden)
    SetDrawModeEntry(m_nGridMode, GetDrawModeEntry(m_nGridMode) & ~uint64_t{kDrawModeNoGrid});
  m_nGridMode = -1;
}

BOOL CEmotionControlDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  // The code is checked before uFlags is read, since other notifications come with other
  // structures. TTF_IDISHWND says that idFrom is a window handle, as used below.
  if (!info || info->hdr.code != TTN_NEEDTEXTA || !(info->uFlags & TTF_IDISHWND))
    return CJXPirv_BeautyDialog::OnNotify(wParam, lParam, result);
  static constexpr std::pair<int, UINT> kTips[] = {
      {kStyleList, 6026}, {kEmotionList, 6261},   {kCutAdjustment, 6262}, {kAddEmotion, 6263},
      {kCreate, 6264},    {kDeleteEmotion, 6265}, {kRangeOnly, 6266},
  };
  const HWND control = reinterpret_cast<HWND>(info->hdr.idFrom);
  const int id = control && ::IsWindow(control) ? ::GetDlgCtrlID(control) : 0;
  UINT string = 0;
  for (const auto& [control_id, text_id] : kTips)
    if (control_id == id) string = text_id;
  // Kept in a member because the tooltip reads the text after this method has returned.
  m_strTip = string ? EdText(string) : std::string();
  // A missing string gives no tip.
  if (m_strTip.empty()) return FALSE;
  // The whole text: the request's own buffer holds only 80 characters.
  info->lpszText = m_strTip.data();
  if (result) *result = 0;
  return TRUE;
}

void CEmotionControlDlg::PlaceBesideExplorer() {
  // The dialog's bottom right corner goes to the explorer window's, when the
  // explorer lies to the right of and below it.
  CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
  const HWND window = explorer ? explorer->GetWindowHandle() : nullptr;
  if (!window || !m_hWnd) return;
  RECT own{}, beside{};
  GetWindowRect(&own);
  ::GetWindowRect(window, &beside);
  // Positive distances mean that the explorer's corner lies further right and further down.
  // Otherwise the dialog stays where it is.
  const int dx = beside.right - own.right - 1;
  const int dy = beside.bottom - own.bottom + 2;
  if (dx > 0 && dy > 0)
    SetWindowPos(nullptr, own.left + dx, own.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CEmotionControlDlg::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
      msg->wParam == VK_SPACE) {
    // The space key plays the movie: it goes to the active movie window, as
    // if pressed in the arranger.
    m_bPreviewPlaying = false;
    ShowButtonString(kPreview, 1974);
    if (HWND movieWindow = frame_cache::ActiveMdiChild())
      ::PostMessage(movieWindow, msg->message, msg->wParam, msg->lParam);
    // Reported as handled even without a movie window; otherwise the space key would press the
    // focused button or check box.
    return TRUE;
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

// Sends the controls' notices to their handlers by id and code, as the message map is empty. What
// is not listed goes to the base class.
BOOL CEmotionControlDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kStyleList && code == CBN_SELCHANGE) {
    OnSelchangeStyle();
    return TRUE;
  }
  if (id == kEmotionList && code == LBN_SELCHANGE) {
    OnSelchangeEmotion();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAddEmotion: OnAddEmotion(); return TRUE;
      case kDeleteEmotion: OnDeleteEmotion(); return TRUE;
      case kPreview: OnPreviewAudio(); return TRUE;
      case kAutomatic: OnAutomatic(); return TRUE;
      case kVaryOnlySelected: OnVaryOnlySelected(); return TRUE;
      case kRangeOnly: OnRangeOnly(); return TRUE;
      case kCutAdjustment: OnCutAdjustment(); return TRUE;
      case kCreate: OnCreateSoundtrack(); return TRUE;
      default: break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void CEmotionControlDlg::ShowButtonString(int id, UINT stringId) {
  CWnd* item = GetDlgItem(id);
  if (!item) return;
  const std::string text = EdText(stringId);
  // A skinned button draws its own copy of the text and keeps it from the
  // window: the window text is set beside it, so that both say the same.
  if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item->GetSafeHwnd()))) {
    button->SetText(text.c_str());
    ::DefWindowProc(item->GetSafeHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return;
  }
  item->SetWindowText(text.c_str());
}

// Reads the text from where ShowButtonString puts it. GetDlgItem can return a temporary object of
// the plain window class, so the permanent object is looked up to learn whether it is a skinned
// button.
std::string CEmotionControlDlg::ButtonText(int id) const {
  CWnd* item = GetDlgItem(id);
  if (!item) return {};
  if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item->GetSafeHwnd())))
    return button->GetText();
  char text[256] = {};
  ::GetWindowText(item->GetSafeHwnd(), text, sizeof text);
  return text;
}

bool CEmotionControlDlg::Checked(int id) const {
  return ::IsDlgButtonChecked(GetSafeHwnd(), id) == BST_CHECKED;
}

// --- program-wide entries ------------------------------------------------

CEmotionControlDlg* CurrentEmotionDialog() { return g_dialog; }

namespace {

// The movie shown afresh and at least a minute long, so that emotions can be
// marked beyond a short movie's end: its least size is its minimum length in
// bars, and for this one adjustment a beat lasts as long as makes those bars
// a minute. The beat length is given back exactly.
void ShowMovieAtLeastAMinute(ProjektInfo* movie) {
  const double beat = movie->pi_RasterLength;
  const int32_t bars = movie->pi_RasterDivision > 0 ? movie->pi_RasterDivision : 4;
  // At 44100 Hz and a division of 4 a beat becomes 2646000 / 16 = 165375 samples, so that 16 beats
  // last 60 seconds.
  movie->pi_RasterLength = movie->pi_Periods * 60.0 / (4.0 * bars);
  shell::ResetProjektDisplay(movie);
  movie->pi_RasterLength = beat;
}

}  // namespace

// Prepares the movie's markers and selection, then opens the dialog if none is open yet. The
// result is false on each path, also after a successful opening; IsEmotionDialogOpen tells whether
// the dialog is there.
bool OpenSoundtrackGenerator(ProjektInfo* movie) {
  if (!movie) return false;
  // Both positions are read before the display is reset, because they are needed to put the
  // markers back afterwards.
  const int32_t rangeStart = movie->pi_RangeInfo.ri_Left;
  const int32_t endMarker = GetEndMarkerPos(movie);
  ShowMovieAtLeastAMinute(movie);
  // A start beyond the movie's size goes to 0, while the end marker below is cut to the size.
  const int32_t start = movie->pi_Size < rangeStart ? 0 : rangeStart;
  if (MarkerListEntry* s = FindCursorEntry(movie, MARKER_START, nullptr)) MoveCursorEntry(movie, s, start, 0, 10, nullptr);
  if (MarkerListEntry* e = FindCursorEntry(movie, MARKER_END, nullptr))
    MoveCursorEntry(movie, e, std::min(endMarker, movie->pi_Size), 0, 10, nullptr);
  SelectFirstObjectAfterStartMarker(movie);
  if (g_dialog) return false;
  auto* wrapper = new CECAWrapper(movie);
  CECAEngine* engine = CECAEngine::GetInstance();
  if (!engine) {
    // Until the dialog exists the wrapper belongs to this function; after that the dialog deletes
    // it.
    delete wrapper;
    return false;
  }
  RaiseUsageCounter("Melorath");
  // The wrapper is passed twice because it implements both the style side and the movie side.
  engine->SetInterfaces(wrapper, wrapper);
  // The main window owns the generator, which stays in front of it.
  g_dialog = new CEmotionControlDlg(engine, wrapper, AfxGetMainWnd());
  if (!g_dialog->Show()) {
    DeleteEmotionDialog();
    return false;
  }
  // The first position is sent by hand, since the subscription reports only later changes.
  UpdateEmotionDialogPosition(movie, start);
  // The movie's timeline leaves its grid lines out while the dialog is open,
  // so that the emotion markers stand out.
  g_dialog->HideTimelineGrid(movie->pi_DrawMode);
  views::RedrawProjektViews(movie, 1);
  return false;
}

void UpdateEmotionDialogPosition(ProjektInfo* movie, int32_t position) {
  if (g_dialog) g_dialog->UpdatePosition(movie, position);
}

int SetEmotionDialogProgress(int a, int b, int c, int d) { return g_dialog ? g_dialog->SetProgress(a, b, c, d) : 0; }

// Drops the work and closes the dialog, but only if it works on this movie. EndEdit must come
// first, while the wrapper still exists.
void CloseEmotionDialogForProject(ProjektInfo* movie) {
  if (!g_dialog || g_dialog->GetProject() != movie) return;
  if (CECAWrapper* w = g_dialog->Wrapper()) w->EndEdit(false);
  g_dialog->DestroyWindow();
  DeleteEmotionDialog();
}

void CloseEmotionDialog() {
  if (!g_dialog) return;
  if (CECAWrapper* w = g_dialog->Wrapper()) w->EndEdit(false);
  g_dialog->DestroyWindow();
  DeleteEmotionDialog();
}

bool IsEmotionDialogOpen() { return g_dialog != nullptr; }

void DeleteEmotionDialog() {
  CEmotionControlDlg* dialog = g_dialog;
  // Cleared before the deletion, so that calls arriving while the dialog is destroyed find none.
  g_dialog = nullptr;
  delete dialog;
}

// Picks the colour by the marker's place among the emotion markers in the movie's list and starts
// over when the table ends: with three colours the fifth marker gets the second. An empty table
// gives black.
bool GetEmotionMarkerColor(const MarkerListEntry* marker, ProjektInfo* movie, COLORREF* out) {
  if (!out) return false;
  int ordinal = 0;
  if (movie)
    for (MinNode* n = GetHead(&movie->pi_CursorList); n && reinterpret_cast<const MarkerListEntry*>(n) != marker;
         n = GetSucc(n))
      if (reinterpret_cast<const MarkerListEntry*>(n)->mle_Type == MARKER_EMOTION) ++ordinal;
  const EmotionColorTable& table = EmotionColors();
  *out = table.count > 0 ? table.colors[ordinal % table.count] : 0;
  return true;
}

// The marker's text is the number of an emotion: "2" gives the third name. A negative number, such
// as the closing marker's "-1", empties the output and returns false. A name that doesn't fit with
// its final zero is refused, not shortened.
bool GetEmotionMarkerName(const char* markerText, int textSize, char* out, int outSize) {
  if (!markerText || textSize <= 0) return false;
  const long index = std::strtol(markerText, nullptr, 10);
  const auto& names = EmotionNameTable();
  if (index >= static_cast<long>(names.size())) return false;
  if (index < 0) {
    if (out && outSize > 0) out[0] = 0;
    return false;
  }
  const std::string& name = names[static_cast<size_t>(index)];
  if (!out || name.empty() || static_cast<int>(name.size()) >= outSize) return false;
  std::memcpy(out, name.c_str(), name.size() + 1);
  return true;
}

// The span runs from the first to the last emotion marker, both included. This relies on
// EmotionMarkers returning them in position order. With the dialog closed or no markers the answer
// is false.
bool IsInEmotionSpan(ProjektInfo* movie, int32_t position) {
  if (!IsEmotionDialogOpen() || !movie) return false;
  const auto markers = EmotionMarkers(movie);
  if (markers.empty() || markers.front()->mle_StartSample < 0) return false;
  return markers.front()->mle_StartSample <= position && position <= markers.back()->mle_StartSample;
}
