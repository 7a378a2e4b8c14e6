// The spectral engine: the object every FFT-based cleaning tool works on
// (the compound denoiser and dehisser, the noise-print analysis, the
// declipper). It holds one processing context: the frame setup, the spectral
// frame buffers, the state of the weighted overlap-add pipeline, the per-run
// control record, its own copies of the denoiser, dehisser and FFT-filter
// parameters with the noise prints, and links to the effects that drive it.
//
// Samples inside the engine are in the 16-bit scale (float input x 32768).
// Blocks a kind does not use stay null. Work arrays come from the typed
// allocator (memory type 37) and are allocated only into empty slots, so
// every allocation routine may run again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "dsp/fftengine/SpectralDisplay.h"

class CAudioEffect;
class CFFTMBFX;
class CWnd;
struct DeclipHistory;
struct DeclipRings;
struct ProjektInfo;
struct SampleInfo;
struct SpectrumScale;
struct SpectrumViewRecords;
struct SpectrumViewSettings;
struct SpectrumViewLayout;
struct ViewPenSet;
class CCurvePointControl;
class CDC;
typedef struct HDC__* HDC;
typedef struct HWND__* HWND;

// Every spectral block path enters this lock and leaves it at once, so that
// it waits behind any holder; nothing holds it across work.
std::mutex& SpectralBarrierLock();

// Engine kinds.
constexpr int32_t kEngineCompound = 2;
constexpr int32_t kEngineNoiseAnalysis = 3;
constexpr int32_t kEngineDeclipper = 15;

// The noise-print companion of an engine (its noise-reduction dialog
// object); the audio cleaning dialogs provide it. Without a maker the engine
// has none.
class CSpectralNoiseCompanion {
 public:
  virtual ~CSpectralNoiseCompanion() = default;
  // Gives up the sample project it holds for a dialog, if any.
  virtual void ReleaseProject() {}
  CFFTMBFX* engine = nullptr;
  void* link1 = nullptr;
  void* link2 = nullptr;
  int32_t flag = 0;
};
using SpectralCompanionMaker = CSpectralNoiseCompanion* (*)();
// The previous maker.
SpectralCompanionMaker SetSpectralCompanionMaker(SpectralCompanionMaker maker);

// The dehisser/filter dialog object an FFT-filter dialog run leaves; the
// spectral dialogs provide it. Without a maker no dialog can be made.
class CSpectralDialogObject {
 public:
  virtual ~CSpectralDialogObject() = default;
  // The dialog's layout (956 the FFT filter).
  virtual int32_t Variant() const { return 0; }
  virtual bool HasWindow() const { return false; }
  virtual bool IsVisible() const { return false; }
  // WM_COMMAND IDOK to its window.
  virtual void SendOk() {}
  virtual void DestroyDialogWindow() {}
  // The two values a request hands the dialog.
  virtual void TakeRequestValues(int32_t /*first*/, int32_t /*second*/) {}
  virtual ProjektInfo* Project() const { return nullptr; }
  // Runs the dialog modally: true when it ended with OK.
  virtual bool RunModal() { return false; }
};
using SpectralDialogMaker = CSpectralDialogObject* (*)(int32_t variant, ProjektInfo* project, CFFTMBFX* engine);
// The previous maker.
SpectralDialogMaker SetSpectralDialogMaker(SpectralDialogMaker maker);
// A new dialog object through the current maker; null without one.
CSpectralDialogObject* MakeSpectralDialog(int32_t variant, ProjektInfo* project, CFFTMBFX* engine);

// Clears the selection of a dialog's combo box: 1 done, 0 when the dialog,
// its window, the control or the control's window is missing.
int32_t ClearComboBoxSelection(CWnd* dialog, int32_t controlId);

// How the engine pulls `bytes` of its input effect's pending input into
// `buffer` in real time; the default is the effect's own input pull. The
// result is the bytes given or a negative code (the buffer is then zeroed).
using SpectralInputPull = int32_t (*)(CAudioEffect* effect, uint8_t* buffer, int32_t bytes, bool flush);
SpectralInputPull SetSpectralInputPull(SpectralInputPull pull);
// Pulls through the current pull; 0 for nothing asked.
int32_t PullSpectralInput(CAudioEffect* effect, uint8_t* buffer, int32_t bytes, bool flush);

