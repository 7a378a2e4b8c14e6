/*
 * Hands finished files on: to the video monitor in full screen, to the mail client, or to a
 * program named by a desktop entry in the SendTo folder. PlayOut picks the first two by the
 * transfer target. The full-screen way ends later than its call: PlayOutShowFullScreen saves the
 * monitor's state in g_state and starts a preview, and OnPlayOutPreviewEvent restores the state
 * when the preview ends, which needs InstallPlayOutEvents to have been called. The desktop entries
 * are read afresh on each request, checked for a program that can be run, and started without a
 * shell.
 */
#include "export/commands/PlayOut.h"

#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "core/events/PlaybackEvent.h"
#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/commands/PlayOutServices.h"
#include "export/vidx_export/ExportLog.h"
#include "model/records/Lookups.h"
#include "platform/win/Folders.h"
#include "records/Projekt.h"

extern char** environ;

ServiceSlot<PlayOutServices>& PlayOutServiceSlot() {
  // A local static is built on first use, so code that fills the slot during start-up doesn't
  // depend on the order in which source files are initialised.
  static ServiceSlot<PlayOutServices> slot;
  return slot;
}

namespace {

constexpr const char* kTraceSource = "Formate\\auvix_Transfer";
LONG g_mailed = 0;

// The process-wide play-out state.
struct PlayOutState {
  // True from the moment the monitor's state is saved until it is put back; it makes
  // RestoreMonitor act once per saved state.
  bool restorePending = false;
  // 0 before a play-out and after one that was cancelled or failed, 1 while the preview is started
  // and runs, 2 once an end event came. It stays 2 until the next play-out.
  int phase = 0;
  bool savedFullScreen = false;
  int32_t savedOutput[2] = {0, 0};
} g_state;

// Logs and returns the result it was given, so callers can return it directly. Nothing is thrown.
HRESULT Failed(const char* where, int line, HRESULT hr, const char* text = nullptr) {
  const int level = PlayoutEngineLogCategory().GetLevel();
  LogPrintf(level, "%s(%d): CInfoException created/thrown: 0x%.8x\n", kTraceSource, line, static_cast<unsigned>(hr));
  LogPrintf(level, "%s: %s\n", where, text ? text : "failed");
  return hr;
}

std::string ResText(int id, const char* fallback) {
  std::string text;
  // An empty resource counts as missing, so the prompt is never blank.
  return LoadResString(id, text) && !text.empty() ? text : std::string(fallback);
}

void RestoreMonitor() {
  if (!g_state.restorePending) return;
  const PlayOutServices& s = playout::Get();
  if (s.setVideoOutputValues) s.setVideoOutputValues(g_state.savedOutput[0], g_state.savedOutput[1]);
  // Cleared before the full-screen switch, so a call that comes back in through that service finds
  // nothing left to restore.
  g_state.restorePending = false;
  // Switches only on a difference, as the user may already have left full screen.
  if (s.isMonitorFullScreen && s.setMonitorFullScreen && s.isMonitorFullScreen() != g_state.savedFullScreen)
    s.setMonitorFullScreen(g_state.savedFullScreen);
}

bool BeginsWith(const std::string& text, const std::string& prefix) {
  // An empty prefix must not match: a name left empty in the settings would otherwise fit each
  // target in the folder.
  return !prefix.empty() && text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Splits an Exec line into words: blanks separate, a double-quoted word
// keeps its blanks, a backslash inside quotes takes the next character.
std::vector<std::string> SplitExec(const std::string& line) {
  // Quotes may open in the middle of a word and don't end it: a"b c"d gives the single word "ab
  // cd". A quote that is never closed runs to the end of the line.
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A backslash as the very last character has nothing to take and is kept as it is.
      if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      // inWord is set here as well, so that "" yields an empty word and not none.
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

bool IsExecutable(const std::string& path) {
  struct stat st {};
  // The regular file test is needed because access also grants X_OK on folders that can be
  // entered.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program of a command word: an absolute path as it stands, a bare name
// from the PATH; empty when there is none.
std::string FindProgram(const std::string& word) {
  if (word.empty()) return {};
  // A relative path with a slash is refused, so the program found doesn't depend on the current
  // folder. Relative and empty PATH folders are skipped below for the same reason.
  if (word.find('/') != std::string::npos) return word[0] == '/' && IsExecutable(word) ? word : std::string();
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    // Without a further colon find gives npos, which min turns into the end of the string. For
    // "/usr/bin:/bin" the ends are 8 and 13, and start then becomes 14, past the size, which stops
    // the loop.
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/' && IsExecutable(folder + "/" + word)) return folder + "/" + word;
    start = end + 1;
  }
  return {};
}

// Runs the program with the arguments (no shell, only the standard
// descriptors inherited); waits for it when asked, else reaps it in the
// background.
HRESULT Spawn(const std::string& program, const std::vector<std::string>& arguments, bool wait) {
  // argv borrows the buffers of the argument strings, so these must stay unchanged until
  // posix_spawn returns. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return E_FAIL;
  // Closes descriptors 3 and up in the child, so files and sockets open in this process don't stay
  // open in the started program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return E_FAIL;
  if (!wait) {
    // An ended child stays a zombie until somebody waits for it. The thread takes the pid by value
    // because this function has returned by then; S_OK here says only that the program started.
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return S_OK;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return E_FAIL;
  }
  // A program ended by a signal counts as failed, like one with an exit code other than 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? S_OK : E_FAIL;
}

std::vector<std::string> ConfiguredNames(const char* const* keys, const char* const* defaults, size_t count) {
  // The two arrays are read in parallel, so a key and its default must share the same position and
  // both need at least `count` entries.
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i)
    names.push_back(ReadConfigFileString(kConfigProgramIni, "Wireless Transfer", keys[i], defaults[i]));
  return names;
}

bool FindLink(const std::vector<std::string>& names, const char* subfolder, SendToTarget* found) {
  const std::string folder = SendToFolder();
  std::vector<SendToTarget> targets = ReadSendToTargets(folder);
  if (subfolder) {
    std::vector<SendToTarget> more = ReadSendToTargets(folder + "/" + subfolder);
    targets.insert(targets.end(), more.begin(), more.end());
  }
  // The order of the targets decides, not that of the names: the first target that fits a name and
  // whose program exists wins, and those of the main folder come before the subfolder's.
  for (const SendToTarget& t : targets) {
    const bool named = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return BeginsWith(t.name, n); });
    if (!named || t.exec.empty() || FindProgram(t.exec[0]).empty()) continue;
    // Null is allowed, for callers that only ask whether there is a link.
    if (found) *found = t;
    return true;
  }
  return false;
}

}  // namespace

