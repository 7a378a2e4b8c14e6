// Pictures of every window and dialog the program has, rendered headless (no
// display) to PNG files with a plain index.html, so that they can be looked at
// side by side: scripts/shots runs this with JX_SHOTS_DIR set. Each entry of
// the table in ShotTable() opens one window in one typical state and grabs its
// composited picture; a new dialog or control adds its entries there, or in a
// ShotGroup of its own file.
#include "Shots.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "ShownFolders.h"
#include "core/memory/ProgramBase.h"
#include "platform/win/SimulatedFileTimes.h"
#include "platform/win/Time.h"
#include "platform/win/Volumes.h"
#include "model/objects/ObjectEditServices.h"
#include "support/TestSupport.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/MediaFrameTable.h"
#include "video/pictures/PictureProjects.h"

namespace shots {

namespace {
std::map<std::string, std::vector<Shot> (*)()>& Groups() {
  static std::map<std::string, std::vector<Shot> (*)()> groups;
  return groups;
}
}  // namespace

ShotGroup::ShotGroup(std::string key, std::vector<Shot> (*table)()) { Groups().emplace(std::move(key), table); }

std::vector<Shot> GroupShots() {
  std::vector<Shot> all;
  for (const auto& [key, table] : Groups())
    for (Shot& shot : table()) all.push_back(std::move(shot));
  return all;
}

std::string OutputFolder() {
  const char* folder = std::getenv("JX_SHOTS_DIR");
  return folder && *folder ? folder : (std::filesystem::temp_directory_path() / "jx-shots").string();
}

QImage ShownPixels(HWND window) {
  QImage picture = JxReadWindowPixels(window, false);
  if (picture.isNull() || GetAncestor(window, GA_ROOT) != window) return picture;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(window, region) != ERROR) {
    // The desktop cuts a shaped window to its region; what lies outside it
    // shows the windows beneath.
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (!PtInRegion(region, x, y)) picture.setPixel(x, y, 0);
  }
  DeleteObject(region);
  return picture;
}

FixedFreeSpace::FixedFreeSpace(const std::filesystem::path& folder, int64_t freeBytes) : root_(folder.string()) {
  std::filesystem::create_directories(folder);
  JxSimulatedVolume volume;
  volume.root = root_;
  volume.driveType = DRIVE_FIXED;
  volume.fileSystem = "ext4";
  volume.freeBytes = freeBytes;
  JxAddSimulatedVolume(volume);
}

FixedFreeSpace::~FixedFreeSpace() { JxRemoveSimulatedVolume(root_); }

void FixedCreationTimes::Set(const std::filesystem::path& file, time_t created) {
  const FILETIME when = JxFileTimeFromUnix(created, 0);
  if (JxSetSimulatedCreationTime(file.string().c_str(), &when)) files_.push_back(file.string());
}

// Taken back while the files are there: a later file that takes the inode
// of a removed one must not report its time.
FixedCreationTimes::~FixedCreationTimes() {
  for (const std::string& file : files_) JxSetSimulatedCreationTime(file.c_str(), nullptr);
}

void ShotRun::Grab(HWND window, const std::string& suffix) {
  const ShownFolderTexts folders(window);
  JxPumpMessages();
  QImage picture = ShownPixels(window);
  ASSERT_FALSE(picture.isNull()) << current_;
  const std::string name = current_ + suffix;
  ASSERT_TRUE(picture.save(QString::fromStdString(folder_ + "/" + name + ".png"), "PNG")) << name;
  taken_.push_back({name, title_ + (suffix.empty() ? "" : " (" + suffix.substr(1) + ")"), picture.size(),
                    PictureChecks::Check(window, picture)});
}

void ShotRun::Keep(const QImage& picture, const std::string& suffix) {
  ASSERT_FALSE(picture.isNull()) << current_;
  const std::string name = current_ + suffix;
  ASSERT_TRUE(picture.save(QString::fromStdString(folder_ + "/" + name + ".png"), "PNG")) << name;
  taken_.push_back({name, title_ + (suffix.empty() ? "" : " (" + suffix.substr(1) + ")"), picture.size(),
                    PictureChecks::Check(nullptr, picture)});
}

std::vector<std::string> ShotRun::Faults() const {
  std::vector<std::string> all;
  for (const Taken& t : taken_)
    for (const PictureFault& f : t.faults) all.push_back(FaultKey(t.file, f));
  return all;
}

std::vector<std::string> ShotRun::NewFaults(const std::set<std::string>& known) const {
  std::vector<std::string> fresh;
  for (const Taken& t : taken_)
    for (const PictureFault& f : t.faults)
      if (!IsKnownFault(known, t.file, f)) fresh.push_back(FaultKey(t.file, f));
  return fresh;
}

