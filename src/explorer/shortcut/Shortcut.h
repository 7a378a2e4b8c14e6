// Shortcut files of the explorer: a shortcut is a freedesktop link file
// (".desktop", "Type=Link") or a symbolic link. CShortcut reads both and
// writes link files; the export follows a shortcut to its target through it.
//
// A link file holds, in its "[Desktop Entry]" group: "Type=Link",
// "Name" (the link's title), "URL" (the target as a file:// address),
// "Path" (the working folder), "Comment" (the description), "Icon" (the
// file that holds the icon) and the program's own keys "X-Jx-IconIndex",
// "X-Jx-Arguments", "X-Jx-HotKey" and "X-Jx-ShowCommand".
#pragma once

#include "platform/mfc/Object.h"
#include "platform/win/WinTypes.h"

#include <string>

// What a caller fills to create a shortcut.
struct ShortcutData {
  std::string shortcutPath;
  std::string targetPath;
  std::string workingDirectory;
  std::string description;
  std::string iconLocation;
  std::string arguments;
  int32_t iconIndex = 0;
  int32_t hotKey = 0;
  int32_t showCommand = 0;
};

// Each text read from a shortcut keeps at most this many characters.
constexpr size_t kShortcutTextLimit = 260;

class CShortcut : public CObject {
 public:
  CShortcut() = default;
  // With load, reads the shortcut at once (a failed load keeps what was read).
  CShortcut(const std::string& shortcutPath, bool load);

  // Reads a link file or a symbolic link. False when the file is neither, or
  // when a link file names no icon (the target is still read).
  bool LoadShortcut();
  // Takes the record's nine fields and saves them.
  bool SetShortcutData(const ShortcutData& data);
  // Writes the link file; true at once when nothing was assigned.
  bool SaveShortcut();

  std::string GetTargetPath() const { return m_targetPath; }
  const std::string& GetShortcutPath() const { return m_shortcutPath; }
  const std::string& GetWorkingDirectory() const { return m_workingDirectory; }
  const std::string& GetDescription() const { return m_description; }
  const std::string& GetIconLocation() const { return m_iconLocation; }
  const std::string& GetArguments() const { return m_arguments; }
  int32_t GetIconIndex() const { return m_iconIndex; }
  int32_t GetHotKey() const { return m_hotKey; }
  int32_t GetShowCommand() const { return m_showCommand; }
  bool IsModified() const { return m_modified != 0; }

 private:
  int32_t m_modified = 0;
  std::string m_shortcutPath;
  std::string m_targetPath;
  std::string m_workingDirectory;
  std::string m_description;
  std::string m_iconLocation;
  std::string m_arguments;
  int32_t m_iconIndex = 0;
  int32_t m_hotKey = 0;
  int32_t m_showCommand = 0;
};

// The user's desktop folder (XDG_DESKTOP_DIR, from the environment or the
// user's folder list, else "Desktop" in the home folder), "/"-terminated;
// empty when it does not exist.
std::string GetDesktopFolderPath();

// The part of a path after its last separator; false, with *title left as it
// was, for a path of three characters or fewer.
bool GetFileTitleFromPath(std::string* title, const std::string& path);
// A desktop shortcut to the file or folder: "<desktop>/<title>.desktop"
// (" (2)", " (3)" … before ".desktop" when the name is taken: an existing
// desktop file is never replaced) with the working folder and the
// description "Shortcut". False when there is no desktop folder
// (*noDesktop set) or the link cannot be written; *written receives its path.
bool CreateDesktopShortcutTo(const std::string& target, const std::string& workingFolder, std::string* written,
                             bool* noDesktop);

// The properties sheet of a file, asked of the desktop's file manager over
// D-Bus (org.freedesktop.FileManager1.ShowItemProperties).
class CShellPropertiesHelper {
 public:
  // False, after a message box that says so, when no file manager answers.
  bool ShowProperties(const std::string& path, HWND owner);
};
