/*
 * Turns clicks, held buttons, slider moves, keys and remote commands on the recorder's bottom bar
 * into playback, stepping, volume and zoom of what the recorder window has loaded. Input enters
 * through PreTranslateMessage, WindowProc and OnRemoteCommand; the media kind and the recorder's
 * state then choose between the preview's transport and the playback of a project. A held button
 * lives in three shared fields, the pressed id, the press time and the holding flag, which
 * OnButtonDown sets, OnHoldTimer advances and OnButtonClick uses up and clears. m_bBarBusy is
 * raised while the bar itself starts or stops playback, so that OnPlaybackStopped does not take
 * such a stop for the end of an item.
 */
#include "tv/recorder/MediaBottomBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files/Paths.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "tv/recorder/MediaCenterSettingsDlg.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/graphics/ObjectSection.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

namespace {
constexpr char kSkinFolder[] = "Bitmaps/jxgui.4.0/";

// A template id without a case of its own gets the general skin instead of failing.
const char* SkinOf(UINT templateId) {
  switch (templateId) {
    case IDD_MEDIA_BAR_PHOTOS: return "vcr/CVCRContainerBottomBar_Fotos.ini";
    case IDD_MEDIA_BAR_VIDEOS: return "vcr/CVCRContainerBottomBar_Videos.ini";
    case IDD_MEDIA_BAR_MUSIC: return "vcr/CVCRContainerBottomBar_Music.ini";
    default: return "vcr/CVCRContainerBottomBar.ini";
  }
}

// On the left the control's name in the skin, on the right its id in the dialog.
const std::pair<const char*, int> kMediaControls[] = {
    {"IDC_VCR_BACK", IDC_BAR_BACK},        {"IDC_VCR_REW", IDC_BAR_REWIND},   {"IDC_VCR_STOP", IDC_BAR_STOP},
    {"IDC_VCR_PLAY", IDC_BAR_PLAY},        {"IDC_VCR_FF", IDC_BAR_FORWARD},   {"IDC_VCR_ZOOMOUT", IDC_MEDIA_ZOOM_OUT},
    {"IDC_VCR_ZOOMIN", IDC_MEDIA_ZOOM_IN}, {"IDC_VCR_INFO", IDC_BAR_INFO},    {"IDC_VCR_MUTE", IDC_MEDIA_MUTE},
    {"IDC_VCR_SETUP", IDC_MEDIA_SETUP},    {"IDC_VCR_VOLDOWN", IDC_BAR_VOLUME_DOWN},
    {"IDC_VCR_VOLUP", IDC_BAR_VOLUME_UP},  {"IDC_VCR_SLIDER", IDC_BAR_SLIDER}, {"IDC_VCR_SMPTE", IDC_BAR_TIME},
};

// The buttons the remote's OK and the Enter key press and release.
bool IsPressable(int id) {
  // The same six ids can pass IsHoldButton and have a case in OnButtonClick, so a button added to
  // one of the three places belongs in the others.
  return id == IDC_BAR_FORWARD || id == IDC_BAR_REWIND || id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN ||
         id == IDC_MEDIA_ZOOM_OUT || id == IDC_MEDIA_ZOOM_IN;
}

// A skinned button about to send its click.
constexpr UINT kButtonClickComing = 36905;
// The graphics window seeks to a slider's value.
constexpr UINT kGraphicsSliderSeek = 1230;

// Both ends count as inside. Of two objects at 0..1000 and 1000..2000 both contain 1000, and
// ObjectAt returns the first; callers that want the later one look at its neighbour themselves.
bool Contains(const PlayListEntry* object, int32_t position) {
  return object->ple_StartZeit <= position && object->ple_EndZeit >= position;
}

// Where an object is entered: after its fade-in, but past the end of the
// object before it.
int32_t EntryPoint(PlayListEntry* object) {
  // A negative overlap counts as none. Example: an object starts at 1000 with an overlap of 200
  // and the one before it ends at 1200; the entry is max(1200, 1201) = 1201. The one more is
  // needed because Contains includes the end, so at 1200 ObjectAt would still find the earlier
  // object.
  int32_t entry = object->ple_StartZeit + std::max<int32_t>(object->ple_StartOverlapLength, 0);
  if (PlayListEntry* before = PrevObject(object)) entry = std::max(entry, before->ple_EndZeit + 1);
  return entry;
}

// The first object of the movie that holds the position; the last object
// looked at goes to `last`.
PlayListEntry* ObjectAt(ProjektInfo* movie, int32_t position, PlayListEntry** last = nullptr,
                        bool firstTrackOnly = false) {
  // Tracks are searched in order and the first hit wins. On a miss `last` holds the last object of
  // the tracks searched; in a movie without objects it is not written, so the caller has to
  // initialise it.
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : ObjectsOf(track)) {
      if (last) *last = object;
      if (Contains(object, position)) return object;
    }
    if (firstTrackOnly) break;
  }
  return nullptr;
}

// The start marker to a position of its own: the show's markers are linked,
// and a linked move would hold the start back at the end marker.
void MoveStart(ProjektInfo* movie, int32_t position) {
  // Without a movie or a start marker nothing happens, so callers need not test for either.
  if (MarkerListEntry* start = movie ? FindCursorEntry(movie, MARKER_START, nullptr) : nullptr)
    MoveCursorEntry(movie, start, position, -1, MCE_NO_MARK_IN_RANGE | MCE_NO_LINKED_MOVE, nullptr);
}

// Compares addresses only and does not look into `wanted`, so it may be asked about a remembered
// object that has since been deleted.
bool HoldsObject(ProjektInfo* movie, const PlayListEntry* wanted) {
  if (!movie || !wanted) return false;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object == wanted) return true;
  return false;
}

// Holds the bar busy while it drives the transport itself.
class BusyScope {
 public:
  // The former value is put back, not plain false, because scopes nest: OnNextItemTimer holds one
  // while OnForward leads into StopAll, which opens another. The flag stays up until the outermost
  // scope ends, on early returns too.
  explicit BusyScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = saved_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};
}  // namespace

// The recorder window is looked up once, here, and may be null, which is why the methods test
// m_pRecorder before using it.
CVCRContainerBottomBar::CVCRContainerBottomBar(UINT templateId)
    : CJXPirv_BeautyDialog(templateId, nullptr), m_TemplateId(templateId), m_pRecorder(vrec::GetRecorderWindow()) {}

CVCRContainerBottomBar::~CVCRContainerBottomBar() = default;

bool CVCRContainerBottomBar::LoadSkin() {
  // The names are registered before the skin is loaded, so that they are known by then. The
  // caption font is set only when the skin did load.
  for (const auto& [name, id] : kMediaControls) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(SkinOf(m_TemplateId), false, kSkinFolder, true)) return false;
  return ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

