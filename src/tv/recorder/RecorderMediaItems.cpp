// What the Photos, Videos and Audio pages play: the list of items the
// explorer's list gives (the focused file's kind, in the list's order), and
// per kind the way it plays: music through the smart preview, videos through
// the smart preview or as the playback movie, pictures one by one in the
// playback movie.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackHelpers.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewObject.h"
#include "formats/audio/AudioReader.h"
#include "formats/video/VideoStream.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/FileKinds.h"
#include "model/insert/AddFile.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "monitor/graphics/MonitorPresets.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/media/MediaReaders.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

// A picture opened on its own lasts this many samples of the playback movie.
constexpr int32_t kSinglePictureLength = 480000;
// What the playback movie adds a picture with (shown as a picture, quietly).
constexpr uint32_t kPictureAddFlags = 0x1000001;

std::string ItemName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The playback movie shows the one picture object from 0 to its end.
void ShowWholePicture(ProjektInfo* movie, int32_t end) {
  movie->pi_Size = kSinglePictureLength;
  views::ZoomToWholeProjekt(movie, 1);
  SetStartAndEndMarkers(movie, 0, end);
}

// What a slide show's pictures are added with.
constexpr uint32_t kSlideShowAddFlags = 1025;
// A slide show holds this many pictures unless the user wants them all.
constexpr int kSlideShowLimit = 100;
constexpr UINT kTooManyPicturesText = 7308;
constexpr UINT kLoadingPictureText = 7089;
constexpr UINT kProductTitle = 4698;
constexpr UINT kYesButton = 1638;
constexpr UINT kNoButton = 1940;
// Its transitions are a second long.
constexpr double kSlideShowTransitionMs = 1000.0;

std::string TextOf(UINT id) {
  char text[1024] = {};
  LoadString(nullptr, id, text, sizeof text);
  return text;
}

// A picture object placed at start for length samples of the movie.
void PlacePicture(PlayListEntry* object, int32_t start, int32_t length) {
  object->ple_StartZeit = start;
  object->ple_EndZeit = start + length;
  object->ple_EndSample = object->ple_StartSample + length;
}

// The movie lasts to the end of its last picture and shows it whole.
void FitMovieTo(ProjektInfo* movie, int32_t end) {
  movie->pi_Size = end;
  views::ZoomToWholeProjekt(movie, 1);
  SetStartAndEndMarkers(movie, 0, end);
}

constexpr UINT kRecalculateQuestion = 7117;
// Reopening the playback movie's readers: a new frame table, pictures as RGB24.
constexpr DWORD kPlaybackReopenFlags = 0x20001;

// The kinds of video whose sound the smart preview plays with them.
constexpr DWORD kSmartPreviewSoundKinds = VIDS_KIND_MPEG | VIDS_KIND_DV | 0x20 | 0x400 | VIDS_KIND_WINDOWSMEDIA;

// The reader of a video the smart preview plays gives a kind of video whose
// sound the preview does not play with it, or no sound reader at all. False
// when the reader says nothing.
bool ReaderLosesSound(IJXVideoStream* reader) {
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  info.vsi_Mask = VSI_KIND;
  if (!reader || reader->GetStreamInfo(&info) != S_OK) return false;
  // The kind is a set of bits: an MPEG-2 stream is MPEG with its own bit.
  if ((info.vsi_Kind & kSmartPreviewSoundKinds) == 0) return true;
  IJXVovorAudioReader* sound = nullptr;
  if (reader->QueryInterface(IID_IJXVovorAudioReader, reinterpret_cast<void**>(&sound)) != S_OK || !sound) return true;
  sound->Release();
  return false;
}

// The smart preview plays the file without its sound: its object in the
// preview's movie (or, while the preview has not laid it yet, the file's
// media project the preview loaded) has a reader that says so.
bool SmartPreviewLosesSound(const std::string& path) {
  CSmartPreviewObject* smart = GetSmartPreviewObject();
  if (ProjektInfo* movie = smart ? smart->m_TargetProject : nullptr) {
    for (SampleInfo* track : TracksOf(movie)) {
      for (PlayListEntry* object : ObjectsOf(track)) {
        ProjektInfo* source = object->ple_SourceProjekt;
        if (!source) continue;
        char file[MAX_PATH] = {};
        MakeFullPath(source->pi_DirName, source->pi_FileName, file);
        if (path == file) return ReaderLosesSound(GetProjectReader(source));
      }
    }
  }
  ProjektInfo* media = FindProjektByPath(path.c_str());
  return media && ReaderLosesSound(GetProjectReader(media));
}

