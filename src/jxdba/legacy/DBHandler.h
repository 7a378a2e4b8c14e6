// The handler of the older media database component: an outside in-process
// library that the media pool dialog can use for its file search and scan.
// It is loaded on the first request, registered, created and initialised;
// when it is missing every request answers none and the media pool uses the
// database of this layer.
#pragma once

#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

namespace jxdba {

JX_DEFINE_GUID(CLSID_JXMediaDatabase, 0xF060823E, 0xF726, 0x48C4, 0x8F, 0x3B, 0xFE, 0x71, 0xFF, 0xEE, 0x33, 0x9B);
JX_DEFINE_GUID(IID_IJXMediaDatabase, 0xA437DEF9, 0x529C, 0x473A, 0x97, 0x87, 0xA7, 0x55, 0xED, 0xC7, 0xEA, 0x1C);
JX_DEFINE_GUID(IID_IJXMediaDatabase2, 0xAA37DEF9, 0x529C, 0x473A, 0x97, 0x87, 0xA7, 0x55, 0xED, 0xC7, 0xEA, 0x1C);

// The component's main interface, as far as the handler calls it.
struct IJXMediaDatabase : IUnknown {
  // The information record; bit 0x100 of its last word flags a wrong version.
  virtual HRESULT GetInformation(DWORD record[72]) = 0;
  virtual HRESULT Initialize(const char* application, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) = 0;
};

constexpr const char* kLegacyDatabaseLibrary = "DB_JX.DLL";
constexpr DWORD kLegacyVersionFlag = 0x100;

// The text of a component error code.
std::string LegacyDatabaseErrorText(HRESULT code);

class CJXDBHandler {
 public:
  enum State : uint32_t { kNotLoaded = 1, kDisabled = 2, kLoaded = 4, kReleased = 8 };

  CJXDBHandler() = default;
  virtual ~CJXDBHandler();
  CJXDBHandler(const CJXDBHandler&) = delete;
  CJXDBHandler& operator=(const CJXDBHandler&) = delete;

  // Records the error's text (the last one stays readable).
  virtual void ReportError(HRESULT code, const char* sourceFile, int line);
  // The message for a cause; only the first of the run is kept for showing.
  virtual void ShowError(const char* cause, const char* sourceFile, int line);

  IJXMediaDatabase* GetInterface(const char* sourceFile, int line);
  HRESULT Load();
  void Release();

  State GetState() const { return m_state; }
  void Disable() { m_state = kDisabled; }
  IUnknown* SecondInterface() const { return m_second; }
  const std::string& LastError() const { return m_lastError; }
  int ErrorCount() const { return m_errors; }
  const std::string& ShownMessage() const { return m_shown; }

 private:
  IUnknown* m_second = nullptr;
  IJXMediaDatabase* m_main = nullptr;
  State m_state = kNotLoaded;
  std::string m_lastError;
  int m_errors = 0;
  std::string m_shown;
};

// The program base's members: one handler per process.
void* CreateDatabaseHandler();
void DeleteDatabaseHandler(void* handler);

}  // namespace jxdba
