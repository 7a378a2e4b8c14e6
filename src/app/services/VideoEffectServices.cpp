#include "app/services/VideoEffectServices.h"

#include "app/services/VideoEffectCommandServices.h"
#include "formats/video/VideoFrameConverter.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/VideoEngineServices.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/diag/PerfTimers.h"
#include "video/engine/EngineServices.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/kernels/DeInterlacer.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/GeometricEffects.h"
#include "videofx/video4/Pipeline.h"
#include "videofx/video4/PictureSettings.h"
#include "videofx/video4/RedEye.h"
#include "videofx/video4/SmoothMove.h"
#include "videofx/videoeffectpage/SizePos.h"

namespace {

bool TakesVideoEffects(const PlayListEntry* object) {
  return object && !(vfx::SourceKind(object) & vfx::kKindNoVideoEffects);
}

// Any pixel effect on, static or key-framed.
bool HasPixelEffect(const PlayListEntry* object) {
  if (!TakesVideoEffects(object)) return false;
  const GraphicFlagSet& pixel = PixelEffects();
  return object->ple_GraphicFlags3.Intersects(pixel) || object->ple_RFXActive.Intersects(pixel);
}

void ApplyEffects(BITMAPINFOHEADER* colour, void* colourPixels, BITMAPINFOHEADER* alpha, void* alphaPixels,
                  const RECT* rect, PlayListEntry* object, void* trackOrProject, int32_t position, bool blend,
                  uint32_t effectMode) {
  // The engine passes the object's track, the master effects and the
  // storyboard's cells the movie: only a track of a movie is one.
  auto* candidate = static_cast<SampleInfo*>(trackOrProject);
  SampleInfo* track = candidate && GetProjektOfTrack(candidate) ? candidate : nullptr;
  RECT target{};
  if (rect) target = *rect;
  // An alpha plane the engine still has to blend in is not valid yet.
  vfx::ApplyObjectVideoEffects(colour, colourPixels, alpha, alphaPixels, rect ? &target : nullptr, object, track,
                               position, !blend, effectMode);
}

IJXVideoFrame* FrameEffects(IJXVideoFrame* frame, const GraphicFlagSet& effects, uint32_t rotation,
                            PlayListEntry* object, SIZE, bool cached, int32_t) {
  IJXVideoFrame* result = vfx::PrepareObjectSourceFrame(frame, effects, rotation, object, cached);
  if (result == frame) {
    result->Release();
    return nullptr;
  }
  return result;
}

// The engine's stopwatches of the readers' frame conversion.
CStopWatch** ConverterStopWatch(FrameConverterStage stage) {
  switch (stage) {
    case FrameConverterStage::Whole: return &PT_ConvertVideo;
    case FrameConverterStage::Yuy2: return &PT_YUY2toRGB;
    case FrameConverterStage::Stretch: return &PT_Resize;
    case FrameConverterStage::Copy: return &PT_BitmapCopy;
    case FrameConverterStage::Deinterlace: return &PT_Deinterlace;
  }
  return nullptr;
}

}  // namespace

