// The local HTTP server of the online tests (tests/fixtures/online/server.py)
// as a child process: it answers from a scenario the test writes and records
// every request for the test to read.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace jxtest {

struct RecordedRequest {
  std::string method;
  std::string target;  // path with the query
  std::string path;
  std::string query;
  std::string body;
  std::string header(const std::string& lowerName) const;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A route of the scenario: a JSON object's members (see server.py).
struct Route {
  std::string method = "*";
  std::string path;
  std::string query;       // contained in the request's query when set
  int status = 200;
  std::string body;
  std::string bodyFile;
  long long repeatCount = -1;  // a generated body of this many bytes
  long long contentLength = -1;
  long long stallAfter = -1;   // bytes sent before the answer stalls
  std::string rawStatus;
  std::vector<std::pair<std::string, std::string>> headers;
};

class LocalServer {
 public:
  // With a certificate and key: HTTPS.
  explicit LocalServer(const std::filesystem::path& folder, const std::string& certificate = {},
                       const std::string& key = {});
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port><path>" (https with a certificate).
  std::string Url(const std::string& path) const;
  void SetRoutes(const std::vector<Route>& routes);
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

 private:
  std::filesystem::path scenario_;
  std::filesystem::path record_;
  bool https_ = false;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A certificate authority and a server certificate for 127.0.0.1 made with
// the openssl program: the CA's file, the server's certificate and key.
struct TestCertificates {
  std::string caFile;
  std::string certificate;
  std::string key;
};
bool MakeTestCertificates(const std::filesystem::path& folder, TestCertificates* out);

}  // namespace jxtest
