// Simulated sound-card mixers: a "*.ini" file of Category=mixer in the folder
// that JX_DEVICE_SIMULATION names describes one mixer device, which the
// platform's mixer functions list after the system's sound cards. The
// device keeps its control values for the whole process (as a card keeps
// its settings between opens) and logs every value written to it.
//
// [Device]
// Category=mixer
// FriendlyName=…            the device's name
// Destinations=2
// [Destination0]            the destinations, from 0
// Type=4                    the component type (4 speakers, 7 wave input)
// ShortName=…, Name=…, Channels=2
// Controls=volume 0 65535 40000; mute 0
// Sources=3
// ItemOrder=reverse         its list controls list the sources last to first
// [Destination0.Source0]    the sources of a destination, from 0
// Type=0x1002               (0x1002 line, 0x1008 wave output, 0x1009
//                           auxiliary, 0x100A analog)
// ShortName=…, Name=…, Channels=…, Controls=…
//
// A control is "kind [minimum maximum] value": volume and fader take a range
// (default 0 65535) and a raw value; mute and onoff a 0 or 1; mux and
// select the index of the selected source in the destination's source
// order. Their short names are "Volume", "Fader", "Mute", "Switch", "Mux"
// and "Select". A control that ends in "broken" refuses every write.
#pragma once

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

struct SimulatedMixerWrite {
  DWORD destination = 0;
  int source = -1;  // -1: the destination line
  std::string line;     // the line's short name
  std::string control;  // the control's short name
  std::vector<LONG> values;
};

// Lists the simulated mixers in the platform's mixer devices.
void InstallSimulatedMixers();
// Forgets every simulated mixer's values and log; the next listing reads the
// descriptions again.
void ResetSimulatedMixers();
// The values written to the device of that name since it was read, in order.
std::vector<SimulatedMixerWrite> SimulatedMixerLog(const std::string& deviceName);
// The control's values now (one per channel, one per item for lists), found
// by its short name on the line (source -1: the destination line itself);
// empty when there is no such control.
std::vector<LONG> SimulatedMixerValues(const std::string& deviceName, DWORD destination, int source,
                                       const std::string& control);
