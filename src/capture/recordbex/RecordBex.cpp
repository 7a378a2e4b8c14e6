/*
 * Runs capture from the device to the target tracks. OpenAIU opens a device and allocates the
 * unit's buffers, PreLoadAIU queues them, StartAIU starts the input, and StopAIU and CloseAIU end
 * it, each step relying on the aiu_State left by the one before. A returned buffer enters through
 * OnWimData and HandleRecordedBuffer, which either stores it through ProcessRecordedBlock or only
 * measures its peaks, and then queues it again. Storing means resampling if needed, splitting for
 * two tracks, and writing the samples and their overview peaks at the unit's running positions.
 * The resample and speed factors are globals shared by all units, while aiu_Queued counts the
 * buffers the device still holds and decides how long closing waits.
 */
#include "capture/recordbex/RecordBex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/preview/TransportCommands.h"
#include "core/files/FileHandles.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/records/Markers.h"
#include "model/records/Samples.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Sample.h"

// Static storage starts out zeroed, so the header, instance and buffer pointers of a unit never
// opened are null. OpenAIU and FreeUnitMemory both rely on this when they test a pointer before
// allocating or freeing.
AudioInputUnit AudioInputUnits[kAudioInputUnitCount];
// These two flags decide whether a returned buffer is queued again. Once the one matching the
// buffer's purpose is false, HandleRecordedBuffer leaves the buffer out and the ring runs empty.
bool IsRecording = false;
bool IsMonitoring = false;
// May be null, so each use here tests it first; blocks are then still written, but without
// displays or meters.
RecordWindowOps* RecordWindow = nullptr;
int32_t SampleFormatCode = 0;
// ResampleRatio is the number of input frames per output frame. ProcessRecordedBlock derives it
// anew for each block as ResampleFactor / SpeedFactor, so a changed SpeedFactor takes effect with
// the next block.
double ResampleRatio = 1.0;
double ResampleFactor = 1.0;
double SpeedFactor = 1.0;
uint32_t SyncFlags = 0;

