/*
 * Collects file names or command texts, starts the helper when idle, and later sends it the whole
 * list as a series of sync messages. m_state orders the steps: AddFile and AddFiles lead from idle
 * to helper started, AnnounceTo speaks only in that state, and HandOverTo goes on from there to
 * complete, or back to idle when the user declines to close. The process id stored by StartHelper
 * decides whom HandOverTo serves.
 */
#include "app/ipc/RestartHandOver.h"

#include "app/document/ProjektLife.h"
#include "app/frame/MainFrameAccess.h"
#include "app/ipc/AppSync.h"
#include "core/log/Logger.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/User.h"

#include <filesystem>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

RestartHandOver* g_handOver = nullptr;

pid_t SpawnHelper(const std::string& path) {
  // An argument vector, never a shell: the path is the only argument.
  std::string program = path;
  // posix_spawn wants writable char pointers, hence the local copy. It returns an error number
  // instead of setting errno, so anything but 0 is a failure.
  char* argv[] = {program.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

RestartHandOver::HelperStarter& Starter() {
  static RestartHandOver::HelperStarter starter = SpawnHelper;
  return starter;
}

std::string ProgramFilePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

}  // namespace

RestartHandOver* GetRestartHandOver() { return g_handOver; }
void SetRestartHandOver(RestartHandOver* handOver) { g_handOver = handOver; }

RestartHandOver::RestartHandOver() = default;

RestartHandOver::~RestartHandOver() {
  m_files.clear();
  m_state = kHandOverEnded;
  // Another object may have been registered since; its pointer must stay.
  if (g_handOver == this) g_handOver = nullptr;
}

RestartHandOver::HelperStarter RestartHandOver::SetHelperStarter(HelperStarter starter) {
  HelperStarter before = Starter();
  // An empty starter brings back SpawnHelper, since calling an empty std::function would throw.
  Starter() = starter ? std::move(starter) : HelperStarter(SpawnHelper);
  return before;
}

std::string RestartHandOver::HelperPath() {
  const std::string program = ProgramFilePath();
  return std::filesystem::path(program).parent_path().string() + "/KorvaRestart";
}

bool RestartHandOver::StartHelper() {
  m_helper = Starter()(HelperPath());
  if (m_helper <= 0) LogPrintf(5, "Restart helper: %s could not be started", HelperPath().c_str());
  return m_helper > 0;
}

bool RestartHandOver::AddFile(const std::string& file, unsigned flags) {
  // One flags value serves the whole list: HandOverTo reads it while sending, so the latest call
  // also governs entries added earlier.
  m_flags = flags;
  if (m_state == kHandOverIdle) {
    m_files.push_back(file);
    if (!StartHelper()) return false;
    m_state = kHandOverHelperStarted;
    return true;
  }
  // False here means only that this call started nothing; the entry is still taken while the
  // helper has not asked for the list.
  if (m_state == kHandOverHelperStarted) m_files.push_back(file);
  return false;
}

bool RestartHandOver::AddFiles(const std::vector<std::string>& files, unsigned flags) {
  m_flags = flags;
  if (m_state == kHandOverHelperStarted) {
    m_files.insert(m_files.end(), files.begin(), files.end());
    return false;
  }
  if (m_state != kHandOverIdle) return false;
  m_files.insert(m_files.end(), files.begin(), files.end());
  m_state = kHandOverHelperStarted;
  const bool started = StartHelper();
  if (!started) m_state = kHandOverHelperFailed;
  // The peers known now hear that files wait; the helper itself hears it
  // when it announces itself.
  if (CAppSync* sync = GetAppSync())
    for (pid_t peer : sync->Peers()) sync->SendValueTo(peer, kSyncHandOverPending, sync->OwnId());
  return started;
}

void RestartHandOver::AnnounceTo(pid_t peer) {
  CAppSync* sync = GetAppSync();
  if (m_state == kHandOverHelperStarted && sync) sync->SendValueTo(peer, kSyncHandOverPending, sync->OwnId());
}

void RestartHandOver::HandOverTo(pid_t helper) {
  if (m_state != kHandOverHelperStarted) return;
  // Only the helper this program started receives the list.
  if (helper != m_helper) {
    LogPrintf(5, "Restart helper: refused the hand-over to process %d, which is not the helper",
              static_cast<int>(helper));
    return;
  }
  CAppSync* sync = GetAppSync();
  if (!sync) return;
  // Leaving the started state before sending makes a repeated request end at the check above.
  m_state = kHandOverRunning;
  const std::string program = ProgramFilePath();
  if (program.empty()) return;
  sync->SendTo(helper, kSyncHandOverProgram, program);
  for (const std::string& entry : m_files) {
    // Commands win when both flags are set. With kHandOverAlsoDelete alone, the entry "a.dll" goes
    // out as a file and then as the command "Delete", a tab and "a.dll".
    if (m_flags & kHandOverAsCommands) {
      sync->SendTo(helper, kSyncHandOverCommand, entry);
    } else {
      sync->SendTo(helper, kSyncHandOverFile, entry);
      if (m_flags & kHandOverAlsoDelete) sync->SendTo(helper, kSyncHandOverCommand, "Delete\t" + entry);
    }
  }
  m_state = kHandOverListSent;
  sync->SendValueTo(helper, kSyncHandOverComplete, static_cast<long>(getpid()));
  m_state = kHandOverComplete;
  if (HWND frame = GetMainFrameHwnd(); frame && CloseEverything()) {
    PostMessage(frame, WM_CLOSE, 0, 0);
    return;
  }
  // Reached without a main window or when not everything closed. Answer 1 leaves the state
  // complete; another answer tells the helper it is cancelled.
  if (Req::AskTwoChoicesById(kIdsHandOverCloseQuestion, 2719, 1583) != 1) {
    sync->SendValueTo(helper, kSyncHandOverCancelled, 0);
    m_state = kHandOverIdle;
  }
}
