/*
 * Decides which import module takes a file and creates the object that reads it. FindModuleForFile
 * is the core: it gathers the first bytes and the extension in an ImportHead, runs the tests of
 * kImportModules in table order, then the FFmpeg probes, and yields a module id and type code.
 * CreateReaderForFile and GetFileTypeFlags build on that search. The controller's m_flags start as
 * a copy of the table's flags and can be changed later without affecting the search. One
 * controller is shared through g_importController, guarded by g_importLock.
 */
#include "formats/import/ImportController.h"

#include "formats/audio/AudioReaders.h"
#include "formats/audio/CDAudio.h"
#include "formats/audio/MediaInput.h"
#include "formats/audio/WaveReader.h"
#include "formats/import/Recognisers.h"
#include "formats/jxv/JpegVideoStream.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/web/StreamPlayList.h"
#include "platform/win/Files.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// IMPORT_ACCEPT ends the search. IMPORT_REFUSE does not: it is remembered while later modules and
// the probes still get their turn, and shows in the result only when none of them takes the file.
enum ImportRecognition { IMPORT_NOT_MINE, IMPORT_ACCEPT, IMPORT_REFUSE };

// What the tests get to see of a file. The pointers refer to local buffers of FindModuleForFile,
// so a head must not outlive that call.
struct ImportHead {
  const char* path;
  const char* ext;   // lower case, no dot
  const BYTE* bytes;
  size_t length;
  // What FFmpeg finds in the file, asked once per search when needed.
  mutable int probed = -1;  // -1 not yet asked, 0 not media, 1 media
  // Valid once probed is 1. Both fields are mutable because the tests receive the head as const.
  mutable JxMediaProbe probe;
  // The first call opens the file through FFmpeg and later ones reuse the answer, a failure
  // included. Null means FFmpeg does not read the file as media. The pointer leads into this head.
  const JxMediaProbe* Probe() const {
    if (probed < 0) probed = JxProbeMedia(path, &probe) ? 1 : 0;
    return probed ? &probe : nullptr;
  }
};

// extensionMatches tells whether the file's extension is in the module's own list; the test
// decides how much that counts.
typedef ImportRecognition (*ImportTest)(const ImportHead& head, bool extensionMatches);
// Takes a file by what FFmpeg reads in it, whatever its name.
typedef bool (*ImportProbe)(const ImportHead& head);
// Returns a new object whose reference belongs to the caller.
typedef IUnknown* (*ImportCreate)();

// One row of the module table. extensions is separated by '|' and must be lower case, since it is
// compared with the lower-case extension byte for byte. A null create marks a kind that is
// recognised but not read through this table; a null probe keeps the module out of the FFmpeg
// pass.
struct ImportModuleEntry {
  const char* name;
  GUID id;
  LONG type;
  const char* extensions;
  DWORD flags;
  ImportTest test;
  ImportCreate create;
  ImportProbe probe = nullptr;
};

// The length test keeps the comparison inside the bytes read: "vorbis" at 29 needs at least 35 of
// them. The text is measured with strlen, so it cannot contain a zero byte.
bool ImportHeadIs(const ImportHead& h, size_t at, const char* text) {
  const size_t n = std::strlen(text);
  return h.length >= at + n && std::memcmp(h.bytes + at, text, n) == 0;
}

// A claim by extension whose content disagrees is refused, not passed on.
ImportRecognition ImportVerdict(bool contentMatches, bool extensionMatches) {
  // Matching content wins whatever the name. A "song.wav" that holds MP3 data is refused by
  // TestWave and left alone by TestMp3, whose list lacks "wav"; the FFmpeg pass can still take it
  // through ProbeSound.
  if (contentMatches) return IMPORT_ACCEPT;
  return extensionMatches ? IMPORT_REFUSE : IMPORT_NOT_MINE;
}

