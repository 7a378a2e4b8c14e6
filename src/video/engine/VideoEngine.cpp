// The engine object of Video1: the object list of one render and the checks
// of the output format.
#include "video/engine/VideoEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Lookups.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/DblGeometry.h"
#include "video/geometry/QuadTests.h"

namespace {

// Collects the visual objects of a movie that lie under one position, numbers them as layers and
// decides which pixel format their mix needs. The order is fixed: BuildObjectList fills the list,
// PrepareList gives indexes, prepares entries and drops covered layers, and only then can the
// format check and the hit test read sizes and places. The engine owns its entries, while the
// objects they point to belong to the movie. The video format is shared state outside the engine,
// so the helper functions query it before building and reset it when they finish.
constexpr const char* kFile = "Video1";

// Without a registered service the pointer is only cleared, so the track no longer refers to the
// instance.
void ReleaseTrackVfxInstance(SampleInfo* track) {
  if (!track || !track->si_VfxInstance) return;
  const auto& s = GetVideoEffectHostServices();
  if (s.releaseVfxInstance) s.releaseVfxInstance(track);
  else track->si_VfxInstance = nullptr;
}

bool IsVisualKind(uint32_t kind) { return (kind & SOURCE_KIND_VISUAL) != 0; }

// One line: the format's size, and the render size when the buffers would
// hold that.
void LogBufferTooSmall(const char* what, const CVideoFormat& format, bool holdsRender, LONG w, LONG h, long line) {
  char hint[96] = "";
  if (holdsRender) std::snprintf(hint, sizeof hint, "but big enough for render res = %ldx%ld", static_cast<long>(w),
                                 static_cast<long>(h));
  TraceLog("%s(%ld) CVideoEngine::CheckVideoFormat ERROR: %s graphic buffers too small for a %ldx%ld CVideoFormat%s\n",
           kFile, line, what, static_cast<long>(format.width), static_cast<long>(format.height), hint);
}

}  // namespace

// One solo object anywhere in the movie outranks all solo tracks, so the objects are searched
// completely before the track flags are looked at.
int GetTrackSelectionMode(ProjektInfo* vip) {
  if (!vip) return TRACK_SELECT_NONE;
  for (SampleInfo* track : TracksOf(vip))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_MixStateFlags & MIXSTATE_SOLO) return TRACK_SELECT_OBJECTS;
  for (SampleInfo* track : TracksOf(vip))
    if (track->si_TrackVideoFlags & 0x4) return TRACK_SELECT_TRACKS;
  return TRACK_SELECT_NONE;
}

// RemHead unlinks the node and keeps the count in step, so the list is empty and ready for reuse
// afterwards.
void FreeVideoListEntries(MinList* list, int32_t* count) {
  while (MinNode* node = RemHead(list, count)) delete EntryOfNode(node);
}

CVideoEngine::CVideoEngine(ProjektInfo* vip, int32_t position, LONG width, LONG height, double aspectRatio,
                           uint32_t flags)
    : m_pVIP(vip), m_nPosition(position), m_nWidth(width), m_nHeight(height), m_dAspectRatio(aspectRatio),
      m_nFlags(flags) {
  NewList(&m_List, &m_nEntries);
}

CVideoEngine::~CVideoEngine() { FreeVideoListEntries(&m_List, &m_nEntries); }

CVideoListEntry* CVideoEngine::First() const { return EntryOfNode(FirstNode(&m_List)); }

// A count of zero, or a tail node without a predecessor, means there is no entry and gives null.
CVideoListEntry* CVideoEngine::Last() const {
  return m_nEntries > 0 && m_List.mlh_TailPred && m_List.mlh_TailPred->mln_Pred ? EntryOfNode(m_List.mlh_TailPred)
                                                                                  : nullptr;
}

void CVideoEngine::RemoveEntry(CVideoListEntry* entry) {
  if (!entry) return;
  RemoveNode(&entry->m_Node, &m_nEntries);
  delete entry;
}

// Goes further than the destructor, which frees the entries but leaves the shared video format as
// it is.
void CVideoEngine::FreeObjectList() {
  FreeVideoListEntries(&m_List, &m_nEntries);
  GetVideoFormat().Reset();
}

