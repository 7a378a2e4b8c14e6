#include "tv/recorder/GrowingRecordings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/log/Logger.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Samples.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "tv/recorder/RecorderCapture.h"
#include "video/cache/FrameCache.h"
#include "video/engine/EngineLock.h"
#include "video/media/MediaReaders.h"

namespace {

bool FileBytes(const char* path, uint64_t* bytes) {
  struct stat st {};
  if (!path || ::stat(path, &st) != 0) return false;
  *bytes = static_cast<uint64_t>(st.st_size);
  return true;
}

constexpr size_t kPacket = 188;
constexpr size_t kHeadBytes = 64 * 1024;
constexpr size_t kTailBytes = 16 * 1024;

// The first, or the last two, picture times of a transport stream: from its
// first or its last bytes.
bool ScanPts(const char* path, bool tail, int64_t* last, int64_t* before, uint64_t* size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool found = false;
  if (::fstat(fd, &st) == 0) {
    *size = static_cast<uint64_t>(st.st_size);
    const uint64_t packets = *size / kPacket;
    const uint64_t want = (tail ? kTailBytes : kHeadBytes) / kPacket;
    const uint64_t from = tail && packets > want ? packets - want : 0;
    std::vector<uint8_t> bytes(static_cast<size_t>((packets - from < want ? packets - from : want) * kPacket));
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(from * kPacket));
    for (ssize_t at = 0; got > 0 && at + static_cast<ssize_t>(kPacket) <= got; at += kPacket) {
      const int64_t pts = TsVideoPts(bytes.data() + at);
      if (pts < 0) continue;
      *before = found ? *last : -1;
      *last = pts;
      found = true;
      if (!tail) break;
    }
  }
  ::close(fd);
  return found;
}

std::string MediaFile(const PlayListEntry* object) { return object->ple_SourceFileName; }

void ClearLoop(PlayListEntry* object) {
  if ((object->ple_Flags & PLE_LOOPED) || object->ple_LoopEnd >= object->ple_EndSample) {
    object->ple_Flags &= ~PLE_LOOPED;
    object->ple_LoopStart = object->ple_LoopEnd = 0;
    object->ple_OrigLoopStart = object->ple_OrigLoopEnd = 0;
  }
}

}  // namespace

int64_t CRecordingGrowth::MediaLength(ProjektInfo* media, const std::string& file) {
  const auto found = bases_.find(media);
  if (found == bases_.end() || found->second.bytes == 0) return media->pi_Size;
  const Base& base = found->second;
  uint64_t bytes = 0;
  if (base.firstPts >= 0) {
    // A transport stream: the time of its last picture, and one picture more.
    int64_t last = -1, before = -1;
    if (!ScanPts(file.c_str(), true, &last, &before, &bytes)) return media->pi_Size;
    const int64_t frame = before >= 0 && last > before ? last - before : 0;
    const long double seconds = static_cast<long double>(last - base.firstPts + frame) / 90000.0L;
    return static_cast<int64_t>(seconds * media->pi_Periods + 0.5L);
  }
  if (!FileBytes(file.c_str(), &bytes)) return media->pi_Size;
  return static_cast<int64_t>(static_cast<long double>(base.periods) * bytes / base.bytes);
}

void CRecordingGrowth::Measure(ProjektInfo* media, const std::string& file) {
  Base base;
  if (!media || !FileBytes(file.c_str(), &base.bytes)) return;
  base.periods = media->pi_Size;
  base.grownBytes = base.bytes;
  int64_t first = -1, unused = -1;
  uint64_t size = 0;
  if (ScanPts(file.c_str(), false, &first, &unused, &size)) base.firstPts = first;
  bases_[media] = base;
}

