/*
 * Gives tests their folders under JXSTUDIO_HOME, whole-file reading and writing, and comparisons
 * that answer with a text. One mutex-guarded record, kept for the life of the process, remembers
 * which scratch folders the running test has had, so that ScratchDir empties a folder once per
 * test. The text functions go through the byte ones, so line ends stay as they are.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace jxtest {

fs::path HomeDir() {
  const char* home = std::getenv("JXSTUDIO_HOME");
  // An unset variable gives an empty path, and the scratch folders are then relative to the
  // current directory.
  return home ? fs::path(home) : fs::path();
}

namespace {

// The folders handed out in the running test: the first call with a name
// empties its folder, a later one gives it back with what the test put in.
struct GivenScratchDirs {
  std::mutex lock;
  const ::testing::TestInfo* test = nullptr;
  fs::path home;
  std::set<fs::path> given;
};

GivenScratchDirs& Given() {
  static GivenScratchDirs dirs;
  return dirs;
}

}  // namespace

fs::path ScratchDir(const std::string& name) {
  GivenScratchDirs& d = Given();
  const std::lock_guard<std::mutex> hold(d.lock);
  const ::testing::TestInfo* running = ::testing::UnitTest::GetInstance()->current_test_info();
  // A new test or a changed home starts a new set. Outside a test gtest gives null here, which is
  // compared like any other value.
  if (running != d.test || HomeDir() != d.home) {
    d.test = running;
    d.home = HomeDir();
    d.given.clear();
  }
  fs::path dir = d.home / name;
  // insert() reports true just for a folder not yet given, so a second call with the same name
  // skips the removal. The creation below runs either way, so a folder the test deleted comes
  // back.
  if (d.given.insert(dir).second) fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void ForgetScratchDirs() {
  GivenScratchDirs& d = Given();
  const std::lock_guard<std::mutex> hold(d.lock);
  d.given.clear();
}

fs::path Fixture(const std::string& relative) { return fs::path(JX_FIXTURES_DIR) / relative; }

std::vector<uint8_t> ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFileText(const fs::path& file, const std::string& text) {
  WriteFileBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadFileText(const fs::path& file) {
  auto bytes = ReadFileBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

std::string CompareFiles(const fs::path& a, const fs::path& b) {
  if (!fs::exists(a)) return a.string() + " is missing";
  if (!fs::exists(b)) return b.string() + " is missing";
  auto da = ReadFileBytes(a), db = ReadFileBytes(b);
  // The shared length is compared first: with 5 and 8 bytes, a difference at byte 3 is told before
  // the sizes are.
  size_t n = std::min(da.size(), db.size());
  for (size_t i = 0; i < n; ++i) {
    if (da[i] != db[i]) {
      std::ostringstream s;
      s << "first difference at byte " << i << ": " << int(da[i]) << " vs " << int(db[i]);
      return s.str();
    }
  }
  if (da.size() != db.size()) {
    std::ostringstream s;
    s << "sizes differ: " << da.size() << " vs " << db.size();
    return s.str();
  }
  return {};
}

std::string CompareImages(const QImage& a, const QImage& b, int tolerance) {
  if (a.size() != b.size()) {
    std::ostringstream s;
    s << "sizes differ: " << a.width() << "x" << a.height() << " vs " << b.width() << "x" << b.height();
    return s.str();
  }
  // One common format makes the channels comparable. With tolerance 2, red 100 against 102 passes
  // and 100 against 103 does not.
  QImage ca = a.convertToFormat(QImage::Format_ARGB32), cb = b.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < ca.height(); ++y) {
    for (int x = 0; x < ca.width(); ++x) {
      QRgb pa = ca.pixel(x, y), pb = cb.pixel(x, y);
      if (std::abs(qRed(pa) - qRed(pb)) > tolerance || std::abs(qGreen(pa) - qGreen(pb)) > tolerance ||
          std::abs(qBlue(pa) - qBlue(pb)) > tolerance || std::abs(qAlpha(pa) - qAlpha(pb)) > tolerance) {
        std::ostringstream s;
        s << std::hex << "pixel (" << std::dec << x << "," << y << ") differs: 0x" << std::hex << pa << " vs 0x" << pb;
        return s.str();
      }
    }
  }
  return {};
}

}  // namespace jxtest
