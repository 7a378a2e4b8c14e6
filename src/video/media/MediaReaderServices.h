// What the media project readers ask of capture, of the video recorder and
// of the settings: the stream settings record a reader is described by, the
// recorder's time-shift hand-over and live sources, and the mode of the
// global user interface that readers report through. Until those parts fill
// it, a reader has no settings to make or take (no description is written
// for it), there is no recorder and no mode is kept.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/com/Unknown.h"

struct IJXVideoStream;
struct ProjektInfo;

// The recorder state of a time-shift recording (sb_nVideoRecorderState).
constexpr int32_t VRS_RECORD_TIMESHIFT = 4;

// A reader that can write what it reads through an export module (the
// growing file of a time-shift recording).
JX_DEFINE_GUID(IID_IJXInviteVideoExport, 0xA007FC32, 0x48E3, 0x4534, 0xAC, 0x9A, 0x3B, 0xE3, 0x3C, 0x96, 0x34, 0xE3);
struct IJXInviteVideoExport : IUnknown {
  virtual HRESULT SetExportModul(IUnknown* module) = 0;
};

struct MediaReaderServices {
  // Capture: makes (or completes) the record at *record from the reader;
  // true when something new went into it. The record is freed like a loaded
  // one (FreeProjektStreamSettings).
  bool (*createExportSettingsFromStream)(void** record, IJXVideoStream* reader) = nullptr;
  // Capture: hands a stored record (may be null) back to a reader before it
  // opens its file.
  HRESULT (*applyStreamSettingsBlob)(IUnknown* reader, ProjektInfo* project, const void* record) = nullptr;
  // Capture: the record's two option words.
  bool (*streamSettingsOptionWords)(const void* record, uint32_t words[2]) = nullptr;
  // Recorder: its window's export module (no reference added), null without.
  IUnknown* (*recorderExportModule)() = nullptr;
  // Recorder: the media project's live source cannot deliver a picture now.
  bool (*isMediaSourceUnavailable)(ProjektInfo* media) = nullptr;
  // Settings: the mode word of the global user interface (1 while a file is
  // probed).
  void (*setGlobalUserInterfaceMode)(int32_t mode) = nullptr;
};

ServiceSlot<MediaReaderServices>& MediaReaderServiceSlot();

namespace mediareaders {

// Whether anything can make stream settings at all (capture is there).
bool CanMakeStreamSettings();
bool CreateExportSettingsFromStream(void** record, IJXVideoStream* reader);
// S_OK (nothing sent) without capture.
HRESULT ApplyStreamSettingsBlob(IUnknown* reader, ProjektInfo* project, const void* record);
bool StreamSettingsOptionWords(const void* record, uint32_t words[2]);
IUnknown* RecorderExportModule();
bool IsMediaSourceUnavailable(ProjektInfo* media);
void SetGlobalUserInterfaceMode(int32_t mode);

}  // namespace mediareaders
