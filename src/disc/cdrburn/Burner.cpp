/*
 * Builds the argument vector of a burn job, starts the burner or passes the job to a running
 * companion, and follows a started process to its end. RunBurnerProgram is the common path: it
 * finds the program, checks the texts, writes the exchange file, tries HandOverToPeers and then
 * calls Launch. SpawnBurner puts an ordinary burn on a shared timer watch, while
 * RunBurnerProgramForImage sets up a watch with a captured log. All of this shares the one State()
 * object, which has no lock, so calls belong on the thread that runs the timers. The rest logs
 * temporary folders and removes them later.
 */
#include "disc/cdrburn/Burner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "core/system/SystemFunctions.h"
#include "core/text/ResString.h"
#include "disc/cdrburn/BurnerPeerServices.h"
#include "disc/discmaker/DiscHostServices.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/ui/User.h"

extern char** environ;

// The slot is built at the first call, so code that runs during static initialisation can reach it
// too.
ServiceSlot<BurnerPeerServices>& BurnerPeerServiceSlot() {
  static ServiceSlot<BurnerPeerServices> slot;
  return slot;
}

namespace jx::disc {

namespace {

namespace fs = std::filesystem;

constexpr long kMissingPartString = 195;
constexpr const char* kBurnerFolder = "zidur";
constexpr const char* kExchangeName = "ZIDURExchange.txt";
constexpr const char* kTempFolderLog = "tempdata.log";
constexpr const char* kOwnTempFolder = "~zidur_temp";

struct BurnerState {
  std::string path;
  bool found = false;
  // Set through SetBurnPeerReadyFlag while HandOverToPeers polls; it means nothing outside that
  // call.
  bool peerReady = false;
  int starts = 0;
  std::vector<std::string> tempFolders;
  BurnerLauncher launcher;
  std::vector<std::string> lastArguments;
  std::string lastExchange;
  // -1 before the first start and again once WaitForLastBurner has waited for it.
  pid_t lastPid = -1;
  // Children that were spawned and not yet collected with waitpid; the watched ones are listed
  // here as well.
  std::vector<pid_t> running;
  bool lastSpawned = false;  // the last launch started a burner of ours
  bool imageLaunch = false;  // the burner now started writes an image (watched on its own)
  // Where the next burner started writes what it says (empty: nowhere new).
  std::string captureLog;
  // The burner writing an image, watched until it ends.
  struct ImageWatch {
    // 0 means that no image burn is watched.
    pid_t pid = -1;
    std::string image, log;
    UINT_PTR timer = 0;
  } watch;
  // The other burners of ours, watched until they end so that a burn that
  // succeeded is handed to the program.
  std::vector<pid_t> burns;
  // One timer serves all of `burns`; 0 while none is set.
  UINT_PTR burnTimer = 0;
  bool telling = false;  // a success is being handed over
};

BurnerState& State() {
  static BurnerState state;
  return state;
}

// The user's temporary folder, without its final separator.
std::string UserTempFolder() {
  // Zeroed, so a failed GetTempPath leaves an empty string and not garbage.
  char buffer[MAX_PATH] = {};
  GetTempPath(sizeof buffer, buffer);
  std::string folder = buffer;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}


void ShowMissingBurner() { ShowMessage(GetResStringOrDefault(kMissingPartString, "")); }

// The text is put in by replacement and not by a format call, so a percent sign in a path stays as
// it is. A message without %s is shown unchanged.
void ShowRefused(const std::string& text) {
  std::string message = GetResStringOrDefault(kRefusedBurnTextString, "%s");
  const size_t at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, text);
  ShowMessage(message.c_str());
}

bool IsWatchedBurn(pid_t pid) {
  const auto& burns = State().burns;
  return std::find(burns.begin(), burns.end(), pid) != burns.end();
}

void ForgetRunning(pid_t pid) {
  auto& running = State().running;
  running.erase(std::remove(running.begin(), running.end(), pid), running.end());
}

// A burn of ours ended with success: the program hears of it once, also
// when a second one ends while it is still being told.
void TellBurnSucceeded() {
  BurnerState& s = State();
  auto burned = DiscHostServiceSlot().Get().burnSucceeded;
  if (!burned || s.telling) return;
  // The callback may run a message loop in which BurnWatchTick fires again; the flag keeps that
  // tick from entering the callback a second time.
  s.telling = true;
  burned();
  s.telling = false;
}

// Stops watching only: the processes run on and stay in `running`, where ReapEndedBurners can
// collect them at a later launch.
void StopBurnWatch() {
  BurnerState& s = State();
  if (s.burnTimer) KillTimer(nullptr, s.burnTimer);
  s.burnTimer = 0;
  s.burns.clear();
}

// The burner leaves the watch; the watch's timer stops with the last one.
void LeaveBurnWatch(pid_t pid) {
  BurnerState& s = State();
  s.burns.erase(std::remove(s.burns.begin(), s.burns.end(), pid), s.burns.end());
  if (s.burns.empty() && s.burnTimer) {
    KillTimer(nullptr, s.burnTimer);
    s.burnTimer = 0;
  }
}

// The watched burners that ended leave the watch; true when one of them
// ended with success.
bool CollectEndedBurns() {
  bool succeeded = false;
  // A copy, because LeaveBurnWatch erases from the original inside the loop.
  const std::vector<pid_t> burns = State().burns;
  for (const pid_t pid : burns) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    // 0 means the burner still runs; an interrupted call is tried again at the next tick.
    if (got == 0 || (got < 0 && errno == EINTR)) continue;
    // Reaped elsewhere (got < 0): its end is not known here.
    if (got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) succeeded = true;
    // The pid must leave both lists, or ReapEndedBurners would later wait for a child that is
    // already collected.
    ForgetRunning(pid);
    LeaveBurnWatch(pid);
  }
  return succeeded;
}

