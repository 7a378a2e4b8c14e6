/*
 * Listens on a loopback port chosen by the system and answers requests from one background thread.
 * Run accepts a connection, Serve reads the request head, asks the handler for an answer and sends
 * it, and Run closes the connection. Each wait for a connection or for request bytes is cut into
 * short polls that check m_stop, so the destructor can end the thread by setting the flag and
 * joining.
 */
#include "formats/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace webfix {

namespace {

// send may take only part of the data, so it is repeated for the rest. MSG_NOSIGNAL turns a client
// that has gone away into an error return instead of a SIGPIPE that would end the test process.
bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The request head (up to the empty line), or empty when the peer closed.
std::string ReadHead(int fd, const std::atomic<bool>& stop) {
  std::string head;
  char c = 0;
  // Reads one byte at a time so as to stop exactly after the empty line. The size limit ends a
  // head that never finishes, and the 20 ms poll lets the stop flag be seen while the client is
  // silent.
  while (!stop && head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    if (::recv(fd, &c, 1, 0) != 1) return {};
    head.push_back(c);
  }
  return head;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
  m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
  addr.sin_port = 0;
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0)
    throw std::runtime_error("test server cannot listen");
  socklen_t len = sizeof addr;
  ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  // Started last, because Run uses the listening socket at once.
  m_thread = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
  m_stop = true;
  // The socket is closed only after the thread has ended, as Run still polls it until then.
  m_thread.join();
  ::close(m_listen);
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LocalHttpServer::Run() {
  while (!m_stop) {
    pollfd p{m_listen, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(m_listen, nullptr, nullptr);
    if (fd < 0) continue;
    // Runs in the accepting thread, so a stalled answer keeps later connections waiting until the
    // server stops.
    Serve(fd);
    ::close(fd);
  }
}

void LocalHttpServer::HoldUntilStopped() {
  while (!m_stop) ::usleep(10000);
}

void LocalHttpServer::Serve(int fd) {
  const std::string head = ReadHead(fd, m_stop);
  if (head.empty()) return;
  ++m_requests;
  const size_t sp1 = head.find(' ');
  const size_t sp2 = head.find(' ', sp1 + 1);
  // The path is what stands between the first two spaces: in "GET /a.mp3 HTTP/1.1" they are at 3
  // and 10, which gives the six characters "/a.mp3".
  const std::string path = sp1 == std::string::npos ? "/" : head.substr(sp1 + 1, sp2 - sp1 - 1);
  const HttpAnswer answer = m_handler(path);
  if (answer.stallBeforeHeaders) return HoldUntilStopped();

  size_t from = 0;
  int status = answer.status;
  const size_t range = head.find("Range: bytes=");
  if (answer.honourRange && status == 200 && range != std::string::npos) {
    // 13 is the length of "Range: bytes=", and the number ends at the dash. For "bytes=100-" and a
    // body of 1000 bytes, 900 are sent with "bytes 100-999/1000". The start is held to the body
    // size because substr throws beyond it.
    from = std::strtoul(head.c_str() + range + 13, nullptr, 10);
    if (from > answer.body.size()) from = answer.body.size();
    status = 206;
  }
  const std::string body = answer.body.substr(from);
  std::string out = "HTTP/1.0 " + std::to_string(status) + (status < 300 ? " OK" : " Other") + "\r\n";
  out += "Content-Type: " + answer.contentType + "\r\n";
  if (!answer.location.empty()) out += "Location: " + answer.location + "\r\n";
  // A stalling answer gives no length, so the headers don't tell the client how much is to come.
  if (answer.stallAfterBytes < 0) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (status == 206)
    out += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(answer.body.size() - 1) + "/" +
           std::to_string(answer.body.size()) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (!SendAll(fd, out.data(), out.size())) return;
  if (answer.stallAfterBytes >= 0) {
    const size_t n = std::min(body.size(), static_cast<size_t>(answer.stallAfterBytes));
    if (SendAll(fd, body.data(), n)) HoldUntilStopped();
    return;
  }
  SendAll(fd, body.data(), body.size());
}

}  // namespace webfix
