// The 3D effects manager ("Plugins/JX3dVfx_Manager.dll" in the program
// folder), asked about graphics memory and the renderer, and the callback
// the 3D transition plug-ins ("tiles.dll", "morph.dll") are handed.
#pragma once

#include <cstdint>

#include "outside/vfx3d/Vfx3dManager.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

class Vfx3dVideoMemoryChecker : public Vfx3dManagerListener {
 public:
  bool QueryFirst() override { return true; }
  bool QuerySecond() override { return true; }
  bool QueryThird() override { return true; }
  bool QueryFourth() override { return true; }
  int32_t ProductName(char* text, int32_t size) override;
  ~Vfx3dVideoMemoryChecker() override {}
};

// The manager's answer for a frame size: 0, an error code of the manager, or
// −8 when the manager or one of its entry points is missing.
constexpr int32_t kVfx3dManagerMissing = -8;
int32_t Check3DVideoMemory(Vfx3dManagerListener* listener, int32_t width, int32_t height);
void LogOn3DManager(Vfx3dManagerListener* listener);

// Given to the 3D transition plug-ins: 0 whether background updates are on,
// 1 posts the error code at offset 8 of the argument to the main window,
// 2 the plug-in renders with OpenGL (background updates go off), 3 with
// DirectX; every answer but selector 0's is 1.
int32_t HostCallback3D(int32_t selector, const void* argument);
bool Is3DUsingDirectX();

// Asked by the export before it renders a movie at the export rectangle's
// size: short of graphics memory for the 3D transitions, the user chooses to
// go on (they become cross-fades) or to cancel (E_ABORT; E_FAIL when the
// question could not be asked); a QuickTime export then shows its note
// (unless silenced). 0 to go on.
constexpr int32_t kExportFormatQuickTime = 2;
HRESULT Check3DVideoMemoryForExport(ProjektInfo* movie, const RECT& exportRect, int32_t exportFormat);