void ShotRun::WriteIndex(const std::set<std::string>& known) const {
  QFile file(QString::fromStdString(folder_ + "/index.html"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QTextStream out(&file);
  out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>jxstudio windows</title>\n"
         "<style>body{background:#888;font-family:sans-serif}figure{display:inline-block;margin:12px;"
         "vertical-align:top}img{image-rendering:pixelated;border:1px solid #000}figcaption{max-width:640px}"
         ".name{font-family:monospace}.fault{color:#900}.known{color:#555}</style></head><body>\n"
         "<h1>Every window and dialog</h1>\n";
  for (const Taken& t : taken_) {
    out << "<figure id=\"" << QString::fromStdString(t.file) << "\"><img src=\"" << QString::fromStdString(t.file)
        << ".png\" width=\"" << t.size.width() << "\" height=\"" << t.size.height() << "\"><figcaption><span "
        << "class=\"name\">" << QString::fromStdString(t.file).toHtmlEscaped() << "</span>: "
        << QString::fromStdString(t.title).toHtmlEscaped();
    for (const PictureFault& f : t.faults)
      out << "<br><span class=\"" << (IsKnownFault(known, t.file, f) ? "known" : "fault") << "\">"
          << QString::fromStdString(f.kind + ": " + f.detail).toHtmlEscaped() << "</span>";
    out << "</figcaption></figure>\n";
  }
  out << "</body></html>\n";
}

// The shots run with what the program registers at its start for a
// project's picture and its frames: a picture project a shot closes lets go
// of its picture and its frames, and a movie of its drawing handles, as they
// do in the program, whatever shots ran before.
class Shots : public ShotFixture {
 protected:
  // The fixture starts from no kinds installed and, once its projects are
  // freed, puts back the kinds and the video engine's set it found.
  void SetUp() override {
    ShotFixture::SetUp();
    frames_ = MediaFrameServiceSlot().Get();
    edits_ = GetObjectEditServices();
    InstallPictureServices();
    InstallMediaFrameServices();
  }
  void TearDown() override {
    ShotFixture::TearDown();
    SetObjectEditServices(edits_);
    MediaFrameServiceSlot().Exchange(frames_);
  }

 private:
  MediaFrameServices frames_;
  ObjectEditServices edits_;
};

// The faults known and left for later: JX_SHOTS_KNOWN names another file.
std::string KnownFaultsFile() {
  const char* file = std::getenv("JX_SHOTS_KNOWN");
  return file && *file ? file : JX_SHOTS_KNOWN_FAULTS;
}

TEST_F(Shots, EveryWindowAndDialog) {
  ShotRun run(OutputFolder());
  PictureChecks::Start();
  // The run's home stands for the person's home wherever a picture names a
  // place below it that a shot does not show under a name of its own.
  const ShowFolderAs home(jxtest::HomeDir(), "/home/user");
  QDir().mkpath(QString::fromStdString(run.Folder()));
  std::vector<Shot> table = ShotTable();
  for (Shot& shot : GroupShots()) table.push_back(std::move(shot));
  // Each picture is named by its shot: a second shot of the same name would
  // write over the first one's picture.
  std::set<std::string> names;
  for (const Shot& shot : table) EXPECT_TRUE(names.insert(shot.name).second) << "two shots are named " << shot.name;
  // JX_SHOTS_ONLY=<start of names>[,<start of names>...] takes only those
  // shots, in the run's order (shots that leave something behind for the
  // shots after them run together this way).
  std::vector<std::string> starts;
  if (const char* only = std::getenv("JX_SHOTS_ONLY")) {
    std::string list = only;
    for (size_t from = 0; from <= list.size();) {
      const size_t comma = std::min(list.find(',', from), list.size());
      if (comma > from) starts.push_back(list.substr(from, comma - from));
      from = comma + 1;
    }
  }
  for (const Shot& shot : table) {
    if (!starts.empty() && std::none_of(starts.begin(), starts.end(), [&shot](const std::string& start) {
          return shot.name.rfind(start, 0) == 0;
        }))
      continue;
    SCOPED_TRACE(shot.name);
    // Every shot starts with empty scratch folders, as a test of its own.
    jxtest::ForgetScratchDirs();
    run.Begin(shot.name, shot.title);
    const size_t before = run.Count();
    // A shot that starts the program ends with the program's own base freed:
    // the shots after it keep the fixture's base and its movies.
    ProgramBase* const base = SampleBase;
    shot.take(*this, run);
    SampleBase = base;
    EXPECT_GT(run.Count(), before) << shot.name << " took no picture";
    CloseAllBut(owner.m_hWnd);
    CloseProjektsOfTheShots(false);
    // A shot that closes the program's main window ends the message loop as
    // the program would (a quit message waits). The next shot starts with a
    // loop of its own: with the quit left, every pump would stop at it and
    // no timer, paint or posted message would reach its windows.
    MSG quit;
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  PictureChecks::Stop();
  const std::set<std::string> known = ReadKnownFaults(KnownFaultsFile());
  run.WriteIndex(known);
  {
    std::ofstream list(run.Folder() + "/faults.txt");
    for (const std::string& f : run.Faults()) list << f << "\n";
  }
  std::printf("%zu pictures in %s\n", run.Count(), run.Folder().c_str());
  // Every fault the checks find fails the run unless it is known (a partial
  // run of JX_SHOTS_ONLY checks the same way).
  for (const std::string& f : run.NewFaults(known)) ADD_FAILURE() << "picture fault: " << f;
}

QImage WindowWithPopups(HWND window, std::initializer_list<HWND> popups) {
  QImage picture = ShownPixels(window);
  RECT windowRect{};
  ::GetWindowRect(window, &windowRect);
  QPainter painter(&picture);
  for (HWND over : popups) {
    if (!over || !::IsWindowVisible(over)) continue;
    RECT r{};
    ::GetWindowRect(over, &r);
    painter.drawImage(r.left - windowRect.left, r.top - windowRect.top, ShownPixels(over));
  }
  painter.end();
  return picture;
}

}  // namespace shots
