/*
 * Wraps a spectral engine for the noise and filter effects and another for the declipper, so that
 * a host can hand over audio block by block. In both wrappers a restart can be requested through a
 * flag in the engine's options, and ProcessBlock carries it out later: it stops the engine and
 * sets it up again before the block runs. Format, target pointers and sizes reach the engine
 * mostly through its run state, which therefore has to be filled before the engine is called.
 * Dialogs share the first wrapper's engine with the audio, and its busy flags hold back the
 * freeing of buffers.
 */
#include "dsp/blockfun/BlockFun.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

#include "audiofx/audioeffect/AEDataBuffer.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audio/midi/StudioBuffer.h"
#include "audio/mixer/MixerProject.h"
#include "core/system/Requesters.h"
#include "dsp/blockfun/DeclipEngine.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/SpectralDisplay.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "platform/win/WinTypes.h"

namespace {

constexpr int32_t kFrameLength = 2048;
constexpr int32_t kProcessNoiseReduction = 3;

bool IsStereoFormat(int32_t format) { return format == 6 || format == 7; }
bool IsFloatFormat(int32_t format) { return format == 5 || format == 7; }

}  // namespace

int32_t GetBlockFunFrameLength(CAudioEffect*) { return kFrameLength; }

// The length is in bytes. 4096 bytes are 512 frames in format 7 (halved for stereo, then divided
// by 4 for floats) and 1024 in format 6 (halved, then divided by 2 for 16-bit values).
int32_t BlockFunFrames(int32_t length, int32_t format) {
  const int32_t bytes = IsStereoFormat(format) ? length / 2 : length;
  return static_cast<int32_t>(static_cast<uint32_t>(bytes) >> (IsFloatFormat(format) ? 2 : 1));
}

CBlockFunDenoisDehiss::CBlockFunDenoisDehiss(int32_t frameLength)
    : engine(new CFFTMBFX(kEngineCompound, 1, 0, frameLength)) {}

CBlockFunDenoisDehiss::~CBlockFunDenoisDehiss() {
  Stop();
  delete engine;
}

// The three named slots are filled but still answer 0; 1 means that the effect became the
// parameters' override, which happens for any other name, such as the "ACCESS" that the dialog
// methods pass.
int32_t CBlockFunDenoisDehiss::BindEffect(const char* name, CAudioEffect* effect) {
  if (!effect || !engine || !name) return 0;
  if (!std::strcmp(name, "Dehisser")) {
    engine->m_pDehisserEffect = effect;
  } else if (!std::strcmp(name, "Denoiser")) {
    engine->m_pDenoiserEffect = effect;
  } else if (!std::strcmp(name, "FFTFilter")) {
    engine->m_pFFTFilterEffect = effect;
  } else {
    if (!engine->m_pParams) return 0;
    engine->m_pParams->OverrideEffect() = effect;
    return 1;
  }
  return 0;
}

// The engine keeps running here: only the flag is raised, for ProcessBlock to act on. The history
// blocks are resized at once, with a length of 0 when there is no frame setup.
void CBlockFunDenoisDehiss::RequestRestart() {
  if (!engine || !engine->m_pOptions) return;
  engine->m_pOptions->reinitialise = 1;
  const int32_t length = engine->m_pFrameSetup ? engine->m_pFrameSetup->frameLength : 0;
  engine->ResizeHistoryBlock(5, engine->m_pHistoryA, 0, length);
  engine->ResizeHistoryBlock(5, engine->m_pHistoryB, 0, length);
}