ImportRecognition TestWave(const ImportHead& h, bool ext) {
  // Bytes 4 to 7 hold the form's size, so the form type is at 8.
  return ImportVerdict(ImportHeadIs(h, 0, "RIFF") && ImportHeadIs(h, 8, "WAVE"), ext);
}
ImportRecognition TestAiff(const ImportHead& h, bool ext) {
  return ImportVerdict(ImportHeadIs(h, 0, "FORM") && (ImportHeadIs(h, 8, "AIFF") || ImportHeadIs(h, 8, "AIFC")), ext);
}
ImportRecognition TestOgg(const ImportHead& h, bool ext) {
  // The first Ogg page has a header of 27 bytes and one segment length; the Vorbis packet follows
  // with a type byte at 28 and its name at 29. Other codecs in Ogg do not match.
  return ImportVerdict(ImportHeadIs(h, 0, "OggS") && ImportHeadIs(h, 29, "vorbis"), ext);
}
ImportRecognition TestMidi(const ImportHead& h, bool ext) {
  return ImportVerdict(IsMidiFileHeader(h.bytes, h.length), ext);
}
ImportRecognition TestCdTrack(const ImportHead& h, bool ext) {
  return ImportVerdict(ImportHeadIs(h, 0, "RIFF") && ImportHeadIs(h, 8, "CDDA"), ext);
}
ImportRecognition TestMp3(const ImportHead& h, bool ext) {
  // Taken by name only, since two sync bytes are too weak a sign to claim a file with another
  // extension.
  if (!ext) return IMPORT_NOT_MINE;
  // An MPEG audio frame starts with eleven set bits: in FF FB the second byte masked with E0 gives
  // E0. A JPEG's FF D8 gives C0 and fails.
  const bool sync = h.length >= 2 && h.bytes[0] == 0xFF && (h.bytes[1] & 0xE0) == 0xE0;
  return ImportVerdict((ImportHeadIs(h, 0, "ID3") || sync) && IsMp3File(h.path), ext);
}
ImportRecognition TestWindowsMediaAudio(const ImportHead& h, bool ext) {
  // The play list written for a streamed address stands for that stream, so
  // the preview opens it as Windows Media; any other XML file is not ours.
  if (std::strcmp(h.ext, "xml") == 0 && ImportHeadIs(h, 0, "<?xml")) {
    std::string url;
    // The address read is not needed here; being able to read one is the test.
    return JxReadStreamPlayList(h.path, url) ? IMPORT_ACCEPT : IMPORT_NOT_MINE;
  }
  if (!ext) return IMPORT_NOT_MINE;
  return ImportVerdict(IsWindowsMediaFile(h.path) && HasAudioTrack(h.path), ext);
}
ImportRecognition TestVideo(const ImportHead& h, bool ext) {
  // The test below opens the file as a video, so it is confined to the listed extensions; videos
  // under other names are left to ProbeVideo.
  if (!ext) return IMPORT_NOT_MINE;
  IJXVideoImportPlugIn* module = CreateDllAviReader();
  IJXVideoStream* stream = nullptr;
  bool opened = false;
  if (module && module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)) == S_OK) {
    opened = stream->Open(h.path, nullptr, 0) == S_OK;
    // The stream goes before the module that supplied it. Both are released whether or not Open
    // succeeded.
    stream->Release();
  }
  if (module) module->Release();
  return ImportVerdict(opened, ext);
}
// Sound FFmpeg decodes, in a file without pictures.
bool ProbeSound(const ImportHead& h) {
  const JxMediaProbe* p = h.Probe();
  // Cover pictures do not set pictures in the probe, so a song with cover art still counts as
  // sound. ProbeVideo demands pictures, so the two probes cannot both take a file.
  return p && p->sound && !p->pictures;
}
ImportRecognition TestDecodedSound(const ImportHead& h, bool ext) {
  if (!ext) return IMPORT_NOT_MINE;
  return ImportVerdict(ProbeSound(h), ext);
}
// Pictures FFmpeg decodes. A lone JPEG picture reads as a one-picture motion
// JPEG stream; picture files are not videos.
bool ProbeVideo(const ImportHead& h) {
  const JxMediaProbe* p = h.Probe();
  return p && p->pictures && std::strcmp(p->container, "mjpeg") != 0;
}
ImportRecognition TestJxv(const ImportHead& h, bool ext) {
  // Two texts of 8 bytes with 8 bytes between them, which places the second at 16.
  return ImportVerdict(ImportHeadIs(h, 0, "JXRIFF64") && ImportHeadIs(h, 16, "JXVVIDEO"), ext);
}
// Still pictures, by their head; a Targa file has none and goes by its name.
// They are recognised here and opened by the picture loaders.
ImportRecognition TestPicture(const ImportHead& h, bool ext) {
  const BYTE* b = h.bytes;
  const bool jpeg = h.length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
  const bool png = ImportHeadIs(h, 0, "\x89PNG\r\n\x1a\n");
  const bool gif = ImportHeadIs(h, 0, "GIF87a") || ImportHeadIs(h, 0, "GIF89a");
  // "II" marks little-endian and "MM" big-endian order, and the number 42 follows in that order.
  const bool tiff = h.length >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                                      (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
  // 14 bytes is the size of the BMP file header. "BM" could begin any text, so below it counts
  // only together with a picture extension.
  const bool bmp = ImportHeadIs(h, 0, "BM") && h.length >= 14;
  const bool pcx = std::strcmp(h.ext, "pcx") == 0 && h.length >= 4 && b[0] == 0x0A && b[1] <= 5 && b[2] == 1;
  const bool tga = std::strcmp(h.ext, "tga") == 0 && h.length >= 18;
  // By its head only where the head cannot be anything else's.
  if (!ext) return jpeg || png || gif ? IMPORT_ACCEPT : IMPORT_NOT_MINE;
  // ext covers the whole picture list, not one format: a PNG named ".bmp" is accepted. A ".tga" of
  // at least 18 bytes, the length of its header, passes without a look at its content.
  return ImportVerdict(jpeg || png || gif || tiff || bmp || pcx || tga, ext);
}
// Plug-in files are taken by their extension: recognising one never loads it.
ImportRecognition TestByExtension(const ImportHead&, bool ext) { return ext ? IMPORT_ACCEPT : IMPORT_NOT_MINE; }

// These wrappers give the factories the one signature that ImportCreate needs, converting their
// results to IUnknown.
IUnknown* CreateSoundReader() { return CreateACMReader(); }
IUnknown* CreateOggReader() { return JxCreateOggVorbisReader(); }
IUnknown* CreateDecoder() { return JxCreateDecodingReader(); }
IUnknown* CreateCdReader() { return JxCreateCDTrackReader(); }
IUnknown* CreateVideoReader() { return CreateDllAviReader(); }
IUnknown* CreateJxvReader() { return JxCreateJpegVideoStream(); }

// The module table, searched in this order.
const ImportModuleEntry kImportModules[] = {
    {"Internal WAV Import", {0x4A580401, 0x0001, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x01}},
     JX_TYPE_WAVE, "wav", JX_MODULE_AUDIO, TestWave, CreateSoundReader},
    {"Internal AIFF Import", {0x4A580401, 0x0002, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x02}},
     JX_TYPE_AIFF, "aif|aiff|aifc", JX_MODULE_AUDIO, TestAiff, CreateSoundReader},
    {"Internal Ogg Vorbis Import", {0x4A580401, 0x0003, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x03}},
     JX_TYPE_OGG_VORBIS, "ogg", JX_MODULE_AUDIO, TestOgg, CreateOggReader},
    {"Internal MIDI Import", {0x4A580401, 0x0004, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x04}},
     JX_TYPE_MIDI, "mid|midi|rmi|kar", JX_MODULE_AUDIO, TestMidi, nullptr},
    {"Internal CD Audio Import", {0x4A580401, 0x0005, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x05}},
     JX_TYPE_CD_TRACK, "cda", JX_MODULE_AUDIO, TestCdTrack, CreateCdReader},
    {"Internal MP3 Import", {0x4A580401, 0x0006, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x06}},
     JX_TYPE_DECODED_AUDIO, "mp3|mp2|mpa", JX_MODULE_AUDIO, TestMp3, CreateDecoder},
    {"Internal Windows Media Audio Import",
     {0x4A580401, 0x0007, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x07}}, JX_TYPE_WINDOWS_MEDIA_AUDIO,
     "wma", JX_MODULE_AUDIO, TestWindowsMediaAudio, CreateDecoder},
    {"Internal Picture Import", {0x4A580401, 0x000C, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x0C}},
     JX_TYPE_PICTURE, "bmp|dib|jpg|jpeg|png|gif|tif|tiff|tga|pcx", 0, TestPicture, nullptr},
    // Sound the other modules leave, as FFmpeg decodes it.
    {"Internal Media Audio Import", {0x4A580401, 0x000B, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x0B}},
     JX_TYPE_DECODED_AUDIO, "flac|opus", JX_MODULE_AUDIO, TestDecodedSound, CreateDecoder, ProbeSound},
    // The program's own video files, before the general video module that
    // would refuse them.
    {"JXV Import", CLSID_JpegVideoStream, JX_TYPE_VIDEO, "jxv", JX_MODULE_VIDEO | JX_MODULE_AUDIO, TestJxv,
     CreateJxvReader},
    {"AVI Import", JX_MODULE_ID_AVI, JX_TYPE_VIDEO, kJxVideoExtensions, JX_MODULE_VIDEO | JX_MODULE_AUDIO, TestVideo,
     CreateVideoReader, ProbeVideo},
    {"Internal VFX Import", {0x4A580401, 0x0008, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x08}},
     JX_TYPE_VFX, "vfx", JX_MODULE_VIDEO | JX_MODULE_HIDDEN, TestByExtension, nullptr},
    {"Internal M3D Import", {0x4A580401, 0x0009, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x09}},
     JX_TYPE_M3D, "m3d", JX_MODULE_VIDEO | JX_MODULE_HIDDEN, TestByExtension, nullptr},
    {"Internal T3D Import", {0x4A580401, 0x000A, 0x4000, {0x80, 0x00, 0x4A, 0x58, 0x53, 0x54, 0x55, 0x0A}},
     JX_TYPE_T3D, "t3d", JX_MODULE_VIDEO | JX_MODULE_HIDDEN, TestByExtension, nullptr},
};
constexpr int kImportModuleCount = static_cast<int>(sizeof kImportModules / sizeof kImportModules[0]);

