// Writes the easy effects editor's decorations into <folder>/Content/
// Decorations/: effect templates (".cfx") of a picture laid over the object
// (its black keyed out, so the object shows through), made with the
// program's own template writer, with the pictures beside them, their names
// ("translation.ini", the tabs' names in Content/translation.ini) and their
// thumbnails (icons/<name>.jpg, a thumbnail button's 100 x 60).
//   jx_make_decorations <folder>
// Run by hand when the decorations change; data/ keeps what it writes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "TemplateMaker.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/geometry/AspectRatio.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRate = CTemplateMaker::kRate;
constexpr int kWidth = 640, kHeight = 480;
constexpr int kIconWidth = 100, kIconHeight = 60;

struct Decoration {
  const char* file;  // without extension
  const char* name;
  std::function<void(QPainter&)> draw;  // over black, which is keyed out
};

std::vector<Decoration> Decorations() {
  return {
      {"gold-frame", "Gold frame",
       [](QPainter& p) {
         for (int i = 0; i < 24; ++i) {
           const int shade = 150 + (i < 12 ? i : 23 - i) * 8;
           p.setPen(QColor(shade, shade * 4 / 5, 40));
           p.drawRect(i, i, kWidth - 1 - 2 * i, kHeight - 1 - 2 * i);
         }
       }},
      {"film-strip", "Film strip",
       [](QPainter& p) {
         for (int y : {0, kHeight - 48}) {
           p.fillRect(0, y, kWidth, 48, QColor(46, 40, 36));
           for (int x = 12; x < kWidth; x += 40) p.fillRect(x, y + 14, 20, 20, QColor(235, 230, 220));
         }
       }},
      {"stars", "Stars",
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing);
         const struct { int x, y, r; } stars[] = {{60, 60, 28}, {580, 70, 22}, {90, 410, 20}, {560, 400, 30},
                                                  {320, 36, 14}, {30, 240, 12}, {610, 240, 14}};
         for (const auto& s : stars) {
           QPolygonF star;
           for (int k = 0; k < 10; ++k) {
             const double a = k * 3.14159265358979 / 5 - 3.14159265358979 / 2, r = k % 2 ? s.r * 0.45 : s.r;
             star << QPointF(s.x + r * std::cos(a), s.y + r * std::sin(a));
           }
           p.setPen(Qt::NoPen);
           p.setBrush(QColor(255, 220, 80));
           p.drawPolygon(star);
         }
       }},
  };
}

// The object a decoration lies on, as a thumbnail shows it: a sky over a meadow.
QImage SampleClip(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, height * 0.6);
  sky.setColorAt(0, QColor(70, 130, 210));
  sky.setColorAt(1, QColor(170, 205, 240));
  p.fillRect(0, 0, width, height, sky);
  p.fillRect(0, static_cast<int>(height * 0.6), width, height, QColor(80, 150, 60));
  return image;
}

bool Write(const Decoration& d, const fs::path& folder) {
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(Qt::black);
  {
    QPainter p(&picture);
    d.draw(p);
  }
  const fs::path file = folder / (std::string(d.file) + ".png");
  if (!picture.save(QString::fromStdString(file.string()), "PNG")) return false;

  // The thumbnail: the picture over the sample clip, black keyed out.
  QImage icon = SampleClip(kIconWidth, kIconHeight);
  const QImage small = picture.scaled(kIconWidth, kIconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < kIconHeight; ++y)
    for (int x = 0; x < kIconWidth; ++x) {
      const QRgb c = small.pixel(x, y);
      if (qRed(c) + qGreen(c) + qBlue(c) > 60) icon.setPixel(x, y, c);
    }
  if (!icon.save(QString::fromStdString((folder / "icons" / (std::string(d.file) + ".jpg")).string()), "JPEG", 85))
    return false;

  // The template: the object (which keeps its own effects) and the picture
  // on the track above it, over the same span.
  CTemplateMaker maker(folder.string(), 2, MEDIA_KIND_VIDEO);
  ProjektInfo* movie = maker.Movie();
  if (!movie) return false;
  movie->pi_Res[0] = kWidth;
  movie->pi_Res[1] = kHeight;
  PlayListEntry* base = maker.Add(0, 0, 5 * kRate, d.name);
  // The picture lies on the track above the object, never beside it on the
  // object's own track, where it would not be drawn over the object: a new
  // movie is a storyboard, which would put every picture on its first track.
  PlayListEntry* frame = base ? AddFileToArrangement(file.c_str(), nullptr, 1, 0, movie, 0, true, 0,
                                                     ADD_QUIET_LOAD | ADD_NO_ADAPT | IMPORT_TRACK_AS_GIVEN, -1)
                              : nullptr;
  if (!frame || GetTrackOfObject(movie, frame) != GetTrackAtIndex(movie, 1)) return false;
  frame->ple_EndZeit = frame->ple_TempEndZeit = base->ple_EndZeit;
  frame->ple_VideoMixFlags = (frame->ple_VideoMixFlags & ~VMF_MODES) | VMF_BLACK_BOX;
  std::snprintf(frame->ple_Name, sizeof frame->ple_Name, "%s", d.name);
  return WriteObjectsAsTemplate(movie, {base, frame}, (folder / (std::string(d.file) + ".cfx")).c_str(), true);
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jx_make_decorations <folder>\n");
    return 2;
  }
  const fs::path content = fs::path(argv[1]) / "Content";
  const fs::path folder = content / "Decorations";
  fs::create_directories(folder / "icons");
  const auto home = fs::temp_directory_path() / "jxstudio-make-decorations";
  fs::create_directories(home);
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  InstallServices();
  if (InitProgramBase() != 1) return 1;
  int failed = 0;
  std::string names;
  for (const Decoration& d : Decorations()) {
    if (!Write(d, folder)) {
      std::fprintf(stderr, "jx_make_decorations: %s failed\n", d.file);
      ++failed;
    }
    names += std::string("[") + d.file + "]\r\nname=" + d.name + "\r\n";
  }
  if (!WriteText(folder / "translation.ini", names) || !WriteContentTabNames(content.string())) ++failed;
  FreeProgramBase();
  return failed == 0 ? 0 : 1;
}
