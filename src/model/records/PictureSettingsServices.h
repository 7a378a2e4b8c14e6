// What the model, the project files and the media formats ask of the video
// effects about a still picture's settings file (".jpx" beside the picture):
// reading it into an imported picture object's effects and writing an
// object's effects into it when the picture is saved, exported or handed to
// the photo editor. Without a provider no settings file is read or written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/system/ServiceSlot.h"

struct PlayListEntry;

struct PictureSettingsServices {
  // Reads the settings file of the object's picture into its effects.
  void (*readObjectVideoEffects)(PlayListEntry* object, uint32_t titleFlags) = nullptr;
  // Writes the object's settings into the settings file beside `path`,
  // leaves that file's path in the buffer when it fits; true when written.
  bool (*writeObjectVideoEffects)(PlayListEntry* object, char* path, size_t capacity) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<PictureSettingsServices>& PictureSettingsServiceSlot();

namespace picturesettings {

inline void ReadObjectVideoEffects(PlayListEntry* object, uint32_t titleFlags) {
  if (auto* call = PictureSettingsServiceSlot().Get().readObjectVideoEffects) call(object, titleFlags);
}
// Without a provider nothing is written (false).
inline bool WriteObjectVideoEffects(PlayListEntry* object, char* path, size_t capacity) {
  auto* call = PictureSettingsServiceSlot().Get().writeObjectVideoEffects;
  return call && call(object, path, capacity);
}

}  // namespace picturesettings
