/*
 * Lets the user choose a video style, tune it and run it on a movie, with a small player for the
 * result. OpenVideoStyleWizard checks the movie, owns the CVideoStyleRun and opens the modal
 * dialog on it. Control handlers gather the choices in members, OnApplyStyle copies them into the
 * run's options, and the range the run then shows sets the markers, the position slider and the
 * preview. OnOK ends with the run's Keep, OnCancel with its Cancel. Playback reaches the dialog
 * through g_current and m_State, which the destructor withdraws.
 */
#include "wizards/stylewizard/CVideoStyleWizard.h"

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "wizards/base/WizardMediaPool.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arranger/geometry/ZoomScroll.h"
#include "arranger/view/DrawModes.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/TransportCommands.h"
#include "core/events/PositionShown.h"
#include "core/files/Paths.h"
#include "core/files/SortStringArray.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "formats/import/ImportFilters.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "monitor/graphics/CVideo.h"
#include "online/statistics/UsageSession.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "titles/ttl/TitleRecord.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "videofx/transitions/TransitionInfo.h"
#include "wizards/stylerun/StyleRun.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CEffectTuningDlg.h"
#include "wizards/stylewizard/CIntroEditDlg.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "CVideoStyleWizard.ini";
constexpr int kCaption = 5831;
constexpr UINT kMoreStylesText = 5715;
// The suggestion after a cancelled music choice, and its button.
constexpr UINT kSuggestOnlineMusicText = 5718;
constexpr UINT kSearchOnlineButton = 5717;
constexpr UINT kCancelButton = 1583;
constexpr UINT kChooseMusicTitle = 2714, kMusicFilter = 2713;
constexpr UINT kNoMediaText = 3583, kFirstTrackEmptyText = 3612, kNoFilmText = 5985, kBlockedText = 5990;
constexpr UINT kFewTracksText = 3634, kOpenPropertiesButton = 3635, kGoOnButton = 3636, kStopButton = 3637;
constexpr UINT kNoEntryText = 3585;
constexpr UINT kMoviePropertiesCommand = 33310;
// Set in ProgramModeFlags while the dialog is open; OpenVideoStyleWizard stores the earlier flags
// again afterwards.
constexpr uint32_t kWizardModeFlag = 0x800000;
constexpr uint32_t kApplyClearsBits = 0x33C;
constexpr COLORREF kPreviewGround = RGB(0, 0, 0);
constexpr COLORREF kAnimationKey = RGB(0, 255, 0);

// The open dialog, or null. The destructor clears it only if it still points at that dialog, so
// the video output callback does not meet a destroyed one.
CVideoStyleWizard* g_current = nullptr;

// Valid only while the list node is the first member of PlayListEntry, since the cast applies no
// offset.
PlayListEntry* ObjectOf(MinNode* node) { return reinterpret_cast<PlayListEntry*>(node); }

// The leading decimal digits of a text, 0 for none.
int LeadingNumber(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // Reading stops at the first character that is no digit, so "75%" gives 75 and "-5" gives 0.
    // The cap keeps a long row of digits from overflowing and still lies far outside the 1 to 100
    // that OnIntensityEdit accepts.
    value = std::min<long>(value * 10 + (c - '0'), 1000000);
  }
  return static_cast<int>(value);
}

// A null movie comes out as a null track, so callers need only one test.
SampleInfo* FirstTrack(ProjektInfo* movie) { return movie ? GetTrackAtIndex(movie, kWizardVideoTrack) : nullptr; }

// Counts the objects that share a bit with KIND_VISUAL. OpenVideoStyleWizard refuses a movie where
// this gives 0.
int32_t CountFirstTrackFilmObjects(ProjektInfo* movie) {
  SampleInfo* track = FirstTrack(movie);
  int32_t n = 0;
  if (!track) return 0;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
    if (WizardObjectKind(ObjectOf(node)) & KIND_VISUAL) ++n;
  return n;
}

// Needs a movie that is not null. A single locked track is enough to keep the wizard from opening.
bool AnyTrackBlocked(ProjektInfo* movie) {
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
    if (reinterpret_cast<SampleInfo*>(t)->si_TrackFlags & TRACK_LOCKED) return true;
  return false;
}

void EnableControl(CWnd* dialog, int id, bool on) {
  if (CWnd* item = dialog->GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
}

void DeleteBarAndBeatMarkers(ProjektInfo* media) {
  for (MinNode* node = GetHead(&media->pi_CursorList); node;) {
    // The successor is fetched first, because a deleted marker can no longer lead to the next one.
    MinNode* next = GetSucc(node);
    auto* marker = reinterpret_cast<MarkerListEntry*>(node);
    if (marker->mle_Type == kBarMarker || marker->mle_Type == kBeatMarker) DeleteCursorEntry(media, marker);
    node = next;
  }
}

// A negative position stands for a missing marker, as in InitStyleRange, so a pair with one of
// them changes nothing.
void MoveMarkers(ProjektInfo* movie, int32_t start, int32_t end) {
  if (start < 0 || end < 0) return;
  SetStartAndEndMarkers(movie, start, end);
}

// The preview's cursor is the start marker, moved alone: in the timeline the
// start marker takes a tied end marker along, and with the end at the
// movie's end after a run it could not move forward at all, while going back
// it would pull the end out of the shown range.
void MoveStartMarkerToCursor(ProjektInfo* movie, int32_t position) {
  if (MarkerListEntry* start = movie ? FindCursorEntry(movie, MARKER_START, nullptr) : nullptr)
    MoveCursorEntry(movie, start, position, -1, MCE_NO_MARK_IN_RANGE | MCE_NO_LINKED_MOVE, nullptr);
  else
    SetStartMarkerPos(movie, position, false);
}

}  // namespace

// Counts objects that overlap the half-open range. For 100 to 200, objects at 50-101 and 199-300
// count, while 50-100 and 200-300 only touch it and do not. A kindMask of -1 takes all kinds;
// otherwise one shared bit is enough. A null track and an empty or reversed range give 0.
int32_t CountObjectsInRange(SampleInfo* track, int32_t from, int32_t to, int32_t kindMask) {
  if (!track || from >= to) return 0;
  int32_t n = 0;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    if (kindMask != -1 && !(WizardObjectKind(object) & static_cast<uint32_t>(kindMask))) continue;
    const int32_t a = object->ple_StartZeit, b = object->ple_EndZeit;
    // The three tests are: the object starts inside, it ends inside, or it spans the whole range.
    if ((a >= from && a < to) || (b > from && b <= to) || (a <= from && b >= to)) ++n;
  }
  return n;
}

// ------------------------------------------------------------------ preview

void CStyleWizardPreview::SetFrame(const BITMAPINFOHEADER* frame) {
  // The old picture goes first, so a null or unusable frame leaves the plain ground showing. A
  // negative biHeight is let through because it marks a top-down bitmap; only 0 is refused.
  m_Frame.clear();
  if (!frame || frame->biWidth <= 0 || frame->biHeight == 0) return;
  auto* block = const_cast<BITMAPINFOHEADER*>(frame);
  if (GetLpbiImageSize(block) == 0) return;
  const DWORD bytes = GetLpbiBlockSize(block);
  // Rounds up to whole four-byte elements: 1001 bytes need 251 of them. With its own copy, a later
  // WM_PAINT does not depend on the caller's buffer.
  m_Frame.resize((bytes + 3) / 4);
  std::memcpy(m_Frame.data(), frame, bytes);
}

