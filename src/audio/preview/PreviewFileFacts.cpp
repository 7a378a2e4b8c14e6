/*
 * Works out the length, sample rate and tempo of a file to be previewed, and how long it will be
 * in the project. The preview queries ask a loaded project first and turn to the file only when
 * there is none. Answers about files are remembered for the last path alone, so a file changed on
 * disk keeps its old answer until another path is asked or ForgetPreviewFileFacts runs. The rest
 * reads the file list inside project files and sorts types by whether a smart preview suits them.
 */
#include "audio/preview/PreviewFileFacts.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/preview/PreviewServices.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/win/Folders.h"
#include "platform/win/Mmio.h"
#include "platform/win/Profile.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureProjects.h"

namespace {

// The one-answer caches.
struct FileFactsCache {
  // The Known flags tell a remembered -1 from no answer yet.
  std::string lengthPath;
  int32_t length = -1;
  bool lengthKnown = false;
  std::string ratePath;
  int32_t rate = -1;
  bool rateKnown = false;
  // The three preview values belong to no stored path; they serve callers that pass null to get
  // the last result again, except that null resets the rate.
  int32_t previewLength = -1;
  int32_t previewRate = 0;
  double previewTempo = -1.0;
  std::string tempoPath;
  // The settings file the tempo was read from. Sounds that share it get the tempo without another
  // read.
  std::string tempoFile;
  double tempo = -1.0;
};
FileFactsCache factsCache;

// A synthesizer pattern: four bars at 120 beats a minute, 44100 Hz, four
// beats a bar.
constexpr int32_t kSynthPatternLength = 4 * 88200;
constexpr double kDefaultTitleMs = 5000.0;

bool FactsHasExtension(const char* path, const char* extension) {
  const size_t n = std::strlen(path), e = std::strlen(extension);
  return n >= e && strcasecmp(path + n - e, extension) == 0;
}

bool InCodes(int32_t code, std::initializer_list<int32_t> codes) {
  for (int32_t c : codes)
    if (c == code) return true;
  return false;
}
bool InSpan(int32_t code, int32_t from, int32_t to) { return code >= from && code <= to; }

int32_t ActiveRate() {
  ProjektInfo* active = shell::GetActiveProjekt();
  return active && active->pi_Periods > 0 ? active->pi_Periods : NewMovieSampleRate();
}

int32_t ProgramDefaultSampleRate() {
  return SampleBase && SampleBase->sb_PlaybackSampleRate > 0 ? SampleBase->sb_PlaybackSampleRate
                                                             : NewMovieSampleRate();
}

// Negative results are answers, not lengths: -1 for types without a length here, -2 and -3 for
// particular groups of types. Project types 200 to 203 give 0.
int32_t MediaFileLengthUncached(const char* path) {
  const int32_t code = GetFileTypeAndInfo(path, nullptr);
  if (InCodes(code, {0, -3, -2, -1})) return -1;
  if (InSpan(code, 45, 47) || InSpan(code, 112, 116) || code == 118 || code == 119)
    return GetMediaFileLengthSamples(path, shell::GetActiveProjekt(), code);
  if (code == 51) return GetDefaultPictureLength(shell::GetActiveProjekt());
  if (InCodes(code, {60, 61, 106, 107})) return kSynthPatternLength;
  if (InCodes(code, {104, 206, 207})) {
    const InsertServices& insert = GetInsertServices();
    return insert.readTransitionDefaultLength ? insert.readTransitionDefaultLength(path) : 0;
  }
  // Must stand before the next test: that list contains 105 too, and only .MP3 files may reach it.
  if (code == 105 && !FactsHasExtension(path, ".MP3")) return -3;
  if (InSpan(code, 2, 8) || InSpan(code, 10, 20) || InCodes(code, {22, 24}) || InSpan(code, 26, 30) ||
      InCodes(code, {40, 43, 44}) || InSpan(code, 48, 50) || InCodes(code, {52, 53, 105}) || InSpan(code, 100, 103) ||
      InCodes(code, {108, 117}) || InSpan(code, 120, 122) || code == 124) {
    // The call names no file, so it relies on the type query at the top having just examined this
    // path.
    const int64_t length = GetIFILengthByType();
    // Longer material is cut to the largest 32-bit value instead of wrapping to a negative length.
    return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
  }
  // 5000 ms at 44100 Hz are 220500 samples.
  if (code == 111) return static_cast<int32_t>(std::lround(kDefaultTitleMs * ActiveRate() / 1000.0));
  if (InCodes(code, {123, 125})) return -2;
  if (InCodes(code, {126, 127, 204, 205})) return -3;
  if (InCodes(code, {200, 201, 202, 203})) return 0;
  return -1;
}

// The rate depends on who decides it: the program's playback rate, the active movie's rate, a
// fixed 44100, or the rate stored in the project file. Other types give -1.
int32_t MediaFileSampleRateUncached(const char* path) {
  const int32_t code = GetFileType(path);
  if (InSpan(code, 10, 20) || InCodes(code, {22, 24}) || InSpan(code, 26, 30) || InCodes(code, {40, 101, 102, 117}))
    return ProgramDefaultSampleRate();
  if (InSpan(code, 44, 47) || InCodes(code, {51, 104}) || InSpan(code, 111, 116) || InCodes(code, {118, 119, 123, 125}) ||
      InCodes(code, {206, 207}))
    return ActiveRate();
  if (InSpan(code, 48, 50) || code == 107) return 44100;
  if (code == 103 || code == 202) return ReadProjectFileSampleRate(path);
  return -1;
}

}  // namespace

