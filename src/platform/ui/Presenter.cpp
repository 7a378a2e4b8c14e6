// The null presenter and the Qt presenter: one Qt window per visible
// top-level window, showing its image; Qt's input comes back as messages.
#include "platform/ui/Presenter.h"

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiTest.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace jxui {
namespace {

// Where an image is not the key colour, as runs of pixels row by row.
QRegion KeyedShape(const QImage& image, QRgb key) {
  std::vector<QRect> runs;
  const QRgb k = key | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && (row[x] | 0xFF000000u) == k) ++x;
      int start = x;
      while (x < image.width() && (row[x] | 0xFF000000u) != k) ++x;
      if (x > start) runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion shape;
  shape.setRects(runs.data(), static_cast<int>(runs.size()));
  return shape;
}

// Qt's largest window size: no limit.
constexpr int kAnySize = (1 << 24) - 1;

// The window whose activation the window system last asked Qt for. Qt reports
// activations later; one of another window reported meanwhile is older than
// the request and must not undo it (the two would take turns forever). A
// request the window manager ignores stops counting after a while.
struct ActivationRequest {
  HWND hwnd = nullptr;
  std::chrono::steady_clock::time_point at{};
  bool Overrides(HWND reported) const {
    return hwnd && hwnd != reported && std::chrono::steady_clock::now() - at < std::chrono::seconds(1);
  }
};
ActivationRequest g_asked;

// Lock held.
JxDesktopRole RoleOf(const Window& w) {
  const bool captionless = (w.style & WS_POPUP) && (w.style & WS_CAPTION) != WS_CAPTION;
  if (captionless && w.cls) {
    const std::string name = Lower(w.cls->name);
    if (name == Lower(JX_MENU_CLASS) || name == "combolbox" || name == Lower(MONTHCAL_CLASS))
      return JxDesktopRole::Popup;
  }
  if (captionless && w.owner && (w.exStyle & WS_EX_TOOLWINDOW))
    return (w.exStyle & WS_EX_TOPMOST) ? JxDesktopRole::Tip : JxDesktopRole::Popup;
  return (w.exStyle & WS_EX_TOOLWINDOW) ? JxDesktopRole::ToolWindow : JxDesktopRole::Window;
}

// Pop-ups and tips are override-redirect on X11 (and pop-ups of their owner
// elsewhere): no window manager places, frames or lowers them. Tips never
// take the keyboard. An owned window is a dialog of its owner's window, the
// kind the desktop keeps above it (a plain window is told no owner). The
// window system does its own decorations.
Qt::WindowFlags FlagsFor(JxDesktopRole role, DWORD exStyle, bool owned) {
  Qt::WindowFlags f = Qt::FramelessWindowHint;
  switch (role) {
    case JxDesktopRole::Popup: return f | Qt::Popup;
    case JxDesktopRole::Tip: return f | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus;
    case JxDesktopRole::ToolWindow: f |= Qt::Tool; break;
    case JxDesktopRole::Window: f |= owned ? Qt::Dialog : Qt::Window; break;
  }
  if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  return f;
}

bool IsPopupRole(JxDesktopRole role) { return role == JxDesktopRole::Popup || role == JxDesktopRole::Tip; }

class NullPresenter : public JxPresenter {
 public:
  const char* Name() const override { return "null"; }
  bool OwnsThread(std::thread::id) const override { return false; }
  void WaitForEvents(int) override {}
  void Wake() override {}
  void WindowChanged(HWND, int) override {}
};

// The key of characters typed without a key of their own.
constexpr int kPacketKey = 0xE7;

int VkFromQtKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
  static const std::map<int, int> table = {
      {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
      {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Pause, VK_PAUSE},
      {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Home, VK_HOME}, {Qt::Key_End, VK_END},
      {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN},
      {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_CapsLock, VK_CAPITAL},
      {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Space, VK_SPACE},
      {Qt::Key_Menu, VK_APPS}, {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
      {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA},
      {Qt::Key_Less, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS},
      {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
      {Qt::Key_Question, VK_OEM_2}, {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
      {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
      // The shifted symbols on the keys that carry them.
      {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
      {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
      {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'}, {Qt::Key_AsciiTilde, VK_OEM_3},
      {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Bar, VK_OEM_5}, {Qt::Key_BraceRight, VK_OEM_6},
      {Qt::Key_QuoteDbl, VK_OEM_7},
      {Qt::Key_VolumeMute, VK_VOLUME_MUTE}, {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
      {Qt::Key_VolumeUp, VK_VOLUME_UP}, {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
      {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK}, {Qt::Key_MediaStop, VK_MEDIA_STOP},
      {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE}, {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE}};
  auto it = table.find(key);
  return it == table.end() ? 0 : it->second;
}

int VkFromQtButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return VK_LBUTTON;
  }
}

// One top-level window on screen.
class TopWindow : public QRasterWindow {
 public:
  TopWindow(HWND hwnd, JxDesktopRole role) : hwnd_(hwnd), role_(role) {}
  HWND hwnd() const { return hwnd_; }
  JxDesktopRole role() const { return role_; }
  void setRole(JxDesktopRole role) { role_ = role; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage copy;
    {
      auto lock = LockState();
      jxui::Window* w = Find(hwnd_);
      if (w && !w->surface.isNull()) copy = w->surface.copy();
    }
    QPainter p(this);
    if (copy.isNull()) {
      p.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
    } else {
      // A picture with its own alpha replaces what is there (the window is see-through).
      if (copy.hasAlphaChannel()) p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, copy);
    }
  }
  POINT ScreenPoint(const QPointF& local) {
    auto lock = LockState();
    jxui::Window* w = Find(hwnd_);
    POINT o = w ? POINT{w->rect.left, w->rect.top} : POINT{0, 0};
    return POINT{o.x + static_cast<LONG>(local.x()), o.y + static_cast<LONG>(local.y())};
  }
  // A modifier key released where the program did not hear it (the window
  // manager kept the release of Alt with its Alt+F4) is released before the
  // event that shows it up.
  static void FollowModifiers(const QInputEvent* e, int except = 0) {
    const Qt::KeyboardModifiers m = e->modifiers();
    JxInputModifiers(m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier, except);
  }
  void mousePressEvent(QMouseEvent* e) override {
    FollowModifiers(e);
    JxInputMouseButton(ScreenPoint(e->position()), VkFromQtButton(e->button()), true);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    FollowModifiers(e);
    JxInputMouseButton(ScreenPoint(e->position()), VkFromQtButton(e->button()), false);
  }
  // Qt delivers the second press itself and then a double-click event; the
  // window system makes its own double clicks from two presses.
  void mouseDoubleClickEvent(QMouseEvent*) override {}
  void mouseMoveEvent(QMouseEvent* e) override {
    FollowModifiers(e);
    JxInputMouseMove(ScreenPoint(e->position()));
  }
  void wheelEvent(QWheelEvent* e) override {
    FollowModifiers(e);
    int delta = e->angleDelta().y();
    if (delta) JxInputMouseWheel(ScreenPoint(e->position()), delta);
  }
  void keyPressEvent(QKeyEvent* e) override {
    uint32_t ch = 0;
    QList<uint> ucs = e->text().toUcs4();
    if (ucs.size() == 1 && ucs[0] >= 0x20 && ucs[0] != 0x7F) ch = ucs[0];
    int vk = VkFromQtKey(e->key());
    // A key without a virtual key of its own (a letter outside ASCII) still
    // types its character, the key-less packet way; its release follows so.
    if (!vk && ch) {
      vk = kPacketKey;
      packetKeys_.insert(e->key());
    }
    if (!vk) return;
    FollowModifiers(e, vk);
    JxInputKey(vk, true, ch);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->isAutoRepeat()) return;
    int vk = VkFromQtKey(e->key());
    if (!vk && packetKeys_.erase(e->key())) vk = kPacketKey;
    if (!vk) return;
    FollowModifiers(e, vk);
    JxInputKey(vk, false);
  }
  void resizeEvent(QResizeEvent* e) override {
    QRasterWindow::resizeEvent(e);
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return;
    const QSize size = e->size();
    if (r.right - r.left == size.width() && r.bottom - r.top == size.height()) return;
    // A window without a sizing frame keeps its size whatever the window manager offers.
    if (!(GetWindowLong(hwnd_, GWL_STYLE) & WS_THICKFRAME)) return;
    if (OwnedHere())
      SetWindowPos(hwnd_, nullptr, 0, 0, size.width(), size.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The window manager moved the window (keyboard move, Alt-drag, a move request).
  void moveEvent(QMoveEvent* e) override {
    QRasterWindow::moveEvent(e);
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return;
    const QPoint at = e->pos();
    if (r.left == at.x() && r.top == at.y()) return;
    if (OwnedHere()) SetWindowPos(hwnd_, nullptr, at.x(), at.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The pointer went elsewhere (the desktop, another program): a last move
  // there, so the tracked window hears WM_MOUSELEAVE and the pointer is no
  // longer reported over this window.
  void PointerLeft() {
    if (!OwnedHere()) return;
    QPoint global = QCursor::pos(screen());
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return;
    POINT at{global.x(), global.y()};
    // Still over this window's place: another program's window covers it.
    if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom) at = POINT{r.left - 1, r.top - 1};
    JxInputMouseLeave(at);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) {
      const bool stale = g_asked.Overrides(hwnd_);
      // A pop-up takes the activation only when the window system gave it
      // (a drop-down panel does; a menu or a tip never).
      const bool asked = g_asked.hwnd == hwnd_;
      if (asked) g_asked = ActivationRequest{};
      if (!stale && (asked || !IsPopupRole(role_)) && OwnedHere() && GetActiveWindow() != hwnd_ && IsWindowEnabled(hwnd_)) ActivateWindow(hwnd_, WA_ACTIVE);
    }
    // Activation went to another program's window: nothing of ours is active
    // any longer. (A change between two of our windows is told by the
    // activation of the other one.)
    if (e->type() == QEvent::Leave) PointerLeft();
    // Files dragged from the desktop: local files are offered to the window
    // under the pointer, and the drag source hears whether it would take them
    // there (a window behind a modal dialog takes none).
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(e);
      if (!LocalFiles(drag->mimeData()).empty()) {
        if (OwnedHere() && JxDropTargetAt(ScreenPoint(drag->position())))
          drag->acceptProposedAction();
        else
          drag->ignore();
        return true;
      }
    }
    if (e->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(e);
      const std::vector<std::string> paths = LocalFiles(drop->mimeData());
      if (!paths.empty() && OwnedHere() && JxInputDropFiles(ScreenPoint(drop->position()), paths)) {
        drop->acceptProposedAction();
        return true;
      }
    }
    if (e->type() == QEvent::WindowDeactivate && OwnedHere() && GetActiveWindow() == hwnd_ &&
        !AnotherOfOurs(QGuiApplication::focusWindow()))
      DeactivateApplication();
    return QRasterWindow::event(e);
  }

 private:
  static std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
  }
  bool AnotherOfOurs(QWindow* w) const { return w && w != this && dynamic_cast<TopWindow*>(w); }
  bool OwnedHere() {
    auto lock = LockState();
    jxui::Window* w = Find(hwnd_);
    return w && w->queue && w->queue->thread == std::this_thread::get_id();
  }
  HWND hwnd_;
  JxDesktopRole role_;
  std::set<int> packetKeys_;  // Qt keys down that typed by the packet way
};

class QtPresenter : public JxPresenter {
 public:
  QtPresenter() : thread_(std::this_thread::get_id()) {}
  const char* Name() const override { return "qt"; }
  bool OwnsThread(std::thread::id thread) const override { return thread == thread_; }
  void WaitForEvents(int timeoutMs) override {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d) return;
    if (timeoutMs == 0 || woken_.exchange(false)) {
      d->processEvents(QEventLoop::AllEvents);
      return;
    }
    QTimer timer;
    if (timeoutMs >= 0) {
      timer.setSingleShot(true);
      timer.start(timeoutMs);
    }
    d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    woken_ = false;
  }
  void Wake() override {
    woken_ = true;
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(qApp ? qApp->thread() : nullptr)) d->wakeUp();
  }
  void WindowChanged(HWND top, int what) override {
    if (std::this_thread::get_id() == thread_) {
      Sync(top, what);
      return;
    }
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(qApp, [this, top, what] { Sync(top, what); }, Qt::QueuedConnection);
    Wake();
  }
  // Leaves the screen: every Qt window goes (the windows themselves stay).
  void DropAll() {
    for (auto& [h, win] : windows_) delete win;
    windows_.clear();
  }
  QWindow* QtWindowOf(HWND top) {
    auto it = windows_.find(top);
    return it == windows_.end() ? nullptr : it->second;
  }
  // Follows the screens: a change of displays reaches every top-level
  // window as WM_DISPLAYCHANGE, as a change of display settings would.
  void WatchScreens() {
    if (watching_) return;
    watching_ = true;
    auto changed = [] { ReadScreensAndAnnounce(true); };
    QObject::connect(qApp, &QGuiApplication::screenAdded, qApp, [changed](QScreen* sc) {
      QObject::connect(sc, &QScreen::geometryChanged, qApp, changed);
      QObject::connect(sc, &QScreen::availableGeometryChanged, qApp, changed);
      changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, qApp, changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp, changed);
    for (QScreen* sc : QGuiApplication::screens()) {
      QObject::connect(sc, &QScreen::geometryChanged, qApp, changed);
      QObject::connect(sc, &QScreen::availableGeometryChanged, qApp, changed);
    }
  }
  static void ReadScreensAndAnnounce(bool announce) {
    std::vector<RECT> monitors, work;
    QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    if (primary) {
      screens.removeAll(primary);
      screens.prepend(primary);
    }
    for (QScreen* sc : screens) {
      QRect g = sc->geometry(), a = sc->availableGeometry();
      monitors.push_back(RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
      work.push_back(RECT{a.left(), a.top(), a.right() + 1, a.bottom() + 1});
    }
    if (monitors.empty()) return;
    JxSetScreens(monitors, work);
    if (announce)
      SendMessage(HWND_BROADCAST, WM_DISPLAYCHANGE, 32,
                  MAKELPARAM(monitors[0].right - monitors[0].left, monitors[0].bottom - monitors[0].top));
  }

  QImage Presented(HWND top) {
    auto it = windows_.find(top);
    if (it == windows_.end() || !it->second->isVisible()) return QImage();
    QScreen* screen = it->second->screen();
    if (!screen) return QImage();
    return screen->grabWindow(it->second->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

 private:
  // The current cursor on every Qt window (it shows over whichever the pointer is on).
  void ApplyCursor() {
    HCURSOR c = GetCursor();
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!c || CursorDisplayCount() < 0) {
      shape = Qt::BlankCursor;
    } else {
      switch (SystemCursorId(c)) {
        case 32513: shape = Qt::IBeamCursor; break;
        case 32514: shape = Qt::WaitCursor; break;
        case 32515: shape = Qt::CrossCursor; break;
        case 32516: shape = Qt::UpArrowCursor; break;
        case 32640:
        case 32646: shape = Qt::SizeAllCursor; break;
        case 32642: shape = Qt::SizeFDiagCursor; break;
        case 32643: shape = Qt::SizeBDiagCursor; break;
        case 32644: shape = Qt::SizeHorCursor; break;
        case 32645: shape = Qt::SizeVerCursor; break;
        case 32648: shape = Qt::ForbiddenCursor; break;
        case 32649: shape = Qt::PointingHandCursor; break;
        case 32650: shape = Qt::BusyCursor; break;
        case 32651: shape = Qt::WhatsThisCursor; break;
        default: shape = Qt::ArrowCursor; break;
      }
    }
    cursor_ = QCursor(shape);
    // The program's own cursors are pictures with their hot spot.
    const QImage picture = shape == Qt::ArrowCursor && c && !SystemCursorId(c) ? GdiIconImage(c) : QImage();
    ICONINFO info{};
    if (!picture.isNull() && GetIconInfo(c, &info)) {
      DeleteObject(info.hbmColor);
      if (info.hbmMask) DeleteObject(info.hbmMask);
      cursor_ = QCursor(QPixmap::fromImage(picture), static_cast<int>(info.xHotspot), static_cast<int>(info.yHotspot));
    }
    for (auto& [h, win] : windows_) win->setCursor(cursor_);
  }

  void Sync(HWND top, int what) {
    if (what == kPresCursor) {
      ApplyCursor();
      return;
    }
    bool alive, visible = false;
    RECT rect{};
    std::string title;
    DWORD layeredFlags = 0, ex = 0, style = 0;
    BYTE alpha = 255;
    COLORREF key = 0;
    QRegion shape;
    bool hasShape = false;
    QImage keyed;
    bool perPixel = false;
    QImage icon;
    JxDesktopRole role = JxDesktopRole::Window;
    HWND ownerTop = nullptr;
    {
      auto lock = LockState();
      jxui::Window* w = Find(top);
      alive = w && IsTopLevel(w) && !w->messageOnly && what != kPresDestroy;
      if (alive) {
        role = RoleOf(*w);
        if (Window* o = w->owner ? Find(w->owner) : nullptr) ownerTop = TopLevelOf(o)->hwnd;
        visible = (w->style & WS_VISIBLE) != 0;
        rect = w->rect;
        title = w->text;
        ex = w->exStyle;
        style = w->style;
        layeredFlags = (ex & WS_EX_LAYERED) ? w->layeredFlags : 0;
        alpha = w->layeredAlpha;
        key = w->layeredKey;
        hasShape = w->hasRgn;
        shape = w->rgn;
        if (layeredFlags & LWA_COLORKEY) keyed = w->surface.copy();
        perPixel = (ex & WS_EX_LAYERED) && w->perPixelAlpha;
        icon = IconImage(w->iconBig ? w->iconBig : w->iconSmall);
      }
    }
    auto it = windows_.find(top);
    if (alive && what == kPresCapture) {
      bool grab;
      {
        auto lock = LockState();
        Window* c = Find(S().capture);
        Window* ct = c ? TopLevelOf(c) : nullptr;
        grab = ct && ct->hwnd == top;
      }
      if (it != windows_.end() && it->second->isVisible()) it->second->setMouseGrabEnabled(grab);
      return;
    }
    if (!alive) {
      if (it != windows_.end()) {
        delete it->second;
        windows_.erase(it);
      }
      return;
    }
    if (!visible) {
      if (it != windows_.end()) it->second->hide();
      return;
    }
    // The owner's window, when it has one: only then can the desktop be told.
    // A window with a taskbar button of its own stays a window of its own.
    auto owner = ownerTop ? windows_.find(ownerTop) : windows_.end();
    QWindow* ownerWindow = owner != windows_.end() ? owner->second : nullptr;
    const bool owned = ownerWindow && !(ex & WS_EX_APPWINDOW);
    TopWindow* win;
    const Qt::WindowFlags flags = FlagsFor(role, ex, owned);
    if (it == windows_.end()) {
      win = new TopWindow(top, role);
      win->setFlags(flags);
      win->setCursor(cursor_);
      if (perPixel) {
        QSurfaceFormat format = win->format();
        format.setAlphaBufferSize(8);
        win->setFormat(format);
      }
      windows_[top] = win;
    } else {
      win = it->second;
      if (win->flags() != flags) {
        // The desktop reads some of these only when the window appears.
        const bool shown = win->isVisible();
        if (shown) win->hide();
        win->setFlags(flags);
        win->setRole(role);
      }
    }
    // An owned window belongs to its owner's window: the window manager keeps
    // it above that one, also when the owner is clicked or raised (and some
    // desktops place pop-ups by it). The desktop reads it when the window
    // appears.
    {
      QWindow* parent = owned || IsPopupRole(role) ? ownerWindow : nullptr;
      if (win->transientParent() != parent) win->setTransientParent(parent);
    }
    win->setTitle(QString::fromUtf8(title.c_str()));
    if (!icon.isNull() && win->icon().isNull()) win->setIcon(QIcon(QPixmap::fromImage(icon)));
    if (what == kPresIcon) win->setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
    QRect g(rect.left, rect.top, std::max<LONG>(1, rect.right - rect.left), std::max<LONG>(1, rect.bottom - rect.top));
    // Without a sizing frame the window manager is told the one size the window has.
    const bool fixed = !(style & WS_THICKFRAME);
    const QSize anySizeMin(0, 0), anySizeMax(kAnySize, kAnySize);
    if (win->geometry() != g) {
      if (win->minimumSize() != anySizeMin || win->maximumSize() != anySizeMax) {
        win->setMinimumSize(anySizeMin);
        win->setMaximumSize(anySizeMax);
      }
      win->setGeometry(g);
    }
    const QSize wantMin = fixed ? g.size() : anySizeMin, wantMax = fixed ? g.size() : anySizeMax;
    if (win->minimumSize() != wantMin) win->setMinimumSize(wantMin);
    if (win->maximumSize() != wantMax) win->setMaximumSize(wantMax);
    win->setOpacity((layeredFlags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
    QRegion mask;
    bool masked = false;
    if (hasShape) {
      mask = shape;
      masked = true;
    }
    if ((layeredFlags & LWA_COLORKEY) && !keyed.isNull()) {
      QRegion visibleArea = KeyedShape(keyed, qRgb(GetRValue(key), GetGValue(key), GetBValue(key)));
      mask = masked ? (mask & visibleArea) : visibleArea;
      masked = true;
    }
    win->setMask(masked ? mask : QRegion());
    if (!win->isVisible()) win->show();
    if (what == kPresActivate) {
      g_asked = ActivationRequest{top, std::chrono::steady_clock::now()};
      win->requestActivate();
    }
    win->update();
  }

  std::thread::id thread_;
  std::atomic<bool> woken_{false};
  std::map<HWND, TopWindow*> windows_;
  bool watching_ = false;
  QCursor cursor_{Qt::ArrowCursor};
};

NullPresenter g_null;
std::atomic<JxPresenter*> g_current{&g_null};
QtPresenter* g_qt = nullptr;

bool EnsureApplication() {
  if (QGuiApplication::instance()) return true;
  static int argc = 1;
  static char name[] = "jxstudio";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return QGuiApplication::instance() != nullptr;
}

bool HasDisplay() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QString p = QGuiApplication::platformName();
    return p != "offscreen" && p != "minimal";
  }
  const char* forced = std::getenv("QT_QPA_PLATFORM");
  if (forced && (std::strncmp(forced, "offscreen", 9) == 0 || std::strncmp(forced, "minimal", 7) == 0)) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace
}  // namespace jxui


JxPresenter* JxUsePresenter(JxPresenterKind kind) {
  if (kind == JxPresenterKind::Auto) kind = jxui::HasDisplay() ? JxPresenterKind::Qt : JxPresenterKind::Null;
  if (kind == JxPresenterKind::Null) {
    if (jxui::g_qt && jxui::g_current.load() == jxui::g_qt) jxui::g_qt->DropAll();
    jxui::g_current = &jxui::g_null;
    return &jxui::g_null;
  }
  if (!jxui::EnsureApplication()) {
    jxui::g_current = &jxui::g_null;
    return &jxui::g_null;
  }
  if (!jxui::g_qt) jxui::g_qt = new jxui::QtPresenter;
  jxui::QtPresenter::ReadScreensAndAnnounce(false);
  jxui::g_qt->WatchScreens();
  jxui::g_current = jxui::g_qt;
  // The pointer takes the shape set while no desktop was shown.
  jxui::g_qt->WindowChanged(nullptr, jxui::kPresCursor);
  // Windows already visible appear now.
  std::vector<HWND> tops;
  {
    auto lock = jxui::LockState();
    if (jxui::Window* d = jxui::Find(jxui::S().desktop)) tops = d->children;
  }
  for (HWND h : tops) jxui::g_qt->WindowChanged(h, jxui::kPresShow);
  return jxui::g_qt;
}

JxPresenter* JxCurrentPresenter() { return jxui::g_current.load(); }

JxDesktopRole JxDesktopRoleOf(HWND top) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(top);
  return w ? jxui::RoleOf(*w) : JxDesktopRole::Window;
}

QImage JxPresentedPixels(HWND top) {
  if (jxui::g_current.load() != jxui::g_qt || !jxui::g_qt) return QImage();
  return jxui::g_qt->Presented(top);
}

QWindow* JxPresenterWindow(HWND top) {
  if (jxui::g_current.load() != jxui::g_qt || !jxui::g_qt) return nullptr;
  return jxui::g_qt->QtWindowOf(top);
}
