// The disc maker library: it keeps the disc model of the program's disc
// projects (name, norm, disc type, the movies in their order), writes and
// reads disc project files (".DIP", XML, with the ".dipaction" file of what
// was done to the disc), answers the metrics of a disc by asking the program
// for the size of every movie, and authors a disc from the program's
// conversions with the system's authoring tools. Its exports are plain C; the
// program calls them, and the library calls back, on one thread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "outside/discmaker/DiscMakerApi.h"

extern char** environ;

#define JX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace jx::discmaker;

struct Disc {
  std::string name;
  uint32_t videoNorm = 0;
  uint32_t type = kDiscDvd;
  std::vector<void*> movies;
  std::string menuPicture;  // the main menu's picture; empty: no menu
  std::string menuBackground;  // a video file the menu lies over; empty: none
  std::string menuSound;       // the menu's sound file; empty: a silent menu
  std::vector<std::string> actions;  // what was done since it was made or loaded
};

// The program's progress of the authoring running: its functions, the part
// of the whole (in percent) the current step covers, the last percent told,
// and the program's first answer that stopped the work (1 cancel, any other
// value a failure; 0 while it goes on); whether the tool at the end began,
// the first thing to write at the target.
struct Authoring {
  ProgressFunction progress = nullptr;
  MessageFunction message = nullptr;
  void* userData = nullptr;
  int32_t low = 0, high = 100;
  int32_t told = 0;
  int32_t answer = 0;
  bool toolBegan = false;
};

struct State {
  bool initialized = false;
  Authoring authoring;
  // The authoring tools, found once when the library starts.
  std::string dvdauthor, vcdxbuild, xorriso, spumux, ffmpeg;
  CallbackTable callbacks{};
  std::string displayName;
  std::string tempDir;
  std::map<DiscHandle, Disc> discs;
  DiscHandle next = 1;
  // The chapters' data blocks (their menu buttons), by handle.
  std::map<uint32_t, std::vector<uint8_t>> chapterData;
  uint32_t nextChapterData = 1;
  int32_t busy = 0;
  // The program's monitor playback for the library's preview: whether it plays.
  bool previewPlaying = false;
};

State& S() {
  static State state;
  return state;
}

Disc* Find(DiscHandle handle) {
  auto it = S().discs.find(handle);
  return it == S().discs.end() ? nullptr : &it->second;
}

template <class Fn>
Fn Callback(int slot) {
  return reinterpret_cast<Fn>(S().callbacks.slot[slot]);
}

// The conversion kind of a disc type; -1 for the types that convert nothing.
int32_t ConvertKindOfType(uint32_t type) {
  switch (type) {
    case kDiscDvd: return 0;
    case kDiscVcd: return 1;
    case kDiscSvcd: return 2;
    case kDiscMiniDvd: return 3;
    case kDiscWmvHd:
    case kDiscMultiDisc: return 4;
    case kDiscMiniHdDvd: return 5;
    default: return -1;
  }
}

bool IsCdType(uint32_t type) { return type == kDiscVcd || type == kDiscSvcd || type == kDiscMiniDvd; }

// The medium a disc type is written to.
constexpr int64_t kDvdMedium = 4700000000LL;
constexpr int64_t kCdMedium = 737280000LL;  // 80 minutes
// What a disc holds beside its movies: the navigation and file system.
constexpr int64_t kDvdFixedBytes = 2 * 1024 * 1024;
constexpr int64_t kCdFixedBytes = 1024 * 1024;

std::string DipActionPath(const std::string& dip) {
  const size_t dot = dip.find_last_of('.');
  const size_t slash = dip.find_last_of('/');
  const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dip.substr(0, dot) : dip;
  return base + ".dipaction";
}

void Note(Disc& disc, const std::string& action) { disc.actions.push_back(action); }

