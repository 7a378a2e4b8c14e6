#include "audio/midi/MovieMidiFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "audio/midi/MidiProjects.h"
#include "audio/midi/SmfFile.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/LoadSupport.h"
#include "records/Projekt.h"

namespace {

std::string MmfJoin(const char* folder, const char* name) {
  if (!name || !*name) return {};
  return (std::filesystem::path(folder ? folder : "") / name).string();
}

bool MmfExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// "tune (Trip) 2" -> "tune"; any other stem as it is.
std::string MmfBaseStem(const std::string& stem, const std::string& movie) {
  const std::string mark = " (" + movie + ")";
  std::string rest = stem;
  size_t end = rest.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(rest[end - 1]))) --end;
  if (end < rest.size() && end > 0 && rest[end - 1] == ' ') rest.resize(end - 1);
  if (rest.size() > mark.size() && rest.compare(rest.size() - mark.size(), mark.size(), mark) == 0)
    return rest.substr(0, rest.size() - mark.size());
  return stem;
}

// The movie's name without the mark of its automatic backup ("Trip_BAK3"
// is "Trip"), so that a backup's save names the file as the movie's does.
std::string MmfMovieStem(const char* movieName) {
  std::string stem = std::filesystem::path(movieName ? movieName : "").stem().string();
  size_t end = stem.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(stem[end - 1]))) --end;
  if (end > 4 && stem.compare(end - 4, 4, "_BAK") == 0) stem.resize(end - 4);
  return stem;
}

}  // namespace

std::string FreeMovieMidiFilePath(const std::string& folder, const char* midiName, const char* movieName) {
  const std::string movie = MmfMovieStem(movieName);
  std::string stem = std::filesystem::path(midiName ? midiName : "").stem().string();
  if (stem.empty()) stem = "MIDI";
  stem = MmfBaseStem(stem, movie);
  const std::string base = movie.empty() ? stem : stem + " (" + movie + ")";
  for (int n = 1;; ++n) {
    const std::string name = n == 1 ? base + ".MID" : base + " " + std::to_string(n) + ".MID";
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (!MmfExists(path)) return path;
  }
}

bool WriteMovieMidiFile(const std::string& path, ProjektInfo* project) {
  if (!project) return false;
  SmfFile* smf = nullptr;
  int format = 1;
  if (SmfOpen(&smf, path.c_str(), &format, 'w') < 0) return false;
  const double bpm = project->pi_BPM > 0 ? project->pi_BPM : kMidiDefaultBpm;
  const auto microseconds = static_cast<uint32_t>(std::llround(60000000.0 / bpm));
  const uint8_t tempo[3] = {static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                            static_cast<uint8_t>(microseconds)};
  SmfWriteMeta(smf, 0, kSmfMetaTempo, tempo, 0);
  SmfWriteMeta(smf, 0, kSmfMetaSequencer, "Brevalon", 0);
  const int32_t division = project->pi_TicksPerBeat > 0 ? project->pi_TicksPerBeat : kMidiDefaultDivision;
  SmfSetDivision(smf, division);
  // A file opened with a movie plays its ticks at 120 BPM whatever tempo it
  // names, so the events' times go in at that rate.
  const double ticksPerSecond = 2.0 * division;
  const MidiEvent* events = MidiEventsOf(project);
  const int32_t count = MidiEventCount(project);
  int32_t lastTrack = -1;
  for (int32_t i = 0; i < count; ++i)
    if (events[i].me_Message[0] != 0xFF) lastTrack = std::max<int32_t>(lastTrack, events[i].me_Track);
  // Every track number in its own track, so that the tracks read back with
  // the numbers they have; a number without events keeps its place empty.
  for (int32_t track = 0; track <= lastTrack; ++track) {
    int64_t previous = 0;
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
      const MidiEvent& e = events[i];
      if (e.me_Track != track || e.me_Message[0] == 0xFF) continue;
      const int64_t tick = std::max(previous, static_cast<int64_t>(e.me_Time * ticksPerSecond + 1e-6));
      const SmfEvent out = {static_cast<uint32_t>(tick - previous), e.me_Message[0], e.me_Message[1],
                            e.me_Message[2], e.me_Message[3]};
      SmfWriteEvents(smf, track + 1, &out, 1);
      previous = tick;
      any = true;
    }
    if (!any) SmfWriteMeta(smf, track + 1, kSmfMetaTrackName, "", 0);
  }
  if (SmfClose(&smf) < 0) {
    std::remove(path.c_str());
    return false;
  }
  return true;
}

int SaveMidiProjectWithMovie(ProjektInfo* movie, ProjektInfo* project) {
  if (!project) return 1;
  const std::string current = MmfJoin(project->pi_DirName, project->pi_FileName);
  if (!current.empty() && MidiFileGivesEvents(current.c_str(), project)) return 1;
  MidiProjectFacts* facts = GetMidiProjectFacts(project);
  // A file this session's save wrote for the project is the movie's own;
  // any other file is the user's and stays as it is.
  std::string target = !facts->movieFile.empty() && facts->movieFile == current ? current : std::string();
  if (target.empty()) {
    std::string folder = movie && movie->pi_DirName[0] ? movie->pi_DirName : project->pi_DirName;
    target = FreeMovieMidiFilePath(folder, project->pi_FileName, movie ? movie->pi_FileName : nullptr);
  }
  if (!WriteMovieMidiFile(target, project)) {
    ShowProjectFileMessage(kMsgCannotSave, target.c_str());
    return 0;
  }
  const std::filesystem::path file(target);
  std::string folder = file.parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::snprintf(project->pi_DirName, sizeof project->pi_DirName, "%s", folder.c_str());
  SetProjektFileName(project, file.filename().string().c_str());
  // The movie's reference names the file the project was made from as well.
  std::snprintf(project->pi_SourceFileName, sizeof project->pi_SourceFileName, "%s", target.c_str());
  std::snprintf(project->pi_OriginalFileNameForHDP, sizeof project->pi_OriginalFileNameForHDP, "%s", target.c_str());
  project->pi_StateFlags &= ~PS_MODIFIED;
  facts->movieFile = target;
  return 1;
}
