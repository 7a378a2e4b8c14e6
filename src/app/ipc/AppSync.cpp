/*
 * Keeps a table of the running companion programs and exchanges one-line messages with them over
 * the local sockets. Startup serves the own socket first and then announces the program to the
 * sockets it finds in the folder. Requests arrive in Serve on the channel's thread, which checks
 * them and posts the work to the user-interface thread, where the OnCm… methods change the peer
 * table and the flags. Outgoing messages are built by OpenLine, CloseLine or SyncLine and leave
 * through Send, which uses the transport when one is set and the socket otherwise.
 */
#include "app/ipc/AppSync.h"

#include "app/application/AppHooks.h"
#include "app/frame/MainFrameAccess.h"
#include "app/ipc/LocalChannel.h"
#include "app/ipc/RestartHandOver.h"
#include "core/events/UiMailbox.h"
#include "core/log/Logger.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int kPeerTimeoutMs = 500;
constexpr const char* kPeerPrefix = "peer-";
constexpr const char* kPeerSuffix = ".sock";

CAppSync* g_appSync = nullptr;

std::string PeerSocketName(pid_t peer) { return kPeerPrefix + std::to_string(peer) + kPeerSuffix; }

// The whole text has to be a number; on failure `value` stays untouched. strtol accepts a sign, so
// callers that need a process id test for a positive value themselves.
bool ParseId(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (!end || *end) return false;
  *value = parsed;
  return true;
}

}  // namespace

CAppSync* GetAppSync() { return g_appSync; }
void SetAppSync(CAppSync* sync) { g_appSync = sync; }

CAppSync::CAppSync() : m_ownId(getpid()) {}

CAppSync::~CAppSync() {
  if (m_channel) m_channel->Close();
}

// A message is one line on the wire, so line ends inside a text must not go out as they are. The
// backslash is escaped too; otherwise a text that holds a backslash followed by 'n' would come
// back as a line end.
std::string CAppSync::EscapeText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

// Reverses EscapeText. A backslash before any character other than 'n' or 'r' yields that
// character, and a single one at the very end is kept.
std::string CAppSync::UnescapeText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char next = text[++i];
      out += next == 'n' ? '\n' : (next == 'r' ? '\r' : next);
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string CAppSync::OpenLine(pid_t sender) { return "CmOpenMessage " + std::to_string(sender); }
std::string CAppSync::CloseLine(pid_t sender) { return "CmCloseMessage " + std::to_string(sender); }

// The "t:" mark tells texts from numbers: sender 42 with code 100 and value 1500 gives
// "CmSyncMessage 42 100 1500", while the text "1500" with code 308 gives "CmSyncMessage 42 308
// t:1500".
std::string CAppSync::SyncLine(pid_t sender, int code, long value, const std::string* text) {
  std::string line = "CmSyncMessage " + std::to_string(sender) + " " + std::to_string(code) + " ";
  return text ? line + "t:" + EscapeText(*text) : line + std::to_string(value);
}

bool CAppSync::Send(pid_t peer, const std::string& line, std::string* answer) {
  if (m_transport) return m_transport(peer, line, answer);
  return CLocalChannel::Ask(m_folder, PeerSocketName(peer), line, kPeerTimeoutMs, answer);
}

std::vector<pid_t> CAppSync::PeerSocketsInFolder() const {
  std::vector<pid_t> found;
  DIR* dir = opendir(m_folder.c_str());
  if (!dir) return found;
  const std::string prefix = kPeerPrefix, suffix = kPeerSuffix;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Prefix and suffix have 5 characters each, so a name needs at least 11 to hold an id; from
    // "peer-123.sock" the substr below takes 3 characters from position 5.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    long id = 0;
    if (ParseId(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), &id) && id > 0 &&
        id != m_ownId)
      found.push_back(static_cast<pid_t>(id));
  }
  closedir(dir);
  // readdir gives no particular order; sorting makes the order of announcements and farewells
  // predictable.
  std::sort(found.begin(), found.end());
  return found;
}

