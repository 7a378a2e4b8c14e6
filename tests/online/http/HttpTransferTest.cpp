// The download client against the local server: what lands in the target,
// what the user is told, the answers counted as success, the sizes the
// catalogue gives, a server that stalls, a cancel and the TLS checks.

#include "gui/legacy/requester/CReq.h"
#include "online/http/KorvaHttpTransfer.h"
#include "online/support/OnlineFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using jxtest::RecordingCallback;
using jxtest::Route;

// Runs the download client against a local server and checks four things: the result of
// Download(), the file at Target(), the events the callback recorded and the requests that reached
// the server. A test sets its routes first, then the transfer's flags and callback, then calls
// Download(), which returns when the transfer has ended. HttpTransferAsking adds a hook that
// answers question boxes by key, and HttpsTransfer adds a second server with a test certificate.
class HttpTransfer : public jxtest::OnlineTest {
 protected:
  void SetUp() override {
    jxtest::OnlineTest::SetUp();
    dl_ = jxtest::ScratchDir("dl");
  }
  std::string Target(const char* name = "target.bin") { return (dl_ / name).string(); }
  std::filesystem::path dl_;
  // Repeats the alphabet, so that a lost or doubled block changes the content: byte 0 is 'a', but
  // byte 1024 is 'k', as 1024 % 26 is 10.
  static std::string Body(size_t n) {
    std::string body;
    for (size_t i = 0; i < n; ++i) body += static_cast<char>('a' + i % 26);
    return body;
  }
};

TEST_F(HttpTransfer, DownloadsIntoTheTargetWithTheStatusTexts) {
  const std::string body = Body(5000);
  server_->SetRoutes({{.method = "GET", .path = "/files/a.ogg", .body = body}});
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  transfer.SetCallback(&callback);
  // The query belongs to the address but not to the route's path; it must still arrive in the
  // request's target. A length of 0 means the caller knows no size, and the 5000 in the start
  // event comes from the server's answer.
  ASSERT_TRUE(transfer.Download(server_->Url("/files/a.ogg?x=1").c_str(), 0, Target().c_str(), 0));
  EXPECT_EQ(jxtest::ReadFileText(Target()), body);
  std::vector<std::string> expected = {"status:Connecting to server...", "status:Sending request...",
                                       "status:Transferring file...",
                                       "start:Downloading from FTP server:0-5000", "status:Finished."};
  // The whole list is compared, so an additional, missing or reordered event fails the test.
  EXPECT_EQ(callback.events, expected);
  ASSERT_FALSE(callback.positions.empty());
  // Progress is told after each block of 1024 bytes. 5000 bytes are four full blocks and a rest of
  // 904, so the last position is the full length, not a multiple of 1024.
  EXPECT_EQ(callback.positions.front(), 1024);
  EXPECT_EQ(callback.positions.back(), 5000);
  auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/files/a.ogg?x=1");
  EXPECT_EQ(requests[0].header("user-agent"), "KorvaHttpClient");
  EXPECT_EQ(transfer.GetReturnCode(), 200);
}

TEST_F(HttpTransfer, AGivenLengthRunsTheProgressWithoutAskingTheServer) {
  server_->SetRoutes({{.path = "/f", .body = Body(3000), .contentLength = 3000}});
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  transfer.SetCallback(&callback);
  ASSERT_TRUE(transfer.Download(server_->Url("/f").c_str(), 3000, Target().c_str(), 0));
  EXPECT_NE(std::find(callback.events.begin(), callback.events.end(), "start:Downloading from FTP server:0-3000"),
            callback.events.end());
  // Two full blocks and a rest of 952 bytes.
  EXPECT_EQ(callback.positions, (std::vector<int64_t>{1024, 2048, 3000}));
}

TEST_F(HttpTransfer, ABareHostAsksForTheRoot) {
  server_->SetRoutes({{.path = "/", .body = "root"}});
  CKorvaHttpTransfer transfer;
  // The address ends after the port, without a slash; the client has to supply the "/" of the
  // request itself.
  ASSERT_TRUE(transfer.Download(server_->Url("").c_str(), 0, Target().c_str(), 0));
  EXPECT_EQ(server_->Requests().at(0).target, "/");
  EXPECT_EQ(jxtest::ReadFileText(Target()), "root");
}

