// The 3D effects manager's interface: the listener it is handed and its
// three exports. The program folder's "Plugins/JX3dVfx_Manager.dll" answers
// them; its stand-in answers from a state that tests set.
#pragma once

#include <cstdint>

// What the manager is handed; the slot order is fixed (four queries, the
// product name, the destructor).
class Vfx3dManagerListener {
 public:
  virtual bool QueryFirst() = 0;
  virtual bool QuerySecond() = 0;
  virtual bool QueryThird() = 0;
  virtual bool QueryFourth() = 0;
  // Writes the product token into `text` (room for `size` bytes) and answers
  // its length with the terminator.
  virtual int32_t ProductName(char* text, int32_t size) = 0;
  virtual ~Vfx3dManagerListener() = default;
};

// "checkForInitialisationSuccess"(width, height, main window) → 0 or an
// error code; "logOnUsingExistingInterface"(listener);
// "closeForcingDeInit"(listener).
using Vfx3dCheckInit = int32_t (*)(int32_t width, int32_t height, void* mainWindow);
using Vfx3dLogOn = int32_t (*)(Vfx3dManagerListener* listener);
using Vfx3dClose = int32_t (*)(Vfx3dManagerListener* listener);

// The stand-in's state ("jxSetManagerState"): the graphics memory in bytes
// (a frame needs width × height × 12) and whether a renderer is there.
using Vfx3dSetState = void (*)(int64_t graphicsMemory, int32_t renderer);
// Its answers: not enough graphics memory, no renderer.
constexpr int32_t kVfx3dShortOfMemory = -2;
constexpr int32_t kVfx3dNoRenderer = -5;