// keepSettings spares the current settings for one call only: it skips the whole reset and is
// cleared at the end, so the next call resets again.
void CBlockFunDenoisDehiss::ApplyDefaults(int32_t frameLength) {
  SpectralRunState* rs = engine ? engine->m_pRunState : nullptr;
  if (!rs) return;
  if (rs->keepSettings == 0) {
    engine->m_pFrameSetup->frameLength = frameLength;
    engine->m_pFrameSpectra->frameLength = frameLength;
    engine->m_pNoiseFrameSetup->frameLength = frameLength;
    engine->m_pFrameSpectra->switches[0] = engine->m_pFrameSpectra->switches[1] = 1;
    engine->m_pFrameSetup->one = 0;
    engine->m_pOptions->thresholdWord = -1000;
    rs->restart = 1;
    rs->realTime = 1;
    rs->inputLayout = 2;
    rs->startOffset = 0;
    rs->sampleCounter = 0;
    rs->outputFlag = 1;
    SpectralFrameSpectra* fs = engine->m_pFrameSpectra;
    fs->value = 0;
    // The analysis flags outlive the reset while the engine is started or a dialog holds it. On a
    // restart they are cleared only if the Stop before it went through.
    if (!engine->m_pOptions->started && rs->dialogHold == 0) {
      fs->analysisRequested = 0;
      fs->started = 0;
    }
    WolaState* w = engine->m_pBlockState;
    for (WolaChannel& c : w->channel) {
      c.rtWrite = c.rtRead = 0;
      c.rtWritePrev = c.rtReadPrev = 0;
      c.bytesWritten = c.bytesRead = 0;
    }
    w->frameCounter = 0;
    w->nRateCorrection = 0;
    for (DisplayCounter* d : {engine->m_pXfadeA, engine->m_pXfadeB}) *d = DisplayCounter{};
    for (DisplayCounter* d : {engine->m_pXfadeBufA, engine->m_pXfadeBufB, engine->m_pXfadeAux}) {
      d->CounterAccumulated = 0;
      d->cleared = 0;
      d->CounterFactor = 1.0f;
    }
    engine->m_pNoiseFrameSpectra->level = 1.0f;
    DenoiseCurves* dc = engine->m_pDenoiseCurves;
    dc->rise = 1;
    dc->fall = 10;
    dc->frequencyWidth = 1;
  }
  rs->realTime = 1;
  rs->keepSettings = 0;
}

// A second Start only raises the output flag again. On the first, the frame length reaches the
// spectra before the buffers are allocated, and the started flag is set last; Stop relies on it to
// know that there are frame buffers to free.
void CBlockFunDenoisDehiss::Start() {
  if (!engine || !engine->m_pRunState) return;
  SpectralRunState* rs = engine->m_pRunState;
  rs->outputFlag = 1;
  if (engine->m_pOptions->started) return;
  engine->m_pFrameSpectra->frameLength = engine->m_pFrameSetup->frameLength;
  engine->m_pFrameSpectra->started = 1;
  rs->sampleCounter = 0;
  rs->restart = 1;
  rs->bufferState = 0;
  engine->AllocateBuffers();
  engine->m_pDenoiseState->value = 0;
  engine->m_pOptions->started = 1;
}

// While a busy flag is set, Stop does nothing and the engine stays as it is, so on a started one a
// following Start allocates nothing either. stopOverride breaks through that once and is then
// cleared. The band buffers are freed even when the engine was not started.
void CBlockFunDenoisDehiss::Stop() {
  if (!engine || !engine->m_pOptions) return;
  SpectralOptions* o = engine->m_pOptions;
  if (!o->stopOverride && (o->busy[0] || o->busy[1] || o->busy[2])) return;
  engine->FreeBandBuffers();
  if (o->started) {
    engine->m_pFrameSpectra->started = 0;
    engine->FreeFrameBuffers();
    o->started = 0;
  }
  o->stopOverride = 0;
}

// The busy flag makes Stop refuse unless it is overridden, and dialogHold keeps ApplyDefaults from
// clearing the analysis flags, until EndDialogHold drops both. The answer is 1 even without an
// engine.
int32_t CBlockFunDenoisDehiss::BeginDialogHold() {
  if (!engine || !engine->m_pOptions) return 1;
  engine->m_pOptions->busy[1] = 1;
  engine->m_pFrameSetup->frameLength = GetBlockFunFrameLength(nullptr);
  engine->m_pFrameSpectra->frameLength = GetBlockFunFrameLength(nullptr);
  Start();
  engine->m_pRunState->outputFlag = 1;
  engine->m_pRunState->dialogHold = 1;
  return 1;
}

int32_t CBlockFunDenoisDehiss::EndDialogHold() {
  if (!engine || !engine->m_pOptions) return 1;
  engine->m_pRunState->dialogHold = 0;
  engine->m_pOptions->busy[1] = 0;
  return 1;
}

