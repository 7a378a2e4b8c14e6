/*
 * Cuts rectangles out of the skin pictures and owns the resulting pieces until they are released.
 * A fixed table of section, key and states drives the work: the constructor names one slot per
 * row, the loaders have Cut fill the slots, and Piece looks them up for drawing. A loader stops at
 * the first required piece that fails, and what was cut before stays owned. The current scroll bar
 * is only an alias, set by whichever of the arranger and storyboard loaders runs first.
 */
#include "app/frame/MainFrameSkin.h"

#include <cstdio>
#include <cstring>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "gui/legacy/SkinImages.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// One bit per state, tested in Cut as 1 << s: up, selected and hover together make 2 + 4 + 8 = 14,
// and all four make 15.
constexpr unsigned kN = 1u << kSkinNormal;
constexpr unsigned kU = 1u << kSkinUp;
constexpr unsigned kS = 1u << kSkinSelected;
constexpr unsigned kH = 1u << kSkinHover;
constexpr unsigned kAll = kN | kU | kS | kH;

// The states say which of the four pictures the piece is cut from; the other slots stay null.
struct PieceRow {
  const char* section;
  const char* key;
  unsigned states;
};

// In cutting order; the loaders walk their section's rows.
constexpr PieceRow kRows[] = {
    {"MAINFRAME", "FILL_INFOBAR", kAll},
    {"VIDEO_MONITOR", "VIDEO_MONITOR_BKG", kAll},
    {"ARRANGER", "LEFTTOPEDGE", kN},
    {"ARRANGER", "RIGHTTOPEDGE", kN},
    {"ARRANGER", "RIGHTBOTTOMEDGE", kN},
    {"ARRANGER", "LEFTBOTTOMEDGE", kN},
    {"ARRANGER", "TOPEDGE", kN},
    {"ARRANGER", "TOPEDGE_CONTROLS_BKG", kU | kS | kH},
    {"ARRANGER", "RIGHTEDGE", kN},
    {"ARRANGER", "BOTTOMEDGE", kN},
    {"ARRANGER", "LEFTEDGE", kN},
    {"ARRANGER", "SCROLL_LEFT", kU | kS | kH},
    {"ARRANGER", "SCROLL_RIGHT", kU | kS | kH},
    {"ARRANGER", "HORIZONTAL_SCROLLBAR", kU | kS},
    {"ARRANGER", "HORIZONTAL_ZOOMIN", kU | kS | kH},
    {"ARRANGER", "HORIZONTAL_ZOOMOUT", kU | kS | kH},
    {"ARRANGER", "TRANSPORTBKG", kU | kS | kH},
    {"STORYBOARD", "LEFTTOPEDGE", kN},
    {"STORYBOARD", "RIGHTTOPEDGE", kN},
    {"STORYBOARD", "RIGHTBOTTOMEDGE", kN},
    {"STORYBOARD", "LEFTBOTTOMEDGE", kN},
    {"STORYBOARD", "TOPEDGE", kN},
    {"STORYBOARD", "RIGHTEDGE", kN},
    {"STORYBOARD", "BOTTOMEDGE", kN},
    {"STORYBOARD", "LEFTEDGE", kN},
    {"STORYBOARD", "HORIZONTAL_SCROLLBAR", kN},
};
// The constructor copies every row into the 29 slots of m_Pieces without a bounds check, so a
// longer table must fail here.
static_assert(sizeof kRows / sizeof kRows[0] <= 29);

bool ReadPieceRect(const char* section, const char* key, RECT* rect) {
  return ReadSkinRectWithOffset(section, key, rect, nullptr, false) != 0;
}

}  // namespace

MainFrameSkin::MainFrameSkin() {
  size_t i = 0;
  for (const PieceRow& row : kRows) m_Pieces[i++] = SkinPiece{row.section, row.key, {}};
  // Slots beyond the table get an empty key, which Find passes over.
  for (; i < m_Pieces.size(); ++i) m_Pieces[i] = SkinPiece{"", "", {}};
}

MainFrameSkin::~MainFrameSkin() { Release(); }

// Section and key must both match, since names such as LEFTTOPEDGE occur under ARRANGER and
// STORYBOARD alike.
SkinPiece* MainFrameSkin::Find(const char* section, const char* key) {
  for (SkinPiece& piece : m_Pieces)
    if (*piece.key && std::strcmp(piece.section, section) == 0 && std::strcmp(piece.key, key) == 0) return &piece;
  return nullptr;
}

const SkinPiece* MainFrameSkin::Find(const char* section, const char* key) const {
  // The cast is harmless because the other Find changes nothing.
  return const_cast<MainFrameSkin*>(this)->Find(section, key);
}

// The piece stays owned by the skin, and cutting it again or releasing deletes it. A state that
// was not cut gives null: the arranger's TOPEDGE exists only as normal.
CLayerDIB* MainFrameSkin::Piece(const char* section, const char* key, int state) const {
  const SkinPiece* piece = Find(section, key);
  if (!piece || state < 0 || state >= kSkinStateCount) return nullptr;
  return piece->state[static_cast<size_t>(state)];
}

CJX_DIB* MainFrameSkin::Border(int index) const {
  return index >= 0 && index < kBorderPieceCount ? m_pBorderDibs[static_cast<size_t>(index)] : nullptr;
}

