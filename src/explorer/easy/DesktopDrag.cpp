#include "explorer/easy/DesktopDrag.h"

#include <QByteArray>
#include <QDrag>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/ui/User.h"

namespace {

std::atomic<DesktopDragRunner> g_runner{nullptr};

// Only a real window system runs a drag; the offscreen and minimal ones
// would wait for a release no person gives.
bool DesktopHasDragAndDrop() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

bool RunOnDesktop(QMimeData* data) {
  if (!data) return false;
  if (!DesktopHasDragAndDrop()) {
    delete data;
    return false;
  }
  QObject* source = QGuiApplication::focusWindow();
  if (!source) source = QCoreApplication::instance();
  // The drag object goes when the drag has ended; it owns the data.
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
  return true;
}

// The window system runs the drag in a loop of its own, in which the
// program's own windows would get no message: a timer of that loop hands on
// what waits for them, so that they go on painting and counting time.
void DdDispatchWaitingMessages() {
  static bool running = false;
  if (running) return;
  running = true;
  MSG message{};
  while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program's own loop ends on it once the drag is over.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    ::TranslateMessage(&message);
    ::DispatchMessage(&message);
  }
  running = false;
}

class DdMessagePump {
 public:
  DdMessagePump() {
    if (!QCoreApplication::instance()) return;
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [] { DdDispatchWaitingMessages(); });
    timer_.start();
  }

 private:
  QTimer timer_;
};

}  // namespace

void CacheFileDragData(const std::vector<std::string>& fileNames, QMimeData* data) {
  if (!data || fileNames.empty() || fileNames.front().empty()) return;
  const std::string& first = fileNames.front();
  QByteArray block(kDragFileNameBytes, '\0');
  std::memcpy(block.data(), first.data(), std::min<size_t>(first.size(), kDragFileNameBytes - 1));
  data->setData(QString::fromLatin1(kDragFileNameType), block);
  QList<QUrl> urls;
  for (const std::string& name : fileNames)
    if (!name.empty()) urls.append(QUrl::fromLocalFile(QString::fromStdString(name)));
  data->setUrls(urls);
}

bool RunDesktopDrag(QMimeData* data) {
  const DesktopDragRunner runner = g_runner.load();
  DdMessagePump pump;
  return runner ? runner(data) : RunOnDesktop(data);
}

DesktopDragRunner SetDesktopDragRunner(DesktopDragRunner runner) { return g_runner.exchange(runner); }
