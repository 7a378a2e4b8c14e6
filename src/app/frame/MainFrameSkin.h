// The pieces of the main frame's skin pictures that the frame, the MDI
// client, the movie windows and the views draw with: cut once when the
// frame is created from the frame pictures (four states: normal, up,
// selected, hover) and the storyboard picture at the rectangles the skin
// surface file names, and kept until the frame goes.
#pragma once

#include <array>

class CDIB;
class CJX_DIB;
class CLayerDIB;

// The four states of a frame picture.
enum SkinState : int { kSkinNormal = 0, kSkinUp = 1, kSkinSelected = 2, kSkinHover = 3 };
constexpr int kSkinStateCount = 4;
constexpr int kBorderPieceCount = 8;  // left, top, right, bottom edge, then four more

// One named piece: a picture per state it is cut in (null for the others).
struct SkinPiece {
  const char* section;
  const char* key;
  std::array<CLayerDIB*, kSkinStateCount> state{};
};

class MainFrameSkin {
 public:
  MainFrameSkin();
  ~MainFrameSkin();
  MainFrameSkin(const MainFrameSkin&) = delete;
  MainFrameSkin& operator=(const MainFrameSkin&) = delete;

  // Cut from the four frame pictures (normal, U, S, H): the information bar
  // fill, the video monitor ground (both required) and the optional border
  // placements. FALSE at the first missing key or failed cut.
  bool LoadFrameParts(const CDIB* const pictures[kSkinStateCount]);
  // The arranger's edges, scroll, zoom and transport pieces (all required),
  // then the track control pictures when the skin names them.
  bool LoadArrangerParts(const CDIB* const pictures[kSkinStateCount]);
  // The storyboard's edges, track ground and scroll bar (all required).
  bool LoadStoryboardParts(const CDIB* picture);
  // The two default transition pictures of "Bitmaps/Default"; the small one
  // is not tried when the default one fails.
  bool LoadTransitionPictures();
  void Release();

  // The piece of a section and key in a state; null when it is not cut.
  CLayerDIB* Piece(const char* section, const char* key, int state = kSkinNormal) const;
  CJX_DIB* Border(int index) const;
  CJX_DIB* StoryboardTracksBackground() const { return m_pStoryboardTracksBkg; }
  // The horizontal scroll bar the views draw now: the arranger's up piece
  // after loading; it owns nothing.
  CLayerDIB* CurrentHorizontalScrollbar() const { return m_pCurrentHorizontalScrollbar; }
  void SetCurrentHorizontalScrollbar(CLayerDIB* piece) { m_pCurrentHorizontalScrollbar = piece; }
  // One slot per track source kind; null where the skin has no picture.
  int TrackControlKinds() const { return m_nTrackControlKinds; }
  CDIB* TransitionDefault() const { return m_pTransitionDefault; }
  CDIB* TransitionSmall() const { return m_pTransitionSmall; }

 private:
  SkinPiece* Find(const char* section, const char* key);
  const SkinPiece* Find(const char* section, const char* key) const;
  bool Cut(const char* section, const char* key, const CDIB* const pictures[kSkinStateCount], unsigned stateMask);

  std::array<SkinPiece, 29> m_Pieces;
  std::array<CJX_DIB*, kBorderPieceCount> m_pBorderDibs{};
  CJX_DIB* m_pStoryboardTracksBkg = nullptr;
  CLayerDIB* m_pCurrentHorizontalScrollbar = nullptr;
  int m_nTrackControlKinds = 0;
  CDIB* m_pTransitionDefault = nullptr;
  CDIB* m_pTransitionSmall = nullptr;
};