LRESULT CStyleWizardPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Reports the background as erased, because WM_PAINT covers the whole client area; a separate
  // erase would make the picture flicker.
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    // Needed even when there is no picture: BeginPaint validates the window's update region, and
    // without that Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(GetSafeHwnd(), &ps);
    RECT client{};
    ::GetClientRect(GetSafeHwnd(), &client);
    if (!m_Frame.empty()) {
      auto* frame = reinterpret_cast<BITMAPINFOHEADER*>(m_Frame.data());
      // A top-down bitmap carries its height negated, such as -240 for 240 rows, and the source
      // height here must be the positive row count.
      StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, frame->biWidth, std::abs(frame->biHeight),
                    GetLpbiPixels(frame), reinterpret_cast<const BITMAPINFO*>(frame), DIB_RGB_COLORS, SRCCOPY);
    } else {
      HBRUSH brush = CreateSolidBrush(kPreviewGround);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
    }
    EndPaint(GetSafeHwnd(), &ps);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------------- dialog

BEGIN_MESSAGE_MAP(CVideoStyleWizard, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CVideoStyleWizard::CVideoStyleWizard(ProjektInfo* movie, CVideoStyleRun* run, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pMovie(movie), m_pRun(run) {
  g_current = this;
  m_State.movie = movie;
  m_State.owner = this;
  // The function has no capture, so it finds its dialog through state->owner, which has to be set
  // to this dialog.
  m_State.showPosition = [](StyleWizardState* state, int32_t position) {
    static_cast<CVideoStyleWizard*>(state->owner)->ShowPlayPosition(position);
  };
  SetCurrentStyleWizard(&m_State);
  if (movie) {
    // Read here, before OnInitDialog can move the markers in InitStyleRange, so that OnCancel can
    // put the opening positions back.
    m_nOpeningStart = GetStartMarkerPos(movie);
    m_nOpeningEnd = GetEndMarkerPos(movie);
  }
}

CVideoStyleWizard::~CVideoStyleWizard() {
  // Whatever can still call into the dialog is ended first: a held wind button, the position
  // subscription, then playback. The buffers are freed after that, because the video output is
  // given them as its drawing target.
  if (m_nShuttleButton) OnShuttleButton(m_nShuttleButton, false);
  m_PositionWatch = events::Subscription();
  if (IsPlaying()) StopPlayback(1);
  FreePreviewBuffers(&m_PreviewBuffers);
  // A negative value means OnInitDialog did not get as far as switching the animations on, so
  // there is nothing to put back.
  if (m_nAnimationsBefore >= 0) EnableUniButtonAnimations(m_nAnimationsBefore ? TRUE : FALSE);
  SetCurrentStyleWizard(nullptr);
  if (g_current == this) g_current = nullptr;
}

CVideoStyleWizard* CVideoStyleWizard::Current() { return g_current; }

// PlaybackIsPlaying is one state for the whole program and does not tell which project plays. The
// position subscription therefore compares the project itself.
bool CVideoStyleWizard::IsPlaying() const { return PlaybackIsPlaying.load() && m_pMovie; }
bool CVideoStyleWizard::IsLoaded() const { return m_pMovie && CountProjectObjects(m_pMovie) > 0; }
VideoStyle* CVideoStyleWizard::SelectedStyle() const { return GetSelectedVideoStyle(); }

// Ties the names used by the skin file to control ids. Controls driven by a member object are
// added singly, the others from the table. The result is also false when the intensity fader or
// the style list ends up without a window, and OnInitDialog then stops before it touches them.
bool CVideoStyleWizard::LoadSkin() {
  const std::pair<const char*, int> plain[] = {
      {"IDC_STATIC_TITLE_CAPTION", kCaption},  {"IDC_VSW_APPLY_VIDEO_STYLE", kApplyStyle},
      {"IDC_VSW_ACTIVE_PROGRESS", kProgressText}, {"IDC_IE_TIME_DISPLAY", kTime},
      {"IDC_IE_HOME", kHome},                  {"IDC_IE_REWIND", kRewind},
      {"IDC_IE_STOP", kStop},                  {"IDC_IE_PLAY", kPlay},
      {"IDC_IE_FFORWARD", kForward},           {"IDC_VSW_CHOOSE_MUSIC", kChooseMusic},
      {"IDC_VSW_ADVANCED", kAdvanced},         {"IDC_VSW_EDIT_TEXT", kEditText},
      {"IDC_VSW_TEST_STYLE", kTestStyle},      {"IDC_VSW_USE_AUDIO", kUseAudio},
      {"IDC_VSW_ADAPT_TO_MUSIC", kAdaptToMusic}, {"IDC_VSW_SCENES", kScenes},
      {"IDC_VSW_OWN_INTRO", kOwnIntro},        {"IDC_VSW_BETWEEN_MARKERS", kBetweenMarkers},
      {"IDOK", IDOK},                          {"IDCANCEL", IDCANCEL},
      {"ID_HELP", kHelp},                      {"IDC_VSW_STYLE_LABEL", 2300},
      {"IDC_VSW_PREVIEW_LABEL", 2301},         {"IDC_VSW_MUSIC_LABEL", 2302},
      {"IDC_VSW_BALANCE_LABEL", 2303},         {"IDC_VSW_MUSIC_TEXT", 2304},
      {"IDC_VSW_ORIGINAL_TEXT", 2305},         {"IDC_VSW_LENGTH_LABEL", 2306},
      {"IDC_VSW_SHORTER_TEXT", 2307},          {"IDC_VSW_LONGER_TEXT", 2308},
      {"IDC_VSW_INTENSITY_LABEL", 2309},       {"IDC_VSW_MINIMUM_TEXT", 2310},
      {"IDC_VSW_MAXIMUM_TEXT", 2311},          {"IDC_VSW_ANIMATION", kAnimation},
      {"IDC_VSW_PREVIEW_FRAME", kPreview},
  };
  AddControlEntry("IDC_VSW_STYLE", kStyleCombo, &m_StyleCombo, nullptr);
  AddControlEntry("IDC_VSW_SLIDER_BALANCE", kBalance, &m_BalanceFader, nullptr);
  AddControlEntry("IDC_VSW_SLIDER_VIP_LENGTH", kMovieLength, &m_LengthFader, nullptr);
  AddControlEntry("IDC_VSW_SLIDER_EFFECT_INTENSITY", kIntensity, &m_IntensityFader, nullptr);
  AddControlEntry("IDC_VSW_EFFECT_INTENSITY", kIntensityEdit, &m_IntensityEdit, nullptr);
  AddControlEntry("IDC_VSW_MUSIC_FILE", kMusicEdit, &m_MusicEdit, nullptr);
  AddControlEntry("IDC_IE_POS_SLIDER", kPosition, &m_PositionFader, nullptr);
  AddControlEntry("IDC_VSW_PROGRESS_BAR", kProgressBar, &m_Progress, nullptr);
  for (const auto& [name, id] : plain) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder)) return false;
  if (!ApplyControlFont("IDC_STATIC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return false;
  return m_IntensityFader.GetSafeHwnd() && m_StyleCombo.GetSafeHwnd();
}

BOOL CVideoStyleWizard::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  m_bSkinned = LoadSkin();
  if (!m_bSkinned) return FALSE;
  // Set while the controls are filled, so that reports caused by the filling are not taken for the
  // user's changes. OnSelChange does not look at this flag, which is why the style list gets its
  // listener only after FillStyleList.
  m_bSettingControls = true;
  m_Progress.SetRange32(0, 10);
  m_IntensityFader.SetRange(0, 100, 50);
  m_IntensityFader.SetValueEx(m_nEffectIntensity, false, true);
  m_BalanceFader.SetRange(0, 100, 50);
  m_BalanceFader.SetValueEx(50, false, true);
  m_LengthFader.SetRange(0, 200, 100);
  m_LengthFader.SetValueEx(100, false, true);
  for (CJX_Fader* fader : {&m_IntensityFader, &m_BalanceFader, &m_LengthFader, &m_PositionFader})
    fader->AddListener(static_cast<CJX_FaderListener*>(this));
  if (m_nAnimationsBefore < 0) m_nAnimationsBefore = EnableUniButtonAnimations(TRUE) ? 1 : 0;
  if (auto* apply = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(GetSafeHwnd(), kApplyStyle))))
    apply->SetAnimation(11, 1000, 0, 0, false);
  // A missing or non-positive rate is replaced, because OnMovieLengthChanged uses this value as
  // the shortest length it scales an object to.
  m_nSampleRate = m_pMovie && m_pMovie->pi_Periods > 0 ? m_pMovie->pi_Periods : 48000;
  InitStyleRange();
  // The preview takes the place of its frame with the movie's aspect ratio.
  if (CWnd* frame = GetDlgItem(kPreview)) {
    RECT place{};
    frame->GetWindowRect(&place);
    ScreenToClient(&place);
    const double aspect = m_pMovie ? GetProjectAspectRatio(m_pMovie) : 0.0;
    const SIZE picture = m_pMovie ? CalcProjectPreviewSize(m_pMovie, 0) : SIZE{4, 3};
    // The result is relative to a window at 0,0 and is shifted by the frame's corner below: an
    // inner left of 10 in a frame at 200 gives 210. Without a usable aspect ratio 4:3 is taken.
    const RECT inner = CalcVideoRectInWindow(RECT{0, 0, place.right - place.left, place.bottom - place.top}, picture,
                                             aspect > 0 ? aspect : 4.0 / 3.0);
    m_rcPreview = RECT{place.left + inner.left, place.top + inner.top, place.left + inner.right,
                       place.top + inner.bottom};
    frame->ShowWindow(SW_HIDE);
    // The hidden placeholder gives up its id, so that GetDlgItem(kPreview) finds the new preview
    // window instead. The animation's placeholder below is treated the same way.
    frame->SetDlgCtrlID(0);
    m_Preview.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, m_rcPreview.left, m_rcPreview.top,
                       m_rcPreview.right - m_rcPreview.left, m_rcPreview.bottom - m_rcPreview.top, GetSafeHwnd(),
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreview)));
    m_State.previewReady = InitPreviewBuffers(&m_PreviewBuffers, m_pMovie, 0, 0, m_rcPreview.right - m_rcPreview.left,
                                              m_rcPreview.bottom - m_rcPreview.top) == 1;
  }
  // The fader may stand at 0, but the number field starts at 1, because OnIntensityEdit refuses a
  // 0.
  m_nIntensityNumber = std::max(1, m_IntensityFader.GetValue());
  SetDlgItemInt(kIntensityEdit, m_nIntensityNumber, FALSE);
  EnableControl(this, IDOK, false);
  // The animation takes the place of its placeholder.
  if (CWnd* place = GetDlgItem(kAnimation)) {
    RECT r{};
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    place->ShowWindow(SW_HIDE);
    place->SetDlgCtrlID(0);
    m_Animation.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAnimation)));
  }
  FillStyleList();
  m_MusicEdit.AddListener(static_cast<CJX_EditListener*>(this));
  m_IntensityEdit.AddListener(static_cast<CJX_EditListener*>(this));
  m_StyleCombo.AddListener(static_cast<CJX_ComboBoxListener*>(this));
  // Winding lasts as long as a button is held, so these two report down and up instead of arriving
  // in OnCommand as clicks.
  for (int id : {kRewind, kForward})
    if (CJX_UniButton* button = Button(id))
      button->AddListener(static_cast<CJX_UniButtonListener*>(this), CJX_UniButtonListener::kDown | CJX_UniButtonListener::kUp);
  m_Progress.SetRange32(0, 1);
  m_Progress.SetStep(1);
  ResetPreviewRange();
  // Positions of other projects arrive here too, so those that do not belong to this movie are
  // dropped.
  m_PositionWatch = events::OnPositionShown().Subscribe([this](const PositionShown& shown) {
    if (shown.project == m_pMovie && IsPlaying()) UpdateStyleWizardPosition(shown.position);
  });
  StartPreviewTimer();
  if (CWnd* test = GetDlgItem(kTestStyle))
    test->ShowWindow(CProgramProfile().ReadIniInt("Special", "EnableTestBtnForStyleWizard", 0) ? SW_SHOW : SW_HIDE);
  UpdateData(FALSE);
  EnableControl(this, kEditText, m_bOwnIntro != 0);
  // ShowPlayPosition ignores reports until this is set, and by now the controls it writes to have
  // been filled.
  m_State.visible = true;
  m_bSettingControls = false;
  return TRUE;
}

