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

// The effect mode: a word of its own that a render passes with each object
// to the object's video effects and to the effect tests. The picture frames'
// tests of single effects (video/pictures/PictureFrame.h) and the opacity
// modes (video/engine/ObjectOpacity.h) read the same bits.
constexpr uint32_t RENDER_NO_LEVEL = 0x1;         // no video level: no opacity, no fades
constexpr uint32_t RENDER_NO_FADES = 0x2;         // fades count as full level
constexpr uint32_t RENDER_NO_ANTI_FLICKER = 0x4;  // anti-flicker counts as off
constexpr uint32_t RENDER_NO_TIMING = 0x8;        // no effect step is timed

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

// The video modes of the monitors: the objects that put frames into a
// window, the lock a mode shares with its owner, and the records passed to
// them. Records begin with their documented size, which every call checks.
JX_DEFINE_GUID(IID_IJxVideoMode, 0xB2E7C064, 0xDC67, 0x4CD8, 0xBB, 0x59, 0x49, 0xCD, 0xF8, 0xB7, 0x15, 0xD3);
JX_DEFINE_GUID(IID_IJxPlaybackVideoMode, 0xA69C0952, 0x5AB3, 0x444C, 0x8A, 0xA7, 0x3C, 0x7A, 0xC6, 0x36, 0x0A, 0xBB);
JX_DEFINE_GUID(IID_IJxDShowVideoMode, 0x2277246E, 0xFB3D, 0x452F, 0x8A, 0x7D, 0x5A, 0x13, 0x15, 0x25, 0x84, 0x11);
JX_DEFINE_GUID(IID_IJxVideoModeLock, 0x9FE69927, 0x1EF7, 0x4700, 0xBF, 0xF2, 0x16, 0xEB, 0x23, 0x88, 0x6A, 0xF4);
JX_DEFINE_GUID(IID_CVMGraphicBuffers, 0x6E0B5A24, 0x3C4D, 0x4B8E, 0x9F, 0x12, 0x5A, 0x7C, 0x2D, 0x91, 0x04, 0x31);

// Bytes of the parameter block as its cbSize states it, and the field mask.
constexpr DWORD VIDEOMODE_PARAMS_SIZE = 152;
constexpr DWORD VMP_DEINTERLACE_MODE = 0x1;
constexpr DWORD VMP_LINE_WIDTH = 0x2;
constexpr DWORD VMP_DEST = 0x4;
constexpr DWORD VMP_SOURCE_CROP = 0x8;
constexpr DWORD VMP_SOURCE = 0x10;
constexpr DWORD VMP_SUBTYPE = 0x20;
constexpr DWORD VMP_ASPECT = 0x40;
constexpr DWORD VMP_WINDOW = 0x80;
constexpr DWORD VMP_KIND = 0x200;
constexpr DWORD VMP_USAGE = 0x400;
constexpr DWORD VMP_DEINTERLACE_FLAGS = 0x800;
constexpr DWORD VMP_FRAME_RATE = 0x1000;
constexpr DWORD VMP_PROPERTY_FLAGS = 0x2000;
constexpr DWORD VMP_GET_FRAME = 0x4000;
constexpr DWORD VMP_RESERVED1 = 0x8000;
constexpr DWORD VMP_RESERVED2 = 0x10000;
constexpr DWORD VMP_SETTINGS_USAGE = 0x20000;
constexpr DWORD VMP_ALL = 0x3FEFF;
constexpr DWORD VIDEOMODE_PARAM_WINDOW = VMP_WINDOW;
constexpr DWORD VIDEOMODE_PARAM_KIND = VMP_KIND;
// Property flag added at run time: keep the display aspect ratio.
constexpr DWORD VIDEOMODE_KEEP_ASPECT = 0x100000;
// The capability record (20 bytes); its caps bit 0x8 says the mode renders
// at the project's full size, so the engine does not fit the picture for it.
constexpr DWORD VIDEOMODE_CAPS_SIZE = 20;
constexpr DWORD VIDEOMODE_CAPS_SELF_SCALING = 0x8;
// The information record of a playback mode (32 bytes).
constexpr DWORD VIDEOMODE_FORMAT_SIZE = 32;

