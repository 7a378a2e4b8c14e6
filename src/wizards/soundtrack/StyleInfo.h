// Soundtrack styles on disk: a folder below "Melorath Styles" with its
// description "style.inf" (tempo, names of the style and its up to six
// emotions in the program's language, recommended emotion lengths, the
// style arrangement and the emotions' preview sounds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kSoundtrackStylesFolder = "Melorath Styles";
constexpr const char* kStyleInfFile = "style.inf";
constexpr int kStyleEmotionSlots = 6;

struct SStyleEmotion {
  char name[30] = {};
  char displayName[30] = {};
};

struct SStyleInfo {
  float tempo = 0;
  char name[30] = {};
  SStyleEmotion emotions[kStyleEmotionSlots];
  char vipFile[260] = {};
  char previewFiles[kStyleEmotionSlots][260] = {};
  int32_t lengthLimits[kStyleEmotionSlots][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
};

// The language index (0 "Names", 1 "Names_D", 2 "Names_F", 3 "Names_NL",
// 4 "Names_ES", 5 "Names_I") of a version-resource language id.
int StyleLanguageIndexOf(uint16_t languageId);
// The section of a language index; an index outside 0..5 counts as 0.
const char* StyleLanguageSection(int index);

// Reads one description file of `folder`; false when the style is not
// usable (no tempo, no style name or no style arrangement).
bool ReadStyleInf(const std::string& folder, const std::string& file, int languageIndex, SStyleInfo* out);
// Appends one record per usable description file found in the folder and
// all its sub-folders, depth first in the order the folder lists them.
void ScanStyleFolder(const std::string& folder, int languageIndex, std::vector<SStyleInfo*>* styles);
// A length in beats as samples at the tempo (90 when not above 0) and rate.
int32_t StyleBeatsToSamples(float tempo, int32_t beats, int32_t rate);