// Frame setup (also the noise-print and third frame setups).
struct SpectralFrameSetup {
  int32_t frameLength = 0;
  int16_t analysisOverlap = 0;  // 0 none, 1 half, 2 one eighth
  int16_t dialogSetting = 0;
  int16_t FreqScale = 0;
  int16_t LevelScale = 0;
  float ScrollX = 0.0f;
  float dialogFloats[2] = {};
  int16_t ZoomX = 0;
  int16_t ZoomY = 0;
  int16_t FreqLabels = 0;
  int16_t dialogWords[2] = {};
  int16_t settings[5] = {};  // [2] channel mode, [3] GridOn
  int32_t windowCode = 0;    // the overlap modes of the block loop
  int16_t windowFlag = 0;    // 2: Hann window in the analyses
  int16_t snapshotWord = 0;
  int16_t analysisTarget = 0;
  int16_t morphMethod = 0;
  float dehissLevel = 0.0f;
  float filterLevel = 0.0f;
  int16_t flag = 0;
  int32_t one = 0;
  int32_t filterDialog[8] = {};  // [0]: an FFT-filter dialog was opened
  int32_t runSwitch = 0;  // set by the denoiser, copied by the dialog
};

// Frame spectra (also the noise-print and third ones).
struct SpectralFrameSpectra {
  int32_t frameLength = 0;
  int16_t switches[2] = {};
  int32_t value = 0;
  float level = 0.0f;
  int16_t analysisRequested = 0;
  int16_t started = 0;
  int16_t lengthChanged = 0;
  float frames = 0.0f;  // frame count of an offline run
  // The fourteen curve arrays: [0] the drawn filter curve (channel buffer
  // 10), [1] the FFT-filter curve, [2] the threshold curve, [3] and [4] the
  // display spectra before and after, [5..13] the dialogs' curves.
  std::array<float*, 14> arrays = {};
  int32_t arrayLength = 0;  // values
  int32_t arrayBytes = 0;
  int16_t ready = 0;
  int16_t hold = 0;
  int16_t readyFlags[2] = {};
  int16_t accumulate = 0;  // 1: analyses add to the target without normalising
};
enum SpectralCurve { kDrawCurve = 0, kFilterCurve = 1, kThresholdCurve = 2, kDisplayBefore = 3, kDisplayAfter = 4 };

// Options shared with the dialogs and the wrappers.
struct SpectralOptions {
  int32_t settingsA[6] = {0, 0, 1, 0, 0, 1};
  int32_t reinitialise = 1;
  int32_t started = 0;
  int32_t stopOverride = 0;
  int32_t thresholdWord = -1000;
  int32_t spectrumDisplay = 0;  // 1: the denoiser feeds the live spectrum view
  int32_t busy[3] = {};
  int32_t declipReinitialise = 0;
  int32_t dehisserSelector = 0;
  int32_t filterSelector = 0;  // 1 while the FFT-filter dialog is open
  int32_t vocoderSelector = 0;
  int32_t previewCheck = 0;
  int32_t dialogWords[24] = {};
};

// The engine's copy of the denoiser parameters and noise prints.
constexpr int32_t kNoisePrintValues = 2500;
struct CDenoiseSettings {
  int32_t reserved = 0;
  char noisePrintName[256] = {};
  int32_t removedNoise = 0;
  int32_t subBass = 0;
  int32_t autoLength = 0;
  int32_t camcorder = 0;
  int32_t speech = 0;
  int32_t length = 0;
  float mix = 0.0f;
  float strength = 0.0f;
  float humNoiseRatio = 0.0f;
  float viewMin = 0.0f;
  float viewMax = 0.0f;
  float analysis[kNoisePrintValues] = {};
  float print1[kNoisePrintValues] = {};
  float print2[kNoisePrintValues] = {};
  float savedViewMin = 0.0f;
  float savedViewMax = 0.0f;
};
struct DehissSettings {
  float strength = 0.0f;
  float mix = 0.0f;
  int16_t word = 0;
  int16_t removedHiss = 0;
  float volume = 0.0f;
};
struct FilterSettings {
  float vol2 = 0.0f;     // id 7
  float vol2old = 0.0f;  // id 9
  int32_t bypass = 0;    // 14
  int32_t scrolly = 0;   // 17
  int32_t scrollyfilter = 0;  // 18
  int32_t scrollx = 0;   // 16
  int32_t zoomx = 0;     // 19
  int32_t histo = 0;     // 20
  int32_t hznote = 0;    // 21
  int32_t scalex = 0;    // 22
  int32_t scaley = 0;    // 23
};

