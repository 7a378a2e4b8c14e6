// What belongs with a file: the media of a movie, the movies of a disc
// project, the HD project and side files of a media file, description,
// index, preview and backup files. Runs on the cleaner's worker thread.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "core/files/ProgramFolders.h"
#include "platform/win/Files.h"
#include "platform/win/Profile.h"
#include "project/load/ProjectFiles.h"
#include "project/names/SideFileNames.h"
#include "project/riff/RiffFile.h"
#include "settings/cleaning/HardDiskCleaner.h"

namespace {

// DiscoverMovie looks for chunks with the second id inside every list with the first; each such
// chunk holds one media reference record.
constexpr FOURCC kHdcListMedia = RiffId("phys");
constexpr FOURCC kHdcChunkMediaFile = RiffId("file");
// Offsets in a movie's media reference record.
constexpr size_t kHdcRefProjectFolder = 260, kHdcRefProjectName = 520, kHdcRefFurtherPath = 1260,
                 kHdcRefMediaFolder = 1520, kHdcRefMediaName = 1780;

// The record's text fields have a fixed width and may fill it without a terminator, so the length
// is bounded by the width. Nothing here checks that at + width lies inside the record; the caller
// has to see to that.
std::string HdcRefText(const uint8_t* record, size_t at, size_t width) {
  return std::string(reinterpret_cast<const char*>(record + at), strnlen(reinterpret_cast<const char*>(record + at), width));
}

// An empty name gives an empty path, so that a folder alone cannot pass for a file. Without a
// folder the name stays relative.
std::string HdcJoin(const std::string& folder, const std::string& name) {
  if (name.empty()) return std::string();
  if (folder.empty()) return name;
  return FolderWithSeparator(folder) + name;
}

// Clears the whole slot and copies at most MAX_PATH - 1 characters, so the slot always ends in a
// zero; longer text is cut.
void HdcSetPath(_t_projectFindInfo& info, int index, const std::string& text) {
  std::memset(info.path[index], 0, MAX_PATH);
  std::strncpy(info.path[index], text.c_str(), MAX_PATH - 1);
}

// The path with its name's extension (from its last dot) replaced; a name
// without one gets the extension added.
std::string HdcWithExtension(const std::string& path, const char* extension) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // The dot has to belong to the name and not start it: "/a.b/clip" has its last dot at 2 and its
  // last separator at 4, so it becomes "/a.b/clip.HDP", and "/a/.b" becomes "/a/.b.HDP".
  const bool named = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (named ? path.substr(0, dot) : path) + extension;
}

}  // namespace

// The result points into the path's entry in m_paths, so a caller that needs the text for longer
// copies it, as Normalize does. Null means that the path is null, empty or cannot be normalized.
const std::string* CHardDiskCleaner::NormalizedOf(const char* path) const {
  if (!path || !*path) return nullptr;
  // Nothing is deleted while the run searches: each path is worked out once.
  auto known = m_paths.find(std::string_view(path));
  if (known == m_paths.end()) known = m_paths.emplace(path, PathFacts()).first;
  return NormalizedIn(known->first, known->second);
}

// Works the normal form out at the first question and keeps the outcome, failure included, so a
// path that could not be normalized is not tried again in this run. The key and the facts have to
// be of the same entry, since the address of the key itself is returned for a path that is its own
// normal form.
const std::string* CHardDiskCleaner::NormalizedIn(const std::string& key, PathFacts& facts) const {
  if (facts.normal == PathFacts::kNotWorkedOut) {
    std::string normalized;
    bool itself = false;
    // An empty result counts as a failure unless the path was reported as its own normal form, in
    // which case nothing is written to the string.
    if (!NormalizeNow(key.c_str(), normalized, &facts, &itself) || (!itself && normalized.empty())) {
      facts.normal = PathFacts::kCannot;
    } else if (itself || normalized == key) {
      facts.normal = PathFacts::kItself;
    } else {
      facts.normal = PathFacts::kOther;
      facts.other = std::move(normalized);
    }
  }
  if (facts.normal == PathFacts::kCannot) return nullptr;
  return facts.normal == PathFacts::kItself ? &key : &facts.other;
}

// On failure the output keeps what it held before.
bool CHardDiskCleaner::Normalize(const char* path, std::string& out) const {
  const std::string* normalized = NormalizedOf(path);
  if (!normalized) return false;
  out = *normalized;
  return true;
}

namespace {

// An absolute path with no empty, "." or ".." component and no separator at
// its end: what normalizing it would give back unchanged.
bool HdcIsPlainAbsolute(const char* path) {
  if (path[0] != '/') return false;
  const char* component = path + 1;
  // The loop has no end condition because the terminator also closes a component: it has to be
  // checked like the others before the path is accepted. So "/a//b" fails at the empty component
  // in the middle, and "/a/" and "/" fail at the empty one at the end.
  for (const char* c = component;; ++c) {
    if (*c != '/' && *c != 0) continue;
    const size_t length = static_cast<size_t>(c - component);
    if (length == 0 || (length == 1 && component[0] == '.') ||
        (length == 2 && component[0] == '.' && component[1] == '.'))
      return false;
    if (*c == 0) return true;
    component = c + 1;
  }
}

// A path cut as its file name object cuts it: the folder to the last
// separator, the title and the extension from the name's last dot.
struct HdcPathParts {
  // These are views into the path given, so that text has to outlive the object and stay unchanged
  // while the parts are in use.
  std::string_view folder, title, extension;
  explicit HdcPathParts(std::string_view path) {
    // Either separator ends the folder here, while HdcWithExtension looks at "/" only.
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (slash != std::string_view::npos) folder = path.substr(0, slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last dot counts: "clip.tar.gz" has the title "clip.tar" and the extension ".gz". A
    // name like ".avi" has an empty title, and a name without a dot has an empty extension.
    title = dot == std::string_view::npos ? name : name.substr(0, dot);
    if (dot != std::string_view::npos) extension = name.substr(dot);
  }
  // The dot is part of the wanted text, and letter case does not matter. The sizes are compared
  // first, since the views are not terminated and a longer extension must not match by its start.
  bool HasExtension(std::string_view wanted) const {
    return extension.size() == wanted.size() && strncasecmp(extension.data(), wanted.data(), wanted.size()) == 0;
  }
};

// Whether HdcWithExtension would give the path back unchanged.
bool HdcWithExtensionIsItself(std::string_view path, std::string_view extension) {
  // The test for a name with an extension has to stay the same as in HdcWithExtension. The
  // comparison minds letter case, so "clip.prv" is not its own form for ".PRV".
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool named = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1);
  return named && path.substr(dot) == extension;
}

}  // namespace

