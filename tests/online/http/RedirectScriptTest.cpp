// The redirect script: its INI answer parsed as the server writes it, what of
// it reaches "installation.ini", when it is fetched, and how the settings
// are read from the two files.

#include "core/settings/ConfigFiles.h"
#include "online/http/Redirect.h"
#include "online/support/OnlineFixture.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using jxtest::Route;

// Tests the INI parser by itself, then the settings lookup that uses it. GetRedirectedSetting()
// may first fetch the script from the address in the defaults file, store the accepted part of the
// answer in the user's "installation.ini", and then read one or both files according to its mode.
// A "fetched" flag, set only by a successful fetch, stops further requests. The tests call
// PointAtServer() first because it supplies both the script address and the default values.
TEST(IniFormatParser, SplitsAtTheFirstEqualsAndKeepsTheRest) {
  CIniFormatParser parser;
  parser.Parse(
      "before=top\n"
      "[web]\n"
      "Home=a=b\n"
      "Key with blank =v  \t\n"
      "no equals here\n"
      "empty=\n"
      "=value\n"
      "[other]\n"
      "x=1\n"
      "[web]\n"
      "Again=2\n"
      "Lost=after the last line feed");
  const auto& sections = parser.Sections();
  // The three are "other", "web" and the unnamed section for pairs before the first header.
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections.at("").at("before"), "top");
  // The repeated header started a new map in place of the first.
  const auto& web = sections.at("web");
  // Only "Again" is left: the last line has no line feed to end it and is not taken.
  EXPECT_EQ(web.size(), 1u);
  EXPECT_EQ(web.at("Again"), "2");
  // A second parser with a single [web] header, as the repeated one above discarded these pairs.
  CIniFormatParser first;
  first.Parse("[web]\nHome=a=b\nKey with blank =v  \t\nno equals here\nempty=\n=value\n");
  const auto& w = first.Sections().at("web");
  EXPECT_EQ(w.at("Home"), "a=b");
  // Blanks before the equals sign stay in the key, while blanks and tabs at the end of the value
  // are cut.
  EXPECT_EQ(w.at("Key with blank "), "v");
  // Lines without an equals sign, without a key or without a value add nothing.
  EXPECT_EQ(w.size(), 2u);
}

TEST(IniFormatParser, WritesEveryPairIntoTheProfile) {
  CIniFormatParser parser;
  parser.Parse("[web]\nHome=a=b\n");
  std::string file = (jxtest::ScratchDir("ini") / "installation.ini").string();
  parser.WriteToProfile(file.c_str());
  char value[64] = {};
  GetPrivateProfileString("web", "Home", "", value, sizeof value, file.c_str());
  EXPECT_STREQ(value, "a=b");
}

class RedirectScript : public jxtest::OnlineTest {
 protected:
  // Writes the defaults file: where the script is, and two values to fall back on. Names under
  // ".invalid" never resolve, so the default address can be compared but not reached.
  void PointAtServer() {
    // Section names are compared without case: "WEB" and "web" are one.
    WriteInstallCfg("[WEB]\nURLScript=" + server_->Url("/redirects/redirect.php") +
                    "\nQDLScriptAddress=http://defaults.invalid/qdl\nzir_mandant=7\n");
  }
};