// Denoiser state: the print a mono run uses.
constexpr int32_t kMaxPrintValues = 4096;
// The noise print passes record their keys here before they compute; a pass
// whose keys are unchanged does not compute again, and -100 in a key forces
// the next one.
struct DenoiseState {
  int16_t words[3] = {4, 2, 2};
  int32_t value = 0;
  int32_t printLength = 0;
  float print[kMaxPrintValues] = {};  // the average of the channels' prints
  int16_t ResolutionChoice = 0;       // 1, 2, 3: FFT size 2048, 4096, 8192
  int16_t NeedsAnalysis = 1;
  int32_t SelectedNoisePrint = 0;  // list positions
  int32_t CommittedNoisePrint = 0;
  int32_t AnalysedNoisePrint = 0;
  int32_t LastPassResolution = -100;
  int16_t LastPassPrecision[2] = {-100, -100};
};
// Smoothing settings of the denoiser.
struct DenoiseCurves {
  int16_t rise = 0;
  int16_t fall = 0;
  int16_t frequencyWidth = 0;
  int16_t historyRestart = 0;
  int16_t levelOffset = 0;
  int16_t furtherLevels[4] = {};
  int16_t lastValue = 0;
};
// How a noise sample analysis runs and what it has done.
struct NoiseAnalysisControl {
  int32_t AnalyseRangeFlag = 0;  // 1: the original project's range is analysed
  int32_t AnalysisRunning = 0;   // 1 inside a channel pass (and after a failed one)
  int32_t BlockCounter = 0;
  int32_t FirstChannelPass = 0;  // 1 while the first of two channel analyses runs
  int16_t UpdateLevelRange = 0;  // 1: an analysis widens "SpektrMin"/"SpektrMax"
  int32_t BuffersReady = 0;
  // Either set, a channel pass computes whatever its keys say; the first is
  // set with the engine and cleared by its buffer set-up.
  int32_t ForcedAnalysis = 1;
  int16_t ForcedAnalysis2 = 0;
  int16_t DefaultsFlag = 1;  // the denoiser's defaults are loaded while it is 1
  // The stretch the last channel passes computed (length 0: none), which an
  // analysis of the same stretch takes over instead of computing it again.
  int32_t PassStart = 0;
  int32_t PassLength = 0;
};
struct DenoiseAux {
  int32_t bandsAllocated = 0;
  int32_t bandsHeld = 1;
};
// The thirteen band arrays of the denoiser.
enum BandArray {
  kBandFrameCopy = 0, kBandGains, kBandSubtraction, kBandSmoothing, kBandGainHistory, kBandPreviousMagnitudes,
  kBandCount = 13
};
struct BandBuffers {
  std::array<float*, kBandCount> arrays = {};
  int32_t length = 0;  // floats
};
struct DenoiseExtra {
  int32_t accumulators[9][20] = {};
  int32_t started = 0;
  int32_t counters[2] = {};
  float unitFactor = 0.0f;
  float adaptiveLevel = 0.0f;
  float adaptiveFactor = 0.0f;
};
// Work record of the denoiser frame processor: the print copy.
struct SpectralWork {
  float print[kMaxPrintValues] = {};
};

// History blocks of the denoiser.
struct HistoryEntry {
  float* buffers[4] = {};
  int32_t spare[2] = {};
};
struct HistoryBlock {
  int32_t entries = 0;
  int32_t size = 0;
  std::array<HistoryEntry, 1000> entry = {};
  int32_t counters[3] = {};
  int32_t quarter = 0;
  int32_t quarterLess = 0;
  int32_t entriesLess = 0;
  int32_t type = 0;
  float* shared[7] = {};
};

// A table of circular float buffers: word 9 is the ring length; a slot at
// word s holds base, write cursor, written count, first read cursor, second
// read cursor, copy of the first read cursor, second read count, first read
// count, copy of the first read count.
using RingTable = intptr_t;

// The declipper's blocks (the declipper engine fills their lengths).
struct DeclipOfflineState {
  int32_t firstLength = 0;
  int32_t secondLength = 0;
  std::vector<std::array<float*, 3>> channel;
};
struct DeclipOfflineTable {
  int32_t lengthA = 0;
  int32_t lengthB = 0;
  std::vector<std::array<float*, 2>> channel;
};

// Per channel buffer of the block state.
struct WolaChannel {
  float* in1 = nullptr;
  float* out1 = nullptr;
  float* frame1 = nullptr;
  float* work[2] = {};
  float* staging = nullptr;
  int32_t inWrite = 0;   // ring indices
  int32_t outRead = 0;
  int32_t outWrite2 = 0;  // channel 2
  int32_t outRead2 = 0;
  // Real-time flow control on the run-state output ring (values).
  int32_t rtWrite = 0;
  int32_t rtRead = 0;
  int32_t rtWritePrev = 0;
  int32_t rtReadPrev = 0;
  int64_t bytesWritten = 0;
  int64_t bytesRead = 0;
};

