/*
 * Finds the installed LV2 and LADSPA plug-ins, describes both in one common form and runs an
 * instance of either behind one interface. ScanInstalledPlugIns makes the descriptions;
 * PlugInInstance::Create takes one, opens the plug-in and ties its control inputs to the floats in
 * controls_. SetControl, LoadState and the presets write those floats, and the plug-in reads them
 * during Run. LV2 lookups, instantiation and state work share one lilv world, whose mutex the
 * calling method takes; the state callbacks run with it already held. State is saved as LV2 text
 * where the plug-in offers it, otherwise as a small binary record, and LoadState tells the two
 * apart by the first four bytes.
 */
#include "audiofx/dxplugins/PlugInBackend.h"

#include <dirent.h>
#include <dlfcn.h>
#include <ladspa.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <sha1.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

#include "audiofx/dxplugins/PlugInLog.h"

namespace dxp {
namespace {

// URIs to numbers, for the plug-ins (and the state) that need the map.
class UridMap {
 public:
  // The number is the string's position in uris_ plus one, so the first URI gets 1 and 0 stays
  // free, which LV2 reserves for "no URID". Lookup and insertion happen under one lock, otherwise
  // two threads could give the same URI two numbers. This mutex is separate from the world's, so
  // the state callbacks can map URIs while the world's mutex is held.
  LV2_URID Map(const char* uri) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = ids_.find(uri);
    if (it != ids_.end()) return it->second;
    uris_.emplace_back(uri);
    const auto id = static_cast<LV2_URID>(uris_.size());
    ids_.emplace(uris_.back(), id);
    return id;
  }
  // Reverses Map: id 1 reads uris_[0]. Zero and numbers not handed out yet give null.
  const char* Unmap(LV2_URID id) {
    std::lock_guard<std::mutex> lock(mutex_);
    return id >= 1 && id <= uris_.size() ? uris_[id - 1].c_str() : nullptr;
  }
  // The C callbacks get the object back through the handle, which is this; the UridMap therefore
  // has to stay at one address for as long as a plug-in holds the feature.
  LV2_URID_Map map{this, [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->Map(uri); }};
  LV2_URID_Unmap unmap{this, [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*>(h)->Unmap(id); }};
  LV2_Feature mapFeature{LV2_URID__map, &map};
  LV2_Feature unmapFeature{LV2_URID__unmap, &unmap};
  // LV2 expects the feature list to end in a null pointer.
  const LV2_Feature* features[3] = {&mapFeature, &unmapFeature, nullptr};

 private:
  std::mutex mutex_;
  std::vector<std::string> uris_;
  std::unordered_map<std::string, LV2_URID> ids_;
};

// The one lilv world of the program run, loaded on first use.
struct Lv2World {
  LilvWorld* world = nullptr;
  UridMap urids;
  LilvNode* audioPort = nullptr;
  LilvNode* controlPort = nullptr;
  LilvNode* inputPort = nullptr;
  LilvNode* outputPort = nullptr;
  LilvNode* connectionOptional = nullptr;
  LilvNode* stateInterface = nullptr;
  LilvNode* preset = nullptr;
  LilvNode* label = nullptr;
  // Guards the lilv world, which is not thread-safe by itself. Not recursive: code that runs under
  // it, such as Find, SortedPresets and the port callbacks, must not lock it again.
  std::mutex mutex;
  Lv2World() {
    world = lilv_world_new();
    // Reads the data of the installed bundles, so the first call of World() can take noticeably
    // longer than later ones.
    lilv_world_load_all(world);
    audioPort = lilv_new_uri(world, LV2_CORE__AudioPort);
    controlPort = lilv_new_uri(world, LV2_CORE__ControlPort);
    inputPort = lilv_new_uri(world, LV2_CORE__InputPort);
    outputPort = lilv_new_uri(world, LV2_CORE__OutputPort);
    connectionOptional = lilv_new_uri(world, LV2_CORE__connectionOptional);
    stateInterface = lilv_new_uri(world, LV2_STATE__interface);
    preset = lilv_new_uri(world, LV2_PRESETS__Preset);
    label = lilv_new_uri(world, "http://www.w3.org/2000/01/rdf-schema#label");
  }
  ~Lv2World() {
    for (LilvNode* n : {audioPort, controlPort, inputPort, outputPort, connectionOptional, stateInterface, preset, label})
      lilv_node_free(n);
    lilv_world_free(world);
  }
  // The caller holds the mutex. The node serves only as the search key and is freed here; the
  // plug-in returned belongs to the world and must not be freed. Null when no installed plug-in
  // has the URI.
  const LilvPlugin* Find(const std::string& uri) {
    LilvNode* node = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    return plugin;
  }
};

// Kept for the whole process and never freed: at exit a chain, a scan or a
// plug-in instance on another thread may still hold the world's nodes, and
// freeing the store under them corrupts the heap.
Lv2World& World() {
  static Lv2World* world = new Lv2World;
  return *world;
}

// LADSPA libraries stay open for the program run.
const LADSPA_Descriptor* LadspaDescriptor(const std::string& library, uint32_t index) {
  static std::mutex mutex;
  static std::map<std::string, void*> handles;
  std::lock_guard<std::mutex> lock(mutex);
  // A reference into the map, so the dlopen result below is stored by the assignment itself. A
  // failed load leaves null there, and the next call for the same library tries again.
  void*& handle = handles[library];
  if (!handle) {
    WritePlugInLog("filter CoGetClassObject");
    // RTLD_NOW makes a library with unresolved symbols fail here rather than in the middle of a
    // later call. RTLD_LOCAL keeps its symbols from being used to resolve those of other
    // libraries.
    handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    WritePlugInLogResult(handle != nullptr);
    if (!handle) return nullptr;
  }
  // A shared object without this entry point is not a LADSPA library and yields null, as does an
  // index past its last plug-in. The scan relies on that null to end its loop.
  auto entry = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(handle, "ladspa_descriptor"));
  return entry ? entry(index) : nullptr;
}

