// Binds a capture controller to the first video device the enumerator lists.
#pragma once

#include <gtest/gtest.h>

#include "capture/dscapturectrl/DirectShowController.h"

namespace capturefix {

// Takes one reference on the controller and initialises it with the device.
inline CDirectShowController* BindFirstVideoDevice(CDirectShowController* controller) {
  controller->AddRef();
  int32_t count = 0;
  controller->EnumerateDevices(&count, 4 | 8);
  JXVideoDevice device{};
  device.size = kJXVideoDeviceSize;
  EXPECT_EQ(controller->GetDeviceInfo(0, &device), S_OK);
  EXPECT_EQ(controller->Initialize(&device), S_OK);
  return controller;
}

}  // namespace capturefix
