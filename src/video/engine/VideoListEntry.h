// One object in one render: the engine makes an entry for every object that
// covers the position, prepares it once (size, placement, flags, opacity)
// and asks it to draw its frame into a 24-bit colour and an 8-bit alpha
// packed DIB: the frame is fetched (media project, picture or title), moved,
// stretched, rotated or warped into place, the uncovered area filled, and
// the object's effects applied. Single-object previews draw through the same
// record.
#pragma once

#include <cstdint>

#include "records/MinNode.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/EngineFlags.h"
#include "video/geometry/DblGeometry.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct IJXVideoFrame;
struct IThreadedGetFrameCallback;
class CGraphicBuffers;

// Entry flags.
constexpr uint32_t VLE_ROTATED = 0x1;
constexpr uint32_t VLE_COVERS_FRAME = 0x2;
constexpr uint32_t VLE_OWN_ALPHA = 0x10;
constexpr uint32_t VLE_TRANSFORM_SHAPE = 0x20;
constexpr uint32_t VLE_TRANSFORM_FULL_FRAME = 0x40;
constexpr uint32_t VLE_TRANSFORM_KEYED = 0x80;
constexpr uint32_t VLE_TRANSFORMS = 0xF0;
constexpr uint32_t VLE_NEEDS_ALPHA = 0x200;
constexpr uint32_t VLE_OWNS_COLOR = 0x400;
constexpr uint32_t VLE_OWNS_ALPHA = 0x800;
constexpr uint32_t VLE_MIX_INPUT = 0x4000;
constexpr uint32_t VLE_CACHED_FRAMES = 0x8000;
constexpr uint32_t VLE_FRAME_IN_CACHE = 0x10000;

// Draw word bits beside the placement bits of the low byte.
constexpr uint32_t DRAW_ROTATION_ANIMATED = 0x40;
constexpr uint32_t DRAW_SCALE_AFFINE = 0x100;
constexpr uint32_t DRAW_SCALE_SUBPIXEL = 0x200;
constexpr uint32_t DRAW_SCALE_SMOOTH = 0x400;
constexpr uint32_t DRAW_PREMULTIPLIED = 0x80000000u;

class CVideoListEntry {
 public:
  CVideoListEntry();
  CVideoListEntry(const CVideoListEntry&) = delete;
  CVideoListEntry& operator=(const CVideoListEntry&) = delete;
  // Frees the bitmaps the entry owns.
  ~CVideoListEntry();

  void Prepare(SIZE frameSize, double aspectRatio, int32_t index, uint32_t renderFlags);
  // 0 drawn, 1 nothing drawn (colour zero-filled, rectangle emptied), or a
  // negative code.
  HRESULT Draw(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, uint32_t drawMode);
  HRESULT GetFrameFromPLE(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, uint32_t drawMode);
  bool MoveResizeRotateImage(BITMAPINFOHEADER* destination, BYTE* destinationBits, BITMAPINFOHEADER* destinationAlpha,
                             BYTE* alphaBits, BITMAPINFOHEADER* source, BYTE* sourceBits,
                             BITMAPINFOHEADER* sourceAlpha, BYTE* sourceAlphaBits);
  BITMAPINFOHEADER* CalcRealtimeBMPandAVI(CGraphicBuffers* buffers);
  HRESULT GetCachedVideoFrame(IJXVideoFrame** frame);
  HRESULT RequestCachedFrame();
  bool NeedsTransform();
  // The size the object's video frame is read at when the reader can reduce
  // it: the object's rectangle, where that lies in the frame and shows the
  // whole picture reduced by half or more each way, moved by whole pixels, and
  // nothing between the read and the placement works on the picture's own
  // pixels (deinterlacing, red-eye areas, crop, turns, perspective,
  // a shape alpha, an animated size or place). {0, 0}: its own size.
  SIZE ReducedReadSize();

  bool HasAnimatedSize();
  bool HasAnimatedPlacement();
  bool NeedsPictureEffects(int32_t position, uint32_t mode);
  bool HasAnimatedEffects(int32_t position, uint32_t mode);
  bool IsBlendedAt(int32_t position, uint32_t mode);
  bool AlwaysFalse() { return false; }

  uint32_t SourceKind() const;
  bool IsMixObject() const;
  bool IsPrepared() const { return m_bPrepared != 0; }
  // Frees the owned mixed bitmaps and forgets the others.
  void DropMixedBitmaps();
  // The same for entries made outside a render (pictures, single objects).
  void FreeOwnedImages();

  MinNode m_Node{};
  PlayListEntry* m_pPLE = nullptr;
  int32_t m_nPosition = 0;
  int32_t m_nLocalPosition = 0;
  SampleInfo* m_pTrack = nullptr;
  int32_t m_nTrackIndex = 0;
  int32_t m_nIndex = -1;
  ProjektInfo* m_pVIP = nullptr;
  LONG m_nWidth = 0;
  LONG m_nHeight = 0;
  double m_dAspectRatio = 0.0;
  uint32_t m_nRenderFlags = 0;
  RECT m_Rect{0, 0, 0, 0};
  uint16_t m_nOpacity = 256;
  uint8_t m_bFade = 1;
  uint32_t m_nMixFlags = 0;
  uint32_t m_nWarpFlags = 0;
  uint32_t m_nFlags = 0;
  BITMAPINFOHEADER* m_pMixedColor = nullptr;
  BITMAPINFOHEADER* m_pMixedAlpha = nullptr;
  uint32_t m_nDrawWord = 0;
  double m_dX = 0, m_dY = 0, m_dW = 0, m_dH = 0;
  RECT m_SourceRect{0, 0, 0, 0};
  RECT m_DestRect{0, 0, 0, 0};
  CDblQuad m_Quad{};
  bool m_bHasQuad = false;
  IThreadedGetFrameCallback* m_pFrameCallback = nullptr;
  uint8_t m_bPrepared = 0;
  int32_t m_nSerial = 0;
  bool m_bAlphaWritten = false;  // the last placement wrote the alpha buffer

 private:
  void ChooseScaling();
  void EnsureKeyAlpha(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha);
  HRESULT DrawPicture(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, uint32_t drawMode);
};

inline CVideoListEntry* EntryOfNode(MinNode* node) { return reinterpret_cast<CVideoListEntry*>(node); }

// Roll and crawl of titles: the source replaced by the scrolled frame.
HRESULT ScrollTitleFrame(PlayListEntry* object, int32_t position, LONG frameWidth, LONG frameHeight,
                         BITMAPINFOHEADER** source, BYTE** sourceBits, BITMAPINFOHEADER** sourceAlpha,
                         BYTE** sourceAlphaBits, COLORREF fillColour, RECT* rect);
// The title roll's time range (start < end); false when the object has none.
bool GetTitleScrollRange(const PlayListEntry* object, int32_t* start, int32_t* end);

bool IsLiveRecorderSource(ProjektInfo* project);
bool IsInTransitionPair(CVideoListEntry* entry);
bool HasMixObjectNeighbour(CVideoListEntry* entry);
// The position inside the object's media.
int32_t CalcLocalPosition(const PlayListEntry* object, int32_t position);
// The process-wide creation counter of entries.
int32_t NextVideoListEntrySerial();
