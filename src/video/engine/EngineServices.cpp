/*
 * Passes the render core's questions on to functions that other subsystems install, and supplies
 * the answer when none is there. Three slots hold the function sets; a wrapper fetches its set at
 * each call and tests the pointer before using it. Most fallbacks are a plain false or no action,
 * but the object effects fall back to scaling the colours by the object's opacity. The test for
 * effect 77 uses no slot and asks the object directly.
 */
#include "video/engine/EngineServices.h"

#include <cstdlib>

#include "core/system/ServiceSlot.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/ObjectOpacity.h"
#include "video/geometry/AspectRatio.h"
#include "video/mix/MixImages.h"

namespace {
// The effect that deinterlaces selectively, for frames above 480 lines.
constexpr int32_t FX_SELECTIVE_DEINTERLACE = 77;
}  // namespace

// The slot is built on the first call, so a provider may install its functions during static
// initialisation, whatever the order of the source files. The two slots below work the same way.
ServiceSlot<VideoEffectHostServices>& VideoEffectHostServiceSlot() {
  static ServiceSlot<VideoEffectHostServices> slot;
  return slot;
}

ServiceSlot<VideoTitleServices>& VideoTitleServiceSlot() {
  static ServiceSlot<VideoTitleServices> slot;
  return slot;
}

ServiceSlot<VideoOutputServices>& VideoOutputServiceSlot() {
  static ServiceSlot<VideoOutputServices> slot;
  return slot;
}

const VideoEffectHostServices& GetVideoEffectHostServices() { return VideoEffectHostServiceSlot().Get(); }
VideoEffectHostServices SetVideoEffectHostServices(const VideoEffectHostServices& services) {
  return VideoEffectHostServiceSlot().Exchange(services);
}
const VideoTitleServices& GetVideoTitleServices() { return VideoTitleServiceSlot().Get(); }
VideoTitleServices SetVideoTitleServices(const VideoTitleServices& services) {
  return VideoTitleServiceSlot().Exchange(services);
}
const VideoOutputServices& GetVideoOutputServices() { return VideoOutputServiceSlot().Get(); }
VideoOutputServices SetVideoOutputServices(const VideoOutputServices& services) {
  return VideoOutputServiceSlot().Exchange(services);
}

// A null object is answered here and never reaches the installed function; a null track is passed
// on as it is.
bool HasActiveVideoEffects(const PlayListEntry* object, SampleInfo* track) {
  const auto& s = GetVideoEffectHostServices();
  return object && s.hasActiveVideoEffects && s.hasActiveVideoEffects(object, track);
}

bool HasFullFrameEffects(const PlayListEntry* object, SampleInfo* track) {
  const auto& s = GetVideoEffectHostServices();
  return object && s.hasFullFrameEffects && s.hasFullFrameEffects(object, track);
}

bool Check3DEffectsForBackgroundRender(ProjektInfo* movie) {
  const auto& s = GetVideoEffectHostServices();
  return movie && s.hasForegroundOnly3DEffects && s.hasForegroundOnly3DEffects(movie);
}

bool IsEffect77Active(const PlayListEntry* object, uint32_t, LONG frameHeight) {
  // The height is tested before the effects: 480 lines give false at once, 481 lines leave the
  // answer to the object.
  return object && frameHeight > 480 && SFXIsActive(object, FX_SELECTIVE_DEINTERLACE);
}

void ApplyObjectVideoEffects(BITMAPINFOHEADER* colour, void* colourPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                             const RECT* rect, PlayListEntry* object, void* trackOrProject, int32_t position,
                             bool blend, uint32_t effectMode) {
  if (!object) return;
  const auto& s = GetVideoEffectHostServices();
  if (s.applyObjectVideoEffects) {
    s.applyObjectVideoEffects(colour, colourPixels, alpha, alphaPixels, rect, object, trackOrProject, position, blend,
                              effectMode);
    // The fallback below stands in for a missing function only; the two never both run for one
    // call.
    return;
  }
  // Without the effects the object's level and fades still count: a blended
  // object that does not mix through its alpha carries its opacity in its
  // colours, as the stamp and key mixes expect of a source below full level.
  if (!blend || (object->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE) || (effectMode & 0x1) ||
      (GetPLEMediaKind(object) & 0x4000) || !IsRGB24(colour) || !colourPixels)
    return;
  // From here the untyped pointer is read as a track. A caller that passes a project must have
  // returned above, as a call with blend false does.
  const int32_t opacity =
      CalcObjectOpacity(object, static_cast<SampleInfo*>(trackOrProject), position, effectMode, nullptr, nullptr, nullptr);
  // 256 is full level, at which the scaling below would give back each byte unchanged.
  if (opacity >= 256) return;
  const RECT r = GetMixRegionOfInterest(rect, colour->biWidth, std::abs(colour->biHeight));
  const size_t stride = MixStride(colour);
  auto* pixels = static_cast<uint8_t*>(colourPixels);
  const LONG h = std::abs(colour->biHeight);
  for (LONG y = r.top; y < r.bottom; ++y) {
    // The region counts rows from the top, while the pixels are addressed as stored bottom-up:
    // with h = 480, y = 0 is stored row 479.
    uint8_t* row = pixels + static_cast<size_t>(h - 1 - y) * stride;
    // x counts bytes, three to a pixel, so a left edge of 10 starts at byte 30. Adding 128 rounds
    // to the nearest value: 101 at opacity 128 gives 13056 >> 8 = 51.
    for (LONG x = 3 * r.left; x < 3 * r.right; ++x) row[x] = static_cast<uint8_t>((row[x] * opacity + 128) >> 8);
  }
}

void ApplyColorMaskPass(BITMAPINFOHEADER* frame, void* pixels, PlayListEntry* object, ProjektInfo* project,
                        int32_t position, uint32_t flags) {
  const auto& s = GetVideoEffectHostServices();
  if (frame && pixels && object && s.applyColorMaskPass) s.applyColorMaskPass(frame, pixels, object, project, position, flags);
}

void ApplyMasterVideoEffects(ProjektInfo* vip, BITMAPINFOHEADER* frame, int32_t position, uint32_t effectMode) {
  if (!vip || !frame) return;
  const auto& s = GetVideoEffectHostServices();
  // Both functions are needed: one decides whether there is anything to do, the other does the
  // work.
  if (!s.hasMasterVideoEffects || !s.applyObjectVideoEffects) return;
  // Only the object returned here is considered; if it carries no master effects, the frame stays
  // as it is.
  PlayListEntry* master = GetFirstMasterObject(vip);
  if (!master || !s.hasMasterVideoEffects(master)) return;
  RECT whole{0, 0, frame->biWidth, GetLpbiAbsHeight(frame)};
  // The installed function is called directly, without alpha planes and with blend false. The
  // untyped argument carries the project here, not a track.
  s.applyObjectVideoEffects(frame, GetLpbiPixels(frame), nullptr, nullptr, &whole, master, vip, position, false,
                            effectMode);
}

bool IsVideoPlaybackRunning() {
  const auto& s = GetVideoOutputServices();
  return s.isPlaying && s.isPlaying();
}