// Avoids resolving every path in full. For a plain file only the folder is resolved, once for all
// its files, and the name is appended. Links, folders and paths ending in "/" go through
// NormalizePath. When itself is set to true, the output is left alone and the caller uses the path
// as given. False means that there is no normal form, as for a missing file.
bool CHardDiskCleaner::NormalizeNow(const char* path, std::string& out, const PathFacts* facts, bool* itself) const {
  if (itself) *itself = false;
  std::error_code error;
  // The walk's own paths are plain already; only others are worked out.
  const bool plainAbsolute = HdcIsPlainAbsolute(path);
  std::string made;
  if (!plainAbsolute) made = std::filesystem::absolute(std::filesystem::path(path), error).lexically_normal().string();
  const std::string_view whole = plainAbsolute ? std::string_view(path) : std::string_view(made);
  // A path that ends in "/" after the lexical step, like "/a/b/.", means a folder and has no file
  // name to append, so the full resolution takes it.
  if (error || whole.empty() || whole.back() == '/') {
    char normalized[MAX_PATH] = {};
    if (!NormalizePath(path, normalized, MAX_PATH)) return false;
    out = normalized;
    return true;
  }
  // A file the walk saw is known to be a plain one; others are asked.
  if (!facts)
    if (auto known = m_paths.find(std::string_view(path)); known != m_paths.end()) facts = &known->second;
  // Known attributes save a system call per file. Attributes known to be invalid do not settle the
  // matter; the file is then asked for with lstat.
  bool plain = false;
  if (facts && facts->attributesKnown && facts->attributes != INVALID_FILE_ATTRIBUTES)
    plain = !(facts->attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  struct stat info;
  if (!plain && ::lstat(std::string(whole).c_str(), &info) != 0) return false;
  // The name of a link is not the name of the file it leads to, and a folder's normal form ends in
  // "/", so appending the name to the real folder would be wrong for both.
  if (!plain && (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode))) {
    char normalized[MAX_PATH] = {};
    if (!NormalizePath(path, normalized, MAX_PATH)) return false;
    out = normalized;
    return true;
  }
  // Absolute and normal: its last separator parts folder and name.
  const size_t slash = whole.find_last_of('/');
  // For a file directly under the root the cut at the separator would leave nothing, so the root
  // itself is the parent.
  const std::string_view parent = slash == 0 ? std::string_view("/") : whole.substr(0, slash);
  // Resolving a folder costs several system calls and many files share one, so the real folder is
  // kept under the name it was asked by. A folder that fails is not kept.
  auto it = m_realFolders.find(parent);
  if (it == m_realFolders.end()) {
    const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(parent), error);
    if (error) return false;
    it = m_realFolders.emplace(std::string(parent), real.string()).first;
  }
  if (it->second == parent) {
    // A path of MAX_PATH characters is refused already, because the fixed buffers it is copied to
    // also need room for the terminator.
    if (whole.size() >= MAX_PATH) return false;
    // Most paths of a search are their own normal form: no copy is made of them.
    if (itself && whole == std::string_view(path))
      *itself = true;
    else
      out.assign(whole);
    return true;
  }
  // The root already ends in its separator and gets no second one. If "/media/link" leads to
  // "/data/clips", then "/media/link/a.avi" becomes "/data/clips/a.avi".
  out = it->second + (it->second.size() > 1 ? "/" : "");
  out.append(whole.substr(slash + 1));
  if (out.size() >= MAX_PATH) return false;
  return true;
}

// Gives the normal form where there is one, else the absolute path tidied as text alone, so a
// missing file has a key too. The path must not be null.
std::string CHardDiskCleaner::Key(const char* path) const {
  std::string normalized;
  if (Normalize(path, normalized)) return normalized;
  std::error_code error;
  return std::filesystem::absolute(std::filesystem::path(path), error).lexically_normal().string();
}

// Works only for what exists, since canonical fails on a missing file. A folder gets a "/" at its
// end, which tells it from a file and lets it serve as a prefix.
bool CHardDiskCleaner::NormalizePath(const char* path, char* buffer, int size) {
  if (!path || !*path || !buffer || size <= 0) return false;
  std::error_code error;
  // The real file, with every link resolved: what would be deleted.
  const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(path), error);
  if (error) return false;
  std::string text = real.string();
  if (std::filesystem::is_directory(real, error) && text.back() != '/') text += '/';
  std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
  buffer[size - 1] = 0;
  return true;
}