// No window opens here. After the hold has begun and ended, what remains is the bound effect and a
// started engine.
int32_t CBlockFunDenoisDehiss::OpenDenoiserDialog(void*, CAudioEffect* effect) {
  BindEffect("ACCESS", effect);
  BeginDialogHold();
  EndDialogHold();
  return 2;
}

int32_t CBlockFunDenoisDehiss::OpenDehisserDialog(void*, CAudioEffect* effect) {
  BindEffect("ACCESS", effect);
  return 2;
}

// Answers 2 when the engine is not there or busy, or when no dialog could be made, else the result
// of the modal run. oneShot is cleared ahead of these checks, so the caller finds it at 0 in each
// case.
int32_t CBlockFunDenoisDehiss::OpenFilterDialog(FilterDialogRequest* request, CAudioEffect* effect) {
  BindEffect("ACCESS", effect);
  if (request) request->oneShot = 0;
  if (!engine || !engine->m_pOptions || !engine->m_pFrameSetup) return 2;
  SpectralOptions* o = engine->m_pOptions;
  if (o->busy[1] || o->busy[0]) return 2;
  CSpectralDialogObject*& dialog = engine->m_pSpectralDialog;
  // A dialog of another layout is closed; one whose window stays is used.
  if (dialog && dialog->Variant() != kFilterDialogVariant) {
    if (dialog->HasWindow() && dialog->IsVisible()) dialog->SendOk();
    if (dialog->HasWindow()) dialog->DestroyDialogWindow();
    if (!dialog->HasWindow()) {
      delete dialog;
      dialog = nullptr;
    }
  }
  if (!dialog) dialog = MakeSpectralDialog(kFilterDialogVariant, GetMixerProject(), engine);
  if (!dialog) return 2;
  engine->m_pFrameSetup->filterDialog[0] = 1;
  if (request) {
    dialog->TakeRequestValues(request->first, request->second);
    engine->m_nDialogResult = request->dialogResult;
    if (request->project) *request->project = dialog->Project();
  }
  // Defaults go only to an engine at rest, so that opening the dialog does not reset one that is
  // already started.
  if (!o->started) {
    ApplyDefaults(kFrameLength);
    Start();
  }
  return engine->RunDialogModal(dialog, &engine->m_pSpectralDialog);
}

CSpectralNoiseCompanion* CBlockFunDenoisDehiss::GetNoiseDialog() const {
  return engine ? engine->m_pNoiseDialog : nullptr;
}

void CBlockFunDenoisDehiss::ReleaseDialogProject() {
  if (CSpectralNoiseCompanion* dialog = GetNoiseDialog()) dialog->ReleaseProject();
}

void CBlockFunDenoisDehiss::DrawAnalysis(HDC dc, const RECT& rect) {
  if (!engine || !dc || !engine->m_pFrameSetup) return;
  const int32_t N = engine->m_pFrameSetup->frameLength;
  if (engine->m_pNoiseFrameSetup && engine->m_pNoiseFrameSetup->frameLength != N)
    engine->m_pNoiseFrameSetup->frameLength = N;
  // The classic view draws at its own resolution: the one given here.
  if (SpectrumViewRecords* view = engine->ViewRecords(); view && N > 0) view->classic.Resolution = N;
  const int32_t area[4] = {rect.left, rect.top, rect.right, rect.bottom};
  engine->SetClassicViewRect(area);
  engine->DrawClassicSpectra(rect.left, rect.right, dc, N, 5000.0f, 1);
}

