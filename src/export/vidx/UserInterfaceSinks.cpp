/*
 * Carries progress, status texts and cancelling between long operations and the user interface.
 * CGlobalUserInterface works directly on the program's progress display, and CExportUserInterface
 * wraps another callback to confirm an Escape cancel. CJxUiSinkConnector stores the state under a
 * lock and tells its sinks only which bits to act on; CJxUiGlobalMainFrameConnector sends such
 * bits to the main window, and DispatchUiCallbackMessage replays the stored state on its inner
 * callback. A negative continue result means stop: E_ABORT after CloseUI, OLE_E_NOCACHE after
 * Escape. It lasts until it is set anew, as OpenProgress does.
 */
#include "export/vidx/UserInterfaceSinks.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>
#include <algorithm>
#include <thread>

#include "audio/playback/PlaybackOutputServices.h"
#include "core/files/CopyNames.h"
#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx/StatusLineServices.h"
#include "export/vidx_export/ExportLog.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/Lookups.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"

namespace {

// A steady clock, so that a change of the system time can neither stall nor hurry the intervals
// measured with it.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

UiSinkClock g_clock = SteadySeconds;

// The least time in seconds between two UI_MSG_PROGRESS notifications, and below it between two
// UI_MSG_CHECK_CONTINUE ones, so that a tight loop does not flood the receivers.
constexpr double kProgressInterval = 0.1;
constexpr double kHeartbeatInterval = 0.3;

// Tests only the top bit, the key being down at this moment; EscapeState also reports a press
// since the last read.
bool EscapeHeld() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

// The live main-frame connectors.
class CInstanceRegistration {
 public:
  // The set holds plain pointers without references: a connector enters itself when built and
  // removes itself when destroyed.
  void Enter(CJxUiGlobalMainFrameConnector* c) {
    std::lock_guard guard(m_lock);
    m_live.insert(c);
  }
  void Remove(CJxUiGlobalMainFrameConnector* c) {
    std::lock_guard guard(m_lock);
    m_live.erase(c);
  }
  HRESULT Dispatch(CJxUiGlobalMainFrameConnector* c, DWORD bits, bool* found) {
    // The pointer is only compared until it is known to be live, since the message may arrive
    // after the connector is gone. The lock is held through the whole call, so a destructor on
    // another thread waits in Remove until the dispatch is over.
    std::lock_guard guard(m_lock);
    const bool live = m_live.count(c) != 0;
    if (found) *found = live;
    if (!live) return E_FAIL;
    return c->Dispatch(bits);
  }

 private:
  // Recursive, so that a dispatched call may build or destroy a connector on the same thread and
  // come back to Enter or Remove.
  std::recursive_mutex m_lock;
  std::set<CJxUiGlobalMainFrameConnector*> m_live;
};

CInstanceRegistration& Registration() {
  static CInstanceRegistration registration;
  return registration;
}

void LogMessage(LPCSTR text) {
  // The text is passed as an argument, so a percent sign in it is printed rather than read as a
  // format.
  if (text) LogPrintf(ExportEngineLogCategory().GetLevel(), "%s\n", text);
}

}  // namespace

// Replaces the clock behind the notification intervals and returns the former one, so a caller can
// put it back. Null restores the steady clock.
UiSinkClock SetUiSinkClock(UiSinkClock clock) {
  UiSinkClock before = g_clock;
  g_clock = clock ? clock : SteadySeconds;
  return before;
}

// ---------------------------------------------------------------- the global progress object

namespace {

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
UiSinkWait g_wait = SleepSeconds;

// Down now or pressed since the last read.
SHORT EscapeState() { return GetAsyncKeyState(VK_ESCAPE); }

int UiLogLevel() { return UserInterfaceCallbackLogCategory().GetLevel(); }

// The texts GetText answers: (text id, string id).
constexpr struct {
  DWORD id;
  long stringId;
} kUiTexts[] = {{1, 3955}, {2, 5108}};

// The answers a module would otherwise ask the user for, with the text that
// goes to the log; each one counts a use of the module.
constexpr struct {
  DWORD question;
  HRESULT answer;
  const char* text;
  const char* module;
} kDefaultAnswers[] = {{0x40006, 0x40008, "4:2:2 Material detected, aborting\n", "VidSMPEG422Import"}};

}  // namespace

