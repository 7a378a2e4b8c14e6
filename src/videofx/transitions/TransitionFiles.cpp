/*
 * Finds the transition files on disk and supplies what the menus need to know about them: groups,
 * display names, lengths and preview files. Each file list scans the transitions folder, its
 * subfolders and those of the series folder once, and keeps the result until it is rebuilt; the
 * derived lists differ only in the extensions and folders they accept. Callers then walk groups
 * and files through two cursors stored in the list, so two walks over the same list disturb each
 * other. Names come from translation.ini files next to the items, and lengths and preview names
 * from small "key = value" description files. A last part turns plug-in error codes into message
 * texts.
 */
#include "videofx/transitions/TransitionFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "platform/win/Profile.h"

namespace fs = std::filesystem;

namespace {

// The mutex and the two overrides live inside functions so that they are constructed on first use,
// whatever the initialisation order of other source files.
std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}
std::string& TransitionsOverride() {
  static std::string s;
  return s;
}
std::string& SeriesOverride() {
  static std::string s;
  return s;
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which plain char can give for bytes above 0x7F.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The name must be longer than the extension, so a file called just ".avi" does not match.
bool EndsWithNoCase(const std::string& name, const char* extension) {
  const size_t n = std::strlen(extension);
  return name.size() > n && Lower(name.substr(name.size() - n)) == Lower(extension);
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Folders shorter than 2 or longer than 259 characters count as not set and give an empty string,
// which callers test for. Other results end in a slash, so file names can be appended directly.
std::string Usable(const std::string& folder) {
  if (folder.size() < 2 || folder.size() > 259) return {};
  return WithSeparator(folder);
}

// The regular files of a folder, in listing order; nothing for a folder
// that cannot be read.
std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // An entry whose type cannot be read is skipped; with its own error code it does not end the
    // listing, as a failed step to the next entry does.
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  return names;
}

std::vector<std::string> SubfoldersOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
  }
  return names;
}