// Runs one block through the noise reduction into the given targets; -2 without an engine, else 1.
// The channel count comes from the data buffer, else from bufferCount when there is a channel
// table, else from whether data is set. Taking the barrier lock and letting it go at once waits
// for a current holder before the block goes on.
int32_t CBlockFunDenoisDehiss::ProcessBlock(uint8_t* data, int32_t length, CAudioEffect* owner, int32_t,
                                            int32_t format, int32_t loopValue, float** channelTable,
                                            int32_t restart, int32_t mono, int32_t bufferCount,
                                            AudioChannelList* dataBuffer) {
  int32_t c = dataBuffer ? dataBuffer->count : (channelTable ? bufferCount : (data ? 1 : 0));
  if (!engine || !engine->m_pOptions || !engine->m_pRunState) return -2;
  SpectralRunState* rs = engine->m_pRunState;
  engine->m_pBlockState->transformMode = 0;
  if (owner) engine->m_pInputEffect = owner;
  if (c < 1) c = 1;
  // A new channel count or layout raises both restart signals, since it depends on the channel
  // table which of them counts further down.
  if (c != engine->m_nChannels || mono != engine->m_nInterleave) {
    Stop();
    for (int16_t*& d : rs->dest16) d = nullptr;
    for (float*& d : rs->destFloat) d = nullptr;
    engine->m_nChannels = c;
    engine->m_nInterleave = mono;
    engine->m_pOptions->reinitialise = 1;
    restart = 1;
  }
  { std::lock_guard<std::mutex> barrier(SpectralBarrierLock()); }
  // The start-up run throws away as many frames as it reads of silence
  // ahead of the input, so the block comes out exactly the latency late.
  std::function<int32_t(uint8_t*, int32_t)> input = engine->m_stagedInput;
  // Puts the original input back on every way out. Without it the next block would wrap this
  // block's wrapper, one layer more each time.
  struct Restore {
    CFFTMBFX* engine;
    std::function<int32_t(uint8_t*, int32_t)> input;
    ~Restore() { engine->m_stagedInput = input; }
  } restore{engine, input};
  // Feeds silence until startUpBytes is used up, then real input. With 1000 bytes left and 1500
  // asked for, 1000 are zeroed and 500 come from the staged input, or from the bound effect when
  // nothing is staged. A negative answer is passed on as it is.
  engine->m_stagedInput = [this, input](uint8_t* buffer, int32_t bytes) {
    const int32_t silent = static_cast<int32_t>(std::min<int64_t>(startUpBytes, bytes));
    std::memset(buffer, 0, static_cast<size_t>(silent));
    startUpBytes -= silent;
    if (silent == bytes) return bytes;
    const int32_t rest = input ? input(buffer + silent, bytes - silent)
                               : PullSpectralInput(engine->m_pInputEffect, buffer + silent, bytes - silent, false);
    return rest < 0 ? rest : bytes;
  };
  const int32_t F = GetBlockFunFrameLength(owner);
  const int32_t ch = mono ? 1 : 2;
  engine->m_pXfadeA->CounterUnit = engine->m_pXfadeB->CounterUnit = ch * 16 * F / 2;
  engine->m_pXfadeBufA->CounterUnit = engine->m_pXfadeBufB->CounterUnit = ch * 4 * F / 2;
  engine->m_pXfadeAux->CounterUnit = ch * 16 * F / 2;
  int32_t fixedPart = 0, framePart = 0;
  GetFrameLatencyParts(engine->m_pFrameSetup->windowCode, F, &fixedPart, &framePart);
  const int32_t frames = BlockFunFrames(length, format);
  // A staged block is read in its own format; an effect's input pull gives 16-bit values.
  rs->sourceIsFloat = input && IsFloatFormat(format) ? 1 : 0;
  rs->outputAsFloat = IsFloatFormat(format) ? 1 : 0;
  // Without a channel table the engine's own flag replaces the caller's restart argument; with
  // one, the argument decides.
  if (!channelTable) restart = engine->m_pOptions->reinitialise;
  // Stop has to come first, because Start returns early on an engine that is still started and
  // would allocate nothing.
  if (restart) {
    Stop();
    ApplyDefaults(kFrameLength);
    Start();
    engine->ResetDenoiseExtra(engine->m_pDenoiseExtra);
    for (int16_t*& d : rs->dest16) d = nullptr;
    for (float*& d : rs->destFloat) d = nullptr;
    // The start-up run: the pipeline runs once over its start-up state with
    // nothing bound, so that the block that follows comes out of a filled
    // pipeline. What it pulls it gives out, so the delay stays the latency.
    rs->valuesPerCall = ch * framePart;
    // This is the silence for the start-up run, in the source's value size: stereo with a
    // framePart of 1024 takes 2 * 1024 * 4 = 8192 bytes for floats and 4096 for 16-bit values.
    // sourceIsFloat has to be settled before this line.
    startUpBytes = static_cast<int64_t>(ch) * framePart * (rs->sourceIsFloat ? 4 : 2);
    engine->ProcessSpectralBlocks(nullptr, nullptr, kProcessNoiseReduction, 1, nullptr, 0, ch, 0, 0, 0, ch, ch, 0,
                                  2, restart, nullptr);
    engine->m_pOptions->reinitialise = 0;
  }
  rs->dest16.assign(static_cast<size_t>(c), nullptr);
  rs->destFloat.assign(static_cast<size_t>(c), nullptr);
  const bool isFloat = IsFloatFormat(format);
  for (int32_t i = 0; i < c; ++i) {
    uint8_t* target = nullptr;
    // A data buffer yields one target, its channel or else data, and the slots after the first
    // stay null; a channel table fills every slot.
    if (dataBuffer) target = i == 0 ? (dataBuffer->channel ? dataBuffer->channel : data) : nullptr;
    else if (channelTable) target = reinterpret_cast<uint8_t*>(channelTable[i]);
    else if (i == 0) target = data;
    if (isFloat) rs->destFloat[static_cast<size_t>(i)] = reinterpret_cast<float*>(target);
    else rs->dest16[static_cast<size_t>(i)] = reinterpret_cast<int16_t*>(target);
  }
  // A start-up run leaves its own count here, so it is set anew for the block: 512 stereo frames
  // are 1024 values.
  rs->valuesPerCall = ch * frames;
  engine->ProcessSpectralBlocks(nullptr, nullptr, kProcessNoiseReduction, 1, nullptr, 0, ch, 0, 0, 0, ch, ch, 0, 2,
                                0, isFloat ? reinterpret_cast<void*>(static_cast<intptr_t>(loopValue)) : nullptr);
  rs->framesOfLastBlock = frames;
  return 1;
}

