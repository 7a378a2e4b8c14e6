#include "explorer/translation/SubPathTranslation.h"

#include <strings.h>

#include "core/text/IniFileReader.h"
#include "explorer/config/ExplorerConfig.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "platform/win/Folders.h"

namespace {

// Folder (with its final "/") and name of a path; the name's extension apart.
struct PathParts {
  std::string folder, name, extension;
};
PathParts Split(const std::string& path) {
  PathParts parts;
  const size_t slash = path.rfind('/');
  parts.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  parts.name = dot == std::string::npos ? file : file.substr(0, dot);
  parts.extension = dot == std::string::npos ? std::string() : file.substr(dot);
  return parts;
}

}  // namespace

bool CJXExplorerSubPathTranslationHandler::Translate(const std::string& path, std::string* displayName) {
  // The program folder with its final separator, so that a sibling whose
  // name merely begins like it is not taken for it. Lists ask for every name
  // they sort: a path outside it is turned away before anything is copied.
  static const std::string program = [] {
    std::string folder = JxProgramDir();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
  }();
  if (path.size() < program.size() || strncasecmp(path.c_str(), program.c_str(), program.size()) != 0) return false;
  const PathParts parts = Split(path);
  if (parts.folder.size() < program.size()) return false;

  CJXIniFileReader* reader = GetIniReader((parts.folder + "translation.ini").c_str());
  if (!reader) {
    if (!m_configuration) return false;
    return m_configuration->TranslateLocationName(std::string(), parts.folder, parts.name, path, displayName);
  }
  char value[256] = {};
  reader->GetString("sorting", "sortingStrategy", "", value, sizeof value);
  if (CJXExplorerSortedList* list = m_configuration ? m_configuration->GetCurrentListControl() : nullptr) {
    if (value[0] == '\0' || strcasecmp(value, "sortByTranslatedName") == 0)
      list->SetSortByTranslatedName(true);
    else if (strcasecmp(value, "sortByFilename") == 0)
      list->SetSortByTranslatedName(false);
  }
  char name[256] = {};
  reader->GetString(parts.name.c_str(), "name", "", name, sizeof name);
  if (displayName) *displayName = name;
  return name[0] != '\0';
}
