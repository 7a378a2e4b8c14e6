// The status line texts and help images of the program's standard folders,
// shown while the pointer is on a location of the explorer.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "model/records/ShellServices.h"
#include "platform/win/Volumes.h"
#include "video/pictures/HelpImages.h"

namespace {

// Brings a path to the form the tests compare: "C:\Media" becomes "c:/media". The cast to unsigned
// char is needed because tolower is undefined for negative values, which bytes beyond ASCII can
// have.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// An empty text becomes "/", so the result ends with a separator in every case.
std::string WithSeparator(std::string text) {
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

// The folder can depend on the active movie, so it is asked anew for each call. A failure gives an
// empty string, which Holds takes as no match.
std::string ProgramFolderOf(int type) {
  char buffer[MAX_PATH] = {};
  if (FAILED(GetProgramFolder(type, shell::GetActiveProjekt(), buffer, MAX_PATH, 0))) return std::string();
  return buffer;
}

std::string UserFolder(int type) {
  char buffer[MAX_PATH] = {};
  GetSpecialWindowsFolder(buffer, type);
  return buffer;
}

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

// A standard folder's test on the folder (lower case, with its separator).
// A standard folder that is not set holds no folder.
enum class Test { kContains, kEquals, kBeginsWith };

// The folder must already be in lower case with a final separator; just the standard folder is
// converted here.
bool Holds(Test test, const std::string& folder, const std::string& standard) {
  // An empty text is found in any string, so without this line a folder that is not set would
  // match everything.
  if (standard.empty()) return false;
  const std::string lower = Lower(standard);
  switch (test) {
    case Test::kContains:
      // Subfolders match as well: "/media/titles/new/" holds "/media/titles".
      return folder.find(lower) != std::string::npos;
    case Test::kBeginsWith:
      return folder.rfind(lower, 0) == 0;
    case Test::kEquals:
      // Just the folder itself matches: "/Docs" is compared as "/docs/", which "/docs/old/" does
      // not equal. The separator is added because a setting may lack it.
      return folder == WithSeparator(lower);
  }
  return false;
}

bool IsCdDrive(const std::string& folder) { return !folder.empty() && GetDriveType(folder.c_str()) == DRIVE_CDROM; }

}  // namespace

std::string FolderStatusText(const std::string& folder, int shortcut) {
  std::string chosen = folder;
  const std::string lower = WithSeparator(Lower(folder));
  struct StatusRow {
    std::string standard;
    int statusId;
  };
  // The rows are built at each call, so changed settings and another active movie take effect at
  // once. Their order matters: a folder that matches two rows gets the text of the later one.
  const StatusRow rows[] = {
      {ProgramSettings.AFXDirectory, 33389},       {ProgramSettings.SlideDirectory, 32828},
      {ProgramFolderOf(kFolderTakes), 32837},      {ProgramSettings.TitleDirectory, 32829},
      {ProgramSettings.IFXDirectory, 33388},                 {ProgramFolderOf(kFolderExport), 32833},
      {ProgramFolderOf(kFolderCapture), 32835},    {ProgramSettings.VisualsDirectory, 32832},
  };
  // The last test that holds decides.
  for (const StatusRow& row : rows)
    if (Holds(Test::kContains, lower, row.standard)) chosen = Text(row.statusId);
  // Comes after the rows and so overrides them; a standard folder on a CD drive is described as
  // the drive.
  if (IsCdDrive(folder)) chosen = Text(32826);
  // The status line takes the prompt before a text's newline.
  if (const size_t newline = chosen.find('\n'); newline != std::string::npos && chosen != folder)
    chosen.erase(newline);
  // Any index outside 0 to 9 means that there is no shortcut to show.
  if (shortcut < 0 || shortcut > 9) return chosen;
  char text[1024] = {};
  // The shown number is one higher than the index, so 0 reads as 1 and 9 as 10. A text that does
  // not fit is cut at 1023 bytes.
  std::snprintf(text, sizeof text, "%s (%s %d)", chosen.c_str(), Text(2035).c_str(), shortcut + 1);
  return text;
}

void ShowFolderStatusText(const std::string& folder, int shortcut) {
  SetMenuStatusText(FolderStatusText(folder, shortcut).c_str());
}

// The first match decides here, unlike in FolderStatusText, so special folders must stand before
// the general ones that could also match.
FolderHelp FindFolderHelp(const std::string& folder, const std::string& location) {
  const std::string lower = WithSeparator(Lower(folder));
  struct HelpRow {
    Test test;
    std::function<std::string()> standard;
    const char* topic;
    int helpId;
  };
  // These helpers wrap each lookup in a function that runs just when its row is tested; a match in
  // an early row saves the later folder queries. The setting's pointer is captured, not its text,
  // which is enough because the rows do not outlive this call.
  auto setting = [](const char* value) { return [value] { return std::string(value); }; };
  auto program = [](int type) { return [type] { return ProgramFolderOf(type); }; };
  auto user = [](int type) { return [type] { return UserFolder(type); }; };
  const HelpRow before[] = {
      {Test::kContains, setting(ProgramSettings.AFXDirectory), "help_afx", 32786},
      {Test::kContains, setting(ProgramSettings.MorvellFXDirectory), "help_MorvellFX", 5657},
      {Test::kEquals, [] { return GetUserDocumentsFolder(); }, "help_mydocuments", 5658},
      {Test::kEquals, user(4), "help_myvideo", 3429},
      {Test::kEquals, user(3), "help_myaudio", 3430},
      {Test::kEquals, user(2), "help_mypics", 3431},
  };
  for (const HelpRow& row : before)
    if (Holds(row.test, lower, row.standard())) return FolderHelp{row.topic, row.helpId};
  if (Holds(Test::kContains, lower, GetDownloadFolder())) return FolderHelp{"help_Downloads", 6504};
  if (!location.empty()) {
    // The whole location must be the bare scheme: "DB::" matches, a location with more text behind
    // it does not.
    if (Lower(location) == "db::") return FolderHelp{"help_Database", 6505};
    if (Lower(location) == "oa::") return FolderHelp{"help_OnlineAlbum", 7289};
  }
  // Reached just when neither the user's folders nor the location gave a topic, so those win over
  // the program folders listed here.
  const HelpRow after[] = {
      {Test::kContains, setting(ProgramSettings.SlideDirectory), "help_slide", 2058},
      {Test::kContains, program(kFolderTakes), "help_takes", 2060},
      {Test::kContains, setting(ProgramSettings.TitleDirectory), "help_title", 2049},
      {Test::kContains, setting(ProgramSettings.IFXDirectory), "help_ifx", 32787},
      {Test::kEquals, [] { return std::string(GetMyAudioFolder()); }, "help_audio", 3511},
      {Test::kEquals, [] { return std::string(GetMyPictureFolder()); }, "help_foto", 3510},
      {Test::kEquals, [] { return std::string(GetMyVideoFolder()); }, "help_pelli", 3429},
      {Test::kBeginsWith, setting(ProgramSettings.StyleDirectory), "help_styles", 3942},
      {Test::kContains, program(kFolderMyTV), "help_mytv", 34518},
      {Test::kContains, program(kFolderCapture), "help_myrecord", 2079},
      {Test::kContains, program(kFolderExport), "help_myav", 2048},
      {Test::kContains, setting(ProgramSettings.VisualsDirectory), "help_visuals", 2052},
  };
  for (const HelpRow& row : after)
    if (Holds(row.test, lower, row.standard())) return FolderHelp{row.topic, row.helpId};
  // The drive is asked with the folder as it was given, not with the lower-case form used above.
  if (IsCdDrive(folder)) return FolderHelp{"help_cd", 2053};
  return FolderHelp{};
}

void ShowFolderHelp(const std::string& folder, const std::string& location) {
  const FolderHelp help = FindFolderHelp(folder, location);
  if (help.topic.empty()) return;
  const POINT at = GetHelpTextOffset(POINT{20, 173});
  // The area is 420 wide and 100 high from the adjusted corner. If the corner came back unchanged
  // as 20, 173, it would reach to 440, 273.
  const RECT area{at.x, at.y, at.x + 420, at.y + 100};
  DrawHelpImage(true, help.topic.c_str(), Text(help.textId).c_str(), &area);
}
