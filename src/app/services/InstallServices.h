// Start-up wiring: every subsystem lends the lower ones the back-calls they
// need (docs/services.md lists every service set). The program and the test
// fixtures install through these same functions.
#pragma once

// The providers InstallServices installs, in this order.
enum ServiceProvider : unsigned {
  kSampleEngineServices = 0x1,  // sample pages and overviews, for the program base and the model
  kArrangementServices = 0x2,   // the envelopes, for the arrangement services
  kImportServices = 0x4,        // the model's default view mode and layout track counts
  // 0x8: once the edits; undo reaches them directly now
  kFormatServices = 0x10,       // the media formats: readers, decoder, import controller
  kProjectFileReaders = 0x20,   // what the model's media projects ask of the project files
  kProjectFileServices = 0x40,  // the project files: loader, saver, wave chunks (with the readers)
  kPictureServices = 0x80,      // picture objects and media frames freed (and copied) with their media projects
  kShellSettingsServices = 0x100,  // the usage statistics and the layered configuration files, for the lower libraries
  kVideoEngineServices = 0x200, // the render entry, for the frame caches
  kPlaybackServices = 0x400,    // playback and the previews: movies' mixers, play state, sound previews, smart preview
  kMainFrameServices = 0x800,   // the main frame: active project, its window and picture loader
  kArrangerServices = 0x1000,   // the arranger's geometry, snapping and drawing, draw-mode table and windows, for the model and the engine
  kMonitorServices = 0x2000,    // the video output: main monitor as render target, video modes, playback's frames
  kVideoEffectServices = 0x4000,  // the video effects: the object effect pipeline, its tests, effect defaults
  kExportServices = 0x8000,       // the export commands of the Export area
  kExplorerServices = 0x10000,    // the media explorer: its settings section, folder, window and commands
  kAudioEffectServices = 0x20000, // the effect chains of movies and objects: playback's, the tempo settings, offline processes
  kAllServices = 0x3FFFF,
};

// The services between the subsystems (all of them, or the providers named);
// shows no window. Each set is published in one step and one installation
// runs at a time, so this is safe to call from several threads and again.
void InstallServices(unsigned providers = kAllServices);

// What shows windows: the skinned requesters (questions of other threads go
// through the UI thread), the crash guard dialog and the skinned GUI
// library's start-up options. The program calls it on its UI thread after
// InstallServices; headless test fixtures leave it out.
void InstallWindowServices();
// The tray server of the TV & Media Center: "CloseTrayServer" at the
// start, "StartTrayServer" as the main frame closes (only the program itself
// leaves one running for its next planned recording), "RegisterTrayServer"
// and "UnregisterTrayServer" (part of InstallWindowServices).
void InstallTrayServerHooks();
// The Recorder area of the feature commands: the main menu's instant-record
// durations 34382 to 34387 reach the open TV & Media Center (part of
// InstallWindowServices).
void InstallRecorderFeatureCommands();