// Asks the disc at each call, unlike Exists, which keeps its answers for the run.
bool CHardDiskCleaner::FileExists(const char* path, bool foldersCount) {
  if (!path || !*path) return false;
  const DWORD attributes = ::GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return foldersCount || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Answers from what the run knows before it asks the disc: first from the folder's listing, if one
// was made already, then from the kept facts. The first answer holds for the run, so a change on
// the disc in between goes unnoticed.
bool CHardDiskCleaner::Exists(std::string_view path, bool foldersCount) {
  if (path.empty()) return false;
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    const FolderNames* listed = ListedNamesOf(path.substr(0, slash + 1));
    // The listing can only settle that a name is missing. One that is there still needs its
    // attributes, because the listing does not tell files from folders here.
    if (listed && !listed->Has(path.substr(slash + 1))) return false;
  }
  auto known = m_paths.find(path);
  if (known == m_paths.end()) known = m_paths.emplace(std::string(path), PathFacts()).first;
  PathFacts& facts = known->second;
  if (!facts.attributesKnown) ReadFacts(known->first, facts);
  if (facts.attributes == INVALID_FILE_ATTRIBUTES) return false;
  return foldersCount || !(facts.attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Keeps one folder open, so that questions about files of the same folder in a row need not walk
// the whole path again. The descriptor stays the cleaner's own: callers must not close it, and
// asking for another folder ends it. A folder that failed to open is tried again at the next call.
int CHardDiskCleaner::OpenFolderOf(std::string_view folder) {
  if (m_openFolderFd >= 0 && folder == m_openFolder) return m_openFolderFd;
  CloseFolder();
  m_openFolder.assign(folder);
  // O_PATH is enough for fstatat, and it works for folders that may be searched but not read.
  m_openFolderFd = ::open(m_openFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return m_openFolderFd;
}

// The name is cleared with the descriptor, so a number already given back to the system cannot be
// matched to a folder again.
void CHardDiskCleaner::CloseFolder() {
  if (m_openFolderFd >= 0) ::close(m_openFolderFd);
  m_openFolderFd = -1;
  m_openFolder.clear();
}

// Gets attributes and status together, so that one look at the disc serves both questions.
// Attributes that are known already are kept, and only the status is added.
void CHardDiskCleaner::ReadFacts(const std::string& path, PathFacts& facts) {
  const size_t slash = path.find_last_of('/');
  // Paths of the program's own form are asked as they stand.
  if (path.empty() || path[0] != '/' || slash + 1 >= path.size() || path.find('\\') != std::string::npos) {
    if (!facts.attributesKnown) facts.attributes = ::GetFileAttributes(path.c_str());
    facts.attributesKnown = true;
    facts.status = ReadDelFileStatus(AT_FDCWD, JxToNativePath(path.c_str()).c_str());
    facts.statusKnown = true;
    return;
  }
  const char* name = path.c_str() + slash + 1;
  const int folder = OpenFolderOf(std::string_view(path).substr(0, slash + 1));
  struct stat own, target;
  facts.statusKnown = true;
  // Set before the file is asked for: a missing file keeps this empty status and counts as known,
  // so it is not asked for again.
  facts.status = DelFileStatus();
  // The entry itself is read first, without following it, because the stat of a link's target
  // would not show that there is a link. Only a link costs a second call.
  if (folder < 0 || ::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
    if (!facts.attributesKnown) facts.attributes = INVALID_FILE_ATTRIBUTES;
    facts.attributesKnown = true;
    return;
  }
  // A link tells what it leads to, as a find record does; a dangling one tells itself.
  const bool link = S_ISLNK(own.st_mode);
  const bool followed = link && ::fstatat(folder, name, &target, 0) == 0;
  const struct stat& info = followed ? target : own;
  if (!facts.attributesKnown) facts.attributes = JxFileAttributesFromStat(info, name, link);
  facts.attributesKnown = true;
  // A dangling link gets attributes but keeps the empty status.
  if (!link || followed) facts.status = DelFileStatusOf(info, folder, name);
}

// The reference leads into the path's entry in m_paths; a path that is new to the run gets its
// entry here.
const DelFileStatus& CHardDiskCleaner::StatusInRun(const std::string& path) {
  auto known = m_paths.find(std::string_view(path));
  if (known == m_paths.end()) known = m_paths.emplace(path, PathFacts()).first;
  if (!known->second.statusKnown) ReadFacts(known->first, known->second);
  return known->second.status;
}

bool CHardDiskCleaner::IsTakeable(const char* path) { return !CHDCFileName(path, 0).IsProtected(true); }

// Splits the question of IsTakeable into the extension, checked for each file, and the folder,
// answered once and kept. This holds only as long as protection depends on nothing but these two.
bool CHardDiskCleaner::IsTakeableInRun(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && HasProtectedExtension(name.substr(dot))) return false;
  // The folder decides the rest: asked with a name of no protected kind.
  const std::string_view folder = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  auto known = m_takeableFolders.find(folder);
  if (known == m_takeableFolders.end())
    known = m_takeableFolders.emplace(std::string(folder), IsTakeable((std::string(folder) + "x").c_str())).first;
  return known->second;
}

// Comparing by Key lets differently written paths of one file match, and also works for a file
// that is missing.
bool CHardDiskCleaner::IsUsedByOpenProject(const char* path) const {
  return path && m_openFiles.count(Key(path)) != 0;
}

// Records are held under their normalized path. A path without a normal form, such as that of a
// file now missing, is looked up by its textual key instead.
IDelFile* CHardDiskCleaner::FindFile(const char* path) const {
  if (!path || !*path) return nullptr;
  if (const std::string* normalized = NormalizedOf(path)) {
    auto it = m_byPath.find(*normalized);
    return it == m_byPath.end() ? nullptr : it->second;
  }
  auto it = m_byPath.find(Key(path));
  return it == m_byPath.end() ? nullptr : it->second;
}

// The -1 for an unknown file suits AddFile, which takes it as the request for a new group.
int32_t CHardDiskCleaner::GetGroupOf(const char* path) const {
  IDelFile* record = FindFile(path);
  return record ? record->GetGroup() : -1;
}

// The folder test compares plain text, so a scope folder has to end in "/": "/v" would also take
// in "/video/a.avi". With "/v/", the file "/v/a.avi" is in scope, while "/v/b/a.avi" is so only
// when subfolders are searched. The folder itself is not.
bool CHardDiskCleaner::IsInScope(const std::string& normalized) const {
  if (m_scopeFiles.count(normalized)) return true;
  for (const std::string& folder : m_scopeFolders) {
    if (normalized.size() <= folder.size() || normalized.compare(0, folder.size(), folder) != 0) continue;
    if (m_searchSubfolders || normalized.find('/', folder.size()) == std::string::npos) return true;
  }
  return false;
}

// Keeps one record per real file. A file reached again only gains the new parent and, if given,
// the partner; the flags and group passed are then ignored, so the first route to a file decides
// them. Returns null for a file that cannot be normalized or must not be taken, which callers pass
// on as a missing parent or partner.
IDelFile* CHardDiskCleaner::AddFile(const char* path, IDelFile* parent, uint32_t flags, int32_t group,
                                    IDelFile* partner) {
  if (!path || !*path) return nullptr;
  // What the run knows of the path, looked up once for all the questions below.
  auto known = m_paths.find(std::string_view(path));
  if (known == m_paths.end()) known = m_paths.emplace(path, PathFacts()).first;
  const std::string* normalizedOf = NormalizedIn(known->first, known->second);
  IDelFile* existing = nullptr;
  if (normalizedOf) {
    auto it = m_byPath.find(*normalizedOf);
    if (it != m_byPath.end()) existing = it->second;
  } else {
    existing = FindFile(path);
  }
  if (IDelFile* r = existing) {
    r->AddParent(parent);
    if (parent) parent->AddChild(r);
    if (partner) r->SetPartner(partner);
    return r;
  }
  if (!normalizedOf || !IsTakeableInRun(path)) return nullptr;
  const std::string& normalized = *normalizedOf;
  PathFacts& facts = known->second;
  // Equal addresses mean that the path is its own normal form, so its entry already describes the
  // real file. Otherwise the entry is that of a link or another spelling, and the status is read
  // for the normalized path.
  if (&normalized == &known->first && !facts.statusKnown) ReadFacts(known->first, facts);
  const DelFileStatus& status = &normalized == &known->first ? facts.status : StatusInRun(normalized);
  auto record = std::make_unique<CDelFile>(normalized.c_str(), 0, status);
  CDelFile* r = record.get();
  const bool inUse = !m_openFiles.empty() && m_openFiles.count(normalized);
  // The flags the record set for itself are kept, and the caller's are added to them.
  uint32_t newFlags = r->GetFlags() | flags | (inUse ? kDelFileInUse : 0);
  // Outside what the user chose it is only known, never offered.
  if (!IsInScope(normalized)) newFlags |= kDelFileHeldBack;
  r->SetFlags(newFlags);
  r->AddParent(parent);
  if (parent) parent->AddChild(r);
  // A group of -1 starts a new one; related files are given the group of the file they belong to.
  if (group == -1) group = m_groupCounter++;
  r->SetGroup(group);
  r->SetPartner(partner);
  // The map only points to the record, while m_records owns it. Both are filled before
  // RegisterFile, so a listener that is told of the file finds it complete and can look it up.
  m_byPath.emplace(r->GetPath(), r);
  m_records.push_back(std::move(record));
  RegisterFile(r);
  return r;
}

// A held back record is not announced here; listeners hear of it if SetOffered offers it later.
void CHardDiskCleaner::RegisterFile(IDelFile* record) {
  if (!(record->GetFlags() & kDelFileHeldBack)) Tell([&](CHDCleanerListener* l) { l->OnFileOffered(this, record); });
}

// Listeners are told only of a real change, so repeated calls are harmless. A file outside the
// scope cannot be offered, whatever its parents are, but withdrawing needs no such test.
void CHardDiskCleaner::SetOffered(IDelFile* record, bool offered) {
  if (!record) return;
  const bool isOffered = !(record->GetFlags() & kDelFileHeldBack);
  if (isOffered == offered) return;
  if (offered && !IsInScope(record->GetPath())) return;
  // Flipping the flag is enough, because the state is known to differ from the wanted one here.
  record->SetFlags(record->GetFlags() ^ kDelFileHeldBack);
  if (offered)
    Tell([&](CHDCleanerListener* l) { l->OnFileOffered(this, record); });
  else
    Tell([&](CHDCleanerListener* l) { l->OnFileWithdrawn(this, record); });
}

// A null path becomes an empty one, which ends as a media file that is not found and gives false.
bool CHardDiskCleaner::DiscoverPath(const char* path, IDelFile* parent, uint32_t flags) {
  _t_projectFindInfo info{};
  HdcSetPath(info, 0, path ? path : "");
  return DiscoverRelated(info, parent, flags);
}

// The extension, in any letter case, picks the routine, and whatever is not recognized counts as
// media. The references of a movie come back through here, so CheckStop is passed at each of them.
// The result tells whether the file was found, which DiscoverMovie counts.
bool CHardDiskCleaner::DiscoverRelated(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  CheckStop();
  const HdcPathParts name(info.path[0]);
  if (name.HasExtension(".LRF") || name.HasExtension(".LR_")) return DiscoverMovie(info, parent, flags);
  if (name.HasExtension(".DIP")) return DiscoverDiscProject(info, parent, flags);
  if (name.HasExtension(".HDP")) return DiscoverHDProject(info, parent, flags);
  if (name.HasExtension(".AVD")) return DiscoverVideoDescription(info, parent, flags);
  if (name.HasExtension(".H0")) return DiscoverH0File(info, parent, flags);
  return DiscoverMediaFile(info, parent, flags);
}

// First gathers all references, then adds the movie, its backups and lastly what it refers to. The
// movie's record has to exist before the references are followed, because it becomes their parent
// and their media is told apart from it by group.
bool CHardDiskCleaner::DiscoverMovie(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  const std::string m = info.path[0];
  // A movie reached again (movies may name each other) is only linked.
  const std::string key = Key(m.c_str());
  // Without this test two movies that name each other would be followed without end.
  if (m_explored.count(key)) {
    IDelFile* known = FindFile(m.c_str());
    if (known) AddFile(m.c_str(), parent, flags, -1, nullptr);
    return known != nullptr;
  }
  std::vector<_t_projectFindInfo> references;
  {
    // The reader lives only in this block, so that following movies within movies does not pile up
    // open readers.
    CRiffReader reader;
    // A movie that cannot be opened is neither recorded nor marked as explored, and counts as not
    // found for whoever named it.
    if (reader.Open(m.c_str()) != MMSYSERR_NOERROR) return false;
    MMCKINFO form, list;
    if (reader.EnterForm(FORM_ZYLO, &form)) {
      bool broken = false;
      while (!broken && reader.FindList(&form, kHdcListMedia, &list)) {
        MMCKINFO ck;
        while (reader.FindChunk(&list, kHdcChunkMediaFile, &ck)) {
          const size_t want = ck.cksize < kMediaReferenceSize ? ck.cksize : kMediaReferenceSize;
          std::vector<uint8_t> read = reader.ReadData(ck, kMediaReferenceSize);
          // A chunk smaller than a full record, or one that could not be read whole, ends the
          // reading of the movie. References gathered before it are still followed.
          if (read.size() < want || want < kMediaReferenceSize) {
            broken = true;
            break;
          }
          // The extra zero byte ends a text that fills the record to its last byte.
          std::vector<uint8_t> record(kMediaReferenceSize + 1, 0);
          std::memcpy(record.data(), read.data(), kMediaReferenceSize);
          NormalizeMediaReference(record.data());
          _t_projectFindInfo ref{};
          HdcSetPath(ref, 0, HdcJoin(HdcRefText(record.data(), kHdcRefMediaFolder, 260),
                                     HdcRefText(record.data(), kHdcRefMediaName, 256)));
          HdcSetPath(ref, 2, HdcJoin(HdcRefText(record.data(), kHdcRefProjectFolder, 260),
                                     HdcRefText(record.data(), kHdcRefProjectName, 260)));
          HdcSetPath(ref, 3, HdcRefText(record.data(), kHdcRefFurtherPath, 260));
          // Slot 1 carries the movie that names the file; the finder gets it with the other slots
          // when the file is not at its stated place.
          HdcSetPath(ref, 1, m);
          references.push_back(ref);
          reader.Leave(ck);
        }
        if (!broken) reader.Leave(list);
      }
    }
  }
  // Marked before any reference is followed, so that a way back to this movie meets the mark.
  m_explored.insert(key);
  IDelFile* movie = AddFile(m.c_str(), parent, flags, -1, nullptr);
  // Backups: Trip.LRF has Trip_BAK.LR_ and Trip_BAK0.LR_ to Trip_BAK8.LR_.
  CProjectFileName name(m.c_str());
  // Drops the last letter of the extension, which "_" then replaces: ".LRF" gives ".LR" and so
  // "_BAK.LR_".
  const std::string three = name.GetExtension().substr(0, 3);
  std::vector<std::string> backups{name.GetFolderPart() + name.GetTitle() + "_BAK" + three + "_"};
  for (int i = 0; i <= 8; ++i)
    backups.push_back(name.GetFolderPart() + name.GetTitle() + "_BAK" + std::to_string(i) + three + "_");
  for (const std::string& b : backups)
    if (Exists(b.c_str(), false)) AddFile(b.c_str(), movie, flags | kDelFileViaMovie, GetGroupOf(m.c_str()), nullptr);
  // A protected file that was not found is taken out of the count, as it says nothing about the
  // movie. With three references, one found, one protected and one missing, counted is 2 and found
  // is 1, so a movie found by the search is offered. With no countable reference it is left as it
  // is.
  int found = 0, counted = static_cast<int>(references.size());
  for (_t_projectFindInfo& ref : references) {
    if (DiscoverRelated(ref, movie, flags | kDelFileViaMovie))
      ++found;
    else if (CHDCFileName(ref.path[0], 0).IsProtected(true))
      --counted;
  }
  // A movie whose media is missing is itself superfluous.
  if (counted > 0 && found < counted && (flags & kDelFileFoundBySearch)) SetOffered(movie, true);
  return movie != nullptr;
}

// Sections are numbered from 0, as in "Movie0". The count comes from the project file, so it is
// capped at 10000 to bound the loop. An entry without a file name is added as an empty text and
// still counts, which lets the caller see it as a missing movie.
bool CHardDiskCleaner::ReadDiscProjectMovies(const char* discProject, std::vector<std::string>& movies) {
  const UINT count = ::GetPrivateProfileInt("COMMON", "Movies", 0, discProject);
  for (UINT i = 0; i < count && i < 10000; ++i) {
    char section[32], value[MAX_PATH] = {};
    std::snprintf(section, sizeof section, "Movie%u", i);
    ::GetPrivateProfileString(section, "Moviefile", "", value, sizeof value, discProject);
    movies.push_back(value);
  }
  return !movies.empty();
}

bool CHardDiskCleaner::DiscoverDiscProject(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  const std::string d = info.path[0];
  // A missing project gives up before it is marked or recorded.
  if (!Exists(d.c_str(), false)) return false;
  const std::string key = Key(d.c_str());
  if (m_explored.count(key)) {
    AddFile(d.c_str(), parent, flags, -1, nullptr);
    return true;
  }
  m_explored.insert(key);
  IDelFile* disc = AddFile(d.c_str(), parent, flags, -1, nullptr);
  // The image folders are looked for only when the project was not found by the search itself.
  if (!(flags & kDelFileFoundBySearch)) {
    char out[MAX_PATH] = {}, temp[MAX_PATH] = {};
    ::GetPrivateProfileString("COMMON", "OutDirName", "", out, sizeof out, d.c_str());
    GetProgramFolder(kFolderTemp, nullptr, temp, MAX_PATH, 0);
    for (const char* prefix : {"DVD Image ", "AudioDVD Image "}) {
      if (!temp[0]) break;
      std::string folder = FolderWithSeparator(temp) + prefix + out;
      // The folder named in the project is tried first. Failing that, the menu title is used with
      // its spaces turned to "_": "My Trip" leads to "DVD Image My_Trip" in the temporary folder.
      if (!out[0] || !Exists(folder.c_str(), true)) {
        char title[MAX_PATH] = {};
        ::GetPrivateProfileString("MAINMENU", "Title", "", title, sizeof title, d.c_str());
        for (char* c = title; *c; ++c)
          if (*c == ' ') *c = '_';
        folder = FolderWithSeparator(temp) + prefix + title;
        if (!title[0]) continue;
      }
      if (!Exists(folder.c_str(), true)) continue;
      std::vector<std::string> files;
      ScanTable table{{nullptr, &files, nullptr}};
      ScanFolder(folder, &table, kScanCollect, 0, 0);
      // The image files are added without a parent, so they do not become children of the
      // project's record.
      for (const std::string& f : files) DiscoverPath(f.c_str(), nullptr, flags | kDelFileViaDiscProject);
    }
  }
  std::vector<std::string> movies;
  // The project's own record and its images have been added by now, even when no movies are listed
  // and the answer is false.
  if (!ReadDiscProjectMovies(d.c_str(), movies)) return false;
  size_t counted = 0;
  for (const std::string& mv : movies) {
    _t_projectFindInfo ref{};
    HdcSetPath(ref, 0, mv);
    if (!Exists(mv.c_str(), false)) {
      // The project that names the movie helps the finder to look for it when it has been moved.
      HdcSetPath(ref, 1, d);
      char hit[MAX_PATH] = {};
      const DWORD direct = kFindMissingDirectOnly;
      if (!mv.empty() && CProjectFinder(ref).FindMissingFile(hit, &direct, nullptr) == 0) HdcSetPath(ref, 0, hit);
    }
    if (Exists(ref.path[0], false)) {
      // Called directly and not through DiscoverRelated: what a disc project lists is a movie
      // whatever its extension says. It counts as present once its file exists, even if it cannot
      // be read.
      DiscoverMovie(ref, disc, flags | kDelFileViaDiscProject);
      ++counted;
    }
  }
  if (counted < movies.size() && (flags & kDelFileFoundBySearch)) SetOffered(disc, true);
  return true;
}

// First works out the paths of all files that belong together, then adds them under one group with
// the media as partner. The answer is true only if the project file itself exists; media and side
// files may have been added even when it is false.
bool CHardDiskCleaner::DiscoverHDProject(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  std::string h = info.path[0];
  if (!Exists(h.c_str(), false)) {
    char hit[MAX_PATH] = {};
    const DWORD direct = kFindMissingDirectOnly;
    if (CProjectFinder(h.c_str()).FindMissingFile(hit, &direct, nullptr) == 0) h = hit;
  }
  // Slot 2 may already name the media. If that file is not there, the finder is asked which media
  // the project names.
  std::string media = info.path[2];
  if (!Exists(media.c_str(), false)) {
    char named[MAX_PATH] = {};
    media = CProjectFinder(h.c_str()).GetMediaFileOfProject(named, 1, nullptr) == 0 ? named : "";
  }
  std::string q, a, b;
  {
    char named[MAX_PATH] = {};
    if (CProjectFinder(h.c_str()).GetMediaFileOfProject(named, 0, nullptr) == 0 && Exists(named, false)) {
      q = named;
      char side[MAX_PATH] = {};
      // The first form of the side file's name is taken only if that file exists. The second is
      // taken as it is and checked below, where each file has to exist to be added.
      if (GetH0FileName(side, q.c_str(), 0) && Exists(side, false))
        a = side;
      else if (GetH0FileName(side, q.c_str(), 1))
        a = side;
    }
  }
  // A further path from a movie's reference is followed only to its side file; the file found
  // there is not added here.
  if (info.path[3][0]) {
    char hit[MAX_PATH] = {};
    const DWORD direct = kFindMissingDirectOnly;
    if (CProjectFinder(info.path[3], info.path[1], info.path[2], info.path[3], nullptr)
            .FindMissingFile(hit, &direct, nullptr) == 0) {
      char side[MAX_PATH] = {};
      if (GetH0FileName(side, hit, 0)) b = side;
    }
  }
  flags |= kDelFileViaHDProject;
  // Stays -1 until a file has been added, so that the first one starts the group and the rest join
  // it. The media therefore has to come first, the project file next.
  int32_t g = -1;
  IDelFile* m = nullptr;
  bool result = false;
  if (!media.empty() && Exists(media.c_str(), false)) {
    m = AddFile(media.c_str(), parent, flags, -1, nullptr);
    g = GetGroupOf(media.c_str());
  }
  if (!h.empty() && Exists(h.c_str(), false)) {
    AddFile(h.c_str(), parent, flags, g, m);
    if (g == -1) g = GetGroupOf(h.c_str());
    result = true;
  }
  for (const std::string& f : {q, a, b})
    if (!f.empty() && Exists(f.c_str(), false)) AddFile(f.c_str(), parent, flags, g, m);
  // The preview is looked for by the project's name even if the project file itself is missing.
  if (!h.empty()) DiscoverPreviewFile(h.c_str(), flags);
  return result;
}

// The answer tells whether the description exists; media found by its name does not change that.
bool CHardDiskCleaner::DiscoverVideoDescription(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  const std::string v = info.path[0];
  flags |= kDelFileViaHDProject;
  IDelFile* description = nullptr;
  bool result = false;
  if (Exists(v.c_str(), false)) {
    description = AddFile(v.c_str(), parent, flags, -1, nullptr);
    result = true;
  }
  // clip_avi.AVD belongs to clip.avi.
  const HdcPathParts name(v);
  const std::string_view title = name.title;
  // The last underscore stands for the dot, so "my_clip_avi" leads to "my_clip.avi". A title
  // without one, like that of clip.AVD, does not tell the media's extension, and the search ends
  // there.
  const size_t underscore = title.find_last_of('_');
  if (underscore == std::string_view::npos) return result;
  std::string media;
  media.reserve(v.size());
  media.append(name.folder).append(title.substr(0, underscore)).append(".").append(title.substr(underscore + 1));
  if (Exists(media.c_str(), false)) {
    // Without a record for the description the group is -1, and the media starts one of its own.
    AddFile(media.c_str(), parent, flags, GetGroupOf(v.c_str()), description);
    DiscoverPreviewFile(v.c_str(), flags);
  }
  return result;
}

bool CHardDiskCleaner::DiscoverH0File(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  const std::string e = info.path[0];
  _t_projectFindInfo project{};
  HdcSetPath(project, 0, HdcWithExtension(e, ".HDP"));
  // The project goes first, because it may add this very file with its group and partner. The
  // AddFile below then only links the record; coming first, it would have put the file in a group
  // of its own.
  DiscoverHDProject(project, parent, flags | kDelFileViaHDProject);
  if (!Exists(e.c_str(), false)) return false;
  AddFile(e.c_str(), parent, flags | kDelFileViaHDProject, -1, nullptr);
  return true;
}

// Looks only at listings already made and makes none, so Exists can ask without causing a folder
// to be read. The last folder is remembered, which pays when questions about one folder follow
// each other.
const CHardDiskCleaner::FolderNames* CHardDiskCleaner::ListedNamesOf(std::string_view folder) {
  if (m_lastFolderNames && folder == m_lastFolder) return m_lastFolderNames;
  auto it = m_folderNames.find(folder);
  if (it == m_folderNames.end()) return nullptr;
  m_lastFolder = it->first;
  m_lastFolderNames = &it->second;
  return m_lastFolderNames;
}

// Reads a folder once and keeps its names for the run. One that cannot be read leaves a listing
// with the names gathered so far, perhaps none, and this is kept too, so names missing from it
// count as not there from then on.
const CHardDiskCleaner::FolderNames& CHardDiskCleaner::NamesInFolder(std::string_view folder) {
  // A folder named as its key is (one "/" at its end, none doubled, no "\\")
  // is looked up as it stands.
  const bool asKey = folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] != '/' &&
                     folder.find('\\') == std::string_view::npos;
  if (asKey)
    if (const FolderNames* listed = ListedNamesOf(folder)) return *listed;
  // An empty folder means the current one. The key always ends in a separator, the form in which
  // Exists asks for listings.
  const std::string key = FolderWithSeparator(folder.empty() ? std::string(".") : std::string(folder));
  auto it = m_folderNames.find(key);
  if (it == m_folderNames.end()) {
    FolderNames names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(key, error), end; !error && entry != end; entry.increment(error))
      names.Add(entry->path().filename().string());
    names.Seal();
    it = m_folderNames.emplace(key, std::move(names)).first;
  }
  return it->second;
}

