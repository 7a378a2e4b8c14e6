// The catalogue session against the local server standing for the
// catalogue's script: the requests as sent byte for byte, where they go, the
// answers as read, the ping on the dialog's clock, and the download lists.

#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramProfile.h"
#include "online/contentlib/CatalogueSession.h"
#include "online/http/PictureProtection.h"
#include "online/support/OnlineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The usage counters the catalogue raises.
std::vector<std::string>& Counted() {
  // The counting function set in the download test captures nothing, so it reaches the list
  // through this function. The list lives as long as the process, and a test that compares it has
  // to clear it first.
  static std::vector<std::string> counted;
  return counted;
}

using jxtest::Route;

// Stands in for the dialog and records what the session asks of it. The fields the tests read but
// which are not declared here, such as endedWith, step or cartText, come from CatalogueDialogSide.
class TestDialog : public CatalogueDialogSide {
 public:
  void ShowMessage(const char* text) override { messages.push_back(text); }
  // A message given by number is recorded with "#" in front, so 5412 becomes "#5412" and cannot be
  // taken for a message given as text.
  void ShowMessageId(long id) override { messages.push_back("#" + std::to_string(id)); }
  std::vector<uint32_t> QueryLanguages() override { return languages; }
  // These two numbers come back as the screenres element of the opensession request, so changing
  // them changes the body expected there.
  bool GetWorkArea(long* width, long* height) override {
    *width = 1280;
    *height = 994;
    return true;
  }
  std::string ProductPath() override { return "jxstudio/2026"; }
  std::string ProductVersion() override { return "1.2.3.4"; }
  std::vector<std::string> messages;
  // The order counts: the first language is sent with prio 1, the second with prio 2, each as
  // eight hexadecimal digits, so 0x409 becomes "00000409".
  std::vector<uint32_t> languages = {0x409, 0x407};
};

// The tests compare whole request bodies, so this text has to match the start of a sent request to
// the byte, single quotes included.
const char* kDecl = "<?xml version='1.0' encoding='UTF-8'?>";

class CatalogueSession : public jxtest::OnlineTest {
 protected:
  void SetUp() override {
    jxtest::OnlineTest::SetUp();
    SetRedirectScriptFetched(true);
    // The script's address comes from this configuration, so it must be written before a session
    // is opened. With an empty configuration OpenQDLSession fails.
    WriteInstallCfg("[web]\nQDLScriptAddress=" + server_->Url("/qdl.php") + "\n");
    downloads_ = jxtest::ScratchDir("downloads");
    ocl_ = jxtest::ScratchDir("ocl");
    // The download folders are settings of the whole process. They are remembered here and put
    // back in TearDown; a null answer becomes empty text, since a std::string must not be made
    // from a null pointer.
    oldDownloads_ = GetDownloadFolder() ? GetDownloadFolder() : "";
    oldOcl_ = GetOclLastDownloadFolder() ? GetOclLastDownloadFolder() : "";
    SetDownloadFolder((downloads_.string() + "/").c_str());
    SetOclLastDownloadFolder((ocl_.string() + "/").c_str());
  }
  void TearDown() override {
    SetDownloadFolder(oldDownloads_.c_str());
    SetOclLastDownloadFolder(oldOcl_.c_str());
    jxtest::OnlineTest::TearDown();
  }
  // Builds a successful opensession answer. Leaving out the continue address is allowed, and the
  // payment address then takes its place; leaving out the account address makes the opening fail
  // even though result is 1.
  std::string OpenAnswer(bool withContinue = false, bool withAccount = true) {
    std::string a = "<qdl><response result=\"1\"><session>S42</session>"
                    "<url type=\"ocl\">" + server_->Url("/ocl") + "</url>"
                    "<url type=\"payment\">" + server_->Url("/pay") + "</url>";
    if (withContinue) a += "<url type=\"continue\">" + server_->Url("/continue") + "</url>";
    if (withAccount) a += "<url type=\"account\">" + server_->Url("/account") + "</url>";
    return a + "<iesize x=\"800\" y=\"600\"/></response></qdl>";
  }
  // Gives the routes for opening a session and for the plain "result 1" answer to every later
  // request, which goes to the script's address with ";S42" behind it.
  std::vector<Route> SessionRoutes(std::vector<Route> more = {}) {
    std::vector<Route> routes = {{.method = "POST", .path = "/qdl.php", .body = OpenAnswer()},
                                 {.method = "POST", .path = "/qdl.php;S42",
                                  .body = "<qdl><response result=\"1\"/></qdl>"}};
    // The extra routes go in front because the first match answers: a test can so replace the
    // standard answer of "/qdl.php;S42" without removing it.
    routes.insert(routes.begin(), more.begin(), more.end());
    return routes;
  }
  // The default of -1 tells a missing entry from 0, nothing pending, and 1, a list not yet
  // finished.
  int Pending() { return CProgramProfile().ReadIniInt("qdl", "pendingdownload", -1); }