namespace {

constexpr const char* kSource = "RecordBex";
constexpr int32_t kSlack = 1000;  // every buffer is this much larger than its size

uint32_t Options() { return InitialSettings.flags; }
bool PlaybackEngaged() { return (Options() & OPTION_PLAYBACK_ENGAGED) != 0; }

// The size passed here must be passed again to FreeBuffer, since both add kSlack and the typed
// memory is freed by size.
template <typename T>
T* AllocBuffer(int32_t bytes) {
  return static_cast<T*>(AllocTypedMemory(bytes + kSlack, MEMTYPE_BUFFER));
}
// Clears the caller's pointer as well, so freeing twice does nothing the second time.
template <typename T>
void FreeBuffer(T*& buffer, int32_t bytes) {
  if (buffer) FreeTypedMemory(buffer, bytes + kSlack, MEMTYPE_BUFFER);
  buffer = nullptr;
}

// Falls back to the device number, such as \"#3\", when the device's capabilities cannot be read,
// so the error messages still name something.
void DeviceName(int32_t device, char* name, size_t size) {
  WAVEINCAPS caps{};
  if (waveInGetDevCaps(static_cast<UINT_PTR>(device), &caps, sizeof(caps)) == MMSYSERR_NOERROR)
    std::snprintf(name, size, "%s", caps.szPname);
  else
    std::snprintf(name, size, "#%d", static_cast<int>(device));
}

// Frees with the sizes stored in the unit, so aiu_BlockSize and the other byte counts must not
// change while buffers are allocated. It walks all kMaxRecordBuffers slots, not just
// aiu_BufferCount, and null slots are skipped, so a half-finished OpenAIU can be undone with it.
void FreeUnitMemory(AudioInputUnit* unit) {
  for (int32_t i = 0; i < kMaxRecordBuffers; ++i) {
    if (unit->aiu_DeviceIndex != -1) {
      if (unit->aiu_Headers[i]) FreeTypedMemory(unit->aiu_Headers[i], sizeof(WAVEHDR), MEMTYPE_WHDR);
      if (unit->aiu_Instances[i]) FreeTypedMemory(unit->aiu_Instances[i], sizeof(WaveInInstance), MEMTYPE_WHDR);
      unit->aiu_Headers[i] = nullptr;
      unit->aiu_Instances[i] = nullptr;
    }
    FreeBuffer(unit->aiu_Data[i], unit->aiu_BlockSize);
  }
  for (int32_t side = 0; side < 2; ++side) {
    FreeBuffer(unit->aiu_OverviewValues[side], unit->aiu_OverviewBytes);
    FreeBuffer(unit->aiu_Split[side], unit->aiu_SplitBytes);
  }
  FreeBuffer(unit->aiu_ResampleIn, unit->aiu_ResampleBytes);
  FreeBuffer(unit->aiu_ResampleOut, unit->aiu_ResampleBytes);
}

// Tests that the pointer lies within the AudioInputUnits array before anything in the unit is
// touched.
bool ValidUnit(const AudioInputUnit* unit) {
  return unit >= AudioInputUnits && unit < AudioInputUnits + kAudioInputUnitCount;
}

// The header belongs to a buffer of some unit's ring.
bool KnownHeader(const WAVEHDR* header) {
  // Only addresses are compared and the header is not read, because a late message can carry a
  // header that CloseAIU has already freed.
  if (!header) return false;
  for (const AudioInputUnit& unit : AudioInputUnits)
    for (const WAVEHDR* known : unit.aiu_Headers)
      if (known == header) return true;
  return false;
}

// True when blocks are stored as they came: at a ratio of practically 1, or at 0.49999 and below.
// The lower bound keeps resampled output to about twice the input, which is what aiu_ResampleBytes
// is sized for.
bool ResampleSkipped() {
  return (ResampleRatio >= 0.99999 && ResampleRatio <= 1.00001) || ResampleRatio <= 0.49999;
}

// Linear interpolation over the carried frames and the block, `ratio` input
// frames per output frame as a 16.16 step.
int32_t Resample16(AudioInputUnit* unit, const int16_t* block, int32_t bytes, int16_t* out, int32_t channels) {
  const int32_t frameBytes = 2 * channels;
  const int32_t carry = unit->aiu_Carry;
  // One frame is held back so that the last output frame still has a right-hand neighbour to
  // interpolate with. For 1000 mono frames without carry at 48000 to 44100 Hz (ratio about
  // 1.0884), (2000 - 2) / 1.0884 gives 1835 bytes, cut to 1834 for whole frames, or 917 frames.
  int64_t outBytes = static_cast<int64_t>((bytes + carry * frameBytes - frameBytes) / ResampleRatio);
  outBytes -= outBytes % frameBytes;
  // A block too short for one output frame yields nothing; its frames go to the carry, up to three
  // of them.
  if (outBytes <= 0) outBytes = 0;
  int16_t* in = unit->aiu_ResampleIn;
  std::memcpy(in, unit->aiu_CarrySamples, static_cast<size_t>(carry * channels) * 2);
  std::memcpy(in + carry * channels, block, static_cast<size_t>(bytes));
  const int32_t inFrames = carry + bytes / frameBytes;
  // For a ratio of 1.0884 the step is 71332: the upper bits of the position select the input
  // frame, the lower 16 bits are the fraction between it and the next.
  const uint32_t step = static_cast<uint32_t>(std::lround(ResampleRatio * 65536.0));
  const int32_t outFrames = static_cast<int32_t>(outBytes / frameBytes);
  uint64_t position = 0;
  for (int32_t j = 0; j < outFrames; ++j, position += step) {
    const int32_t i = static_cast<int32_t>(position >> 16);
    const int32_t fraction = static_cast<int32_t>(position & 0xFFFF);
    // Rounding of the step can bring the position to the last frame; the index is held there so
    // nothing is read past the input.
    const int32_t next = std::min(i + 1, inFrames - 1);
    for (int32_t c = 0; c < channels; ++c) {
      const int32_t a = in[i * channels + c];
      const int32_t b = in[next * channels + c];
      out[j * channels + c] = static_cast<int16_t>(a + (((b - a) * fraction) >> 16));
    }
  }
  // Input frames not yet passed are kept for the next block. In the example above 917 steps of
  // 71332 reach frame 998 of 1000, so 2 frames are carried. The limit of 3 matches
  // aiu_CarrySamples, which holds 6 values, or 3 stereo frames.
  const int32_t consumed = static_cast<int32_t>(position >> 16);
  const int32_t newCarry = std::clamp(inFrames - consumed, 0, 3);
  unit->aiu_Carry = newCarry;
  std::memcpy(unit->aiu_CarrySamples, in + (inFrames - newCarry) * channels, static_cast<size_t>(newCarry * channels) * 2);
  return static_cast<int32_t>(outBytes);
}

// Writes `bytes` of one track's samples to its file (HD) and memory (RAM).
// While playback is engaged the samples go through the page writer, which
// reports its own errors (and marks the track) without failing the block.
bool WriteTrackSamples(AudioInputUnit* unit, int32_t side, const int16_t* samples, int32_t bytes, bool engaged) {
  // The write position is aiu_ByteCount, which the callers advance only after this returns, so it
  // must still hold the count before this block. A side without a track counts as success, and
  // with both flags set the block goes to file and memory.
  SampleInfo* track = unit->aiu_Track[side];
  if (!track) return true;
  if (unit->aiu_RecordFlags & RECORD_HD) {
    if (engaged)
      WriteSamplesConverted(track, const_cast<int16_t*>(samples), bytes, unit->aiu_ByteCount[side], 0);
    else if (WriteProjectSampleData(track, samples, unit->aiu_ByteCount[side], 0, bytes, TRUE) != bytes)
      return false;
  }
  if (unit->aiu_RecordFlags & RECORD_RAM) {
    if (!AppendToMemorySample(unit->aiu_Projekt[side], track, samples, bytes, unit->aiu_ByteCount[side]))
      return false;
  }
  return true;
}

// The overview values of whole groups; the rest of the block stays in the
// remainder for the next one.
bool WriteOverview(AudioInputUnit* unit, int32_t side, const int16_t* samples, int32_t frames, int32_t channels,
                   bool stereoTrack, bool engaged) {
  uint16_t* values = unit->aiu_OverviewValues[side];
  int16_t peakLeft = 0, peakRight = 0;
  int32_t count;
  if (stereoTrack) {
    // The right values are built in the second half of the same buffer. For 1024 stereo frames per
    // buffer aiu_OverviewBytes is 144, so the right half starts at value 36; even 2048 resampled
    // frames give 16 groups and 32 interleaved values, which end before it. Going from the last
    // group down keeps left values from being overwritten before they are read.
    uint16_t* right = values + (unit->aiu_OverviewBytes / 4);
    count = ComputeOverviewPeaksStereo16(samples, frames, values, right, &peakLeft, &peakRight);
    // Interleave left and right values for the stereo overview.
    for (int32_t i = count - 1; i >= 0; --i) {
      const uint16_t l = values[i], r = right[i];
      values[2 * i] = l;
      values[2 * i + 1] = r;
    }
    count *= 2;
  } else {
    count = ComputeOverviewPeaks16(samples, frames, values, &peakLeft);
    (void)channels;
  }
  // With two tracks each side is measured as mono, so the right track's peak also arrives in
  // peakLeft and is stored as the right peak here.
  if (side == 0 || stereoTrack) unit->aiu_PeakLeft = std::max(unit->aiu_PeakLeft, peakLeft);
  if (side == 1) unit->aiu_PeakRight = std::max(unit->aiu_PeakRight, peakLeft);
  if (stereoTrack) unit->aiu_PeakRight = std::max(unit->aiu_PeakRight, peakRight);
  unit->aiu_OverviewRemainder = (frames % OverviewGranularity) * 2 * (stereoTrack ? 2 : 1);
  // Without RECORD_HD no overview is written, but the peaks above are still needed for the level
  // meters, so the computation is done first.
  if (!(unit->aiu_RecordFlags & RECORD_HD) || count == 0) return true;
  if (engaged) {
    // Into the overview sample at the overview position, through the pages.
    SampleInfo* overview = unit->aiu_OverviewSample[side];
    if (overview && unit->aiu_OverviewFile[side]) {
      WriteSamplesConverted(overview, values, count * 2, unit->aiu_OverviewPosition[side], 0);
      unit->aiu_OverviewPosition[side] += count * 2;
    }
    return true;
  }
  if (HMMIO file = unit->aiu_OverviewFile[side]) {
    // Each overview value takes two bytes.
    const LONG bytes = count * 2;
    const LONG written = WriteFileHandle(file, values, bytes, "Overview", TRUE);
    unit->aiu_OverviewPosition[side] += written > 0 ? written : 0;
    if (!stereoTrack && written != bytes) return false;
  }
  return true;
}

// ProcessRecordedBlock sets the mark just before writing a block and clears it right after,
// whether or not the write succeeded.
void SetTrackWriting(SampleInfo* track, bool on) {
  if (!track) return;
  if (on)
    track->si_Flags2 |= SI2_BEING_RECORDED;
  else
    track->si_Flags2 &= ~SI2_BEING_RECORDED;
}

}  // namespace