// Two burns that end between two ticks are told as one success.
void BurnWatchTick(HWND, UINT, UINT_PTR, DWORD) {
  if (CollectEndedBurns()) TellBurnSucceeded();
}

void WatchBurn(pid_t pid) {
  BurnerState& s = State();
  s.burns.push_back(pid);
  // The timer is shared, so a second burn joins the one already ticking every 500 ms.
  if (!s.burnTimer) s.burnTimer = SetTimer(nullptr, 0, 500, &BurnWatchTick);
}

// The children that ended are collected, so that none stays a zombie; the
// watched ones are collected by their watch.
void ReapEndedBurners() {
  auto& running = State().running;
  for (auto it = running.begin(); it != running.end();) {
    int status = 0;
    // Collecting a watched child here would swallow its exit status, and its watch could no longer
    // tell success from failure.
    if (*it == State().watch.pid || IsWatchedBurn(*it)) {
      ++it;
      continue;
    }
    // Nonzero covers both a child just collected and an error such as one already reaped; either
    // way there is nothing left to wait for.
    if (::waitpid(*it, &status, WNOHANG) != 0) {
      it = running.erase(it);
    } else {
      ++it;
    }
  }
}

bool SpawnBurner(const std::vector<std::string>& args) {
  // posix_spawn does not search PATH, and a relative name would depend on the current folder, so
  // an absolute path is required.
  if (args.empty() || args[0].empty() || args[0][0] != '/') return false;
  std::vector<char*> argv;
  // The pointers borrow from `args`, which must stay unchanged until posix_spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The burner runs on its own: no test runner's sharding, none of our files.
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "GTEST_", 6) != 0) env.push_back(*e);
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string& log = State().captureLog;
  if (!log.empty()) {
    // No O_CREAT: the log must exist already, as RunBurnerProgramForImage makes it with mkstemp.
    // Standard error then follows standard output into the same file, so the lines keep the order
    // in which they were written.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // Actions run in the order they were added, so this comes after the redirections and leaves
  // descriptors 0 to 2 open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  State().lastPid = pid;
  State().running.push_back(pid);
  State().lastSpawned = true;
  // An image burn is left out here because RunBurnerProgramForImage gives it its own watch; in
  // both, its end would be handled twice.
  if (!State().imageLaunch) WatchBurn(pid);
  return true;
}

bool Launch(const std::vector<std::string>& args) {
  ReapEndedBurners();
  State().lastArguments = args;
  // Only SpawnBurner sets this again. With an installed launcher it stays false, as there is no
  // process to watch.
  State().lastSpawned = false;
  if (State().launcher) return State().launcher(args);
  return SpawnBurner(args);
}

