/*
 * Stretches the audio of one project into another by a time factor and finds the beat markers this
 * needs. StretchObjectTempo resets the core and then tries one engine setup after another until a
 * run reports success, with a plain track stretch as the last resort. A run pulls stereo float
 * frames from the source tracks, passes them through the engine block by block and writes the
 * result to the destination tracks. Settings travel in the one shared TempoCore and not as
 * arguments, so a setup must come before each adaption and two runs must not overlap.
 */
#include "dsp/tempo/TempoCore.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmAnalysis.h"
#include "dsp/tempo/EngineState.h"
#include "dsp/tempo/OnsetDetector.h"
#include "model/edit/BeatMarkers.h"
#include "model/edit/PlainStretch.h"
#include "model/media/WaveformOverview.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kStringResampling = 1545;
constexpr int32_t kTempoCoreSmoothing = 2;  // the phase vocoder's frame: N 1024, overlap 4

// Decides how samples are read and written: 1 and 2 are integer samples, and whatever matches
// neither is handled as 4-byte float.
int32_t WidthOf(const SampleInfo* track) {
  if (track->si_BytesPerElement == 1 || track->si_Bits == 8) return 1;
  if (track->si_BytesPerElement == 2 || track->si_Bits == 16) return 2;
  return 4;
}

SampleInfo* CoreFirstTrack(ProjektInfo* project) {
  if (!project || project->pi_SampleInfos <= 0) return nullptr;
  return reinterpret_cast<SampleInfo*>(GetHead(&project->pi_SampleInfoList));
}

SampleInfo* CoreNextTrack(SampleInfo* track) {
  return track ? reinterpret_cast<SampleInfo*>(GetSucc(&track->si_MinNode)) : nullptr;
}

// Elements [start, start + count) of a track as floats (full scale 1.0).
void ReadTrack(SampleInfo* track, int64_t start, int64_t count, float* out) {
  // Silence comes first, so frames past the track's end, or a pointer that could not be made, read
  // as zeros. The engine can thus pull beyond the source.
  std::fill(out, out + count, 0.0f);
  const int64_t available = std::min<int64_t>(count, track->si_Length - start);
  if (available <= 0 || start < 0) return;
  const int32_t width = WidthOf(track);
  VPointer* p = CreateVPointer(track, static_cast<int32_t>(start), VP_READ, width, __FILE__, __LINE__);
  if (!p) return;
  int64_t done = 0;
  while (done < available) {
    // Elements are taken in runs as the pointer offers them. The minimum of 1 keeps the loop
    // moving when it reports no run.
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(std::max(VPointerRun(p), 1), available - done));
    if (width == 2) {
      const int16_t* d = VPointerData<int16_t>(p);
      // Dividing by 32768 maps 16384 to 0.5 and the lowest value to exactly -1.0.
      for (int32_t i = 0; i < run; ++i) out[done + i] = d[i] / 32768.0f;
    } else if (width == 1) {
      const int8_t* d = VPointerData<int8_t>(p);
      for (int32_t i = 0; i < run; ++i) out[done + i] = d[i] / 128.0f;
    } else {
      const float* d = VPointerData<float>(p);
      std::copy(d, d + run, out + done);
    }
    done += run;
    VPointerSkip(p, run);
  }
  FreeVPointer(p, __FILE__, __LINE__);
}

// The stride picks one channel out of interleaved input: 2 takes every other value, 1 takes them
// all. What would go past the track's end is dropped, so callers may deliver more than fits.
void WriteTrack(SampleInfo* track, int64_t start, int64_t count, const float* in, int32_t stride) {
  const int64_t room = std::min<int64_t>(count, track->si_Length - start);
  if (room <= 0 || start < 0) return;
  const int32_t width = WidthOf(track);
  VPointer* p = CreateVPointer(track, static_cast<int32_t>(start), VP_WRITE, width, __FILE__, __LINE__);
  if (!p) return;
  int64_t done = 0;
  while (done < room) {
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(std::max(VPointerRun(p), 1), room - done));
    for (int32_t i = 0; i < run; ++i) {
      const float v = in[(done + i) * stride];
      if (width == 2) {
        // Full scale 1.0 scales to 32768, one more than 16 bits can hold, and is limited to 32767.
        VPointerData<int16_t>(p)[i] = static_cast<int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L));
      } else if (width == 1) {
        VPointerData<int8_t>(p)[i] = static_cast<int8_t>(std::clamp(std::lrint(v * 128.0f), -128L, 127L));
      } else {
        VPointerData<float>(p)[i] = v;
      }
    }
    done += run;
    VPointerSkip(p, run);
  }
  FreeVPointer(p, __FILE__, __LINE__);
}

