/*
 * Changes and interprets the name part of paths held in MAX_PATH buffers. The extension functions
 * take a path apart with SplitPath, alter one piece and join the rest again; ChangeFileExtension
 * does this for the SetExtension setters, which differ only in the text they pass. The functions
 * that clean characters edit the caller's buffer in place and keep or reduce its length, so they
 * need no size argument. The last group derives title numbers, a stamp or a key mode; only the
 * stamp asks the file system. No state is kept between calls.
 */
#include "core/files/NameRules.h"

#include "core/files/Paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Text beyond MAX_PATH - 1 bytes is cut, so the terminator fits. A char pointer argument becomes a
// temporary string first, which lets callers pass the buffer they are about to overwrite.
void NameRulesCopyIntoPath(char* out, const std::string& text) {
  size_t n = text.size() < MAX_PATH - 1 ? text.size() : MAX_PATH - 1;
  memcpy(out, text.data(), n);
  out[n] = 0;
}

bool NameRulesEndsWith(const std::string& text, const char* tail) {
  size_t n = strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Clips of the program's content collection that are shot before a green
// screen and carry no keying hint in their names.
const char* const kNameRulesGreenScreenClipNames[] = {
    "breaker1.avi", "breaker2.avi", "breaker3.avi", "breaker4.avi",  "breaker5.avi",  "breaker6.avi",
    "breaker7.avi", "breaker8.avi", "breaker9.avi", "breaker10.avi", "breaker11.avi", "breaker_12.avi",
};

}  // namespace

// --- Extensions ---------------------------------------------------------------

void ChangeFileExtension(char* path, const char* extension, bool force) {
  if (!path) return;
  char drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
  SplitPath(path, drive, folder, name, ext);
  // Only the name is cleaned; folder and extension go back as they were split.
  RemoveInvalidFileNameChars(name);
  // Without force an existing extension wins: "a.wav" with ".MID" stays "a.wav", while "a" becomes
  // "a.MID". With force, a null or empty extension removes the old one.
  const char* newExtension = (!force && ext[0]) ? ext : (extension ? extension : "");
  MakePath(path, drive, folder, name, newExtension);
}

CString ChangeFileExtensionString(const char* path, const char* extension) {
  char work[MAX_PATH];
  NameRulesCopyIntoPath(work, path ? path : "");
  ChangeFileExtension(work, extension, true);
  return work;
}

void RemoveFileExtension(char* output, const char* path) {
  if (!output) return;
  // With a null path, the text already in output is edited in place.
  if (path) NameRulesCopyIntoPath(output, path);
  ChangeFileExtension(output, "", true);
}

// The extension is compared with its dot and without regard to case; null or "" matches a path
// that has no extension.
bool HasFileExtension(const char* path, const char* extension) {
  if (!path) return false;
  char ext[MAX_PATH];
  SplitPath(path, nullptr, nullptr, nullptr, ext);
  return strcasecmp(ext, extension ? extension : "") == 0;
}

CString MakeLRFExtensionString() { return CString(".LRF"); }

HRESULT ApplyExportFileExtension(char* path, int bufferSize, const char* extension) {
  if (!path || !path[0] || !extension || !extension[0] || strlen(extension) > 256) return E_FAIL;
  char drive[MAX_PATH], folder[MAX_PATH], name[MAX_PATH], ext[MAX_PATH];
  SplitPath(path, drive, folder, name, ext);
  std::string newExtension = extension[0] == '.' ? std::string(extension) : "." + std::string(extension, strnlen(extension, 254));
  if (strcasecmp(newExtension.c_str(), ext) == 0) return S_OK;
  std::string newName = name;
  size_t total = strlen(drive) + strlen(folder) + strlen(name) + strlen(ext) + newExtension.size() + 4;
  // The old extension stays as part of the name while there is room. For "/a/song.wav" and "mid"
  // the total is 3 + 4 + 4 + 4 + 4 = 19, so a buffer of 20 gives "/a/song.wav.mid" and one of 19
  // gives "/a/song.mid".
  if (total < static_cast<size_t>(bufferSize)) newName += ext;
  std::string rebuilt = std::string(drive) + folder + newName + newExtension;
  if (rebuilt.size() + 1 > static_cast<size_t>(bufferSize)) return E_FAIL;  // never past the caller's buffer
  memcpy(path, rebuilt.c_str(), rebuilt.size() + 1);
  return S_OK;
}

