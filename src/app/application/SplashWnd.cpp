/*
 * Shows the start-up picture in a topmost popup and draws the current step's text over its foot.
 * The factory creates the window and wraps it in an adapter that owns it and forwards the
 * monitor's calls while the window handle is alive. Text is drawn straight away by SetText and
 * again by each WM_PAINT, both through DrawText. The window can destroy itself from its own
 * message handler, so the handle is checked again after messages have run.
 */
#include "app/application/SplashWnd.h"

#include "core/samples/Progress.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/File.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cstring>

namespace {

constexpr const char* kSplashClass = "JxSplashWindow";
constexpr int kSplashFontHeight = 12;

// The monitor's view of the splash window; the window may have closed itself.
class SplashMonitorWindow : public ProcessMonitorWindow {
 public:
  explicit SplashMonitorWindow(std::unique_ptr<CSplashWnd> window) : window_(std::move(window)) {}
  ~SplashMonitorWindow() override {
    if (Alive()) window_->DestroyWindow();
  }
  void SetText(const char* text) override {
    if (Alive()) window_->SetText(text);
  }
  bool IsTopmost() override { return Alive() && (GetWindowLong(window_->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST); }
  void SetTopmost(bool topmost) override {
    if (Alive())
      SetWindowPos(window_->m_hWnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

 private:
  // The C++ object outlives its window, so only the handle is tested; after a self-close the calls
  // above do nothing and IsTopmost answers false.
  bool Alive() const { return window_->m_hWnd && IsWindow(window_->m_hWnd); }
  std::unique_ptr<CSplashWnd> window_;
};

}  // namespace

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
  delete m_pPicture;
}

BOOL CSplashWnd::Create() {
  CFile file;
  const std::string path = JxProgramDir() + "/Bitmaps/SplashScreen.bmp";
  if (!file.Open(path.c_str(), CFile::modeRead)) return FALSE;
  auto* picture = new CDIB();
  if (!picture->ReadFromFile(&file) || picture->GetWidth() <= 0) {
    delete picture;
    return FALSE;
  }
  // From here the destructor frees the picture, also when creating the window fails below.
  m_pPicture = picture;
  m_nLeftMargin = 4;
  m_nBottomMargin = 12;
  m_nTextHeight = kSplashFontHeight;
  const int width = static_cast<int>(picture->GetWidth());
  // A negative height marks a bitmap stored top row first; -300 gives a window 300 pixels high.
  const int height = static_cast<int>(picture->GetHeight() < 0 ? -picture->GetHeight() : picture->GetHeight());
  // The ground behind the text: the picture's own colour where the text's
  // baseline sits (only a 24-bit picture says; others keep white).
  if (picture->GetBitCount() == 24) {
    // The bytes of a 24-bit pixel lie in the order blue, green, red, hence the reversed indices.
    if (const BYTE* pixel = picture->GetPixelAddress(m_nLeftMargin, height - 12))
      m_crBackground = RGB(pixel[2], pixel[1], pixel[0]);
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kSplashClass;
  RegisterClass(&wc);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSplashClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height,
                GetDesktopWindow(), nullptr))
    return FALSE;
  // Set only once the window exists, so that messages sent during its creation cannot trigger the
  // self-close in WindowProc.
  m_bActive = TRUE;
  UpdateWindow();
  return TRUE;
}

void CSplashWnd::SetText(const char* text) {
  if (!text) return;
  // Longer text is cut: 255 characters are copied at most and the last byte is set to zero, since
  // strncpy leaves a full buffer unterminated.
  std::strncpy(m_szText, text, sizeof m_szText - 1);
  m_szText[sizeof m_szText - 1] = '\0';
  if (!m_hWnd) return;
  // Handling these messages can close the window through WindowProc, which is why the handle is
  // tested again before drawing.
  PumpPaintMessages();
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  HDC dc = ::GetDC(m_hWnd);
  DrawText(dc);
  ::ReleaseDC(m_hWnd, dc);
}

void CSplashWnd::DrawText(HDC dc) {
  HFONT font = CreateFont(-kSplashFontHeight, 0, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                          m_strFontFace.empty() ? nullptr : m_strFontFace.c_str());
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The text line is measured once, on the first drawing, while top is still -1. With a client
  // height of 300, a bottom margin of 12 and a text height of 15, it runs from 273 to 288. Later
  // drawings reuse it.
  if (m_rcText.top < 0) {
    SIZE size{};
    GetTextExtentPoint32(dc, "Wg", 2, &size);
    m_rcText.left = m_nLeftMargin;
    m_rcText.right = client.right - m_nLeftMargin;
    m_rcText.bottom = client.bottom - m_nBottomMargin;
    m_rcText.top = m_rcText.bottom - size.cy;
  }
  HBRUSH ground = CreateSolidBrush(m_crBackground);
  FillRect(dc, &m_rcText, ground);
  DeleteObject(ground);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  const UINT align = SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
  // Clipped to its line, never wrapped.
  ExtTextOut(dc, m_nLeftMargin, client.bottom - m_nBottomMargin, ETO_CLIPPED, &m_rcText, m_szText,
             static_cast<UINT>(std::strlen(m_szText)), nullptr);
  SetTextAlign(dc, align);
  // The font must leave the device context before it can be deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void CSplashWnd::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  if (m_pPicture) m_pPicture->Draw(CDC::FromHandle(dc), 0, 0);
  DrawText(dc);
  EndPaint(m_hWnd, &ps);
}

LRESULT CSplashWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The destroy messages are let through, so the close test does not run while the window is
  // already going.
  if (m_bActive && message != WM_DESTROY && message != WM_NCDESTROY) {
    CWnd* main = AfxGetMainWnd();
    const bool mainDisabled = main && main->m_hWnd && ::IsWindow(main->m_hWnd) && !::IsWindowEnabled(main->m_hWnd);
    if (mainDisabled || message == WM_CANCELMODE) {
      // Cleared first because DestroyWindow sends messages back into this method, which would
      // otherwise try to close the window again.
      m_bActive = FALSE;
      DestroyWindow();
      return 0;
    }
  }
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

std::unique_ptr<ProcessMonitorWindow> CreateSplashMonitorWindow() {
  auto window = std::make_unique<CSplashWnd>();
  if (!window->Create()) return nullptr;
  return std::make_unique<SplashMonitorWindow>(std::move(window));
}