BOOL CVCRContainerBottomBar::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  LoadSkin();
  // The slider counts thousandths of the project's length, whatever that length is. SetSliderPos,
  // OnSliderScroll and OnShuttleTick all work with this range of 0 to 1000.
  if (HWND slider = ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER)) {
    ::SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 1000));
    ::SendMessage(slider, TBM_SETPOS, TRUE, 0);
  }
  // The display starts empty: the first time is written whatever was kept.
  m_strTime.clear();
  SetTimeText("00:00:00:00");
  UpdateControls();
  return result;
}

// A control the template lacks is passed over, so UpdateControls can name the same controls for
// every kind of bar.
void CVCRContainerBottomBar::ShowControl(int id, bool on) {
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}
void CVCRContainerBottomBar::CheckControl(int id, bool on) {
  if (m_hWnd && ::GetDlgItem(m_hWnd, id)) ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

int CVCRContainerBottomBar::MediaKind() const { return m_pRecorder ? m_pRecorder->MediaItemKind() : kMediaNone; }

ProjektInfo* CVCRContainerBottomBar::MediaProject() const {
  // Music and the tutorial video live in the preview's project, everything else in the playback
  // project. Position, slider and shuttle work on this project, while IsPlaying and the stop
  // methods ask for the active project; the result may be null.
  if (!m_pRecorder) return nullptr;
  if (m_pRecorder->IsMusicMode() || m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL)
    return preview::GetPreviewProject();
  return m_pRecorder->PlaybackProject();
}

ProjektInfo* CVCRContainerBottomBar::TutorialProject() const {
  return m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
}

int32_t CVCRContainerBottomBar::ReferencePosition(ProjektInfo* project) const {
  // While the project plays, its play position counts; when it is stopped, or the position is not
  // known, the start marker stands in. Without a project the answer is 0.
  if (project && playback::IsPlaying(project))
    if (const std::optional<int32_t> at = playback::GetPlayPosition()) return *at;
  return project ? GetStartMarkerPos(project) : 0;
}

bool CVCRContainerBottomBar::IsPlaying() const {
  // Either of two transports can be the one that plays: the preview, or the active project's own
  // playback. A running preview counts only while a list is loaded or the tutorial is shown, so a
  // preview started for something else does not press the Play button.
  if (!m_pRecorder) return false;
  // Music and videos of the list play through the smart preview.
  // So does the tutorial video.
  if ((m_pRecorder->MediaItemKind() != kMediaNone || m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) &&
      PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN)
    return true;
  ProjektInfo* project = m_pRecorder->ActiveProject();
  return project && playback::IsPlaying(project);
}

int CVCRContainerBottomBar::FocusedId() const {
  HWND focus = ::GetFocus();
  // Only a direct child of the bar counts. 0 stands for no focused control, and callers use it as
  // such.
  return focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
}

void CVCRContainerBottomBar::SetSliderPos(int position) {
  // While a song's thumb is dragged, the position reported by playback is ignored; otherwise it
  // would pull the thumb away from the mouse. SetTimeText holds back for the same reason.
  if (!m_pRecorder || (m_bSliderDragging && m_pRecorder->IsMusicMode())) return;
  if (HWND slider = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER) : nullptr)
    ::SendMessage(slider, TBM_SETPOS, TRUE, std::clamp(position, 0, 1000));
}

void CVCRContainerBottomBar::SetTimeText(const std::string& text) {
  if (!m_pRecorder || (m_bSliderDragging && m_pRecorder->IsMusicMode())) return;
  // Single pictures have no running time until a slide show is built from them.
  if (MediaKind() == kMediaPicture && !m_pRecorder->IsSlideShowBuilt()) return;
  // Eight characters keep hours, minutes and seconds: "00:01:05:12" becomes "00:01:05". Together
  // with the comparison below, the control is written once a second at most during steady
  // playback, however often this is called.
  const std::string shown = text.substr(0, 8);
  if (shown != m_strTime) {
    m_strTime = shown;
    if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, shown.c_str());
  }
  ShowObjectName();
}

void CVCRContainerBottomBar::ShowObjectName() {
  ProjektInfo* project = MediaProject();
  if (!m_pRecorder || !m_pRecorder->StatusBar() || !project) return;
  const int32_t position = ReferencePosition(project);
  // For a movie only the first track is searched, so an object on a later track does not give the
  // name.
  PlayListEntry* object = ObjectAt(project, position, nullptr, MediaKind() == kMediaMovie);
  if (!object) return;
  // Inside a cross-fade the name is the one the picture mostly shows.
  PlayListEntry* before = PrevObject(object);
  PlayListEntry* after = NextObject(object);
  // The name changes in the middle of the overlap. Example: with a start at 1000 and a start
  // overlap of 400, positions up to 1199 show the object before and 1200 shows this one; with an
  // end at 5000 and an end overlap of 400, the next one is named from 4801 on.
  if (before && position < object->ple_StartZeit + object->ple_StartOverlapLength / 2)
    object = before;
  else if (after && position > object->ple_EndZeit - object->ple_EndOverlapLength / 2)
    object = after;
  std::string name;
  if (m_pRecorder->IsMusicMode()) {
    // A song is named by its entry in the list. The index is checked because it may lie outside
    // the list, and then the name stays empty and the status text is left as it was.
    const std::vector<std::string>& items = m_pRecorder->MediaItems();
    const int index = m_pRecorder->MediaItemIndex();
    if (index >= 0 && index < static_cast<int>(items.size())) name = items[static_cast<size_t>(index)];
  } else if (object->ple_SourceProjekt) {
    name = object->ple_SourceProjekt->pi_FileName;
  }
  if (name.empty()) return;
  m_pRecorder->SetStatus(static_cast<const char*>(AbbreviatePath(name.c_str(), 70, false)), STATUS_PANE_MAIN,
                         STATUS_TEXT_IF_IDLE);
}

