// Denoiser presets (".nrd"): the denoiser's settings and the name of its
// noise sample in one INI section "Denoising".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "platform/win/Profile.h"

namespace {

constexpr const char* kSection = "Denoising";
constexpr const char* kFilter = "(*.nrd)|*.nrd|(*.*)|*.*||";

// One row ties an INI key to a parameter id, the value of a missing key and the range allowed on
// loading. LoadDenoiserPreset takes rows 0 and 1 by position as Mode and Quality, so a new row
// belongs behind them.
struct IntKey {
  const char* key;
  int32_t parameter;
  int32_t fallback, low, high;
};
// In the order they are written; Mode and Quality are applied last.
constexpr IntKey kIntKeys[] = {
    {"Mode", 31, -1, -1, 1},          {"Quality", 34, -1, -1, 1},
    {"AudioType", 35, -1, -1, 3},     {"FlagHumTracking", 32, 0, 0, 1},
    {"FlagAdaptiveThreshold", 33, 0, 0, 1}, {"FlagSubBassFilter", 2, 0, 0, 1},
};

int32_t ReadInt(const char* path, const IntKey& k) {
  return static_cast<int32_t>(GetPrivateProfileInt(kSection, k.key, k.fallback, path));
}
// A file with Mode=7 loads as 1, one with Mode=-5 as -1.
int32_t ReadClamped(const char* path, const IntKey& k) { return std::clamp(ReadInt(path, k), k.low, k.high); }
// The fallback is text because it takes the same way through atof as a stored value. It serves a
// missing key; text that is no number reads as 0.
float ReadFloat(const char* path, const char* key, const char* fallback) {
  char text[100] = {};
  GetPrivateProfileString(kSection, key, fallback, text, sizeof(text), path);
  return static_cast<float>(std::atof(text));
}
// Going through c_str() cuts the padded buffer at its first zero, so callers can compare the
// result as a plain string. A missing key gives an empty name.
std::string ReadName(const char* path, size_t size) {
  std::string text(size, '\0');
  GetPrivateProfileString(kSection, "NoiseSample", "", text.data(), static_cast<DWORD>(size), path);
  return text.c_str();
}
// Null, an empty path and a folder all count as not existing, and the error code keeps the file
// system from throwing.
bool Exists(const char* path) {
  std::error_code error;
  return path && *path && std::filesystem::is_regular_file(path, error);
}
int32_t Truncated(CAudioEffect* d, int32_t id) { return static_cast<int32_t>(std::trunc(d->GetParameterValueById(id))); }

// The preset dialog in the program's "fx-preset" folder; false on cancel.
bool ChoosePreset(char* chosen, const char* proposal) {
  char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
  GetPathInProgramFolder(folder, "", MAX_PATH);
  GetFxPresetPath(folder, "");
  std::snprintf(name, sizeof(name), "%s", proposal);
  return ChooseFxPresetFile(chosen, nullptr, GetResStringOrDefault(284, "Setup file name"), folder, name, kFilter);
}

// Both "Soft" and "Soft.txt" become "Soft.nrd".
std::string WithExtension(const std::string& path) {
  std::filesystem::path p(path);
  p.replace_extension(".nrd");
  return p.string();
}

}  // namespace

