// What the model asks of the video engine, capture, effects and titles: the
// picture of picture media projects and their copies, the effect table's
// defaults, the frame caches, the dynamic effects dialog, the frame shown at
// the play cursor and the keying mode. Without
// them there is nothing to copy or show; effect slots start at 0.
//
// What they hang on projects, tracks and objects (caches, readers, picture
// buffers, effect and title data, frame analysis and programme guide
// records, capture settings) they make, copy and free as attachments of
// those records (model/records/RecordAttachments.h); two of those kinds the
// model also frees alone, by these names:
//   kFileReaderStateAttachment: a track's decoding reader (`fsi_ReaderState`
//     of its file record), released when the track's data goes
//     (FreeSampleData) and by the media open when it gives up;
//   kTrackEffectInstanceAttachment: a track's effect instance
//     (`si_VfxInstance`), released when its effect object is deleted.
#pragma once

#include <cstdint>

#include "core/events/ProjectChanged.h"
#include "core/system/ServiceSlot.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

struct VideoEngineServices {
  // Points the copy at a new picture media project duplicated from the source.
  void (*duplicatePictureProjekt)(ProjektInfo* source, PlayListEntry* copy) = nullptr;
  // Gives a new picture media project the picture of its file (false: unreadable).
  bool (*openProjektPicture)(ProjektInfo* media, const char* path) = nullptr;
  int32_t (*effectTableDefault)(int32_t effectId, bool* found) = nullptr;
  void (*clearOutFrameCache)() = nullptr;
  void (*dropObjectFrames)(PlayListEntry* object) = nullptr;
  void (*closeDynamicEffectsDialog)(ProjektInfo* projekt, PlayListEntry* object) = nullptr;
  void (*showObjectInDynamicEffectsDialog)(PlayListEntry* object) = nullptr;
  // Effects: gives a video or picture object the keying mode (true when it changed).
  bool (*setObjectKeyMode)(PlayListEntry* object, uint32_t keyMode) = nullptr;
};

// A media project's reader (`pi_MediaReader`), which the media formats
// release; a video engine that frees more registers its kind of this name.
inline constexpr char kMediaReaderAttachment[] = "media reader";
inline constexpr char kFileReaderStateAttachment[] = "file reader state";
inline constexpr char kTrackEffectInstanceAttachment[] = "track effect instance";
// The project kinds the video description file's reader frees until their
// owners (capture and export settings, frame analysis, programme guide)
// register kinds of the same names: `pi_ExifData`, `pi_FrameAnalysisInfo`,
// `pi_EPGInfo`.
inline constexpr char kCaptureSettingsAttachment[] = "capture settings";
inline constexpr char kFrameAnalysisAttachment[] = "frame analysis";
inline constexpr char kProgrammeGuideAttachment[] = "programme guide";

// The installed set; installers change it through Update or Exchange.
ServiceSlot<VideoEngineServices>& VideoEngineServiceSlot();

namespace videoengine {

inline bool OpenProjektPicture(ProjektInfo* media, const char* path) {
  auto* call = VideoEngineServiceSlot().Get().openProjektPicture;
  return call && call(media, path);
}
inline void DuplicatePictureProjekt(ProjektInfo* source, PlayListEntry* copy) {
  if (auto* call = VideoEngineServiceSlot().Get().duplicatePictureProjekt) call(source, copy);
}

// Without a provider nothing is found (0).
inline int32_t EffectTableDefault(int32_t effectId, bool* found) {
  if (auto* call = VideoEngineServiceSlot().Get().effectTableDefault) return call(effectId, found);
  if (found) *found = false;
  return 0;
}

inline void ClearOutFrameCache() {
  if (auto* call = VideoEngineServiceSlot().Get().clearOutFrameCache) call();
}

inline void DropObjectFrames(PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().dropObjectFrames) call(object);
}

inline void CloseDynamicEffectsDialog(ProjektInfo* projekt, PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().closeDynamicEffectsDialog) call(projekt, object);
}

inline void ShowObjectInDynamicEffectsDialog(PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().showObjectInDynamicEffectsDialog) call(object);
}

// The project's render format changed: published as its change.
inline void RedrawFrameAtPlayCursor(ProjektInfo* projekt) {
  PublishProjectChanged({projekt, ProjectChange::RenderFormat});
}

// Without the effects no object takes a keying mode.
inline bool SetObjectKeyMode(PlayListEntry* object, uint32_t keyMode) {
  auto* call = VideoEngineServiceSlot().Get().setObjectKeyMode;
  return call && call(object, keyMode);
}

}  // namespace videoengine
