/*
 * Ties native window handles to CWnd objects and turns messages into calls on them. Creating or
 * subclassing a window enters it in a mutex-guarded map from handle to object. AfxWndProc finds
 * the object there, AfxCallWndProc records the message as the thread's current one, and WindowProc
 * tries the message maps before the default processing. A control's object gets a chance to answer
 * the commands, notifications, colour and owner-draw requests sent to its parent. Handlers without
 * work of their own call Default(), which replays the current message, so they must run inside a
 * dispatch. WM_NCDESTROY ends the tie.
 */
#include "platform/mfc/Wnd.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ScrollBar.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ToolTips.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Permanent objects are shared by every thread (a window may be looked up from
// a worker); temporaries belong to the thread that asked for them.
std::mutex& WndMapMutex() {
  // Built on first use, so a window object used while another source file's globals are being
  // constructed still finds a working mutex.
  static std::mutex m;
  return m;
}
// Hold WndMapMutex for the whole lookup or change, not just while getting the reference. A handle
// has at most one object here, and an object at most one handle.
std::map<HWND, CWnd*>& PermanentWnds() {
  static std::map<HWND, CWnd*> map;
  return map;
}
thread_local std::map<HWND, std::unique_ptr<CWnd>> tempWnds;
// Scroll messages name their control as a scroll bar whatever its class:
// a window that is no CScrollBar object gets a temporary one.
thread_local std::map<HWND, std::unique_ptr<CScrollBar>> tempScrollBars;
// All zeros while no message is being dispatched on this thread, since the outermost
// CurrentMessageScope puts the initial value back. Default() and ReflectLastMsg both read it.
thread_local MSG currentMsg{};
// The object a CreateEx on this thread is making; the first message to the
// new window binds it.
thread_local CWnd* wndInit = nullptr;
// Hook of the innermost creation on this thread. WndCreateHook passes it on to CallNextHookEx, and
// AfxUnhookWindowCreate removes it.
thread_local HHOOK wndInitHook = nullptr;

// Layouts of the control records that the dispatcher reads a field of.
struct NotifyHeaderView {
  // Same fields, types and order as NMHDR. The header is filled by a plain memory copy, so a
  // change in order or width would give wrong values without any error.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
// Leading part of DRAWITEMSTRUCT, ending at hwndItem, the last field needed here. Fields may not
// be left out in the middle, because the copy goes by offset.
struct DrawItemView {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
};
// MEASUREITEMSTRUCT holds no window handle, only the control's ID, which is why OnMeasureItem has
// to look the control up by ID.
struct MeasureItemView {
  UINT CtlType;
  UINT CtlID;
};
// Same value as ODT_MENU. For a menu, hwndItem holds a menu handle and CtlID means nothing, so
// such items must not be reflected to a child window.
constexpr UINT kOwnerDrawMenu = 1;

// A null lParam gives an all-zero header instead of a read through null. Callers still test lParam
// before they hand the pointer itself to a handler.
NotifyHeaderView ReadNotifyHeader(LPARAM lParam) {
  NotifyHeaderView v{};
  if (lParam) std::memcpy(&v, reinterpret_cast<const void*>(lParam), sizeof v);
  return v;
}

// A WH_CALLWNDPROC hook runs before the window procedure receives a sent message. That lets the
// object be bound in time for the first message even when the class has a procedure of its own, as
// system controls do.
LRESULT WndCreateHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wndInit) {
    const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Only the window being made: a message to another window on the way
    // (an MDI client asked to make a child) binds nothing.
    if (!CWnd::FromHandlePermanent(cwp->hwnd) && JxWindowBeingMade(cwp->hwnd)) CWnd::BindCreating(cwp->hwnd);
  }
  return CallNextHookEx(wndInitHook, code, wParam, lParam);
}

// Sets the thread's current message for Default() and restores it after.
struct CurrentMessageScope {
  MSG saved;
  // The old message is copied in the initializer list, before the body overwrites it. Dispatches
  // nest: when a handler sends another message, the inner scope ends first and the outer handler's
  // Default() sees its own message again.
  CurrentMessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) : saved(currentMsg) {
    currentMsg.hwnd = hWnd;
    currentMsg.message = message;
    currentMsg.wParam = wParam;
    currentMsg.lParam = lParam;
  }
  ~CurrentMessageScope() { currentMsg = saved; }
};

// Relies on the system's WM_CTLCOLOR messages being numbered without gaps from MSGBOX to STATIC.
bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// ---------------------------------------------------------------- CCmdTarget

CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", static_cast<int>(sizeof(CCmdTarget)), 0xFFFF, nullptr,
                                             RUNTIME_CLASS(CObject)};
CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return RUNTIME_CLASS(CCmdTarget); }
static const JxClassRegistration jxClassRegistration_CCmdTarget(RUNTIME_CLASS(CCmdTarget));