// Opens the device, then allocates the ring and work buffers; a failure after the argument check
// goes through CloseAIU, which releases what was obtained so far. The unit must have been closed
// before, because the data pointers are simply reset here. With report false a failed open stays
// silent, but a failed format query still shows its message.
bool OpenAIU(AudioInputUnit* unit, int32_t sampleRate, int32_t bits, uint32_t recordFlags, int32_t trackCount,
             int32_t deviceIndex, HWND window, int32_t framesPerBuffer, int32_t bufferCount, bool report) {
  if (!unit || bufferCount < 1 || bufferCount > kMaxRecordBuffers || framesPerBuffer < 1) return false;
  ResampleRatio = 1.0;
  ResampleFactor = 1.0;
  if (!(Options() & OPTION_KEEP_SPEED_FACTOR)) SpeedFactor = 1.0;
  // Resampling to 44100 Hz overrides a kept speed factor. A 48000 Hz device gives a factor of
  // about 1.088, a 22050 Hz device 0.5.
  if (Options() & OPTION_RESAMPLE_TO_44K) {
    SpeedFactor = 1.0;
    ResampleFactor = sampleRate / 44100.0;
  }
  unit->aiu_Carry = 0;
  std::memset(unit->aiu_CarrySamples, 0, sizeof(unit->aiu_CarrySamples));
  for (int32_t side = 0; side < 2; ++side) {
    unit->aiu_ByteCount[side] = 0;
    unit->aiu_SampleCount[side] = 0;
    unit->aiu_OverviewPosition[side] = 0;
  }
  unit->aiu_FramesSinceStart = 0;
  unit->aiu_OverviewRemainder = 0;
  unit->aiu_PeakLeft = unit->aiu_PeakRight = 0;
  unit->aiu_SampleRate = sampleRate;
  // Kept for information only: the format below is 16 bit whatever is passed in, and all block
  // sizes assume 2 bytes per sample.
  unit->aiu_Bits = bits;
  unit->aiu_BytesPerSample = 2;
  unit->aiu_DeviceIndex = deviceIndex;
  unit->aiu_TrackCount = trackCount;
  unit->aiu_RecordFlags = recordFlags;
  // Two target tracks are fed from one stereo input that is split later, so they need two channels
  // just as one stereo track does.
  unit->aiu_Channels = trackCount > 1 || (recordFlags & RECORD_STEREO_ONE_TRACK) ? 2 : 1;
  SampleFormatCode = 0;
  DiagnosticLog(1, 0, "16 Bit Recording!");
  unit->aiu_Window = window;
  unit->aiu_NextErrorMark = 1;
  unit->aiu_ErrorCount = 0;
  unit->aiu_Device = nullptr;
  unit->aiu_Queued = 0;
  for (char*& data : unit->aiu_Data) data = nullptr;

  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(unit->aiu_Channels);
  format.nSamplesPerSec = static_cast<DWORD>(sampleRate);
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(2 * unit->aiu_Channels);
  format.nAvgBytesPerSec = static_cast<DWORD>(sampleRate) * format.nBlockAlign;
  char name[MAXPNAMELEN + 8];
  char reason[512];
  // WAVE_FORMAT_QUERY only asks whether the device supports the format and opens nothing.
  if (ProgramSettings.UseWaveFormatQuery) {
    const MMRESULT query = waveInOpen(nullptr, static_cast<UINT>(deviceIndex), &format, 0, 0, WAVE_FORMAT_QUERY);
    if (query != MMSYSERR_NOERROR) {
      DeviceName(deviceIndex, name, sizeof(name));
      waveInGetErrorText(query, reason, sizeof(reason));
      char text[1024];
      std::snprintf(text, sizeof(text), "The waveform input device '%s' cannot record %d Hz %s:\n%s", name, sampleRate,
                    unit->aiu_Channels == 2 ? "stereo" : "mono", reason);
      ShowMessage(text);
      CloseAIU(unit);
      return false;
    }
  }
  // CALLBACK_WINDOW makes the driver post a message to the window for each filled buffer, so
  // blocks are handled in the message loop and not on a driver thread.
  const MMRESULT opened = waveInOpen(&unit->aiu_Device, static_cast<UINT>(deviceIndex), &format,
                                     reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW);
  if (opened != MMSYSERR_NOERROR) {
    unit->aiu_Device = nullptr;
    if (report) {
      DeviceName(deviceIndex, name, sizeof(name));
      waveInGetErrorText(opened, reason, sizeof(reason));
      char text[1024];
      std::snprintf(text, sizeof(text), "Cannot open waveform input device '%s' \nReason:\n%s", name, reason);
      ShowMessage(text);
    }
    CloseAIU(unit);
    return false;
  }
  unit->aiu_FramesPerBuffer = framesPerBuffer;
  // For example 1024 stereo frames make 4096 bytes.
  unit->aiu_BlockSize = 2 * unit->aiu_Channels * framesPerBuffer;
  unit->aiu_BufferCount = bufferCount;
  for (int32_t i = 0; i < bufferCount; ++i) {
    // Headers and instances already present are used again, whereas the data buffer is always new
    // because its size may differ.
    if (!unit->aiu_Headers[i])
      unit->aiu_Headers[i] = static_cast<WAVEHDR*>(AllocTypedMemory(sizeof(WAVEHDR), MEMTYPE_WHDR));
    if (!unit->aiu_Instances[i])
      unit->aiu_Instances[i] = static_cast<WaveInInstance*>(AllocTypedMemory(sizeof(WaveInInstance), MEMTYPE_WHDR));
    unit->aiu_Data[i] = AllocBuffer<char>(unit->aiu_BlockSize);
    if (!unit->aiu_Headers[i] || !unit->aiu_Instances[i] || !unit->aiu_Data[i]) {
      CloseAIU(unit);
      return false;
    }
    unit->aiu_Instances[i]->wi_Unit = unit;
    // The header's user value is the way back from a returned buffer to its instance, and from
    // there to the unit.
    unit->aiu_Headers[i]->dwUser = reinterpret_cast<DWORD_PTR>(unit->aiu_Instances[i]);
    unit->aiu_Instances[i]->wi_Header = unit->aiu_Headers[i];
  }
  // The sizes are stored before the allocations so that CloseAIU can free with the right ones if a
  // later allocation fails. The resample buffers take twice a block; the few carried frames beyond
  // that fit in the slack.
  unit->aiu_OverviewBytes = 2 * unit->aiu_BlockSize / OverviewGranularity * 2 + 16;
  unit->aiu_ResampleBytes = 2 * unit->aiu_BlockSize;
  unit->aiu_SplitBytes = 4 * unit->aiu_BlockSize;
  // The second side's buffers exist only with two target tracks; a stereo track uses side 0 alone.
  const int32_t sides = trackCount > 1 ? 2 : 1;
  for (int32_t side = 0; side < sides; ++side) {
    unit->aiu_OverviewValues[side] = AllocBuffer<uint16_t>(unit->aiu_OverviewBytes);
    unit->aiu_Split[side] = AllocBuffer<int16_t>(unit->aiu_SplitBytes);
    if (!unit->aiu_OverviewValues[side] || !unit->aiu_Split[side]) {
      CloseAIU(unit);
      return false;
    }
  }
  unit->aiu_ResampleIn = AllocBuffer<int16_t>(unit->aiu_ResampleBytes);
  unit->aiu_ResampleOut = AllocBuffer<int16_t>(unit->aiu_ResampleBytes);
  if (!unit->aiu_ResampleIn || !unit->aiu_ResampleOut) {
    CloseAIU(unit);
    return false;
  }
  unit->aiu_State = AIU_OPEN;
  return true;
}

