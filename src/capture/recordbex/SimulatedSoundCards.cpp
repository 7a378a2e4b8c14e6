/*
 * Turns the .ini descriptions of a folder into ALSA PCM definitions and a parallel list of device
 * names, then hands both to the wave-in layer in one call. Descriptions without a name, source or
 * existing sample file are skipped; when none remains, that layer is left untouched and the result
 * is 0.
 */
#include "capture/recordbex/SimulatedSoundCards.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/media/WaveIn.h"
#include "platform/win/Profile.h"

namespace {

std::string SscText(const std::string& file, const char* key) {
  char value[1024] = {};
  GetPrivateProfileString("WaveIn", key, "", value, sizeof value, file.c_str());
  return value;
}

}  // namespace

int InstallSimulatedSoundCards() {
  const char* folder = std::getenv(kDeviceSimulationVariable);
  return folder && *folder ? InstallSimulatedSoundCardsFrom(folder) : 0;
}

int InstallSimulatedSoundCardsFrom(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".ini") files.push_back(entry.path());
  // Directory iteration has no defined order; sorting keeps the device order and PCM numbers the
  // same from run to run.
  std::sort(files.begin(), files.end());
  std::string configuration;
  std::vector<JxWaveInDevice> devices;
  for (const fs::path& path : files) {
    const std::string file = path.string();
    const std::string name = SscText(file, "FriendlyName");
    const std::string source = SscText(file, "Source");
    if (name.empty() || source.empty()) continue;
    const fs::path samples = fs::absolute(path.parent_path() / source, error);
    // A name that would break the configuration's quoting describes no card.
    const std::string at = samples.string();
    if (!fs::is_regular_file(samples, error) || at.find_first_of("\"\\") != std::string::npos) continue;
    // The number counts accepted cards, so skipped descriptions leave no gap: with the second of
    // three skipped, the names are jxsoundcard0 and jxsoundcard1.
    const std::string pcm = "jxsoundcard" + std::to_string(devices.size());
    configuration += "pcm." + pcm + " { type file slave.pcm { type null } file \"/dev/null\" infile \"" + at +
                     "\" format \"raw\" }\n";
    devices.push_back({name, pcm});
  }
  if (!devices.empty()) JxWaveInUseConfiguration(configuration, devices, true);
  return static_cast<int>(devices.size());
}
