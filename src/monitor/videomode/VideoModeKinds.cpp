/*
 * Keeps the fixed table of output kinds and answers questions about them by searching it. A row's
 * create function binds one kind and forwards to CreateVideoModeForWindow, while its caps word
 * decides the render size rules. The remaining functions turn a subtype or FOURCC into bits per
 * pixel and an image size in bytes. Nothing here changes after start-up, so the calls need no
 * order.
 */
#include "monitor/videomode/VideoModeKinds.h"

#include <cstdlib>

#include "monitor/videomode/VideoModeFactory.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"

namespace {

HRESULT CreateVfW(IJxVideoMode** result, HWND window, const RECT* destination, ProjektInfo* project, DWORD flags) {
  return CreateVideoModeForWindow(result, window, destination, VIDEOMODE_KIND_VFW, project, nullptr, flags);
}
HRESULT CreateBlit(IJxVideoMode** result, HWND window, const RECT* destination, ProjektInfo* project, DWORD flags) {
  return CreateVideoModeForWindow(result, window, destination, VIDEOMODE_KIND_DDRAW_BLIT, project, nullptr, flags);
}
HRESULT CreateOverlay(IJxVideoMode** result, HWND window, const RECT* destination, ProjektInfo* project,
                      DWORD flags) {
  return CreateVideoModeForWindow(result, window, destination, VIDEOMODE_KIND_DDRAW_OVERLAY, project, nullptr, flags);
}
HRESULT CreateMixer(IJxVideoMode** result, HWND window, const RECT* destination, ProjektInfo* project, DWORD flags) {
  return CreateVideoModeForWindow(result, window, destination, VIDEOMODE_KIND_OVERLAY_MIXER, project, nullptr, flags);
}
HRESULT CreateVmr9(IJxVideoMode** result, HWND window, const RECT* destination, ProjektInfo* project, DWORD flags) {
  return CreateVideoModeForWindow(result, window, destination, VIDEOMODE_KIND_VMR9, project, nullptr, flags);
}
HRESULT CreateRenderer(IJxVideoMode** result, HWND window, const RECT* destination, ProjektInfo* project,
                       DWORD flags) {
  return CreateVideoModeForWindow(result, window, destination, VIDEOMODE_KIND_DEFAULT_RENDERER, project, nullptr,
                                  flags);
}

// Rows stand in display order, not by kind number: index 3 holds kind 4 and index 4 holds kind 3.
// Look rows up by kind, never by index. The last column is a sum of VMCAPS bits, so 44 is 0x20 +
// 0x08 + 0x04: overlay, full size, playback.
const VideoModeKindInfo kKinds[VIDEOMODE_KIND_COUNT] = {
    {VIDEOMODE_KIND_VFW, 3764, CreateVfW, nullptr, "VfW", 20},
    {VIDEOMODE_KIND_DDRAW_BLIT, 3765, CreateBlit, nullptr, "DDrawBlit", 20},
    {VIDEOMODE_KIND_DDRAW_OVERLAY, 3766, CreateOverlay, nullptr, "DDrawOverlay", 44},
    {VIDEOMODE_KIND_OVERLAY_MIXER, 5197, CreateMixer, IsOverlayMixerAvailable, "DShowOverlay", 111},
    {VIDEOMODE_KIND_VMR9, 3767, CreateVmr9, IsVMR9Available, "DShowVMR9", 79},
    {VIDEOMODE_KIND_DEFAULT_RENDERER, 5276, CreateRenderer, nullptr, "DShowDefaultRenderer", 2},
};

}  // namespace

const VideoModeKindInfo* GetVideoModeKindTable() { return kKinds; }

const VideoModeKindInfo* FindVideoModeKind(LONG kind) {
  for (const VideoModeKindInfo& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

const char* GetVideoModeSettingsName(LONG kind) {
  const VideoModeKindInfo* row = FindVideoModeKind(kind);
  return row ? row->settingsName : "unknown";
}

DWORD GetVideoModeKindCaps(LONG kind) {
  const VideoModeKindInfo* row = FindVideoModeKind(kind);
  // An unlisted kind gets no capabilities, which RenderSizeFlagsFromCaps then turns into 1.
  return row ? row->caps : 0;
}

// The renderers are the monitor's own filters in the class table.
bool IsOverlayMixerAvailable() {
  return JxIsComClassRegistered(CLSID_OverlayMixer) && JxIsComClassRegistered(CLSID_VideoRenderer);
}
bool IsVMR9Available() { return JxIsComClassRegistered(CLSID_VideoMixingRenderer9); }

LONG PlaybackKindOf(LONG kind) { return kind == VIDEOMODE_KIND_DEFAULT_RENDERER ? 0 : kind; }

uint32_t RenderSizeFlagsFromCaps(DWORD caps) {
  uint32_t flags = 0;
  // This bit is inverted: a missing capability sets the flag. Caps 20 give 1, caps 44 give 0 and
  // caps 111 give 4.
  if (!(caps & VMCAPS_FULL_SIZE)) flags |= 1;
  if (caps & VMCAPS_SIZE_MULTIPLE_OF_4) flags |= 4;
  return flags;
}

bool AlignSizeDown(SIZE* size) {
  if (!size) return false;
  const SIZE before = *size;
  // Clearing the two low bits rounds down, so 722 x 3 becomes 720 x 4 and the result is false.
  // Values below 4, negative ones included, are raised to 4.
  size->cx = size->cx < 4 ? 4 : size->cx & ~3L;
  size->cy = size->cy < 4 ? 4 : size->cy & ~3L;
  return before.cx == size->cx && before.cy == size->cy;
}

DWORD FourccOfSubtype(REFGUID subtype) {
  // The first word of the RGB24 GUID is no FOURCC, so it has to be mapped to 0 by hand.
  if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB24)) return 0;
  return subtype.Data1;
}

int BitsPerPixelOfSubtype(REFGUID subtype) {
  if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) || IsEqualGUID(subtype, MEDIASUBTYPE_Overlay)) return 24;
  switch (subtype.Data1) {
    case MakeFourCC('Y', 'U', 'Y', '2'):
    case MakeFourCC('Y', 'V', 'Y', 'U'):
    case MakeFourCC('U', 'Y', 'V', 'Y'): return 16;
    case MakeFourCC('Y', '4', '1', '1'):
    case MakeFourCC('Y', 'V', '1', '2'): return 12;
    case MakeFourCC('Y', 'V', 'U', '9'): return 9;
    default: break;
  }
  throw static_cast<HRESULT>(E_FAIL);
}

int BitsPerPixelOfFourcc(DWORD fourcc) {
  if (fourcc == 0) return 24;
  return BitsPerPixelOfFourCC(fourcc);
}

DWORD ImageSizeOf(LONG width, LONG height, int bits) {
  if (width <= 0) return 0;
  // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, hence 16 bytes. The
  // product is formed in 64 bits and then cut to a DWORD; a negative height counts by its
  // magnitude.
  const uint64_t row = (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
  return static_cast<DWORD>(row * static_cast<uint64_t>(std::labs(height)));
}