// Queues one buffer, for the first time or again after its return. The instance must already hold
// its device and data pointer, which PreLoadAIU sets. aiu_Queued rises only on success and is
// lowered in OnWimData, so it stays equal to the buffers the device holds.
bool AddWaveInBuffer(WAVEHDR* header, int32_t length, int32_t purpose) {
  if (!header) return false;
  auto* instance = reinterpret_cast<WaveInInstance*>(header->dwUser);
  if (!instance || !instance->wi_Unit) return false;
  AudioInputUnit* unit = instance->wi_Unit;
  instance->wi_Header = header;
  instance->wi_Purpose = purpose;
  header->lpData = instance->wi_Data;
  header->dwBufferLength = static_cast<DWORD>(length);
  // waveInPrepareHeader requires cleared flags, and this also removes WHDR_DONE from the previous
  // round.
  header->dwFlags = 0;
  header->dwLoops = 0;
  MMRESULT result = waveInPrepareHeader(instance->wi_Device, header, sizeof(WAVEHDR));
  if (result != MMSYSERR_NOERROR) {
    DiagnosticLog(1, 0, "Cannot DLLwaveInPrepareHeader Error #: %ld DeviceNumber #%ld \n", static_cast<long>(result),
                  static_cast<long>(unit->aiu_DeviceIndex));
    ShowMessage("Cannot prepare wave-header");
    return false;
  }
  result = waveInAddBuffer(instance->wi_Device, header, sizeof(WAVEHDR));
  if (result != MMSYSERR_NOERROR) {
    // A prepared header that was not queued would never come back as a message, so it is
    // unprepared right here.
    waveInUnprepareHeader(instance->wi_Device, header, sizeof(WAVEHDR));
    ShowMessage("Failed to WaveInAddBuffer from device !");
    return false;
  }
  ++unit->aiu_Queued;
  return true;
}

