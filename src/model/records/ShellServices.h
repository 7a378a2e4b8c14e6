// What the model asks of the application shell: the active project and
// object, the main window and its title controls, closing and activating
// projects, the program's settings words and skin, the keyboard state and
// the marker name dialog. Without the shell there is no active project or
// object, nothing to update, the settings read as their defaults and the
// marker name dialog counts as cancelled.
#pragma once

#include <cstdint>
#include <optional>

#include "core/system/ServiceSlot.h"
#include "model/records/ProjektFunctions.h"

struct PlayListEntry;
struct ProjektInfo;

struct ShellServices {
  ProjektInfo* (*getActiveProjekt)() = nullptr;
  PlayListEntry* (*getCurrentObject)() = nullptr;
  void (*setViewTitleControls)(ProjektInfo* projekt) = nullptr;
  void (*markMainWindowUpdate)() = nullptr;  // bit 0x2 of the main window's update flags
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
  void (*markCurrentProjectChanged)(int32_t position) = nullptr;
  int32_t (*getFreeGroupId)() = nullptr;
  bool (*autoScroll)() = nullptr;  // bit 0 of the program flags word
  // The marker name dialog: false when cancelled.
  bool (*askMarkerName)(char* name, int32_t size) = nullptr;
  bool (*isKeyDown)(int32_t virtualKey) = nullptr;  // 0x10 Shift, 0x11 Ctrl
  bool (*readSkinEntry)(const char* section, const char* key, int32_t values[4]) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<ShellServices>& ShellServiceSlot();

namespace shell {

inline ProjektInfo* GetActiveProjekt() {
  auto* call = ShellServiceSlot().Get().getActiveProjekt;
  return call ? call() : nullptr;
}

inline PlayListEntry* GetCurrentObject() {
  auto* call = ShellServiceSlot().Get().getCurrentObject;
  return call ? call() : nullptr;
}

inline void SetViewTitleControls(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().setViewTitleControls) call(projekt);
}

inline void MarkMainWindowUpdate() {
  if (auto* call = ShellServiceSlot().Get().markMainWindowUpdate) call();
}

inline void CloseAllProjekts() {
  if (auto* call = ShellServiceSlot().Get().closeAllProjekts) call();
}

inline void CloseProjekt(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().closeProjekt) call(projekt);
}

inline void ActivateProjektWindow(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().activateProjektWindow) call(projekt);
}

inline void SetFlags2Bit(uint32_t bit, bool on) {
  if (auto* call = ShellServiceSlot().Get().setFlags2Bit) call(bit, on);
}

inline int32_t DrawModeArrangerOption() {
  auto* call = ShellServiceSlot().Get().drawModeArrangerOption;
  return call ? call() : 0;
}

// Empty without a provider.
inline std::optional<int32_t> PlayLoopSetting() {
  if (auto* call = ShellServiceSlot().Get().playLoopSetting) return call();
  return std::nullopt;
}

// 48000 without a provider.
inline int32_t DefaultSampleRate() {
  auto* call = ShellServiceSlot().Get().defaultSampleRate;
  return call ? call() : 48000;
}

inline void FrameSettings(int32_t res[2], double* aspect, double* frameRate, int32_t antiCropping[4]) {
  if (auto* call = ShellServiceSlot().Get().frameSettings) call(res, aspect, frameRate, antiCropping);
}

inline void MarkCurrentProjectChanged(int32_t position) {
  if (auto* call = ShellServiceSlot().Get().markCurrentProjectChanged) call(position);
}

inline int32_t GetFreeGroupId() {
  auto* call = ShellServiceSlot().Get().getFreeGroupId;
  return call ? call() : 0;
}

inline bool AutoScroll() {
  auto* call = ShellServiceSlot().Get().autoScroll;
  return call ? call() : true;
}

inline bool AskMarkerName(char* name, int32_t size) {
  auto* call = ShellServiceSlot().Get().askMarkerName;
  return call ? call(name, size) : false;
}

inline bool IsKeyDown(int32_t virtualKey) {
  auto* call = ShellServiceSlot().Get().isKeyDown;
  return call ? call(virtualKey) : false;
}

inline bool ReadSkinEntry(const char* section, const char* key, int32_t values[4]) {
  auto* call = ShellServiceSlot().Get().readSkinEntry;
  return call ? call(section, key, values) : false;
}

// Closes the project through the shell; without it the project is deleted.
inline void CloseOrDeleteProjekt(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().closeProjekt)
    call(projekt);
  else
    DeleteProjekt(projekt);
}

// The active project; without the shell, the one given.
inline ProjektInfo* GetActiveProjektOr(ProjektInfo* withoutShell) {
  auto* call = ShellServiceSlot().Get().getActiveProjekt;
  return call ? call() : withoutShell;
}

}  // namespace shell
