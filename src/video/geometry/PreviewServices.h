// What the preview render size asks of the video output (the monitors and
// their video modes), which lies above the engine. Empty members: no monitor
// window and no video mode to ask, and the current project is unknown.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

struct VideoPreviewServices {
  // The rectangle of the main video monitor's video window; false when there
  // is none.
  bool (*getVideoMonitorRect)(RECT* rect) = nullptr;
  // The capability bits of the output device's video mode (the active mode's
  // when no device is given, through a temporary device); false when the
  // query fails.
  bool (*getVideoModeCapabilities)(void* device, uint32_t* capabilities) = nullptr;
  ProjektInfo* (*getCurrentProject)() = nullptr;
};

// A provider fills its members in one step: VideoPreviewServiceSlot().Update(…).
ServiceSlot<VideoPreviewServices>& VideoPreviewServiceSlot();
const VideoPreviewServices& GetVideoPreviewServices();
// Installs the set; returns the one before (tests that stub the set).
VideoPreviewServices SetVideoPreviewServices(const VideoPreviewServices& services);