  std::filesystem::path downloads_, ocl_;
  std::string oldDownloads_, oldOcl_;
  TestDialog dialog_;
};

TEST_F(CatalogueSession, ASessionOpensPingsConfirmsAndEnds) {
  server_->SetRoutes(SessionRoutes());
  // With 1000 as the starting clock the interval behaves as if counted from 1001: the tick at
  // 121001 sends nothing, the one at 121002 sends the first ping.
  CTWDBCatalogue catalogue(&dialog_, 1000);
  ASSERT_TRUE(catalogue.OpenQDLSession()) << (dialog_.messages.empty() ? "" : dialog_.messages[0]);
  EXPECT_EQ(catalogue.SessionId(), "S42");
  EXPECT_EQ(catalogue.GetContentLibraryAddress(), server_->Url("/ocl"));
  EXPECT_EQ(catalogue.ContinueAddress(), server_->Url("/pay"));  // none given: the payment page
  EXPECT_EQ(catalogue.BrowserWidth(), 800);
  EXPECT_EQ(catalogue.BrowserHeight(), 600);
  const std::string clientId = static_cast<const char*>(CProgramProfile().ReadIniString("qdl", "guid", ""));
  // The id has 35 characters, one fewer than the usual text of a GUID, with dashes at 8, 13 and
  // 18. It is read back from the profile so that the same text can be looked for in the request.
  ASSERT_EQ(clientId.size(), 35u);
  EXPECT_EQ(clientId.find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_EQ(clientId[8], '-');
  EXPECT_EQ(clientId[13], '-');
  EXPECT_EQ(clientId[18], '-');

  // The ping comes only when more than 120000 ms have passed.
  catalogue.OnTimerTick(1001 + 120000);
  EXPECT_EQ(server_->Requests().size(), 1u);
  catalogue.OnTimerTick(1001 + 120001);
  EXPECT_EQ(server_->Requests().size(), 2u);
  // A ping restarts the interval. This tick, at 181002, comes 60000 ms after the ping at 121002
  // and sends nothing; the next, at 241003, comes 120001 ms after it and pings again.
  catalogue.OnTimerTick(1001 + 120001 + 60000);
  EXPECT_EQ(server_->Requests().size(), 2u);
  catalogue.OnTimerTick(1001 + 120001 + 120001);
  EXPECT_EQ(server_->Requests().size(), 3u);
  catalogue.ConfirmQDLFile("F7");
  catalogue.EndQDLSession();
  EXPECT_TRUE(catalogue.SessionId().empty());
  catalogue.EndQDLSession();  // nothing without a session

  auto requests = server_->Requests();
  // The five are the opening, two pings, the confirmation and the end; the second EndQDLSession
  // adds none.
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].target, "/qdl.php");
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body,
            std::string(kDecl) + "<qdl><request type=\"opensession\"><clientinfo><clientid value=\"" + clientId +
                "\"/><version prodid=\"jxstudio/2026\" value=\"1.2.3.4\"/></clientinfo><langinfo>"
                "<lcid prio=\"1\" value=\"00000409\"/><lcid prio=\"2\" value=\"00000407\"/></langinfo>"
                "<screenres x=\"1280\" y=\"994\"/></request></qdl>");
  // Once the session is open, its id is put behind the script's address with a semicolon. The
  // opening itself goes to the plain address, as no id is known yet.
  EXPECT_EQ(requests[1].target, "/qdl.php;S42");
  EXPECT_EQ(requests[1].body, std::string(kDecl) + "<qdl><request type=\"ping\"/></qdl>");
  EXPECT_EQ(requests[3].body,
            std::string(kDecl) + "<qdl><request type=\"confirm\"><file id=\"F7\"/></request></qdl>");
  EXPECT_EQ(requests[4].body, std::string(kDecl) + "<qdl><request type=\"endsession\"/></qdl>");
  EXPECT_TRUE(dialog_.messages.empty());

  // The client id stays for good.
  server_->ClearRequests();
  // This second object has never seen the first one's id, so finding it in the new request shows
  // that it was read from the profile.
  CTWDBCatalogue again(&dialog_, 0);
  ASSERT_TRUE(again.OpenQDLSession());
  EXPECT_NE(server_->Requests().at(0).body.find(clientId), std::string::npos);
}