TEST_F(HttpTransfer, OnlyTheStatusCodes200To203Succeed) {
  struct Case {
    int status;
    bool success;
  } cases[] = {{200, true}, {201, true}, {202, true}, {203, true}, {204, false}, {404, false}, {500, false}};
  for (const Case& c : cases) {
    // A 204 answer carries no body by definition, so this case serves none.
    server_->SetRoutes({{.path = "/f", .status = c.status, .body = c.status == 204 ? "" : "page"}});
    CKorvaHttpTransfer transfer;
    // The target of the previous case still lies there, and an interactive transfer would stop to
    // ask about overwriting it.
    transfer.m_bInteractive = FALSE;
    EXPECT_EQ(transfer.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0) != FALSE, c.success)
        << c.status;
    // The return code is the server's status in the failed cases too.
    EXPECT_EQ(transfer.GetReturnCode(), c.status);
  }
}

// With the default flags a 404 shows in the result of Download() and in the "Transferring
// response..." text, while the last event is still "Finished." and the page stays in the target.
// The second half flips both flags: the error is reported and no file remains.
TEST_F(HttpTransfer, AnErrorAnswerIsKeptInTheTargetAndFails) {
  server_->SetRoutes({{.path = "/missing", .status = 404, .body = "<html>not here</html>"}});
  {
    CKorvaHttpTransfer transfer;
    RecordingCallback callback;
    transfer.SetCallback(&callback);
    EXPECT_FALSE(transfer.Download(server_->Url("/missing").c_str(), 0, Target().c_str(), 0));
    EXPECT_EQ(jxtest::ReadFileText(Target()), "<html>not here</html>");
    ASSERT_FALSE(callback.events.empty());
    EXPECT_EQ(callback.events.back(), "status:Finished.");
    EXPECT_NE(std::find(callback.events.begin(), callback.events.end(), "status:Transferring response..."),
              callback.events.end());
  }
  // Reported only when asked for, and then with the status text.
  std::filesystem::remove(Target());
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  transfer.SetCallback(&callback);
  transfer.m_bReportServerErrors = TRUE;
  transfer.m_bKeepErrorAnswer = FALSE;
  EXPECT_FALSE(transfer.Download(server_->Url("/missing").c_str(), 0, Target().c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(Target()));
  ASSERT_FALSE(callback.events.empty());
  EXPECT_EQ(callback.events.back(), "error:Server error occured,\"404\"");
}

// A file is kept only if the catalogue's size, the announced length and the received bytes agree.
// In the last case 3000 bytes arrive and match the catalogue's 3000, but the server announced
// 3500, so the file is dropped all the same.
TEST_F(HttpTransfer, TheCatalogueSizeDecidesWhetherTheFileIsKept) {
  const std::string body = Body(3000);
  struct Case {
    const char* name;
    DWORD expected;
    long long contentLength;  // what the server announces (-1: the body's length)
    bool kept;
  } cases[] = {
      {"exact", 3000, -1, true},
      {"shorter than the catalogue", 4000, -1, false},
      {"longer than the catalogue", 2000, -1, false},
      {"cut off by the server", 3000, 3500, false},
  };
  for (const Case& c : cases) {
    // Each case starts without a file, so its existence afterwards is the doing of this download
    // alone.
    std::filesystem::remove(Target());
    server_->SetRoutes({{.path = "/f", .body = body, .contentLength = c.contentLength}});
    CKorvaHttpTransfer transfer;
    transfer.m_bInteractive = FALSE;
    EXPECT_EQ(transfer.Download(server_->Url("/f").c_str(), c.expected, Target().c_str(), 0) != FALSE, c.kept)
        << c.name;
    EXPECT_EQ(std::filesystem::exists(Target()), c.kept) << c.name;
  }
}

TEST_F(HttpTransfer, AServerCuttingTheAnswerShortFails) {
  // No catalogue size is given here; the 1000 missing bytes show only against the announced 2000.
  server_->SetRoutes({{.path = "/f", .body = Body(1000), .contentLength = 2000}});
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  transfer.SetCallback(&callback);
  transfer.m_bInteractive = FALSE;
  EXPECT_FALSE(transfer.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0));
  ASSERT_FALSE(callback.events.empty());
  EXPECT_EQ(callback.events.back(), "error:File transfer failed!");
}

