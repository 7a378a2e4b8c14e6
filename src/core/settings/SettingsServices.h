// What the settings store asks of higher subsystems while it reads and
// writes the settings (docs/services.md). Each wrapper holds what the store
// does when the subsystem is not there.
#pragma once

#include "core/settings/ProgramSettings.h"
#include "core/system/ServiceSlot.h"

#include <map>
#include <string>

struct SettingsServices {
  // Audio: the new-style transport panel is open or remembered as open.
  bool (*isTransportPanelOpen)() = nullptr;
  // Video output: the main video monitor window exists.
  bool (*videoMonitorExists)() = nullptr;
  // Audio: a device that reports no formats is replaced by the first one
  // that does; the device to use.
  int32_t (*checkWaveOutDevice)(int32_t device, int32_t deviceCount) = nullptr;
  int32_t (*checkWaveInDevice)(int32_t device) = nullptr;
  // Skin fonts: the font quality and the user-interface face name.
  int32_t (*fontQuality)() = nullptr;
  const char* (*displayFontName)(int32_t which) = nullptr;
  // Model: the colours of the arrangement objects for the disc type.
  void (*loadArrangementObjectColors)() = nullptr;
  // Media explorer: its configuration, read and written under the section.
  void (*readExplorerConfiguration)(const char* section) = nullptr;
  void (*writeExplorerConfiguration)(const char* section) = nullptr;
  // Video output: the video-mode settings by name.
  void (*readVideoModeSettings)(std::map<std::string, std::string>* settings) = nullptr;
  // Online services: the user's downloads folder is made.
  void (*ensureDownloadsFolder)() = nullptr;
  // Audio: the DirectSound device list (entry 0 is the system's default).
  int32_t (*directSoundDeviceCount)() = nullptr;
  bool (*directSoundDevice)(int32_t index, SettingsGuid* guid, char* name, int32_t nameSize) = nullptr;
  // Media formats: the audio format table's mask of streams not subsampled.
  int32_t (*noSubsampleStreamsMask)() = nullptr;
  // Layout: the remembered layout of the main screen is forgotten.
  void (*clearRememberedLayout)() = nullptr;
};

ServiceSlot<SettingsServices>& SettingsServiceSlot();
// Installs the set; returns the one before.
SettingsServices SetSettingsServices(const SettingsServices& services);

namespace settings {

inline bool IsTransportPanelOpen() {
  auto* call = SettingsServiceSlot().Get().isTransportPanelOpen;
  return call && call();
}

inline bool VideoMonitorExists() {
  auto* call = SettingsServiceSlot().Get().videoMonitorExists;
  return call && call();
}

// Without the audio engine the device stays as set.
inline int32_t CheckWaveOutDevice(int32_t device, int32_t deviceCount) {
  auto* call = SettingsServiceSlot().Get().checkWaveOutDevice;
  return call ? call(device, deviceCount) : device;
}

inline int32_t CheckWaveInDevice(int32_t device) {
  auto* call = SettingsServiceSlot().Get().checkWaveInDevice;
  return call ? call(device) : device;
}

// Anti-aliased text unless the skin fonts say otherwise.
inline int32_t FontQuality() {
  auto* call = SettingsServiceSlot().Get().fontQuality;
  return call ? call() : 4;
}

inline const char* DisplayFontName(int32_t which) {
  auto* call = SettingsServiceSlot().Get().displayFontName;
  const char* name = call ? call(which) : nullptr;
  return name && *name ? name : "Arial";
}

inline void LoadArrangementObjectColors() {
  if (auto* call = SettingsServiceSlot().Get().loadArrangementObjectColors) call();
}

inline void ReadExplorerConfiguration(const char* section) {
  if (auto* call = SettingsServiceSlot().Get().readExplorerConfiguration) call(section);
}

inline void WriteExplorerConfiguration(const char* section) {
  if (auto* call = SettingsServiceSlot().Get().writeExplorerConfiguration) call(section);
}

inline void ReadVideoModeSettings(std::map<std::string, std::string>* settings) {
  if (auto* call = SettingsServiceSlot().Get().readVideoModeSettings) call(settings);
}

inline void EnsureDownloadsFolder() {
  if (auto* call = SettingsServiceSlot().Get().ensureDownloadsFolder) call();
}

// No list without the audio engine: the system's default device.
inline int32_t DirectSoundDeviceCount() {
  auto* call = SettingsServiceSlot().Get().directSoundDeviceCount;
  return call ? call() : 0;
}

inline bool DirectSoundDevice(int32_t index, SettingsGuid* guid, char* name, int32_t nameSize) {
  auto* call = SettingsServiceSlot().Get().directSoundDevice;
  return call && call(index, guid, name, nameSize);
}

inline int32_t NoSubsampleStreamsMask() {
  auto* call = SettingsServiceSlot().Get().noSubsampleStreamsMask;
  return call ? call() : 0;
}

inline void ClearRememberedLayout() {
  if (auto* call = SettingsServiceSlot().Get().clearRememberedLayout) call();
}

}  // namespace settings
