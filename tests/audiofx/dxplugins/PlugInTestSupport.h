// What the plug-in host tests share: a catalogue from the installed test
// plug-ins or from named stand-ins, float wave files, and the outside
// programs (sox, ffmpeg) started with an argument vector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audiofx/dxplugins/PlugInBackend.h"

namespace plugintest {

// The installed plug-ins as the catalogue (once scanned per process).
void UseInstalledCatalogue();
// A catalogue of plug-ins that only have names (LADSPA stand-ins that never
// load): for sorting, folders and menus.
void UseNamedCatalogue(const std::vector<std::string>& names);
// The 0-based catalogue index of the plug-in with this name; -1 when absent.
int32_t CatalogueIndex(const std::string& name);

// A mono or stereo 32-bit float wave file and its values.
bool WriteFloatWave(const std::string& path, int32_t channels, int32_t rate, const std::vector<float>& values);
bool ReadFloatWave(const std::string& path, int32_t* channels, std::vector<float>* values);
// Runs the program (found on PATH) with the arguments, LADSPA_PATH set to
// the system folder; true when it ended with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace plugintest
