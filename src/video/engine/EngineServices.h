// What the render core asks of the subsystems above it: the video effects
// (object, frame and master effects, the plug-in instances of effect
// objects), the titles, and the video output (monitors, playback windows,
// video modes). Each set is empty until its subsystem installs it; the
// wrappers below hold what a render does without it: no effect, no title, no
// monitor and no video mode.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "records/GraphicFlagSet.h"

struct IJXVideoFrame;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct VfxPlugInRecord;
struct IJxVideoMode;
class CGraphicBuffers;

struct VideoEffectHostServices {
  // Whether the object's static or key-framed effects include a video
  // effect.
  bool (*hasActiveVideoEffects)(const PlayListEntry* object, SampleInfo* track) = nullptr;
  // Whether it has an effect that makes its rectangle the whole frame.
  bool (*hasFullFrameEffects)(const PlayListEntry* object, SampleInfo* track) = nullptr;
  // The effect tests the list entry forwards (size, placement, picture
  // effects, animated effects, blending at a position).
  bool (*hasAnimatedSize)(const PlayListEntry* object, SampleInfo* track) = nullptr;
  bool (*hasAnimatedPlacement)(const PlayListEntry* object, SampleInfo* track) = nullptr;
  bool (*needsPictureEffects)(const PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t mode) = nullptr;
  bool (*hasAnimatedEffects)(const PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t mode) = nullptr;
  bool (*isBlendedAt)(const PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t mode) = nullptr;
  // The static picture effects on a frame: the input, a new frame (one
  // reference), or null when nothing changed.
  IJXVideoFrame* (*applyObjectFrameEffects)(IJXVideoFrame* frame, const GraphicFlagSet& effects, uint32_t rotation,
                                            PlayListEntry* object, SIZE frameSize, bool cached,
                                            int32_t localPosition) = nullptr;
  // The object's effects on placed images, in place.
  void (*applyObjectVideoEffects)(BITMAPINFOHEADER* colour, void* colourPixels, BITMAPINFOHEADER* alpha,
                                  void* alphaPixels, const RECT* rect, PlayListEntry* object, void* trackOrProject,
                                  int32_t position, bool blend, uint32_t effectMode) = nullptr;
  // The colour-mask pass of the object's effects on a whole frame, in place;
  // the effect preview runs it before the effects themselves. The video
  // effects run the mask inside the effects, so their pass leaves the frame
  // as it is.
  void (*applyColorMaskPass)(BITMAPINFOHEADER* frame, void* pixels, PlayListEntry* object, ProjektInfo* project,
                             int32_t position, uint32_t flags) = nullptr;
  // Whether an object of the master track carries master video effects.
  bool (*hasMasterVideoEffects)(const PlayListEntry* object) = nullptr;
  // The one-directional sub-pixel moves of a packed picture (and its alpha,
  // when both planes are given) to x fractional and y whole, or the other
  // way round; `compose` lays it over the frame through its alpha. Negative
  // when nothing was drawn (a whole position among them), 0x41001 when the
  // frame's colours now carry its alpha.
  HRESULT (*smoothMoveX)(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, double x, int32_t y,
                         const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha, bool compose) = nullptr;
  HRESULT (*smoothMoveY)(BITMAPINFOHEADER* destination, BITMAPINFOHEADER* destinationAlpha, int32_t x, double y,
                         const BITMAPINFOHEADER* source, const BITMAPINFOHEADER* sourceAlpha, bool compose) = nullptr;
  // The plug-in instances of video effect objects, one per track.
  void* (*createVfxInstance)(SampleInfo* track, PlayListEntry* object, int32_t position, int32_t trackIndex) = nullptr;
  void (*releaseVfxInstance)(SampleInfo* track) = nullptr;
  // Whether the track's instance still serves this object at the position.
  bool (*vfxInstanceServes)(void* instance, PlayListEntry* object, int32_t position) = nullptr;
  // Sets the instance's time (since the object's start) and answers its
  // duration in the same unit; the instance's plug-in record.
  double (*setVfxInstanceTime)(void* instance, int32_t sinceStart, double* duration) = nullptr;
  VfxPlugInRecord* (*vfxPlugIn)(void* instance) = nullptr;
  // Readies the instance's plug-in for a frame of the size; `target` is the
  // object's rectangle in it (null: the whole frame).
  bool (*prepareVfxPlugIn)(void* instance, PlayListEntry* object, LONG width, LONG height, double aspect,
                           const RECT* target, int32_t what) = nullptr;
  // Whether the movie holds 3D effects that cannot be rendered away from the
  // user-interface thread.
  bool (*hasForegroundOnly3DEffects)(ProjektInfo* movie) = nullptr;
};

