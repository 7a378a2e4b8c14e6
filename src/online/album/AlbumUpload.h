// What the album receives of a movie: the export of a queued movie or media
// file into the format the engine asks for.
#pragma once

#include "online/album/AlbumEngine.h"

#include <cstdint>

#include <QImage>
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
// The movie as one file: video (34746 from the menu, 34748 by prompt) or
// sound (34747 and 5818 from the menu, 34749 by prompt); 34829 is a menu
// entry that is only updated like 34746.
constexpr unsigned kCmdUploadMovieVideo = 34746;
constexpr unsigned kCmdUploadMovieAudio = 34747;
constexpr unsigned kCmdUploadMovieVideoPrompted = 34748;
constexpr unsigned kCmdUploadMovieAudioPrompted = 34749;
constexpr unsigned kCmdUploadMovieAudioMenu = 5818;
constexpr unsigned kCmdUploadMovieVideoUpdate = 34829;

// The question when the movie was exported for the album before.
constexpr int kIdsZirAlreadyExported = 5763;
constexpr int kIdsZirExportMovie = 402;
constexpr int kIdsZirUploadFilm = 5762;

// The temporary movie a media file is exported from.
constexpr const char* kZirExportMovieName = "OFVAExport.qpd";

// The records an export module receives for the album's conversion: the
// sound exporter's 20 bytes, the media exporter's 1472 bytes (little-endian,
// at their documented offsets).
constexpr size_t kZirAudioExportRecordSize = 20;
constexpr size_t kZirMediaExportRecordSize = 1472;
std::vector<uint8_t> MakeZirAudioExportRecord(const ZirConversionSettings& settings, int32_t sampleRate);
std::vector<uint8_t> MakeZirMediaExportRecord(const ZirConversionSettings& settings, int32_t sampleRate);
// The media exporter's quality factor for a video bit rate (bits per second).
double ZirVideoQualityFactor(int32_t videoBitRate);
// The wave format of the movie's sound beside uploaded pictures: MPEG Layer-3,
// stereo, 22050 Hz, 56 kbit/s (30 bytes).
constexpr size_t kZirMp3FormatSize = 30;
std::vector<uint8_t> CreateMp3UploadFormat();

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
// Enabled with the engine when an object of the movie is material of the
// upload kind.
bool UpdateUploadMovieCommand(ProjektInfo* movie, bool video);
// Queues the movie as video or sound (exported when the engine asks for it),
// or the file of its last export for the album after the question, and sends
// it; false when nothing was sent.
bool UploadMovie(ProjektInfo* movie, bool video, bool fromMenu);
// The movie, or a media file through a temporary movie, exported into the
// conversion's format at `target` (its extension the exporter's); the final
// name is written back into `target` (at most `size` bytes). A range of
// samples when `length` is above 0.
bool ExportForUpload(ProjektInfo* movie, const char* file, const ZirConversionSettings* settings, char* target,
                     int size);
bool ExportProjectForUpload(ProjektInfo* project, const ZirConversionSettings* settings, char* target, int size,
                            int64_t start = 0, int64_t length = 0);
bool ExportFileForUpload(const char* file, const ZirConversionSettings* settings, char* target, int size);
// The first frame of the movie (from the object's start, else the movie's)
// that is not black, at the conversion's maximum size (else 160 by 120), as
// "<movie's title>.jpg" (or ".bmp") in the export folder; its path into
// `path`. False when every frame up to the movie's end, or of the first 50
// seconds of searching, is black.
bool RenderStillPicture(ProjektInfo* project, PlayListEntry* object, bool jpeg, char* path, int pathSize,
                        const ZirConversionSettings* settings);
// A still picture of a queued movie or Windows Media file, as JPEG bytes.
HRESULT PrepareStillPicture(_TExtPicInfo* file, const ZirConversionSettings* settings, ZirFileDataResult* result);

// The temporary project of a picture that is rendered without a movie.
constexpr const char* kZirRenderPictureName = "ZIRRenderPI";

// A queued picture drawn through the video engine with its effects: its
// object in its movie, or else a picture object of a temporary
// "ZIRRenderPI" project (with the effects of the picture's ".jpx" settings
// file), which is deleted again with this.
class CZirPictureRender {
 public:
  explicit CZirPictureRender(_TExtPicInfo* file);
  ~CZirPictureRender();
  CZirPictureRender(const CZirPictureRender&) = delete;
  CZirPictureRender& operator=(const CZirPictureRender&) = delete;
  // The size the picture shows at (0 by 0 without a picture object).
  SIZE SourceSize() const;
  // The picture drawn at the size; a null picture when it cannot be drawn.
  QImage Render(int width, int height) const;

 private:
  int32_t ShownPosition() const;
  PlayListEntry* m_object = nullptr;
  ProjektInfo* m_temporary = nullptr;
};
// Queues the pictures and sends them; false when nothing was sent.
bool UploadPictures(ProjektInfo* movie, int mode, bool wholeMovie);
