// A Video4Linux device's inputs as a crossbar: its video inputs
// (VIDIOC_ENUMINPUT, chosen with VIDIOC_S_INPUT) and its audio inputs
// (VIDIOC_ENUMAUDIO, chosen with VIDIOC_S_AUDIO) are the crossbar's inputs;
// its outputs are the video decoder and, when the device has audio inputs,
// the audio decoder. The tuner input is the input of type tuner; composite
// and S-Video are told apart by the input's name as the drivers name them.
// A crossbar with a tuner input has the node's tuner (V4l2Tuner.h) before
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "outside/devices/v4l2/V4l2Node.h"

#include "platform/media/dshow/DShow.h"

// The connector type of a video input of that V4L2 type and name: the
// tuner, S-Video ("S-Video", "SVideo", "S-VHS", "Y/C"), else composite.
LONG ConnectorTypeOfV4l2Input(uint32_t type, const std::string& name);
// The connector type of an audio input of that name: the tuner's sound
// ("Tuner", "TV", "Television"), else the line input.
LONG ConnectorTypeOfV4l2Audio(const std::string& name);

// A crossbar filter over the device node (one reference); E_FAIL when the
// node cannot be opened or lists no inputs.
HRESULT CreateV4l2Crossbar(const std::string& deviceNode, IBaseFilter** filter);
// The same over a node the caller shares with it (the picture capture
// filter's own, so that the inputs it routes are the ones it captures).
HRESULT CreateV4l2CrossbarOnNode(const std::shared_ptr<V4l2Node>& node, IBaseFilter** filter);
