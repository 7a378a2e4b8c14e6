// A tiny HTTP/1.0 server on 127.0.0.1 in a thread of the test: it answers
// each request through a handler, one connection at a time, and closes the
// connection after the answer. An answer may stall (hold the connection
// without sending more) until the server is stopped.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace webfix {

struct HttpAnswer {
  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string location;  // sent as "Location" when not empty
  std::string body;
  bool honourRange = true;   // "Range: bytes=N-" gives 206 and the rest
  bool stallBeforeHeaders = false;
  long stallAfterBytes = -1;  // of the body; -1 sends it all
};

class LocalHttpServer {
 public:
  using Handler = std::function<HttpAnswer(const std::string& path)>;
  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  // "http://127.0.0.1:<port><path>"
  std::string Url(const std::string& path) const;
  int Requests() const { return m_requests; }

 private:
  void Run();
  void Serve(int fd);
  void HoldUntilStopped();

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

}  // namespace webfix
