// jx_desktop: the desktop scenario's hands and eyes on a real X display.
//   jx_desktop drag <x> <y> <file>...
//       shows a small window at (x, y) titled "jx drag source"; a drag that
//       starts on it offers the files as text/uri-list (XDND). Prints
//       "dragging" when the drag starts, "accepts" or "refuses" as the window
//       under the pointer answers, then "dropped copy|move|link" or "dropped
//       nothing". It goes on serving the files' names to the target until it
//       is ended (at the latest after two minutes).
//   jx_desktop shot <out> [x y w h]
//       saves the screen (or a part of it); the file name's ending picks the
//       format (.png for people, .ppm for the checks).
//   jx_desktop grab <x> <y> <w> <h> <ms> <folder> [sound file]
//       grabs the rectangle every 20 ms for <ms> milliseconds, keeps
//       the picture's middle rows of each grab as <folder>/NNNN.ppm and
//       every 500 ms a whole picture as <folder>/NNNN.png, and writes
//       <folder>/grabs.txt: one line "index ms sound-bytes" a grab, the
//       milliseconds since the first grab and the sound file's size then.
//   jx_desktop clipboard
//       prints the text the desktop's clipboard holds (nothing when it holds
//       none), as another program pasting it would get it.
#include <QClipboard>
#include <QDrag>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class DragSource : public QRasterWindow {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
    setTitle("jx drag source");
    setFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    resize(160, 100);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(QPoint(0, 0), size()), QColor(40, 120, 200));
    p.setPen(Qt::white);
    p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter, QString("%1 file(s)").arg(urls_.size()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = true;
    pressAt_ = e->position().toPoint();
  }
  void mouseReleaseEvent(QMouseEvent*) override { pressed_ = false; }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!pressed_ || (e->position().toPoint() - pressAt_).manhattanLength() < 4) return;
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls(urls_);
    drag->setMimeData(data);
    // The scenario lets go only once the target has answered that it takes the files.
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
      std::printf("%s\n", action == Qt::IgnoreAction ? "refuses" : "accepts");
      std::fflush(stdout);
    });
    std::printf("dragging\n");
    std::fflush(stdout);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    const char* name = action == Qt::CopyAction   ? "copy"
                       : action == Qt::MoveAction ? "move"
                       : action == Qt::LinkAction ? "link"
                                                  : "nothing";
    std::printf("dropped %s\n", name);
    std::fflush(stdout);
    // The target reads the files' names from us after the drop: the source
    // stays until the scenario has seen the drop taken and ends it.
    const int code = action == Qt::IgnoreAction ? 1 : 0;
    QTimer::singleShot(120000, [code] { QCoreApplication::exit(code); });
  }

 private:
  QList<QUrl> urls_;
  bool pressed_ = false;
  QPoint pressAt_;
};

int Usage() {
  std::fprintf(stderr,
               "usage: jx_desktop drag <x> <y> <file>...\n"
               "       jx_desktop shot <out> [x y w h]\n"
               "       jx_desktop grab <x> <y> <w> <h> <ms> <folder> [sound file]\n"
               "       jx_desktop clipboard\n");
  return 2;
}

QPixmap Grab(int x, int y, int w, int h) { return QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h); }

long long FileSize(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

int Drag(int argc, char** argv) {
  if (argc < 5) return Usage();
  QList<QUrl> urls;
  for (int i = 4; i < argc; ++i) urls << QUrl::fromLocalFile(QFileInfo(argv[i]).absoluteFilePath());
  DragSource source(urls);
  source.setPosition(std::atoi(argv[2]), std::atoi(argv[3]));
  source.show();
  return QGuiApplication::exec();
}

int Shot(int argc, char** argv) {
  if (argc != 3 && argc != 7) return Usage();
  QPixmap picture = argc == 7 ? Grab(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]))
                              : Grab(0, 0, -1, -1);
  if (picture.isNull() || !picture.save(argv[2])) {
    std::fprintf(stderr, "jx_desktop: cannot save %s\n", argv[2]);
    return 1;
  }
  return 0;
}

int Clipboard(int argc) {
  if (argc != 2) return Usage();
  const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
  std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
  return 0;
}

int GrabLoop(int argc, char** argv) {
  if (argc != 8 && argc != 9) return Usage();
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
  const int ms = std::atoi(argv[6]);
  const QString folder = argv[7];
  const char* sound = argc == 9 ? argv[8] : nullptr;
  QDir().mkpath(folder);
  // The middle rows only: the frame code runs across the picture's middle.
  const int band = std::min(h, 24);
  struct Taken {
    qint64 at;
    long long soundBytes;
    QImage rows;
    QImage whole;
  };
  std::vector<Taken> taken;
  QElapsedTimer clock;
  clock.start();
  qint64 lastWhole = -1000;
  // One grab every 20 ms at most: twice the clips' frame rate, and few
  // enough to keep in memory.
  constexpr qint64 kEvery = 20;
  qint64 next = 0;
  while (clock.elapsed() < ms) {
    if (clock.elapsed() < next) {
      QThread::msleep(static_cast<unsigned long>(next - clock.elapsed()));
      continue;
    }
    next = clock.elapsed() + kEvery;
    const long long bytes = FileSize(sound);
    const qint64 at = clock.elapsed();
    QImage picture = Grab(x, y, w, h).toImage();
    Taken t{at, bytes, picture.copy(0, (h - band) / 2, w, band), QImage()};
    if (at - lastWhole >= 500) {
      t.whole = picture;
      lastWhole = at;
    }
    taken.push_back(std::move(t));
  }
  FILE* index = std::fopen(QString(folder + "/grabs.txt").toLocal8Bit().constData(), "w");
  if (!index) return 1;
  for (size_t i = 0; i < taken.size(); ++i) {
    const QString name = folder + QString("/%1").arg(i, 4, 10, QChar('0'));
    taken[i].rows.save(name + ".ppm");
    if (!taken[i].whole.isNull()) taken[i].whole.save(name + ".png");
    std::fprintf(index, "%zu %lld %lld\n", i, static_cast<long long>(taken[i].at), taken[i].soundBytes);
  }
  std::fclose(index);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "drag") return Drag(argc, argv);
  if (command == "shot") return Shot(argc, argv);
  if (command == "grab") return GrabLoop(argc, argv);
  if (command == "clipboard") return Clipboard(argc);
  return Usage();
}
