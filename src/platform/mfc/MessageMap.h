// Message maps: per-class tables that route window messages, commands and
// notifications to member functions. Each entry records how the message's
// parameters are unpacked (its signature); the dispatcher in CWnd reads the
// table chain from the most derived class up to CCmdTarget.
#pragma once

#include "platform/mfc/Geometry.h"
#include "platform/ui/User.h"

class CCmdTarget;
class CWnd;
class CDC;
class CCmdUI;
class CMenu;
class CScrollBar;
// The control records keep their fixed layout; they are declared where the
// control classes live. Message maps only pass pointers to them on.
struct NMHDR;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
typedef NMHDR* LPNMHDR;
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

typedef void (CCmdTarget::*AFX_PMSG)();

// Messages a parent sends back to the child that caused them.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// Command codes of OnCmdMsg beside the control notification codes.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

enum AfxSig : UINT {
  AfxSig_end = 0,
  AfxSig_vv,        // void ()
  AfxSig_lwl,       // LRESULT (WPARAM, LPARAM)
  AfxSig_is,        // int (LPCREATESTRUCT)
  AfxSig_bD,        // BOOL (CDC*)
  AfxSig_vwii,      // void (UINT, int, int)
  AfxSig_vii,       // void (int, int)
  AfxSig_vt,        // void (UINT_PTR)
  AfxSig_vwp,       // void (UINT, CPoint)
  AfxSig_bwsp,      // BOOL (UINT, short, CPoint)
  AfxSig_vMINMAX,   // void (MINMAXINFO*)
  AfxSig_vwWb,      // void (UINT, CWnd*, BOOL)
  AfxSig_vbw,       // void (BOOL, UINT)
  AfxSig_bb,        // BOOL (BOOL)
  AfxSig_vwww,      // void (UINT, UINT, UINT)
  AfxSig_vW,        // void (CWnd*)
  AfxSig_bWww,      // BOOL (CWnd*, UINT, UINT)
  AfxSig_lp,        // LRESULT (CPoint)
  AfxSig_vwr,       // void (UINT, LPRECT)
  AfxSig_vWp,       // void (CWnd*, CPoint)
  AfxSig_vb,        // void (BOOL)
  AfxSig_vbh,       // void (BOOL, DWORD)
  AfxSig_bwl,       // BOOL (UINT, DWORD_PTR)
  AfxSig_bv,        // BOOL ()
  AfxSig_vPOS,      // void (WINDOWPOS*)
  AfxSig_vwl,       // void (UINT, LPARAM)
  AfxSig_vCALC,     // void (BOOL, NCCALCSIZE_PARAMS*)
  AfxSig_wv,        // UINT ()
  AfxSig_viSS,      // void (int, LPSTYLESTRUCT)
  AfxSig_iWww,      // int (CWnd*, UINT, UINT)
  AfxSig_hDWw,      // HBRUSH (CDC*, CWnd*, UINT)
  AfxSig_vDRAW,     // void (int, LPDRAWITEMSTRUCT)
  AfxSig_vMEASURE,  // void (int, LPMEASUREITEMSTRUCT)
  AfxSig_hDw,       // reflected: HBRUSH (CDC*, UINT)
  AfxSig_vDRAWr,    // reflected: void (LPDRAWITEMSTRUCT)
  AfxSig_vMEASUREr, // reflected: void (LPMEASUREITEMSTRUCT)
  AfxSig_cmd,       // command: void ()
  AfxSig_cmdEx,     // command: BOOL () (FALSE lets the parent handle it too)
  AfxSig_cmdRange,  // command range: void (UINT)
  AfxSig_cmdUI,     // void (CCmdUI*)
  AfxSig_notify,    // void (NMHDR*, LRESULT*)
  AfxSig_notifyEx,  // BOOL (NMHDR*, LRESULT*)
  AfxSig_notifyRange,  // void (UINT, NMHDR*, LRESULT*)
  AfxSig_cmdExId,   // command: BOOL (UINT) (FALSE routes on)
  AfxSig_cmdUIRange,  // update of a range: void (CCmdUI*)
  AfxSig_vbWW,      // void (BOOL, CWnd*, CWnd*)
  AfxSig_vMwb,      // void (CMenu*, UINT, BOOL)
  AfxSig_vwwh,      // void (UINT, UINT, HMENU)
  AfxSig_vwwW,      // void (UINT, UINT, CScrollBar*)
  AfxSig_lwwM,      // LRESULT (UINT, UINT, CMenu*)
  AfxSig_vh,        // void (HANDLE)
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;    // window message, WM_COMMAND/WM_NOTIFY, or a reflected one
  UINT nCode;       // command or notification code
  UINT nID;         // first control id
  UINT nLastID;     // last control id of a range
  UINT nSig;        // AfxSig
  AFX_PMSG pfn;
  const UINT* pRegisteredMessage;  // ON_REGISTERED_MESSAGE: the number once known
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Typed member pointers checked at compile time, then kept untyped in the table.
namespace jxmsg {
typedef void (CCmdTarget::*vv)();
typedef LRESULT (CCmdTarget::*lwl)(WPARAM, LPARAM);
typedef int (CCmdTarget::*is)(LPCREATESTRUCT);
typedef BOOL (CCmdTarget::*bD)(CDC*);
typedef void (CCmdTarget::*vwii)(UINT, int, int);
typedef void (CCmdTarget::*vii)(int, int);
typedef void (CCmdTarget::*vt)(UINT_PTR);
typedef void (CCmdTarget::*vwp)(UINT, CPoint);
typedef BOOL (CCmdTarget::*bwsp)(UINT, short, CPoint);
typedef void (CCmdTarget::*vMINMAX)(MINMAXINFO*);
typedef void (CCmdTarget::*vwWb)(UINT, CWnd*, BOOL);
typedef void (CCmdTarget::*vbw)(BOOL, UINT);
typedef BOOL (CCmdTarget::*bb)(BOOL);
typedef void (CCmdTarget::*vwww)(UINT, UINT, UINT);
typedef void (CCmdTarget::*vW)(CWnd*);
typedef BOOL (CCmdTarget::*bWww)(CWnd*, UINT, UINT);
typedef LRESULT (CCmdTarget::*lp)(CPoint);
typedef void (CCmdTarget::*vwr)(UINT, LPRECT);
typedef void (CCmdTarget::*vWp)(CWnd*, CPoint);
typedef void (CCmdTarget::*vb)(BOOL);
typedef void (CCmdTarget::*vbh)(BOOL, DWORD);
typedef BOOL (CCmdTarget::*bwl)(UINT, DWORD_PTR);
typedef BOOL (CCmdTarget::*bv)();
typedef void (CCmdTarget::*vPOS)(WINDOWPOS*);
typedef void (CCmdTarget::*vwl)(UINT, LPARAM);
typedef void (CCmdTarget::*vCALC)(BOOL, NCCALCSIZE_PARAMS*);
typedef UINT (CCmdTarget::*wv)();
typedef void (CCmdTarget::*viSS)(int, STYLESTRUCT*);
typedef int (CCmdTarget::*iWww)(CWnd*, UINT, UINT);
typedef HBRUSH (CCmdTarget::*hDWw)(CDC*, CWnd*, UINT);
typedef void (CCmdTarget::*vDRAW)(int, LPDRAWITEMSTRUCT);
typedef void (CCmdTarget::*vMEASURE)(int, LPMEASUREITEMSTRUCT);
typedef HBRUSH (CCmdTarget::*hDw)(CDC*, UINT);
typedef void (CCmdTarget::*vDRAWr)(LPDRAWITEMSTRUCT);
typedef void (CCmdTarget::*vMEASUREr)(LPMEASUREITEMSTRUCT);
typedef void (CCmdTarget::*cmdRange)(UINT);
typedef void (CCmdTarget::*cmdUI)(CCmdUI*);
typedef void (CCmdTarget::*notify)(NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*notifyEx)(NMHDR*, LRESULT*);
typedef void (CCmdTarget::*notifyRange)(UINT, NMHDR*, LRESULT*);
typedef BOOL (CCmdTarget::*cmdExId)(UINT);
typedef void (CCmdTarget::*vbWW)(BOOL, CWnd*, CWnd*);
typedef void (CCmdTarget::*vMwb)(CMenu*, UINT, BOOL);
typedef void (CCmdTarget::*vwwh)(UINT, UINT, HMENU);
typedef void (CCmdTarget::*vwwW)(UINT, UINT, CScrollBar*);
typedef LRESULT (CCmdTarget::*lwwM)(UINT, UINT, CMenu*);
typedef void (CCmdTarget::*vh)(HANDLE);
}  // namespace jxmsg

// The table keeps every handler as one untyped member pointer; the dispatcher
// casts it back to the type its signature names, which is a defined round trip.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class To, class From>
inline To JxMemberCast(From f) {
  return reinterpret_cast<To>(f);
}
#pragma GCC diagnostic pop

#define JX_PMSG(sig, fn) JxMemberCast<AFX_PMSG>(static_cast<jxmsg::sig>(&ThisClass::fn))
#define JX_MSG_ENTRY(msg, sig, fn) {msg, 0, 0, 0, AfxSig_##sig, JX_PMSG(sig, fn), nullptr},

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;  \
                                                     \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass;                                                     \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                               \
  {0, 0, 0, 0, AfxSig_end, nullptr, nullptr}                                            \
  }                                                                                     \
  ;                                                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries}; \
  return &messageMap;                                                                   \
  }