bool CHardDiskCleaner::NameInFolder(std::string_view folder, const std::string& name) {
  return NamesInFolder(folder).Has(name);
}

// A cheap test that spares DiscoverMediaFile the finder for media without a project. It may say
// yes too often, but a wrong no would hide the project, so the folders and names tried here have
// to cover those the finder uses.
bool CHardDiskCleaner::MayHaveHDProject(const std::string& media) {
  const std::string_view own = HdcPathParts(media).folder;
  // The program's folders the finder looks in are worked out once a run.
  if (!m_finderFoldersKnown) {
    m_finderFolders.clear();
    for (int kind : {kFolderSampleData, kFolderMovie, kFolderTemp}) {
      char folder[MAX_PATH] = {};
      // Kept as the folder listings are keyed, so that each is found as it stands.
      if (GetProgramFolder(kind, nullptr, folder, MAX_PATH, 0) == 0 && folder[0])
        m_finderFolders.push_back(FolderWithSeparator(folder));
    }
    // Nothing is made or deleted while the run searches: their names are asked once.
    m_finderFolderHasProject = false;
    // Stops listing at the first folder that holds a project; the others are listed later, if
    // their names are needed.
    for (const std::string& folder : m_finderFolders)
      m_finderFolderHasProject = m_finderFolderHasProject || NamesInFolder(folder).hasHDProject;
    m_finderFoldersKnown = true;
  }
  // Most folders hold no HD project at all.
  if (!m_finderFolderHasProject && !NamesInFolder(own).hasHDProject) return false;
  CProjectFileName name(media.c_str());
  // The second name stays empty if no side name can be made, and the loops skip it then.
  std::string names[2] = {name.GetTitle() + ".HDP"};
  char side[MAX_PATH] = {};
  if (MakeHDPOrWAVSideName(side, media.c_str(), 0)) {
    // Listings hold bare names, so the folder is cut off the side name.
    const char* sideName = side;
    for (const char* c = side; *c; ++c)
      if (*c == '/' || *c == '\\') sideName = c + 1;
    names[1] = sideName;
  }
  for (const std::string& n : names)
    if (!n.empty() && NameInFolder(own, n)) return true;
  for (const std::string& folder : m_finderFolders)
    for (const std::string& n : names)
      if (!n.empty() && NameInFolder(folder, n)) return true;
  return false;
}

