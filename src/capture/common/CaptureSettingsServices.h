// What capture asks of the settings subsystem above it: the CPU usage
// meter, the folder chooser and the global user interface object that
// streams report their status to. The settings fill it when they land;
// empty, there is no CPU figure, the folder chooser of the window layout
// serves, and no user interface object is handed to a stream.
#pragma once

#include "core/system/ServiceSlot.h"

class CWnd;

struct CaptureSettingsServices {
  // The CPU usage in percent, -1 when unknown.
  double (*cpuUsage)() = nullptr;
  // The load measured from the system's times alone (the meter's second
  // measurement); false when the system cannot tell it.
  bool (*systemTimesUsage)(double* usage) = nullptr;
  // A folder chosen by the user (MAX_PATH bytes); false when cancelled.
  bool (*chooseFolder)(CWnd* parent, const char* title, char* folder) = nullptr;
  // The program's global user interface object (IJXUserInterfaceCallback).
  void* (*globalUserInterface)() = nullptr;
};

ServiceSlot<CaptureSettingsServices>& CaptureSettingsServiceSlot();

namespace capturesettings {

double CpuUsage();
bool SystemTimesUsage(double* usage);
// Without the settings: the window layout's folder chooser.
bool ChooseFolder(CWnd* parent, const char* title, char* folder);
void* GlobalUserInterface();

}  // namespace capturesettings
