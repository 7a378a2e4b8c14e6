/*
 * Builds a song by laying soundpool waves one after another on the track of each chosen
 * instrument. StartGeneration checks the request, PrepareRun settles tempo, intro and end pieces
 * and length, and FillSong walks the bars and places waves through PlaceWave and LoadWave.
 * schedule_ gives a bar its sub-style number, or -1 for none, so that tonal instruments agree
 * within a bar; instruments_ keeps each instrument's position and current loop. Placed objects
 * carry PLE2_SONG_WIZARD, by which later steps find them. The song needs its tempo, taken from a
 * wave, before bars can be turned into samples.
 */
#include "wizards/songwizard/SongWizardRun.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/system/Requesters.h"
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "explorer/soundpool/SoundPoolTables.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ProjektBusy.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "wizards/songwizard/SongWizard2.h"

namespace {

// A wave's own tempo when it names none (the loading's tempo hint).
constexpr double kWaveTempo = 120;

// Returns a copy of the list as it stands, so callers can delete or move objects while they walk
// it. A null track gives an empty result.
std::vector<PlayListEntry*> SwObjects(SampleInfo* track) {
  std::vector<PlayListEntry*> out;
  if (!track) return out;
  for (MinNode* n = GetHead(&track->si_PlayListEntryList); n; n = GetSucc(n))
    out.push_back(reinterpret_cast<PlayListEntry*>(n));
  return out;
}

// The frames, rate and own tempo of a PCM wave: the "fmt " and "data"
// chunks, and the program's tempo record ("pirv", its first valid tempo at
// offset 16 or 128) where the wave has one; read in bounds. The tempo is
// kWaveTempo without a record. False for anything but a PCM wave.
bool SwWaveFrames(const std::string& path, int64_t* frames, int32_t* rate, double* tempo = nullptr) {
  std::ifstream in(path, std::ios::binary);
  char head[12];
  if (!in.read(head, 12) || std::string(head, 4) != "RIFF" || std::string(head + 8, 4) != "WAVE") return false;
  uint32_t blockAlign = 0, sampleRate = 0;
  int64_t dataSize = -1;
  double own = 0;
  // The limit of 64 chunks ends the walk through a damaged file whose sizes lead nowhere.
  for (int chunks = 0; chunks < 64; ++chunks) {
    unsigned char c[8];
    if (!in.read(reinterpret_cast<char*>(c), 8)) break;
    const uint32_t size = c[4] | (c[5] << 8) | (c[6] << 16) | (uint32_t(c[7]) << 24);
    const std::string id(reinterpret_cast<char*>(c), 4);
    // Chunks start on even offsets: one of 5 bytes is followed by a pad byte, so the next is 6
    // bytes further on.
    const std::streamoff next = static_cast<std::streamoff>(in.tellg()) + static_cast<std::streamoff>(size) +
                                static_cast<std::streamoff>(size & 1);
    if (id == "fmt " && size >= 16) {
      unsigned char f[16];
      if (!in.read(reinterpret_cast<char*>(f), 16)) return false;
      sampleRate = f[4] | (f[5] << 8) | (f[6] << 16) | (uint32_t(f[7]) << 24);
      blockAlign = f[12] | (f[13] << 8);
    } else if (id == "data") {
      dataSize = size;
      // Without a tempo wanted nothing behind the sound matters.
      if (!tempo) break;
    } else if (id == "pirv" && own == 0) {
      // Zeroed first, so a record shorter than 176 bytes leaves zeros at the missing offsets, and
      // 0 fails the range test below.
      unsigned char record[176] = {};
      in.read(reinterpret_cast<char*>(record), std::min<std::streamsize>(size, sizeof record));
      for (size_t offset : {size_t{16}, size_t{128}}) {
        double value = 0;
        std::memcpy(&value, record + offset, sizeof value);  // little-endian, as the machine
        if (value >= 2.0 && value <= 480.0) {
          own = value;
          break;
        }
      }
    }
    // A short read leaves the stream in a failed state, in which seekg would do nothing.
    in.clear();
    in.seekg(next);
  }
  // Block size and rate are divisors here and in the callers, so a wave without them is refused.
  if (dataSize < 0 || !blockAlign || !sampleRate) return false;
  *frames = dataSize / blockAlign;
  *rate = static_cast<int32_t>(sampleRate);
  if (tempo) *tempo = own > 0 ? own : kWaveTempo;
  return true;
}

// The folder goes first and the extension after it, so a dot in a folder's name does no harm:
// "a.b/Bass1.wav" gives "Bass1".
std::string SwStem(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The loop family and sub-style number the soundpool's naming gives a file.
void SwParse(const std::string& file, std::string* base, int32_t* number) {
  std::string b;
  // The number handed on stays -1 when the parser sets none; ChoosePieces reads a negative value
  // as a piece without a sub-style.
  int32_t v = -1;
  ParseSampleFileName(SwStem(file), &b, &v);
  if (base) *base = b;
  if (number) *number = v;
}

}  // namespace

// The schedule is created at its full length with -1 in each slot. Its size does not change
// afterwards, so a bar below kSongWizardMaxBars can index it directly.
CSongWizard::CSongWizard(CSoundPoolInfo* pool, ProjektInfo* song, CWnd* parent)
    : CDialog(IDD, parent), pool_(pool), song_(song), schedule_(kSongWizardMaxBars, -1), parent_(parent) {}

// The first three tracks are left out, as in InstrumentTrack: a song with 5 tracks has room for 2
// instruments.
int32_t CSongWizard::InstrumentTrackCount() const {
  int32_t index = 0, tracks = 0;
  for (MinNode* n = song_ ? GetHead(&song_->pi_SampleInfoList) : nullptr; n; n = GetSucc(n), ++index) tracks += index >= 3;
  return tracks;
}

void CSongWizard::RestoreInstrumentChoice() {
  if (!pool_) return;
  style_ = pool_->GetCurrentStyle();
  const int32_t count = std::min(pool_->GetInstrumentCount(style_), kSongWizardInstruments);
  std::vector<std::string> entries;
  const std::string styleName = pool_->GetStyleName(style_);
  // Asked separately, because the free RestoreInstrumentChoice returns an empty list both for a
  // missing entry and for one without names. Only a missing entry leads to the default choice.
  bool found = false;
  if (ReadStyleInstrumentTable(pool_->Name(), &entries))
    for (const std::string& e : entries)
      found = found || (e.size() > styleName.size() && e[styleName.size()] == ':' &&
                        strncasecmp(e.c_str(), styleName.c_str(), styleName.size()) == 0);
  if (found) {
    chosen_.fill(false);
    // The :: picks the free function that reads the table; without it the name would mean this
    // member.
    for (const std::string& name : ::RestoreInstrumentChoice(entries, styleName))
      for (int32_t i = 0; i < count; ++i)
        if (strcasecmp(pool_->GetInstrumentName(style_, i).c_str(), name.c_str()) == 0) chosen_[static_cast<size_t>(i)] = true;
  } else {
    chosen_.fill(false);
    // Without a stored entry the first instruments are taken, one for each instrument track and at
    // most 5. Names beginning with one of the prefixes are passed over and do not count.
    const int32_t wanted = std::min(InstrumentTrackCount(), 5);
    int32_t checked = 0;
    for (int32_t i = 0; i < count && checked < wanted; ++i) {
      const std::string name = pool_->GetInstrumentName(style_, i);
      bool skipped = false;
      for (const char* prefix : {"VIP", "DUZ", "QPD", "FX"})
        skipped = skipped || strncmp(name.c_str(), prefix, std::strlen(prefix)) == 0;
      if (skipped) continue;
      chosen_[static_cast<size_t>(i)] = true;
      ++checked;
    }
  }
  bool any = false;
  for (bool c : chosen_) any = any || c;
  // A stored entry may name instruments the style no longer has. The first instrument then keeps
  // the choice from being empty.
  if (!any && count > 0) chosen_[0] = true;
}

void CSongWizard::ChooseInstrument(int32_t instrument, bool chosen) {
  if (instrument >= 0 && instrument < kSongWizardInstruments) chosen_[static_cast<size_t>(instrument)] = chosen;
}

bool CSongWizard::IsInstrumentChosen(int32_t instrument) const {
  return instrument >= 0 && instrument < kSongWizardInstruments && chosen_[static_cast<size_t>(instrument)];
}

// Finds the track by the instrument's name in the current style_, ignoring case, from the fourth
// track on; the first match wins. Null means that the song has no such track, and PlaceWave then
// places nothing.
SampleInfo* CSongWizard::InstrumentTrack(int32_t instrument) const {
  if (!pool_ || !song_) return nullptr;
  const std::string name = pool_->GetInstrumentName(style_, instrument);
  if (name.empty()) return nullptr;
  int32_t index = 0;
  for (MinNode* n = GetHead(&song_->pi_SampleInfoList); n; n = GetSucc(n), ++index) {
    auto* track = reinterpret_cast<SampleInfo*>(n);
    if (index >= 3 && strcasecmp(track->si_TrackName, name.c_str()) == 0) return track;
  }
  return nullptr;
}

// Samples in a bar of 4 beats: at 120 BPM and a rate of 44100 that is 2 seconds, or 88200. Without
// a tempo it gives 0, which PlaceWave refuses.
int32_t CSongWizard::BarSamples() const {
  if (!song_ || song_->pi_BPM <= 0) return 0;
  const int32_t rate = song_->pi_Periods > 0 ? song_->pi_Periods : 44100;
  return static_cast<int32_t>(std::lround(4.0 / song_->pi_BPM * 60.0 * rate));
}

// Sub-styles count from 1, so with 5 of them the result is 1 to 5.
int32_t CSongWizard::RandomSubStyle() const { return std::rand() % std::max(1, subStyleCount_) + 1; }

std::string CSongWizard::WavePath(int32_t instrument, const std::string& file) const {
  std::string folder = pool_->GetInstrumentPath(style_, instrument);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + file;
}

// Uses the wave's own tempo, while SamplesToBars uses the song's, so it works before the song has
// one. A wave of 8 seconds at 120 BPM has 4 bars; one below half a bar, or one that cannot be
// read, gives 0.
int32_t CSongWizard::GetWaveLengthInBars(const std::string& path) const {
  int64_t frames = 0;
  int32_t rate = 0;
  double tempo = kWaveTempo;
  if (!SwWaveFrames(path, &frames, &rate, &tempo) || rate <= 0) return 0;
  // At the wave's own tempo.
  return static_cast<int32_t>(std::lround(static_cast<double>(frames) / rate / 60.0 * tempo / 4.0));
}

// Draws an instrument among the chosen ones that have files, then one of its waves. It relies on
// PrepareRun having loaded the file lists. On false the tempo is left as it was.
bool CSongWizard::SetTempoFromRandomWave() {
  std::vector<int32_t> withWaves;
  for (int32_t i = 0; i < kSongWizardInstruments; ++i)
    if (chosen_[static_cast<size_t>(i)] && pool_->GetFileCount(style_, i) > 0) withWaves.push_back(i);
  if (withWaves.empty()) {
    TraceLog("SongWiz can't find any wave files to set the BPM\n");
    return false;
  }
  const int32_t i = withWaves[static_cast<size_t>(std::rand()) % withWaves.size()];
  const std::string wave = WavePath(i, pool_->GetFile(style_, i, std::rand() % pool_->GetFileCount(style_, i)));
  int64_t frames = 0;
  int32_t rate = 0;
  double tempo = kWaveTempo;
  if (!SwWaveFrames(wave, &frames, &rate, &tempo)) return false;
  TakeTempoFromProject(tempo);
  return true;
}

int32_t CSongWizard::ComputeMiddle(int32_t introBars, int32_t endBars, int32_t* outSeconds) {
  // The tempo is drawn once. Later runs on the same panel keep it, so appended or remixed parts
  // fit the bars already there. Without a readable wave the middle is 0.
  if (!tempoTaken_ && !SetTempoFromRandomWave()) return 0;
  return ComputeMiddleLength(song_->pi_BPM, seconds_, introBars, endBars, outSeconds);
}

// The first instrument with pieces draws freely and its sub-style number binds the others: after a
// 3, an instrument with pieces numbered 2, 3 and none chooses between the last two. The result is
// the longest chosen piece in bars.
int32_t CSongWizard::ChoosePieces(bool intro) {
  int32_t number = -1;
  bool first = true;
  int32_t longest = 0;
  for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
    if (!chosen_[static_cast<size_t>(i)]) continue;
    Instrument& in = instruments_[static_cast<size_t>(i)];
    (intro ? in.introPiece : in.endPiece).clear();
    const int32_t count = intro ? pool_->GetIntroFileCount(style_, i) : pool_->GetEndFileCount(style_, i);
    if (count <= 0) continue;
    std::vector<std::string> candidates;
    for (int32_t k = 0; k < count; ++k) {
      const std::string piece = intro ? pool_->GetIntroFile(style_, i, k) : pool_->GetEndFile(style_, i, k);
      int32_t n = -1;
      SwParse(piece, nullptr, &n);
      if (first || n == number || n < 0) candidates.push_back(piece);
    }
    // Nothing fits the bound number: the piece, cleared above, stays empty and the instrument
    // plays none.
    if (candidates.empty()) continue;
    const std::string piece = candidates[static_cast<size_t>(std::rand()) % candidates.size()];
    if (first) {
      SwParse(piece, nullptr, &number);
      first = false;
    }
    const std::string path = WavePath(i, piece);
    (intro ? in.introPiece : in.endPiece) = path;
    longest = std::max(longest, GetWaveLengthInBars(path));
  }
  (intro ? introSubStyle_ : endSubStyle_) = number;
  return longest;
}

