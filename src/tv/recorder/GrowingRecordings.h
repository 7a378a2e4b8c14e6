// The objects of a recording that is still being written grow with its file:
// every tick of the record poll the length each growing media file holds now
// is read from its end (the time of a transport stream's last picture; for
// other files its size against the size and length it had when it was
// opened), the media project takes the new length, and every object that
// ended at the media's old end is carried to the new one. The work is a size
// query of each growing file (its end is read only when it gained half a
// second's bytes) and a pass over the movies' objects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// The media project's file still grows.
constexpr uint32_t kMediaGrowing = 0x10;
// An object moved by growth is marked with this.
constexpr uint32_t kObjectGrewMark = 2048;

class CRecordingGrowth {
 public:
  // Whether a media file is still being written.
  using StillWritten = std::function<bool(const std::string& file)>;

  // One tick over the objects of the movies; true when any object grew.
  bool GrowRecordingObjects(const std::vector<ProjektInfo*>& movies, const StillWritten& stillWritten);
  // The size and length of a media file as it was opened: the growth is
  // worked out against these.
  void Measure(ProjektInfo* media, const std::string& file);
  // A growing file's reader knows the file as far as it was written when the
  // reader opened it. The readers of the movie's growing files at the
  // position that know less than `marginMs` past it while their file holds
  // more open the file again (the engine's renders wait meanwhile), once
  // each time the file has grown, and the movie's cached frames go. True
  // when any reader opened its file again.
  bool FollowGrowingFiles(ProjektInfo* movie, int32_t position, int64_t marginMs);
  // Forgets what it measured of a media project (it was closed).
  void Forget(ProjektInfo* media) {
    bases_.erase(media);
    followed_.erase(media);
  }
  void Clear() {
    bases_.clear();
    followed_.clear();
  }

 private:
  struct Base {
    uint64_t bytes = 0;
    int64_t periods = 0;
    int64_t firstPts = -1;  // a transport stream's first picture time
    uint64_t grownBytes = 0;  // the size at the last look at the file's end
  };
  bool GrowObject(PlayListEntry* object, ProjektInfo* movie, const StillWritten& stillWritten);
  // The length the media's file holds now; its size when it cannot be told.
  int64_t MediaLength(ProjektInfo* media, const std::string& file);

  std::unordered_map<ProjektInfo*, Base> bases_;
  // The media's length when its reader last opened the file again.
  std::unordered_map<ProjektInfo*, int32_t> followed_;
};