// Only the last extension goes: "a.b.t3d" becomes "a.b".
std::string Title(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Keeps the trailing slash, so FolderOf and FilePart joined give the path again. A bare file name
// has an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FilePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first line "  key = value" of a description file (blanks optional).
bool ReadDescriptionValue(const char* path, const char* key, std::string* value) {
  if (!path || !*path) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const size_t keyLength = std::strlen(key);
  std::string line;
  while (std::getline(in, line)) {
    // Longer lines are cut to 4096 characters before they are searched.
    if (line.size() > 4096) line.resize(4096);
    size_t i = 0;
    auto blanks = [&] {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    blanks();
    // The key is compared with case and must start the line after blanks. A longer key such as
    // "DefaultLength2" passes this test but fails the one for '=' below.
    if (line.compare(i, keyLength, key) != 0) continue;
    i += keyLength;
    blanks();
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    blanks();
    // The value ends at the first blank or line end, so "DefaultLength = 3000 ms" gives "3000".
    // The carriage return has to be excluded because the file is opened in binary mode.
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '\n') ++end;
    // A key without a value does not end the search; a later line with the same key can still
    // supply one.
    if (end == i) continue;
    *value = line.substr(i, end - i);
    return true;
  }
  return false;
}

// The fallback applies when the file or key is missing or the value does not begin with a number.
// Numbers beyond 32 bits are clamped to the limits, not wrapped.
int32_t ReadDescriptionNumber(const char* path, const char* key, int32_t fallback) {
  std::string value;
  if (!ReadDescriptionValue(path, key, &value)) return fallback;
  char* end = nullptr;
  const long v = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str()) return fallback;
  return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// ------------------------------------------------------------------ folders

void SetTransitionFoldersForTest(const std::string& transitions, const std::string& series) {
  std::lock_guard<std::mutex> lock(FolderMutex());
  TransitionsOverride() = transitions;
  SeriesOverride() = series;
}

// A set override wins even when Usable rejects it: the result is then empty, and the program
// setting is not tried.
std::string TransitionsFolder() {
  {
    std::lock_guard<std::mutex> lock(FolderMutex());
    if (!TransitionsOverride().empty()) return Usable(TransitionsOverride());
  }
  return Usable(ProgramSettings.SlideDirectory);
}

std::string SeriesFolder() {
  {
    std::lock_guard<std::mutex> lock(FolderMutex());
    if (!SeriesOverride().empty()) return Usable(SeriesOverride());
  }
  return Usable(ProgramSettings.TransitionSeriesDirectory);
}

// Returns bare file names without the folder, in the order the directory lists them.
std::vector<std::string> ListTransitionFolderFiles(const char* extension) {
  std::vector<std::string> result;
  const std::string folder = TransitionsFolder();
  if (folder.empty()) return result;
  for (const std::string& name : FilesOf(folder))
    if (EndsWithNoCase(name, extension)) result.push_back(name);
  return result;
}

// -------------------------------------------------------------------- lists

const TransitionFileEntry* CTransitionFilesList::At(int32_t index) const {
  // The pointer leads into the list's own storage and must not be kept across a Clear or Build.
  return index >= 0 && index < Count() ? &m_Entries[static_cast<size_t>(index)] : nullptr;
}

void CTransitionFilesList::Clear() {
  m_Entries.clear();
  m_GroupCursor = m_FileCursor = 0;
}

// Scans only once, until the built flag is taken back. A missing transitions folder returns before
// the flag is set, so a later call tries again.
bool CTransitionFilesList::Build() {
  if (m_Built) return true;
  Clear();
  const std::string root = TransitionsFolder();
  if (root.empty()) return false;
  m_Built = true;
  bool any = false;
  // Only folders that contribute files use up a group index, which keeps the indices without gaps.
  // With no match in the root and in subfolder A but two files in B, B becomes group 0.
  int32_t group = 0;
  if (AddFolder(root, "", 0)) {
    any = true;
    group = 1;
  }
  auto addSubfolders = [&](const std::string& folder) {
    if (folder.empty()) return;
    for (const std::string& sub : SubfoldersOf(folder))
      if (AddFolder(folder + sub + "/", sub, group)) {
        ++group;
        any = true;
      }
  };
  addSubfolders(root);
  addSubfolders(SeriesFolder());
  return any;
}

bool CTransitionFilesList::Rebuild() {
  // Build empties the list before it looks for the folder, so no old entries survive even if the
  // folder is gone.
  m_Built = false;
  return Build();
}

// Extensions form the outer loop, so the files are grouped by type and numbered through: with
// ".avi" before ".jxv", the files a.jxv and b.avi become b.avi 0 and a.jxv 1. The entries of one
// folder stay next to each other, which NextGroup and NextFileInGroup depend on.
bool CTransitionFilesList::AddMatching(const std::string& folder, const std::string& groupName, int32_t groupIndex,
                                       const std::vector<const char*>& extensions) {
  if (folder.size() < 2 || folder.size() > 259) return false;
  const std::string base = WithSeparator(folder);
  const std::vector<std::string> files = FilesOf(base);
  int32_t number = 0;
  bool added = false;
  for (const char* extension : extensions)
    for (const std::string& name : files) {
      if (!EndsWithNoCase(name, extension)) continue;
      TransitionFileEntry e;
      e.path = base + name;
      e.groupIndex = groupIndex;
      e.groupName = groupName;
      e.number = number++;
      e.fileName = name;
      m_Entries.push_back(std::move(e));
      added = true;
    }
  return added;
}

bool CAlphaFilesList::AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) {
  return AddMatching(folder, groupName, groupIndex, {".avi", ".jxv"});
}

bool C3DTransFilesList::AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) {
  return AddMatching(folder, groupName, groupIndex, {".m3d", ".t3d"});
}

bool C3DSeriesFilesList::AddFolder(const std::string& folder, const std::string& groupName, int32_t groupIndex) {
  // The root folder arrives with an empty group name and is refused, so series files count only
  // inside subfolders.
  if (groupName.empty()) return false;
  return AddMatching(folder, groupName, groupIndex, {".S3D"});
}

bool CTransitionFilesList::FirstGroup(std::string* name) {
  m_GroupCursor = 0;
  if (m_Entries.empty()) return false;
  if (name) *name = m_Entries[0].groupName;
  return true;
}

