// The burner program of the program folder ("zidur/zidur_e"): it takes the
// switches and files the program hands it and writes them with the disc
// tools: data discs, backups and picture discs with xorriso, DVD-Video
// folders as an ISO image that growisofs writes to a drive, audio CDs with
// cdrskin, disc copies with xorriso's -indev/-outdev.
//
// "/image=FILE" writes the disc as that image. Otherwise the drive is
// "/drive=" or JX_BURNER_DRIVE, else the first optical drive the kernel
// lists; "stdio:FILE" is a drive that is a file (the simulated drive of the
// tests). Without a writable drive the burner says so and writes the image
// beside the temporary files. "/dryrun" prints
// each tool's argument vector, one argument a line, instead of running it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Job {
  std::map<std::string, std::string> switches;  // "/name" -> value ("" without "=")
  std::string title;
  std::vector<std::string> files;
  bool Has(const char* name) const { return switches.count(name) != 0; }
  std::string Value(const char* name) const {
    auto it = switches.find(name);
    return it == switches.end() ? std::string() : it->second;
  }
};

bool g_dryRun = false;

void Say(const std::string& text) { std::fprintf(stdout, "burner: %s\n", text.c_str()); std::fflush(stdout); }

std::string FindTool(const char* name) {
  for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    const std::string path = std::string(folder) + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Runs a tool by its absolute path with an argument vector; its exit code.
int Run(std::vector<std::string> args) {
  if (args.empty()) return 1;
  if (g_dryRun) {
    std::printf("run:\n");
    for (const std::string& a : args) std::printf("%s\n", a.c_str());
    std::printf("end\n");
    std::fflush(stdout);
    return 0;
  }
  const std::string tool = FindTool(args[0].c_str());
  if (tool.empty()) {
    Say("the tool " + args[0] + " is not installed");
    return 127;
  }
  args[0] = tool;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 126;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The switches the burner knows; any other argument is the disc title (the
// first) or a file, so that a path never passes for a switch.
bool IsSwitch(const std::string& name) {
  static const char* const kNames[] = {"/burnvip", "/backup", "/audiocd", "/fotocd", "/skipOptionsPage",
                                       "/disableJukebox", "/burndisktemp", "/tempdir", "/cdcopy", "/apptitle",
                                       "/loadfilesfrom", "/deletetextfile", "/appkey", "/dirMode", "/lockDirMode",
                                       "/fmaxsize", "/ffand", "/drive", "/image", "/dryrun", "/source"};
  for (const char* known : kNames)
    if (name == known) return true;
  return false;
}

Job Parse(int argc, char** argv) {
  Job job;
  bool titleSeen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (IsSwitch(name)) {
      job.switches[name] = eq == std::string::npos ? std::string() : a.substr(eq + 1);
    } else if (!titleSeen) {
      job.title = a;
      titleSeen = true;
    } else {
      job.files.push_back(a);
    }
  }
  return job;
}

void LoadExchangeFile(Job& job) {
  const std::string path = job.Value("/loadfilesfrom");
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty()) job.files.push_back(line);
  }
  in.close();
  if (job.Has("/deletetextfile")) {
    std::remove(path.c_str());
    // The program's private folder of the exchange file goes with it.
    const fs::path folder = fs::path(path).parent_path();
    if (folder.filename().string().rfind("jx-burn-", 0) == 0) rmdir(folder.c_str());
  }
}

// The optical drives the kernel lists.
std::vector<std::string> KernelDrives() {
  std::vector<std::string> drives;
  std::ifstream info("/proc/sys/dev/cdrom/info");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("drive name:", 0) != 0) continue;
    char name[64];
    const char* p = line.c_str() + 11;
    int used = 0;
    while (std::sscanf(p, "%63s%n", name, &used) == 1) {
      drives.push_back(std::string("/dev/") + name);
      p += used;
    }
  }
  return drives;
}

std::string ChooseDrive(const Job& job) {
  std::string drive = job.Value("/drive");
  if (drive.empty())
    if (const char* env = std::getenv("JX_BURNER_DRIVE")) drive = env;
  if (!drive.empty()) return drive;
  for (const std::string& d : KernelDrives())
    if (access(d.c_str(), R_OK | W_OK) == 0) return d;
  return {};
}

bool IsFileDrive(const std::string& drive) { return drive.rfind("stdio:", 0) == 0; }

std::string VolumeId(const std::string& title) {
  std::string id;
  for (char c : title) {
    if (id.size() >= 32) break;
    id += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
  }
  return id.empty() ? std::string("DISC") : id;
}

std::string TempDir(const Job& job) {
  std::string t = job.Value("/tempdir");
  if (t.empty()) t = "/tmp";
  while (t.size() > 1 && t.back() == '/') t.pop_back();
  return t;
}

// Where the image goes when no drive takes the disc.
std::string ImagePath(const Job& job, const char* name) {
  const std::string image = job.Value("/image");
  return image.empty() ? TempDir(job) + "/" + name : image;
}