void CVCRContainerBottomBar::UpdateControls() {
  if (!m_pRecorder || !m_hWnd) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  const bool tutorial = state == RECSTATE_TUTORIAL;
  const int kind = MediaKind();
  const bool playing = IsPlaying();
  CheckControl(IDC_BAR_INFO, (ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0);
  CheckControl(IDC_BAR_PLAY, playing);
  // Slider and time are shown when there is something with a timeline to move through. For
  // pictures the next test replaces this answer altogether: a loaded project is not enough, the
  // slide show must have been built.
  bool transport = m_pRecorder->PlaybackProject() != nullptr || tutorial ||
                   (m_pRecorder->IsMusicMode() && preview::GetPreviewProject() != nullptr);
  if (kind == kMediaPicture) transport = m_pRecorder->IsSlideShowBuilt();
  ShowControl(IDC_BAR_SLIDER, transport);
  ShowControl(IDC_BAR_TIME, transport);
  const bool zoom = kind == kMediaPicture && !playing && !m_pRecorder->IsExplorerPanelShown();
  ShowControl(IDC_MEDIA_ZOOM_OUT, zoom);
  ShowControl(IDC_MEDIA_ZOOM_IN, zoom);
  for (int id : {IDC_BAR_FORWARD, IDC_BAR_REWIND, IDC_MEDIA_SETUP}) ShowControl(id, !tutorial);
  CheckControl(IDC_MEDIA_MUTE, m_pRecorder->Capture() && m_pRecorder->Capture()->IsMuted());
}

// ---- the transport

void CVCRContainerBottomBar::OnPlayPause() {
  if (!m_pRecorder) return;
  // The tutorial video plays and pauses through the program's transport.
  if (m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) {
    {
      BusyScope busy(m_bBarBusy);
      TransportPlay(TutorialProject());
    }
    UpdateControls();
    return;
  }
  const int kind = MediaKind();
  // Three ways follow, in this order: a paused list goes on, the explorer's selection is played,
  // or the loaded list is played or stopped by its kind. The order matters, because the explorer's
  // way would start a paused song list anew.
  ProjektInfo* project = m_pRecorder->ActiveProject();
  // A paused list resumes where it stands.
  if (!IsPlaying() && project && kind != kMediaNone && GetStartMarkerPos(project) != 0) {
    // A start marker away from 0 is what tells a pause from a stop, since StopAll moves the marker
    // of the active project back to 0. A list standing at 0 therefore does not come here but is
    // started by its kind.
    CheckControl(IDC_BAR_PLAY, true);
    TogglePlaybackOnce(project);
    return;
  }
  // Without a list (or with music) the explorer's selection plays.
  if (!IsPlaying() && (kind == kMediaNone || m_pRecorder->IsMusicMode()) && m_pRecorder->IsExplorerPanelShown()) {
    m_pRecorder->PlayMediaItems();
    // The kind is asked again because playing the selection can have loaded another list. Pictures
    // do not return here: they go on to PlayPauseByKind, which builds the slide show and starts
    // it.
    if (MediaKind() != kMediaPicture) {
      UpdateControls();
      return;
    }
  }
  BusyScope busy(m_bBarBusy);
  PlayPauseByKind();
}

void CVCRContainerBottomBar::PlayPauseByKind() {
  // m_pRecorder is used without a test, because OnPlayPause has made it and also holds the busy
  // flag for the whole call. A step of 0 stays at the current item, where forward and rewind pass
  // 1 and -1.
  switch (MediaKind()) {
    case kMediaAudio:
      if (IsPlaying())
        StopMedia();
      else
        m_pRecorder->StepMusicItem(0);
      break;
    case kMediaVideo:
    case kMediaMovie:
      if (IsPlaying())
        StopMedia();
      else if (m_pRecorder->ActiveProject())
        m_pRecorder->StepVideoItem(0);
      else
        m_pRecorder->PlayMediaItems();
      break;
    default:
      // Pictures, and no list with the explorer's list hidden (with it shown
      // the selection was played above, or there is none to play).
      EndZoom();
      if (IsPlaying()) {
        StopMedia();
      } else if (MediaKind() == kMediaPicture || !m_pRecorder->IsExplorerPanelShown()) {
        // The show has to be built first: TogglePlayPause looks for a project to play and does
        // nothing when it finds none.
        if (MediaKind() == kMediaPicture && !m_pRecorder->IsSlideShowBuilt()) m_pRecorder->BuildSlideShow();
        TogglePlayPause();
      }
      break;
  }
  UpdateControls();
}

void CVCRContainerBottomBar::OnMediaSetup() {
  if (!m_pRecorder) return;
  const int page = m_pRecorder->CurrentPage();
  // Only the pages from kPageVideos to kPageAudio, both included, have these settings. Playback is
  // stopped before the dialog opens, and for a playing song this also drops the song list.
  if (page < kPageVideos || page > kPageAudio) return;
  if (IsPlaying()) OnStop();
  CVideoRecorderSettingsMediaCenterDlg dialog(m_pRecorder);
  if (dialog.DoModal() == IDOK) m_pRecorder->ApplyPictureLength();
}

void CVCRContainerBottomBar::TogglePlayPause() {
  if (!m_pRecorder) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  // In these four states the bar starts no transport. StartShuttle tests the same four, EndShuttle
  // only 1 and 5.
  if (state == 1 || state == 3 || state == 5 || state == 6) return;
  ProjektInfo* project = nullptr;
  // The first project that exists is taken: the preview's in music mode or in the tutorial, then
  // the playback project, then the active one.
  if (m_pRecorder->IsMusicMode() || state == RECSTATE_TUTORIAL) project = preview::GetPreviewProject();
  if (!project) project = m_pRecorder->PlaybackProject();
  if (!project) project = m_pRecorder->ActiveProject();
  if (!project) return;
  if (playback::IsPlaying(project)) {
    CheckControl(IDC_BAR_PLAY, false);
    StopPlaybackAndSetCursor(project, false);
  } else {
    CheckControl(IDC_BAR_PLAY, true);
    TogglePlaybackOnce(project);
  }
}

void CVCRContainerBottomBar::StopMedia() {
  // IsPlaying is false without a recorder window, so this line also guards the uses of m_pRecorder
  // below.
  if (!IsPlaying()) return;
  BusyScope busy(m_bBarBusy);
  // The tutorial's preview waits again where it stands.
  if (m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) {
    HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, nullptr);
    return;
  }
  CheckControl(IDC_BAR_PLAY, false);
  // A song stops where it stands; Play goes on from there.
  if (m_pRecorder->IsMusicMode() && preview::GetPreviewProject()) {
    if (PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN) HandlePreviewRequest(PREVIEW_REQUEST_PAUSE, nullptr);
    return;
  }
  // Preview and project are tested separately, because IsPlaying is true when either of them runs
  // and does not say which.
  if (PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN) HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (project && playback::IsPlaying(project)) StopPlaybackAndSetCursor(project, false);
}

void CVCRContainerBottomBar::StopAll() {
  if (!m_pRecorder) return;
  BusyScope busy(m_bBarBusy);
  if (m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) {
    // Stopped from a pause too: the transport's play first takes it up.
    if (!IsPlaying()) TransportPlay(TutorialProject());
    TransportStop(TutorialProject());
    return;
  }
  CheckControl(IDC_BAR_PLAY, false);
  if (m_pRecorder->IsMusicMode()) {
    // For a song this only pauses. The way back to the start and the real stop follow below, in
    // that order, so that the shuttle still finds the song loaded.
    if (MediaKind() == kMediaAudio) StopMedia();
    // The song goes back to its start through the shuttle, as a slider put
    // at 0 would take it; without a song the shuttle would take the user's
    // own movie, which keeps its place.
    if (preview::GetPreviewProject() && preview::BeginSliderShuttle()) {
      preview::SetSliderShuttlePosition(0);
      preview::EndSliderShuttle();
    }
    // Asks for an active preview and not, as StopMedia does, for a running one, because the song
    // paused above still has to be stopped.
    if (IsPreviewClassActive(GetPreviewState())) HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    SetSliderPos(0);
    // With the kept text emptied, SetTimeText writes the zero time even if it was the last one
    // written.
    m_strTime.clear();
    SetTimeText("00:00:00:00");
    return;
  }
  if (IsPreviewClassActive(GetPreviewState())) HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (!project) return;
  if (playback::IsPlaying(project)) StopPlaybackAndSetCursor(project, false);
  MoveStart(project, 0);
}

