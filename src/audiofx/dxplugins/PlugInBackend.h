// The installed plug-ins themselves: the two Linux plug-in standards behind
// one small interface. A scan finds the LV2 plug-ins of the lilv world and
// the LADSPA plug-ins of the libraries in $LADSPA_PATH that take audio in
// and give audio out over control ports only; an instance processes planar
// float blocks and keeps its state as bytes: the LV2 state of a plug-in that
// has the state interface, else its control port values in a small record
// of our own ("JXPV", count, then index and value per port). Plug-ins run in
// the program's process, unisolated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/Guid.h"

namespace dxp {

enum class PlugInStandard { Ladspa, Lv2 };

struct ControlPortInfo {
  uint32_t index = 0;  // the plug-in's port number
  std::string symbol;
  std::string name;
  float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
};

struct PlugInDescription {
  PlugInStandard standard = PlugInStandard::Ladspa;
  std::string name;
  std::string uri;      // the LV2 URI, or "ladspa:" and the unique id
  std::string library;  // LADSPA: the library's path
  uint32_t ladspaIndex = 0;
  int32_t audioInputs = 0, audioOutputs = 0;
  std::vector<ControlPortInfo> controls;
  bool hasStateInterface = false;
  CLSID clsid{};
};

// The 16-byte class identifier of a plug-in: the name-based (SHA-1) UUID of
// its URI in the URL name space, in the GUID's field layout.
CLSID PlugInClassId(const std::string& uri);

// Every usable installed plug-in, LV2 first (in the world's order), then the
// LADSPA libraries by path and their plug-ins by index.
std::vector<PlugInDescription> ScanInstalledPlugIns();

// The LADSPA folders searched: $LADSPA_PATH (colon separated), else the
// system's folders.
std::vector<std::string> LadspaFolders();

class PlugInInstance {
 public:
  // Instantiated and activated at the rate; null when the plug-in refuses.
  static std::unique_ptr<PlugInInstance> Create(const PlugInDescription& description, double sampleRate);
  ~PlugInInstance();
  PlugInInstance(const PlugInInstance&) = delete;
  PlugInInstance& operator=(const PlugInInstance&) = delete;

  const PlugInDescription& Description() const { return description_; }
  int32_t Inputs() const { return description_.audioInputs; }
  int32_t Outputs() const { return description_.audioOutputs; }
  // `frames` frames of each input channel into each output channel (the
  // buffers must not overlap).
  void Run(const float* const* inputs, float* const* outputs, uint32_t frames);

  int32_t ControlCount() const { return static_cast<int32_t>(controls_.size()); }
  float Control(int32_t i) const { return controls_[static_cast<size_t>(i)]; }
  void SetControl(int32_t i, float value);
  // By symbol (LV2) or port name (LADSPA); false when there is none.
  bool SetControlByName(const std::string& name, float value);

  // The state as bytes (its real size now) and back.
  std::vector<uint8_t> SaveState() const;
  bool LoadState(const uint8_t* data, size_t size);

  // The plug-in's presets (LV2 presets; LADSPA has none).
  std::vector<std::string> PresetNames() const;
  bool SelectPreset(int32_t index);

  struct Impl;

 private:
  explicit PlugInInstance(const PlugInDescription& description);
  PlugInDescription description_;
  std::vector<float> controls_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dxp
