// What the larger burn jobs consist of: an audio CD's wave files, one per
// timeline movie, and the library's requests to burn slide shows, picture
// discs and photo CDs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/Projekt.h"

namespace jx::disc {

class BurnFileList;

// A movie's backup: the movie file, its media files, their companion files
// and the picture settings written into "~zidur_temp" folders beside the
// pictures, gathered into `target` (or, without one, burned as a backup
// disc). False for no movie, a movie never saved to a file (it needs the save
// dialog first), a failed save or media data that cannot be written.
bool CollectMovieBackupFiles(ProjektInfo* movie, BurnFileList* target);
bool BackupMovieToDisc(ProjektInfo* movie);
// The disc project file and the backup files of each of the movies, burned
// as one backup disc; false when the disc project does not save or a movie's
// backup cannot be gathered.
bool BackupDiscProjectToDisc(const std::vector<ProjektInfo*>& movies);

// The file name with its extension of a path.
std::string GetPathNamePart(const char* path);
// The open timeline movies mixed down into wave files of the program's
// temporary folder and burned as an audio CD; with checkEditModes a movie in
// another edit mode refuses the job (message 3628).
bool BurnAudioCd(bool checkEditModes);
// The wave file names of the movies, in their order: the movie's name (or
// "audio") with "_1" ... when the name is taken; empty when 10000 are taken.
std::string ChooseAudioCdWaveName(const ProjektInfo* movie, const std::string& folder,
                                  const std::vector<std::string>& chosen);
// A picture disc: each movie's pictures as JPEG files (quality 75, at the
// PC JPEG disc's picture size) in a folder of its own in the program's
// temporary folder, the folders burned in folder mode; message 6570 when no
// picture was written. The movies are those open in views; with an image
// path the burner writes the disc as that image.
bool BurnPictureDisc();
bool BurnPictureDiscOf(const std::vector<ProjektInfo*>& movies, const std::string& image = {});
// The folder of a movie's pictures: its name in the temporary folder, or with
// "01" to "99" appended while that exists; empty when all are taken (the
// picture disc then stops).
std::string PictureDiscFolder(const ProjektInfo* movie, const std::string& temp);
// The pictures of the movie's first track written into the folder; true when one was.
bool ExportPictureObjects(ProjektInfo* movie, const std::string& folder);

// Slide shows: each movie's pictures (first track) and sounds (fifth track)
// with a show list ".m3x" beside the movie that a player on the disc reads;
// burned as a photo CD ("/fotocd").
struct SlideShowInfo {
  std::string folder, name;  // the movie file's folder (with its "/") and name without extension
  int32_t pictures = 0, sounds = 0;
};
struct SlideInfo {
  std::string picture, settings;  // the picture to burn and its ".jpx" effect settings
  uint32_t displayMs = 0, transitionMs = 0, transitionCode = 0;
};
bool GetSlideShowInfo(ProjektInfo* movie, SlideShowInfo* info);
bool GetSlideInfo(ProjektInfo* movie, int32_t index, SlideInfo* slide);
bool GetSlideShowSoundInfo(ProjektInfo* movie, int32_t index, std::string* sound);
// A JPEG source as it is; any other picture drawn at 640 x 480 into a
// numbered JPEG file of the temporary folder; false when that fails.
bool PrepareSlidePicture(ProjektInfo* movie, PlayListEntry* object, std::string* path);
bool BurnSlideShowMovies(ProjektInfo** movies, int32_t count);
bool BurnSlideShows(const std::vector<ProjektInfo*>& movies);

// Which files a photo CD of the movies' exports would hold is not settled:
// no burn starts and the request fails.
bool BurnMovieExportsAsPhotoCd(int32_t kind, void** movies, int32_t count);

// Library callbacks: slot 19 (kinds 2 and 3 slide shows, 4 a picture disc)
// and slot 37 (photo CD): 0 when the burner started, 1 otherwise, 3 without movies.
int32_t CBBurnSlidesOrPictures(int32_t kind, void** movies, int32_t count);
int32_t CBBurnPhotoCd(int32_t kind, void** movies, int32_t count);

}  // namespace jx::disc
