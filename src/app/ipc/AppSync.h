// The messages between the program and its companion programs of the same
// user (the burner, the restart helper, programs that follow the play
// position): a program announces itself ("CmOpenMessage"), leaves
// ("CmCloseMessage") and sends values and texts with a code
// ("CmSyncMessage"). Each program serves its own owner-only socket
// "peer-<process id>.sock" in the user's run folder; a message names its
// sender's process id, which must be the one the kernel reports for the
// connection. Only short texts cross: no window handles, no pointers.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLocalChannel;
struct ProjektInfo;

// Sync message codes.
constexpr int kSyncPosition = 100;
constexpr int kSyncProgramText = 308;
constexpr int kSyncBurnerText = 502;
constexpr int kSyncQueryBurner = 503;
constexpr int kSyncBurnerPresent = 504;
constexpr int kSyncHandOverPending = 613;
constexpr int kSyncHandOverProgram = 614;
constexpr int kSyncHandOverFile = 615;
constexpr int kSyncHandOverRequest = 616;
constexpr int kSyncHandOverComplete = 617;
constexpr int kSyncHandOverCancelled = 618;
constexpr int kSyncHandOverCommand = 619;
constexpr int kSyncHandUpdaterOver = 620;

constexpr size_t kAppSyncMaxPeers = 20;
// The main frame's message that hands the updater program to the restart helper.
constexpr unsigned kMessageHandOverUpdater = 2255;

class CAppSync {
 public:
  // Sends one line to a peer and gives its answer; false when it is gone.
  using Transport = std::function<bool(pid_t peer, const std::string& line, std::string* answer)>;

  CAppSync();
  ~CAppSync();
  CAppSync(const CAppSync&) = delete;
  CAppSync& operator=(const CAppSync&) = delete;

  // Start-up: the position scale (0 becomes 1.0), the own socket, then the
  // announcement to every peer socket in the run folder.
  void Startup(double* positionScale);
  // Exit: the farewell to every peer socket, then the own socket closes.
  void Shutdown();

  // Sends the value (divided by the position scale) to every peer, unless
  // the last message came from a peer: that one is swallowed.
  void SendValue(double value);
  // A text for a started outside program (308) or the burner (502).
  void SendText(const std::string& text);
  int SendBurnerText(const std::string& text);
  // Code 503 to every peer; the last peer's answer.
  int QueryPeers();
  size_t PeerCount() const { return m_peers.size(); }
  const std::vector<pid_t>& Peers() const { return m_peers; }
  // The first peer brings its main window to the front.
  void FocusFirstPeer();
  // One sync message with a text to one peer (the restart hand-over).
  bool SendTo(pid_t peer, int code, const std::string& text);
  bool SendValueTo(pid_t peer, int code, long value);

  // What arrives (on the user-interface thread).
  void OnCmOpenMessage(pid_t peer);
  void OnCmCloseMessage(pid_t peer);
  void OnCmSyncMessage(pid_t peer, int code, long value, const std::string& text);

  // Tests put a transport of their own in place of the sockets.
  void SetTransport(Transport transport) { m_transport = std::move(transport); }
  pid_t OwnId() const { return m_ownId; }
  void SetOwnId(pid_t id) { m_ownId = id; }
  bool JustReceived() const { return (m_flags & 1) != 0; }
  double PositionScale() const { return m_scale; }
  void SetPositionScale(double scale) { m_scale = scale; }

  // The line of a message and its parts on the wire.
  static std::string OpenLine(pid_t sender);
  static std::string CloseLine(pid_t sender);
  static std::string SyncLine(pid_t sender, int code, long value, const std::string* text);
  static std::string EscapeText(const std::string& text);
  static std::string UnescapeText(const std::string& text);

 private:
  std::string Serve(const std::string& request, pid_t peer);
  bool Send(pid_t peer, const std::string& line, std::string* answer = nullptr);
  std::vector<pid_t> PeerSocketsInFolder() const;
  void SendSyncToAll(int code, long value, const std::string* text, std::string* lastAnswer = nullptr);

  std::vector<pid_t> m_peers;
  uint16_t m_flags = 0;
  double m_scale = 1.0;
  pid_t m_ownId = 0;
  std::string m_folder;
  std::string m_currentText;  // the last text sent, kept until the next replaces it
  std::unique_ptr<CLocalChannel> m_channel;
  Transport m_transport;
};

// The program's messages (null before start-up made them and after exit).
CAppSync* GetAppSync();
void SetAppSync(CAppSync* sync);
// The movie's range start in milliseconds to the peers; nothing without a movie.
void SendSyncPosition(ProjektInfo* movie);
