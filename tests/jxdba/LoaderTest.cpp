// The client library loader: its search order, the text it reports when
// nothing loads, and an old library without an entry point.
#include "jxdba/client/Client.h"
#include "jxdba/client/ClientLibrary.h"
#include "jxdba/connection/DBAccess.h"
#include "support/DatabaseServer.h"

#include <gtest/gtest.h>

#include <string>

namespace jxdba {
namespace {

void SetDefaultInstance(const std::string& folder) {
  // The size counts the terminating null as well, so "/nonexistent/" is stored as 14 bytes.
  jxtest::DatabaseServer::SetValue(kDatabaseKey, "DefaultInstance", REG_SZ, folder.c_str(),
                                   static_cast<DWORD>(folder.size() + 1));
}

// Turns either outcome into one string the tests can compare: "origin|message" for a failed load,
// or "loaded from" and the library's name. A gateway whose load failed must also not claim to be
// ready.
std::string LoadFailure(const client::LibrarySearch& search) {
  client::Gateway gateway;
  try {
    gateway.Load(search);
  } catch (const client::Exception& e) {
    EXPECT_FALSE(gateway.Ready());
    return std::string(e.Origin()) + "|" + e.ErrorMessage();
  }
  return "loaded from " + gateway.LoadedFrom();
}

TEST(LoaderTest, AnOldClientFromTheInstanceFolderIsRefused) {
  // The value ends with its separator; the library's name follows directly.
  SetDefaultInstance(JX_TEST_CLIENT_STUB_DIR);
  client::LibrarySearch search;
  // With no system names left, an installed client cannot satisfy the search in place of the stub.
  search.systemNames.clear();
  EXPECT_EQ(LoadFailure(search), "GDS:gds()|Entry-point isc_service_query not found");
}

TEST(LoaderTest, BesideTheProgramComesFirst) {
  SetDefaultInstance("/nonexistent/");
  client::LibrarySearch search;
  // The first path does not exist, so the search has to move on to the second. The error about the
  // entry point can only come from a library that was opened, which shows that the stub was
  // reached and not the useless instance folder.
  search.besideProgram = {"/nonexistent/libfbembed.so", std::string(JX_TEST_CLIENT_STUB_DIR) + "lib/libfbclient.so.2"};
  EXPECT_EQ(LoadFailure(search), "GDS:gds()|Entry-point isc_service_query not found");
}

TEST(LoaderTest, NothingLoadableTellsWhereItLooked) {
  client::LibrarySearch search;
  // This name cannot load either, yet both expected texts describe the instance folder step: first
  // the key that cannot be opened, then the path built from the value, "/nonexistent/" followed by
  // "lib/libfbclient.so.2".
  search.systemNames = {"libjx-no-such-client.so"};
  // No "DefaultInstance" key at all in this test's registry.
  EXPECT_EQ(LoadFailure(search),
            "GDS::Call()|GDS::Call()\nCould not open reg key Software\\Korva\\Common\\Database Last Error :2");
  SetDefaultInstance("/nonexistent/");
  EXPECT_EQ(LoadFailure(search), "GDS::Call()|GDS::Call()\nCould not load dll from /nonexistent/lib/libfbclient.so.2 "
                                 "Last Error :/nonexistent/lib/libfbclient.so.2: cannot open shared object file: No "
                                 "such file or directory");
}

TEST(LoaderTest, TheSystemClientResolvesEveryEntryPoint) {
  client::LibrarySearch search;
  // The registry is left out, so the reported name is the bare library name without a folder.
  search.readDefaultInstance = false;
  client::Gateway gateway;
  gateway.Load(search);
  EXPECT_TRUE(gateway.Ready());
  EXPECT_EQ(gateway.LoadedFrom(), "libfbclient.so.2");
  EXPECT_EQ(gateway.ClientVersion(), 60);
  // This is the entry point whose absence made the stub fail in the tests above.
  EXPECT_NE(gateway.m_isc_service_query, nullptr);
  EXPECT_NE(gateway.m_isc_encode_timestamp, nullptr);
}

}  // namespace
}  // namespace jxdba
