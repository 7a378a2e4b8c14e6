/*
 * Plays a digital receiver's live picture from the ring buffer that its multiplex writer fills.
 * MarkPreBuffer starts a wait, and CheckStreamBuffer ends it once enough bytes and time have
 * gathered, then calls OpenDigitalLiveProject. That builds a movie around a placeholder file,
 * hands the ring buffer to the placeholder's reader, lowers the engine's buffer settings and
 * starts playback; CloseDigitalLiveProject takes all this back. Requests from the buffer's reading
 * thread are posted to the window's thread, where they shift the live objects or arm the reset
 * timer.
 */
#include "tv/recorder/RecorderLiveBuffer.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "audio/playback/PlaybackCommands.h"
#include "core/events/UiMailbox.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "export/vidx_MPEGMux/DVBRingBuffer.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/AddFile.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "model/services/NewMovies.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "tv/recorder/GrowingRecordings.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/RecorderInfoWindow.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

constexpr const char* kFile = "RecorderLiveBuffer.cpp";
// The status window's buttons move the live picture by one PAL frame.
constexpr int32_t kFramesPerSecond = 25;
// On the live media and the live movie (their second flag word).
constexpr uint32_t kLiveProjectFlag = 0x10000000;

// The high bit of GetKeyState means the key is down; the low bit is its toggle state and must not
// count.
bool IsShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

std::string MediaPath(const ProjektInfo* media) {
  std::string path = media->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + media->pi_FileName;
}

// Reads the button's pressed state instead of waiting for a click, so a button held down over
// several polls acts at each of them.
bool IsButtonHeld(HWND window, int id) {
  HWND button = window ? ::GetDlgItem(window, id) : nullptr;
  return button && (::SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

}  // namespace

// The writer stays the device's and is not released by the caller. Null covers a missing device,
// one without an export module, and a module of another class.
CMPEGMuxExport* RecorderMuxWriter(IRecorderCapture* capture) {
  return capture ? dynamic_cast<CMPEGMuxExport*>(capture->ExportModule()) : nullptr;
}

// The status record brings a reference to the buffer, which passes to the caller, who must release
// it. A buffer of another class is released here, since the caller would get null and could not do
// it.
CDVBRingBuffer* AcquireRecorderRing(CMPEGMuxExport* writer) {
  if (!writer) return nullptr;
  MuxRingBufferStatus status{};
  DWORD size[2] = {sizeof status, 0};
  if (FAILED(writer->GetStatusData(&status, size, MPEGMUX_STATUS_RING_BUFFER)) || !status.mrs_Buffer) return nullptr;
  auto* ring = dynamic_cast<CDVBRingBuffer*>(status.mrs_Buffer);
  if (!ring) status.mrs_Buffer->Release();
  return ring;
}

uint64_t LivePreBufferBytes(bool radio) {
  const int setting = ReadProgramIniInt("Video", "DVBPreBufferSizeInBytes", 500000);
  // A setting of 0 or below means no byte threshold; CheckStreamBuffer still needs at least one
  // byte, as it tests for more than this amount.
  const uint64_t bytes = setting > 0 ? static_cast<uint64_t>(setting) : 0;
  // Sound alone fills the buffer far more slowly than a picture, so radio waits for a twentieth:
  // 25000 bytes with the default of 500000.
  return radio ? bytes * 5 / 100 : bytes;
}

// Changes the media's length in periods and scales its tracks along. A media of 1000 periods with
// a track of 2000 elements has two per period, so a length of 5000 gives that track 10000. An
// empty media, or a track with less than one element per period, counts as one.
void SetSampleSizeAndObjects(ProjektInfo* media, int32_t length) {
  if (!media) return;
  const int64_t old = media->pi_Size;
  for (SampleInfo* track : TracksOf(media)) {
    // Each track keeps its elements per period.
    const int64_t width = old > 0 ? track->si_Length / old : 1;
    SetSampleSize(media, track, static_cast<int64_t>(length) * (width > 0 ? width : 1));
  }
  media->pi_Size = length;
}

// Lengthens an object up to the end of its source and never shortens it. With a movie of 48000
// periods per second and a media of 24000 the scale is 2, so 6000 media periods left behind the
// object's end move that end by 12000. False means nothing was changed.
bool TrimToMedia(PlayListEntry* object, ProjektInfo* project) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !project) return false;
  // Where the object's source ends in the movie.
  const double scale = media->pi_Periods > 0 ? static_cast<double>(project->pi_Periods) / media->pi_Periods : 1.0;
  const int64_t sourceEnd =
      object->ple_EndZeit + std::llround(static_cast<double>(media->pi_Size - object->ple_EndSample) * scale);
  if (sourceEnd <= object->ple_EndZeit) return false;
  // Kept because MoveObjectEnd changes the end, while the drawn end below must be compared with
  // the old one.
  const int32_t oldEnd = object->ple_EndZeit;
  // The limit keeps the new end within 32 bits, which matters because the live media is made as
  // long as can be.
  const auto delta = static_cast<int32_t>(std::min<int64_t>(sourceEnd - oldEnd, INT32_MAX - int64_t{oldEnd}));
  MoveObjectEnd(object, delta, project);
  // The drawn end, by which the engine finds the objects at a position.
  if (object->ple_TempEndZeit >= oldEnd) object->ple_TempEndZeit = object->ple_EndZeit;
  MarkObjectOrGroup(project, object, kObjectGrewMark);
  return true;
}

