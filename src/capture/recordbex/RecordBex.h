// Sound-card recording: the record units that keep a ring of wave-in
// buffers queued on one device and turn every returned buffer into samples
// on one or two target tracks (the WAV file of an HD project or the memory
// of a RAM project), or into the input meters' peaks while only monitoring.
// Everything runs on the user-interface thread: the device's buffers come
// back as MM_WIM_DATA on the callback window, whose handler is OnWimData.
#pragma once

#include <cstdint>

#include "platform/media/WaveIn.h"

struct ProjektInfo;
struct SampleInfo;
struct AudioInputUnit;

constexpr int32_t kAudioInputUnitCount = 32;
constexpr int32_t kMaxRecordBuffers = 10;
constexpr int32_t OverviewGranularity = 128;  // sample frames per overview value
constexpr int64_t kRecordFileLimit = 2140000000;

// Unit states.
constexpr int32_t AIU_OPEN = 0x100;
constexpr int32_t AIU_PRELOADED = 0x200;
constexpr int32_t AIU_STARTED = 0x300;
constexpr int32_t AIU_STOPPED = 0x400;

// What a buffer is queued for.
constexpr int32_t WAVE_PURPOSE_MONITOR = 1;
constexpr int32_t WAVE_PURPOSE_RECORD = 2;

// RecordFlags.
constexpr uint32_t RECORD_RAM = 0x1;
constexpr uint32_t RECORD_HD = 0x2;
constexpr uint32_t RECORD_OPTION_800 = 0x20;
constexpr uint32_t RECORD_MONO = 0x40 | 0x200;
constexpr uint32_t RECORD_STEREO_ONE_TRACK = 0x80;

// Program option bits (InitialSettings.flags) the recording reads.
constexpr uint32_t OPTION_NO_TAKE_MARKS = 0x4;
constexpr uint32_t OPTION_PLAYBACK_ENGAGED = 0x20c;
constexpr uint32_t OPTION_PLAYBACK_WHILE_RECORDING = 0x204;
constexpr uint32_t OPTION_RECORD_INTO_MOVIE = 0x400;
constexpr uint32_t OPTION_KEEP_SPEED_FACTOR = 0x400000;
constexpr uint32_t OPTION_RESAMPLE_TO_44K = 0x800000;
constexpr uint32_t OPTION_ESCAPE_DOES_NOT_ABORT = 0x20000000;

// The recording's marks on projects and tracks: a media project prepared
// as a recording target (pi_Flags), a project the recording window works
// for (pi_Flags2), a track being written by a block (si_Flags2).
constexpr uint32_t PF_RECORD_TARGET = 0x200;
constexpr uint32_t PF2_RECORD_WINDOW = 0x40000000;
constexpr uint32_t SI2_BEING_RECORDED = 0x40000000;

// Stop reasons of the recording window.
constexpr int32_t STOP_NONE = 0;
constexpr int32_t STOP_BY_USER = 1;
constexpr int32_t STOP_PLAYBACK_ENDED = 2;
constexpr int32_t STOP_ESCAPE = 6;

// One buffer of the recording ring, hung on its wave header's user value
// (the wave-in side's own record; playback has its WaveInstance).
struct WaveInInstance {
  WAVEHDR* wi_Header;
  int32_t wi_Purpose;
  HWAVEIN wi_Device;
  char* wi_Data;
  AudioInputUnit* wi_Unit;
  int16_t wi_Index;
};

// A take's marker and range on one channel, filled when it is finished.
struct RecordTakeMark {
  int32_t rtm_Start;
  int32_t rtm_End;
  int32_t rtm_Reference[2];
  const char* rtm_Name;
};

struct AudioInputUnit {
  WaveInInstance* aiu_Instances[kMaxRecordBuffers];
  WAVEHDR* aiu_Headers[kMaxRecordBuffers];
  char* aiu_Data[kMaxRecordBuffers];
  int32_t aiu_BlockSize;  // bytes
  int32_t aiu_FramesPerBuffer;
  // Work buffers (each 1000 bytes larger than its size), with their sizes.
  uint16_t* aiu_OverviewValues[2];
  int16_t* aiu_ResampleIn;
  int16_t* aiu_ResampleOut;
  int16_t* aiu_Split[2];
  int32_t aiu_OverviewBytes, aiu_ResampleBytes, aiu_SplitBytes;
  int32_t aiu_Carry;  // input frames (0 to 3) carried to the next block
  int16_t aiu_CarrySamples[6];
  HMMIO aiu_OverviewFile[2];
  int32_t aiu_BufferCount;
  int32_t aiu_InUse;
  int32_t aiu_State;
  int32_t aiu_Bits, aiu_BytesPerSample, aiu_Channels, aiu_SampleRate, aiu_TrackCount;
  uint32_t aiu_RecordFlags;
  // Per target track: bytes written to its file, its running sample count,
  // the sample size and track length before the recording, the running
  // track length.
  int64_t aiu_ByteCount[2];
  int64_t aiu_SampleCount[2];
  int64_t aiu_SavedSampleSize[2];
  int32_t aiu_SavedLength[2];
  int32_t aiu_RunningLength[2];
  HWAVEIN aiu_Device;
  int32_t aiu_DeviceIndex;
  HWND aiu_Window;
  // Per channel (left, right).
  SampleInfo* aiu_Track[2];
  SampleInfo* aiu_OverviewSample[2];
  ProjektInfo* aiu_Projekt[2];
  int32_t aiu_Used[2];
  int32_t aiu_TargetTrackIndex[2];
  ProjektInfo* aiu_Arrangement;
  int32_t aiu_TakeNumber;
  int32_t aiu_NextErrorMark;  // the marks of the recording dialog count on from it
  int32_t aiu_ErrorCount;
  int32_t aiu_Queued;
  int32_t aiu_RecordStart;  // samples in the arrangement
  // The recording started while the arrangement played, at this play
  // position (0 otherwise).
  int32_t aiu_PlayPositionAtStart;
  ProjektInfo* aiu_RecordingProjekt;
  int64_t aiu_OverviewPosition[2];
  int16_t aiu_PeakLeft, aiu_PeakRight;
  int32_t aiu_OverviewRemainder;  // bytes of the block not yet in a whole overview group
  int64_t aiu_FramesSinceStart;
  uint32_t aiu_StateBits;  // AIU_PREPARED_FOR_RECORDING
  RecordTakeMark aiu_TakeMark[2];
};

