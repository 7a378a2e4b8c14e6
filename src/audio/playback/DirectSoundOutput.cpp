/*
 * Plays the first play unit through one looping secondary buffer. CreateDirectSoundBuffers opens
 * the device, PrimeDirectSound copies in the first buffer, and StartDirectSoundPlayback sets it
 * looping and starts the timer. Each tick turns play cursor movement into clock position, writes
 * the next quarter when due, checks the keys and draws the picture. The end of the material
 * travels through PlaybackStopAt: the fill sets it, silence follows, and the stop command is
 * posted once the clock has passed it. Threads share the unit under SharedAudioLock, which must be
 * recursive because the functions here take it again while holding it.
 */
#include "audio/playback/DirectSoundOutput.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

#include "audio/output/BlockRenderer.h"
#include "audio/output/MediaProjectRender.h"
#include "audio/output/PeakMeters.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/playback/VideoClock.h"
#include "audio/playback/WaveOutFeed.h"
#include "audio/preview/TransportCommands.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "model/objects/Scrubbing.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/User.h"
#include "platform/win/MmTimer.h"
#include "records/Projekt.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/engine/RenderEntry.h"

// Entries from DirectSoundDeviceCount on are leftovers of an earlier listing. Opening uses entry
// 0.
DirectSoundDevice DirectSoundDevices[kMaxDirectSoundDevices];
int32_t DirectSoundDeviceCount = 0;

