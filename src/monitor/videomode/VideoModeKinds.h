// The kinds of video output modes: the table of the six kinds with their
// display names, capability words and settings names, the formats a mode can
// be fed (subtypes and FOURCCs with their bits per pixel), and the render
// size rules that follow from a kind's capabilities.
#pragma once

#include <cstdint>

#include "platform/com/Guid.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "formats/video/VideoStream.h"
#include "video/engine/RenderTypes.h"

// VideoModeKind: -2 is an owner's configured kind, -1 none.
constexpr LONG VIDEOMODE_KIND_CONFIGURED = -2;
constexpr LONG VIDEOMODE_KIND_NONE = -1;
constexpr LONG VIDEOMODE_KIND_VFW = 0;
constexpr LONG VIDEOMODE_KIND_DDRAW_BLIT = 1;
constexpr LONG VIDEOMODE_KIND_DDRAW_OVERLAY = 2;
constexpr LONG VIDEOMODE_KIND_VMR9 = 3;
constexpr LONG VIDEOMODE_KIND_OVERLAY_MIXER = 4;
constexpr LONG VIDEOMODE_KIND_DEFAULT_RENDERER = 5;

// Capability bits.
constexpr DWORD VMCAPS_DEINTERLACE = 0x01;
constexpr DWORD VMCAPS_CAPTURE = 0x02;
constexpr DWORD VMCAPS_PLAYBACK = 0x04;
constexpr DWORD VMCAPS_FULL_SIZE = 0x08;
constexpr DWORD VMCAPS_VBLANK = 0x10;
constexpr DWORD VMCAPS_OVERLAY = 0x20;
constexpr DWORD VMCAPS_SIZE_MULTIPLE_OF_4 = 0x40;

// Usages.
constexpr LONG VIDEOMODE_USAGE_CAPTURE = 1;
constexpr LONG VIDEOMODE_USAGE_PLAYBACK = 2;

struct IJxVideoMode;
using VideoModeCreateFunction = HRESULT (*)(IJxVideoMode** result, HWND window, const RECT* destination,
                                            struct ProjektInfo* project, DWORD flags);

struct VideoModeKindInfo {
  LONG kind;
  UINT nameId;
  VideoModeCreateFunction create;
  bool (*available)();  // null: always
  const char* settingsName;
  DWORD caps;
};

// The rows in table order (VfW, DirectDraw blit, overlay, overlay mixer,
// VMR9, default renderer).
constexpr int VIDEOMODE_KIND_COUNT = 6;
const VideoModeKindInfo* GetVideoModeKindTable();
const VideoModeKindInfo* FindVideoModeKind(LONG kind);
// "unknown" for a kind outside the table.
const char* GetVideoModeSettingsName(LONG kind);
DWORD GetVideoModeKindCaps(LONG kind);

// The overlay mixer and the mixing renderer are there once their filters are
// in the class table.
bool IsOverlayMixerAvailable();
bool IsVMR9Available();
// 0 for the default renderer, which cannot play back; else the kind.
LONG PlaybackKindOf(LONG kind);

// The engine's render size flags for a kind's caps: 1 fits into the
// reference rectangle, 4 rounds to multiples of 4.
uint32_t RenderSizeFlagsFromCaps(DWORD caps);
// Rounds both dimensions down to multiples of 4 (at least 4); true when the
// size was already aligned.
bool AlignSizeDown(SIZE* size);

JX_DEFINE_GUID(MEDIASUBTYPE_Overlay, 0xE436EB7F, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);

constexpr DWORD FOURCC_YUY2 = MakeFourCC('Y', 'U', 'Y', '2');
constexpr DWORD FOURCC_YV12 = MakeFourCC('Y', 'V', '1', '2');

// 0 (BI_RGB) for RGB24, else the GUID's first word.
DWORD FourccOfSubtype(REFGUID subtype);
// Throws an HRESULT (E_FAIL) for a subtype it does not know.
int BitsPerPixelOfSubtype(REFGUID subtype);
// 24 for 0 (RGB), 12 or 16 or 9 for the YUV FOURCCs, 0 otherwise.
int BitsPerPixelOfFourcc(DWORD fourcc);
// ((width × bits + 31) / 32 × 4) × |height|, 0 for a width of 0 or less.
DWORD ImageSizeOf(LONG width, LONG height, int bits);