// The tracks of one side of an adaption: one stereo track, two mono tracks
// (left and right) or one mono track.
struct TrackPair {
  // Null when the project has no track; RunChannels then gives up with 0.
  SampleInfo* tp_First = nullptr;
  SampleInfo* tp_Second = nullptr;
  int32_t tp_Stereo = 0;  // 1: tp_First is interleaved stereo
};

TrackPair TracksOfProject(ProjektInfo* project) {
  TrackPair pair;
  pair.tp_First = CoreFirstTrack(project);
  if (!pair.tp_First) return pair;
  pair.tp_Stereo = pair.tp_First->si_Channels == 2;
  // A second track is looked for only beside a mono first one. With a stereo first track, further
  // tracks take no part in the adaption.
  if (!pair.tp_Stereo && project->pi_SampleInfos >= 2) pair.tp_Second = CoreNextTrack(pair.tp_First);
  return pair;
}

// The engine's input: stereo float frames of the source tracks.
struct SourceChain {
  TrackPair sc_Tracks;
  int64_t sc_Frames = 0;
  // Kept between calls so that the buffers are not allocated anew for each pull.
  std::vector<float> sc_Left, sc_Right;
  // Static so that it fits scs_Fill, with the chain arriving as the context. It always reports 1,
  // since a pull beyond the source simply delivers silence.
  static int32_t Fill(void* context, void* destination, int32_t bytes, int32_t position) {
    auto* self = static_cast<SourceChain*>(context);
    auto* out = static_cast<float*>(destination);
    // A frame is two floats of 4 bytes each, so 8 bytes.
    const int32_t frames = bytes / 8;
    if (self->sc_Tracks.tp_Stereo) {
      // Track positions count elements and not frames, hence the doubling: frame 100 starts at
      // element 200.
      ReadTrack(self->sc_Tracks.tp_First, int64_t{position} * 2, int64_t{frames} * 2, out);
      return 1;
    }
    self->sc_Left.resize(static_cast<size_t>(frames));
    ReadTrack(self->sc_Tracks.tp_First, position, frames, self->sc_Left.data());
    // Without a second track the right channel reads the left one's data, so mono sounds the same
    // on both sides.
    const float* right = self->sc_Left.data();
    if (self->sc_Tracks.tp_Second) {
      self->sc_Right.resize(static_cast<size_t>(frames));
      ReadTrack(self->sc_Tracks.tp_Second, position, frames, self->sc_Right.data());
      right = self->sc_Right.data();
    }
    for (int32_t f = 0; f < frames; ++f) {
      out[2 * f] = self->sc_Left[static_cast<size_t>(f)];
      out[2 * f + 1] = right[f];
    }
    return 1;
  }
};

void WriteFrames(const TrackPair& tracks, int64_t position, int32_t frames, const float* block) {
  if (!tracks.tp_First) return;
  if (tracks.tp_Stereo) {
    WriteTrack(tracks.tp_First, position * 2, int64_t{frames} * 2, block, 1);
    return;
  }
  // A single mono destination track receives the left channel alone; the right one is not mixed
  // in.
  WriteTrack(tracks.tp_First, position, frames, block, 2);
  if (tracks.tp_Second) WriteTrack(tracks.tp_Second, position, frames, block + 1, 2);
}