// False only means there is no movie. An empty list still returns true, so callers must look at
// the entries as well.
bool CVideoEngine::BuildObjectList() {
  FreeVideoListEntries(&m_List, &m_nEntries);
  if (!m_pVIP) return false;
  const int mode = GetTrackSelectionMode(m_pVIP);
  const int32_t pos = m_nPosition;
  SampleInfo* skipRelease = nullptr;  // a hidden track's successor had its instance released already
  for (SampleInfo* track : TracksOf(m_pVIP)) {
    const bool solo = (track->si_TrackVideoFlags & 0x4) != 0;
    const bool hidden = (track->si_TrackVideoFlags & 0x1) != 0;
    // With solo tracks only those are taken. With solo objects every track is searched, hidden
    // ones included, and the objects are filtered below. Otherwise all tracks that are not hidden
    // are taken.
    const bool taken = mode == TRACK_SELECT_TRACKS ? solo : (mode == TRACK_SELECT_OBJECTS || !hidden);
    PlayListEntry* vfx = nullptr;
    if (taken) {
      views::UpdateObjectOverlapRanges(m_pVIP, track);
      for (PlayListEntry* o : ObjectsOf(track)) {
        if (mode == TRACK_SELECT_OBJECTS && !(o->ple_MixStateFlags & MIXSTATE_SOLO)) continue;
        if (track->si_PreviewFlag && !(o->ple_ViewFlags & PLEV_OBJECT_PREVIEW)) continue;
        // The end is exclusive, so of two objects that meet at 200 only the second covers position
        // 200.
        bool covers = o->ple_StartZeit <= pos && pos < o->ple_TempEndZeit;
        if (!covers && o->ple_StartZeit <= pos && pos < o->ple_EndZeit) {
          PlayListEntry* next = NextObject(o);
          // Past its temporary end an object still counts up to its real end if it is a transition
          // or overlaps at its end, and the next object lasts beyond the position. With start 100,
          // temporary end 200, real end 250 and a next object ending at 300, position 220 is
          // covered.
          covers = next && next->ple_EndZeit > pos &&
                   ((o->ple_Flags2 & PLE2_TRANSITION) || (o->ple_Flags & PLE_OVERLAP_END));
        }
        if (!covers) continue;
        const uint32_t kind = GetPLEMediaKind(o);
        if (!IsVisualKind(kind)) continue;
        if (kind & SOURCE_KIND_VFX) {
          // One effect object per track: the first that covers the position wins, and it is also
          // the one the track's instance is checked against below.
          if (vfx) continue;
          vfx = o;
        }
        auto* entry = new CVideoListEntry();
        entry->m_pPLE = o;
        entry->m_nPosition = pos;
        entry->m_pTrack = track;
        entry->m_nTrackIndex = track->si_TrackIndex;
        // Marks the entry as not numbered yet; PrepareList assigns the layer.
        entry->m_nIndex = -1;
        entry->m_pVIP = m_pVIP;
        // 256 is full opacity, the value RemoveHiddenObjects compares with.
        entry->m_nOpacity = 256;
        entry->m_nMixFlags = o->ple_VideoMixFlags;
        entry->m_nWarpFlags = o->ple_VideoWarpFlags;
        entry->m_nSerial = NextVideoListEntrySerial();
        entry->m_nLocalPosition = CalcLocalPosition(o, pos);
        AddTail(&m_List, &entry->m_Node, &m_nEntries);
      }
    }
    // Runs for tracks that were not taken too: with no effect object found, the instance cannot
    // serve and is released. It is kept only if the service confirms that it fits this object and
    // position.
    if (track != skipRelease) {
      const auto& s = GetVideoEffectHostServices();
      const bool serves = vfx && track->si_VfxInstance && s.vfxInstanceServes &&
                          s.vfxInstanceServes(track->si_VfxInstance, vfx, pos);
      if (!serves) ReleaseTrackVfxInstance(track);
    }
    if ((mode == TRACK_SELECT_TRACKS && !solo) || (mode != TRACK_SELECT_TRACKS && hidden)) {
      // A track left out by its solo or hidden flag also costs the following track its instance.
      // skipRelease then keeps the loop from handling that track's instance a second time.
      SampleInfo* next = TrackOfNode(NextNode(&track->si_MinNode));
      if (next) {
        ReleaseTrackVfxInstance(next);
        skipRelease = next;
      }
    }
  }
  bool drawable = false;
  for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&m_List, &m_nEntries))
    if (e->SourceKind() & SOURCE_KIND_DRAWABLE) drawable = true;
  // Visual entries that are not drawable give no picture by themselves, so a list made up only of
  // them is emptied.
  if (!drawable) FreeVideoListEntries(&m_List, &m_nEntries);
  return true;
}