// Compares whole entries: in "mp3|mp2|mpa" the extension "mp2" fails on the first, moves past the
// bar and matches the second, while "mp" matches none because its length differs. A file without
// an extension is in no list.
bool ImportExtensionListed(const char* list, const char* ext) {
  if (!*ext) return false;
  const size_t n = std::strlen(ext);
  for (const char* p = list; *p;) {
    const char* bar = std::strchr(p, '|');
    const size_t len = bar ? static_cast<size_t>(bar - p) : std::strlen(p);
    if (len == n && std::strncmp(p, ext, n) == 0) return true;
    if (!bar) break;
    p = bar + 1;
  }
  return false;
}

// Takes the words apart from the lowest byte up. id[1] = 0x40000001 becomes 01 00 00 40, hence
// Data2 = 0x0001 and Data3 = 0x4000, as in the WAV module's id.
GUID ImportGuidFromWords(const DWORD id[4]) {
  GUID g{};
  BYTE raw[16];
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) raw[i * 4 + b] = static_cast<BYTE>(id[i] >> (8 * b));
  g.Data1 = id[0];
  g.Data2 = static_cast<WORD>(raw[4] | (raw[5] << 8));
  g.Data3 = static_cast<WORD>(raw[6] | (raw[7] << 8));
  std::memcpy(g.Data4, raw + 8, 8);
  return g;
}

