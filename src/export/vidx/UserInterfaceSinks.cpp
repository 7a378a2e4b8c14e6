#include "export/vidx/UserInterfaceSinks.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "audio/playback/PlaybackOutputServices.h"
#include "core/log/Logger.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx_export/ExportLog.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"

namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

UiSinkClock g_clock = SteadySeconds;

constexpr double kProgressInterval = 0.1;
constexpr double kHeartbeatInterval = 0.3;

bool EscapeHeld() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// The live main-frame connectors.
class CInstanceRegistration {
 public:
  void Enter(CJxUiGlobalMainFrameConnector* c) {
    std::lock_guard guard(m_lock);
    m_live.insert(c);
  }
  void Remove(CJxUiGlobalMainFrameConnector* c) {
    std::lock_guard guard(m_lock);
    m_live.erase(c);
  }
  HRESULT Dispatch(CJxUiGlobalMainFrameConnector* c, DWORD bits, bool* found) {
    std::lock_guard guard(m_lock);
    const bool live = m_live.count(c) != 0;
    if (found) *found = live;
    if (!live) return E_FAIL;
    return c->Dispatch(bits);
  }

 private:
  std::recursive_mutex m_lock;
  std::set<CJxUiGlobalMainFrameConnector*> m_live;
};

CInstanceRegistration& Registration() {
  static CInstanceRegistration registration;
  return registration;
}

void LogMessage(LPCSTR text) {
  if (text) LogPrintf(ExportEngineLogCategory().GetLevel(), "%s\n", text);
}

}  // namespace

UiSinkClock SetUiSinkClock(UiSinkClock clock) {
  UiSinkClock before = g_clock;
  g_clock = clock ? clock : SteadySeconds;
  return before;
}

// ---------------------------------------------------------------- the global progress object

HRESULT CGlobalUserInterface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXUserInterfaceCallback)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CGlobalUserInterface::SetStatusText(LPCSTR text, DWORD level) {
  if (!text) return E_POINTER;
  if (level > 0) return S_OK;
  std::lock_guard guard(m_lock);
  m_status = text;
  // The status shows in the progress display's text while a progress is open.
  if (MainProgress.ps_Active)
    InitProgressDisplay(nullptr, MainProgress.ps_Start, MainProgress.ps_End, m_status.c_str(), 0, 0, 0);
  return S_OK;
}

HRESULT CGlobalUserInterface::OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) {
  std::string shown = text ? std::string(text).substr(0, 254) : std::string();
  {
    std::lock_guard guard(m_lock);
    m_scale = 1.0;
    m_fraction = 0;
    m_continue = 0;
  }
  StartProgressWithText(rangeStart, rangeEnd, shown.c_str(), 0, 0, 1);
  return S_OK;
}

HRESULT CGlobalUserInterface::SetProgressPos(LONG position) {
  LONG step = position;
  if (position < 0) {
    std::lock_guard guard(m_lock);
    const double advance = m_fraction + static_cast<double>(-static_cast<LONGLONG>(position)) * m_scale;
    const double whole = std::floor(advance);
    m_fraction = advance - whole;
    step = -static_cast<LONG>(whole);
    if (step == 0) return S_OK;
  }
  SetProgress(step, 0);
  return S_OK;
}

HRESULT CGlobalUserInterface::CloseProgress() {
  EndProgress();
  return S_OK;
}

HRESULT CGlobalUserInterface::CloseUI() {
  {
    std::lock_guard guard(m_lock);
    m_continue = E_ABORT;
  }
  LogPrintf(UserInterfaceCallbackLogCategory().GetLevel(), "CGlobalUserInterface::CloseUI: -> E_ABORT\n");
  return S_OK;
}

HRESULT CGlobalUserInterface::CheckContinue() {
  std::lock_guard guard(m_lock);
  if (m_continue < 0) return m_continue;
  if (!(m_mode & 0x100) && EscapeHeld() && PlaybackInForeground()) {
    m_continue = OLE_E_NOCACHE;
    LogPrintf(UserInterfaceCallbackLogCategory().GetLevel(),
              "CGlobalUserInterface::CheckContinue: Escape -> OLE_E_NOCACHE\n");
  }
  return m_continue;
}