// Replaces the pause that OpenProgress uses while it waits for Escape to go; null brings back the
// real sleep.
UiSinkWait SetUiSinkWait(UiSinkWait wait) {
  UiSinkWait before = g_wait;
  g_wait = wait ? wait : SleepSeconds;
  return before;
}

HRESULT CGlobalUserInterface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXUserInterfaceCallback)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
  } else if (IsEqualGUID(iid, IID_IJXUserInterfaceCallback2)) {
    *object = static_cast<IJXUserInterfaceCallback2*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ServiceSlot<StatusLineServices>& StatusLineServiceSlot() {
  static ServiceSlot<StatusLineServices> slot;
  return slot;
}

HRESULT CGlobalUserInterface::SetStatusText(LPCSTR text, DWORD level) {
  if (!text) return E_POINTER;
  // Levels above 0 are accepted but shown nowhere.
  if (level > 0) return S_OK;
  {
    std::lock_guard guard(m_lock);
    m_status = text;
    // The status shows in the progress display's text while a progress is open.
    if (MainProgress.ps_Active)
      InitProgressDisplay(nullptr, MainProgress.ps_Start, MainProgress.ps_End, m_status.c_str(), 0, 0, 0);
  }
  // In the media database dialog's status line while it is open, the main
  // window's status line and the recorder's information bar while the
  // recorder is the active graphics window.
  const StatusLineServices& lines = StatusLineServiceSlot().Get();
  if (lines.databaseDialogStatusText) lines.databaseDialogStatusText(text);
  SetMenuStatusText(text);
  if (lines.recorderStatusText) lines.recorderStatusText(text);
  return S_OK;
}

// Resets the scale, starts the display and then clears the continue result, so a cancel of an
// earlier operation does not stop the new one.
HRESULT CGlobalUserInterface::OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) {
  {
    std::lock_guard guard(m_lock);
    m_scale = 1.0;
    m_remainder = 0;
    // Kept whole: the display takes texts of any length.
    m_progressText = text ? text : "";
  }
  StartProgressWithText(rangeStart, rangeEnd, m_progressText.c_str(), 0, 0, 1);
  if (text) SetStatusText(text, 0);
  {
    std::lock_guard guard(m_lock);
    m_continue = 0;
  }
  // An Escape press that closed the previous dialog must not cancel this
  // operation at once: wait for it to go, at most 20 times 10 ms.
  if (EscapeState() != 0) {
    // The log shows n: 1 when the key state was clear after the first 10 ms, 21 when it was still
    // set after all 20 waits. Reading the state also clears its pressed-since-last-read part, so a
    // key already released is gone at the next read.
    int n = 0;
    for (;;) {
      if (++n > 20) break;
      g_wait(0.010);
      if (EscapeState() == 0) break;
    }
    LogPrintf(UiLogLevel(), "CGlobalUserInterface::OpenProgress: [#3654] some VK_ESCAPE-events are in the queue (%d)\n",
              n);
  }
  return S_OK;
}

// A position of 0 or more is absolute, a negative one is a step. Only steps are scaled, and the
// fraction cut off is carried over: at scale 0.5 a step of -3 gives x = -1.5, so -1 is passed on
// and -0.5 kept; the next -3 gives -2 and leaves 0.
HRESULT CGlobalUserInterface::SetProgressPos(LONG position) {
  LONG step = position;
  {
    std::lock_guard guard(m_lock);
    if (m_scale != 1.0 && position < 0) {
      const double x = static_cast<double>(position) * m_scale + m_remainder;
      step = static_cast<LONG>(std::trunc(x));
      m_remainder = x - static_cast<double>(step);
      // A scaled step too small for a whole unit only adds to the remainder;
      // a position of 0 would send the display back to its start.
      if (step == 0) return S_OK;
    }
    // A fraction left from negative steps has the opposite sign to a positive absolute position
    // and is dropped there: position 10 with a remainder of -0.5 gives -5, so the remainder is
    // reset.
    if (static_cast<double>(step) * m_remainder < 0) m_remainder = 0;
  }
  SetProgress(step, 1);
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
  LogPrintf(UiLogLevel(), "CGlobalUserInterface::CloseUI: -> E_ABORT\n");
  return S_OK;
}

