// A simulated analog TV card's crossbars and tuner: the device INI of a
// simulated video device (SimulatedDevices.h) names its inputs, its tuner's
// channels and what each channel receives, and the device's capture filter
// then has a crossbar and a tuner before it (the capture graph builder finds
// them upstream of the capture filter).
//
// [Device]
// Inputs=tuner,composite,svideo   the crossbar's video inputs in pin order
// AudioInputs=tuner,line          its sound inputs; AudioCrossbar=1 puts them
//                                 in a second crossbar before the first
// Channels=2-69                   the tuner's channel range
// ChannelPlan=48250000+7000000    the frequency of the first channel and
//                                 the step between channels, in Hz
// TunerRange=44000000-860000000   what the tuner can tune, in Hz
// Granularity=62500               its tuning step, in Hz
// Strategy=2                      1 PLL, 2 signal strength, 4 the driver tunes
// AutoTune=1                      its AutoTune finds a station off its channel
// TvAudio=3                       the TV sound modes (1 mono, 2 stereo)
// Channel5=signal news.yuv        a station on the channel's frequency and
//                                 the file its pictures come from (default:
//                                 the device's Source);
// Channel7=offset 250000          one that far above it; others: no signal
// A station is received when the tuner stands within half a tuning step of
// its frequency. The composite and S-Video inputs show the device's Source;
// the tuner shows the station received, or black pictures without one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/dshow/DShow.h"

class SimulatedTvCard;

// The card the INI describes, or null when it names no inputs.
std::shared_ptr<SimulatedTvCard> ReadSimulatedTvCard(const std::string& iniFile);
// The filters before the capture filter (its IJxUpstreamFilters, one
// reference); made once per card.
HRESULT GetSimulatedTvCardUpstream(const std::shared_ptr<SimulatedTvCard>& card, void** object);

// The file the card's pictures come from now: the station's on the tuner
// input, `ownSource` on the others, empty for no picture (no signal, or no
// input routed).
std::string SimulatedTvCardFeed(const std::shared_ptr<SimulatedTvCard>& card, const std::string& ownSource);

// What the last card read does, for the tests: every frequency set through
// the tuner's property set or its channel, in order, and its sound mode.
std::vector<LONG> SimulatedTunerFrequencies();
LONG SimulatedTvAudioMode();