void CVCRContainerBottomBar::OnStop() {
  if (!m_pRecorder) return;
  // A stopped song list is done with: the next Play starts from the explorer.
  const bool audio = MediaKind() == kMediaAudio && IsPlaying();
  // Whether a song plays has to be found out before this call, since nothing plays after it. A
  // song that was only paused does not count, so its list is kept.
  StopAll();
  if (audio) {
    m_pRecorder->ClearMediaItems();
    m_pRecorder->ClosePlaybackProject();
  }
  UpdateControls();
}

void CVCRContainerBottomBar::StepObject(int direction) {
  // The zoom ends before anything is tested, so even a step that leads nowhere gives the picture
  // back its own size.
  EndZoom();
  if (!direction || !m_pRecorder) return;
  ProjektInfo* project = MediaProject();
  if (!project) return;
  const int32_t position = ReferencePosition(project);
  int32_t target = 0;
  const int kind = MediaKind();
  if (kind == kMediaPicture) {
    PlayListEntry* last = nullptr;
    PlayListEntry* object = ObjectAt(project, position, &last);
    if (!object) {
      // The marker stands in no picture, for example in a gap or past the last one: a step back
      // leads to the last picture after its fade-in, a step forward to 0.
      MoveStart(project, direction < 0 && last ? last->ple_StartZeit + last->ple_StartOverlapLength : 0);
      return;
    }
    // At the seam of two pictures the later one is the current one.
    if (PlayListEntry* next = NextObject(object);
        next && next->ple_StartZeit == position && object->ple_EndZeit == position)
      object = next;
    // Example: pictures at 0..1000 and 1000..2000, marker at 1000. ObjectAt finds the first one
    // and the test above goes on to the second, so a step back leads to 0. From the first picture
    // a step back would find no neighbour, and a step forward would only reach 1001, in the
    // picture already shown.
    PlayListEntry* neighbour = direction < 0 ? PrevObject(object) : NextObject(object);
    if (!neighbour) return;
    target = EntryPoint(neighbour);
    MoveStart(project, target);
  } else if (kind == kMediaMovie) {
    PlayListEntry* object = ObjectAt(project, position);
    if (!object) return;
    PlayListEntry* neighbour = direction < 0 ? GetPrevVisibleObject(object) : GetNextVisibleObject(object);
    if (!neighbour) return;
    target = EntryPoint(neighbour);
  }
  // Playback is stopped, the marker moved and playback started again from there; the busy flag
  // keeps this stop from arming the next-item timer. For a kind that is neither pictures nor a
  // movie the target is still 0, so the step leads to the start.
  BusyScope busy(m_bBarBusy);
  const bool playing = playback::IsPlaying(project);
  if (playing) StopPlaybackAndSetCursor(project, false);
  MoveStart(project, target);
  if (playing) TogglePlaybackOnce(project);
}

void CVCRContainerBottomBar::StepItem(bool forward) {
  if (!m_pRecorder) return;
  // A call without a pressed button, such as one from a key, counts as a short press. Only a
  // button whose hold timer has already fired makes it a long one.
  const bool shortPress = m_nPressedId == 0 || !m_bHolding;
  auto selectInExplorer = [&] {
    forward ? m_pRecorder->ExplorerSelectNext(0) : m_pRecorder->ExplorerSelectPrevious(0);
  };
  // With nothing playing and the explorer in view, a short press only moves the selection there;
  // the loaded list stays where it is.
  if (!IsPlaying() && m_pRecorder->IsExplorerPanelShown() && shortPress) {
    selectInExplorer();
    return;
  }
  const int delta = forward ? 1 : -1;
  const int kind = MediaKind();
  // The same timer StartShuttle chose for this direction, so that EndShuttle stops the one that is
  // running.
  const UINT shuttle = forward ? TIMER_SHUTTLE_FORWARD : TIMER_SHUTTLE_BACK;
  if (kind == kMediaAudio) {
    if (shortPress) {
      StopAll();
      m_pRecorder->StepMusicItem(delta);
      UpdateControls();
      return;
    }
    EndShuttle(shuttle);
  } else if (kind == kMediaPicture && !m_pRecorder->IsSlideShowBuilt()) {
    // This branch does not ask how long the press was: IsHoldButton accepts no hold for single
    // pictures, so no shuttle can be running.
    EndZoom();
    m_pRecorder->StepPictureItem(delta);
  } else if (shortPress) {
    if (kind == kMediaVideo) {
      // The running video is stopped before its project is closed, and the next one is opened only
      // after that.
      StopAll();
      if (!m_pRecorder->IsMusicMode()) m_pRecorder->ClosePlaybackProject();
      BusyScope busy(m_bBarBusy);
      m_pRecorder->StepVideoItem(delta);
    } else {
      StepObject(delta);
    }
    UpdateControls();
    return;
  } else {
    EndShuttle(shuttle);
  }
  // Reached after the end of a hold or after a step through single pictures; the explorer's
  // selection then follows. The other short presses have returned above.
  if (m_pRecorder->IsExplorerPanelShown()) selectInExplorer();
  UpdateControls();
}

void CVCRContainerBottomBar::OnForward() { StepItem(true); }
void CVCRContainerBottomBar::OnRewind() { StepItem(false); }

void CVCRContainerBottomBar::OnPlaybackStarted() { m_dwStartedTime = RecorderBarTime(); }

// A stop the bar did not cause is taken for the end of the item: the timer is set anew and
// OnNextItemTimer decides what comes next. Stops made inside a BusyScope end here without effect.
void CVCRContainerBottomBar::OnPlaybackStopped() {
  // A playback the closing window stops leads to no next item.
  if (m_bBarBusy || !m_hWnd || (m_pRecorder && m_pRecorder->IsClosing())) return;
  ::KillTimer(m_hWnd, TIMER_NEXT_ITEM);
  ::SetTimer(m_hWnd, TIMER_NEXT_ITEM, kNextItemMillis, nullptr);
}

void CVCRContainerBottomBar::OnNextItemTimer() {
  ::KillTimer(m_hWnd, TIMER_NEXT_ITEM);
  if (!m_pRecorder || m_pRecorder->IsClosing()) return;
  BusyScope busy(m_bBarBusy);
  if (MediaKind() == kMediaAudio) {
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    m_pRecorder->StepMusicItem(1);
    return;
  }
  if (MediaKind() == kMediaVideo) {
    // The next video is reached as if forward had been pressed briefly: with m_bHolding false
    // StepItem takes its short way and does not try to end a shuttle. Both press fields are
    // cleared afterwards, so that the next real click does not find an old press time.
    m_dwPressTime = RecorderBarTime();
    m_nPressedId = IDC_BAR_FORWARD;
    m_bHolding = false;
    OnForward();
    m_nPressedId = 0;
    m_dwPressTime = 0;
    return;
  }
  // Pictures, a movie and the tutorial have no next item; their end leads back to where they were
  // chosen.
  OnBack();
}