// Root of the map chain. The null base function ends the walks in FindMessageEntry and OnCmdMsg,
// and the lone end marker means that nothing matches at this level.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The first match wins, searching the most derived class first and each table from the top, so a
// derived entry hides a base entry for the same message. Ordinary window messages are looked up
// with code 0 and ID 0.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->pRegisteredMessage) {
        // A registered message gets its number at run time, so the entry points at the variable
        // holding it. A variable that is still 0 must be skipped, or the entry would match message
        // 0, WM_NULL.
        if (*e->pRegisteredMessage != 0 && *e->pRegisteredMessage == nMessage) return e;
        continue;
      }
      if (e->nMessage != nMessage || e->nCode != nCode) continue;
      // Both ends belong to the range: an entry from 100 to 105 takes 105 but not 106.
      if (nID >= e->nID && nID <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Each class's map from the most derived up; an ON_COMMAND_EX handler that
  // answers FALSE leaves the command to the maps of the classes below it.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    const AFX_MSGMAP_ENTRY* e = map->lpEntries;
    // Stops at this class's first matching entry or at its end marker; the signature test after
    // the loop tells the two apart. Later entries of the same table are not tried for this
    // command.
    for (; e->nSig != AfxSig_end; ++e)
      if (!e->pRegisteredMessage && e->nMessage == WM_COMMAND && e->nCode == static_cast<UINT>(nCode) && nID >= e->nID &&
          nID <= e->nLastID)
        break;
    if (e->nSig == AfxSig_end) continue;
    // With pHandlerInfo the caller only asks who would handle the command: target and function are
    // filled in and nothing is called.
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      pHandlerInfo->pmf = e->pfn;
      return TRUE;
    }
    switch (e->nSig) {
      case AfxSig_cmd:
        (this->*JxMemberCast<jxmsg::vv>(e->pfn))();
        return TRUE;
      case AfxSig_cmdEx:
        return (this->*JxMemberCast<jxmsg::bv>(e->pfn))();
      case AfxSig_cmdRange:
        (this->*JxMemberCast<jxmsg::cmdRange>(e->pfn))(nID);
        return TRUE;
      case AfxSig_cmdExId:
        if ((this->*JxMemberCast<jxmsg::cmdExId>(e->pfn))(nID)) return TRUE;
        // The switch is no loop, so this moves the outer loop on to the base class's map.
        continue;
      case AfxSig_cmdUIRange:
      case AfxSig_cmdUI: {
        CCmdUI* ui = static_cast<CCmdUI*>(pExtra);
        if (!ui) return FALSE;
        // Cleared before the call so that an update counts as handled by default. A handler that
        // sets the flag again makes the function answer FALSE, and the search can go on elsewhere.
        ui->m_bContinueRouting = FALSE;
        (this->*JxMemberCast<jxmsg::cmdUI>(e->pfn))(ui);
        return !ui->m_bContinueRouting;
      }
      default:
        // An unknown signature ends the search as unhandled; calling through a guessed function
        // type would be undefined behaviour.
        return FALSE;
    }
  }
  return FALSE;
}

// ---------------------------------------------------------------- CWnd: handle map

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // A window must not outlive its object: its procedure would reach freed memory.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // The destroy sends messages back to this object, and OnNcDestroy clears m_hWnd on the way, so
    // the handle is kept in a local. The derived part is already destructed here, so those
    // messages reach CWnd's own virtual functions and map.
    HWND h = m_hWnd;
    ::DestroyWindow(h);
    // Normally WM_NCDESTROY has detached the object by now; this removes the map entry if it has
    // not.
    if (m_hWnd == h) Detach();
  }
}

// Returns null for a window that has no object of its own, and never makes one. The lock covers
// the lookup only and does not keep the object alive afterwards.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  std::lock_guard<std::mutex> g(WndMapMutex());
  auto it = PermanentWnds().find(hWnd);
  return it == PermanentWnds().end() ? nullptr : it->second;
}

// Never null for a non-null handle: a window without an object gets a temporary plain CWnd, reused
// for the same handle on this thread. Do not store the result, since a temporary lasts only until
// DeleteTempMap.
CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  auto& slot = tempWnds[hWnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hWnd;
  }
  return slot.get();
}

// Ends the life of every temporary that FromHandle and ScrollBarFor gave out on this thread, so no
// handler may still be using one. Other threads keep theirs.
void CWnd::DeleteTempMap() {
  // With m_hWnd null, ~CWnd skips its destroy branch when the map is cleared.
  for (auto& [h, p] : tempWnds) p->m_hWnd = nullptr;  // temporaries never own their window
  tempWnds.clear();
  for (auto& [h, p] : tempScrollBars) p->m_hWnd = nullptr;
  tempScrollBars.clear();
}

// The downcast gives null for a permanent object of another class too. Such a window can then have
// its permanent CWnd and a temporary CScrollBar at the same time.
CScrollBar* CWnd::ScrollBarFor(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CScrollBar* bar = DYNAMIC_DOWNCAST(CScrollBar, FromHandlePermanent(hWnd))) return bar;
  auto& slot = tempScrollBars[hWnd];
  if (!slot) {
    slot = std::make_unique<CScrollBar>();
    slot->m_hWnd = hWnd;
  }
  return slot.get();
}