// Hands the whole ring to the device before the input starts, so that there is room from the first
// sample on. When one buffer fails, the unit is stopped and closed, and the caller has to open it
// again.
bool PreLoadAIU(AudioInputUnit* unit, int32_t purpose) {
  if (!unit || !unit->aiu_Device) return false;
  unit->aiu_Queued = 0;
  for (int32_t i = 0; i < unit->aiu_BufferCount; ++i) {
    WaveInInstance* instance = unit->aiu_Instances[i];
    WAVEHDR* header = unit->aiu_Headers[i];
    header->dwUser = reinterpret_cast<DWORD_PTR>(instance);
    instance->wi_Header = header;
    instance->wi_Device = unit->aiu_Device;
    instance->wi_Data = unit->aiu_Data[i];
    instance->wi_Index = static_cast<int16_t>(i);
    if (!AddWaveInBuffer(header, unit->aiu_BlockSize, purpose)) {
      StopAIU(unit);
      CloseAIU(unit);
      return false;
    }
  }
  unit->aiu_State = AIU_PRELOADED;
  return true;
}

// Accepts only a preloaded unit, so one that was stopped must be preloaded again. If waveInStart
// fails, the state stays AIU_PRELOADED and the buffers remain queued until the unit is closed.
bool StartAIU(AudioInputUnit* unit, int32_t /*unused*/) {
  if (!unit || unit->aiu_State != AIU_PRELOADED) {
    DiagnosticLog(1, 0, "StartAIU: Unit is not PreLoaded");
    return false;
  }
  unit->aiu_FramesSinceStart = 0;
  // Earlier presses do not count.
  GetAsyncKeyState(VK_ESCAPE);
  GetAsyncKeyState(VK_RBUTTON);
  if (waveInStart(unit->aiu_Device) != MMSYSERR_NOERROR) return false;
  unit->aiu_State = AIU_STARTED;
  return true;
}

// waveInReset gives back all queued buffers as posted messages. They are handled only once the
// message loop runs again, and by then the state is AIU_STOPPED, so OnWimData drops them.
void StopAIU(AudioInputUnit* unit) {
  if (!unit) return;
  if (unit->aiu_Device) {
    waveInStop(unit->aiu_Device);
    waveInReset(unit->aiu_Device);
  }
  unit->aiu_State = AIU_STOPPED;
}

// Looks at as many units as there are wave-in devices, at least one and at most
// kAudioInputUnitCount; without SampleBase only the first unit is checked.
bool AllAIUBuffersReturned() {
  const int32_t devices = SampleBase ? std::max(1, SampleBase->sb_WaveInDevices) : 1;
  for (int32_t i = 0; i < std::min(devices, kAudioInputUnitCount); ++i)
    if (AudioInputUnits[i].aiu_Queued > 0) return false;
  return true;
}

// Ends the input, waits for the buffers, closes the device and frees the memory, in that order,
// because the driver may write into a buffer until it has been returned. Without an open device
// only the memory is freed, so it also serves as cleanup for a failed OpenAIU.
void CloseAIU(AudioInputUnit* unit) {
  if (!unit) return;
  if (unit->aiu_Device) {
    waveInReset(unit->aiu_Device);
    // The returned buffers arrive as messages: they are taken (and dropped,
    // the unit being stopped) while the messages are pumped here.
    if (unit->aiu_State != AIU_STOPPED) unit->aiu_State = AIU_STOPPED;
    // The wait covers the buffers of all checked units and ends after 2000 ms at the latest. The
    // unsigned difference stays right when the tick count wraps around.
    const DWORD start = GetTickCount();
    while (!AllAIUBuffersReturned()) {
      if (GetTickCount() - start >= 2000) {
        DiagnosticTrace("TimeOut\nCode C");
        break;
      }
      MSG msg;
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      } else {
        // Sleeps up to 10 ms or until a message arrives, so that the loop does not spin.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      }
    }
    IsRecording = false;
    // Buffers still queued in a device that never returned them.
    for (int32_t i = 0; i < unit->aiu_BufferCount; ++i)
      if (unit->aiu_Headers[i]) waveInUnprepareHeader(unit->aiu_Device, unit->aiu_Headers[i], sizeof(WAVEHDR));
    const MMRESULT closed = waveInClose(unit->aiu_Device);
    if (closed != MMSYSERR_NOERROR) {
      char reason[512];
      char text[700];
      waveInGetErrorText(closed, reason, sizeof(reason));
      std::snprintf(text, sizeof(text), "Cannot close Waveform Device for recording!\nReason:\n%s", reason);
      ShowMessage(text);
      // The device and the buffers are kept when closing fails, since the driver may still use
      // them; a later CloseAIU can try again.
      return;
    }
    unit->aiu_Device = nullptr;
    unit->aiu_Queued = 0;
  }
  FreeUnitMemory(unit);
}