// Derives a control's default from its hints and hands back its limits. A missing lower bound
// counts as 0 and a missing upper bound as the larger of lo and 1, but only for placing the
// default: a port bounded below by 5 alone gets lo 5 and hi 5, while *maximum stays the largest
// float.
float LadspaDefault(const LADSPA_PortRangeHint& hint, float* minimum, float* maximum) {
  const LADSPA_PortRangeHintDescriptor d = hint.HintDescriptor;
  float lo = LADSPA_IS_HINT_BOUNDED_BELOW(d) ? hint.LowerBound : 0.0f;
  float hi = LADSPA_IS_HINT_BOUNDED_ABOVE(d) ? hint.UpperBound : std::max(lo, 1.0f);
  // Such bounds are fractions of the sample rate: an upper bound of 0.5 becomes 22050.
  if (LADSPA_IS_HINT_SAMPLE_RATE(d)) {
    lo *= 44100.0f;
    hi *= 44100.0f;
  }
  // An open end limits nothing; lo and hi still place the default.
  *minimum = LADSPA_IS_HINT_BOUNDED_BELOW(d) ? lo : -std::numeric_limits<float>::max();
  *maximum = LADSPA_IS_HINT_BOUNDED_ABOVE(d) ? hi : std::numeric_limits<float>::max();
  // Logarithms need positive ends, so a logarithmic port that starts at 0 is interpolated linearly
  // instead.
  const bool logarithmic = LADSPA_IS_HINT_LOGARITHMIC(d) && lo > 0 && hi > 0;
  auto between = [&](float w) {
    // With bounds 20 and 20000 the middle is about 632 on the logarithmic scale and 10010 on the
    // linear one; the low default, at weight 0.25, is about 112 and 5015.
    return logarithmic ? std::exp(std::log(lo) * (1 - w) + std::log(hi) * w) : lo * (1 - w) + hi * w;
  };
  if (LADSPA_IS_HINT_DEFAULT_MINIMUM(d)) return lo;
  if (LADSPA_IS_HINT_DEFAULT_LOW(d)) return between(0.25f);
  if (LADSPA_IS_HINT_DEFAULT_MIDDLE(d)) return between(0.5f);
  if (LADSPA_IS_HINT_DEFAULT_HIGH(d)) return between(0.75f);
  if (LADSPA_IS_HINT_DEFAULT_MAXIMUM(d)) return hi;
  if (LADSPA_IS_HINT_DEFAULT_0(d)) return 0.0f;
  if (LADSPA_IS_HINT_DEFAULT_1(d)) return 1.0f;
  if (LADSPA_IS_HINT_DEFAULT_100(d)) return 100.0f;
  if (LADSPA_IS_HINT_DEFAULT_440(d)) return 440.0f;
  // Without a default hint the value is 0, moved into the range if it lies outside: -1 to 1 gives
  // 0, 20 to 20000 gives 20.
  return std::clamp(0.0f, lo, hi);
}

