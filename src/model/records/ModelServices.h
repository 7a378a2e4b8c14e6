// The calls of the model records into code that lives elsewhere: later
// subsystems (views, mixer, video engine, project files, disc maker, dialogs)
// and the model's own code that is built beside these records (undo, size
// and tempo, track object lists, envelopes, drag engine, sample pages and
// overviews, media projects). Each owner fills its members at start-up; an
// empty member does what the program does when that part is absent: no
// window to redraw, no mixer to update, nothing to release. Owners fill
// their own members through UpdateModelServices.
#pragma once

#include <cstdint>
#include <functional>

struct ProjektInfo;
class CFileType;
struct SampleInfo;
struct PlayListEntry;
struct MarkerListEntry;
struct NewProjektParams;
struct BlockEntry;
struct MinNode;

struct ModelServices {
  // Application shell.
  ProjektInfo* (*getActiveProjekt)() = nullptr;
  PlayListEntry* (*getCurrentObject)() = nullptr;
  void (*setViewTitleControls)(ProjektInfo* projekt) = nullptr;
  void (*markMainWindowUpdate)() = nullptr;  // bit 0x2 of the main window's update flags
  int32_t (*saveProjekt)(ProjektInfo* projekt) = nullptr;
  void (*closeAllProjekts)() = nullptr;
  void (*closeProjekt)(ProjektInfo* projekt) = nullptr;
  // Brings the project's window to the front and makes it active.
  void (*activateProjektWindow)(ProjektInfo* projekt) = nullptr;
  // Flags2 setting word of the program (bit 0x1000000 follows the view mode).
  void (*setFlags2Bit)(uint32_t bit, bool on) = nullptr;
  // Settings reads: "DrawModeOptions" "DrawModeArranger", "Project" "PlayLoop".
  int32_t (*drawModeArrangerOption)() = nullptr;
  int32_t (*playLoopSetting)() = nullptr;

  int32_t (*defaultSampleRate)() = nullptr;  // 48000 without the shell
  void (*frameSettings)(int32_t res[2], double* aspect, double* frameRate, int32_t antiCropping[4]) = nullptr;

  // Views (arranger).
  double (*rasterLengthInSamples)(ProjektInfo* projekt, int32_t index) = nullptr;
  void (*initProjektViewGeometry)(ProjektInfo* projekt) = nullptr;
  void (*redrawProjektViews)(ProjektInfo* projekt, int32_t full) = nullptr;
  void (*updateProjektWindows)(ProjektInfo* projekt, int32_t hint) = nullptr;
  void (*updateVipSelectors)(ProjektInfo* projekt) = nullptr;
  void (*drawMarkerInAllViews)(ProjektInfo* projekt) = nullptr;
  void (*drawCursorInAllViews)(ProjektInfo* projekt, int32_t oldPos, int32_t newPos) = nullptr;
  void (*updateObjectOverlapRanges)(ProjektInfo* projekt, SampleInfo* track) = nullptr;
  void (*freeDisplayCacheBlock)(void* block) = nullptr;
  void (*deleteMemoryDC)(void* dc) = nullptr;
  void (*deleteBitmap)(void* bitmap) = nullptr;
  // The arranger's view-mode table: the flags of entry 0..3.
  uint64_t (*viewModeFlags)(int32_t drawMode) = nullptr;
  int32_t (*getDefaultViewMode)() = nullptr;
  double (*snapPositionInActiveView)(ProjektInfo* projekt, double position, double rounding, int32_t mode) = nullptr;
  void (*scrollActiveView)(ProjektInfo* projekt, int32_t position) = nullptr;
  void (*updateProjektInfoText)(ProjektInfo* projekt, int32_t mode) = nullptr;
  // The window handler of the project's current draw mode takes an edit's
  // bookkeeping of views, ranges and markers; a negative answer (or no
  // handler) leaves it to the model.
  int32_t (*drawModeWindowTakeEdit)(ProjektInfo* projekt, int32_t oldSize, int32_t start, int32_t end, int32_t type,
                                    double factor) = nullptr;