HRESULT CPlayOutEngine::PlayOut(const CExportEngineParams* params, const std::vector<std::string>& files) {
  if (!params) return Failed("CPlayOutEngine::PlayOut", __LINE__, E_FAIL);
  if (files.empty()) return Failed("CPlayOutEngine::PlayOut", __LINE__, E_FAIL, "no files to play out!");
  switch (params->TransferTarget) {
    case kPlayOutFullScreen: return PlayOutShowFullScreen(params, files);
    case kPlayOutMail: {
      // One file goes to the mail client per call; further files in the list are not sent.
      const std::string first = files.front().substr(0, 260);
      const HRESULT hr = SendFileByMail(first.c_str());
      if (FAILED(hr)) return Failed("CPlayOutEngine::PlayOut", __LINE__, hr, "the mail client did not take the file");
      // Counted after the mail program reported success, so failed attempts don't show in
      // MailedFileCount.
      ++g_mailed;
      return S_OK;
    }
    default: return Failed("CPlayOutEngine::PlayOut", __LINE__, E_FAIL, "no transfer to this target");
  }
}

LONG CPlayOutEngine::MailedFileCount() { return g_mailed; }

// S_OK means that the preview started, not that it ended. The value 1 says that the user backed
// out; FAILED doesn't catch it, so the exporting caller treats it as success.
HRESULT CPlayOutEngine::PlayOutShowFullScreen(const CExportEngineParams* params, const std::vector<std::string>& files) {
  static constexpr const char* kWhere = "CPlayOutEngine::PlayOutShowFullScreen";
  if (!params) return Failed(kWhere, __LINE__, E_FAIL);
  if (files.size() != 1) return Failed(kWhere, __LINE__, E_FAIL, "CPlayOutEngine::PlayOutShowFullScreen: Only 1 file supported!");
  struct stat st {};
  if (stat(files[0].c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Failed(kWhere, __LINE__, E_FAIL, "CPlayOutEngine::PlayOutShowFullScreen: File doesn't exist!");
  const PlayOutServices& s = playout::Get();
  // These five services are required. The others are optional and tested where they are used. The
  // check comes before the first change to the monitor, so this return has nothing to undo.
  if (!s.monitorReady || !s.monitorReady() || !s.isMonitorFullScreen || !s.setMonitorFullScreen ||
      !s.waitForSpaceOrEscape || !s.startFilePreview)
    return Failed(kWhere, __LINE__, E_FAIL, "no video monitor");
  // Must be read before prepareFullScreen and the switches below, or the restore would bring back
  // the changed state.
  g_state.savedFullScreen = s.isMonitorFullScreen();
  if (s.videoOutputValues) s.videoOutputValues(&g_state.savedOutput[0], &g_state.savedOutput[1]);
  g_state.restorePending = true;
  if (s.prepareFullScreen) s.prepareFullScreen();
  // A monitor that is already maximised keeps its output values and its mode.
  if (!(s.isMonitorMaximised && s.isMonitorMaximised())) {
    if (!(s.isDrawSurfaceReady && s.isDrawSurfaceReady()) && s.setVideoOutputValues) s.setVideoOutputValues(0, 1);
    if (!g_state.savedFullScreen) s.setMonitorFullScreen(true);
  }
  if (s.redrawMonitor) s.redrawMonitor();
  HRESULT result = S_OK;
  const std::string prompt =
      ResText(kPlayOutPromptStringId, "The file is played full screen on the video monitor: press Space to start, Escape to end.");
  if (AskTwoChoices(prompt.c_str(), 1974, 1583) != 1) {
    result = 1;
  } else if (!s.waitForSpaceOrEscape()) {
    result = 1;
  } else {
    // Set before the start, because OnPlayOutPreviewEvent ignores events in other phases.
    g_state.phase = 1;
    ProjektInfo* previewed = s.startFilePreview(files[0].c_str());
    // The flag marks the preview's movie, so that the event handler can tell it from another
    // loaded movie.
    if (previewed)
      previewed->pi_Flags |= kPlayOutPreviewFlag;
    else
      result = Failed(kWhere, __LINE__, E_FAIL, "the preview did not start");
  }
  // Covers the cancel as well as the failure: no preview runs, so no event would come to restore
  // the monitor.
  if (result != S_OK) {
    g_state.phase = 0;
    RestoreMonitor();
  }
  return result;
}

void OnPlayOutPreviewEvent(int32_t event, ProjektInfo* movie) {
  if ((event != 6 && event != 28) || g_state.phase != 1) return;
  // Moving on from phase 1 first makes a second end event fall out at the test above.
  g_state.phase = 2;
  // The movie is read only after IsLoadedProjekt has confirmed it. A null or unloaded movie can't
  // be asked for its flag and goes straight to the restore.
  if (movie && IsLoadedProjekt(movie)) {
    const bool ours = (movie->pi_Flags & kPlayOutPreviewFlag) != 0;
    movie->pi_Flags &= ~kPlayOutPreviewFlag;
    if (!ours) return;
  }
  RestoreMonitor();
}

void InstallPlayOutEvents() {
  // Static, so repeated calls subscribe once and the subscription lasts until the process ends.
  static events::Subscription subscription = events::OnPlaybackEvent().Subscribe(
      [](const PlaybackEvent& e) { OnPlayOutPreviewEvent(e.event, e.project); });
}

int GetPlayOutPhase() { return g_state.phase; }

// Compares whole values and not bits: 32 is a transfer kind, 16 | 32 = 48 is not.
bool IsTransferKind(DWORD value) { return value == 16 || value == 32 || value == 64; }

HRESULT SendFileByMail(const char* file) {
  if (!file || !file[0]) return E_POINTER;
  struct stat st {};
  if (stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return E_FAIL;
  const std::string program = FindProgram("xdg-email");
  if (program.empty()) return E_FAIL;
  // Waits, so the result carries the mail program's exit code and the caller is held until it
  // ends. The file name is an argument of its own and needs no quoting.
  return Spawn(program, {"xdg-email", "--attach", file}, true);
}

std::string SendToFolder() { return JxHomeDir() + "/SendTo"; }

bool ReadSendToTarget(const std::string& entry, SendToTarget* target) {
  // Reads the Name and Exec keys of the [Desktop Entry] group; when a key occurs twice, the last
  // one counts. The target is written only on success and may be null to just test an entry.
  std::ifstream in(entry);
  if (!in) return false;
  SendToTarget t;
  t.entry = entry;
  std::string line, exec;
  bool inEntry = false;
  while (std::getline(in, line)) {
    // Without this a file with Windows line ends would fail the group comparison below and seem to
    // hold no entry.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // Another group ends the entry, so the Exec line of a [Desktop Action ...] group doesn't
      // replace the main one.
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    // Localised keys such as "Name[de]=" don't begin with "Name=" and are passed over.
    if (line.rfind("Name=", 0) == 0) t.name = line.substr(5);
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  }
  if (t.name.empty() || exec.empty()) return false;
  t.exec = SplitExec(exec);
  // An Exec line of nothing but blanks passes the test above yet gives no words.
  if (t.exec.empty()) return false;
  if (target) *target = t;
  return true;
}

std::vector<SendToTarget> ReadSendToTargets(const std::string& folder) {
  std::vector<SendToTarget> targets;
  DIR* dir = opendir(folder.c_str());
  // A missing folder is no error: it simply offers no targets.
  if (!dir) return targets;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    // More than 8 characters are asked for, so a file called just ".desktop" is left out.
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) names.push_back(name);
  }
  closedir(dir);
  // readdir gives names in no fixed order; sorting keeps the menu order and the first match in
  // FindLink the same from call to call.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    SendToTarget t;
    if (ReadSendToTarget(folder + "/" + name, &t)) targets.push_back(t);
  }
  return targets;
}

