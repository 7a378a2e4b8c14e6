// What the soundtrack generator costs to fill a 3-minute emotion range:
// a style of three tracks (piano, bass, drums) at 125 BPM whose emotion has
// three 8-beat patterns, generated over a movie's range of 180 seconds
// (sequence, the patterns' renders, the emotion's render and its placing).
// Beside it, what a user would run instead: sox concatenating the same
// loops per track in the order the generator chose them and `sox -m`
// mixing the three tracks, at the same offsets, into one wave. Both write
// 16-bit stereo files at 44.1 kHz; sox's time is its processes' wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "app/services/InstallServices.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/MixerStrips.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/DitherTable.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/ECASequencer.h"
#include "wizards/soundtrack/ECAWrapper.h"

namespace fs = std::filesystem;

namespace {

// Builds one style arrangement in a temporary folder, then times two ways of turning it into a
// long soundtrack. Both benchmarks share the arrangement through TheSetup, which makes it on first
// use and outside the timed loops. Generate runs the engine once over a new movie and returns the
// group number of each pattern played. The sox benchmark needs those numbers before its timing
// starts, because they pick the loop files to join.
constexpr int32_t kRate = 44100;
// 44100 * 60 / 125 = 21168 frames exactly, so beat positions carry no rounding error; an 8-beat
// pattern is 169344 frames, or 3.84 seconds.
constexpr int32_t kBeat = 21168;  // 125 BPM
constexpr int kSeconds = 180;
const char* const kTracks[] = {"SO_Piano", "SO_Bass", "D_Drums"};

fs::path Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / "jx-bench-soundtrack";
    fs::create_directories(f / "hd");
    return f;
  }();
  return folder;
}

// Appends the low `bytes` bytes of the value, lowest first, whatever the host's byte order: 44100
// (0xAC44) in two bytes becomes 44 AC.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void WriteLoop(const fs::path& path, int beats, double hz, double level) {
  const int32_t frames = beats * kBeat;
  std::vector<uint8_t> bytes;
  for (char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
  // The RIFF size leaves out its own 8-byte chunk header: 36 bytes of remaining headers plus 4
  // bytes per stereo frame, so 8 beats give 677376 + 36 = 677412.
  PutLe(bytes, static_cast<uint32_t>(frames) * 4 + 36, 4);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, 2, 2);
  PutLe(bytes, kRate, 4);
  PutLe(bytes, kRate * 4, 4);
  PutLe(bytes, 4, 2);
  PutLe(bytes, 16, 2);
  for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
  PutLe(bytes, static_cast<uint32_t>(frames) * 4, 4);
  for (int32_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lrint(std::sin(2 * M_PI * hz * i / kRate) * level * 32767));
    // The same sample goes to left and right, which makes up the 4-byte frame declared in the
    // header.
    PutLe(bytes, static_cast<uint16_t>(v), 2);
    PutLe(bytes, static_cast<uint16_t>(v), 2);
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

struct Setup {
  Setup() {
    // Set before InitProgramBase, so that a home folder looked up from there on is the bench's own
    // and not the user's.
    setenv("JXSTUDIO_HOME", (Folder() / "home").c_str(), 1);
    fs::create_directories(Folder() / "home");
    InstallServices(kSampleEngineServices | kArrangementServices | kImportServices | kFormatServices |
                    kProjectFileReaders | kProjectFileServices);
    ok = InitProgramBase() == 1;
    AudioEngineFormat = AUDIO_FORMAT_FLOAT;
    DitherType = 1;
    SetProgramFolder(kFolderSampleData, nullptr, (Folder() / "hd/").c_str());
    // Seeded once per process, not before each generation, so repeated generations need not choose
    // the same pattern order.
    SeedECARandom(1);
    // The style arrangement: patterns A, B, C of 8 beats, one loop per track.
    NewProjektParams params;
    InitNewProjektParams(&params);
    const std::string dir = Folder().string() + "/";
    params.npp_TrackCount = 3;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = dir.c_str();
    params.npp_SampleRate = kRate;
    params.npp_BPM = 125;
    params.npp_Sample.sp_Length = kRate;
    style = CreateProjekt(&params, 0);
    style->pi_Periods = kRate;
    style->pi_BPM = 125;
    int t = 0;
    // kTracks is indexed by list position, so npp_TrackCount must not exceed its three names.
    for (MinNode* n = GetHead(&style->pi_SampleInfoList); n; n = GetSucc(n), ++t)
      std::snprintf(reinterpret_cast<SampleInfo*>(n)->si_TrackName, kTrackNameSize, "%s", kTracks[t]);
    const char* markers[] = {"e{Long}A", "B", "C"};
    for (int p = 0; p < 3; ++p)
      for (int k = 0; k < 3; ++k) {
        const fs::path loop = Folder() / ("loop" + std::to_string(p) + std::to_string(k) + ".wav");
        // Each loop gets its own pitch: pattern 2 on track 1 is 110 * 2 * 1.5 = 330 Hz. At level
        // 0.2, three tracks together peak at 0.6 of full scale.
        WriteLoop(loop, 8, 110.0 * (k + 1) * (1 + p * 0.25), 0.2);
        PlayListEntry* o = AddFileToArrangement(loop.c_str(), loop.c_str(), k, p * 8 * kBeat, style, 2, true, 0,
                                                ADD_NO_REDRAW | ADD_QUIET | ADD_NO_ADAPT | IMPORT_POSITION_GIVEN |
                                                    IMPORT_TRACK_AS_GIVEN,
                                                -1);
        if (!o) ok = false;
        else o->ple_GroupId = p + 1;
        loops[p][k] = loop.string();
      }
    // Four markers bound three patterns: they start at frames 0, 169344 and 338688, and the last
    // one closes the range at 508032.
    for (int p = 0; p <= 3; ++p) {
      CursorPosition at{p * 8 * kBeat, p < 3 ? markers[p] : "e{Long}"};
      if (MarkerListEntry* m = NewCursorEntry(style, MARKER_EMOTION, &at, nullptr))
        std::snprintf(m->mle_Name, kMarkerNameSize, "%s", at.cp_Name);
    }
    // The first marker is the emotion's header.
    for (MarkerListEntry* m : EmotionMarkers(style))
      if (m->mle_StartSample == 0) std::snprintf(m->mle_Name, kMarkerNameSize, "e{Long,8,1000}A");
  }
  ProjektInfo* style = nullptr;
  std::string loops[3][3];
  bool ok = false;
};

