/*
 * Moves one program-wide settings record between memory and a section of the profile.
 * ReadExplorerSettings fills the record through ReadString, which tells a missing key from an
 * empty one, and WriteExplorerSettings puts it back after clearing old numbered keys. Locations
 * change their separators on the way: newlines in memory, tabs in the INI.
 * ReadExplorerConfiguration and WriteExplorerConfiguration apply the pair to the shared record, so
 * a write stores whatever that record holds, at first the start values.
 */
#include "explorer/settings/ExplorerSettings.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/settings/ProgramProfile.h"

namespace {

ExplorerSettings g_explorerSettings;

struct FolderViewDefault {
  const char* key;
  int32_t value;
};

// The list must have exactly kFolderViewKeyCount rows: a shorter one still compiles but leaves
// null keys at the end, and the loop in ReadExplorerSettings cannot make a std::string map key
// from null.
constexpr FolderViewDefault kFolderViews[kFolderViewKeyCount] = {
    {"View for AFX Directory", 3},        {"View for MorvellFX Directory", 3},
    {"View for Slides Directory", 3},     {"View for Takes Directory", 3},
    {"View for Titles Directory", 3},     {"View for IFX Directory", 3},
    {"View for Visuals Directory", 3},    {"View for My Audio Directory", 3},
    {"View for My Videos Directory", 3},  {"View for My Pictures Directory", 3},
    {"View for PlayList Directory", 1},   {"View for Capture Directory", 1},
    {"View for Styles Directory", 1},     {"View for Intro / Outro Directory", 3},
};

// A key that is not there answers this default, which no stored value is.
constexpr const char kMissing[] = "\x1f";
constexpr int kStringBuffer = 512;
constexpr int kTabBuffer = 128;
constexpr int kMissLimit = 100;

// The program's profile object, or one of the home folder's program INI
// before the application has made its own.
class ProfileRef {
 public:
  // When there is no program profile yet, the reference owns one of its own, which dies with it;
  // the pointer from get() must therefore not outlive the ProfileRef.
  ProfileRef() : profile_(GetProgramProfile()) {
    if (!profile_) {
      fallback_ = std::make_unique<CProgramProfile>();
      profile_ = fallback_.get();
    }
  }
  CProgramProfile* operator->() const { return profile_; }
  CProgramProfile* get() const { return profile_; }

 private:
  CProgramProfile* profile_;
  std::unique_ptr<CProgramProfile> fallback_;
};

// The key's text into a buffer of `size` bytes; false when the key is missing.
bool ReadString(CProgramProfile* profile, const char* section, const std::string& key, int size, std::string* out) {
  std::vector<char> buffer(static_cast<size_t>(size), '\0');
  profile->ReadIniStringToBuffer(section, key.c_str(), kMissing, buffer.data(), size);
  // The forced zero at the end keeps the std::string built below inside the buffer, so at most
  // size - 1 characters come back.
  buffer.back() = '\0';
  if (std::string(buffer.data()) == kMissing) {
    out->clear();
    return false;
  }
  *out = buffer.data();
  return true;
}

// Numbered("align", 7, 3) gives "align007"; the digits are a minimum width, so 1000 gives
// "align1000".
std::string Numbered(const char* prefix, int n, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*d", digits, n);
  return std::string(prefix) + text;
}

void Replace(std::string* text, char from, char to) {
  for (char& c : *text) {
    if (c == from) c = to;
  }
}

// Tabs back to newlines. The profile drops the blanks at a value's end, the
// tab of a level location's last separator among them: it comes back here.
void LevelsFromIni(std::string* text) {
  Replace(text, '\t', '\n');
  const bool levels = text->rfind("db::", 0) == 0 || text->rfind("oa::", 0) == 0;
  // A stored "db::Rock", tab, "Live" comes back with a newline after "Rock" and another after
  // "Live". The bare prefix of four characters has no level to end and stays as it is.
  if (levels && text->size() > 4 && text->back() != '\n') text->push_back('\n');
}

}  // namespace

const char* FolderViewKey(int index) {
  return index >= 0 && index < kFolderViewKeyCount ? kFolderViews[index].key : nullptr;
}

ExplorerSettings& GetExplorerSettings() { return g_explorerSettings; }

void InitExplorerSettings() { g_explorerSettings = ExplorerSettings(); }

void ReadNumberedEntries(CProgramProfile* profile, const char* section, const char* prefix,
                         std::map<std::string, std::string>* entries) {
  entries->clear();
  int misses = 0;
  // Gaps are allowed, because misses add up instead of ending the scan: with 000 to 004 stored,
  // the 101st miss falls on number 105 and ends it.
  for (int n = 0; misses <= kMissLimit; ++n) {
    const std::string key = Numbered(prefix, n, 3);
    std::string value;
    if (ReadString(profile, section, key, kStringBuffer, &value))
      (*entries)[key] = value;
    else
      ++misses;
  }
}