// Works in two passes because Prepare is handed the final index. Removal comes last, since it
// compares those indexes.
void CVideoEngine::PrepareList() {
  int32_t n = 0;
  m_nVfxCount = 0;
  for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&m_List, &m_nEntries)) {
    if (!IsVisualKind(e->SourceKind())) continue;
    if (e->IsMixObject()) {
      if (e->m_pMixedColor)
        TraceLog("%s(%ld) CVideoEngine::PrepareList ERROR: preparing a mix that has alreday been completed - we're "
                 "not ready for this\n",
                 kFile, static_cast<long>(__LINE__));
      ++m_nVfxCount;
      if (FindMixNeighbour(e, true)) {
        // A mix object with a left neighbour shares that neighbour's layer and does not use up a
        // number. For a picture, a mix and another picture the indexes are 0, 0 and 1.
        e->m_nIndex = std::max(n - 1, 0);
        continue;
      }
    }
    e->m_nIndex = n++;
  }
  for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&m_List, &m_nEntries))
    e->Prepare({m_nWidth, m_nHeight}, m_dAspectRatio, e->m_nIndex, m_nFlags);
  RemoveHiddenObjects();
}

namespace {

// Looks at coverage and mode only. Opacity is left to the caller, because the two halves of a
// transition are judged by their sum.
bool IsOpaqueStamp(const CVideoListEntry* e) {
  return (e->m_nFlags & VLE_COVERS_FRAME) && !(e->m_nFlags & VLE_MIX_INPUT) && !(e->m_nFlags & VLE_TRANSFORMS) &&
         e->m_pPLE && (e->m_pPLE->ple_VideoMixFlags & VMF_STAMP);
}

}  // namespace

// Finds the highest layer that hides everything below it and removes the entries under it. If
// layer 2 of 0, 1 and 2 is an opaque stamp at 256, a becomes 2, the first two entries go and the
// last is renumbered to 0.
void CVideoEngine::RemoveHiddenObjects() {
  int32_t a = 0;
  MinNode* node = FirstNode(&m_List);
  while (node) {
    CVideoListEntry* e = EntryOfNode(node);
    MinNode* nextNode = NextNode(node);
    // Index 0 never passes, as nothing lies below it. Inputs of a mix are left out because their
    // picture is not shown directly.
    if (IsVisualKind(e->SourceKind()) && !(e->m_nFlags & VLE_MIX_INPUT) && e->m_nIndex > a) {
      CVideoListEntry* next = EntryOfNode(nextNode);
      if (IsInTransitionPair(e) && next) {
        // Two halves hide the background only together: 128 and 128 reach 256, while 128 and 100
        // do not. The index of the first half is taken, so both stay in the list.
        if (IsOpaqueStamp(e) && IsOpaqueStamp(next) && e->m_nOpacity + next->m_nOpacity >= 256) a = e->m_nIndex;
        // Steps over the second half as well; judged alone it would not be paired with the right
        // partner.
        node = NextNode(nextNode);
        continue;
      }
      if (!HasMixObjectNeighbour(e) && IsOpaqueStamp(e) && e->m_nOpacity == 256 && !IsInTransitionPair(e))
        a = e->m_nIndex;
    }
    node = nextNode;
  }
  if (a < 1) return;
  while (CVideoListEntry* head = First()) {
    if (head->m_nIndex >= a) break;
    RemoveEntry(head);
  }
  ReindexObjects();
}