// An import module as the outside sees it: its information record.
class CImportModule : public IJXVideoImportPlugIn {
 public:
  // Keeps a reference to the static table entry but a copy of the flags, so a later
  // SetModuleFlagsById does not show in objects already handed out.
  CImportModule(const ImportModuleEntry& entry, DWORD flags) : m_entry(entry), m_flags(flags) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // Describes a module and no more: a request for a stream or reader interface ends in
    // E_NOINTERFACE. Those objects come from CreateReaderForFile.
    if (riid == IID_IUnknown || riid == IID_IJXVideoImportPlugIn) {
      *ppv = static_cast<IJXVideoImportPlugIn*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone after delete.
    ULONG left = --m_refs;
    if (!left) delete this;
    return left;
  }
  HRESULT GetPlugInInfo(JXPlugInInfo* info) override {
    if (!info) return E_POINTER;
    // Clears the whole record first; snprintf then cuts texts that are too long and still
    // terminates them.
    std::memset(info, 0, sizeof *info);
    info->lTypeCode = m_entry.type;
    info->clsid = m_entry.id;
    info->dwFlags = m_flags;
    std::snprintf(info->szExtensions, sizeof info->szExtensions, "%s", m_entry.extensions);
    std::snprintf(info->szName, sizeof info->szName, "%s", m_entry.name);
    return S_OK;
  }