void CAppSync::Startup(double* positionScale) {
  // The correction is written back, so the caller's own variable changes from 0 to 1.0 as well.
  if (positionScale && *positionScale == 0.0) *positionScale = 1.0;
  m_scale = positionScale ? *positionScale : 1.0;
  if (!m_transport) {
    m_folder = LocalChannelFolder();
    m_channel = std::make_unique<CLocalChannel>();
    // Has to come before the announcement, because peers answer it by connecting to this socket.
    // The name is made from m_ownId, so a different id must be set before Startup. If serving
    // fails the program goes on and can still send.
    if (!m_channel->Listen(m_folder, PeerSocketName(m_ownId),
                           [this](const std::string& request, pid_t peer) { return Serve(request, peer); }))
      LogPrintf(5, "AppSync: the program's own socket could not be served");
  }
  // The announcement to everyone; each answers by announcing itself back.
  for (pid_t peer : PeerSocketsInFolder()) Send(peer, OpenLine(m_ownId));
}

void CAppSync::Shutdown() {
  // Goes by the sockets in the folder and not by m_peers, so a program that never made it into the
  // table hears the farewell too.
  for (pid_t peer : PeerSocketsInFolder()) Send(peer, CloseLine(m_ownId));
  if (m_channel) m_channel->Close();
  m_channel.reset();
  m_peers.clear();
}

// On the channel's thread: only well-formed messages whose sender is the
// connecting process are taken; the work is done on the user-interface thread.
std::string CAppSync::Serve(const std::string& request, pid_t peer) {
  std::istringstream in(request);
  std::string kind, senderText;
  in >> kind >> senderText;
  long sender = 0;
  // `peer` is the process id the kernel reports for the connection, so a process can't speak in
  // the name of another.
  if (!ParseId(senderText, &sender) || sender != peer || sender <= 0) {
    LogPrintf(5, "AppSync: refused a message that does not name its sender");
    return std::string();
  }
  if (kind == "CmOpenMessage") {
    // The answer "1" means that the message was accepted, not that the work is done, which happens
    // later on the user-interface thread. An empty answer means it was refused.
    PostToUiThread([this, peer] { OnCmOpenMessage(peer); });
    return "1";
  }
  if (kind == "CmCloseMessage") {
    PostToUiThread([this, peer] { OnCmCloseMessage(peer); });
    return "1";
  }
  if (kind == "CmFocusMessage") {
    PostToUiThread([] {
      if (HWND frame = GetMainFrameHwnd()) SetForegroundWindow(frame);
    });
    return "1";
  }
  if (kind == "CmSyncMessage") {
    std::string codeText, rest;
    in >> codeText;
    std::getline(in, rest);
    // getline keeps the blank that separates the code from the rest. Just this one is removed;
    // blanks that begin a text stand behind "t:" and survive.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    long code = 0, value = 0;
    if (!ParseId(codeText, &code)) return std::string();
    std::string text;
    if (rest.compare(0, 2, "t:") == 0)
      text = UnescapeText(rest.substr(2));
    else if (!ParseId(rest, &value))
      return std::string();
    PostToUiThread([this, peer, code, value, text] { OnCmSyncMessage(peer, static_cast<int>(code), value, text); });
    return "1";
  }
  return std::string();
}

void CAppSync::OnCmOpenMessage(pid_t peer) {
  if (peer <= 0) return;
  if (peer != m_ownId) {
    // Ends the exchange of announcements: A announces itself, B adds A and answers, A adds B and
    // answers once more, and B already knows A and stays silent.
    if (std::find(m_peers.begin(), m_peers.end(), peer) != m_peers.end()) return;
    // The table holds 20 peers; a further one is refused and the table stays sound.
    if (m_peers.size() >= kAppSyncMaxPeers) {
      LogPrintf(5, "AppSync: peer %d refused, the table is full", static_cast<int>(peer));
      return;
    }
    m_peers.push_back(peer);
    LogPrintf(5, "AppSync: peer %d joined", static_cast<int>(peer));
    Send(peer, OpenLine(m_ownId));
  }
  // Reached for a newly added peer and for the program's own id, which skips the table; a known or
  // refused peer has returned above.
  if (RestartHandOver* handOver = GetRestartHandOver()) handOver->AnnounceTo(peer);
}