// Returns true on every path, also for headers that belong to no unit. The header is checked
// against the rings before its user value is read, and the unit before its counter is changed.
bool OnWimData(HWAVEIN /*device*/, WAVEHDR* header) {
  if (!KnownHeader(header)) return true;
  auto* instance = reinterpret_cast<WaveInInstance*>(header->dwUser);
  if (!instance) {
    ShowInternalError("No WaveInstance while WimData", kSource, 1339);
    return true;
  }
  AudioInputUnit* unit = instance->wi_Unit;
  if (!ValidUnit(unit)) return true;
  // AddWaveInBuffer prepares the header anew, so the old preparation must be undone first.
  waveInUnprepareHeader(instance->wi_Device, header, sizeof(WAVEHDR));
  --unit->aiu_Queued;
  if (unit->aiu_State == AIU_STOPPED) {
    DiagnosticTrace("Unit Reseted %lx BlockNumber %ld OutBlocks %ld \n",
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(unit)), static_cast<long>(instance->wi_Index),
                    static_cast<long>(unit->aiu_Queued));
    return true;
  }
  HandleRecordedBuffer(instance, header);
  return true;
}

// Stores or measures one returned buffer and queues it again. Each early return leaves the buffer
// out of the ring, which is how capture runs dry when recording ends.
void HandleRecordedBuffer(WaveInInstance* instance, WAVEHDR* header) {
  if (!instance || !header) return;
  AudioInputUnit* unit = instance->wi_Unit;
  if (IsRecording && instance->wi_Purpose == WAVE_PURPOSE_RECORD) {
    if (!unit) {
      ShowInternalError("No RU while WimData", kSource, 1241);
      return;
    }
    if (RecordWindow && RecordWindow->m_StopReason == STOP_PLAYBACK_ENDED) {
      RecordWindow->StopRecording();
      return;
    }
    // The key is polled once per returned buffer; bit 0x8000 means it is down at this moment.
    if (!(Options() & OPTION_ESCAPE_DOES_NOT_ABORT) && (GetAsyncKeyState(VK_ESCAPE) & 0x8000)) {
      DiagnosticTrace("GetAsyncKeyState(VK_ESCAPE)||GetAsyncKeyState(VK_RBUTTON))\n");
      if (RecordWindow) {
        RecordWindow->m_StopReason = STOP_ESCAPE;
        RecordWindow->StopRecording();
      }
      return;
    }
    if (!ProcessRecordedBlock(unit, instance)) {
      if (RecordWindow) RecordWindow->StopRecording();
      // ProcessRecordedBlock fails for other reasons too, such as a write error, so the size
      // message appears only when a byte count is really past the limit.
      if (unit->aiu_ByteCount[0] > kRecordFileLimit || unit->aiu_ByteCount[1] > kRecordFileLimit)
        ShowMessage(
            "The size of a  wave file must not be larger than 2 Gigabytes. Processing is stopped. Please copy your "
            "audio data to several smaller files!");
      IsRecording = false;
      return;
    }
    // Counts the buffers that are full and wait for handling. This has to happen before the
    // current one is queued again, since that clears its flags.
    int32_t done = 0;
    for (int32_t i = 0; i < unit->aiu_BufferCount; ++i)
      if (unit->aiu_Headers[i] != header && (JxWaveInHeaderFlags(unit->aiu_Device, unit->aiu_Headers[i]) & WHDR_DONE))
        ++done;
    // This buffer counts as finished too.
    ++done;
    AddWaveInBuffer(header, unit->aiu_BlockSize, WAVE_PURPOSE_RECORD);
    // Input frames per block, for example 4096 * 8 / (2 * 16) = 1024.
    const int32_t frames = unit->aiu_BlockSize * 8 / (unit->aiu_Channels * 16);
    unit->aiu_FramesSinceStart += frames;
    // The movie's position displays follow the recording, unless a sync
    // source or the playback sets the position.
    if (!(SyncFlags & SYNC_MODE_MASK) && !PlaybackEngaged() && unit->aiu_Arrangement)
      UpdatePlayPositionDisplay(unit->aiu_Arrangement,
                                static_cast<int32_t>(unit->aiu_RecordStart + unit->aiu_FramesSinceStart), false);
    if (RecordWindow && GetRecordingProjekt(unit)) {
      // Converts input frames to track frames before dividing by the track's rate. One second at
      // 48000 Hz resampled to 44100 Hz is 48000 / 1.0884 = 44100 frames, thus 1000 ms.
      const double recorded = static_cast<double>(unit->aiu_FramesSinceStart) / ResampleRatio;
      const double rate = (Options() & OPTION_RESAMPLE_TO_44K) ? 44100.0 : unit->aiu_SampleRate;
      RecordWindow->m_ElapsedMs = static_cast<int32_t>(recorded * 1000.0 / (rate > 0 ? rate : 44100.0));
      RecordWindow->m_WaitingForSync = false;
      RecordWindow->UpdateRecordDisplays();
      RecordWindow->ShowLevels(unit);
    }
    // When every buffer was full at once, the device had none left to fill and input may be
    // missing, so an error mark is set.
    if (done >= unit->aiu_BufferCount) {
      if (ProjektInfo* projekt = unit->aiu_RecordingProjekt) {
        char name[kMarkerNameSize];
        std::snprintf(name, sizeof(name), "E%ld", static_cast<long>(unit->aiu_NextErrorMark++));
        // The full buffers still to be written come before the gap, so the mark is placed behind
        // them. With 4 buffers of 1024 frames and a running length of 40960, which already
        // includes this block, it lands at 3 * 1024 + 40960 = 44032.
        const CursorPosition where{
            (unit->aiu_BufferCount - 1) * unit->aiu_FramesPerBuffer + unit->aiu_RunningLength[0], name};
        NewCursorEntry(projekt, MARKER_GENERAL, &where, nullptr);
      } else {
        ++unit->aiu_NextErrorMark;
      }
      ++unit->aiu_ErrorCount;
      DiagnosticLog(1, 0,
                    "The computer is out of resources.\nPlease increase buffers or reduce realtime effects or amount "
                    "of tracks!");
    }
    return;
  }
  if (IsMonitoring && instance->wi_Purpose == WAVE_PURPOSE_MONITOR && unit) {
    // The peaks are cleared per buffer so that the meters show this buffer alone.
    unit->aiu_PeakLeft = unit->aiu_PeakRight = 0;
    ComputeInputPeaks(reinterpret_cast<const int16_t*>(header->lpData), static_cast<int32_t>(header->dwBytesRecorded),
                      &unit->aiu_PeakLeft, &unit->aiu_PeakRight);
    if (RecordWindow) RecordWindow->ShowLevels(unit);
    AddWaveInBuffer(header, unit->aiu_BlockSize, WAVE_PURPOSE_MONITOR);
  }
}