// `path` goes in and out: if it names no file, the user's choice is written back into it, so it
// must have room for MAX_PATH characters. True also stands for a cancelled dialog, which changes
// nothing; false means a missing argument, missing settings or a missing noise sample.
bool CFFTMBFX::LoadDenoiserPreset(CAudioEffect* denoiser, char* path) {
  if (!denoiser || !m_pDenoiseSettings || !path) return false;
  if (!Exists(path)) {
    char chosen[MAX_PATH] = {};
    if (!ChoosePreset(chosen, "Preset.nrd")) return true;
    std::snprintf(path, MAX_PATH, "%s", chosen);
  }
  // A preset whose noise sample is missing is refused before any of its
  // settings is applied: a half-applied preset matches neither the old
  // setup nor the file.
  const std::string sample = ReadName(path, 100);
  // Only a bare name is looked up in the sample store; a name with a path separator skips the
  // check.
  if (sample.find_first_of("/\\") == std::string::npos) {
    std::filesystem::path file(sample);
    // For "Hum" the message shows "Hum.wav", and the stem "Hum" goes to the store lookup.
    file.replace_extension(".wav");
    if (!Exists(NoiseSampleWavePath(file.stem().string()).c_str())) {
      char text[512];
      std::snprintf(text, sizeof(text), GetResStringOrDefault(360, "Noise sample file '%s' was not found."),
                    file.string().c_str());
      ShowMessageTyped(text, MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  denoiser->SetParameterString(path, 36, 0);
  denoiser->SetParameterString(path, 37, 0);
  // Read before any setting is applied, since the comparison further down needs the values from
  // before the load.
  const int32_t oldMode = Truncated(denoiser, 31), oldQuality = Truncated(denoiser, 34);
  const int32_t mode = ReadClamped(path, kIntKeys[0]), quality = ReadClamped(path, kIntKeys[1]);
  for (size_t i = 2; i < std::size(kIntKeys); ++i)
    denoiser->SetParameterValueById(kIntKeys[i].parameter, static_cast<float>(ReadClamped(path, kIntKeys[i])), true,
                                    true);
  denoiser->SetParameterValueById(0, ReadFloat(path, "Strength", "50.0"), true, true);
  denoiser->SetParameterValueById(1, ReadFloat(path, "MixBex50", "12.0"), true, true);
  const bool changed = mode != oldMode || quality != oldQuality;
  denoiser->SetParameterString(sample.c_str(), 35, 0);
  if (auto* companion = dynamic_cast<CDSP1*>(m_pNoiseDialog)) {
    // A local copy takes the new index, so the companion's own saved index stays as it is.
    int32_t saved = companion->m_savedListIndex;
    // The print is applied here only if the entry is in the list and neither mode nor quality
    // changes. With a change the entry is just selected.
    if (companion->SelectNoisePrintEntry(sample.c_str(), kNoiseSampleListId, &saved) >= 0 && !changed)
      companion->ApplySelectedNoisePrint();
  }
  // Quality goes before Mode, and its third argument is false when the line below still brings a
  // change of mode.
  denoiser->SetParameterValueById(34, static_cast<float>(quality), mode == oldMode, true);
  denoiser->SetParameterValueById(31, static_cast<float>(mode), true, true);
  return true;
}

// A cancelled dialog returns true with `path` left empty; after a save it holds the full file name
// with its extension. The buffer must have room for MAX_PATH characters.
bool CFFTMBFX::SaveDenoiserPreset(CAudioEffect* denoiser, char* path, const char* sampleName) {
  if (!denoiser || !path) return false;
  std::string proposal = "Preset.nrd";
  if (path[0]) {
    proposal = std::filesystem::path(WithExtension(path)).filename().string();
    path[0] = '\0';
  }
  char chosen[MAX_PATH] = {};
  // Ends on a cancel, a free name or a confirmed overwrite; a refused overwrite opens the dialog
  // again. The test uses the name with ".nrd", because that is the file written.
  for (;;) {
    if (!ChoosePreset(chosen, proposal.c_str())) return true;
    if (!Exists(WithExtension(chosen).c_str())) break;
    char text[1024];
    const std::string list = "\n" + std::filesystem::path(chosen).filename().string() + "\n\n";
    std::snprintf(text, sizeof(text),
                  GetResStringOrDefault(1017, "Following files does exist already:\n%sDo you want to overwrite them?"),
                  list.c_str());
    if (AskTwoChoices(text, 1643, 1583) == 1) break;
  }
  const std::string file = WithExtension(chosen);
  std::snprintf(path, MAX_PATH, "%s", file.c_str());
  denoiser->SetParameterString(path, 36, 0);
  denoiser->SetParameterString(path, 37, 0);
  // Made once `path` holds the final name, and committed after the last key.
  JxProfileBatch batch(path);
  char text[64];
  for (const IntKey& k : kIntKeys) {
    std::snprintf(text, sizeof(text), "%d", Truncated(denoiser, k.parameter));
    WritePrivateProfileString(kSection, k.key, text, path);
  }
  // Six decimals are written, so 50 is stored as "50.000000" and ReadFloat gets it back.
  std::snprintf(text, sizeof(text), "%lf", static_cast<double>(denoiser->GetParameterValueById(0)));
  WritePrivateProfileString(kSection, "Strength", text, path);
  std::snprintf(text, sizeof(text), "%lf", static_cast<double>(denoiser->GetParameterValueById(1)));
  WritePrivateProfileString(kSection, "MixBex50", text, path);
  WritePrivateProfileString(kSection, "NoiseSample", sampleName ? sampleName : "", path);
  batch.Commit();
  return true;
}

// Any answer but 1 keeps the file and returns false, as a missing file does.
bool CFFTMBFX::DeleteDenoiserPreset(const char* path) {
  if (!Exists(path)) return false;
  if (AskTwoChoices(GetResStringOrDefault(2536, "This Preset will be deleted. Are you sure?"), 2719, 1583) != 1)
    return false;
  std::error_code error;
  return std::filesystem::remove(path, error);
}

// Tells whether the file describes the denoiser's present state. The whole numbers are compared as
// they stand in the file, without clamping, and a missing key counts with its fallback.
bool CFFTMBFX::PresetMatchesDenoiser(CAudioEffect* denoiser, const char* path) {
  if (!denoiser || !Exists(path)) return false;
  for (const IntKey& k : kIntKeys)
    if (ReadInt(path, k) != Truncated(denoiser, k.parameter)) return false;
  const struct {
    const char* key;
    const char* fallback;
    int32_t parameter;
  } floats[] = {{"Strength", "50.0", 0}, {"MixBex50", "12.0", 1}};
  // Only the whole parts count: 50.0 in the file matches 50.9 in the denoiser, but 49.9 does not
  // match 50.0.
  for (const auto& f : floats)
    if (std::fabs(std::trunc(ReadFloat(path, f.key, f.fallback)) - std::trunc(denoiser->GetParameterValueById(f.parameter))) >=
        0.000001)
      return false;
  char name[260] = {};
  denoiser->GetParameterString(name, 35, sizeof(name));
  return ReadName(path, 260) == name;
}