// Skips the rest of the current group. At the last group the cursor stays where it is, so
// CurrentGroupFolder still names that group after the walk has ended.
bool CTransitionFilesList::NextGroup(std::string* name) {
  if (m_GroupCursor >= m_Entries.size()) return false;
  const int32_t current = m_Entries[m_GroupCursor].groupIndex;
  size_t i = m_GroupCursor;
  while (i < m_Entries.size() && m_Entries[i].groupIndex == current) ++i;
  if (i >= m_Entries.size()) return false;
  m_GroupCursor = i;
  if (name) *name = m_Entries[i].groupName;
  return true;
}

bool CTransitionFilesList::FirstFileInGroup(int32_t group, std::string* name) {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].groupIndex == group) {
      m_FileCursor = i;
      if (name) *name = m_Entries[i].fileName;
      return true;
    }
  // Placed behind the last entry, the cursor makes a following NextFileInGroup fail as well.
  m_FileCursor = m_Entries.size();
  return false;
}

// Continues from the file cursor, so FirstFileInGroup must have been called for the same group
// before. The walk ends at the first entry of another group.
bool CTransitionFilesList::NextFileInGroup(int32_t group, std::string* name) {
  if (m_FileCursor + 1 >= m_Entries.size()) return false;
  if (m_Entries[m_FileCursor + 1].groupIndex != group) return false;
  ++m_FileCursor;
  if (name) *name = m_Entries[m_FileCursor].fileName;
  return true;
}

bool CTransitionFilesList::CurrentGroupFolder(std::string* folder) const {
  if (m_Entries.empty()) return false;
  // The clamp keeps the index valid should the cursor ever lie behind the last entry.
  const size_t i = std::min(m_GroupCursor, m_Entries.size() - 1);
  if (folder) *folder = FolderOf(m_Entries[i].path);
  return true;
}

// The three lists are shared by the whole program and created on first use; access to them is not
// locked here.
CAlphaFilesList& AlphaFilesList() {
  static CAlphaFilesList list;
  return list;
}
C3DTransFilesList& ThreeDFilesList() {
  static C3DTransFilesList list;
  return list;
}
C3DSeriesFilesList& SeriesFilesList() {
  static C3DSeriesFilesList list;
  return list;
}

void EnsureTransitionListsBuilt() {
  AlphaFilesList().Build();
  ThreeDFilesList().Build();
  SeriesFilesList().Build();
}

void FreeTransitionLists() {
  AlphaFilesList().Forget();
  ThreeDFilesList().Forget();
  SeriesFilesList().Forget();
}

// -------------------------------------------------------------------- names