// Refuses when this object already has a window or the window already has an object. The window
// procedure is left as it is; BindCreating and SubclassWindow see to that.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  std::lock_guard<std::mutex> g(WndMapMutex());
  // Tested under the same lock as the insertion, so two threads cannot both claim one handle.
  if (PermanentWnds().count(hWndNew)) return FALSE;
  PermanentWnds()[hWndNew] = this;
  m_hWnd = hWndNew;
  return TRUE;
}

// Returns the old handle, or null if there was none. The window lives on and its procedure is not
// changed; UnsubclassWindow restores that first.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    std::lock_guard<std::mutex> g(WndMapMutex());
    auto it = PermanentWnds().find(h);
    // Only this object's own entry is erased. An object that merely holds the handle, such as a
    // temporary, must not unbind the permanent one.
    if (it != PermanentWnds().end() && it->second == this) PermanentWnds().erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

void CWnd::BindCreating(HWND hWnd) {
  CWnd* pWnd = wndInit;
  if (!pWnd) return;
  // Cleared before anything else so that the object is bound once only. A null wndInit is also how
  // AfxUnhookWindowCreate knows that binding took place.
  wndInit = nullptr;
  pWnd->Attach(hWnd);
  // Classes from AfxRegisterWndClass already run AfxWndProc. Storing that as m_pfnSuper would make
  // DefWindowProc call back into AfxWndProc without end, so m_pfnSuper then stays null.
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hWnd, GWLP_WNDPROC));
  if (current != &AfxWndProc) {
    // A class with its own procedure (a system control): ours goes in front.
    pWnd->m_pfnSuper = current;
    SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  }
}

// ---------------------------------------------------------------- creation

namespace {
// The state of an outer creation, put aside while an inner one runs.
struct WndCreateFrame {
  CWnd* init;
  HHOOK hook;
};
// Creations nest (a window made while another is being made).
thread_local std::vector<WndCreateFrame> wndCreateStack;
}  // namespace

// Pair each call with AfxUnhookWindowCreate on the same thread, around a single window creation.
// Pushing the outer state keeps an inner window from being bound to the outer object.
void AfxHookWindowCreate(CWnd* pWnd) {
  wndCreateStack.push_back({wndInit, wndInitHook});
  wndInit = pWnd;
  wndInitHook = SetWindowsHookEx(WH_CALLWNDPROC, &WndCreateHook, nullptr, 0);
}

BOOL AfxUnhookWindowCreate() {
  // Must be read before the outer creation's wndInit is put back below. TRUE means that the object
  // was bound to a window.
  BOOL bound = wndInit == nullptr;
  UnhookWindowsHookEx(wndInitHook);
  if (wndCreateStack.empty()) {
    wndInit = nullptr;
    wndInitHook = nullptr;
  } else {
    wndInit = wndCreateStack.back().init;
    wndInitHook = wndCreateStack.back().hook;
    wndCreateStack.pop_back();
  }
  return bound;
}

// The class name is made from the arguments, so equal arguments share one class: style 8
// (CS_DBLCLKS) with null handles gives "Afx:8:0:0:0". The returned pointer stays valid because a
// name is kept once its class exists.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<std::string>> names;
  char buf[128];
  std::snprintf(buf, sizeof buf, "Afx:%x:%llx:%llx:%llx", nClassStyle,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hCursor)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hbrBackground)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(hIcon)));
  std::lock_guard<std::mutex> g(m);
  auto& slot = names[buf];
  if (!slot) {
    slot = std::make_unique<std::string>(buf);
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = slot->c_str();
    WNDCLASS existing{};
    // A class already registered under this name is accepted as it is.
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing) && !RegisterClass(&wc)) {
      // Drops the empty-handed entry so that a later call tries to register again instead of
      // returning a name without a class.
      names.erase(buf);
      return nullptr;
    }
  }
  return slot->c_str();
}

// Overrides may change cs, and CreateEx passes the changed values to the system; FALSE cancels the
// creation. A window without a class name gets one whose procedure is AfxWndProc.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext) {
  // The creation context reaches WM_CREATE as the CREATESTRUCT's parameter.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle holds edges while the system wants a size: 10, 20, 110, 70 becomes position 10,
  // 20 with width 100 and height 50. The ID travels in the menu parameter, where the system
  // expects it for child windows.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // An object that already has a window is refused before PreCreateWindow or PostNcDestroy can
  // run, so the existing window is not disturbed.
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = static_cast<LONG>(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // No window means no WM_NCDESTROY, so the clean-up is called directly. A class that deletes
    // itself there is gone after this line.
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  // The object is bound during this call, so its handlers for WM_NCCREATE and WM_CREATE run before
  // the call returns.
  HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                               cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // Done right after the creation, whether it worked or not, because it restores the state of an
  // outer creation.
  AfxUnhookWindowCreate();
  if (!hWnd) {
    // WM_NCDESTROY has already detached us when the window came and went,
    // and a window that deletes itself then (frames, views) is gone: the
    // object must not be touched any more.
    return FALSE;
  }
  // TRUE only if binding gave this object that very handle.
  return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  // Asked before the destroy, because a permanently bound object may delete itself during
  // WM_NCDESTROY. The test after the call looks at this local first and then leaves the members of
  // such an object alone.
  BOOL permanent = FromHandlePermanent(h) == this;
  BOOL ok = ::DestroyWindow(h);
  // A window we never subclassed leaves its handle behind.
  if (!permanent && m_hWnd == h) Detach();
  return ok;
}