void CVCRContainerBottomBar::OnBack() {
  if (!m_pRecorder) return;
  EndZoom();
  // Kind and state are read before OnStop, which can clear the list; the lines below need to know
  // what was on when Back was pressed.
  const int kind = MediaKind();
  const int32_t state = m_pRecorder->GetRecorderState();
  OnStop();
  if (m_pRecorder->IsExplorerPanelShown() && m_pRecorder->ExplorerStartDialog()) {
    // From the list back to the page's start page.
    m_pRecorder->ShowControlsContainer(SW_HIDE);
    m_pRecorder->ShowExplorerStartPage(0);
    m_pRecorder->SetStatus("", STATUS_CLEAR_ALL, 0);
    OnStop();
  } else if (state == RECSTATE_TUTORIAL) {
    m_pRecorder->ShowControlsContainer(SW_HIDE);
    m_pRecorder->ShowMediaCenterStartPage(true);
  } else {
    m_pRecorder->ClearMediaItems();
    m_pRecorder->ShowExplorerPage("");
  }
  m_pRecorder->ShowMonitor(false);
  UpdateControls();
  m_strTime.clear();
  if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, "");
  if (kind == kMediaPicture) ShowControl(IDC_BAR_SLIDER, false);
  m_pRecorder->ResetPlaybackRenderSize();
}

// ---- sound and zoom

void CVCRContainerBottomBar::ChangeVolume(int step) {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  // The volume stays within 0 to 100. At either end a further step changes nothing, but the volume
  // is shown all the same.
  capture->SetVolume(std::clamp(capture->Volume() + step, 0, 100));
  m_pRecorder->ShowVolume();
}

void CVCRContainerBottomBar::ToggleMute() {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  capture->SetMute(!capture->IsMuted());
  // The button takes what the device answers after the change, not what was asked of it.
  CheckControl(IDC_MEDIA_MUTE, capture->IsMuted());
  m_pRecorder->ShowVolume();
}

void CVCRContainerBottomBar::PrepareZoom() {
  ProjektInfo* movie = m_pRecorder ? m_pRecorder->PlaybackProject() : nullptr;
  // A picture already prepared is not saved again; otherwise its zoomed width and height would be
  // kept as its own and EndZoom could not bring the real ones back. The address is checked against
  // the movie because the picture may have been removed since.
  if (HoldsObject(movie, m_pZoomObject) || !movie) return;
  m_pZoomObject = nullptr;
  PlayListEntry* object = ObjectAt(movie, ReferencePosition(movie));
  if (!object) return;
  m_pZoomObject = object;
  m_nZoomSaved1 = object->ple_EffectValues[RFX_WIDTH];
  m_nZoomSaved2 = object->ple_EffectValues[RFX_HEIGHT];
  m_bZoomSaved1On = SFXIsActive(object, RFX_WIDTH);
  m_bZoomSaved2On = SFXIsActive(object, RFX_HEIGHT);
  m_dZoom = 1.0;
}

void CVCRContainerBottomBar::ApplyZoom() {
  ProjektInfo* movie = m_pRecorder ? m_pRecorder->PlaybackProject() : nullptr;
  if (!movie) return;
  PlayListEntry* object = ObjectAt(movie, ReferencePosition(movie));
  if (!object) return;
  // Where two pictures overlap the later one is zoomed.
  if (PlayListEntry* next = NextObject(object); next && Contains(next, ReferencePosition(movie))) {
    // The marker goes past the overlap, because PrepareZoom below looks up the picture by the
    // position again and would otherwise find the earlier one.
    MoveStart(movie, EntryPoint(next));
    object = next;
  }
  if (object != m_pZoomObject) {
    // EndZoom and PrepareZoom both set the factor back to 1.0, but the caller has already
    // multiplied it. Example: a click on zoom in makes 1.0 into 2.0 before ApplyZoom runs; without
    // this copy the first click on a new picture would show no change.
    const double zoom = m_dZoom;
    EndZoom();
    PrepareZoom();
    m_dZoom = zoom;
  }
  // When another picture was prepared than the one about to be zoomed, nothing is changed, since
  // the values of this one have not been saved.
  if (object != m_pZoomObject) return;
  SetObjectZoomFactor(object, m_dZoom);
  RedrawVIPAtPlayPosition(movie);
}

void CVCRContainerBottomBar::EndZoom() {
  ProjektInfo* movie = m_pRecorder ? m_pRecorder->PlaybackProject() : nullptr;
  // A picture that has left the movie is not touched any more; the fields below are cleared in
  // either case.
  if (m_pZoomObject && HoldsObject(movie, m_pZoomObject)) {
    PlayListEntry* object = m_pZoomObject;
    ResetObjectZoom(object);
    // The picture's own size comes back: an effect that was off stays off
    // whatever value it held (an unused value is no size of its own).
    const int32_t neutral = SectionZoomValue(1.0);
    const struct {
      int32_t id, value;
      bool on;
    } saved[] = {{RFX_WIDTH, m_nZoomSaved1, m_bZoomSaved1On}, {RFX_HEIGHT, m_nZoomSaved2, m_bZoomSaved2On}};
    for (const auto& effect : saved) {
      object->ple_EffectValues[effect.id] = effect.value;
      if (effect.on && effect.value != neutral)
        SFXSetActive(object, effect.id);
      else
        SFXSetPassive(object, effect.id);
    }
    RedrawVIPAtPlayPosition(movie);
  }
  m_pZoomObject = nullptr;
  m_nZoomSaved1 = m_nZoomSaved2 = 0;
  m_dZoom = 1.0;
}

// ---- the shuttle

void CVCRContainerBottomBar::StartShuttle(bool forward) {
  if (!m_hWnd) return;
  ::KillTimer(m_hWnd, TIMER_SHUTTLE_FORWARD);
  ::KillTimer(m_hWnd, TIMER_SHUTTLE_BACK);
  if (!m_pRecorder) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  if (state == 1 || state == 3 || state == 5 || state == 6) return;
  EndZoom();
  ProjektInfo* project = MediaProject();
  if (m_bShuttleActive || !project) return;
  BusyScope busy(m_bBarBusy);
  m_bShuttleActive = true;
  int32_t from = GetStartMarkerPos(project);
  if (playback::IsPlaying(project)) {
    // The play position has to be read before playback is stopped; where it is not known the start
    // marker is used.
    from = playback::GetPlayPosition().value_or(from);
    StopPlaybackAndSetCursor(project, false);
  }
  m_dShuttlePos = from;
  // The sign carries the direction, so OnShuttleTick needs only one formula for both ways.
  m_dShuttleSpeed = forward ? kShuttleStartSpeed : -kShuttleStartSpeed;
  // Two clocks run from here: m_dwShuttleTick measures the way covered since the last tick,
  // m_dwSpeedClock the time since the last change of speed.
  m_dwSpeedClock = m_dwShuttleTick = RecorderBarTime();
  m_nSpeedStep = kShuttleFirstStepMillis;
  m_bMouseReleased = false;
  m_pRecorder->ShowPlaybackSpeed(static_cast<float>(kShuttleStartSpeed));
  ::SetTimer(m_hWnd, forward ? TIMER_SHUTTLE_FORWARD : TIMER_SHUTTLE_BACK, kShuttleTickMillis, nullptr);
}