bool PreviewRuns() { return PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN; }

// The smart preview plays the file into the current movie: without one it
// has nowhere to go, and a new movie is made for it.
void StartSmartPreview(const std::string& path) {
  HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, path.c_str());
  if (PreviewRuns()) return;
  if (!shell::GetActiveProjekt()) CreateNewProjekt(nullptr, 4);
  HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, path.c_str());
}

}  // namespace

bool CRecorder::HasMediaItem() const {
  return m_PlaylistIndex >= 0 && m_PlaylistIndex < static_cast<int>(m_Playlist.size());
}

void CRecorder::ClearMediaItems() {
  m_Playlist.clear();
  m_PlaylistIndex = 0;
  SetMediaList(0, false);
}

bool CRecorder::LoadMediaItems() {
  ClearMediaItems();
  if (!m_pExplorer) return false;
  int32_t index = 0, kind = 0;
  if (!m_pExplorer->CollectPlayList(&m_Playlist, &index, &kind)) {
    m_Playlist.clear();
    return false;
  }
  m_PlaylistIndex = index;
  m_nMediaKind = kind;
  return true;
}

void CRecorder::WrapMediaIndex(int delta) {
  const int count = static_cast<int>(m_Playlist.size());
  m_PlaylistIndex += delta;
  if (m_PlaylistIndex >= count) m_PlaylistIndex = 0;
  if (m_PlaylistIndex < 0) m_PlaylistIndex = count - 1;
}

int CRecorder::PlayMediaItems() {
  CVCRContainerBottomBar* bar = MediaBar();
  ProjektInfo* playing = ActiveProject();
  if (bar && ((playing && playback::IsPlaying(playing)) || PreviewRuns()))
    ::SendMessage(bar->m_hWnd, WM_COMMAND, kRecorderCommandStop, 0);
  ClearMediaItems();
  m_bMusicMode = false;
  if (!m_pContainer || !LoadMediaItems()) return 0;
  if (bar) bar->SetBusy(true);
  // Pictures are rendered at the picture area's size, everything else at
  // the television size.
  if (m_nMediaKind == kMediaPicture)
    RenderAtVideoRectSize(m_pPlaybackProject);
  else
    ResetPlaybackRenderSize();
  EnsureVideoMode();
  switch (m_nMediaKind) {
    case kMediaAudio:
      m_bMusicMode = true;
      PlayMusicItem();
      break;
    case kMediaVideo:
    case kMediaMovie:
      PlayVideoItem();
      break;
    case kMediaPicture:
      m_bMusicMode = false;
      OpenPictureItem();
      break;
    default:
      break;
  }
  if (CVCRContainerBottomBar* now = MediaBar()) now->SetBusy(false);
  UpdateCurrentBar();
  return 1;
}

int CRecorder::PlayMusicItem() {
  PendingMediaStep step(*this);
  m_bPlannedStartDeferred = false;
  if (!HasMediaItem() || m_Playlist.empty()) LoadMediaItems();
  if (!HasMediaItem()) return 0;
  const std::string path = m_Playlist[static_cast<size_t>(m_PlaylistIndex)];
  SetRecorderState(RECSTATE_PLAYBACK, 0, true, true);
  StartSmartPreview(path);
  SetStatus(ItemName(path), STATUS_PANE_MAIN, 0);
  return 1;
}

bool CRecorder::AskToRecalculateVideo(const std::string& path) {
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  if (Req::AskWithDontShowAgain(TextOf(kYesButton).c_str(), TextOf(kNoButton).c_str(),
                                TextOf(kRecalculateQuestion).c_str(), "IDS_VCR_MC_USE_SMARTPREVIEW", false))
    return true;
  // The user keeps the preview, silent as it is.
  StartSmartPreview(path);
  return false;
}