// The declipper's wrapper.

void GetDeclipLookAhead(int32_t* reported, int32_t* room) {
  if (reported) *reported = 600;
  if (room) *room = 4000;
}

namespace {
// The declipper effect's type id: only its host gets the declipper's link.
constexpr int32_t kDeclipperType = 193;
}  // namespace

// The first block starts a run.
CBlockFunDynamics::CBlockFunDynamics() : engine(new CFFTMBFX(kEngineDeclipper, 1, 0, kFrameLength)) {
  RequestRestart();
}

CBlockFunDynamics::~CBlockFunDynamics() {
  Stop();
  delete engine;
}

// A null effect leaves the present links alone. An effect of another type still becomes the host
// but clears the declipper link, which turns the meters off and makes SetupPreview choose the
// longer look-ahead.
void CBlockFunDynamics::BindHostEffect(CAudioEffect* effect) {
  if (!effect || !engine) return;
  engine->m_pHostEffect = effect;
  engine->m_pDeclipper = effect->GetTypeId() == kDeclipperType ? effect : nullptr;
  // A declipper shows its meters as parameters: they are measured for it.
  if (DeclipMeterRecord* meters = DeclipMeters(engine)) meters->levels.active = engine->m_pDeclipper ? 1 : 0;
  if (engine->m_pParams) engine->m_pParams->OverrideEffect() = effect;
}

void CBlockFunDynamics::RequestRestart() {
  if (engine && engine->m_pOptions) engine->m_pOptions->declipReinitialise = 1;
}

void CBlockFunDynamics::Stop() {
  if (engine) engine->FreeDeclipBuffers();
}

int32_t CBlockFunDynamics::OpenDialog(void*, CAudioEffect*) {
  ShowMessage("Sorry, there is no user interface available for this effect.");
  return 2;
}

// The preview is 600 with a linked declipper, else 4000. In stereo with a studio buffer size of up
// to 2051, bufferLength is 2 * 2048 + 6 = 4102, which makes lengthA 4102 + 2 * 11048 = 26198 and
// lengthB 26202.
void CBlockFunDynamics::SetupPreview(int32_t mono) {
  if (!engine || !engine->m_pDeclipHistory || !engine->m_pOfflineTable) return;
  int32_t reported = 0, room = 0;
  GetDeclipLookAhead(&reported, &room);
  const int32_t preview = engine->m_pDeclipper ? reported : room;
  engine->m_pDeclipHistory->previewLength = preview;
  const int32_t ch = mono ? 1 : 2;
  bufferLength = std::max(ch * GetStudioBufferSize(), kFrameLength * ch + 6);
  const int32_t d = bufferLength + 11048 * ch;
  engine->m_pOfflineTable->lengthA = d;
  engine->m_pOfflineTable->lengthB = d + 4;
  engine->AllocateDeclipBuffers();
}