void ForgetPreviewFileFacts() { factsCache = FileFactsCache{}; }

ProjektInfo* FindLoadedPreviewProject(const char* path) {
  if (!path || !*path) return nullptr;
  if (ProjektInfo* project = FindProjektByPath(path)) return project;
  std::string prv = path;
  const size_t slash = prv.find_last_of('/');
  const size_t dot = prv.find_last_of('.');
  // A dot counts only after the last slash, so a folder name is never cut: /a/song.wav becomes
  // /a/song.PRV and /a.b/song becomes /a.b/song.PRV.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) prv.resize(dot);
  prv += ".PRV";
  return FindProjektByPath(prv.c_str());
}

int32_t GetProjectContentLength(ProjektInfo* project, int32_t sampleRate) {
  if (!project) return 0;
  // Measured from the start of the first object, so an empty lead-in does not count.
  int32_t length = GetEndOfLastObject(project, true) - GetFirstObjectStartTime(project);
  // A rate of 0 or less keeps the project's own samples. Otherwise 88200 samples at 44100 Hz
  // become 96000 at 48000 Hz.
  if (sampleRate > 0 && project->pi_Periods > 0 && sampleRate != project->pi_Periods)
    length = static_cast<int32_t>(std::lround(static_cast<double>(length) / project->pi_Periods * sampleRate));
  return length;
}

int32_t GetMediaFileLength(const char* path) {
  if (!path) return factsCache.length;
  if (factsCache.lengthKnown && strcasecmp(factsCache.lengthPath.c_str(), path) == 0) return factsCache.length;
  factsCache.lengthPath = path;
  // The path is stored as known with -1 before the lookup, so a nested question about the same
  // file gets -1 instead of starting over.
  factsCache.length = -1;
  factsCache.lengthKnown = true;
  factsCache.length = MediaFileLengthUncached(path);
  return factsCache.length;
}

int32_t GetMediaFileSampleRate(const char* path) {
  if (!path) return factsCache.rate;
  if (factsCache.rateKnown && strcasecmp(factsCache.ratePath.c_str(), path) == 0) return factsCache.rate;
  factsCache.ratePath = path;
  factsCache.rateKnown = true;
  factsCache.rate = MediaFileSampleRateUncached(path);
  return factsCache.rate;
}

int32_t GetPreviewFileLength(const char* path) {
  if (!path) return factsCache.previewLength;
  ProjektInfo* loaded = FindLoadedPreviewProject(path);
  // Not remembered by path, since a loaded project can change between two calls; only the file's
  // own length comes from the cache.
  factsCache.previewLength = loaded ? GetProjectContentLength(loaded, -1) : GetMediaFileLength(path);
  return factsCache.previewLength;
}

int32_t GetPreviewFileSampleRate(const char* path) {
  // Null clears the stored rate here, while the length and tempo queries return their last value
  // for null.
  if (!path) return factsCache.previewRate = 0;
  ProjektInfo* loaded = FindLoadedPreviewProject(path);
  factsCache.previewRate = loaded ? loaded->pi_Periods : GetMediaFileSampleRate(path);
  return factsCache.previewRate;
}

double GetPreviewFileBPM(const char* path) {
  if (!path) return factsCache.previewTempo;
  ProjektInfo* loaded = FindLoadedPreviewProject(path);
  // A movie carries its tempo itself; for other loaded projects it is determined by GetProjectBPM.
  if (loaded && loaded->pi_Type == PROJEKT_MOVIE)
    factsCache.previewTempo = loaded->pi_BPM;
  else if (loaded)
    factsCache.previewTempo = GetProjectBPM(&loaded->pi_PiRv, 0);
  else
    factsCache.previewTempo = ReadSoundPoolTempo(path);
  return factsCache.previewTempo;
}