// One row assigns a kind the five core settings that ApplyKind writes.
struct KindRow {
  int32_t kind, analysisObject, onsetMode, analysis, mode, fade;
};
// Kind 1 has no row here, so a setup with it keeps the settings that were in force.
constexpr KindRow kSetupKinds[] = {
    {2, 3, 3, 2, 2, 1}, {3, 0, 0, 1, 0, 0}, {4, 3, 3, 2, 3, 1}, {5, 4, 4, 1, 4, 0}, {6, 6, 6, 1, 6, 0},
};
// These rows are applied at the start of an adaption and replace what the setup chose: kind 5 gets
// analysis object 4 from the setup but 1 from here. Kind 3 is the one with analysis object 0,
// which makes CheckBeatMarkerGaps really measure the gaps.
constexpr KindRow kAdaptKinds[] = {
    {1, 1, 1, 1, 1, 0}, {2, 2, 2, 0, 2, 0}, {3, 0, 0, 1, 0, 0}, {4, 3, 3, 2, 3, 1}, {5, 1, 1, 1, 4, 0}, {6, 1, 6, 1, 6, 0},
};

template <size_t N>
void ApplyKind(const KindRow (&rows)[N], int32_t kind) {
  TempoCore& core = GetTempoCore();
  for (const KindRow& row : rows) {
    if (row.kind != kind) continue;
    core.tc_AnalysisObjectKind = row.analysisObject;
    core.tc_OnsetMode = row.onsetMode;
    core.tc_AnalysisKind = row.analysis;
    core.tc_EngineMode = row.mode;
    core.tc_FadeShape = row.fade;
  }
}

// The block loop: h frames of output per iteration until the source is
// through, written into the destination tracks.
int32_t RunTempoBlocks(const TrackPair& source, const TrackPair& destination, int64_t frames) {
  TempoCore& core = GetTempoCore();
  // RunChannels sets the block length to twice kTempoCoreDspBlock, so h equals the block size that
  // TempoBlockCount divides by. The two must stay in step, or the loop makes too few or too many
  // frames.
  const int32_t h = core.tc_BlockLength / 2;
  const int32_t blocks = TempoBlockCount(frames, core.tc_TimeRatio);
  core.tc_BlockCount = blocks;
  core.tc_Iterations = 0;
  SourceChain chain;
  chain.sc_Tracks = source;
  chain.sc_Frames = frames;
  StretchChainSource pull;
  pull.scs_Fill = &SourceChain::Fill;
  // The engine gets pointers to pull and, through it, to chain. Both are locals, so the engine
  // state must be finished before this function returns.
  pull.scs_Context = &chain;
  auto state = std::make_unique<TSPSEngineState>();
  ConstructTSPSEngineState(state.get(), &pull, 2 * h + 40000);
  state->es_Settings.eri_SampleRate = core.tc_SampleRate;
  state->es_Settings.eri_GrainBase = 900;
  // The voice kind lays its grains by pitch marks, the segment kinds cut at
  // the onsets they find; a kind of no engine mode splices grains.
  const int32_t mode = core.tc_EngineMode >= STRETCH_MODE_SEGMENT_COPY && core.tc_EngineMode <= STRETCH_MODE_SEGMENT_PROCESS
                           ? core.tc_EngineMode
                           : STRETCH_MODE_SOLA;
  const bool segments = mode == STRETCH_MODE_SEGMENT_COPY || mode == STRETCH_MODE_SEGMENT_PROCESS;
  // Reads as three cases: 2 for the voice mode, 1 for a segment mode or analysis kind 1, and 0 for
  // the rest.
  state->es_AnalysisKind = mode == STRETCH_MODE_VOICE ? 2 : segments || core.tc_AnalysisKind == 1 ? 1 : 0;
  ResetEngineRun(state.get(), mode, core.tc_TimeRatio, static_cast<int32_t>(frames));
  state->es_StartTemplate.sp_PvSizeIndex = kTempoCoreSmoothing;
  std::vector<float> block(static_cast<size_t>(h) * 2);
  StartProgress(0, blocks, kStringResampling, 0, 0, 0);
  int64_t output = 0;
  // A stop request takes effect between two blocks. The result is 1 even then, so a cancelled run
  // does not set off the next fallback. Blocks beyond the destination's length do no harm, because
  // WriteTrack cuts them off.
  for (int32_t b = 0; b <= blocks && TempoCoreContinueFlag().load() == 1; ++b) {
    SetProgress(b, 0);
    ProcessEngineBlock(state.get(), block.data(), h);
    WriteFrames(destination, output, h, block.data());
    output += h;
    ++core.tc_Iterations;
  }
  EndProgress();
  DestructTSPSEngineState(state.get());
  return 1;
}