// ---------------------------------------------------------------- window messages
#define ON_WM_CREATE() JX_MSG_ENTRY(WM_CREATE, is, OnCreate)
#define ON_WM_DESTROY() JX_MSG_ENTRY(WM_DESTROY, vv, OnDestroy)
#define ON_WM_NCDESTROY() JX_MSG_ENTRY(WM_NCDESTROY, vv, OnNcDestroy)
#define ON_WM_CLOSE() JX_MSG_ENTRY(WM_CLOSE, vv, OnClose)
#define ON_WM_PAINT() JX_MSG_ENTRY(WM_PAINT, vv, OnPaint)
#define ON_WM_NCPAINT() JX_MSG_ENTRY(WM_NCPAINT, vv, OnNcPaint)
#define ON_WM_ERASEBKGND() JX_MSG_ENTRY(WM_ERASEBKGND, bD, OnEraseBkgnd)
#define ON_WM_SIZE() JX_MSG_ENTRY(WM_SIZE, vwii, OnSize)
#define ON_WM_MOVE() JX_MSG_ENTRY(WM_MOVE, vii, OnMove)
#define ON_WM_TIMER() JX_MSG_ENTRY(WM_TIMER, vt, OnTimer)
#define ON_WM_MOUSEMOVE() JX_MSG_ENTRY(WM_MOUSEMOVE, vwp, OnMouseMove)
#define ON_WM_LBUTTONDOWN() JX_MSG_ENTRY(WM_LBUTTONDOWN, vwp, OnLButtonDown)
#define ON_WM_LBUTTONUP() JX_MSG_ENTRY(WM_LBUTTONUP, vwp, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() JX_MSG_ENTRY(WM_LBUTTONDBLCLK, vwp, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() JX_MSG_ENTRY(WM_RBUTTONDOWN, vwp, OnRButtonDown)
#define ON_WM_RBUTTONUP() JX_MSG_ENTRY(WM_RBUTTONUP, vwp, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() JX_MSG_ENTRY(WM_MBUTTONDOWN, vwp, OnMButtonDown)
#define ON_WM_MBUTTONUP() JX_MSG_ENTRY(WM_MBUTTONUP, vwp, OnMButtonUp)
#define ON_WM_NCLBUTTONDOWN() JX_MSG_ENTRY(WM_NCLBUTTONDOWN, vwp, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() JX_MSG_ENTRY(WM_NCLBUTTONUP, vwp, OnNcLButtonUp)
#define ON_WM_NCMOUSEMOVE() JX_MSG_ENTRY(WM_NCMOUSEMOVE, vwp, OnNcMouseMove)
#define ON_WM_MOUSEWHEEL() JX_MSG_ENTRY(WM_MOUSEWHEEL, bwsp, OnMouseWheel)
#define ON_WM_GETMINMAXINFO() JX_MSG_ENTRY(WM_GETMINMAXINFO, vMINMAX, OnGetMinMaxInfo)
#define ON_WM_ACTIVATE() JX_MSG_ENTRY(WM_ACTIVATE, vwWb, OnActivate)
#define ON_WM_SHOWWINDOW() JX_MSG_ENTRY(WM_SHOWWINDOW, vbw, OnShowWindow)
#define ON_WM_NCACTIVATE() JX_MSG_ENTRY(WM_NCACTIVATE, bb, OnNcActivate)
#define ON_WM_KEYDOWN() JX_MSG_ENTRY(WM_KEYDOWN, vwww, OnKeyDown)
#define ON_WM_KEYUP() JX_MSG_ENTRY(WM_KEYUP, vwww, OnKeyUp)
#define ON_WM_CHAR() JX_MSG_ENTRY(WM_CHAR, vwww, OnChar)
#define ON_WM_SYSKEYDOWN() JX_MSG_ENTRY(WM_SYSKEYDOWN, vwww, OnSysKeyDown)
#define ON_WM_SETFOCUS() JX_MSG_ENTRY(WM_SETFOCUS, vW, OnSetFocus)
#define ON_WM_KILLFOCUS() JX_MSG_ENTRY(WM_KILLFOCUS, vW, OnKillFocus)
#define ON_WM_CAPTURECHANGED() JX_MSG_ENTRY(WM_CAPTURECHANGED, vW, OnCaptureChanged)
#define ON_WM_SETCURSOR() JX_MSG_ENTRY(WM_SETCURSOR, bWww, OnSetCursor)
#define ON_WM_NCHITTEST() JX_MSG_ENTRY(WM_NCHITTEST, lp, OnNcHitTest)
#define ON_WM_SIZING() JX_MSG_ENTRY(WM_SIZING, vwr, OnSizing)
#define ON_WM_MOVING() JX_MSG_ENTRY(WM_MOVING, vwr, OnMoving)
#define ON_WM_CONTEXTMENU() JX_MSG_ENTRY(WM_CONTEXTMENU, vWp, OnContextMenu)
#define ON_WM_ENABLE() JX_MSG_ENTRY(WM_ENABLE, vb, OnEnable)
#define ON_WM_ENDSESSION() JX_MSG_ENTRY(WM_ENDSESSION, vb, OnEndSession)
#define ON_WM_ACTIVATEAPP() JX_MSG_ENTRY(WM_ACTIVATEAPP, vbh, OnActivateApp)
#define ON_WM_DEVICECHANGE() JX_MSG_ENTRY(WM_DEVICECHANGE, bwl, OnDeviceChange)
#define ON_WM_QUERYENDSESSION() JX_MSG_ENTRY(WM_QUERYENDSESSION, bv, OnQueryEndSession)
#define ON_WM_WINDOWPOSCHANGING() JX_MSG_ENTRY(WM_WINDOWPOSCHANGING, vPOS, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() JX_MSG_ENTRY(WM_WINDOWPOSCHANGED, vPOS, OnWindowPosChanged)
#define ON_WM_SYSCOMMAND() JX_MSG_ENTRY(WM_SYSCOMMAND, vwl, OnSysCommand)
#define ON_WM_NCCALCSIZE() JX_MSG_ENTRY(WM_NCCALCSIZE, vCALC, OnNcCalcSize)
#define ON_WM_GETDLGCODE() JX_MSG_ENTRY(WM_GETDLGCODE, wv, OnGetDlgCode)
#define ON_WM_STYLECHANGED() JX_MSG_ENTRY(WM_STYLECHANGED, viSS, OnStyleChanged)
#define ON_WM_MOUSEACTIVATE() JX_MSG_ENTRY(WM_MOUSEACTIVATE, iWww, OnMouseActivate)
#define ON_WM_EXITSIZEMOVE() JX_MSG_ENTRY(WM_EXITSIZEMOVE, vv, OnExitSizeMove)
#define ON_WM_ENTERSIZEMOVE() JX_MSG_ENTRY(WM_ENTERSIZEMOVE, vv, OnEnterSizeMove)
#define ON_WM_CANCELMODE() JX_MSG_ENTRY(WM_CANCELMODE, vv, OnCancelMode)
#define ON_WM_MOUSELEAVE() JX_MSG_ENTRY(WM_MOUSELEAVE, vv, OnMouseLeave)
// All WM_CTLCOLOR* messages come to one handler with the kind (CTLCOLOR_*).
#define ON_WM_CTLCOLOR() JX_MSG_ENTRY(WM_CTLCOLOR, hDWw, OnCtlColor)
#define ON_WM_DRAWITEM() JX_MSG_ENTRY(WM_DRAWITEM, vDRAW, OnDrawItem)
#define ON_WM_MEASUREITEM() JX_MSG_ENTRY(WM_MEASUREITEM, vMEASURE, OnMeasureItem)
#define ON_WM_NCLBUTTONDBLCLK() JX_MSG_ENTRY(WM_NCLBUTTONDBLCLK, vwp, OnNcLButtonDblClk)
#define ON_WM_RBUTTONDBLCLK() JX_MSG_ENTRY(WM_RBUTTONDBLCLK, vwp, OnRButtonDblClk)
#define ON_WM_CHILDACTIVATE() JX_MSG_ENTRY(WM_CHILDACTIVATE, vv, OnChildActivate)
#define ON_WM_SYSCOLORCHANGE() JX_MSG_ENTRY(WM_SYSCOLORCHANGE, vv, OnSysColorChange)
// WM_MDIACTIVATE: whether this window becomes active, the one that does and
// the one that stops being active.
#define ON_WM_MDIACTIVATE() JX_MSG_ENTRY(WM_MDIACTIVATE, vbWW, OnMDIActivate)
#define ON_WM_INITMENUPOPUP() JX_MSG_ENTRY(WM_INITMENUPOPUP, vMwb, OnInitMenuPopup)
#define ON_WM_MENUSELECT() JX_MSG_ENTRY(WM_MENUSELECT, vwwh, OnMenuSelect)
#define ON_WM_MENUCHAR() JX_MSG_ENTRY(WM_MENUCHAR, lwwM, OnMenuChar)
#define ON_WM_HSCROLL() JX_MSG_ENTRY(WM_HSCROLL, vwwW, OnHScroll)
#define ON_WM_VSCROLL() JX_MSG_ENTRY(WM_VSCROLL, vwwW, OnVScroll)
#define ON_WM_DROPFILES() JX_MSG_ENTRY(WM_DROPFILES, vh, OnDropFiles)