// UpdateData(TRUE) copies the five check boxes into their members, UpdateData(FALSE) copies them
// back. Handlers use the first before they read a member. A member changed in code reaches its box
// only through the second; until then the next UpdateData(TRUE) overwrites it.
void CVideoStyleWizard::DoDataExchange(CDataExchange* dx) {
  CJXPirv_BeautyDialog::DoDataExchange(dx);
  DDX_Check(dx, kUseAudio, m_bUseAudio);
  DDX_Check(dx, kAdaptToMusic, m_bAdaptToMusic);
  DDX_Check(dx, kScenes, m_bScenes);
  DDX_Check(dx, kOwnIntro, m_bOwnIntro);
  DDX_Check(dx, kBetweenMarkers, m_bBetweenMarkers);
}

// Settles the range the wizard starts with. a and b are the markers, c and d the start of the
// first and the end of the last object. Missing markers give c to d. Markers with no visual object
// of the first track between them are moved to c and d, and other markers stay where they are.
void CVideoStyleWizard::InitStyleRange() {
  if (!m_pMovie) return;
  int32_t a = GetStartMarkerPos(m_pMovie);
  int32_t b = GetEndMarkerPos(m_pMovie);
  const int32_t c = GetFirstObjectStartTime(m_pMovie);
  const int32_t d = GetEndOfLastObject(m_pMovie, true);
  if (a < 0 || b < 0) {
    // Without markers the wizard shows and styles the whole movie.
    m_bBetweenMarkers = 0;
    if (CWnd* box = GetDlgItem(kBetweenMarkers)) box->ShowWindow(SW_HIDE);
    if (m_pRun) m_pRun->SetOpeningRange(c, d);
    return;
  }
  if (CountObjectsInRange(FirstTrack(m_pMovie), a, b, KIND_VISUAL) == 0) {
    MoveMarkers(m_pMovie, c, d);
    // Read back instead of copied from c and d, because MoveMarkers does nothing when one of them
    // is negative.
    a = GetStartMarkerPos(m_pMovie);
    b = GetEndMarkerPos(m_pMovie);
  }
  // When the markers already enclose the whole movie, the choice makes no difference and its box
  // is hidden, for example with objects from 0 to 9000 and markers at 0 and 9000.
  if (a == c && b == d) {
    m_bBetweenMarkers = 0;
    if (CWnd* box = GetDlgItem(kBetweenMarkers)) box->ShowWindow(SW_HIDE);
  }
  if (m_pRun) m_pRun->SetOpeningRange(a, b);
}

// Lists the style names in sorted order, so the selected style has to be found again by its text
// and not by its place in StyleList. If no style is selected, the first entry is taken.
void CVideoStyleWizard::FillStyleList() {
  CSortStringArray names;
  for (MinNode* node = GetHead(StyleList()); node; node = GetSucc(node))
    names.InsertSortedText(reinterpret_cast<VideoStyle*>(node)->vs_Name);
  names.Sort();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_StyleCombo.AddString(names[i]);
  int selected = 0;
  if (VideoStyle* style = SelectedStyle())
    for (int i = 0; i < m_StyleCombo.GetCount(); ++i) {
      CString text;
      m_StyleCombo.GetLBText(i, text);
      if (std::strcmp(text, style->vs_Name) == 0) selected = i;
    }
  // Added after the styles. An index of 0 means that no style stands before it, which
  // OnStyleSelChange tests.
  m_nMoreStyles = m_StyleCombo.AddString(GetResStringOrDefault(kMoreStylesText, "More styles..."));
  m_StyleCombo.SetCurSel(selected);
  OnStyleSelected(selected);
}