// Runs the engine only for 16-bit and float destinations. An 8-bit one yields 0, which sends
// StretchObjectTempo on to its next step and finally to PlainStretch.
int32_t RunChannels(ProjektInfo* source, ProjektInfo* destination) {
  const TrackPair from = TracksOfProject(source);
  const TrackPair to = TracksOfProject(destination);
  if (!from.tp_First || !to.tp_First) return 0;
  const int32_t width = WidthOf(to.tp_First);
  int32_t result = 0;
  if (width == 2 || width == 4) {
    GetTempoCore().tc_BlockLength = 2 * kTempoCoreDspBlock;
    FillBeatRaster();
    result = RunTempoBlocks(from, to, source->pi_Size);
  }
  UpdateProjektOverviewRange(destination, 0, destination->pi_Size);
  // One above the source's count, so the two projects do not pass for the same state.
  SetProjektChangeCount(destination, GetProjektChangeCount(source) + 1);
  SetHasProjektFile(destination, false);
  return result;
}

// One analysis-only pass over [from, to) of the source: its onsets become
// BEAT markers of the core's destination.
int32_t RunBeatAnalysisPass(const TrackPair& source, int32_t from, int32_t to) {
  TempoCore& core = GetTempoCore();
  // Each step reads 800 frames more than it reports in ob_Frames, so the block holds real audio
  // past its own end.
  constexpr int32_t kStep = 16000;
  SourceChain chain;
  chain.sc_Tracks = source;
  auto detector = std::make_unique<OnsetDetector>();
  ResetOnsetDetector(detector.get(), core.tc_OnsetMode);
  // Like the detector, this list outlives the single block, so that onsets can be judged against
  // those of earlier blocks.
  std::vector<int32_t> recent(kRecentOnsets, 0);
  std::vector<float> block(static_cast<size_t>(kStep + 800) * 2);
  // Only an upper bound, as the loop also ends at the span's end: 40000 frames allow 5 blocks but
  // take 3, the last with 8000 frames.
  const int32_t blocks = (to - from) / kStep + 3;
  StartProgress(0, blocks, kStringResampling, 0, 0, 0);
  bool first = true;
  for (int32_t b = 0, a = from; b < blocks && a < to && TempoCoreContinueFlag().load() == 1; ++b, a += kStep) {
    SetProgress(b, 0);
    SourceChain::Fill(&chain, block.data(), (kStep + 800) * 8, a);
    OnsetBlock onsets;
    onsets.ob_FloatStereo = block.data();
    onsets.ob_Frames = std::min(kStep, to - a);
    onsets.ob_Position = a;
    onsets.ob_FirstBlock = first ? 1 : 0;
    onsets.ob_Origin = from;
    onsets.ob_Sensitivity = core.tc_OnsetSensitivity;
    onsets.ob_MarkerSwitch = 1;
    onsets.ob_Project = core.tc_Destination;
    onsets.ob_LastMarkerPosition = to;
    onsets.ob_Recent = recent.data();
    DetectOnsets(detector.get(), &onsets);
    first = false;
  }
  EndProgress();
  return 1;
}

// Pairs the tracks by their order and stops when either project runs out of them. The sample width
// of the source track picks the routine.
void PlainStretch(ProjektInfo* source, ProjektInfo* destination, double factor) {
  SampleInfo* to = CoreFirstTrack(destination);
  int32_t index = 0;
  for (SampleInfo* from = CoreFirstTrack(source); from && to; from = CoreNextTrack(from), to = CoreNextTrack(to), ++index) {
    if (WidthOf(from) == 1) {
      StretchTrack8(from, to, index, destination->pi_SampleInfos, factor);
    } else {
      StretchTrack16(from, to, index, destination->pi_SampleInfos, factor);
    }
  }
  UpdateProjektOverviewRange(destination, 0, destination->pi_Size);
  SetProjektChangeCount(destination, GetProjektChangeCount(source) + 1);
  SetHasProjektFile(destination, false);
}

}  // namespace

