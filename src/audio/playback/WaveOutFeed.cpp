/*
 * Runs the cycle of wave-out buffers. Each header carries its WaveInstance in dwUser, and the
 * instance names the unit, the memory and the index, so a returned header is enough to find
 * everything. SendOneBuffer fills and queues a header; HandleWaveOutDone takes it back and sends
 * the same one again until the abort flag is set. Sources report their end through that flag or
 * pu_EndState, and the buffer then being filled is marked as the last.
 */
#include "audio/playback/WaveOutFeed.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "audio/output/MediaProjectRender.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/playback/MixPrimitives16.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "formats/preview/CDPlayback.h"
#include "formats/preview/PreviewFeeders.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"

namespace {

// The second flags word's bit that keeps the keys from stopping playback.
constexpr uint32_t PF2_NO_KEY_STOP = 0x10000000;

// Reads up to `bytes` of a preview file; the count read.
size_t ReadPreview(std::FILE* file, void* into, size_t bytes) {
  // A file that is not open counts as 0 bytes read, which the callers treat as a short read.
  return file ? std::fread(into, 1, bytes, file) : 0;
}

// One file holds the finished stream, two files hold the left and right channel as 16-bit mono. In
// both cases the data is made quieter before it is queued.
void FillFromPreviewFiles(PlayUnit* unit, uint8_t* buffer, int32_t length) {
  // Silence first, so whatever a short read leaves unfilled is not old sound; 8-bit samples are
  // unsigned and rest at 0x80.
  std::memset(buffer, unit->pu_BitsPerSample == 16 ? 0 : 0x80, static_cast<size_t>(length));
  if (unit->pu_PreviewBytesLeft <= 0) return;
  if (unit->pu_PreviewFileCount == 1) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(length, unit->pu_PreviewBytesLeft));
    const size_t got = ReadPreview(unit->pu_PreviewFile[0], buffer, want);
    // A short read ends playback, but the part that was read is still processed and queued.
    if (got < want) SetAbortFlag(1);
    if (unit->pu_BitsPerSample == 16)
      ShiftSamples16(reinterpret_cast<int16_t*>(buffer), length / 2);
    else if (unit->pu_BitsPerSample == 8)
      HalveSamples8(buffer, length);
    unit->pu_PreviewBytesLeft -= static_cast<int64_t>(want);
  } else if (unit->pu_PreviewFileCount == 2) {
    // Each file supplies half of the buffer, and pu_PreviewBytesLeft counts the bytes of one
    // channel here.
    const int32_t half = length / 2;
    const size_t n = static_cast<size_t>(std::min<int64_t>(half, unit->pu_PreviewBytesLeft));
    std::vector<uint8_t> left(static_cast<size_t>(half)), right(static_cast<size_t>(half));
    const size_t gotLeft = ReadPreview(unit->pu_PreviewFile[0], left.data(), n);
    const size_t gotRight = ReadPreview(unit->pu_PreviewFile[1], right.data(), n);
    if (gotLeft < n || gotRight < n) SetAbortFlag(1);
    if (!GetAbortFlag()) {
      InterleaveChannels16(reinterpret_cast<const int16_t*>(left.data()), reinterpret_cast<const int16_t*>(right.data()),
                           reinterpret_cast<int16_t*>(buffer), static_cast<int32_t>(n));
      // The count is in samples of both channels together: 4000 bytes from each file are 2000
      // samples each, so 4000 samples in 8000 bytes.
      ShiftSamples16(reinterpret_cast<int16_t*>(buffer), static_cast<int32_t>(n));
    }
    unit->pu_PreviewBytesLeft -= static_cast<int64_t>(n);
  }
  if (unit->pu_PreviewBytesLeft <= 0) {
    unit->pu_PreviewBytesLeft = 0;
    // Setting the flag now makes SendOneBuffer mark this very buffer as the last, so its sound is
    // still heard before the stop.
    SetAbortFlag(1);
  }
}

}  // namespace