// Last call for a window that is gone. OnNcDestroy touches nothing of the object after it, so an
// override may delete the object here.
void CWnd::PostNcDestroy() {}

// ---------------------------------------------------------------- subclassing

void CWnd::PreSubclassWindow() {}

// The order matters: the object must be in the map before the procedure is swapped, or AfxWndProc
// would find no object for the first messages. PreSubclassWindow therefore runs with m_hWnd set
// and the old procedure still in place.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!hWnd || !IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

// FALSE if the parent is null, has no child with this ID, or the control already has an object.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return item ? SubclassWindow(item) : FALSE;
}

// The old procedure goes back before Detach. The other way round, AfxWndProc would stay in front
// without an object and send the control's messages to the system default instead of the control's
// own procedure.
HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// ---------------------------------------------------------------- window procedure

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Stays in force through the WM_NCDESTROY clean-up below, whose Default() call needs the
  // message.
  CurrentMessageScope scope(hWnd, message, wParam, lParam);
  LRESULT r = pWnd->WindowProc(message, wParam, lParam);
  // After WM_NCDESTROY the object may be gone (PostNcDestroy deletes it): only
  // an object still bound to the handle is touched, and the binding is asked first.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd && pWnd->m_hWnd == hWnd) {
    // The class's map did not end the binding: end it here, as the base does.
    pWnd->CWnd::OnNcDestroy();
  }
  return r;
}

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  // Second chance to bind, for a window whose class already uses AfxWndProc and whose first
  // message was not caught by the hook.
  if (!pWnd && wndInit && JxWindowBeingMade(hWnd)) {
    CWnd::BindCreating(hWnd);
    pWnd = CWnd::FromHandlePermanent(hWnd);
  }
  // Reached for windows without an object, for instance after Detach has run.
  if (!pWnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &currentMsg; }

// Replays the message with its original parameters, so a handler that alters its decoded arguments
// does not change what the default processing sees. To change them, call DefWindowProc directly.
LRESULT CWnd::Default() { return DefWindowProc(currentMsg.message, currentMsg.wParam, currentMsg.lParam); }

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  if (!OnWndMsg(message, wParam, lParam, &r)) r = DefWindowProc(message, wParam, lParam);
  return r;
}

// The procedure that was there before ours comes first if there was one. It must go through
// CallWindowProc, since the stored value need not be a directly callable address.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// FALSE asks WindowProc for the default processing and leaves *pResult alone. Commands,
// notifications and colour requests have routes of their own and never reach the plain map lookup
// further down.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    r = 1;
  } else if (message == WM_NOTIFY) {
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
  } else if (IsCtlColorMessage(message)) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    CWnd* ctl = FromHandle(reinterpret_cast<HWND>(lParam));
    // Turns the message into the CTLCOLOR_ code a handler expects: WM_CTLCOLOREDIT, 0x0133, minus
    // WM_CTLCOLORMSGBOX, 0x0132, gives 1, CTLCOLOR_EDIT.
    UINT kind = message - WM_CTLCOLORMSGBOX;
    // Maps hold a single WM_CTLCOLOR entry for the whole range of colour messages. Without an
    // entry the base handler still offers the request to the control.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_CTLCOLOR, 0, 0);
    HBRUSH brush = e ? (this->*JxMemberCast<jxmsg::hDWw>(e->pfn))(dc, ctl, kind) : CWnd::OnCtlColor(dc, ctl, kind);
    r = reinterpret_cast<LRESULT>(brush);
  } else if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0)) {
    if (!DispatchEntry(e, message, wParam, lParam, &r)) return FALSE;
  } else if (message == WM_DRAWITEM) {
    // Only reached without a map entry for the message; the base handler offers the item to the
    // control, then falls back to Default().
    CWnd::OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    r = TRUE;
  } else if (message == WM_MEASUREITEM) {
    CWnd::OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    r = TRUE;
  } else if ((message == WM_COMPAREITEM || message == WM_DELETEITEM) && lParam) {
    // Offered to the control that asks, as its CompareItem / DeleteItem.
    struct CompareView {
      UINT CtlType, CtlID;
      HWND hwndItem;
    };
    struct DeleteView {
      // DELETEITEMSTRUCT has the item's index before the window handle and COMPAREITEMSTRUCT does
      // not, so one shared view would read the handle from the wrong offset.
      UINT CtlType, CtlID, itemID;
      HWND hwndItem;
    };
    HWND child;
    if (message == WM_COMPAREITEM) {
      CompareView v{};
      std::memcpy(&v, reinterpret_cast<const void*>(lParam), sizeof v);
      child = v.hwndItem;
    } else {
      DeleteView v{};
      std::memcpy(&v, reinterpret_cast<const void*>(lParam), sizeof v);
      child = v.hwndItem;
    }
    // ReflectChildNotify has no case for these two messages, so a control answers them by
    // overriding OnChildNotify. Without an answer the default processing follows.
    if (!child || !ReflectLastMsg(child, &r)) return FALSE;
  } else {
    return FALSE;
  }
  if (pResult) *pResult = r;
  return TRUE;
}