// Fills *out only on success. A plug-in is turned down when a port is neither audio nor control,
// when it lacks an audio input or output, or when it has no name.
bool DescribeLadspa(const LADSPA_Descriptor* d, const std::string& library, uint32_t index, PlugInDescription* out) {
  PlugInDescription p;
  p.standard = PlugInStandard::Ladspa;
  p.name = d->Name ? d->Name : "";
  // This form of the URI is compared again in PlugInInstance::Create, and the class id is hashed
  // from it, so changing it changes the identity of each LADSPA plug-in.
  p.uri = "ladspa:" + std::to_string(d->UniqueID);
  p.library = library;
  p.ladspaIndex = index;
  for (unsigned long i = 0; i < d->PortCount; ++i) {
    const LADSPA_PortDescriptor port = d->PortDescriptors[i];
    if (LADSPA_IS_PORT_AUDIO(port)) {
      (LADSPA_IS_PORT_INPUT(port) ? p.audioInputs : p.audioOutputs) += 1;
    } else if (LADSPA_IS_PORT_CONTROL(port)) {
      if (!LADSPA_IS_PORT_INPUT(port)) continue;  // outputs are read into scratch values
      ControlPortInfo c;
      // The port number, not the position in p.controls: audio ports and control outputs are
      // counted too. Connecting and the saved port record both go by this number.
      c.index = static_cast<uint32_t>(i);
      c.name = d->PortNames[i] ? d->PortNames[i] : "";
      // LADSPA ports have no separate symbol, so the name does for both and SetControlByName works
      // alike for the two standards.
      c.symbol = c.name;
      c.defaultValue = LadspaDefault(d->PortRangeHints[i], &c.minimum, &c.maximum);
      p.controls.push_back(c);
    } else {
      return false;
    }
  }
  if (p.audioInputs < 1 || p.audioOutputs < 1 || p.name.empty()) return false;
  p.clsid = PlugInClassId(p.uri);
  *out = std::move(p);
  return true;
}

// The LV2 counterpart of DescribeLadspa, called with the world's mutex held. It also leaves *out
// untouched when the plug-in cannot be hosted.
bool DescribeLv2(Lv2World& w, const LilvPlugin* plugin, PlugInDescription* out) {
  PlugInDescription p;
  p.standard = PlugInStandard::Lv2;
  p.uri = lilv_node_as_uri(lilv_plugin_get_uri(plugin));
  LilvNode* name = lilv_plugin_get_name(plugin);
  p.name = name ? lilv_node_as_string(name) : p.uri;
  lilv_node_free(name);
  // Only the URID map is offered to plug-ins.
  LilvNodes* required = lilv_plugin_get_required_features(plugin);
  bool usable = true;
  LILV_FOREACH(nodes, i, required) {
    const char* feature = lilv_node_as_uri(lilv_nodes_get(required, i));
    if (std::strcmp(feature, LV2_URID__map) != 0 && std::strcmp(feature, LV2_URID__unmap) != 0) usable = false;
  }
  lilv_nodes_free(required);
  if (!usable) return false;
  const uint32_t ports = lilv_plugin_get_num_ports(plugin);
  std::vector<float> mins(ports), maxs(ports), defs(ports);
  // Limits and defaults that the plug-in does not declare come back as NaN, which the isnan tests
  // below replace: a port with none of the three gets 0 to 1 with default 0.
  lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
  for (uint32_t i = 0; i < ports; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
    const bool input = lilv_port_is_a(plugin, port, w.inputPort);
    if (lilv_port_is_a(plugin, port, w.audioPort)) {
      (input ? p.audioInputs : p.audioOutputs) += 1;
    } else if (lilv_port_is_a(plugin, port, w.controlPort)) {
      if (!input) continue;
      ControlPortInfo c;
      c.index = i;
      c.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
      LilvNode* portName = lilv_port_get_name(plugin, port);
      c.name = portName ? lilv_node_as_string(portName) : c.symbol;
      lilv_node_free(portName);
      c.minimum = std::isnan(mins[i]) ? 0.0f : mins[i];
      c.maximum = std::isnan(maxs[i]) ? 1.0f : maxs[i];
      c.defaultValue = std::isnan(defs[i]) ? c.minimum : defs[i];
      p.controls.push_back(c);
    } else if (!lilv_port_has_property(plugin, port, w.connectionOptional)) {
      return false;  // atom, event or CV ports the host does not feed
    }
  }
  if (p.audioInputs < 1 || p.audioOutputs < 1) return false;
  // Decides whether SaveState asks the plug-in for its own state or writes the port record.
  p.hasStateInterface = lilv_plugin_has_extension_data(plugin, w.stateInterface);
  p.clsid = PlugInClassId(p.uri);
  *out = std::move(p);
  return true;
}

