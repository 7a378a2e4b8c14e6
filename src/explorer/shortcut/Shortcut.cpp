/*
 * Reads, writes and creates desktop shortcuts, and asks the file manager to show a file's
 * properties. LoadShortcut takes a symbolic link straight from the file system and anything else
 * through ReadDesktopEntry. SaveShortcut writes a link file once SetShortcutData has marked the
 * object as modified; loading alone does not mark it. Escape and Unescape are a pair, so texts
 * with line breaks survive in one-line values. CreateDesktopShortcutTo combines the pieces:
 * desktop folder, free file name, filled ShortcutData, save.
 */
#include "explorer/shortcut/Shortcut.h"

#include "platform/ui/User.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char kGroup[] = "[Desktop Entry]";

std::string Limited(std::string text) {
  if (text.size() > kShortcutTextLimit) text.resize(kShortcutTextLimit);
  return text;
}

// Values of a link file escape backslashes and line breaks.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // One pass from left to right undoes Escape: an escaped backslash is used up with its partner,
    // so backslash, backslash, n gives a backslash and an n, not a line break. A lone backslash at
    // the end stays, and an unknown escape loses its backslash.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
  }
  return out;
}

// The keys of the "[Desktop Entry]" group; false when the file has none.
bool ReadDesktopEntry(const std::string& path, std::map<std::string, std::string>* keys) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  bool inGroup = false, found = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // The header must match the whole line; keys of other groups are skipped.
      inGroup = line == kGroup;
      found = found || inGroup;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inGroup || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    // emplace keeps the first of two equal keys.
    keys->emplace(key, Unescape(value));
  }
  return found;
}

// A missing key and text that does not start with a number both give 0.
int32_t NumberOf(const std::map<std::string, std::string>& keys, const char* key) {
  auto it = keys.find(key);
  return it == keys.end() ? 0 : static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
}

}  // namespace

CShortcut::CShortcut(const std::string& shortcutPath, bool load) : m_shortcutPath(shortcutPath) {
  if (load) LoadShortcut();
}

bool CShortcut::LoadShortcut() {
  std::error_code error;
  const fs::path link(m_shortcutPath);
  // symlink_status looks at the link itself, so a link whose target is gone still loads.
  if (fs::is_symlink(fs::symlink_status(link, error))) {
    fs::path target = fs::read_symlink(link, error);
    if (error) return false;
    // A relative target counts from the link's folder: "/d/links/a" pointing to "../b.wav" gives
    // "/d/b.wav" once lexically_normal has folded the dots, which it does as text, without asking
    // the disk.
    if (target.is_relative()) target = link.parent_path() / target;
    target = target.lexically_normal();
    m_targetPath = Limited(target.string());
    m_workingDirectory = Limited(target.parent_path().string());
    m_description.clear();
    m_arguments.clear();
    // The target holds its own icon.
    m_iconLocation = m_targetPath;
    m_iconIndex = m_hotKey = 0;
    m_showCommand = SW_SHOWNORMAL;
    return true;
  }
  std::map<std::string, std::string> keys;
  if (!ReadDesktopEntry(m_shortcutPath, &keys)) return false;
  auto type = keys.find("Type");
  auto url = keys.find("URL");
  if (type == keys.end() || type->second != "Link" || url == keys.end()) return false;
  const QUrl address(QString::fromStdString(url->second));
  // An address that is no local file, such as a web link, is refused before a field changes.
  if (!address.isLocalFile()) return false;
  m_targetPath = Limited(address.toLocalFile().toStdString());
  m_workingDirectory = Limited(keys.count("Path") ? keys["Path"] : std::string());
  m_description = Limited(keys.count("Comment") ? keys["Comment"] : std::string());
  m_arguments = Limited(keys.count("X-Jx-Arguments") ? keys["X-Jx-Arguments"] : std::string());
  auto icon = keys.find("Icon");
  if (icon == keys.end()) return false;  // no icon location: the load fails, the target stays read
  m_iconLocation = Limited(icon->second);
  m_iconIndex = NumberOf(keys, "X-Jx-IconIndex");
  m_hotKey = NumberOf(keys, "X-Jx-HotKey") & 0xFFFF;
  m_showCommand = NumberOf(keys, "X-Jx-ShowCommand");
  return true;
}

bool CShortcut::SetShortcutData(const ShortcutData& data) {
  m_shortcutPath = data.shortcutPath;
  m_targetPath = data.targetPath;
  m_workingDirectory = data.workingDirectory;
  m_description = data.description;
  m_iconLocation = data.iconLocation;
  m_arguments = data.arguments;
  m_iconIndex = data.iconIndex;
  m_hotKey = data.hotKey;
  m_showCommand = data.showCommand;
  // The mark stays set when the save fails, so SaveShortcut can be called again.
  m_modified = 1;
  return SaveShortcut();
}