HRESULT CGlobalUserInterface::ReportMessage(LPCSTR text, DWORD) {
  LogMessage(text);
  return S_OK;
}

HRESULT CGlobalUserInterface::SetMode(DWORD flags, void* value, DWORD size) {
  std::lock_guard guard(m_lock);
  if (flags == SET_CONTINUE_RESULT && value && size == 4) {
    std::memcpy(&m_continue, value, 4);
    return S_OK;
  }
  if (flags == GET_CONTINUE_RESULT && value && size == 4) {
    std::memcpy(value, &m_continue, 4);
    return S_OK;
  }
  if (flags == SET_PROGRESS_SCALE && value && size == 8) {
    std::memcpy(&m_scale, value, 8);
    return S_OK;
  }
  if (!value && size == 0) {
    m_mode = flags;
    return S_OK;
  }
  return E_FAIL;
}

CGlobalUserInterface* GetGlobalUserInterface() {
  static CGlobalUserInterface global;
  return &global;
}

// ---------------------------------------------------------------- Escape

int AskReallyCancelExport() {
  // A stored answer under the key replaces the question; otherwise it is
  // asked through the program's requester presenter.
  CFlexReq req(nullptr, 2);
  req.SetDontShowAgainMode(2, "REALLY_CANCEL_EXPORT");
  int stored = 0;
  int choice;
  if (req.GetStoredAnswer(&stored) && stored >= 0)
    choice = (stored & 7) - 1;
  else
    choice = AskTwoChoices(GetResString(3951), 1638, 1940) == 1 ? 0 : 1;
  if (choice == 0) return 0;
  // The key that asked must not ask again at once.
  while (EscapeHeld()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return 1;
}

HRESULT CheckEscapeCancel(int ask) {
  if (!EscapeHeld() || !PlaybackInForeground()) return S_OK;
  if (ask == 1 && AskReallyCancelExport() == 1) return S_OK;
  return OLE_E_NOCACHE;
}

int GetExportEngineLogLevel() { return ExportEngineLogCategory().GetLevel(); }

// ---------------------------------------------------------------- CExportUserInterface

CExportUserInterface::CExportUserInterface(IJXUserInterfaceCallback* inner) : m_inner(inner) {}

CExportUserInterface::~CExportUserInterface() {
  if (m_inner) m_inner->Release();
}

HRESULT CExportUserInterface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXUserInterfaceCallback)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CExportUserInterface::AddRef() { return ++m_refs; }

ULONG CExportUserInterface::Release() {
  const ULONG left = --m_refs;
  if (!left) delete this;
  return left;
}

void CExportUserInterface::SetInner(IJXUserInterfaceCallback* inner) {
  if (inner) inner->AddRef();
  if (m_inner) m_inner->Release();
  m_inner = inner;
}

IJXUserInterfaceCallback* CExportUserInterface::GetInner() { return m_inner; }

HRESULT CExportUserInterface::SetStatusText(LPCSTR text, DWORD level) {
  return m_inner ? m_inner->SetStatusText(text, level) : E_POINTER;
}
HRESULT CExportUserInterface::OpenProgress(LPCSTR text, LONG start, LONG end) {
  return m_inner ? m_inner->OpenProgress(text, start, end) : E_POINTER;
}
HRESULT CExportUserInterface::SetProgressPos(LONG position) {
  return m_inner ? m_inner->SetProgressPos(position) : E_POINTER;
}
HRESULT CExportUserInterface::CloseProgress() { return m_inner ? m_inner->CloseProgress() : E_POINTER; }
HRESULT CExportUserInterface::CloseUI() { return m_inner ? m_inner->CloseUI() : E_POINTER; }
HRESULT CExportUserInterface::SetMode(DWORD flags, void* value, DWORD size) {
  return m_inner ? m_inner->SetMode(flags, value, size) : E_POINTER;
}