// The first four bytes of the port record, by which LoadState recognises it. Changing them makes
// records saved earlier unreadable.
constexpr char kPortRecordMagic[4] = {'J', 'X', 'P', 'V'};

// Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01, and
// GetU32 reassembles it.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

// Makes a name-based UUID of version 5: the SHA-1 of the name space bytes followed by the URI, cut
// to 16 of its 20 bytes. The same URI gives the same id in every run and on every machine, so an
// id can be recomputed instead of stored.
CLSID PlugInClassId(const std::string& uri) {
  // The URL name space {6ba7b811-9dad-11d1-80b4-00c04fd430c8}.
  static const uint8_t kNamespace[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                         0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  SHA1_CTX context;
  SHA1Init(&context);
  SHA1Update(&context, kNamespace, sizeof kNamespace);
  SHA1Update(&context, reinterpret_cast<const uint8_t*>(uri.data()), uri.size());
  uint8_t digest[SHA1_DIGEST_LENGTH];
  SHA1Final(digest, &context);
  // The high four bits of byte 6 hold the version, 5, and the top two bits of byte 8 the variant,
  // binary 10: 0xAB becomes 0x5B, and 0xC7 becomes 0x87.
  digest[6] = static_cast<uint8_t>((digest[6] & 0x0F) | 0x50);
  digest[8] = static_cast<uint8_t>((digest[8] & 0x3F) | 0x80);
  CLSID id{};
  // The digest is in network order, so the first three fields are assembled by shifts. A plain
  // memcpy would swap their bytes on a little-endian machine and give a different id.
  id.Data1 = uint32_t{digest[0]} << 24 | uint32_t{digest[1]} << 16 | uint32_t{digest[2]} << 8 | digest[3];
  id.Data2 = static_cast<WORD>(digest[4] << 8 | digest[5]);
  id.Data3 = static_cast<WORD>(digest[6] << 8 | digest[7]);
  std::memcpy(id.Data4, digest + 8, 8);
  return id;
}

// A set and non-empty LADSPA_PATH replaces the built-in list rather than adding to it. Empty parts
// and repeats are dropped while the order is kept: "/a::/b:/a" gives /a and /b.
std::vector<std::string> LadspaFolders() {
  std::string path;
  if (const char* set = std::getenv("LADSPA_PATH"); set && *set) {
    path = set;
  } else {
    path = "/usr/lib/ladspa:/usr/local/lib/ladspa:/usr/lib/x86_64-linux-gnu/ladspa";
  }
  std::vector<std::string> folders;
  size_t start = 0;
  // With a trailing colon start equals the size; substr still accepts that and returns an empty
  // string, which is skipped before the loop ends.
  while (start <= path.size()) {
    const size_t end = path.find(':', start);
    std::string folder = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return folders;
}

// Lists the LV2 plug-ins first, then the LADSPA ones folder by folder. Plug-ins that the Describe
// functions turn down are left out, and a folder that cannot be opened adds nothing.
std::vector<PlugInDescription> ScanInstalledPlugIns() {
  std::vector<PlugInDescription> found;
  {
    Lv2World& w = World();
    // Held only for the LV2 half; the block ends before the LADSPA libraries are opened, which
    // have their own lock.
    std::lock_guard<std::mutex> lock(w.mutex);
    const LilvPlugins* plugins = lilv_world_get_all_plugins(w.world);
    LILV_FOREACH(plugins, i, plugins) {
      PlugInDescription p;
      if (DescribeLv2(w, lilv_plugins_get(plugins, i), &p)) found.push_back(std::move(p));
    }
  }
  for (const std::string& folder : LadspaFolders()) {
    std::vector<std::string> libraries;
    if (DIR* dir = opendir(folder.c_str())) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) libraries.push_back(folder + "/" + name);
      }
      closedir(dir);
    }
    // readdir returns names in no particular order; sorting keeps the result the same from one
    // scan to the next.
    std::sort(libraries.begin(), libraries.end());
    for (const std::string& library : libraries) {
      // One library can hold several plug-ins, numbered from 0 without gaps. The index is kept in
      // the description because Create needs it to find the same one.
      for (uint32_t index = 0;; ++index) {
        const LADSPA_Descriptor* d = LadspaDescriptor(library, index);
        if (!d) break;
        PlugInDescription p;
        if (DescribeLadspa(d, library, index, &p)) found.push_back(std::move(p));
      }
    }
  }
  return found;
}