// Closes the gap left by removed entries. A mix not yet completed shares the layer before it,
// while one that already has its mixed picture counts as a layer of its own.
void CVideoEngine::ReindexObjects() {
  int32_t i = 0;
  for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&m_List, &m_nEntries)) {
    if (!IsVisualKind(e->SourceKind())) continue;
    if (e->IsMixObject() && !e->m_pMixedColor) {
      e->m_nIndex = std::max(i - 1, 0);
    } else {
      e->m_nIndex = i++;
    }
  }
}

// Tells whether the mix has to be done in 24-bit RGB. The global reasons come first; after them,
// only a single plain video object can stay in the output's own format.
bool CVideoEngine::RequiresRGB24(DWORD colourSize, uint32_t flags) {
  const auto& effects = GetVideoEffectHostServices();
  if (effects.hasMasterVideoEffects) {
    PlayListEntry* master = GetFirstMasterObject(m_pVIP);
    if (master && effects.hasMasterVideoEffects(master)) return true;
  }
  if (InitialSettings.timeWindowFlags & 1) return true;
  if (InitialSettings.antiCroppingShowFrame) return true;
  if (ProgramSettings.DebugMarkFrames) return true;
  const CVideoFormat& format = GetVideoFormat();
  // Bytes for one picture in the current format, with rows rounded up to whole 32-bit units. For
  // 24 bits and a pitch of 10 that is 240 bits, (240 + 31) >> 5 = 8 units, so 32 bytes a row. The
  // 64-bit arithmetic keeps large sizes from wrapping.
  const uint64_t need = ((static_cast<uint64_t>(format.bitsPerPixel) * static_cast<uint64_t>(std::max<LONG>(
                                                                              format.pitchWidth, 0)) +
                          31) >>
                         5) * 4 * static_cast<uint64_t>(std::max<LONG>(format.height, 0)) +
                        LPBI_HEADER_SIZE;
  if (colourSize < need) {
    TraceLog("%s(%ld): CVideoEngine::RequiresRGB24 WARNING: graphic buffers not large enough to handle VMR9 pitch\n",
             kFile, static_cast<long>(__LINE__));
    return true;
  }
  if (flags & DRBAA_OFFLINE) return true;
  CVideoListEntry* last = Last();
  // With an empty or unprepared list there is nothing to judge, and the entries demand no
  // conversion.
  if (!last || !last->IsPrepared()) return false;
  for (MinNode* node = &last->m_Node; node; node = PrevNode(node)) {
    CVideoListEntry* e = EntryOfNode(node);
    if (!e->m_pPLE || !e->m_pPLE->ple_SourceSample) return true;
    // Compared for equality, not by bit: a source with any further kind bit also needs RGB.
    if (e->SourceKind() != SOURCE_KIND_VIDEO) return true;
    if (e->NeedsTransform()) return true;
    if (e->NeedsPictureEffects(m_nPosition, 0)) return true;
    // An index above 0 means another layer lies below, so pictures must be mixed.
    if (e->m_nIndex > 0 || (e->m_nFlags & VLE_NEEDS_ALPHA)) return true;
  }
  return false;
}

