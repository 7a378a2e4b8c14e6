/*
 * Takes paths apart and joins them as plain text, without asking the disk whether anything exists.
 * SplitPath and MakePath are the base: most file and folder queries go through the former, and
 * results pass through a bounded copy that cuts them to MAX_PATH - 1 bytes. The parent and
 * folder-name walks work on a local copy that they shorten from the right, one component per
 * round. Some functions change their arguments, namely the two folder comparisons and
 * GetLastPathComponent, so these need writable text.
 */
#include "core/files/Paths.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

bool PathsIsSlashOnly(char c) { return c == kPathSeparator; }

// Copies at most size-1 bytes and always terminates; the working buffers of
// this file never take more than their documented size.
void PathsCopyBounded(char* out, const char* in, size_t size) {
  // The size must be at least 1, since size - 1 would wrap around at zero.
  size_t n = strnlen(in, size - 1);
  memcpy(out, in, n);
  out[n] = 0;
}

// The null test here is what makes the outputs of the splitting functions optional.
void PathsPutOutput(char* out, const std::string& text) {
  if (out) PathsCopyBounded(out, text.c_str(), MAX_PATH);
}

}  // namespace

bool IsFtpPath(const char* path) { return path && strncasecmp(path, "ftp://", 6) == 0; }

// A null source empties the destination whatever the size says. Otherwise the text is cut to fit:
// "abcdef" with size 4 gives "abc". The two buffers must not overlap, because memcpy does the
// work.
char* SafeStrCopy(char* destination, const char* source, int size) {
  if (!destination) return nullptr;
  if (!source) {
    destination[0] = 0;
    return destination;
  }
  if (size < 1) return destination;
  size_t length = strlen(source);
  if (length < static_cast<size_t>(size)) {
    memcpy(destination, source, length + 1);
  } else {
    memcpy(destination, source, size - 1);
    destination[size - 1] = 0;
  }
  return destination;
}

bool AppendCharIfMissing(char* text, int bufferSize, char c) {
  if (!text || !text[0]) return false;
  size_t length = strlen(text);
  if (length > static_cast<size_t>(bufferSize)) return false;
  if (text[length - 1] == c) return true;
  // The new character and the terminator need two bytes beyond the length: five characters need a
  // buffer of seven.
  if (length + 2 > static_cast<size_t>(bufferSize)) return false;
  text[length] = c;
  text[length + 1] = 0;
  return true;
}

bool EnsureTrailingBackslash(char* text, int bufferSize) {
  if (!text || !text[0]) return false;
  size_t length = strlen(text);
  if (text[length - 1] == kPathSeparator) return true;
  if (bufferSize != -1 && length + 2 > static_cast<size_t>(bufferSize)) return false;
  text[length] = kPathSeparator;
  text[length + 1] = 0;
  return true;
}

// Unlike EnsureTrailingBackslash, this turns an empty text into "/". No size is passed, so the
// caller must leave room for one more character.
void AppendBackslash(char* text) {
  if (!text) return;
  size_t length = strlen(text);
  if (length > 0 && text[length - 1] == kPathSeparator) return;
  text[length] = kPathSeparator;
  text[length + 1] = 0;
}

void AppendPathSeparator(CString& path) {
  int length = path.GetLength();
  if (IsFtpPath(path)) {
    // The prefix test guarantees at least six characters, so the index is valid.
    if (path[length - 1] != '/') path += '/';
    return;
  }
  if (length > 0 && path[length - 1] != kPathSeparator) path += kPathSeparator;
}

// --- Splitting ---------------------------------------------------------------

void SplitPath(const char* path, char* drive, char* folder, char* name, char* extension) {
  // The path is copied before any output is written, so an output may be the input buffer itself.
  std::string text = path ? path : "";
  size_t slash = text.rfind(kPathSeparator);
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = text.rfind('.');
  // A dot inside the folder does not start an extension: "/a.b/c" has the name "c" and no
  // extension. A leading dot does, so ".profile" splits into an empty name and the extension
  // ".profile".
  if (dot == std::string::npos || dot < nameStart) dot = text.size();
  if (drive) drive[0] = 0;
  PathsPutOutput(folder, text.substr(0, nameStart));
  PathsPutOutput(name, text.substr(nameStart, dot - nameStart));
  PathsPutOutput(extension, text.substr(dot));
}

void MakePath(char* output, const char* drive, const char* folder, const char* name, const char* extension) {
  std::string text;
  if (drive) text += drive;
  if (folder && folder[0]) {
    text += folder;
    if (!PathsIsSlashOnly(text.back())) text += kPathSeparator;
  }
  if (name) text += name;
  if (extension && extension[0]) {
    if (extension[0] != '.') text += '.';
    text += extension;
  }
  PathsPutOutput(output, text);
}