// Looks for the place where the next wave can start. An object that begins less than nine tenths
// of a bar behind the position counts as joined on, so with a bar of 88200 a gap of up to 79379
// samples is stepped over, while an object a full bar away is not.
int32_t CSongWizard::GetInstrumentEnd(int32_t instrument) {
  Instrument& in = instruments_[static_cast<size_t>(instrument)];
  int32_t position = in.position >= 0 ? in.position : song_->pi_RangeInfo.ri_Left;
  const int32_t near = BarSamples() * 9 / 10;
  // Walks the objects again after each move, as one passed earlier may now follow on. The position
  // only grows, so this comes to an end.
  for (bool moved = true; moved;) {
    moved = false;
    for (PlayListEntry* o : SwObjects(InstrumentTrack(instrument)))
      if (o->ple_EndZeit > position && o->ple_StartZeit < position + near) {
        position = o->ple_EndZeit;
        moved = true;
      }
  }
  return position;
}

int32_t CSongWizard::PlaceWave(int32_t instrument, const std::string& path, int32_t position, int32_t cutBars,
                               bool alignEnd, PlayListEntry** placed) {
  if (placed) *placed = nullptr;
  SampleInfo* track = InstrumentTrack(instrument);
  const int32_t bar = BarSamples();
  if (!track || bar <= 0) return 0;
  // A negative position asks for the instrument's own end, as AddWaveToInstrument does.
  const int32_t at = position >= 0 ? position : GetInstrumentEnd(instrument);
  int32_t index = 0;
  for (MinNode* n = GetHead(&song_->pi_SampleInfoList); n && n != &track->si_MinNode; n = GetSucc(n)) ++index;
  PlayListEntry* object = LoadWave(path, index, at);
  if (!object) return 0;
  // Here the position is where the piece has to end. It is loaded with its start there and moved
  // back by its length: 88200 samples at 176400 then run from 88200 to 176400.
  if (alignEnd) {
    const int32_t length = object->ple_EndZeit - object->ple_StartZeit;
    if (length > at) MoveObjectStart(object, length - at, song_);
    MoveObject(object, -(object->ple_EndZeit - object->ple_StartZeit), song_);
  }
  // cutBars of 0 means no limit. With a bar of 88200 and a limit of 2, an object of 352800 has its
  // end moved by -176400.
  if (cutBars > 0 && object->ple_EndZeit - object->ple_StartZeit > cutBars * bar)
    MoveObjectEnd(object, cutBars * bar - (object->ple_EndZeit - object->ple_StartZeit), song_);
  object->ple_StartOffset = 100;
  object->ple_EndOffset = 100;
  // Both marks are read later: PLE2_SONG_WIZARD by what works on the whole song, PLE2_GENERATED by
  // ClearTrackRange.
  object->ple_Flags2 |= PLE2_SONG_WIZARD | PLE2_GENERATED;
  int32_t poolStyle = -1, poolInstrument = -1;
  if (pool_->FindStyleAndInstrument(path.c_str(), &poolStyle, &poolInstrument)) CheckSoundpoolHarmonyEntry(object);
  // A piece aligned by its end leaves the position alone; FillSong sets that for all chosen
  // instruments itself.
  if (!alignEnd) instruments_[static_cast<size_t>(instrument)].position = object->ple_EndZeit;
  if (placed) *placed = object;
  return SamplesToBars(object->ple_EndZeit - object->ple_StartZeit);
}