  // Mixer and audio.
  void (*setMixerRasterText)(const char* text) = nullptr;
  void (*setMixerBpmText)(const char* text) = nullptr;
  double (*getProjectTempoFactor)(ProjektInfo* projekt, int32_t scale) = nullptr;
  void (*initProjektMixSettings)(ProjektInfo* projekt) = nullptr;
  void (*initProjektMixerWindow)(ProjektInfo* projekt, int32_t value) = nullptr;
  void (*freeProjektMixerWindow)(ProjektInfo* projekt, int32_t value) = nullptr;
  void (*freeProjektMixBuffers)(ProjektInfo* projekt) = nullptr;
  void (*initMasterAudioFX)(ProjektInfo* projekt) = nullptr;
  void (*freeMasterAudioFX)(ProjektInfo* projekt) = nullptr;
  void (*freeProjektAudioEngineData)(ProjektInfo* projekt) = nullptr;
  bool (*isProjektKept)(ProjektInfo* projekt) = nullptr;  // default: pi_Flags2 keep bit
  void (*freeObjectAudioFX)(PlayListEntry* object) = nullptr;
  void* (*copyObjectAudioFX)(void* chains, int32_t count, uint32_t copyFlags) = nullptr;
  void (*freeObjectAudioEngineData)(PlayListEntry* object) = nullptr;
  void (*copyObjectAudioEngineData)(ProjektInfo* source, void* data, void** target) = nullptr;
  void (*setTSPSResParams)(PlayListEntry* object, double factor, double pitch, int32_t mode) = nullptr;
  void (*scaleMidiEventTimes)(ProjektInfo* midi, double fromBpm, double toBpm) = nullptr;
  // A copy of a MIDI project (the whole range) in the target movie's MIDI list, or null.
  ProjektInfo* (*duplicateMidiProject)(ProjektInfo* midi, ProjektInfo* into) = nullptr;

  // Video engine, effects, titles.
  // Video caches, picture buffer and object, drawing handles, media reader,
  // video block and the effect host's library module of a project.
  void (*freeProjektVideo)(ProjektInfo* projekt) = nullptr;
  void (*destroyToolTip)(void* toolTip) = nullptr;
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
  void (*masterVolumeChanged)(ProjektInfo* projekt, int32_t kind) = nullptr;

  // Project files and disc maker.
  void (*freeObjectFileRecord)(PlayListEntry* object, int32_t which) = nullptr;
  void (*copyObjectFileRecord)(PlayListEntry* copy, const PlayListEntry* object, int32_t which) = nullptr;
  void (*releaseMarkerChapterData)(MarkerListEntry* marker) = nullptr;
  uint32_t (*copyMarkerChapterData)(uint32_t data) = nullptr;
  void (*setDiscProjektChanged)() = nullptr;
  void (*loadVideoDescriptionFile)(ProjektInfo* projekt) = nullptr;
  void (*freeRiffSampleInfo)(ProjektInfo* projekt) = nullptr;  // the texts and chunks kept from a wave file
  // The project loader and saver; media files reach the model's opener
  // through openMediaFileAsProjekt.
  ProjektInfo* (*loadProjectFile)(const char* path, int32_t mode, ProjektInfo* parent, uint32_t options,
                                  uint32_t highOptions, int32_t streamOption, float bpm,
                                  const CFileType* type) = nullptr;
  bool (*saveVirtualProject)(ProjektInfo* movie, int32_t flags) = nullptr;
  ProjektInfo* (*openMediaFileAsProjekt)(const char* path, int32_t option, ProjektInfo* movie, bool insertable,
                                         int32_t option2, uint32_t flags, int32_t last) = nullptr;

