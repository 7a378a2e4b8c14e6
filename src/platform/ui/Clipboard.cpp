#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace {

constexpr const char* kCutMarkerType = "x-special/gnome-copied-files";

struct LocalClipboard {
  std::mutex mutex;
  std::vector<std::string> paths;
  bool cut = false;
  bool hasText = false;
  std::string text;
};

LocalClipboard& Local() {
  static LocalClipboard clipboard;
  return clipboard;
}

// The desktop's clipboard, when this thread may use it.
QClipboard* DesktopClipboard() {
  QGuiApplication* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

}  // namespace

bool JxSetClipboardFiles(const std::vector<std::string>& paths, bool cut) {
  if (paths.empty()) return false;
  {
    std::lock_guard<std::mutex> lock(Local().mutex);
    Local().paths = paths;
    Local().cut = cut;
    Local().hasText = false;
    Local().text.clear();
  }
  if (QClipboard* clipboard = DesktopClipboard()) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    QByteArray marker(cut ? "cut" : "copy");
    for (const std::string& path : paths) {
      const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
      urls.push_back(url);
      marker += '\n';
      marker += url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(kCutMarkerType, marker);
    clipboard->setMimeData(data);
  }
  return true;
}

bool JxGetClipboardFiles(std::vector<std::string>* paths, bool* cut) {
  if (!paths) return false;
  if (QClipboard* clipboard = DesktopClipboard()) {
    const QMimeData* data = clipboard->mimeData();
    std::vector<std::string> files;
    if (data && data->hasUrls()) {
      for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    }
    if (files.empty()) return false;
    *paths = files;
    if (cut) *cut = data->data(kCutMarkerType).startsWith("cut");
    return true;
  }
  std::lock_guard<std::mutex> lock(Local().mutex);
  if (Local().paths.empty()) return false;
  *paths = Local().paths;
  if (cut) *cut = Local().cut;
  return true;
}

void JxSetClipboardText(const std::string& utf8) {
  {
    std::lock_guard<std::mutex> lock(Local().mutex);
    Local().paths.clear();
    Local().cut = false;
    Local().hasText = true;
    Local().text = utf8;
  }
  if (QClipboard* clipboard = DesktopClipboard()) clipboard->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool JxGetClipboardText(std::string* utf8) {
  if (!utf8) return false;
  if (QClipboard* clipboard = DesktopClipboard()) {
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText()) return false;
    *utf8 = data->text().toStdString();
    return true;
  }
  std::lock_guard<std::mutex> lock(Local().mutex);
  if (!Local().hasText) return false;
  *utf8 = Local().text;
  return true;
}

void JxEmptyClipboard() {
  {
    std::lock_guard<std::mutex> lock(Local().mutex);
    Local().paths.clear();
    Local().cut = false;
    Local().hasText = false;
    Local().text.clear();
  }
  if (QClipboard* clipboard = DesktopClipboard()) clipboard->clear();
}
