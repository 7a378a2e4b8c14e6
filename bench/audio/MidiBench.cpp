// MIDI, beside its anchors measured in the same run:
//   BM_MidiScheduleBlock: one 1024-frame block of a 16-track General MIDI
//   piece scheduled into the MIDI engine (its recording device on a stepped
//   clock); BM_RenderEightTrackBlock: the block renderer mixing one
//   1024-frame block of an eight-track movie of wave files (the anchor: the
//   scheduling should cost at most 5% of it).
//   BM_MidiRenderStandIn: a three-minute 16-track file rendered by the MIDI
//   engine's FluidSynth backend into a wave file; BM_MidiRenderFluidsynth:
//   the same file and sound font through `fluidsynth -ni -F` (the anchor:
//   within 1.2 times of it).
#include "../BenchProgram.h"
#include "../BenchWave.h"
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/midi/MidiPlayback.h"
#include "audio/midi/MidiProjects.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "outside/midiengine/MidiEngine.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kRate = 48000;
// A block lasts 1024 / 48000 s, about 21.3 ms. Both block benchmarks use this length, so their
// times per iteration can be set against each other directly.
constexpr int32_t kBlock = 1024;

// The folder is made and the environment set on the first call only. A JXSTUDIO_HOME that is
// already set is kept.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "jxstudio-midibench";
    std::filesystem::create_directories(path / "home");
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", (path / "home").c_str(), 1);
    return path;
  }();
  return folder;
}

// Writes the lowest `bytes` bytes of value, highest first, as MIDI files want their numbers: 480
// in two bytes becomes 01 E0.
void Be(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Splits value into groups of seven bits, lowest first, then writes them in reverse with the top
// bit set on every byte but the last. 240 gives the groups 70 and 01 and is written as 81 70. Five
// groups are enough for 32 bits.
void VarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  // The test comes after the first group, so a zero distance still writes its one byte.
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

// A General MIDI piece of 16 tracks (one channel each, channel 10 drums) at
// 120 BPM: a program, volume and pan, then eighth notes (sixteenths on the
// drums) with a controller sweep every bar, for `seconds`.
std::filesystem::path GmFile(int32_t seconds) {
  const auto path = Folder() / ("gm16-" + std::to_string(seconds) + "s.mid");
  // A file from an earlier run is reused, and its name tells only the length. After a change to
  // the notes below, the old file has to be deleted for the change to show.
  if (std::filesystem::exists(path)) return path;
  // 120 BPM is two quarter notes a second, so 60 seconds make 57,600 ticks.
  const uint32_t division = 480, ticks = static_cast<uint32_t>(seconds) * 2 * division;
  std::vector<std::vector<uint8_t>> tracks;
  std::vector<uint8_t> conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00};
  tracks.push_back(conductor);
  for (uint8_t ch = 0; ch < 16; ++ch) {
    std::vector<uint8_t> t;
    uint32_t last = 0;
    // Events carry the distance from the one before, so calls must come in rising tick order: the
    // subtraction is unsigned, and a step back would wrap to a huge distance.
    auto at = [&](uint32_t tick, std::initializer_list<uint8_t> m) {
      VarLen(t, tick - last);
      last = tick;
      t.insert(t.end(), m);
    };
    at(0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(ch * 7 % 128)});
    at(0, {static_cast<uint8_t>(0xB0 | ch), 7, 90});
    at(0, {static_cast<uint8_t>(0xB0 | ch), 10, static_cast<uint8_t>(ch * 8)});
    // Channels count from 0 here, so 9 is the drum channel 10. With 480 ticks to a quarter note,
    // 120 is a sixteenth and 240 an eighth.
    const uint32_t step = ch == 9 ? 120 : 240;
    for (uint32_t tick = 0; tick + step <= ticks; tick += step) {
      // 1920 ticks are one bar of four quarter notes. The value rises by one per bar, 0 to 29 in a
      // 60-second piece.
      if (tick % 1920 == 0) at(tick, {static_cast<uint8_t>(0xB0 | ch), 1, static_cast<uint8_t>(tick / 1920 % 128)});
      // Drums run through the 12 notes 35 to 46, the other channels through 7 notes from a base
      // that rises with the channel. The highest is 36 + 45 + 6 = 87, well inside the 7 bits a
      // data byte has.
      const uint8_t note = ch == 9 ? static_cast<uint8_t>(35 + tick / step % 12)
                                   : static_cast<uint8_t>(36 + ch * 3 + tick / step % 7);
      at(tick, {static_cast<uint8_t>(0x90 | ch), note, 80});
      // The note ends half a step after it began, before the next one starts, which also keeps the
      // ticks rising for `at`.
      at(tick + step / 2, {static_cast<uint8_t>(0x80 | ch), note, 0});
    }
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    tracks.push_back(t);
  }
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  Be(file, 6, 4);
  Be(file, 1, 2);
  // The count is 17, the conductor track and the 16 channels.
  Be(file, static_cast<uint32_t>(tracks.size()), 2);
  Be(file, division, 2);
  for (const auto& t : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The length stands before the data, so each track is built completely before it is written
    // here.
    Be(file, static_cast<uint32_t>(t.size()), 4);
    file.insert(file.end(), t.begin(), t.end());
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return path;
}