std::string Cp1252ToUtf8(const std::string& text) {
  // Covers the bytes 0x80 to 0x9F, where the code page differs from Latin-1. A 0 marks a byte
  // without a character, which becomes the replacement character U+FFFD.
  static const uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  for (unsigned char c : text) {
    uint32_t u = c;
    if (c >= 0x80 && c < 0xA0) u = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      // Two bytes reach up to 0x7FF: 0xE9 becomes C3 A9. Three are enough for the rest, since no
      // value here exceeds 0xFFFD.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Looks a name up in the translation.ini of the folder that contains the item. "/t/Wipes/Soft.avi"
// reads section "Soft" of "/t/Wipes/translation.ini", while the folder "/t/Wipes/" reads section
// "Wipes" of "/t/translation.ini". The fallback path is tried only if the first look-up fails, and
// the output is left alone when both do.
bool GetTranslatedName(const std::string& path, std::string* out, bool isFolder, const std::string* fallback) {
  auto lookUp = [isFolder](std::string p, std::string* result) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::string folder = FolderOf(p);
    const std::string file = FilePart(p);
    // A name without a folder is looked up in the transitions folder.
    if (folder.empty()) folder = TransitionsFolder();
    std::string section, ini;
    if (isFolder) {
      section = file;
      std::string parent = folder;
      ini = WithSeparator(parent) + "translation.ini";
    } else {
      section = Title(file);
      ini = WithSeparator(folder) + "translation.ini";
    }
    if (section.empty()) return false;
    char buffer[260] = {};
    // The section name is also the default, so an item without an entry yields its own title and
    // counts as found; an empty result does not.
    GetPrivateProfileString(section.c_str(), "name", section.c_str(), buffer, sizeof buffer, ini.c_str());
    if (!buffer[0]) return false;
    *result = Cp1252ToUtf8(buffer);
    return true;
  };
  std::string name;
  bool found = lookUp(path, &name);
  if (!found && fallback) found = lookUp(*fallback, &name);
  if (found && out) *out = name;
  return found;
}

// A hyphen followed by a blank marks a place where a long word may break. Both characters go, so
// "Over- blending" becomes "Overblending", while "Cross-fade" keeps its hyphen.
void RemoveHyphenBreaks(std::string* text) {
  if (!text) return;
  std::string out;
  for (size_t i = 0; i < text->size(); ++i) {
    if ((*text)[i] == '-' && i + 1 < text->size() && (*text)[i + 1] == ' ') {
      ++i;
      continue;
    }
    out += (*text)[i];
  }
  *text = out;
}

// The counterpart for labels of several lines: the hyphen stays and the blank becomes the line
// break, so the length does not change.
void HyphenBreaksToNewlines(std::string* text) {
  if (!text) return;
  for (size_t i = 0; i + 1 < text->size(); ++i)
    if ((*text)[i] == '-' && (*text)[i + 1] == ' ') (*text)[i + 1] = '\n';
}

bool IsStyleFolder(const std::string& folder) {
  std::string root = TransitionsFolder();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || folder.find(root) == std::string::npos) return false;
  // A style's effect file has its video beside it under the same name.
  const std::vector<std::string> files = FilesOf(WithSeparator(folder));
  return std::any_of(files.begin(), files.end(), [&files](const std::string& file) {
    if (!EndsWithNoCase(file, ".cfx")) return false;
    // Compared in lower case, so Glow.cfx and glow.JXV belong together.
    const std::string video = Lower(Title(file) + ".jxv");
    return std::any_of(files.begin(), files.end(), [&video](const std::string& f) { return Lower(f) == video; });
  });
}

// If GetTranslatedName gives no name, one is made from the path: "SOFT wipe.avi" becomes "Soft
// wipe". With keepHyphens the break marks stay in, ready for HyphenBreaksToNewlines.
std::string TransitionDisplayName(const std::string& path, bool isFolder, bool keepHyphens) {
  std::string name;
  if (!GetTranslatedName(path, &name, isFolder, nullptr)) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    name = isFolder ? FilePart(p) : Title(FilePart(p));
    // A style's folder keeps the spelling its maker gave it.
    if (!(isFolder && IsStyleFolder(p))) {
      name = Lower(name);
      if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
  }
  if (!keepHyphens) RemoveHyphenBreaks(&name);
  return name;
}

// ------------------------------------------------------------- descriptions

int32_t ReadTransitionDefaultLength(const char* path) { return ReadDescriptionNumber(path, "DefaultLength", 3000); }

int32_t ReadTransitionStaticLength(const char* path) { return ReadDescriptionNumber(path, "StaticLength", 2000); }

std::string ReadTransitionPreviewFile(const char* path) {
  std::string value;
  if (!ReadDescriptionValue(path, "PreviewFile", &value)) return {};
  // Only a file inside the description's own folder: no absolute name, and
  // nothing that leaves the folder once resolved.
  std::error_code ec;
  // Resolves "..", "." and symbolic links, also for parts that do not exist, so the prefix test
  // below compares real locations.
  const fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(path), ec).parent_path(), ec);
  if (ec || value.empty() || value[0] == '/') return {};
  const fs::path candidate = fs::weakly_canonical(folder / value, ec);
  if (ec) return {};
  // The slash at the end matters: without it, a file in "/a/bc" would pass as being inside "/a/b".
  const std::string f = folder.string() + "/", c = candidate.string();
  if (c.size() <= f.size() || c.compare(0, f.size(), f) != 0) return {};
  std::ifstream in(c, std::ios::binary);
  if (!in) return {};
  return c;
}

