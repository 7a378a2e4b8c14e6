// Painting the rendered frame (Video1).
#include "video/engine/PaintVideo.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory/ProgramBase.h"
#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/LpbiWarp.h"
#include "video/bitmaps/dib/GlyphText.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/PerfStage.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/VideoEngine.h"
#include "video/geometry/AspectRatio.h"
#include "video/paint/VideoPaint.h"

namespace {

constexpr const char* kFile = "Video1";

// A null rectangle counts as empty, 0 by 0.
SIZE RectSize(const RECT* r) { return r ? SIZE{r->right - r->left, r->bottom - r->top} : SIZE{0, 0}; }

bool KeepAspect() { return ProgramSettings.KeepAspRatioForVideoMonitor != 0; }

template <class T>
T* Query(IUnknown* unknown, REFIID iid) {
  // A non-null result carries a reference that the caller must release; a null object and a
  // refused interface both give null.
  T* out = nullptr;
  if (!unknown || unknown->QueryInterface(iid, reinterpret_cast<void**>(&out)) < 0) return nullptr;
  return out;
}

// The mode reports that it scales the picture by itself.
bool ModeScalesItself(IJxVideoMode* mode) {
  if (!mode) return false;
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 2, 0, nullptr, 0};
  return mode->GetCapabilities(&caps) >= 0 && (caps.dwCaps & VIDEOMODE_CAPS_SELF_SCALING);
}