// The static is built once and lives until the program ends, so callers must check `ok`: a failed
// setup is kept, not tried again.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

// One generation over a fresh movie; the groups of the patterns it played.
std::vector<int32_t> Generate(const Setup& setup) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 6;
  params.npp_FileName = "movie.LRF";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = kSeconds * kRate;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  movie->pi_Periods = kRate;
  movie->pi_Size = kSeconds * kRate;
  InitProjectMixer(movie);
  CreateUndoProjekt(movie);
  auto* wrapper = new CECAWrapper(movie);
  CECAEngine* engine = CECAEngine::GetInstance();
  // One wrapper serves as both interfaces, so it has to outlive the engine; hence DeleteInstance
  // comes before `delete wrapper` below.
  engine->SetInterfaces(wrapper, wrapper);
  SECAStyle copy;
  copy.tempo = 125;
  std::snprintf(copy.name, sizeof copy.name, "Bench");
  auto* e = new SECAEmotion();
  std::snprintf(e->name, sizeof e->name, "Long");
  copy.emotions.push_back(e);
  // The path is made of the same folder and file name that Setup gave the style arrangement; the
  // two must stay in step.
  engine->SelectStyle(&copy, (Folder() / "bench.vip").c_str());
  const short index = 0;
  wrapper->PlaceEmotionMarker(&index, 0, kSeconds * kRate, 0);
  std::vector<int32_t> groups;
  // Group numbers are copied out while the sequencer's patterns still exist. A failed generation
  // leaves the list empty, which the sox benchmark reports as an error.
  if (engine->Generate())
    for (const SECAPattern* p : CECASequencer::GetInstance()->Sequence()) groups.push_back(p->group);
  CECAEngine::DeleteInstance();
  wrapper->EndEdit(false);
  delete wrapper;
  FreeProjectMixer(movie);
  DeleteProjekt(movie);
  // Empties the sample data folder set in Setup, so rendered files don't pile up from one
  // generation to the next.
  for (const auto& f : fs::directory_iterator(Folder() / "hd")) fs::remove(f.path());
  (void)setup;
  return groups;
}

void BM_SoundtrackGenerate(benchmark::State& state) {
  Setup& setup = TheSetup();
  if (!setup.ok) return state.SkipWithError("the style arrangement could not be made");
  size_t patterns = 0;
  // Creating and deleting the movie is timed along with the generation; the counter keeps the last
  // iteration's pattern count.
  for (auto _ : state) patterns = Generate(setup).size();
  state.counters["patterns"] = static_cast<double>(patterns);
}

void BM_SoundtrackSoxMix(benchmark::State& state) {
  Setup& setup = TheSetup();
  if (!setup.ok) return state.SkipWithError("the style arrangement could not be made");
  // Runs before the timed loop, so the generator's cost stays out of sox's time.
  const std::vector<int32_t> groups = Generate(setup);
  if (groups.empty()) return state.SkipWithError("nothing was generated");
  for (auto _ : state) {
    std::vector<std::string> mix = {"sox", "-m"};
    for (int k = 0; k < 3; ++k) {
      std::vector<std::string> concat = {"sox"};
      // Groups 2, 1 on track 0 give `sox loop10.wav loop00.wav track0.wav`; sox takes the last
      // name as its output.
      for (int32_t g : groups) concat.push_back(setup.loops[g - 1][k]);
      const std::string track = (Folder() / ("track" + std::to_string(k) + ".wav")).string();
      concat.push_back(track);
      if (RunBenchProgram(concat) != 0) return state.SkipWithError("sox could not join the loops");
      mix.push_back(track);
    }
    mix.push_back((Folder() / "mix.wav").string());
    if (RunBenchProgram(mix) != 0) return state.SkipWithError("sox could not mix");
  }
  state.counters["patterns"] = static_cast<double>(groups.size());
}

}  // namespace

BENCHMARK(BM_SoundtrackGenerate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The work happens in child processes, whose processor time is not this process's own, so wall
// time is what makes the two results comparable.
BENCHMARK(BM_SoundtrackSoxMix)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
