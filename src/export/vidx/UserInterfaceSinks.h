// The progress sinks an export hands its module as IJXUserInterfaceCallback:
// - CGlobalUserInterface, the program's one global progress object, drawn on
//   the main window's progress display (core/samples/Progress.h), and
//   CAnimatedBkgWorkDisplay, which only animates the background-work
//   indicator;
// - CExportUserInterface, a wrapper of it that asks before an Escape cancel;
// - CJxUiSinkConnector, which keeps the progress state itself and tells
//   registered message sinks what changed;
// - CJxUiGlobalMainFrameConnector, whose notices travel to the main window's
//   thread as message kUiCallbackMessage and are replayed there onto the
//   global progress object, so that a module working on another thread never
//   touches a window. A notice that arrives after its connector died is
//   dropped (CInstanceRegistration).
#pragma once

#include <cstdint>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "formats/jxv/ExportModuleInterfaces.h"

JX_DEFINE_GUID(IID_IJXUserInterfaceCallback3, 0xF4F6AC72, 0x34B4, 0x484F, 0x89, 0x6A, 0x56, 0xF5, 0xDD, 0x34, 0x4B,
               0x6F);
JX_DEFINE_GUID(IID_IJXUserInterfaceMessageSink, 0xF18C8E72, 0xA5C8, 0x40A4, 0xA3, 0x29, 0x73, 0x8D, 0xA3, 0x50, 0xFC,
               0x16);

// The main window's message that carries a connector's notices.
constexpr UINT kUiCallbackMessage = 1048;

// Notification bits.
constexpr DWORD UI_MSG_OPEN_PROGRESS = 1;
constexpr DWORD UI_MSG_PROGRESS = 2;
constexpr DWORD UI_MSG_CLOSE_PROGRESS = 4;
constexpr DWORD UI_MSG_CONTINUE_RESULT = 8;
constexpr DWORD UI_MSG_TEXT = 16;
constexpr DWORD UI_MSG_CLOSE_UI = 64;
constexpr DWORD UI_MSG_CHECK_CONTINUE = 256;
// The parts of a UiStatusRecord, also sent as notification bits.
constexpr DWORD UI_STATUS_CONTINUE = 0x1000000;
constexpr DWORD UI_STATUS_PROGRESS = 0x2000000;
constexpr DWORD UI_STATUS_TEXT = 0x4000000;
// SetStatus: write without notifying.
constexpr DWORD UI_STATUS_NO_NOTIFY = 0x40;

// The record of SetStatus and GetStatus (64 bytes). The text pointer is 8
// bytes wide here; it takes the slot at 40 and the connector's own open flag,
// which is not exchanged, the reserved word at 60.
struct UiStatusRecord {
  DWORD usr_Size;            // 0: 64
  HRESULT usr_Continue;      // 4
  LONGLONG usr_RangeStart;   // 8
  LONGLONG usr_RangeEnd;     // 16
  LONGLONG usr_Position;     // 24
  double usr_Scale;          // 32
  char* usr_Text;            // 40: a malloc'ed buffer for GetStatus
  DWORD usr_TextCapacity;    // 48
  DWORD usr_TextLevel;       // 52
  DWORD usr_Parts;           // 56: UI_STATUS_*
  DWORD usr_Open;            // 60
};
static_assert(sizeof(UiStatusRecord) == 64, "UiStatusRecord is 64 bytes");
static_assert(offsetof(UiStatusRecord, usr_Continue) == 4 && offsetof(UiStatusRecord, usr_RangeStart) == 8 &&
                  offsetof(UiStatusRecord, usr_RangeEnd) == 16 && offsetof(UiStatusRecord, usr_Position) == 24 &&
                  offsetof(UiStatusRecord, usr_Scale) == 32 && offsetof(UiStatusRecord, usr_TextCapacity) == 48 &&
                  offsetof(UiStatusRecord, usr_TextLevel) == 52 && offsetof(UiStatusRecord, usr_Parts) == 56,
              "UiStatusRecord offsets");
constexpr DWORD kUiStatusRecordSize = 64;

struct IJXUserInterfaceMessageSink : IUnknown {
  virtual HRESULT OnMessage(DWORD bits) = 0;
};

