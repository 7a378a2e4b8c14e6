// The picture frame calculation: a picture object's frame as a caller asks
// for it (the picture as loaded, its preview, resized to a requested size),
// taken from the furthest cached variant that serves, stored as the object's
// quality level allows, and delivered into the caller's destination frame.
//
// The stages that work for one object of an arrangement (static effects,
// placement, object effects, fades) need the engine's list entry; requests
// asking for them are refused until the render path supplies one.
#include "video/pictures/PictureObject.h"

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/VideoFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr DWORD kStagesNeedingEntry = PICTURE_STAGE_STATIC_EFFECTS | PICTURE_STAGE_PLACED | PICTURE_STAGE_OBJECT_EFFECTS;
constexpr DWORD kTargetClasses = PICTURE_STAGE_FOR_ENGINE | PICTURE_STAGE_FOR_VIEWS;

bool IsRequestComplete(DWORD produced, DWORD request, bool force) {
  const DWORD n = produced & ~PICTURE_STAGE_PRESCALED;
  return n == request || (n == (request & ~PICTURE_STAGE_OBJECT_EFFECTS) && !force);
}

// A destination the calculation may fill: 24-bit uncompressed colour of a
// positive size and, when present, 8-bit uncompressed alpha.
bool IsUsableDestination(IJXVideoFrame* frame) {
  const BITMAPINFOHEADER* colour = frame->GetColorLpbi();
  if (!colour || colour->biBitCount != 24 || colour->biCompression != BI_RGB || colour->biWidth <= 0 ||
      colour->biHeight <= 0)
    return false;
  const BITMAPINFOHEADER* alpha = frame->GetAlphaLpbi();
  return !alpha || (alpha->biBitCount == 8 && alpha->biCompression == BI_RGB && alpha->biWidth > 0 && alpha->biHeight > 0);
}

SIZE FrameSize(IJXVideoFrame* frame) {
  SIZE size{0, 0};
  if (frame) frame->GetSize(&size);
  return size;
}

// Restores the budget lifted for one calculation and enforces it, also when
// the calculation leaves early.
class LiftedBudget {
 public:
  explicit LiftedBudget(CBMP* object) : object_(object), saved_(SetPictureCacheBudget(0xFFFFFFFFu)) {}
  ~LiftedBudget() {
    SetPictureCacheBudget(saved_);
    EnforcePictureCacheBudget(object_);
  }
  LiftedBudget(const LiftedBudget&) = delete;
  LiftedBudget& operator=(const LiftedBudget&) = delete;

 private:
  CBMP* object_;
  DWORD saved_;
};

}  // namespace

bool CBMP::NeedsAlpha(IJXVideoFrame** slot, DWORD kind, const CVideoListEntry* entry) {
  (void)kind;
  (void)entry;  // the entry's transform flags only matter for placed kinds
  if (slot && *slot && !(*slot)->GetAlphaLpbi()) return false;
  return (m_nFlags & BMP_HAS_ALPHA) != 0;
}

bool CBMP::VariantMatchesRequest(const BMPVariant* variant, DWORD kind, const CVideoListEntry* entry, SIZE requested) {
  if (!variant) return false;
  if (m_nFlags & BMP_TITLE) return false;  // a title variant must match an entry
  const SIZE size = FrameSize(variant->bv_Frame);
  if (kind & PICTURE_STAGE_FINAL_SIZED) {
    if (requested.cx > 0 && requested.cy > 0) return size.cx == requested.cx && size.cy == requested.cy;
    return true;
  }
  if (kind & PICTURE_STAGE_PLACED) return entry != nullptr;
  if (kind & PICTURE_STAGE_SIZED) {
    if (requested.cx > 0 && requested.cy > 0) return size.cx == requested.cx && size.cy == requested.cy;
    return true;
  }
  return true;
}