// The name buffer is optional, so the call can serve as a mere test for a series file. A name that
// is too long is cut and still terminated.
bool Get3DSeriesName(const char* path, char* name, int32_t size) {
  if (!path || !EndsWithNoCase(path, ".S3D")) return false;
  if (name && size > 0) std::snprintf(name, static_cast<size_t>(size), "%s", Title(FilePart(path)).c_str());
  return true;
}

// Counts both kinds of 3D file in any letter case, in this folder only and not in its subfolders.
int32_t Count3DFilesInFolder(const std::string& folder) {
  int32_t n = 0;
  for (const std::string& name : FilesOf(WithSeparator(folder)))
    if (EndsWithNoCase(name, ".T3D")) ++n;
  for (const std::string& name : FilesOf(WithSeparator(folder)))
    if (EndsWithNoCase(name, ".M3D")) ++n;
  return n;
}

// Climbs from the file's folder to the nearest one called "plugins", in any case, which must
// directly hold a .vfx file. That nearest folder decides; one further up is not considered.
bool IsInPluginsFolder(const std::string& path) {
  fs::path p = fs::path(path).parent_path();
  while (!p.empty()) {
    if (Lower(p.filename().string()) == "plugins") {
      for (const std::string& name : FilesOf(WithSeparator(p.string())))
        if (EndsWithNoCase(name, ".vfx")) return true;
      return false;
    }
    const fs::path up = p.parent_path();
    // The root is its own parent, so without this test an absolute path would loop forever.
    if (up == p) break;
    p = up;
  }
  return false;
}

// ------------------------------------------------------------------- errors

int32_t PluginErrorStringId(int32_t code) {
  // Codes from -1 to -8 map to consecutive ids, -1 to 5263 and -8 to 5270. The codes -9 and -10
  // have ids of their own, and anything outside the range gets the general 5263.
  if (code >= 0 || code < -10) return 5263;
  if (code == -10) return 6554;
  if (code == -9) return 6553;
  return 5262 - code;
}

// Returns string literals, so the caller neither frees nor copies them. Id 5263 has no case and
// takes the general text at the end.
const char* PluginErrorText(int32_t code) {
  switch (PluginErrorStringId(code)) {
    case 5264:
      return "Your currently selected resolution does not have enough graphics card memory available to process a 3D "
             "transition. The 3D transition cannot be displayed in this resolution. Plus choose a lower resolution.";
    case 5265:
      return "In order to display a 3D transition using DirectX, you need at least DirectX Version 9.0a.";
    case 5266:
      return "A DirectX error occurred when initializing the 3D fade. This may be because your graphic hardware is out "
             "of date or the render resolution may be too high. The 3D fade may not play.";
    case 5267:
      return "An OpenGL error occurred when initializing the 3D fade. This may be because your graphic hardware is out "
             "of date or the render resolution may be too high. The 3D fade cannot be displayed.";
    case 5268:
      return "It is not possible to render a 3D transition with OpenGL at a greater resolution than your current "
             "setting because it is not supported by your graphics hardware.";
    case 5269:
      return "A program component necessary to display 3D transitions is missing or is located in a wrong version. "
             "Reinstalling the program could solve the problem.";
    case 5270:
      return "An error occurred when processing a 3D transition. It is possible that the 3D transition will not be "
             "correctly displayed.";
    case 6553:
      return "The \"Update in background\" option has been automatically deactivated. Cause: A fade uses the "
             "\"OpenGL\" setting. This cannot be used simultaneously with the \"Update in background\" option.\n\n\n"
             "Switching off this option can lead to slowed program performance. This can, however, be switched on "
             "again manually. Please note that fades use the \"DirectX\" setting. Open the program settings and "
             "select the \"Playback\" tab. Click on \"Update in background\".";
    case 6554:
      return "Warning! In the program the option \"Update in background\" is activated. The setting \"OpenGL\" cannot "
             "be used together with this program option. \nIf you still wish to use the OpenGL Renderer, deactivate "
             "this program option as follows: Open the program settings and switch to the \"Playback\" page. Now "
             "click on \"Update in background\".";
    default:
      return "An error has occurred while calculating a transition. The transition may not be displayed correctly.";
  }
}

void PluginErrorMessage(int32_t code) { ShowMessage(PluginErrorText(code)); }
