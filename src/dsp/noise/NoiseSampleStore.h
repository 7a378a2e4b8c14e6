// The noise sample store: the folder "NoisePrintSamples" of the user's home
// folder (the program folder holds only the stock samples, read-only) with
// N.wav (the audio), N.HDP (its media project file) and N.nsa (its additions
// file) per stored sample N, the resampled copies in "Resam" and the noise
// sample finder's work sample in "Work".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The store folder with a trailing "/", created when missing.
std::string NoiseSampleStoreFolder();
// The stock samples: "NoisePrintSamples" of the program folder, read only
// (a test points it elsewhere; empty gives the program folder's back).
std::string StockNoiseSampleFolder();
void SetStockNoiseSampleFolder(const std::string& folder);
// The wave file of a sample name: the store's, else the stock folder's,
// else (neither holds it) the store's path.
std::string NoiseSampleWavePath(const std::string& name);
// Store folder + name + extension (".wav", ".HDP", ".nsa").
std::string NoiseSampleStorePath(const std::string& name, const char* extension);
// The titles of the wave files of the store and the stock folder, sorted (a
// stable directory order), each once; none from a folder that cannot be
// searched.
std::vector<std::string> StoredNoiseSampleTitles();
// True when name + ".wav" lies in the store or the stock folder (titles
// compared exactly).
bool NoiseSampleFileExists(const char* name);

// A name the user typed, made safe to become N.wav, N.HDP and N.nsa in the
// store: separators and ".." removed, no leading dot, at most
// kNoiseSampleNameMax characters. False (and `cleaned` empty) when nothing
// is left.
constexpr size_t kNoiseSampleNameMax = 251;  // the name and ".wav" fit one file name
bool CleanNoiseSampleName(const char* typed, std::string* cleaned);

// The resampled copy of the sample file `samplePath` for `rate`: its folder,
// "Resam/", its title, "#%02dkHz" of rate / 1000 and its extension; a stock
// sample's copy goes to the store's "Resam" (the program folder is read
// only).
std::string ResampledNoiseSamplePath(const std::string& samplePath, int32_t rate);
// The name a list entry or file title shows as the noise print's name: cut
// at the first "#", so that a resampled copy shows as its sample.
std::string NoisePrintShownName(const std::string& title);

// The stock noise sample names: rows 0..14, row 15 "None" ends the table.
constexpr int32_t kStockNoiseSampleRows = 16;
constexpr int32_t kFallbackNoiseSampleRow = 6;  // "Buzz_50Hz_Bright_1"
const char* StockNoiseSampleName(int32_t row);
// The row of a stock name (before "None"), -1 when it is none of them.
int32_t FindStockNoiseSample(const char* name);

// The additions file of a sample: section "NoiseSampleAdditions", five keys
// mirroring denoiser parameters 0, 1, 28, 26 and 27.
inline constexpr const char* kAdditionsSection = "NoiseSampleAdditions";
struct NoiseSampleAdditionKey {
  const char* key;
  int32_t parameter;
  bool asFloat;  // "%3.1f", else "%d" of the value truncated toward zero
};
constexpr int32_t kAdditionKeys = 5;
extern const NoiseSampleAdditionKey kNoiseSampleAdditionKeys[kAdditionKeys];
// Writes the five values (in table order) into the file's section; other keys
// and sections stay. False when the file cannot be written.
bool WriteNoiseSampleAdditions(const std::string& path, const float values[kAdditionKeys]);
// Reads the five keys as integers (leading digits; a missing key reads 0).
// False, with nothing read, when no such file exists.
bool ReadNoiseSampleAdditions(const std::string& path, int32_t values[kAdditionKeys]);

// Length of a noise print taken at a position, in tenths of a millisecond:
// 2500 with the automatic length, else `length` held to 1000..25000.
int32_t NoisePrintLengthTenths(float autoLengthFlag, float length);
// Samples of a noise print of that length at the rate.
int32_t NoisePrintSampleCount(int32_t sampleRate, int32_t tenths);
// Samples a noise sample analysis covers: the length, at most 2 × rate ×
// seconds when seconds is not 0.
int32_t NoiseAnalysisLength(int32_t length, int32_t sampleRate, float seconds);

struct ProjektInfo;
// Copies `length` frames of every track of `source` from `start` to frame 0
// of a sample made for them (a new file track has no pages yet); false when
// the range is not inside the source or the sample is too short.
bool CopyFramesIntoNoiseSample(ProjektInfo* source, ProjektInfo* sample, int32_t start, int32_t length);
