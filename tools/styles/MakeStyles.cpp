// Writes the program folder's soundtrack styles: below <folder>/Melorath
// Styles one folder per style with its "style.inf", its style arrangement
// (a movie written by the program's own movie writer: "SO_", "SV_" and "D_"
// tracks, emotion markers that cut the music into patterns, one object
// group per pattern) and the loop and preview waves the arrangement plays,
// synthesised here at the style's tempo and key; and a demonstration
// soundpool for the song wizard. Every run gives the same bytes of the waves
// and the same arrangement.
//   jx_make_styles <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/ProjectFiles.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = 44100;

struct Instrument {
  const char* track;  // track name of the arrangement
  const char* file;   // loop file prefix
  double base;        // Hz of the root
  int kind;           // 0 tone, 1 bass, 2 drums
  double level;
};

struct Pattern {
  const char* marker;  // name of its start marker
  int beats;
  int chord;  // semitones above the root
};

struct Emotion {
  const char* name;
  const char* display;
  int minimum, maximum;  // beats
  std::vector<Pattern> patterns;
};

struct Style {
  const char* folder;
  const char* name;
  int tempo;
  std::vector<Instrument> instruments;
  std::vector<Emotion> emotions;
};

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteWave(const fs::path& path, const std::vector<int16_t>& mono) {
  std::vector<uint8_t> bytes;
  const uint32_t data = static_cast<uint32_t>(mono.size()) * 4;
  for (char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
  PutLe(bytes, data + 36, 4);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
  PutLe(bytes, 16, 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, 2, 2);
  PutLe(bytes, kRate, 4);
  PutLe(bytes, kRate * 4, 4);
  PutLe(bytes, 4, 2);
  PutLe(bytes, 16, 2);
  for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
  PutLe(bytes, data, 4);
  for (int16_t v : mono) {
    PutLe(bytes, static_cast<uint16_t>(v), 2);
    PutLe(bytes, static_cast<uint16_t>(v), 2);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

// One loop of `beats` beats: a chord of the instrument's tone per beat, a
// bass note on every beat, or a kick on every beat and hiss on the off-beats.
std::vector<int16_t> Synthesise(const Instrument& in, int tempo, int beats, int chord, uint32_t seed) {
  const int32_t beat = kRate * 60 / tempo;
  std::vector<int16_t> out(static_cast<size_t>(beat) * beats);
  const double root = in.base * std::pow(2.0, chord / 12.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i % static_cast<size_t>(beat)) / kRate;
    const double envelope = std::exp(-3.0 * t);
    double v = 0;
    if (in.kind == 0) {
      for (double ratio : {1.0, 1.2599, 1.4983}) v += std::sin(2 * M_PI * root * ratio * i / kRate) / 3;
      v *= 0.6 + 0.4 * envelope;
    } else if (in.kind == 1) {
      v = std::sin(2 * M_PI * root * i / kRate) * envelope;
    } else {
      seed = seed * 1664525u + 1013904223u;
      const double noise = static_cast<int32_t>(seed) / 2147483648.0;
      v = std::sin(2 * M_PI * 55 * t * (1 + 2 * envelope)) * std::exp(-12.0 * t) + 0.15 * noise * std::exp(-25.0 * t);
    }
    out[i] = static_cast<int16_t>(std::lrint(v * in.level * 32767.0));
  }
  return out;
}

const std::vector<Style>& Styles() {
  static const std::vector<Style> styles = {
      {"Soft Pop", "Soft Pop", 125,
       {{"SO_Piano", "piano", 261.63, 0, 0.25},
        {"Bright SV_Piano", "piano2", 523.25, 0, 0.18},
        {"SO_Bass", "bass", 65.41, 1, 0.3},
        {"D_Drums", "drums", 0, 2, 0.35}},
       {{"Calm", "Calm", 16, 64, {{"intro", 4, 0}, {"A", 8, 0}, {"B", 8, 5}, {"C", 8, 7}, {"outro", 4, 0}}},
        {"Happy", "Happy", 16, 96, {{"intro", 4, 2}, {"A", 8, 2}, {"B", 8, 7}, {"A", 8, 9}, {"outro", 4, 2}}}}},
      {"Night Drive", "Night Drive", 100,
       {{"SO_Pad", "pad", 220.0, 0, 0.22}, {"SO_Bass", "bass", 55.0, 1, 0.3}, {"D_Beat", "beat", 0, 2, 0.3}},
       {{"Tense", "Tense", 16, 64, {{"intro", 4, 0}, {"A", 8, 1}, {"B", 8, 0}, {"outro", 4, 0}}},
        {"Relief", "Relief", 16, 64, {{"A", 8, 5}, {"B", 8, 3}}}}},
  };
  return styles;
}

// The style's arrangement and waves in its folder; false on a failure.
bool MakeStyle(const Style& style, const fs::path& folder) {
  fs::create_directories(folder);
  const int32_t beat = kRate * 60 / style.tempo;
  NewProjektParams params;
  InitNewProjektParams(&params);
  const std::string dir = folder.string() + "/";
  const std::string vip = std::string(style.folder) + ".vip";
  params.npp_TrackCount = static_cast<int32_t>(style.instruments.size());
  params.npp_FileName = vip.c_str();
  params.npp_DirName = dir.c_str();
  params.npp_SampleRate = kRate;
  params.npp_BPM = style.tempo;
  params.npp_Sample.sp_Length = kRate;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  if (!movie) return false;
  movie->pi_Periods = kRate;
  int t = 0;
  for (MinNode* n = GetHead(&movie->pi_SampleInfoList); n; n = GetSucc(n), ++t)
    std::snprintf(reinterpret_cast<SampleInfo*>(n)->si_TrackName, kTrackNameSize, "%s", style.instruments[static_cast<size_t>(t)].track);
  struct Mark {
    int32_t at;
    std::string name;
  };
  std::vector<Mark> marks;
  int32_t at = 0;
  int group = 1;
  std::string ini = "[Speed]\nBPM=" + std::to_string(style.tempo) + "\n[Names]\nStyle=" + style.name + "\n";
  std::string language = "[Names_D]\nStyle=" + std::string(style.name) + "\n";
  std::string paths = "[Paths]\nVIPFile=" + vip + "\n";
  bool ok = true;
  for (size_t e = 0; e < style.emotions.size(); ++e) {
    const Emotion& emotion = style.emotions[e];
    const std::string slot = std::to_string(e + 1);
    ini += "Emotion" + slot + "=" + emotion.name + "\nEmotion" + slot + "_min=" + std::to_string(emotion.minimum) +
           "\nEmotion" + slot + "_max=" + std::to_string(emotion.maximum) + "\n";
    language += "Emotion" + slot + "=" + emotion.display + "\n";
    std::vector<int16_t> preview;
    for (size_t p = 0; p < emotion.patterns.size(); ++p, ++group) {
      const Pattern& pattern = emotion.patterns[p];
      std::string marker = pattern.marker;
      if (p == 0)
        marker = "e{" + std::string(emotion.name) + "," + std::to_string(emotion.minimum) + "," +
                 std::to_string(emotion.maximum) + "}" + pattern.marker;
      marks.push_back({at, marker});
      for (size_t i = 0; i < style.instruments.size(); ++i) {
        const Instrument& in = style.instruments[i];
        // The second piano plays the middle patterns only, so that the
        // loop chooser has a choice there.
        if (std::string(in.track).find("SV_") != std::string::npos && (p == 0 || p + 1 == emotion.patterns.size())) continue;
        const std::vector<int16_t> samples =
            Synthesise(in, style.tempo, pattern.beats, pattern.chord, static_cast<uint32_t>(group * 7919 + i));
        const std::string name = std::string(emotion.name) + "_" + in.file + "_" + std::to_string(p + 1) + ".wav";
        const fs::path file = folder / name;
        ok = WriteWave(file, samples) && ok;
        if (i == 0) preview.insert(preview.end(), samples.begin(), samples.end());
        PlayListEntry* object =
            AddFileToArrangement(file.c_str(), file.c_str(), static_cast<int32_t>(i), at, movie, 2, true, 0,
                                 ADD_NO_REDRAW | ADD_QUIET | ADD_NO_ADAPT | IMPORT_POSITION_GIVEN | IMPORT_TRACK_AS_GIVEN, -1);
        if (!object) {
          ok = false;
          continue;
        }
        object->ple_GroupId = group;
      }
      at += pattern.beats * beat;
    }
    marks.push_back({at, "e{" + std::string(emotion.name) + "}"});
    // A gap of a bar between the emotions.
    at += 4 * beat;
    const std::string previewName = std::string(emotion.name) + "_preview.wav";
    ok = WriteWave(folder / previewName, preview) && ok;
    paths += "Preview" + slot + "=" + previewName + "\n";
  }
  // The markers last: an object laid in may move the markers after it.
  for (const Mark& m : marks) {
    CursorPosition position{m.at, m.name.c_str()};
    if (MarkerListEntry* marker = NewCursorEntry(movie, MARKER_EMOTION, &position, nullptr))
      std::snprintf(marker->mle_Name, kMarkerNameSize, "%s", m.name.c_str());
  }
  movie->pi_BPM = style.tempo;
  ok = SaveVirtualProject(movie, kSaveMovieOriginalFiles) && ok;
  std::ofstream inf(folder / "style.inf");
  inf << ini << language << paths;
  DeleteProjekt(movie);
  return ok && static_cast<bool>(inf);
}

// The demonstration soundpool below <folder>/Soundpool/Demo Loops: style
// "Groove" at 120 BPM with drums (loop families "beat" and "fill", an intro,
// the family end "beatend"), a bass and pads with harmonies in sub-styles 1
// to 3 (the numbers their names end in), an intro and an end of the pads
// that fit any sub-style (no number).
bool MakeSoundpool(const fs::path& root) {
  constexpr int kTempo = 120;
  const fs::path style = root / "Groove";
  struct Wave {
    const char* instrument;
    const char* file;
    Instrument sound;
    int beats, chord;
  };
  const Instrument drums{"Drums", "", 0, 2, 0.3}, bass{"Bass", "", 65.41, 1, 0.3}, pads{"Pads", "", 261.63, 0, 0.18};
  const Wave waves[] = {
      {"Drums", "beat1.wav", drums, 8, 0},     {"Drums", "beat2.wav", drums, 8, 0},
      {"Drums", "fill1.wav", drums, 4, 0},     {"Drums", "drumintro.wav", drums, 8, 0},
      {"Drums", "beatend.wav", drums, 4, 0},   {"Bass", "bass1.wav", bass, 8, 0},
      {"Bass", "bass2.wav", bass, 8, 5},       {"Bass", "bass3.wav", bass, 8, 7},
      {"Bass", "walk1.wav", bass, 4, 12},      {"Bass", "walk2.wav", bass, 4, 17},
      {"Bass", "walk3.wav", bass, 4, 19},      {"Pads", "pad1.wav", pads, 16, 0},
      {"Pads", "pad2.wav", pads, 16, 5},       {"Pads", "pad3.wav", pads, 16, 7},
      {"Pads", "padintro.wav", pads, 8, 0},    {"Pads", "padend.wav", pads, 8, 0},
  };
  bool ok = true;
  uint32_t seed = 1;
  for (const Wave& w : waves) {
    fs::create_directories(style / w.instrument);
    ok = WriteWave(style / w.instrument / w.file, Synthesise(w.sound, kTempo, w.beats, w.chord, seed++ * 7919)) && ok;
  }
  std::ofstream inf(style / "BPM.inf");
  inf << "[HarmonyTable]\nInstrumentsWithHarmonies=Bass;Pads\nInstrumentsWithoutHarmonies=Drum*\n";
  return ok && static_cast<bool>(inf);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jx_make_styles <folder>\n");
    return 2;
  }
  const fs::path root = fs::path(argv[1]) / "Melorath Styles";
  // A home folder of its own: two builds may run at once.
  std::string pattern = (fs::temp_directory_path() / "jxstudio-make-styles-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("jx_make_styles: no temporary home folder");
    return 1;
  }
  const fs::path home = pattern;
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  InstallServices(kSampleEngineServices | kArrangementServices | kImportServices | kFormatServices |
                  kProjectFileReaders | kProjectFileServices);
  if (InitProgramBase() != 1) {
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return 1;
  }
  int failed = 0;
  for (const Style& style : Styles())
    if (!MakeStyle(style, root / style.folder)) {
      std::fprintf(stderr, "jx_make_styles: %s failed\n", style.name);
      ++failed;
    }
  if (!MakeSoundpool(fs::path(argv[1]) / "Soundpool" / "Demo Loops")) {
    std::fprintf(stderr, "jx_make_styles: the soundpool failed\n");
    ++failed;
  }
  FreeProgramBase();
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return failed == 0 ? 0 : 1;
}
