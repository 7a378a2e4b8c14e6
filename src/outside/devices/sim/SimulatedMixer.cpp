/*
 * Builds in-memory mixer devices from description files and offers them to the platform through a
 * registered source function. A listing scans the folder, and a file read before yields the same
 * object again, so its values and log last until the reset. The constructor fills the line
 * structure, and with it a table of values keyed by destination, source and control index; later
 * only the values and the log change, under the device's lock. The query functions at the end look
 * devices up by name, so a device must have been listed before they find it.
 */
#include "outside/devices/sim/SimulatedMixer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>

#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/media/Mixer.h"
#include "platform/win/Profile.h"

namespace {

std::string ReadText(const std::string& file, const std::string& section, const char* key,
                     const char* fallback = "") {
  char buffer[1024] = {};
  GetPrivateProfileString(section.c_str(), key, fallback, buffer, sizeof buffer, file.c_str());
  return buffer;
}

// Base 0 accepts hex such as 0x1002, and reads a leading zero as octal: "010" is 8. The fallback
// stands in for a missing or empty value; text that is no number gives 0.
LONG ReadNumber(const std::string& file, const std::string& section, const char* key, LONG fallback) {
  const std::string text = ReadText(file, section, key);
  return text.empty() ? fallback : static_cast<LONG>(std::strtol(text.c_str(), nullptr, 0));
}

struct ControlKind {
  const char* word;
  DWORD type;
  const char* shortName;
};
constexpr ControlKind kKinds[] = {
    {"volume", MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume"},
    {"fader", MIXERCONTROL_CONTROLTYPE_FADER, "Fader"},
    {"mute", MIXERCONTROL_CONTROLTYPE_MUTE, "Mute"},
    {"onoff", MIXERCONTROL_CONTROLTYPE_ONOFF, "Switch"},
    {"mux", MIXERCONTROL_CONTROLTYPE_MUX, "Mux"},
    {"select", MIXERCONTROL_CONTROLTYPE_SINGLESELECT, "Select"},
};

class SimulatedMixer : public JxMixerDevice {
 public:
  SimulatedMixer(const std::string& file) {
    name_ = ReadText(file, "Device", "FriendlyName", std::filesystem::path(file).stem().string().c_str());
    const LONG destinations = ReadNumber(file, "Device", "Destinations", 0);
    for (LONG d = 0; d < destinations; ++d) {
      const std::string section = "Destination" + std::to_string(d);
      JxMixerDestinationInfo destination;
      const LONG sources = ReadNumber(file, section, "Sources", 0);
      // Source lines are read with a source count of 0, so a list control on one of them gets no
      // items.
      for (LONG s = 0; s < sources; ++s)
        destination.sources.push_back(ReadLine(file, section + ".Source" + std::to_string(s), d, s, 0, false));
      destination.line = ReadLine(file, section, d, -1, static_cast<DWORD>(sources),
                                  ReadText(file, section, "ItemOrder") == "reverse");
      lines_.push_back(std::move(destination));
    }
  }

  std::string Name() const override { return name_; }
  std::vector<JxMixerDestinationInfo> Lines() override { return lines_; }

  bool ReadControl(DWORD destination, int source, DWORD control, std::vector<LONG>* values) override {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = values_.find({destination, source, control});
    if (it == values_.end()) return false;
    *values = it->second;
    return true;
  }

  // Stores the new values and logs them in one locked step. A key found in values_ was made
  // together with its line and control, so the unchecked lookups below stay in range. A refused
  // write leaves neither a new value nor a log entry.
  bool WriteControl(DWORD destination, int source, DWORD control, const std::vector<LONG>& values) override {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = values_.find({destination, source, control});
    if (it == values_.end() || broken_.count(it->first)) return false;
    it->second = values;
    const JxMixerLineInfo& line = LineOf(destination, source);
    log_.push_back({destination, source, line.shortName, line.controls[control].shortName, values});
    return true;
  }

  std::vector<SimulatedMixerWrite> Log() {
    std::lock_guard<std::mutex> guard(lock_);
    return log_;
  }

  // Where two controls of a line share a short name, the first one is answered.
  std::vector<LONG> Values(DWORD destination, int source, const std::string& control) {
    std::lock_guard<std::mutex> guard(lock_);
    if (destination >= lines_.size()) return {};
    // The cast keeps the comparison signed: source -1, the destination line, has to pass, and
    // unsigned it would be a huge number.
    if (source >= static_cast<int>(lines_[destination].sources.size())) return {};
    const JxMixerLineInfo& line = LineOf(destination, source);
    for (DWORD c = 0; c < line.controls.size(); ++c)
      if (line.controls[c].shortName == control) return values_[{destination, source, c}];
    return {};
  }

 private:
  using Key = std::tuple<DWORD, int, DWORD>;

  // Checks no range, so callers do that first. The reference stays valid because lines_ is left
  // alone after construction.
  const JxMixerLineInfo& LineOf(DWORD destination, int source) const {
    const JxMixerDestinationInfo& d = lines_[destination];
    return source < 0 ? d.line : d.sources[static_cast<size_t>(source)];
  }

  // Besides returning the line, this enters its controls in values_ and broken_. It takes no lock,
  // as the constructor alone calls it.
  JxMixerLineInfo ReadLine(const std::string& file, const std::string& section, LONG destination, LONG source,
                           DWORD sourceCount, bool reverseItems) {
    JxMixerLineInfo line;
    line.componentType = static_cast<DWORD>(ReadNumber(file, section, "Type", source < 0 ? 0 : 0x1000));
    line.shortName = ReadText(file, section, "ShortName");
    line.name = ReadText(file, section, "Name", line.shortName.c_str());
    // At least one channel, so that a control other than a list has a value.
    line.channels = static_cast<DWORD>(std::max<LONG>(1, ReadNumber(file, section, "Channels", 2)));
    std::stringstream list(ReadText(file, section, "Controls"));
    std::string item;
    while (std::getline(list, item, ';')) {
      std::stringstream words(item);
      std::string word;
      if (!(words >> word)) continue;
      const ControlKind* kind = nullptr;
      for (const ControlKind& k : kKinds)
        if (word == k.word) kind = &k;
      // Blank items and unknown kinds take no index, so the controls that remain are numbered
      // without gaps.
      if (!kind) continue;
      JxMixerControlInfo control;
      control.type = kind->type;
      control.shortName = kind->shortName;
      control.name = line.shortName + " " + kind->shortName;
      std::vector<LONG> numbers;
      bool broken = false;
      for (std::string token; words >> token;) {
        if (token == "broken") broken = true;
        else numbers.push_back(static_cast<LONG>(std::strtol(token.c_str(), nullptr, 0)));
      }
      // The last number is the value, and a range counts only with three or more: "volume 0 65535
      // 40000" on two channels gives the range 0 to 65535 and the values {40000, 40000}, while
      // "mute 0" keeps the default range.
      LONG value = numbers.empty() ? 0 : numbers.back();
      std::vector<LONG> values;
      // The top four bits of a control type are its class, and 7 is the list class, here mux and
      // select. With three sources in reverse order, "mux 0" gets the items {2, 1, 0} and the
      // values {0, 0, 1}: the flag follows the source, not the position.
      if ((kind->type & 0xF0000000) == 0x70000000) {
        // A list control lists its destination's sources.
        for (DWORD s = 0; s < sourceCount; ++s) control.itemSources.push_back(reverseItems ? sourceCount - 1 - s : s);
        for (DWORD s = 0; s < sourceCount; ++s) values.push_back(control.itemSources[s] == static_cast<DWORD>(value));
      } else {
        if (numbers.size() >= 3) {
          control.minimum = numbers[0];
          control.maximum = numbers[1];
        }
        values.assign(line.channels, value);
      }
      // The index is the number of controls so far, so the control must be appended after its key
      // is made.
      const Key key{static_cast<DWORD>(destination), static_cast<int>(source),
                    static_cast<DWORD>(line.controls.size())};
      values_[key] = values;
      if (broken) broken_.insert(key);
      line.controls.push_back(std::move(control));
    }
    return line;
  }

  std::string name_;
  std::vector<JxMixerDestinationInfo> lines_;
  // Guards values_ and log_; the other members are fixed once the constructor ends.
  std::mutex lock_;
  std::map<Key, std::vector<LONG>> values_;
  std::set<Key> broken_;  // controls whose writes fail
  std::vector<SimulatedMixerWrite> log_;
};

std::mutex g_lock;
// The devices read so far, by description file.
std::map<std::string, std::shared_ptr<SimulatedMixer>> g_mixers;

void AddSimulatedMixers(std::vector<std::shared_ptr<JxMixerDevice>>* devices) {
  const char* folder = std::getenv(kDeviceSimulationVariable);
  if (!folder || !*folder) return;
  // With the error code, a folder that can't be opened gives no files instead of an exception.
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".ini") files.push_back(entry.path().string());
  // Directory order is unspecified; sorting keeps the devices in the same order from one listing
  // to the next.
  std::sort(files.begin(), files.end());
  std::lock_guard<std::mutex> guard(g_lock);
  for (const std::string& file : files) {
    if (ReadText(file, "Device", "Category") != "mixer") continue;
    // The reference is the map's own slot, so a new device is remembered at once. Holding g_lock
    // while reading keeps two listings from building the same device twice.
    std::shared_ptr<SimulatedMixer>& mixer = g_mixers[file];
    if (!mixer) mixer = std::make_shared<SimulatedMixer>(file);
    devices->push_back(mixer);
  }
}

std::shared_ptr<SimulatedMixer> MixerNamed(const std::string& name) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (const auto& [file, mixer] : g_mixers)
    if (mixer->Name() == name) return mixer;
  return nullptr;
}

}  // namespace

void InstallSimulatedMixers() { JxAddMixerDeviceSource(AddSimulatedMixers); }

// A device that someone still holds lives on with its values, but the queries below no longer find
// it.
void ResetSimulatedMixers() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_mixers.clear();
}

std::vector<SimulatedMixerWrite> SimulatedMixerLog(const std::string& deviceName) {
  auto mixer = MixerNamed(deviceName);
  return mixer ? mixer->Log() : std::vector<SimulatedMixerWrite>{};
}

std::vector<LONG> SimulatedMixerValues(const std::string& deviceName, DWORD destination, int source,
                                       const std::string& control) {
  auto mixer = MixerNamed(deviceName);
  return mixer ? mixer->Values(destination, source, control) : std::vector<LONG>{};
}