// Why the burner gave up, for the user: the last thing it said itself
// ("burner: ..."), else the first failure its tool reported, else the last
// line it wrote.
std::string LastBurnerWords(const std::string& log) {
  std::ifstream in(log);
  std::string line, said, failure, last;
  while (std::getline(in, line)) {
    if (line.rfind("burner: ", 0) == 0) said = line.substr(8);
    if (failure.empty() && line.find("FAILURE") != std::string::npos) failure = line;
    if (!line.empty()) last = line;
  }
  return !said.empty() ? said : !failure.empty() ? failure : last;
}

// Ends the watch, not the burner. The pid stays in `running`, and since it no longer equals
// watch.pid, ReapEndedBurners may collect it from then on.
void StopImageWatch() {
  BurnerState::ImageWatch& watch = State().watch;
  if (watch.timer) KillTimer(nullptr, watch.timer);
  if (!watch.log.empty()) std::remove(watch.log.c_str());
  watch = BurnerState::ImageWatch{};
}

// The watched burner ended with `status`: a failure is told, a success
// handed to the program.
void EndImageWatch(int status) {
  BurnerState& s = State();
  // The pid has to be looked up before StopImageWatch resets the watch.
  for (auto it = s.running.begin(); it != s.running.end(); ++it)
    if (*it == s.watch.pid) {
      s.running.erase(it);
      break;
    }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Image name and log are read first, because StopImageWatch deletes the log and clears the
    // name.
    std::string text = "The disc image \"" + s.watch.image + "\" was not written.";
    const std::string words = LastBurnerWords(s.watch.log);
    if (!words.empty()) text += "\n" + words;
    // Stopped before the message is shown: if the message box runs a message loop, the timer could
    // otherwise tick again for a burner already collected.
    StopImageWatch();
    ShowMessage(text.c_str());
    return;
  }
  StopImageWatch();
  TellBurnSucceeded();
}

void ImageWatchTick(HWND, UINT, UINT_PTR, DWORD) {
  const pid_t pid = State().watch.pid;
  // waitpid with 0 would take any child of the process group, so an empty watch must never reach
  // it.
  if (pid <= 0) return StopImageWatch();
  int status = 0;
  const pid_t got = ::waitpid(pid, &status, WNOHANG);
  if (got == 0 || (got < 0 && errno == EINTR)) return;
  if (got < 0) return StopImageWatch();  // reaped elsewhere: its end is not known here
  EndImageWatch(status);
}

// Called before the launch, so a job handed to a companion and a start that fails are counted too.
void CountStart() {
  ++State().starts;
  AddToProgramFileLists("CallZIDUR.dipaction", false);
}

// Writes the list into "ZIDURExchange.txt" inside a new private folder of the
// user's temporary folder (0700, made by mkdtemp), one path a line; the
// file's path, or empty when it could not be written.
std::string WriteExchangeFile(BurnFileList& list) {
  std::string pattern = UserTempFolder() + "/jx-burn-XXXXXX";
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back(0);
  // mkdtemp replaces the six X in place, which is why the pattern was copied into a writable
  // buffer with its own terminator.
  if (!::mkdtemp(folder.data())) return {};
  const std::string path = std::string(folder.data()) + "/" + kExchangeName;
  // O_EXCL and O_NOFOLLOW make the call fail if anything already has that name, so no existing
  // file is overwritten or followed through a link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    ::rmdir(folder.data());
    return {};
  }
  std::string text;
  // This moves the list's own cursor, so a caller's iteration does not survive the call. An empty
  // list gives an empty file, which still counts as written.
  for (const char* entry = list.GetFirst(); entry; entry = list.GetNext()) text += std::string(entry) + "\r\n";
  bool ok = true;
  // write may take only part of the text; the loop goes on from `done` until all of it is out.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // A write error may show up only at close, so a failure here also discards the file.
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(path.c_str());
    ::rmdir(folder.data());
    return {};
  }
  return path;
}

void RemoveExchangeFile(const std::string& path) {
  if (path.empty()) return;
  ::unlink(path.c_str());
  ::rmdir(fs::path(path).parent_path().c_str());
}

