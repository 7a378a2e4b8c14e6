// What the model asks of the video engine, capture, effects and titles: the
// video data of projects and objects (caches, picture buffers, media readers,
// effect and title data), frame analysis and programme guide records, the
// dynamic effects dialog and the frame shown at the play cursor. Without
// them there is nothing to free, copy or show; effect slots start at 0.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

struct VideoEngineServices {
  // Video caches, picture buffer and object, drawing handles, media reader,
  // video block and the effect host's library module of a project.
  void (*freeProjektVideo)(ProjektInfo* projekt) = nullptr;
  void (*freeExifData)(void* data) = nullptr;  // capture settings record
  void (*releaseSoundtrackForProjekt)(ProjektInfo* movie) = nullptr;
  void (*initFrameAnalysisInfo)(ProjektInfo* projekt) = nullptr;
  void (*freeFrameAnalysisInfo)(ProjektInfo* projekt) = nullptr;
  void (*freeProjektEpgInfo)(ProjektInfo* projekt) = nullptr;
  void (*freeMPEGRenderInfo)(void* blocks[6]) = nullptr;
  void (*releaseObjectVideoEffect)(PlayListEntry* object) = nullptr;
  void (*copyVideoEffectData)(PlayListEntry* copy, const PlayListEntry* object) = nullptr;
  void (*freeObjectTitleData)(PlayListEntry* object) = nullptr;
  // Points the copy at a new picture media project duplicated from the source.
  void (*duplicatePictureProjekt)(ProjektInfo* source, PlayListEntry* copy) = nullptr;
  // Gives a new picture media project the picture of its file (false: unreadable).
  bool (*openProjektPicture)(ProjektInfo* media, const char* path) = nullptr;
  void (*copyObjectTitleData)(PlayListEntry* copy, const PlayListEntry* object) = nullptr;
  void (*releaseVfxInstance)(void* instance) = nullptr;
  int32_t (*effectTableDefault)(int32_t effectId, bool* found) = nullptr;
  void (*releaseMediaInterface)(void* unknown) = nullptr;
  void (*clearOutFrameCache)() = nullptr;
  void (*dropObjectFrames)(PlayListEntry* object) = nullptr;
  void (*closeDynamicEffectsDialog)(ProjektInfo* projekt, PlayListEntry* object) = nullptr;
  void (*showObjectInDynamicEffectsDialog)(PlayListEntry* object) = nullptr;
  void (*forgetRecordingObject)(PlayListEntry* object) = nullptr;
  void (*redrawFrameAtPlayCursor)(ProjektInfo* projekt) = nullptr;
  void (*releaseFileReaderState)(SampleInfo* sample) = nullptr;
  // Effects: gives a video or picture object the keying mode (true when it changed).
  bool (*setObjectKeyMode)(PlayListEntry* object, uint32_t keyMode) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<VideoEngineServices>& VideoEngineServiceSlot();

// Several libraries free their part of a project's video and call on to the
// freeing installed before them. Puts `hook` at the head of that chain, with
// `*previous` the one it calls next, unless the chain already leads to it:
// a second installation must not make the chain a circle.
void ChainFreeProjektVideo(VideoEngineServices& video, void (*hook)(ProjektInfo*),
                           void (**previous)(ProjektInfo*));

namespace videoengine {

inline void FreeProjektVideo(ProjektInfo* projekt) {
  if (auto* call = VideoEngineServiceSlot().Get().freeProjektVideo) call(projekt);
}

inline void FreeExifData(void* data) {
  if (auto* call = VideoEngineServiceSlot().Get().freeExifData) call(data);
}

inline void ReleaseSoundtrackForProjekt(ProjektInfo* movie) {
  if (auto* call = VideoEngineServiceSlot().Get().releaseSoundtrackForProjekt) call(movie);
}

inline void InitFrameAnalysisInfo(ProjektInfo* projekt) {
  if (auto* call = VideoEngineServiceSlot().Get().initFrameAnalysisInfo) call(projekt);
}

inline void FreeFrameAnalysisInfo(ProjektInfo* projekt) {
  if (auto* call = VideoEngineServiceSlot().Get().freeFrameAnalysisInfo) call(projekt);
}

inline void FreeProjektEpgInfo(ProjektInfo* projekt) {
  if (auto* call = VideoEngineServiceSlot().Get().freeProjektEpgInfo) call(projekt);
}

inline void FreeMPEGRenderInfo(void* blocks[6]) {
  if (auto* call = VideoEngineServiceSlot().Get().freeMPEGRenderInfo) call(blocks);
}

inline void ReleaseObjectVideoEffect(PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().releaseObjectVideoEffect) call(object);
}

inline void CopyVideoEffectData(PlayListEntry* copy, const PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().copyVideoEffectData) call(copy, object);
}

inline void FreeObjectTitleData(PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().freeObjectTitleData) call(object);
}

inline bool OpenProjektPicture(ProjektInfo* media, const char* path) {
  auto* call = VideoEngineServiceSlot().Get().openProjektPicture;
  return call && call(media, path);
}
inline void DuplicatePictureProjekt(ProjektInfo* source, PlayListEntry* copy) {
  if (auto* call = VideoEngineServiceSlot().Get().duplicatePictureProjekt) call(source, copy);
}

inline void CopyObjectTitleData(PlayListEntry* copy, const PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().copyObjectTitleData) call(copy, object);
}

inline void ReleaseVfxInstance(void* instance) {
  if (auto* call = VideoEngineServiceSlot().Get().releaseVfxInstance) call(instance);
}

// Without a provider nothing is found (0).
inline int32_t EffectTableDefault(int32_t effectId, bool* found) {
  if (auto* call = VideoEngineServiceSlot().Get().effectTableDefault) return call(effectId, found);
  if (found) *found = false;
  return 0;
}

inline void ReleaseMediaInterface(void* unknown) {
  if (auto* call = VideoEngineServiceSlot().Get().releaseMediaInterface) call(unknown);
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

inline void ForgetRecordingObject(PlayListEntry* object) {
  if (auto* call = VideoEngineServiceSlot().Get().forgetRecordingObject) call(object);
}

inline void RedrawFrameAtPlayCursor(ProjektInfo* projekt) {
  if (auto* call = VideoEngineServiceSlot().Get().redrawFrameAtPlayCursor) call(projekt);
}

inline void ReleaseFileReaderState(SampleInfo* sample) {
  if (auto* call = VideoEngineServiceSlot().Get().releaseFileReaderState) call(sample);
}

// Without the effects no object takes a keying mode.
inline bool SetObjectKeyMode(PlayListEntry* object, uint32_t keyMode) {
  auto* call = VideoEngineServiceSlot().Get().setObjectKeyMode;
  return call && call(object, keyMode);
}

}  // namespace videoengine
