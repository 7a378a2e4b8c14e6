// The background sound of a disc's menus and slide shows: the disc maker
// library asks for its length and sample rate and, for the Windows Media
// discs, for it to be converted into a Windows Media sound file. Both go
// through one background media record: a movie of the program's own that
// holds the sound file as its only object, kept while the library asks about
// the same file and released with the disc project.
#pragma once

#include <cstdint>
#include <string>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace jx::disc {

// The kinds of a background media record; the library's requests use kSound.
enum BackgroundKind : int32_t { kBackgroundVideoAndSound = 0, kBackgroundVideo = 1, kBackgroundSound = 2 };

struct BackgroundMedia {
  int32_t kind = kBackgroundSound;
  ProjektInfo* movie = nullptr;
  PlayListEntry* object = nullptr;
  std::string path;
  double duration = 0;  // seconds
  int32_t sampleRate = 0;
};

// The name of a record's movie by its kind ("BG_AUDIO.qpd" for sound).
const char* BackgroundMovieName(int32_t kind);
// Makes sure the record describes `path` (kept for the same kind and path,
// compared without case, while its movie is loaded; else built anew).
// E_INVALIDARG for an empty path; on failure the record is gone.
HRESULT BackgroundMediaUpdate(int32_t kind, const char* path, BackgroundMedia** record);
// Deletes the record's movie while it is still loaded, frees the record and
// closes the projects marked for closing. A null record only closes those.
int32_t FreeBackgroundMedia(BackgroundMedia* record);
// The program's one record (null when none), and its release (the disc
// project's close and the disc maker's exit).
BackgroundMedia* CurrentBackgroundMedia();
void ReleaseBackgroundMedia();

// The library's request to convert a background sound (slot 44): the
// request names the source in its second path; with its size query flag only
// the size is answered, else the sound becomes the target, a ".wma" file.
int32_t CBConvertAudiofile(const char* target, void* second, jx::discmaker::ConvertInfo* request,
                           jx::discmaker::ProgressFunction progress, jx::discmaker::MessageFunction message,
                           void* userData);
// The conversion itself through the Windows Media module's sound preset.
HRESULT ConvertBackgroundAudio(BackgroundMedia* record, const char* target,
                               const jx::discmaker::ProgressParms& progress);
// The length and rate of a sound the media project loader cannot open, from
// the record: a length of format 1 in milliseconds.
HRESULT BackgroundSoundInfo(const char* path, jx::discmaker::AudioInfoAnswer* answer);

}  // namespace jx::disc