// Whether the running companions take the job; with the flag set the job's
// texts went to them.
bool HandOverToPeers(const std::vector<std::string>& command, BurnFileList* list, bool listInFile) {
  const BurnerPeerServices& peers = BurnerPeerServiceSlot().Get();
  if (!peers.syncPeerCount || peers.syncPeerCount() <= 0 || !peers.pollSyncPeers || !peers.sendTextToSyncPeers)
    return false;
  State().peerReady = false;
  peers.pollSyncPeers();
  const bool ready = State().peerReady;
  State().peerReady = false;
  if (!ready) return false;
  std::string text;
  // The switches are joined into one text, so values are quoted to keep their spaces together:
  // /tempdir=/tmp/a b becomes /tempdir="/tmp/a b", while /backup stays as it is.
  for (const std::string& a : command) {
    const size_t equals = a.find('=');
    text += a.front() == '/' && equals != std::string::npos ? a.substr(0, equals + 1) + '"' + a.substr(equals + 1) + '"'
                                                             : a;
    text += ' ';
  }
  if (!text.empty()) peers.sendTextToSyncPeers(text.c_str());
  // Without an exchange file the peers get each path as a quoted text of its own, after the
  // switches.
  if (list && !listInFile)
    for (const char* entry = list->GetFirst(); entry; entry = list->GetNext())
      peers.sendTextToSyncPeers(("\"" + std::string(entry) + "\"").c_str());
  if (peers.focusFirstSyncPeer) peers.focusFirstSyncPeer();
  return true;
}

// Reads a text stored behind its length, low byte first, in the form WriteArchiveString writes.
// `ok` is only ever set to false, so one flag can serve a whole run of reads.
std::string ReadArchiveString(std::istream& in, bool* ok) {
  auto readUnsigned = [&](int bytes) -> uint32_t {
    unsigned char b[4] = {};
    in.read(reinterpret_cast<char*>(b), bytes);
    if (!in) *ok = false;
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[i];
    return value;
  };
  uint32_t length = readUnsigned(1);
  // 0xFF and 0xFFFF are marks for a wider length field: the bytes FF 2C 01 give 0x012C, a text of
  // 300 bytes.
  if (length == 0xFF) {
    length = readUnsigned(2);
    if (length == 0xFFFF) length = readUnsigned(4);
  }
  // A folder path is short; a length beyond that is a damaged log.
  if (!*ok || length > 4096) {
    *ok = false;
    return {};
  }
  std::string text(length, '\0');
  in.read(text.data(), length);
  if (!in) *ok = false;
  return text;
}

// A length equal to a mark must move to the next wider form: 254 is written as FE, 255 as FF FF
// 00, and 65535 as FF FF FF followed by FF FF 00 00.
void WriteArchiveString(std::string& out, const std::string& text) {
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const size_t n = text.size();
  if (n < 0xFF) {
    put(static_cast<uint32_t>(n), 1);
  } else if (n < 0xFFFF) {
    put(0xFF, 1);
    put(static_cast<uint32_t>(n), 2);
  } else {
    put(0xFF, 1);
    put(0xFFFF, 2);
    put(static_cast<uint32_t>(n), 4);
  }
  out += text;
}

}  // namespace

