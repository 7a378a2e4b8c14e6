/*
 * Turns noise sample names into file paths, lists the samples found, and reads and writes the
 * additions file that goes with a sample. Two folders are searched: the user's store, created on
 * demand, and the stock folder, which can be redirected at run time. A stored file wins over a
 * stock file of the same name. The last functions work out how long a noise print or analysis is
 * and copy the chosen frames into a sample project.
 */
#include "dsp/noise/NoiseSampleStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/memory/MinList.h"
#include "core/samples/SamplePages.h"
#include "model/edit/SampleMemCopy.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// Rows are addressed by number, and kFallbackNoiseSampleRow relies on row 6, so a new name must
// not shift the existing ones. "None" has to stay last because the search stops one row before the
// end.
const char* const kStockNames[kStockNoiseSampleRows] = {
    "TapeNoise_Weak",    "TapeNoise_Strong",   "Buzz_Hiss_1",        "Buzz_Hiss_2",
    "Buzz_50Hz_Deep_1",  "Buzz_50Hz_Deep_2",   "Buzz_50Hz_Bright_1", "Buzz_50Hz_Bright_2",
    "Mains_Humm_50Hz",   "Recorder",           "Buzz_60Hz_Deep_1",   "Buzz_60Hz_Deep_2",
    "Buzz_60Hz_Bright_1", "Buzz_60Hz_Bright_2", "Mains_Humm_60Hz",    "None"};

}  // namespace

// The order here is the order of every values array passed to the read and write functions below.
const NoiseSampleAdditionKey kNoiseSampleAdditionKeys[kAdditionKeys] = {
    {"NoiseLevel", 0, true},
    {"NoiseReduction", 1, true},
    {"HumNoiseRatio", 28, true},
    {"CamcorderNoiseFlag", 26, false},
    {"LanguageOptimizedFlag", 27, false},
};

std::string NoiseSampleStoreFolder() {
  std::string folder = JxHomeDir() + "/NoisePrintSamples";
  std::error_code error;
  // A failure is not reported here: the path is returned all the same, and opening a file in it
  // fails later.
  std::filesystem::create_directories(folder, error);
  return folder + "/";
}

namespace {
std::string& StockOverride() {
  // A static inside the function is built on first use, so the override can be set or read during
  // start-up without depending on initialisation order.
  static std::string folder;
  return folder;
}
}  // namespace