void CAppSync::OnCmCloseMessage(pid_t peer) {
  auto found = std::find(m_peers.begin(), m_peers.end(), peer);
  if (found == m_peers.end()) return;
  m_peers.erase(found);
  LogPrintf(5, "AppSync: peer %d left", static_cast<int>(peer));
}

void CAppSync::OnCmSyncMessage(pid_t peer, int code, long, const std::string&) {
  // Set by every sync message, whatever its code; the next SendValue sees it, sends nothing and
  // clears it.
  m_flags |= 1;
  switch (code) {
    case kSyncBurnerPresent:
      CallAppHook("SetBurnerPresent", 1);
      break;
    case kSyncHandOverRequest:
      if (RestartHandOver* handOver = GetRestartHandOver()) handOver->HandOverTo(peer);
      break;
    case kSyncHandUpdaterOver:
      if (HWND frame = GetMainFrameHwnd()) SendMessage(frame, kMessageHandOverUpdater, 0, 0);
      break;
    default:
      break;
  }
}

void CAppSync::SendSyncToAll(int code, long value, const std::string* text, std::string* lastAnswer) {
  // Works on a copy, so the loop stays valid if the table changes while a message is being sent.
  const std::vector<pid_t> peers = m_peers;
  for (pid_t peer : peers) {
    std::string answer;
    Send(peer, SyncLine(m_ownId, code, value, text), &answer);
    // Each peer overwrites the answer of the one before, with an empty string if it did not reply.
    if (lastAnswer) *lastAnswer = answer;
  }
}

void CAppSync::SendValue(double value) {
  // The fraction is cut off, not rounded: 1001 at scale 2.0 becomes 500. SetPositionScale can
  // store 0, hence the test before dividing.
  if (m_scale != 0.0) value = static_cast<double>(static_cast<long>(value / m_scale));
  // A position that came from a peer is not echoed back.
  if (!(m_flags & 1)) SendSyncToAll(kSyncPosition, static_cast<long>(value), nullptr);
  m_flags &= static_cast<uint16_t>(~1u);
}

void CAppSync::SendText(const std::string& text) {
  m_currentText = text;
  if (!m_peers.empty()) SendSyncToAll(kSyncProgramText, 0, &m_currentText);
}

int CAppSync::SendBurnerText(const std::string& text) {
  m_currentText = text;
  if (!m_peers.empty()) SendSyncToAll(kSyncBurnerText, 0, &m_currentText);
  return static_cast<int>(m_peers.size());
}

int CAppSync::QueryPeers() {
  std::string answer;
  SendSyncToAll(kSyncQueryBurner, 0, nullptr, &answer);
  // Gives 0 without peers, and also when the last answer is empty or doesn't begin with a number.
  return std::atoi(answer.c_str());
}

void CAppSync::FocusFirstPeer() {
  if (m_peers.empty()) return;
  // New peers are appended and removal keeps the order, so this is the one that joined earliest
  // among those still present.
  Send(m_peers.front(), "CmFocusMessage " + std::to_string(m_ownId));
}

// The peer need not be in the table. True means that an answer line came back, which may be the
// empty one of a refusal.
bool CAppSync::SendTo(pid_t peer, int code, const std::string& text) {
  return Send(peer, SyncLine(m_ownId, code, 0, &text));
}

bool CAppSync::SendValueTo(pid_t peer, int code, long value) {
  return Send(peer, SyncLine(m_ownId, code, value, nullptr));
}

void SendSyncPosition(ProjektInfo* movie) {
  CAppSync* sync = GetAppSync();
  if (!movie || !sync) return;
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  sync->SendValue(ProjectSamplesToMs(&time, movie->pi_RangeInfo.ri_Left));
}