// Either ladspa and handle are set, or plugin and lv2; the methods choose their branch by which
// pointers are not null. controlPorts is filled for LV2 only.
struct PlugInInstance::Impl {
  const LADSPA_Descriptor* ladspa = nullptr;
  LADSPA_Handle handle = nullptr;
  LilvInstance* lv2 = nullptr;
  const LilvPlugin* plugin = nullptr;
  std::vector<uint32_t> audioIn, audioOut;  // port numbers
  std::vector<float> scratch;               // unconnected control outputs
  std::vector<float*> controlPorts;         // per port: where its value lives, or null
};

PlugInInstance::PlugInInstance(const PlugInDescription& description)
    : description_(description), impl_(std::make_unique<Impl>()) {}

// Builds a ready, activated instance or returns null. On an early return the destructor runs on
// the half-built object and skips what is still null.
std::unique_ptr<PlugInInstance> PlugInInstance::Create(const PlugInDescription& description, double sampleRate) {
  std::unique_ptr<PlugInInstance> self(new PlugInInstance(description));
  Impl& impl = *self->impl_;
  // The plug-in is given the addresses of these elements below, so controls_ must not grow, shrink
  // or be reassigned once the ports are connected.
  self->controls_.reserve(description.controls.size());
  for (const ControlPortInfo& c : description.controls) self->controls_.push_back(c.defaultValue);
  if (description.standard == PlugInStandard::Ladspa) {
    impl.ladspa = LadspaDescriptor(description.library, description.ladspaIndex);
    // The library may have changed since it was described; another plug-in at the same index is
    // refused rather than run with the wrong port list.
    if (!impl.ladspa || ("ladspa:" + std::to_string(impl.ladspa->UniqueID)) != description.uri) return nullptr;
    WritePlugInLog("filter instanciation");
    impl.handle = impl.ladspa->instantiate(impl.ladspa, static_cast<unsigned long>(sampleRate));
    WritePlugInLogResult(impl.handle != nullptr);
    if (!impl.handle) return nullptr;
    const unsigned long ports = impl.ladspa->PortCount;
    impl.scratch.assign(ports, 0.0f);
    for (unsigned long i = 0; i < ports; ++i) {
      const LADSPA_PortDescriptor port = impl.ladspa->PortDescriptors[i];
      if (LADSPA_IS_PORT_AUDIO(port)) {
        (LADSPA_IS_PORT_INPUT(port) ? impl.audioIn : impl.audioOut).push_back(static_cast<uint32_t>(i));
      } else {
        // First each port that is not audio gets a scratch float, then the loop below reconnects
        // the control inputs to controls_. What remains on scratch is the control outputs, which
        // the plug-in needs somewhere to write.
        impl.ladspa->connect_port(impl.handle, i, &impl.scratch[i]);
      }
    }
    for (size_t c = 0; c < description.controls.size(); ++c)
      impl.ladspa->connect_port(impl.handle, description.controls[c].index, &self->controls_[c]);
    // LADSPA allows this function pointer to be null, as it does deactivate.
    if (impl.ladspa->activate) impl.ladspa->activate(impl.handle);
    return self;
  }
  Lv2World& w = World();
  std::lock_guard<std::mutex> lock(w.mutex);
  impl.plugin = w.Find(description.uri);
  if (!impl.plugin) return nullptr;
  WritePlugInLog("filter instanciation");
  impl.lv2 = lilv_plugin_instantiate(impl.plugin, sampleRate, w.urids.features);
  WritePlugInLogResult(impl.lv2 != nullptr);
  if (!impl.lv2) return nullptr;
  const uint32_t ports = lilv_plugin_get_num_ports(impl.plugin);
  impl.scratch.assign(ports, 0.0f);
  impl.controlPorts.assign(ports, nullptr);
  for (uint32_t i = 0; i < ports; ++i) {
    const LilvPort* port = lilv_plugin_get_port_by_index(impl.plugin, i);
    if (lilv_port_is_a(impl.plugin, port, w.audioPort)) {
      (lilv_port_is_a(impl.plugin, port, w.inputPort) ? impl.audioIn : impl.audioOut).push_back(i);
    } else if (lilv_port_is_a(impl.plugin, port, w.controlPort)) {
      lilv_instance_connect_port(impl.lv2, i, &impl.scratch[i]);
    } else {
      lilv_instance_connect_port(impl.lv2, i, nullptr);
    }
  }
  for (size_t c = 0; c < description.controls.size(); ++c) {
    lilv_instance_connect_port(impl.lv2, description.controls[c].index, &self->controls_[c]);
    // Only control inputs get an entry. Outputs stay null, which is how the state callbacks know
    // to leave them alone.
    impl.controlPorts[description.controls[c].index] = &self->controls_[c];
  }
  lilv_instance_activate(impl.lv2);
  return self;
}