// Widened to a signed 64-bit value so that a negative mark can mean "none" beside every value the
// 32-bit clock can give.
int64_t CRecorder::timeGetTimeNow() { return static_cast<int64_t>(timeGetTime()); }

bool CRecorder::MarkPreBuffer() {
  const int32_t state = GetRecorderState();
  // A wait that already runs keeps its start, so repeated requests do not put off its end.
  if (state == RECSTATE_TIMESHIFT || state == RECSTATE_DIGITAL_RECORD || m_PreBufferMark >= 0) return false;
  m_PreBufferMark = timeGetTimeNow();
  return true;
}

void CRecorder::TryResetPreview() {
  TraceLog("try reset\n");
  // Setting a timer that is already running starts it anew, so several requests in quick
  // succession lead to one reset, counted from the last.
  if (m_hWnd) ::SetTimer(m_hWnd, TIMER_RESET_STREAM, kResetStreamMillis, nullptr);
}

// Called by the poll; opens the live movie when the wait started by MarkPreBuffer is over. True is
// returned just when a recording was finished here and recordings go direct to disc.
bool CRecorder::CheckStreamBuffer() {
  const int32_t state = GetRecorderState();
  if ((state == RECSTATE_DIGITAL_LIVE || state == RECSTATE_DIGITAL_RECORD) && !m_pDigitalLiveProject &&
      m_PreBufferMark >= 0) {
    CMPEGMuxExport* writer = RecorderMuxWriter(Capture());
    CDVBRingBuffer* ring = AcquireRecorderRing(writer);
    const uint64_t filled = ring ? ring->Fill() : 0;
    if (ring) ring->Release();
    const int waitMs = ReadProgramIniInt("Video", "DVBPreBufferMillis", 0);
    // Both conditions must hold, more than the needed bytes and more than the waiting time. The
    // ring was released above, so its pointer is tested for null here and not followed.
    if (ring && filled > LivePreBufferBytes(IsCurrentChannelRadio()) && timeGetTimeNow() - m_PreBufferMark > waitMs) {
      // Cleared before opening, so a failed opening is not repeated at every poll but waits for a
      // new mark.
      m_PreBufferMark = -1;
      OpenDigitalLiveProject();
      ScheduleChannelSwitch(false, 10000, 500);
      if (m_StopTick) {
        FinishRecording();
        if (RecorderIsDirectToDisc()) return true;
      }
    }
  }
  return false;
}

