// The outside module libraries (export modules, readers, the capture
// engine) and the objects made from them. Each library is a shared library
// in the folder "RegModule" of the program folder that exports
// DllGetClassObject (and JXSetHost when it takes the host object); objects
// come from the class factory that DllGetClassObject answers for a class id.
//
// Only libraries that lie directly in the program's RegModule folder are
// loaded, by their absolute path, and only when neither the library nor the
// folder can be written by others: a library planted in a user's folder, on
// the library path or behind a link out of RegModule is refused.
//
// The pool keeps a library loaded from its first use until the pool closes
// at shut-down; a library that takes the host is handed it once, when the
// pool loads it, and told to drop it before it is freed. Once closed, the
// pool refuses every load. Loads and creations happen on the user-interface
// thread; the pool has no lock.
#pragma once

#include <map>
#include <string>

#include "formats/jxv/ExportHostInterfaces.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/VideoStream.h"
#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

// Flags of CreateModuleObject.
constexpr DWORD MODULE_FLAG_POOLED = 1;
// With MODULE_FLAG_POOLED: hand the library the host when the pool loads it.
constexpr DWORD MODULE_FLAG_SET_HOST = 2;

struct ModulePoolEntry {
  HMODULE module = nullptr;
  DWORD flags = 0;  // MODULE_POOL_HOST_GIVEN
};
constexpr DWORD MODULE_POOL_HOST_GIVEN = 1;

class CModulePool {
 public:
  CModulePool() = default;
  ~CModulePool();
  CModulePool(const CModulePool&) = delete;
  CModulePool& operator=(const CModulePool&) = delete;

  // Loads the library through the pool: S_OK, or S_FALSE when it is used
  // although it could not be given the host; a library already in the pool
  // is neither loaded nor given the host again. Paths are compared byte by
  // byte.
  HRESULT Load(const char* path, HMODULE* module, bool giveHost);
  // One object of the class from the library, loaded through the pool.
  HRESULT CreateObject(const char* path, REFCLSID classId, REFIID interfaceId, void** object, bool giveHost);
  // Frees every library (in the order of their paths) and closes the pool.
  HRESULT Close();
  bool IsClosed() const { return closed_; }
  size_t Count() const { return entries_.size(); }

 private:
  std::map<std::string, ModulePoolEntry> entries_;
  bool closed_ = false;
};

// The process's pool, made on first use.
CModulePool& ProcessModulePool();

// The library `name` of RegModule in the program folder ("jxexp.so").
// `name` is a plain file name; anything else gives E_INVALIDARG.
HRESULT CreateModuleObject(const char* name, REFCLSID classId, REFIID interfaceId, void** object, DWORD flags);
HRESULT CreatePooledModuleObject(const char* path, REFCLSID classId, REFIID interfaceId, void** object,
                                 BOOL giveHost);
HRESULT LoadPooledModule(const char* path, HMODULE* module, BOOL giveHost);
// Closes the process's pool (at shut-down); always 0.
HRESULT CloseModulePool();

// The full path of a library of RegModule, as the pool is given it.
std::string ModuleLibraryPath(const char* name);
// Loads a library by its full path when it may be trusted (see above);
// null with the last error ERROR_ACCESS_DENIED when it may not, or the
// loader's error.
HMODULE LoadTrustedModuleLibrary(const char* path);

// The outside exporters and the QuickTime reader; null when the object could
// not be made.
IJXVideoExport* CreateJxMp3sExporter();
IJXVideoExport* CreateJxExpExporter();
IJXVideoExport* CreateJxExpAviExporter();
IJXVideoExport* CreateJxExpAviExporter2();
IJXVideoExport* CreateJxExpRealExporter();
IJXVideoExport* CreateJxExpBmpExporter();
IJXVideoExport* CreateJxQtmExporter();
IJXVideoExport* CreateJxMcMpegExporter();
IJXVideoImportPlugIn* CreateJxQtmReader();

// The Windows Media proxy library beside the program: loaded at start-up,
// freed at shut-down; being loaded is its whole purpose.
void LoadWindowsMediaProxy();
void FreeWindowsMediaProxy();
bool IsWindowsMediaProxyLoaded();

// True for a name ending in ".aif" or ".aiff", without regard to case.
bool IsAiffFileName(const char* name);

