// FFT filter presets: an INI file "*.frf" (section "FFT-Filter-Parameter")
// with the filter's settings and, beside it, the file's path plus "x" holding
// the curve as raw 32-bit little-endian floats, one per bin from bin 0.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "platform/win/Profile.h"

namespace {

constexpr const char* kSection = "FFT-Filter-Parameter";

// Float keys and integer keys in the order they are written, "Range" apart.
struct PresetKey {
  const char* key;
  // Number under which the engine's parameter access knows this setting.
  int32_t parameter;
  // Selects both how the text is parsed on loading and how the value is printed on saving.
  bool isFloat;
  const char* defaultText;
};
constexpr PresetKey kKeys[] = {
    {"Mix", 1, true, "20.0"},         {"Mixold", 30, true, "20.0"},  {"LevelFigure", 7, true, "0.0"},
    {"Vol2old", 9, true, "1.0"},      {"BypFilter", 14, false, "0"}, {"ScrollY", 17, false, "500"},
    {"ScrollX", 16, false, "1"},      {"ScrollYFilter", 18, false, "500"}, {"ZoomX", 19, false, "0"},
    {"Drawmode", 20, false, "1"},     {"ShowNotes", 21, false, "1"}, {"Freq_lin_vs_log", 22, false, "2"},
    {"dB_lin_vs_log", 23, false, "2"},
};
// A name that is not in the table yields the first entry, "Mix", so callers must spell names
// exactly as above.
const PresetKey& Key(const char* name) {
  for (const PresetKey& k : kKeys)
    if (!std::strcmp(k.key, name)) return k;
  return kKeys[0];
}

// A missing key gives its default text, and text that is no number gives 0. Integer keys are
// returned as float too, because the parameter setter takes floats.
float ReadKey(const char* path, const PresetKey& k) {
  char text[64] = {};
  GetPrivateProfileString(kSection, k.key, k.defaultText, text, sizeof text, path);
  if (k.isFloat) return static_cast<float>(std::atof(text));
  return static_cast<float>(std::strtol(text, nullptr, 10));
}

// The companion's bytes, at most `maxBytes`; false when it does not open.
bool ReadCompanion(const std::string& name, std::vector<uint8_t>* bytes, size_t maxBytes) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  bytes->resize(maxBytes);
  const size_t got = std::fread(bytes->data(), 1, maxBytes, f);
  bytes->resize(got);
  std::fclose(f);
  return true;
}

// Decodes whole values only, so 10 bytes give 2 floats, and entries past the data are left alone.
// Building the word by shifts makes the result independent of the machine's byte order: 00 00 80
// 3F becomes 1.0.
void BytesToFloats(const std::vector<uint8_t>& bytes, float* values, size_t count) {
  const size_t n = std::min(count, bytes.size() / 4);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t u = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                       static_cast<uint32_t>(bytes[4 * i + 2]) << 16 | static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    std::memcpy(&values[i], &u, 4);
  }
}

// True when splitting leaves neither a name nor an extension, as for a path that ends with its
// folder.
bool FileNamePartEmpty(const char* path) {
  char name[MAX_PATH] = {}, ext[MAX_PATH] = {};
  SplitPath(path, nullptr, nullptr, name, ext);
  return !name[0] && !ext[0];
}

// How many values the engine's buffer of the kind holds: the filter's own
// buffer when a filter is attached, else the engine's draw curve (kind 10).
int32_t PresetBufferValues(const CFFTMBFX* e, int32_t bufferId) {
  // The effect reports its size in bytes; a negative answer counts as an empty buffer.
  if (e->m_pFFTFilterEffect)
    return std::max(e->m_pFFTFilterEffect->GetParameterBufferSize(bufferId), 0) / static_cast<int32_t>(sizeof(float));
  if (bufferId == 10 && e->m_pFrameSpectra) return std::max(e->m_pFrameSpectra->arrayLength, 0);
  return 0;
}

}  // namespace