namespace {

bool loaded = false;
// Zero means no timer is running.
std::atomic<UINT> timerId{0};
std::atomic<bool> timerStopping{false};
std::atomic<bool> writing{false};
// Moves only after a write that kept up, so a writer that lags is let in again on the next tick.
std::atomic<DWORD> lastWriteTime{0};
std::atomic<bool> firstTick{true};
// The last two frame drawings of the timer, each with the writing of its
// tick, in ms; and when the cache window was last drawn.
DWORD drawTimes[2] = {};
DWORD cacheWindowTime = 0;

// The picture of the position being heard, drawn from the timer unless
// drawing would fall behind the sound by more than a frame's drawing time.
void ShowDirectSoundFrame(PlayUnit* unit, ProjektInfo* project, DWORD writeTime) {
  // With the abort flag set or while scrubbing, this returns before the picture and the nudge
  // handling are touched.
  if (!(InitialSettings.flags & kFlagsVideoFollowsAudio) || GetAbortFlag() || IsScrubbing() ||
      GetTransportShuttle().positionMode == 8)
    return;
  {
    // The scope ends before the drawing, so the queue lock is held for the size check alone.
    PlaybackEventQueues& queues = PlaybackEvents();
    std::lock_guard hold(queues.lock);
    if (queues.positions.size() >= 2000) return;
  }
  const int32_t queued = ReadQueuedPlayPosition();
  NoteNudgeTick(unit);
  const int32_t position = SnapToFrameGridRounded(project, queued, 0.5);
  const ProjectTimeInfo time = GetProjektTimeInfo(project);
  // The tests on frameRate and periods also protect the divisions below from zero.
  if (time.frameRate > 0 && time.frameRate <= 1000 && time.periods > 0 && unit->pu_PlayMode == PLAY_MODE_PROJECT &&
      project->pi_Type == PROJEKT_MOVIE && position > 0) {
    // The product needs 64 bits: position 88,200,000 at rate 25 already exceeds the int32 range.
    // With periods 44100, position 88200 gives frame 50.
    const auto frame = static_cast<int32_t>(int64_t{position} * time.frameRate / time.periods);
    const int32_t last = GetLastFrameNumber();
    // The average drawing time counted in frames: draws of 60 and 100 ms at 25 frames a second
    // average 80 ms, or 2 frames, so with last at 100 the next picture is frame 103.
    const double behind = (drawTimes[0] + drawTimes[1]) / 2.0 / (1000.0 / time.frameRate);
    // A jump back of more than ten frames, as when a loop restarts, draws at once. With last at
    // 100, frame 89 is drawn and frame 90 is not.
    if (frame + 10 < last || frame > last + behind) {
      SetLastFrameNumber(frame, true);
      const DWORD start = JxMediaTimeMs();
      DrawCacheFrame(GetCurrentProject(), position);
      drawTimes[0] = drawTimes[1];
      // The tick's writing time is added, so slow rendering of sound thins out the pictures too.
      drawTimes[1] = JxMediaTimeMs() - start + writeTime;
      unit->pu_PlayPosition = position;
    }
  }
  const DWORD now = JxMediaTimeMs();
  // Unsigned subtraction keeps this interval right when the millisecond counter wraps.
  if (now - cacheWindowTime >= 40) {
    cacheWindowTime = now;
    DrawFrameCacheWindow(position / 1764);
  }
}
std::mutex statusLock;
std::string timerStatus;

constexpr uint32_t PF2_NO_KEY_STOP = 0x10000000;

// Returning FALSE ends the enumeration once the table is full. The primary driver is listed with a
// null GUID, stored here as zeros, which OpenDirectSoundDevice recognises as the primary driver.
BOOL CollectDevice(LPGUID guid, LPCSTR description, LPCSTR, LPVOID) {
  if (DirectSoundDeviceCount >= kMaxDirectSoundDevices) return FALSE;
  DirectSoundDevice& device = DirectSoundDevices[DirectSoundDeviceCount++];
  device.guid = guid ? *guid : GUID{};
  device.description = description ? description : "";
  return TRUE;
}

// The text is kept for DirectSoundTimerStatus and also put in the title of the main window, if
// there is one.
void SetTimerStatus(const char* text) {
  std::lock_guard<std::mutex> hold(statusLock);
  timerStatus = text;
  if (HWND frame = PlaybackMainFrame()) SetWindowText(frame, text);
}

// The block size has to be set before the byte rate, which is derived from it: 2 channels of 2
// bytes give 4 bytes a frame, and 44100 frames a second give 176400 bytes.
void FillWaveFormat(const PlayUnit* unit, WAVEFORMATEX* format) {
  std::memset(format, 0, sizeof(*format));
  format->wFormatTag = WAVE_FORMAT_PCM;
  format->nChannels = static_cast<WORD>(unit->pu_Channels);
  format->nSamplesPerSec = static_cast<DWORD>(unit->pu_SampleRate);
  format->wBitsPerSample = static_cast<WORD>(unit->pu_BitsPerSample);
  format->nBlockAlign = static_cast<WORD>(unit->pu_Channels * unit->pu_BytesPerSample);
  format->nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
}

// Goes from device to primary to secondary buffer. A failure on the way leaves the earlier
// interfaces in the unit, so ReleaseDirectSound has to run before another attempt.
bool OpenDirectSoundDevice(PlayUnit* unit) {
  WAVEFORMATEX format;
  FillWaveFormat(unit, &format);
  if (unit->pu_pDS) return true;
  // With an empty list the zero GUID stays and the primary driver is opened.
  const DirectSoundDevice* device = DirectSoundDeviceCount > 0 ? &DirectSoundDevices[0] : nullptr;
  unit->pu_DSGuid = device ? device->guid : GUID{};
  std::snprintf(unit->pu_DSName, sizeof(unit->pu_DSName), "%s",
                device && !device->description.empty() ? device->description.c_str() : "primary sound-driver");
  unit->pu_DSPrimaryDriver = IsEqualGUID(unit->pu_DSGuid, GUID{});
  HRESULT hr = DirectSoundCreate(unit->pu_DSPrimaryDriver ? nullptr : &unit->pu_DSGuid, &unit->pu_pDS, nullptr);
  if (FAILED(hr) && !unit->pu_DSPrimaryDriver) {
    // A device that cannot be opened gives way to the primary driver.
    hr = DirectSoundCreate(nullptr, &unit->pu_pDS, nullptr);
    unit->pu_DSGuid = GUID{};
    unit->pu_DSPrimaryDriver = true;
  }
  if (FAILED(hr)) {
    unit->pu_pDS = nullptr;
    ShowDirectSoundError(hr);
    return false;
  }
  DSCAPS caps{};
  caps.dwSize = sizeof(caps);
  if (FAILED(hr = unit->pu_pDS->GetCaps(&caps))) {
    ShowDirectSoundError(hr);
    return false;
  }
  // Adding 512 rounds to the nearest KB: 1536 bytes show as 2, 1535 as 1.
  std::snprintf(unit->pu_DSCapsText, sizeof(unit->pu_DSCapsText), "free HW-memory: %d KB, free HW-buffer: %d KB",
                static_cast<int>((caps.dwFreeHwMemBytes + 512) / 1024), static_cast<int>(caps.dwFreeHwMixingAllBuffers));
  // Has to come before SetFormat on the primary buffer, which DirectSound refuses at the normal
  // cooperative level.
  if (FAILED(hr = unit->pu_pDS->SetCooperativeLevel(PlaybackMainFrame(), DSSCL_EXCLUSIVE))) {
    ShowDirectSoundError(hr);
    return false;
  }
  // Size and format stay empty, as DirectSound demands for a primary buffer; the format follows
  // through SetFormat.
  DSBUFFERDESC primary{};
  primary.dwSize = sizeof(primary);
  primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (FAILED(hr = unit->pu_pDS->CreateSoundBuffer(&primary, &unit->pu_pDSBPrimary, nullptr))) {
    unit->pu_pDSBPrimary = nullptr;
    ShowDirectSoundError(hr);
    return false;
  }
  DWORD speakers = 0;
  if (FAILED(hr = unit->pu_pDS->GetSpeakerConfig(&speakers))) {
    ShowDirectSoundError(hr);
    return false;
  }
  if (const char* text = DirectSoundSpeakerText(speakers))
    std::snprintf(unit->pu_DSSpeakerText, sizeof(unit->pu_DSSpeakerText), "%s", text);
  if (FAILED(unit->pu_pDSBPrimary->SetFormat(&format))) return false;
  DSBUFFERDESC secondary{};
  secondary.dwSize = sizeof(secondary);
  // Without the volume and pan bits the SetVolume and SetPan calls below would fail.
  secondary.dwFlags = 0x41E8;  // sticky focus, position notify, volume, pan, frequency, software mixing
  secondary.dwBufferBytes = static_cast<DWORD>(unit->pu_DSBufferSize);
  secondary.lpwfxFormat = &format;
  if (FAILED(unit->pu_pDS->CreateSoundBuffer(&secondary, &unit->pu_pDSBSecondary, nullptr))) {
    unit->pu_pDSBSecondary = nullptr;
    return false;
  }
  LPVOID part1 = nullptr, part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  DSBCAPS bufferCaps{};
  bufferCaps.dwSize = sizeof(bufferCaps);
  // A trial lock of the whole buffer shows that it can be written. Volume 0 is full level, since
  // DirectSound counts attenuation, and pan 0 is the centre. If a step fails the buffer is
  // released, so a non-null pu_pDSBSecondary means it passed them all.
  if (FAILED(unit->pu_pDSBSecondary->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER)) ||
      FAILED(unit->pu_pDSBSecondary->Unlock(part1, bytes1, part2, bytes2)) ||
      FAILED(unit->pu_pDSBSecondary->SetVolume(0)) || FAILED(unit->pu_pDSBSecondary->SetPan(0)) ||
      FAILED(unit->pu_pDSBSecondary->GetCaps(&bufferCaps))) {
    unit->pu_pDSBSecondary->Release();
    unit->pu_pDSBSecondary = nullptr;
    return false;
  }
  return true;
}

