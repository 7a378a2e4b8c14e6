/*
 * Prepares the surroundings the plug-in tests run in and gives them small helpers for catalogues,
 * wave files and outside programs. A global Google Test environment, registered during static
 * initialisation, writes LV2 bundles to a temporary folder and changes LV2_PATH before the first
 * test starts. The installed catalogue is scanned on first use, so that use has to come after the
 * environment is set up. Both catalogue helpers fill the one shared plug-in manager, and each call
 * replaces what an earlier test left there.
 */
#include "PlugInTestSupport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audiofx/dxplugins/PlugInCatalogue.h"

extern char** environ;

namespace plugintest {
namespace {

// The bytes go out in the machine's own order, which is the order RIFF wants on a little-endian
// machine.
void Put32(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
void Put16(std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }

// Before any test scans the LV2 plug-ins: a bundle of two presets of the
// LV2 amplifier in a folder of the run and the build's own test plug-in (a
// gain with the state interface) are put ahead of the system's folder on
// LV2_PATH, as a user's saved presets and plug-ins are found.
class PresetBundle : public ::testing::Environment {
 public:
  // Each early return comes before LV2_PATH is set, so after a failed step the tests run with the
  // search path they were started with.
  void SetUp() override {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // created.
    char folder[] = "/tmp/jxstudio-lv2-XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    const std::string bundle = folder_ + "/jx-test-presets.lv2";
    if (mkdir(bundle.c_str(), 0700) != 0) return;
    const char* prefixes =
        "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
        "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
        "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // next one is written. The manifest only announces the presets; their labels and port values
    // are in the file named by rdfs:seeAlso.
    std::ofstream(bundle + "/manifest.ttl")
        << prefixes
        << "<urn:jxstudio:test:amp-quiet> a pset:Preset ; lv2:appliesTo <http://lv2plug.in/plugins/eg-amp> ;"
           " rdfs:seeAlso <presets.ttl> .\n"
           "<urn:jxstudio:test:amp-loud> a pset:Preset ; lv2:appliesTo <http://lv2plug.in/plugins/eg-amp> ;"
           " rdfs:seeAlso <presets.ttl> .\n";
    std::ofstream(bundle + "/presets.ttl")
        << prefixes
        << "<urn:jxstudio:test:amp-quiet> a pset:Preset ; lv2:appliesTo <http://lv2plug.in/plugins/eg-amp> ;"
           " rdfs:label \"Quiet\" ; lv2:port [ lv2:symbol \"gain\" ; pset:value -12.0 ] .\n"
           "<urn:jxstudio:test:amp-loud> a pset:Preset ; lv2:appliesTo <http://lv2plug.in/plugins/eg-amp> ;"
           " rdfs:label \"Loud\" ; lv2:port [ lv2:symbol \"gain\" ; pset:value 6.0 ] .\n";
    // A plug-in of many control ports, from the test plug-ins' library.
    const std::string many = folder_ + "/jx-test-many.lv2";
    if (mkdir(many.c_str(), 0700) != 0) return;
    std::ofstream ttl(many + "/manifest.ttl");
    ttl << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
           "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "<urn:jxstudio:test:many-controls> a lv2:Plugin ; doap:name \"Many Controls\" ;\n"
           " lv2:binary <file://"
        << JX_TEST_LV2_FOLDER << "/jx-stateful-gain.lv2/stateful-gain.so> ;\n lv2:port";
    // Ports 0 and 1 are inputs, 2 and 3 outputs. The order must match the port numbers the
    // plug-in's connect function expects.
    const char* audio[4] = {"InputPort", "InputPort", "OutputPort", "OutputPort"};
    for (int i = 0; i < 4; ++i)
      ttl << " [ a lv2:AudioPort , lv2:" << audio[i] << " ; lv2:index " << i << " ; lv2:symbol \"audio_" << i
          << "\" ; lv2:name \"Audio " << i << "\" ] ,";
    // Controls take the indices 4 to 29, while their symbols count from 1: i = 25 gives index 29
    // and "control_26". The count must equal MANY_CONTROLS in the plug-in, and the last entry ends
    // the statement with a full stop instead of a comma.
    for (int i = 0; i < 26; ++i)
      ttl << " [ a lv2:ControlPort , lv2:InputPort ; lv2:index " << 4 + i << " ; lv2:symbol \"control_" << i + 1
          << "\" ; lv2:name \"Control " << i + 1 << "\" ; lv2:default 1.0 ; lv2:minimum 0.0 ; lv2:maximum 2.0 ]"
          << (i == 25 ? " .\n" : " ,");
    ttl.close();
    const char* before = std::getenv("LV2_PATH");
    // Setting LV2_PATH replaces the LV2 library's default folders, so when the variable was unset
    // or empty the system folders have to be named here.
    const std::string path = folder_ + ":" + JX_TEST_LV2_FOLDER + ":" +
                             (before && *before ? before : "/usr/local/lib/lv2:/usr/lib/lv2");
    setenv("LV2_PATH", path.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed removal cannot end the test run.
    // An empty folder_ means that no folder was created.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};
::testing::Environment* const kPresetBundle = ::testing::AddGlobalTestEnvironment(new PresetBundle);

}  // namespace

void UseInstalledCatalogue() {
  // Initialised on the first call and kept for the process. The catalogue itself is filled again
  // on each call, since UseNamedCatalogue may have replaced it.
  static const std::vector<dxp::PlugInDescription> installed = dxp::ScanInstalledPlugIns();
  dxp::PlugInManager().initialised = true;
  dxp::ScanDxPlugIns(installed);
}

void UseNamedCatalogue(const std::vector<std::string>& names) {
  std::vector<dxp::PlugInDescription> found;
  for (const std::string& name : names) {
    dxp::PlugInDescription d;
    d.name = name;
    d.uri = "ladspa:stand-in:" + name;
    d.library = "/nonexistent/stand-in.so";
    d.audioInputs = d.audioOutputs = 2;
    // The class id is derived from the name through the uri, so a name has the same id in each
    // test that uses it.
    d.clsid = dxp::PlugInClassId(d.uri);
    found.push_back(d);
  }
  dxp::PlugInManager().initialised = true;
  dxp::ScanDxPlugIns(found);
}

// Returns the first match when names repeat. The index is valid only until the catalogue is filled
// again.
int32_t CatalogueIndex(const std::string& name) {
  const auto& c = dxp::PlugInManager().catalogue;
  for (size_t i = 0; i < c.size(); ++i)
    if (name == c[i].name) return static_cast<int32_t>(i);
  return -1;
}

bool WriteFloatWave(const std::string& path, int32_t channels, int32_t rate, const std::vector<float>& values) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const auto data = static_cast<uint32_t>(values.size() * 4);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte head: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data head make 36. Four samples are 16 bytes, giving 52 here and a file of 60 bytes.
  Put32(out, 36 + data);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  // Format 3 is IEEE float in the wave format; ReadFloatWave accepts nothing else.
  Put16(out, 3);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  Put32(out, static_cast<uint32_t>(rate * channels * 4));
  Put16(out, static_cast<uint16_t>(channels * 4));
  Put16(out, 32);
  out.write("data", 4);
  Put32(out, data);
  out.write(reinterpret_cast<const char*>(values.data()), data);
  return static_cast<bool>(out);
}

bool ReadFloatWave(const std::string& path, int32_t* channels, std::vector<float>* values) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return false;
  size_t at = 12;
  uint16_t format = 0, bits = 0;
  // Walks the chunks in file order, so others may stand between format and data. Data found before
  // a format chunk is refused, because format is still 0 then. *channels may already be set when
  // the result is false.
  while (at + 8 <= bytes.size()) {
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      std::memcpy(&format, &bytes[at + 8], 2);
      uint16_t c;
      std::memcpy(&c, &bytes[at + 10], 2);
      *channels = c;
      std::memcpy(&bits, &bytes[at + 22], 2);
      // 0xFFFE marks the extensible form, where the real format number is the start of the
      // subformat at byte 24 of the chunk body, hence at + 8 + 24.
      if (format == 0xFFFE && size >= 40) std::memcpy(&format, &bytes[at + 32], 2);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      if (format != 3 || bits != 32) return false;
      // A data size larger than the file is cut to the bytes present: with 16 bytes left the
      // result is 4 values, whatever the head claims.
      const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 4;
      values->resize(n);
      std::memcpy(values->data(), &bytes[at + 8], n * 4);
      return true;
    }
    // Chunks are padded to an even length and the size does not count the padding: a size of 5
    // moves on by 14.
    at += 8 + size + (size & 1);
  }
  return false;
}

bool RunTool(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // The runner's own Google Test settings are not passed on. The old LADSPA_PATH is left out so
    // that the entry added below is the only one.
    if (std::strncmp(*e, "GTEST_", 6) == 0 || std::strncmp(*e, "LADSPA_PATH=", 12) == 0) continue;
    env.emplace_back(*e);
  }
  env.emplace_back("LADSPA_PATH=/usr/lib/ladspa");
  std::vector<char*> envp;
  // Pointers are taken only once env is complete, as a growing vector may move its strings. The
  // same holds for all and argv.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // No shell is involved, so arguments with spaces need no quoting. Failure is reported through
  // the return value, not errno.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  // A program ended by a signal counts as failed, too.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace plugintest