void CSongWizard::TakeTempoFromProject(double tempo) {
  // The first wave gives the song its tempo.
  song_->pi_BPM = tempo;
  tempoTaken_ = true;
}

// Counts at the song's tempo: 264600 samples at a rate of 44100 and 120 BPM are 6 seconds, or 3
// bars.
int32_t CSongWizard::SamplesToBars(int32_t samples) const {
  const int32_t rate = song_->pi_Periods > 0 ? song_->pi_Periods : 44100;
  return static_cast<int32_t>(std::lround(static_cast<double>(samples) / rate / 60.0 * song_->pi_BPM / 4.0));
}

int32_t CSongWizard::AddWaveToInstrument(int32_t instrument, const std::string& path, int32_t cutBars) {
  return PlaceWave(instrument, path, -1, cutBars, false);
}

void CSongWizard::AppendEndPiece(int32_t instrument) {
  Instrument& in = instruments_[static_cast<size_t>(instrument)];
  // The end of the last loop's family when the instrument has one, else the
  // part's end piece.
  std::string piece = in.endPiece;
  std::string base;
  // A last loop of the family "BassA" looks for "BassAend.wav", ignoring case, and takes it in
  // place of the drawn piece. An instrument that placed no loop in this run has no family and
  // keeps the drawn one.
  SwParse(in.currentWave, &base, nullptr);
  for (int32_t k = 0; !base.empty() && k < pool_->GetEndFileCount(style_, instrument); ++k)
    if (strcasecmp(pool_->GetEndFile(style_, instrument, k).c_str(), (base + "end.wav").c_str()) == 0)
      piece = WavePath(instrument, base + "end.wav");
  PlayListEntry* placed = nullptr;
  PlaceWave(instrument, piece, -1, 0, false, &placed);
  // Remembered so that RemoveEndPieces can take it out when the song is continued; null when
  // nothing was placed.
  in.endObject = placed;
}