struct IJXUserInterfaceCallback3 : IUnknown {
  virtual HRESULT Advise(IJXUserInterfaceMessageSink* sink, DWORD value) = 0;
  virtual HRESULT Unadvise(IJXUserInterfaceMessageSink* sink) = 0;
  virtual HRESULT SetStatus(const UiStatusRecord* record, DWORD flags) = 0;
  virtual HRESULT GetStatus(UiStatusRecord* record, DWORD reserved) = 0;
};

// Seconds of a monotonic clock; tests put in their own.
using UiSinkClock = double (*)();
UiSinkClock SetUiSinkClock(UiSinkClock clock);

// Seconds to wait in the Escape drain; tests put in their own (with the clock).
using UiSinkWait = void (*)(double seconds);
UiSinkWait SetUiSinkWait(UiSinkWait wait);

// What a long operation asks instead of asking the user, and the texts it
// shows (in slot order).
JX_DEFINE_GUID(IID_IJXUserInterfaceCallback2, 0x3D3ABAA9, 0x324F, 0x4367, 0x87, 0x9E, 0x64, 0xE6, 0xA0, 0xEA, 0x29,
               0xD3);
struct IJXUserInterfaceCallback2 : IUnknown {
  virtual HRESULT QueryDefaultAnswer(DWORD question, LPCSTR text, DWORD reserved) = 0;
  // A null buffer with a size asks for the size (length + 4).
  virtual HRESULT GetText(DWORD id, char* buffer, DWORD* size, DWORD reserved) = 0;
};

// SetMode without a value: flags of the global progress object.
constexpr DWORD UI_MODE_ESCAPE_DOES_NOT_CANCEL = 8;

// The program's one global progress object, drawn on the main window's
// progress display (core/samples/Progress.h). It lives for the whole program
// and is not reference counted. Calls belong on the user-interface thread.
class CGlobalUserInterface : public IJXUserInterfaceCallback, public IJXUserInterfaceCallback2 {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR text, DWORD level) override;
  // The text is kept whole, whatever its length.
  HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) override;
  HRESULT SetProgressPos(LONG position) override;
  HRESULT CloseProgress() override;
  HRESULT CloseUI() override;
  HRESULT CheckContinue() override;
  HRESULT ReportMessage(LPCSTR text, DWORD kind) override;
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;
  HRESULT QueryDefaultAnswer(DWORD question, LPCSTR text, DWORD reserved) override;
  HRESULT GetText(DWORD id, char* buffer, DWORD* size, DWORD reserved) override;

  const std::string& StatusText() const { return m_status; }
  // The text the progress display was last opened with.
  const std::string& ProgressText() const { return m_progressText; }
  void SetBusyFlag(int32_t busy) { m_busy = busy; }
  int32_t BusyFlag() const { return m_busy; }

 private:
  std::mutex m_lock;
  DWORD m_mode = 0;
  int32_t m_busy = 0;
  HRESULT m_continue = E_ABORT;
  double m_scale = 1.0;
  double m_remainder = 0;
  std::string m_status;
  std::string m_progressText;
};
CGlobalUserInterface* GetGlobalUserInterface();
// The busy flag of the global progress object (1 while a media file is
// probed or the recorder runs).
void SetGlobalUserInterfaceMode(int32_t mode);

// The main frame's background-work indicator as a progress sink: its
// animation runs between OpenProgress and CloseProgress; everything else is
// accepted and ignored. One static object, never deleted.
constexpr int kBackgroundWorkIndicatorId = 6538;
class CAnimatedBkgWorkDisplay : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG Release() override { return static_cast<ULONG>(--m_refs); }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) override;
  HRESULT SetProgressPos(LONG position) override;
  HRESULT CloseProgress() override;
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD, void*, DWORD) override { return S_OK; }

 private:
  std::atomic<int32_t> m_refs{0};
};
CAnimatedBkgWorkDisplay* GetAnimatedBkgWorkDisplay();

// Asks "Do you really want to abort this export?" (answer kept under
// "REALLY_CANCEL_EXPORT"): 0 when the user aborts, 1 when the export goes on
// (after the Escape key was let go).
int AskReallyCancelExport();
// 0 to go on; OLE_E_NOCACHE when Escape is held while the program is in
// front (and, with `ask`, the user confirmed).
HRESULT CheckEscapeCancel(int ask);
int GetExportEngineLogLevel();

