/*
 * Decides what kind of media a file holds and reads the program's own version record. The tests
 * begin with the cheapest evidence, the extension or the first bytes, and go on to probing or
 * opening the file only where that is not enough. A null path gives false. The version part
 * prefers the binary record of the executable and otherwise builds one from the version texts.
 */
#include "formats/import/Recognisers.h"

#include "formats/audio/AudioReaders.h"
#include "formats/audio/FfmpegAudioReader.h"
#include "formats/audio/MediaInput.h"
#include "formats/video/FfmpegVideoStream.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/VersionInfo.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A short or empty file still gives true, so callers must check `got` before they trust the bytes.
bool RecogniserReadHead(const char* path, BYTE* head, size_t size, size_t* got) {
  FILE* f = std::fopen(JxToNativePath(path).c_str(), "rbe");
  if (!f) return false;
  *got = std::fread(head, 1, size, f);
  std::fclose(f);
  return true;
}

// `list` ends with a null pointer, and its entries must be lower case without the dot, as
// JxFileExtension delivers them. An extension over 15 characters is cut.
bool RecogniserExtIs(const char* path, const char* const* list) {
  char ext[16];
  JxFileExtension(path, ext, sizeof ext);
  for (; *list; ++list)
    if (std::strcmp(ext, *list) == 0) return true;
  return false;
}

const BYTE kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

}  // namespace

// "Song.MP3" gives "mp3", "a.tar.gz" gives "gz", and "/a.b/file" gives an empty text, because its
// last dot belongs to a folder. The result points into `buffer`, which must live as long as it is
// used.
const char* JxFileExtension(const char* path, char* buffer, size_t size) {
  if (!buffer || size == 0) return "";
  buffer[0] = 0;
  if (!path) return buffer;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  if (!dot || (slash && slash > dot) || (back && back > dot)) return buffer;
  size_t i = 0;
  // The bound keeps one byte for the closing zero: a buffer of 4 takes three characters.
  for (const char* p = dot + 1; *p && i + 1 < size; ++p)
    buffer[i++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  buffer[i] = 0;
  return buffer;
}

// Takes a bare MIDI file or one wrapped in RIFF. Bytes 4 to 7 of the RIFF form hold the chunk's
// length and are skipped; hence the need for 12 bytes there and only 4 for the bare form.
bool IsMidiFileHeader(const BYTE* head, size_t length) {
  if (!head || length < 4) return false;
  if (std::memcmp(head, "MThd", 4) == 0) return true;
  return length >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "RMID", 4) == 0;
}

bool IsMidiFile(const char* path) {
  BYTE head[12];
  size_t got = 0;
  return path && RecogniserReadHead(path, head, sizeof head, &got) && IsMidiFileHeader(head, got);
}

bool IsVisFile(const char* path) {
  static const char* const kVis[] = {"vis", nullptr};
  return path && RecogniserExtIs(path, kVis);
}

bool IsVideoPluginFile(const char* path) {
  static const char* const kVfx[] = {"vfx", nullptr};
  return path && RecogniserExtIs(path, kVfx);
}

// Extension, header and content must all agree: the header alone is not enough, as either a
// picture stream or a sound track must also be found.
bool IsWindowsMediaFile(const char* path) {
  static const char* const kWm[] = {"wmv", "wma", "asf", nullptr};
  if (!path || !RecogniserExtIs(path, kWm)) return false;
  BYTE head[16];
  size_t got = 0;
  if (!RecogniserReadHead(path, head, sizeof head, &got) || got < 16 || std::memcmp(head, kAsfHeaderGuid, 16) != 0)
    return false;
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  IJXVideoStream* stream = nullptr;
  bool opened = false;
  if (module && module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)) == S_OK) {
    opened = stream->Open(path, nullptr, 0) == S_OK;
    // The stream from QueryInterface carries its own reference, given back here apart from the
    // module's.
    stream->Release();
  }
  if (module) module->Release();
  return opened || HasAudioTrack(path);  // a sound-only file has no picture stream
}

bool IsMp3File(const char* path) {
  static const char* const kMp3[] = {"mp3", nullptr};
  if (!path || !RecogniserExtIs(path, kMp3)) return false;
  // FFmpeg opens any sound; an MP3 file holds MPEG audio. Told without
  // decoding, as the decoding reader counts every sample when it opens.
  JxMediaProbe probe;
  if (!JxProbeMedia(path, &probe) || !probe.sound) return false;
  const DWORD type = JxAudioTypeForCodec(probe.soundCodec);
  // The codec decides, not the name: an "mp3" file whose sound maps to any other type is refused.
  return type == JX_AUDIOTYPE_MP3 || type == JX_AUDIOTYPE_MPEG1 || type == JX_AUDIOTYPE_MPEG2;
}