TEST_F(HttpTransfer, AStallingServerTimesOut) {
  // Shortened before the download starts, so that the test need not wait for the usual limits.
  SetHttpTimeouts({2000, 1000});
  // The server sends 100 of the 5000 bytes and then goes quiet with the connection open.
  server_->SetRoutes({{.path = "/slow", .body = Body(5000), .stallAfter = 100}});
  CKorvaHttpTransfer transfer;
  transfer.m_bInteractive = FALSE;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(transfer.Download(server_->Url("/slow").c_str(), 0, Target().c_str(), 0));
  // A generous bound for slow machines: it proves that the wait ends, not how exactly the limit is
  // kept.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(HttpTransfer, NoServerMeansNoConnection) {
  // The port has to be read while the server exists. Once it is gone nothing listens there, and
  // the connection is refused.
  const int port = server_->Port();
  server_.reset();
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  transfer.SetCallback(&callback);
  std::string address = "http://127.0.0.1:" + std::to_string(port) + "/f";
  EXPECT_FALSE(transfer.Download(address.c_str(), 0, Target().c_str(), 0));
  ASSERT_FALSE(callback.events.empty());
  EXPECT_EQ(callback.events.back(), "error:No connection to server.");
}

// The probe reports no network for the whole test. The outside address must fail before any
// connection attempt, with one single event, while the local server is still reached because a
// loopback host needs no network.
TEST_F(HttpTransfer, AMachineWithoutNetworkFailsAtOnceWhenAConnectionIsRequired) {
  OnlineStateProbe old = SetOnlineStateProbe([] { return false; });
  server_->SetRoutes({{.method = "GET", .path = "/f", .body = "here"}});
  struct Case {
    std::string address;
    bool ok;
  } cases[] = {{"http://192.0.2.1/f", false}, {server_->Url("/f"), true}};
  for (const Case& c : cases) {
    CKorvaHttpTransfer transfer;
    transfer.m_bRequireConnection = TRUE;
    RecordingCallback callback;
    transfer.SetCallback(&callback);
    std::filesystem::remove(Target());
    EXPECT_EQ(transfer.Download(c.address.c_str(), 0, Target().c_str(), 0) != FALSE, c.ok) << c.address;
    if (!c.ok) {
      EXPECT_EQ(callback.events, std::vector<std::string>{"error:No connection to internet."});
      EXPECT_FALSE(std::filesystem::exists(Target()));
    }
  }
  // The probe outlives the test unless it is put back; the checks above are EXPECTs, so a failure
  // still gets here.
  SetOnlineStateProbe(old);
  struct Host {
    const char* name;
    bool loopback;
  } hosts[] = {{"localhost", true}, {"LocalHost", true}, {"127.0.0.1", true}, {"127.8.9.10", true},
               {"[::1]", true},     {"::1", true},       {"128.0.0.1", false}, {"example.org", false}, {"", false}};
  // Loopback covers all of 127.x.x.x, "localhost" in any case, and the IPv6 form with or without
  // brackets. An empty host does not count.
  for (const Host& h : hosts) EXPECT_EQ(IsLoopbackHost(h.name), h.loopback) << h.name;
}

TEST_F(HttpTransfer, OtherSchemesAreRefused) {
  CKorvaHttpTransfer transfer;
  EXPECT_FALSE(transfer.Download("ftp://127.0.0.1/f", 0, Target().c_str(), 0));
  EXPECT_FALSE(transfer.Download("file:///etc/hostname", 0, Target().c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

// The callback starts a second download from inside the first one's check. It uses a transfer
// object of its own, so the lock holds across objects, not just within one.
TEST_F(HttpTransfer, ASecondDownloadWhileOneRunsFailsSilently) {
  server_->SetRoutes({{.path = "/f", .body = Body(3000)}});
  struct Nested : RecordingCallback {
    std::string address, target;
    // Starts as TRUE so that the test also fails if the check is never called.
    BOOL inner = TRUE;
    int ContinueCheck() override {
      CKorvaHttpTransfer second;
      inner = second.Download(address.c_str(), 0, target.c_str(), 0);
      // Lets the outer download go on.
      return 1;
    }
  } callback;
  callback.address = server_->Url("/f");
  callback.target = Target("second.bin");
  CKorvaHttpTransfer transfer;
  transfer.SetCallback(&callback);
  EXPECT_TRUE(transfer.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0));
  EXPECT_FALSE(callback.inner);
  EXPECT_FALSE(std::filesystem::exists(Target("second.bin")));
  // The inner download was turned away before it sent anything.
  EXPECT_EQ(server_->Requests().size(), 1u);
}

TEST_F(HttpTransfer, ACancelWithoutQuestionsKeepsThePartialFile) {
  server_->SetRoutes({{.path = "/f", .body = Body(5000)}});
  CKorvaHttpTransfer transfer;
  transfer.m_bInteractive = FALSE;
  RecordingCallback callback;
  // Cancels at the second check, when two blocks of 1024 bytes are written: the 2048 bytes
  // expected below.
  callback.cancelAt = 2;
  transfer.SetCallback(&callback);
  EXPECT_FALSE(transfer.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0));
  EXPECT_EQ(std::filesystem::file_size(Target()), 2048u);
}

// Answers each question box as a user at the keyboard would. The hook runs when a box opens, notes
// its text and enters the key held in "answer", so a test must choose the key before it calls
// Download(). Return, the default, takes the first button.
class HttpTransferAsking : public HttpTransfer {
 protected:
  void SetUp() override {
    HttpTransfer::SetUp();
    SetCReqOpenedHook([this](CReq& req) {
      char text[1024] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.push_back(text);
      JxInputKey(answer, true);
      JxInputKey(answer, false);
    });
  }
  void TearDown() override {
    // The hook captures this fixture and must not outlive it.
    SetCReqOpenedHook(nullptr);
    HttpTransfer::TearDown();
  }
  std::vector<std::string> asked;
  int answer = VK_RETURN;
};

TEST_F(HttpTransferAsking, CancelToTheOverwriteQuestionLeavesTheFile) {
  server_->SetRoutes({{.path = "/f", .body = "new content"}});
  jxtest::WriteFileText(Target(), "old");
  answer = VK_ESCAPE;
  CKorvaHttpTransfer transfer;
  EXPECT_FALSE(transfer.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0));
  EXPECT_EQ(jxtest::ReadFileText(Target()), "old");
  // One question for one existing file; the list is not cleared before the second download.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("already exists"), std::string::npos);
  // The first button overwrites.
  answer = VK_RETURN;
  CKorvaHttpTransfer again;
  EXPECT_TRUE(again.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0));
  EXPECT_EQ(jxtest::ReadFileText(Target()), "new content");
}