bool CShortcut::SaveShortcut() {
  if (!m_modified) return true;
  if (m_shortcutPath.empty() || m_targetPath.empty()) return false;
  std::ostringstream text;
  // Name is the link's file name without its ending. The URL is percent-encoded and does not go
  // through Escape. Icon is written even when it is empty, because LoadShortcut fails without that
  // key.
  text << kGroup << "\n"
       << "Type=Link\n"
       << "Name=" << Escape(fs::path(m_shortcutPath).stem().string()) << "\n"
       << "URL=" << QUrl::fromLocalFile(QString::fromStdString(m_targetPath)).toString(QUrl::FullyEncoded).toStdString()
       << "\n"
       << "Path=" << Escape(m_workingDirectory) << "\n"
       << "Comment=" << Escape(m_description) << "\n"
       << "Icon=" << Escape(m_iconLocation) << "\n"
       << "X-Jx-IconIndex=" << m_iconIndex << "\n"
       << "X-Jx-Arguments=" << Escape(m_arguments) << "\n"
       << "X-Jx-HotKey=" << (m_hotKey & 0xFFFF) << "\n"
       << "X-Jx-ShowCommand=" << m_showCommand << "\n";
  // Written beside and renamed into place: a reader sees the old link or the new one.
  const std::string temporary = m_shortcutPath + ".part";
  {
    // The block closes the stream before the rename. A failed open or write leaves the stream in a
    // failed state, so the test after the flush catches those too.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out.flush()) return false;
  }
  std::error_code error;
  // The temporary file lies in the link's own folder, so the rename stays within one file system
  // and replaces an existing link in one step.
  fs::rename(temporary, m_shortcutPath, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  m_modified = 0;
  return true;
}

std::string GetDesktopFolderPath() {
  std::string folder;
  const char* home = std::getenv("HOME");
  const std::string homeDir = home ? home : "";
  if (const char* set = std::getenv("XDG_DESKTOP_DIR"); set && *set) {
    folder = set;
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs = (config && *config ? std::string(config) : homeDir + "/.config") + "/user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    while (std::getline(in, line)) {
      const std::string key = "XDG_DESKTOP_DIR=";
      if (line.compare(0, key.size(), key) != 0) continue;
      std::string value = line.substr(key.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      // The list holds lines such as XDG_DESKTOP_DIR="$HOME/Schreibtisch": the quotes go first,
      // then the home folder is put in. A later line replaces an earlier one.
      if (value.compare(0, 5, "$HOME") == 0) value = homeDir + value.substr(5);
      folder = value;
    }
    if (folder.empty() && !homeDir.empty()) folder = homeDir + "/Desktop";
  }
  std::error_code error;
  // A configured folder that does not exist gives an empty result; "Desktop" is not tried in its
  // place.
  if (folder.empty() || !fs::is_directory(folder, error)) return {};
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool GetFileTitleFromPath(std::string* title, const std::string& path) {
  if (!title || path.size() <= 3) return false;
  std::string bare = path;
  while (bare.size() > 1 && (bare.back() == '/' || bare.back() == '\\')) bare.pop_back();
  // "/pool/Loops/" gives "Loops", since the trailing separator is already gone.
  const size_t at = bare.find_last_of("/\\");
  *title = at == std::string::npos ? bare : bare.substr(at + 1);
  return true;
}

bool CreateDesktopShortcutTo(const std::string& target, const std::string& workingFolder, std::string* written,
                             bool* noDesktop) {
  if (noDesktop) *noDesktop = false;
  const std::string desktop = GetDesktopFolderPath();
  if (desktop.empty()) {
    if (noDesktop) *noDesktop = true;
    return false;
  }
  std::string title;
  if (!GetFileTitleFromPath(&title, target)) return false;
  std::string link = desktop + title + ".desktop";
  std::error_code error;
  // symlink_status makes a dangling link count as taken. With "Loop.desktop" and "Loop
  // (2).desktop" present, the result is "Loop (3).desktop".
  for (int n = 2; fs::exists(fs::symlink_status(link, error)); ++n)
    link = desktop + title + " (" + std::to_string(n) + ").desktop";
  ShortcutData data;
  data.shortcutPath = link;
  data.targetPath = target;
  data.workingDirectory = workingFolder;
  data.description = "Shortcut";
  data.iconLocation = target;
  data.showCommand = SW_SHOWNORMAL;
  CShortcut shortcut;
  if (!shortcut.SetShortcutData(data)) return false;
  if (written) *written = link;
  return true;
}

bool CShellPropertiesHelper::ShowProperties(const std::string& path, HWND owner) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  bool shown = false;
  if (bus.isConnected()) {
    QDBusInterface manager("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", bus);
    if (manager.isValid()) {
      const QString uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
      const QDBusMessage reply = manager.call("ShowItemProperties", QStringList{uri}, QString());
      // An error reply has another type and counts as not shown, as does a missing bus or manager.
      shown = reply.type() == QDBusMessage::ReplyMessage;
    }
  }
  if (!shown)
    MessageBox(owner, "No file manager of the desktop answered: the properties of the file cannot be shown.",
               "Properties", MB_OK | MB_ICONERROR);
  return shown;
}