// If the media has an HD project, that project takes over and adds the media with its other files,
// and the answer is then that of DiscoverHDProject. Otherwise the media is added, searched for
// first if missing, followed by its description and preview.
bool CHardDiskCleaner::DiscoverMediaFile(_t_projectFindInfo& info, IDelFile* parent, uint32_t flags) {
  flags |= kDelFileMedia;
  std::string f = info.path[0];
  char project[MAX_PATH] = {};
  if (!f.empty() && MayHaveHDProject(f) && CProjectFinder(f.c_str()).FindProjectOfMedia(project, 0, 0) == 0) {
    _t_projectFindInfo hd{};
    HdcSetPath(hd, 0, project);
    HdcSetPath(hd, 2, info.path[2]);
    return DiscoverHDProject(hd, parent, flags);
  }
  if (!f.empty() && !Exists(f.c_str(), false)) {
    char hit[MAX_PATH] = {};
    const DWORD direct = kFindMissingDirectOnly;
    // The whole info goes to the finder, so that the paths a movie stored beside the media's own
    // can guide it.
    if (CProjectFinder(info).FindMissingFile(hit, &direct, nullptr) == 0) f = hit;
  }
  if (f.empty() || !Exists(f.c_str(), false)) return false;
  IDelFile* media = AddFile(f.c_str(), parent, flags, -1, nullptr);
  // The description's two names: the media's own (clip_avi.AVD, as the
  // project's side-file names make it), else the plain title's (clip.AVD),
  // both answered by the folder's listing. The name is taken apart once for
  // both, and neither is made as a string of its own unless it is there.
  const HdcPathParts name(f);
  char v[MAX_PATH] = {};
  if (!name.title.empty() || !name.extension.empty()) {
    // The length grows even when a part does not fit and is not written, so one test at the end
    // shows that the name was too long. The strict comparison keeps a byte for the terminator.
    size_t length = 0;
    auto put = [&](std::string_view part) {
      if (length + part.size() < MAX_PATH) std::memcpy(v + length, part.data(), part.size());
      length += part.size();
    };
    put(name.folder);
    put(name.title);
    // An extension of just "." adds nothing. Only the letters of the extension are lowered:
    // "Clip.MPG" leads to "Clip_mpg.AVD". The cast is needed because tolower is undefined for
    // negative values.
    if (name.extension.size() > 1) {
      put("_");
      const size_t from = length;
      put(name.extension.substr(1));
      for (size_t i = from; i < length && i < MAX_PATH; ++i) v[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(v[i])));
    }
    put(".AVD");
    const bool fits = length < MAX_PATH;
    if (fits) v[length] = 0;
    if (!fits || !Exists(std::string_view(v, length), false)) {
      // The buffer is used again for the second name, so the length has to start from zero. A file
      // without a title, like ".avi", has no second name.
      v[0] = 0;
      length = 0;
      if (!name.title.empty()) {
        put(name.folder);
        put(name.title);
        put(".AVD");
        if (length < MAX_PATH && Exists(std::string_view(v, length), false))
          v[length] = 0;
        else
          v[0] = 0;
      }
    }
  }
  // An empty buffer means that neither name exists. The description gets the media's group and has
  // the media as its partner.
  if (v[0]) AddFile(v, parent, flags, GetGroupOf(f.c_str()), media);
  DiscoverPreviewFile(f.c_str(), flags);
  return true;
}