// Selects a style and loads what goes with it: music files, entry flags and thumbnail animation.
// The old selection is cleared first, so the extra entry or an unknown name leaves no style
// selected, empty music slots and neither a first nor a last object.
void CVideoStyleWizard::OnStyleSelected(int index) {
  ClearStyleFlags(VS_SELECTED);
  CString text;
  if (index >= 0 && index < m_StyleCombo.GetCount()) m_StyleCombo.GetLBText(index, text);
  VideoStyle* style = nullptr;
  if (index != m_nMoreStyles && SelectVideoStyleByName(text)) style = SelectedStyle();
  m_bFirst = m_bLast = false;
  std::memset(m_MusicList, 0, sizeof m_MusicList);
  if (!style) return;
  for (int i = 0; i < 4; ++i) std::snprintf(m_MusicList[i], sizeof m_MusicList[i], "%s", style->vs_SoundFiles[i]);
  m_MusicEdit.SetText(AbbreviatePath(m_MusicList[0], 36, false));
  // With all three bits gone, GetStyleEntriesForIntensity treats each entry as new and enables
  // those that fit. Bits left from an earlier use of the style would otherwise survive.
  FOR_EACH_STYLE_ENTRY(style, entry) entry->vse_Flags &= ~(VSE_IN_RANGE | VSE_ENABLED | VSE_LISTED);
  GetStyleEntriesForIntensity(style);
  // Closed before the test, so that a style without a thumbnail does not go on showing the
  // previous clip.
  m_Animation.Close();
  if (style->vs_ThumbAvi[0] && m_Animation.GetSafeHwnd()) {
    char path[kStylePathSize];
    JoinStylePath(path, sizeof path, style->vs_Folder, style->vs_ThumbAvi);
    if (m_Animation.Open(path, AVICTRL_STRETCH, kAnimationKey) >= 0) m_Animation.Play(false);
  }
  m_Animation.Invalidate(TRUE);
}

// Puts entries in or out of the run by the fader's value. Outside vse_MinVal to vse_MaxVal an
// entry loses all three bits. One that comes into its window is enabled, but one already listed
// keeps its VSE_ENABLED as it is. With a window of 30 to 60 and an entry switched off, going from
// 40 to 50 leaves it off, while going from 40 to 70 and back to 50 switches it on again.
void CVideoStyleWizard::GetStyleEntriesForIntensity(VideoStyle* style) {
  if (!style) return;
  UpdateData(TRUE);
  FOR_EACH_STYLE_ENTRY(style, entry) {
    m_nEffectIntensity = m_IntensityFader.GetSafeHwnd() ? m_IntensityFader.GetValue() : m_nEffectIntensity;
    if (m_nEffectIntensity < entry->vse_MinVal || m_nEffectIntensity > entry->vse_MaxVal) {
      entry->vse_Flags &= ~(VSE_IN_RANGE | VSE_ENABLED | VSE_LISTED);
    } else {
      if (!(entry->vse_Flags & VSE_LISTED)) entry->vse_Flags |= VSE_ENABLED;
      entry->vse_Flags |= VSE_IN_RANGE | VSE_LISTED;
    }
    const bool enabled = (entry->vse_Flags & VSE_ENABLED) != 0;
    // m_bFirst and m_bLast follow the entries marked VSE_FIRST and VSE_LAST, and OnApplyStyle
    // hands them to the run. Among several such entries the last one in the list decides.
    if (entry->vse_Flags & VSE_FIRST)
      m_bFirst = enabled;
    else if (entry->vse_Flags & VSE_LAST)
      m_bLast = enabled;
  }
}

// The extra entry asks for more styles; if AskWizardMediaPool agrees, the folders are scanned
// again and the list is rebuilt. Either way the first entry is selected afterwards, so the extra
// entry stays chosen only when the list has no style at all.
void CVideoStyleWizard::OnStyleSelChange() {
  UpdateData(TRUE);
  if (m_StyleCombo.GetCurSel() == m_nMoreStyles) {
    if (AskWizardMediaPool(kMediaPoolVideoStyles)) {
      // The styles the user obtained join the list.
      m_StyleCombo.ResetContent();
      ScanStyleFolders(m_pMovie, ProgramSettings.StyleDirectory, false);
      FillStyleList();
      m_StyleCombo.SetCurSel(0);
      if (m_nMoreStyles == 0) return;
    } else {
      m_StyleCombo.SetCurSel(0);
      if (m_nMoreStyles == 0) return;
    }
  }
  OnStyleSelected(m_StyleCombo.GetCurSel());
}