// Adds the cursor's way since the last call to the device position. It has to run at least once
// per round of the buffer, because a whole missed round cannot be seen from the cursor.
void UpdateDirectSoundClock(PlayUnit* unit) {
  DWORD status = 0;
  if (!unit->pu_pDSBSecondary || FAILED(unit->pu_pDSBSecondary->GetStatus(&status))) {
    TraceLog("NOT if(PU->pu_pDSBSecondary && PU->pu_pDSBSecondary->GetStatus(&dwStatus) == DS_OK)\n");
    return;
  }
  if (!(status & DSBSTATUS_PLAYING)) {
    TraceLog("NOT if(dwStatus & DSBSTATUS_PLAYING )\n");
    return;
  }
  DWORD cursor = 0;
  unit->pu_pDSBSecondary->GetCurrentPosition(&cursor, nullptr);
  int64_t advance = static_cast<int64_t>(cursor) - unit->pu_DSLastPlayCursor;
  // The cursor has wrapped: in a buffer of 16384 bytes, going from 16000 to 400 gives -15600 +
  // 16384 = 784 bytes, or 196 frames of 4 bytes.
  if (advance < 0) advance += unit->pu_DSBufferSize;
  unit->pu_DSLastPlayCursor = cursor;
  PlaybackClockFields& clock = PlaybackClock();
  // The cursor moves in bytes: a frame is channels x bytes per sample.
  const int64_t position = clock.devicePosition += advance / PlayUnitFrameBytes(unit);
  SyncPlaybackClock(position, unit->pu_SampleRate);
  clock.lastDoneTime = JxMediaTimeMs();
  clock.lastDevicePosition = position;
}

