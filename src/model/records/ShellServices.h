// What the model asks of the application shell: the active project and
// object, the main window and its title controls, closing and activating
// projects, the keyboard state and the marker name dialog. Without the shell
// there is no active project or object, nothing to update, no key is down and
// the marker name dialog counts as cancelled. (The program's settings words
// and the skin lie below the model: it reads them itself.)
#pragma once

#include <cstdint>

#include "core/events/ProjectChanged.h"
#include "core/system/ServiceSlot.h"
#include "model/records/ProjektFunctions.h"

struct PlayListEntry;
struct ProjektInfo;

struct ShellServices {
  ProjektInfo* (*getActiveProjekt)() = nullptr;
  PlayListEntry* (*getCurrentObject)() = nullptr;
  void (*closeAllProjekts)() = nullptr;
  void (*closeProjekt)(ProjektInfo* projekt) = nullptr;
  // Brings the project's window to the front and makes it active.
  void (*activateProjektWindow)(ProjektInfo* projekt) = nullptr;
  // The marker name dialog: false when cancelled.
  bool (*askMarkerName)(char* name, int32_t size) = nullptr;
  // The tempo detection's assistant for an audio object: non-zero when it
  // found the object's beats.
  int32_t (*openTempoWizard)(PlayListEntry* object) = nullptr;
  // A media project made by a process is saved: a RAM project to its file
  // (asking for one when it has none), a hard-disk one when it changed.
  // False when it was not saved.
  bool (*saveNewMediaProjekt)(ProjektInfo* projekt, bool ramProject) = nullptr;
  // A movie is about to be deleted: the tools working on it let it go first
  // (the soundtrack generator gives it back as it was and closes).
  void (*projektDeleting)(ProjektInfo* projekt) = nullptr;
  // The movie shown afresh after a large change: whole in its view, its size
  // fitted around its objects and markers, its windows updated.
  void (*resetProjektDisplay)(ProjektInfo* projekt) = nullptr;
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

inline void ProjektDeleting(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().projektDeleting) call(projekt);
}

// Without the shell nothing is shown afresh.
inline void ResetProjektDisplay(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().resetProjektDisplay; call && projekt) call(projekt);
}

inline void CloseAllProjekts() {
  if (auto* call = ShellServiceSlot().Get().closeAllProjekts) call();
}

// Without the shell nothing is saved.
inline bool SaveNewMediaProjekt(ProjektInfo* projekt, bool ramProject) {
  auto* call = ShellServiceSlot().Get().saveNewMediaProjekt;
  return call && projekt ? call(projekt, ramProject) : false;
}

inline void CloseProjekt(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().closeProjekt) call(projekt);
}

inline void ActivateProjektWindow(ProjektInfo* projekt) {
  if (auto* call = ShellServiceSlot().Get().activateProjektWindow) call(projekt);
}

// The project's range or START/END markers moved (position -1: none to
// mark); published as its change.
inline void MarkCurrentProjectChanged(ProjektInfo* projekt, int32_t position) {
  PublishProjectChanged({projekt, ProjectChange::Range, position});
}

inline bool AskMarkerName(char* name, int32_t size) {
  auto* call = ShellServiceSlot().Get().askMarkerName;
  return call ? call(name, size) : false;
}

// Whether the key (0x10 Shift, 0x11 Ctrl, 0x12 Alt, 0x1B Escape) is down
// now, as the keyboard has it.
bool IsKeyDown(int32_t virtualKey);

// 0 without the assistant: nothing opens.
inline int32_t OpenTempoWizard(PlayListEntry* object) {
  auto* call = ShellServiceSlot().Get().openTempoWizard;
  return call ? call(object) : 0;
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