void MergeNumericExtension(char* path) {
  if (!path) return;
  char name[MAX_PATH], ext[MAX_PATH];
  SplitPath(path, nullptr, nullptr, name, ext);
  size_t n = strlen(ext);
  // An empty extension or a lone dot has no digits to merge.
  if (n < 2) return;
  for (size_t i = 1; i < n; ++i)
    if (!isdigit(static_cast<unsigned char>(ext[i]))) return;
  // Skipping the dot turns "clip.001" into "clip001".
  NameRulesCopyIntoPath(path, std::string(name) + (ext + 1));
}

void SetExtensionHDP(char* path, bool force) { ChangeFileExtension(path, ".HDP", force); }
void SetExtensionRAP(char* path, bool force) { ChangeFileExtension(path, ".RAP", force); }
void SetExtensionWAV(char* path, bool force) { ChangeFileExtension(path, ".WAV", force); }
void SetExtensionMID(char* path, bool force) { ChangeFileExtension(path, ".MID", force); }
void SetExtensionLRF(char* path, bool force) { ChangeFileExtension(path, ".LRF", force); }
void SetExtensionDIP(char* path, bool force) { ChangeFileExtension(path, ".DIP", force); }
void SetExtensionMPG(char* path, bool force) { ChangeFileExtension(path, ".MPG", force); }
void SetExtensionAVI(char* path, bool force) { ChangeFileExtension(path, ".AVI", force); }
void SetExtensionBMP(char* path, bool force) { ChangeFileExtension(path, ".bmp", force); }
void SetExtensionJPG(char* path, bool force) { ChangeFileExtension(path, ".jpg", force); }
void SetExtensionWMV(char* path, bool force) { ChangeFileExtension(path, ".wmv", force); }
void SetExtensionTAK(char* path, bool force) { ChangeFileExtension(path, ".TAK", force); }
void SetExtensionWX(char* path, bool force) { ChangeFileExtension(path, ".WX", force); }
void SetExtensionVOB(char* path, bool force) { ChangeFileExtension(path, ".VOB", force); }

// --- Characters and texts -----------------------------------------------------

bool IsInvalidFileNameChar(char c) {
  // Where char is signed, bytes from 0x80 up would compare as below 0x20; the cast keeps UTF-8
  // names intact.
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) return true;
  // strchr also finds the terminator, but a zero byte has already returned above.
  return strchr("\"*/:<>?\\|", c) != nullptr;
}

void RemoveInvalidFileNameChars(char* text) {
  if (!text) return;
  char* out = text;
  for (char* in = text; *in; ++in)
    if (!IsInvalidFileNameChar(*in)) *out++ = *in;
  *out = 0;
}

int MapFileNameChars(char* text) {
  if (!text) return 0;
  // Noted before the loop, which turns each colon into a semicolon.
  bool driveColon = text[0] && text[1] == ':';
  size_t oldLength = strlen(text);
  size_t out = 0;
  for (size_t in = 0; in < oldLength; ++in) {
    unsigned char u = static_cast<unsigned char>(text[in]);
    char c = text[in];
    if (u < 0x20 || c == '?' || c == '~' || u == 0x7F) continue;
    switch (c) {
      case '"': c = '\''; break;
      case '*':
      case '/': c = '-'; break;
      case ':': c = ';'; break;
      case '<': c = '('; break;
      case '>': c = ')'; break;
      case '|': c = '!'; break;
      default: break;
    }
    text[out++] = c;
  }
  // Clears everything from the new end through the old terminator, so no remains of the longer
  // text stay behind.
  memset(text + out, 0, oldLength - out + 1);
  // Puts the drive colon back: "C:a*b" becomes "C;a-b" in the loop and "C:a-b" here.
  if (driveColon && out >= 2) text[1] = ':';
  return 0;
}