// Deactivates before freeing, as both standards ask. The LADSPA library and the lilv world are
// left loaded, as other instances may be using them.
PlugInInstance::~PlugInInstance() {
  if (impl_->handle) {
    if (impl_->ladspa->deactivate) impl_->ladspa->deactivate(impl_->handle);
    impl_->ladspa->cleanup(impl_->handle);
  }
  if (impl_->lv2) {
    lilv_instance_deactivate(impl_->lv2);
    lilv_instance_free(impl_->lv2);
  }
}

// The audio ports are connected anew on each call, so the caller may pass different buffers every
// time. inputs and outputs need at least as many pointers as the plug-in has audio ports of that
// direction, in port order, each with room for the given number of frames. The world's mutex is
// not taken, so a scan or a preset search does not hold up processing.
void PlugInInstance::Run(const float* const* inputs, float* const* outputs, uint32_t frames) {
  Impl& impl = *impl_;
  if (impl.handle) {
    for (size_t i = 0; i < impl.audioIn.size(); ++i)
      impl.ladspa->connect_port(impl.handle, impl.audioIn[i], const_cast<float*>(inputs[i]));
    for (size_t i = 0; i < impl.audioOut.size(); ++i) impl.ladspa->connect_port(impl.handle, impl.audioOut[i], outputs[i]);
    impl.ladspa->run(impl.handle, frames);
  } else if (impl.lv2) {
    for (size_t i = 0; i < impl.audioIn.size(); ++i)
      lilv_instance_connect_port(impl.lv2, impl.audioIn[i], const_cast<float*>(inputs[i]));
    for (size_t i = 0; i < impl.audioOut.size(); ++i) lilv_instance_connect_port(impl.lv2, impl.audioOut[i], outputs[i]);
    lilv_instance_run(impl.lv2, frames);
  }
}

void PlugInInstance::SetControl(int32_t i, float value) {
  if (i < 0 || i >= ControlCount()) return;
  const ControlPortInfo& c = description_.controls[static_cast<size_t>(i)];
  // Writes into the float the plug-in is connected to, so the next Run uses it without further
  // calls. With limits 0 and 1 a value of 1.5 is stored as 1; when the maximum is not above the
  // minimum the range says nothing and the value is taken as it is.
  controls_[static_cast<size_t>(i)] = c.maximum > c.minimum ? std::clamp(value, c.minimum, c.maximum) : value;
}

// The first control whose symbol or name matches exactly wins. True means that the control was
// found, even if SetControl then limited the value.
bool PlugInInstance::SetControlByName(const std::string& name, float value) {
  for (int32_t i = 0; i < ControlCount(); ++i) {
    const ControlPortInfo& c = description_.controls[static_cast<size_t>(i)];
    if (c.symbol == name || c.name == name) {
      SetControl(i, value);
      return true;
    }
  }
  return false;
}