// Needs a row in the table and a rectangle in the skin. Only the masked states are replaced, so
// pictures for the others may be null.
bool MainFrameSkin::Cut(const char* section, const char* key, const CDIB* const pictures[kSkinStateCount],
                        unsigned stateMask) {
  SkinPiece* piece = Find(section, key);
  RECT rc{};
  if (!piece || !ReadPieceRect(section, key, &rc)) return false;
  for (int s = 0; s < kSkinStateCount; ++s) {
    if (!(stateMask & (1u << s))) continue;
    auto& slot = piece->state[static_cast<size_t>(s)];
    delete slot;
    slot = new CLayerDIB();
    // On failure the new layer stays in its slot, where Release or the next cut deletes it.
    if (!pictures[s] || !BlitSkinDibPart(slot, pictures[s], rc.left, rc.top, rc.right, rc.bottom)) return false;
  }
  return true;
}

bool MainFrameSkin::LoadFrameParts(const CDIB* const pictures[kSkinStateCount]) {
  if (!Cut("MAINFRAME", "FILL_INFOBAR", pictures, kAll)) return false;
  if (!Cut("VIDEO_MONITOR", "VIDEO_MONITOR_BKG", pictures, kAll)) return false;
  for (int i = 0; i < kBorderPieceCount; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "border.placement.%d", i);
    RECT rc{};
    // Borders are optional, so a missing rectangle or an empty cut skips just this one. The old
    // border is deleted only once its replacement is ready.
    if (!ReadPieceRect("MAINFRAME", key, &rc)) continue;
    auto* piece = new CJX_DIB();
    if (!CutSkinDib(piece, pictures[kSkinNormal], rc.left, rc.top, rc.right, rc.bottom) || piece->IsEmpty()) {
      delete piece;
      continue;
    }
    delete m_pBorderDibs[static_cast<size_t>(i)];
    m_pBorderDibs[static_cast<size_t>(i)] = piece;
  }
  return true;
}

bool MainFrameSkin::LoadArrangerParts(const CDIB* const pictures[kSkinStateCount]) {
  for (const PieceRow& row : kRows) {
    if (std::strcmp(row.section, "ARRANGER") != 0) continue;
    if (!Cut(row.section, row.key, pictures, row.states)) return false;
    // The up state is taken because the arranger's scroll bar has no normal picture. A scroll bar
    // already chosen is kept.
    if (std::strcmp(row.key, "HORIZONTAL_SCROLLBAR") == 0 && !m_pCurrentHorizontalScrollbar)
      m_pCurrentHorizontalScrollbar = Piece("ARRANGER", "HORIZONTAL_SCROLLBAR", kSkinUp);
  }
  // Track controls come only with a picture the skin names; this skin has none.
  m_nTrackControlKinds = 0;
  return true;
}

bool MainFrameSkin::LoadStoryboardParts(const CDIB* picture) {
  // One picture is enough, as every storyboard row asks for the normal state alone.
  const CDIB* pictures[kSkinStateCount] = {picture, nullptr, nullptr, nullptr};
  for (const PieceRow& row : kRows) {
    if (std::strcmp(row.section, "STORYBOARD") != 0) continue;
    if (std::strcmp(row.key, "HORIZONTAL_SCROLLBAR") == 0) {
      // The track ground comes before the scroll bar.
      RECT rc{};
      if (!ReadPieceRect("STORYBOARD", "TRACKS_BKG", &rc)) return false;
      delete m_pStoryboardTracksBkg;
      m_pStoryboardTracksBkg = new CJX_DIB();
      if (!CutSkinDib(m_pStoryboardTracksBkg, picture, rc.left, rc.top, rc.right, rc.bottom)) return false;
    }
    if (!Cut(row.section, row.key, pictures, row.states)) return false;
  }
  // Applies only when no scroll bar was chosen before, for example when the arranger was not
  // loaded.
  if (!m_pCurrentHorizontalScrollbar) m_pCurrentHorizontalScrollbar = Piece("STORYBOARD", "HORIZONTAL_SCROLLBAR");
  return true;
}

bool MainFrameSkin::LoadTransitionPictures() {
  delete m_pTransitionDefault;
  delete m_pTransitionSmall;
  // Both pointers are cleared before loading, so a failed load cannot leave one pointing at a
  // deleted picture.
  m_pTransitionDefault = m_pTransitionSmall = nullptr;
  if (!LoadDefaultSkinBitmap("ar_transition_default", &m_pTransitionDefault, true)) return false;
  return LoadDefaultSkinBitmap("ar_transition_small", &m_pTransitionSmall, true) != 0;
}

// Every pointer is set to null after its delete, so the destructor may follow an explicit call.
// The slots keep their names, and the loaders can fill them again.
void MainFrameSkin::Release() {
  // The alias first, so that nothing is deleted twice.
  m_pCurrentHorizontalScrollbar = nullptr;
  for (SkinPiece& piece : m_Pieces)
    for (CLayerDIB*& dib : piece.state) {
      delete dib;
      dib = nullptr;
    }
  for (CJX_DIB*& dib : m_pBorderDibs) {
    delete dib;
    dib = nullptr;
  }
  delete m_pStoryboardTracksBkg;
  m_pStoryboardTracksBkg = nullptr;
  delete m_pTransitionDefault;
  delete m_pTransitionSmall;
  m_pTransitionDefault = m_pTransitionSmall = nullptr;
}