void SplitPathAsFolder(const char* path, char* drive, char* folder, char* name, char* extension) {
  // The extra byte leaves room for the separator even when the copy was cut to 259 characters.
  char work[kPathWorkSize + 1];
  PathsCopyBounded(work, path ? path : "", kPathWorkSize);
  size_t length = strlen(work);
  if (length == 0 || work[length - 1] != kPathSeparator) {
    if (length + 1 < sizeof work) {
      work[length] = kPathSeparator;
      work[length + 1] = 0;
    }
  }
  // With the closing separator in place the last component counts as folder: "/a/b.c" gives the
  // folder "/a/b.c/" and an empty name and extension.
  SplitPath(work, drive, folder, name, extension);
}

// Joins the four parts to two, the name with its extension. The return value is nameOut, thus null
// when the caller wanted only the folder.
char* SplitFolderAndFileName(const char* path, char* folderOut, char* nameOut) {
  char drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
  SplitPath(path, drive, folder, name, ext);
  if (folderOut) PathsPutOutput(folderOut, std::string(drive) + folder);
  if (nameOut) PathsPutOutput(nameOut, std::string(name) + ext);
  return nameOut;
}

void SplitFolderAndFile(const char* path, char* folderOut, char* nameOut) {
  if (!path) return;
  SplitFolderAndFileName(path, folderOut, nameOut);
}

void GetFolderOfPath(const char* path, char* buffer) { SplitFolderAndFileName(path, buffer, nullptr); }

CString GetFolderOfPathString(const char* path) {
  if (!path) return CString();
  char folder[MAX_PATH];
  SplitFolderAndFileName(path, folder, nullptr);
  return folder;
}

void GetFileNameOfPath(const char* path, char* buffer) { SplitFolderAndFileName(path, nullptr, buffer); }

CString GetFileNameOfPathString(const char* path) {
  char name[MAX_PATH];
  SplitFolderAndFileName(path, nullptr, name);
  return name;
}

CString GetFileNameString(const char* path) {
  if (!path || !path[0]) return CString();
  return GetFileNameOfPathString(path);
}

// --- Building ----------------------------------------------------------------

void BuildPath(char* output, const char* folder, const char* name) {
  std::string text = folder ? folder : "";
  if (text.empty()) {
    // An empty or null folder stands for the root: "" and "a" give "/a".
    text = kPathSeparator;
  } else if (text.back() != kPathSeparator) {
    text += kPathSeparator;
  }
  if (name) text += name;
  PathsPutOutput(output, text);
}

void MakeFullPath(const char* folder, const char* name, char* output) { BuildPath(output, folder, name); }

std::string PathFolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string PathNamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

CString CombinePathString(const char* folder, const char* name) {
  if (!folder || !name) return CString();
  std::string text = folder;
  if (text.empty() || text.back() != kPathSeparator) text += kPathSeparator;
  return CString((text + name).c_str());
}

bool MakeNameWithExtensionOf(char* output, const char* path) {
  if (!output) return false;
  // A null path still succeeds and leaves an empty name.
  GetFileNameOfPath(path, output);
  return true;
}

CString AppendToFileName(const char* path, const char* insert, const char* newExtension) {
  char drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
  SplitPath(path, drive, folder, name, ext);
  // The insert goes between name and extension: "/a/b.wav" with "_1" and ".mid" gives
  // "/a/b_1.mid". The old extension is dropped even when no new one is given.
  std::string newName = std::string(name) + (insert ? insert : "");
  char out[MAX_PATH];
  MakePath(out, drive, folder, newName.c_str(), newExtension);
  return out;
}

// --- Folder names and parents -----------------------------------------------

bool GetFolderNameAtDepth(const char* path, char* output, int depth) {
  if (!path) return false;
  char work[kFolderNameWorkSize];
  PathsCopyBounded(work, path, sizeof work);
  if (!work[0]) return false;
  // Depth 0 means the last component and -1 the one before it, since each round cuts a component
  // and counts up towards zero. For "/a/b/c/" and -1 the first round leaves "/a/b/" and the second
  // returns "b".
  for (;;) {
    size_t length = strlen(work);
    while (length > 0 && IsAnyPathSeparator(work[length - 1])) work[--length] = 0;
    if (length == 0) return false;
    size_t i = length;
    while (i > 0 && !IsAnyPathSeparator(work[i - 1])) --i;
    // No separator is left, so this is the first component of a relative path; it is returned
    // whatever depth remains. An absolute path runs empty instead and fails above.
    if (i == 0) {
      if (output) strcpy(output, work);
      return true;
    }
    if (depth == 0) {
      if (output) strcpy(output, work + i);
      return true;
    }
    work[i] = 0;
    ++depth;
  }
}

bool GetFolderNameOfFile(const char* filePath, char* output, int depth) {
  if (!filePath || !filePath[0]) return false;
  char folder[MAX_PATH];
  // The folder ends with its separator, which the walk strips before looking for a name.
  SplitPath(filePath, nullptr, folder, nullptr, nullptr);
  return GetFolderNameAtDepth(folder, output, depth);
}

bool GetFileFolderNameOrMidi(const char* filePath, char* output) {
  char ext[MAX_PATH];
  SplitPath(filePath, nullptr, nullptr, nullptr, ext);
  // The extension decides alone here; the real folder of a ".mid" file is not looked at.
  if (strcasecmp(ext, ".mid") == 0) {
    if (output) strcpy(output, "Midi");
    return true;
  }
  return GetFolderNameOfFile(filePath, output, 0);
}