int CRecorder::PlayVideoItem() {
  PendingMediaStep step(*this);
  m_bPlannedStartDeferred = false;
  // Without a current item the file focused in the explorer plays.
  std::string path;
  if (HasMediaItem())
    path = m_Playlist[static_cast<size_t>(m_PlaylistIndex)];
  else if (m_pExplorer)
    path = m_pExplorer->GetFocusedPath();
  if (path.empty()) return 0;
  SetRecorderState(RECSTATE_PLAYBACK, 0, true, true);
  ShowExplorerPanel(true);
  // Videos play through the smart preview when the media settings say so,
  // else (and movies always) as the playback movie.
  bool asMovie = true;
  if (m_nMediaKind == kMediaVideo && ProgramSettings.VidRecVideosUseSmartPreview) {
    StartSmartPreview(path);
    asMovie = SmartPreviewLosesSound(path) && AskToRecalculateVideo(path);
  }
  if (asMovie) {
    if (ProjektInfo* movie = OpenMediaFile(path.c_str(), false, RECSTATE_PLAYBACK))
      if (!playback::IsPlaying(movie)) TogglePlaybackOnce(movie);
  }
  SetStatus(ItemName(path), STATUS_PANE_MAIN, 0);
  return 1;
}

ProjektInfo* CRecorder::OpenPictureItem() {
  PendingMediaStep step(*this);
  m_bPlannedStartDeferred = false;
  if (!HasMediaItem() || m_Playlist.empty()) LoadMediaItems();
  if (!HasMediaItem()) return nullptr;
  const std::string path = m_Playlist[static_cast<size_t>(m_PlaylistIndex)];
  ProjektInfo* opened = OpenFileForPlayback(path.c_str(), kPictureAddFlags);
  ProjektInfo* movie = m_pPlaybackProject;
  if (!movie) return opened;
  if (m_pLastAddedObject) ShowWholePicture(movie, m_pLastAddedObject->ple_EndZeit);
  if (opened) SetRecorderState(RECSTATE_PLAYBACK, 0, true, true);
  ShowExplorerPanel(true);
  if (m_bFullscreen) ShowWindowButtons(false);
  if (!playback::IsPlaying(movie)) TogglePlaybackOnce(movie);
  SetStatus(ItemName(path), STATUS_PANE_MAIN, 0);
  ++m_nPicturesShown;
  return opened;
}

void CRecorder::StepMusicItem(int delta) {
  if (m_Playlist.empty()) return;
  PendingMediaStep step(*this);
  WrapMediaIndex(delta);
  PlayMusicItem();
  if (IsExplorerPanelShown() && m_pExplorer && HasMediaItem())
    m_pExplorer->SelectItemByPath(m_Playlist[static_cast<size_t>(m_PlaylistIndex)]);
}

void CRecorder::StepVideoItem(int delta) {
  if (m_Playlist.empty()) return;
  PendingMediaStep step(*this);
  WrapMediaIndex(delta);
  PlayVideoItem();
}

void CRecorder::StepPictureItem(int delta) {
  ProjektInfo* movie = m_pPlaybackProject;
  if (m_Playlist.empty() || !movie) return;
  WrapMediaIndex(delta);
  if (m_pLastAddedObject) {
    std::vector<PlayListEntry*> objects;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) objects.push_back(object);
    for (PlayListEntry* object : objects) DeleteObject(movie, object);
    m_pLastAddedObject = nullptr;
  }
  const std::string path = m_Playlist[static_cast<size_t>(m_PlaylistIndex)];
  PlayListEntry* object =
      AddFileToArrangement(path.c_str(), path.c_str(), 0, 0x7FFFFFFF, movie, 6, true, 0, kPictureAddFlags, -1);
  if (object) {
    m_pLastAddedObject = object;
    object->ple_StartZeit = 0;
    object->ple_EndZeit = kSinglePictureLength;
  }
  ShowWholePicture(movie, kSinglePictureLength);
  RedrawVIPAtPlayPosition(movie);
  SetStatus(ItemName(path), STATUS_PANE_MAIN, 0);
}