bool SendToArguments(const SendToTarget& target, const std::vector<std::string>& files,
                     std::vector<std::string>* arguments) {
  // With files a and b, the words prog, --in=%f and %F become prog, --in=a, a and b. A refused
  // code leaves the caller's list as it was, since the result is built in `out` first.
  if (target.exec.empty() || !arguments) return false;
  std::vector<std::string> out;
  for (const std::string& word : target.exec) {
    if (word == "%F") {
      // With no files the word vanishes altogether and leaves no empty argument behind.
      out.insert(out.end(), files.begin(), files.end());
      continue;
    }
    std::string built;
    for (size_t i = 0; i < word.size(); ++i) {
      if (word[i] != '%') {
        built += word[i];
        continue;
      }
      // A lone % at the end of a word has no code, and the whole command is refused.
      if (i + 1 >= word.size()) return false;
      const char code = word[++i];
      if (code == '%')
        built += '%';
      else if (code == 'f')
        built += files.empty() ? std::string() : files.front();
      else
        return false;  // %u, %U, %i, %c, %k and %F inside a word are not run
    }
    // Drops a word that %f without files made empty, but keeps one that was written as "" in the
    // entry.
    if (!built.empty() || word.empty()) out.push_back(built);
  }
  *arguments = out;
  return true;
}