HRESULT CBMP::ScaleFrameToSize(IJXVideoFrame** slot, IJXVideoFrame* source, SIZE size, bool withAlpha) {
  if (!slot || !source) return E_POINTER;
  if (size.cx <= 0 || size.cy <= 0) return S_OK;
  IJXVideoFrame* target = *slot;
  const bool alphaWanted = withAlpha && source->GetAlphaLpbi();
  const SIZE have = FrameSize(target);
  bool made = false;
  if (!target || have.cx != size.cx || have.cy != size.cy || (alphaWanted && !target->GetAlphaLpbi()) ||
      !IsUsableDestination(target)) {
    target = CreateVideoFrame(size.cx, size.cy, 24, withAlpha, MEMTYPE_GRAPHICS);
    if (!target) return S_FALSE;
    made = true;
  }
  bool ok = ResizeLpbiIpl(target->GetColorLpbi(), target->GetColorBits(), source->GetColorLpbi(),
                          source->GetColorBits(), IPL_INTER_SUPER);
  if (ok && withAlpha && target->GetAlphaLpbi()) {
    if (source->GetAlphaLpbi()) {
      ok = ResizeLpbiIpl(target->GetAlphaLpbi(), target->GetAlphaBits(), source->GetAlphaLpbi(),
                         source->GetAlphaBits(), IPL_INTER_SUPER);
    } else {
      BITMAPINFOHEADER* alpha = target->GetAlphaLpbi();
      std::fill_n(target->GetAlphaBits(), GetLpbiImageSize(alpha), static_cast<BYTE>(0));
    }
  }
  if (!ok) {
    if (made) target->Release();
    return S_FALSE;
  }
  if (made) {
    if (*slot) (*slot)->Release();
    *slot = target;
  }
  return S_OK;
}

