/*
 * Splits a path once, in the constructor, into folder, title and extension. The tests then compare
 * the extension without opening the file, except for movie mode 1, which asks for the file's type
 * code. BuildBackupName joins the parts again, changed as the location, kind and extension
 * arguments say.
 */
#include "project/names/ProjectFileName.h"

#include <strings.h>

#include <cstring>

#include "project/names/FileType.h"

namespace {

bool ProjectNameIsSeparator(char c) { return c == '/' || c == '\\'; }

// "%" in a title would be read as a conversion when the numbered backup name
// is used as a format, so it is doubled there.
std::string ProjectNameEscapePercent(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

// The last separator of either sort ends the folder, and a null path counts as empty.
// "/films/trip.old.LRF" gives "/films/", "trip.old" and ".LRF".
CProjectFileName::CProjectFileName(const char* path) : m_path(path ? path : "") {
  size_t slash = std::string::npos;
  for (size_t i = 0; i < m_path.size(); ++i)
    if (ProjectNameIsSeparator(m_path[i])) slash = i;
  std::string name;
  if (slash == std::string::npos) {
    name = m_path;
  } else {
    m_folder = m_path.substr(0, slash + 1);
    name = m_path.substr(slash + 1);
  }
  // Searched in the name, not in the whole path, so a dot in a folder such as "a.b/clip" does not
  // start an extension.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    m_title = name;
  } else {
    m_title = name.substr(0, dot);
    m_extension = name.substr(dot);
  }
}

bool CProjectFileName::HasExtension(const char* extension) const {
  if (!extension) return false;
  return strcasecmp(m_extension.c_str(), extension) == 0;
}

bool CProjectFileName::IsMovieFile(int mode) const {
  if (mode == 1) return CFileType(m_path.c_str()).GetType() == 100;
  return HasExtension(".LRF") || HasExtension(".LR_");
}

bool CProjectFileName::IsDiscProject() const { return HasExtension(".DIP"); }
bool CProjectFileName::IsLmsFile() const { return HasExtension(".lms"); }
bool CProjectFileName::IsAlbumOrPlayList() const { return HasExtension(".ALB") || HasExtension(".PLR"); }
bool CProjectFileName::IsSynFile() const { return HasExtension(".SYN"); }
bool CProjectFileName::IsVisFile() const { return HasExtension(".VIS"); }
bool CProjectFileName::IsHDProject() const { return HasExtension(".HDP"); }
bool CProjectFileName::IsVideoDescription() const { return HasExtension(".AVD"); }
bool CProjectFileName::IsH0File() const { return HasExtension(".H0"); }
bool CProjectFileName::IsSideFile() const { return IsHDProject() || IsVideoDescription() || IsH0File(); }
bool CProjectFileName::IsTitleTemplate() const { return HasExtension(".TFX") || HasExtension(".TPT"); }
bool CProjectFileName::Is3DFile() const { return HasExtension(".M3D") || HasExtension(".T3D"); }
bool CProjectFileName::IsVideoEffectFile() const { return HasExtension(".VFX") || Is3DFile(); }

// Goes by names alone, since movie mode 0 is used. ".HDP" counts both here and as a side file.
bool CProjectFileName::IsProjectFile() const {
  return IsMovieFile(0) || IsDiscProject() || IsLmsFile() || IsAlbumOrPlayList() || IsSynFile() || IsVisFile() ||
         IsHDProject();
}

bool CProjectFileName::IsMidiFile() const { return HasExtension(".MID"); }

bool CProjectFileName::IsEffectFile() const {
  return HasExtension(".IFX") || HasExtension(".VFX") || HasExtension(".CFX") || HasExtension(".AFX") ||
         HasExtension(".MOK");
}

// The suffix goes between title and extension: "trip.LRF" as numbered kind with a marked extension
// becomes "trip_BAK%ld.LR_".
bool CProjectFileName::BuildBackupName(char* output, const char* name, int location, int kind, int extensionKind,
                                       const char* folder) const {
  if (!output) return false;
  output[0] = '\0';
  std::string title = name ? std::string(name) : m_title;
  if (kind == kBackupNameBak) {
    title += "_BAK";
  } else if (kind == kBackupNameNumbered) {
    // The title is escaped before the suffix is added, so "%ld" remains a conversion: "50%"
    // becomes "50%%_BAK%ld". Extension and folder are escaped below for the same reason.
    title = ProjectNameEscapePercent(title) + "_BAK%ld";
  }
  std::string extension = m_extension;
  // The size test keeps a lone dot from being replaced.
  if (extensionKind == kBackupExtensionMarked && extension.size() > 1) extension.back() = '_';
  if (kind == kBackupNameNumbered) extension = ProjectNameEscapePercent(extension);
  std::string where;
  if (location == kBackupLocationOwn) {
    where = GetFolderPart();
  } else if (folder && *folder) {
    where = folder;
    if (!ProjectNameIsSeparator(where.back())) where += '/';
  }
  if (kind == kBackupNameNumbered) where = ProjectNameEscapePercent(where);
  std::string result = where + title + extension;
  // The length has to stay below MAX_PATH to leave room for the closing zero; doubled percent
  // signs count as two characters.
  if (title.empty() || result.size() >= MAX_PATH) return false;
  memcpy(output, result.c_str(), result.size() + 1);
  return true;
}
