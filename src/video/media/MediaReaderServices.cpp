/*
 * Forwards media reader calls to functions held in one shared table, looked up again on each call.
 * Where an entry is null, the wrapper returns a neutral result instead of calling through it.
 */
#include "video/media/MediaReaderServices.h"

// The slot is built on the first call, so code running during static initialisation can already
// use it.
ServiceSlot<MediaReaderServices>& MediaReaderServiceSlot() {
  static ServiceSlot<MediaReaderServices> slot;
  return slot;
}

namespace mediareaders {
namespace {
const MediaReaderServices& Services() { return MediaReaderServiceSlot().Get(); }
}  // namespace

bool CanMakeStreamSettings() { return Services().createExportSettingsFromStream != nullptr; }

bool CreateExportSettingsFromStream(void** record, IJXVideoStream* reader) {
  auto* call = Services().createExportSettingsFromStream;
  return record && call && call(record, reader);
}

// With no entry set this reports S_OK, so success does not prove that the settings were applied.
HRESULT ApplyStreamSettingsBlob(IUnknown* reader, ProjektInfo* project, const void* record) {
  auto* call = Services().applyStreamSettingsBlob;
  return call ? call(reader, project, record) : S_OK;
}

// When the record or the entry is null, words is left unwritten; read it only after true.
bool StreamSettingsOptionWords(const void* record, uint32_t words[2]) {
  auto* call = Services().streamSettingsOptionWords;
  return record && call && call(record, words);
}

IUnknown* RecorderExportModule() {
  auto* call = Services().recorderExportModule;
  return call ? call() : nullptr;
}

bool IsMediaSourceUnavailable(ProjektInfo* media) {
  auto* call = Services().isMediaSourceUnavailable;
  return media && call && call(media);
}

void SetGlobalUserInterfaceMode(int32_t mode) {
  if (auto* call = Services().setGlobalUserInterfaceMode) call(mode);
}

}  // namespace mediareaders