// Writes one block to the unit's targets; false makes the caller stop the recording.
bool ProcessRecordedBlock(AudioInputUnit* unit, WaveInInstance* instance) {
  if (!unit || !instance || !instance->wi_Header) return false;
  ResampleRatio = ResampleFactor / SpeedFactor;
  unit->aiu_PeakLeft = unit->aiu_PeakRight = 0;
  // Checked before writing, so a file can pass the limit by one block. Between 2140000000 and the
  // signed 32-bit maximum of 2147483647 there are about 7.4 million bytes of room for that block.
  if (unit->aiu_ByteCount[0] > kRecordFileLimit || unit->aiu_ByteCount[1] > kRecordFileLimit) return false;
  SampleInfo* marked = unit->aiu_Used[1] ? unit->aiu_Track[1] : unit->aiu_Track[0];
  SetTrackWriting(marked, true);
  const auto* block = reinterpret_cast<const int16_t*>(instance->wi_Header->lpData);
  // The bytes really recorded, which may be fewer than the buffer's size in the last block before
  // a stop.
  const int32_t bytes = static_cast<int32_t>(instance->wi_Header->dwBytesRecorded);
  const bool engaged = PlaybackEngaged();
  const bool written = unit->aiu_TrackCount > 1 ? WriteBlockTwoTracks(unit, block, bytes, engaged)
                                                : WriteBlockOneTrack(unit, block, bytes, engaged);
  SetTrackWriting(marked, false);
  return written;
}

// Stores a mono or interleaved stereo block on side 0. The counters differ in unit: 4096 stereo
// bytes add 4096 to aiu_ByteCount, 2048 to aiu_SampleCount and 1024 frames to aiu_RunningLength.
bool WriteBlockOneTrack(AudioInputUnit* unit, const int16_t* block, int32_t bytes, bool playbackEngaged) {
  const int32_t channels = unit->aiu_Channels;
  const int16_t* data = block;
  if (ResampleSkipped()) {
    // Frames left from an earlier resampled block would no longer join up if resampling started
    // again, so they are dropped.
    unit->aiu_Carry = 0;
  } else {
    bytes = channels == 2 ? ResampleBlockStereo16(unit, block, bytes, unit->aiu_ResampleOut)
                          : ResampleBlockMono16(unit, block, bytes, unit->aiu_ResampleOut);
    data = unit->aiu_ResampleOut;
  }
  const int32_t frames = bytes / (2 * channels);
  if (unit->aiu_Used[0] || unit->aiu_Track[0]) {
    if (!WriteTrackSamples(unit, 0, data, bytes, playbackEngaged)) return false;
  }
  unit->aiu_ByteCount[0] += bytes;
  unit->aiu_SampleCount[0] += bytes / 2;
  unit->aiu_RunningLength[0] += frames;
  return WriteOverview(unit, 0, data, frames, channels, channels == 2, playbackEngaged);
}

// Resamples the stereo block before splitting it, because the unit has a single carry that holds
// interleaved frames. A 4096-byte block then gives each used side 2048 bytes, or 1024 samples.
bool WriteBlockTwoTracks(AudioInputUnit* unit, const int16_t* block, int32_t bytes, bool playbackEngaged) {
  const int16_t* data = block;
  if (ResampleSkipped()) {
    unit->aiu_Carry = 0;
  } else {
    bytes = ResampleBlockStereo16(unit, block, bytes, unit->aiu_ResampleOut);
    data = unit->aiu_ResampleOut;
  }
  SplitStereo16(data, bytes, unit->aiu_Split[0], unit->aiu_Split[1]);
  const int32_t half = bytes / 2;
  const int32_t frames = half / 2;
  for (int32_t side = 0; side < 2; ++side) {
    // An unused side is skipped along with its counters, though the split has filled its buffer.
    if (!unit->aiu_Used[side]) continue;
    if (!WriteTrackSamples(unit, side, unit->aiu_Split[side], half, playbackEngaged)) return false;
    unit->aiu_ByteCount[side] += half;
    unit->aiu_SampleCount[side] += frames;
    unit->aiu_RunningLength[side] += frames;
    if (!WriteOverview(unit, side, unit->aiu_Split[side], frames, 1, false, playbackEngaged)) return false;
  }
  return true;
}

int32_t ResampleBlockMono16(AudioInputUnit* unit, const int16_t* block, int32_t bytes, int16_t* out) {
  return Resample16(unit, block, bytes, out, 1);
}

