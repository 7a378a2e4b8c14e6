// What the road of a file into a movie asks of later subsystems: the
// arranger's storyboard, the effect and title editors, the video readers,
// offline processing, the project files' object and preset readers, the
// media explorer and the shell's program lists. Each owner fills its members
// at start-up; an empty member does what the program does without that part:
// no storyboard to re-order, no editor to open, no preset to apply, no reader
// for pictures in motion (the file is then read for its sound only).
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
struct NewProjektParams;

// A picture stream of a media file as its reader reports it.
struct MediaStreamInfo {
  uint32_t msi_Kind = 0;        // sample kind of the track: 0x10 video, 0x2000 picture, 0x8 MIDI, 0x10000 title
  int64_t msi_DurationMs = 0;   // 0: a still, which lasts as long as the object that shows it
  int32_t msi_Width = 0;
  int32_t msi_Height = 0;
  double msi_FrameRate = 0;
  void* msi_Reader = nullptr;   // one reference, kept in the media project's pi_MediaReader
};

// The setting word Flags2 (core/settings/ProgramSettings.h): audio CD tracks
// go to the record window.
constexpr uint32_t FLAGS2_CD_TRACK_RECORDS = 0x10;

struct InsertServices {
  // Video readers: opens the picture stream of a file (false: none).
  bool (*openMediaStream)(const char* path, int32_t typeCode, MediaStreamInfo* info) = nullptr;
  // Decoding sound reader (the sound of videos, compressed audio): fills the
  // import file information (type 53, channels, bits, rate, decoded length)
  // and hands out the reader state and value for the track's file record.
  bool (*openDecodingReader)(const char* path, void** readerState, intptr_t* readerValue) = nullptr;
  // Media formats: the sound of a video decoded into a hard-disk sound
  // project ("<title>_<ext>.HDP" in `folder`, null: the sample data folder);
  // 1 with the project, 3 when it took several parts (no project), -1 failed.
  int32_t (*importVideoSoundToHDP)(const char* videoPath, ProjektInfo* movie, ProjektInfo* videoProjekt,
                                   ProjektInfo** soundProjekt, const char* folder) = nullptr;
  // Arranger: the storyboard re-order of an inserted object (and its partner):
  // they are still in their track list and are taken out there and put at
  // the index, so that an empty member leaves them where they are.
  void (*moveObjectsToStoryboardIndex)(PlayListEntry* object, PlayListEntry* partner, ProjektInfo* movie,
                                       SampleInfo* track, int32_t index, uint32_t flags) = nullptr;
  // Arranger: a position snapped to the raster of the active view.
  double (*snapPositionRounded)(ProjektInfo* movie, double position, double factor, int32_t mode) = nullptr;
  // Video effects: the two objects that meet at a position (within a tolerance).
  bool (*findNeighbourObjectsAt)(ProjektInfo* movie, int32_t track, int32_t position, int32_t tolerance,
                                 PlayListEntry** left, PlayListEntry** right) = nullptr;
  // Project files: a transition file onto an object; effect presets into an
  // object; the objects of an object file at a position (the last one read).
  bool (*applyTransitionFileToObject)(ProjektInfo* movie, PlayListEntry* object, const char* path) = nullptr;
  bool (*loadObjectEffects)(const char* path, PlayListEntry* object) = nullptr;
  // A video effect preset (".ifx") onto a video, picture or title object.
  bool (*loadVideoEffectPreset)(const char* path, PlayListEntry* object) = nullptr;
  PlayListEntry* (*readObjectFileIntoProjekt)(const char* path, ProjektInfo* movie, SampleInfo* track,
                                              int32_t position, int32_t insertOptions) = nullptr;
  // Titles: 1 applied (or no target shown), 0 treat as media, 2 insert as a new title.
  int32_t (*applyTitleTemplateToObject)(PlayListEntry* object, const char* path) = nullptr;
  // Titles: loads the title file into the object and runs the editor;
  // false when the user emptied the title.
  bool (*editNewTitle)(ProjektInfo* movie, PlayListEntry* object) = nullptr;
  // Program settings: whether new objects of the movie get the default fades;
  // when they do, the fade length in milliseconds and the two fade curve bytes.
  bool (*defaultFades)(ProjektInfo* movie, int32_t* lengthMs, uint8_t* curveIn, uint8_t* curveOut) = nullptr;
  // Wizards: user effect files, video style effect files and style companions.
  bool (*isStyleOrUserEffectFile)(const char* path) = nullptr;
  // Wizards: whether an effect file has the transition video of its pair
  // beside it, and that video put as the transition after the object (false,
  // with a message, without an object that has one after it).
  bool (*hasStyleCompanionFile)(const char* path) = nullptr;
  bool (*applyStyleTransitionFile)(PlayListEntry* object, const char* path) = nullptr;
  // Wizards: a style's effect file (while the style wizard is hidden) or a
  // user effect file put on an object gives the object the length its style
  // entry or its folder's "translation.ini" asks for.
  void (*applyStyleEffectToObject)(ProjektInfo* movie, PlayListEntry* object, const char* path) = nullptr;
  // Offline processing: a new media project made from the source with one
  // of the commands 33150 resample, 33151 time stretch, 33152 pitch shift.
  ProjektInfo* (*processMediaProjekt)(ProjektInfo* movie, ProjektInfo* source, int32_t command, float factor,
                                      int32_t sampleRate) = nullptr;
  // Video effects: the object's effects rendered into a frame's pixels.
  void (*renderObjectEffects)(PlayListEntry* object, const void* bitmapHeader, void* pixels, int32_t option) = nullptr;
  // Video engine and playback.
  void (*stopPreview)() = nullptr;
  void (*stopPlayback)() = nullptr;
  // Arranger: opens a movie file in a view (replace: instead of the open one).
  bool (*openProjekt)(const char* path, bool replace) = nullptr;
  // Shell: a name added to the program's file lists with its extension.
  void (*addToProgramFileLists)(const char* name, const char* extension) = nullptr;
  // Tags of a file by its kind: album, title, artist (each may stay empty);
  // false when the file has no tags.
  bool (*readFileTags)(const char* path, int32_t typeCode, char album[64], char title[64], char artist[64]) = nullptr;
  // Shell: the new-window command, whose document makes the movie from the
  // parameters (without it the movie is made directly).
  ProjektInfo* (*createProjektInNewWindow)(NewProjektParams* params) = nullptr;
  // Disc maker: the movie is updated in the open disc project.
  void (*updateMovieInDiscProjekt)(ProjektInfo* movie) = nullptr;
  // Main frame: the information bar measures the disc again after a file
  // added to a movie changed its size.
  void (*updateDiscFillLevel)() = nullptr;
  // The media explorer's smart preview takes the file (true: handled).
  bool (*offerToSmartPreview)(const char* path) = nullptr;
  // Video engine: the smart preview's objects are taken out of its target
  // (true when any was removed).
  bool (*removeSmartPreviewObjects)() = nullptr;
  // Effects: a 3D series file's series name (false: not a series), the
  // lengths its description gives (milliseconds), and the series put between
  // an object and the next (second null) as often as `count`; non-zero done.
  bool (*get3DSeriesName)(const char* path, char* name, int32_t size) = nullptr;
  int32_t (*readTransitionDefaultLength)(const char* path) = nullptr;
  int32_t (*readTransitionStaticLength)(const char* path) = nullptr;
  int32_t (*apply3DSeriesToObject)(PlayListEntry* object, PlayListEntry* second, int32_t count, const char* name,
                                   int32_t defaultLength, int32_t staticLength, int32_t option) = nullptr;
  // Effects: the media project of a video effect plug-in or a 3D transition
  // file (null: refused or not loadable, the file is missing). Empty: null.
  ProjektInfo* (*createPluginMediaProjekt)(const char* path, ProjektInfo* movie) = nullptr;
  // MIDI: the events of a MIDI file into its media project, with its length
  // at the movie's rate (false: the file is no readable MIDI file). Empty:
  // the project has no events and plays nothing.
  bool (*readMidiEvents)(const char* path, ProjektInfo* media, ProjektInfo* movie) = nullptr;
  // Shell: a command sent to the movie's view window.
  void (*sendCommandToProjektView)(ProjektInfo* movie, uint32_t command) = nullptr;
  // Titles: bit 11 of the object's title record set or cleared; false when
  // the object has no title record.
  bool (*setTitleHighResolution)(PlayListEntry* title, bool on) = nullptr;
  // Media explorer's online manager: true when it is active and the path is
  // one of its items (with whether the item has a local file yet and how
  // many tracks it needs); then the item's local path for the movie, given
  // the append position its material would take (INT_MAX when the item has
  // its file already). Empty: no online items.
  bool (*findOnlineItem)(const char* path, bool* hasLocalFile, int32_t* trackCount) = nullptr;
  bool (*resolveOnlineItem)(const char* path, ProjektInfo* movie, int32_t position, char* localPath,
                            int32_t size) = nullptr;
  // Video output: the movie takes a render size and display aspect ratio;
  // flags 0x1 tell the change to the monitors, 0x2 let the preview reduction
  // follow the height, 0x4 give the monitor a size for the movie. Empty: the
  // movie's own fields take them and the change is told.
  void (*setRenderResolution)(ProjektInfo* movie, int32_t width, int32_t height, double aspect,
                              uint32_t flags) = nullptr;
};

const InsertServices& GetInsertServices();
// Registers the services and returns the ones before.
InsertServices SetInsertServices(const InsertServices& services);
// Installers change the set in one step: InsertServiceSlot().Update(…).
ServiceSlot<InsertServices>& InsertServiceSlot();

// Start-up: the model's default view mode into the view services (when no
// view gave one) and the layout track counts into the program base's services.
void InstallModelImportServices();
