// Deleting a movie file of a disc project that is being deleted: the disc
// maker library names each movie of the disc project file it removes, and the
// program deletes the movie file, and the media files it uses when the user
// wants them gone too.
#pragma once

#include <cstdint>

namespace jx::disc {

// Refuses a movie on a CD (message 334) and one that belongs to a loaded
// project (message 333) with 0. Otherwise asks whether the movie goes
// (string 5346) and, when it does and it uses media files that no loaded
// project holds, whether they go as well (string 5345 with their names);
// deletes what the user chose and returns 1. A file that is no movie is
// never deleted (0).
int32_t DeleteMovieFile(const char* path);

// While the program asks the library to delete a disc project file, the
// movies the library names for deletion are that disc project's; outside
// such a delete nothing the library names is deleted.
class DiscProjektDeletion {
 public:
  DiscProjektDeletion();
  ~DiscProjektDeletion();
  DiscProjektDeletion(const DiscProjektDeletion&) = delete;
  DiscProjektDeletion& operator=(const DiscProjektDeletion&) = delete;
  static bool Active();

 private:
  bool previous_;
};

}  // namespace jx::disc
