// The controller of an explorer window, as far as the locations, scanners,
// entries and translations ask it. The window, its lists and its tool bar
// pass their events to a configuration; the framework's answers here are
// neutral, and the program's configurations give them their meaning.
#pragma once

#include <string>

class IScanner;

// The part of an explorer file list that the translation files set: whether
// it sorts by the translated names (the default) or by the file names.
class CJXExplorerSortedList {
 public:
  virtual ~CJXExplorerSortedList() = default;
  bool IsSortByTranslatedName() const { return m_sortByTranslatedName; }
  void SetSortByTranslatedName(bool on) { m_sortByTranslatedName = on; }

 private:
  bool m_sortByTranslatedName = true;
};

class CJXExplorerConfig {
 public:
  virtual ~CJXExplorerConfig() = default;

  // New scanners of the database tree's and the online album's root level
  // (the caller owns them), or null: those the libraries above install
  // (ExplorerLocationServices).
  virtual IScanner* GetDatabaseRootScanner();
  virtual IScanner* GetAlbumRootScanner();
  // The type text of folders in the lists; none here.
  virtual std::string GetFolderTreeCaption() { return std::string(); }
  // A display name for a thing in a folder without a translation file.
  virtual bool TranslateLocationName(const std::string& drive, const std::string& folder, const std::string& name,
                                     const std::string& path, std::string* displayName) {
    (void)drive, (void)folder, (void)name, (void)path, (void)displayName;
    return false;
  }
  // The file list being shown, or null.
  virtual CJXExplorerSortedList* GetCurrentListControl() { return nullptr; }
};