// Created on first use and shared by all callers. Access to its fields is not locked.
TempoCore& GetTempoCore() {
  static TempoCore core;
  return core;
}

// 1 lets the block loops go on and 0 stops them. An adaption sets it to 1 at its start, so a stop
// raised earlier does not reach it.
std::atomic<int32_t>& TempoCoreContinueFlag() {
  static std::atomic<int32_t> flag{1};
  return flag;
}

// 1 while beat markers are being detected; the adaptions do not set it.
std::atomic<int32_t>& TempoCoreBusyFlag() {
  static std::atomic<int32_t> flag{0};
  return flag;
}

int32_t TempoBlockCount(int64_t frames, double timeRatio) {
  // The quotient is cut to whole blocks, and the 4 extra ones cover the lost fraction and leave
  // the engine room to deliver its tail.
  const int64_t b = static_cast<int64_t>(static_cast<double>(frames) * timeRatio / kTempoCoreDspBlock) + 4;
  return static_cast<int32_t>(std::max<int64_t>(b, 1));
}

// True for factors close to 1, both limits excluded: 1.004 counts as too small, 1.01 does not.
bool IsTempoFactorTooSmall(double factor) { return factor > 0.9963 && factor < 1.0042; }

void ResetTempoCore(ProjektInfo* source, ProjektInfo* destination) {
  TempoCore& core = GetTempoCore();
  // Assigning a fresh core also drops saved markers, the beat raster and the settings of the last
  // kind, so this has to come before SetupTempoCore.
  core = TempoCore{};
  core.tc_Source = source;
  core.tc_Destination = destination;
  core.tc_BlockState = 1;
  core.tc_DefaultGrainLength = 900;
  core.tc_BlockLength = 16000;
  core.tc_OnsetSensitivity = 50.0f;
  core.tc_MarkerCapacity = kTempoCoreMarkerCapacity;
}

void SetupTempoCore(ProjektInfo* source, ProjektInfo* destination, double tempoFactor, double secondFactor,
                    int32_t kind) {
  TempoCore& core = GetTempoCore();
  core.tc_TimeRatio = tempoFactor;
  core.tc_SecondFactor = secondFactor;
  core.tc_Kind = kind;
  core.tc_BlockState = 1;
  ApplyKind(kSetupKinds, kind);
  core.tc_OnsetSensitivity = 50.0f;
  // Falls back to 44100 when there is no source or it carries no rate.
  core.tc_SampleRate = source && source->pi_Periods > 0 ? source->pi_Periods : 44100;
  core.tc_Source = source;
  core.tc_Destination = destination;
}

// Takes the time ratio from the core, so SetupTempoCore must have stored the factor before.
// Returns 0 when nothing was written by the engine.
int32_t AdaptTempo(ProjektInfo* source, ProjektInfo* destination, int32_t kind) {
  TempoCoreContinueFlag().store(1);
  ApplyKind(kAdaptKinds, kind);
  return RunChannels(source, destination);
}

int32_t AdaptTempoLocked(ProjektInfo* source, ProjektInfo* destination) {
  TempoCoreContinueFlag().store(1);
  ApplyKind(kAdaptKinds, 3);
  // Checked after ApplyKind because the answer depends on the analysis object kind it sets. With
  // uneven markers the function ends before any audio is written.
  if (!CheckBeatMarkerGaps()) return 0;
  return RunChannels(source, destination);
}

void FreeTempoGlobalBuffers() {
  TempoCore& core = GetTempoCore();
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<int32_t>().swap(core.tc_SavedMarkers);
  core.tc_SavedCount = 0;
}

