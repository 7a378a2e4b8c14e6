// Shutting the computer down after a long job (export, disc burning): the
// user is asked first, the unsaved work is saved, then the login manager is
// asked to power off (platform/win/SystemPower.h).
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

#include <string>

// What the shut-down asks of the subsystems that hold work.
struct ShutDownServices {
  // Disc authoring: whether a disc project exists, whether it has ever been
  // saved, its change count, naming and saving it.
  bool (*discProjectExists)() = nullptr;
  bool (*discProjectHasFile)() = nullptr;
  long (*discProjectChangeCount)() = nullptr;
  void (*setDiscProjectFileName)(const char* name) = nullptr;
  void (*setDiscProjectHasFile)(bool hasFile) = nullptr;
  bool (*saveDiscProject)() = nullptr;
  // Project life: saves every movie shown in a view of its own that has
  // unsaved changes.
  void (*saveChangedMovies)() = nullptr;
};
ServiceSlot<ShutDownServices>& ShutDownServiceSlot();
ShutDownServices SetShutDownServices(const ShutDownServices& services);

// The name a never-saved disc project gets: the local time with string 4230
// ("%d-%m-%Y_%H%M-%S") and ".DIP".
std::string MakeShutDownDiscProjectName(time_t when);

// The question before the shut-down; only "Yes" goes on. Enter, Escape and a
// requester nobody sees answer "No".
bool AskShutDownComputer();

// Asks, saves the work, then powers off: the result of the final request to
// the login manager (0 when the user said no or it refused). Extra flags,
// when given, are sent first with reason 4.
BOOL ShutDownComputer(BOOL force, UINT extraFlags);