void MakeLowerAscii(char* text) {
  if (!text) return;
  // Only A to Z change, independent of the locale, so UTF-8 bytes pass through.
  for (; *text; ++text)
    if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

// Accepts leading spaces, one minus sign and a run of zeros up to the end: "-000" is zero, but "",
// "0.0" and "0 " are not.
bool IsZeroText(const char* text) {
  if (!text) return false;
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  if (*text == '-') ++text;
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  if (*text != '0') return false;
  while (*text == '0') ++text;
  return *text == 0;
}

const char* TailOfLength(const char* text, int count) {
  if (!text) return nullptr;
  // Characters, not bytes: a UTF-8 sequence counts once.
  const char* p = text + strlen(text);
  int seen = 0;
  // Each round steps back over continuation bytes (10xxxxxx) to the lead byte, so the result
  // starts on a whole character. A count beyond the text gives all of it, zero gives the empty
  // end; the pointer refers into the caller's text.
  while (p > text && seen < count) {
    --p;
    while (p > text && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) --p;
    ++seen;
  }
  return p;
}

// --- Derived names ------------------------------------------------------------

bool ParseDvdTitleSetName(const char* path, long* titleSet, long* part) {
  char name[MAX_PATH];
  SplitPath(path, nullptr, nullptr, name, nullptr);
  // The literal "vts_" in the scan is case-sensitive, so the name is lowered first.
  MakeLowerAscii(name);
  long set = 0, number = 0;
  unsigned long stamp = 0;
  int fields = sscanf(name, "vts_%02ld_%ld_%08lX", &set, &number, &stamp);
  // Exactly two fields are wanted: "VTS_01_2.VOB" gives set 1 and part 2, while a name with a
  // further hexadecimal field scans three and is refused. The outputs stay untouched on failure.
  if (fields != 2) return false;
  if (titleSet) *titleSet = set;
  if (part) *part = number;
  return true;
}

void MakeFileStampSuffix(char* output, const char* filePath) {
  if (!output) return;
  struct statx st {};
  unsigned long created = 0, size = 0;
  if (filePath && statx(AT_FDCWD, filePath, 0, STATX_BTIME | STATX_SIZE | STATX_CTIME, &st) == 0) {
    // Not every file system records a birth time; the mask tells, and the change time stands in.
    created = static_cast<unsigned long>((st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec);
    size = static_cast<unsigned long>(st.stx_size & 0xFFFFFFFFu);
  }
  // Ten bytes hold the underscore, two groups of four digits and the terminator. The masks keep
  // each group at four digits; a size of 0x12345 gives "0123". If the file cannot be queried the
  // result is "_00000000".
  snprintf(output, 10, "_%04lX%04lX", created & 0xFFFF, (size >> 8) & 0xFFFF);
}

DWORD GetKeyModeFromFileName(const char* path) {
  if (!path) return 0;
  char work[MAX_PATH];
  NameRulesCopyIntoPath(work, path);
  MakeLowerAscii(work);
  char name[MAX_PATH], ext[MAX_PATH];
  SplitPath(work, nullptr, nullptr, name, ext);
  std::string base = name;
  // Name endings are tested before the clip list and the extension, so "x_green.vis" is green box,
  // not black keying.
  if (NameRulesEndsWith(base, "alpha")) return GRAPHIC_ALPHA_KEYING;
  if (NameRulesEndsWith(base, "_green") || NameRulesEndsWith(base, "_gb")) return GRAPHIC_GREEN_BOX;
  if (NameRulesEndsWith(base, "_blue") || NameRulesEndsWith(base, "_bb")) return GRAPHIC_BLUE_BOX;
  if (NameRulesEndsWith(base, "_black")) return GRAPHIC_BLACK_KEYING;
  if (NameRulesEndsWith(base, "_white")) return GRAPHIC_WHITE_KEYING;
  // The list holds complete names, so the extension must match as well.
  std::string full = base + ext;
  for (const char* clip : kNameRulesGreenScreenClipNames)
    if (strcasecmp(full.c_str(), clip) == 0) return GRAPHIC_GREEN_BOX;
  if (strcmp(ext, ".vis") == 0) return GRAPHIC_BLACK_KEYING;
  return 0;
}