// Measures from the earliest start to the latest end of the wizard's objects on all tracks.
// Without such objects first stays above last and the length is 0.
int32_t CSongWizard::GetSongLengthInSeconds() const {
  int32_t first = INT32_MAX, last = 0;
  for (MinNode* t = GetHead(&song_->pi_SampleInfoList); t; t = GetSucc(t))
    for (PlayListEntry* o : SwObjects(reinterpret_cast<SampleInfo*>(t)))
      if (o->ple_Flags2 & PLE2_SONG_WIZARD) first = std::min(first, o->ple_StartZeit), last = std::max(last, o->ple_EndZeit);
  const int32_t rate = song_->pi_Periods > 0 ? song_->pi_Periods : 44100;
  return first < last ? static_cast<int32_t>(std::lround(static_cast<double>(last - first) / rate)) : 0;
}

std::string CSongWizard::HardDiskProjectPath(const std::string& wave) const {
  char folder[MAX_PATH] = {};
  // An empty path tells LoadWave to keep no project file.
  if (FAILED(GetProgramFolder(kFolderSampleData, nullptr, folder, sizeof folder, 0)) || !folder[0]) return "";
  // The wave's place in the soundpool names it apart from the other waves.
  std::string relative = wave;
  const std::string& base = pool_->Path();
  // With the soundpool P in "/pool/", the wave "/pool/Techno/Bass/a1.wav" becomes
  // "P_Techno_Bass_a1.HDP". A wave outside the soundpool's folder is named by its stem alone.
  if (!base.empty() && relative.compare(0, base.size(), base) == 0) relative.erase(0, base.size());
  else relative = SwStem(wave);
  const size_t dot = relative.rfind('.');
  // A dot with a separator behind it belongs to a folder, not to an extension, and is kept.
  if (dot != std::string::npos && relative.find_first_of("/\\", dot) == std::string::npos) relative.resize(dot);
  for (char& c : relative)
    if (c == '/' || c == '\\') c = '_';
  char name[MAX_PATH];
  std::snprintf(name, sizeof name, "%s_%s.HDP", pool_->Name().c_str(), relative.c_str());
  std::string path = folder;
  if (path.back() != '/') path += '/';
  return path + name;
}