bool CRecorder::OpenDigitalLiveProject() {
  char placeholder[MAX_PATH] = {};
  GetPathInProgramFolder(placeholder, kLivePlaceholder, sizeof placeholder);
  // An earlier live movie must go first. Its closing also restores the engine settings; otherwise
  // the lowered values would be saved below as if they were the user's.
  CloseDigitalLiveProject();
  ProjektInfo* live = CreateNewProjekt(nullptr, 0);
  if (!live) return false;
  live->pi_Periods = kLivePeriods;
  // Stored before the movie is complete, so that the error exits below can clean up through
  // CloseDigitalLiveProject.
  m_pDigitalLiveProject = live;
  PlayListEntry* object =
      AddFileToArrangement(placeholder, placeholder, 0, 0, live, 14, true, 0, ADD_QUIET, -1);
  if (!object || !object->ple_SourceProjekt) {
    TraceLog("%s: the live placeholder %s cannot be added\n", kFile, placeholder);
    CloseDigitalLiveProject();
    return false;
  }
  live->pi_Size = kLiveSize;
  ProjektInfo* media = object->ple_SourceProjekt;
  IUnknown* reader = static_cast<IUnknown*>(media->pi_MediaReader);
  // The live media is no file to look for, and keys do not stop the live
  // movie.
  if (reader) {
    media->pi_Flags2 |= kLiveProjectFlag;
    live->pi_Flags2 |= kLiveProjectFlag;
  }
  // The placeholder's reader takes the writer's ring buffer record as the
  // writer gives it (its size asked first).
  HRESULT handed = E_FAIL;
  CMPEGMuxExport* writer = RecorderMuxWriter(Capture());
  DWORD size[2] = {0, 0};
  if (writer && reader && SUCCEEDED(writer->GetStatusData(nullptr, size, MPEGMUX_STATUS_RING_BUFFER))) {
    MuxRingBufferStatus status{};
    // The size the writer reported must equal this structure's size, so a record of another layout
    // is not read.
    if (size[0] == sizeof status && SUCCEEDED(writer->GetStatusData(&status, size, MPEGMUX_STATUS_RING_BUFFER))) {
      IJXStreamBufferReader* target = nullptr;
      if (reader->QueryInterface(IID_IJXStreamBufferReader, reinterpret_cast<void**>(&target)) == S_OK && target) {
        handed = target->SetStreamBuffer(&status, sizeof status);
        target->Release();
      }
      // Gives back the reference that came with the record, whether or not the reader took the
      // buffer.
      if (status.mrs_Buffer) status.mrs_Buffer->Release();
    }
  }
  // handed starts as a failure, so a missing writer or reader, another record size and an
  // unsupported interface all end here.
  if (FAILED(handed)) {
    TraceLog("%s: the live placeholder's reader takes no ring buffer\n", kFile);
    CloseDigitalLiveProject();
    return false;
  }
  // The placeholder's media, and its sound's below, stay while the live
  // movie plays.
  if (SampleInfo* sample = FirstTrack(media)) LockSample(sample);
  // The sound's object may share the picture's media; it is then not locked a second time.
  if (PlayListEntry* below = GetLinkedObjectBelow(live, object))
    if (below->ple_SourceProjekt && below->ple_SourceProjekt != media)
      if (SampleInfo* sample = FirstTrack(below->ple_SourceProjekt)) LockSample(sample);
  // The live objects never end: their media is as long as can be.
  bool marked = false;
  for (SampleInfo* track : TracksOf(live))
    for (PlayListEntry* each : ObjectsOf(track)) {
      ProjektInfo* source = each->ple_SourceProjekt;
      if (!source) continue;
      // The media must grow first: TrimToMedia works from the media's size and would find nothing
      // to add with the placeholder's own length.
      SetSampleSizeAndObjects(source, kLiveMediaLength);
      if ((each->ple_Flags & 0x40u) || each->ple_LoopEnd >= each->ple_EndSample) {
        each->ple_LoopStart = each->ple_LoopEnd = each->ple_OrigLoopStart = each->ple_OrigLoopEnd = 0;
        each->ple_Flags &= ~0x40u;
      }
      // The |= runs TrimToMedia for every object with a source; a short-circuiting || would stop
      // after the first one that grew.
      marked |= TrimToMedia(each, live);
    }
  if (marked) AdjustProjektSize(live, 1, 0, 0);
  // The engine keeps less of a live stream ahead.
  m_SavedFrameCaches = ProgramSettings.MaxFrameCaches;
  m_SavedPreLoadFrames = ProgramSettings.NumberOfPreLoadFrames;
  m_SavedStudioBuffer = ProgramSettings.PlayBufferSize;
  m_SavedPlayBuffers = ProgramSettings.PlayBufferNumber;
  ProgramSettings.MaxFrameCaches = ReadProgramIniInt("Video", "DVBMaxFrameCaches", 10);
  ProgramSettings.NumberOfPreLoadFrames = ReadProgramIniInt("Video", "DVBNumberOfPreLoadFrames", 10);
  ProgramSettings.PlayBufferSize = ReadProgramIniInt("Factors", "DVBStudioBuffer", 6000);
  ProgramSettings.PlayBufferNumber = ReadProgramIniInt("Factors", "DVBPlayBufferNumber", 4);
  // Set once all four values are saved; openings that fail earlier leave it false, and closing
  // then leaves the settings alone.
  m_bLiveSettingsSaved = true;
  // Playback starts last, when the reader has its buffer and the lowered settings are in place.
  TogglePlaybackOnce(live);
  return true;
}