// Kinds 1 and 4 go to the BPM analysis, the others to the onset pass. The new markers land in the
// core's destination, while the argument only receives the count, so the core must be set up
// first.
void DetectBeatMarkers(ProjektInfo* source, ProjektInfo* destination, int32_t kind, int32_t value, const int32_t* from,
                       const int32_t* to, int32_t limit) {
  (void)value;
  (void)limit;
  if (!source) return;
  TempoCore& core = GetTempoCore();
  int32_t start = from && *from >= 0 ? *from : 0;
  // A missing end, or one past the source, means the end of the source.
  int32_t end = to && *to <= source->pi_Size ? *to : source->pi_Size;
  TempoCoreContinueFlag().store(1);
  if (kind == 1 || kind == 4) {
    RunBeatAnalysis(source, start, end, kind);
    if (destination) destination->pi_BeatMarkers = CountBeatMarkers(destination, 0);
    return;
  }
  ProjektInfo* sizeOf = core.tc_Source ? core.tc_Source : source;
  // Old markers go before new ones are found; kind 2 clears them even when no destination was
  // passed.
  if (core.tc_Destination && (kind == 2 || destination))
    DeleteCursorEntriesInRange(core.tc_Destination, 0, sizeOf->pi_Size, nullptr, true);
  if (kind == 0) {
    // Kind 0 puts markers on both ends of the span, so the raster has its limits even if no onset
    // is found.
    AddCoreBeatMarker(start);
    AddCoreBeatMarker(end);
  }
  TempoCoreBusyFlag().store(1);
  const TrackPair tracks = TracksOfProject(source);
  if (tracks.tp_First && end > start) RunBeatAnalysisPass(tracks, start, end);
  FillBeatRaster();
  TempoCoreBusyFlag().store(0);
  TempoCoreContinueFlag().store(1);
  if (destination) destination->pi_BeatMarkers = CountBeatMarkers(destination, 0);
}

// Works in two passes: the first finds where the music starts, the second looks for beats from
// there. A span starting later than 0 skips the first pass, and kind 4 ends after it.
int32_t RunBeatAnalysis(ProjektInfo* source, int32_t from, int32_t to, int32_t kind, int32_t* musicStart) {
  if (musicStart) *musicStart = kBeatNone;
  if (!source || (kind != 1 && kind != 4)) return 0;
  // A span that starts inside the sound has its start already: kind 4 has
  // nothing to find.
  const bool firstPass = from <= 0;
  if (kind == 4 && !firstPass) return 0;
  TempoCoreBusyFlag().store(1);
  TempoCoreContinueFlag().store(1);
  auto done = [](int32_t result) {
    TempoCoreBusyFlag().store(0);
    TempoCoreContinueFlag().store(1);
    return result;
  };
  BpmAnalysisOutcome first;
  if (firstPass) {
    if (!RunBpmAnalysisOfSpan(source, from, to, &first)) return TempoCoreContinueFlag().load() == 0 ? 0 : done(0);
    // The second pass begins at the music start, so an intro without sound does not disturb the
    // beats.
    if (first.bo_MusicStart != kBeatNone) from = first.bo_MusicStart;
    if (musicStart) *musicStart = first.bo_MusicStart;
    if (kind == 4) return done(1);
  }
  BpmAnalysisOutcome second;
  if (!RunBpmAnalysisOfSpan(source, from, to, &second)) {
    // A cancel from an open BPM dialog leaves the flags as they are.
    if (TempoCoreContinueFlag().load() == 0) return 0;
    return done(0);
  }
  // Beats outside the span are left out; one exactly at its end counts as outside.
  for (int32_t beat : second.bo_Beats)
    if (beat >= from && beat < to) AddCoreBeatMarker(beat);
  return done(1);
}