struct IJxVideoMode;
// Where a mode gets a frame when it repaints by itself: (mode, width, height,
// line width, command code) to a packed DIB or null.
using VideoModeFrameCallback = BITMAPINFOHEADER* (*)(IJxVideoMode* mode, LONG width, LONG height, LONG lineWidth,
                                                     DWORD code);

struct VideoModeParams {
  DWORD cbSize;
  DWORD dwMask;
  GUID guidDeinterlaceMode;
  LONG nLineWidth;
  RECT rcDest;
  RECT rcSourceCrop;
  RECT rcSource;
  GUID guidSubtype;
  double dAspectRatio;
  HWND hWnd;
  DWORD dwPropertyFlags;
  double dFrameRate;
  DWORD dwDeinterlaceFlags;
  LONG nKind;
  LONG nUsage;
  VideoModeFrameCallback pfnGetFrame;
  DWORD dwReserved1;
  DWORD dwReserved2;
  LONG nSettingsUsage;
};

struct VideoModeCapabilities {
  DWORD cbSize;   // 20
  DWORD dwMask;   // 0x1 subtypes, 0x2 caps word, 0x4 deinterlace modes
  DWORD dwCaps;
  GUID* pGuids;
  DWORD nCount;
};

struct PlaybackVideoModeInfo {
  DWORD cbSize;  // 32
  LONG nWidth;
  LONG nHeight;
  LONG nLineWidth;
  double dAspectRatio;
  DWORD dwFourcc;  // what the mode wants to be fed; 0 for RGB
  DWORD dwReserved;
};

struct IJxVideoModeLock : IUnknown {
  virtual HRESULT Lock() = 0;
  virtual HRESULT Unlock() = 0;
};

struct IJxVideoMode : IUnknown {
  virtual HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) = 0;
  virtual HRESULT Close(DWORD flags) = 0;
  virtual HRESULT Command(DWORD code) = 0;
  virtual HRESULT GetCapabilities(VideoModeCapabilities* caps) = 0;
  virtual HRESULT GetParams(VideoModeParams* params) = 0;
  virtual HRESULT SetParams(const VideoModeParams* params) = 0;
  virtual HRESULT GetDeinterlaceModeName(REFGUID mode, char* text, DWORD length) = 0;
};

struct IJxPlaybackVideoMode : IUnknown {
  virtual HRESULT PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) = 0;
  virtual HRESULT GetInfo(PlaybackVideoModeInfo* info, DWORD reserved) = 0;
  virtual HRESULT PrepareFormat(const BITMAPINFOHEADER* frame, double aspect, DWORD flags) = 0;
  virtual HRESULT EnableRefresh(BOOL enable) = 0;
  // The engine hands the mode the frame it prepared for it, which the mode
  // keeps as its last frame for repainting by itself.
  virtual HRESULT HandOverFrame(BITMAPINFOHEADER* frame, double aspect, DWORD options) = 0;
};

struct IBaseFilter;
struct AM_MEDIA_TYPE;

// What a capture owner hands to a renderer mode with its parameters: bit 0
// of hasGraph says the graph belongs to the caller, so the mode makes none.
struct VideoModeCreationData {
  DWORD reserved = 0;
  DWORD hasGraph = 0;
  IUnknown* graph = nullptr;
};

// The renderer kinds, whose renderer sits in a filter graph.
struct IJxDShowVideoMode : IUnknown {
  // The mode's graph (one reference) into the record when its hasGraph
  // bit 0 is set.
  virtual HRESULT GetGraph(VideoModeCreationData* data) = 0;
  // Takes the record's graph when its hasGraph bit 0 is set; the record is
  // kept in every case.
  virtual HRESULT SetGraph(const VideoModeCreationData* data) = 0;
  // The filter an upstream pin is connected to (one reference).
  virtual HRESULT GetInputFilter(IBaseFilter** filter) = 0;
  // The filter that draws (one reference).
  virtual HRESULT GetRendererFilter(IBaseFilter** filter) = 0;
  // An upstream pin was connected to the input filter: the mode completes
  // its own chain (flags bit 0x1 also runs the graph).
  virtual HRESULT Connect(DWORD flags) = 0;
  // The media type the mode's chain is connected with; the caller frees its
  // format block.
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE* type) = 0;
  // Keeps the video window owned by a visible window (bit 0x1 checks, 0x2
  // lets it move between owners).
  virtual HRESULT CheckVideoWindowOwner(DWORD flags) = 0;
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