std::string StockNoiseSampleFolder() {
  const std::string& set = StockOverride();
  std::string folder = set.empty() ? JxProgramDir() + "/NoisePrintSamples" : set;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

void SetStockNoiseSampleFolder(const std::string& folder) { StockOverride() = folder; }

std::string NoiseSampleWavePath(const std::string& name) {
  std::error_code error;
  const std::string stored = NoiseSampleStorePath(name, ".wav");
  if (std::filesystem::is_regular_file(stored, error)) return stored;
  const std::string stock = StockNoiseSampleFolder() + name + ".wav";
  if (std::filesystem::is_regular_file(stock, error)) return stock;
  return stored;
}

std::string NoiseSampleStorePath(const std::string& name, const char* extension) {
  return NoiseSampleStoreFolder() + name + extension;
}

std::vector<std::string> StoredNoiseSampleTitles() {
  std::vector<std::string> titles;
  for (const std::string& folder : {NoiseSampleStoreFolder(), StockNoiseSampleFolder()}) {
    std::error_code error;
    // The iterator does not descend, so the resampled copies in "Resam" stay out of the list. A
    // folder that cannot be opened is skipped without losing the titles of the other.
    std::filesystem::directory_iterator it(folder, error);
    if (error) continue;
    for (const auto& entry : it) {
      const std::filesystem::path& p = entry.path();
      if (p.extension() == ".wav" && entry.is_regular_file(error)) titles.push_back(p.stem().string());
    }
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first; a name held by
  // both folders would otherwise show twice.
  std::sort(titles.begin(), titles.end());
  titles.erase(std::unique(titles.begin(), titles.end()), titles.end());
  return titles;
}

bool NoiseSampleFileExists(const char* name) {
  if (!name) return false;
  for (const std::string& title : StoredNoiseSampleTitles())
    if (title == name) return true;
  return false;
}

bool CleanNoiseSampleName(const char* typed, std::string* cleaned) {
  std::string text;
  for (const char* c = typed ? typed : ""; *c; ++c) {
    // Without the unsigned cast, bytes above 0x7F could count as negative and be dropped as
    // control characters, which would strip accented letters.
    const unsigned char u = static_cast<unsigned char>(*c);
    if (u < 0x20 || *c == '/' || *c == '\\' || *c == ':') continue;
    text += *c;
  }
  // Runs after the separators are gone, because removing them can bring dots together: "./."
  // becomes ".." only then. In full, "../my:hum. " goes through "..myhum. " and "myhum. " to
  // "myhum".
  for (size_t at; (at = text.find("..")) != std::string::npos;) text.erase(at, 2);
  const size_t first = text.find_first_not_of(". ");
  text = first == std::string::npos ? std::string() : text.substr(first);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  if (text.size() > kNoiseSampleNameMax) text.resize(kNoiseSampleNameMax);
  *cleaned = text;
  return !text.empty();
}

std::string ResampledNoiseSamplePath(const std::string& samplePath, int32_t rate) {
  const std::filesystem::path p(samplePath);
  std::string folder = p.parent_path().string();
  // parent_path has no trailing slash while the stock folder's path has one, hence the added "/"
  // in the comparison.
  if (folder + "/" == StockNoiseSampleFolder()) folder = NoiseSampleStoreFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  char rateText[32];
  // The division drops the remainder and the number is padded to two digits: 44100 gives "#44kHz",
  // 8000 gives "#08kHz".
  std::snprintf(rateText, sizeof(rateText), "#%02dkHz", rate / 1000);
  return folder + "Resam/" + p.stem().string() + rateText + p.extension().string();
}

// Without a "#", find returns npos and substr keeps the whole title.
std::string NoisePrintShownName(const std::string& title) { return title.substr(0, title.find('#')); }

const char* StockNoiseSampleName(int32_t row) {
  return row >= 0 && row < kStockNoiseSampleRows ? kStockNames[row] : "";
}

int32_t FindStockNoiseSample(const char* name) {
  for (int32_t row = 0; name && row < kStockNoiseSampleRows - 1; ++row)
    if (std::string(name) == kStockNames[row]) return row;
  return -1;
}

bool WriteNoiseSampleAdditions(const std::string& path, const float values[kAdditionKeys]) {
  JxProfileBatch batch(path.c_str());
  bool written = true;
  for (int32_t i = 0; i < kAdditionKeys; ++i) {
    char text[64];
    if (kNoiseSampleAdditionKeys[i].asFloat)
      std::snprintf(text, sizeof(text), "%3.1f", static_cast<double>(values[i]));
    else
      std::snprintf(text, sizeof(text), "%d", static_cast<int>(values[i]));
    // The write stands before the && so that the remaining keys are still written after one has
    // failed.
    written = WritePrivateProfileString(kAdditionsSection, kNoiseSampleAdditionKeys[i].key, text, path.c_str()) &&
              written;
  }
  return batch.Commit() && written;
}

bool ReadNoiseSampleAdditions(const std::string& path, int32_t values[kAdditionKeys]) {
  std::error_code error;
  // Checked first because a missing file would otherwise read as five zeros, just like a file that
  // stores zeros.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  for (int32_t i = 0; i < kAdditionKeys; ++i)
    values[i] = static_cast<int32_t>(
        GetPrivateProfileInt(kAdditionsSection, kNoiseSampleAdditionKeys[i].key, 0, path.c_str()));
  return true;
}

int32_t NoisePrintLengthTenths(float autoLengthFlag, float length) {
  int32_t tenths = autoLengthFlag == 1.0f ? 2500 : static_cast<int32_t>(std::trunc(length));
  return std::clamp(tenths, 1000, 25000);
}

int32_t NoisePrintSampleCount(int32_t sampleRate, int32_t tenths) {
  // Multiplying as double avoids overflow: 192000 × 25000 exceeds int32_t. At 44100, 2500 tenths
  // give 11025 samples.
  return static_cast<int32_t>(static_cast<double>(sampleRate) * tenths * 0.0001);
}

int32_t NoiseAnalysisLength(int32_t length, int32_t sampleRate, float seconds) {
  if (seconds == 0.0f) return length;
  // At 44100 and 1.5 seconds the limit is 132300. The minimum is taken as double, so a huge limit
  // is not cast before it has been cut to the length.
  const double limit = std::trunc(2.0 * sampleRate * static_cast<double>(seconds));
  return static_cast<int32_t>(std::min<double>(length, limit));
}

bool CopyFramesIntoNoiseSample(ProjektInfo* source, ProjektInfo* sample, int32_t start, int32_t length) {
  // The sum is formed in 64 bits, so a large start cannot wrap round and pass the range check.
  if (!source || !sample || start < 0 || length <= 0 || int64_t{start} + length > source->pi_Size ||
      length > sample->pi_Size)
    return false;
  for (MinNode* node = GetHead(&sample->pi_SampleInfoList); node; node = GetSucc(node)) {
    auto* track = reinterpret_cast<SampleInfo*>(node);
    const int32_t channels = track->si_Channels > 0 ? track->si_Channels : 1;
    // Counted in single samples, not frames: 1000 frames of a stereo track mark 2000. All tracks
    // are marked before the copy below writes to them.
    MarkBlocksNotInFile(track, 0, static_cast<uint32_t>(int64_t{length} * channels));
  }
  return CopySampleRangeBetweenProjekts(source, sample, start, length, 0, 344) != 0;
}
