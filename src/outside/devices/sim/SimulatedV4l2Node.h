// A simulated Video4Linux camera: a node that answers the calls of the
// picture capture filter (outside/devices/v4l2/V4l2CaptureDevice.h) as a
// driver does, from a scripted format list, and fills its buffers with the
// pictures of a raw file (frame after frame, from the start again at its
// end), one a frame interval of the machine's steady clock after the stream
// was switched on; set to Motion-JPEG, the file holds JPEG pictures one
// after the other and each buffer gets the next of them. A simulated device
// whose INI says V4l2=1 is this node under the real filter:
//
// Formats=640x480@30,15/YUYV;160x120-640x480+16x8@5-30/UYVY;1280x720@10/MJPG
//   each entry a size (or a range of sizes in steps, 8x8 without "+"), its
//   frame rates (a list, or a range) and the pixel format's four letters;
//   the first entry's first size and rate are current at the start
// Standards=0x10         the analog standards its decoder offers
// Inputs=tuner,composite,svideo  a TV card's video inputs (a camera has one)
// AudioInputs=tuner,line its sound inputs
// Stations=471250000,487500000  with a tuner input: the frequencies (Hz) its
//   tuner receives a station on (44 to 860 MHz in steps of 62.5 kHz)
// LoseAfterFrames=n      the device goes away after n pictures (ENODEV)
// Controls=Brightness:0:255:128;Backlight Compensation:bool:0
//                        its controls (user controls from the first id on):
//                        a number's range and value, or a switch and its value
// SkipFrames=5,6,40      the pictures of those numbers (from 0 at each
//   stream start) never come: the next buffer carries the number after
//   them, as a driver's that had no buffer free in time
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/devices/v4l2/V4l2Node.h"

struct SimulatedV4l2Description {
  std::string card;
  std::string formats;
  std::string source;
  long analogStandards = 0;
  std::string inputs;       // "tuner,composite,svideo"; empty: one camera input
  std::string audioInputs;  // "tuner,line"
  std::string stations;     // "471250000,487500000"
  int32_t loseAfterFrames = 0;
  std::string skipFrames;   // "5,6,40"
  std::string controls;     // "Brightness:0:255:128;Backlight Compensation:bool:0"
};

// Null when the format list holds no entry.
std::unique_ptr<V4l2Node> OpenSimulatedV4l2Node(const SimulatedV4l2Description& description);
