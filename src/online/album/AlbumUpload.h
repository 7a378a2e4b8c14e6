// What the album receives of a movie: the export of a queued movie or media
// file into the format the engine asks for.
#pragma once

#include "online/album/AlbumEngine.h"

#include <cstdint>
#include <vector>

struct _TExtPicInfo;
struct PlayListEntry;
struct ProjektInfo;
class CKorvaZir;

// Upload and print commands of the document: pictures of the arrangement to
// the album (mode 0) or to the print service (mode 1).
constexpr unsigned kCmdUploadSelectedPictures = 34281;
constexpr unsigned kCmdUploadMoviePictures = 34282;
constexpr unsigned kCmdOrderSelectedPictures = 34284;
constexpr unsigned kCmdPrintMoviePictures = 34285;

// Exports the queued file into `name` in the program's export folder for the
// album; the result names the exported file's bytes. E_FAIL when no export
// into the asked format can be made.
HRESULT ExportQueuedFileForUpload(_TExtPicInfo* file, const ZirConversionSettings* settings, const char* name,
                                  ZirFileDataResult* result);

// Whether an arrangement object can go to the album as it is: a picture, or
// sound from an MP3 file. Other sound raises `unsupportedAudio`.
bool IsUploadableObject(ProjektInfo* movie, PlayListEntry* object, bool* unsupportedAudio);
// Whether an object is material of an upload as video (visual kinds) or as
// audio (sound kinds); kinds of neither count for both.
bool ObjectMatchesUploadKind(ProjektInfo* movie, PlayListEntry* object, bool video);
// The selected uploadable objects of every track, in order; the number.
int CollectSelectedUploadObjects(ProjektInfo* movie, std::vector<PlayListEntry*>* list, bool* unsupportedAudio);
// The uploadable objects of the first track that overlap [start, end]; the
// number of overlapping sound objects of every track when the service takes
// MP3 (else 0).
int CollectRangeUploadObjects(ProjektInfo* movie, const CKorvaZir& zir, std::vector<PlayListEntry*>* list,
                              int64_t start, int64_t end);
bool UpdateUploadPicturesCommand(ProjektInfo* movie, int mode, bool wholeMovie);
// Queues the pictures and sends them; false when nothing was sent.
bool UploadPictures(ProjektInfo* movie, int mode, bool wholeMovie);