TEST_F(CatalogueSession, AtMostSixteenLanguagesAreSent) {
  server_->SetRoutes(SessionRoutes());
  // The twenty entries are all the same language. Priorities 1 to 16 are still given out, so equal
  // entries are not merged before the list is cut.
  dialog_.languages.assign(20, 0x409);
  CTWDBCatalogue catalogue(&dialog_, 0);
  ASSERT_TRUE(catalogue.OpenQDLSession());
  const std::string body = server_->Requests().at(0).body;
  EXPECT_NE(body.find("prio=\"16\""), std::string::npos);
  EXPECT_EQ(body.find("prio=\"17\""), std::string::npos);
}

TEST_F(CatalogueSession, FailedOpeningsTellTheUserWhy) {
  struct Case {
    const char* name;
    std::string answer;
    int status;
    const char* shownStart;
  } cases[] = {
      {"result 0 with error text", "<qdl><response result=\"0\" error=\"Shop closed\"/></qdl>", 200, "Shop closed"},
      {"result 0 without text", "<qdl><response result=\"0\"/></qdl>", 200,
       "An error occurred during communication with the KORVA Online Media catalogue."},
      {"no result at all", "<qdl><response/></qdl>", 200,
       "An error occurred during communication with the KORVA Online Media catalogue."},
      {"an HTML page", "<html><body>gateway", 502,
       "An error occurred during communication with the KORVA Online Media catalogue."},
      {"no account address", OpenAnswer(false, false), 200,
       "An error occurred during communication with the KORVA Online Media catalogue."},
  };
  for (const Case& c : cases) {
    // Only the opening has a route here, as no case gets any further. The status matters in the
    // gateway case alone, which combines 502 with text that is not a catalogue answer.
    server_->SetRoutes({{.method = "POST", .path = "/qdl.php", .status = c.status, .body = c.answer}});
    dialog_.messages.clear();
    CTWDBCatalogue catalogue(&dialog_, 0);
    EXPECT_FALSE(catalogue.OpenQDLSession()) << c.name;
    // A failed opening shows exactly one message: the server's own error text if there is one, the
    // general text otherwise.
    ASSERT_EQ(dialog_.messages.size(), 1u) << c.name;
    // Searching backwards from position 0 can only match at the start, so this tests the beginning
    // and leaves the rest of the message open.
    EXPECT_EQ(dialog_.messages[0].rfind(c.shownStart, 0), 0u) << c.name << ": " << dialog_.messages[0];
  }
  // Without a script address the request cannot even be sent.
  WriteInstallCfg("");
  dialog_.messages.clear();
  CTWDBCatalogue catalogue(&dialog_, 0);
  EXPECT_FALSE(catalogue.OpenQDLSession());
  ASSERT_EQ(dialog_.messages.size(), 1u);
  // This text differs from the one in the cases above: there an answer came and was no good, here
  // no request went out.
  EXPECT_EQ(dialog_.messages[0].rfind("An error occurred while communicating with the KORVA Online Content Library.",
                                      0),
            0u);
}

TEST_F(CatalogueSession, AFailedPingEndsTheDialog) {
  server_->SetRoutes(SessionRoutes({{.method = "POST", .path = "/qdl.php;S42",
                                     .body = "<qdl><response result=\"0\" error=\"Session expired\"/></qdl>"}}));
  CTWDBCatalogue catalogue(&dialog_, 0);
  ASSERT_TRUE(catalogue.OpenQDLSession());
  // Counted from 0, 200000 is well past the 120000 ms, so this one tick sends the ping that the
  // front route answers with result 0.
  catalogue.OnTimerTick(200000);
  EXPECT_EQ(dialog_.endedWith, 2);
  EXPECT_EQ(dialog_.messages, (std::vector<std::string>{"Session expired"}));
}

