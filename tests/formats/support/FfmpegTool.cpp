/*
 * Starts ffmpeg and ffprobe as child processes and turns their output files into pictures, samples
 * or text lines. RunProgram does the spawning and waiting for both programs; the public functions
 * build the argument lists and read the results back from files in one temporary folder, which is
 * created on first use and removed at process exit. Fixtures stay in that folder under their own
 * names, while decode outputs get numbered names and are deleted once read. Mutexes guard the
 * numbering and the fixture table.
 */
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
    // mkdtemp replaces the X characters in the string's own buffer. If it fails, m_path stays
    // empty, which FfmpegFixture and the destructor both check.
    if (char* made = mkdtemp(pattern.data())) m_path = made;
  }
  ~FixtureFolder() {
    // The overload with an error code doesn't throw for file system errors, which matters in a
    // destructor that runs at process exit.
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
  // The number is raised under the lock, so two threads can't be given the same file name.
  std::lock_guard<std::mutex> guard(lock);
  return Folder().Path() + "/decode" + std::to_string(++serial) + suffix;
}

}  // namespace

namespace {

// Runs the program with its argument vector, its output into `output`.
bool RunProgram(std::vector<std::string> all, const std::string& output) {
  // The pointers lead into the strings of `all`, which is taken by value and lives until the
  // function returns. The list must end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is redirected; error messages still appear in the test's own error
  // output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  // The program is looked up in PATH. A failure to start comes back as the return value, not
  // through errno.
  const int rc = posix_spawnp(&pid, all.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // A signal may interrupt the wait; trying again keeps the child from being left unreaped.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal counts as failed, just as one with a non-zero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ffprobe's answer for the file's first picture stream, one line a value.
std::vector<std::string> Probe(const std::string& path, const std::string& entries, const std::string& stream = "v:0",
                               const std::string& format = "csv=p=0") {
  const std::string text = TempOutput(".txt");
  std::vector<std::string> lines;
  // With the default format the values of one entry set share a line separated by commas, such as
  // "1/1000,25/1"; FfprobeStream passes a format that puts each value on its own line.
  if (!RunProgram({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries, "-of", format, path},
                  text))
    return lines;
  std::ifstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  std::filesystem::remove(text);
  return lines;
}

}  // namespace

std::vector<std::string> FfprobeStream(const std::string& path, const std::string& stream, const std::string& entries) {
  return Probe(path, entries, stream, "default=noprint_wrappers=1:nokey=1");
}

bool RunFfmpeg(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return RunProgram(all, "/dev/null");
}

std::string FfmpegFixture(const std::string& name, const std::vector<std::string>& arguments) {
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  // Held while ffmpeg runs, so a second thread asking for the same name waits and then gets the
  // finished file.
  std::lock_guard<std::mutex> guard(lock);
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  if (Folder().Path().empty()) return {};
  const std::string path = Folder().Path() + "/" + name;
  std::vector<std::string> all = arguments;
  all.push_back(path);
  // A failure isn't entered in the table, so the next call for this name runs ffmpeg again.
  if (!RunFfmpeg(all)) return {};
  made[name] = path;
  return path;
}

bool FfmpegDecodePictures(const std::string& path, int width, int height, DecodedPictures& out, bool asShown) {
  out = DecodedPictures{};
  const std::string raw = TempOutput(".bgr");
  // Every decoded picture once, none repeated or dropped for a frame rate.
  if (!RunFfmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "bgr24",
                  "-s", std::to_string(width) + "x" + std::to_string(height), raw}))
    return false;
  const std::vector<uint8_t> bytes = ReadAll(raw);
  std::filesystem::remove(raw);
  // Three bytes a pixel without row padding: 320 × 240 gives 230400 bytes a picture. A size of
  // zero is refused, since the loop below would not advance.
  const size_t size = static_cast<size_t>(width) * height * 3;
  if (size == 0) return false;
  out.width = width;
  out.height = height;
  // Only whole pictures are taken; an incomplete one at the end of the data is dropped.
  for (size_t at = 0; at + size <= bytes.size(); at += size)
    out.pictures.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  if (out.pictures.empty()) return false;
  if (!asShown) return true;
  // Shown at each frame period: the last picture stamped at or before it,
  // for as many periods as ffmpeg's constant-rate output has (its own choice
  // of picture near a gap rounds to the next one, which no player shows).
  const std::vector<std::string> stamps = Probe(path, "frame=best_effort_timestamp");
  const std::vector<std::string> stream = Probe(path, "stream=time_base,avg_frame_rate");
  int tbNum = 0, tbDen = 0, rateNum = 0, rateDen = 0;
  // Stamps and pictures are matched by index from here on, so their counts must agree. The
  // numerators and denominators that end up as divisors must be positive.
  if (stamps.size() != out.pictures.size() || stream.size() != 1 ||
      std::sscanf(stream[0].c_str(), "%d/%d,%d/%d", &tbNum, &tbDen, &rateNum, &rateDen) != 4 || tbNum <= 0 ||
      rateDen <= 0 || rateNum <= 0)
    return false;
  if (!RunFfmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "cfr", "-f", "rawvideo", "-pix_fmt", "gray", "-s", "8x8",
                  raw}))
    return false;
  // Only the number of pictures matters in this second decode, so they are made as small as 8 × 8
  // grey, which is 64 bytes each.
  const size_t periods = static_cast<size_t>(std::filesystem::file_size(raw) / 64);
  std::filesystem::remove(raw);
  std::vector<std::vector<uint8_t>> shown;
  size_t picture = 0;
  // Stamps are measured from the first one, so a stream that doesn't start at zero still shows its
  // first picture at period 0.
  const long long first = std::atoll(stamps[0].c_str());
  // With a time base of 1/1000 and 25 frames a second a period is 40 ticks. Stamps 0, 40 and 160
  // then give the pictures 0, 1, 1, 1, 2 for the first five periods. The picture index only moves
  // forward because the time grows with n, and the small tolerance absorbs rounding in the
  // division.
  for (size_t n = 0; n < periods; ++n) {
    // Frame n's time in stream ticks: n × rateDen / rateNum seconds.
    const double ticks = static_cast<double>(n) * rateDen * tbDen / (static_cast<double>(rateNum) * tbNum);
    while (picture + 1 < stamps.size() && std::atoll(stamps[picture + 1].c_str()) - first <= ticks + 1e-6) ++picture;
    shown.push_back(out.pictures[picture]);
  }
  out.pictures.swap(shown);
  return !out.pictures.empty();
}

bool FfmpegDecodeSamples(const std::string& path, int channels, std::vector<int16_t>& out) {
  out.clear();
  const std::string raw = TempOutput(".s16");
  // AC-3 noise seeded per frame, as the reader decodes it (no effect on other codings).
  if (!RunFfmpeg({"-cons_noisegen", "1", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", std::to_string(channels), raw})) return false;
  const std::vector<uint8_t> bytes = ReadAll(raw);
  std::filesystem::remove(raw);
  // Two bytes make a sample, low byte first: the bytes 34 12 (hex) become 0x1234. An odd last byte
  // is ignored.
  out.resize(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return !out.empty();
}

// Averages the squared difference over all bytes, so the colour channels weigh the same. Both
// buffers must hold `bytes` bytes. A mean squared error of 1 gives about 48.1 dB.
double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double sum = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  // Equal or empty input would divide by zero below, so it gets the fixed value 99.
  if (bytes == 0 || sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(bytes)));
}

}  // namespace readerfix