// Looks at no extension, so it works for any container the probe can read; IsWindowsMediaFile
// relies on it for files without pictures.
bool HasAudioTrack(const char* path) {
  if (!path) return false;
  JxMediaProbe probe;
  return JxProbeMedia(path, &probe) && probe.sound && probe.soundChannels >= 1;
}

DWORD GetSourceMediaKind(IJXVideoStream* reader) {
  if (!reader) return 0;
  VideoStreamInfo info{};
  // Size and mask are set before the call, the mask asking for the kind alone. A result of 0 also
  // stands for a null reader or a failed query.
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  info.vsi_Mask = VSI_KIND;
  return reader->GetStreamInfo(&info) == S_OK ? info.vsi_Kind : 0;
}

// ---------------------------------------------------------------- program version

namespace {

// "1.2.3.4" (or "1, 2, 3, 4") as the two version words; missing parts are 0.
bool ParseFixedVersion(const char* text, DWORD* ms, DWORD* ls) {
  DWORD part[4] = {0, 0, 0, 0};
  int n = 0;
  const char* p = text;
  while (*p && n < 4) {
    while (*p == ' ') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) break;
    unsigned long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      v = v * 10 + static_cast<unsigned long>(*p - '0');
      // Each part has to fit 16 bits, so 65536 fails the whole text. Testing after every digit
      // also keeps v from overflowing on long numbers.
      if (v > 0xFFFF) return false;
      ++p;
    }
    part[n++] = static_cast<DWORD>(v);
    while (*p == ' ') ++p;
    if (*p == '.' || *p == ',') ++p;
  }
  if (n == 0) return false;
  *ms = (part[0] << 16) | part[1];
  *ls = (part[2] << 16) | part[3];
  return true;
}

// The text found points into `block`, so the block must outlive it. Language and code page form
// eight hex digits in the path: 0x0409 and 0x04B0 would give "040904b0".
bool QueryVersionText(const std::vector<BYTE>& block, const char* name, const char** text) {
  char path[96];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", kJxVersionLanguage, kJxVersionCodePage, name);
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), path, &value, &length) || !value || length == 0) return false;
  *text = static_cast<const char*>(value);
  return true;
}

}  // namespace

// `out` is written only on success, whichever of the two routes supplies the record.
bool GetProgramFixedFileInfo(VS_FIXEDFILEINFO* out) {
  if (!out) return false;
  char self[MAX_PATH] = {};
  if (GetModuleFileName(nullptr, self, sizeof self) == 0) return false;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(self, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfo(self, handle, size, block.data())) return false;
  LPVOID fixed = nullptr;
  UINT length = 0;
  // A record shorter than the structure is not copied; the texts are used instead.
  if (VerQueryValue(block.data(), "\\", &fixed, &length) && fixed && length >= sizeof(VS_FIXEDFILEINFO)) {
    std::memcpy(out, fixed, sizeof(VS_FIXEDFILEINFO));
    return true;
  }
  // Our block keeps the versions as texts: the record is made from them.
  const char* fileVersion = nullptr;
  const char* productVersion = nullptr;
  if (!QueryVersionText(block, "FileVersion", &fileVersion)) return false;
  // The product version falls back on the file version twice: here when its text is missing, and
  // below when its text cannot be parsed. Only an unusable file version makes the call fail.
  if (!QueryVersionText(block, "ProductVersion", &productVersion)) productVersion = fileVersion;
  VS_FIXEDFILEINFO info{};
  info.dwSignature = 0xFEEF04BD;
  info.dwStrucVersion = 0x00010000;
  if (!ParseFixedVersion(fileVersion, &info.dwFileVersionMS, &info.dwFileVersionLS)) return false;
  if (!ParseFixedVersion(productVersion, &info.dwProductVersionMS, &info.dwProductVersionLS)) {
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = info.dwFileVersionLS;
  }
  info.dwFileFlagsMask = 0x3F;
  info.dwFileOS = 0x00040004;  // 32-bit Windows on NT, as programs of this kind state
  info.dwFileType = 1;         // an application
  *out = info;
  return true;
}