void CVCRContainerBottomBar::OnShuttleTick(UINT timer) {
  ::KillTimer(m_hWnd, timer);
  if (m_bMouseReleased) {
    m_bMouseReleased = false;
    EndShuttle(timer);
    return;
  }
  ProjektInfo* project = MediaProject();
  // The timer was stopped on entry and is set again only at the end, so leaving here ends the
  // ticking for good.
  if (!m_pRecorder || !project || !m_bShuttleActive) return;
  const DWORD now = RecorderBarTime();
  const double rate = project->pi_Periods > 0 ? project->pi_Periods : 44100;
  const double end = std::max<int32_t>(project->pi_Size, 0);
  // The way follows the time that really passed, so a late tick loses nothing. Example: at speed 2
  // and a rate of 44100, 100 ms move the position by 2 * 100 * 44100 / 1000 = 8820. The result is
  // held between 0 and the project's end.
  m_dShuttlePos = std::clamp(m_dShuttlePos + m_dShuttleSpeed * (now - m_dwShuttleTick) * rate / 1000.0, 0.0, end);
  m_dwShuttleTick = now;
  // The ticks move only the display and the slider; the start marker stays where it was until
  // EndShuttle sets it. Example for the text: 3725 seconds give "01:02:05".
  const auto position = static_cast<int32_t>(m_dShuttlePos);
  const auto seconds = static_cast<int32_t>(position / rate);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  if (m_strTime != text) {
    m_strTime = text;
    if (::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, text);
  }
  if (end > 0 && ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER))
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_BAR_SLIDER), TBM_SETPOS, TRUE,
                  std::clamp(static_cast<int>(position / (end * 0.001)), 0, 1000));
  // Each doubling of the speed also doubles the wait for the next. With a first wait of w, the
  // changes come w, 3w and 7w after the start, until the top speed is reached. Pictures stay at
  // the starting speed.
  if (MediaKind() != kMediaPicture && std::fabs(m_dShuttleSpeed) < kShuttleTopSpeed &&
      now - m_dwSpeedClock >= m_nSpeedStep) {
    m_dwSpeedClock = now;
    m_nSpeedStep *= 2;
    m_dShuttleSpeed *= 2.0;
    m_pRecorder->ShowPlaybackSpeed(static_cast<float>(std::fabs(m_dShuttleSpeed)));
  }
  ::SetTimer(m_hWnd, timer, kShuttleTickMillis, nullptr);
}

void CVCRContainerBottomBar::EndShuttle(UINT timer) {
  if (!m_pRecorder) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  if (state == 1 || state == 5) return;
  // Both the button's click and the tick after a mouse release can come here. The first one moves
  // the marker to where the shuttle arrived; the second finds the shuttle inactive and leaves the
  // marker alone. Playback that StartShuttle stopped is not started again.
  const bool wasActive = m_bShuttleActive;
  m_bShuttleActive = false;
  if (m_hWnd) ::KillTimer(m_hWnd, timer);
  BusyScope busy(m_bBarBusy);
  if (ProjektInfo* project = MediaProject(); project && wasActive)
    MoveStart(project, static_cast<int32_t>(m_dShuttlePos));
  m_pRecorder->ShowPlaybackSpeed(0.0F);
  m_dwSpeedClock = 0;
  m_nSpeedStep = kShuttleFirstStepMillis;
}

// ---- the slider

void CVCRContainerBottomBar::OnSliderPress() {
  if (!m_pRecorder) return;
  m_bSliderRestarted = false;
  ProjektInfo* project = MediaProject();
  if (m_pRecorder->IsMusicMode() || m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) {
    m_bSliderDragging = true;
    m_bSliderWasPlaying = IsPlaying();
    m_nSliderPos = -1;
    // The song is held by the program's shuttle while the thumb is dragged.
    m_bSliderShuttle = preview::BeginSliderShuttle();
    return;
  }
  BusyScope busy(m_bBarBusy);
  // A project's playback is stopped for the time of the drag and remembered, so that
  // OnSliderRelease can start it again from the new place.
  m_bSliderWasPlaying = project && playback::IsPlaying(project);
  EndZoom();
  if (m_bSliderWasPlaying) StopPlaybackAndSetCursor(project, false);
}

void CVCRContainerBottomBar::OnSliderScroll(int code, int position) {
  // Once OnSliderRelease has started playback again, scroll messages that still arrive are dropped
  // until the next press; they would move the marker under the running playback.
  if (!m_pRecorder || m_bSliderRestarted) return;
  (void)code;
  ProjektInfo* project = MediaProject();
  if (m_pRecorder->IsMusicMode() || m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) {
    if (!m_bSliderDragging || !project) return;
    m_nSliderPos = position;
    const auto at = static_cast<int32_t>(std::max<int32_t>(project->pi_Size, 0) * (position * 0.001));
    char text[kTimeTextSize] = {};
    const ProjectTimeInfo info = GetProjektTimeInfo(project);
    FormatPositionByTimeFormat(&info, at, text, project->pi_TimeFormat == 6 ? 0 : 4, false);
    // The time is written here directly, because SetTimeText refuses to while a song's thumb is
    // dragged.
    m_strTime = std::string(text).substr(0, 8);
    if (::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, m_strTime.c_str());
    preview::SetSliderShuttlePosition(at);
    return;
  }
  // The picture goes where the slider stands.
  if (project) {
    const int32_t end = std::max<int32_t>(project->pi_Size, 0);
    // Multiplied in 64 bits: with a size of 4000000 and the slider at 1000 the product is
    // 4000000000, more than an int32_t holds. The slider at 250 gives 1000000.
    const auto at = static_cast<int32_t>(static_cast<int64_t>(std::clamp(position, 0, 1000)) * end / 1000);
    MoveStart(project, at);
    m_pRecorder->SendMessage(kGraphicsSliderSeek, IDC_BAR_SLIDER, position);
    m_pRecorder->ShowPlayPosition(at);
  }
  ShowObjectName();
}

void CVCRContainerBottomBar::OnSliderRelease() {
  m_bMouseReleased = true;
  if (!m_pRecorder) return;
  if (m_pRecorder->IsMusicMode() || m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) {
    // Let go, the song plays on from where the thumb stands (a click that
    // set no position lets it go on too, rather than leaving it held).
    m_nSliderPos = -1;
    // Only a shuttle that really began is ended; BeginSliderShuttle may have refused.
    if (m_bSliderShuttle) preview::EndSliderShuttle();
    m_bSliderShuttle = false;
    m_bSliderDragging = false;
    return;
  }
  ProjektInfo* project = MediaProject();
  if (m_bSliderWasPlaying && project) {
    m_bSliderRestarted = true;
    TogglePlaybackOnce(project);
  }
  m_bSliderWasPlaying = false;
}