// Replaces the style's music by one chosen file. The file dialog starts from the present first
// file: "C:/Music/song.mp3" is split into the folder "C:/Music/" and the name "song.mp3".
void CVideoStyleWizard::OnChooseMusic() {
  char path[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  if (m_MusicList[0][0]) {
    std::snprintf(folder, sizeof folder, "%s", m_MusicList[0]);
    if (char* slash = std::strrchr(folder, '/')) {
      // The name is copied before the next line cuts the folder off behind its slash, as both lie
      // in the same buffer.
      std::snprintf(name, sizeof name, "%s", slash + 1);
      slash[1] = 0;
    }
  }
  std::string filter;
  BuildImportFilterString(filter, kMusicFilter);
  if (ShowFileDialogEx(path, kChooseMusicTitle, folder, name, filter.c_str(), TRUE, 0) && path[0]) {
    UpdateData(TRUE);
    m_MusicEdit.SetText(AbbreviatePath(path, 36, false));
    if (VideoStyle* style = SelectedStyle()) {
      // All slots are emptied, so the style's other files do not go to the run beside the chosen
      // one. Selecting a style fills the slots from that style again.
      std::memset(m_MusicList, 0, sizeof m_MusicList);
      std::snprintf(m_MusicList[0], sizeof m_MusicList[0], "%s", path);
      (void)style;
    }
    UpdateData(FALSE);
    MarkSettingsChanged();
    return;
  }
  // No file chosen: the online content library may have the music.
  CFlexReq suggestion(this, 2);
  suggestion.SetTextById(kSuggestOnlineMusicText);
  suggestion.SetDontShowAgainMode(2, "ShowSuggestionOpenQDL");
  suggestion.SetButtonTextById(0, kSearchOnlineButton);
  suggestion.SetButtonTextById(1, kCancelButton);
  // 0 is the first button, the online search. The other answers leave the music as it was.
  if (suggestion.Run() == 0) AskWizardMediaPool(kMediaPoolMusic);
}

void CVideoStyleWizard::OnUseAudio() {
  UpdateData(TRUE);
  const bool on = m_bUseAudio != 0;
  for (int id : {kMusicEdit, kChooseMusic, kAdaptToMusic, kBalance}) EnableControl(this, id, on);
  MarkSettingsChanged();
}

// Adapting to the music and setting the length by hand exclude each other. Ticking this box calls
// for the run's checkpoint and sets the slider back to 100; moving the slider unticks the box in
// OnMovieLengthChanged.
void CVideoStyleWizard::OnAdaptToMusic() {
  UpdateData(TRUE);
  if (m_bAdaptToMusic) {
    m_bLengthSliderActive = false;
    if (m_pRun) m_pRun->RestoreRunCheckpoint();
    m_bSettingControls = true;
    m_LengthFader.SetValueEx(100, false, true);
    m_bSettingControls = false;
    // Has to follow the slider back to 100, or the next move would compute its factors from a
    // length that no longer holds.
    m_nPreviousLength = 100;
    m_bLengthSliderActive = true;
  }
  MarkSettingsChanged();
}

void CVideoStyleWizard::OnBetweenMarkers() {
  UpdateData(TRUE);
  // OnMovieLengthChanged scales the whole first track, whatever the markers say, so its slider is
  // off while the run is limited to the markers.
  EnableControl(this, kMovieLength, m_bBetweenMarkers == 0);
  MarkSettingsChanged();
}

void CVideoStyleWizard::GiveIntroTextToTitle() {
  if (!m_pRun) return;
  // The run holds the text only while the box is ticked, and null otherwise. An empty text is
  // stored too, but it is not applied to a title.
  m_pRun->SetIntroText(m_bOwnIntro ? m_strIntroText.c_str() : nullptr);
  if (m_bOwnIntro && !m_strIntroText.empty()) m_pRun->ApplyIntroTextToTitle();
}

void CVideoStyleWizard::OnOwnIntroText() {
  UpdateData(TRUE);
  if (m_bOwnIntro) {
    if (!m_strIntroText.empty())
      GiveIntroTextToTitle();
    else
      OnEditIntroText();
  } else if (m_pRun) {
    m_pRun->SetIntroText(nullptr);
  }
  // m_bOwnIntro is looked at again here, because OnEditIntroText can untick the box when it ends
  // without a text.
  EnableControl(this, kEditText, m_bOwnIntro != 0);
  MarkSettingsChanged();
}

// After the dialog, closed by OK or not, there are three cases. If the run has an intro title, the
// text goes to it. With neither title nor text the box is unticked. With a text but no title, the
// text is only stored in the run.
void CVideoStyleWizard::OnEditIntroText() {
  OnStop();
  CIntroEditDlg dialog(this);
  dialog.m_strIntroText = m_strIntroText;
  if (dialog.DoModal() == IDOK) {
    // The intro title takes a bounded text: a longer one is cut at a whole
    // character.
    std::string text = dialog.m_strIntroText;
    if (text.size() > kMaxIntroText) {
      // In UTF-8, bytes of the form 10xxxxxx continue a character. If the byte at the limit is
      // one, the cut steps back to the character's first byte: a two-byte character lying across
      // the limit moves the cut back by one and is dropped whole.
      size_t cut = kMaxIntroText;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      text.resize(cut);
    }
    m_strIntroText = text;
  }
  if (m_pRun && m_pRun->FindIntroTitle()) {
    GiveIntroTextToTitle();
  } else if (m_strIntroText.empty()) {
    m_bOwnIntro = 0;
    UpdateData(FALSE);
    EnableControl(this, kEditText, false);
  } else if (m_pRun) {
    m_pRun->SetIntroText(m_bOwnIntro ? m_strIntroText.c_str() : nullptr);
  }
}

void CVideoStyleWizard::OnAdvanced() {
  VideoStyle* style = SelectedStyle();
  if (!style) return;
  OnStop();
  UpdateData(TRUE);
  CEffectTuningDlg dialog(this);
  dialog.m_pStyle = style;
  dialog.m_nIntensity = m_nEffectIntensity;
  dialog.m_bHideType9 = m_bScenes;
  if (dialog.DoModal() == IDOK) {
    // Comes first, because it sets m_bFirst and m_bLast anew through GetStyleEntriesForIntensity.
    // The dialog's own answers then replace them.
    OnIntensityChanged(dialog.m_nIntensity);
    m_bFirst = dialog.m_bFirstObject != 0;
    m_bLast = dialog.m_bLastObject != 0;
    MarkSettingsChanged();
  }
}

// Serves both the fader and the fine settings. Fader and number field get the value while
// m_bSettingControls mutes their reports, then the entries are chosen. A value of 0 appears as 1
// in the field, but the entries are chosen by the fader's 0.
void CVideoStyleWizard::OnIntensityChanged(int value) {
  m_bSettingControls = true;
  m_IntensityFader.SetValueEx(value, false, true);
  m_nIntensityNumber = std::max(value, 1);
  SetDlgItemInt(kIntensityEdit, m_nIntensityNumber, FALSE);
  m_bSettingControls = false;
  if (VideoStyle* style = SelectedStyle()) GetStyleEntriesForIntensity(style);
}

void CVideoStyleWizard::OnIntensityEdit() {
  // Writing the number from code raises the same notifications as typing, and the guard keeps this
  // handler from answering its own changes.
  if (m_bSettingControls || !m_IntensityEdit.GetSafeHwnd()) return;
  const int value = LeadingNumber(m_IntensityEdit.GetTextString());
  if (value == m_nIntensityNumber) return;
  m_bSettingControls = true;
  // A number outside 1 to 100, or text without a leading digit, which reads as 0, gives way to the
  // last accepted number: 150 typed after 60 turns back into 60.
  if (value > 100 || value <= 0) {
    SetDlgItemInt(kIntensityEdit, m_nIntensityNumber, FALSE);
  } else {
    m_nIntensityNumber = m_nEffectIntensity = value;
    m_IntensityFader.SetValueEx(value, false, true);
  }
  m_bSettingControls = false;
  MarkSettingsChanged();
}

// Scales the first track's objects from the previous length to the new one. Values below 10 are
// lifted to 10. Up to 100 the slider counts as it stands, above that it is converted: 101 to 110
// give 100, 150 gives 500 and 200 gives 1000. The factor is new divided by previous, so 100 to 150
// stretches pictures by 5, and going on to 50 shrinks them by 50 / 500 = 0.1.
void CVideoStyleWizard::OnMovieLengthChanged(int value) {
  int v = std::max(value, 10);
  m_bSettingControls = true;
  m_LengthFader.SetValueEx(v, false, true);
  m_bSettingControls = false;
  if (m_bLengthSliderActive && m_pMovie) {
    OnStop();
    m_bAdaptToMusic = 0;
    UpdateData(FALSE);
    if (m_pRun) m_pRun->PrepareForLengthChange();
    const int p = m_nPreviousLength;
    double pictureFactor = 1.0, videoFactor = 1.0;
    if (v > 100) v = 10 * std::max(v, 110) - 1000;
    if (p > 0) {
      pictureFactor = static_cast<double>(v) / p;
      // Both lengths are capped at 100, so this factor does not stretch videos beyond their length
      // at 100. From 100 to 150 it is 1.0, and from 150 to 50 it is 50 / 100 = 0.5.
      videoFactor = static_cast<double>(std::min(v, 100)) / std::min(p, 100);
    }
    // The objects are collected first, so that the scaling loop does not walk the track's list
    // while ScaleObjectLength is changing objects on it.
    std::vector<PlayListEntry*> objects;
    if (SampleInfo* track = FirstTrack(m_pMovie))
      for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
        objects.push_back(ObjectOf(node));
    for (PlayListEntry* object : objects) {
      const int32_t length = object->ple_EndZeit - object->ple_StartZeit;
      // Transitions are not scaled themselves, and a length of 0 must not reach the division
      // below.
      if (IsWizardTransitionEntry(object) || length <= 0) continue;
      double factor = (WizardObjectKind(object) & SF_VIDEO) ? videoFactor : pictureFactor;
      // Holds the result at m_nSampleRate units or more. With a rate of 48000, a length of 96000
      // and a factor of 0.1 would give 9600, so the factor becomes 0.5. An object that is already
      // shorter is lengthened to this minimum.
      if (length * factor < m_nSampleRate) factor = static_cast<double>(m_nSampleRate) / length;
      if (factor != 1.0) ScaleObjectLength(m_pMovie, object, factor, false, true);
    }
    views::RedrawVisibleTracks(m_pMovie);
  }
  // After a scaling this is the converted value, 500 for a slider at 150, because the next call
  // divides by it.
  m_nPreviousLength = v;
}

// Only the first change since the last run starts the Apply button's animation. The flag then
// stays set until OnApplyStyle clears it, so further changes do not start it again.
void CVideoStyleWizard::MarkSettingsChanged() {
  if (m_bSettingsChanged) return;
  m_bSettingsChanged = true;
  if (auto* apply = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(GetSafeHwnd(), kApplyStyle))))
    apply->StartAnimation(true);
}