HRESULT RunSendToTarget(const SendToTarget& target, const std::vector<std::string>& files) {
  if (files.empty()) return E_INVALIDARG;
  std::vector<std::string> arguments;
  if (!SendToArguments(target, files, &arguments) || arguments.empty()) return E_INVALIDARG;
  // Looked up again at the time of the run, as the program may have gone since the entry was read.
  // arguments[0] stays the word from the entry, while the path found is what gets started.
  const std::string program = FindProgram(arguments[0]);
  if (program.empty()) return E_FAIL;
  return Spawn(program, arguments, false);
}

bool FindBluetoothLink(SendToTarget* target) {
  static const char* const keys[] = {"BluetoothLinkLocalized1", "BluetoothLinkLocalized2", "BluetoothLinkStandard1",
                                     "BluetoothLinkStandard2"};
  static const char* const defaults[] = {"Andere", "Dateiübertragungs-Assistent für Bluetooth", "Other",
                                         "Bluetooth File Transfer Wizard"};
  // The configured names are joined by a fixed list, so a changed setting adds to the matches and
  // doesn't replace them. Each name is a prefix compared without regard to case: "Bluetooth"
  // already fits "Bluetooth File Transfer Wizard".
  std::vector<std::string> names = ConfiguredNames(keys, defaults, 4);
  for (const char* n : {"Bluetooth", "Other", "Andere", "Autre", "Otro", "Altro", "Wireless File Transfer",
                        "Drahtlose Dateiübertragung", "Bluetooth File Transfer Wizard",
                        "Dateiübertragungs-Assistent für Bluetooth", "Wizard Bestandsoverdracht via Bluetooth",
                        "Assistant Transfert de fichiers Bluetooth",
                        "Asistente para la transferencia de archivos Bluetooth", "Transferimento guidato file Bluetooth"})
    names.emplace_back(n);
  return FindLink(names, "Bluetooth", target);
}

bool FindInfraredLink(SendToTarget* target) {
  static const char* const keys[] = {"InfraredLinkLocalized1", "InfraredLinkLocalized2", "InfraredLinkStandard"};
  static const char* const defaults[] = {"Infrarotempfänger", "Computer in Reichweite", "A nearby computer"};
  std::vector<std::string> names = ConfiguredNames(keys, defaults, 3);
  for (const char* n : {"Infrared Recipient", "A nearby computer", "Infrarotempfänger", "Computer in Reichweite",
                        "Infraroodapparaat", "Een computer dichtbij", "Adaptateur infrarouge", "Un ordinateur proche",
                        "Adaptador infrarrojo", "Un equipo cercano", "Adattatore per infrarossi", "Un computer locale"})
    names.emplace_back(n);
  // No subfolder here: only entries directly in the SendTo folder are looked at.
  return FindLink(names, nullptr, target);
}

// Both questions read the folder and its entries again on each call, so a new entry is noticed at
// once, at the cost of file access each time.
bool IsBluetoothAvailable() { return FindBluetoothLink(nullptr); }
bool IsInfraredAvailable() { return FindInfraredLink(nullptr); }