void CRecorder::BuildSlideShow() {
  PendingMediaStep step(*this);
  if (m_Playlist.empty()) LoadMediaItems();
  if (m_Playlist.empty() || !HasMediaItem()) return;
  const int count = static_cast<int>(m_Playlist.size());
  if (count > kSlideShowLimit) {
    const std::string title = TextOf(kProductTitle);
    char question[2048] = {};
    std::snprintf(question, sizeof question, TextOf(kTooManyPicturesText).c_str(), count, title.c_str(), kSlideShowLimit,
                  title.c_str(), kSlideShowLimit);
    if (Req::AskWithDontShowAgain(TextOf(kYesButton).c_str(), TextOf(kNoButton).c_str(), question,
                                  "IDS_TOO_MUCH_PICS_FOR_PHOTOSHOW", false)) {
      if (count - m_PlaylistIndex >= kSlideShowLimit) {
        // The current picture and the ones after it.
        m_Playlist.erase(m_Playlist.begin(), m_Playlist.begin() + m_PlaylistIndex);
        m_Playlist.resize(kSlideShowLimit);
        m_PlaylistIndex = 0;
      } else {
        // The last ones, the current picture among them.
        m_Playlist.erase(m_Playlist.begin(), m_Playlist.begin() + (count - kSlideShowLimit));
        m_PlaylistIndex -= count - kSlideShowLimit;
      }
    }
  }
  const int pictures = static_cast<int>(m_Playlist.size());
  const DWORD started = ::GetTickCount();
  int32_t length = GetProjectPeriods(shell::GetActiveProjekt()) * ProgramSettings.VidRecDefaultFotoLen;
  ProjektInfo* movie = nullptr;
  PlayListEntry* first = nullptr;
  PlayListEntry* startObject = nullptr;
  int32_t end = 0;
  // A planned recording that is due stops the loading; the pictures loaded
  // so far stay.
  for (int i = 0; i < pictures && !m_bPlannedStartDeferred; ++i) {
    const int percent = static_cast<int>(i / (pictures * 0.01));
    const int remaining =
        percent > 0 ? static_cast<int>(static_cast<double>(::GetTickCount() - started) / percent * 0.1) : 0;
    char status[256] = {};
    std::snprintf(status, sizeof status, TextOf(kLoadingPictureText).c_str(), i, pictures, percent, remaining);
    SetStatus(status, STATUS_PANE_MAIN, 0);
    const std::string& path = m_Playlist[static_cast<size_t>(i)];
    PlayListEntry* object = nullptr;
    if (i == 0) {
      OpenFileForPlayback(path.c_str(), kSlideShowAddFlags);
      movie = m_pPlaybackProject;
      if (!movie) return;
      length = GetProjectPeriods(movie) * ProgramSettings.VidRecDefaultFotoLen;
      object = m_pLastAddedObject;
      first = object;
    } else {
      object = AddFileToArrangement(path.c_str(), path.c_str(), GetTargetTrackForFile(movie, path.c_str()), 0x7FFFFFFF,
                                    movie, 6, true, 0, kSlideShowAddFlags, -1);
      if (object) m_pLastAddedObject = object;
    }
    // A picture that could not be added leaves no gap.
    if (!object) continue;
    if (i == m_PlaylistIndex) startObject = object;
    PlacePicture(object, end, length);
    end += length;
    FitMovieTo(movie, end);
  }
  const DWORD loaded = ::GetTickCount();
  TraceLog("ENABLE_EXPLORER_IN_VCR: photoimport needs %d ms\n", static_cast<int>(loaded - started));
  if (m_bPlannedStartDeferred) return;
  if (first) {
    SetTransitionBetweenObjects(movie, first, 1, false);
    SetTransitionForAllObjects(movie, first);
    const DWORD transitions = ::GetTickCount();
    TraceLog("ENABLE_EXPLORER_IN_VCR: apply transitions needs %d ms\n", static_cast<int>(transitions - loaded));
    SetTransitionLengthForAllObjects(movie, static_cast<int32_t>(MsToSamples(movie->pi_Periods, kSlideShowTransitionMs)));
    TraceLog("ENABLE_EXPLORER_IN_VCR: setlengthofalltransitions needs %d ms\n",
             static_cast<int>(::GetTickCount() - transitions));
    // The transitions let each picture fade into the next: the show ends
    // with its last picture.
    end = 0;
    const DWORD fitted = ::GetTickCount();
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) end = std::max(end, object->ple_EndZeit);
    FitMovieTo(movie, end);
    TraceLog("Additional Time needs %d ms\n", static_cast<int>(::GetTickCount() - fitted));
  }
  ShowExplorerPanel(true);
  // The show's markers are linked: a linked move would hold the start at 0.
  if (MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr))
    MoveCursorEntry(movie, start, startObject ? startObject->ple_StartZeit : 0, -1,
                    MCE_NO_MARK_IN_RANGE | MCE_NO_LINKED_MOVE, nullptr);
  RenderAtVideoRectSize(movie);
  SetMediaList(kMediaPicture, true);
}

