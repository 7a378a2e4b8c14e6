// The transition files on disk: plug-ins and presets directly in the
// transitions folder, alpha videos and 3D files in it and its direct
// subfolders, series in the subfolders of the series folder; their display
// names from "translation.ini", the description values some files carry,
// and the texts of transition plug-in errors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file of a list, grouped by the folder it was found in.
struct TransitionFileEntry {
  std::string path;       // folder + file name
  int32_t groupIndex = 0;
  std::string groupName;  // the subfolder's name, empty for the root folder
  int32_t number = 0;     // running number within its folder's addition
  std::string fileName;   // with extension
};

class CTransitionFilesList {
 public:
  virtual ~CTransitionFilesList() = default;
  // Adds the folder's matching files (no directories); true when any was added.
  virtual bool AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) = 0;

  bool Build();
  bool Rebuild();
  void Clear();
  // Clears and forgets that the list was built.
  void Forget() {
    Clear();
    m_Built = false;
  }
  int32_t Count() const { return static_cast<int32_t>(m_Entries.size()); }
  const TransitionFileEntry* At(int32_t index) const;
  const std::vector<TransitionFileEntry>& Entries() const { return m_Entries; }

  bool FirstGroup(std::string* name);
  bool NextGroup(std::string* name);
  bool FirstFileInGroup(int32_t group, std::string* name);
  bool NextFileInGroup(int32_t group, std::string* name);
  bool CurrentGroupFolder(std::string* folder) const;

 protected:
  // Files of the folder whose extension is one of `extensions` (without
  // regard to case), in the order of the extensions, then of the folder.
  bool AddMatching(const std::string& folder, const std::string& groupName, int32_t groupIndex,
                   const std::vector<const char*>& extensions);
  std::vector<TransitionFileEntry> m_Entries;
  bool m_Built = false;
  size_t m_GroupCursor = 0;
  size_t m_FileCursor = 0;
};

class CAlphaFilesList : public CTransitionFilesList {
 public:
  bool AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) override;
};
class C3DTransFilesList : public CTransitionFilesList {
 public:
  bool AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) override;
};
class C3DSeriesFilesList : public CTransitionFilesList {
 public:
  bool AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) override;
};

// The program's lists, kept from start-up to exit.
CAlphaFilesList& AlphaFilesList();
C3DTransFilesList& ThreeDFilesList();
C3DSeriesFilesList& SeriesFilesList();
// Builds the three lists when they are not built yet.
void EnsureTransitionListsBuilt();
void FreeTransitionLists();

// The folders ("Paths": "SlideDirectory", "3DTransitionSeriesDirectory"),
// each with a trailing separator; "" when unusable (2 to 259 characters).
std::string TransitionsFolder();
std::string SeriesFolder();
// Tests point the folders elsewhere; empty texts go back to the settings.
void SetTransitionFoldersForTest(const std::string& transitions, const std::string& series);

// The files of the transitions folder itself with the extension (".vfx",
// ".trp"), without regard to case, in listing order.
std::vector<std::string> ListTransitionFolderFiles(const char* extension);

// "translation.ini": the display name of a file or folder.
bool GetTranslatedName(const std::string& path, std::string* out, bool isFolder, const std::string* fallback);
// True for a folder inside the transitions folder that holds a style: a
// ".cfx" effect file with its ".jxv" video of the same name.
bool IsStyleFolder(const std::string& folder);
// The name a menu shows: the translated name, else the name with its first
// letter upper case (a style folder's name as it is spelt); hyphen breaks
// removed unless `keepHyphens`.
std::string TransitionDisplayName(const std::string& path, bool isFolder, bool keepHyphens);
void RemoveHyphenBreaks(std::string* text);
void HyphenBreaksToNewlines(std::string* text);

// Description values of a transition file, in milliseconds (3000, 2000 by default).
int32_t ReadTransitionDefaultLength(const char* path);
int32_t ReadTransitionStaticLength(const char* path);
// The preview file of the description: a file inside the description's own
// folder that can be opened, else "".
std::string ReadTransitionPreviewFile(const char* path);

bool Get3DSeriesName(const char* path, char* name, int32_t size);
int32_t Count3DFilesInFolder(const std::string& folder);
bool IsInPluginsFolder(const std::string& path);

// The string id and text of a transition plug-in error code.
int32_t PluginErrorStringId(int32_t code);
const char* PluginErrorText(int32_t code);
void PluginErrorMessage(int32_t code);

// CP1252 text as UTF-8.
std::string Cp1252ToUtf8(const std::string& text);