bool CHardDiskCleaner::DiscoverPreviewFile(const char* path, uint32_t flags) {
  // A preview file is its own preview: it was taken already.
  if (HdcWithExtensionIsItself(path, ".PRV")) return true;
  const std::string w = HdcWithExtension(path, ".PRV");
  if (!Exists(w.c_str(), false)) return false;
  // A preview of a file found by the search does not inherit the held back flag; AddFile still
  // sets it outside the scope.
  const uint32_t f = (flags & kDelFileFoundBySearch) ? (flags & ~kDelFileHeldBack) : flags;
  // With no parent given, the preview is tied to its file by the group alone and does not become
  // anyone's child here.
  AddFile(w.c_str(), nullptr, f, GetGroupOf(path), nullptr);
  return true;
}

// A record without parents gives false, so that a file nothing refers to is not offered on their
// account.
bool CHardDiskCleaner::AllParentsOffered(IDelFile* record, int) {
  if (!record || record->GetParents().empty()) return false;
  for (IDelFile* p : record->GetParents())
    if (p->GetFlags() & kDelFileHeldBack) return false;
  return true;
}

void CHardDiskCleaner::OfferChildrenOfOfferedParents(IDelFile* record, bool offered) {
  // The set is copied, so the loop keeps its ground even if a listener told by SetOffered changes
  // the links. A child shared by two movies stays as it is while one of them is held back.
  const DelFileSet children = record->GetChildren();
  for (IDelFile* child : children)
    if (AllParentsOffered(child, offered ? 1 : 0)) SetOffered(child, offered);
}

