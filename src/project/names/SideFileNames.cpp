/*
 * Derives names by splitting a path with CProjectFileName into folder, title and extension and
 * joining the parts with a new suffix. The name makers clear the output, build a std::string and
 * hand it to one store helper, which alone decides whether it fits. The disk is consulted through
 * ProjectPathExists where an existing or a free name is wanted. No file is created here, so a name
 * found free stays free only until somebody else takes it.
 */
#include "project/names/SideFileNames.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/ProgramFolders.h"
#include "project/names/ProjectFileName.h"

namespace {

// 259 characters is the longest text taken, since the terminating zero needs the last of the 260
// bytes. An empty text counts as failure.
bool SideNameStore(char* output, const std::string& text) {
  if (!output) return false;
  output[0] = '\0';
  if (text.empty() || text.size() >= MAX_PATH) return false;
  memcpy(output, text.c_str(), text.size() + 1);
  return true;
}

std::string SideNameLowerExtension(const CProjectFileName& name) {
  // The extension carries its dot, so a lone "." counts as no extension.
  std::string extension = name.GetExtension().size() > 1 ? name.GetExtension().substr(1) : "";
  // tolower is undefined for negative values, which a plain char above 127 may be, hence the cast.
  for (char& c : extension) c = char(tolower(static_cast<unsigned char>(c)));
  return extension;
}

// title_ext + suffix, or title + suffix without extension.
std::string SideNameOf(const CProjectFileName& name, const char* suffix) {
  std::string extension = SideNameLowerExtension(name);
  std::string title = name.GetTitle();
  // Keeping the extension in the title separates media files that share a title: clip.avi and
  // clip.mp4 get clip_avi and clip_mp4.
  if (!extension.empty()) title += "_" + extension;
  return title + suffix;
}

bool SideNameVariant(char* output, const char* mediaPath, int variant, const char* suffix) {
  if (output) output[0] = '\0';
  if (!mediaPath || !*mediaPath) return false;
  CProjectFileName name(mediaPath);
  if (name.GetTitle().empty() && name.GetExtension().empty()) return false;
  if (variant == 1) {
    std::string plain = name.GetFolderPart() + name.GetTitle() + suffix;
    // The plain name is taken only when it is already on disk; otherwise the longer name is
    // stored, whether or not such a file exists.
    if (plain.size() < MAX_PATH && ProjectPathExists(plain.c_str())) return SideNameStore(output, plain);
  }
  return SideNameStore(output, name.GetFolderPart() + SideNameOf(name, suffix));
}

std::string SideNameReplaceExtension(const char* path, const char* extension) {
  CProjectFileName name(path);
  return name.GetFolderPart() + name.GetTitle() + extension;
}

}  // namespace

bool ProjectPathExists(const char* path) {
  struct stat info;
  // Any stat failure reads as "not there", including a folder that may not be searched.
  return path && *path && stat(path, &info) == 0;
}

bool MakeBackupFileName(char* output, const char* path, int variant, int /*flag*/) {
  if (output) output[0] = '\0';
  if (!path || !*path) return false;
  CProjectFileName name(path);
  if (name.GetTitle().empty()) return false;
  std::string folder = name.GetFolderPart();
  if (variant == 0) {
    char programFolder[MAX_PATH];
    // When the folder lookup fails or gives an empty text, `folder` still holds the media file's
    // own folder.
    if (SUCCEEDED(GetProgramFolder(kFolderSampleData, nullptr, programFolder, MAX_PATH, 0)) && programFolder[0]) {
      folder = programFolder;
      if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    }
  }
  return SideNameStore(output, folder + SideNameOf(name, ".HDP"));
}

bool MakeNumberedFileName(char* output, const char* path, const char* extension, bool always) {
  if (output) output[0] = '\0';
  if (!output || !path || !*path) return false;
  CProjectFileName name(path);
  std::string base = name.GetFolderPart() + name.GetTitle();
  std::string suffix = (extension && *extension) ? std::string(extension) : name.GetExtension();
  // "tak" and ".tak" give the same suffix.
  if (!suffix.empty() && suffix[0] != '.') suffix = "." + suffix;
  if (!always) {
    std::string plain = base + suffix;
    if (plain.size() < MAX_PATH && !ProjectPathExists(plain.c_str())) return SideNameStore(output, plain);
  }
  // With take.tak and take000.tak present, take.tak gives take001.tak.
  for (int number = 0; number <= 999; ++number) {
    char digits[8];
    snprintf(digits, sizeof digits, "%03d", number);
    std::string candidate = base + digits + suffix;
    // Candidates all have the same length, so when one does not fit, no later number will.
    if (candidate.size() >= MAX_PATH) return false;
    if (!ProjectPathExists(candidate.c_str())) return SideNameStore(output, candidate);
  }
  return false;
}

bool MakeTakeFileName(char* output, const char* path) { return MakeNumberedFileName(output, path, ".tak", false); }

bool GetAVDFileName(char* output, const char* mediaPath, int variant) {
  return SideNameVariant(output, mediaPath, variant, ".AVD");
}

bool GetH0FileName(char* output, const char* mediaPath, int variant) {
  return SideNameVariant(output, mediaPath, variant, ".H0");
}

bool MakeHDPOrWAVSideName(char* output, const char* path, int flag) {
  if (output) output[0] = '\0';
  if (!path || !*path) return false;
  // A sound file swaps its extension, so song.WAV gives song.HDP and not song_wav.HDP.
  if (CProjectFileName(path).HasExtension(".WAV")) return SideNameStore(output, SideNameReplaceExtension(path, ".HDP"));
  return SideNameVariant(output, path, flag ? 1 : 0, ".HDP");
}

bool MakeWavFileName(char* output, const char* path, int force) {
  if (output) output[0] = '\0';
  if (!path || !*path) return false;
  CProjectFileName name(path);
  if (!force && !name.GetExtension().empty()) return SideNameStore(output, path);
  return SideNameStore(output, SideNameReplaceExtension(path, ".WAV"));
}

BOOL GetFileCreationTime(const char* path, FILETIME* creation, FILETIME* access, FILETIME* write) {
  if (!path || !*path) return FALSE;
  // OPEN_EXISTING keeps the query from creating the file, and the sharing flags let it succeed
  // while another program has the file open for reading and writing.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  BOOL result = GetFileTime(file, creation, access, write);
  CloseHandle(file);
  return result;
}