TEST_F(CatalogueSession, CartSuggestionAndTreeRefreshComeFromTheAnswers) {
  server_->SetRoutes(SessionRoutes());
  CTWDBCatalogue catalogue(&dialog_, 0);
  ASSERT_TRUE(catalogue.OpenQDLSession());
  // A hundred characters are more than the 64-byte buffer below can take, so the id has to be cut
  // to 63 and a closing zero.
  const std::string longId(100, 'c');
  server_->SetRoutes(SessionRoutes({{.method = "POST", .path = "/qdl.php;S42",
                                     .body = "<qdl><response result=\"1\"><CAT id=\"" + longId +
                                             "\"/><shopping_cart files=\"3\" price=\"4,50\"/>"
                                             "<refresh tree=\"1\"/></response></qdl>"}}));
  char id[64];
  // Filling the buffer with 'x' makes sure that the zero ending the text was written by the call
  // and was not there by chance.
  std::memset(id, 'x', sizeof id);
  catalogue.RequestQDLSuggestion("Music", "Rock", id);
  EXPECT_EQ(std::string(id), std::string(63, 'c'));
  EXPECT_EQ(dialog_.cartText, "Shopping cart: 3 Media files - Value 4,50");
  // A refresh with tree="1" rebuilds the tree, while the answer with tree="0" further down reloads
  // the category instead.
  EXPECT_EQ(dialog_.treeRebuilds, 1);
  EXPECT_EQ(server_->Requests().back().body,
            std::string(kDecl) +
                "<qdl><request type=\"suggestion\"><CAT type=\"Music\" description=\"Rock\"/></request></qdl>");
  server_->SetRoutes(SessionRoutes({{.method = "POST", .path = "/qdl.php;S42",
                                     .body = "<qdl><response result=\"1\"><refresh tree=\"0\"/></response></qdl>"}}));
  // Both ids travel in one request, with an addfile element for each in the order given.
  catalogue.OnAddToShoppingCart({"D1", "D2"});
  EXPECT_EQ(dialog_.categoryReloads, 1);
  EXPECT_EQ(dialog_.step, 2);
  EXPECT_EQ(server_->Requests().back().body,
            std::string(kDecl) + "<qdl><request type=\"addfile\"><addfile id=\"D1\"/><addfile id=\"D2\"/>"
                                 "</request></qdl>");
}

// XOR with the same byte undoes itself and keeps the length, which makes the result easy to work
// out by hand: 'J' is 0x4A and becomes 0x10. The last parameter is not used.
bool XorScrambler(BYTE* data, DWORD length, uint64_t) {
  for (DWORD i = 0; i < length; ++i) data[i] ^= 0x5A;
  return true;
}

TEST_F(CatalogueSession, TheDownloadListLandsInTheFoldersOfItsKinds) {
  PictureScrambler old = SetPictureScrambler(&XorScrambler);
  // Each entry tests one rule: a type in capitals still counts as audio, a name with "../../"
  // keeps only its last part, crypt="1" sends the picture through the scrambler, and an unknown
  // type goes to the other folder with ".bin". The sizes equal the lengths of the bodies served
  // below.
  const std::string page =
      "<qdl><response result=\"1\">"
      "<download id=\"A1\" fname=\"song\" url=\"" + server_->Url("/f/song") + "\" type=\"AUDIO\" size=\"5\"/>"
      "<download id=\"B1\" fname=\"../../pic\" url=\"" + server_->Url("/f/pic") + "\" type=\"bitmap\" crypt=\"1\" size=\"3\"/>"
      "<download id=\"C1\" fname=\"thing\" url=\"" + server_->Url("/f/thing") + "\" type=\"other\" size=\"2\"/>"
      "</response></qdl>";
  server_->SetRoutes(SessionRoutes({{.path = "/pay", .body = page},
                                    {.path = "/f/song", .body = "OGGv1"},
                                    {.path = "/f/pic", .body = "JPG"},
                                    {.path = "/f/thing", .body = "xy"}}));
  CopyNameServices counting;
  counting.countModuleUse = [](const char* name) { Counted().push_back(name); };
  CopyNameServices oldCounting = SetCopyNameServices(counting);
  Counted().clear();
  CTWDBCatalogue catalogue(&dialog_, 0);
  ASSERT_TRUE(catalogue.OpenQDLSession());
  // The cart page is fetched from the payment address. Its answer holds a download list, so this
  // one call also fetches, stores and confirms the three files.
  catalogue.OnOpenShoppingCart();
  SetCopyNameServices(oldCounting);
  // The session's use is counted once, the downloads once for each file.
  EXPECT_EQ(Counted(), (std::vector<std::string>{"UseQDL", "QDLDownloads", "QDLDownloads", "QDLDownloads"}));
  EXPECT_EQ(dialog_.step, 3);
  EXPECT_EQ(jxtest::ReadFileText(downloads_ / "Audio" / "song.ogg"), "OGGv1");
  // The bytes of "JPG" are 4A 50 47; after XOR with 5A they are 10 0A 1D, so the file holds the
  // scrambled picture and not the served one.
  EXPECT_EQ(jxtest::ReadFileText(downloads_ / "Photo & Video" / "pic.jxb"), std::string("\x10\x0a\x1d"));
  EXPECT_FALSE(std::filesystem::exists(downloads_ / "pic.jpg"));
  EXPECT_EQ(jxtest::ReadFileText(ocl_ / "thing.bin"), "xy");
  std::vector<std::string> confirmed;
  for (const auto& r : server_->Requests()) {
    if (r.body.find("type=\"confirm\"") != std::string::npos) confirmed.push_back(r.body);
  }
  ASSERT_EQ(confirmed.size(), 3u);
  // Files are confirmed one by one in the order of the list, so the second confirmation belongs to
  // the second entry.
  EXPECT_NE(confirmed[1].find("<file id=\"B1\"/>"), std::string::npos);
  EXPECT_EQ(Pending(), 0);
  EXPECT_EQ(dialog_.takenFiles.size(), 3u);
  SetPictureScrambler(old);
}

