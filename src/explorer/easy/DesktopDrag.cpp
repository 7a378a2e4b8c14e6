#include "explorer/easy/DesktopDrag.h"

#include <QByteArray>
#include <QDrag>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstring>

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

}  // namespace

void CacheFileDragData(const std::string& fileName, QMimeData* data) {
  if (!data || fileName.empty()) return;
  QByteArray block(kDragFileNameBytes, '\0');
  std::memcpy(block.data(), fileName.data(), std::min<size_t>(fileName.size(), kDragFileNameBytes - 1));
  data->setData(QString::fromLatin1(kDragFileNameType), block);
  data->setUrls(QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(fileName))});
}

bool RunDesktopDrag(QMimeData* data) {
  const DesktopDragRunner runner = g_runner.load();
  return runner ? runner(data) : RunOnDesktop(data);
}

DesktopDragRunner SetDesktopDragRunner(DesktopDragRunner runner) { return g_runner.exchange(runner); }