void CRecorder::ApplyPictureLength() {
  ProjektInfo* movie = m_pPlaybackProject;
  if (CurrentPage() != kPagePhotos || !m_bSlideShowBuilt || !m_pLastAddedObject || !movie) return;
  const int32_t length = GetProjectPeriods(movie) * ProgramSettings.VidRecDefaultFotoLen;
  if (m_pLastAddedObject->ple_EndZeit - m_pLastAddedObject->ple_StartZeit == length) return;
  SampleInfo* track = GetTrackAtIndex(movie, 0);
  if (!track) return;
  // The pictures one after the other at their new length; the transitions
  // let them fade into each other again.
  int32_t end = 0;
  for (PlayListEntry* object : ObjectsOf(track)) {
    PlacePicture(object, end, length);
    end += length;
  }
  SetTransitionLengthForAllObjects(movie, static_cast<int32_t>(MsToSamples(movie->pi_Periods, kSlideShowTransitionMs)));
  end = 0;
  for (PlayListEntry* object : ObjectsOf(track)) end = std::max(end, object->ple_EndZeit);
  FitMovieTo(movie, end);
  RedrawVIPAtPlayPosition(movie);
}

void CRecorder::RenderAtVideoRectSize(ProjektInfo* movie) {
  if (!movie) return;
  RECT video{};
  GetVideoRect(&video);
  const SIZE size{video.right - video.left, video.bottom - video.top};
  SetProjectRenderResolution(movie, size, movie->pi_AspectRatio, movie->pi_FrameRate, 0x1);
}

void CRecorder::ResetPlaybackRenderSize() {
  ProjektInfo* movie = m_pPlaybackProject;
  if (!movie) return;
  const SIZE size{720, ProgramBaseIsNtscCountry() ? 480 : 576};
  SetProjectRenderResolution(movie, size, movie->pi_AspectRatio, movie->pi_FrameRate, 0x1);
  ReopenReadersOfVIP(movie, kPlaybackReopenFlags, static_cast<DWORD>(-1));
}

void CRecorder::EnsureVideoMode() {
  const LONG wanted = ProgramSettings.VideoOptimizationModeMRC;
  IJxVideoMode* mode = nullptr;
  if (GetCurrentVideoMode(&mode) >= 0 && mode) {
    VideoModeParams params{};
    params.cbSize = VIDEOMODE_PARAMS_SIZE;
    params.dwMask = VMP_ALL;
    const bool read = mode->GetParams(&params) >= 0;
    mode->Release();
    // The mode plays the media pages as they are: uncropped and without
    // deinterlacing.
    if (read && params.nKind == wanted && params.nUsage == 2 && params.guidDeinterlaceMode == GUID_NULL &&
        ::EqualRect(&params.rcSourceCrop, &params.rcSource))
      return;
  }
  m_bVideoModeSwitch = true;
  ReleaseActiveVideoMode();
  RecreateActiveVideoMode(wanted);
  m_bVideoModeSwitch = false;
}

int CRecorder::ExplorerSelectNext(int count) {
  if (!m_pExplorer) return 0;
  m_pExplorer->NavigateNext(count != 0);
  return 1;
}

int CRecorder::ExplorerSelectPrevious(int count) {
  if (!m_pExplorer) return 0;
  m_pExplorer->NavigatePrevious(count != 0);
  return 1;
}
