// The hand-over of files to the restart helper program: program files that
// cannot be replaced while the program runs are listed, the helper is
// started, and when it asks (and only the helper the program started may
// ask) it receives the program's path, the files and commands, and the
// process id; then the program closes so that the helper can do its work.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Flags of a request.
constexpr unsigned kHandOverAlsoDelete = 0x1;   // a delete command for every file too
constexpr unsigned kHandOverAsCommands = 0x2;   // every entry is a command text

// States.
constexpr int kHandOverIdle = 1;
constexpr int kHandOverHelperStarted = 2;
constexpr int kHandOverRunning = 3;
constexpr int kHandOverListSent = 4;
constexpr int kHandOverComplete = 5;
constexpr int kHandOverHelperFailed = 7;
constexpr int kHandOverEnded = 8;

// The question when the movies could not all be closed, and its buttons.
constexpr unsigned kIdsHandOverCloseQuestion = 3417;

class RestartHandOver {
 public:
  // Starts the helper; its process id, or -1 when it could not be started.
  using HelperStarter = std::function<pid_t(const std::string& path)>;

  RestartHandOver();
  ~RestartHandOver();
  RestartHandOver(const RestartHandOver&) = delete;
  RestartHandOver& operator=(const RestartHandOver&) = delete;

  // True when this call started the helper.
  bool AddFile(const std::string& file, unsigned flags);
  bool AddFiles(const std::vector<std::string>& files, unsigned flags);
  // A peer announced itself: while files wait, it hears so (613).
  void AnnounceTo(pid_t peer);
  // The helper asks for the hand-over (616).
  void HandOverTo(pid_t helper);

  int State() const { return m_state; }
  unsigned Flags() const { return m_flags; }
  const std::vector<std::string>& Files() const { return m_files; }
  pid_t HelperId() const { return m_helper; }

  // The helper program: "KorvaRestart" beside the program file.
  static std::string HelperPath();
  // Tests start a helper of their own.
  static HelperStarter SetHelperStarter(HelperStarter starter);

 private:
  bool StartHelper();

  unsigned m_flags = 0;
  int m_state = kHandOverIdle;
  std::vector<std::string> m_files;
  pid_t m_helper = -1;
};

// The program's hand-over (the application object's), or null.
RestartHandOver* GetRestartHandOver();
void SetRestartHandOver(RestartHandOver* handOver);
