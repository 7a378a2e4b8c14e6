#include "formats/support/FfmpegTool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

extern char** environ;

namespace readerfix {
namespace {

// A folder for the fixtures of this process, removed when it ends.
class FixtureFolder {
 public:
  FixtureFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jxffmpeg-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) m_path = made;
  }
  ~FixtureFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

FixtureFolder& Folder() {
  static FixtureFolder folder;
  return folder;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TempOutput(const char* suffix) {
  static std::mutex lock;
  static int serial = 0;
  std::lock_guard<std::mutex> guard(lock);
  return Folder().Path() + "/decode" + std::to_string(++serial) + suffix;
}

}  // namespace

bool RunFfmpeg(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FfmpegFixture(const std::string& name, const std::vector<std::string>& arguments) {
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  std::lock_guard<std::mutex> guard(lock);
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  if (Folder().Path().empty()) return {};
  const std::string path = Folder().Path() + "/" + name;
  std::vector<std::string> all = arguments;
  all.push_back(path);
  if (!RunFfmpeg(all)) return {};
  made[name] = path;
  return path;
}

bool FfmpegDecodePictures(const std::string& path, int width, int height, DecodedPictures& out) {
  out = DecodedPictures{};
  const std::string raw = TempOutput(".bgr");
  // Every decoded picture once, none repeated or dropped for a frame rate.
  if (!RunFfmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24",
                  "-s", std::to_string(width) + "x" + std::to_string(height), raw}))
    return false;
  const std::vector<uint8_t> bytes = ReadAll(raw);
  std::filesystem::remove(raw);
  const size_t size = static_cast<size_t>(width) * height * 3;
  if (size == 0) return false;
  out.width = width;
  out.height = height;
  for (size_t at = 0; at + size <= bytes.size(); at += size)
    out.pictures.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return !out.pictures.empty();
}

bool FfmpegDecodeSamples(const std::string& path, int channels, std::vector<int16_t>& out) {
  out.clear();
  const std::string raw = TempOutput(".s16");
  // AC-3 noise seeded per frame, as the reader decodes it (no effect on other codings).
  if (!RunFfmpeg({"-cons_noisegen", "1", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", std::to_string(channels), raw})) return false;
  const std::vector<uint8_t> bytes = ReadAll(raw);
  std::filesystem::remove(raw);
  out.resize(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return !out.empty();
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double sum = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  if (bytes == 0 || sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(bytes)));
}

}  // namespace readerfix