// The block state of the overlap-add pipeline.
struct WolaState {
  int32_t nSetsAllocated = 0;
  int32_t N = 0;
  int32_t seglalloc = 0;
  int32_t halfPlus2 = 0;
  int32_t nFrames = 0;
  int32_t seglallocalt = 0;
  int32_t halfPlus2alt = 0;
  int32_t inRingAlt = 0;
  int32_t outRingAlt = 0;
  int32_t Nalt = 0;
  int32_t Lalt = 0;
  int32_t L2alt = 0;
  int32_t samplesRead = 0;
  int32_t samplesWritten = 0;
  int32_t altPos[2] = {};
  std::vector<WolaChannel> channel;
  float* in2 = nullptr;
  float* out2 = nullptr;
  float* gain = nullptr;
  float* synthesis = nullptr;  // 4 N floats each
  float* analysis = nullptr;
  float* frame2 = nullptr;
  int32_t ringAlloc = 0;  // K x N of the allocation
  int32_t firstFrame = 0;
  int32_t nVorBereich = 0;
  int32_t in2Write = 0;
  int32_t OverlapMode = 0;
  int32_t Nconf = 0;
  int32_t L = 0;
  int32_t L2 = 0;
  int32_t HopIn = 0;
  int32_t HopOut = 0;
  int32_t h = 0;
  int32_t h2 = 0;
  int32_t RingIn = 0;
  int32_t RingOut = 0;
  int32_t PosIn = 0;
  int32_t PosOut = 0;
  int32_t End = 0;
  int32_t PositionSchreib = 0;
  int32_t readStart = 0;
  int32_t ReadCount = 0;
  int32_t WriteCount = 0;
  float Factor = 0.0f;
  int32_t half = 0;
  int32_t Ncopy = 0;
  int32_t halfCopy = 0;
  int32_t sincPeriod = 0;
  int32_t writeCountCopy = 0;
  int32_t primingFirst = 0;
  int32_t endCopy = 0;
  int32_t frameCounter = 0;
  int32_t previousOverlapMode = 0;
  int32_t nRateCorrection = 0;
  int32_t BlocksPerBuffer = 0;
  int32_t K = 0;
  int32_t previousK = 0;
  int32_t gainCursor = 0;
  int32_t nVorBereichFaktor = 0;
  int32_t WindowCode = 0;
  int32_t transformMode = 0;
};

// The per-run control record.
struct SpectralRunState {
  int32_t startOffset = 0;
  int32_t valuesPerCall = 0;
  int32_t realTime = 1;
  int32_t selector = 0;  // 0 "NBQKanal1", 1 "NBQKanal2", 4 the denoiser state's print
  int32_t sampleCounter = 0;
  int32_t restart = 1;
  int32_t bufferState = 0;  // 2 allocated, -2 freed
  int32_t busy = 0;
  int32_t inputLayout = 2;
  int32_t outputFlag = 1;
  int32_t singleChannel = 0;
  int32_t configured = 0;
  int32_t keepSettings = 0;
  int32_t dialogHold = 0;
  int32_t dialogWords[3] = {};
  int32_t legacyBuffer = 0;
  int32_t framesOfLastBlock = 0;
  std::vector<float*> outRing;  // per channel buffer
  int32_t sourceIsFloat = 0;
  int32_t outputAsFloat = 0;
  std::vector<int16_t*> dest16;
  std::vector<float*> destFloat;
  int32_t outRingLength = 0;  // S_out values
};

// Reads and writes the engine's parameters by name or id: from the bound
// effect when it has the parameter, else from the engine's own copies.
class CSpectralParamAccess {
 public:
  explicit CSpectralParamAccess(CAudioEffect* override) : m_override(override) {}
  CFFTMBFX* engine = nullptr;
  CAudioEffect*& OverrideEffect() { return m_override; }

  float GetSpectralParameter(const char* name);
  void SetSpectralParameter(const char* name, float value);
  float GetDenoiserParameterById(int32_t id);
  void SetDenoiserParameterById(int32_t id, float value, bool useDefault);
  void GetSpectralStringParameter(const char* name, char* text);
  void SetSpectralStringParameter(const char* name, const char* text, int32_t ignored);
  float* GetSpectralBufferByName(const char* name);
  float* GetSpectralBuffer(int32_t bufferId, int32_t minValues);
  float* GetSpectralChannelBuffer(int32_t bufferId, int32_t minValues);
  float GetDehisserParameter(const char* name);
  float GetDehisserParameterById(int32_t id, float* minimum, float* maximum, float* defaultValue);
  void SetDehisserParameterById(int32_t id, float value, bool useDefault);
  float GetSpectralParameterValue(int32_t id, float* minimum, float* maximum, float* defaultValue);
  void SetSpectralParameterValue(int32_t id, float value, bool useDefault);
  float GetActiveParameterValue(int32_t id, float* minimum, float* maximum, float* defaultValue);
  void SetActiveParameterValue(int32_t id, float value, bool useDefault);
  float GetViewRange(const char* name);
  void SetViewRange(const char* name, float value);

 private:
  CAudioEffect* m_override = nullptr;
};