namespace {

// What the two port callbacks get as their data pointer. It lives on the stack of the calling
// method, which is enough because lilv calls them before the save or restore call returns.
struct PortAccess {
  PlugInInstance::Impl* impl;
  Lv2World* world;
};

// lilv calls this for the ports while a state is being made. Null, for an unknown symbol or a port
// without an entry in controlPorts, leaves that port's value out.
const void* GetPortValue(const char* symbol, void* data, uint32_t* size, uint32_t* type) {
  auto* access = static_cast<PortAccess*>(data);
  Lv2World& w = *access->world;
  LilvNode* node = lilv_new_string(w.world, symbol);
  const LilvPort* port = lilv_plugin_get_port_by_symbol(access->impl->plugin, node);
  lilv_node_free(node);
  if (!port) return nullptr;
  const float* value = access->impl->controlPorts[lilv_port_get_index(access->impl->plugin, port)];
  if (!value) return nullptr;
  *size = sizeof(float);
  *type = w.urids.Map("http://lv2plug.in/ns/ext/atom#Float");
  return value;
}

// The opposite of GetPortValue, called while a state or a preset is restored. Values that are not
// a 4-byte atom Float, and symbols the plug-in does not have, are ignored.
void SetPortValue(const char* symbol, void* data, const void* value, uint32_t size, uint32_t type) {
  auto* access = static_cast<PortAccess*>(data);
  Lv2World& w = *access->world;
  if (size != sizeof(float) || type != w.urids.Map("http://lv2plug.in/ns/ext/atom#Float")) return;
  LilvNode* node = lilv_new_string(w.world, symbol);
  const LilvPort* port = lilv_plugin_get_port_by_symbol(access->impl->plugin, node);
  lilv_node_free(node);
  if (!port) return;
  if (float* target = access->impl->controlPorts[lilv_port_get_index(access->impl->plugin, port)])
    std::memcpy(target, value, sizeof(float));
}

constexpr char kStateUri[] = "urn:jxstudio:plugin-state";

}  // namespace

// Returns the plug-in's own state as Turtle text, or else the port record: the four magic bytes, a
// count, then a port number and the value's bits for each control. Three controls make 8 + 3 * 8 =
// 32 bytes.
std::vector<uint8_t> PlugInInstance::SaveState() const {
  std::vector<uint8_t> bytes;
  if (impl_->lv2 && description_.hasStateInterface) {
    Lv2World& w = World();
    std::lock_guard<std::mutex> lock(w.mutex);
    PortAccess access{impl_.get(), &w};
    LilvState* state = lilv_state_new_from_instance(impl_->plugin, impl_->lv2, &w.urids.map, nullptr, nullptr, nullptr,
                                                    nullptr, &GetPortValue, &access,
                                                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    if (state) {
      char* text = lilv_state_to_string(w.world, &w.urids.map, &w.urids.unmap, state, kStateUri, nullptr);
      if (text) {
        bytes.assign(text, text + std::strlen(text));
        lilv_free(text);
      }
      lilv_state_free(state);
    }
    // If lilv yields no text, the port record below is written after all, so the control values
    // are still saved.
    if (!bytes.empty()) return bytes;
  }
  bytes.insert(bytes.end(), kPortRecordMagic, kPortRecordMagic + 4);
  PutU32(&bytes, static_cast<uint32_t>(controls_.size()));
  for (size_t i = 0; i < controls_.size(); ++i) {
    PutU32(&bytes, description_.controls[i].index);
    uint32_t bits;
    // The bits are copied, not converted, so the value returns exactly: 1.0 is 0x3F800000 and is
    // stored as 00 00 80 3F.
    std::memcpy(&bits, &controls_[i], 4);
    PutU32(&bytes, bits);
  }
  return bytes;
}

// The magic is tested before the kind of plug-in, because SaveState also writes the port record
// for LV2 plug-ins without a state interface. Text is accepted by LV2 instances only. False means
// that nothing was restored.
bool PlugInInstance::LoadState(const uint8_t* data, size_t size) {
  if (!data) return false;
  if (size >= 8 && std::memcmp(data, kPortRecordMagic, 4) == 0) {
    const uint32_t count = GetU32(data + 4);
    // Dividing the size instead of multiplying the count keeps a huge count from overflowing. A
    // 32-byte record has room for (32 - 8) / 8 = 3 entries, so a count of 4 is refused before any
    // control changes.
    if (count > (size - 8) / 8) return false;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t index = GetU32(data + 8 + 8 * k);
      const uint32_t bits = GetU32(data + 12 + 8 * k);
      float value;
      std::memcpy(&value, &bits, 4);
      // Entries are matched by port number, not by position. Ports the plug-in does not have are
      // passed over, and controls the record does not mention keep their value.
      for (size_t i = 0; i < controls_.size(); ++i)
        if (description_.controls[i].index == index) controls_[i] = value;
    }
    return true;
  }
  if (!impl_->lv2) return false;
  // The LV2 state's text, which need not end in a zero inside the record.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  Lv2World& w = World();
  std::lock_guard<std::mutex> lock(w.mutex);
  LilvState* state = lilv_state_new_from_string(w.world, &w.urids.map, text.c_str());
  if (!state) return false;
  PortAccess access{impl_.get(), &w};
  // Port values arrive through SetPortValue and so land in controls_; the rest of the state goes
  // to the plug-in's state interface, if it has one.
  lilv_state_restore(state, impl_->lv2, &SetPortValue, &access, 0, nullptr);
  lilv_state_free(state);
  return true;
}