// Applies ProcessBlock's tests for the pending flag, the channel count and the layout, but changes
// nothing, so it can be asked before a block is handed over.
bool CBlockFunDynamics::RestartPending(int32_t format, int32_t channelBuffers) const {
  if (!engine || !engine->m_pOptions) return false;
  const int32_t mono = IsStereoFormat(format) ? 0 : 1;
  return engine->m_pOptions->declipReinitialise || channelBuffers != engine->m_nChannels ||
         mono != engine->m_nInterleave;
}

int32_t CBlockFunDynamics::ProcessBlock(DynamicsBlockRequest r) {
  const int32_t c = r.dataBuffer ? r.dataBuffer->count : (r.data ? 1 : 0);
  if (!engine || !engine->m_pOptions || !engine->m_pRunState) return 1;
  SpectralOptions* o = engine->m_pOptions;
  if (r.effect && r.effect != engine->m_pHostEffect) BindHostEffect(r.effect);
  bool changed = false;
  if (o->previewCheck && !o->declipReinitialise && engine->m_pOfflineTable && engine->m_pDeclipper) {
    // Works back from the lengths that SetupPreview chose: with its stereo figures the room is
    // (26202 - 4102 - 14100) / 2 = 4000, just enough for the 4000 needed.
    const int32_t room = (engine->m_pOfflineTable->lengthB - bufferLength - 14100) / 2;
    int32_t reported = 0, needed = 0;
    GetDeclipLookAhead(&reported, &needed);
    if (needed > room) {
      o->declipReinitialise = 1;
    } else {
      // The buffers are large enough, so the new preview length only restarts the run; Stop and
      // SetupPreview are left out unless the channels changed too.
      engine->m_pDeclipHistory->previewLength = reported;
      changed = true;
    }
  }
  const int32_t mono = IsStereoFormat(r.format) ? 0 : 1;
  SpectralRunState* rs = engine->m_pRunState;
  if (c != engine->m_nChannels || mono != engine->m_nInterleave) {
    Stop();
    engine->m_nChannels = c;
    engine->m_nInterleave = mono;
    o->declipReinitialise = 1;
  }
  const bool restart = o->declipReinitialise || changed;
  if (o->declipReinitialise) {
    Stop();
    SetupPreview(engine->m_nInterleave);
  }
  const int32_t frames = BlockFunFrames(r.length, r.format);
  const bool isFloat = IsFloatFormat(r.format);
  // There is at least one slot, because slot 0 is written below even when c is 0.
  rs->dest16.assign(static_cast<size_t>(std::max(c, 1)), nullptr);
  rs->destFloat.assign(static_cast<size_t>(std::max(c, 1)), nullptr);
  uint8_t* target = r.dataBuffer && r.dataBuffer->channel ? r.dataBuffer->channel : r.data;
  if (isFloat) rs->destFloat[0] = reinterpret_cast<float*>(target);
  else rs->dest16[0] = reinterpret_cast<int16_t*>(target);
  engine->ProcessDeclipBlock(isFloat ? 1 : 0, restart ? 1 : 0, frames);
  o->declipReinitialise = 0;
  o->previewCheck = 0;
  const DeclipMeterRecord* meters = DeclipMeters(engine);
  // Parameters 10 and 12 follow this block's levels, while 11, 13 and 14 are only ever raised here
  // and so hold the highest value until something else lowers them. After outputs of -6, -3 and
  // -9, parameter 13 stands at -3 if it began below that.
  if (r.effect && meters && meters->levels.active) {
    CAudioEffect* e = r.effect;
    e->SetParameterValueById(10, meters->inputDb, false, false);
    if (e->GetParameterValueById(11) < e->GetParameterValueById(10))
      e->SetParameterValueById(11, e->GetParameterValueById(10), false, false);
    const float output = meters->levels.overallDb;
    e->SetParameterValueById(12, output, false, false);
    if (e->GetParameterValueById(13) < output) e->SetParameterValueById(13, output, false, false);
    if (meters->clippingDb > e->GetParameterValueById(14)) e->SetParameterValueById(14, meters->clippingDb, false, false);
  }
  return 1;
}