HRESULT CExportUserInterface::ReportMessage(LPCSTR text, DWORD) {
  LogMessage(text);
  return S_OK;
}

HRESULT CExportUserInterface::CheckContinue() {
  if (!m_inner) return E_POINTER;
  HRESULT before = 0;
  if (m_inner->SetMode(GET_CONTINUE_RESULT, &before, 4) < 0) return m_inner->CheckContinue();
  const HRESULT result = m_inner->CheckContinue();
  if (before >= 0 && result == OLE_E_NOCACHE && AskReallyCancelExport() == 1) {
    HRESULT zero = 0;
    return m_inner->SetMode(SET_CONTINUE_RESULT, &zero, 4);
  }
  return result;
}

// ---------------------------------------------------------------- CJxUiSinkConnector

CJxUiSinkConnector::CJxUiSinkConnector() = default;

CJxUiSinkConnector::~CJxUiSinkConnector() {
  RemoveAllSinks();
  std::free(m_text);
}

HRESULT CJxUiSinkConnector::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXUserInterfaceCallback)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
  } else if (IsEqualGUID(iid, IID_IJXUserInterfaceCallback3)) {
    *object = static_cast<IJXUserInterfaceCallback3*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CJxUiSinkConnector::AddRef() { return ++m_refs; }

ULONG CJxUiSinkConnector::Release() {
  const ULONG left = --m_refs;
  if (!left) delete this;
  return left;
}

void CJxUiSinkConnector::CopyText(const char* text, char** buffer, DWORD* capacity) {
  if (!text) {
    if (*buffer && *capacity) (*buffer)[0] = '\0';
    return;
  }
  const size_t need = std::strlen(text) + 1;
  if (!*buffer || *capacity < need) {
    std::free(*buffer);
    *buffer = static_cast<char*>(std::malloc(need));
    *capacity = *buffer ? static_cast<DWORD>(need) : 0;
    if (!*buffer) return;
  }
  std::memcpy(*buffer, text, need);
}

HRESULT CJxUiSinkConnector::SetStatusText(LPCSTR text, DWORD level) {
  if (level > 0) return S_OK;
  {
    std::lock_guard guard(m_stateLock);
    CopyText(text, &m_text, &m_textCapacity);
  }
  Notify(UI_MSG_TEXT);
  return S_OK;
}

HRESULT CJxUiSinkConnector::OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) {
  {
    std::lock_guard guard(m_stateLock);
    m_rangeStart = rangeStart;
    m_rangeEnd = rangeEnd;
    m_position = rangeStart;
    m_scale = 1.0;
    m_remainder = 0;
    m_continue = 0;
    m_open = 1;
    CopyText(text, &m_text, &m_textCapacity);
  }
  Notify(UI_MSG_OPEN_PROGRESS);
  return S_OK;
}

HRESULT CJxUiSinkConnector::SetProgressPos(LONG p) {
  {
    std::lock_guard guard(m_stateLock);
    if (p >= 0) {
      m_position = p;
      m_remainder = 0;
    } else if (m_scale == 1.0) {
      m_position += -static_cast<LONGLONG>(p);
    } else {
      const double advance = m_remainder + static_cast<double>(-static_cast<LONGLONG>(p)) * m_scale;
      const double whole = std::floor(advance);
      m_position += static_cast<LONGLONG>(whole);
      m_remainder = advance - whole;
    }
  }
  const double now = g_clock();
  if (now - m_lastProgress >= kProgressInterval) {
    m_lastProgress = now;
    Notify(UI_MSG_PROGRESS);
  }
  return S_OK;
}

HRESULT CJxUiSinkConnector::CloseProgress() {
  {
    std::lock_guard guard(m_stateLock);
    m_open = 0;
  }
  Notify(UI_MSG_CLOSE_PROGRESS);
  return S_OK;
}

HRESULT CJxUiSinkConnector::CloseUI() {
  {
    std::lock_guard guard(m_stateLock);
    m_continue = E_ABORT;
  }
  LogPrintf(UserInterfaceCallbackLogCategory().GetLevel(), "CJxUiSinkConnector::CloseUI: -> Notify(UI_MSG_CLOSE_UI)\n");
  Notify(UI_MSG_CLOSE_UI);
  return S_OK;
}