std::string ProgramTempFolder() {
  if (SampleBase && SampleBase->sb_TempDirectory[0]) {
    std::string folder = SampleBase->sb_TempDirectory;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return UserTempFolder();
}

// An unlisted language gives an empty name at position 0, which the search in GetBurnerProgramPath
// skips; positions 1 and 2 do not depend on the language.
std::string GetBurnerProgramNameForLanguage(int index, uint16_t language) {
  if (index == 1) return "zidur_e";
  if (index >= 2) return "Tarvo";
  switch (language) {
    case 1031:
    case 1041: return "zidur_d";
    case 1033:
    case 1045:
    case 1053:
    case 2057:
    case 3082: return "zidur_e";
    case 1036: return "zidur_f";
    case 1043: return "zidur_nl";
    default: return {};
  }
}

std::string GetBurnerProgramName(int index) { return GetBurnerProgramNameForLanguage(index, GetVersionInfoLanguage()); }

// The pointer refers to the stored path and holds until ResetBurnerProgramPath. A failed search is
// not remembered, so a burner installed later is found at the next call.
const char* GetBurnerProgramPath() {
  BurnerState& s = State();
  if (s.found) return s.path.c_str();
  // Only the program folder's own burner, by its absolute path: neither a
  // configuration file nor the search path may name another program.
  const std::string folder = JxProgramDir() + "/" + kBurnerFolder + "/";
  for (int index = 0; index < 3; ++index) {
    const std::string name = GetBurnerProgramName(index);
    if (name.empty()) continue;
    const std::string path = folder + name;
    if (::access(path.c_str(), X_OK) == 0) {
      s.path = path;
      s.found = true;
      return s.path.c_str();
    }
  }
  return nullptr;
}

void ResetBurnerProgramPath() {
  State().path.clear();
  State().found = false;
}

// The flags are independent bits and the order of the switches is fixed: 4352 (4096 + 256) gives
// /disableJukebox, /burndisktemp and /tempdir=, in that order.
void AppendBurnerSwitches(std::vector<std::string>& args, uint32_t flags) {
  if (flags & kBurnVip) args.emplace_back("/burnvip");
  if (flags & kBurnBackup) args.emplace_back("/backup");
  if (flags & kBurnAudioCd) args.emplace_back("/audiocd");
  if (flags & kBurnFotoCd) args.emplace_back("/fotocd");
  if (flags & kBurnSkipOptions) args.emplace_back("/skipOptionsPage");
  if (flags & kBurnDisableJukebox) args.emplace_back("/disableJukebox");
  if (flags & kBurnDiskTemp) {
    args.emplace_back("/burndisktemp");
    args.emplace_back("/tempdir=" + ProgramTempFolder());
  }
  if (flags & kBurnCdCopy) args.emplace_back("/cdcopy");
}

bool IsBurnerText(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

bool RunBurnerProgram(BurnFileList* list, const std::vector<std::string>& switches, int kind) {
  const char* burner = GetBurnerProgramPath();
  if (!burner) {
    ShowMissingBurner();
    return false;
  }
  std::vector<std::string> command = switches;
  const char* title = ProgramSettings.ProgramText;
  command.push_back(std::string("/apptitle=") + title);
  const std::string temp = UserTempFolder();
  if (!temp.empty()) command.push_back("/tempdir=" + temp);
  const std::string discTitle = kind == 2 || kind == 4 ? "Backup CD" : "Torlish CD";
  const std::string key = std::string("/appkey=") + ProgramSettings.RegKey;

  // Nothing with a quote or a line break goes out: not a switch, not a path.
  std::vector<std::string> texts = command;
  // The key is checked with the rest but kept out of `command`, so it goes into the argument
  // vector and not into the text sent to the peers.
  texts.push_back(key);
  if (list)
    for (const std::string& entry : list->Entries()) texts.push_back(entry);
  // All checks come before the start is counted and the projects are closed, so a refused job
  // leaves the user's work open.
  for (const std::string& text : texts) {
    if (!IsBurnerText(text)) {
      ShowRefused(text);
      return false;
    }
  }

  CountStart();
  EndPreviewsAndCloseAllProjekts();

  std::string exchange;
  if (list) {
    // If the file can't be written the job still goes on, with the paths passed one by one
    // instead.
    exchange = WriteExchangeFile(*list);
    if (!exchange.empty()) {
      command.push_back("/loadfilesfrom=" + exchange);
      command.emplace_back("/deletetextfile");
    }
  }
  State().lastExchange = exchange;

  if (HandOverToPeers(command, list, !exchange.empty())) return true;

  // The order is program, switches, disc title, any paths, key.
  std::vector<std::string> argv{burner};
  argv.insert(argv.end(), command.begin(), command.end());
  argv.push_back(discTitle);
  if (list && exchange.empty())
    for (const std::string& entry : list->Entries()) argv.push_back(entry);
  argv.push_back(key);
  if (!Launch(argv)) {
    // No burner will read the file now, so it goes here; after a successful start it is left for
    // the burner, which was given /deletetextfile.
    RemoveExchangeFile(exchange);
    State().lastExchange.clear();
    ShowMissingBurner();
    return false;
  }
  return true;
}

bool BurnFileListWithSwitches(BurnFileList* list, uint32_t flags) {
  if (!list) return false;
  std::vector<std::string> switches;
  AppendBurnerSwitches(switches, flags);
  // The flags also serve as the kind: kBurnBackup alone is 4 and gives "Backup CD", kBurnCdCopy is
  // 8192 and gives "Torlish CD".
  return RunBurnerProgram(list, switches, static_cast<int>(flags));
}

void SetBurnPeerReadyFlag() { State().peerReady = true; }

bool StartBurnerProgram() { return RunBurnerProgram(nullptr, {}, 0); }

// Bypasses RunBurnerProgram: there is no list, no exchange file, no hand-over to peers and no
// closing of projects, so the texts are checked here.
bool BurnDiscImageAgain() {
  const char* burner = GetBurnerProgramPath();
  if (!burner) return false;
  std::vector<std::string> argv{burner};
  AppendBurnerSwitches(argv, kBurnDiskTemp);
  for (const std::string& a : argv) {
    if (!IsBurnerText(a)) {
      ShowRefused(a);
      return false;
    }
  }
  CountStart();
  if (!Launch(argv)) {
    ShowMissingBurner();
    return false;
  }
  return true;
}

bool CopyDisc() {
  BurnFileList list;
  BurnFileListWithSwitches(&list, kBurnCdCopy);
  return true;
}

bool BackupProgramToDisc() {
  BurnFileList list;
  list.AddFront((JxProgramDir() + "/").c_str());
  std::vector<std::string> switches;
  AppendBurnerSwitches(switches, kBurnDisableJukebox);
  for (const char* s : {"/fmaxsize=10485760", "/ffand", "/dirMode=3", "/lockDirMode", "/backup"}) switches.emplace_back(s);
  RunBurnerProgram(&list, switches, 0);
  return true;
}

bool CanShrinkDisc() { return false; }

bool ShrinkDisc() { return false; }

// ---- temporary folders

bool IsOwnTempFolderName(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return false;
  const std::string name = fs::path(folder).filename().string();
  if (name.compare(0, std::strlen(kOwnTempFolder), kOwnTempFolder) != 0) return false;
  // "~zidur_temp" and the underscored names tried when it was taken.
  return name.find_first_not_of('_', std::strlen(kOwnTempFolder)) == std::string::npos;
}

void SetTempFolderList(const std::vector<std::string>& folders) { State().tempFolders = folders; }

const std::vector<std::string>& GetTempFolderList() { return State().tempFolders; }

std::string TempFolderLogPath() { return JxHomeDir() + "/" + kTempFolderLog; }

// The log is the number of folders in four bytes, low byte first, then each path as
// WriteArchiveString stores it. LoadTempFolderLog depends on this layout.
void SaveTempFolderLog() {
  std::string data;
  const auto& folders = State().tempFolders;
  const auto n = static_cast<uint32_t>(folders.size());
  for (int i = 0; i < 4; ++i) data += static_cast<char>((n >> (8 * i)) & 0xFF);
  for (const std::string& f : folders) WriteArchiveString(data, f);
  const std::string path = TempFolderLogPath();
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return;
    }
  }
  // The rename replaces the old log in one step, so a reader finds either the old file or the new
  // one.
  if (std::rename(temp.c_str(), path.c_str()) != 0) std::remove(temp.c_str());
}