// Makes sure the buffers can hold the render and moves them to RGB when the objects require it.
// Early exits leave the headers and the shared format untouched.
bool CVideoEngine::CheckVideoFormat(DWORD colourSize, DWORD alphaSize, BITMAPINFOHEADER* colour1,
                                    BITMAPINFOHEADER* alpha1, BITMAPINFOHEADER* colour2, BITMAPINFOHEADER* alpha2,
                                    BITMAPINFOHEADER* colour3, uint32_t) {
  if (m_nEntries > 0) {
    CVideoListEntry* last = Last();
    if (!last || !last->IsPrepared()) return false;
    for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&m_List, &m_nEntries)) {
      // Size of a 24-bit row rounded up to four bytes: a width of 10 gives 30, and (30 + 3) & ~3 =
      // 32. Negative sizes count as 0.
      const uint64_t row = (3 * static_cast<uint64_t>(std::max<LONG>(e->m_nWidth, 0)) + 3) & ~uint64_t{3};
      if (row * static_cast<uint64_t>(std::max<LONG>(e->m_nHeight, 0)) > colourSize) return false;
    }
  }
  CVideoFormat& format = GetVideoFormat();
  if (format.IsPlainRGB24() || !RequiresRGB24(colourSize, m_nFlags)) return true;
  bool ok = true;
  BITMAPINFOHEADER header = JXMakeDibHeader(m_nWidth, m_nHeight, 24);
  header.biSizeImage = static_cast<DWORD>(LpbiStride(m_nWidth, 24) * LpbiAbsHeight(m_nHeight));
  const uint64_t renderColour = uint64_t{header.biSizeImage} + LPBI_HEADER_SIZE;
  if (renderColour <= colourSize) {
    // The same header goes into each buffer given, so all of them describe the render size; null
    // pointers are allowed and skipped.
    for (BITMAPINFOHEADER* b : {colour1, colour2, colour3})
      if (b) *b = header;
  } else {
    LogBufferTooSmall("24 bit color", format, renderColour <= colourSize, m_nWidth, m_nHeight, __LINE__);
    ok = false;
  }
  BITMAPINFOHEADER alpha = JXMakeDibHeader(m_nWidth, m_nHeight, 8);
  alpha.biSizeImage = static_cast<DWORD>(LpbiStride(m_nWidth, 8) * LpbiAbsHeight(m_nHeight));
  const uint64_t renderAlpha = uint64_t{alpha.biSizeImage} + LPBI_HEADER_SIZE;
  // Checked even when the colour buffers were too small, so one call logs both problems.
  if (renderAlpha <= alphaSize) {
    for (BITMAPINFOHEADER* b : {alpha1, alpha2})
      if (b) *b = alpha;
  } else {
    LogBufferTooSmall(" 8 bit alpha", format, renderAlpha <= alphaSize, m_nWidth, m_nHeight, __LINE__);
    ok = false;
  }
  // Happens on failure as well, so callers must go by the return value and not by the format.
  format.Reset();
  return ok;
}

// Searches from the tail, the topmost layer, so where objects overlap the upper one is found.
// Entries must be prepared, because their quad or rectangle is the area tested.
PlayListEntry* CVideoEngine::FindObjectAtPoint(POINT point) {
  CVideoListEntry* last = Last();
  for (MinNode* node = last ? &last->m_Node : nullptr; node; node = PrevNode(node)) {
    CVideoListEntry* e = EntryOfNode(node);
    PlayListEntry* o = e->m_pPLE;
    // Transitions, effects and alpha objects are passed over, so a click reaches the picture below
    // them.
    if (!o || (o->ple_Flags2 & PLE2_TRANSITION) || (e->SourceKind() & SOURCE_KIND_VFX) ||
        (o->ple_VideoMixFlags & VMF_ALPHA))
      continue;
    const CDblQuad quad = e->m_bHasQuad ? e->m_Quad : CDblQuad(CDblRect{e->m_dX, e->m_dY, e->m_dX + e->m_dW, e->m_dY + e->m_dH});
    if (IsPointInQuad(quad, {static_cast<double>(point.x), static_cast<double>(point.y)})) return o;
  }
  return nullptr;
}

// Layers dropped as hidden in PrepareList cannot be hit. The result points into the movie, not
// into the list, and so outlives the engine. Null means no object lies at the point.
PlayListEntry* FindVisibleObjectAt(ProjektInfo* vip, int32_t position, SIZE renderSize, double aspectRatio,
                                   POINT point) {
  CVideoEngine engine(vip, position, renderSize.cx, renderSize.cy, aspectRatio, 0);
  QueryOutputVideoFormat(0);
  engine.BuildObjectList();
  engine.PrepareList();
  PlayListEntry* hit = engine.FindObjectAtPoint(point);
  engine.FreeObjectList();
  return hit;
}