// Writes the document to the path through a file beside it; 0, kSaveDiscReadOnly
// when the folder cannot be written, 1 on any other failure.
int32_t WriteDocument(xmlDocPtr doc, const std::string& path) {
  const std::string temp = path + ".tmp";
  if (xmlSaveFormatFileEnc(temp.c_str(), doc, "UTF-8", 1) < 0) {
    const int error = errno;
    std::remove(temp.c_str());
    return error == EROFS || error == EACCES || error == EPERM ? static_cast<int32_t>(kSaveDiscReadOnly) : 1;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}

xmlNodePtr AddText(xmlNodePtr parent, const char* name, const std::string& value) {
  return xmlNewTextChild(parent, nullptr, BAD_CAST name, BAD_CAST value.c_str());
}

std::string Attribute(xmlNodePtr node, const char* name) {
  xmlChar* value = xmlGetProp(node, BAD_CAST name);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

std::string Content(xmlNodePtr node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

bool IsElement(xmlNodePtr node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// The authoring's next step: its text goes to the program, and its part of
// the whole runs from `low` to `high` percent.
void Step(const char* text, int32_t low, int32_t high) {
  Authoring& a = S().authoring;
  a.low = low;
  a.high = high;
  if (a.message && a.answer == 0) {
    const ProgressMessage message{0, text};
    a.message(&message, a.userData);
  }
}

// Tells the program the percent of the whole; false once it stopped the work.
bool Tell(int32_t percent) {
  Authoring& a = S().authoring;
  if (a.answer != 0) return false;
  if (!a.progress) return true;
  a.told = std::max(a.told, std::clamp(percent, 0, 100));
  a.answer = a.progress(a.told, a.userData);
  return a.answer == 0;
}

// The percent of the current step, as the whole's.
bool TellStep(int32_t percent) {
  const Authoring& a = S().authoring;
  return Tell(a.low + (a.high - a.low) * std::clamp(percent, 0, 100) / 100);
}

// The progress function the conversions get: the movie's percent becomes the
// whole's, the program's answer goes back (1 ends the conversion as cancelled).
int32_t StepProgress(int32_t percent, void*) { return TellStep(percent) ? 0 : S().authoring.answer; }

bool Cancelled() { return S().authoring.answer == 1; }

// Waits for the child to end; while the program tells its progress, it is
// asked whether the work goes on as the child starts and then every tenth of
// a second, and a stop ends the child. True when the child ended with 0.
bool WaitForChild(pid_t pid) {
  int status = 0;
  auto reap = [&] {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  };
  if (!S().authoring.progress) {
    reap();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool done = false;
  for (;;) {
    if (!Tell(S().authoring.told)) {
      kill(pid, SIGKILL);
      reap();
      break;
    }
    if (ended >= 0) {
      pollfd wait{ended, POLLIN, 0};
      poll(&wait, 1, 100);
    } else {
      usleep(100000);
    }
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) {
      done = got == pid;
      break;
    }
  }
  if (ended >= 0) close(ended);
  return done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a program by its absolute path with an argument vector (never through
// a shell), its standard input from `input`, its output to `output` (appended,
// or replaced with `replace`) and its errors to `errors`; true when it ended
// with 0.
bool Spawn(const std::vector<std::string>& args, const std::string& input, const std::string& output, bool replace,
           const std::string& errors, const char* extraEnv) {
  if (args.empty() || args[0].empty() || args[0][0] != '/') return false;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | (replace ? O_TRUNC : O_APPEND),
                                   0600);
  if (errors == output && !replace) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  }
  // The child runs without the test runner's sharding.
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "GTEST_", 6) != 0 && std::strncmp(*e, "VIDEO_FORMAT=", 13) != 0) env.push_back(*e);
  if (extraEnv) env.push_back(const_cast<char*>(extraEnv));
  env.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  return WaitForChild(pid);
}

// A tool run with its output and errors to the log file.
bool RunTool(const std::vector<std::string>& args, const std::string& logFile, const char* extraEnv = nullptr) {
  const std::string out = logFile.empty() ? std::string("/dev/null") : logFile;
  return Spawn(args, "/dev/null", out, false, out, extraEnv);
}

// A tool that filters a stream (spumux): `input` in, `output` out, its
// messages to the log.
bool RunFilter(const std::vector<std::string>& args, const std::string& input, const std::string& output,
               const std::string& logFile, const char* extraEnv = nullptr) {
  return Spawn(args, input, output, true, logFile, extraEnv);
}

// The first of the usual places that holds the program.
std::string FindTool(const char* name) {
  for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    const std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Asks the program to convert one movie for the disc into `target`; the
// program's small result code.
int32_t ConvertMovie(void* movie, int32_t kind, const std::string& target) {
  auto convert = Callback<ConvertMovieCallback>(kSlotConvertMovie);
  if (!convert) return kCbFailed;
  ConvertInfo info{};
  info.cbSize = kConvertInfoSize;
  info.targetPath = target.c_str();
  char second[260] = {};
  info.secondPath = second;
  info.splitPoint = -1;
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  const int32_t code = convert(movie, kind, 0, 0, 0, 0, 0, 0, 0, 0, &info, &format, &StepProgress, nullptr, nullptr);
  // A conversion the program ended as cancelled cancels the authoring.
  if (code == kCbCancelled && S().authoring.answer == 0) S().authoring.answer = 1;
  return code;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The movie's chapters as dvdauthor's list of start times ("0:01:00.000,..."),
// asked of the program one chapter after another; empty without chapters.
std::string ChapterList(void* movie) {
  auto chapter = Callback<ChapterInfoCallback>(kSlotGetChapterInfo);
  if (!chapter) return {};
  std::string list;
  for (int32_t index = 0; index < 99; ++index) {
    ChapterInfo info{};
    info.cbSize = kChapterInfoSize;
    if (chapter(movie, index, &info) != 0) break;
    const int64_t ticks = info.relPosition.value;  // 1/48000 s
    const int64_t ms = ticks * 1000 / 48000;
    char time[32];
    std::snprintf(time, sizeof time, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    if (!list.empty()) list += ',';
    list += time;
  }
  return list;
}

// Where button `index` of `count` lies on a menu of that height: one under
// the other, centred, their edges on even lines as the subpictures need.
struct ButtonBox {
  int x0, y0, x1, y1;
};
ButtonBox MenuButton(size_t index, size_t count, int height) {
  const int rowHeight = 64, gap = 32;
  const int total = static_cast<int>(count) * rowHeight + (static_cast<int>(count) - 1) * gap;
  const int top = ((height - total) / 2) & ~1;
  const int y0 = top + static_cast<int>(index) * (rowHeight + gap);
  return {160, y0, 560, y0 + rowHeight};
}

// The packed picture of a 24-bit BMP file: its header and rows.
std::vector<uint8_t> ReadBmp(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return {};
  uint32_t offset = 0;
  std::memcpy(&offset, bytes.data() + 10, 4);
  if (offset < 54 || offset > bytes.size()) return {};
  std::vector<uint8_t> dib(bytes.begin() + 14, bytes.begin() + 54);
  dib.insert(dib.end(), bytes.begin() + offset, bytes.end());
  return dib;
}

// The alpha picture of a packed 24-bit picture: white where it has colour,
// black where it is black (each channel 16 or less).
std::vector<uint8_t> BlackAsTransparent(const std::vector<uint8_t>& dib) {
  constexpr size_t kHeader = 40;
  if (dib.size() < kHeader) return {};
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  std::memcpy(&width, dib.data() + 4, 4);
  std::memcpy(&height, dib.data() + 8, 4);
  std::memcpy(&bits, dib.data() + 14, 2);
  if (bits != 24 || width <= 0 || height == 0) return {};
  const size_t rows = static_cast<size_t>(height < 0 ? -height : height);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  if (dib.size() < kHeader + stride * rows) return {};
  std::vector<uint8_t> alpha(dib.begin(), dib.begin() + kHeader + stride * rows);
  for (size_t y = 0; y < rows; ++y)
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
      uint8_t* p = alpha.data() + kHeader + y * stride + x * 3;
      const uint8_t level = p[0] > 16 || p[1] > 16 || p[2] > 16 ? 255 : 0;
      p[0] = p[1] = p[2] = level;
    }
  return alpha;
}

// The main menu: the picture scaled to the disc's frame, encoded by the
// program as a still loop, with a button per title whose highlight spumux
// lays on it as a subpicture. The menu stream's path, or empty on failure.
std::string AuthorMenu(const Disc& disc, const std::string& work) {
  const State& s = S();
  auto encode = Callback<EncodeMenuCallback>(kSlotEncodeMenu);
  if (!encode || s.ffmpeg.empty() || s.spumux.empty()) return {};
  const int width = 720, height = disc.videoNorm == 1 ? 480 : 576;
  const std::string size = std::to_string(width) + ":" + std::to_string(height);
  const std::string bmp = work + "/menu.bmp", log = work + "/author.log";
  if (!RunTool({s.ffmpeg, "-v", "error", "-y", "-i", disc.menuPicture, "-frames:v", "1", "-vf", "scale=" + size,
                "-pix_fmt", "bgr24", bmp},
               log))
    return {};
  std::vector<uint8_t> dib = ReadBmp(bmp);
  if (dib.empty()) return {};
  MenuDescription menu{};
  menu.cbSize = sizeof menu;
  menu.kind = 0;
  menu.background = disc.menuBackground.empty() ? nullptr : const_cast<char*>(disc.menuBackground.c_str());
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoLength.value = 48000;  // one second at least, paused at its end
  info.lengthMode = 0;
  info.addBackground = 1;
  info.loopVideo = 1;
  info.aspect = 4.0f / 3.0f;
  // The menu lasts as long as its background video or its sound, whichever is longer.
  if (!disc.menuBackground.empty()) {
    auto video = Callback<GetVideofileInfoCallback>(kSlotGetVideofileInfo);
    VideoFileAnswer answer{};
    answer.cbSize = sizeof answer;
    if (video && video(disc.menuBackground.c_str(), &answer) == kCbDone && answer.length.value > 0)
      info.videoLength.value = std::max<int64_t>(info.videoLength.value, answer.length.value * 48);
  }
  if (!disc.menuSound.empty()) {
    auto sound = Callback<GetAudiofileInfoCallback>(kSlotGetAudiofileInfo);
    AudioInfoAnswer answer{};
    answer.cbSize = sizeof answer;
    if (!sound || sound(disc.menuSound.c_str(), &answer) != kCbDone) return {};
    info.audioLength = answer.length;
  }
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  // Over a background video the picture's black lets the video through.
  std::vector<uint8_t> alpha;
  if (!disc.menuBackground.empty()) alpha = BlackAsTransparent(dib);
  const std::string still = work + "/menu.mpg";
  if (encode(still.c_str(), &menu, disc.menuSound.empty() ? nullptr : disc.menuSound.c_str(), dib.data(),
             alpha.empty() ? nullptr : alpha.data(), &info, &format, &StepProgress, nullptr, nullptr) != kCbDone)
    return {};
  // The highlight: each button's frame, the rest transparent.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  for (size_t b = 0; b < disc.movies.size(); ++b) {
    const ButtonBox box = MenuButton(b, disc.movies.size(), height);
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x)
        if (y < box.y0 + 4 || y >= box.y1 - 4 || x < box.x0 + 4 || x >= box.x1 - 4) {
          uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
          p[0] = 255, p[1] = 255, p[2] = 0, p[3] = 255;
        }
  }
  const std::string raw = work + "/highlight.raw", png = work + "/highlight.png";
  FILE* file = std::fopen(raw.c_str(), "wb");
  if (!file) return {};
  const bool written = std::fwrite(rgba.data(), 1, rgba.size(), file) == rgba.size();
  if (std::fclose(file) != 0 || !written) return {};
  if (!RunTool({s.ffmpeg, "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                std::to_string(width) + "x" + std::to_string(height), "-i", raw, png},
               log))
    return {};
  std::string xml = std::string("<subpictures format=\"") + (disc.videoNorm == 1 ? "NTSC" : "PAL") +
                    "\">\n <stream>\n  <spu force=\"yes\" start=\"00:00:00.00\" highlight=\"" + Escape(png) +
                    "\" select=\"" + Escape(png) + "\">\n";
  for (size_t b = 0; b < disc.movies.size(); ++b) {
    const ButtonBox box = MenuButton(b, disc.movies.size(), height);
    xml += "   <button name=\"b" + std::to_string(b + 1) + "\" x0=\"" + std::to_string(box.x0) + "\" y0=\"" +
           std::to_string(box.y0) + "\" x1=\"" + std::to_string(box.x1) + "\" y1=\"" + std::to_string(box.y1) +
           "\" />\n";
  }
  xml += "  </spu>\n </stream>\n</subpictures>\n";
  const std::string description = work + "/spumux.xml";
  file = std::fopen(description.c_str(), "w");
  if (!file) return {};
  const bool described = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
  if (std::fclose(file) != 0 || !described) return {};
  const std::string menuFile = work + "/menu_spu.mpg";
  if (!RunFilter({s.spumux, "-m", "dvd", description}, still, menuFile, log,
                 disc.videoNorm == 1 ? "VIDEO_FORMAT=NTSC" : "VIDEO_FORMAT=PAL"))
    return {};
  return menuFile;
}

// Where movie `index` of `count` begins in the whole authoring, in percent:
// the menu (when the disc has one) takes the first 5, the tool at the end the
// last 10, the movies the rest in equal parts.
int32_t MovieStart(size_t index, size_t count, bool menu) {
  const int64_t first = menu ? 5 : 0;
  return static_cast<int32_t>(first + (90 - first) * static_cast<int64_t>(index) / static_cast<int64_t>(count));
}

// The conversion of movie `index` begins; false once the program stopped the work.
bool MovieStep(size_t index, size_t count, bool menu) {
  char text[64];
  std::snprintf(text, sizeof text, "Converting movie %zu of %zu", index + 1, count);
  Step(text, MovieStart(index, count, menu), MovieStart(index + 1, count, menu));
  return TellStep(0);
}

// The tool at the end begins; false once the program stopped the work.
bool ToolStep(const char* text) {
  Step(text, 90, 100);
  if (!TellStep(0)) return false;
  S().authoring.toolBegan = true;
  return true;
}

int32_t AuthorDvd(Disc& disc, const std::string& folder, const std::string& work) {
  const std::string& dvdauthor = S().dvdauthor;
  if (dvdauthor.empty()) return 3;
  const char* norm = disc.videoNorm == 1 ? "ntsc" : "pal";
  std::string xml = "<dvdauthor dest=\"" + Escape(folder) + "\">\n <vmgm />\n";
  const bool withMenu = !disc.menuPicture.empty();
  if (withMenu) {
    Step("Making the disc menu", 0, 5);
    if (!TellStep(0)) return 1;
    const std::string menu = AuthorMenu(disc, work);
    if (menu.empty()) return 1;
    xml = "<dvdauthor dest=\"" + Escape(folder) + "\">\n <vmgm>\n  <menus>\n   <video format=\"" + norm +
          "\" />\n   <pgc entry=\"title\">\n";
    for (size_t b = 0; b < disc.movies.size(); ++b)
      xml += "    <button name=\"b" + std::to_string(b + 1) + "\">jump title " + std::to_string(b + 1) + ";</button>\n";
    xml += "    <vob file=\"" + Escape(menu) + "\" pause=\"inf\" />\n   </pgc>\n  </menus>\n </vmgm>\n";
  }
  for (size_t i = 0; i < disc.movies.size(); ++i) {
    const std::string movieFile = work + "/title" + std::to_string(i + 1) + ".mpg";
    if (!MovieStep(i, disc.movies.size(), withMenu) ||
        ConvertMovie(disc.movies[i], ConvertKindOfType(disc.type), movieFile) != kCbDone)
      return 1;
    const char* format = disc.videoNorm == 1 ? "ntsc" : "pal";
    const std::string chapters = ChapterList(disc.movies[i]);
    xml += std::string(" <titleset>\n  <titles>\n   <video format=\"") + format + "\" />\n   <pgc>\n    <vob file=\"" +
           Escape(movieFile) + "\"" + (chapters.empty() ? std::string() : " chapters=\"" + chapters + "\"") +
           " />\n" + (withMenu ? "    <post>call vmgm menu 1;</post>\n" : "") + "   </pgc>\n  </titles>\n </titleset>\n";
  }
  xml += "</dvdauthor>\n";
  const std::string description = work + "/dvdauthor.xml";
  FILE* file = std::fopen(description.c_str(), "w");
  if (!file) return 1;
  const bool written = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
  if (std::fclose(file) != 0 || !written) return 1;
  const std::string log = work + "/author.log";
  if (!ToolStep("Authoring the disc")) return 1;
  // The video manager has no menu of its own: its norm comes from the environment.
  return RunTool({dvdauthor, "-x", description}, log, disc.videoNorm == 1 ? "VIDEO_FORMAT=NTSC" : "VIDEO_FORMAT=PAL")
             ? 0
             : 1;
}

// The CUE file beside a VCD image: "disc.bin" has "disc.cue", any other name
// the name with ".cue" added.
std::string CuePath(const std::string& image) {
  const bool bin = image.size() > 4 && image.compare(image.size() - 4, 4, ".bin") == 0;
  return bin ? image.substr(0, image.size() - 4) + ".cue" : image + ".cue";
}

int32_t AuthorVcd(Disc& disc, const std::string& image, const std::string& work) {
  const std::string& vcdxbuild = S().vcdxbuild;
  if (vcdxbuild.empty()) return 3;
  const bool svcd = disc.type == kDiscSvcd;
  std::string xml =
      std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE videocd PUBLIC \"-//GNU//DTD VideoCD//EN\" "
                  "\"http://www.gnu.org/software/vcdimager/videocd.dtd\">\n<videocd xmlns=\"http://www.gnu.org/software/vcdimager/1.0/\" class=\"") +
      (svcd ? "svcd" : "vcd") + "\" version=\"" + (svcd ? "1.0" : "2.0") +
      "\">\n <info>\n  <album-id>DISC</album-id>\n  <volume-count>1</volume-count>\n  <volume-number>1</volume-number>\n"
      "  <restriction>0</restriction>\n </info>\n <pvd>\n  <volume-id>DISC</volume-id>\n  <system-id>CD-RTOS CD-BRIDGE</system-id>\n"
      " </pvd>\n <sequence-items>\n";
  for (size_t i = 0; i < disc.movies.size(); ++i) {
    const std::string movieFile = work + "/track" + std::to_string(i + 1) + ".mpg";
    if (!MovieStep(i, disc.movies.size(), false) ||
        ConvertMovie(disc.movies[i], ConvertKindOfType(disc.type), movieFile) != kCbDone)
      return 1;
    xml += "  <sequence-item src=\"" + Escape(movieFile) + "\" id=\"seq-" + std::to_string(i + 1) + "\" />\n";
  }
  xml += " </sequence-items>\n</videocd>\n";
  const std::string description = work + "/videocd.xml";
  FILE* file = std::fopen(description.c_str(), "w");
  if (!file) return 1;
  const bool written = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
  if (std::fclose(file) != 0 || !written) return 1;
  const std::string cue = CuePath(image);
  if (!ToolStep("Writing the disc image")) return 1;
  return RunTool({vcdxbuild, "--cue-file=" + cue, "--bin-file=" + image, description}, work + "/author.log") ? 0 : 1;
}

// A name as a file or volume name of a data disc: letters, digits, space,
// '-' and '_' kept, anything else '_'; `fallback` when nothing is left.
std::string DataDiscName(const std::string& name, size_t most, const char* fallback) {
  std::string out;
  for (char c : name) {
    if (out.size() >= most) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '_';
    out += plain ? c : '_';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() || out.find_first_not_of(" _") == std::string::npos ? fallback : out;
}

// The movie's name as the program gives it; empty when it gives none.
std::string MovieName(void* movie) {
  auto info = Callback<GetMovieInfoCallback>(kSlotGetMovieInfo);
  if (!info) return {};
  MovieInfoRecord record{};
  record.cbSize = kMovieInfoSize;
  if (info(movie, &record) != kCbDone) return {};
  return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// A data disc (WMV HD): every movie converted by the program into a file of
// its own, numbered in disc order, and the files written as an ISO 9660 image
// with Joliet and Rock Ridge names at `image`.
int32_t AuthorDataDisc(Disc& disc, const std::string& image, const std::string& work) {
  const std::string& xorriso = S().xorriso;
  if (xorriso.empty()) return 3;
  const std::string content = work + "/data";
  if (mkdir(content.c_str(), 0700) != 0) return 1;
  const int32_t kind = ConvertKindOfType(disc.type);
  int32_t result = 0;
  std::vector<std::string> files;
  for (size_t i = 0; i < disc.movies.size() && result == 0; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02u ", static_cast<unsigned>(i + 1));
    const std::string file = content + "/" + number + DataDiscName(MovieName(disc.movies[i]), 48, "Movie") + ".wmv";
    files.push_back(file);
    if (!MovieStep(i, disc.movies.size(), false) || ConvertMovie(disc.movies[i], kind, file) != kCbDone) result = 1;
  }
  if (result == 0 &&
      (!ToolStep("Writing the disc image") ||
       !RunTool({xorriso, "-as", "mkisofs", "-o", image, "-J", "-R", "-V", DataDiscName(disc.name, 32, "DISC"), content},
                work + "/author.log")))
    result = 1;
  for (const std::string& file : files) std::remove(file.c_str());
  rmdir(content.c_str());
  return result;
}

}  // namespace

JX_EXPORT int32_t InitDMDLL(const InitRecord* record) {
  if (!record || record->cbSize != kInitRecordSize || !record->callbacks ||
      record->callbacks->cbSize != kCallbackTableSize)
    return 1;
  State& s = S();
  s.callbacks = *record->callbacks;
  s.displayName = record->displayName ? record->displayName : "";
  s.initialized = true;
  s.dvdauthor = FindTool("dvdauthor");
  s.vcdxbuild = FindTool("vcdxbuild");
  s.xorriso = FindTool("xorriso");
  s.spumux = FindTool("spumux");
  s.ffmpeg = FindTool("ffmpeg");
  xmlInitParser();
  return 0;
}

JX_EXPORT uint32_t GetDllVersionNr() { return kLibraryVersion; }

JX_EXPORT int32_t SetTempDir(const char* folder) {
  if (!folder || !*folder) return 1;
  S().tempDir = folder;
  return 0;
}

JX_EXPORT DiscHandle CreateVideoDisc(const DiscDescription* description) {
  State& s = S();
  if (!s.initialized || !description || description->cbSize != kDiscDescriptionSize) return 0;
  Disc disc;
  disc.name.assign(description->name, strnlen(description->name, sizeof description->name));
  disc.videoNorm = description->videoNorm;
  const DiscHandle handle = s.next++;
  s.discs[handle] = std::move(disc);
  return handle;
}

JX_EXPORT int32_t GetVideoDiscProp(DiscHandle handle, DiscDescription* description) {
  Disc* disc = Find(handle);
  if (!disc || !description || description->cbSize != kDiscDescriptionSize) return 1;
  std::memset(description->name, 0, sizeof description->name);
  std::memcpy(description->name, disc->name.c_str(), std::min(disc->name.size(), sizeof description->name - 1));
  description->videoNorm = disc->videoNorm;
  return 0;
}

JX_EXPORT int32_t SetVideoDiscProp(DiscHandle handle, const DiscDescription* description, uint32_t mask) {
  Disc* disc = Find(handle);
  if (!disc || !description || description->cbSize != kDiscDescriptionSize) return 1;
  if (mask & kDiscPropName) disc->name.assign(description->name, strnlen(description->name, sizeof description->name));
  if (mask & kDiscPropVideoNorm) disc->videoNorm = description->videoNorm;
  return 0;
}

JX_EXPORT void SetDiscType(DiscHandle handle, uint32_t type) {
  Disc* disc = Find(handle);
  if (!disc) return;
  if (disc->type != type) Note(*disc, "type " + std::to_string(type));
  disc->type = type > 11 ? kDiscDvd : type;
}

JX_EXPORT int32_t QueryDiscMetrics(DiscHandle handle, DiscMetrics* metrics) {
  Disc* disc = Find(handle);
  if (!disc || !metrics || metrics->cbSize != kDiscMetricsSize) return 1;
  metrics->discType = disc->type;
  if (metrics->typeOnly) return 0;
  int64_t used = IsCdType(disc->type) ? kCdFixedBytes : kDvdFixedBytes;
  const int32_t kind = ConvertKindOfType(disc->type);
  if (kind >= 0) {
    auto convert = Callback<ConvertMovieCallback>(kSlotConvertMovie);
    if (!convert) return 1;
    for (void* movie : disc->movies) {
      ConvertInfo info{};
      info.cbSize = kConvertInfoSize;
      info.sizeQuery = 1;
      info.splitPoint = -1;
      ContentFormat format{};
      format.cbSize = kContentFormatSize;
      if (convert(movie, kind, 0, 0, 0, 0, 0, 0, 0, 0, &info, &format, nullptr, nullptr, nullptr) != kCbDone ||
          !info.sizeValid)
        return 1;
      used += info.size;
    }
  }
  metrics->usedBytes = used;
  metrics->isDiscSizeValid = 1;
  metrics->discSize = IsCdType(disc->type) ? kCdMedium : kDvdMedium;
  return 0;
}

JX_EXPORT void HideEditTab(EditTabRecord* record) {
  if (!record || record->cbSize != kEditTabRecordSize) return;
  record->movie = nullptr;
  record->discChanged = 0;
}

JX_EXPORT void DMDLLNotification(int32_t, const void*) {}

JX_EXPORT int32_t AddMovieToDisc(DiscHandle handle, void* movie) {
  Disc* disc = Find(handle);
  if (!disc || !movie) return 1;
  if (std::find(disc->movies.begin(), disc->movies.end(), movie) == disc->movies.end()) {
    disc->movies.push_back(movie);
    Note(*disc, "add movie " + std::to_string(disc->movies.size()));
  }
  return 0;
}

JX_EXPORT int32_t RemoveMovieFromDisc(DiscHandle handle, void* movie) {
  Disc* disc = Find(handle);
  if (!disc) return 1;
  auto it = std::find(disc->movies.begin(), disc->movies.end(), movie);
  if (it != disc->movies.end()) {
    Note(*disc, "remove movie " + std::to_string(it - disc->movies.begin() + 1));
    disc->movies.erase(it);
  }
  return 0;
}

// The disc's movies in their order (the library's own look-up for the
// program's tests and its burn step): the count, and up to `capacity` movies.
JX_EXPORT int32_t GetDiscMovies(DiscHandle handle, void** movies, int32_t capacity) {
  Disc* disc = Find(handle);
  if (!disc) return -1;
  for (int32_t i = 0; i < capacity && i < static_cast<int32_t>(disc->movies.size()); ++i) movies[i] = disc->movies[i];
  return static_cast<int32_t>(disc->movies.size());
}

JX_EXPORT int32_t SaveVideoDisc(DiscHandle handle, const char* path) {
  Disc* disc = Find(handle);
  if (!disc || !path || !*path) return 1;
  // Every movie is saved by the program, which names its file.
  std::vector<std::string> files;
  auto save = Callback<SaveMovieCallback>(kSlotSaveMovie);
  for (void* movie : disc->movies) {
    char file[260] = {};
    if (!save || save(movie, file) != kCbDone || !file[0]) return 1;
    files.emplace_back(file);
  }
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "discproject");
  xmlDocSetRootElement(doc, root);
  xmlNewProp(root, BAD_CAST "version", BAD_CAST "1");
  xmlNewProp(root, BAD_CAST "type", BAD_CAST std::to_string(disc->type).c_str());
  xmlNewProp(root, BAD_CAST "norm", BAD_CAST(disc->videoNorm == 1 ? "ntsc" : "pal"));
  AddText(root, "name", disc->name);
  if (!disc->menuPicture.empty()) {
    xmlNodePtr menu = AddText(root, "menu", "");
    xmlNewProp(menu, BAD_CAST "picture", BAD_CAST disc->menuPicture.c_str());
    if (!disc->menuBackground.empty()) xmlNewProp(menu, BAD_CAST "background", BAD_CAST disc->menuBackground.c_str());
    if (!disc->menuSound.empty()) xmlNewProp(menu, BAD_CAST "sound", BAD_CAST disc->menuSound.c_str());
  }
  xmlNodePtr movies = xmlNewChild(root, nullptr, BAD_CAST "movies", nullptr);
  for (const std::string& file : files) xmlNewProp(AddText(movies, "movie", ""), BAD_CAST "file", BAD_CAST file.c_str());
  int32_t result = WriteDocument(doc, path);
  xmlFreeDoc(doc);
  if (result != 0) return result;
  // The action file beside it.
  xmlDocPtr actions = xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr list = xmlNewNode(nullptr, BAD_CAST "dipaction");
  xmlDocSetRootElement(actions, list);
  for (const std::string& action : disc->actions) AddText(list, "action", action);
  result = WriteDocument(actions, DipActionPath(path));
  xmlFreeDoc(actions);
  return result;
}

JX_EXPORT void LoadVideoDisc(DiscHandle handle, const char* path, uint32_t mode, const DiscLoadRecord* record) {
  if (!path || !*path) return;
  if (mode == kLoadDiscDelete) {
    // Only a disc project file is deleted, with its action file; each of its
    // movies is handed to the program first, which deletes it as the user wants.
    xmlDocPtr doc = xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ours = doc && xmlDocGetRootElement(doc) && IsElement(xmlDocGetRootElement(doc), "discproject");
    std::vector<std::string> files;
    if (ours)
      for (xmlNodePtr node = xmlDocGetRootElement(doc)->children; node; node = node->next)
        if (IsElement(node, "movies"))
          for (xmlNodePtr movie = node->children; movie; movie = movie->next)
            if (IsElement(movie, "movie") && !Attribute(movie, "file").empty()) files.push_back(Attribute(movie, "file"));
    if (doc) xmlFreeDoc(doc);
    if (ours) {
      if (auto load = Callback<LoadMovieCallback>(kSlotLoadMovie))
        for (const std::string& file : files) load(file.c_str(), static_cast<int32_t>(kLoadDiscDelete), record);
      std::remove(path);
      std::remove(DipActionPath(path).c_str());
    }
    return;
  }
  Disc* disc = Find(handle);
  if (!disc || mode != kLoadDiscLoad) return;
  xmlDocPtr doc = xmlReadFile(path, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return;
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (!root || !IsElement(root, "discproject") || Attribute(root, "version") != "1") {
    xmlFreeDoc(doc);
    return;
  }
  const std::string type = Attribute(root, "type");
  char* end = nullptr;
  const unsigned long number = std::strtoul(type.c_str(), &end, 10);
  disc->type = end && *end == 0 && !type.empty() && number <= 11 ? static_cast<uint32_t>(number) : kDiscDvd;
  disc->videoNorm = Attribute(root, "norm") == "ntsc" ? 1 : 0;
  disc->actions.clear();
  disc->menuPicture.clear();
  disc->menuBackground.clear();
  disc->menuSound.clear();
  std::vector<std::string> files;
  for (xmlNodePtr node = root->children; node; node = node->next) {
    if (IsElement(node, "name")) disc->name = Content(node).substr(0, 63);
    if (IsElement(node, "menu")) {
      disc->menuPicture = Attribute(node, "picture");
      disc->menuBackground = Attribute(node, "background");
      disc->menuSound = Attribute(node, "sound");
    }
    if (IsElement(node, "movies"))
      for (xmlNodePtr movie = node->children; movie; movie = movie->next)
        if (IsElement(movie, "movie")) files.push_back(Attribute(movie, "file"));
  }
  xmlFreeDoc(doc);
  auto load = Callback<LoadMovieCallback>(kSlotLoadMovie);
  for (const std::string& file : files) {
    void* movie = load && !file.empty() ? load(file.c_str(), 0, record) : nullptr;
    if (movie && std::find(disc->movies.begin(), disc->movies.end(), movie) == disc->movies.end())
      disc->movies.push_back(movie);
  }
}

namespace {

// The program's notices of the preview: 1 it plays (or changed), 0 it stopped.
int32_t OnPreviewNotice(int32_t, int32_t event, int32_t, void*) {
  if (event == 1) S().previewPlaying = true;
  if (event == 0) S().previewPlaying = false;
  return 0;
}

}  // namespace

// The record of the program's monitor playback for the library's preview: the
// picture of the newest disc's norm, the whole movie (start and end 0), the
// library's notification function.
JX_EXPORT void StartMonitorPlay(int32_t, MonitorRecord* record) {
  if (!record) return;
  State& s = S();
  const bool ntsc = !s.discs.empty() && s.discs.rbegin()->second.videoNorm == 1;
  *record = MonitorRecord{};
  record->cbSize = sizeof(MonitorRecord);
  record->right = 720;
  record->bottom = ntsc ? 480 : 576;
  record->notify = &OnPreviewNotice;
}

// Whether the program's preview for the library plays (the library's own look-up).
JX_EXPORT int32_t IsPreviewPlaying() { return S().previewPlaying ? 1 : 0; }

JX_EXPORT int32_t GetWorkState() { return S().busy > 0 ? 1 : 0; }

JX_EXPORT void CallFunction(int32_t, void*, int32_t) {}

JX_EXPORT void DeleteVideoDisc(DiscHandle handle, DiscDescription* description) {
  S().discs.erase(handle);
  if (description && description->cbSize == kDiscDescriptionSize) description->leftObject = 0;
}

JX_EXPORT int32_t SetDiscMenu(DiscHandle handle, const char* picture) {
  Disc* disc = Find(handle);
  if (!disc) return 1;
  disc->menuPicture = picture ? picture : "";
  Note(*disc, disc->menuPicture.empty() ? "MenuRemoved" : "MainMenuChanged");
  return 0;
}

JX_EXPORT int32_t SetDiscMenuMedia(DiscHandle handle, const char* background, const char* sound) {
  Disc* disc = Find(handle);
  if (!disc) return 1;
  disc->menuBackground = background ? background : "";
  disc->menuSound = sound ? sound : "";
  Note(*disc, "MainMenuChanged");
  return 0;
}

JX_EXPORT int32_t GetDiscMenu(DiscHandle handle, int32_t part, char* buffer, uint32_t size) {
  Disc* disc = Find(handle);
  if (!disc || !buffer || part < 0 || part > 2) return 1;
  const std::string& text = part == 0 ? disc->menuPicture : part == 1 ? disc->menuBackground : disc->menuSound;
  if (text.size() >= size) return 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

// The chapters' data blocks: made empty, copied, freed; 0 is no block.
JX_EXPORT uint32_t CreateChapterData() {
  State& s = S();
  const uint32_t handle = s.nextChapterData++;
  s.chapterData[handle];
  return handle;
}

JX_EXPORT uint32_t DuplicateChapterData(uint32_t handle) {
  State& s = S();
  auto it = s.chapterData.find(handle);
  if (it == s.chapterData.end()) return 0;
  const uint32_t copy = s.nextChapterData++;
  s.chapterData[copy] = it->second;
  return copy;
}

JX_EXPORT void DeleteChapterData(uint32_t handle) { S().chapterData.erase(handle); }

// A chapter's data in its chunk: the version (1) and the byte count, both
// 32-bit little-endian, then the bytes.
constexpr uint32_t kChapterDataVersion = 1;
constexpr uint32_t kChapterDataHeader = 8;
constexpr uint32_t kChapterDataLimit = 1u << 20;

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t GetLe32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

JX_EXPORT int32_t SaveChapterData(uint32_t handle, ChapterStream* stream) {
  auto it = S().chapterData.find(handle);
  if (it == S().chapterData.end() || !stream || !stream->write || it->second.size() > kChapterDataLimit) return 1;
  const std::vector<uint8_t>& data = it->second;
  uint8_t header[kChapterDataHeader];
  PutLe32(header, kChapterDataVersion);
  PutLe32(header + 4, static_cast<uint32_t>(data.size()));
  if (stream->write(stream->file, header, sizeof header) != static_cast<int32_t>(sizeof header)) return 1;
  if (!data.empty() && stream->write(stream->file, data.data(), static_cast<int32_t>(data.size())) !=
                           static_cast<int32_t>(data.size()))
    return 1;
  return 0;
}

JX_EXPORT int32_t LoadChapterData(uint32_t handle, ChapterStream* stream) {
  auto it = S().chapterData.find(handle);
  if (it == S().chapterData.end() || !stream || !stream->read || stream->chunkSize < kChapterDataHeader) return 1;
  uint8_t header[kChapterDataHeader];
  if (stream->read(stream->file, header, sizeof header) != static_cast<int32_t>(sizeof header)) return 1;
  const uint32_t size = GetLe32(header + 4);
  // A later version or a count beyond the chunk is not read.
  if (GetLe32(header) != kChapterDataVersion || size > stream->chunkSize - kChapterDataHeader ||
      size > kChapterDataLimit)
    return 1;
  std::vector<uint8_t> data(size);
  if (size && stream->read(stream->file, data.data(), static_cast<int32_t>(size)) != static_cast<int32_t>(size))
    return 1;
  it->second = std::move(data);
  return 0;
}

// Authors the disc: a DVD folder (DVD, miniDVD), a VCD or SVCD image
// (BIN/CUE at target, target ending in ".bin"), or the data image of a WMV HD
// or multi-disc disc (ISO 9660 at target; a multi-disc disc is one of the
// numbered parts of a split, each with the Windows Media files of its own). 0 done, 1 failed, 2 the disc
// type is not authored this way, 3 the tool is missing, 4 the program cancelled it.
JX_EXPORT int32_t AuthorVideoDiscWithProgress(DiscHandle handle, const char* target, const ProgressParms* progress) {
  State& s = S();
  Disc* disc = Find(handle);
  if (!disc || !target || !*target || disc->movies.empty()) return 1;
  const bool dvd = disc->type == kDiscDvd || disc->type == kDiscMiniDvd;
  const bool vcd = disc->type == kDiscVcd || disc->type == kDiscSvcd;
  const bool data = disc->type == kDiscWmvHd || disc->type == kDiscMultiDisc;
  if (!dvd && !vcd && !data) return 2;
  if ((dvd ? s.dvdauthor : vcd ? s.vcdxbuild : s.xorriso).empty()) return 3;
  struct stat folder {};
  const bool usable = !s.tempDir.empty() && stat(s.tempDir.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
  const char* tmp = std::getenv("TMPDIR");
  std::string work = (usable ? s.tempDir : std::string(tmp && *tmp ? tmp : "/tmp")) + "/discmakerXXXXXX";
  std::vector<char> pattern(work.begin(), work.end());
  pattern.push_back(0);
  if (!mkdtemp(pattern.data())) return 1;
  work = pattern.data();
  s.authoring = Authoring{};
  if (progress && progress->cbSize == kProgressParmsSize) {
    s.authoring.progress = progress->progress;
    s.authoring.message = progress->message;
    s.authoring.userData = progress->userData;
  }
  const std::string cue = CuePath(target);
  struct stat before {};
  const bool targetWasThere = lstat(target, &before) == 0;
  const bool cueWasThere = vcd && lstat(cue.c_str(), &before) == 0;
  ++s.busy;
  int32_t result =
      dvd ? AuthorDvd(*disc, target, work) : vcd ? AuthorVcd(*disc, target, work) : AuthorDataDisc(*disc, target, work);
  --s.busy;
  if (result == 0) TellStep(100);
  const bool cancelled = result != 0 && Cancelled();
  const bool toolBegan = s.authoring.toolBegan;
  s.authoring = Authoring{};
  std::error_code ec;
  if (cancelled) {
    // Nothing of a cancelled authoring stays: its work folder, its log, and
    // what it wrote of the target. Only the tool writes there, so what was
    // there before the tool began is another's.
    namespace fs = std::filesystem;
    fs::remove_all(work, ec);
    if (dvd && targetWasThere) {
      if (toolBegan) {
        fs::remove_all(fs::path(target) / "VIDEO_TS", ec);
        fs::remove_all(fs::path(target) / "AUDIO_TS", ec);
      }
    } else if (dvd) {
      fs::remove_all(target, ec);
    } else {
      if (toolBegan || !targetWasThere) std::remove(target);
      if (vcd && (toolBegan || !cueWasThere)) std::remove(cue.c_str());
    }
    return kCbCancelled;
  }
  // The conversions are removed; the log of a failure stays for the reader.
  for (size_t i = 1; i <= disc->movies.size(); ++i) {
    std::remove((work + "/title" + std::to_string(i) + ".mpg").c_str());
    std::remove((work + "/track" + std::to_string(i) + ".mpg").c_str());
  }
  for (const char* name : {"/menu.bmp", "/menu.mpg", "/menu_spu.mpg", "/highlight.raw", "/highlight.png", "/spumux.xml"})
    std::remove((work + name).c_str());
  if (result == 0) {
    std::remove((work + "/dvdauthor.xml").c_str());
    std::remove((work + "/videocd.xml").c_str());
    std::remove((work + "/author.log").c_str());
    rmdir(work.c_str());
  }
  return result;
}

// Authoring without telling the program (the library's first authoring export).
JX_EXPORT int32_t AuthorVideoDisc(DiscHandle handle, const char* target) {
  return AuthorVideoDiscWithProgress(handle, target, nullptr);
}

// The package whose program a disc type needs when that program is missing,
// else null: DVD folders need dvdauthor, VCD and SVCD images vcdimager, data
// discs xorriso.
JX_EXPORT const char* GetMissingAuthoringPackage(uint32_t type) {
  State& s = S();
  switch (type) {
    case kDiscDvd:
    case kDiscMiniDvd:
    case kDiscMiniHdDvd: return s.dvdauthor.empty() ? "dvdauthor" : nullptr;
    case kDiscVcd:
    case kDiscSvcd: return s.vcdxbuild.empty() ? "vcdimager" : nullptr;
    default: return s.xorriso.empty() ? "xorriso" : nullptr;
  }
}

JX_EXPORT void ExitDMDLL() {
  State& s = S();
  s.discs.clear();
  s.initialized = false;
  s.callbacks = CallbackTable{};
}