// The benchmark library may call a benchmark function several times, and several benchmarks need
// the base. The static makes the set-up run once per process.
void InitBase() {
  static bool done = [] {
    InstallSampleEngineServices();
    InitProgramBase();
    return true;
  }();
  (void)done;
}

// The caller owns the movie: BM_MidiScheduleBlock deletes its own, EightTrackMovie keeps one for
// later runs.
ProjektInfo* NewMovie(int32_t tracks, int32_t frames) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = tracks;
  params.npp_FileName = "bench.vip";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = frames;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  movie->pi_Periods = kRate;
  movie->pi_Size = frames;
  InitProjectMixer(movie);
  return movie;
}

void BM_MidiScheduleBlock(benchmark::State& state) {
  InitBase();
  const int32_t seconds = 60;
  ProjektInfo* movie = NewMovie(1, seconds * kRate);
  auto* track = reinterpret_cast<SampleInfo*>(movie->pi_SampleInfoList.mlh_Head);
  track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
  track->si_Volume = 32767;
  ProjektInfo* created = nullptr;
  int32_t options = 1;
  ProjektInfo* midi = ImportMidiFile(GmFile(seconds).c_str(), movie, nullptr, &created, &options);
  if (!midi) {
    state.SkipWithError("import failed");
    return;
  }
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  SetObjectMidiSource(object, midi);
  object->ple_BPM = 120;
  object->ple_Volume = 65535;
  object->ple_EndZeit = object->ple_TempEndZeit = object->ple_EndSample = seconds * kRate;
  AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  ProgramSettings.MidiPlayDevice = 0;
  midiengine::UseRecordingDevices(1);
  // The globals outlive a run of this function, so they are reset before InitMidi sets them up
  // again.
  Midi() = MidiGlobals{};
  InitMidi();
  // A wait during a stop moves the stepped clock on by the same milliseconds.
  SetMidiStopWait([](int32_t ms) { midiengine::StepMidiClock(ms); });
  auto start = [&] {
    PrepareMidiPlayback(movie, false);
    StartMidiPlayback();
  };
  start();
  int64_t engine = 0, messages = 0;
  for (auto _ : state) {
    // The piece starts over before a block would reach its end, so the loop can run for any number
    // of iterations. Stopping and starting are not timed.
    if (Midi().playPosition + kBlock >= seconds * kRate) {
      state.PauseTiming();
      StopMidiPlayback(movie);
      // The messages are collected before each restart and once more after the loop; the counter
      // needs both parts.
      messages += static_cast<int64_t>(midiengine::TakeSentMessages().size());
      engine = 0;
      start();
      state.ResumeTiming();
    }
    PlayMovieMidiBlock(movie, nullptr, kBlock);
    // The engine's clock takes whole milliseconds. Stepping to the cut-off target, not by a
    // cut-off block length, keeps the fractions from adding up: targets of 21.33, 42.67 and 64 ms
    // give steps of 21, 21 and 22.
    const int64_t target = static_cast<int64_t>(Midi().clockMs);
    midiengine::StepMidiClock(target - engine);
    engine = target;
  }
  StopMidiPlayback(movie);
  messages += static_cast<int64_t>(midiengine::TakeSentMessages().size());
  state.counters["messages_per_block"] = benchmark::Counter(double(messages) / double(state.iterations()));
  // The choice of device holds for the whole process, so it is put back for the benchmarks that
  // follow.
  midiengine::UseRecordingDevices(0);
  DeleteProjekt(movie);
}
BENCHMARK(BM_MidiScheduleBlock)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

std::filesystem::path ToneFile(int32_t track, int32_t seconds) {
  const auto path = Folder() / ("tone" + std::to_string(track) + "-" + std::to_string(seconds) + "s.WAV");
  const uint32_t frames = static_cast<uint32_t>(kRate * seconds);
  WriteBenchToneWave(path, kRate, frames, track);
  return path;
}