void WriteNumberedEntries(CProgramProfile* profile, const char* section, const char* prefix,
                          const std::map<std::string, std::string>& entries) {
  // A null value deletes the key, so an entry of this range that was dropped from the map does not
  // come back at the next read.
  for (int n = 0; n < 100; ++n) profile->WriteIniString(section, Numbered(prefix, n, 3).c_str(), nullptr, nullptr);
  for (const auto& [key, value] : entries) profile->WriteIniString(section, key.c_str(), value.c_str(), nullptr);
}

bool ReadExplorerSettings(ExplorerSettings* s, const char* section) {
  if (!section || !s) return true;
  ProfileRef profile;
  // Link buttons: the miss counter runs over the whole range, so the scan
  // ends after the 51st vacant number.
  int misses = 0;
  for (int n = 0; misses <= kMissLimit; ++n) {
    const std::string name = Numbered(kUserButtonPrefix, n, 5);
    LinkButtonEntry entry;
    const bool hasText = ReadString(profile.get(), section, name + "_TEXT", kStringBuffer, &entry.text);
    const bool hasPath = ReadString(profile.get(), section, name + "_PATH", kStringBuffer, &entry.path);
    // A number with just one of its two keys costs one miss and gives no button; a vacant one
    // costs two, so 51 vacant numbers make 102 misses.
    misses += (hasText ? 0 : 1) + (hasPath ? 0 : 1);
    LevelsFromIni(&entry.path);
    ReadString(profile.get(), section, name + "_TOOLBAR", kStringBuffer, &entry.toolBar);
    // Buttons are added to the map, which is not emptied first, unlike the maps of numbered
    // entries.
    if (hasText && hasPath) s->linkButtons[name] = entry;
  }
  ReadNumberedEntries(profile.get(), section, "align", &s->alignEntries);
  ReadNumberedEntries(profile.get(), section, "secondalign", &s->secondAlignEntries);
  s->lastScrollPos = profile->ReadIniInt(section, "lastScrollPos", 0);
  for (const FolderViewDefault& view : kFolderViews)
    s->folderViews[view.key] = profile->ReadIniInt(section, view.key, view.value);
  s->defaultView = profile->ReadIniInt(section, "Default View", 1);
  // The tab name has the smaller buffer: at most 127 characters come back.
  ReadString(profile.get(), section, "lastActiveTab", kTabBuffer, &s->lastActiveTab);
  ReadString(profile.get(), section, "lastActiveDirectory", kStringBuffer, &s->lastActiveDirectory);
  LevelsFromIni(&s->lastActiveDirectory);
  s->lastViewTree = profile->ReadIniInt(section, "lastViewTree", 0) != 0;
  s->showAllFiles = profile->ReadIniInt(section, "showAllFiles", 0) != 0;
  // -1 stands for a missing key here, so the record keeps its level unless the INI names another.
  const int logLevel = profile->ReadIniInt(section, "databaseLogLevel", -1);
  if (logLevel != -1) s->databaseLogLevel = logLevel;
  return true;
}

bool WriteExplorerSettings(ExplorerSettings* s, const char* section) {
  if (!section || !s) return false;
  ProfileRef profile;
  for (int n = 0; n < 100; ++n) {
    const std::string name = Numbered(kUserButtonPrefix, n, 5);
    for (const char* suffix : {"_TEXT", "_PATH", "_TOOLBAR"})
      profile->WriteIniString(section, (name + suffix).c_str(), nullptr, nullptr);
  }
  for (const auto& [name, entry] : s->linkButtons) {
    // The tabs go into a copy, so the record in memory keeps its newlines.
    std::string path = entry.path;
    Replace(&path, '\n', '\t');
    profile->WriteIniString(section, (name + "_TEXT").c_str(), entry.text.c_str(), nullptr);
    profile->WriteIniString(section, (name + "_PATH").c_str(), path.c_str(), nullptr);
    profile->WriteIniString(section, (name + "_TOOLBAR").c_str(), entry.toolBar.c_str(), nullptr);
  }
  WriteNumberedEntries(profile.get(), section, "align", s->alignEntries);
  WriteNumberedEntries(profile.get(), section, "secondalign", s->secondAlignEntries);
  for (const auto& [key, mode] : s->folderViews) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", static_cast<int>(mode));
    profile->WriteIniString(section, key.c_str(), text, nullptr);
  }
  profile->WriteIniInt(section, "Default View", s->defaultView, nullptr);
  profile->WriteIniString(section, "lastActiveTab", s->lastActiveTab.c_str(), nullptr);
  std::string directory = s->lastActiveDirectory;  // a "db::" level has newlines
  Replace(&directory, '\n', '\t');
  profile->WriteIniString(section, "lastActiveDirectory", directory.c_str(), nullptr);
  profile->WriteIniInt(section, "lastScrollPos", s->lastScrollPos, nullptr);
  profile->WriteIniInt(section, "lastViewTree", s->lastViewTree ? 1 : 0, nullptr);
  // showAllFiles and databaseLogLevel are not written, so values put into the INI by hand stay as
  // they are.
  return false;
}

void ReadExplorerConfiguration(const char* section) { ReadExplorerSettings(&GetExplorerSettings(), section); }

void WriteExplorerConfiguration(const char* section) { WriteExplorerSettings(&GetExplorerSettings(), section); }