 private:
  // Private, so that objects end through Release and not by a direct delete.
  ~CImportModule() override = default;
  // Starts at 1, the reference of whoever created the object.
  std::atomic<ULONG> m_refs{1};
  const ImportModuleEntry& m_entry;
  DWORD m_flags;
};

std::mutex g_importLock;
CFileImportController* g_importController = nullptr;

}  // namespace

CFileImportController::CFileImportController() {
  // Same order as kImportModules, so one index serves both for as long as the controller lives.
  for (const auto& e : kImportModules) m_flags.push_back(e.flags);
}

CFileImportController::~CFileImportController() = default;

int CFileImportController::FindModuleIndex(const GUID& id) const {
  for (int i = 0; i < kImportModuleCount; ++i)
    if (kImportModules[i].id == id) return i;
  return -1;
}

// Returns the type code of the module taking the file, with its id in module if that is not null,
// or one of the JX_FIND codes. With JX_FIND_CONTINUE module is also an input: the search resumes
// behind the module it names.
LONG CFileImportController::FindModuleForFile(LPCSTR path, GUID* module, DWORD mode) {
  if (!path || !*path) return JX_FIND_CANNOT_OPEN;
  BYTE bytes[64] = {};
  // Through the platform's open, which refuses a FIFO or a device rather
  // than wait on it.
  const int fd = JxOpenFileDescriptor(JxToNativePath(path), GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                      nullptr, nullptr);
  if (fd < 0) return JX_FIND_CANNOT_OPEN;
  size_t got = 0;
  // read may deliver less than asked for or be interrupted by a signal, so it is repeated until 64
  // bytes or the end. A short or empty file is no error; the length checks in the tests deal with
  // it.
  while (got < sizeof bytes) {
    const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  char ext[16];
  JxFileExtension(path, ext, sizeof ext);
  int first = 0;
  if (mode == JX_FIND_CONTINUE && module) {
    // An id that is not in the table gives -1, and the search starts from the top.
    const int after = FindModuleIndex(*module);
    if (after >= 0) first = after + 1;
  }
  const ImportHead head{path, ext, bytes, got, -1, JxMediaProbe{}};
  bool refused = false;
  for (int i = first; i < kImportModuleCount; ++i) {
    const ImportModuleEntry& e = kImportModules[i];
    // Order matters here: the first module to accept wins, so specific kinds stand ahead of
    // general ones.
    const ImportRecognition r = e.test(head, ImportExtensionListed(e.extensions, ext));
    if (r == IMPORT_ACCEPT) {
      if (module) *module = e.id;
      return e.type;
    }
    refused = refused || r == IMPORT_REFUSE;
  }
  // No module took the file by its name or head: the modules over FFmpeg
  // take what it reads. Not when continuing after a module that accepted the
  // file: that one has it.
  if (mode != JX_FIND_CONTINUE) {
    for (int i = 0; i < kImportModuleCount; ++i) {
      const ImportModuleEntry& e = kImportModules[i];
      // The probes share the answer kept in head, so the file is opened through FFmpeg for them at
      // most once.
      if (e.probe && e.probe(head)) {
        if (module) *module = e.id;
        return e.type;
      }
    }
  }
  // Tells a file whose extension was claimed but whose content did not fit from one no module
  // knows.
  return refused ? JX_FIND_REFUSED : JX_FIND_NONE;
}

HRESULT CFileImportController::GetModuleFlags(const GUID* module, DWORD* firstWord, DWORD* flags) {
  if (!module) return E_POINTER;
  const int i = FindModuleIndex(*module);
  if (i < 0) return E_INVALIDARG;
  // Both outputs are optional; firstWord receives the type code, not a part of the id.
  if (firstWord) *firstWord = static_cast<DWORD>(kImportModules[i].type);
  if (flags) *flags = m_flags[i];
  return S_OK;
}

HRESULT CFileImportController::GetModuleCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = kImportModuleCount;
  return S_OK;
}