TEST_F(HttpTransferAsking, CancelInTheSecondBlockOffersToDeleteTheIncompleteFile) {
  server_->SetRoutes({{.path = "/f", .body = Body(5000)}});
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  callback.cancelAt = 2;
  transfer.SetCallback(&callback);
  // Return takes the offer to delete, so no part of the file remains, unlike after the cancel
  // without questions.
  EXPECT_FALSE(transfer.Download(server_->Url("/f").c_str(), 0, Target().c_str(), 0));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("loaded incompletely"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Target()));
  // After the cancel the callback is not asked again.
  EXPECT_EQ(callback.checks, 2);
}

// Adds an HTTPS server whose certificate comes from an authority made for the test. The client
// knows that authority only if a test writes its file into the profile.
class HttpsTransfer : public HttpTransfer {
 protected:
  void SetUp() override {
    HttpTransfer::SetUp();
    ASSERT_TRUE(jxtest::MakeTestCertificates(jxtest::ScratchDir("certs"), &certs_));
    https_ = std::make_unique<jxtest::LocalServer>(jxtest::ScratchDir("https"), certs_.certificate, certs_.key);
    ASSERT_TRUE(https_->Running());
    https_->SetRoutes({{.path = "/secure", .body = "secret"}});
  }
  void TearDown() override {
    https_.reset();
    HttpTransfer::TearDown();
  }
  jxtest::TestCertificates certs_;
  std::unique_ptr<jxtest::LocalServer> https_;
};

TEST_F(HttpsTransfer, TheConfiguredAuthorityIsTrusted) {
  // Has to be in the profile before the download, which reads its authorities from there.
  CProgramProfile().WriteIniString("Internet", "CAFile", certs_.caFile.c_str(), nullptr);
  CKorvaHttpTransfer transfer;
  EXPECT_TRUE(transfer.Download(https_->Url("/secure").c_str(), 0, Target().c_str(), 0));
  EXPECT_EQ(jxtest::ReadFileText(Target()), "secret");
}

TEST_F(HttpsTransfer, AnUnknownCertificateIsRefused) {
  CKorvaHttpTransfer transfer;
  RecordingCallback callback;
  transfer.SetCallback(&callback);
  EXPECT_FALSE(transfer.Download(https_->Url("/secure").c_str(), 0, Target().c_str(), 0));
  EXPECT_FALSE(std::filesystem::exists(Target()));
  ASSERT_FALSE(callback.events.empty());
  // A refused certificate is told to the user in the same words as an unreachable server.
  EXPECT_EQ(callback.events.back(), "error:No connection to server.");
  // The connection ends during the TLS handshake, before a request is sent.
  EXPECT_TRUE(https_->Requests().empty());
}

}  // namespace