// Fills the unit's first buffer with `bytes` bytes by play mode.
int32_t FillDirectSoundBlock(PlayUnit* unit, int32_t bytes) {
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  const int32_t frame = PlayUnitFrameBytes(unit);
  const int32_t saved = unit->pu_BufferLength;
  // The unit's length describes just this piece during the fill. It is put back afterwards because
  // WriteDirectSoundBlocks derives its quarter from it.
  unit->pu_BufferLength = bytes;
  uint8_t* buffer = unit->pu_DeviceBuffer[0];
  int32_t result = 1;
  if (unit->pu_PlayMode == PLAY_MODE_PROJECT) {
    unit->pu_BlockLength = bytes / frame;
    // Moving from 1 to 2 makes the end message go out once. The abort flag set here turns this
    // very block into silence.
    if (unit->pu_EndState == 1) {
      unit->pu_EndState = 2;
      SetAbortFlag(1);
      if (HWND frameWnd = PlaybackMainFrame())
        PostMessage(frameWnd, WM_PLAYBACK_ONCE_END, 0, reinterpret_cast<LPARAM>(unit->pu_Project));
    }
    if (GetAbortFlag()) {
      std::memset(buffer, 0, static_cast<size_t>(bytes));
    } else {
      if (unit->pu_Project && unit->pu_Project->pi_Type != PROJEKT_MOVIE && !RefreshPlaybackRange(unit))
        SetAbortFlag(1);
      unit->pu_Buffer = buffer;
      const int64_t before = unit->pu_RenderedSamples;
      if (!GetAbortFlag() && !RenderArrangementBlock(unit, true, 0)) SetAbortFlag(1);
      // A renderer that did not advance the count itself gets the block added here, so the count
      // moves in either case.
      if (unit->pu_RenderedSamples == before) unit->pu_RenderedSamples += unit->pu_BlockLength;
      if (unit->pu_RealtimeWaveFile) WriteRealtimeWave(unit, buffer, bytes);
    }
  } else {
    if (unit->pu_PlayMode == PLAY_MODE_FILES && GetAbortFlag()) {
      // Silence in unsigned 8-bit samples is the midpoint 0x80, not zero.
      std::memset(buffer, unit->pu_BitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(bytes));
      result = 0;
    } else {
      unit->pu_BlockLength = bytes / frame;
      FillBufferByPlayMode(unit, buffer, bytes, 0);
    }
  }
  unit->pu_BufferLength = saved;
  // The first fill that ends with the abort flag set fixes the stop position at the end of its own
  // block: 44100 frames written plus a block of 1024 give 45124. Later silent blocks find it set
  // and leave it there.
  if (GetAbortFlag() && PlaybackStopAt < 0) PlaybackStopAt = unit->pu_SamplesWritten + bytes / frame;
  unit->pu_SamplesWritten += bytes / frame;
  return result;
}

// The high bit tells that the key is down now. The state is system-wide, whichever window has the
// focus, so the timer asks PlaybackInForeground as well.
bool KeyDown(int vk) { return GetAsyncKeyState(vk) & 0x8000; }

}  // namespace

// The mask is needed because the higher bits can carry the stereo speaker angle.
const char* DirectSoundSpeakerText(DWORD config) {
  switch (config & 0xFF) {
    case DSSPEAKER_HEADPHONE: return "Audioausgabe über Kopfhörer";
    case DSSPEAKER_MONO: return "Audioausgabe ist Mono";
    case DSSPEAKER_QUAD: return "Audioausgabe zu Quadrophonie";
    case DSSPEAKER_STEREO: return "Audioausgabe ist Stereo";
    case DSSPEAKER_SURROUND: return "Audioausgabe zu Surround-Lautsprechern";
    default: return nullptr;
  }
}

