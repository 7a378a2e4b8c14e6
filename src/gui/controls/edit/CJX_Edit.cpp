#include "gui/controls/edit/CJX_Edit.h"

#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "platform/mfc/GdiObjects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

IMPLEMENT_DYNAMIC(CJX_Edit, CEdit)

namespace {

constexpr size_t kFormatMax = 19;

bool Bounded(float bound) { return bound != JXE_NO_BOUND; }

// "%lf" / "%f" reading: false when no number could be read.
bool ReadDouble(const std::string& text, double* out) { return std::sscanf(text.c_str(), "%lf", out) == 1; }

}  // namespace

CJX_Edit::CJX_Edit(CJX_UniButton* button, uint32_t flags, uint32_t extendedFlags)
    : m_nFlags(flags),
      m_nExtendedFlags(extendedFlags),
      m_pButton(button),
      m_crStaticText(GetSysColor(COLOR_BTNTEXT)),
      m_crStaticBackground(GetSysColor(COLOR_BTNFACE)),
      m_blit(DefaultSkinBlitParams()) {
  m_bLikeStatic = (flags & JXE_LIKE_STATIC) != 0;
}

CJX_Edit::~CJX_Edit() {
  FreeBrushes();
  if (m_hFont) DeleteObject(m_hFont);
}

void CJX_Edit::FreeBrushes() {
  if (m_hBackgroundBrush) DeleteObject(m_hBackgroundBrush);
  if (m_hStaticBrush) DeleteObject(m_hStaticBrush);
  m_hBackgroundBrush = m_hStaticBrush = nullptr;
}

// ---------------------------------------------------------------- configuration

bool CJX_Edit::ApplyControlTemplate(CWnd* dialog, int id, const CJXEditTemplate* t) {
  if (!dialog || !t) return false;
  const DWORD o = t->dwOptions;
  if (o & JXE_OPT_SUBCLASS) {
    if (!::GetDlgItem(dialog->GetSafeHwnd(), id) || !SubclassDlgItem(static_cast<UINT>(id), dialog)) return false;
  }
  if (o & JXE_OPT_CREATE) return false;  // the record carries no window rectangle for this class
  if (o & JXE_OPT_NONCLIENTEDGE) SetNonClientEdge(t->rcNonClientEdge);
  if (o & JXE_OPT_CUSTOMCOLORS) SetColors(t->crBackground, t->crText, t->crDialog, CLR_INVALID);
  if (o & JXE_OPT_BACKGROUND) {
    const RECT& src = t->bpBackground.rcSource;
    bool whole = src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0;
    SetBackground(1, t->pBackgroundDib, whole ? nullptr : &src, &t->bpBackground);
  }
  if (o & JXE_OPT_BORDERINDENT) SetBorderIndent(t->rcBorder);
  if (o & JXE_OPT_FONTINDIRECT) SetFontIndirect(&t->lfFont);
  return true;
}

void CJX_Edit::Init(float step, float maximum, float minimum, uint32_t flags, CFont* font, uint32_t extendedFlags) {
  SetFlags(flags, extendedFlags);
  m_fStep = step;
  m_fMax = maximum;
  m_fMin = minimum;
  if (font && GetSafeHwnd()) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
}

void CJX_Edit::SetFlags(uint32_t flags, uint32_t extendedFlags) {
  m_nFlags = (extendedFlags & JXE_XFLG_ADDFLAGS) ? (m_nFlags | flags) : flags;
  m_nExtendedFlags = extendedFlags;
  if (m_nFlags & JXE_LIKE_STATIC) m_bLikeStatic = true;
  if (m_nFlags & JXE_DONT_HANDLE_UP_DOWN) m_nHandledKeys &= ~(JXE_KEY_UP | JXE_KEY_DOWN);
  UpdateFrameState();
}

float CJX_Edit::GetCurrentStep() const {
  if (GetKeyState(VK_CONTROL) < 0) return m_fStep * static_cast<float>(m_nBigStep);
  if (GetKeyState(VK_SHIFT) < 0 && !(m_nFlags & JXE_DONT_HANDLE_SHIFT))
    return m_fStep / static_cast<float>(m_nFineStep ? m_nFineStep : 1);
  return m_fStep;
}

int CJX_Edit::SetNumberFormat(const char* format) {
  m_strFormat = format ? format : "";
  if (m_strFormat.size() > kFormatMax) m_strFormat.resize(kFormatMax);  // longer formats are cut
  return static_cast<int>(m_strFormat.size()) + 1;
}

