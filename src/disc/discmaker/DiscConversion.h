// What the disc maker library asks of the program's encoder: a movie
// converted for the disc through the export engine with the disc exporter,
// or only its size; the content format record that describes the encoder's
// output; the disc's metrics, space figures and fill level; and the bit-rate
// adaption that makes the disc's movies fit.
#pragma once

#include <cstdint>
#include <functional>

#include "disc/discmaker/BitrateAdaption.h"
#include "outside/discmaker/DiscMakerApi.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

namespace jx::disc {

using jx::discmaker::ContentFormat;
using jx::discmaker::ConvertInfo;

// The conversion callback (slot 2): 15 arguments, a small result code.
int32_t CBConvertMovie(void* movie, int32_t kind, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t, ConvertInfo* info, ContentFormat* format, jx::discmaker::ProgressFunction progress,
                       void* userData, jx::discmaker::MessageFunction message);
// Its buffered form (slot 48): the size only; a stream handed block by block
// is refused (the library takes files).
int32_t CBConvertMovieBuffered(void* movie, int32_t kind, jx::discmaker::ConvertInfoBuf* request, ContentFormat* format,
                               jx::discmaker::ProgressParms* progress, void* push, void* pushUserData);
// A single video file as disc content (slot 27): the request's path names the
// source, the first argument the target. Every open movie is closed first;
// the file is converted in a movie of its own at 4:3 or 16:9, whichever lies
// nearer to the file's aspect, and that movie is deleted afterwards.
int32_t CBConvertVideofile(const char* target, int32_t kind, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int32_t, int32_t, ConvertInfo* info, ContentFormat* format,
                           jx::discmaker::ProgressFunction progress, void* userData,
                           jx::discmaker::MessageFunction message);
// A movie of the program's own for the library's work: six tracks in the
// movie folder, marked as the disc maker's; null when it cannot be made.
ProjektInfo* CreateDiscMakerMovie(const char* name);
// The disc aspect nearest to a picture's: 4:3 or 16:9 (a tie gives 4:3).
double NearestDiscAspect(double aspect);

// A still image as an MPEG sequence of its duration (slot 17).
int32_t CBEncodeStillImage(const void* bitmapHeader, int32_t kind, const jx::discmaker::StillImageRequest* request,
                           jx::discmaker::ProgressFunction progress, void* userData);
// The frames of a still of `duration` in `unit` at the frame rate (at least 1).
int64_t StillImageFrameCount(int64_t duration, uint32_t unit, bool ntsc);
// Writes the bitmap `frames` times into an MPEG file through the disc
// exporter's menu format; the exporter's state is put back after.
bool ConvertBitmapToMPEGForMenu(const char* path, const BITMAPINFOHEADER* header, int64_t frames,
                                jx::discmaker::ProgressFunction progress, void* userData);
// The same with a picture for each frame (all of the first one's size); a
// frame without a picture fails the conversion.
bool ConvertBitmapsToMPEGForMenu(const char* path, const BITMAPINFOHEADER* header, int64_t frames,
                                 const std::function<const BITMAPINFOHEADER*(int64_t frame)>& picture,
                                 jx::discmaker::ProgressFunction progress, void* userData);

// The disc exporter's targets for the next export: the double layer split
// point (-1: none) and the file size limit lifted from the module.
HRESULT SetDiscExportTargets(int64_t splitPoint);

// The common body; a small result code.
int32_t ConvertMovieForDisc(ProjektInfo* movie, int32_t kind, ConvertInfo* info, ContentFormat* format,
                            const jx::discmaker::ProgressParms* progress);

// The content format record from the disc exporter's settings.
bool FillContentFormatFromMPEGEncoderSettings(ContentFormat* record, bool keep, ProjektInfo* movie);

// Sizes.
bool GetDiscBytesPerSecond(int64_t* bytesPerSecond);
int64_t EstimateMovieSize(ProjektInfo* movie);
int64_t EstimateMovieSizeEx(ProjektInfo* movie);
// Whether the disc exporter smart renders in a mode that holds its bit rate
// (its parameter 34): 1 yes, 0 no (also without smart rendering or the
// parameter interface), -1 without the exporter or its information.
int32_t IsSmartRenderBitrateBound();
HRESULT QueryVideoDiscMetrics(jx::discmaker::DiscMetrics* metrics, bool querySize);
// Raises nothing: the HRESULT of the metrics query.
HRESULT GetDiscSpaceFigures(int64_t* used, int64_t* capacity, int64_t* fixed);
bool GetUsedDiscSize(int64_t* used);
// A movie's bytes on a PC JPEG disc: the files of the first track's pictures,
// each with its ".jpx" settings file when there is one, and the wave files
// beside the sounds of the fifth track; -1 without a movie.
int64_t EstimatePcJpegSize(ProjektInfo* movie);

// Bit-rate adaption on the disc exporter: 0 a rate was chosen, 1 nothing
// changed, a negative HRESULT on failure.
HRESULT RiruZuzidu2(bool apply, bool message, bool ignoreLimit, uint8_t* lowQuality);
// The library's requests 15 (compute) and 16 (compute and apply).
int32_t OnAdaptBitrateCall(int32_t request, void* record);
HRESULT ComputeFittingBitrate(uint32_t* totalBitrate);

}  // namespace jx::disc