bool LoadDirectSound() {
  loaded = JxAudioAvailable();
  return loaded;
}

// Clears the mark only; the next enumeration asks for audio support again.
void FreeDirectSound() { loaded = false; }

// The count restarts at zero, so a new listing replaces the old one instead of growing it.
bool EnumerateDirectSoundDevices() {
  if (!loaded && !LoadDirectSound()) return false;
  DirectSoundDeviceCount = 0;
  if (FAILED(DirectSoundEnumerateA(CollectDevice, nullptr))) {
    ShowMessageTyped("IDS_ERROR_DS_DETERMING_DRIVER", 0);
    return false;
  }
  return true;
}

// The settings change after the listing has succeeded; if it fails, the output chosen before
// stays.
void EnableDirectSoundOutput() {
  if (PlaybackIsPlaying) return;
  if (!EnumerateDirectSoundDevices()) return;
  ProgramSettings.PlayBufferNumber = 1;
  PlayUnits[0].pu_UseDirectSound = true;
}

void EnableWaveOutOutput() {
  if (PlaybackIsPlaying) return;
  ProgramSettings.PlayBufferNumber = 4;
  PlayUnits[0].pu_UseDirectSound = false;
}

bool CreateDirectSoundBuffers(PlayUnit* unit) {
  if (!unit) return false;
  PlayUnits[0].pu_UseDirectSound = true;
  unit->pu_DSGuid = GUID{};
  unit->pu_DSPrimaryDriver = true;
  // The loop is as long as one device buffer, so the quarter steps of the writer come round to its
  // start again.
  unit->pu_DSBufferSize = unit->pu_BufferLength;
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  // OpenDirectSoundDevice returns at once for a unit that already has a device, so the old one
  // must go first for new sizes and formats to take effect.
  ReleaseDirectSound(&PlayUnits[0]);
  if (DirectSoundDeviceCount == 0) EnumerateDirectSoundDevices();
  return OpenDirectSoundDevice(unit);
}

