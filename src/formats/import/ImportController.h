// The import controller: the table of import modules, which module takes a
// file, module flags, and readers for a file. One program-wide instance,
// made at start-up and ended at shut-down.
#pragma once

#include "formats/video/VideoStream.h"

#include <string>
#include <vector>

// Type codes of the built-in modules.
constexpr LONG JX_TYPE_WAVE = 40;
constexpr LONG JX_TYPE_AIFF = 41;
constexpr LONG JX_TYPE_VIDEO = 45;
constexpr LONG JX_TYPE_MIDI = 48;
constexpr LONG JX_TYPE_PICTURE = 51;  // still pictures: recognised, opened by the picture loaders
constexpr LONG JX_TYPE_DECODED_AUDIO = 53;
constexpr LONG JX_TYPE_VFX = 104;
constexpr LONG JX_TYPE_WINDOWS_MEDIA_AUDIO = 105;
constexpr LONG JX_TYPE_CD_TRACK = 117;
constexpr LONG JX_TYPE_OGG_VORBIS = 124;
constexpr LONG JX_TYPE_M3D = 206;
constexpr LONG JX_TYPE_T3D = 207;

// Module flags.
constexpr DWORD JX_MODULE_ALT_IMPORT = 0x1;  // the AVI module: the alternative import
constexpr DWORD JX_MODULE_VIDEO = 0x4;       // files with pictures
constexpr DWORD JX_MODULE_AUDIO = 0x8;       // files carrying sound
constexpr DWORD JX_MODULE_HIDDEN = 0x10;     // not listed by the media explorer

// Results of FindModuleForFile besides a type code.
constexpr LONG JX_FIND_NONE = 0;
constexpr LONG JX_FIND_REFUSED = -2;
constexpr LONG JX_FIND_CANNOT_OPEN = -3;
constexpr DWORD JX_FIND_CONTINUE = 4;  // mode: start after the module in the record

JX_DEFINE_GUID(JX_MODULE_ID_AVI, 0xC1C4EDEA, 0xEFD7, 0x4828, 0xB2, 0xC7, 0xA6, 0xC7, 0x22, 0x33, 0x85, 0xEC);

struct iFileImportController {
  virtual ~iFileImportController() = default;
  // Type code of the first module that accepts the file (with mode 4: the
  // first after the module whose 16-byte identity `module` holds), its
  // identity written to `module` when given; JX_FIND_* otherwise.
  virtual LONG FindModuleForFile(LPCSTR path, GUID* module, DWORD mode) = 0;
  // The module's type code (its information's first word) and flags.
  virtual HRESULT GetModuleFlags(const GUID* module, DWORD* firstWord, DWORD* flags) = 0;
  virtual HRESULT GetModuleCount(LONG* count) = 0;
  virtual HRESULT GetModuleByIndex(LONG index, IJXVideoImportPlugIn** module, DWORD reserved) = 0;
  virtual HRESULT GetModuleFlagsById(const DWORD id[4], DWORD* flags, void* reserved) = 0;
  virtual HRESULT SetModuleFlagsById(const DWORD id[4], DWORD flags) = 0;
  // A reader for the file through the module of that type code (0: the
  // module that accepts the file), asked for riid.
  virtual HRESULT CreateReaderForFile(LPCSTR path, LONG typeCode, REFIID riid, void** reader) = 0;
  // The flags of the module that accepts the file; 0 when none does.
  virtual DWORD GetFileTypeFlags(LPCSTR path) = 0;
  // "*.ext;*.ext" of the modules that have all of `required` flags.
  virtual std::string GetExtensionFilter(DWORD required, DWORD excluded) = 0;
};

class CFileImportController : public iFileImportController {
 public:
  CFileImportController();
  ~CFileImportController() override;
  LONG FindModuleForFile(LPCSTR path, GUID* module, DWORD mode) override;
  HRESULT GetModuleFlags(const GUID* module, DWORD* firstWord, DWORD* flags) override;
  HRESULT GetModuleCount(LONG* count) override;
  HRESULT GetModuleByIndex(LONG index, IJXVideoImportPlugIn** module, DWORD reserved) override;
  HRESULT GetModuleFlagsById(const DWORD id[4], DWORD* flags, void* reserved) override;
  HRESULT SetModuleFlagsById(const DWORD id[4], DWORD flags) override;
  HRESULT CreateReaderForFile(LPCSTR path, LONG typeCode, REFIID riid, void** reader) override;
  DWORD GetFileTypeFlags(LPCSTR path) override;
  std::string GetExtensionFilter(DWORD required, DWORD excluded) override;

 private:
  int FindModuleIndex(const GUID& id) const;
  std::vector<DWORD> m_flags;  // per table entry
};

// A thumbnail of the file made by the import module whose 16-byte identity
// `module` holds (`code`: the file's kind, which the modules may use),
// width × height on `background`, compatible with `dc`; null when there is
// no such module or it makes none.
HBITMAP CreateImportedThumbnail(LPCSTR path, LONG code, const DWORD module[4], HDC dc, LONG width, LONG height,
                                COLORREF background);

// The global controller: null while import is not initialised.
iFileImportController* JxGetImportController();
// Makes the global controller (once); DestroyImportController ends it.
iFileImportController* CreateImportController();
void DestroyImportController();

// The result of a file-type test (type code and the length reset with it)
// goes into the import file information of the model: InitIFIFormat of
// model/media/ImportFileInfo.h is the one function of that name.