// What the frame marks name the painting mode by, in capitals: the frame
// glyphs have no small letters.
std::string VideoModeNameOf(IJxVideoMode* mode, const VideoOutputServices& s) {
  // Falls back in two steps: the service's name for the mode's kind, "video mode" when a mode
  // exists but cannot be named, and this text when there is no mode.
  std::string text = "no video mode";
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_KIND;
  char name[128] = {};
  if (mode && mode->GetParams(&params) >= 0 && s.videoModeName && s.videoModeName(params.nKind, name, sizeof name))
    text = name;
  else if (mode)
    text = "video mode";
  // The cast to unsigned char matters because toupper is undefined for negative values, which a
  // plain char above 127 can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

RECT GetFittedPaintRect(const RECT* paintRect, double aspectRatio, bool keepAspect) {
  if (!paintRect) return {0, 0, 0, 0};
  // The negated comparison also catches NaN, so an unusable ratio fills the whole paint rectangle.
  if (!keepAspect || !(aspectRatio > 0)) return *paintRect;
  return FitRectToAspectRatio(*paintRect, aspectRatio, FIT_INSIDE);
}

void FitIntoPaintBitmap(BITMAPINFOHEADER* paintBitmap, BITMAPINFOHEADER* bitmap, double aspectRatio, bool keepAspect) {
  if (!paintBitmap || !bitmap) return;
  const RECT whole{0, 0, paintBitmap->biWidth, std::abs(paintBitmap->biHeight)};
  const RECT target = GetFittedPaintRect(&whole, aspectRatio, keepAspect);
  const SIZE t = RectSize(&target);
  // The borders are filled over the whole bitmap before the picture is drawn on top of them. A
  // 16:9 picture in 720x576 covers about 720x405 and leaves bars above and below.
  if (t.cx < whole.right || t.cy < whole.bottom) {
    const bool white = ProgramSettings.DebugMarkFrames & DEBUGMARK_ASPECT_BORDERS;
    FillLpbi24(paintBitmap, GetLpbiPixels(paintBitmap), white ? 0xFFFFFF : 0, nullptr);
  }
  const RECT source{0, 0, bitmap->biWidth, std::abs(bitmap->biHeight)};
  // When picture, target and paint bitmap have one size nothing is scaled, so nearest neighbour
  // amounts to a copy and the smooth resampling is spared.
  if (t.cx == source.right && t.cy == source.bottom && t.cx == whole.right && t.cy == whole.bottom)
    ResizeLpbiIpl(paintBitmap, GetLpbiPixels(paintBitmap), bitmap, GetLpbiPixels(bitmap), IPL_INTER_NN);
  else
    SmoothResampleLpbi(paintBitmap, nullptr, bitmap, nullptr, target, source);
}

// Returns either the bitmap itself, when no fitting is needed, or the block in *temporary. The
// caller must free *temporary with MEMTYPE_VIDEO and must not free the result separately, as both
// may be the same block.
BITMAPINFOHEADER* FitVideo(const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio, bool keepAspect,
                           BITMAPINFOHEADER** temporary) {
  if (!bitmap || !paintRect) return bitmap;
  const RECT fitted = GetFittedPaintRect(paintRect, aspectRatio, keepAspect);
  const SIZE f = RectSize(&fitted), p = RectSize(paintRect);
  const LONG bw = bitmap->biWidth, bh = std::abs(bitmap->biHeight);
  // Both sizes must match. A 640x360 picture in a 640x480 rectangle already has its fitted size,
  // but still needs a paint bitmap with borders.
  if (f.cx == bw && f.cy == bh && p.cx == bw && p.cy == bh) return bitmap;
  if (!temporary) {
    TraceLog("%s(%ld): FitVideo error: memory leak - no way to return temp bitmap so it can be deleted\n", kFile,
             static_cast<long>(__LINE__));
    return bitmap;
  }
  // A temporary passed in with the right size is used again; one of another size is freed and
  // replaced.
  if (*temporary && ((*temporary)->biWidth != p.cx || std::abs((*temporary)->biHeight) != p.cy)) {
    FreeLpbiBlock(*temporary, MEMTYPE_VIDEO);
    *temporary = nullptr;
  }
  if (!*temporary) *temporary = p.cx > 0 && p.cy > 0 ? CreateLpbi(p.cx, p.cy, 24, MEMTYPE_VIDEO) : nullptr;
  if (!*temporary) {
    TraceLog("%s(%ld): FitVideo error: couldn't generate paint bitmap\n", kFile, static_cast<long>(__LINE__));
    // Null tells the caller to paint nothing, unlike the cases above that hand the unfitted bitmap
    // back.
    return nullptr;
  }
  FitIntoPaintBitmap(*temporary, bitmap, aspectRatio, keepAspect);
  return *temporary;
}

// Does the work of FitVideo with the paint buffer of the graphic buffers as target. That buffer
// stays theirs, so the caller has nothing to free.
BITMAPINFOHEADER* FitVideoToGraphicBuffers(const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio,
                                           bool keepAspect, CGraphicBuffers* buffers) {
  if (!bitmap || !paintRect) return bitmap;
  if (!buffers) {
    TraceLog("%s(%ld): FitVideo error: no graphic buffers\n", kFile, static_cast<long>(__LINE__));
    return bitmap;
  }
  const RECT fitted = GetFittedPaintRect(paintRect, aspectRatio, keepAspect);
  const SIZE f = RectSize(&fitted), p = RectSize(paintRect);
  const LONG bw = bitmap->biWidth, bh = std::abs(bitmap->biHeight);
  if (f.cx == bw && f.cy == bh && p.cx == bw && p.cy == bh) return bitmap;
  BITMAPINFOHEADER* paint = buffers->GetPaintBuffer(p);
  if (!paint) {
    TraceLog("%s(%ld): FitVideo error: no paint buffer\n", kFile, static_cast<long>(__LINE__));
    return nullptr;
  }
  FitIntoPaintBitmap(paint, bitmap, aspectRatio, keepAspect);
  return paint;
}

// Draws into the rendered frame itself, and only into uncompressed 24-bit ones.
void DrawAntiCroppingFrame(ProjektInfo* vip, BITMAPINFOHEADER* bitmap) {
  if (!vip || !bitmap || !InitialSettings.antiCroppingShowFrame || IsFrameCacheBypassed()) return;
  if (bitmap->biBitCount != 24 || bitmap->biCompression != BI_RGB) return;
  const double w = bitmap->biWidth, h = std::abs(bitmap->biHeight);
  const int32_t* p = vip->pi_AntiCroppingPercent;
  // The percentages cover both sides together, so each side gets half: 10 percent of a width of
  // 720 puts the left edge at 36 and the right one at 719 - 36 = 683.
  const LONG left = static_cast<LONG>(p[0] * 0.005 * w);
  const LONG top = static_cast<LONG>(p[1] * 0.005 * h);
  const LONG right = static_cast<LONG>((w - 1) - p[2] * 0.005 * w);
  const LONG bottom = static_cast<LONG>((h - 1) - p[3] * 0.005 * h);
  DrawFrameLpbi24(bitmap, left, top, right, bottom, 0xFFFFFF);
}

// Takes a frame from render size to paint size and hands it to the playback mode. The result is
// the bitmap, the buffers' paint buffer or *temporary, or null when there is nothing to paint.
BITMAPINFOHEADER* PaintVideoPrepareLPBI(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                        const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio,
                                        CGraphicBuffers* buffers, BITMAPINFOHEADER** temporary, bool noOverlays) {
  if (!bitmap) return nullptr;
  PerfStage stage(&PT_PaintVideoPrepare);
  // Drawn before the fitting, so the frame is scaled together with the picture and marks the same
  // picture content at any paint size.
  if (!noOverlays) DrawAntiCroppingFrame(vip, bitmap);
  const auto& s = GetVideoOutputServices();
  const bool recorder = s.isRecorderWindowActive && s.isRecorderWindowActive();
  IJxVideoMode* mode = device ? device->mode : nullptr;
  // Compressed or YUV frames pass through unfitted, because the fitting works on RGB pixels.
  bool fitting = bitmap->biCompression == BI_RGB;
  if (fitting && s.mainMonitor) {
    VideoOutputTarget monitor;
    const bool ddPaints = s.directDrawPaintsRect && paintRect && s.directDrawPaintsRect(paintRect) == 1;
    // The picture is left at render size when the main monitor exists, the draw surface is ready,
    // and either DirectDraw paints this rectangle or the recorder window is active.
    if (s.mainMonitor(&monitor) && (ddPaints || recorder) && s.isDrawSurfaceReady && s.isDrawSurfaceReady())
      fitting = false;
  }
  if (fitting && ModeScalesItself(mode)) fitting = false;
  // Holds the mode for the calls below; the release before the return balances it.
  if (mode) mode->AddRef();
  BITMAPINFOHEADER* paint = bitmap;
  if (fitting) {
    const bool keep = KeepAspect();
    paint = buffers ? FitVideoToGraphicBuffers(paintRect, bitmap, aspectRatio, keep, buffers)
                    : FitVideo(paintRect, bitmap, aspectRatio, keep, temporary);
  }
  if (paint) {
    // The time window goes onto the fitted bitmap, so it is not scaled with the picture.
    if (buffers && !noOverlays && !recorder && device && device->dc && s.drawTimeWindow &&
        (InitialSettings.timeWindowFlags & 1))
      s.drawTimeWindow(vip, device->dc, position, paint);
    if ((ProgramSettings.DebugMarkFrames & DEBUGMARK_PRINT_OPTIMIZATION) && paint->biBitCount == 24) {
      const LONG height = std::abs(paint->biHeight);
      // The text height is a thirtieth of the picture height but at least 12: 1080 lines give 36,
      // and 288 lines give 12 instead of 9.
      const int h = static_cast<int>(std::max<LONG>(height / 30, 12));
      char text[64];
      std::snprintf(text, sizeof text, "%ldX%ld", static_cast<long>(paint->biWidth), static_cast<long>(height));
      DrawTextIntoLpbi(paint, 10, 10, h, text, 0x00FF00, 0, false);
      DrawTextIntoLpbi(paint, 10, 10 + h + 2, h, VideoModeNameOf(mode, s).c_str(), 0x00FF00, 0, false);
    }
    // The mode gets the frame after fitting and marks, so this must stay the last step on the
    // picture. PaintVideoDirect asks the same interface to paint it.
    if (IJxPlaybackVideoMode* playback = Query<IJxPlaybackVideoMode>(mode, IID_IJxPlaybackVideoMode)) {
      playback->HandOverFrame(paint, aspectRatio, 1);
      playback->Release();
      if (IJxDShowVideoMode* dshow = Query<IJxDShowVideoMode>(mode, IID_IJxDShowVideoMode)) {
        dshow->CheckVideoWindowOwner(3);
        dshow->Release();
      }
    }
  }
  if (mode) mode->Release();
  return paint;
}

// Tries the playback mode first and draws into the device context when there is no such mode or it
// did not return 0. A device without a DC then paints nothing.
void CVideoEngine::PaintVideoDirect(ProjektInfo* vip, VideoOutputDevice* device, const RECT* paintRect,
                                    BITMAPINFOHEADER* paintBitmap, double aspectRatio) {
  if (!device || !paintBitmap) {
    TraceLog("%s(%ld): ERROR: PaintVideoDirect called with wrong parameters\n", kFile, static_cast<long>(__LINE__));
    return;
  }
  PerfStage stage(&PT_PaintVideoDirect);
  // Starts as not painted, and any result other than 0, S_FALSE included, leads to the drawing
  // below.
  HRESULT painted = S_FALSE;
  IJxPlaybackVideoMode* playback = Query<IJxPlaybackVideoMode>(device->mode, IID_IJxPlaybackVideoMode);
  if (playback) {
    painted = playback->PaintVideo(paintBitmap, aspectRatio, 0);
    playback->Release();
    if (painted < 0)
      TraceLog("%s(%ld): CVideoEngine::PaintVideoDirect: PaintVideoFrame with active videomode failed!\n", kFile,
               static_cast<long>(__LINE__));
  }
  if ((!playback || painted != 0) && device->dc) {
    const LONG w = paintBitmap->biWidth, h = std::abs(paintBitmap->biHeight);
    // A wrong ratio is only logged and the frame is still painted. The test of h keeps the message
    // from dividing by zero.
    if (!AspectMatchesSize(w, h, aspectRatio))
      LogPrintf(VideoEngineLogCategory().GetLevel(), "%s(%ld) CVideoEngine::PaintVideoDirect() - VFWPaintVideo: ASPECT RATIO ERROR - paint bitmap aspect "
                   "ratio (%g) incompatible with paint aspect ratio (%g) (error in PaintVideoPrepareLPBI?)\n",
                kFile, static_cast<long>(__LINE__), h ? static_cast<double>(w) / h : -1.0, aspectRatio);
    const RECT source{0, 0, w, h};
    PerfStage drawDib(&PT_VfWDrawDIBDraw);
    PaintVideoWithDrawDib(vip, device->dc, paintRect, paintBitmap, &source, 1);
  }
}

BITMAPINFOHEADER* CVideoEngine::PaintVideo(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                           const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio,
                                           CGraphicBuffers* buffers, bool noOverlays) {
  PerfStage stage(&PT_PaintVideo, true);
  BITMAPINFOHEADER* temporary = nullptr;
  BITMAPINFOHEADER* paint =
      PaintVideoPrepareLPBI(vip, position, device, paintRect, bitmap, aspectRatio, buffers, &temporary, noOverlays);
  if (paint) PaintVideoDirect(vip, device, paintRect, paint, aspectRatio);
  if (temporary) FreeLpbiBlock(temporary, MEMTYPE_VIDEO);
  // A frame fitted into the temporary block is gone by now, so null is returned for it. Otherwise
  // the result is the caller's bitmap or the buffers' paint buffer.
  return paint == temporary ? nullptr : paint;
}