  // Model code built beside the records.
  ProjektInfo* (*createUndoProjekt)(ProjektInfo* projekt) = nullptr;
  void (*freeUndoList)(ProjektInfo* projekt) = nullptr;
  void (*freeRubberBandList)(PlayListEntry* object) = nullptr;
  bool (*copyRubberBands)(PlayListEntry* copy, const PlayListEntry* object) = nullptr;
  PlayListEntry* (*getCurrentFlaggedObject)(ProjektInfo* projekt) = nullptr;
  void (*setCurrentObject)(ProjektInfo* projekt, PlayListEntry* object, int32_t flags) = nullptr;
  void (*insertObjectSorted)(SampleInfo* track, PlayListEntry* object, int32_t mode) = nullptr;
  void (*adaptObjectToProjektBPM)(ProjektInfo* movie, PlayListEntry* object) = nullptr;
  void (*adjustProjektSize)(ProjektInfo* projekt, int32_t a, int32_t b, int32_t c) = nullptr;
  // The drag engine: its edit mode switches (1 trim start, 2 trim end,
  // 3 slip start), the preparation, the drag itself and its end.
  void (*clearEditPositionModes)() = nullptr;
  void (*setEditPositionMode)(int32_t mode) = nullptr;
  void (*prepareObjectDrag)(ProjektInfo* movie, PlayListEntry* object, int32_t start, int32_t trackIndex, int32_t value,
                            int32_t extra, bool flag) = nullptr;
  void (*computeDraggedTrackRange)(ProjektInfo* movie) = nullptr;
  void (*applyObjectDrag)(ProjektInfo* movie, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                          PlayListEntry* object, int32_t extra, uint32_t engineFlags) = nullptr;
  void (*endIntelligentDrag)(ProjektInfo* movie, bool redraw) = nullptr;
  void (*zoomToWholeProjekt)(ProjektInfo* movie, int32_t value) = nullptr;
  PlayListEntry* (*findStoryboardSoundPartner)(ProjektInfo* movie, PlayListEntry* object) = nullptr;
  // Track object lists: how far a source edge may move, and the shift itself.
  void (*clampStartDeltaSource)(PlayListEntry* object, int32_t* delta, int32_t value) = nullptr;
  void (*clampEndDeltaSource)(PlayListEntry* object, int32_t* delta, int32_t value) = nullptr;
  void (*shiftSourceForStart)(PlayListEntry* object, int32_t shift, ProjektInfo* movie, int32_t value) = nullptr;
  void (*shiftSourceForEnd)(PlayListEntry* object, int32_t shift, ProjektInfo* movie, int32_t value) = nullptr;
  bool (*checkDiskSpaceForNewProjekt)(ProjektInfo* projekt, const NewProjektParams* params) = nullptr;
  void* (*layoutTrackCountEntry)(int32_t layout) = nullptr;
  void (*deleteHDProjectFiles)(const char* path, bool withSampleFiles, const char* keptName) = nullptr;
  // Sample pages and overviews.
  void (*freePageEntry)(MinNode* entry) = nullptr;
  // The page of a shortened file block follows the block's new end.
  void (*shortenBlockPage)(BlockEntry* block) = nullptr;
  // A released file block's page loses its dirty bit.
  void (*forgetBlockPage)(BlockEntry* block) = nullptr;
  // Before the last file block grows: its page is written when dirty and
  // detached from the block; false when it cannot be written.
  bool (*detachBlockPage)(BlockEntry* block) = nullptr;
  bool (*writeAllPagesForSI)(SampleInfo* sample) = nullptr;
  void (*freeAllPagesForSI)(SampleInfo* sample) = nullptr;
  bool (*updateSampleOverview)(SampleInfo* source, int64_t start, int64_t length, bool progress) = nullptr;
  void (*releaseFileReaderState)(SampleInfo* sample) = nullptr;
  bool (*writeWaveInfoChunks)(ProjektInfo* projekt, void* file) = nullptr;
  // Marker moves: playback, scrubbing and the tempo finder, the views.
  bool (*isTempoFinderOpen)() = nullptr;
  bool (*isScrubbing)() = nullptr;
  int32_t (*shuttleMode)() = nullptr;
  bool (*isPlaying)(ProjektInfo* projekt) = nullptr;
  int32_t (*getPlayPosition)() = nullptr;
  void (*markCurrentProjectChanged)(int32_t position) = nullptr;
  void (*moveScrubPosition)(ProjektInfo* projekt, int32_t position) = nullptr;
  void (*updatePlayPositionDisplay)(ProjektInfo* projekt, int32_t position) = nullptr;
  void (*showVideoAt)(ProjektInfo* projekt, int32_t position, bool threaded) = nullptr;
  void (*scrollActiveViewLeft)(ProjektInfo* projekt, int32_t leftEdge) = nullptr;
  void (*scrollActiveViewRight)(ProjektInfo* projekt, int32_t rightEdge) = nullptr;
  void (*stopPlaybackAndSetCursor)(ProjektInfo* projekt, bool keep) = nullptr;
  double (*snapToFrameGrid)(ProjektInfo* projekt, double position, double rounding) = nullptr;
  int32_t (*getFreeGroupId)() = nullptr;
  bool (*autoScroll)() = nullptr;  // bit 0 of the program flags word
  // One snapping unit of the active view: the position snapped up.
  double (*snapPosition)(ProjektInfo* projekt, double position, double rounding) = nullptr;
  double (*samplesPerFrame)(ProjektInfo* projekt) = nullptr;
  // The ruler's main step and sub-step in samples (0 when none).
  bool (*rulerTickSteps)(ProjektInfo* projekt, double* main, double* sub) = nullptr;
  // The marker name dialog: false when cancelled.
  bool (*askMarkerName)(char* name, int32_t size) = nullptr;
  bool (*isKeyDown)(int32_t virtualKey) = nullptr;  // 0x10 Shift, 0x11 Ctrl
  bool (*readSkinEntry)(const char* section, const char* key, int32_t values[4]) = nullptr;

};

// The registered services; callers read members and test them for null.
// The set a caller holds stays valid while another thread installs.
const ModelServices& GetModelServices();
// Registers the services and returns the ones before.
ModelServices SetModelServices(const ModelServices& services);
// Fills members of the registered set in one step, so that no reader sees
// the set half filled and one owner does not clear another's members;
// returns the set before.
ModelServices UpdateModelServices(const std::function<void(ModelServices&)>& change);
