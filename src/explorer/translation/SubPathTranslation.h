// Display names for content installed with the program: a "translation.ini"
// in a folder below the program folder gives each of its files and folders
// a name to show (section = the name without extension, key "name") and
// tells the list how to sort (section "sorting", key "sortingStrategy":
// "sortByFilename" or "sortByTranslatedName").
#pragma once

#include <string>

class CJXExplorerConfig;

class CJXExplorerAbstractTranslationHandler {
 public:
  virtual ~CJXExplorerAbstractTranslationHandler() = default;
  // True when a display name for the path was found and written.
  virtual bool Translate(const std::string& path, std::string* displayName) = 0;
};

class CJXExplorerSubPathTranslationHandler : public CJXExplorerAbstractTranslationHandler {
 public:
  explicit CJXExplorerSubPathTranslationHandler(CJXExplorerConfig* configuration) : m_configuration(configuration) {}
  // `path` is a plain file-system path (a folder without its final
  // separator). Only paths in or below the program folder are translated; a
  // folder takes its name from its parent's file.
  bool Translate(const std::string& path, std::string* displayName) override;

 private:
  CJXExplorerConfig* m_configuration;
};