// Library names and class ids of the outside modules.
inline constexpr const char* kJxMp3sLibrary = "jxmp3s.so";
inline constexpr const char* kJxExpLibrary = "jxexp.so";
inline constexpr const char* kJxQtmLibrary = "jxqtm.so";
inline constexpr const char* kJxMcMpegLibrary = "jxmcmpeg.so";
inline constexpr const char* kJxMpeg4Library = "jxmpeg4.so";
inline constexpr const char* kJxMpegHwEncLibrary = "JxMpegHWEncExp.so";
inline constexpr const char* kWindowsMediaProxyLibrary = "RZWMPrxy.so";
JX_DEFINE_GUID(CLSID_JxMp3sExporter, 0x6295AB64, 0xA05E, 0x43D2, 0x84, 0x55, 0x56, 0xF1, 0x66, 0x2E, 0xA7, 0xB7);
JX_DEFINE_GUID(CLSID_JxExpExporter, 0x779008D9, 0xBE3E, 0x4779, 0xA3, 0xDD, 0xFE, 0x63, 0xE6, 0xA7, 0x57, 0xBC);
JX_DEFINE_GUID(CLSID_JxExpAviExporter, 0x63CF667A, 0x1999, 0x4E86, 0xA3, 0x59, 0x1F, 0xF5, 0x15, 0x54, 0xA6, 0x35);
JX_DEFINE_GUID(CLSID_JxExpAviExporter2, 0x788DF3BC, 0xE362, 0x4736, 0xB4, 0xF2, 0x40, 0x2A, 0x70, 0xF8, 0x2B, 0xAE);
JX_DEFINE_GUID(CLSID_JxExpRealExporter, 0x8279F406, 0x3300, 0x4721, 0xB2, 0xDF, 0xF5, 0x12, 0x3D, 0x53, 0xD7, 0xFD);
JX_DEFINE_GUID(CLSID_JxExpBmpExporter, 0x357EBBB9, 0x8F38, 0x4279, 0xA7, 0xFF, 0x2C, 0xE9, 0x07, 0x60, 0x22, 0xDD);
JX_DEFINE_GUID(CLSID_JxQtmExporter, 0x54C297F9, 0xC99F, 0x4D38, 0x8B, 0x61, 0x6E, 0x55, 0xA3, 0xB9, 0x68, 0xA8);
JX_DEFINE_GUID(CLSID_JxMcMpegExporter, 0x13F8A732, 0x13FE, 0x4740, 0xAD, 0x44, 0xD2, 0xD9, 0x7C, 0x1A, 0x9B, 0xB2);
JX_DEFINE_GUID(CLSID_JxQtmReader, 0x9959C85D, 0x67A9, 0x4290, 0xBF, 0xFD, 0x57, 0xB4, 0xA7, 0xCD, 0x9F, 0x0B);
JX_DEFINE_GUID(CLSID_JxMpegHwEncExporter, 0x2931BA86, 0x81C7, 0x4A2F, 0x96, 0x89, 0xC9, 0xF5, 0x96, 0xC8, 0xC9, 0x0B);
JX_DEFINE_GUID(CLSID_JxExpWaveExporter, 0x631266BC, 0xC6C2, 0x4D8D, 0x8A, 0xBB, 0x6C, 0x79, 0xB0, 0xB0, 0x28, 0x6C);
JX_DEFINE_GUID(CLSID_JxMpeg4Exporter, 0xDD1ADC3C, 0x62AE, 0x4F84, 0x8A, 0xF9, 0x8E, 0x42, 0xBE, 0xCB, 0x5F, 0x8C);
JX_DEFINE_GUID(CLSID_JxMpeg2Reader, 0x56D398DF, 0xF37D, 0x4D6D, 0x94, 0xCC, 0x8B, 0x3E, 0xA3, 0x6C, 0x3A, 0x39);
JX_DEFINE_GUID(CLSID_JxAviReader, 0xB9C7DA5C, 0x0ADE, 0x459A, 0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26);
JX_DEFINE_GUID(CLSID_JxCaptureEngine, 0x5F478FC4, 0xB956, 0x48DE, 0xBF, 0xDE, 0x7D, 0x8C, 0x13, 0x03, 0xA7, 0x50);
