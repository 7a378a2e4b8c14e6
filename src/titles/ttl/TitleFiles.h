// Title files and templates: the file kinds, the title folder's templates,
// a title file made into a title object's record, the localised texts and
// minimum lengths of template folders, text tickers from INI descriptions
// and the font sizes of older titles. Names that come from content (INI
// values, template names) are taken only below the program's or the title
// folder: absolute names and names with ".." are refused.
#pragma once

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

// ".ttl" and ".rtf", any case.
bool IsTitleTextFile(const char* path);
// 1 ".tpt", 2 ".tfx" and ".cfx", else 0.
int GetTitlePresetFileKind(const char* path);

// A relative name from content below the folder (a trailing "/" optional);
// empty for an empty, absolute or ".." name.
std::string ResolveContentPath(const std::string& folder, const char* name);
// The same below the program folder.
std::string ResolveProgramContentPath(const char* name);

// The template of that name in the title folder (the name as on disk), else
// its first "*.tfx", else its first "*.rtf", else the title file the user
// opens in the file dialog (a file of another kind is refused with a
// message); 1 when found.
int FindTitleTemplateFile(std::string* path, const char* name);

// The record of the object from the file of its media project: ".tpt" the
// preset's style and text (or its name as the text), ".ttl"/".rtf" the
// file as the text; 1 when the record holds the file's title.
int LoadTitleFileIntoObject(PlayListEntry* object);

// "translation.ini" in the file's folder: section "category" or the file's
// name, key "text" or "name"; empty when missing.
std::string ReadPresetInfoText(const char* path, bool text, bool category);
// "minlength" of "presetinfo.ini" in the file's folder, -1 when missing.
int32_t ReadPresetMinLength(const char* path);

// 5 seconds in samples at the movie's rate (48000 without a movie).
int32_t GetDefaultTitleLength(const ProjektInfo* movie);

// Character heights × layout unit / 216 (older titles were laid out at 216).
void ConvertTitleFontSizesToScreen(PlayListEntry* title);

// The ticker of an INI description ("Description" section) onto a title
// made from the ticker template: its text, font, position limits, shadow;
// a short one that fits becomes a centred still title. 1 when done; 0
// without "Comment".
int ApplyTickerDescription(ProjektInfo* movie, PlayListEntry* title, const char* iniPath, uint32_t stateBits);

// A loaded template's title, or the title of a loaded object's group, gets
// the localised text of its folder's "translation.ini", line by line, unless
// the text is the user's.
void LocaliseTemplateTitle(ProjektInfo* movie, PlayListEntry* object, const char* templatePath);