// Sizes of the block loop's modes.
struct WolaModeConfig {
  int32_t L = 0;
  float f = 0.0f;
  int32_t hop = 0;
  int32_t K = 0;
  int32_t windowCode = 0;
};
// The mode a window/overlap code runs in (3, 4, 8, 10; codes 6, 9 and 11 run
// as 4, any other as 3) and its sizes at FFT length N.
int32_t WolaModeOfCode(int32_t code);
WolaModeConfig WolaModeSizes(int32_t mode, int32_t N);

// The frames of an analysis of `length` samples at FFT length N by its
// overlap mode (0 none, 1 half, 2 one eighth): hop, full frames and the
// remainder a last partial frame analyses (0 when there is none).
struct AnalysisFrameCount {
  int32_t hop = 0;
  int32_t frames = 0;
  int32_t remainder = 0;
};
AnalysisFrameCount CountAnalysisFrames(int32_t overlapMode, int32_t N, int32_t length);

// Latency figures.
int32_t MapLatencyType(int32_t filterMode);
bool GetFrameLatencyParts(int32_t code, int32_t N, int32_t* fixedPart, int32_t* framePart);
int32_t GetSpectralLatency(int32_t filterMode, int32_t N);

// The size in bytes of a heap block as the C library gives it.
uint32_t MyGetMemSize(const void* block);

// The run-state output ring length of a compound engine.
int32_t SpectralOutputRingLength(int32_t valuesPerFrame, int32_t studioBufferSize);

constexpr int32_t kFilterPresetValues = 1024;
constexpr int32_t kFilterPresetBytes = 4 * kFilterPresetValues;

class CFFTMBFX {
 public:
  CFFTMBFX(int32_t kind, int32_t channels, int32_t interleave, int32_t frameLength);
  ~CFFTMBFX();
  CFFTMBFX(const CFFTMBFX&) = delete;
  CFFTMBFX& operator=(const CFFTMBFX&) = delete;

  int32_t Kind() const { return m_pKindInfo ? m_pKindInfo[1] : 0; }

  void GetInputFromAECUni(CAudioEffect* source, float** channelBuffers, int32_t frames, bool isFloat, bool flush);
  bool CollectChannelPointers(void** pointers, intptr_t* addresses, int32_t expectedChannels, bool asPointers,
                              void* singleBuffer, void** list, int32_t listCount, void** table);

  // Buffers.
  void AllocateBuffers();
  void FreeFrameBuffers();
  void AllocateSpectrumArrays();
  void AllocateCurveArrays();
  void AllocateBandBuffers();
  void FreeBandBuffers();
  void AllocateFilterCurveBuffer();
  void FreeFilterCurveBuffer();
  void AllocateDeclipBuffers();
  void FreeDeclipBuffers();
  void InitHistoryBlock(int32_t entries, HistoryBlock* block, int32_t unused, int32_t size, int32_t type);
  void ResizeHistoryBlock(int32_t entries, HistoryBlock* block, int32_t unused, int32_t size);
  void ResetRingSlot(RingTable* table, int32_t slot);
  void ResetDenoiseExtra(DenoiseExtra* block);
  static int32_t IsSet(const void* pointer) { return pointer ? 1 : 0; }

  // Block state and frame routines.
  void ResetBlockCounters();
  int32_t ReadInputFrames(SampleInfo* source, SampleInfo* target, int32_t inputMode, int32_t length, int32_t start,
                          int32_t totalLength, int32_t channelsA, int32_t channels, int32_t layoutA,
                          int32_t layoutB, int32_t restart, int32_t buffer);
  int32_t WriteOutputFrames(SampleInfo* source, SampleInfo* target, int32_t length, int32_t start,
                            int32_t channelOffset, int32_t channels, int32_t buffer);

  // The block loop: source and target are the tracks of an offline run
  // (null in real time); target is the second track of a two-track run.
  int16_t ProcessSpectralBlocks(SampleInfo* source, SampleInfo* target, int32_t kind, int32_t inputMode,
                                void* unused5, int32_t progressArg, int32_t channelsOfObject, int32_t length,
                                int32_t start, int32_t totalLength, int32_t channelsA, int32_t channels,
                                int32_t layoutA, int32_t layoutB, int32_t restart, void* unused16);
  void WolaAnalysisFold(int32_t channels, int32_t channelsOfObject, int32_t buffer, int32_t selector);
  void WolaSynthesisAdd(int32_t channels, int32_t channelsOfObject, int32_t buffer, int32_t selector);
  void BuildWolaWindows(int32_t channels, int32_t channelsOfObject, int32_t buffer, int32_t selector);
  void PrimeWolaBuffers(int32_t channels, int32_t channelsOfObject, int32_t buffer, int32_t selector);

