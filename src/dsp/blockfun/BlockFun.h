// The wrappers that bind one spectral engine each to the effect that uses it
// block by block: the compound denoiser/dehisser/FFT filter runs its engine
// on every block the effect chain hands it, the declipper runs the
// declipper's processing. A wrapper owns its engine; engines are not shared.
#pragma once

#include <cstdint>

class CAudioEffect;
class CFFTMBFX;
class CSpectralNoiseCompanion;
struct AudioChannelList;
struct ProjektInfo;
struct RECT;
typedef struct HDC__* HDC;

// The frame length every wrapper and both compound clients use.
int32_t GetBlockFunFrameLength(CAudioEffect* effect);

// Frames in a block of `length` bytes of the effect framework's data format
// code (4 mono 16-bit, 5 mono float, 6 stereo 16-bit, 7 stereo float).
int32_t BlockFunFrames(int32_t length, int32_t format);

// What an FFT-filter dialog run is asked with.
struct FilterDialogRequest {
  int32_t first = 0;   // handed to the dialog
  int32_t second = 0;  // handed to the dialog
  ProjektInfo** project = nullptr;  // receives the dialog's project
  int32_t dialogResult = 0;         // the engine's dialog result while it runs
  int32_t oneShot = 0;              // cleared by the run
};

// The layout of the FFT-filter dialog.
inline constexpr int32_t kFilterDialogVariant = 956;

class CBlockFunDenoisDehiss {
 public:
  explicit CBlockFunDenoisDehiss(int32_t frameLength);
  ~CBlockFunDenoisDehiss();
  CBlockFunDenoisDehiss(const CBlockFunDenoisDehiss&) = delete;
  CBlockFunDenoisDehiss& operator=(const CBlockFunDenoisDehiss&) = delete;

  // "Dehisser", "Denoiser", "FFTFilter" bind a member (0); any other name
  // makes the effect the one the engine's named parameters go to (non-zero).
  // 0 and nothing changes without effect or engine.
  int32_t BindEffect(const char* name, CAudioEffect* effect);
  void RequestRestart();
  void ApplyDefaults(int32_t frameLength);
  void Start();
  void Stop();
  int32_t BeginDialogHold();
  int32_t EndDialogHold();
  // The block's frames in, the block delayed by the engine's latency out:
  // 1 done, -2 no engine (the block is left as it was).
  int32_t ProcessBlock(uint8_t* data, int32_t length, CAudioEffect* owner, int32_t sampleType, int32_t format,
                       int32_t loopValue, float** channelTable, int32_t restart, int32_t mono, int32_t bufferCount,
                       AudioChannelList* dataBuffer);
  // The dialogs have no window here: they bind the effect and answer 2.
  int32_t OpenDenoiserDialog(void* parent, CAudioEffect* effect);
  int32_t OpenDehisserDialog(void* parent, CAudioEffect* effect);
  // The FFT filter's dialog on the mixer's project, run modally: 1 when it
  // ended with OK, else 2 (also while another dialog keeps the engine busy
  // or when no dialog can be made).
  int32_t OpenFilterDialog(FilterDialogRequest* request, CAudioEffect* effect);
  // The engine's noise-reduction dialog object, or null.
  CSpectralNoiseCompanion* GetNoiseDialog() const;
  // The noise-reduction dialog object gives up the sample project it holds
  // (the noise print sample taken while a dialog ran).
  void ReleaseDialogProject();
  // One pass of the engine's classic view (its analysis and noise print)
  // into `dc` within `rect`, at the engine's frame length, which the noise
  // print's analysis takes over when it differs.
  void DrawAnalysis(HDC dc, const RECT& rect);

  CFFTMBFX* Engine() const { return engine; }
  // Input bytes of the start-up silence not yet read by the engine.
  int64_t PendingStartUpBytes() const { return startUpBytes; }

  int32_t dehisserOn = 0, denoiserOn = 0, filterOn = 0;
  int32_t dehisserWasOn = 0, denoiserWasOn = 0, filterWasOn = 0;

 private:
  CFFTMBFX* engine = nullptr;
  int64_t startUpBytes = 0;
};

// The noise-print analysis of a project range for one denoiser: its own
// engine reads the range and leaves the print of each channel in the
// denoiser's "NBQKanal1" and "NBQKanal2" and their average in its
// "Analysebuffer".
class CBlockFunNoiseAnalysis {
 public:
  explicit CBlockFunNoiseAnalysis(CAudioEffect* denoiser);
  ~CBlockFunNoiseAnalysis();
  CBlockFunNoiseAnalysis(const CBlockFunNoiseAnalysis&) = delete;
  CBlockFunNoiseAnalysis& operator=(const CBlockFunNoiseAnalysis&) = delete;

  // Frames `from` to `to` of the project's first track (both channels of a
  // stereo track, or its first two mono tracks) at FFT length `fftLength`
  // (type 2: 16384): averaged Hann-windowed magnitudes, the display range
  // following them. False when nothing could be analysed.
  bool AnalyseProjectRange(ProjektInfo* project, int32_t type, int32_t from, int32_t to, int32_t fftLength);
  void Start();
  void Stop();
  CFFTMBFX* Engine() const { return engine; }

 private:
  CFFTMBFX* engine = nullptr;
  bool started = false;
};

// The argument record of CBlockFunDynamics::ProcessBlock.
struct DynamicsBlockRequest {
  uint8_t* data = nullptr;
  int32_t length = 0;  // bytes
  CAudioEffect* effect = nullptr;
  int32_t sampleType = 0;  // 1 16-bit, 2 float
  int32_t format = 0;
  AudioChannelList* dataBuffer = nullptr;
};

// The declipper's look-ahead values: the one the effect reports and the
// one its preview room must allow.
void GetDeclipLookAhead(int32_t* reported, int32_t* room);

class CBlockFunDynamics {
 public:
  CBlockFunDynamics();
  ~CBlockFunDynamics();
  CBlockFunDynamics(const CBlockFunDynamics&) = delete;
  CBlockFunDynamics& operator=(const CBlockFunDynamics&) = delete;

  void BindHostEffect(CAudioEffect* effect);
  void RequestRestart();
  void Stop();
  // The declipper has no dialog: says so and answers 2.
  int32_t OpenDialog(void* parent, CAudioEffect* effect);
  void SetupPreview(int32_t mono);
  // Whether the next block of this format and channel-buffer count starts
  // the declipper processing anew.
  bool RestartPending(int32_t format, int32_t channelBuffers) const;
  int32_t ProcessBlock(DynamicsBlockRequest request);
  CFFTMBFX* Engine() const { return engine; }

 private:
  CFFTMBFX* engine = nullptr;
  int32_t bufferLength = 0;
};