HRESULT CJxUiSinkConnector::CheckContinue() {
  HRESULT result;
  {
    std::lock_guard guard(m_stateLock);
    result = m_continue;
  }
  if (result < 0) return result;
  const double now = g_clock();
  if (now - m_lastHeartbeat >= kHeartbeatInterval) {
    m_lastHeartbeat = now;
    Notify(UI_MSG_CHECK_CONTINUE);
  }
  return S_OK;
}

HRESULT CJxUiSinkConnector::ReportMessage(LPCSTR text, DWORD) {
  LogMessage(text);
  return S_OK;
}

HRESULT CJxUiSinkConnector::SetMode(DWORD flags, void* value, DWORD size) {
  if ((flags & SET_CONTINUE_RESULT) && value && size == 4) {
    HRESULT code;
    std::memcpy(&code, value, 4);
    {
      std::lock_guard guard(m_stateLock);
      m_continue = code;
    }
    if (code < 0)
      LogPrintf(UserInterfaceCallbackLogCategory().GetLevel(), "CJxUiSinkConnector::SetMode: SET_CONTINUE_RESULT -> %.8u\n",
                static_cast<unsigned>(code));
    Notify(UI_MSG_CONTINUE_RESULT);
  } else if ((flags & SET_PROGRESS_SCALE) && value && size == 8) {
    std::lock_guard guard(m_stateLock);
    std::memcpy(&m_scale, value, 8);
  }
  return S_OK;
}

HRESULT CJxUiSinkConnector::Notify(DWORD bits) {
  std::lock_guard guard(m_sinkLock);
  for (auto& [sink, value] : m_sinks) sink->OnMessage(bits);
  return S_OK;
}

void CJxUiSinkConnector::RemoveAllSinks() {
  std::lock_guard guard(m_sinkLock);
  for (auto& [sink, value] : m_sinks) sink->Release();
  m_sinks.clear();
}

HRESULT CJxUiSinkConnector::Advise(IJXUserInterfaceMessageSink* sink, DWORD value) {
  if (!sink) return E_FAIL;
  std::lock_guard guard(m_sinkLock);
  auto [it, added] = m_sinks.emplace(sink, value);
  if (added) sink->AddRef();
  else it->second = value;
  return S_OK;
}

HRESULT CJxUiSinkConnector::Unadvise(IJXUserInterfaceMessageSink* sink) {
  std::lock_guard guard(m_sinkLock);
  auto it = m_sinks.find(sink);
  if (it == m_sinks.end()) return S_FALSE;
  IJXUserInterfaceMessageSink* held = it->first;
  m_sinks.erase(it);
  held->Release();
  return S_OK;
}

HRESULT CJxUiSinkConnector::SetStatus(const UiStatusRecord* record, DWORD flags) {
  if (!record || record->usr_Size != kUiStatusRecordSize) return E_FAIL;
  DWORD written = 0;
  {
    std::lock_guard guard(m_stateLock);
    for (DWORD part : {UI_STATUS_CONTINUE, UI_STATUS_PROGRESS, UI_STATUS_TEXT}) {
      if (!(flags & part)) continue;
      if (!(record->usr_Parts & part)) return E_FAIL;
      if (part == UI_STATUS_CONTINUE) {
        m_continue = record->usr_Continue;
      } else if (part == UI_STATUS_PROGRESS) {
        m_rangeStart = record->usr_RangeStart;
        m_rangeEnd = record->usr_RangeEnd;
        m_position = record->usr_Position;
        m_scale = record->usr_Scale;
      } else {
        CopyText(record->usr_Text, &m_text, &m_textCapacity);
      }
      written |= part;
    }
  }
  if (!(flags & UI_STATUS_NO_NOTIFY) && written) Notify(written);
  return S_OK;
}