  // The analysis driver: mode 0 accumulates the averaged magnitude spectrum
  // of the stretch into the analysis target, mode 1 runs the block loop.
  int32_t RunSpectralAnalysis(int32_t mode, SampleInfo* source, SampleInfo* second, int32_t start, int32_t length,
                              int32_t checkLength, int32_t endBound, int32_t progressArg, int32_t tracks,
                              int32_t analysisChannels, int32_t channels, int32_t analysisChannelOffset,
                              int32_t channelOffset);
  int32_t AnalyseFrames(SampleInfo* source, int32_t start, int32_t length, int32_t endBound, int32_t progressArg,
                        int32_t tracks, int32_t channels, int32_t channelOffset);

  // The dialogs' services. A processing run over the selection (a preview
  // in real time over the first project's range, else range start .. end)
  // in processing mode 1, 2 or 3.
  void ProcessSelection(ProjektInfo* first, ProjektInfo* second, int32_t rangeStart, int32_t rangeEnd, int32_t mode);
  // The selection of the first project analysed into the analysis target
  // (`seconds` of it by the target); the last run's result, 1 when none ran.
  int32_t AnalyseSelection(ProjektInfo* first, ProjektInfo* second, float seconds);
  // A noise print of the stretch into the
  // "Analysebuffer" (the noise-print FFT length, overlap and window): 1, 0
  // without the buffer or when a pointer fails.
  int32_t AnalyseNoisePrint(SampleInfo* track, int32_t start, int32_t length, int32_t endBound, int32_t progressA,
                            int32_t progressB, int32_t channels, int32_t channelOffset);
  // A noise spectrum without tonal peaks, added into `result` (N/2 values).
  int32_t AnalyseSmoothedSpectrum(SampleInfo* track, int32_t progressA, int32_t progressB, int32_t lengthB,
                                  int32_t length, int32_t channels, int32_t channelOffset, float* result);
  // The frame's powers less a peak-free envelope: N/2 + 1 values of `result`
  // (which holds N/2 + 2).
  void ComputePeakEnvelope(float* frame, int32_t N, float* result);
  void SaveFrameSetupSnapshot();
  int32_t FrameSetupChanged();
  void ResetFilterCurve();
  // Runs the dialog modally (a window still open is closed first) and keeps
  // it in `keep`: 1 after OK, 2 otherwise or without a dialog.
  int32_t RunDialogModal(CSpectralDialogObject* dialog, CSpectralDialogObject** keep);

  // The declipper's block (kind 15): pulls the block's input through the
  // host effect, repairs clipped runs and stores the block 2022 frames
  // later into the bound destination.
  void ProcessDeclipBlock(int32_t floatFlag, int32_t restart, int32_t frames);
  void StoreChannelOutput(const float* values, int32_t frames, int32_t floatFlag, int32_t layout, int32_t channel);

  // The denoiser frame processor.
  void DenoiseFrame(float* frame, float* frameCopy, int32_t N, int32_t n, float* spare, float* M, float* work,
                    float* G, const float* print, float* history, float one1, float one2, int32_t transformMode);
  void CallDenoiseFrame(float* frame, float* frameCopy, int32_t N, int32_t n, float* spare, float* M, float* work,
                        float* G, const float* print, float* history, float one1, float one2,
                        int32_t transformMode, HistoryBlock* block);
  void SmoothGainsInBlocks(float* gains, float* work, const float* levels);