PlayListEntry* CSongWizard::LoadWave(const std::string& wave, int32_t track, int32_t position) {
  constexpr uint32_t kAdd = ADD_NO_REDRAW | ADD_QUIET | ADD_NO_ADAPT | IMPORT_POSITION_GIVEN | IMPORT_TRACK_AS_GIVEN;
  auto add = [&](const std::string& file) {
    return AddFileToArrangement(file.c_str(), file.c_str(), track, position, song_, 2, true, 0, kAdd, -1);
  };
  // A soundpool on a disc: the wave's media project is kept on the hard disk,
  // so that the song does not read the disc through a project file of its own.
  const std::string kept = hardDiskNaming_ && pool_->IsCurrentSourceOnCD() ? HardDiskProjectPath(wave) : "";
  std::error_code error;
  bool keep = !kept.empty();
  // The wave already open as a media project of its own (the user put it into
  // a movie from the disc): the song uses that copy, never a second one of the
  // same wave, and that project keeps its own name and place.
  if (keep) {
    const std::filesystem::path path(wave);
    const std::string folder = path.parent_path().string() + "/";
    if (FindMediaProjektByPath(path.filename().c_str(), folder.c_str())) keep = false;
  }
  if (keep && std::filesystem::exists(kept, error)) {
    PlayListEntry* object = add(kept);
    ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
    // The project file stores the wave it was made from. Only if that is the wave asked for can
    // the kept file stand in for it.
    if (media && strcasecmp(media->pi_OriginalFileNameForHDP, wave.c_str()) == 0) return object;
    // A project file of that name for another wave stays as it is.
    TraceLog("oh oh\n");
    if (object) DeleteObject(song_, object);
    // Stops the code below from writing over the other wave's project file.
    keep = false;
  }
  PlayListEntry* object = add(wave);
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  // A failed load, or a source that is no media project, is returned as it is, without a project
  // file.
  if (!keep || !media || media->pi_Type != PROJEKT_MEDIA) return object;
  const std::filesystem::path file(kept);
  // The project is given the kept name and folder before saving, so that the next run finds it
  // there. The original name is what the comparison above reads then.
  std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", file.filename().c_str());
  std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s/", file.parent_path().c_str());
  std::snprintf(media->pi_OriginalFileNameForHDP, sizeof media->pi_OriginalFileNameForHDP, "%s", wave.c_str());
  // A failed save is logged and nothing more; the object is already in the song and is returned.
  if (projectfiles::SaveProjekt(media) != 1) TraceLog("SongWizard: the wave's project %s was not written\n", kept.c_str());
  return object;
}

// Tonal instruments have a list of waves for each sub-style, so a random draw within the list
// keeps the bar's sub-style. False means that the sub-style has no wave here.
bool CSongWizard::ChooseTonalWave(int32_t instrument, int32_t subStyle, std::string* wave) {
  const int32_t count = pool_->GetVariantListCount(style_, instrument, subStyle);
  if (count <= 0) {
    TraceLog("Unusable pitch value while selecting new substyle\n");
    return false;
  }
  *wave = pool_->GetVariantListEntry(style_, instrument, subStyle, std::rand() % count);
  return !wave->empty();
}

bool CSongWizard::ChooseLoopWave(int32_t instrument, std::string* wave) {
  Instrument& in = instruments_[static_cast<size_t>(instrument)];
  std::string family;
  // A new set is drawn once the current one is used up, and its number of variants becomes the
  // number of uses: a set of 4 serves four placements, since FillSong takes one off each time.
  // Sets without variants are drawn again, up to 32 tries.
  for (int tries = 0; tries < 32 && in.uses <= 0; ++tries) {
    const int32_t count = pool_->GetSampleSetCount(style_, instrument);
    if (count <= 0) continue;
    const int32_t set = std::rand() % count;
    family = pool_->GetSampleSetName(style_, instrument, set, nullptr);
    in.uses = pool_->GetSetVariantCount(style_, instrument, set);
  }
  // With uses left no set was drawn, and the family comes from the name of the wave placed last.
  if (family.empty()) {
    std::string base;
    SwParse(in.currentWave, &base, nullptr);
    family = base;
  }
  if (family.empty()) return false;
  std::vector<std::string> variants;
  char name[MAX_PATH];
  for (int32_t v = 0; v < 32; ++v)
    if (pool_->FindVariantFile(style_, instrument, name, family.c_str(), v)) variants.push_back(name);
  if (variants.empty()) return false;
  *wave = variants[static_cast<size_t>(std::rand()) % variants.size()];
  return true;
}

// Goes through all tracks, so objects of instruments that are no longer chosen go too. The reset
// also drops the pointers to end pieces that were just deleted.
void CSongWizard::ClearGeneratedObjects() {
  for (MinNode* t = GetHead(&song_->pi_SampleInfoList); t; t = GetSucc(t))
    for (PlayListEntry* o : SwObjects(reinterpret_cast<SampleInfo*>(t)))
      if (o->ple_Flags2 & PLE2_SONG_WIZARD) DeleteObject(song_, o);
  for (Instrument& in : instruments_) in = Instrument();
}

void CSongWizard::ClearTrackRange(int32_t instrument) {
  const RangeInfo& range = song_->pi_RangeInfo;
  // Takes marked objects that lie wholly within the song's range; one that reaches over either
  // edge stays, and so does one without the mark.
  for (PlayListEntry* o : SwObjects(InstrumentTrack(instrument)))
    if ((o->ple_Flags2 & PLE2_GENERATED) && o->ple_StartZeit >= range.ri_Left && o->ple_EndZeit <= range.ri_Right)
      DeleteObject(song_, o);
}

void CSongWizard::RemoveEndPieces() {
  for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
    Instrument& in = instruments_[static_cast<size_t>(i)];
    if (!in.endObject) continue;
    // The end piece may have been deleted in the meantime, so the stored pointer is only compared
    // with the objects still on the track.
    for (PlayListEntry* o : SwObjects(InstrumentTrack(i)))
      if (o == in.endObject) DeleteObject(song_, o);
    in.endObject = nullptr;
  }
}

// Counts each object on the chosen tracks, also those not made by the wizard, so an appended part
// starts behind them. Empty tracks give the left edge of the range.
int32_t CSongWizard::LatestEnd() const {
  int32_t end = song_->pi_RangeInfo.ri_Left;
  for (int32_t i = 0; i < kSongWizardInstruments; ++i)
    if (chosen_[static_cast<size_t>(i)])
      for (PlayListEntry* o : SwObjects(InstrumentTrack(i))) end = std::max(end, o->ple_EndZeit);
  return end;
}