constexpr uint32_t AIU_PREPARED_FOR_RECORDING = 0x2;

// What the engine uses of the recording window.
class RecordWindowOps {
 public:
  virtual ~RecordWindowOps() = default;
  virtual void StopRecording() = 0;
  virtual void ShowLevels(AudioInputUnit* unit) = 0;
  virtual void UpdateRecordDisplays() = 0;
  // A target of another recording format: true when only the 0x20 option
  // differs; the window asks the user otherwise.
  virtual bool AskModeChange(ProjektInfo* /*projekt*/, uint32_t /*requestedFlags*/) { return false; }

  int32_t m_StopReason = STOP_NONE;
  int32_t m_ElapsedMs = 0;
  bool m_WaitingForSync = false;
};

extern AudioInputUnit AudioInputUnits[kAudioInputUnitCount];
extern bool IsRecording;
extern bool IsMonitoring;
extern RecordWindowOps* RecordWindow;
extern int32_t SampleFormatCode;
extern double ResampleRatio;
extern double ResampleFactor;
extern double SpeedFactor;
// The external synchronisation the recording follows: bits 0-1 a mode (none
// when clear; a recording then waits for the sync instead of starting),
// bit 2 a synchronisation value the arming clears.
extern uint32_t SyncFlags;
constexpr uint32_t SYNC_MODE_MASK = 0x3;
constexpr uint32_t SYNC_VALUE = 0x4;

bool OpenAIU(AudioInputUnit* unit, int32_t sampleRate, int32_t bits, uint32_t recordFlags, int32_t trackCount,
             int32_t deviceIndex, HWND window, int32_t framesPerBuffer, int32_t bufferCount, bool report);
bool PreLoadAIU(AudioInputUnit* unit, int32_t purpose);
bool StartAIU(AudioInputUnit* unit, int32_t unused);
void StopAIU(AudioInputUnit* unit);
void CloseAIU(AudioInputUnit* unit);
bool AddWaveInBuffer(WAVEHDR* header, int32_t length, int32_t purpose);
// The main frame's entry for MM_WIM_DATA; true when the message was taken.
bool OnWimData(HWAVEIN device, WAVEHDR* header);
void HandleRecordedBuffer(WaveInInstance* instance, WAVEHDR* header);
bool ProcessRecordedBlock(AudioInputUnit* unit, WaveInInstance* instance);
bool WriteBlockOneTrack(AudioInputUnit* unit, const int16_t* block, int32_t bytes, bool playbackEngaged);
bool WriteBlockTwoTracks(AudioInputUnit* unit, const int16_t* block, int32_t bytes, bool playbackEngaged);
// The resampled bytes (whole frames) written to `out`; the unit's carry is
// updated.
int32_t ResampleBlockMono16(AudioInputUnit* unit, const int16_t* block, int32_t bytes, int16_t* out);
int32_t ResampleBlockStereo16(AudioInputUnit* unit, const int16_t* block, int32_t bytes, int16_t* out);
void SplitStereo16(const int16_t* block, int32_t bytes, int16_t* left, int16_t* right);
bool AppendToMemorySample(ProjektInfo* projekt, SampleInfo* track, const int16_t* samples, int32_t bytes,
                          int64_t bytePosition);
// One value per group of OverviewGranularity frames: the count of values.
int32_t ComputeOverviewPeaks16(const int16_t* samples, int32_t frames, uint16_t* values, int16_t* peak);
int32_t ComputeOverviewPeaksStereo16(const int16_t* samples, int32_t frames, uint16_t* left, uint16_t* right,
                                     int16_t* peakLeft, int16_t* peakRight);
void ComputeInputPeaks(const int16_t* block, int32_t bytes, int16_t* left, int16_t* right);
bool AllAIUBuffersReturned();
ProjektInfo* GetRecordingProjekt(AudioInputUnit* unit);
AudioInputUnit* FindRecordUnitOfProjekt(ProjektInfo* projekt);