int32_t ResampleBlockStereo16(AudioInputUnit* unit, const int16_t* block, int32_t bytes, int16_t* out) {
  return Resample16(unit, block, bytes, out, 2);
}

void SplitStereo16(const int16_t* block, int32_t bytes, int16_t* left, int16_t* right) {
  const int32_t frames = bytes / 4;
  for (int32_t i = 0; i < frames; ++i) {
    left[i] = block[2 * i];
    right[i] = block[2 * i + 1];
  }
}

// Grows the sample first and then writes into the new end. With 4096 bytes present and 2048 added,
// the size becomes 3072 samples and writing starts at sample 2048; stereo counts both channels'
// values.
bool AppendToMemorySample(ProjektInfo* projekt, SampleInfo* track, const int16_t* samples, int32_t bytes,
                          int64_t bytePosition) {
  if (!track) return false;
  const int64_t start = bytePosition / 2;
  if (!SetSampleSize(projekt, track, (bytePosition + bytes) / 2)) return false;
  VPointer* pointer = CreateSampleVPointer(track, static_cast<int32_t>(start), VP_WRITE, kSource, __LINE__);
  if (!pointer) return false;
  for (int32_t i = 0; i < bytes / 2; ++i) WriteVPointerSample(pointer, samples[i]);
  // The pointer from CreateSampleVPointer is owned here and must be freed before returning.
  FreeVPointer(pointer, kSource, __LINE__);
  return true;
}

// Gives the largest magnitude of each whole group of 128 frames; 1000 frames make 7 values, and
// the last 104 frames enter neither the values nor the peak. The values array needs room for
// frames / 128 entries, and the peak may be null.
int32_t ComputeOverviewPeaks16(const int16_t* samples, int32_t frames, uint16_t* values, int16_t* peak) {
  const int32_t groups = frames / OverviewGranularity;
  int32_t largest = 0;
  for (int32_t g = 0; g < groups; ++g) {
    int32_t value = 0;
    for (int32_t i = 0; i < OverviewGranularity; ++i)
      value = std::max(value, std::abs(static_cast<int32_t>(samples[g * OverviewGranularity + i])));
    // The magnitude of -32768 is 32768, one more than the int16_t peak can hold.
    value = std::min(value, 32767);
    values[g] = static_cast<uint16_t>(value);
    largest = std::max(largest, value);
  }
  if (peak) *peak = static_cast<int16_t>(largest);
  return groups;
}

// Works like the mono version on interleaved frames, with each channel's values in an array of its
// own; WriteOverview interleaves them afterwards.
int32_t ComputeOverviewPeaksStereo16(const int16_t* samples, int32_t frames, uint16_t* left, uint16_t* right,
                                     int16_t* peakLeft, int16_t* peakRight) {
  const int32_t groups = frames / OverviewGranularity;
  int32_t largest[2] = {0, 0};
  for (int32_t g = 0; g < groups; ++g) {
    int32_t value[2] = {0, 0};
    for (int32_t i = 0; i < OverviewGranularity; ++i)
      for (int32_t c = 0; c < 2; ++c)
        value[c] = std::max(value[c], std::abs(static_cast<int32_t>(samples[(g * OverviewGranularity + i) * 2 + c])));
    for (int32_t c = 0; c < 2; ++c) {
      value[c] = std::min(value[c], 32767);
      largest[c] = std::max(largest[c], value[c]);
    }
    left[g] = static_cast<uint16_t>(value[0]);
    right[g] = static_cast<uint16_t>(value[1]);
  }
  if (peakLeft) *peakLeft = static_cast<int16_t>(largest[0]);
  if (peakRight) *peakRight = static_cast<int16_t>(largest[1]);
  return groups;
}

// Reads the block as interleaved left and right samples and keeps the larger swing of each side. A
// lowest value of -20000 and a highest of 15000 give 20000; an empty block gives 0.
void ComputeInputPeaks(const int16_t* block, int32_t bytes, int16_t* left, int16_t* right) {
  int32_t minimum[2] = {0, 0}, maximum[2] = {0, 0};
  for (int32_t i = 0; i < bytes / 4; ++i)
    for (int32_t c = 0; c < 2; ++c) {
      minimum[c] = std::min<int32_t>(minimum[c], block[2 * i + c]);
      maximum[c] = std::max<int32_t>(maximum[c], block[2 * i + c]);
    }
  for (int32_t c = 0; c < 2; ++c) {
    // Negating -32768 would give 32768, which does not fit into int16_t.
    if (minimum[c] == -32768) minimum[c] = -32767;
    const int16_t peak = static_cast<int16_t>(std::max(maximum[c], -minimum[c]));
    if (c == 0 && left) *left = peak;
    if (c == 1 && right) *right = peak;
  }
}

// The left side's project wins when both sides are used; null means that no side has a target.
ProjektInfo* GetRecordingProjekt(AudioInputUnit* unit) {
  if (!unit) return nullptr;
  if (unit->aiu_Used[0]) return unit->aiu_Projekt[0];
  if (unit->aiu_Used[1]) return unit->aiu_Projekt[1];
  return nullptr;
}

// Media projects and those marked for the recording window always get the first unit, whether or
// not it is in use. Others are found through the arrangement of a unit in use, with null when
// there is none.
AudioInputUnit* FindRecordUnitOfProjekt(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  if (projekt->pi_Type == PROJEKT_MEDIA || (projekt->pi_Flags2 & PF2_RECORD_WINDOW)) return &AudioInputUnits[0];
  for (AudioInputUnit& unit : AudioInputUnits)
    if (unit.aiu_InUse && unit.aiu_Arrangement == projekt) return &unit;
  return nullptr;
}