// An eight-track movie of wave files, made once for every run of the benchmark.
ProjektInfo* EightTrackMovie(int32_t frames, int32_t seconds) {
  // The lengths count only in the call that makes the movie; later calls get the same movie
  // whatever they pass.
  static ProjektInfo* movie = nullptr;
  if (movie) return movie;
  movie = NewMovie(8, frames);
  const std::string dir = Folder().string() + "/";
  MinNode* node = movie->pi_SampleInfoList.mlh_Head;
  // The walk takes eight nodes without testing for the end of the list, so the count must match
  // the tracks asked of NewMovie.
  for (int32_t t = 0; t < 8; ++t, node = node->mln_Succ) {
    // The media project takes the tone file's name with another ending, tone0-20s.HDP for the
    // first track. ToneFile writes the wave before CreateProjekt is asked for the existing file.
    const std::string name = ToneFile(t, seconds).filename().replace_extension(".HDP").string();
    NewProjektParams source;
    InitNewProjektParams(&source);
    source.npp_Type = PROJEKT_MEDIA;
    source.npp_DirName = dir.c_str();
    source.npp_FileName = name.c_str();
    source.npp_SampleRate = kRate;
    source.npp_Sample.sp_Length = frames;
    source.npp_Sample.sp_Bits = 16;
    source.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
    ProjektInfo* file = CreateProjekt(&source, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    // Clearing the static makes the next call build anew instead of handing out a half-filled
    // movie.
    if (!file) return movie = nullptr;
    auto* sample = reinterpret_cast<SampleInfo*>(file->pi_SampleInfoList.mlh_Head);
    auto* track = reinterpret_cast<SampleInfo*>(node);
    track->si_TrackFlags = TRACK_DEFAULT_FLAGS;
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_EndZeit = object->ple_TempEndZeit = object->ple_EndSample = frames;
    object->ple_SourceSample = sample;
    object->ple_Volume = 65535;
    LockSample(sample);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  return movie;
}

void BM_RenderEightTrackBlock(benchmark::State& state) {
  InitBase();
  AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  const int32_t seconds = 20, frames = seconds * kRate;
  ProjektInfo* movie = EightTrackMovie(frames, seconds);
  if (!movie) {
    state.SkipWithError("movie not made");
    return;
  }
  PlayUnit unit;
  if (!PrepareUnitWithoutDevice(&unit, movie, 0, frames, kBlock, 0)) {
    state.SkipWithError("unit not prepared");
    return;
  }
  int32_t blocks = 0;
  for (auto _ : state) {
    // 960,000 frames hold 937 whole blocks. The 938th would pass the end, so the unit is prepared
    // again, untimed, and every timed block has its full length.
    if (++blocks * kBlock >= frames) {
      state.PauseTiming();
      PrepareUnitWithoutDevice(&unit, movie, 0, frames, kBlock, 0);
      // One, not zero, because the block rendered just below already counts.
      blocks = 1;
      state.ResumeTiming();
    }
    if (!RenderArrangementBlock(&unit, true, 0)) {
      state.SkipWithError("render failed");
      break;
    }
  }
}
BENCHMARK(BM_RenderEightTrackBlock)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_MidiRenderStandIn(benchmark::State& state) {
  InitBase();
  const std::string font = midiengine::DefaultSoundFont();
  if (font.empty()) {
    state.SkipWithError("no General MIDI sound font");
    return;
  }
  // Length, sound font and the rate of 44100 must stay the same as in BM_MidiRenderFluidsynth, or
  // the two times no longer compare.
  const int32_t seconds = 180;
  const std::filesystem::path file = GmFile(seconds);
  const std::filesystem::path out = Folder() / "render-standin.wav";
  ProgramSettings.MidiPlayDevice = 0;
  for (auto _ : state) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "";
    params.npp_DirName = "";
    params.npp_SampleRate = 44100;
    params.npp_Sample.sp_Flags = SF_MIDI;
    params.npp_Flags |= NPP_NOT_LISTED;
    ProjektInfo* project = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    ImportMidiFile(file.c_str(), nullptr, project, nullptr, nullptr);
    // The render is started before the preview plays, then one clock step covers all 180 seconds,
    // and only then is it finished.
    if (!midiengine::StartMidiRender(out.c_str(), font.c_str(), 44100)) {
      state.SkipWithError("render not started");
      DeleteProjekt(project);
      break;
    }
    Midi() = MidiGlobals{};
    InitMidi();
    PlayMidiProjectPreview(project, 0, 0);
    midiengine::StepMidiClock(int64_t{seconds} * 1000);
    midiengine::FinishMidiRender();
    Midi() = MidiGlobals{};
    DeleteProjekt(project);
  }
  // Seconds of music per second of run time: three iterations at 2 s each would give 540 / 6 = 90.
  state.counters["x_realtime"] = benchmark::Counter(double(seconds) * state.iterations(), benchmark::Counter::kIsRate);
  // Only the presence of the variable counts, so even an empty value keeps the wave file.
  if (!std::getenv("JXSTUDIO_BENCH_KEEP")) std::filesystem::remove(out);
}
BENCHMARK(BM_MidiRenderStandIn)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MidiRenderFluidsynth(benchmark::State& state) {
  const std::string font = midiengine::DefaultSoundFont();
  if (font.empty() || std::system("command -v fluidsynth >/dev/null 2>&1") != 0) {
    state.SkipWithError("no fluidsynth or sound font");
    return;
  }
  const int32_t seconds = 180;
  const std::filesystem::path file = GmFile(seconds);
  const std::filesystem::path out = Folder() / "render-fluidsynth.wav";
  // The quotes keep paths with spaces in one piece for the shell. Each iteration pays for the
  // process start and the loading of the font.
  const std::string command =
      "fluidsynth -ni -q -r 44100 -F '" + out.string() + "' '" + font + "' '" + file.string() + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("fluidsynth failed");
      break;
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(double(seconds) * state.iterations(), benchmark::Counter::kIsRate);
  if (!std::getenv("JXSTUDIO_BENCH_KEEP")) std::filesystem::remove(out);
}
// The work happens in a child process, which the benchmark's own CPU time does not include, so
// wall-clock time is used here and for the engine's render.
BENCHMARK(BM_MidiRenderFluidsynth)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
