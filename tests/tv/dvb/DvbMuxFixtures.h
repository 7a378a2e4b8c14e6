// Three transponders made by ffmpeg for the simulated transport-stream
// tuner, and the device INI that puts them on the air.
//
// mux1 (provider "Network A"): 101 "One" and 102 "Two" (video and sound),
//      103 "Radio Three" (sound only); the EIT present/following and schedule
//      of 101 (DvbFixtureStream's events), a TOT and a network table laid in.
// mux2 (provider "Network A"): 201 "Four", 202 "Five".
// mux3 (provider "Network B"): 301 "Six", 302 "Seven".
#pragma once

#include <string>
#include <vector>

namespace dvbfix {

// The path of a transponder file ("mux1.ts" …), made once per process;
// empty when ffmpeg failed.
std::string MuxFile(int number, double seconds = 6);

struct SimTransponder {
  int system = 3;
  unsigned frequency = 0;  // kHz
  std::string source;      // a path
  int input = 0;
  bool lock = true;
  int strength = 80, quality = 70;
};

// A folder with one DVB device INI ("<name>.ini"); the folder is made
// below `parent`.
std::string WriteSimulatedDvbDevice(const std::string& parent, const std::string& name, const std::string& systems,
                                    const std::vector<SimTransponder>& transponders, double speed = 4,
                                    bool loop = true);

}  // namespace dvbfix