void CVideoStyleWizard::EnableWhileRunning(bool running) {
  for (int id : {IDOK, IDCANCEL, kChooseMusic, kAdvanced, kEditText}) EnableControl(this, id, !running);
  // Two buttons need more than the plain switch after a run: the text button follows the own-intro
  // box, and OK stays off as long as the run reports that nothing has been run yet.
  if (!running) {
    EnableControl(this, kEditText, m_bOwnIntro != 0);
    EnableControl(this, IDOK, !(m_pRun && m_pRun->StateFlags() & STYLE_STATE_NO_RUN_YET));
  }
}

// Copies the choices into the run's options, runs the style and then fits view, markers, slider
// and preview to the result. The call to ApplyStyle returns only when the run has ended; until
// then m_bRunning keeps a second Apply, play, stop, home and winding out.
void CVideoStyleWizard::OnApplyStyle() {
  if (!m_pRun || m_bRunning) return;
  // Has to come before m_bRunning is set, because OnStop does nothing during a run.
  OnStop();
  UpdateData(TRUE);
  StyleRunOptions& o = m_pRun->options;
  o.betweenMarkers = m_bBetweenMarkers != 0;
  o.recognizeScenes = m_bScenes != 0;
  o.adaptToMusic = m_bAdaptToMusic != 0;
  o.useAudioFile = m_bUseAudio != 0;
  o.first = m_bFirst;
  o.last = m_bLast;
  o.effectIntensity = m_nEffectIntensity;
  o.balance = m_BalanceFader.GetSafeHwnd() ? m_BalanceFader.GetValue() : 50;
  for (int i = 0; i < 4; ++i) o.musicFiles[i] = m_MusicList[i];
  m_pRun->SetIntroText(m_bOwnIntro ? m_strIntroText.c_str() : nullptr);
  m_bRunning = true;
  EnableWhileRunning(true);
  m_Progress.SetRange32(0, 1);
  m_Progress.SetPos(0);
  SetDlgItemText(kProgressText, "");
  // Each step shows its line and its own progress; the wait cursor shows while the run works.
  m_pRun->lineShown = [this](const std::string& line) { SetDlgItemText(kProgressText, line.c_str()); };
  m_pRun->progressShown = [this](int32_t low, int32_t high, int32_t position) {
    m_Progress.SetRange32(low, high);
    m_Progress.SetPos(position);
  };
  HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  const StyleRunResult result = m_pRun->ApplyStyle();
  ::SetCursor(before);
  // Both callbacks hold a pointer to this dialog, and the run outlives it, so they are removed as
  // soon as the run ends.
  m_pRun->lineShown = nullptr;
  m_pRun->progressShown = nullptr;
  // Must be cleared before the OnPlay at the end, which refuses to start while a run is marked as
  // working.
  m_bRunning = false;
  SetDlgItemText(kProgressText, " ");
  m_Progress.SetPos(0);
  if (result == StyleRunResult::NoEntry) ShowMessageById(kNoEntryText, MB_OK);
  m_bSettingsChanged = false;
  if (auto* apply = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(GetSafeHwnd(), kApplyStyle))))
    apply->StopAnimation();
  EnableWhileRunning(false);
  views::RedrawProjektViews(m_pMovie, 2);
  if (result == StyleRunResult::Done) {
    // The movie's view shows the styled range.
    const RangeInfo kept = m_pMovie->pi_RangeInfo;
    // The styled range is lent to the movie for this one scroll call and the kept range put back
    // after it.
    m_pMovie->pi_RangeInfo.ri_Left = m_pRun->ShownStart();
    m_pMovie->pi_RangeInfo.ri_Right = m_pRun->ShownEnd();
    ScrollActiveViewToCursor(m_pMovie, true);
    m_pMovie->pi_RangeInfo = kept;
    m_nCursor = m_pRun->ShownStart();
    MoveMarkers(m_pMovie, m_pRun->ShownStart(), m_pRun->ShownEnd());
  }
  // Done whatever the result, so that slider, cursor and markers take the run's range after an
  // unsuccessful run too.
  ResetPreviewRange();
  ShowTime(m_nCursor);
  DrawFrame(m_nCursor);
  // The result plays in the preview at once.
  if (result == StyleRunResult::Done) OnPlay();
}

void CVideoStyleWizard::OnTestStyle() {
  if (!m_pRun || m_bRunning) return;
  m_bRunning = true;
  m_pRun->TestStyle();
  m_bRunning = false;
}

// ---------------------------------------------------------------- transport

void CVideoStyleWizard::ResetPreviewRange() {
  // Playback would otherwise go on reporting positions that belong to the old range.
  if (IsPlaying()) StopPlayback(1);
  const int32_t start = m_pRun ? m_pRun->ShownStart() : 0;
  const int32_t end = m_pRun ? m_pRun->ShownEnd() : 0;
  m_nCursor = m_nSliderMin = start;
  // The upper end is exclusive and the range holds at least one position: start and end 0 give 0
  // to 1, and the slider then spans 0 to 0.
  m_nSliderMax = std::max(end, start + 1);
  m_State.sliderStart = m_nSliderMin;
  m_State.sliderEnd = m_nSliderMax;
  if (m_pMovie && end > start) MoveMarkers(m_pMovie, start, end);
  if (m_PositionFader.GetSafeHwnd()) {
    m_bSettingControls = true;
    m_PositionFader.SetRange(m_nSliderMin, m_nSliderMax - 1, m_nSliderMin);
    m_PositionFader.SetValueEx(m_nSliderMin, false, true);
    m_bSettingControls = false;
  }
}

void CVideoStyleWizard::ShowTime(int32_t position) {
  // A negative position leaves the last time standing in the display.
  if (!m_pMovie || position < 0) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(m_pMovie);
  int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
  PositionToHMSF(&time, position, &hours, &minutes, &seconds, &frames);
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", hours, minutes, seconds, frames);
  SetDlgItemText(kTime, text);
}

void CVideoStyleWizard::DrawFrame(int32_t position) {
  if (!m_pMovie || !m_Preview.GetSafeHwnd() || !m_PreviewBuffers.buffers) return;
  // Nothing is drawn while the user drags the position slider.
  if (::GetCapture() && ::GetCapture() == m_PositionFader.GetSafeHwnd()) return;
  const SIZE size{m_PreviewBuffers.right - m_PreviewBuffers.left, m_PreviewBuffers.bottom - m_PreviewBuffers.top};
  const RECT paint{0, 0, size.cx, size.cy};
  const double aspect = GetProjectAspectRatio(m_pMovie);
  // SetFrame takes a copy, so the preview buffers are free for the next frame. The picture reaches
  // the screen with the WM_PAINT that Invalidate asks for.
  m_Preview.SetFrame(DrawRealTimeBMPandAVIToBuffers(m_pMovie, position, nullptr, &paint, size,
                                                    aspect > 0 ? aspect : double(size.cx) / std::max<LONG>(1, size.cy),
                                                    m_PreviewBuffers.buffers, 0));
  m_Preview.Invalidate(FALSE);
  m_bFrameDrawn = true;
}

void CVideoStyleWizard::StartPreviewTimer() {
  // Setting a timer that is already running restarts its wait, so a burst of move and erase
  // messages ends in a single redraw.
  if (GetSafeHwnd()) SetTimer(kPreviewTimer, kPreviewDelayMs, nullptr);
}

LRESULT CVideoStyleWizard::OnPreviewTimer(WPARAM, LPARAM) {
  // A Windows timer repeats until it is killed; this one is meant to fire once per request.
  KillTimer(kPreviewTimer);
  if (!IsPlaying()) {
    // Without a start marker the position is negative, and the preview shows position 0.
    const int32_t at = m_pMovie ? std::max(0, GetStartMarkerPos(m_pMovie)) : 0;
    DrawFrame(at);
    ShowTime(at);
  }
  m_bFrameDrawn = true;
  return 0;
}

