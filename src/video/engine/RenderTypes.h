// The words and records that travel through one render: the render flags,
// the output device record that says where and how large to draw, the paint
// target, the output format a playback video mode asks for, and the video
// mode interfaces the engine talks to.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CGraphicBuffers;

// Render flags (bits not listed pass through untouched).
constexpr uint32_t DRBAA_EFFECT_MODE = 0x4;
constexpr uint32_t DRBAA_OFFLINE = 0x10;
constexpr uint32_t DRBAA_NO_DIRECT_PAINT = 0x20;
constexpr uint32_t DRBAA_NO_DEVICE = 0x40;
constexpr uint32_t DRBAA_NO_OVERLAYS = 0x80;
constexpr uint32_t DRBAA_WHILE_PLAYING = 0x100;
constexpr uint32_t DRBAA_VIP_ASPECT = 0x400;
constexpr uint32_t DRBAA_SMOOTH_DOWNSCALE = 0x800;
constexpr uint32_t DRBAA_THREADED_FRAMES = 0x1000;

// Source kinds of an object's source track.
constexpr uint32_t SOURCE_KIND_VIDEO = 0x10;
constexpr uint32_t SOURCE_KIND_PICTURE = 0x2000;
constexpr uint32_t SOURCE_KIND_VFX = 0x4000;
constexpr uint32_t SOURCE_KIND_TITLE = 0x10000;
constexpr uint32_t SOURCE_KIND_VISUAL = 0x16010;
constexpr uint32_t SOURCE_KIND_DRAWABLE = 0x12010;
constexpr uint32_t SOURCE_KIND_PICTURE_OR_TITLE = 0x12000;

// Output device kinds.
constexpr int OUTPUT_KIND_FRESH = 1;
constexpr int OUTPUT_KIND_MONITOR = 2;
constexpr int OUTPUT_KIND_VIDEO_WINDOW = 3;
constexpr int OUTPUT_KIND_DISC_PREVIEW = 4;
constexpr int OUTPUT_KIND_STYLE_WIZARD = 5;
constexpr int OUTPUT_KIND_MEDIA_DATABASE = 7;

// The video modes of the monitors.
JX_DEFINE_GUID(IID_IJxVideoMode, 0x6E0B5A21, 0x3C4D, 0x4B8E, 0x9F, 0x12, 0x5A, 0x7C, 0x2D, 0x91, 0x04, 0x31);
JX_DEFINE_GUID(IID_IJxPlaybackVideoMode, 0x6E0B5A22, 0x3C4D, 0x4B8E, 0x9F, 0x12, 0x5A, 0x7C, 0x2D, 0x91, 0x04, 0x31);
JX_DEFINE_GUID(IID_IJxDShowVideoMode, 0x6E0B5A23, 0x3C4D, 0x4B8E, 0x9F, 0x12, 0x5A, 0x7C, 0x2D, 0x91, 0x04, 0x31);
JX_DEFINE_GUID(IID_CVMGraphicBuffers, 0x6E0B5A24, 0x3C4D, 0x4B8E, 0x9F, 0x12, 0x5A, 0x7C, 0x2D, 0x91, 0x04, 0x31);

// Bytes of the parameter block, field mask of its window handle.
constexpr DWORD VIDEOMODE_PARAMS_SIZE = 152;
constexpr DWORD VIDEOMODE_PARAM_WINDOW = 128;
constexpr DWORD VIDEOMODE_PARAM_KIND = 0x200;
// The capability block: 20 bytes, request type 2; the third word's bit 0x8
// says the mode scales the picture by itself.
constexpr DWORD VIDEOMODE_CAPS_SIZE = 20;
constexpr DWORD VIDEOMODE_CAPS_SELF_SCALING = 0x8;
// The format block: 32 bytes (eight words).
constexpr DWORD VIDEOMODE_FORMAT_SIZE = 32;

struct JxVideoModeParams {
  DWORD size;  // 152
  DWORD mask;
  HWND window;
  DWORD kind;
};

struct IJxVideoMode : IUnknown {
  virtual HRESULT GetParams(JxVideoModeParams* params) = 0;
  // block[0] = 20, block[1] = 2; the answer in block[2..4].
  virtual HRESULT QueryCapabilities(DWORD* block) = 0;
};

struct IJxPlaybackVideoMode : IUnknown {
  virtual HRESULT PaintVideoFrame(BITMAPINFOHEADER* frame, double aspect, DWORD options) = 0;
  // block[0] = 32, block[1] = 0; width 1, height 2, pitch width 3, FOURCC 6.
  virtual HRESULT QueryFormat(DWORD* block) = 0;
  virtual HRESULT HandOverFrame(BITMAPINFOHEADER* frame, double aspect, DWORD options) = 0;
};

struct IJxDShowVideoMode : IUnknown {
  virtual HRESULT KeepVideoWindowShown(DWORD options) = 0;
};

// The paint target of one render.
struct VideoOutputDevice {
  IJxVideoMode* mode;  // one reference; null for a plain DC
  HDC dc;
  int kind;
  DWORD flags;  // bit 0: the DC came from the mode's window
};
constexpr DWORD OUTPUT_DEVICE_OWNS_DC = 0x1;

// Where and how large one render draws.
struct VideoOutputDeviceData {
  int kind;
  uint32_t outputType;
  HDC dc;
  RECT paintRect;
  SIZE renderSize;
  double aspectRatio;
  SIZE bufferSize;
  CGraphicBuffers* buffers;
  HWND window;
  uint32_t drawHint;
  VideoOutputDevice* device;
};

// The output format the active playback video mode asks for.
struct CVideoFormat {
  LONG pitchWidth = 0;
  LONG height = 0;
  DWORD fourcc = 0;
  LONG width = 0;
  LONG height2 = 0;
  uint16_t bitsPerPixel = 24;

  void Reset() { *this = CVideoFormat{}; }
  bool IsPlainRGB24() const { return fourcc == 0 && bitsPerPixel == 24; }
};

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) | (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}
// Bits per pixel of a video mode's FOURCC (0 for one the engine does not know).
uint16_t BitsPerPixelOfFourCC(DWORD fourcc);
// The YUV formats the list entry copies without conversion.
bool IsNativeYuvFourCC(DWORD fourcc);