double ReadSoundPoolTempo(const char* path) {
  // Unlike the length and rate caches, this comparison is case-sensitive.
  if (!path || (!factsCache.tempoPath.empty() && factsCache.tempoPath == path)) return factsCache.tempo;
  if (!*path) return -1.0;
  factsCache.tempoPath = path;
  char file[MAX_PATH] = {};
  if (!preview::SoundPoolTempoFile(path, file, sizeof(file)) || !file[0]) return factsCache.tempo;
  if (factsCache.tempoFile == file) return factsCache.tempo;
  factsCache.tempoFile = file;
  char value[100] = {};
  GetPrivateProfileString("Tempo", "BPM", "", value, 100, file);
  // A missing or empty entry gives -1, which ComputeTempoFactor answers with its fallback.
  factsCache.tempo = value[0] ? std::atof(value) : -1.0;
  return factsCache.tempo;
}

double ComputeTempoFactor(double lower, double upper, double fileTempo, double projectTempo, double fallback) {
  if (fileTempo <= 0 || projectTempo <= 0) return fallback;
  double factor = projectTempo / fileTempo;
  // Halving and doubling keep the beat aligned while bringing the stretch into range: file 70 and
  // project 150 give 2.14, halved to 1.07. The limit of 100 rounds ends the loops even for bounds
  // that cannot be met. The lower bound is applied last, so it wins if the range is narrower than
  // a factor of two.
  for (int i = 0; i < 100 && factor > upper; ++i) factor /= 2.0;
  for (int i = 0; i < 100 && factor < lower; ++i) factor *= 2.0;
  return factor;
}

double GetPreviewTempoFactor(ProjektInfo* project, double fileTempo) {
  if (!project) return 1.0;
  // A movie without tempo objects has nothing to match, so the file keeps its own speed, as it
  // does when either tempo is invalid.
  if (IsValidBPM(project->pi_BPM) && CountTempoObjects(project) > 0 && IsValidBPM(fileTempo))
    return ComputeTempoFactor(0.5, 2.0, fileTempo, project->pi_BPM, 1.0);
  return 1.0;
}

int32_t GetPreviewLengthInProject(ProjektInfo* project, const char* path) {
  const int32_t length = GetPreviewFileLength(path);
  if (!project) project = shell::GetActiveProjekt();
  if (!project) return length;
  const int32_t rate = GetPreviewFileSampleRate(path);
  double d = 1.0;
  // File rate over project rate: 96000 samples at 48000 Hz last as long as 88200 at 44100 Hz, and
  // dividing by 1.088 gives that.
  if (rate > 0 && project->pi_Periods > 0 && rate != project->pi_Periods) d = static_cast<double>(rate) / project->pi_Periods;
  if (d <= 0) d = 1.0;
  // With this option set only the rate is converted and the tempo is left out.
  if (InitialSettings.flags & 0x800000) return static_cast<int32_t>(length / d);
  // Both factors shorten the result when above 1. The 88200 samples above, with a file at 100 BPM
  // in a project at 125, come to about 70560.
  double f = GetPreviewTempoFactor(project, GetPreviewFileBPM(path)) * d;
  if (f <= 0) f = 1.0;
  return static_cast<int32_t>(length / f);
}

uint32_t GetPhysicalProjectMediaFlags(ProjektInfo* project) {
  if (!project || project->pi_Type != PROJEKT_MEDIA) return 0;
  // The first track decides; the flags from the project's creation stand in only when there is no
  // track.
  if (const SampleInfo* first = FirstTrack(project)) return first->si_Kind;
  return project->pi_CreateFlags;
}

bool IsStreamUrl(const char* path) {
  return path && (strncasecmp(path, "ftp://", 6) == 0 || strncasecmp(path, "mms://", 6) == 0 ||
                  strncasecmp(path, "http://", 7) == 0);
}

