/*
 * Turns style description files into SStyleInfo records and converts beat counts to sample counts.
 * ScanStyleFolder walks the folder tree and passes each matching file to ReadStyleInf, which reads
 * key after key and counts missing essentials in an error total. Records without errors are
 * appended to the caller's vector, and the caller must delete them. No state is kept between
 * calls.
 */
#include "wizards/soundtrack/StyleInfo.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/win/Profile.h"

namespace {

constexpr const char* kLanguageSections[] = {"Names", "Names_D", "Names_F", "Names_NL", "Names_ES", "Names_I"};

std::string SiRead(const char* section, const char* key, const std::string& file, DWORD size) {
  std::string buffer(size, '\0');
  const DWORD n = GetPrivateProfileString(section, key, "", buffer.data(), size, file.c_str());
  buffer.resize(n);
  return buffer;
}

void SiCopy(char* out, size_t size, const std::string& text) {
  std::snprintf(out, size, "%s", text.c_str());
}

}  // namespace

int StyleLanguageIndexOf(uint16_t languageId) {
  switch (languageId) {
    case 1031: return 1;
    case 1036: return 2;
    case 1043: return 3;
    case 3082: return 4;
    case 1040: return 5;
    default: return 0;
  }
}

const char* StyleLanguageSection(int index) {
  return kLanguageSections[index >= 0 && index < 6 ? index : 0];
}

bool ReadStyleInf(const std::string& folder, const std::string& file, int languageIndex, SStyleInfo* out) {
  *out = SStyleInfo{};
  int errors = 0;
  out->tempo = static_cast<float>(GetPrivateProfileInt("Speed", "BPM", 0, file.c_str()));
  if (out->tempo == 0) errors = 1;
  std::string name = SiRead(StyleLanguageSection(languageIndex), "Style", file, 30);
  if (name.empty()) {
    // The fallback holds for the rest of the read: the display names further down then come from
    // "Names" too, so a style never mixes two languages.
    languageIndex = 0;
    name = SiRead("Names", "Style", file, 30);
    if (name.empty()) ++errors;
  }
  SiCopy(out->name, sizeof out->name, name);
  int highest = 0;
  char key[32];
  for (int n = 1; n <= kStyleEmotionSlots; ++n) {
    std::snprintf(key, sizeof key, "Emotion%d", n);
    const std::string emotion = SiRead("Names", key, file, 30);
    // Numbering must have no gaps: with Emotion1 and Emotion3 but no Emotion2, only the first is
    // kept.
    if (emotion.empty()) break;
    SiCopy(out->emotions[n - 1].name, sizeof out->emotions[n - 1].name, emotion);
    highest = n;
  }
  for (int n = 1; n <= (highest > 0 ? highest : 1); ++n) {
    static const char* const kSuffixes[2] = {"_min", "_max"};
    for (int k = 0; k < 2; ++k) {
      std::snprintf(key, sizeof key, "Emotion%d%s", n, kSuffixes[k]);
      const int value = static_cast<int>(GetPrivateProfileInt("Names", key, 0, file.c_str()));
      // A missing minimum skips the maximum as well, so both stay -1. A missing maximum keeps the
      // minimum already stored.
      if (value == 0) break;
      out->lengthLimits[n - 1][k] = value;
    }
  }
  for (int n = 1; n <= highest; ++n) {
    std::snprintf(key, sizeof key, "Emotion%d", n);
    const std::string display = SiRead(StyleLanguageSection(languageIndex), key, file, 30);
    if (display.empty()) break;
    SiCopy(out->emotions[n - 1].displayName, sizeof out->emotions[n - 1].displayName, display);
  }
  const std::string vip = SiRead("Paths", "VIPFile", file, 260);
  if (vip.empty())
    ++errors;
  else
    SiCopy(out->vipFile, sizeof out->vipFile, folder + "/" + vip);
  for (int n = 1; n <= kStyleEmotionSlots; ++n) {
    std::snprintf(key, sizeof key, "Preview%d", n);
    const std::string preview = SiRead("Paths", key, file, 260);
    if (!preview.empty()) SiCopy(out->previewFiles[n - 1], sizeof out->previewFiles[n - 1], folder + "/" + preview);
  }
  return errors == 0;
}

void ScanStyleFolder(const std::string& folder, int languageIndex, std::vector<SStyleInfo*>* styles) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    // The type query has its own error code, so an entry that can't be examined doesn't end the
    // walk, which stops on `error`.
    std::error_code kind;
    if (it->is_directory(kind)) {
      ScanStyleFolder(folder + "/" + name, languageIndex, styles);
      continue;
    }
    if (strcasecmp(name.c_str(), kStyleInfFile) != 0) continue;
    auto* style = new SStyleInfo();
    if (ReadStyleInf(folder, folder + "/" + name, languageIndex, style))
      styles->push_back(style);
    else
      delete style;
  }
}

int32_t StyleBeatsToSamples(float tempo, int32_t beats, int32_t rate) {
  const double t = tempo > 0 ? tempo : 90;
  // Adding a half before floor rounds to the nearest sample. 4 beats at 120 BPM and 44100 Hz give
  // 0.5 x 4 x 44100 = 88200.
  return static_cast<int32_t>(std::floor(60.0 / t * beats * rate + 0.5));
}