int32_t FillBufferByPlayMode(PlayUnit* unit, uint8_t* buffer, int32_t bytes, int32_t index) {
  switch (unit->pu_PlayMode) {
    case PLAY_MODE_PROJECT: {
      // State 1 asks for one more block; state 2 tells SendOneBuffer that this block is the last,
      // and its return sets state 3.
      if (unit->pu_EndState == 1) unit->pu_EndState = 2;
      unit->pu_Buffer = buffer;
      unit->pu_CurrentBuffer = index;
      const int64_t before = unit->pu_RenderedSamples;
      if (!RenderArrangementBlock(unit, true, index)) {
        SetAbortFlag(1);
        return 0;
      }
      // Counts the block here only if the renderer has not advanced the count itself; otherwise it
      // would be counted twice.
      if (unit->pu_RenderedSamples == before) unit->pu_RenderedSamples += unit->pu_RenderLength;
      // The program option 0x20000 keeps wave-out playback out of the
      // real-time wave file.
      if (unit->pu_RealtimeWaveFile && !(InitialSettings.flags & kFlagsNoRealtimeWaveFromWaveOut))
        WriteRealtimeWave(unit, buffer, bytes);
      return 1;
    }
    case PLAY_MODE_FILES:
      FillFromPreviewFiles(unit, buffer, bytes);
      return 1;
    case PLAY_MODE_NONE:
      return 1;
    case JX_PLAYMODE_IMPORT_PREVIEW:
    case JX_PLAYMODE_WEB_STREAM:
    case JX_PLAYMODE_DECODER:
    case JX_PLAYMODE_CD_AUDIO:
      // The import's feeders fill the buffer their index names: this one.
      unit->pu_NextBuffer = index;
      if (unit->pu_PlayMode == JX_PLAYMODE_WEB_STREAM) {
        std::memset(buffer, unit->pu_BitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(bytes));
        // The block length is in sample frames, not bytes: 8192 bytes of 16-bit stereo are 2048.
        unit->pu_BlockLength = bytes / PlayUnitFrameBytes(unit);
      }
      if (unit->pu_PlayMode == JX_PLAYMODE_IMPORT_PREVIEW) FeedImportSoundPreview(unit);
      if (unit->pu_PlayMode == JX_PLAYMODE_WEB_STREAM) FeedWebStreamBlock(unit);
      if (unit->pu_PlayMode == JX_PLAYMODE_DECODER) FeedDecoderBlock(unit);
      if (unit->pu_PlayMode == JX_PLAYMODE_CD_AUDIO) FeedCDAudioBlock(unit);
      return 1;
    case PLAY_MODE_GATER_PREVIEW:
    case PLAY_MODE_EFFECT_PREVIEW:
    case PLAY_MODE_SPECTRAL_PREVIEW:
    case PLAY_MODE_SPECTRAL_PREVIEW2:
    case PLAY_MODE_TEMPO_PREVIEW:
      // The preview's own feeder fills the buffer and advances the index.
      if (peers::FeedEffectPreview(unit, unit->pu_PlayMode)) return 1;
      [[fallthrough]];
    default:
      // Without a feeder the buffer plays silence.
      std::memset(buffer, unit->pu_BitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(bytes));
      // Advances the index as a feeder would have done; with 4 buffers, 3 is followed by 0.
      if (++unit->pu_NextBuffer >= unit->pu_BufferCount) unit->pu_NextBuffer = 0;
      return 1;
  }
}