HRESULT CGlobalUserInterface::CheckContinue() {
  std::lock_guard guard(m_lock);
  // A result already negative is returned without reading the key, and the mode flag turns the
  // reading off too.
  if (m_continue < 0 || (m_mode & UI_MODE_ESCAPE_DOES_NOT_CANCEL)) return m_continue;
  const SHORT escape = EscapeState();
  // Any nonzero state counts, so a short tap between two calls is caught as well. The cancel is
  // stored, and later calls keep answering it after the key is released.
  if (escape != 0 && PlaybackInForeground()) {
    LogPrintf(UiLogLevel(), "CGlobalUserInterface::CheckContinue: GetAsyncKeyState(VK_ESCAPE) == %d\n",
              static_cast<int>(escape));
    m_continue = OLE_E_NOCACHE;
  }
  return m_continue;
}

// Kind 2 goes only to the log, kinds 0 and 1 to ShowMessage. Higher kinds are dropped, yet still
// answered with S_OK.
HRESULT CGlobalUserInterface::ReportMessage(LPCSTR text, DWORD kind) {
  if (kind == 2) {
    if (text) LogPrintf(5, "%s", text);
  } else if (kind <= 1 && text) {
    ShowMessage(text);
  }
  return S_OK;
}

// The size must fit the value: 4 bytes for the HRESULT, 8 for the double. The first matching test
// returns, so one call does one thing even with several flags set. Only a null value with size 0
// stores the flags as the mode; a mix that fits no test gives E_FAIL.
HRESULT CGlobalUserInterface::SetMode(DWORD flags, void* value, DWORD size) {
  std::lock_guard guard(m_lock);
  if ((flags & SET_CONTINUE_RESULT) && value && size == 4) {
    std::memcpy(&m_continue, value, 4);
    if (m_continue < 0)
      LogPrintf(UiLogLevel(), "CGlobalUserInterface::SetMode: SET_CONTINUE_RESULT -> %.8u\n",
                static_cast<unsigned>(m_continue));
    return S_OK;
  }
  if ((flags & GET_CONTINUE_RESULT) && value && size == 4) {
    std::memcpy(value, &m_continue, 4);
    return S_OK;
  }
  if ((flags & SET_PROGRESS_SCALE) && value && size == 8) {
    std::memcpy(&m_scale, value, 8);
    return S_OK;
  }
  if (!value && size == 0) {
    m_mode = flags;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CGlobalUserInterface::QueryDefaultAnswer(DWORD question, LPCSTR text, DWORD) {
  // The table goes first, and a matching row also logs its text and counts a module use. The
  // switch after it handles the remaining questions, and an unknown one gets E_FAIL.
  for (const auto& row : kDefaultAnswers) {
    if (row.question != question) continue;
    LogPrintf(UiLogLevel(), "%s", row.text);
    CountModuleUse(row.module);
    return row.answer;
  }
  switch (question) {
    case 0x40009:
      return 0x40008;
    case 0x4000B:
    case 0x4000C:
      return 0x40007;
    case 0x4000D: {
      if (!text) return E_POINTER;
      // Both buffers are sized from the whole text, since either part may be nearly all of it.
      std::vector<char> folder(std::strlen(text) + 2), name(std::strlen(text) + 2);
      SplitFolderAndFileName(text, folder.data(), name.data());
      // This question works through its side effect: a record that is found gets flag 0x20, while
      // the result is E_FAIL with or without a match.
      if (ProjektInfo* projekt = FindProjektByName(text, name.data(), folder.data(), IsCDROMPath(text) ? 1 : 0,
                                                   nullptr, 0, 0))
        projekt->pi_Flags |= 0x20;
      return E_FAIL;
    }
    case 0x4000E:
      return 0;
    default:
      return E_FAIL;
  }
}

// A null buffer with a size asks for the room needed, a buffer asks for the text. A 12-character
// text reports 16, and copying into 16 takes min(12, 14) = 12 characters and the terminator. With
// a size of 10, 8 characters are copied and the result is still S_OK.
HRESULT CGlobalUserInterface::GetText(DWORD id, char* buffer, DWORD* size, DWORD) {
  for (const auto& row : kUiTexts) {
    if (row.id != id) continue;
    const std::string text = GetResString(row.stringId);
    if (!buffer && size) {
      *size = static_cast<DWORD>(text.size() + 4);
      return S_OK;
    }
    if (buffer && !text.empty() && size && *size >= 1) {
      // Below a size of 2 no characters are copied, which keeps the unsigned subtraction from
      // wrapping round; a size of 1 gets just the terminator.
      const size_t count = *size >= 2 ? std::min<size_t>(text.size(), *size - 2) : 0;
      std::memcpy(buffer, text.data(), count);
      buffer[count] = 0;
      return S_OK;
    }
  }
  return E_FAIL;
}

// One object serves the whole process. The pointer comes without an added reference.
CGlobalUserInterface* GetGlobalUserInterface() {
  static CGlobalUserInterface global;
  return &global;
}

void SetGlobalUserInterfaceMode(int32_t mode) { GetGlobalUserInterface()->SetBusyFlag(mode); }

// ---------------------------------------------------------------- the background-work indicator

namespace {

// Runs `what` on every background-work indicator among the main frame's
// descendants.
template <class F>
bool ForEachBackgroundWorkIndicator(F what) {
  CWnd* frame = AfxGetMainWnd();
  // False means only that there is no main window; a frame without indicators still gives true, so
  // the callers report S_OK for it.
  if (!frame || !frame->GetSafeHwnd()) return false;
  // The handles are gathered first and `what` runs after the enumeration, so its work cannot
  // disturb the walk through the windows.
  std::vector<HWND> found;
  EnumChildWindows(
      frame->GetSafeHwnd(),
      [](HWND child, LPARAM param) -> BOOL {
        if (GetDlgCtrlID(child) == kBackgroundWorkIndicatorId)
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  // FromHandlePermanent answers null for a window without a lasting CWnd object, and the cast
  // gives null for one of another class; both are passed over.
  for (HWND child : found)
    if (auto* indicator = dynamic_cast<CJX_Static*>(CWnd::FromHandlePermanent(child))) what(*indicator);
  return true;
}

}  // namespace

HRESULT CAnimatedBkgWorkDisplay::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Callers must set the pointer to null beforehand, as a value left in it is refused. The
  // E_NOINTERFACE return can therefore leave it untouched.
  if (*object) return E_INVALIDARG;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXUserInterfaceCallback)) {
    *object = static_cast<IJXUserInterfaceCallback*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT CAnimatedBkgWorkDisplay::OpenProgress(LPCSTR, LONG, LONG) {
  return ForEachBackgroundWorkIndicator([](CJX_Static& c) { c.StartAnimation(); }) ? S_OK : E_UNEXPECTED;
}

// The animation has no position to show, so the call only reports whether the main window exists,
// with the same codes as the other two.
HRESULT CAnimatedBkgWorkDisplay::SetProgressPos(LONG) {
  CWnd* frame = AfxGetMainWnd();
  return frame && frame->GetSafeHwnd() ? S_OK : E_UNEXPECTED;
}

HRESULT CAnimatedBkgWorkDisplay::CloseProgress() {
  return ForEachBackgroundWorkIndicator([](CJX_Static& c) { c.StopAnimation(true); }) ? S_OK : E_UNEXPECTED;
}

CAnimatedBkgWorkDisplay* GetAnimatedBkgWorkDisplay() {
  static CAnimatedBkgWorkDisplay display;
  return &display;
}

// ---------------------------------------------------------------- Escape

int AskReallyCancelExport() {
  // A stored answer under the key replaces the question; otherwise it is
  // asked through the program's requester presenter.
  CFlexReq req(nullptr, 2);
  req.SetDontShowAgainMode(2, "REALLY_CANCEL_EXPORT");
  int stored = 0;
  int choice;
  // A stored answer counts from 1 in its low three bits, the choice from 0: a stored 1 gives 0 and
  // a stored 2 gives 1. The answer to the question is mapped to the same two values.
  if (req.GetStoredAnswer(&stored) && stored >= 0)
    choice = (stored & 7) - 1;
  else
    choice = AskTwoChoices(GetResString(3951), 1638, 1940) == 1 ? 0 : 1;
  // Callers read 0 as a confirmed cancel and 1 as carrying on.
  if (choice == 0) return 0;
  // The key that asked must not ask again at once.
  while (EscapeHeld()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return 1;
}

// S_OK means carry on. With ask equal to 1 the user may still decline the cancel; with another
// value a held Escape cancels without a question.
HRESULT CheckEscapeCancel(int ask) {
  if (!EscapeHeld() || !PlaybackInForeground()) return S_OK;
  if (ask == 1 && AskReallyCancelExport() == 1) return S_OK;
  return OLE_E_NOCACHE;
}

int GetExportEngineLogLevel() { return ExportEngineLogCategory().GetLevel(); }

// ---------------------------------------------------------------- CExportUserInterface

CExportUserInterface::CExportUserInterface(IJXUserInterfaceCallback* inner) : m_inner(inner) {}

// The constructor stores the inner callback without AddRef, so the reference passed in belongs to
// this object and is released here. SetInner instead adds a reference of its own.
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
  // The count is kept in a local, because no member may be read after delete this.
  const ULONG left = --m_refs;
  if (!left) delete this;
  return left;
}

void CExportUserInterface::SetInner(IJXUserInterfaceCallback* inner) {
  // The new callback gains its reference before the old one loses its own, so setting the same
  // object again cannot destroy it in between.
  if (inner) inner->AddRef();
  if (m_inner) m_inner->Release();
  m_inner = inner;
}

// The pointer comes without an added reference; a caller that keeps it beyond the next SetInner
// needs its own AddRef.
IJXUserInterfaceCallback* CExportUserInterface::GetInner() { return m_inner; }

// This call and the forwarding ones below pass their arguments unchanged to the inner callback and
// give E_POINTER when there is none.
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

// Messages go to the log and are not forwarded to the inner callback, so an export does not stop
// at its ShowMessage.
HRESULT CExportUserInterface::ReportMessage(LPCSTR text, DWORD) {
  LogMessage(text);
  return S_OK;
}

HRESULT CExportUserInterface::CheckContinue() {
  if (!m_inner) return E_POINTER;
  HRESULT before = 0;
  // An inner callback that cannot report its stored result gets no question; its own answer is
  // passed on as it is.
  if (m_inner->SetMode(GET_CONTINUE_RESULT, &before, 4) < 0) return m_inner->CheckContinue();
  const HRESULT result = m_inner->CheckContinue();
  // Only a change from carrying on to an Escape cancel is asked about: with before at 0 and
  // OLE_E_NOCACHE now, the question comes up, while E_ABORT goes straight back. Declining writes 0
  // into the inner callback, which would otherwise keep answering with the stored cancel.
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

// Copies into a malloc buffer that grows when needed and never shrinks; the capacity counts the
// terminator. With a capacity of 6, "Hi" needs 3 and reuses the buffer, while "Export" needs 7 and
// replaces it. Null text empties the string but keeps the buffer. When malloc fails, the buffer is
// null and the capacity 0.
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
    // The state lock ends before Notify, so it is not held here while sinks run, and they find the
    // new text already stored.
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
    // The position begins at the start of the range, which need not be 0, and the lines below
    // clear an earlier cancel, scale and fraction.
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
    // A value of 0 or more sets the position, a negative one advances it. At scale 0.5, -3 gives
    // an advance of 1.5: the position moves by 1 and 0.5 is kept, so the next -3 moves it by 2.
    // Widening to LONGLONG before the negation keeps the smallest LONG from overflowing.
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
  // The state is already updated, so a skipped notification loses no progress: whoever handles the
  // next one finds the newest position.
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

// Does not wait for the user's answer: it returns the stored result and now and then sends a
// heartbeat. A cancel that the heartbeat brings about is stored in m_continue and returned by a
// later call, since this one still ends with S_OK.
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
    // Read into a local first, so that the log line and the test below can use the value after the
    // lock is released.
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
  // Sinks are called under the sink lock, so once Unadvise has returned on another thread, no call
  // to the removed sink is still running.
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
  // Only the first registration takes a reference; a repeated one just replaces the value, so a
  // single Unadvise undoes both.
  auto [it, added] = m_sinks.emplace(sink, value);
  if (added) sink->AddRef();
  else it->second = value;
  return S_OK;
}

HRESULT CJxUiSinkConnector::Unadvise(IJXUserInterfaceMessageSink* sink) {
  std::lock_guard guard(m_sinkLock);
  auto it = m_sinks.find(sink);
  if (it == m_sinks.end()) return S_FALSE;
  // The pointer is taken out before the erase makes the iterator invalid, and released last, since
  // that may destroy the sink.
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
    // The parts are handled in this order. One that is asked for in flags but not marked in
    // usr_Parts ends the call with E_FAIL; parts handled before it stay changed, and no
    // notification is sent.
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
  // The part bits themselves serve as the message bits, so receivers hear only of what was
  // written.
  if (!(flags & UI_STATUS_NO_NOTIFY) && written) Notify(written);
  return S_OK;
}

HRESULT CJxUiSinkConnector::GetStatus(UiStatusRecord* record, DWORD) {
  if (!record || record->usr_Size != kUiStatusRecordSize) return E_FAIL;
  std::lock_guard guard(m_stateLock);
  // The record's own usr_Parts chooses what is filled in; the other fields keep their values.
  if (record->usr_Parts & UI_STATUS_CONTINUE) record->usr_Continue = m_continue;
  if (record->usr_Parts & UI_STATUS_PROGRESS) {
    record->usr_RangeStart = m_rangeStart;
    record->usr_RangeEnd = m_rangeEnd;
    record->usr_Position = m_position;
    record->usr_Scale = m_scale;
  }
  // CopyText may free usr_Text and replace it with a larger buffer, so it must be null or come
  // from malloc, and usr_TextCapacity must hold its size.
  if (record->usr_Parts & UI_STATUS_TEXT) CopyText(m_text ? m_text : "", &record->usr_Text, &record->usr_TextCapacity);
  return S_OK;
}

LONGLONG CJxUiSinkConnector::GetPosition() {
  std::lock_guard guard(m_stateLock);
  return m_position;
}

// ---------------------------------------------------------------- CJxUiGlobalMainFrameConnector

CJxUiGlobalMainFrameConnector::CJxUiGlobalMainFrameConnector(IJXUserInterfaceCallback* inner) {
  // The inner callback is set before the connector is registered, because from Enter on Dispatch
  // accepts it.
  SetInner(inner);
  Registration().Enter(this);
}

CJxUiGlobalMainFrameConnector::~CJxUiGlobalMainFrameConnector() {
  // Removal comes first: it waits for a dispatch running on another thread and makes messages
  // still on their way fail the lookup, before the inner callback is let go.
  Registration().Remove(this);
  SetInner(nullptr);
}

HRESULT CJxUiGlobalMainFrameConnector::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Only the sink interface is answered here. The base answers the rest, and its AddRef call lands
  // in the override below, so those references count in m_ownRefs too.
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
  // For a window of another thread SendNotifyMessage returns without waiting, so a worker is not
  // held up by the user interface. The message carries this pointer without a reference, which is
  // why the receiving side looks it up in the registration first.
  return SendNotifyMessage(window, kUiCallbackMessage, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(bits))
             ? S_OK
             : E_FAIL;
}

// Replays the stored state on the inner callback. Several bits may come together; they are handled
// in the order written, opening before closing, and the result is that of the last one handled.
// E_FAIL means there is no inner callback.
HRESULT CJxUiGlobalMainFrameConnector::Dispatch(DWORD bits) {
  std::lock_guard guard(m_stateLock);
  if (!m_inner) return E_FAIL;
  HRESULT result = S_OK;
  if (bits & UI_MSG_OPEN_PROGRESS)
    result = m_inner->OpenProgress(m_text, static_cast<LONG>(m_rangeStart), static_cast<LONG>(m_rangeEnd));
  if (bits & UI_MSG_CLOSE_PROGRESS) result = m_inner->CloseProgress();
  if (bits & UI_MSG_PROGRESS) result = m_inner->SetProgressPos(static_cast<LONG>(m_position));
  // An empty string replaces null, because CGlobalUserInterface::SetStatusText refuses null with
  // E_POINTER.
  if (bits & UI_MSG_TEXT) result = m_inner->SetStatusText(m_text ? m_text : "", m_textLevel);
  if (bits & UI_MSG_CLOSE_UI) result = m_inner->CloseUI();
  // After a stored cancel the key is no longer tested, so the question does not come up again. A
  // new cancel is stored for CheckContinue to return.
  if ((bits & UI_MSG_CHECK_CONTINUE) && m_continue >= 0) {
    result = CheckEscapeCancel(1);
    if (result < 0) m_continue = result;
  }
  return result;
}

// Takes the two message parameters as Notify packed them: the connector's address and the bits.
// When the connector is no longer registered, found becomes false and the result is E_FAIL.
HRESULT DispatchUiCallbackMessage(WPARAM connector, LPARAM bits, bool* found) {
  return Registration().Dispatch(reinterpret_cast<CJxUiGlobalMainFrameConnector*>(connector),
                                 static_cast<DWORD>(bits), found);
}