// Lets time, slider and cursor follow playback. Reports are dropped while switchingPlayback is
// set, because OnPlay and OnStop then settle the cursor themselves. A position outside the
// slider's range still shows its time but moves neither the slider nor m_nCursor.
void CVideoStyleWizard::ShowPlayPosition(int32_t position) {
  if (!m_State.visible || !m_State.previewReady || m_State.switchingPlayback || position < 0) return;
  ShowTime(position);
  if (position < m_nSliderMin || position >= m_nSliderMax) return;
  // If the fader reports this move, the guard keeps OnFaderValueChanged from treating it as the
  // user's and moving the start marker during playback.
  m_bSettingControls = true;
  m_PositionFader.SetValueEx(position, false, true);
  m_bSettingControls = false;
  m_nCursor = position;
}

void CVideoStyleWizard::OnPositionChanged(int32_t position) {
  if (!IsLoaded()) return;
  if (position >= m_nSliderMax) {
    OnStop();
    position = m_nSliderMax - 1;
  }
  m_nCursor = position;
  // During a drag the start marker stays put, and DrawFrame returns early as well, so only the
  // time and m_nCursor follow the slider.
  const bool dragging = ::GetCapture() && ::GetCapture() == m_PositionFader.GetSafeHwnd();
  if (!dragging) MoveStartMarkerToCursor(m_pMovie, m_nCursor);
  if (!IsPlaying()) DrawFrame(m_nCursor);
  ShowTime(m_nCursor);
}

void CVideoStyleWizard::OnPlay() {
  if (!IsLoaded() || m_bRunning) return;
  m_State.switchingPlayback = true;
  // The button also ends playback. In that case the cursor is taken from the start marker, while
  // OnStop keeps the last shown position and moves the marker there.
  if (IsPlaying()) {
    StopPlaybackAndSetCursor(m_pMovie, false);
    m_nCursor = std::max(0, GetStartMarkerPos(m_pMovie));
  } else {
    m_pMovie->pi_PlaySwitches = 8;
    m_nCursor = std::max(0, GetStartMarkerPos(m_pMovie));
    StartPlayback(m_pMovie, 0, 0);
  }
  m_State.switchingPlayback = false;
  ShowTime(m_nCursor);
}

// Handlers can call this without a test of their own: when nothing plays, or during a run, it does
// nothing.
void CVideoStyleWizard::OnStop() {
  if (!IsPlaying() || m_bRunning) return;
  m_State.switchingPlayback = true;
  StopPlaybackAndSetCursor(m_pMovie, false);
  MoveStartMarkerToCursor(m_pMovie, m_nCursor);
  DrawFrame(m_nCursor);
  m_State.switchingPlayback = false;
  ShowTime(m_nCursor);
}

void CVideoStyleWizard::OnHome() {
  if (m_bRunning || !m_pMovie) return;
  // Home is the start of the shown range, not of the movie: with a range of 5000 to 9000 the
  // cursor goes to 5000.
  m_nCursor = m_nSliderMin;
  MoveStartMarkerToCursor(m_pMovie, m_nCursor);
  if (IsPlaying()) StopPlayback(1);
  m_bSettingControls = true;
  m_PositionFader.SetValueEx(m_nCursor, false, true);
  m_bSettingControls = false;
  DrawFrame(m_nCursor);
  ShowTime(m_nCursor);
}

// ----------------------------------------------------------------- listeners

void CVideoStyleWizard::OnFaderValueChanged(CJX_Sender* sender, int value, int) {
  if (m_bSettingControls) return;
  CJX_Fader* fader = nullptr;
  for (CJX_Fader* f : {&m_IntensityFader, &m_BalanceFader, &m_LengthFader, &m_PositionFader})
    if (sender && sender->GetSource() == static_cast<void*>(f))
      fader = f;
  if (!fader) return;
  // Moving the position slider changes no setting, so it does not call for a new run. The balance
  // fader has no handler below because OnApplyStyle reads its value directly.
  if (fader != &m_PositionFader) MarkSettingsChanged();
  if (fader == &m_PositionFader) OnPositionChanged(value);
  if (fader == &m_IntensityFader) OnIntensityChanged(value);
  if (fader == &m_LengthFader) OnMovieLengthChanged(value);
}

void CVideoStyleWizard::OnTextChanged(CJX_Sender*) {
  if (!m_bSettingControls) MarkSettingsChanged();
}

void CVideoStyleWizard::OnSelChange(CJX_Sender*) { MarkSettingsChanged(); }

// ----------------------------------------------------------------- messages

BOOL CVideoStyleWizard::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kStyleCombo && code == CBN_SELCHANGE) {
    OnStyleSelChange();
    return TRUE;
  }
  // One edit can send both codes. On the second, OnIntensityEdit finds the number it already holds
  // and returns.
  if (id == kIntensityEdit && (code == EN_UPDATE || code == EN_CHANGE)) {
    OnIntensityEdit();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kApplyStyle: OnApplyStyle(); return TRUE;
      case kTestStyle: OnTestStyle(); return TRUE;
      case kChooseMusic: OnChooseMusic(); return TRUE;
      case kUseAudio: OnUseAudio(); return TRUE;
      case kAdaptToMusic: OnAdaptToMusic(); return TRUE;
      case kAdvanced: OnAdvanced(); return TRUE;
      case kEditText: OnEditIntroText(); return TRUE;
      case kOwnIntro: OnOwnIntroText(); return TRUE;
      case kBetweenMarkers: OnBetweenMarkers(); return TRUE;
      // Needs no more than the mark, as OnApplyStyle reads the box itself.
      case kScenes: MarkSettingsChanged(); return TRUE;
      case kHome: OnHome(); return TRUE;
      case kStop: OnStop(); return TRUE;
      case kPlay: OnPlay(); return TRUE;
      // Clicks without a case, those on OK and Cancel among them, go on to the base class.
      default: break;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

LRESULT CVideoStyleWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kPreviewTimer) return OnPreviewTimer(0, 0);
      break;
    case WM_MOVE:
      // Waits for a first frame, so that moves while the dialog is being set up start no timer.
      if (!IsPlaying() && m_bFrameDrawn) StartPreviewTimer();
      break;
    case WM_ERASEBKGND:
      // The frame is drawn again shortly after the erase. During playback no timer starts, since
      // the running picture renews itself. The message still goes on to the base class.
      if (!IsPlaying()) StartPreviewTimer();
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// Null when the control is missing or is no CJX_UniButton. FromHandlePermanent finds only windows
// that already have a C++ object attached.
CJX_UniButton* CVideoStyleWizard::Button(int id) {
  return dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(GetSafeHwnd(), id)));
}

void CVideoStyleWizard::OnButtonDown(CJX_Sender* sender, UINT, CPoint) {
  for (int id : {kRewind, kForward})
    if (sender && Button(id) && sender->GetSource() == static_cast<void*>(Button(id))) OnShuttleButton(id, true);
}

void CVideoStyleWizard::OnButtonUp(CJX_Sender* sender, UINT, CPoint) {
  for (int id : {kRewind, kForward})
    if (sender && Button(id) && sender->GetSource() == static_cast<void*>(Button(id))) OnShuttleButton(id, false);
}