// Returns false only for missing projects or a factor that is not positive, NaN included. In all
// other cases one of the steps ends the work, and tc_DoneInStep tells which.
bool StretchObjectTempo(ProjektInfo* source, ProjektInfo* destination, double factor) {
  if (!source || !destination || !(factor > 0)) return false;
  // The beat checks below read the destination's markers, so a destination without any takes over
  // the source's.
  if (destination != source && destination->pi_Cursors == 0)
    CopyMarkersOfRange(source, destination, 0, source->pi_Size);
  // A source without a tempo is stretched all the same: its copy was made
  // factor times as long and would otherwise end in silence.
  ResetTempoCore(source, destination);
  SampleInfo* first = CoreFirstTrack(source);
  const uint32_t analysis = source->pi_PiRv.pirv_TsAlgoInfo;
  // The low byte holds the algorithm and 0x200 is a separate bit: 0x201 means algorithm 1 with the
  // bit set.
  int32_t algorithm = static_cast<int32_t>(analysis & 0xFF);
  int32_t done = 0;
  if (first && WidthOf(first) == 2 && (algorithm == 0 || algorithm == 1)) {
    SetupTempoCore(source, destination, factor, 1.0, 3);
    bool saved = false;
    if (!(analysis & 0x200)) {
      saved = SaveBeatMarkers() != 0;
      // The engine runs only on a steady grid; algorithm 1 must also pass the gap check in
      // AdaptTempoLocked.
      if (saved && CheckBeatGrid(source, destination, 0))
        done = algorithm == 0 ? AdaptTempo(source, destination, 5) : AdaptTempoLocked(source, destination);
    } else {
      if (CheckBeatGrid(source, destination, 1) && (done = AdaptTempo(source, destination, 5)) != 0) {
        algorithm = 5;
      } else if ((done = AdaptTempo(source, destination, 1)) != 0) {
        algorithm = 2;
      }
    }
    // Second try with kind 5: markers are detected if there are none, and the denser grid of at
    // least three beats per window is required.
    if (!done && (algorithm == 0 || algorithm == 1)) {
      SetupTempoCore(source, destination, factor, 1.0, 5);
      if (CountBeatMarkers(destination, 0) == 0) DetectBeatMarkers(source, destination, 0, 0, nullptr, nullptr, 0);
      if (CheckBeatGrid(source, destination, 1)) done = AdaptTempo(source, destination, 5);
    }
    // The markers must come back before FreeTempoGlobalBuffers empties the saved list.
    if (saved) RestoreBeatMarkers();
    FreeTempoGlobalBuffers();
    if (done) GetTempoCore().tc_DoneInStep = 2;
  }
  if (!done) {
    // Indexed by algorithm, 0 meaning no setup: algorithm 3 is set up as kind 2, algorithm 5 as
    // kind 5.
    constexpr int32_t kSetupOf[] = {0, 0, 1, 2, 4, 5};
    const int32_t setup = algorithm >= 2 && algorithm <= 5 ? kSetupOf[algorithm] : 0;
    if (setup) SetupTempoCore(source, destination, factor, 1.0, setup);
    // A factor close to 1 skips this step but not the next one, so the destination is still
    // filled.
    if (!IsTempoFactorTooSmall(factor)) {
      int32_t kind = 0;
      if (algorithm == 0 || algorithm == 2) kind = 1;
      else if (algorithm == 3) kind = 2;
      else if (algorithm == 4 || algorithm == 5) kind = algorithm;
      if (kind) done = AdaptTempo(source, destination, kind);
    }
    FreeTempoGlobalBuffers();
    if (done) GetTempoCore().tc_DoneInStep = 3;
  }
  if (!done) {
    // Kind 1 serves any source the steps above could not handle. If it writes nothing either, the
    // plain stretch takes over.
    SetupTempoCore(source, destination, factor, 1.0, 1);
    done = AdaptTempo(source, destination, 1);
    GetTempoCore().tc_DoneInStep = 4;
    if (!done) {
      destination->pi_BeatMarkers = 0;
      PlainStretch(source, destination, factor);
      GetTempoCore().tc_DoneInStep = 5;
    }
  }
  // Comes after the audio, because the checks and the detection above work with positions in the
  // source. At factor 2 a beat at 22050 moves to 44100.
  RescaleBeatMarkers(destination, factor, 0);
  destination->pi_BeatMarkers = CountBeatMarkers(destination, 0);
  if (!IsValidBPM(destination->pi_BPMInitial) || destination->pi_BPMInitial < 2.0) {
    const double bpm = GetProjectBPM(&destination->pi_PiRv, 0);
    // A longer result is slower: 120 BPM at factor 2 becomes 60. A valid initial tempo of 2 or
    // more is left as it is.
    if (bpm >= 2.0) destination->pi_BPMInitial = bpm / factor;
  }
  return true;
}