void CleanTempFolders() {
  auto& folders = State().tempFolders;
  for (auto it = folders.begin(); it != folders.end();) {
    const std::string& folder = *it;
    // Filled by lstat, which does not follow links: a symbolic link with a fitting name is dropped
    // from the list and its target left alone.
    struct stat st {};
    // Only a real folder of the preparations' own name; its ".jpx" files go,
    // then the folder if nothing else is in it.
    if (!IsOwnTempFolderName(folder) || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      it = folders.erase(it);
      continue;
    }
    std::error_code ec;
    // With the error code passed in, a folder that can't be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const fs::path p = entry.path();
      if (entry.is_regular_file(ec) && !entry.is_symlink(ec) && strcasecmp(p.extension().c_str(), ".jpx") == 0)
        fs::remove(p, ec);
    }
    // rmdir removes only an empty folder. One that still holds something else stays on the list
    // and is tried again at a later cleaning.
    if (::rmdir(folder.c_str()) == 0) {
      it = folders.erase(it);
    } else {
      ++it;
    }
  }
  if (!folders.empty()) {
    SaveTempFolderLog();
  } else {
    std::remove(TempFolderLogPath().c_str());
  }
}

void LoadTempFolderLog() {
  // What this call could not remove is saved to the log, so the list can be cleared and filled
  // from there.
  if (!State().tempFolders.empty()) CleanTempFolders();
  State().tempFolders.clear();
  std::ifstream in(TempFolderLogPath(), std::ios::binary);
  if (!in) return;
  unsigned char b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  if (!in) return;
  const uint32_t count = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  bool ok = true;
  // A damaged count can't keep the loop going, since the first read past the end clears `ok`.
  for (uint32_t i = 0; i < count && ok; ++i) {
    std::string folder = ReadArchiveString(in, &ok);
    // Anything but the preparations' own folders is no concern of the log.
    if (ok && IsOwnTempFolderName(folder)) State().tempFolders.push_back(folder);
  }
  in.close();
  CleanTempFolders();
}