namespace {

struct PresetEntry {
  std::string label;
  std::string uri;
};

// The plug-in's presets sorted by their labels (then their URIs), the same
// order for the list and for the choice; the world's own order changes as
// their files are loaded. The world's lock is held by the caller.
std::vector<PresetEntry> SortedPresets(Lv2World& w, const LilvPlugin* plugin) {
  std::vector<PresetEntry> entries;
  LilvNodes* presets = lilv_plugin_get_related(plugin, w.preset);
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    // A preset's label usually stands in a file of its own, which must be loaded before the search
    // below can find it. SelectPreset depends on this too, as lilv makes a state only from data
    // already in the world.
    lilv_world_load_resource(w.world, preset);
    PresetEntry entry;
    entry.uri = lilv_node_as_uri(preset);
    LilvNodes* labels = lilv_world_find_nodes(w.world, preset, w.label, nullptr);
    entry.label = labels && lilv_nodes_size(labels) ? lilv_node_as_string(lilv_nodes_get_first(labels)) : entry.uri;
    lilv_nodes_free(labels);
    // A preset that is listed more than once is kept once, so that it takes a single index.
    if (std::none_of(entries.begin(), entries.end(), [&](const PresetEntry& e) { return e.uri == entry.uri; }))
      entries.push_back(std::move(entry));
  }
  lilv_nodes_free(presets);
  std::sort(entries.begin(), entries.end(), [](const PresetEntry& a, const PresetEntry& b) {
    return a.label != b.label ? a.label < b.label : a.uri < b.uri;
  });
  return entries;
}

}  // namespace

// The position in this list is the index SelectPreset takes. LADSPA instances have no plugin
// pointer and give an empty list.
std::vector<std::string> PlugInInstance::PresetNames() const {
  std::vector<std::string> names;
  if (!impl_->plugin) return names;
  Lv2World& w = World();
  std::lock_guard<std::mutex> lock(w.mutex);
  for (PresetEntry& entry : SortedPresets(w, impl_->plugin)) names.push_back(std::move(entry.label));
  return names;
}

// Sorts the presets afresh and picks by position, so an index stays right as long as the set of
// presets and their labels are the same as when PresetNames was called. False for LADSPA, for an
// index out of range or when the preset cannot be read.
bool PlugInInstance::SelectPreset(int32_t index) {
  if (!impl_->plugin || index < 0) return false;
  Lv2World& w = World();
  std::lock_guard<std::mutex> lock(w.mutex);
  const std::vector<PresetEntry> presets = SortedPresets(w, impl_->plugin);
  if (static_cast<size_t>(index) >= presets.size()) return false;
  LilvNode* preset = lilv_new_uri(w.world, presets[static_cast<size_t>(index)].uri.c_str());
  bool done = false;
  if (LilvState* state = lilv_state_new_from_world(w.world, &w.urids.map, preset)) {
    PortAccess access{impl_.get(), &w};
    // lv2 is not null here: Create hands out no instance that has a plugin but failed to
    // instantiate.
    lilv_state_restore(state, impl_->lv2, &SetPortValue, &access, 0, nullptr);
    lilv_state_free(state);
    done = true;
  }
  lilv_node_free(preset);
  return done;
}

}  // namespace dxp