struct VideoTitleServices {
  // Makes the title variant of a title object's picture for the render
  // size; false when there is no title to show.
  bool (*prepareTitleVariant)(PlayListEntry* object, SIZE frameSize, double aspect, uint32_t renderFlags) = nullptr;
  // The title's frame (colour and alpha) at the position, one reference.
  IJXVideoFrame* (*titleFrame)(PlayListEntry* object, int32_t position, SIZE frameSize) = nullptr;
};

// One place the engine can draw into: a monitor, a playback window or a
// preview of a dialog.
struct VideoOutputTarget {
  HWND window = nullptr;   // the DC is taken from it when no DC is given
  HDC dc = nullptr;
  RECT rect{0, 0, 0, 0};   // paint rectangle (client rectangle for windows)
  SIZE renderSize{0, 0};   // 0 × 0: the rectangle's size
  double aspect = 0.0;     // 0: width / height of the render size
  CGraphicBuffers* buffers = nullptr;
};

struct VideoOutputServices {
  // The targets, in the order the engine tries them.
  bool (*discMakerPreview)(VideoOutputTarget* target) = nullptr;
  bool (*videoPlaybackWindow)(VideoOutputTarget* target) = nullptr;
  bool (*videoStyleWizardPreview)(VideoOutputTarget* target) = nullptr;
  // The media database dialog's own monitor, when it shows a project other
  // than the active one; the record belongs to the caller.
  struct VideoOutputDeviceData* (*mediaDatabaseMonitorRecord)(ProjektInfo* vip) = nullptr;
  bool (*mainMonitor)(VideoOutputTarget* target) = nullptr;
  // The main video monitor's own window (its frame, not the video window
  // inside it); null without a monitor.
  HWND (*mainMonitorWindow)() = nullptr;
  // The active video mode with a reference; negative when there is none.
  HRESULT (*getCurrentVideoMode)(IJxVideoMode** mode) = nullptr;
  uint32_t (*getVideoOutputType)() = nullptr;
  bool (*isDrawSurfaceReady)() = nullptr;
  // 1 when the main monitor's DirectDraw window paints this rectangle itself.
  int (*directDrawPaintsRect)(const RECT* rect) = nullptr;
  bool (*isRecorderWindowActive)() = nullptr;
  bool (*isFilePreviewActive)() = nullptr;
  bool (*isPlaying)() = nullptr;
  void (*refreshMonitor)() = nullptr;
  // The main monitor's drawing context (null without a monitor); what is
  // drawn shows once it is given back.
  HDC (*acquireMonitorDC)() = nullptr;
  void (*releaseMonitorDC)(HDC dc) = nullptr;
  ProjektInfo* (*getActiveProjekt)() = nullptr;
  // The time window of the monitor's buffers (the position as text).
  void (*drawTimeWindow)(ProjektInfo* vip, HDC dc, int32_t position, BITMAPINFOHEADER* frame) = nullptr;
  // The display name of a video mode kind; false for a kind it does not know.
  bool (*videoModeName)(LONG kind, char* text, int size) = nullptr;
};

// A provider fills its members in one step (VideoOutputServiceSlot().Update(…));
// the Set… functions install a whole set and return the one before (tests
// that stub a set).
ServiceSlot<VideoEffectHostServices>& VideoEffectHostServiceSlot();
ServiceSlot<VideoTitleServices>& VideoTitleServiceSlot();
ServiceSlot<VideoOutputServices>& VideoOutputServiceSlot();
const VideoEffectHostServices& GetVideoEffectHostServices();
VideoEffectHostServices SetVideoEffectHostServices(const VideoEffectHostServices& services);
const VideoTitleServices& GetVideoTitleServices();
VideoTitleServices SetVideoTitleServices(const VideoTitleServices& services);
const VideoOutputServices& GetVideoOutputServices();
VideoOutputServices SetVideoOutputServices(const VideoOutputServices& services);

// The answers the engine uses; each says what holds without the subsystem.
bool HasActiveVideoEffects(const PlayListEntry* object, SampleInfo* track);  // false
bool HasFullFrameEffects(const PlayListEntry* object, SampleInfo* track);    // false
bool Check3DEffectsForBackgroundRender(ProjektInfo* movie);                  // false
// False for heights up to 480, else whether effect 77 is on.
bool IsEffect77Active(const PlayListEntry* object, uint32_t renderFlags, LONG frameHeight);
void ApplyObjectVideoEffects(BITMAPINFOHEADER* colour, void* colourPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                             const RECT* rect, PlayListEntry* object, void* trackOrProject, int32_t position,
                             bool blend, uint32_t effectMode);
// The master track's effects over the whole frame in place (nothing without
// master video effects).
// Without the effects a frame keeps its colours.
void ApplyColorMaskPass(BITMAPINFOHEADER* frame, void* pixels, PlayListEntry* object, ProjektInfo* project,
                        int32_t position, uint32_t flags);
void ApplyMasterVideoEffects(ProjektInfo* vip, BITMAPINFOHEADER* frame, int32_t position, uint32_t effectMode);
bool IsVideoPlaybackRunning();  // false without playback