void InstallVideoEffectServices() {
  // An object's red-eye areas travel with its copies and go with it.
  vfx::RegisterRedEyeAttachment();

  VideoEffectHostServiceSlot().Update([](VideoEffectHostServices& host) {
    host.hasActiveVideoEffects = [](const PlayListEntry* o, SampleInfo*) { return HasPixelEffect(o); };
    host.hasFullFrameEffects = [](const PlayListEntry* o, SampleInfo*) {
      return TakesVideoEffects(o) && HasDistortionEffects(o);
    };
    host.hasAnimatedSize = [](const PlayListEntry* o, SampleInfo*) { return HasKeyedSize(o); };
    host.hasAnimatedPlacement = [](const PlayListEntry* o, SampleInfo*) { return HasKeyedPlacement(o); };
    host.needsPictureEffects = [](const PlayListEntry* o, SampleInfo* track, int32_t position, uint32_t mode) {
      return NeedsObjectVideoEffects(o, track, position, mode);
    };
    host.hasAnimatedEffects = [](const PlayListEntry* o, SampleInfo*, int32_t position, uint32_t mode) {
      return NeedsPixelWork(o, position, position, mode);
    };
    host.isBlendedAt = [](const PlayListEntry* o, SampleInfo*, int32_t position, uint32_t) {
      return TakesVideoEffects(o) && vfx::BlendAmount(o, position) < 32768;
    };
    host.applyObjectFrameEffects = FrameEffects;
    host.applyObjectVideoEffects = ApplyEffects;
    // The colour mask is one step of the object's effects, in its place
    // around the colour corrections (a copy before them, drawn back outside
    // the masked colours after them), so the effect pass that follows this one
    // runs it; a second run here would lay the mask over the frame twice.
    host.applyColorMaskPass = [](BITMAPINFOHEADER*, void*, PlayListEntry*, ProjektInfo*, int32_t, uint32_t) {};
    // A movie's master object carries the corrections the user switched on
    // for the whole movie; a new one has them all off.
    host.hasMasterVideoEffects = [](const PlayListEntry* o) { return TakesVideoEffects(o) && HasMasterEffectFlags(o); };
    // The engine's pure moves of a picture at scale 1.
    host.smoothMoveX = [](BITMAPINFOHEADER* d, BITMAPINFOHEADER* da, double x, int32_t y, const BITMAPINFOHEADER* s,
                          const BITMAPINFOHEADER* sa, bool compose) {
      return compose ? vfx::SmoothMoveXCompose(d, da, x, y, s, sa) : vfx::SmoothMoveX(d, da, x, y, s, sa);
    };
    host.smoothMoveY = [](BITMAPINFOHEADER* d, BITMAPINFOHEADER* da, int32_t x, double y, const BITMAPINFOHEADER* s,
                          const BITMAPINFOHEADER* sa, bool compose) {
      return compose ? vfx::SmoothMoveYCompose(d, da, x, y, s, sa) : vfx::SmoothMoveY(d, da, x, y, s, sa);
    };
  });

  MediaFrameServiceSlot().Update(
      [](MediaFrameServices& frames) { frames.deinterlaceFrame = videofx::DeinterlaceObjectFrame; });

  VideoEngineServiceSlot().Update([](VideoEngineServices& video) {
    // The keying mode a file's name asks for, given to its new object.
    video.setObjectKeyMode = SetPlacementFlags;
    video.effectTableDefault = [](int32_t id, bool* found) {
      const int row = FindStaticEffectTableRow(id);
      if (found) *found = row >= 0;
      return row >= 0 ? sfxInfo[row].defaultValue : 0;
    };
  });

  FrameConverterServiceSlot().Update([](FrameConverterServices& converter) {
    converter.interpolateField = vfx::InterpolateFieldLines;
    converter.startStageTimer = [](FrameConverterStage s) { StartPerformanceTimer(ConverterStopWatch(s), false, false); };
    converter.stopStageTimer = [](FrameConverterStage s) { StopPerformanceTimer(ConverterStopWatch(s), false); };
  });

  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.renderObjectEffects = [](PlayListEntry* o, const void* header, void* pixels, int32_t option) {
      auto* frame = static_cast<BITMAPINFOHEADER*>(const_cast<void*>(header));
      vfx::ApplyObjectVideoEffects(frame, pixels, nullptr, nullptr, nullptr, o, nullptr, o ? o->ple_StartZeit : 0,
                                   true, static_cast<uint32_t>(option));
    };
  });

  // A still picture's settings file, read on import and written when the
  // picture leaves the program.
  PictureSettingsServiceSlot().Update([](PictureSettingsServices& pictures) {
    pictures.readObjectVideoEffects = [](PlayListEntry* o, uint32_t titleFlags) {
      vfx::ReadObjectVideoEffects(o, titleFlags, nullptr);
    };
    pictures.writeObjectVideoEffects = vfx::WriteObjectVideoEffects;
  });

  // Rotation and the resets of the selected objects.
  InstallVideoEffectCommandServices();

  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.isStaticEffectActive = [](PlayListEntry* o, int32_t id) { return vfx::IsStaticOn(o, id); };
  });
}
