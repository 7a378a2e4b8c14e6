// Where an object's picture sits in the movie frame, for one object at one
// time position: its destination rectangle, its crop rectangle and its corner
// quad, each in output pixels, in percent or in the coordinates of a monitor
// window that shows the frame. The record reads and writes the object's
// placement values through the video engine and adds the unit conversions,
// the aspect-ratio lock, mirroring, quarter turns and the rule that a value
// the user did not change keeps its exact stored value. It holds no dialog
// code: the size and position dialog, its monitor and the effect editors
// all use it.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "video/geometry/DblGeometry.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Units of every conversion.
constexpr int32_t SIZEPOS_UNITS_PIXELS = 0;   // output pixels, as stored
constexpr int32_t SIZEPOS_UNITS_PERCENT = 1;  // 0..100 of the reference size
constexpr int32_t SIZEPOS_UNITS_DISPLAY = 2;  // the display rectangle's coordinates

// Flags.
constexpr uint32_t SIZEPOS_FLAG_RENDER_SIZE = 0x1;  // output size is the movie's preview render size
// SetCropRect flags.
constexpr uint32_t SIZEPOS_CROP_KEEP_IN_PLACE = 0x1;

// A quad in whole numbers: x0, y0, x1, y1, x2, y2, x3, y3 (corner 0 top-left,
// then clockwise for an undistorted picture).
struct SizePosQuad {
  LONG v[8] = {};
  bool operator==(const SizePosQuad& o) const {
    for (int i = 0; i < 8; ++i)
      if (v[i] != o.v[i]) return false;
    return true;
  }
};

// The quad without its position: the edge vectors 0→1, 1→2, 3→2 and 0→3.
SizePosQuad GetQuadShape(const SizePosQuad& quad);
SizePosQuad QuadFromDbl(const CDblQuad& quad);
CDblQuad QuadToDbl(const SizePosQuad& quad);

// The object's mirror effects inside a W × H frame.
RECT MirrorRect(const RECT& rect, const PlayListEntry* object, SIZE frame);
CDblQuad MirrorQuad(const CDblQuad& quad, const PlayListEntry* object, SIZE frame);

// Quarter turns of an angle in degrees: up to 45 none, up to 135 one, up to
// 225 two, up to 315 three, above that none.
int32_t AngleToQuarterTurns(double degrees);

// The placement-mode group of an object's mix word (the keying modes):
// 0x4000000, 0x400, 0x1000, 0x2000, 0x800, 0x40000000, 0x4000, 0x20000000
// and 0x2000000.
constexpr uint32_t kPlacementModeBits =
    0x4000000u | 0x400u | 0x1000u | 0x2000u | 0x800u | 0x40000000u | 0x4000u | 0x20000000u | 0x2000000u;
// Gives a video or picture object the group's bits of `bits` (its other
// bits stay); the object's cached pictures go and it counts as changed.
// False when the object is no video or picture, the bits touch no mode of
// the group, or the object has them already.
bool SetPlacementFlags(PlayListEntry* object, uint32_t bits);

struct CSizePos {
  PlayListEntry* m_pObject = nullptr;  // not owned
  ProjektInfo* m_pMovie = nullptr;     // not owned
  SampleInfo* m_pTrack = nullptr;
  int32_t m_Time = -1;  // samples; -1 for none
  uint32_t m_Flags = 0;
  RECT m_DisplayRect{0, 0, 320, 240};
  RECT m_CropRect{0, 0, 0, 0};  // source pixels, before rotation
  RECT m_DstRect{0, 0, 0, 0};   // output pixels
  BYTE m_KeepAspect = 1;
  double m_AspectRatio = 4.0 / 3.0;
  BYTE m_AspectStale = 1;

  // Sizes and mapping.
  SIZE GetOutputSize() const;
  SIZE GetMovieResolution() const;
  static RECT MapRect(const RECT& rect, const RECT& from, const RECT& to);
  static RECT PixelsToPercent(const RECT& rect, SIZE size);
  static RECT PercentToPixels(const RECT& percent, SIZE size, const RECT& current);

  // Destination rectangle.
  RECT ReadDstRect() const;
  RECT GetDstRect(int32_t positionUnits, int32_t sizeUnits) const;
  RECT CalcDstRect(const RECT& rect, int32_t positionUnits, int32_t sizeUnits, uint32_t fitFlags);
  void SetDstRect(const RECT& rect, int32_t positionUnits, int32_t sizeUnits, uint32_t fitFlags);
  void ApplyDstRect();
  RECT OutputRectToDisplay(const RECT& rect) const;
  RECT DisplayToOutputRect(const RECT& rect) const;

  // Crop rectangle.
  RECT GetCropRect(int32_t units) const;
  RECT CropRectFromUnits(const RECT& rect, int32_t units) const;
  void SetCropRectInUnits(const RECT& rect, int32_t units, uint32_t flags);
  void SetCropRect(const RECT& rect, uint32_t flags);
  RECT SourceRectToDisplay(const RECT& rect) const;
  RECT DisplayToSourceRect(const RECT& rect) const;

  // Quad.
  CDblQuad GetQuad() const;
  SizePosQuad GetQuadInUnits(int32_t units) const;
  SizePosQuad ConvertToDstQuad(const SizePosQuad& quad, int32_t units, const SizePosQuad& reference) const;
  SizePosQuad ConvertFromDstQuad(int32_t units, const SizePosQuad& quad) const;
  SizePosQuad PercentQuadToOutput(const SizePosQuad& quad, const SizePosQuad& reference) const;
  SizePosQuad OutputQuadToPercent(const SizePosQuad& quad) const;
  SizePosQuad OutputQuadToDisplay(const SizePosQuad& quad) const;
  SizePosQuad DisplayQuadToOutput(const SizePosQuad& quad) const;
  CDblQuad CalcQuad(const SizePosQuad& quad, int32_t units, uint32_t* mode) const;
  void SetQuad(const CDblQuad& quad, uint32_t mode);
  void SetQuadInUnits(const SizePosQuad& quad, int32_t units, uint32_t mode);
  uint32_t GetTrackerMode(int32_t handle, int32_t editMode) const;

  // Other.
  void ReadFromObject();
  PlayListEntry* FindObjectAt(POINT point, int32_t time, int32_t units) const;

 private:
  double MovieAspect() const;
  SIZE SourceSize() const;
  RECT PlacementOfSource() const;
  void KeepPictureInPlace(const RECT& newCrop, const RECT& oldCrop);
};
