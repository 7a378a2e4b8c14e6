// A Video4Linux TV card's tuner as the tuner filter before its crossbar:
// channels turn into frequencies through the channel plan of the country
// and the input (cable or antenna), the frequency is set and read on the
// node (VIDIOC_S_FREQUENCY, VIDIOC_G_FREQUENCY) in the tuner's own units,
// and the signal strength the node reports (VIDIOC_G_TUNER) tells whether
// a station is received. The tuner's property set gives its range, its
// tuning step and its status, and takes a frequency of its own, as the fine
// search of a channel scan sets it.
#pragma once

#include <memory>

#include "outside/devices/v4l2/V4l2Node.h"
#include "platform/media/dshow/DShow.h"

// The video carrier of a channel, in Hz, in the channel plan of the country
// and input type (TunerInputCable, TunerInputAntenna); 0 for a number the
// plan leaves out. Country 0 is the plan of the standard the node is set to
// (`ntsc`: America's, `japan`: Japan's, else western Europe's). America's
// plan (cable and broadcast) holds for the countries that use it, Japan's
// for Japan, China's for China, eastern Europe's (R1 to R12) for the
// countries that use it, western Europe's for every other country.
LONG V4l2ChannelFrequency(LONG country, LONG inputType, bool ntsc, bool japan, LONG channel);
// The lowest and highest channel of that plan.
void V4l2ChannelRange(LONG country, LONG inputType, bool ntsc, bool japan, LONG* minimum, LONG* maximum);

// The tuner filter over the node (one reference); E_FAIL when the node has
// no tuner.
HRESULT CreateV4l2TunerOnNode(const std::shared_ptr<V4l2Node>& node, IBaseFilter** filter);