class CExportUserInterface : public IJXUserInterfaceCallback {
 public:
  // Takes over the reference to `inner`.
  explicit CExportUserInterface(IJXUserInterfaceCallback* inner);
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetStatusText(LPCSTR text, DWORD level) override;
  HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) override;
  HRESULT SetProgressPos(LONG position) override;
  HRESULT CloseProgress() override;
  HRESULT CloseUI() override;
  HRESULT CheckContinue() override;
  HRESULT ReportMessage(LPCSTR text, DWORD kind) override;
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;

  virtual ~CExportUserInterface();
  virtual void SetInner(IJXUserInterfaceCallback* inner);
  virtual IJXUserInterfaceCallback* GetInner();

 private:
  IJXUserInterfaceCallback* m_inner;
  std::atomic<ULONG> m_refs{1};
};

class CJxUiSinkConnector : public IJXUserInterfaceCallback, public IJXUserInterfaceCallback3 {
 public:
  CJxUiSinkConnector();
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT SetStatusText(LPCSTR text, DWORD level) override;
  HRESULT OpenProgress(LPCSTR text, LONG rangeStart, LONG rangeEnd) override;
  HRESULT SetProgressPos(LONG position) override;
  HRESULT CloseProgress() override;
  HRESULT CloseUI() override;
  HRESULT CheckContinue() override;
  HRESULT ReportMessage(LPCSTR text, DWORD kind) override;
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;
  HRESULT Advise(IJXUserInterfaceMessageSink* sink, DWORD value) override;
  HRESULT Unadvise(IJXUserInterfaceMessageSink* sink) override;
  HRESULT SetStatus(const UiStatusRecord* record, DWORD flags) override;
  HRESULT GetStatus(UiStatusRecord* record, DWORD reserved) override;

  virtual ~CJxUiSinkConnector();
  // A null text empties the buffer; a buffer too small for the text is
  // replaced by one of exactly its size. The buffer is malloc'ed.
  virtual void CopyText(const char* text, char** buffer, DWORD* capacity);
  virtual HRESULT Notify(DWORD bits);
  virtual void RemoveAllSinks();

  LONGLONG GetPosition();

 protected:
  std::recursive_mutex m_stateLock;
  HRESULT m_continue = 0;
  LONGLONG m_rangeStart = 0;
  LONGLONG m_rangeEnd = 0;
  LONGLONG m_position = 0;
  double m_scale = 1.0;
  DWORD m_open = 0;
  char* m_text = nullptr;
  DWORD m_textCapacity = 0;
  DWORD m_textLevel = 0;

 private:
  std::atomic<ULONG> m_refs{1};
  std::recursive_mutex m_sinkLock;
  std::map<IJXUserInterfaceMessageSink*, DWORD> m_sinks;
  double m_remainder = 0;
  double m_lastProgress = -1e9;
  double m_lastHeartbeat = -1e9;
};

class CJxUiGlobalMainFrameConnector : public CJxUiSinkConnector, public IJXUserInterfaceMessageSink {
 public:
  explicit CJxUiGlobalMainFrameConnector(IJXUserInterfaceCallback* inner);
  ~CJxUiGlobalMainFrameConnector() override;
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Advise(IJXUserInterfaceMessageSink*, DWORD) override { return S_OK; }
  HRESULT Unadvise(IJXUserInterfaceMessageSink*) override { return S_OK; }
  HRESULT OnMessage(DWORD bits) override { return Notify(bits); }
  // Posts the bits to the main window; E_FAIL without one.
  HRESULT Notify(DWORD bits) override;
  virtual void SetInner(IJXUserInterfaceCallback* inner);
  virtual IJXUserInterfaceCallback* GetInner();
  // Replays the notices onto the inner object (the main window's thread).
  virtual HRESULT Dispatch(DWORD bits);

 private:
  std::atomic<ULONG> m_ownRefs{1};
  IJXUserInterfaceCallback* m_inner = nullptr;
};

// The main window's handler of kUiCallbackMessage: Dispatch on the connector
// when it is still alive, else E_FAIL; `found` tells which (the pointer is
// only compared, never read, unless it is a live connector).
HRESULT DispatchUiCallbackMessage(WPARAM connector, LPARAM bits, bool* found = nullptr);