  // The spectrum view (dsp/view): its records, scales and mappings.
  void AllocateSpectrumViewRecords();
  void FreeSpectrumViewRecords();
  // Sets N of the effect view and the draw state; sizes the curve arrays.
  void SetViewResolution(int32_t N);
  // The classic view's first target curve made to hold at least `values`
  // values (a fresh array when it holds fewer); null without view records.
  float* ReallocateTargetCurve1(int32_t values);
  SpectrumViewRecords* ViewRecords() { return m_pViewRecords; }
  // One noise print of `frameLength` from the next analysis pass alone, no
  // overlap, the print's window; false when the engine lacks its records.
  bool PrepareSinglePrintAnalysis(int32_t frameLength);
  void ComputeSpectrumScale(SpectrumScale* record = nullptr);
  void UpdateScrollFromScale();
  void ComputeClassicViewScale();
  float LevelToY(float level);
  float LevelToViewY(float level, bool clamp);
  void ComputeGainAxis();
  void ApplyEffectZoomFactor();
  void SetClassicViewRect(const int32_t* rect);
  void SnapshotViewSettings();
  bool ParametersChangedSinceDraw();
  // Editing the filter curve with the mouse.
  void ClearStroke();
  void BeginCurveStroke(HWND window, int32_t y, int32_t x);
  void ExtendCurveStroke(HWND window, int32_t y, int32_t x);
  void EndCurveStroke(HWND window);
  void ApplyStrokeToCurve();
  // The classic view.
  void DrawSpectrumCurve(HDC dc, float* values, int32_t clipLeft, int32_t clipRight);
  void DrawClassicSpectra(int32_t clipLeft, int32_t clipRight, HDC dc, int32_t N, float unused, int32_t passes);
  // The effect view's drawings.
  int32_t RedrawSpectrumView(int32_t clipLeft, int32_t clipRight, HWND window, int32_t N, float unused,
                             int32_t passes, float* reference, float* target, CCurvePointControl* control,
                             CDC* dcObject);
  int32_t DrawSpectrumViewStyle1(int32_t clipLeft, int32_t clipRight, HWND window, int32_t N, float unused,
                                 int32_t passes, float* reference, float* target, CCurvePointControl* control,
                                 CDC* dcObject);
  int32_t DrawSpectrumViewStyle2(int32_t clipLeft, int32_t clipRight, HWND window, int32_t N, float unused,
                                 int32_t passes, float* reference, float* target);
  void DrawFrequencyAxis(HDC dc, int32_t clipLeft, int32_t clipRight);
  void DrawLevelGrid(HDC dc, int32_t clipLeft, int32_t clipRight);
  void DrawViewSpectrum(HDC dc, float* levels, int32_t clipLeft, int32_t clipRight);
  void DrawViewGainCurve(HDC dc, float* gains, int32_t clipLeft, int32_t clipRight);
  void DrawFrequencyAxisStyle2(HDC dc, int32_t flags);
  void DrawLevelAxisStyle2(HDC dc);
  void DrawViewLevelPolyline(HDC dc, float* values, int32_t clipLeft, int32_t clipRight);
  static void SemitoneTextToNoteName(const char* text, char* output);
  // The classic view's rectangles (0, 10, 0, 10, or the placement of the
  // window's control 578), colours and divisions; the block counter is reset.
  void ResetClassicViewLayout(HWND window = nullptr);
  void ClearClassicStroke();
  // Fills the slots of `set` that are still empty from the layout's colours
  // (the spare slots and the font stay empty); DeleteViewPens deletes those
  // fifteen and empties them. The engine's own set from the effect layout.
  void CreateViewPens(ViewPenSet* set, const SpectrumViewLayout& layout);
  void DeleteViewPens(ViewPenSet* set);
  void CreateViewPens();
  void FreeSpectrumViewResources();
  // The noise sample analysis (dsp/noise): the signal's range (start -1 or a
  // range beyond it: the whole signal) limited to 2 x rate x seconds samples
  // (none at 0) is analysed into "Analysebuffer", and its channels' noise
  // prints into "NBQKanal1", "NBQKanal2" and their average.
  void AnalyseNoiseSample(ProjektInfo* original, ProjektInfo* signal, float seconds, int32_t type, int32_t start,
                          int32_t end);
  void AnalyseOriginalAndSignal(ProjektInfo* original, ProjektInfo* signal, int32_t start, int32_t end,
                                int32_t finish);
  // One channel's noise print into `output` (N/2 values); `layout` channels
  // interleaved in the track, `channel` the one taken. The keys are recorded
  // first; the print is computed only when they changed or a forced flag is
  // set. 0 when the computation failed.
  int32_t AnalyseChannelPass(int32_t kind, SampleInfo* originalTrack, SampleInfo* signalTrack, int32_t start,
                             int32_t length, int32_t originalSize, int32_t signalSize, int32_t channel,
                             int32_t trackCount, float* output, int32_t layout);
  void UpdateNoisePrintChangedFlag();
  void AverageChannelNoisePrints();
  void CopyNoisePrintToChannels();
  void ClearHalfSpectrum(float* buffer);
  NoiseAnalysisControl m_noiseAnalysis;
  // The display level and mix of the spectral dialogs.
  void ReadBackViewSettings(SpectrumViewSettings* settings);
  bool SetFilterPrecision(int32_t kind);
  int32_t SubtractStrengthFloor();
  void ComputeAnalysisSpectrum(bool force);
  void ClampCurvePoints(CCurvePointControl* control);
  // FFT filter presets ("*.frf" with the curve in the path plus "x"). Load:
  // true when taken over; save: the path buffer (MAX_PATH) holds the file or
  // is empty to ask, and gets the path used; delete: true when both files
  // went. The companion holds kFilterPresetValues floats.
  bool LoadFilterPreset(const char* path);
  bool SaveFilterPreset(char* path, int32_t clone);
  bool DeleteFilterPreset(const char* path, bool userSavedOnly);
  // Denoiser presets (".nrd", dsp/noise): load and save ask for a file when
  // the path names none and give true on a cancel; load refuses a preset
  // whose noise sample is missing from the store; the compare is true when
  // the file holds the denoiser's settings.
  bool LoadDenoiserPreset(CAudioEffect* denoiser, char* path);
  bool SaveDenoiserPreset(CAudioEffect* denoiser, char* path, const char* sampleName);
  bool DeleteDenoiserPreset(const char* path);
  bool PresetMatchesDenoiser(CAudioEffect* denoiser, const char* path);
  // How a stored spectrum maps to an analysed one is not defined: false.
  bool MatchSimulatedSpectrum(const float* reference, const float* stored, float* gains, float mix);

