// The two mixing passes of a render (Video1): mix objects and cross-fadable
// transition pairs combined first, then every entry laid over the
// destination in list order.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineServices.h"
#include "video/engine/ObjectOpacity.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/VideoEngine.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/mix/AlphaMix.h"
#include "video/mix/MixImages.h"
#include "video/mix/VideoMix.h"

namespace {

constexpr const char* kFile = "Video1";

BYTE* Pix(BITMAPINFOHEADER* b) { return b ? GetLpbiPixels(b) : nullptr; }

size_t ImageBytes(BITMAPINFOHEADER* b) {
  LpbiGeometry g;
  return b && GetLpbiGeometry(b, &g) ? g.imageBytes : 0;
}

void Clear(BITMAPINFOHEADER* b) {
  if (BYTE* p = Pix(b)) std::memset(p, 0, ImageBytes(b));
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT UnionOf(const RECT& a, const RECT& b) {
  // An empty rectangle has no say: {0,0,0,0} with {10,10,50,40} gives the second one and not
  // {0,0,50,40}. If both are empty the result is b.
  const bool ae = a.right <= a.left || a.bottom <= a.top, be = b.right <= b.left || b.bottom <= b.top;
  if (ae) return b;
  if (be) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

uint32_t DrawModeFor(const CVideoListEntry* e, uint32_t effectMode) {
  return effectMode + ((e->SourceKind() & SOURCE_KIND_PICTURE) ? 2 : 1);
}

bool NeedsAlphaFlag(const CVideoListEntry* e) { return (e->m_nFlags & VLE_NEEDS_ALPHA) != 0; }
bool HasTransform(const CVideoListEntry* e) { return (e->m_nFlags & VLE_TRANSFORMS) != 0; }
bool Transformed(const CVideoListEntry* e) { return HasTransform(e) && (!e->m_pPLE || HasAnyMixMode(e->m_pPLE)); }
bool IsStamp(const CVideoListEntry* e) { return e->m_pPLE && (e->m_pPLE->ple_VideoMixFlags & VMF_STAMP); }
bool PositionedStamp(const CVideoListEntry* e) {
  return IsStamp(e) && !(e->m_nFlags & VLE_MIX_INPUT) && !HasTransform(e) && !(e->m_nFlags & VLE_COVERS_FRAME);
}
bool AlphaActive(const CVideoListEntry* e) {
  return e->m_pPLE && (e->m_pPLE->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE);
}
void SetAlphaActive(CVideoListEntry* e, bool on) {
  if (!e->m_pPLE) return;
  if (on) e->m_pPLE->ple_MixStateFlags |= MIXSTATE_ALPHA_ACTIVE;
  else e->m_pPLE->ple_MixStateFlags &= ~MIXSTATE_ALPHA_ACTIVE;
}

// After a draw in pair mode: a picture whose alpha is not in use takes its
// crossfade ramp as its opacity.
void RampOpacityOfPicture(CVideoListEntry* e) {
  if (!(e->SourceKind() & SOURCE_KIND_PICTURE) || AlphaActive(e)) return;
  int32_t opacity = 256;
  GetObjectOpacity(e->m_pPLE, e->m_nPosition, 0, &opacity, nullptr);
  e->m_nOpacity = static_cast<uint16_t>(std::clamp(opacity, 0, 256));
}

// Generates an alpha for the entry's visible rectangle when it has none in
// use and the rectangle is not the whole bitmap.
void EnsureRectAlpha(CVideoListEntry* e, BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha) {
  if (!alpha || AlphaActive(e)) return;
  const RECT whole{0, 0, colour->biWidth, std::abs(colour->biHeight)};
  // On a 720x576 bitmap a rectangle of {0,0,720,576} needs no alpha, while {100,0,720,576} gets
  // one, so that later mixing can leave out the 100 columns beside it.
  if (SameRect(e->m_Rect, whole)) return;
  GenerateRectAlpha(alpha, Pix(alpha), colour, Pix(colour), e->m_pPLE, &e->m_Rect);
  SetAlphaActive(e, true);
}

// The 8-bit alpha as a 24-bit grey picture and back (first byte of each
// pixel), for mixing alphas through the colour primitives.
BITMAPINFOHEADER* WidenAlpha(BITMAPINFOHEADER* alpha) {
  const LONG w = alpha->biWidth, h = std::abs(alpha->biHeight);
  BITMAPINFOHEADER* grey = CreateLpbi(w, h, 24, MEMTYPE_VIDEO);
  if (!grey) return nullptr;
  const size_t as = MixStride(alpha), gs = MixStride(grey);
  for (LONG y = 0; y < h; ++y) {
    const BYTE* a = Pix(alpha) + as * y;
    BYTE* g = Pix(grey) + gs * y;
    for (LONG x = 0; x < w; ++x) g[3 * x] = g[3 * x + 1] = g[3 * x + 2] = a[x];
  }
  return grey;
}
void NarrowInto(BITMAPINFOHEADER* alpha, BITMAPINFOHEADER* grey) {
  const LONG w = alpha->biWidth, h = std::abs(alpha->biHeight);
  const size_t as = MixStride(alpha), gs = MixStride(grey);
  for (LONG y = 0; y < h; ++y) {
    BYTE* a = Pix(alpha) + as * y;
    const BYTE* g = Pix(grey) + gs * y;
    for (LONG x = 0; x < w; ++x) a[x] = g[3 * x];
  }
}

// Bitmaps allocated by one step, freed unless a host keeps them.
struct Allocations {
  BITMAPINFOHEADER* list[4] = {nullptr, nullptr, nullptr, nullptr};
  // One step makes at most three bitmaps (colour target, alpha and scratch), so the four slots
  // suffice. A failed allocation leaves its slot empty and returns null.
  BITMAPINFOHEADER* Make(const BITMAPINFOHEADER& tmpl, int bits) {
    BITMAPINFOHEADER* b = CreateLpbi(tmpl.biWidth, std::abs(tmpl.biHeight), bits, MEMTYPE_VIDEO);
    for (auto*& slot : list)
      if (!slot) {
        slot = b;
        break;
      }
    return b;
  }
  bool Owns(const BITMAPINFOHEADER* b) const {
    return b && std::find(std::begin(list), std::end(list), b) != std::end(list);
  }
  // Takes the bitmap out of the list, so the destructor passes it by; the entry that keeps it then
  // carries the ownership flag.
  void Keep(const BITMAPINFOHEADER* b) {
    for (auto*& slot : list)
      if (slot == b) slot = nullptr;
  }
  // Also runs on the continue and break exits of the loop, which is why those need no cleanup of
  // their own.
  ~Allocations() {
    for (auto* b : list)
      if (b) FreeLpbiBlock(b, MEMTYPE_VIDEO);
  }
};

// Draws the input with its alpha into the scratch picture and lays it onto
// black in the target through that alpha at the input's opacity.
void PremixOntoBlack(CVideoListEntry* input, BITMAPINFOHEADER* target, BITMAPINFOHEADER* scratch,
                     BITMAPINFOHEADER* alpha, uint32_t effectMode) {
  // The target takes its size from the scratch header, so the draw has to come first. If the draw
  // fails, the target still ends up as a black picture and not with old pixels.
  const HRESULT r = input->Draw(scratch, alpha, DrawModeFor(input, effectMode));
  InitLpbiHeader(target, scratch->biWidth, std::abs(scratch->biHeight), 24, 0, false);
  Clear(target);
  if (r != 0) return;
  RECT rect = input->m_Rect;
  VideoMixPrimitive(target, Pix(target), scratch, Pix(scratch), alpha, Pix(alpha), input->m_nOpacity, nullptr,
                    nullptr, nullptr, input->m_pPLE, &rect);
}

}  // namespace

// The position must lie in the shared stretch, start included and end excluded: with the left
// object ending at 1000 and the right one starting at 900, positions 900 to 999 qualify. Both also
// need their overlap flags, the same track and the same track index.
bool IsTransitionPair(CVideoListEntry* left, CVideoListEntry* right, int32_t position) {
  if (!left || !right || !left->m_pPLE || !right->m_pPLE) return false;
  const PlayListEntry* l = left->m_pPLE;
  const PlayListEntry* r = right->m_pPLE;
  return (l->ple_Flags & PLE_OVERLAP_END) && (r->ple_Flags & PLE_OVERLAP_START) && r->ple_StartZeit < l->ple_EndZeit &&
         position >= r->ple_StartZeit && position < l->ple_EndZeit && left->m_pTrack == right->m_pTrack &&
         left->m_nTrackIndex == right->m_nTrackIndex;
}

// Walks to the nearest entry that has an object and judges that one alone; when it does not
// qualify, no farther entry is tried. A transition object accepts inputs from its own track only,
// and another mix object counts only once it holds a mixed picture, since it has nothing to offer
// before that.
CVideoListEntry* FindMixNeighbour(CVideoListEntry* entry, bool backwards) {
  if (!entry) return nullptr;
  const bool trackOnly = entry->m_pPLE && (entry->m_pPLE->ple_Flags2 & PLE2_TRANSITION);
  MinNode* node = &entry->m_Node;
  CVideoListEntry* found = nullptr;
  while ((node = backwards ? PrevNode(node) : NextNode(node))) {
    CVideoListEntry* e = EntryOfNode(node);
    if (e->m_pPLE) {
      found = e;
      break;
    }
  }
  if (!found) return nullptr;
  if (trackOnly && found->m_pTrack != entry->m_pTrack) return nullptr;
  if (found->IsMixObject() && !found->m_pMixedColor) return nullptr;
  return found;
}

// With left {0,0,100,100} and right {50,50,200,150} the result is the union {0,0,200,150}. Flag
// 0x40000 leaves just the right rectangle, and flag 0x20000 overrides both with the whole frame. A
// missing input leaves the other one's rectangle, and without both it is the frame.
bool GetObjectTargetRect(RECT* out, const PlayListEntry* effect, const CVideoListEntry* left,
                         const CVideoListEntry* right, const RECT& frame) {
  if (!out) return false;
  const uint32_t flags2 = effect ? effect->ple_Flags2 : 0;
  if (flags2 & 0x20000) *out = frame;
  else if (right && left && !(flags2 & 0x40000)) *out = UnionOf(right->m_Rect, left->m_Rect);
  else *out = right ? right->m_Rect : (left ? left->m_Rect : frame);
  return true;
}

// Tells whether the two halves may be blended with each other before the result goes over what
// lies below. Halves that are not blended first stay separate entries, and MixAllGraphicsObject
// lays them down one after the other.
bool DoCrossFadeFirst(CVideoListEntry* left, CVideoListEntry* right) {
  if (!left || !right || !left->m_pPLE || !right->m_pPLE) return false;
  const PlayListEntry* l = left->m_pPLE;
  const PlayListEntry* r = right->m_pPLE;
  const bool leftBackground = left->m_nIndex < 1 && !NeedsAlphaFlag(left);
  if (leftBackground && (!NeedsAlphaFlag(right) || IsStamp(right) || (HasTransform(right) && HasAnyMixMode(r))))
    return true;
  // Equal mix and warp modes allow it, since the one blended picture can then be laid down with
  // the modes of the left half, which is what the host entry keeps.
  if ((l->ple_VideoMixFlags & VMF_MODES) == (r->ple_VideoMixFlags & VMF_MODES) &&
      (l->ple_VideoWarpFlags & VWF_MODES) == (r->ple_VideoWarpFlags & VWF_MODES))
    return true;
  if (HasTransform(left) && HasAnyMixMode(l) && HasTransform(right) && HasAnyMixMode(r)) return true;
  if (!HasTransform(left) && HasAnyMixMode(l) && IsStamp(right)) return true;
  const bool leftKeyed = IsKeyedObject(l), rightKeyed = IsKeyedObject(r);
  const char* which = nullptr;
  if (leftKeyed && rightKeyed) {
    if (!HasTransform(left)) which = "left";
    else if (!HasTransform(right)) which = "right";
  } else if (IsStamp(left) && rightKeyed && !(HasTransform(right) && HasAnyMixMode(r))) {
    which = "right";
  } else if (leftKeyed && IsStamp(right)) {
    which = "left";
  }
  if (which)
    TraceLog("%s(%ld) DoCrossFadeFirst: ERROR - we should be able to use CrossFade function but we can't because  "
             "%s PLE (%s) is not using an alpha channel for its key mix\n",
             kFile, static_cast<long>(__LINE__), which, (which[0] == 'l' ? l : r)->ple_Name);
  return false;
}

void MixAllVfxAndAlphaKeyingObjects(CVideoEngine* engine, DWORD, DWORD, BITMAPINFOHEADER* colour1,
                                    BITMAPINFOHEADER* colour2, BITMAPINFOHEADER* colour3, BITMAPINFOHEADER* alpha1,
                                    BITMAPINFOHEADER* alpha2, uint32_t effectMode) {
  if (!engine || !colour1) return;
  const BITMAPINFOHEADER tmpl = *colour1;
  const int32_t countBefore = engine->m_nEntries;
  const int32_t position = engine->m_nPosition;
  // Set once an entry's stored result lives in colour1, colour2 or alpha2; later steps consult
  // them when they pick buffers.
  bool used1 = false, used2 = false, usedAlpha2 = false;
  const RECT frame{0, 0, engine->m_nWidth, engine->m_nHeight};

  MinNode* node = FirstNode(&engine->m_List);
  while (node) {
    CVideoListEntry* S = EntryOfNode(node);
    CVideoListEntry* next = EntryOfNode(NextNode(node));
    CVideoListEntry *L = nullptr, *R = nullptr;
    const bool pair = next && IsTransitionPair(S, next, position) && DoCrossFadeFirst(S, next);
    if (pair) {
      L = S;
      R = next;
    } else if (S->IsMixObject()) {
      L = FindMixNeighbour(S, true);
      R = FindMixNeighbour(S, false);
    }
    if (!L && !R) {
      node = NextNode(node);
      continue;
    }
    CVideoListEntry* H = S;
    int32_t rightVolume = R ? R->m_nOpacity : 0;
    int32_t leftVolume = L ? L->m_nOpacity : 0;
    Allocations made;

    // Buffers.
    const bool sIsMix = S->IsMixObject();
    BITMAPINFOHEADER *M = colour2, *I = colour1, *A = alpha2, *J = alpha1, *K = sIsMix ? colour3 : nullptr;
    // An opaque result at the bottom of the list goes into colour1; if the second pass has that
    // buffer as its destination, it finds the picture in place and copies nothing.
    bool swap = H->m_nIndex < 1 && !NeedsAlphaFlag(H);
    const CVideoListEntry* hostObject = pair ? R : H;
    if (!swap && H->m_nIndex == 0 && NeedsAlphaFlag(H) && hostObject->IsMixObject() && L && NeedsAlphaFlag(L) &&
        !Transformed(L)) {
      swap = !R || (!(NeedsAlphaFlag(R) && Transformed(R)) &&
                    (SameRect(R->m_Rect, L->m_Rect) || (!PositionedStamp(L) && !PositionedStamp(R) && !Transformed(R))));
    }
    if (swap) std::swap(M, I);
    if (!used1) {
      if (used2 && M == colour2) {
        M = made.Make(tmpl, 24);
        I = colour1;
      }
    } else if (!used2 && engine->m_nVfxCount < 1) {
      M = colour2;
      I = colour3;
    } else {
      M = made.Make(tmpl, 24);
      I = used2 ? colour3 : colour2;
    }
    if (!M) {
      TraceLog("%s(%ld) MixAllVfxAndAlphaKeyingObjects ERROR: failed to allocate mix bitmap\n", kFile,
               static_cast<long>(__LINE__));
      break;
    }
    if (usedAlpha2 || !A) A = made.Make(tmpl, 8);
    if (!A) {
      TraceLog("%s(%ld) MixAllVfxAndAlphaKeyingObjects ERROR: failed to allocate mix bitmap\n", kFile,
               static_cast<long>(__LINE__));
      break;
    }
    const bool alphaMode = sIsMix && S->m_pPLE && (S->m_pPLE->ple_VideoMixFlags & VMF_ALPHA) &&
                           (S->SourceKind() & (SOURCE_KIND_VIDEO | SOURCE_KIND_PICTURE));
    // K must differ from I, since the matte is drawn after the right input and would replace it
    // before the mix.
    if (!M || !A || !I || !alpha1 || (alphaMode && (!K || K == I))) {
      TraceLog("%s(%ld) MixAllVfxAndAlphaKeyingObjects ERROR: not enough buffers\n", kFile,
               static_cast<long>(__LINE__));
      break;
    }
    BITMAPINFOHEADER* hostAlpha = A;
    HRESULT result = 0;

    if (pair) {
      // A left half at the bottom without need of alpha is drawn opaque; the right half then gets
      // an alpha only when it is transformed and flagged for one.
      const bool leftBackground = L->m_nIndex < 1 && !NeedsAlphaFlag(L);
      L->Draw(M, leftBackground ? nullptr : A, DrawModeFor(L, effectMode));
      RampOpacityOfPicture(L);
      const bool rightWithAlpha = !leftBackground || (NeedsAlphaFlag(R) && HasTransform(R));
      R->Draw(I, rightWithAlpha ? J : nullptr, DrawModeFor(R, effectMode));
      RampOpacityOfPicture(R);
      leftVolume = L->m_nOpacity;
      rightVolume = R->m_nOpacity;
      L->m_Rect = {std::max(L->m_Rect.left, frame.left), std::max(L->m_Rect.top, frame.top),
                   std::min(L->m_Rect.right, frame.right), std::min(L->m_Rect.bottom, frame.bottom)};
      R->m_Rect = {std::max(R->m_Rect.left, frame.left), std::max(R->m_Rect.top, frame.top),
                   std::min(R->m_Rect.right, frame.right), std::min(R->m_Rect.bottom, frame.bottom)};
      // When the halves cover different areas and are not both masked already, each gets an alpha
      // for its rectangle, so the blend can tell its picture from the area around it.
      if (!(leftBackground || (AlphaActive(L) && AlphaActive(R)) || SameRect(L->m_Rect, R->m_Rect))) {
        EnsureRectAlpha(L, M, A);
        EnsureRectAlpha(R, I, rightWithAlpha ? J : nullptr);
      }
      const bool rightActive = AlphaActive(R);
      // Goes into CrossFade by address and is read again after it: it decides whether the result
      // keeps an alpha.
      uint8_t leftActive = AlphaActive(L) ? 1 : 0;
      BITMAPINFOHEADER* leftAlpha = leftActive ? A : nullptr;
      BITMAPINFOHEADER* rightAlpha = rightActive && rightWithAlpha ? J : nullptr;
      RECT both = UnionOf(L->m_Rect, R->m_Rect);
      result = CrossFade(M, Pix(M), &both, leftAlpha, Pix(leftAlpha), &leftActive, static_cast<uint32_t>(leftVolume),
                         I, Pix(I), &both, rightAlpha, Pix(rightAlpha), static_cast<uint32_t>(rightVolume));
      R->m_pPLE->ple_MixStateFlags &= ~(MIXSTATE_ALPHA_ACTIVE | MIXSTATE_PREMULTIPLIED);
      SetAlphaActive(L, (L->m_nIndex > 0 || NeedsAlphaFlag(L)) && leftActive);
      // A refused blend silences the right half. This code is negative, so the step is then left
      // through the result test below and both entries stay in the list.
      if (result == E_INVALIDARG) {
        R->m_nOpacity = 0;
        rightVolume = 0;
      } else if (result == S_OK) {
        // The levels add up, capped at full: 180 and 120 give 256. A result with an active alpha
        // is set to 256, because CrossFade was already given both levels.
        L->m_nOpacity = static_cast<uint16_t>(std::min(256, L->m_nOpacity + R->m_nOpacity));
        if (AlphaActive(L)) {
          L->m_pPLE->ple_MixStateFlags |= MIXSTATE_PREMULTIPLIED;
          L->m_nOpacity = 256;
        }
      } else if (result == S_FALSE) {
        // Here one level survives: left 90 with right 256 takes 256, while in other cases, such as
        // both at 256, the left level stays and the right goes to 0.
        if (R->m_nOpacity > 255 && L->m_nOpacity <= 255) {
          L->m_nOpacity = R->m_nOpacity;
        } else {
          R->m_nOpacity = 0;
          rightVolume = 0;
        }
      }
      L->m_nOpacity = std::min<uint16_t>(L->m_nOpacity, 256);
      leftVolume = L->m_nOpacity;
      if (!leftActive || !AlphaActive(L)) hostAlpha = nullptr;
    } else {
      // Mix-object mode.
      const bool sameModes = L && R && L->m_pPLE && R->m_pPLE &&
                             (L->m_pPLE->ple_VideoMixFlags & VMF_MODES) == (R->m_pPLE->ple_VideoMixFlags & VMF_MODES);
      // True when the inputs may be mixed as they were drawn: the object is not at the bottom, no
      // input has active video effects, and two inputs agree in their mix modes. Otherwise an
      // input that needs alpha is first laid onto black on the plain path.
      const bool noSeparate = S->m_nIndex > 0 && !(L && HasActiveVideoEffects(L->m_pPLE, L->m_pTrack)) &&
                              !(R && HasActiveVideoEffects(R->m_pPLE, R->m_pTrack)) && (!(L && R) || sameModes);
      const bool leftAlphaNeed = !noSeparate && L && NeedsAlphaFlag(L);
      const bool rightAlphaNeed = !noSeparate && R && NeedsAlphaFlag(R);

      auto needsAlpha = [](const CVideoListEntry* e, int32_t above) {
        return e && (e->m_nIndex > above || NeedsAlphaFlag(e));
      };
      // These say which input keeps an alpha of its own. Both set draws both with alpha, the right
      // one alone has an effect only in alphaMode, and everything else takes the plain path. The
      // right input is tested against index 1, the left against 0, so a right input directly above
      // a bottom one does not count as needing alpha by its index.
      bool leftGeo = false, rightGeo = false;
      if (L && needsAlpha(L, 0) && Transformed(L)) {
        leftGeo = rightGeo = true;
      } else if (R && needsAlpha(R, 1) && Transformed(R)) {
        rightGeo = true;
        leftGeo = (L && (L->m_nIndex > 0 || NeedsAlphaFlag(L))) || S->m_nIndex > 0;
      } else if (L && R && !SameRect(L->m_Rect, R->m_Rect)) {
        if (needsAlpha(L, 0) && (Transformed(L) || PositionedStamp(L))) {
          leftGeo = rightGeo = true;
        } else if (Transformed(R) || PositionedStamp(R)) {
          rightGeo = true;
          leftGeo = L->m_nIndex > 0 || NeedsAlphaFlag(L);
        }
      }
      BITMAPINFOHEADER* inputAlpha = nullptr;
      if (leftGeo && rightGeo) {
        if (L) {
          L->Draw(M, A, DrawModeFor(L, effectMode));
          EnsureRectAlpha(L, M, A);
        } else {
          InitLpbiHeader(M, tmpl.biWidth, std::abs(tmpl.biHeight), 24, 0, false);
          Clear(M);
          Clear(A);
        }
        if (R) {
          R->Draw(I, alpha1, DrawModeFor(R, effectMode));
          EnsureRectAlpha(R, I, alpha1);
          inputAlpha = alpha1;
        } else {
          InitLpbiHeader(I, tmpl.biWidth, std::abs(tmpl.biHeight), 24, 0, false);
          Clear(I);
        }
      } else if (rightGeo && alphaMode) {
        if (L) L->Draw(M, nullptr, DrawModeFor(L, effectMode));
        else Clear(M);
        hostAlpha = nullptr;
        if (R) {
          R->Draw(I, alpha1, DrawModeFor(R, effectMode));
          EnsureRectAlpha(R, I, alpha1);
          inputAlpha = alpha1;
        } else {
          Clear(I);
        }
      } else {
        // Plain path: inputs that need alpha are laid onto black first.
        BITMAPINFOHEADER* scratch = K && K != M && K != I ? K : made.Make(tmpl, 24);
        struct Side {
          CVideoListEntry* e;
          BITMAPINFOHEADER* target;
          BITMAPINFOHEADER* alpha;
          bool needsAlpha;
          int32_t* volume;
        };
        Side sides[2] = {{L, M, A, leftAlphaNeed, &leftVolume}, {R, I, alpha1, rightAlphaNeed, &rightVolume}};
        for (Side& side : sides) {
          InitLpbiHeader(side.target, tmpl.biWidth, std::abs(tmpl.biHeight), 24, 0, false);
          if (!side.e) {
            Clear(side.target);
          } else if (side.needsAlpha && scratch) {
            PremixOntoBlack(side.e, side.target, scratch, side.alpha, effectMode);
            // The alpha has been spent on the black background. The flag has to go from the input,
            // because H takes it over from there when the result is stored, and a set flag would
            // send the result down the alpha route again.
            side.e->m_nFlags &= ~VLE_NEEDS_ALPHA;
            if (side.e == L) S->m_nFlags &= ~VLE_NEEDS_ALPHA;
          } else {
            side.e->Draw(side.target, nullptr, DrawModeFor(side.e, effectMode));
          }
        }
        if (L && !R && !leftAlphaNeed) {
          FillWithKeyColour(L->m_pPLE, I, Pix(I), ImageBytes(I), 256);
          rightVolume = 256;
        } else if (R && !L && !rightAlphaNeed) {
          FillWithKeyColour(R->m_pPLE, M, Pix(M), ImageBytes(M), 256);
          leftVolume = 256;
        }
        hostAlpha = nullptr;
        inputAlpha = nullptr;
      }

      RECT rect = R ? R->m_Rect : (L ? L->m_Rect : frame);
      if (S->SourceKind() & SOURCE_KIND_VFX) {
        const auto& fx = GetVideoEffectHostServices();
        SampleInfo* track = S->m_pTrack;
        PlayListEntry* so = S->m_pPLE;
        double duration = 0.0, time = 0.0;
        // The instance is created at first use and kept with the track, so later renders find it
        // there. Each host service is optional and tested before its call.
        void* instance = track ? track->si_VfxInstance : nullptr;
        if (!instance && fx.createVfxInstance && track) {
          instance = fx.createVfxInstance(track, so, position, S->m_nTrackIndex);
          track->si_VfxInstance = instance;
        }
        if (instance && fx.setVfxInstanceTime)
          time = fx.setVfxInstanceTime(instance, position - so->ple_StartZeit, &duration);
        GetObjectTargetRect(&rect, so, L, R, frame);
        if (L && (so->ple_Flags2 & 0x20000)) L->m_Rect = frame;
        if (R) R->m_Rect = rect;
        bool failed = (so->ple_Flags & PLE_MUTED) != 0 || !instance;
        VfxPlugInRecord* plugIn = instance && fx.vfxPlugIn ? fx.vfxPlugIn(instance) : nullptr;
        if (!failed && plugIn) {
          if (fx.prepareVfxPlugIn)
            fx.prepareVfxPlugIn(instance, so, tmpl.biWidth, std::abs(tmpl.biHeight), engine->m_dAspectRatio, &rect, 0);
          HRESULT r = VideoMixPrimitive(M, Pix(M), I, Pix(I), nullptr, nullptr, 256, inputAlpha, Pix(inputAlpha), plugIn,
                                        R ? R->m_pPLE : nullptr, &rect);
          if (r == E_FAIL) {
            so->ple_Flags |= PLE_MUTED;  // the plug-in is not called again for this object
            failed = true;
          }
        } else {
          failed = true;
        }
        if (failed) {
          double p;
          if (instance && duration > 0.0) {
            p = time / duration;
          } else {
            const double length = static_cast<double>(so->ple_EndZeit) - so->ple_StartZeit;
            p = length > 0 ? (position - so->ple_StartZeit) / length : 0.0;
          }
          if (!(p >= 0.0)) p = 0.0;  // also NaN
          if (p > 1.0) p = 1.0;
          // A plain dissolve stands in for the effect: an object from 1000 to 2000 at position
          // 1250 has p = 0.25, so two inputs at 256 get 256 - 64 = 192 and 64. A missing input
          // counts as 256.
          const int32_t lo = L ? L->m_nOpacity : 256, ro = R ? R->m_nOpacity : 256;
          leftVolume = lo - static_cast<int32_t>(std::lround(lo * p));
          rightVolume = static_cast<int32_t>(std::lround(ro * p));
          uint8_t active = hostAlpha ? 1 : 0;
          RECT both = L && R ? UnionOf(L->m_Rect, R->m_Rect) : rect;
          result = CrossFade(M, Pix(M), &both, hostAlpha, Pix(hostAlpha), &active, static_cast<uint32_t>(leftVolume), I,
                             Pix(I), &both, inputAlpha, Pix(inputAlpha), static_cast<uint32_t>(rightVolume));
        }
      } else if (alphaMode) {
        // S itself is the luminance matte.
        InitLpbiHeader(K, tmpl.biWidth, std::abs(tmpl.biHeight), 24, 0, false);
        S->GetFrameFromPLE(K, nullptr, DrawModeFor(S, effectMode));
        // Both alphas go through the same matte as the colours, so that the mixed alpha fits the
        // mixed picture. If a grey copy cannot be made, the left alpha is kept as it is.
        if (hostAlpha && inputAlpha) {
          BITMAPINFOHEADER* a = WidenAlpha(hostAlpha);
          BITMAPINFOHEADER* b = WidenAlpha(inputAlpha);
          if (a && b) {
            RECT whole = frame;
            VideoMixPrimitive(a, Pix(a), b, Pix(b), nullptr, nullptr, 256, K, Pix(K), nullptr, S->m_pPLE, &whole);
            NarrowInto(hostAlpha, a);
          }
          if (a) FreeLpbiBlock(a, MEMTYPE_VIDEO);
          if (b) FreeLpbiBlock(b, MEMTYPE_VIDEO);
          SetAlphaActive(S, true);
        } else if (inputAlpha) {
          SetAlphaActive(S, true);
        }
        VideoMixPrimitive(M, Pix(M), I, Pix(I), inputAlpha, Pix(inputAlpha), 256, K, Pix(K), nullptr, S->m_pPLE, &rect);
        leftVolume = rightVolume = 256;
      }
      --engine->m_nVfxCount;
    }

    if (result < 0) {
      node = NextNode(node);
      continue;  // the entries stay as they are; made bitmaps are freed
    }

    // Storing: the host keeps M and its alpha.
    H->DropMixedBitmaps();
    H->m_pMixedColor = M;
    H->m_pMixedAlpha = hostAlpha;
    // The flag marks just the bitmaps made in this step; the caller's buffers get none. Without
    // Keep, the destructor of made would free a picture the entry still points to.
    if (made.Owns(M)) {
      H->m_nFlags |= VLE_OWNS_COLOR;
      made.Keep(M);
    }
    if (hostAlpha && made.Owns(hostAlpha)) {
      H->m_nFlags |= VLE_OWNS_ALPHA;
      made.Keep(hostAlpha);
    }
    if (M == colour1) used1 = true;
    if (M == colour2) used2 = true;
    if (hostAlpha == alpha2) usedAlpha2 = true;
    RECT rect = L && R ? UnionOf(L->m_Rect, R->m_Rect) : (L ? L->m_Rect : R->m_Rect);
    CVideoListEntry* from = L ? L : R;
    H->m_Rect = rect;
    H->m_nOpacity = static_cast<uint16_t>(std::clamp(std::max(leftVolume, rightVolume), 0, 256));
    H->m_nMixFlags = from->m_nMixFlags;
    H->m_nWarpFlags = from->m_nWarpFlags;
    H->m_nFlags = (H->m_nFlags & ~VLE_NEEDS_ALPHA) | (from->m_nFlags & VLE_NEEDS_ALPHA);
    // The inputs are now part of the result and would otherwise be drawn again by the second pass.
    // In a pair H is the left half and stays.
    if (L && L != H) engine->RemoveEntry(L);
    if (R && R != H) engine->RemoveEntry(R);
    // Taken from H after the removals, because the entry that followed it may be gone.
    node = NextNode(&H->m_Node);
  }
  if (engine->m_nEntries != countBefore) engine->ReindexObjects();
}

// Second pass. Goes through the list from the bottom up and leaves the finished picture in
// destination. Entries that carry a result of the first pass are copied or mixed from it; the
// others are drawn, the bottom opaque one straight into destination and the rest into temporary
// and from there over the picture. The order matters, as each mix works on what the entries before
// it left behind.
void CVideoEngine::MixAllGraphicsObject(DWORD colourSize, BITMAPINFOHEADER* destination, BITMAPINFOHEADER* temporary,
                                        BITMAPINFOHEADER* alpha, uint32_t effectMode) {
  if (!destination) return;
  for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&m_List, &m_nEntries)) {
    PlayListEntry* o = e->m_pPLE;
    if (e->m_pMixedColor) {
      if (e->m_nIndex <= 0 && !NeedsAlphaFlag(e)) {
        if (e->m_pMixedColor == destination) continue;
        const DWORD bytes = GetLpbiBlockSize(e->m_pMixedColor);
        if (bytes > colourSize) {
          TraceLog("%s(%ld) CVideoEngine::MixAllGraphicsObject ERROR: dest buffer not large enough for mix result.  "
                   "CheckBuffers() missing?\n",
                   kFile, static_cast<long>(__LINE__));
          continue;
        }
        std::memcpy(destination, e->m_pMixedColor, bytes);
        continue;
      }
      if (e->m_nIndex == 0 && NeedsAlphaFlag(e)) Clear(destination);
      if (!o) continue;
      const uint32_t mix = o->ple_VideoMixFlags, warp = o->ple_VideoWarpFlags;
      // The mix reads its modes from the object, so the modes stored with the result are lent to
      // it for the call and the object's own are put back afterwards.
      o->ple_VideoMixFlags = e->m_nMixFlags;
      o->ple_VideoWarpFlags = e->m_nWarpFlags;
      if (e->m_pMixedAlpha) o->ple_MixStateFlags |= MIXSTATE_ALPHA_ACTIVE;
      RECT rect = e->m_Rect;
      VideoMixPrimitive(destination, Pix(destination), e->m_pMixedColor, Pix(e->m_pMixedColor), e->m_pMixedAlpha,
                        Pix(e->m_pMixedAlpha), e->m_nOpacity, nullptr, nullptr, nullptr, o, &rect);
      o->ple_VideoMixFlags = mix;
      o->ple_VideoWarpFlags = warp;
      continue;
    }
    if (!(e->SourceKind() & SOURCE_KIND_DRAWABLE) || e->m_nIndex < 0) continue;
    // Levels and fades belong to the object's picture here (the first pass
    // leaves them to the cross-fade).
    const uint32_t drawMode = effectMode;
    if (e->m_nIndex == 0 && !NeedsAlphaFlag(e)) {
      e->Draw(destination, nullptr, drawMode);
      continue;
    }
    // A first picture with alpha needs a background of its own: black, or white for a title with
    // VMF_WHITE_BOX.
    if (e->m_nIndex == 0) {
      const bool white = o && (e->SourceKind() & SOURCE_KIND_TITLE) && (o->ple_VideoMixFlags & VMF_WHITE_BOX);
      InitLpbiHeader(destination, m_nWidth, m_nHeight, 24, 0, false);
      if (BYTE* p = Pix(destination)) std::memset(p, white ? 0xFF : 0, ImageBytes(destination));
    }
    // A failed draw leaves nothing in temporary to lay down, and without an object there are no
    // modes to mix by; the picture so far stays.
    if (!temporary || e->Draw(temporary, alpha, drawMode) != 0 || !o) continue;
    // The second half of a transition pair is laid over its first half plainly.
    CVideoListEntry* prev = EntryOfNode(PrevNode(&e->m_Node));
    // Reached by pairs the first pass did not blend. Clearing the modes applies only to entry 1,
    // directly above the bottom, and is undone after the mix.
    const bool secondHalf = e->m_nIndex == 1 && prev && IsTransitionPair(prev, e, m_nPosition);
    const uint32_t mix = o->ple_VideoMixFlags;
    if (secondHalf) o->ple_VideoMixFlags = 0;
    RECT rect = e->m_Rect;
    VideoMixPrimitive(destination, Pix(destination), temporary, Pix(temporary), alpha, Pix(alpha), e->m_nOpacity,
                      nullptr, nullptr, nullptr, o, &rect);
    o->ple_VideoMixFlags = mix;
  }
}