// Of the whole answer only the first pair is accepted. "Local" is no web address, PhotoEditorPath
// is refused even with an http address, and the sections [Install] and [Internet] are dropped
// entirely.
TEST_F(RedirectScript, TheAnswerSetsOnlyWebAddressesOfTheAddressSection) {
  PointAtServer();
  server_->SetRoutes({{.method = "POST",
                       .path = "/redirects/redirect.php",
                       .body = "[web]\r\n"
                               "QDLScriptAddress=https://catalogue.example/qdl.php\r\n"
                               "Local=file:///etc/passwd\r\n"
                               "PhotoEditorPath=http://x/editor\r\n"
                               "[Install]\r\n"
                               "PhotoEditorPath=/usr/bin/xterm\r\n"
                               "[Internet]\r\n"
                               "CAFile=/tmp/evil.pem\r\n"}});
  std::string value;
  // This read triggers the fetch, and its result already includes the new address.
  GetRedirectedSetting(&value, "web", "QDLScriptAddress", "", kRedirectBothFiles);
  EXPECT_EQ(value, "https://catalogue.example/qdl.php");
  auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "");
  const std::string ini = InstallationIni();
  EXPECT_EQ(ini.find("Install"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("PhotoEditorPath"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("passwd"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("CAFile"), std::string::npos) << ini;
  EXPECT_TRUE(IsRedirectScriptFetched());
  // Fetched once per run.
  GetRedirectedSetting(&value, "web", "QDLScriptAddress", "", kRedirectBothFiles);
  EXPECT_EQ(server_->Requests().size(), 1u);
}

TEST_F(RedirectScript, DefaultsOnlySettingsNeverFetch) {
  PointAtServer();
  // The answer holds another value for the key, so a fetch by mistake would show in the value as
  // well as in the request count.
  server_->SetRoutes({{.path = "/redirects/redirect.php", .body = "[web]\nzir_mandant=http://x/\n"}});
  std::string value;
  GetRedirectedSetting(&value, "web", "zir_mandant", "", kRedirectDefaultsOnly);
  EXPECT_EQ(value, "7");
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_FALSE(IsRedirectScriptFetched());
}

TEST_F(RedirectScript, AFailedFetchReadsTheFilesAndTriesAgainNextTime) {
  PointAtServer();
  // The error page is a well-formed script on purpose: the status alone must keep its address out.
  server_->SetRoutes({{.path = "/redirects/redirect.php", .status = 500, .body = "[web]\nQDLScriptAddress=http://x/\n"}});
  std::string value;
  GetRedirectedSetting(&value, "web", "QDLScriptAddress", "", kRedirectBothFiles);
  EXPECT_EQ(value, "http://defaults.invalid/qdl");
  EXPECT_FALSE(IsRedirectScriptFetched());
  GetRedirectedSetting(&value, "web", "QDLScriptAddress", "", kRedirectBothFiles);
  // The flag stayed clear after the failure, so the second read asked again.
  EXPECT_EQ(server_->Requests().size(), 2u);
}

TEST_F(RedirectScript, TheUserFileOverridesTheDefaultsByMode) {
  PointAtServer();
  // Keeps the lookup from fetching, so the user file written next stays as it is.
  SetRedirectScriptFetched(true);
  jxtest::WriteFileText(jxtest::HomeDir() / "installation.ini", "[web]\nQDLScriptAddress=http://user/qdl\n");
  // With both files the user's value wins, and a key it lacks comes from the defaults: zir_mandant
  // gives 7. In user-only mode the same key yields the caller's fallback, "none".
  struct Case {
    int mode;
    const char* key;
    const char* expected;
  } cases[] = {
      {kRedirectBothFiles, "QDLScriptAddress", "http://user/qdl"},
      {kRedirectDefaultsOnly, "QDLScriptAddress", "http://defaults.invalid/qdl"},
      {kRedirectUserOnly, "QDLScriptAddress", "http://user/qdl"},
      {kRedirectUserOnly, "zir_mandant", "none"},
      {kRedirectBothFiles, "zir_mandant", "7"},
  };
  for (const Case& c : cases) {
    std::string value;
    GetRedirectedSetting(&value, "web", c.key, "none", c.mode);
    EXPECT_EQ(value, c.expected) << c.mode << " " << c.key;
  }
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(RedirectScript, TheDefaultScriptIsOnTheLocalMachine) {
  // Holds while no URLScript is configured; this test does not call PointAtServer().
  EXPECT_EQ(GetRedirectScriptAddress(), "http://localhost/redirects/redirect.php");
}

}  // namespace