bool CSongWizard::HasGeneratedObjects() const {
  for (MinNode* t = GetHead(&song_->pi_SampleInfoList); t; t = GetSucc(t))
    for (PlayListEntry* o : SwObjects(reinterpret_cast<SampleInfo*>(t)))
      if (o->ple_Flags2 & PLE2_SONG_WIZARD) return true;
  return false;
}

void CSongWizard::OnUndo() {
  if (!song_) return;
  const bool played = previewPlaying_;
  // Playback stops before the step changes the song's objects under it, and the wish to hear it is
  // remembered in played.
  StopPreview();
  StepSongHistory(true);
  // The restored step holds copies of the objects.
  for (Instrument& in : instruments_) in.endObject = nullptr;
  SelectSongRange();
  views::RedrawProjektViews(song_, 1);
  // The step may have gone back to before the song was made; then there is nothing to play.
  if (played && HasGeneratedObjects()) StartPreview();
}

void CSongWizard::OnRedo() {
  if (!song_) return;
  const bool played = previewPlaying_;
  StopPreview();
  StepSongHistory(false);
  // As after an undo, the stored pointers do not belong to the objects now in the song.
  for (Instrument& in : instruments_) in.endObject = nullptr;
  SelectSongRange();
  views::RedrawProjektViews(song_, 1);
  if (played) StartPreview();
}

void CSongWizard::StepSongHistory(bool back) {
  // The main frame's Undo and Redo act on the active movie and bring its
  // windows, monitor and disc fill level along; a song that is not the
  // active movie is stepped here.
  CWnd* frame = AfxGetMainWnd();
  if (frame && frame->GetSafeHwnd() && shell::GetActiveProjekt() == song_) {
    // SendMessage returns after the main frame has handled the command, so the callers can select
    // and redraw the result at once.
    frame->SendMessage(WM_COMMAND, back ? kFrameUndo : kFrameRedo, 0);
    return;
  }
  if (back)
    UndoProjekt(song_);
  else
    RedoProjekt(song_);
}

void CSongWizard::SelectSongRange() {
  int32_t first = INT32_MAX, last = INT32_MIN;
  for (MinNode* t = GetHead(&song_->pi_SampleInfoList); t; t = GetSucc(t))
    for (PlayListEntry* o : SwObjects(reinterpret_cast<SampleInfo*>(t)))
      if (o->ple_Flags2 & PLE2_SONG_WIZARD) first = std::min(first, o->ple_StartZeit), last = std::max(last, o->ple_EndZeit);
  // Without objects of the wizard the range stays as it was.
  if (first >= last) return;
  song_->pi_RangeInfo.ri_Left = first;
  song_->pi_RangeInfo.ri_Right = last;
}

// Returns the number of the message shown, such as 680 to 683. A 0 stands for a run that went
// ahead, and also for a refusal that is just logged or silent.
int32_t CSongWizard::StartGeneration(int32_t command) {
  if (!pool_ || !song_) return 0;
  // A run is filling the song (a command that reached the panel while it
  // works): nothing starts on it before that run is done.
  if (IsProjektBusy(song_)) {
    TraceLog("SongWizard: the song is busy with a run\n");
    return 0;
  }
  // The preview ends and the panel's check marks and length are read before anything is judged, as
  // the tests below work on chosen_ and seconds_.
  StopPreview();
  TakeOverDialogData();
  style_ = pool_->GetCurrentStyle();
  // A style index past the soundpool's styles is left to the soundpool's own
  // check below: its disc may have been changed.
  if (style_ < 0) {
    TraceLog("No Style selected\n");
    return 0;
  }
  int32_t chosen = 0;
  for (int32_t i = 0; i < kSongWizardInstruments; ++i) chosen += chosen_[static_cast<size_t>(i)];
  const int32_t tracks = InstrumentTrackCount();
  // Each instrument plays on a track of its own, so the choice cannot exceed the tracks from the
  // fourth on.
  if (chosen > tracks) {
    TraceLog("Too many instruments selected\n");
    ShowMessageById(681, 0);
    return 681;
  }
  if (chosen == 0) {
    TraceLog("No instruments checked\n");
    ShowMessageById(680, 0);
    return 680;
  }
  return PrepareRun(command);
}