TEST_F(CatalogueSession, AFailedFileStopsTheListAndLeavesItPending) {
  const std::string page =
      "<qdl><response result=\"1\">"
      "<download id=\"A1\" fname=\"gone\" url=\"" + server_->Url("/f/gone") + "\" type=\"audio\" size=\"5\"/>"
      "<download id=\"A2\" fname=\"next\" url=\"" + server_->Url("/f/next") + "\" type=\"audio\" size=\"5\"/>"
      "</response></qdl>";
  // "/f/gone" has no route and so fails. "/f/next" would succeed, with five bytes as announced, so
  // its absence from the folder shows that the list stops at the first failure.
  server_->SetRoutes(SessionRoutes({{.path = "/account", .body = page}, {.path = "/f/next", .body = "12345"}}));
  CTWDBCatalogue catalogue(&dialog_, 0);
  ASSERT_TRUE(catalogue.OpenQDLSession());
  catalogue.OnMyAccount();
  EXPECT_FALSE(std::filesystem::exists(downloads_ / "Audio" / "gone.ogg"));
  EXPECT_FALSE(std::filesystem::exists(downloads_ / "Audio" / "next.ogg"));
  EXPECT_EQ(Pending(), 1);
  // No file was stored, so none may be confirmed to the catalogue.
  for (const auto& r : server_->Requests()) EXPECT_EQ(r.body.find("type=\"confirm\""), std::string::npos);
  // The next opening picks the list up again through the continue address.
  server_->SetRoutes(SessionRoutes({{.path = "/pay", .body = "<qdl><response result=\"1\"/></qdl>"}}));
  // The new object learns of the unfinished list from the profile entry. OpenAnswer gives no
  // continue address here, so the list is asked for at "/pay".
  CTWDBCatalogue next(&dialog_, 0);
  ASSERT_TRUE(next.OpenQDLSession());
  next.CheckPendingDownloads();
  EXPECT_EQ(Pending(), 0);  // an empty list counts as done
}

TEST_F(CatalogueSession, AListWithoutSizesIsRefused) {
  const std::string page = "<qdl><response result=\"1\"><download id=\"A1\" fname=\"a\" url=\"" +
                           server_->Url("/f/a") + "\" type=\"audio\"/></response></qdl>";
  // The file itself can be fetched, so only the missing size can be the reason that it is not
  // stored.
  server_->SetRoutes(SessionRoutes({{.path = "/pay", .body = page}, {.path = "/f/a", .body = "x"}}));
  CTWDBCatalogue catalogue(&dialog_, 0);
  ASSERT_TRUE(catalogue.OpenQDLSession());
  catalogue.OnOpenShoppingCart();
  // The refusal is shown by message number and the entry stays at 1, so the list still counts as
  // pending.
  EXPECT_EQ(dialog_.messages, (std::vector<std::string>{"#5412"}));
  EXPECT_EQ(Pending(), 1);
  EXPECT_FALSE(std::filesystem::exists(downloads_ / "Audio" / "a.ogg"));
}

}  // namespace
