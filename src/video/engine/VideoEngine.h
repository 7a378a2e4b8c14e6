// The per-render engine object: it lists the objects of a movie that cover a
// position (one CVideoListEntry each), prepares them, checks that the
// buffers can take the output format, and composes the picture in two
// passes: the first combines each mix object (a video effect object, a
// transition or an Alpha-mode object) and each cross-fadable transition pair
// into one pre-mixed entry, the second lays the entries over each other into
// the destination.
#pragma once

#include <cstdint>

#include "records/MinNode.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/VideoListEntry.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct VideoOutputDevice;
class CGraphicBuffers;

// The track selection of a render.
constexpr int TRACK_SELECT_NONE = 0;
constexpr int TRACK_SELECT_OBJECTS = 'P';
constexpr int TRACK_SELECT_TRACKS = 'T';

class CVideoEngine {
 public:
  CVideoEngine(ProjektInfo* vip, int32_t position, LONG width, LONG height, double aspectRatio, uint32_t flags);
  ~CVideoEngine();
  CVideoEngine(const CVideoEngine&) = delete;
  CVideoEngine& operator=(const CVideoEngine&) = delete;

  bool BuildObjectList();
  void PrepareList();
  void RemoveHiddenObjects();
  void ReindexObjects();
  bool CheckVideoFormat(DWORD colourSize, DWORD alphaSize, BITMAPINFOHEADER* colour1, BITMAPINFOHEADER* alpha1,
                        BITMAPINFOHEADER* colour2, BITMAPINFOHEADER* alpha2, BITMAPINFOHEADER* colour3,
                        uint32_t effectMode);
  bool RequiresRGB24(DWORD colourSize, uint32_t flags);
  void MixAllGraphicsObject(DWORD colourSize, BITMAPINFOHEADER* destination, BITMAPINFOHEADER* temporary,
                            BITMAPINFOHEADER* alpha, uint32_t effectMode);
  void FreeObjectList();
  PlayListEntry* FindObjectAtPoint(POINT point);

  // Painting a prepared frame onto the output device (PaintVideo.cpp).
  static void PaintVideoDirect(ProjektInfo* vip, VideoOutputDevice* device, const RECT* paintRect,
                               BITMAPINFOHEADER* paintBitmap, double aspectRatio);
  static BITMAPINFOHEADER* PaintVideo(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                      const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio,
                                      CGraphicBuffers* buffers, bool noOverlays);

  int32_t Count() const { return m_nEntries; }
  CVideoListEntry* First() const;
  CVideoListEntry* Last() const;
  // Removes the entry from the list and frees it with its owned bitmaps.
  void RemoveEntry(CVideoListEntry* entry);

  ProjektInfo* m_pVIP;
  int32_t m_nPosition;
  LONG m_nWidth;
  LONG m_nHeight;
  double m_dAspectRatio;
  uint32_t m_nFlags;
  MinList m_List{};
  int32_t m_nEntries = 0;
  int32_t m_nVfxCount = 0;
};

int GetTrackSelectionMode(ProjektInfo* vip);
void FreeVideoListEntries(MinList* list, int32_t* count);

// The first pass.
void MixAllVfxAndAlphaKeyingObjects(CVideoEngine* engine, DWORD colourSize, DWORD alphaSize,
                                    BITMAPINFOHEADER* colour1, BITMAPINFOHEADER* colour2, BITMAPINFOHEADER* colour3,
                                    BITMAPINFOHEADER* alpha1, BITMAPINFOHEADER* alpha2, uint32_t effectMode);
bool DoCrossFadeFirst(CVideoListEntry* left, CVideoListEntry* right);
// The rectangle in the frame that an effect object mixes its inputs in, and
// that its 3D plug-in is told: the whole frame when its inputs are to fill it
// (ple_Flags2 0x20000), else the right input's rectangle, which takes in the
// left one's unless only the right one counts (0x40000); the one input's
// rectangle, or the frame without inputs. False for a missing rectangle.
bool GetObjectTargetRect(RECT* out, const PlayListEntry* effect, const CVideoListEntry* left,
                         const CVideoListEntry* right, const RECT& frame);
CVideoListEntry* FindMixNeighbour(CVideoListEntry* entry, bool backwards);
bool IsTransitionPair(CVideoListEntry* left, CVideoListEntry* right, int32_t position);

// Questions other subsystems ask of a movie's picture.
PlayListEntry* FindVisibleObjectAt(ProjektInfo* vip, int32_t position, SIZE renderSize, double aspectRatio,
                                   POINT point);
void GetMixObjectInputs(PlayListEntry* object, ProjektInfo* vip, PlayListEntry** rightInput,
                        PlayListEntry** leftInput, PlayListEntry** rightBelow, PlayListEntry** leftBelow);
PlayListEntry* FindLinkedVisualObject(int32_t key);
// The list entry of one object at the position, prepared exactly as the
// engine would prepare it in a render of its movie (size 0 × 0 and aspect
// 0: the movie's preview size and aspect ratio); owned by the caller, null
// when the object does not show at the position.
CVideoListEntry* GetPLEVideoListEntry(PlayListEntry* object, int32_t position, uint32_t flags, SIZE size,
                                      double aspect);