bool CRecorder::CloseDigitalLiveProject() {
  ProjektInfo* live = m_pDigitalLiveProject;
  if (!live) return true;
  // Cleared before the work begins, so a call that comes back here during the closing returns at
  // once.
  m_pDigitalLiveProject = nullptr;
  if (m_pDelayedFrameOf == live) ForgetDelayedFrame();
  // Playback has to stop before the objects and the movie it reads from are deleted.
  if (playback::IsPlaying(live)) StopPlaybackAndSetCursor(live, true);
  if (m_bLiveSettingsSaved) {
    ProgramSettings.MaxFrameCaches = m_SavedFrameCaches;
    ProgramSettings.NumberOfPreLoadFrames = m_SavedPreLoadFrames;
    ProgramSettings.PlayBufferSize = m_SavedStudioBuffer;
    ProgramSettings.PlayBufferNumber = m_SavedPlayBuffers;
    m_bLiveSettingsSaved = false;
  }
  // The placeholder's objects go first, their media let go.
  char placeholder[MAX_PATH] = {};
  GetPathInProgramFolder(placeholder, kLivePlaceholder, sizeof placeholder);
  // The objects are gathered first because DeleteObject changes the lists the loops walk through.
  std::vector<PlayListEntry*> placed;
  for (SampleInfo* track : TracksOf(live))
    for (PlayListEntry* each : ObjectsOf(track))
      if (each->ple_SourceProjekt && strcasecmp(MediaPath(each->ple_SourceProjekt).c_str(), placeholder) == 0)
        placed.push_back(each);
  for (PlayListEntry* each : placed) {
    // Takes back the locks set at opening by counting the users down to one: a sample with three
    // users is unlocked twice.
    SampleInfo* sample = FirstTrack(each->ple_SourceProjekt);
    while (sample && sample->si_Users >= 2) UnLockSample(sample);
    DeleteObject(live, each);
  }
  live->pi_ChangeCount = 0;
  DeleteProjekt(live);
  return true;
}

// Moves the picture's and the sound's start by the same amount and leaves their ends alone. At
// 48000 periods per second, 500 ms are 24000 periods and -40 ms are -1920. The product is taken in
// 64 bits before the division.
bool CRecorder::ShiftLiveObjectsOf(ProjektInfo* live, int32_t milliseconds) {
  if (!live || live->pi_Periods <= 0) return false;
  PlayListEntry* first = FindFirstVideoObject(live);
  if (!first) return false;
  PlayListEntry* below = GetLinkedObjectBelow(live, first);
  const auto by = static_cast<int32_t>(static_cast<int64_t>(milliseconds) * live->pi_Periods / 1000);
  const auto fits = [by](const PlayListEntry* object) {
    const int64_t start = static_cast<int64_t>(object->ple_StartZeit) + by;
    return start >= 0 && start < object->ple_EndZeit;
  };
  // Both objects are checked before either moves, so a refused shift cannot leave picture and
  // sound apart.
  if (!fits(first) || (below && !fits(below))) return false;
  first->ple_StartZeit += by;
  if (below) below->ple_StartZeit += by;
  return true;
}

bool CRecorder::ShiftLiveObjects(int32_t milliseconds) { return ShiftLiveObjectsOf(m_pDigitalLiveProject, milliseconds); }

