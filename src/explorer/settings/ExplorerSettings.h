// What the media explorer keeps from one run to the next: one record of the
// whole program, read from section "ExplorerV3" of the program INI at start-up
// (inside the application's settings read, before any explorer window exists)
// and written back at exit, after the explorer configuration has copied its
// live state into it.
//
// Newlines: a "db::" location separates its levels by newlines, which an INI
// value cannot hold; button paths are written with tabs instead and read back
// with newlines.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CProgramProfile;

// A button of the explorer's tool bar: its caption, its location ("fs::" folder
// ending in a separator, or "db::" with newline-separated levels) and the
// control name of the tool bar holding it (empty when not stored).
struct LinkButtonEntry {
  std::string text;
  std::string path;
  std::string toolBar;
  bool operator==(const LinkButtonEntry&) const = default;
};

struct ExplorerSettings {
  int32_t defaultView = 0;
  int32_t lastScrollPos = 0;
  std::string lastActiveTab;
  bool lastViewTree = false;
  std::string lastActiveDirectory;
  std::map<std::string, int32_t> folderViews;             // by INI key
  std::map<std::string, LinkButtonEntry> linkButtons;     // by button name
  std::map<std::string, std::string> alignEntries;        // "align000" ...
  std::map<std::string, std::string> secondAlignEntries;  // "secondalign000" ...
  bool showAllFiles = false;                              // only ever set by hand
  int32_t databaseLogLevel = 0;                           // only ever set by hand
};

// Name prefix of the user's own link buttons.
inline constexpr const char* kUserButtonPrefix = "IDC_USER_BUTTON_";
// The fourteen folder view keys, in read order.
inline constexpr int kFolderViewKeyCount = 14;
const char* FolderViewKey(int index);

// The program's one record.
ExplorerSettings& GetExplorerSettings();
// Back to the start values (program start; tests).
void InitExplorerSettings();

// Through the program's profile object; null section: nothing. True.
bool ReadExplorerSettings(ExplorerSettings* settings, const char* section);
// Writes the record; false (nobody uses the answer). Null section: nothing.
bool WriteExplorerSettings(ExplorerSettings* settings, const char* section);
// prefix + three digits, until more than 100 are missing.
void ReadNumberedEntries(CProgramProfile* profile, const char* section, const char* prefix,
                         std::map<std::string, std::string>* entries);
// Deletes prefix + 000 to 099, then writes every entry.
void WriteNumberedEntries(CProgramProfile* profile, const char* section, const char* prefix,
                          const std::map<std::string, std::string>& entries);

// The settings store's read and write of the section (SettingsServices).
void ReadExplorerConfiguration(const char* section);
void WriteExplorerConfiguration(const char* section);