// ---- press and hold

bool CVCRContainerBottomBar::IsHoldButton(int id) const {
  if (id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN) return true;
  // Single pictures are stepped one by one; without a built show there is no timeline a shuttle
  // could run along.
  if (id == IDC_BAR_FORWARD || id == IDC_BAR_REWIND)
    return !(MediaKind() == kMediaPicture && m_pRecorder && !m_pRecorder->IsSlideShowBuilt());
  if (id == IDC_MEDIA_ZOOM_IN || id == IDC_MEDIA_ZOOM_OUT) return !IsPlaying();
  return false;
}

void CVCRContainerBottomBar::OnButtonDown(int id) {
  m_nPressedId = 0;
  m_dwPressTime = 0;
  m_bHolding = false;
  // For any other button the three fields stay cleared, and OnButtonClick treats a click without a
  // press time as a short one.
  if (!IsHoldButton(id)) return;
  m_nPressedId = id;
  if (id == IDC_MEDIA_ZOOM_IN || id == IDC_MEDIA_ZOOM_OUT) PrepareZoom();
  // Pressing a volume button ends the mute at once, before the volume itself changes.
  if ((id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN) && m_pRecorder && m_pRecorder->Capture() &&
      m_pRecorder->Capture()->IsMuted())
    ToggleMute();
  ::SetTimer(m_hWnd, TIMER_BUTTON_HOLD, kButtonHoldMillis, nullptr);
  m_dwPressTime = RecorderBarTime();
}

void CVCRContainerBottomBar::OnButtonClick(int id) {
  ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
  // No press was noted, as when the command came from a key and not from the mouse. The press is
  // filled in as happening now, so the test below takes it for a short click.
  if (!m_dwPressTime) {
    m_dwPressTime = RecorderBarTime();
    m_nPressedId = id;
  }
  // After a hold the volume and the zoom have already changed by timer, so the release must not
  // add another step. Forward and rewind are called either way, because StepItem uses the holding
  // flag to end the shuttle.
  const bool click = m_nPressedId == id && !m_bHolding && RecorderBarTime() - m_dwPressTime < kButtonHoldMillis;
  switch (id) {
    case IDC_BAR_VOLUME_UP:
    case IDC_BAR_VOLUME_DOWN:
      if (click) ChangeVolume(id == IDC_BAR_VOLUME_UP ? kVolumeStep : -kVolumeStep);
      break;
    case IDC_MEDIA_ZOOM_IN:
    case IDC_MEDIA_ZOOM_OUT:
      if (click && !IsPlaying()) {
        // A click doubles or halves the factor: two clicks on zoom in give 4.0, one on zoom out
        // then gives 2.0.
        m_dZoom *= id == IDC_MEDIA_ZOOM_IN ? 2.0 : 0.5;
        ApplyZoom();
      }
      break;
    case IDC_BAR_FORWARD:
      OnForward();
      break;
    case IDC_BAR_REWIND:
      OnRewind();
      break;
    default:
      break;
  }
  m_nPressedId = 0;
  m_dwPressTime = 0;
  m_bHolding = false;
}

void CVCRContainerBottomBar::OnHoldTimer() {
  ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
  const int id = m_nPressedId;
  if (!id) return;
  // A hold whose release went elsewhere ends here instead of repeating.
  HWND button = ::GetDlgItem(m_hWnd, id);
  if (!button || ::GetCapture() != button) {
    m_nPressedId = 0;
    m_dwPressTime = 0;
    m_bHolding = false;
    return;
  }
  m_bHolding = true;
  switch (id) {
    case IDC_BAR_VOLUME_UP:
    case IDC_BAR_VOLUME_DOWN:
      ChangeVolume(id == IDC_BAR_VOLUME_UP ? kVolumeStep : -kVolumeStep);
      break;
    case IDC_MEDIA_ZOOM_IN:
      m_dZoom *= 1.1;
      ApplyZoom();
      break;
    case IDC_MEDIA_ZOOM_OUT:
      // This is 1 / 1.1, so that as many repeats out as in lead back to the same size.
      m_dZoom *= 0.9090909090909091;
      ApplyZoom();
      break;
    case IDC_BAR_FORWARD:
    case IDC_BAR_REWIND:
      // The shuttle runs on a timer of its own, so the hold timer is not set again. m_bHolding
      // stays true, by which StepItem knows at the release that it has a shuttle to end.
      StartShuttle(id == IDC_BAR_FORWARD);
      return;
    default:
      return;
  }
  ::SetTimer(m_hWnd, TIMER_BUTTON_HOLD, kButtonRepeatMillis, nullptr);
}

// ---- help texts

bool CVCRContainerBottomBar::ShowHelpText(int id) {
  if (!m_pRecorder || id <= 0) return false;
  // A control's help text has the control's own id as its string id. Only rewind and forward pick
  // another, because what they do depends on the explorer and the kind: with a song playing,
  // rewind shows 7282 and forward 7277.
  UINT stringId = static_cast<UINT>(id);
  if (id == IDC_BAR_REWIND || id == IDC_BAR_FORWARD) {
    const bool back = id == IDC_BAR_REWIND;
    const int kind = MediaKind();
    if (m_pRecorder->IsExplorerPanelShown() && kind != kMediaAudio) {
      stringId = back ? 7285 : 7280;
    } else {
      switch (kind) {
        case kMediaAudio:
          stringId = IsPlaying() ? (back ? 7282 : 7277) : (back ? 7285 : 7280);
          break;
        case kMediaVideo:
          stringId = back ? 7281 : 7276;
          break;
        case kMediaPicture:
          stringId = m_pRecorder->IsSlideShowBuilt() ? (back ? 7284 : 7279) : (back ? 7283 : 7278);
          break;
        case kMediaMovie:
          stringId = back ? 7284 : 7279;
          break;
        default:
          break;
      }
    }
  }
  std::string text;
  if (!JxLoadString(stringId, text) || text.empty()) return false;
  m_pRecorder->SetStatus(text, STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
  return true;
}

// ---- input

bool CVCRContainerBottomBar::HandleSpaceKey(UINT message, WPARAM key) {
  // The command carries 0 in its high word, which is BN_CLICKED, so WindowProc takes it for a
  // click on Play. The key goes no further; a focused button would otherwise answer the space bar
  // with a click of its own.
  if (message != WM_KEYDOWN || key != VK_SPACE || !m_hWnd) return false;
  ::SendMessage(m_hWnd, WM_COMMAND, IDC_BAR_PLAY, 0);
  return true;
}

bool CVCRContainerBottomBar::OnRemoteCommand(int type, int phase) {
  if (!m_pRecorder || !m_hWnd) return false;
  // The remote works the buttons with posted mouse messages, which pass through
  // PreTranslateMessage as the user's do and so start the same press and hold handling. Sent
  // messages would go straight to the button.
  auto press = [this](int id) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  };
  auto release = [this](int id) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::PostMessage(button, WM_LBUTTONUP, 0, 0);
  };
  auto held = [&](int id) {
    // Any phase other than a release counts as a press.
    phase == kRemoteRelease ? release(id) : press(id);
    return true;
  };
  switch (type) {
    case kRemoteVolumeUp: return held(IDC_BAR_VOLUME_UP);
    case kRemoteVolumeDown: return held(IDC_BAR_VOLUME_DOWN);
    case 40: return held(IDC_BAR_REWIND);
    case 41: return held(IDC_BAR_FORWARD);
    case kRemoteOk: {
      const int focused = FocusedId();
      if (phase != kRemoteRelease && focused) m_pRecorder->RememberFocusedControl(::GetDlgItem(m_hWnd, focused));
      // With the focus on any other control the command is reported as not handled.
      if (!IsPressable(focused)) return false;
      return held(focused);
    }
    default:
      break;
  }
  // The commands below act on the press alone; if the release counted too, mute and play would be
  // switched back at once.
  if (phase == kRemoteRelease) return false;
  switch (type) {
    case kRemoteMute:
      ToggleMute();
      return true;
    case kRemoteExit:
      if (const int focused = FocusedId()) m_pRecorder->RememberFocusedControl(::GetDlgItem(m_hWnd, focused));
      OnBack();
      return true;
    case 39:
    case 42:
      OnPlayPause();
      return true;
    case kRemoteStop:
      OnStop();
      return true;
    default:
      return false;
  }
}

