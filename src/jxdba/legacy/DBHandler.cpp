/*
 * Loads the outside database component on the first request and keeps its interfaces until
 * release. GetInterface drives the states: it calls Load while nothing is loaded, reports failures
 * through ReportError and marks success as kLoaded, the one state in which Release lets go of the
 * interfaces. After a release the handler does not load again.
 */
#include "jxdba/legacy/DBHandler.h"

#include "platform/com/ComRuntime.h"
#include "platform/win/Library.h"

#include <cstdio>

namespace jxdba {

namespace {

constexpr const char* kApplication = "jxstudio";
constexpr const char* kSourceFile = "DBHandler";

}  // namespace

std::string LegacyDatabaseErrorText(HRESULT code) {
  switch (static_cast<uint32_t>(code)) {
    case 0x80000001u: return "Falsche DLL-Version";
    case 0x80000002u: return "Datenbank nicht (erfolgreich) geladen";
    case 0x80000003u: return "Zu alte Datenbank installiert";
    case 0x80004003u: return "Null Zeiger";
    case 0x80004005u: return "Nicht näher bekannter Fehler";
    case 0x80070006u: return "Ungültiges Handle";
    case 0x8007000Eu: return "Zu wenig Speicher";
    case 0x80070057u: return "Falsche Parameter";
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "Unbekannter Fehlercode (0x%08x)", static_cast<unsigned>(code));
      return text;
    }
  }
}

CJXDBHandler::~CJXDBHandler() { Release(); }

void CJXDBHandler::ReportError(HRESULT code, const char*, int) {
  m_lastError = LegacyDatabaseErrorText(code);
  // Keeps the stored text to 1024 bytes at most.
  if (m_lastError.size() > 1024) m_lastError.resize(1024);
  ++m_errors;
}

void CJXDBHandler::ShowError(const char* cause, const char* sourceFile, int line) {
  char text[1024];
  std::snprintf(text, sizeof text, "Korva Media Datenbank Fehler! Mögliche Ursache: %s in Datei %s Zeile %d",
                cause ? cause : "Unbekannter Fehler", sourceFile ? "-" : "", line);
  // Later messages are dropped, so the first cause stays visible.
  if (m_shown.empty()) m_shown = text;
}

IJXMediaDatabase* CJXDBHandler::GetInterface(const char* sourceFile, int line) {
  if (m_state == kDisabled) return nullptr;
  HRESULT hr = S_OK;
  // A failed load leaves the state at kNotLoaded, so the next request tries again. In the state
  // kReleased there is no interface and no new load, so the request ends in the error below.
  if (m_state == kNotLoaded && !m_main) hr = Load();
  if (!m_main || FAILED(hr)) {
    ReportError(static_cast<HRESULT>(0x80000002u), sourceFile, line);
    return nullptr;
  }
  m_state = kLoaded;
  DWORD record[72] = {};
  // The version flag is only recorded as an error; the interface is handed out all the same. The
  // record is read on each request, so a flagged component raises the error count each time.
  if (SUCCEEDED(m_main->GetInformation(record)) && (record[71] & kLegacyVersionFlag))
    ReportError(static_cast<HRESULT>(0x80000001u), kSourceFile, __LINE__);
  return m_main;
}

HRESULT CJXDBHandler::Load() {
  // The library registers its classes on every load.
  if (HMODULE library = LoadLibraryA(kLegacyDatabaseLibrary)) {
    using Register = HRESULT (*)();
    if (FARPROC entry = GetProcAddress(library, "DllRegisterServer")) reinterpret_cast<Register>(entry)();
    FreeLibrary(library);
  }
  void* made = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_JXMediaDatabase, nullptr, CLSCTX_INPROC_SERVER, IID_IJXMediaDatabase, &made);
  // COM has not been started on this thread yet; start it and try once more.
  if (hr == CO_E_NOTINITIALIZED) {
    CoInitialize(nullptr);
    hr = CoCreateInstance(CLSID_JXMediaDatabase, nullptr, CLSCTX_INPROC_SERVER, IID_IJXMediaDatabase, &made);
  }
  if (FAILED(hr)) return hr;
  m_main = static_cast<IJXMediaDatabase*>(made);
  hr = m_main->Initialize(kApplication, 0, 1537, 0, 0, 0);
  if (FAILED(hr)) {
    // Without a successful Initialize the object is given up, and the null pointer tells
    // GetInterface that nothing is loaded.
    m_main->Release();
    m_main = nullptr;
    return hr;
  }
  void* second = nullptr;
  // The second interface is optional: when the query fails, `m_second` stays null and the load
  // still counts as successful.
  if (SUCCEEDED(m_main->QueryInterface(IID_IJXMediaDatabase2, &second))) m_second = static_cast<IUnknown*>(second);
  return hr;
}

void CJXDBHandler::Release() {
  if (m_state != kLoaded) return;
  if (m_second) m_second->Release();
  if (m_main) m_main->Release();
  m_second = nullptr;
  m_main = nullptr;
  m_state = kReleased;
}

void* CreateDatabaseHandler() { return new CJXDBHandler(); }

void DeleteDatabaseHandler(void* handler) { delete static_cast<CJXDBHandler*>(handler); }

}  // namespace jxdba