// On success the caller owns one reference to the new object; on failure *module is null, provided
// module itself is not.
HRESULT CFileImportController::GetModuleByIndex(LONG index, IJXVideoImportPlugIn** module, DWORD) {
  if (!module) return E_POINTER;
  *module = nullptr;
  if (index < 0 || index >= kImportModuleCount) return E_INVALIDARG;
  *module = new (std::nothrow) CImportModule(kImportModules[index], m_flags[index]);
  return *module ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFileImportController::GetModuleFlagsById(const DWORD id[4], DWORD* flags, void*) {
  if (!id || !flags) return E_POINTER;
  const int i = FindModuleIndex(ImportGuidFromWords(id));
  if (i < 0) return E_INVALIDARG;
  *flags = m_flags[i];
  return S_OK;
}

HRESULT CFileImportController::SetModuleFlagsById(const DWORD id[4], DWORD flags) {
  if (!id) return E_POINTER;
  const int i = FindModuleIndex(ImportGuidFromWords(id));
  if (i < 0) return E_INVALIDARG;
  // Alters what GetFileTypeFlags and GetExtensionFilter report. FindModuleForFile does not look at
  // these flags, so a module cannot be switched off this way.
  m_flags[i] = flags;
  return S_OK;
}

// Type code 0 accepts whichever module takes the file. The path serves to choose the module and is
// not passed to the new object, so the caller still has to open it.
HRESULT CFileImportController::CreateReaderForFile(LPCSTR path, LONG typeCode, REFIID riid, void** reader) {
  if (!reader) return E_POINTER;
  *reader = nullptr;
  if (!path) return E_INVALIDARG;
  // Several modules share a type code (video files): the one that accepts
  // the file reads it. A type asked for explicitly is read by a module of
  // that type that accepts the file, never by one that does not.
  bool known = false;
  for (int i = 0; i < kImportModuleCount && !known; ++i) known = kImportModules[i].type == typeCode;
  if (typeCode != 0 && !known) return E_INVALIDARG;
  GUID found{};
  LONG foundType = FindModuleForFile(path, &found, 0);
  if (foundType == JX_FIND_CANNOT_OPEN) return JX_E_FILE_NOT_FOUND;
  // The next modules that accept the file, up to one of the type asked for.
  for (int guard = 0; typeCode != 0 && foundType > 0 && foundType != typeCode && guard < kImportModuleCount; ++guard)
    foundType = FindModuleForFile(path, &found, JX_FIND_CONTINUE);
  if (foundType <= 0) return VFW_E_INVALID_FILE_FORMAT;
  const int chosen = FindModuleIndex(found);
  if (chosen < 0) return E_INVALIDARG;
  const ImportModuleEntry& e = kImportModules[chosen];
  if (!e.create) return E_NOTIMPL;  // recognised, but played or opened elsewhere
  IUnknown* object = e.create();
  if (!object) return E_OUTOFMEMORY;
  // QueryInterface adds the caller's reference and Release drops the one from creation. If the
  // interface is missing, that Release gives up the object.
  HRESULT hr = object->QueryInterface(riid, reader);
  object->Release();
  return hr;
}

// Picks the module by id and does not test the file against it. Null comes back for an unknown id,
// a module without a create function, an object without the thumbnail interface or a maker that
// fails.
HBITMAP CreateImportedThumbnail(LPCSTR path, LONG, const DWORD module[4], HDC dc, LONG width, LONG height,
                                COLORREF background) {
  if (!path || !*path || !module || width <= 0 || height <= 0) return nullptr;
  GUID id{};
  std::memcpy(&id, module, sizeof id);
  const ImportModuleEntry* entry = nullptr;
  for (const ImportModuleEntry& e : kImportModules)
    if (e.id == id) entry = &e;
  if (!entry || !entry->create) return nullptr;
  IUnknown* object = entry->create();
  if (!object) return nullptr;
  IJXImportThumbnail* maker = nullptr;
  HBITMAP bitmap = nullptr;
  if (object->QueryInterface(IID_IJXImportThumbnail, reinterpret_cast<void**>(&maker)) == S_OK && maker) {
    // Whatever a failing maker left in bitmap is discarded.
    if (maker->CreateThumbnail(path, dc, width, height, background, &bitmap) != S_OK) bitmap = nullptr;
    maker->Release();
  }
  object->Release();
  return bitmap;
}

DWORD CFileImportController::GetFileTypeFlags(LPCSTR path) {
  GUID id{};
  // A missing, unreadable, refused or unknown file gives 0, the same as a module without flags
  // such as the picture one.
  if (FindModuleForFile(path, &id, 0) <= 0) return 0;
  const int i = FindModuleIndex(id);
  return i < 0 ? 0 : m_flags[i];
}

// Builds a file dialog pattern from the modules that have all the required flags and none of the
// excluded ones. With the default flags, asking for audio without video begins
// "*.wav;*.aif;*.aiff;*.aifc;*.ogg".
std::string CFileImportController::GetExtensionFilter(DWORD required, DWORD excluded) {
  std::string out;
  for (int i = 0; i < kImportModuleCount; ++i) {
    if ((m_flags[i] & required) != required || (m_flags[i] & excluded)) continue;
    for (const char* p = kImportModules[i].extensions; *p;) {
      const char* bar = std::strchr(p, '|');
      const std::string ext(p, bar ? static_cast<size_t>(bar - p) : std::strlen(p));
      const std::string pattern = "*." + ext;
      // Adds a pattern once even if several modules list it. The ';' keeps "*.aif" from being
      // confused with "*.aiff"; the last pattern has no ';' yet, so the end of out is compared
      // separately, after a size check that keeps the subtraction from wrapping.
      if (out.find(pattern + ";") == std::string::npos && (out.size() < pattern.size() ||
          out.compare(out.size() - pattern.size(), pattern.size(), pattern) != 0)) {
        if (!out.empty()) out += ';';
        out += pattern;
      }
      if (!bar) break;
      p = bar + 1;
    }
  }
  return out;
}

// Null before CreateImportController and after DestroyImportController, so callers test the
// result. The lock covers the pointer, not the use made of it afterwards.
iFileImportController* JxGetImportController() {
  std::lock_guard<std::mutex> lock(g_importLock);
  return g_importController;
}

iFileImportController* CreateImportController() {
  std::lock_guard<std::mutex> lock(g_importLock);
  // A second call returns the existing controller with its changed flags. If memory runs out the
  // pointer stays null, and a later call tries again.
  if (!g_importController) g_importController = new (std::nothrow) CFileImportController();
  return g_importController;
}

// Pointers obtained earlier are invalid afterwards, so this belongs after the last use of the
// controller. Calling it twice is harmless, as deleting null does nothing.
void DestroyImportController() {
  std::lock_guard<std::mutex> lock(g_importLock);
  delete g_importController;
  g_importController = nullptr;
}