// Expects pu_DeviceBuffer[0] to be filled already, and has to run before playback starts.
bool PrimeDirectSound(PlayUnit* unit) {
  if (!unit || !unit->pu_pDSBSecondary) return false;
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  // The device position and pu_SamplesWritten count from the same start; PlaybackStopAt is taken
  // from one and compared with the other.
  PlaybackClock().devicePosition = 0;
  LPVOID part1 = nullptr, part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (FAILED(unit->pu_pDSBSecondary->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) return false;
  const size_t n = static_cast<size_t>(std::min(unit->pu_BufferLength, unit->pu_DSBufferSize));
  std::memcpy(part1, unit->pu_DeviceBuffer[0], std::min<size_t>(n, bytes1));
  unit->pu_pDSBSecondary->Unlock(part1, bytes1, part2, bytes2);
  // The buffer is full, so the next quarter belongs at its start, once the cursor has left that
  // part.
  unit->pu_LastWritePosition = 0;
  // What priming filled counts as handed to the device.
  unit->pu_SamplesWritten = n / static_cast<size_t>(PlayUnitFrameBytes(unit));
  return true;
}

bool StartDirectSoundPlayback(PlayUnit* unit) {
  if (!unit || !unit->pu_pDSBSecondary) return false;
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  // Drawing times from the last playback would otherwise hold back the first pictures.
  drawTimes[0] = drawTimes[1] = 0;
  // A looping primary buffer keeps the mixer running. A unit without one goes straight to the
  // secondary buffer.
  HRESULT hr = unit->pu_pDSBPrimary ? unit->pu_pDSBPrimary->Play(0, 0, DSBPLAY_LOOPING) : DS_OK;
  if (SUCCEEDED(hr)) hr = unit->pu_pDSBSecondary->Play(0, 0, DSBPLAY_LOOPING);
  if (FAILED(hr)) {
    ShowDirectSoundError(hr);
    return false;
  }
  unit->pu_DSLastPlayCursor = 0;
  lastWriteTime = JxMediaTimeMs();
  // Makes the first tick skip its write, since priming has just filled the buffer.
  firstTick = true;
  StartDirectSoundTimer();
  return true;
}

// Runs on the interface side and also inside a timer tick that already holds the audio lock. A
// failed Stop shows in the result but does not keep the rest from being released.
bool StopDirectSoundPlayback(PlayUnit* unit) {
  if (!unit) return false;
  // A tick waiting for the lock gives up instead of holding the kill up.
  timerStopping = true;
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  // The timer ends before the buffers go, because its ticks use them.
  StopDirectSoundTimer();
  timerStopping = false;
  bool ok = true;
  if (unit->pu_pDSBPrimary && FAILED(unit->pu_pDSBPrimary->Stop())) ok = false;
  if (unit->pu_pDSBSecondary && FAILED(unit->pu_pDSBSecondary->Stop())) ok = false;
  // Clearing each pointer keeps a second stop from closing the same file again.
  for (std::FILE*& file : unit->pu_PreviewFile) {
    if (file) std::fclose(file);
    file = nullptr;
  }
  ReleaseDirectSound(unit);
  return ok;
}

// Buffers are released before the device that made them. The null pointers then make the clock,
// the writer, priming and starting return early.
void ReleaseDirectSound(PlayUnit* unit) {
  if (!unit) return;
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  if (unit->pu_pDSBSecondary) unit->pu_pDSBSecondary->Release();
  if (unit->pu_pDSBPrimary) unit->pu_pDSBPrimary->Release();
  if (unit->pu_pDS) unit->pu_pDS->Release();
  unit->pu_pDSBSecondary = unit->pu_pDSBPrimary = nullptr;
  unit->pu_pDS = nullptr;
}

void StartDirectSoundTimer() {
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  TIMECAPS caps{};
  if (timeGetDevCaps(&caps, sizeof(caps)) != TIMERR_NOERROR) {
    SetTimerStatus("No Timer 1");
    return;
  }
  // At least 1 ms and at most what the device allows: a reported minimum of 0 gives 1, a minimum
  // of 5 gives 5.
  const UINT period = std::min(std::max(caps.wPeriodMin, 1u), caps.wPeriodMax);
  if (timeBeginPeriod(period) != TIMERR_NOERROR) {
    SetTimerStatus("No Timer 2");
    return;
  }
  const UINT id = JxMediaSetTimer(kDirectSoundTimerPeriod, DirectSoundTimerProc, 0);
  if (!id) {
    SetTimerStatus("No Timer 3");
    return;
  }
  timerId = id;
}

void StopDirectSoundTimer() {
  // The exchange hands the id to a single caller, so a second stop finds 0 and returns.
  const UINT id = timerId.exchange(0);
  if (!id) return;
  JxMediaKillTimer(id);
  timeEndPeriod(1);
}

// Returns a copy, as another thread can replace the text after the lock is gone.
std::string DirectSoundTimerStatus() {
  std::lock_guard<std::mutex> hold(statusLock);
  return timerStatus;
}

// A unit that is not running or whose buffer is not playing counts as up to date and returns 1.
int32_t WriteDirectSoundBlocks(PlayUnit* unit) {
  std::lock_guard<CProgramLock> hold(SharedAudioLock());
  IDirectSoundBuffer* buffer = unit ? unit->pu_pDSBSecondary : nullptr;
  DWORD status = 0;
  if (!buffer || unit->pu_State != PU_STATE_RUNNING || FAILED(buffer->GetStatus(&status)) ||
      !(status & DSBSTATUS_PLAYING))
    return 1;
  DWORD play = 0;
  buffer->GetCurrentPosition(&play, nullptr);
  const int32_t size = unit->pu_DSBufferSize;
  // A write position outside the buffer is logged and restarts at 0 rather than ending playback.
  if (unit->pu_LastWritePosition < 0 || unit->pu_LastWritePosition > size) {
    TraceLog("PlayUnit->pu_LastWritePosition%ld\n", static_cast<long>(unit->pu_LastWritePosition));
    unit->pu_LastWritePosition = 0;
  }
  // The bytes played since the last write end, going round the loop: play 4096 and write position
  // 12288 in 16384 bytes give -8192 + 16384 = 8192. Equal positions give 0, which is read as a
  // full buffer.
  int32_t free = static_cast<int32_t>(play) - unit->pu_LastWritePosition;
  if (free < 0) free += size;
  int32_t result = 1;
  // Judged before this call writes. With 16384 bytes, 8192 free still returns 1 and 8196 returns
  // 0, which lets the timer write again without waiting an interval.
  if ((free / 4) * 4 > unit->pu_BufferLength / 2) result = 0;
  const int32_t step = unit->pu_BufferLength / 4;
  if ((free / 4) * 4 >= step && step > 0) {
    if (size < step)
      TraceLog("2\twPlayedLength %ld dwPlay %ld PlayUnit->pu_DSBufferSize %ld PlayUnit->pu_LastWritePosition%ld \n",
               static_cast<long>(free), static_cast<long>(play), static_cast<long>(size),
               static_cast<long>(unit->pu_LastWritePosition));
    LPVOID part1 = nullptr, part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // This first lock only shows how the quarter splits at the buffer's end: 4096 bytes from 14336
    // in a buffer of 16384 become 2048 there and 2048 at the start. It is given back with nothing
    // written, so the rendering below does not run with the buffer locked.
    if (SUCCEEDED(buffer->Lock(static_cast<DWORD>(unit->pu_LastWritePosition), static_cast<DWORD>(step), &part1,
                               &bytes1, &part2, &bytes2, 0))) {
      buffer->Unlock(part1, 0, part2, 0);
      if (unit->pu_Channels > 2 && bytes1 % 12)
        TraceLog("surround len mismatch:  %d+%d  (Mod 12: %d+%d) \n", static_cast<int>(bytes1),
                 static_cast<int>(bytes2), static_cast<int>(bytes1 % 12), static_cast<int>(bytes2 % 12));
      const DWORD offsets[2] = {static_cast<DWORD>(unit->pu_LastWritePosition), 0};
      const DWORD lengths[2] = {bytes1, bytes2};
      // The parts are filled in this order because each fill continues the material where the one
      // before ended.
      for (int part = 0; part < 2; ++part) {
        if (lengths[part] == 0) continue;
        FillDirectSoundBlock(unit, static_cast<int32_t>(lengths[part]));
        LPVOID region = nullptr, spare = nullptr;
        DWORD regionBytes = 0, spareBytes = 0;
        if (SUCCEEDED(buffer->Lock(offsets[part], lengths[part], &region, &regionBytes, &spare, &spareBytes, 0))) {
          std::memcpy(region, unit->pu_DeviceBuffer[0], regionBytes);
          buffer->Unlock(region, regionBytes, spare, 0);
        }
      }
      // Moves on even if a lock for copying failed, since that material has been rendered and
      // counted. The last quarter wraps: 12288 + 4096 = 16384 becomes 0.
      unit->pu_LastWritePosition = (unit->pu_LastWritePosition + step) % size;
    }
  }
  const int64_t stopAt = PlaybackStopAt;
  // The clock has to be past the stop position, so the last block written before it is heard.
  // Clearing PlaybackStopAt keeps the command from being posted again here.
  if (stopAt >= 0 && PlaybackClock().devicePosition > stopAt) {
    PlaybackToggleState = 0;
    if (HWND frame = PlaybackMainFrame()) PostMessage(frame, WM_COMMAND, ID_TRANSPORT_STOP, 0);
    PlaybackStopAt = -1;
  }
  return result;
}

void DirectSoundTimerProc(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  // The end of the material sets the abort flag with a stop-at position:
  // what was written before it still has to play, so the clock and the
  // writing (of silence) go on until the device has passed it.
  const auto ending = [] { return PlaybackStopAt >= 0; };
  if (GetAbortFlag() && !ending()) return;
  CProgramLock& lock = SharedAudioLock();
  // Waiting by try_lock lets the tick see timerStopping; a plain lock would block while
  // StopDirectSoundPlayback holds it and ends the timer.
  while (!lock.try_lock()) {
    if (timerStopping) return;
    std::this_thread::yield();
  }
  std::unique_lock<CProgramLock> hold(lock, std::adopt_lock);
  PlayUnit* unit = &PlayUnits[0];
  bool frozen = false;
  DWORD writeTime = 0;
  if (unit->pu_UseDirectSound && PlaybackIsPlaying) {
    bool idle = false;
    // A tick that finds the flag taken skips clock and writing but still checks the keys.
    if (writing.compare_exchange_strong(idle, true)) {
      UpdateDirectSoundClock(unit);
      const int32_t frame = PlayUnitFrameBytes(unit);
      // The playing time of a quarter: 16384 bytes are 4096 frames, a quarter is 1024, and at
      // 44100 Hz that is about 23 ms. Ticks come far more often, so most of them only move the
      // clock.
      const auto interval = static_cast<DWORD>(SamplesToMs(unit->pu_SampleRate, (unit->pu_DSBufferSize / frame) / 4.0));
      const DWORD start = JxMediaTimeMs();
      if (!firstTick && start - lastWriteTime > interval) {
        if (WriteDirectSoundBlocks(unit)) lastWriteTime = JxMediaTimeMs();
      }
      firstTick = false;
      const DWORD took = JxMediaTimeMs() - start;
      writeTime = took;
      // Both limits must be passed. With an interval of 23 ms, 40 intervals are 920 ms and the
      // 2000 ms decide; with 60 ms the 2400 ms do.
      frozen = took > 40 * interval && took > 2000;
      writing = false;
    }
  }
  ProjektInfo* project = unit->pu_Project;
  const bool keys = PlaybackInForeground() && !(project && (project->pi_Flags2 & PF2_NO_KEY_STOP));
  const bool escape = keys && KeyDown(VK_ESCAPE);
  const bool space = keys && KeyDown(VK_SPACE);
  // Space belongs to the disc maker's layout while it is shown.
  const bool spaceCounts = !peers::IsDiscMakerLayoutVisible();
  int32_t reason = 0;
  // The normal end comes through here too: once WriteDirectSoundBlocks has cleared PlaybackStopAt,
  // the abort flag stands without a stop position.
  if (escape || frozen || (GetAbortFlag() && !ending())) {
    reason = frozen ? (DS_FROZEN | DS_STOP_ESCAPE) : DS_STOP_ESCAPE;
    PlaybackToggleState = 0;
  } else if (spaceCounts && space && PlaybackSpaceArmed == 1) {
    reason = DS_STOP_SPACE;
    // Only a state of 1 becomes 2; another state set in the meantime is kept.
    int32_t playing = 1;
    PlaybackToggleState.compare_exchange_strong(playing, 2);
  } else if (spaceCounts && !space) {
    PlaybackSpaceArmed = 1;
  }
  if (reason) {
    // The flag comes first, so later ticks return at the top. The reason is stored before the stop
    // command is posted, ready for whoever handles it.
    SetAbortFlag(1);
    unit->pu_DSFlags = reason;
    StopDirectSoundPlayback(unit);
    if (HWND frame = PlaybackMainFrame()) PostMessage(frame, WM_COMMAND, ID_TRANSPORT_STOP, 0);
    // The picture at the cursor, drawn outside the audio lock: a render on
    // the interface thread holds the engine mutex and may want that lock.
    hold.unlock();
    RedrawVIPAtPlayPosition(project);
    return;
  }
  if (project && PlaybackIsPlaying) ShowDirectSoundFrame(unit, project, writeTime);
}

void ShowDirectSoundError(HRESULT result) {
  const char* text;
  // HRESULT is signed and failure codes have the top bit set, so the cast is needed to match the
  // unsigned cases. A code not listed gets the general creation text.
  switch (static_cast<uint32_t>(result)) {
    case 0x80004002u: text = "DirectSound Error:\nNo interface"; break;
    case 0x80004005u: text = "DirectSound Error:\nGeneric error"; break;
    case 0x80040110u: text = "DirectSound Error:\nNo aggregation"; break;
    case 0x8007000Eu: text = "DirectSound Error:\nOut of memory"; break;
    case 0x80070057u: text = "DirectSound Error:\nInvalid parameter"; break;
    case 0x8878000Au: ShowMessageById(1783, 0); return;
    case 0x8878001Eu: text = "DirectSound Error:\nControl not available"; break;
    case 0x88780032u: text = "DirectSound Error:\nInvalid call"; break;
    case 0x88780046u: text = "DirectSound Error:\nNo priority level"; break;
    case 0x88780078u: text = "DirectSound Error:\nNo driver"; break;
    case 0x88780096u: text = "DirectSound Error:\nBuffer lost"; break;
    default: text = "DirectSound Error:\nDirectSound Create failed"; break;
  }
  ShowMessage(text);
}