// Each output is optional and is set to null first, so an object that is not found or is no mix
// leaves them all empty.
void GetMixObjectInputs(PlayListEntry* object, ProjektInfo* vip, PlayListEntry** rightInput,
                        PlayListEntry** leftInput, PlayListEntry** rightBelow, PlayListEntry** leftBelow) {
  if (rightInput) *rightInput = nullptr;
  if (leftInput) *leftInput = nullptr;
  if (rightBelow) *rightBelow = nullptr;
  if (leftBelow) *leftBelow = nullptr;
  if (!object || !vip) return;
  // Size and aspect ratio are zero because the list is only built at the object's start and never
  // prepared; the neighbours follow from the list alone.
  CVideoEngine engine(vip, object->ple_StartZeit, 0, 0, 0.0, 0);
  QueryOutputVideoFormat(0);
  engine.BuildObjectList();
  for (CVideoListEntry* e : NodesOf<CVideoListEntry>(&engine.m_List, &engine.m_nEntries)) {
    if (e->m_pPLE != object) continue;
    if (!e->IsMixObject()) break;
    CVideoListEntry* right = FindMixNeighbour(e, false);
    CVideoListEntry* left = FindMixNeighbour(e, true);
    if (right) {
      if (rightInput) *rightInput = right->m_pPLE;
      if (rightBelow) *rightBelow = GetAlignedObjectBelow(right->m_pPLE, right->m_pTrack);
    }
    if (left) {
      if (leftInput) *leftInput = left->m_pPLE;
      if (leftBelow) *leftBelow = GetAlignedObjectBelow(left->m_pPLE, left->m_pTrack);
    }
    break;
  }
  engine.FreeObjectList();
}

// Key 0 stands for no link. Only selected objects are considered, and the first match in the order
// of movies, tracks and objects is returned.
PlayListEntry* FindLinkedVisualObject(int32_t key) {
  if (key == 0 || !SampleBase) return nullptr;
  for (ProjektInfo* movie : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(track))
        if ((o->ple_Flags & PLE_SELECTED) && o->ple_AttachmentId == key &&
            (GetPLEMediaKind(o) & SOURCE_KIND_DRAWABLE))
          return o;
  return nullptr;
}

// The caller owns the returned entry and must delete it. Null means the object has no project or
// is not among the visual objects at this position.
CVideoListEntry* GetPLEVideoListEntry(PlayListEntry* object, int32_t position, uint32_t flags, SIZE size,
                                      double aspect) {
  ProjektInfo* vip = GetProjektAndTrackOfObject(object, nullptr);
  if (!vip) return nullptr;
  // The preview size is used only if both sides are zero; a size with one side given is taken as
  // it is.
  if (size.cx == 0 && size.cy == 0) size = GetProjectPreviewSize(vip);
  if (aspect == 0.0) aspect = vip->pi_AspectRatio;
  CVideoEngine engine(vip, position, size.cx, size.cy, aspect, flags);
  QueryOutputVideoFormat(flags);
  CVideoListEntry* result = nullptr;
  if (engine.BuildObjectList()) {
    // The object's index among the visual entries, as the engine would mix
    // it; a mix object is drawn as the first of its own pair.
    CVideoListEntry* found = nullptr;
    int32_t n = 0;
    for (CVideoListEntry* e = engine.First(); e;) {
      CVideoListEntry* next = EntryOfNode(NextNode(&e->m_Node));
      if (e->m_pPLE && (GetPLEMediaKind(e->m_pPLE) & SOURCE_KIND_VISUAL)) {
        if (e->m_pPLE == object) {
          if (e->IsMixObject()) n = 0;
          // Taken out of the list before the engine frees it, otherwise the returned entry would
          // be deleted with the others. The cleared links show that it belongs to no list.
          RemoveNode(&e->m_Node, &engine.m_nEntries);
          e->m_Node.mln_Succ = e->m_Node.mln_Pred = nullptr;
          found = e;
          break;
        }
        ++n;
      }
      e = next;
    }
    if (found) {
      // n is the number of visual entries before the object, so the third one is prepared as layer
      // 2; for a mix object it was set to 0.
      found->Prepare(size, aspect, n, flags);
      result = found;
    }
  }
  GetVideoFormat().Reset();
  engine.FreeObjectList();
  return result;
}
