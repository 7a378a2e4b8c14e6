#include "gui/legacy/SkinControlTemplates.h"

#include <string>

#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"

CJXControlTemplateCacheEntry* SkinControlTemplates(const char* folder) {
  if (!folder || !*folder) return nullptr;
  std::string path = folder;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  // The cache reads the file once for every display that asks.
  return GetControlTemplateCacheEntry(path.c_str(), "jxgui4_0_controls.ini");
}