BOOL CVCRContainerBottomBar::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg || !m_pRecorder) return pMsg ? CJXPirv_BeautyDialog::PreTranslateMessage(pMsg) : FALSE;
  // A key of the remote's table (the arrows) goes to the remote's consumers,
  // the recorder among them, which walk the page's map; no further.
  if (pMsg->message == WM_KEYDOWN && m_TemplateId != IDD_MEDIA_BAR_ONLINE) {
    const RemoteControlServices& remote = GetRemoteControlServices();
    if (remote.onRemoteKey && remote.onRemoteKey(WM_KEYDOWN, static_cast<int>(pMsg->wParam), false)) return TRUE;
  }
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_F4) return TRUE;
  // Every message carrying Escape's code stops here, not only its key.
  if (pMsg->wParam == VK_ESCAPE) return TRUE;
  if (pMsg->message == WM_KEYDOWN) {
    const int focused = FocusedId();
    if (pMsg->wParam == VK_RETURN && IsPressable(focused)) {
      ::PostMessage(::GetDlgItem(m_hWnd, focused), WM_LBUTTONDOWN, MK_LBUTTON, 0);
      return TRUE;
    }
    // The page keys stop here in every case, but they step only through single pictures.
    if (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) {
      if (MediaKind() == kMediaPicture && !m_pRecorder->IsSlideShowBuilt())
        ::PostMessage(m_hWnd, WM_COMMAND, pMsg->wParam == VK_PRIOR ? IDC_BAR_REWIND : IDC_BAR_FORWARD, 0);
      return TRUE;
    }
    m_pRecorder->OnExplorerArrowKey(static_cast<UINT>(pMsg->wParam));
  }
  // The counterpart of the press posted when Enter went down: a tap makes a click, and keeping the
  // key down holds the button.
  if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_RETURN && IsPressable(FocusedId())) {
    ::PostMessage(::GetDlgItem(m_hWnd, FocusedId()), WM_LBUTTONUP, 0, 0);
    return TRUE;
  }
  if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd != m_hWnd && ::GetParent(pMsg->hwnd) == m_hWnd) {
    // The remote goes on from a control clicked with the mouse.
    m_pRecorder->RememberFocusedControl(pMsg->hwnd);
    if (::GetDlgCtrlID(pMsg->hwnd) == IDC_BAR_SLIDER)
      OnSliderPress();
    else
      OnButtonDown(::GetDlgCtrlID(pMsg->hwnd));
  }
  if (pMsg->message == WM_LBUTTONUP) {
    // Set for a release over any window whose messages come through here, so a running shuttle
    // ends at its next tick even when the button sends no click.
    m_bMouseReleased = true;
    if (pMsg->hwnd == ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER)) OnSliderRelease();
  }
  if (HandleSpaceKey(pMsg->message, pMsg->wParam)) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

LRESULT CVCRContainerBottomBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == TIMER_BUTTON_HOLD) {
        OnHoldTimer();
        return 0;
      }
      if (wParam == TIMER_NEXT_ITEM) {
        OnNextItemTimer();
        return 0;
      }
      if (wParam == TIMER_SHUTTLE_FORWARD || wParam == TIMER_SHUTTLE_BACK) {
        OnShuttleTick(static_cast<UINT>(wParam));
        return 0;
      }
      break;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER)) {
        // The position is read from the slider itself, because the scroll message carries it only
        // for the thumb codes.
        OnSliderScroll(LOWORD(wParam),
                       static_cast<int>(::SendMessage(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
        return 0;
      }
      break;
    case kButtonClickComing:
      // A click clears a sticky text of the status bar.
      if (m_pRecorder) m_pRecorder->SetStatus("", STATUS_PANE_MAIN, STATUS_TEXT_STICKY);
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // The tool's id is used here as a window handle, from which the control's id is taken. The
      // text goes to the status bar; the tooltip's own text is not filled in.
      if (header && header->code == TTN_NEEDTEXTA)
        return ShowHelpText(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom))) ? 1 : 0;
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (!m_pRecorder || HIWORD(wParam) != BN_CLICKED) break;
      switch (id) {
        case IDC_BAR_PLAY:
          OnPlayPause();
          return 0;
        case IDC_BAR_STOP:
          OnStop();
          return 0;
        case IDC_BAR_FORWARD:
        case IDC_BAR_REWIND:
        case IDC_BAR_VOLUME_UP:
        case IDC_BAR_VOLUME_DOWN:
        case IDC_MEDIA_ZOOM_IN:
        case IDC_MEDIA_ZOOM_OUT:
          // These six go through OnButtonClick, which has to tell a click from the end of a hold;
          // the other buttons act directly.
          OnButtonClick(id);
          return 0;
        case IDC_BAR_INFO:
          m_pRecorder->ToggleInfoBar();
          CheckControl(IDC_BAR_INFO, m_pRecorder->IsProgrammeInfoEnabled());
          return 0;
        case IDC_MEDIA_MUTE:
          ToggleMute();
          return 0;
        case IDC_BAR_BACK:
          OnBack();
          return 0;
        case IDC_MEDIA_SETUP:
          OnMediaSetup();
          return 0;
        default:
          break;
      }
      break;
    }
    // These are the four timers the bar sets; one added later has to be stopped here as well.
    case WM_DESTROY:
      ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
      ::KillTimer(m_hWnd, TIMER_NEXT_ITEM);
      ::KillTimer(m_hWnd, TIMER_SHUTTLE_FORWARD);
      ::KillTimer(m_hWnd, TIMER_SHUTTLE_BACK);
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}