// Returns the previous launcher so that the caller can put it back; an empty one brings back
// SpawnBurner.
BurnerLauncher SetBurnerLauncher(BurnerLauncher launcher) {
  BurnerLauncher before = std::move(State().launcher);
  State().launcher = std::move(launcher);
  return before;
}

const std::vector<std::string>& LastBurnerArguments() { return State().lastArguments; }
const std::string& LastExchangeFile() { return State().lastExchange; }
int BurnerStartCount() { return State().starts; }

// Blocks until the process ends. It returns -1 when there is nothing to wait for, when a timer
// tick has already collected the burner, or when the burner was ended by a signal.
int WaitForLastBurner() {
  BurnerState& s = State();
  if (s.lastPid <= 0) return -1;
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(s.lastPid, &status, 0)) < 0 && errno == EINTR) {
  }
  for (auto it = s.running.begin(); it != s.running.end(); ++it)
    if (*it == s.lastPid) {
      s.running.erase(it);
      break;
    }
  // Both are noted before the calls below, because EndImageWatch and LeaveBurnWatch remove the pid
  // they compare with.
  const bool watched = got > 0 && got == s.watch.pid;
  const bool burn = got > 0 && IsWatchedBurn(got);
  // Reset before anyone is told, so a further call does not wait for the same process.
  s.lastPid = -1;
  if (got < 0) return -1;
  if (watched) EndImageWatch(status);
  if (burn) {
    LeaveBurnWatch(got);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) TellBurnSucceeded();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int WatchedBurnCount() { return static_cast<int>(State().burns.size()); }

// A log may be present without a pid, so either one is enough to stop the image watch.
void ForgetImageBurnWatch() {
  if (State().watch.pid > 0 || !State().watch.log.empty()) StopImageWatch();
  StopBurnWatch();
}

bool RunBurnerProgramForImage(BurnFileList* list, const std::vector<std::string>& switches,
                              const std::string& image) {
  BurnerState& s = State();
  // One image burn is watched at a time; an earlier one is let go.
  if (s.watch.pid > 0) StopImageWatch();
  std::string pattern = ProgramTempFolder() + "/burner-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  // If no log can be made the burn goes ahead without one, and a failure message then has no words
  // from the burner.
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) {
    ::close(fd);
    s.captureLog = name.data();
  }
  // This and `captureLog` reach SpawnBurner through the shared state, so both are reset right
  // after the call; left set, they would affect the next ordinary burn.
  s.imageLaunch = true;
  const bool started = RunBurnerProgram(list, switches, 0);
  s.imageLaunch = false;
  const std::string log = s.captureLog;
  s.captureLog.clear();
  if (!started || !s.lastSpawned) {
    // Handed to a running burner (which tells of its own end), or not started.
    if (!log.empty()) std::remove(log.c_str());
    return started;
  }
  s.watch.pid = s.lastPid;
  s.watch.image = image;
  // The watch owns the log file from here, and StopImageWatch deletes it.
  s.watch.log = log;
  s.watch.timer = SetTimer(nullptr, 0, 500, &ImageWatchTick);
  return true;
}

}  // namespace jx::disc