  // Members (null when the kind does not have the block).
  uint8_t* m_pDeclipAux = nullptr;
  CSpectralParamAccess* m_pParams = nullptr;
  CAudioEffect* m_pDehisserEffect = nullptr;
  CAudioEffect* m_pDenoiserEffect = nullptr;
  CAudioEffect* m_pFFTFilterEffect = nullptr;
  CAudioEffect* m_pHostEffect = nullptr;
  CAudioEffect* m_pInputEffect = nullptr;
  CAudioEffect* m_pDeclipper = nullptr;
  int32_t m_nDialogResult = 0;
  SpectralWork* m_pSpectralWork = nullptr;
  SpectralFrameSetup* m_pFrameSetup = nullptr;
  SpectralFrameSetup* m_pCompFrameSetup = nullptr;
  SpectralFrameSpectra* m_pCompFrameSpectra = nullptr;
  SpectralFrameSetup* m_pNoiseFrameSetup = nullptr;
  SpectralFrameSpectra* m_pNoiseFrameSpectra = nullptr;
  SpectralFrameSpectra* m_pFrameSpectra = nullptr;
  SpectralRunState* m_pRunState = nullptr;
  DisplayCounter* m_pXfadeA = nullptr;
  DisplayCounter* m_pXfadeB = nullptr;
  DisplayCounter* m_pXfadeBufA = nullptr;
  DisplayCounter* m_pXfadeBufB = nullptr;
  DisplayCounter* m_pXfadeAux = nullptr;
  int32_t* m_pRunSnapshot = nullptr;  // four ints and a float
  SpectralFrameSetup* m_pSetupSnapshot = nullptr;
  int32_t* m_pKindInfo = nullptr;  // [0] processing mode, [1] kind
  WolaState* m_pBlockState = nullptr;
  DeclipOfflineState* m_pOfflineState = nullptr;
  DeclipHistory* m_pDeclipHistory = nullptr;
  DeclipRings* m_pDeclipRings = nullptr;  // the declipper's input and output rings
  DeclipOfflineTable* m_pOfflineTable = nullptr;
  DenoiseState* m_pDenoiseState = nullptr;
  DenoiseCurves* m_pDenoiseCurves = nullptr;
  DenoiseAux* m_pDenoiseAux = nullptr;
  BandBuffers* m_pBandBuffers = nullptr;
  SpectralOptions* m_pOptions = nullptr;
  CSpectralNoiseCompanion* m_pNoiseDialog = nullptr;
  CSpectralDialogObject* m_pSpectralDialog = nullptr;
  CDenoiseSettings* m_pDenoiseSettings = nullptr;
  DehissSettings* m_pDehissSettings = nullptr;
  FilterSettings* m_pFilterSettings = nullptr;
  float* m_pViewRange = nullptr;  // "SpektrMin", "SpektrMax"
  void* m_pDisplayTarget = nullptr;
  int32_t m_nChannels = 0;
  int32_t m_nInterleave = 0;
  HistoryBlock* m_pHistoryA = nullptr;
  HistoryBlock* m_pHistoryB = nullptr;
  DenoiseExtra* m_pDenoiseExtra = nullptr;
  SpectrumViewRecords* m_pViewRecords = nullptr;
  // When set, the real-time input comes from here instead of from the input
  // effect: the block an effect of a synchron chain was handed.
  std::function<int32_t(uint8_t* buffer, int32_t bytes)> m_stagedInput;

 private:
  int32_t PullInputBytes(CAudioEffect* source, uint8_t* buffer, int32_t bytes, bool flush);
  void FreeBlockStateBuffers(bool traceBeforeNew);
  void AllocateBlockStateBuffers();
  void FreeHistoryBuffers(HistoryBlock* block);
  float* NoisePrintFor(int32_t selector, bool mono);
  void OutputRealTime(int32_t channels, int32_t buffer);
  void FlowControl();
};

void FreeHistoryBlock(HistoryBlock* block);
void ReadRingSlotA(int32_t frames, float* destination, int32_t restart, int32_t layout, RingTable* table,
                   int32_t slot);
void ReadRingSlotB(int32_t frames, float* destination, int32_t restart, int32_t layout, RingTable* table,
                   int32_t slot);
void WriteRingDelayed(int32_t frames, const float* source, int32_t delay, int32_t restart, int32_t layout,
                      RingTable* table, int32_t slot);