int32_t SendOneBuffer(WAVEHDR* header) {
  auto* instance = header ? reinterpret_cast<WaveInstance*>(header->dwUser) : nullptr;
  if (!instance) {
    ShowInternalError("No WaveInstance in SendOneBuffer", "Playback", __LINE__);
    return 1;
  }
  // Links the pair in both directions, since the header's user field already points to the
  // instance.
  instance->wi_Header = header;
  instance->wi_Spare = 0;
  PlayUnit* unit = instance->wi_PlayUnit;
  if (!unit) {
    ShowInternalError("No PU in SendOneBuffer", "Playback", __LINE__);
    return 1;
  }
  header->lpData = reinterpret_cast<LPSTR>(instance->wi_Buffer);
  header->dwBufferLength = static_cast<DWORD>(unit->pu_BufferLength);
  // The header is set up anew on every round: it comes back with the device's flags, and
  // waveOutPrepareHeader expects them cleared.
  header->dwFlags = 0;
  header->dwLoops = 0;
  if (unit->pu_Project) {
    // A movie's range is refreshed by the unified output with each block.
    if (unit->pu_Project->pi_Type != PROJEKT_MOVIE && !RefreshPlaybackRange(unit)) {
      SetAbortFlag(1);
      return 0;
    }
  } else {
    // Without a project there is no range to refresh, so a pending range change or restart is
    // dropped.
    PlaybackRangeChanged = false;
    unit->pu_Flags &= ~PU_RESTART;
  }
  if (!FillBufferByPlayMode(unit, instance->wi_Buffer, unit->pu_BufferLength, instance->wi_Index)) return 0;
  // Set before queueing, because HandleWaveOutDone decides by this mark alone whether play has
  // ended.
  if (GetAbortFlag() || unit->pu_EndState == 2) instance->wi_LastBuffer = true;
  if (unit->pu_hWaveOut && !unit->pu_UseDirectSound) {
    if (waveOutPrepareHeader(unit->pu_hWaveOut, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      ShowMessageById(1494, 0);
      return 0;
    }
    // Set before the write, since the device can finish with the buffer before the call returns; a
    // failed write takes it back.
    instance->wi_Pending = true;
    if (waveOutWrite(unit->pu_hWaveOut, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      instance->wi_Pending = false;
      waveOutUnprepareHeader(unit->pu_hWaveOut, header, sizeof(WAVEHDR));
      ShowMessageById(1597, 0);
      return 0;
    }
    // Counted in sample frames, the unit in which the device position is handled too.
    unit->pu_SamplesWritten += unit->pu_BufferLength / PlayUnitFrameBytes(unit);
  }
  // Balanced by the decrement in HandleWaveOutDone. A DirectSound unit is counted as well,
  // although nothing is written to a device here.
  ++unit->pu_QueuedBuffers;
  return 1;
}

void HandleWaveOutDone(HWAVEOUT hWaveOut, WAVEHDR* header) {
  auto* instance = header ? reinterpret_cast<WaveInstance*>(header->dwUser) : nullptr;
  if (!instance) {
    ShowInternalError("No WaveInstance while WomData", "Playback", __LINE__);
    return;
  }
  PlayUnit* unit = instance->wi_PlayUnit;
  instance->wi_Pending = false;
  // An orphaned instance is not refilled: this return is where it and its header are freed, after
  // the header has been unprepared.
  if (instance->wi_Orphaned) {
    if (hWaveOut) waveOutUnprepareHeader(hWaveOut, header, sizeof(WAVEHDR));
    delete header;
    delete instance;
    if (unit) --unit->pu_QueuedBuffers;
    return;
  }
  if (hWaveOut) waveOutUnprepareHeader(hWaveOut, header, sizeof(WAVEHDR));
  if (!unit) return;
  // Playback was stopped in the meantime: the buffer is only counted off, and its header and
  // instance stay allocated.
  if (!PlaybackIsPlaying) {
    --unit->pu_QueuedBuffers;
    return;
  }
  // Synchronise the clock with what the device has played.
  MMTIME time{};
  // Samples are only a request: the driver may answer in another format and change wType, so bytes
  // are converted below.
  time.wType = TIME_SAMPLES;
  int64_t position = 0;
  if (hWaveOut && waveOutGetPosition(hWaveOut, &time, sizeof(time)) == MMSYSERR_NOERROR)
    position = time.wType == TIME_BYTES ? time.u.cb / PlayUnitFrameBytes(unit) : time.u.sample;
  PlaybackClockFields& clock = PlaybackClock();
  const int64_t last = clock.lastDevicePosition;
  // Up to position 120 the device has hardly begun, so the value is stored but the clock is not
  // corrected by it.
  if (last > 120) {
    // The device position falls back to zero after waveOutReset and stays 0 here if the query
    // fails. One block is then added to the last value: last 50000 and a block of 4096 give 54096.
    // That estimate is stored, so later returns keep advancing from it.
    if (position < last) position = last + unit->pu_RenderLength;
    SyncPlaybackClock(position, unit->pu_SampleRate);
  }
  clock.lastDevicePosition = position;
  clock.lastDoneTime = JxMediaTimeMs();
  --unit->pu_QueuedBuffers;

  ProjektInfo* project = unit->pu_Project;
  bool stoppedHere = false;
  // The marked buffer has been played to its end, so the stop comes after the last sound. The
  // frame's message is posted, so this handler does not wait for it.
  if (instance->wi_LastBuffer) {
    unit->pu_EndState = 3;
    SetAbortFlag(1);
    StopPlaybackAndNotify(project);
    PlaybackToggleState = 0;
    stoppedHere = true;
    if (HWND frame = PlaybackMainFrame())
      PostMessage(frame, WM_PLAYBACK_ONCE_END, 0, reinterpret_cast<LPARAM>(project));
  }
  const bool keysAllowed = !stoppedHere && PlaybackInForeground() && !(project && (project->pi_Flags2 & PF2_NO_KEY_STOP));
  if (keysAllowed) {
    // The high bit means that the key is down at this moment.
    const bool space = GetAsyncKeyState(VK_SPACE) & 0x8000;
    if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
      SetAbortFlag(1);
      unit->pu_PlayPosition = -1;
      PlaybackToggleState = 0;
      StopPlaybackAndNotify(project);
      stoppedHere = true;
    } else if (space && PlaybackSpaceArmed == 1) {
      SetAbortFlag(1);
      unit->pu_PlayPosition = -1;
      int32_t playing = 1;
      // Only state 1 moves on to 2; any other state goes back to 0.
      if (!PlaybackToggleState.compare_exchange_strong(playing, 2)) PlaybackToggleState = 0;
      StopPlaybackAndNotify(project);
      stoppedHere = true;
    }
    if (!space) PlaybackSpaceArmed = 1;
  } else if (!stoppedHere && !(GetAsyncKeyState(VK_SPACE) & 0x8000)) {
    PlaybackSpaceArmed = 1;
  }
  if (!GetAbortFlag()) {
    // MIDI plays along with what is queued: it is not reset under it.
    if (PlaybackRangeChanged && project && unit->pu_hWaveOut && !peers::IsMidiPlaying()) {
      // The queued buffers hold the old mix: drop them and refill at once.
      waveOutReset(unit->pu_hWaveOut);
    }
    SendOneBuffer(header);
    // Starts at 1 for this header and adds the others that are done but not yet handled. With 4
    // buffers, 3 more done make 4: the device had nothing left to play, which is counted as an
    // underrun.
    int32_t returned = 1;
    for (int32_t i = 0; i < unit->pu_BufferCount; ++i)
      if (unit->pu_WaveHeader[i] && unit->pu_WaveHeader[i] != header &&
          (JxWaveOutHeaderFlags(unit->pu_hWaveOut, unit->pu_WaveHeader[i]) & WHDR_DONE))
        ++returned;
    PlaybackReturnedBuffers = returned;
    if (returned >= unit->pu_BufferCount) ++unit->pu_UnderrunCount;
    unit->pu_MaxDoneBuffers = std::max(unit->pu_MaxDoneBuffers, returned);
  } else {
    // Also reached by earlier buffers that return while the marked last one is still queued: they
    // are not refilled.
    unit->pu_PlayPosition = -1;
    if (project) RedrawPlayCursor(unit);
    if (stoppedHere) {
      const int32_t index = instance->wi_Index;
      // The unit's entries are cleared before the delete so that they do not point to freed
      // memory; an entry that already holds another instance is left alone.
      if (index >= 0 && index < kMaxPlayBuffers && unit->pu_WaveInstance[index] == instance) {
        unit->pu_WaveInstance[index] = nullptr;
        unit->pu_WaveHeader[index] = nullptr;
      }
      delete header;
      delete instance;
    }
  }
}

LRESULT OnWaveOutDone(WPARAM wParam, LPARAM lParam) {
  HandleWaveOutDone(reinterpret_cast<HWAVEOUT>(wParam), reinterpret_cast<WAVEHDR*>(lParam));
  return 1;
}
