// The simulated sound-card mixer of a TV card that the mixer and capture
// engine tests use: a playback destination ("Master": wave, line input and
// the TV tuner's line) and a recording destination behind a multiplexer
// (line input, the tuner, the microphone, listed last to first), and every
// control it has.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/win/WinTypes.h"

namespace mixerfix {

inline std::string TvCardMixerIni(const std::string& name) {
  return "[Device]\nCategory=mixer\nFriendlyName=" + name +
         "\nDestinations=2\n"
         "[Destination0]\nType=4\nShortName=Master\nName=Master Volume\nControls=volume 0 65535 40001; mute 1\n"
         "Sources=3\n"
         "[Destination0.Source0]\nType=0x1008\nShortName=Wave\nControls=volume 0 65535 30000; mute 1\n"
         "[Destination0.Source1]\nType=0x1002\nShortName=Line\nName=Line In\nControls=volume 0 65535 20000; mute 1\n"
         "[Destination0.Source2]\nType=0x1009\nShortName=TV Tuner\nName=TV Tuner Audio\n"
         "Controls=volume 0 65535 10000; mute 1\n"
         "[Destination1]\nType=7\nShortName=Recording\nName=Recording Control\n"
         "Controls=volume 0 65535 50000; mute 1; mux 2\nSources=3\nItemOrder=reverse\n"
         "[Destination1.Source0]\nType=0x1002\nShortName=Line\nName=Line In\nControls=volume 0 65535 25000\n"
         "[Destination1.Source1]\nType=0x1009\nShortName=Tuner\nName=TV Tuner\nControls=volume 0 65535 5000\n"
         "[Destination1.Source2]\nType=0x1003\nShortName=Mic\nName=Microphone\nControls=volume 0 31 7; mute 0\n";
}

// Every control of that card: (destination, source, control short name).
using Place = std::tuple<DWORD, int, std::string>;
inline const std::vector<Place>& TvCardMixerControls() {
  static const std::vector<Place> controls = {
      {0, -1, "Volume"}, {0, -1, "Mute"}, {0, 0, "Volume"}, {0, 0, "Mute"}, {0, 1, "Volume"}, {0, 1, "Mute"},
      {0, 2, "Volume"},  {0, 2, "Mute"},  {1, -1, "Volume"}, {1, -1, "Mute"}, {1, -1, "Mux"}, {1, 0, "Volume"},
      {1, 1, "Volume"},  {1, 2, "Volume"}, {1, 2, "Mute"}};
  return controls;
}

}  // namespace mixerfix
