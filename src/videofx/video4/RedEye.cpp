/*
 * Keeps a list of red-eye areas with each object, as an attachment, and takes the red out of them
 * in a 24-bit frame. Areas are stored as fractions of the picture, so one list fits frames of
 * different sizes. RegisterRedEyeAttachment has to run first: until then no area can be added and
 * reading gives an empty list. ApplyRedEyeAreas works on a copy of the list, so the lock is not
 * held while pixels are computed.
 */
#include "videofx/video4/RedEye.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/RecordAttachments.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "videofx/video4/EffectCommon.h"

namespace vfx {
namespace {

constexpr uint32_t kRedrawFlag = 0x800;

using AreaList = std::vector<RedEyeArea>;

// Stays -1 until registration, which the other functions test for.
AttachmentId& KindId() {
  static AttachmentId id = -1;
  return id;
}

std::mutex& AreaLock() {
  static std::mutex lock;
  return lock;
}

// Call with AreaLock held: the pointer belongs to the attachment, and ClearRedEyeAreas may delete
// the list once the lock is free.
AreaList* ListOf(const PlayListEntry* object) {
  return KindId() < 0 ? nullptr : static_cast<AreaList*>(GetAttachmentData(object, KindId()));
}

}  // namespace

// Left 160 in a width of 640 becomes 0.25; RedEyeAreaToPixels turns that into 80 at width 320. A
// size of zero or less gives a default area.
RedEyeArea MakeRedEyeArea(LONG w, LONG h, LONG left, LONG top, LONG right, LONG bottom) {
  RedEyeArea a;
  if (w <= 0 || h <= 0) return a;
  a.left = static_cast<double>(left) / w;
  a.top = static_cast<double>(top) / h;
  a.right = static_cast<double>(right) / w;
  a.bottom = static_cast<double>(bottom) / h;
  return a;
}

RECT RedEyeAreaToPixels(const RedEyeArea& a, LONG w, LONG h) {
  if (w == 0 || h == 0) return RECT{0, 0, 0, 0};
  return RECT{RoundDoubleToLong(a.left * w, 0.5), RoundDoubleToLong(a.top * h, 0.5),
              RoundDoubleToLong(a.right * w, 0.5), RoundDoubleToLong(a.bottom * h, 0.5)};
}

void RegisterRedEyeAttachment() {
  AttachmentKind<PlayListEntry> kind;
  kind.name = "red-eye areas";
  kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
    std::lock_guard<std::mutex> hold(AreaLock());
    const AreaList* list = ListOf(from);
    // Without source areas the target's attachment is left as it is.
    if (!list || list->empty()) return;
    AreaList* copy = new (std::nothrow) AreaList;
    if (!copy) return;
    try {
      *copy = *list;
    } catch (const std::bad_alloc&) {
      delete copy;
      return;
    }
    // The list that was attached before comes back from the call and is deleted here.
    delete static_cast<AreaList*>(SetAttachmentData(to, KindId(), copy));
  };
  kind.free = [](PlayListEntry* object) {
    delete static_cast<AreaList*>(TakeAttachmentData(object, KindId()));
  };
  // The callbacks read the id when they run, since it is known only after this call.
  KindId() = RegisterAttachmentKind(kind);
}

std::vector<RedEyeArea> GetRedEyeAreas(const PlayListEntry* object) {
  std::lock_guard<std::mutex> hold(AreaLock());
  const AreaList* list = object ? ListOf(object) : nullptr;
  return list ? *list : AreaList{};
}

void AddRedEyeArea(PlayListEntry* object, const RedEyeArea& area) {
  if (!object || KindId() < 0) return;
  {
    std::lock_guard<std::mutex> hold(AreaLock());
    AreaList* list = ListOf(object);
    if (!list) {
      list = new (std::nothrow) AreaList;
      if (!list) return;
      SetAttachmentData(object, KindId(), list);
    }
    try {
      list->push_back(area);
    } catch (const std::bad_alloc&) {
      // Leaves before the effect is switched on; a list just created stays attached but empty,
      // which reads like no areas.
      return;
    }
  }
  SFXSetActive(object, FX_RED_EYE_FILTER);
  object->ple_Flags |= kRedrawFlag;
}

void ClearRedEyeAreas(PlayListEntry* object) {
  if (!object) return;
  if (KindId() >= 0) {
    std::lock_guard<std::mutex> hold(AreaLock());
    delete static_cast<AreaList*>(TakeAttachmentData(object, KindId()));
  }
  // Switched off even when no attachment kind is registered.
  SFXSetPassive(object, FX_RED_EYE_FILTER);
  object->ple_Flags |= kRedrawFlag;
}

void ApplyRedEyeAreas(BITMAPINFOHEADER* frame, void* bits, const PlayListEntry* object) {
  FrameView f;
  if (!object || !ViewFrame24(frame, bits, &f)) return;
  const LONG w = f.width, h = f.height;
  for (const RedEyeArea& area : GetRedEyeAreas(object)) {
    const RECT r = RedEyeAreaToPixels(area, w, h);
    // An area that is empty, or reaches the frame's right or bottom edge, is skipped whole, not
    // clipped.
    if (!(0 <= r.left && r.left < r.right && r.right < w && 0 <= r.top && r.top < r.bottom && r.bottom < h)) continue;
    // Rows count from the bottom, so the centre is flipped: h = 100, top 20, bottom 40 give cy =
    // 70 and ay = -10. The sign vanishes when squared.
    const LONG cx = (r.left + r.right) / 2, cy = (2 * h - r.top - r.bottom) / 2;
    const double ax = cx - r.left, ay = r.top + cy - h;
    if (ax == 0 || ay == 0) continue;  // an area too thin for an ellipse
    for (LONG y = h - r.bottom; y <= h - r.top - 1; ++y) {
      BYTE* p = f.Row(y) + static_cast<size_t>(r.left) * 3;
      for (LONG x = r.left; x < r.right; ++x, p += 3) {
        const double dx = x - cx, dy = y - cy;
        // Distance within the ellipse: 0 at the centre, 1 on the rim.
        const double d = std::sqrt(dx * dx / (ax * ax) + dy * dy / (ay * ay));
        if (d >= 1) continue;
        const int B = p[0], G = p[1], R = p[2];
        const int m = std::min({B, G, R});
        // Each channel is drawn towards the smallest one, fully at the centre and fading to no
        // change at the rim. At the centre, B 60, G 50, R 200 give blue 54 and red 80.
        const int b = static_cast<int>(((B - m) * 0.4 + m) * (1 - d) + B * d);
        const int g = static_cast<int>(((b - m) * 0.5 + m) * (1 - d) + G * d);
        const int red = static_cast<int>(((R - m) * 0.2 + m) * (1 - d) + R * d);
        p[0] = static_cast<BYTE>(b), p[1] = static_cast<BYTE>(g), p[2] = static_cast<BYTE>(red);
      }
    }
  }
}

}  // namespace vfx
