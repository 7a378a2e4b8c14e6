// One step of composing a frame: an object's prepared 24-bit picture (the
// source) laid over the frame so far (the destination) inside a region, in
// the object's mix mode (stamp, alpha image, colour and brightness keys,
// additive mix, relief, warps, plug-in), with its volume (256 = full) and
// alphas.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
// The video effect plug-in record of the plug-in host.
struct VfxPlugInRecord;

enum VideoMixType : int32_t {
  VMT_OVERLAY = 1,  // plug-in, alpha image or stamp
  VMT_KEY = 2,
  VMT_ADD = 3,
  VMT_GHOST = 4,
  VMT_WATER = 5,
  VMT_RELIEF = 6,
};

// The form the engine calls: the destination alpha counts only when the
// object's MIXSTATE_ALPHA_ACTIVE is set; a 24-bit source alpha (the luminance
// matte) is then combined with it.
HRESULT VideoMixPrimitive(const BITMAPINFOHEADER* destination, void* destinationPixels,
                          const BITMAPINFOHEADER* source, void* sourcePixels,
                          const BITMAPINFOHEADER* destinationAlpha, void* destinationAlphaPixels, uint32_t volume,
                          const BITMAPINFOHEADER* sourceAlpha, void* sourceAlphaPixels, VfxPlugInRecord* plugIn,
                          PlayListEntry* entry, RECT* regionOfInterest);
// 0 mixed, 1 empty region (nothing done), E_INVALIDARG a missing image, one
// that is not RGB24, or a source or alpha of another size than the
// destination, E_FAIL the plug-in path failed.
HRESULT VideoMixPrimitive(const BITMAPINFOHEADER* destination, void* destinationPixels,
                          const BITMAPINFOHEADER* source, void* sourcePixels, RECT* regionOfInterest, uint32_t volume,
                          const BITMAPINFOHEADER* alpha, void* alphaPixels, VfxPlugInRecord* plugIn,
                          int32_t mixType, PlayListEntry* entry);

int32_t GetObjectMixType(const PlayListEntry* entry, const BITMAPINFOHEADER* alpha, const void* alphaPixels,
                         const VfxPlugInRecord* plugIn);
int32_t GetObjectMixModeNameId(const PlayListEntry* entry);
bool IsPlainStampObject(const PlayListEntry* entry);

// The luminance matte: a 24-bit grey alpha whose channel sum ramps between
// the object's two ple_AlphaLumaRange thresholds.
void LumaKeyMix24(const BITMAPINFOHEADER* destination, void* destinationPixels, const BITMAPINFOHEADER* source,
                  const void* sourcePixels, const BITMAPINFOHEADER* alpha, const void* alphaPixels,
                  const PlayListEntry* entry);
bool LumaKeyToAlpha8(const BITMAPINFOHEADER* header8, void* output, const BITMAPINFOHEADER* header24,
                     const void* input, const PlayListEntry* entry);

// Per-type operations on a region of images of one size (destination stride
// for both).
void KeyMix(const BITMAPINFOHEADER* destination, void* destinationPixels, const void* sourcePixels, const RECT& region,
            uint32_t volume, const PlayListEntry* entry);
void StampMix(const BITMAPINFOHEADER* destination, void* destinationPixels, const void* sourcePixels,
              const RECT& region, uint32_t volume);
void AddMixSaturated(const BITMAPINFOHEADER* destination, void* destinationPixels, const void* sourcePixels,
                     const RECT& region);
void AddMixVolume(const BITMAPINFOHEADER* destination, void* destinationPixels, const void* sourcePixels,
                  const RECT& region, uint32_t volume);
void AddMixAlpha(const BITMAPINFOHEADER* destination, void* destinationPixels, const void* sourcePixels,
                 const RECT& region, const void* alphaPixels);
void AddMixAlphaVolume(const BITMAPINFOHEADER* destination, void* destinationPixels, const void* sourcePixels,
                       const RECT& region, uint32_t volume, const void* alphaPixels);

// The relief: the source is a height field, the destination the picture seen
// through it. The source is overwritten.
class CReliefEff {
 public:
  CReliefEff(int32_t threshold, int32_t darkShift, int32_t brightShift, int32_t sourceShift)
      : m_DarkShift(darkShift), m_BrightShift(brightShift), m_Threshold(threshold), m_SourceShift(sourceShift) {}
  virtual ~CReliefEff() = default;
  virtual void Apply(uint8_t* destination, size_t destinationStride, uint8_t* source, size_t sourceStride,
                     int32_t width, int32_t height);

 private:
  int32_t m_DarkShift;
  int32_t m_BrightShift;
  int32_t m_Threshold;
  int32_t m_SourceShift;
};