// Loads the curve first, then the parameters, then refreshes the view from them. A companion that
// does not open is no failure: the current curve stays and the keys are still applied. Without
// view records the result is false, although the curve and parameters have been set by then.
bool CFFTMBFX::LoadFilterPreset(const char* path) {
  if (!path) return false;
  if (!path[0]) {
    ShowMessage("Handling of empty path name not implemented yet.");
    return false;
  }
  // Read ahead of everything else because it decides where the companion's values go: buffers 28
  // and 29 for a simulated spectrum, buffer 10 for filter gains.
  const int32_t simulation = static_cast<int32_t>(GetPrivateProfileInt(kSection, "SpectralSim", 0, path));
  CSpectralParamAccess* a = m_pParams;
  std::vector<uint8_t> bytes;
  if (a && ReadCompanion(std::string(path) + "x", &bytes, kFilterPresetBytes)) {
    // The whole buffer is reset before the companion's leading values go in,
    // so that no bin keeps a value of the curve before.
    if (simulation) {
      if (float* stored = a->GetSpectralChannelBuffer(28, 0)) {
        const int32_t storedValues = PresetBufferValues(this, 28);
        std::fill(stored, stored + storedValues, 0.0f);
        // Limited by the buffer as well as by the format. Bins that the companion does not reach
        // keep the 0 just filled in.
        BytesToFloats(bytes, stored, static_cast<size_t>(std::min(storedValues, kFilterPresetValues)));
        if (float* reference = a->GetSpectralChannelBuffer(29, 0))
          std::copy(stored, stored + std::min(storedValues, PresetBufferValues(this, 29)), reference);
      }
    } else if (float* gains = a->GetSpectralChannelBuffer(10, 0)) {
      const int32_t gainValues = PresetBufferValues(this, 10);
      // A gain of 1 leaves a bin unchanged, so bins beyond the preset's data pass through as they
      // are.
      std::fill(gains, gains + gainValues, 1.0f);
      BytesToFloats(bytes, gains, static_cast<size_t>(std::min(gainValues, kFilterPresetValues)));
    }
  }
  SpectrumViewRecords* v = m_pViewRecords;
  if (a) {
    for (const char* name : {"Mix", "Mixold", "LevelFigure", "Vol2old", "BypFilter", "ScrollY", "ScrollX",
                             "ScrollYFilter", "ZoomX", "ShowNotes"}) {
      const PresetKey& k = Key(name);
      const float value = ReadKey(path, k);
      a->SetSpectralParameterValue(k.parameter, value, false);
      // Parameter 9 is the level factor already contained in the saved gains. The draw state takes
      // the same figure, so that a later level change scales from the right starting point.
      if (k.parameter == 9 && v) v->draw.CurrentGain = value;
    }
    // A view range preset overrides the zoom and scroll just read.
    switch (GetPrivateProfileInt(kSection, "Range", 0, path)) {
      // SaveFilterPreset writes no "Range" key, so a file it creates anew keeps its own zoom and
      // scroll.
      case 1: a->SetSpectralParameterValue(19, 1.0f, false), a->SetSpectralParameterValue(16, 1.0f, false); break;
      case 2: a->SetSpectralParameterValue(19, 69.0f, false), a->SetSpectralParameterValue(16, 1.0f, false); break;
      case 3: a->SetSpectralParameterValue(19, 26.0f, false), a->SetSpectralParameterValue(16, 1000.0f, false); break;
      default: break;
    }
    for (const char* name : {"Drawmode", "Freq_lin_vs_log", "dB_lin_vs_log"}) {
      const PresetKey& k = Key(name);
      a->SetSpectralParameterValue(k.parameter, ReadKey(path, k), false);
    }
  }
  if (!v || !a) return false;
  v->effect.SpectralSim = simulation != 0 ? 1 : 0;
  a->SetSpectralParameterValue(29, simulation != 0 ? 1.0f : 0.0f, false);
  SetViewResolution(v->effect.Resolution);
  // Has to follow the parameter writes above, since it reads the view settings back from those
  // parameters. The spectrum is recomputed last, once settings and buffers are in place, and only
  // for an active view.
  ReadBackViewSettings(&v->effect);
  AllocateBuffers();
  if (v->draw.ViewActive == 1) ComputeAnalysisSpectrum(false);
  return true;
}

