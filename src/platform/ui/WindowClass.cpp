// Window classes: registration by name or atom, class longs, and the window
// table's shared lookups.
#include "platform/ui/UiInternal.h"
#include "platform/ui/Controls.h"

#include "platform/win/Handles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace jxui {

// Holds the one State that windows, classes, activation, focus and capture share. The lookups
// below take no lock themselves, so their callers hold LockState() around the call and for as long
// as they use the result.
State& S() {
  static State* state = new State;  // outlives every static destructor that might still touch windows
  return *state;
}

// The raw pointer is good only while the lock is held and the entry stays in the table. Code that
// sends a message in between looks the window up again by its handle.
Window* Find(HWND hwnd) {
  auto& s = S();
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == s.windows.end() ? nullptr : it->second.get();
}

// Same lookup as Find, but the caller gets a share in the ownership, so the Window object outlives
// the removal of its table entry.
std::shared_ptr<Window> FindShared(HWND hwnd) {
  auto& s = S();
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == s.windows.end() ? nullptr : it->second;
}

// Decided by the parent, not by style bits, so an owned popup whose parent is the desktop is
// top-level too. The desktop itself and null are not.
bool IsTopLevel(const Window* w) { return w && w->parent == S().desktop && w->hwnd != S().desktop; }

// Returns `w` itself if it is already top-level, and null for the desktop or when a parent is no
// longer in the table.
Window* TopLevelOf(Window* w) {
  while (w && !IsTopLevel(w)) {
    if (IsDesktop(w->hwnd)) return nullptr;
    w = Find(w->parent);
  }
  return w;
}

// One hidden ancestor hides the window. The walk has to arrive at the desktop: a chain that breaks
// off at an unknown parent counts as not visible.
bool IsVisibleChain(const Window* w) {
  while (w && !IsDesktop(w->hwnd)) {
    if (!(w->style & WS_VISIBLE)) return false;
    w = Find(w->parent);
  }
  return w != nullptr;
}

// A rect is relative to the parent's client area, and a client rect to its own window's corner, so
// each step adds both. A child at left 10, in a window at 100 whose client starts at 4, lies at 10
// + 4 + 100 = 114.
POINT WindowOriginOnScreen(const Window* w) {
  POINT p{0, 0};
  while (w && !IsDesktop(w->hwnd)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    const Window* parent = Find(w->parent);
    if (parent && !IsDesktop(parent->hwnd)) {
      p.x += parent->client.left;
      p.y += parent->client.top;
    }
    w = parent;
  }
  return p;
}

// Like WindowOriginOnScreen but stopping at the top-level window, whose client offset counts and
// whose own position does not. The child at 10 with a client offset of 4 gives 14, and a top-level
// window gives 0,0.
POINT WindowOriginInTop(const Window* w) {
  POINT p{0, 0};
  while (w && !IsTopLevel(w) && !IsDesktop(w->hwnd)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    const Window* parent = Find(w->parent);
    if (parent) {
      p.x += parent->client.left;
      p.y += parent->client.top;
    }
    w = parent;
  }
  return p;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  // tolower is undefined for negative values other than EOF, so a signed char has to pass through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::shared_ptr<WndClass> FindClass(LPCTSTR name) {
  if (!name) return nullptr;
  auto& s = S();
  // The control classes come into being with the first look-up of any class
  // (callers hold the state lock, so one thread does it).
  static bool controlsRegistered = false;
  if (!controlsRegistered) {
    // Set before the call, so that a lookup made during registration does not start it again.
    controlsRegistered = true;
    JxRegisterControlClasses();
  }
  // A small integer in place of a pointer is an atom. It must be sorted out before Lower reads the
  // name as a string.
  if (IS_INTRESOURCE(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (auto& c : s.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  std::string key = Lower(name);
  std::shared_ptr<WndClass> systemMatch;
  for (auto& c : s.classes) {
    if (Lower(c->name) != key) continue;
    // An application's class wins over a system class of the same name wherever it stands in the
    // list. The system one is only kept as the fallback.
    if (!c->system) return c;
    if (!systemMatch) systemMatch = c;
  }
  return systemMatch;
}

}  // namespace jxui


ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // A negative extra size would turn into a huge one in the size_t cast below.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto lock = jxui::LockState();
  // Only an application class blocks the name. Registering over a system class succeeds, and
  // FindClass then prefers the new one until it is unregistered.
  if (auto existing = jxui::FindClass(wc->lpszClassName); existing && !existing->system) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<jxui::WndClass>();
  auto& s = jxui::S();
  cls->atom = s.nextAtom++;
  // A class given by integer still needs a text name for GetClassName, so 50 is stored as "#50".
  if (IS_INTRESOURCE(wc->lpszClassName))
    cls->name = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(wc->lpszClassName));
  else
    cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->iconSmall = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  // The menu name is kept as the caller's pointer, unlike the class name, which is copied. It must
  // stay valid as long as the class can be queried.
  cls->menuName = wc->lpszMenuName;
  cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  s.classes.push_back(cls);
  return cls->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zero-initialised, so the small icon that WNDCLASS lacks is null. The remaining checks are left
  // to RegisterClassEx.
  WNDCLASSEX ex{};
  ex.cbSize = sizeof(ex);
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassEx(&ex);
}