bool CRecordingGrowth::GrowObject(PlayListEntry* object, ProjektInfo* movie, const StillWritten& stillWritten) {
  ProjektInfo* media = object->ple_SourceProjekt;
  if (!media || !(media->pi_Flags2 & kMediaGrowing)) return false;
  if (bases_.find(media) == bases_.end()) {
    Measure(media, MediaFile(object));
    return false;
  }
  // A file still written grows by whole seconds; what is left when it ends
  // is taken at once.
  const bool growing = stillWritten && stillWritten(MediaFile(object));
  if (!growing) media->pi_Flags2 &= ~kMediaGrowing;
  Base& base = bases_[media];
  if (growing && base.firstPts >= 0 && base.periods > 0 && media->pi_Periods > 0) {
    // Less than half a second's bytes more than at the last growth cannot
    // make a second: the file's end is not read.
    uint64_t bytes = 0;
    if (!FileBytes(MediaFile(object).c_str(), &bytes)) return false;
    const long double perSecond = static_cast<long double>(base.bytes) * media->pi_Periods / base.periods;
    if (static_cast<long double>(bytes) < static_cast<long double>(base.grownBytes) + perSecond / 2) return false;
    base.grownBytes = bytes;
  }
  const int64_t allowance = growing ? media->pi_Periods : 0;
  const int64_t length = MediaLength(media, MediaFile(object));
  if (length <= media->pi_Size + allowance) return false;
  const int64_t old = media->pi_Size;
  for (SampleInfo* track : TracksOf(media)) {
    // Each track keeps its elements per period.
    const int64_t width = old > 0 ? track->si_Length / old : 1;
    SetSampleSize(media, track, length * (width > 0 ? width : 1));
  }
  media->pi_Size = static_cast<int32_t>(length);
  ClearLoop(object);
  // An object that ended at the media's end is carried to the new end.
  if (object->ple_EndSample < old) return false;
  const int64_t added = length - object->ple_EndSample;
  const double scale = media->pi_Periods > 0 ? static_cast<double>(movie->pi_Periods) / media->pi_Periods : 1.0;
  object->ple_EndSample = static_cast<int32_t>(length);
  const int32_t oldEnd = object->ple_EndZeit;
  object->ple_EndZeit += static_cast<int32_t>(added * scale + 0.5);
  // The drawn end, by which the engine finds the objects at a position,
  // goes along unless an overlap cuts it short.
  if (object->ple_TempEndZeit >= oldEnd) object->ple_TempEndZeit = object->ple_EndZeit;
  MarkObjectOrGroup(movie, object, kObjectGrewMark);
  return true;
}

bool CRecordingGrowth::GrowRecordingObjects(const std::vector<ProjektInfo*>& movies, const StillWritten& stillWritten) {
  bool grew = false;
  for (ProjektInfo* movie : movies) {
    if (!movie || movie->pi_SampleInfos <= 0) continue;
    bool movieGrew = false;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) movieGrew |= GrowObject(object, movie, stillWritten);
    // The movie reaches as far as its grown objects: the engine renders
    // nothing past a movie's size, and the markers are kept within it.
    if (movieGrew) AdjustProjektSize(movie, 1, 0, 0);
    grew |= movieGrew;
  }
  return grew;
}

bool CRecordingGrowth::FollowGrowingFiles(ProjektInfo* movie, int32_t position, int64_t marginMs) {
  if (!movie || movie->pi_SampleInfos <= 0 || movie->pi_Periods <= 0) return false;
  std::vector<PlayListEntry*> behind;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) {
      ProjektInfo* media = object->ple_SourceProjekt;
      IJXVideoStream* reader = GetProjectReader(media);
      if (!reader || media->pi_Periods <= 0 || position < object->ple_StartZeit || position >= object->ple_EndZeit)
        continue;
      LONGLONG known = 0;
      if (reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &known) != S_OK) continue;
      const double wanted = (static_cast<double>(object->ple_StartSample) / media->pi_Periods +
                             static_cast<double>(position - object->ple_StartZeit) / movie->pi_Periods) * 1000.0;
      const double holds = static_cast<double>(media->pi_Size) * 1000.0 / media->pi_Periods;
      // A frame's time more in the file than the reader knows.
      constexpr double kFrameMs = 40.0;
      const auto followed = followed_.find(media);
      if (wanted + static_cast<double>(marginMs) >= static_cast<double>(known) &&
          holds > static_cast<double>(known) + kFrameMs &&
          (followed == followed_.end() || media->pi_Size > followed->second) &&
          std::none_of(behind.begin(), behind.end(),
                       [media](const PlayListEntry* o) { return o->ple_SourceProjekt == media; }))
        behind.push_back(object);
    }
  if (behind.empty()) return false;
  if (!LockMsgCriticalSection(GetEngineMutex(), __FILE__, __LINE__)) return false;
  for (PlayListEntry* object : behind) {
    ProjektInfo* media = object->ple_SourceProjekt;
    IJXVideoStream* reader = GetProjectReader(media);
    followed_[media] = media->pi_Size;
    // As the media project's reader was opened: for its own frame format.
    reader->Close();
    if (reader->Open(MediaFile(object).c_str(), nullptr, 0) != S_OK)
      TraceLog("The reader of %s could not open the growing file again\n", MediaFile(object).c_str());
  }
  UnlockMsgCriticalSection(GetEngineMutex());
  ClearFrameCaches(movie);
  return true;
}