HRESULT CJxUiSinkConnector::GetStatus(UiStatusRecord* record, DWORD) {
  if (!record || record->usr_Size != kUiStatusRecordSize) return E_FAIL;
  std::lock_guard guard(m_stateLock);
  if (record->usr_Parts & UI_STATUS_CONTINUE) record->usr_Continue = m_continue;
  if (record->usr_Parts & UI_STATUS_PROGRESS) {
    record->usr_RangeStart = m_rangeStart;
    record->usr_RangeEnd = m_rangeEnd;
    record->usr_Position = m_position;
    record->usr_Scale = m_scale;
  }
  if (record->usr_Parts & UI_STATUS_TEXT) CopyText(m_text ? m_text : "", &record->usr_Text, &record->usr_TextCapacity);
  return S_OK;
}

LONGLONG CJxUiSinkConnector::GetPosition() {
  std::lock_guard guard(m_stateLock);
  return m_position;
}

// ---------------------------------------------------------------- CJxUiGlobalMainFrameConnector

CJxUiGlobalMainFrameConnector::CJxUiGlobalMainFrameConnector(IJXUserInterfaceCallback* inner) {
  SetInner(inner);
  Registration().Enter(this);
}

CJxUiGlobalMainFrameConnector::~CJxUiGlobalMainFrameConnector() {
  Registration().Remove(this);
  SetInner(nullptr);
}

HRESULT CJxUiGlobalMainFrameConnector::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(iid, IID_IJXUserInterfaceMessageSink)) {
    *object = static_cast<IJXUserInterfaceMessageSink*>(this);
    AddRef();
    return S_OK;
  }
  return CJxUiSinkConnector::QueryInterface(iid, object);
}

ULONG CJxUiGlobalMainFrameConnector::AddRef() { return ++m_ownRefs; }

ULONG CJxUiGlobalMainFrameConnector::Release() {
  const ULONG left = --m_ownRefs;
  if (!left) delete this;
  return left;
}

void CJxUiGlobalMainFrameConnector::SetInner(IJXUserInterfaceCallback* inner) {
  std::lock_guard guard(m_stateLock);
  if (inner) inner->AddRef();
  if (m_inner) m_inner->Release();
  m_inner = inner;
}

IJXUserInterfaceCallback* CJxUiGlobalMainFrameConnector::GetInner() {
  std::lock_guard guard(m_stateLock);
  return m_inner;
}

HRESULT CJxUiGlobalMainFrameConnector::Notify(DWORD bits) {
  CWnd* main = AfxGetMainWnd();
  HWND window = main ? main->GetSafeHwnd() : nullptr;
  if (!window) return E_FAIL;
  return SendNotifyMessage(window, kUiCallbackMessage, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(bits))
             ? S_OK
             : E_FAIL;
}

HRESULT CJxUiGlobalMainFrameConnector::Dispatch(DWORD bits) {
  std::lock_guard guard(m_stateLock);
  if (!m_inner) return E_FAIL;
  HRESULT result = S_OK;
  if (bits & UI_MSG_OPEN_PROGRESS)
    result = m_inner->OpenProgress(m_text, static_cast<LONG>(m_rangeStart), static_cast<LONG>(m_rangeEnd));
  if (bits & UI_MSG_CLOSE_PROGRESS) result = m_inner->CloseProgress();
  if (bits & UI_MSG_PROGRESS) result = m_inner->SetProgressPos(static_cast<LONG>(m_position));
  if (bits & UI_MSG_TEXT) result = m_inner->SetStatusText(m_text ? m_text : "", m_textLevel);
  if (bits & UI_MSG_CLOSE_UI) result = m_inner->CloseUI();
  if ((bits & UI_MSG_CHECK_CONTINUE) && m_continue >= 0) {
    result = CheckEscapeCancel(1);
    if (result < 0) m_continue = result;
  }
  return result;
}

HRESULT DispatchUiCallbackMessage(WPARAM connector, LPARAM bits, bool* found) {
  return Registration().Dispatch(reinterpret_cast<CJxUiGlobalMainFrameConnector*>(connector),
                                 static_cast<DWORD>(bits), found);
}