// The instance is ignored, as class names are not kept apart by module. System classes are refused
// with the same error as unknown names.
BOOL UnregisterClass(LPCTSTR className, HINSTANCE) {
  auto lock = jxui::LockState();
  auto cls = jxui::FindClass(className);
  if (!cls || cls->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (cls->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& v = jxui::S().classes;
  v.erase(std::remove(v.begin(), v.end(), cls), v.end());
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, LPCTSTR className, LPWNDCLASSEX out) {
  auto lock = jxui::LockState();
  auto cls = jxui::FindClass(className);
  if (!cls || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  out->style = cls->style;
  out->lpfnWndProc = cls->proc;
  out->cbClsExtra = cls->clsExtra;
  out->cbWndExtra = cls->wndExtra;
  out->hInstance = cls->instance;
  out->hIcon = cls->icon;
  out->hIconSm = cls->iconSmall;
  out->hCursor = cls->cursor;
  out->hbrBackground = cls->background;
  out->lpszMenuName = cls->menuName;
  // Points into the class's own string, so it is good only while the class exists. GetClassInfo
  // hands on the same pointer.
  out->lpszClassName = cls->name.c_str();
  // The atom doubles as the non-zero success value.
  return cls->atom;
}

BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, LPWNDCLASS out) {
  WNDCLASSEX ex{};
  if (!out || !GetClassInfoEx(instance, className, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

int GetClassName(HWND hwnd, LPTSTR buffer, int size) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !buffer || size <= 0) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One place is kept for the terminator, and the count returned leaves it out: "Button" with size
  // 4 gives "But" and 3.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  jxui::WndClass& c = *w->cls;
  if (index >= 0) {
    // The whole pointer-sized value has to fit. With 8-byte values and 16 extra bytes, offset 8 is
    // the last one accepted.
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    ULONG_PTR v;
    // Copied bytewise because the offset need not be aligned.
    std::memcpy(&v, c.extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.menuName);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSmall);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // GetClassLongPtr takes the state lock again on this thread, so the lock has to be recursive. It
  // also sets the error for an index out of range, which is why the check below just returns.
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  jxui::WndClass& c = *w->cls;
  if (index >= 0) {
    if (static_cast<size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) return 0;
    std::memcpy(c.extra.data() + index, &value, sizeof value);
    return old;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c.iconSmall = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    // The menu name, module, extra sizes and atom can be read but not set here.
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}

// Cuts the value to 32 bits. Where pointers are wider, handles and procedures need the Ptr form.
DWORD GetClassLong(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtr(hwnd, index)); }
DWORD SetClassLong(HWND hwnd, int index, LONG value) {
  return static_cast<DWORD>(SetClassLongPtr(hwnd, index, value));
}
