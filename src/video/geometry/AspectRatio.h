// Aspect-ratio and rectangle arithmetic of the engine: fitting a rectangle to
// an aspect ratio, pixel-aspect correction, quarter-turn rotation of sizes and
// rectangles, rounding of double rectangles, preview render sizes, and the
// source size, visible source rectangle, cropping and display aspect of an
// object.
#pragma once

#include <cstdint>

#include "model/objects/EffectTable.h"  // FX_CROP ..
#include "platform/win/WinTypes.h"
#include "records/PlayListEntry.h"
#include "video/geometry/DblGeometry.h"

struct PlayListEntry;
struct ProjektInfo;

// FitRectToAspectRatio flags: the fit mode in the low two bits and the edge
// to keep.
constexpr uint32_t FIT_INSIDE = 0;       // letterbox or pillarbox
constexpr uint32_t FIT_COVER = 1;
constexpr uint32_t FIT_BY_WIDTH = 2;
constexpr uint32_t FIT_BY_HEIGHT = 3;
constexpr uint32_t FIT_LEFT = 0x10;
constexpr uint32_t FIT_RIGHT = 0x20;
constexpr uint32_t FIT_TOP = 0x40;
constexpr uint32_t FIT_BOTTOM = 0x80;

// Media kind flags of an object's source track (si_Kind).
constexpr uint32_t MEDIA_KIND_VIDEO = 0x10;
constexpr uint32_t MEDIA_KIND_PICTURE = 0x2000;
constexpr uint32_t MEDIA_KIND_TITLE = 0x10000;
constexpr uint32_t MEDIA_KIND_VISUAL = 0x12010;

// ple_Rotation: PLE_ROTATION_MASK and PLE_ROTATION_CROP (records/PlayListEntry.h);
// the crop bit asks CalcPLESourceRect to apply the crop.

// The crop rectangle is effects FX_CROP (left), FX_CROP_TOP, FX_CROP_RIGHT
// and FX_CROP_BOTTOM, in source pixels, each stored minus 32768.

// Rounding modes of DblRectToIntRect and RoundDoubleToLong.
constexpr double kRoundDown = 0.0;
constexpr double kRoundUp = 1.0;
constexpr double kRoundNearest = 0.5;

RECT FitRectToAspectRatio(const RECT& source, double aspect, uint32_t flags);
CDblRect FitDblRectToAspectRatio(const CDblRect& source, double aspect, uint32_t flags);

double GetPixelAspectFactor(SIZE size, double displayAspect);
SIZE ApplyPixelAspectToSize(SIZE size, double displayAspect);

bool AspectMatchesSize(LONG w, LONG h, double aspect);
bool SizesHaveCompatibleAspect(LONG w1, LONG h1, LONG w2, LONG h2);

SIZE SwapSizeForRotation(SIZE size, uint32_t rotation);
double SwapAspectForRotation(double aspect, uint32_t rotation);
RECT RotateRectInSize(const RECT& rect, SIZE frame, uint32_t code);

RECT DblRectToIntRect(double x, double y, double w, double h, double mode);
double GetPlacementRoundingMode(uint32_t placementFlags);
struct BottomUpCorners {
  double x1, y1, x2, y2;
};
BottomUpCorners TopDownToBottomUpCorners(double frameW, double frameH, double x, double y, double w, double h);

// Preview size. Flags: 1 fit into the monitor window, 2 divide by the
// precision divisor, 4 multiples of 4.
constexpr uint32_t PREVIEW_FIT_WINDOW = 1;
constexpr uint32_t PREVIEW_DIVIDE = 2;
constexpr uint32_t PREVIEW_MULTIPLE_OF_4 = 4;
SIZE CalcPreviewSize(SIZE size, const RECT& window, int32_t divisor, uint32_t flags);
// The setting "Realtime Precision" (section "Video Settings"; default 1),
// which the media readers take as their open flags.
int32_t GetRealtimePrecisionSetting();
// The low four bits of "Realtime Precision" (section "Video Settings").
int32_t GetRealtimePrecisionDivisor();
// The flags for a movie (null: the current project) shown through an output
// device (null: the active video mode).
uint32_t GetPreviewSizeFlags(ProjektInfo* movie, void* device);
SIZE CalcMonitorPreviewSize(SIZE size, uint32_t flags);
SIZE CalcProjectPreviewSize(ProjektInfo* movie, uint32_t flags);
SIZE GetProjectPreviewSize(ProjektInfo* movie);

// Source sizes.
SIZE GetMediaProjectFrameSize(ProjektInfo* mediaProject);
SIZE GetProjectRenderResolution(ProjektInfo* project);
bool UpdatePLESourceResolution(PlayListEntry* object);
SIZE GetPLESourceResolution(PlayListEntry* object);
SIZE GetPLEMediaResolution(PlayListEntry* object);
// The display aspect ratio of a project: the cached value, else for a media
// project what its reader or picture tells (then cached); 0 while unknown.
// Made with the media readers (video/media/MediaReaders.cpp).
double GetProjectAspectRatio(ProjektInfo* project);
uint32_t GetPLEMediaKind(const PlayListEntry* object);

RECT CalcPLESourceRect(uint32_t rotationWord, PlayListEntry* object, LONG w, LONG h, uint32_t options, SIZE target);
RECT CalcPLEDisplayRect(PlayListEntry* object, uint32_t options, SIZE target);
double GetPLEDisplayAspectRatio(PlayListEntry* object);
double CalcDisplayAspectRatio(PlayListEntry* object, SIZE size);

void ClipRectToPLESource(PlayListEntry* object, RECT* rect);
void ResetPLECrop(PlayListEntry* object);