int32_t CSongWizard::PrepareRun(int32_t command) {
  if (seconds_ <= 0) {
    TraceLog("Song has negative or zero duration\n");
    ShowMessageById(682, 0);
    return 682;
  }
  if (!pool_->IsSoundpoolAvailable()) {
    // The soundpool's disc went away or was changed.
    ShowMessageById(1628, 0);
    // A soundpool that has changed gets its list filled anew. The run ends in either case and has
    // to be started again with the choice now shown.
    if (pool_->Refresh()) {
      FillInstrumentList();
      StopPreview();
    }
    return 1628;
  }
  // songExists_ is set by a run that was not cancelled. Before that, appending and mixing both
  // turn into a new song.
  if (!songExists_ && command == kSongWizardAppend) {
    TraceLog("No song to append to, creating new song\n");
    command = kSongWizardNew;
  }
  if (!songExists_ && command == kSongWizardMix) {
    TraceLog("No song to mix with, creating new song\n");
    command = kSongWizardNew;
  }
  subStyleCount_ = 0;
  for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
    if (!chosen_[static_cast<size_t>(i)]) continue;
    // Loads the files first, since the draws for pieces and tempo below count them.
    const int32_t lists = pool_->LoadInstrumentFiles(style_, i);
    // The smallest number of lists wins, so that a random sub-style exists for each harmonic
    // instrument: 7 and 5 lists give numbers from 1 to 5.
    if (pool_->IsHarmonicInstrument(style_, i) && lists > 0 && (subStyleCount_ == 0 || lists < subStyleCount_))
      subStyleCount_ = lists;
    for (int32_t k = 0; k < pool_->GetFileCount(style_, i); ++k) TraceLog("%s\n", pool_->GetFile(style_, i, k).c_str());
  }
  if (subStyleCount_ == 0) subStyleCount_ = 10;

  int32_t startBar = 0;
  if (command == kSongWizardNew) {
    ClearGeneratedObjects();
    std::fill(schedule_.begin(), schedule_.end(), -1);
    // Pieces are drawn before the tempo is known; their bars are counted at their own tempo.
    introBars_ = ChooseIntroPieces();
    endBars_ = ChooseEndPieces();
    middleBars_ = ComputeMiddle(introBars_, endBars_, nullptr);
    // Pieces that leave no room for a middle are given up, and the length is worked out once more
    // without them. If there is no wave for the tempo either, this fails again and message 683
    // follows.
    if (middleBars_ == 0 && (introBars_ > 0 || endBars_ > 0)) {
      for (Instrument& in : instruments_) in.introPiece.clear(), in.endPiece.clear();
      introBars_ = endBars_ = 0;
      middleBars_ = ComputeMiddle(0, 0, nullptr);
    }
    if (introBars_ == 0 && middleBars_ == 0 && endBars_ == 0) {
      TraceLog("Can't load any suitable wave files to generate song!\n");
      ShowMessageById(683, 0);
      // The earlier song has already been cleared. The empty state is recorded so that the undo
      // has a step to go back over.
      CreateUndoProjekt(song_);
      OnUndo();
      return 683;
    }
    middleBars_ = std::min(middleBars_, kSongWizardMaxBars);
    for (int32_t u = 0; u < middleBars_; ++u) schedule_[static_cast<size_t>(u)] = RandomSubStyle();
  } else if (command == kSongWizardAppend) {
    RemoveEndPieces();
    for (Instrument& in : instruments_) in.introPiece.clear();
    introBars_ = 0;
    endBars_ = ChooseEndPieces();
    int32_t partSeconds = 0;
    middleBars_ = ComputeMiddle(0, endBars_, &partSeconds);
    if (middleBars_ == 0 && endBars_ == 0) {
      TraceLog("Can't load any suitable wave files to append to song!\n");
      ShowMessageById(683, 0);
      CreateUndoProjekt(song_);
      OnUndo();
      return 683;
    }
    const int32_t latest = LatestEnd();
    // All instruments continue from the same point, the latest end among the chosen tracks, even
    // where their own tracks end earlier.
    for (Instrument& in : instruments_) in.position = latest, in.barsPlaced = 0;
    // The first slot of -1 is the first free bar, since the schedule is filled from the front.
    size_t j = 0;
    while (j < schedule_.size() && schedule_[j] != -1) ++j;
    if (j >= schedule_.size()) return 0;  // the song holds the most bars there are
    // The new part opens in the sub-style of the end pieces just drawn, or in a random one when
    // they have no number.
    schedule_[j] = endSubStyle_ >= 0 ? endSubStyle_ : RandomSubStyle();
    startBar = static_cast<int32_t>(j);
    // With 1796 bars used, a middle of 84 shrinks to 4.
    middleBars_ = std::min(middleBars_, kSongWizardMaxBars - startBar);
    for (int32_t u = 1; u < middleBars_; ++u) schedule_[static_cast<size_t>(startBar + u)] = RandomSubStyle();
  } else {
    // Mixing keeps the length of the whole song, which may have grown by appending, and leaves the
    // schedule alone, so new waves follow the sub-styles of the old ones.
    if (totalSeconds_ > 0) seconds_ = totalSeconds_;
    introBars_ = ChooseIntroPieces();
    endBars_ = ChooseEndPieces();
    middleBars_ = ComputeMiddle(introBars_, endBars_, nullptr);
    for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
      if (!chosen_[static_cast<size_t>(i)]) continue;
      ClearTrackRange(i);
      Instrument& in = instruments_[static_cast<size_t>(i)];
      // Sends GetInstrumentEnd back to the left edge of the range, where the refilled track
      // begins.
      in.position = -1;
      in.endObject = nullptr;
    }
  }
  BeginPanelRun();
  FillSong(startBar);
  // A mix may be done with a few instruments only, so it does not replace the stored choice.
  if (command != kSongWizardMix) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < kSongWizardInstruments; ++i)
      if (chosen_[static_cast<size_t>(i)]) names.push_back(pool_->GetInstrumentName(style_, i));
    SaveInstrumentChoice(pool_->Name(), pool_->GetStyleName(style_), names);
  }
  if (m_hWnd) {
    FilterNumberEdit();
    ::SetFocus(::GetDlgItem(m_hWnd, kLength));
  }
  return 0;
}