// Decodes the parameters as the entry's signature demands. The map stores handlers under one
// common type, so each case must cast back to the exact type the handler was declared with.
BOOL CWnd::DispatchEntry(const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  using namespace jxmsg;
  // Coordinates are signed, as screens left of or above the primary one have negative positions: a
  // low word of 0xFFF6 must become -10, not 65526.
  const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  const AFX_PMSG f = e->pfn;
  // Stays 0 for handlers that return nothing, except where a case sets TRUE because the message
  // expects it.
  LRESULT r = 0;
  switch (e->nSig) {
    case AfxSig_vv: (this->*JxMemberCast<vv>(f))(); break;
    case AfxSig_lwl: r = (this->*JxMemberCast<lwl>(f))(wParam, lParam); break;
    case AfxSig_is: r = (this->*JxMemberCast<is>(f))(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case AfxSig_bD: r = (this->*JxMemberCast<bD>(f))(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); break;
    case AfxSig_vwii:
      (this->*JxMemberCast<vwii>(f))(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                                         static_cast<short>(HIWORD(lParam)));
      break;
    case AfxSig_vii:
      (this->*JxMemberCast<vii>(f))(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case AfxSig_vt: (this->*JxMemberCast<vt>(f))(static_cast<UINT_PTR>(wParam)); break;
    case AfxSig_vwp: (this->*JxMemberCast<vwp>(f))(static_cast<UINT>(wParam), pt); break;
    // The wheel's turn is the signed high word: 0xFF88 is -120, one notch backwards. The keys are
    // in the low word.
    case AfxSig_bwsp:
      r = (this->*JxMemberCast<bwsp>(f))(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
      break;
    case AfxSig_vMINMAX: (this->*JxMemberCast<vMINMAX>(f))(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case AfxSig_vwWb:
      (this->*JxMemberCast<vwWb>(f))(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)),
                                         HIWORD(wParam) != 0);
      break;
    case AfxSig_vbw: (this->*JxMemberCast<vbw>(f))(wParam != 0, static_cast<UINT>(lParam)); break;
    case AfxSig_bb: r = (this->*JxMemberCast<bb>(f))(wParam != 0); break;
    case AfxSig_vwww:
      (this->*JxMemberCast<vwww>(f))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_vW: {
      // WM_CAPTURECHANGED names the window in lParam, focus messages in wParam.
      HWND other = reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam : static_cast<LPARAM>(wParam));
      (this->*JxMemberCast<vW>(f))(FromHandle(other));
      break;
    }
    case AfxSig_bWww:
      r = (this->*JxMemberCast<bWww>(f))(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam),
                                             HIWORD(lParam));
      break;
    case AfxSig_lp: r = (this->*JxMemberCast<lp>(f))(pt); break;
    case AfxSig_vwr:
      (this->*JxMemberCast<vwr>(f))(static_cast<UINT>(wParam), reinterpret_cast<LPRECT>(lParam));
      // Tells the system that the message was processed, since the handler may have changed the
      // drag rectangle in place.
      r = TRUE;
      break;
    case AfxSig_vWp: (this->*JxMemberCast<vWp>(f))(FromHandle(reinterpret_cast<HWND>(wParam)), pt); break;
    case AfxSig_vb: (this->*JxMemberCast<vb>(f))(wParam != 0); break;
    case AfxSig_vbh: (this->*JxMemberCast<vbh>(f))(wParam != 0, static_cast<DWORD>(lParam)); break;
    case AfxSig_bwl:
      r = (this->*JxMemberCast<bwl>(f))(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
      break;
    case AfxSig_bv: r = (this->*JxMemberCast<bv>(f))(); break;
    case AfxSig_vPOS: (this->*JxMemberCast<vPOS>(f))(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case AfxSig_vwl: (this->*JxMemberCast<vwl>(f))(static_cast<UINT>(wParam), lParam); break;
    case AfxSig_vCALC:
      (this->*JxMemberCast<vCALC>(f))(wParam != 0, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
      break;
    case AfxSig_wv: r = (this->*JxMemberCast<wv>(f))(); break;
    case AfxSig_viSS:
      (this->*JxMemberCast<viSS>(f))(static_cast<int>(wParam), reinterpret_cast<STYLESTRUCT*>(lParam));
      break;
    case AfxSig_iWww:
      r = (this->*JxMemberCast<iWww>(f))(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam),
                                             HIWORD(lParam));
      break;
    case AfxSig_vDRAW:
      (this->*JxMemberCast<vDRAW>(f))(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      r = TRUE;
      break;
    case AfxSig_vMEASURE:
      (this->*JxMemberCast<vMEASURE>(f))(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      r = TRUE;
      break;
    case AfxSig_vbWW: {
      // The window being activated comes in lParam, the one being left in wParam.
      HWND activating = reinterpret_cast<HWND>(lParam), leaving = reinterpret_cast<HWND>(wParam);
      (this->*JxMemberCast<vbWW>(f))(activating == m_hWnd, FromHandle(activating), FromHandle(leaving));
      break;
    }
    case AfxSig_vMwb:
      (this->*JxMemberCast<vMwb>(f))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam),
                                         HIWORD(lParam) != 0);
      break;
    case AfxSig_vwwh:
      (this->*JxMemberCast<vwwh>(f))(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
      break;
    // A null lParam means the window's own scroll bar, and the handler then gets a null pointer.
    // The position is a signed 16-bit value, so longer ranges need GetScrollInfo.
    case AfxSig_vwwW:
      (this->*JxMemberCast<vwwW>(f))(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                                         ScrollBarFor(reinterpret_cast<HWND>(lParam)));
      break;
    // The full result is passed back, because it carries two values: the action in the high word
    // and the item in the low word.
    case AfxSig_lwwM:
      r = (this->*JxMemberCast<lwwM>(f))(LOWORD(wParam), HIWORD(wParam),
                                             CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
      break;
    case AfxSig_vh: (this->*JxMemberCast<vh>(f))(reinterpret_cast<HANDLE>(wParam)); break;
    default:
      // Leaves *pResult untouched and sends the message on to the default processing.
      return FALSE;
  }
  *pResult = r;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the ID and the high word the notification code: 0x030003E9 is EN_CHANGE
  // (0x0300) from control 1001. lParam is null for menus and accelerators.
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl) {
    // The control may answer its own notification first.
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
    // ID 0 names no command, so the message goes to the default processing once the control itself
    // has passed it up.
    if (nID == 0) return FALSE;
  } else {
    // The high word is 0 for a menu and 1 for an accelerator; replacing both lets one ON_COMMAND
    // entry serve either source.
    nCode = CN_COMMAND;  // menus and accelerators
    if (nID == 0) return FALSE;
    // A command whose update handler disables it now is not carried out
    // (an accelerator of a greyed menu item does nothing).
    CTestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // TRUE although nothing was run: the command counts as dealt with and must not go on to the
    // default processing.
    if (!state.m_bEnabled) return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult) {
  NotifyHeaderView hdr = ReadNotifyHeader(lParam);
  if (!lParam) return FALSE;
  // The sending control's object comes first; this window's own map is asked only if the control
  // leaves the notification alone.
  if (hdr.hwndFrom && ReflectLastMsg(hdr.hwndFrom, pResult)) return TRUE;
  // The notification code and the sender's ID take the places that a command's code and ID have,
  // so ranges of IDs work here too.
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_NOTIFY, hdr.code, static_cast<UINT>(hdr.idFrom));
  if (!e) return FALSE;
  LRESULT dummy = 0;
  // Handlers write through this pointer without a test, so it must point somewhere even if the
  // caller wants no result.
  LRESULT* res = pResult ? pResult : &dummy;
  NMHDR* p = reinterpret_cast<NMHDR*>(lParam);
  switch (e->nSig) {
    case AfxSig_notify: (this->*JxMemberCast<jxmsg::notify>(e->pfn))(p, res); return TRUE;
    // A handler answering FALSE leaves the notification unhandled, and the default processing
    // follows.
    case AfxSig_notifyEx: return (this->*JxMemberCast<jxmsg::notifyEx>(e->pfn))(p, res);
    case AfxSig_notifyRange:
      (this->*JxMemberCast<jxmsg::notifyRange>(e->pfn))(static_cast<UINT>(hdr.idFrom), p, res);
      return TRUE;
    default: return FALSE;
  }
}

// Offers the parent's current message, not one passed in, so call it only while that message is
// being handled. Only a permanent object is asked: a temporary is a plain CWnd with no handlers
// for it.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  if (!child) return FALSE;
  const MSG m = currentMsg;
  return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// A control class can override this to see its parent's message before its own map does. TRUE
// keeps the parent from handling it.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Reflected entries are stored under the message number plus WM_REFLECT_BASE, so a control's
// answer to its own notification cannot be mistaken for its handling of one from its children.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  LRESULT* res = pResult ? pResult : &dummy;
  if (message == WM_COMMAND) {
    // The notification code selects the entry. The ID is passed as 0, since the control answers
    // for itself whatever ID it was given.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    if (!e) return FALSE;
    // This kind of handler decides by its return value: FALSE lets the parent handle the command
    // as well.
    if (e->nSig == AfxSig_cmdEx) return (this->*JxMemberCast<jxmsg::bv>(e->pfn))();
    (this->*JxMemberCast<jxmsg::vv>(e->pfn))();
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    NotifyHeaderView hdr = ReadNotifyHeader(lParam);
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, hdr.code, 0);
    if (!e || !lParam) return FALSE;
    NMHDR* p = reinterpret_cast<NMHDR*>(lParam);
    if (e->nSig == AfxSig_notifyEx) return (this->*JxMemberCast<jxmsg::notifyEx>(e->pfn))(p, res);
    (this->*JxMemberCast<jxmsg::notify>(e->pfn))(p, res);
    return TRUE;
  }
  if (IsCtlColorMessage(message)) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (!e) return FALSE;
    HBRUSH b = (this->*JxMemberCast<jxmsg::hDw>(e->pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                              message - WM_CTLCOLORMSGBOX);
    // A null brush means the child leaves the colours to its parent.
    if (!b) return FALSE;
    *res = reinterpret_cast<LRESULT>(b);
    return TRUE;
  }
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM) {
    // The reflected handlers take only the item structure, without the control ID that the
    // parent's handlers get.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
    if (!e) return FALSE;
    if (message == WM_DRAWITEM)
      (this->*JxMemberCast<jxmsg::vDRAWr>(e->pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else
      (this->*JxMemberCast<jxmsg::vMEASUREr>(e->pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *res = TRUE;
    return TRUE;
  }
  return FALSE;
}

// The control's brush wins if it gives one; otherwise the default processing sets the colours and
// supplies the brush.
HBRUSH CWnd::OnCtlColor(CDC* /*pDC*/, CWnd* pWnd, UINT /*nCtlColor*/) {
  LRESULT r = 0;
  if (pWnd && pWnd->m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &r)) return reinterpret_cast<HBRUSH>(r);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int /*nIDCtl*/, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct) {
    DrawItemView v{};
    std::memcpy(&v, lpDrawItemStruct, sizeof v);
    // Once the control has drawn the item, Default() must not run as well.
    if (v.CtlType != kOwnerDrawMenu && v.hwndItem && ReflectLastMsg(v.hwndItem)) return;
  }
  Default();
}

void CWnd::OnMeasureItem(int /*nIDCtl*/, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (lpMeasureItemStruct) {
    MeasureItemView v{};
    std::memcpy(&v, lpMeasureItemStruct, sizeof v);
    // Finds the control among this window's direct children by ID. Menu items skip the lookup, as
    // their CtlID could match an unrelated control by chance.
    HWND child = v.CtlType != kOwnerDrawMenu ? ::GetDlgItem(m_hWnd, static_cast<int>(v.CtlID)) : nullptr;
    if (child && ReflectLastMsg(child)) return;
  }
  Default();
}

void CWnd::OnNcDestroy() {
  // Runs first because it needs m_hWnd and m_pfnSuper, which are cleared below; the control's own
  // procedure frees its data on this message.
  Default();
  // The application's main window going ends the message loop.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    ::PostQuitMessage(0);
    // The object may be deleted by PostNcDestroy, so the application must not keep pointing at it.
    app->m_pMainWnd = nullptr;
  }
  // The window is gone: end the binding, then let the class clean up.
  if (m_pfnSuper && m_hWnd && IsWindow(m_hWnd))
    SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  // Must come before PostNcDestroy: with m_hWnd null, a delete there does not make ~CWnd destroy
  // the window a second time.
  Detach();
  // Must stay the last statement, since the object may not exist afterwards.
  PostNcDestroy();
}

// ---------------------------------------------------------------- CWnd's own map

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// Defaults of the handlers.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The arguments of these defaults are ignored, since Default() takes the message from the thread's
// record. CWnd's own map lists only WM_NCDESTROY, so they run when a derived class maps the
// message and does not override the handler, or when its override calls the base.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnStyleChanged(int, STYLESTRUCT*) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnMouseLeave() { Default(); }

// ---------------------------------------------------------------- data exchange and command UI

void CWnd::DoDataExchange(CDataExchange*) {}

// An override of DoDataExchange does the transfer in the direction held by dx and reports failure
// through m_bFailed, which becomes FALSE here.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

// Visits direct children only, not the controls inside them. pTarget is where the update handlers
// are looked for, which need not be this window.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget || !m_hWnd) return;
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(::GetDlgCtrlID(h));
    // Without an ID no update handler could be matched to the control, so its state is left as it
    // is.
    if (ui.m_nID == 0) continue;
    ui.m_pOther = FromHandle(h);
    ui.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// ---------------------------------------------------------------- thin wrappers

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}
// A parent without an object of its own comes back as a temporary, like the other results of
// FromHandle; no parent gives null.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {
// Bits are removed first and added second, so a bit in both sets ends up set: style 7 with remove
// 3 and add 1 gives 5. FALSE means that the style was already as wanted.
BOOL ModifyWindowLong(HWND h, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD style = static_cast<DWORD>(::GetWindowLong(h, index));
  DWORD next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLong(h, index, static_cast<LONG>(next));
  // The system caches frame data, so a style change that affects the border shows only after a
  // call with SWP_FRAMECHANGED. The zeros are ignored because of the no-move and no-size flags.
  if (flags) ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyWindowLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
void CWnd::GetWindowText(CString& rString) const {
  int n = ::GetWindowTextLength(m_hWnd);
  // One byte more than the length for the terminator, so a text of 5 takes 6. The zero fill leaves
  // a valid empty string if the call copies nothing.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  ::GetWindowText(m_hWnd, buf.data(), n + 1);
  rString = buf.data();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // The special insert-after values are passed as fake CWnd pointers.
  HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
  if (pWndInsertAfter && reinterpret_cast<uintptr_t>(pWndInsertAfter) > 0xffff) after = pWndInsertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// Converts two corners, taking left/top and right/bottom as a POINT each. This works because a
// RECT is four LONGs in exactly that order.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
// Each context taken here must go back through ReleaseDC of the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC) return 0;
  HDC h = pDC->m_hDC;
  int r = ::ReleaseDC(m_hWnd, h);
  // After the release the system may hand out the same handle value again, so the temporary CDC
  // for it must not linger. Callers must not use pDC after this.
  CDC::ForgetTemporary(h);
  return r;
}
// A null font makes the control use the system font. The window does not take ownership, so the
// font must outlive its use there.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
// Works in screen coordinates until the last step. The size is kept; only the position changes.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  RECT me{}, around{};
  ::GetWindowRect(m_hWnd, &me);
  const bool child = (GetStyle() & WS_CHILD) != 0;
  // A child is centred on its parent, while a top-level window has an owner instead, which
  // GetParent would not reliably give.
  HWND parent = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  if (pAlternateOwner) parent = pAlternateOwner->m_hWnd;
  // A window of its own centres over the window it is given, or over its
  // owner's top-level window while that shows; over the screen's work area
  // otherwise.
  if (parent && !child && !pAlternateOwner) {
    // The owner can be a control inside a window; its top-level ancestor is the one to centre
    // over.
    parent = ::GetAncestor(parent, GA_ROOT);
    if (!::IsWindowVisible(parent)) parent = nullptr;
  }
  if (parent) {
    ::GetWindowRect(parent, &around);
  } else {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &around, 0);
  }
  int w = me.right - me.left, h = me.bottom - me.top;
  // Half of the spare room goes on each side: 800 wide around a 300 wide window gives an offset of
  // 250. A window larger than its surroundings gets a negative offset.
  POINT p{around.left + (around.right - around.left - w) / 2, around.top + (around.bottom - around.top - h) / 2};
  if (!child) {
    // It keeps its title bar and as much of itself as fits on the owner's screen.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (::GetMonitorInfo(::MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST), &mi)) {
      // The right limit is applied first and the left one last, so the left edge wins if the
      // window does not fit: with a work area from 0 to 1000 and a width of 1200, min gives -200
      // and max brings it back to 0.
      p.x = std::max<LONG>(mi.rcWork.left, std::min<LONG>(p.x, mi.rcWork.right - w));
      p.y = std::max<LONG>(mi.rcWork.top, std::min<LONG>(p.y, mi.rcWork.bottom - h));
    }
  }
  // SetWindowPos places a child relative to its parent's client area, so the screen position has
  // to be converted.
  if (child) ::ScreenToClient(::GetParent(m_hWnd), &p);
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- frames, menus and placement

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::SetDlgCtrlID(int nID) { ::SetWindowLongPtr(m_hWnd, GWLP_ID, nID); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
// A null pMenu removes the window's menu bar.
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

void CWnd::DragAcceptFiles(BOOL bAccept) {
  if (bAccept) ModifyStyleEx(0, WS_EX_ACCEPTFILES);
  else ModifyStyleEx(WS_EX_ACCEPTFILES, 0);
}

// The choice is remembered even without a window; it is applied at once only if the window exists.
BOOL CWnd::EnableToolTips(BOOL bEnable) {
  m_bToolTipsEnabled = bEnable;
  if (m_hWnd) JxEnableChildTips(m_hWnd, bEnable);
  return TRUE;
}

// Keeps the handle and not the object, so GetOwner can ask whether the owner's window still
// exists. Null returns to the natural parent or owner.
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr; }

CWnd* CWnd::GetOwner() const {
  // An owner set earlier may have been destroyed since; the natural parent or owner then takes its
  // place.
  if (m_hWndOwner && ::IsWindow(m_hWndOwner)) return FromHandle(m_hWndOwner);
  HWND h = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  return FromHandle(h);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  std::vector<HWND> children;
  // The handles are collected before anything is sent, because a handler may destroy or reorder
  // windows and upset a walk from sibling to sibling.
  for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) children.push_back(h);
  for (HWND h : children) {
    if (!::IsWindow(h)) continue;
    if (bOnlyPerm) {
      // Calls the object directly instead of going through the system's message sending; windows
      // without a permanent object are passed over.
      if (CWnd* w = FromHandlePermanent(h)) AfxCallWndProc(w, h, message, wParam, lParam);
    } else {
      ::SendMessage(h, message, wParam, lParam);
    }
    // Asked again, as the message itself may have destroyed the window. The descent also goes
    // through windows without an object, so permanent objects further down are still reached.
    if (bDeep && ::IsWindow(h)) FromHandle(h)->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
  }
}

void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
// Returns the whole LRESULT, because the menu code reads an action from its high word and an item
// from its low word.
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDropFiles(HANDLE) { Default(); }