#define ON_MESSAGE(message, memberFxn) JX_MSG_ENTRY(message, lwl, memberFxn)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000, 0, 0, 0, AfxSig_lwl, JX_PMSG(lwl, memberFxn), &(nMessageVariable)},

// ---------------------------------------------------------------- commands and notifications
#define ON_COMMAND(id, memberFxn) {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_cmd, JX_PMSG(vv, memberFxn), nullptr},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_cmdRange, JX_PMSG(cmdRange, memberFxn), nullptr},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_cmdUI, JX_PMSG(cmdUI, memberFxn), nullptr},
// The handler gets the id and answers whether it handled it (FALSE routes on).
#define ON_COMMAND_EX(id, memberFxn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_cmdExId, JX_PMSG(cmdExId, memberFxn), nullptr},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_cmdExId, JX_PMSG(cmdExId, memberFxn), nullptr},
// One update handler for a range of ids; it reads the id from the CCmdUI.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_cmdUIRange, JX_PMSG(cmdUI, memberFxn), nullptr},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_cmd, JX_PMSG(vv, memberFxn), nullptr},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_cmdRange, JX_PMSG(cmdRange, memberFxn), nullptr},
// Button notifications (numbers of BN_CLICKED, BN_DOUBLECLICKED).
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_notify, JX_PMSG(notify, memberFxn), nullptr},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  {WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), AfxSig_notifyRange, JX_PMSG(notifyRange, memberFxn), nullptr},

// ---------------------------------------------------------------- reflected to the child
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, AfxSig_cmd, JX_PMSG(vv, memberFxn), nullptr},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, AfxSig_cmdEx, JX_PMSG(bv, memberFxn), nullptr},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0, AfxSig_notify, JX_PMSG(notify, memberFxn), nullptr},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0, AfxSig_notifyEx, JX_PMSG(notifyEx, memberFxn), nullptr},
#define ON_WM_CTLCOLOR_REFLECT() JX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, hDw, CtlColor)
#define ON_WM_DRAWITEM_REFLECT() JX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, vDRAWr, DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() JX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, vMEASUREr, MeasureItem)
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(0, memberFxn)

// WM_CTLCOLOR kinds (message minus WM_CTLCOLORMSGBOX).
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;