void CSongWizard::FillSong(int32_t startBar) {
  runActive_ = true;
  cancelled_ = false;
  // The song is busy while the run fills it; the mark goes before the
  // controls come back, as in every way out of the run.
  std::optional<ProjektBusyScope> busy(std::in_place, song_);
  const int32_t bar = BarSamples();
  // The position is left out on purpose of this reset: PrepareRun has set it for an appended part.
  for (Instrument& in : instruments_) in.currentWave.clear(), in.uses = 0, in.barsPlaced = 0;
  int32_t firstChosen = -1;
  for (int32_t i = 0; i < kSongWizardInstruments && firstChosen < 0; ++i)
    if (chosen_[static_cast<size_t>(i)]) firstChosen = i;
  if (introBars_ > 0 && firstChosen >= 0) {
    // All intro pieces end at one point, so the middle starts together. Beside an intro of 4 bars,
    // a piece of 2 bars comes in after the second.
    const int32_t e = GetInstrumentEnd(firstChosen) + introBars_ * bar;
    for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
      if (!chosen_[static_cast<size_t>(i)]) continue;
      Instrument& in = instruments_[static_cast<size_t>(i)];
      if (!in.introPiece.empty()) PlaceWave(i, in.introPiece, e, 0, true);
      in.introPiece.clear();
      // Instruments without an intro piece wait until the same point.
      in.position = e;
    }
  }
  for (int32_t u = 0; u < middleBars_ && !cancelled_; ++u) {
    for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
      if (CheckCancel()) {
        cancelled_ = true;
        break;
      }
      Instrument& in = instruments_[static_cast<size_t>(i)];
      // barsPlaced is the first bar not yet covered. After a wave of 4 bars at bar 0 the
      // instrument is passed over for bars 1 to 3.
      if (!chosen_[static_cast<size_t>(i)] || in.barsPlaced > u) continue;
      const size_t slot = static_cast<size_t>((startBar + u) % kSongWizardMaxBars);
      // A mix may be longer than the bars scheduled so far; the missing ones are drawn as they are
      // reached.
      if (schedule_[slot] == -1) schedule_[slot] = RandomSubStyle();
      const int32_t h = schedule_[slot];
      const bool tonal = pool_->IsHarmonicInstrument(style_, i);
      std::string wave;
      if (tonal) {
        // A tonal instrument stays with its loop family for 4 waves and changes just the variant
        // to suit the bar's sub-style. If the family has none for it, a new wave is drawn.
        if (in.uses > 0) {
          std::string base;
          SwParse(in.currentWave, &base, nullptr);
          char name[MAX_PATH];
          if (pool_->FindVariantFile(style_, i, name, base.c_str(), h))
            wave = name;
          else
            TraceLog("Unusable pitch value in existing substyle\n");
        }
        if (wave.empty()) {
          if (ChooseTonalWave(i, h, &wave)) in.uses = 4;
        }
      } else {
        ChooseLoopWave(i, &wave);
      }
      if (!wave.empty()) {
        in.currentWave = wave;
        --in.uses;
        std::string path = WavePath(i, wave);
        int32_t cut = 0;
        // A wave must not run past the middle. With 84 bars, an 8-bar wave at bar 80 would end at
        // 88: another of the sub-style with at most 4 bars is looked for, and without one the wave
        // is cut to 4.
        if (u + GetWaveLengthInBars(path) > middleBars_) {
          std::vector<std::string> fitting;
          for (int32_t k = 0; k < pool_->GetVariantListCount(style_, i, h); ++k) {
            const std::string other = WavePath(i, pool_->GetVariantListEntry(style_, i, h, k));
            if (u + GetWaveLengthInBars(other) <= middleBars_) fitting.push_back(other);
          }
          if (!fitting.empty())
            path = fitting[static_cast<size_t>(std::rand()) % fitting.size()];
          else
            cut = middleBars_ - u;
        }
        const int32_t placed = InstrumentTrack(i) ? AddWaveToInstrument(i, path, cut) : 0;
        if (!InstrumentTrack(i))
          TraceLog("%s(%ld) Failed to GetInstrumentSI (find track) for instrument: %s\n", "SongWizard2", 2196L,
                   pool_->GetInstrumentName(style_, i).c_str());
        if (placed == 0) {
          TraceLog("Wizard failed to add file %s\n", path.c_str());
          // barsPlaced has not moved, so the instrument tries again at the next bar.
          continue;
        }
        // A long tonal wave carries its sub-style over the bars it covers, and the schedule is
        // overwritten so that the other tonal instruments follow it there.
        if (placed > 1 && tonal)
          for (int32_t k = 1; k < placed && startBar + u + k < kSongWizardMaxBars; ++k)
            schedule_[static_cast<size_t>(startBar + u + k)] = h;
        in.barsPlaced += placed;
      } else {
        TraceLog("Couldn't get wave with correct tone\n");
        // The instrument rests while the sub-style stays the same, as the same search would fail
        // again. With one sub-style in bars 8 to 11, a failure at 8 moves the position on by 4
        // bars and resumes at 12.
        int32_t next = u + 1;
        while (next < middleBars_ && schedule_[static_cast<size_t>((startBar + next) % kSongWizardMaxBars)] == h) ++next;
        in.position = GetInstrumentEnd(i) + (next - u) * bar;
        in.barsPlaced = next;
      }
    }
  }
  // A cancelled run gets no end pieces and does not count as an existing song.
  if (!cancelled_) {
    for (int32_t i = 0; i < kSongWizardInstruments; ++i) {
      Instrument& in = instruments_[static_cast<size_t>(i)];
      if (chosen_[static_cast<size_t>(i)] && !in.endPiece.empty()) AppendEndPiece(i);
    }
    songExists_ = true;
    totalSeconds_ = GetSongLengthInSeconds();
  }
  views::RedrawProjektViews(song_, 1);
  // A cancelled run is recorded too, as the undo at the end needs this step to take the
  // half-filled song away.
  CreateUndoProjekt(song_);
  if (totalSeconds_ == 0 && !cancelled_) OnUndo();
  SelectSongRange();
  busy.reset();
  EndPanelRun();
  // Cleared before the last step, so that neither the undo nor the preview runs with the run still
  // marked as active.
  runActive_ = false;
  if (cancelled_) OnUndo();
  else if (m_hWnd) StartPreview();
}
