// Sound cards for machines without one: when the device simulation folder
// (JX_DEVICE_SIMULATION) holds descriptions with a [WaveIn] section, the
// wave-in devices are those cards, each an ALSA file PCM that records the
// raw 16-bit samples of its source file at the pace of a real card.
//
// [WaveIn]
// FriendlyName=Simulated Line In   the device's name
// Source=line.raw                  its samples (relative to the folder)
#pragma once

#include <string>

// The cards described in the folder (none without the variable or without
// descriptions); the number of cards installed.
int InstallSimulatedSoundCards();
// The same for a folder given directly.
int InstallSimulatedSoundCardsFrom(const std::string& folder);