// The drive, or the image when there is no drive (said plainly); empty when
// neither is possible.
std::string Target(const Job& job, const char* imageName, bool* isImage) {
  // A job for an image goes to the image, whatever drive there is.
  if (job.Has("/image")) {
    *isImage = true;
    return "stdio:" + job.Value("/image");
  }
  const std::string drive = ChooseDrive(job);
  *isImage = false;
  if (!drive.empty()) return drive;
  const std::string image = ImagePath(job, imageName);
  Say("No writable disc drive was found. The disc is written as the image " + image + ".");
  *isImage = true;
  return "stdio:" + image;
}

bool IsVideoFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::path(path) / "VIDEO_TS", ec);
}

int BurnDvdVideo(const Job& job, const std::string& folder) {
  bool toImage = false;
  const std::string target = Target(job, "DiscImage.iso", &toImage);
  const std::string volume = VolumeId(job.title);
  if (toImage || IsFileDrive(target)) {
    return Run({"xorriso", "-as", "mkisofs", "-V", volume, "-o", target.substr(6), folder});
  }
  // A real drive: the image first, then growisofs writes it.
  const std::string image = TempDir(job) + "/DiscImage.iso";
  const int made = Run({"xorriso", "-as", "mkisofs", "-V", volume, "-o", image, folder});
  if (made != 0) return made;
  return Run({"growisofs", "-dvd-compat", "-Z", target + "=" + image});
}

int BurnImage(const Job& job) {
  const std::string image = TempDir(job) + "/DiscImage.iso";
  struct stat st {};
  if (!g_dryRun && stat(image.c_str(), &st) != 0) {
    Say("There is no disc image in " + TempDir(job) + ".");
    return 2;
  }
  const std::string drive = ChooseDrive(job);
  if (drive.empty()) {
    Say("No writable disc drive was found. The disc image stays in " + image + ".");
    return 3;
  }
  if (IsFileDrive(drive)) return Run({"xorriso", "-as", "cdrecord", "-v", "dev=" + drive, image});
  return Run({"growisofs", "-dvd-compat", "-Z", drive + "=" + image});
}

int BurnAudioCd(const Job& job) {
  if (job.files.empty()) return 2;
  const std::string drive = ChooseDrive(job);
  if (drive.empty() || IsFileDrive(drive)) {
    Say("An audio CD needs a disc drive; a file cannot hold CD audio.");
    if (!g_dryRun) return 3;
  }
  std::vector<std::string> args{"cdrskin", "-v", "dev=" + (drive.empty() ? std::string("/dev/sr0") : drive), "-audio", "-pad"};
  args.insert(args.end(), job.files.begin(), job.files.end());
  return Run(args);
}

int CopyDisc(const Job& job) {
  std::string source = job.Value("/source");
  if (source.empty())
    if (const char* env = std::getenv("JX_BURNER_SOURCE")) source = env;
  if (source.empty()) {
    const auto drives = KernelDrives();
    if (!drives.empty()) source = drives.front();
  }
  if (source.empty()) {
    Say("There is no disc to copy.");
    return 2;
  }
  bool toImage = false;
  const std::string target = Target(job, "DiscCopy.iso", &toImage);
  // The copy's tree is the source's; the one change makes xorriso write it.
  return Run({"xorriso", "-indev", source, "-outdev", target, "-chmod_r", "a+r", "/", "--", "-commit"});
}

int BurnData(const Job& job) {
  if (job.files.empty()) {
    Say("There are no files to burn.");
    return 2;
  }
  bool toImage = false;
  const std::string target = Target(job, "DataDisc.iso", &toImage);
  std::vector<std::string> args{"xorriso", "-outdev", target, "-blank", "as_needed", "-volid", VolumeId(job.title)};
  // Files beyond what one ISO 9660 file may hold are split.
  args.insert(args.end(), {"-split_size", "4000m"});
  const long long maxSize = job.Has("/fmaxsize") ? std::atoll(job.Value("/fmaxsize").c_str()) : 0;
  for (const std::string& file : job.files) {
    std::error_code ec;
    if (maxSize > 0 && fs::is_regular_file(file, ec) && static_cast<long long>(fs::file_size(file, ec)) > maxSize)
      continue;
    fs::path p(file);
    std::string name = p.filename().string();
    if (name.empty()) name = p.parent_path().filename().string();
    args.insert(args.end(), {"-map", file, "/" + name});
  }
  args.emplace_back("-commit");
  return Run(args);
}

}  // namespace

int main(int argc, char** argv) {
  Job job = Parse(argc, argv);
  g_dryRun = job.Has("/dryrun");
  LoadExchangeFile(job);
  if (job.Has("/burndisktemp")) return BurnImage(job);
  if (job.Has("/cdcopy")) return CopyDisc(job);
  if (job.Has("/audiocd")) return BurnAudioCd(job);
  if (job.files.size() == 1 && IsVideoFolder(job.files.front())) return BurnDvdVideo(job, job.files.front());
  if (job.files.empty()) {
    Say("Nothing to burn was handed over.");
    return 2;
  }
  return BurnData(job);
}