HRESULT CBMP::CalculateVideoFrame(IJXVideoFrame** slot, DWORD request, bool compute, const CVideoListEntry* entry,
                                  DWORD effectMode, SIZE requested) {
  if (!slot) return E_POINTER;
  if (request == 0) return E_INVALIDARG;
  if (!entry && (request & kStagesNeedingEntry)) return E_POINTER;
  if (entry) return E_NOTIMPL;  // the object stages belong to the engine's render path
  if (*slot && !IsUsableDestination(*slot)) {
    TraceLog("%s(%ld) CBMP::CalculateVideoFrame() warning: incompatible dest video frame\n", "bm_project",
             static_cast<long>(__LINE__));
    (*slot)->Release();
    *slot = nullptr;
  }
  if ((m_nFlags & BMP_NO_PREVIEW) && (request & PICTURE_STAGE_EXIF_SOURCE))
    request = (request & ~PICTURE_STAGE_EXIF_SOURCE) | PICTURE_STAGE_FULL_SOURCE;
  const bool force = false;  // no object effects or fades without an entry
  const LONG depth = IsFrozen() ? 0 : m_nQualityLevel;

  // The furthest usable cached variant; an exact one is delivered at once.
  IJXVideoFrame* start = nullptr;
  DWORD startKind = 0;
  {
    std::vector<BMPVariant*> variants;
    {
      CListAccess access;
      for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node)) {
        auto* v = reinterpret_cast<BMPVariant*>(node);
        v->bv_RefCount.fetch_add(1);
        variants.push_back(v);
      }
    }
    IJXVideoFrame* exact = nullptr;
    for (BMPVariant* v : variants) {
      const DWORD n = v->bv_Kind;
      if (exact || !v->bv_Frame || (n & ~PICTURE_STAGE_PRESCALED & ~request) != 0) continue;
      if (!VariantMatchesRequest(v, n, entry, requested)) continue;
      if (NeedsAlpha(slot, n, entry) && !v->bv_Frame->GetAlphaLpbi()) continue;
      if (IsRequestComplete(n, request, force)) {
        exact = v->bv_Frame;
        exact->AddRef();
      } else if (!start || n > startKind) {
        if (start) start->Release();
        start = v->bv_Frame;
        start->AddRef();
        startKind = n;
      }
    }
    for (BMPVariant* v : variants) ReleaseVariantReference(v);
    if (exact) {
      if (start) start->Release();
      return CVideoFrame::Copy(slot, exact, exact->GetAlphaLpbi() != nullptr);
    }
  }
  if (!compute) {
    if (start) start->Release();
    return E_FAIL;
  }
  LiftedBudget lifted(this);

  if (start && (startKind == 0 || ((request & PICTURE_STAGE_EXIF_SOURCE) && !(startKind & 0x3)) ||
                ((request & PICTURE_STAGE_FULL_SOURCE) && (startKind & 0x3) != PICTURE_STAGE_FULL_SOURCE))) {
    start->Release();
    start = nullptr;
  }
  IJXVideoFrame* work = start;
  DWORD produced = startKind;
  if (!work) {
    if (request & PICTURE_STAGE_EXIF_SOURCE) {
      work = LoadPreviewVariant();
      if (!work) {
        const DWORD full = (request & ~PICTURE_STAGE_EXIF_SOURCE) | PICTURE_STAGE_FULL_SOURCE;
        return CalculateVideoFrame(slot, full, compute, entry, effectMode, requested);
      }
    } else if (request & PICTURE_STAGE_FULL_SOURCE) {
      work = LoadSourceVariant(depth >= 1);
    }
    produced = request & 0x3;
  }
  if (!work) return E_FAIL;
  auto deliver = [&]() { return CVideoFrame::Copy(slot, work, work->GetAlphaLpbi() != nullptr); };
  if (IsRequestComplete(produced, request, force)) return deliver();

  // Resizing to the requested size; without a size the stage counts as done.
  auto resize = [&](DWORD stage) -> bool {
    if (requested.cx > 0 && requested.cy > 0) {
      IJXVideoFrame* resized = nullptr;
      if (*slot) {
        resized = *slot;
        resized->AddRef();
      }
      const HRESULT hr = ScaleFrameToSize(&resized, work, requested, work->GetAlphaLpbi() != nullptr);
      const bool ok = hr == S_OK && resized && FrameSize(resized).cx == requested.cx;
      work->Release();
      work = ok ? resized : nullptr;
      if (!ok && resized) resized->Release();
      if (!ok) return false;
    }
    produced |= stage | (request & kTargetClasses);
    return true;
  };
  if ((request & PICTURE_STAGE_SIZED) && !(produced & PICTURE_STAGE_SIZED)) {
    if (!resize(PICTURE_STAGE_SIZED)) return E_FAIL;
    if (IsRequestComplete(produced, request, force)) return deliver();
  }
  if ((request & PICTURE_STAGE_FINAL_SIZED) && !(produced & PICTURE_STAGE_FINAL_SIZED)) {
    if (!resize(PICTURE_STAGE_FINAL_SIZED)) return E_FAIL;
    if ((produced & PICTURE_STAGE_FOR_VIEWS) && !IsFrozen() && m_nQualityLevel > 4) {
      IJXVideoFrame* copy = DuplicateVideoFrame(work, false, work != *slot);
      if (copy) {
        const SIZE size = FrameSize(copy);
        AddVariant(copy, size.cy > 0 ? static_cast<double>(size.cx) / size.cy : 0.0, produced, SIZE{0, 0}, -1.0, -1,
                   effectMode);
        copy->Release();
      }
    }
    if (IsRequestComplete(produced, request, force)) return deliver();
  }
  work->Release();
  return E_FAIL;
}

IJXVideoFrame* GetPictureProjectVideoFrame(ProjektInfo* project) {
  if (!project || !(project->pi_CreateFlags & (SF_PICTURE | SF_TITLE))) return nullptr;
  CBMP* object = GetProjectPictureObject(project);
  if (!object) return nullptr;
  IJXVideoFrame* frame = nullptr;
  if (FAILED(object->CalculateVideoFrame(&frame, PICTURE_STAGE_FULL_SOURCE, true, nullptr, 0, SIZE{0, 0}))) {
    if (frame) frame->Release();
    return nullptr;
  }
  return frame;
}