bool IsHelpBitmapPath(const char* path) {
  if (!path) return false;
  std::string folder = JxProgramDir();
  if (folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  folder += "Bitmaps/Help";
  return strncasecmp(path, folder.c_str(), folder.size()) == 0;
}

// On success the caller owns the block and releases it with FreeProjectPhysFileList. On failure
// the outputs are left untouched.
bool ReadProjectPhysFileList(const char* path, uint8_t** entries, int32_t* count) {
  if (!entries || !count || !path || GetFileType(path) != 103) return false;
  HMMIO file = mmioOpen(const_cast<char*>(path), nullptr, MMIO_READ);
  if (!file) return false;
  uint8_t* block = nullptr;
  int32_t n = 0;
  bool ok = true;
  MMCKINFO form{};
  form.fccType = mmioFOURCC('Z', 'Y', 'L', 'O');
  // The file is nested three deep: a ZYLO form holds phys lists, and each list holds file chunks.
  // Entries from all the lists are gathered into one block.
  if (mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    MMCKINFO list{};
    list.fccType = mmioFOURCC('p', 'h', 'y', 's');
    while (ok && mmioDescend(file, &list, &form, MMIO_FINDLIST) == MMSYSERR_NOERROR) {
      MMCKINFO chunk{};
      chunk.ckid = mmioFOURCC('f', 'i', 'l', 'e');
      while (ok && mmioDescend(file, &chunk, &list, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
        // A new zeroed block for each entry instead of realloc: a chunk shorter than an entry then
        // leaves zeros behind its data.
        auto* grown = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(n + 1), kPhysFileEntrySize));
        if (!grown) {
          ok = false;
          break;
        }
        if (block) std::memcpy(grown, block, static_cast<size_t>(n) * kPhysFileEntrySize);
        std::free(block);
        block = grown;
        uint8_t* entry = block + static_cast<size_t>(n) * kPhysFileEntrySize;
        // A chunk longer than an entry is read only up to the entry's size, so it cannot run past
        // the block.
        const LONG want = static_cast<LONG>(std::min<DWORD>(chunk.cksize, kPhysFileEntrySize));
        if (mmioRead(file, reinterpret_cast<HPSTR>(entry), want) != want) {
          ok = false;
          break;
        }
        ConvertPhysicalFileEntry(entry);
        // The path is a text of the entry: it ends inside it.
        entry[kPhysFileEntrySize - 1] = 0;
        ++n;
        // Moves to the end of the chunk whatever was read of it, so the next search starts at the
        // following chunk.
        mmioAscend(file, &chunk, 0);
      }
      mmioAscend(file, &list, 0);
    }
  }
  mmioClose(file, 0);
  // All or nothing: one failed read or allocation drops the entries gathered so far, and an empty
  // list counts as failure too.
  if (!ok || n == 0) {
    std::free(block);
    return false;
  }
  *entries = block;
  *count = n;
  return true;
}

void FreeProjectPhysFileList(uint8_t* entries, int32_t) { std::free(entries); }

int32_t CountProjectPhysFiles(const char* path) {
  uint8_t* entries = nullptr;
  int32_t count = 0;
  if (!ReadProjectPhysFileList(path, &entries, &count)) return 0;
  FreeProjectPhysFileList(entries, count);
  return count;
}

bool IsSingleAudioProjectFile(const char* path) {
  uint8_t* entries = nullptr;
  int32_t count = 0;
  if (!ReadProjectPhysFileList(path, &entries, &count)) return false;
  // The first entry exists here, because the reader never succeeds with a count of 0.
  const char* file = reinterpret_cast<const char*>(entries + kPhysFileEntryPathOffset);
  const bool single = count == 1 && (FactsHasExtension(file, ".hdp") || FactsHasExtension(file, ".wav") ||
                                     FactsHasExtension(file, ".syn"));
  FreeProjectPhysFileList(entries, count);
  return single;
}

bool HasSingleAudioObject(ProjektInfo* project) {
  if (!project || project->pi_SampleInfos <= 0) return false;
  int32_t objects = 0;
  PlayListEntry* only = nullptr;
  for (PlayListEntry* object : MovieObjectsOf(project)) {
    only = object;
    ++objects;
  }
  // The count is tested first, so the pointer is not null when its kind is read.
  return objects == 1 && (ObjectKind(only) & 0x23);
}

bool IsSmartPreviewFile(const char* path, int32_t type) {
  if (!path) return false;
  // The characters are the numeric type codes: 'g' is 103, '-' 45, '(' 40, '0' to '2' 48 to 50,
  // '|' 124 and 'i' 105.
  switch (type) {
    case 'g': return IsSingleAudioProjectFile(path);
    case '-': return FactsHasExtension(path, ".vis");
    case '(': case '0': case '1': case '2': case '|': return true;
    case 'i': return FactsHasExtension(path, ".MP3");
    default: return false;
  }
}

bool IsProjectFileType(int32_t type) { return type == 103 || (type >= 200 && type <= 203); }

// A first sieve by type alone and wider than IsSmartPreviewFile: type 45 passes here with any name
// but needs .vis there, and 51 passes only here.
bool IsSmartPreviewableType(int32_t type) {
  return InCodes(type, {40, 45, 48, 49, 50, 51, 104, 105, 124, 206, 207}) || IsProjectFileType(type);
}