void CRecorder::FillRingBufferFields(CVideoRecorderINFO* info) {
  if (!info || !info->m_hWnd) return;
  // The buttons act while they are held down.
  if (IsButtonHeld(info->m_hWnd, IDC_INFO_GO) && !m_pDigitalLiveProject) {
    // Opens the movie at once, without the byte and time conditions of CheckStreamBuffer. While
    // the button stays down, an open movie keeps later polls from opening another.
    if (OpenDigitalLiveProject() && IsShiftDown()) {
      m_pDigitalLiveProject->pi_Res[0] = 480;
      m_pDigitalLiveProject->pi_Res[1] = 576;
    }
  }
  const bool later = IsButtonHeld(info->m_hWnd, IDC_INFO_LATER);
  const bool earlier = IsButtonHeld(info->m_hWnd, IDC_INFO_EARLIER);
  // Just the picture's object is moved by the buttons, which changes its offset against the sound;
  // ShiftLiveObjects moves both together.
  PlayListEntry* first = m_pDigitalLiveProject ? FindFirstVideoObject(m_pDigitalLiveProject) : nullptr;
  if ((later || earlier) && first && m_pDigitalLiveProject->pi_Periods > 0) {
    // At 48000 periods per second a frame is 1920 periods, so a start of 5760 is shown as "3
    // Frames".
    const int32_t frame = m_pDigitalLiveProject->pi_Periods / kFramesPerSecond;
    if (IsShiftDown())
      first->ple_StartZeit = 0;
    else
      first->ple_StartZeit = std::max(0, first->ple_StartZeit + (later ? frame : -frame));
    // A movie with fewer than 25 periods per second makes frame 0, and the test avoids dividing by
    // it.
    const long frames = frame > 0 ? static_cast<long>(first->ple_StartZeit / frame) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%ld Frames", frames);
    TraceLog("%s\n", text);
    info->SetField(IDC_INFO_CORRECTION, text);
  }
  CDVBRingBuffer* ring = AcquireRecorderRing(RecorderMuxWriter(Capture()));
  char text[48];
  // The format must fit the value's exact type, as snprintf does not convert it: PRIu64 for
  // uint64_t, %lld for long long.
  const auto put = [&](int id, const char* format, auto value) {
    std::snprintf(text, sizeof text, format, value);
    info->SetField(id, text);
  };
  RingBufferFigures figures;
  if (ring) {
    figures.valid = true;
    figures.base = ring->Base();
    figures.fill = ring->Fill();
    figures.required = LivePreBufferBytes(IsCurrentChannelRadio());
    // How far the sound's reader is from the picture's.
    const long long apart = ring->LastReadPosition(1) - ring->LastReadPosition(0);
    // All figures are copied by now, so the reference can go before the fields are written.
    ring->Release();
    put(IDC_INFO_RING_AV, "%lld", apart);
    put(IDC_INFO_RING_POS, "%" PRIu64, figures.base);
    put(IDC_INFO_RING_FILL, "%" PRIu64, figures.base + figures.fill);
    put(IDC_INFO_RING_REQUIRED, "%" PRIu64, figures.required);
  } else {
    for (int id : {IDC_INFO_RING_POS, IDC_INFO_RING_FILL, IDC_INFO_RING_REQUIRED, IDC_INFO_RING_AV})
      info->SetField(id, " -- ");
  }
  put(IDC_INFO_FUTURE_COUNT, "%u", m_LiveMoves);
  put(IDC_INFO_PAST_COUNT, "%u", m_LiveResets);
  const int64_t now = timeGetTimeNow();
  // A negative time means it has not happened yet and shows dashes; 1500 ms ago shows "1.5 s".
  const auto ago = [&](int id, int64_t when) {
    if (when < 0)
      info->SetField(id, " -- ");
    else
      put(id, "%.1f s", static_cast<double>(now - when) / 1000.0);
  };
  ago(IDC_INFO_FUTURE_TIME, m_LastLiveMove);
  ago(IDC_INFO_PAST_TIME, m_LastLiveReset);
  // Without a ring the figures are still at their defaults, not valid, which empties the bar.
  info->SetRingFigures(figures);
}

// ---- what the ring buffers and the digital capture ask

void RecorderTryResetPreview() {
  if (CRecorder* recorder = GetRecorderWindow()) recorder->TryResetPreview();
}

void RecorderShiftLiveObjects(int32_t milliseconds) {
  TraceLog("try move\n");
  if (CRecorder* recorder = GetRecorderWindow()) recorder->ShiftLiveObjects(milliseconds);
}

void RecorderMarkPreBuffer() {
  if (CRecorder* recorder = GetRecorderWindow()) recorder->MarkPreBuffer();
}

bool RecorderOpenDigitalLiveProject() {
  CRecorder* recorder = GetRecorderWindow();
  return recorder && recorder->OpenDigitalLiveProject();
}

void RecorderCloseDigitalLiveProject() {
  if (CRecorder* recorder = GetRecorderWindow()) recorder->CloseDigitalLiveProject();
}

void InstallRecorderLiveBufferServices() {
  // The buffer asks from the thread that reads it; the window answers on
  // its own thread.
  DvbRecorderServiceSlot().Update([](DvbRecorderServices& s) {
    s.moveReadPosition = [](int32_t milliseconds) {
      // The number is captured by value because the posted call runs after this one has returned.
      // The recorder is looked up when it runs, since its window may have closed in between.
      PostToUiThread([milliseconds] {
        if (CRecorder* recorder = GetRecorderWindow()) recorder->CountLiveMove();
        RecorderShiftLiveObjects(milliseconds);
      });
    };
    // Every request is counted here, even when the timer merges several into one reset.
    s.resetPlayback = [] {
      PostToUiThread([] {
        if (CRecorder* recorder = GetRecorderWindow()) recorder->CountLiveReset();
        RecorderTryResetPreview();
      });
    };
  });
}