void CHardDiskCleaner::OfferMovieChildren() {
  // Walks by index and asks the size each time, so records added meanwhile are included. A movie
  // is recorded before the new files it names, so a movie offered here can pass this on when its
  // own turn comes later in the same walk.
  for (size_t i = 0; i < m_records.size(); ++i) {
    IDelFile* r = m_records[i].get();
    if (r->GetName()->IsMovieOrDescriptionFile()) OfferChildrenOfOfferedParents(r, true);
  }
}

void CHardDiskCleaner::OfferRecordFolderParents() {
  for (size_t i = 0; i < m_records.size(); ++i) {
    IDelFile* r = m_records[i].get();
    if ((r->GetFlags() & kDelFileHeldBack) || !r->GetName()->IsInRecordFolder(true)) continue;
    int offeredCount = 0;
    IDelFile* candidate = nullptr;
    for (IDelFile* p : r->GetParents()) {
      if (!(p->GetFlags() & kDelFileHeldBack)) ++offeredCount;
      // If several parents lie in a record folder, the last one seen is the candidate.
      if (p->GetName()->IsInRecordFolder(true)) candidate = p;
    }
    // Offers the candidate when at most one parent is still held back: with three parents, two of
    // them offered, 3 - 2 = 1 and it is offered; with four parents and two offered it is not.
    // Without a candidate SetOffered gets null and does nothing.
    if (static_cast<int>(r->GetParents().size()) - offeredCount <= 1) SetOffered(candidate, true);
  }
}