// Winds while a button is held, in one of two ways. If PressWindButton accepts the press, the
// release goes to ReleaseWindButton. Otherwise the dialog fills the shared transport shuttle
// itself and ends that mode on release. m_nShuttleButton holds the pressed button, 0 for none, and
// lets the destructor release one that is still down.
void CVideoStyleWizard::OnShuttleButton(int id, bool down) {
  TransportShuttle& shuttle = GetTransportShuttle();
  // Mode 3 winds back and mode 4 forward; the release compares it with the shuttle's mode.
  const int32_t mode = id == kRewind ? 3 : 4;
  if (down) {
    if (m_bRunning || !m_pMovie) return;
    // The program's shuttle winds while the button is held, as under the
    // monitor.
    if (preview::PressWindButton(id == kRewind)) {
      m_nShuttleButton = id;
      return;
    }
    // Whichever control drives the shuttle lets go; this button takes it.
    EndCurrentTransportShuttleMode();
    shuttle.project = m_pMovie;
    if (!CanShuttleOperate()) return;
    shuttle.mode = mode;
    shuttle.active = true;
    shuttle.startTime = GetTickCount();
    shuttle.accumulators[0] = shuttle.accumulators[1] = 0;
    shuttle.speed = preview::ShuttleStepAccelerated();
    m_nShuttleButton = id;
    // A first step is made at once, so that a short press moves the position too.
    StepShuttleFrames(id == kRewind ? -2.0 : 2.0);
    m_nCursor = std::max(0, GetStartMarkerPos(m_pMovie));
    if (!IsPlaying()) DrawFrame(m_nCursor);
    ShowTime(m_nCursor);
    return;
  }
  // A remembered button with an inactive shuttle is read as a press that PressWindButton took.
  if (m_nShuttleButton == id && !shuttle.active) {
    preview::ReleaseWindButton(id == kRewind);
    m_nShuttleButton = 0;
    return;
  }
  // Mode and button must both match, so a shuttle that meanwhile runs in another mode is left
  // alone.
  if (shuttle.active && shuttle.mode == mode && m_nShuttleButton == id) {
    if (id == kRewind)
      EndTransportShuttleMode(3);
    else
      EndTransportShuttleMode(4);
    shuttle.project = nullptr;
    m_nShuttleButton = 0;
  }
}

BOOL CVideoStyleWizard::PreTranslateMessage(MSG* msg) {
  // Escape stops the running step and never closes the dialog.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    if (m_pRun) m_pRun->RequestCancel();
    return TRUE;
  }

  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

void CVideoStyleWizard::OnOK() {
  OnStop();
  m_Animation.Stop(false);
  // The bars and beats the runs marked in the music's media go with the
  // wizard.
  SampleInfo* musicTrack = m_pMovie ? GetTrackAtIndex(m_pMovie, kWizardMusicTrack) : nullptr;
  for (PlayListEntry* music = GetFirstWizardMusicObject(m_pMovie); music && musicTrack;
       music = reinterpret_cast<PlayListEntry*>(GetSucc(&music->ple_MinNode))) {
    // The walk ends at the first object with neither flag, so it does not go on to music behind
    // the wizard's own objects.
    if (!(music->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT))) break;
    if (ProjektInfo* media = music->ple_SourceProjekt) DeleteBarAndBeatMarkers(media);
  }
  if (m_pRun) m_pRun->Keep();
  if (m_pMovie) ClearObjectStateBits(m_pMovie, kApplyClearsBits, false);
  if (VideoStyle* style = SelectedStyle()) {
    // The list entry is built from the style's name, not from a path: "Travel" becomes
    // "Travel.showwizard".
    const std::string name = std::string(style->vs_Name) + ".showwizard";
    AddToProgramFileLists(name.c_str(), false);
  }
  // From here on ShowPlayPosition ignores position reports, before the dialog's controls go away.
  m_State.visible = false;
  EndDialog(IDOK);
}

void CVideoStyleWizard::OnCancel() {
  OnStop();
  m_Animation.Stop(false);
  if (m_pRun) m_pRun->Cancel();
  // Follows the run's Cancel, so that the opening positions are the ones that remain.
  if (m_pMovie) MoveMarkers(m_pMovie, m_nOpeningStart, m_nOpeningEnd);
  m_State.visible = false;
  EndDialog(IDCANCEL);
}

// -------------------------------------------------------------------- entry

int OpenVideoStyleWizard(ProjektInfo* movie) {
  // The result is 0 when the wizard did not open and 1 when it did, whether the user kept the
  // outcome or not. A null movie and an empty style list end without a message; the refusals after
  // that tell the user why.
  if (!movie) return 0;
  RaiseUsageCounter("UseVideoStyleWizard");
  StopPlayback(1);
  ScanStyleFolders(movie, ProgramSettings.StyleDirectory, false);
  if (StyleCount() == 0) return 0;
  if (CountProjectObjects(movie) == 0) {
    ShowMessageById(kNoMediaText, MB_OK);
    return 0;
  }
  SampleInfo* first = FirstTrack(movie);
  if (!first || GetHead(&first->si_PlayListEntryList) == nullptr) {
    ShowMessageById(kFirstTrackEmptyText, MB_OK);
    return 0;
  }
  if (CountFirstTrackFilmObjects(movie) == 0) {
    ShowMessageById(kNoFilmText, MB_OK);
    return 0;
  }
  if (AnyTrackBlocked(movie)) {
    ShowMessageById(kBlockedText, MB_OK);
    return 0;
  }
  // Few tracks lead to a question, not a refusal. Answer 1 opens the movie properties, 5 goes on
  // with the tracks there are, and other answers end here.
  if (movie->pi_SampleInfos < 5) {
    const int answer =
        Req::AskThreeChoicesByIdWithParent(kFewTracksText, kOpenPropertiesButton, kStopButton, kGoOnButton, AfxGetMainWnd());
    if (answer == 1) {
      // Posted, not sent, so the command is handled only after this function has returned to the
      // message loop.
      if (CWnd* frame = AfxGetMainWnd()) frame->PostMessage(WM_COMMAND, kMoviePropertiesCommand, 0);
      return 0;
    }
    if (answer != 5) return 0;
  }
  // Declared outside the dialog's block, because the dialog holds a plain pointer to the run and
  // must be destroyed first.
  CVideoStyleRun run(movie);
  const int32_t drawMode = movie->pi_DrawMode;
  SwitchDrawMode(movie, 0, true);
  // fetch_or returns the flags from before the call, so storing them later removes the wizard's
  // flag only if it was not already set.
  const uint32_t modeBefore = ProgramModeFlags.fetch_or(kWizardModeFlag);
  {
    // The block destroys the dialog before the modes are put back, so its destructor, which may
    // still stop playback, runs in the wizard's mode.
    CVideoStyleWizard wizard(movie, &run, AfxGetMainWnd());
    wizard.DoModal();
  }
  ProgramModeFlags.store(modeBefore);
  SwitchDrawMode(movie, drawMode, true);
  views::RedrawProjektViews(movie, 2);
  // The monitor showed the runs' previews: it shows the movie as it is now,
  // kept or given back, at its start marker.
  playback::ShowVideoAt(movie, std::max(0, GetStartMarkerPos(movie)), false);
  return 1;
}

// --------------------------------------------------------------- the output

void InstallStyleWizardPreviewOutput() {
  VideoOutputServiceSlot().Update([](VideoOutputServices& output) {
    output.videoStyleWizardPreview = [](VideoOutputTarget* target) {
      // Looked up on each call, because the callback stays installed while dialogs come and go.
      // Without an open dialog, a preview window or buffers it returns false and leaves the target
      // untouched.
      CVideoStyleWizard* wizard = CVideoStyleWizard::Current();
      if (!target || !wizard || !wizard->GetSafeHwnd() || !wizard->Preview().GetSafeHwnd() ||
          !wizard->PreviewOutput().buffers)
        return false;
      const WizardPreviewBuffers& b = wizard->PreviewOutput();
      target->window = wizard->Preview().GetSafeHwnd();
      target->rect = RECT{b.left, b.top, b.right, b.bottom};
      // The target only borrows the buffers; the dialog's destructor frees them.
      target->buffers = b.buffers;
      return true;
    };
  });
}