// Writes the companion first and the INI keys after it. A nonzero clone saves the spectrum in
// buffer 29, zero saves the gains in buffer 10. The path is also an output: when it is empty the
// user picks a file and the name is copied back, so the caller's buffer must hold MAX_PATH
// characters.
bool CFFTMBFX::SaveFilterPreset(char* path, int32_t clone) {
  if (!path) return false;
  // A path that names only a folder is treated like an empty one and leads to the file dialog.
  if (path[0] && FileNamePartEmpty(path)) path[0] = 0;
  if (path[0]) {
    ChangeFileExtension(path, "frf", true);
  } else {
    char folder[MAX_PATH] = {}, name[MAX_PATH] = {}, chosen[MAX_PATH] = {};
    GetPathInProgramFolder(folder, "", MAX_PATH);
    GetFxPresetPath(folder, "");
    std::snprintf(name, sizeof name, "%s", clone ? "Preset (Clone).frf" : "Preset.frf");
    if (!ChooseFxPresetFile(chosen, nullptr, GetResStringOrDefault(284, "Setup file name"), folder, name,
                            "(*.frf)|*.frf|(*.*)|*.*||"))
      return false;
    ChangeFileExtension(chosen, "frf", true);
    std::snprintf(path, MAX_PATH, "%s", chosen);
  }
  CSpectralParamAccess* a = m_pParams;
  if (!a) return false;
  // The companion always holds 1024 values; a shorter curve is padded with
  // its neutral value (1.0 for gains, 0 for a spectrum).
  std::vector<float> values(kFilterPresetValues, clone ? 0.0f : 1.0f);
  // LoadFilterPreset copies a simulated spectrum into buffer 29 as well, so a loaded one can be
  // saved again from here.
  const int32_t bufferId = clone ? 29 : 10;
  if (const float* source = a->GetSpectralChannelBuffer(bufferId, 0)) {
    const int32_t have = PresetBufferValues(this, bufferId);
    std::copy(source, source + std::min<int32_t>(have, kFilterPresetValues), values.begin());
  }
  std::vector<uint8_t> bytes(kFilterPresetBytes);
  // The reverse of BytesToFloats, lowest byte first: 1.0 is stored as 00 00 80 3F.
  for (int32_t i = 0; i < kFilterPresetValues; ++i) {
    uint32_t u;
    std::memcpy(&u, &values[static_cast<size_t>(i)], 4);
    for (int b = 0; b < 4; ++b) bytes[static_cast<size_t>(4 * i + b)] = static_cast<uint8_t>(u >> (8 * b));
  }
  // A curve that cannot be written fails the save: the preset would load
  // without it.
  const std::string companion = std::string(path) + "x";
  std::FILE* f = std::fopen(companion.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may reach the disk only on closing, so the result of fclose counts too. It is
  // tested first, which closes the file even after a short write.
  if (std::fclose(f) != 0 || !written) return false;

  char text[64];
  // The mark DeleteFilterPreset looks for when it is told to delete user-saved presets only.
  WritePrivateProfileString(kSection, "UserSaved", "1", path);
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(clone));
  WritePrivateProfileString(kSection, "SpectralSim", text, path);
  for (const PresetKey& k : kKeys) {
    // Float keys are printed with six decimals, so 0.5 becomes "0.500000"; integer keys lose any
    // fraction, so 2.7 becomes "2".
    const float value = a->GetSpectralParameterValue(k.parameter, nullptr, nullptr, nullptr);
    if (k.isFloat)
      std::snprintf(text, sizeof text, "%lf", static_cast<double>(value));
    else
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    if (!WritePrivateProfileString(kSection, k.key, text, path)) return false;
  }
  // LoadFilterPreset does not read this key; it keeps the resolution the view already has.
  return WritePrivateProfileString(kSection, "Resolution", "2048", path) != 0;
}

// Returns true only when both the INI file and its companion were removed. An empty path, a
// refusal by the user or a missing "UserSaved" mark, where that is required, ends it before
// anything is deleted.
bool CFFTMBFX::DeleteFilterPreset(const char* path, bool userSavedOnly) {
  if (!path || !path[0]) {
    ShowMessage("Handling of empty string not implemented yet.");
    return false;
  }
  if (userSavedOnly && GetPrivateProfileInt(kSection, "UserSaved", 0, path) == 0) {
    ShowMessage("You cannot delete a preset not created by spectral simulator.");
    return false;
  }
  if (AskTwoChoices(GetResStringOrDefault(2536, "This Preset will be deleted. Are you sure?"), 2719, 1583) != 1)
    return false;
  // Both removals are tried before the results are combined, so a missing INI file does not leave
  // the companion behind.
  const bool ini = std::remove(path) == 0;
  const bool companion = std::remove((std::string(path) + "x").c_str()) == 0;
  return ini && companion;
}

bool CFFTMBFX::MatchSimulatedSpectrum(const float*, const float*, float*, float) { return false; }