std::string CJX_Edit::Format(double value) const {
  char buffer[128];
  // The format takes one double; an unusable one shows the value plainly.
  int n = std::snprintf(buffer, sizeof(buffer), m_strFormat.c_str(), value);
  if (n < 0) std::snprintf(buffer, sizeof(buffer), "%g", value);
  return buffer;
}

void CJX_Edit::SetFontIndirect(const LOGFONT* font) {
  if (!font) return;
  HFONT f = CreateFontIndirect(font);
  if (!f) return;
  if (GetSafeHwnd()) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = f;
}

bool CJX_Edit::SetDefaultGuiFont() {
  HGDIOBJ f = GetStockObject(DEFAULT_GUI_FONT);
  if (!f || !GetSafeHwnd()) return false;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  return true;
}

void CJX_Edit::SetColors(COLORREF background, COLORREF text, COLORREF staticBackground, COLORREF staticText) {
  m_crBackground = background;
  m_bCustomTextColor = background != CLR_INVALID;
  m_crText = text;
  if (staticBackground != CLR_INVALID) m_crStaticBackground = staticBackground;
  if (staticText != CLR_INVALID) m_crStaticText = staticText;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

bool CJX_Edit::SetBackground(int part, const CJX_DIB* source, const RECT* rect, const JXSkinBlitParams* blit) {
  if (!source || source->IsEmpty()) return false;
  if (rect && (rect->left < 0 || rect->top < 0 || rect->right > source->GetWidth() || rect->bottom > source->GetHeight()))
    return false;
  if (blit) m_blit = *blit;
  if (part != 1) return false;
  RECT whole{0, 0, source->GetWidth(), source->GetHeight()};
  if (!m_background.CreateFromRect(source, rect ? rect : &whole)) return false;
  if ((m_nFlags & JXE_BITMAPSIZE) && GetSafeHwnd())
    ::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, m_background.GetWidth(), m_background.GetHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

RECT CJX_Edit::SetNonClientEdge(const RECT& edge) {
  RECT previous = m_rcNonClientEdge;
  m_rcNonClientEdge = edge;
  if (HWND h = GetSafeHwnd()) {
    LONG_PTR ex = ::GetWindowLongPtr(h, GWL_EXSTYLE);
    const LONG_PTR drop = WS_EX_CLIENTEDGE | 0x00800000;
    if (ex & drop) {
      ::SetWindowLongPtr(h, GWL_EXSTYLE, ex & ~drop);
      ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (!EqualRect(&previous, &edge)) {
      ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  return previous;
}

void CJX_Edit::UpdateFrameState() {
  if (!m_bLikeStatic) return;
  bool show = (m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT) || m_nActive;
  bool shown = (m_nRuntime & JXE_RUNTIME_HAS_EDITFRAME) != 0;
  if (show == shown) return;
  if (show) m_nRuntime |= JXE_RUNTIME_HAS_EDITFRAME;
  else m_nRuntime &= ~JXE_RUNTIME_HAS_EDITFRAME;
  if (HWND h = GetSafeHwnd()) {
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::InvalidateRect(h, nullptr, TRUE);
  }
}

// ---------------------------------------------------------------- values and texts

double CJX_Edit::ClampValue(double value) const {
  if (Bounded(m_fMin) && value < m_fMin) value = m_fMin;
  if (Bounded(m_fMax) && value > m_fMax) value = m_fMax;
  return value;
}

void CJX_Edit::SetText(const char* text) {
  if (!GetSafeHwnd()) return;
  m_bSettingText = true;
  SetWindowText(text ? text : "");
  m_bSettingText = false;
}

std::string CJX_Edit::GetTextString() const {
  if (!GetSafeHwnd()) return {};
  int len = ::GetWindowTextLength(GetSafeHwnd());
  std::string text(static_cast<size_t>(len) + 1, '\0');
  ::GetWindowText(GetSafeHwnd(), text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  return text;
}

void CJX_Edit::SetValueEx(double value, const char* text, bool notify) {
  std::string shown;
  if ((m_bLikeStatic && m_nActive) || !text) {
    shown = Format(value);
  } else {
    m_strLastExplicit = text;
    shown = text;
  }
  if (GetSafeHwnd()) SetText(shown.c_str());
  if (value != m_dValue) {
    m_dValue = value;
    if (notify) NotifyChange();
  }
}

void CJX_Edit::SetValue(float value, int, int) { SetValueEx(value, nullptr, false); }

double CJX_Edit::GetNumericValue() {
  std::string text = GetTextString();
  if (!m_strLastExplicit.empty() && m_strLastExplicit == text) return static_cast<float>(m_dValue);
  float f = 0.0f;
  double v = std::sscanf(text.c_str(), "%f", &f) == 1 ? f : m_dValue;
  return static_cast<float>(ClampValue(v));
}

void CJX_Edit::ApplyTextValue() {
  std::string text = GetTextString();
  if (text == m_strLastExplicit) return;
  double v = m_dValue;
  bool read = ReadDouble(text, &v);
  double clamped = ClampValue(v);
  bool rewrite = !read || clamped != v;
  if (clamped != m_dValue) {
    m_dValue = clamped;
    if (!(m_nFlags & JXE_HIGH_PRECISION)) rewrite = true;
  }
  if (rewrite) SetText(Format(m_dValue).c_str());
}

std::string CJX_Edit::StepUp(const std::string& text, int mode) {
  double v = ClampValue(std::atof(text.c_str()));
  if (mode & JXE_STEP_SINGLE) v += GetCurrentStep();
  else if (mode & JXE_STEP_BIG) v += static_cast<double>(m_fStep) * m_nBigStep;
  else v = 0.0;
  if (Bounded(m_fMax) && v > m_fMax) v = m_fMax;
  m_dValue = v;
  return Format(v);
}

std::string CJX_Edit::StepDown(const std::string& text, int mode) {
  double v = ClampValue(std::atof(text.c_str()));
  if (mode & JXE_STEP_SINGLE) v -= GetCurrentStep();
  else if (mode & JXE_STEP_BIG) v -= static_cast<double>(m_fStep) * m_nBigStep;
  else v = 0.0;
  if (Bounded(m_fMin) && v < m_fMin) v = m_fMin;
  m_dValue = v;
  return Format(v);
}

// ---------------------------------------------------------------- notifications

void CJX_Edit::NotifyChange() {
  if ((m_nFlags & JXE_USE_TIMER_FOR_UPDATES) && GetSafeHwnd()) {
    if (m_nUpdateTimer) ::KillTimer(GetSafeHwnd(), m_nUpdateTimer);
    m_nUpdateTimer = ::SetTimer(GetSafeHwnd(), JXE_UPDATE_TIMER_ID, JXE_UPDATE_TIMER_MS, nullptr);
    return;
  }
  FireValueChanged();
}

void CJX_Edit::FireValueChanged() {
  NotifyLinked(this, 0, 0);
  CJX_Sender sender = Sender();
  FireEditChanged(&sender);
  HWND h = GetSafeHwnd();
  if (!h || (m_nFlags & JXE_DISABLE_MESSAGES)) return;
  HWND parent = ::GetParent(h);
  if (!parent) return;
  int id = ::GetDlgCtrlID(h);
  m_bSendingChange = true;  // the parent hands it back reflected: not a second change
  ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(h));
  if ((m_nFlags & JXE_SEND_KILLFOCUS_ON_CHANGE) && ::IsWindow(h))
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(h));
  m_bSendingChange = false;
}

void CJX_Edit::FireValueCommitted() {
  CJX_Sender sender = Sender();
  FireEditValueCommitted(&sender);
}

// ---------------------------------------------------------------- keys

bool CJX_Edit::HandleKey(UINT vk) {
  const bool numeric = (m_nFlags & JXE_FLOAT_EDIT) != 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  auto bit = [&](uint32_t key) { return (m_nHandledKeys & key) != 0; };
  switch (vk) {
    case VK_RETURN:
    case VK_ESCAPE: {
      bool enter = vk == VK_RETURN;
      if (!bit(enter ? JXE_KEY_ENTER : JXE_KEY_ESCAPE)) return false;
      if (numeric) ApplyTextValue();
      m_nChangeReason = enter ? JXE_REASON_ENTER : JXE_REASON_ESCAPE;
      m_nFlags |= enter ? JXE_ENTER_PRESSED : JXE_ESCAPE_PRESSED;
      if (!(m_nFlags & JXE_NOTIFY_ENTER)) return false;
      if (m_nUpdateTimer) {
        ::KillTimer(GetSafeHwnd(), m_nUpdateTimer);
        m_nUpdateTimer = 0;
      }
      if (m_nFlags & JXE_LOSE_FOCUS_ON_ENTER) ::SetFocus(::GetParent(GetSafeHwnd()));
      NotifyChange();
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT:
      if (!bit(vk == VK_PRIOR ? JXE_KEY_PRIOR : JXE_KEY_NEXT) || !numeric) return false;
      SetText((vk == VK_PRIOR ? StepUp(GetTextString(), JXE_STEP_BIG) : StepDown(GetTextString(), JXE_STEP_BIG)).c_str());
      m_nChangeReason = JXE_REASON_PAGE;
      NotifyChange();
      return true;
    case VK_HOME:
    case VK_END: {
      if (!bit(vk == VK_HOME ? JXE_KEY_HOME : JXE_KEY_END) || !numeric || !ctrl) return false;
      float bound = vk == VK_HOME ? m_fMax : m_fMin;
      if (!Bounded(bound)) return false;
      SetText(Format(bound).c_str());
      m_nChangeReason = JXE_REASON_PAGE;
      NotifyChange();
      return true;
    }
    case VK_UP:
    case VK_DOWN:
      if (!bit(vk == VK_UP ? JXE_KEY_UP : JXE_KEY_DOWN) || !numeric) return false;
      SetText((vk == VK_UP ? StepUp(GetTextString(), JXE_STEP_SINGLE) : StepDown(GetTextString(), JXE_STEP_SINGLE)).c_str());
      if (m_nFlags & JXE_NO_NOTIFY_UP_DOWN) return false;
      m_nChangeReason = vk == VK_UP ? JXE_REASON_UP : JXE_REASON_DOWN;
      NotifyChange();
      return true;
    default:
      return false;
  }
}

BOOL CJX_Edit::PreTranslateMessage(MSG* msg) {
  const uint32_t keyFlags = JXE_FLOAT_EDIT | JXE_STANDARD_EDIT | JXE_NOTIFY_ENTER;
  if (msg && msg->hwnd == GetSafeHwnd() && (m_nFlags & keyFlags)) {
    if (msg->message == WM_KEYDOWN) {
      m_nChangeReason = JXE_REASON_KEY;
      if (HandleKey(static_cast<UINT>(msg->wParam))) return TRUE;
      m_nKeyPreHandled = static_cast<UINT>(msg->wParam);  // the window procedure passes it on as it is
    } else if (msg->message == WM_CHAR && msg->wParam != '\r' && msg->wParam != '\t') {
      m_nChangeReason = JXE_REASON_KEY;
      if ((m_nFlags & JXE_FLOAT_EDIT) && msg->wParam == ',') msg->wParam = '.';
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- messages

LRESULT CJX_Edit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool numeric = (m_nFlags & JXE_FLOAT_EDIT) != 0;
  const uint32_t keyFlags = JXE_FLOAT_EDIT | JXE_STANDARD_EDIT | JXE_NOTIFY_ENTER;
  HWND h = GetSafeHwnd();
  switch (message) {
    case WM_KEYDOWN:
      if (m_nKeyPreHandled) {
        bool same = m_nKeyPreHandled == wParam;
        m_nKeyPreHandled = 0;
        if (same) break;
      }
      if (m_nFlags & keyFlags) {
        m_nChangeReason = JXE_REASON_KEY;
        if (HandleKey(static_cast<UINT>(wParam))) return 0;
      }
      break;
    case WM_CHAR:
      if ((m_nFlags & keyFlags) && wParam != '\r' && wParam != '\t') {
        m_nChangeReason = JXE_REASON_KEY;
        if (numeric && wParam == ',') wParam = '.';
      }
      if (wParam == '\b' && (m_nExtendedFlags & JXE_XFLG_FIXSMEAREDCHARS)) ::InvalidateRect(h, nullptr, TRUE);
      if ((wParam == '\r' || wParam == '\n') && (m_nFlags & JXE_FLG_TEMPEDIT)) {
        DestroyWindow();
        return 0;
      }
      if (wParam == '\r' && (m_nFlags & keyFlags)) return 0;  // handled as a key already
      break;
    case WM_LBUTTONDOWN: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (::GetWindowLongPtr(h, GWL_STYLE) & ES_READONLY) return r;
      if (!(m_nExtendedFlags & JXE_XFLG_SELECTALLONFOCUS) && ::GetCapture() != h) ::SetCapture(h);
      m_bDragging = true;
      m_nActive = 1;
      m_nChangeReason = 0;
      m_ptDragStart = m_ptDragCurrent = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      m_nRuntime |= JXE_RUNTIME_MOUSE_SELECT;
      m_strDragStart = GetTextString();
      if (numeric && m_strDragStart == m_strLastExplicit) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%f", m_dValue);
        m_strDragStart = buffer;
      }
      return r;
    }
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (m_bLikeStatic && !m_bDragging) {
        RECT client;
        ::GetClientRect(h, &client);
        bool over = PtInRect(&client, p) != FALSE;
        if (over && !(m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT)) {
          ::SetCapture(h);
          m_nRuntime |= JXE_RUNTIME_MOUSE_ON_EDIT;
          UpdateFrameState();
        } else if (!over && (m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT) && !m_nActive) {
          m_nRuntime &= ~JXE_RUNTIME_MOUSE_ON_EDIT;
          if (::GetCapture() == h) ::ReleaseCapture();
          UpdateFrameState();
        }
      }
      if (m_bDragging && m_nActive) {
        m_ptDragCurrent = p;
        if (numeric) {
          double base = m_dValue;
          if (!ReadDouble(m_strDragStart, &base)) base = m_dValue;
          base = ClampValue(base);
          int steps = (m_ptDragStart.y - p.y) / 10;  // whole 10-pixel steps, toward zero
          double v = ClampValue(base + static_cast<double>(GetCurrentStep()) * steps);
          m_dValue = v;
          std::string text = Format(v);
          if (text != GetTextString()) {
            m_nRuntime &= ~JXE_RUNTIME_MOUSE_SELECT;
            SetText(text.c_str());
            m_nChangeReason = JXE_REASON_DRAG;
            NotifyChange();
          }
          if (!(m_nRuntime & JXE_RUNTIME_MOUSE_SELECT)) return 0;  // dragging does not select text
        }
      }
      break;
    }
    case WM_LBUTTONUP: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      m_nChangeReason = 0;
      if (m_bDragging) {
        if (!(m_nExtendedFlags & JXE_XFLG_SELECTALLONFOCUS) &&
            !(m_bLikeStatic && (m_nRuntime & JXE_RUNTIME_MOUSE_ON_EDIT)) && ::GetCapture() == h)
          ::ReleaseCapture();
        m_bDragging = false;
        if (::GetFocus() != h) m_nActive = 0;
      }
      if (m_nFlags & JXE_NOTIFY_LBUTTONUP) {
        m_nChangeReason = JXE_REASON_LBUTTONUP;
        NotifyChange();
      }
      return r;
    }
    case WM_MOUSEWHEEL:
    case JXE_MSG_FORWARDED_WHEEL: {
      if (!numeric) {
        if (message == JXE_MSG_FORWARDED_WHEEL) return 0;
        break;
      }
      if (message == JXE_MSG_FORWARDED_WHEEL && !m_nActive) ::SetFocus(h);
      int delta = static_cast<short>(HIWORD(wParam));
      if (message == JXE_MSG_FORWARDED_WHEEL) delta = static_cast<short>(LOWORD(wParam));
      std::string text = GetTextString();
      std::string stepped = delta > 0 ? StepUp(text, JXE_STEP_SINGLE) : StepDown(text, JXE_STEP_SINGLE);
      m_nChangeReason = JXE_REASON_WHEEL;
      SetText(stepped.c_str());
      NotifyChange();
      return 1;
    }
    case WM_SETFOCUS: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      CJX_Sender sender = Sender();
      FireEditSetFocus(&sender);
      m_nActive = 1;
      m_nRuntime |= JXE_RUNTIME_MOUSE_ON_EDIT;
      UpdateFrameState();
      if (numeric) {
        ApplyTextValue();
        SetSel(0, -1);
        FireValueCommitted();
        NotifyChange();
      }
      if (m_nExtendedFlags & JXE_XFLG_SELECTALLONFOCUS) SetSel(0, -1);
      return r;
    }
    case WM_KILLFOCUS: {
      m_nActive = 0;
      m_nRuntime &= ~JXE_RUNTIME_MOUSE_ON_EDIT;
      UpdateFrameState();
      if (numeric) {
        ApplyTextValue();
        SetSel(0, 0);
      }
      if (m_nFlags & JXE_FLG_TEMPEDIT) {
        LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        DestroyWindow();
        return r;
      }
      if (numeric) {
        FireValueCommitted();
        NotifyChange();
      }
      CJX_Sender sender = Sender();
      FireEditKillFocus(&sender);
      break;
    }
    case WM_CAPTURECHANGED:
      if (m_bLikeStatic && reinterpret_cast<HWND>(lParam) != h) {
        m_nRuntime &= ~JXE_RUNTIME_MOUSE_ON_EDIT;
        ::InvalidateRect(h, nullptr, FALSE);
        UpdateFrameState();
      }
      break;
    case WM_TIMER:
      if (wParam == JXE_UPDATE_TIMER_ID && numeric) {
        ::KillTimer(h, wParam);
        m_nUpdateTimer = 0;
        FireValueChanged();
        return 0;
      }
      break;
    case WM_ENABLE: {
      CJX_Sender sender = Sender();
      FireEditEnable(&sender, wParam != 0);
      break;
    }
    case WM_SETTEXT: {
      std::string formatted;
      if (numeric && (m_nExtendedFlags & JXE_XFLG_FORMATSETTEXT) && lParam) {
        std::string in(reinterpret_cast<const char*>(lParam));
        if (in.size() > 511) in.resize(511);
        float f = 0.0f;
        if (std::sscanf(in.c_str(), "%f", &f) == 1) {
          formatted = Format(f);
          lParam = reinterpret_cast<LPARAM>(formatted.c_str());
        }
      }
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (numeric) FireValueCommitted();
      return r;
    }
    case WM_ERASEBKGND: {
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if ((m_nFlags & JXE_ERASE_BKGND) && m_crBackground != CLR_INVALID) {
        RECT client;
        ::GetClientRect(h, &client);
        HBRUSH b = CreateSolidBrush(m_crBackground);
        FillRect(reinterpret_cast<HDC>(wParam), &client, b);
        DeleteObject(b);
      }
      return r;
    }
    case WM_NCCALCSIZE: {
      RECT proposed{0, 0, 0, 0};
      auto* rc = reinterpret_cast<RECT*>(lParam);
      if (rc) {
        proposed = *rc;
        rc->left += m_rcNonClientEdge.left;
        rc->top += m_rcNonClientEdge.top;
        rc->right -= m_rcNonClientEdge.right;
        rc->bottom -= m_rcNonClientEdge.bottom;
      }
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (rc) {
        if (m_nFlags & JXE_BORDER_OWNERDRAWN) {
          rc->left += m_rcBorderIndent.left;
          rc->top += m_rcBorderIndent.top;
          rc->right -= m_rcBorderIndent.right;
          rc->bottom -= m_rcBorderIndent.bottom;
        }
        m_rcNonClientWidths = RECT{rc->left - proposed.left, rc->top - proposed.top, proposed.right - rc->right,
                                   proposed.bottom - rc->bottom};
      }
      return r;
    }
    case WM_DESTROY: {
      if (m_nUpdateTimer) ::KillTimer(h, m_nUpdateTimer);
      m_nUpdateTimer = 0;
      LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      CJX_Sender sender = Sender();
      FireEditDestroy(&sender);
      FreeBrushes();
      return r;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

HBRUSH CJX_Edit::CtlColor(HDC dc) {
  if (m_bCustomTextColor && m_crText != CLR_INVALID) ::SetTextColor(dc, m_crText);
  const bool readOnly = (::GetWindowLongPtr(GetSafeHwnd(), GWL_STYLE) & ES_READONLY) != 0;
  if (m_bLikeStatic && (!m_nActive || readOnly)) {
    if (m_crStaticText != CLR_INVALID) ::SetTextColor(dc, m_crStaticText);
    if (m_crStaticBackground != CLR_INVALID) {
      ::SetBkColor(dc, m_crStaticBackground);
      if (m_hStaticBrush) DeleteObject(m_hStaticBrush);
      // A hatch in the background colour over that colour: a plain fill.
      m_hStaticBrush = CreateHatchBrush(HS_CROSS, m_crStaticBackground);
      return m_hStaticBrush;
    }
  }
  if (m_crBackground != CLR_INVALID) {
    ::SetBkColor(dc, m_crBackground);
    if (!m_hBackgroundBrush) m_hBackgroundBrush = CreateHatchBrush(HS_CROSS, m_crBackground);
    return m_hBackgroundBrush;
  }
  return nullptr;
}

BOOL CJX_Edit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORSTATIC) {
    HBRUSH brush = CtlColor(reinterpret_cast<HDC>(wParam));
    if (!brush) return FALSE;
    if (result) *result = reinterpret_cast<LRESULT>(brush);
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    // The control's own sends and text changes are reported by its own scheme.
    if (m_bSendingChange || m_bSettingText) return m_bSettingText ? TRUE : FALSE;
    CJX_Sender sender = Sender();
    FireEditChanged(&sender);
    return (m_nFlags & JXE_DISABLE_MESSAGES) ? TRUE : FALSE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}