// The result keeps its closing separator: "/a/b/c" gives "/a/b/" for one level and "/a/" for two.
// Output is written only on success.
bool GetParentFolder(const char* folderPath, char* output, int levels) {
  if (levels < 1 || !folderPath) return false;
  char work[kPathWorkSize];
  PathsCopyBounded(work, folderPath, sizeof work);
  if (!work[0]) return false;
  for (;;) {
    size_t length = strlen(work);
    if (length > 0 && IsAnyPathSeparator(work[length - 1])) work[--length] = 0;
    // The root has no parent (there are no drive texts to stop at here).
    if (length < 2) return false;
    size_t i = length - 1;
    while (i > 0 && !IsAnyPathSeparator(work[i - 1])) --i;
    // A single relative component has no parent to name.
    if (i == 0) return false;
    work[i] = 0;
    if (levels == 1) {
      if (output) strcpy(output, work);
      return true;
    }
    --levels;
  }
}

bool GetParentFolderOfFile(const char* filePath, char* output, int levels) {
  if (!filePath || !filePath[0]) return false;
  char folder[MAX_PATH];
  GetFolderOfPath(filePath, folder);
  // Level 0 is the file's own folder, level 1 that folder's parent.
  if (levels == 0) {
    if (output) strcpy(output, folder);
    return true;
  }
  return GetParentFolder(folder, output, levels);
}

char* GetLastPathComponent(char* path) {
  if (!path || !path[0]) return nullptr;
  size_t length = strlen(path);
  while (length > 0 && path[length - 1] == kPathSeparator) path[--length] = 0;
  char* last = strrchr(path, kPathSeparator);
  // A lone component yields null: "abc/" is cut to "abc" and has no separator before it. Otherwise
  // the pointer refers into the caller's buffer.
  return last ? last + 1 : nullptr;
}

// --- Comparisons -------------------------------------------------------------

namespace {
// Only one separator goes, so "/a/" equals "/a" but "/a//" does not; the root "/" becomes empty.
void PathsRemoveOneTrailingSeparator(char* text) {
  size_t length = strlen(text);
  if (length > 0 && text[length - 1] == kPathSeparator) text[length - 1] = 0;
}
}  // namespace

int CompareFoldersNoCase(char* folderA, char* folderB) {
  PathsRemoveOneTrailingSeparator(folderA);
  PathsRemoveOneTrailingSeparator(folderB);
  return strcasecmp(folderA, folderB);
}

int CompareFolders(char* folderA, char* folderB) {
  PathsRemoveOneTrailingSeparator(folderA);
  PathsRemoveOneTrailingSeparator(folderB);
  int r = strcmp(folderA, folderB);
  // strcmp promises only a sign, so the result is brought to -1, 0 or 1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Both pairs are joined in local buffers, so the arguments stay unchanged and a closing separator
// on either folder makes no difference.
int ComparePaths(const char* nameA, const char* folderA, const char* nameB, const char* folderB) {
  char a[MAX_PATH], b[MAX_PATH];
  MakeFullPath(folderA, nameA, a);
  MakeFullPath(folderB, nameB, b);
  return strcasecmp(a, b);
}

// --- Shortening --------------------------------------------------------------

std::string ShortenPathMiddle(const std::string& path, const std::function<bool(const std::string&)>& fits,
                              bool (*isSeparator)(char)) {
  std::vector<size_t> p;
  for (size_t k = 0; k < path.size(); ++k)
    if (isSeparator(path[k])) p.push_back(k);
  size_t n = p.size();
  std::string result = path;
  // i is the number of components replaced, taken from around the middle. "/a/b/c/d" has
  // separators at 0, 2, 4 and 6 and gives "/a/.../c/d", "/a/.../d" and then "/.../d". The index m
  // + i stays below n for each i. With fewer than two separators the path comes back unchanged and
  // fits is not called.
  for (size_t i = 1; i < n; ++i) {
    size_t m = (n - i) / 2;
    result = path.substr(0, p[m] + 1) + "..." + path.substr(p[m + i]);
    if (fits(result)) break;
  }
  return result;
}

CString AbbreviatePath(const char* path, int maximumLength, bool cut) {
  std::string text = path ? path : "";
  if (!text.empty() && IsAnyPathSeparator(text.back())) text.pop_back();
  if (static_cast<int>(text.size()) <= maximumLength) return CString(text.c_str());
  // Three bytes are reserved for the dots: a maximum of 10 keeps 7 bytes of text. At 3 or less
  // only the dots remain.
  if (cut) return CString((text.substr(0, maximumLength > 3 ? maximumLength - 3 : 0) + "...").c_str());
  // If no candidate fits, the shortest walk result is still returned and may exceed the maximum.
  return CString(ShortenPathMiddle(
                     text, [maximumLength](const std::string& c) { return static_cast<int>(c.size()) <= maximumLength; },
                     IsAnyPathSeparator)
                     .c_str());
}
