// The media database tests run each case twice: against the embedded engine
// (a fresh database folder per test) and against the binary's private server.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "support/DatabaseServer.h"

#include <gtest/gtest.h>

#include <string>

namespace jxtest {

enum class DbMode { Embedded, Server };

class DatabaseTest : public ::testing::TestWithParam<DbMode> {
 protected:
  void SetUp() override;
  void TearDown() override;
  bool Server() const { return GetParam() == DbMode::Server; }
  jxdba::CDBAccess& Access() { return jxdba::CDBAccessMap::Instance().GetAccessForCurrentThread(); }
  jxdba::client::Database& Db() { return Access().GetDatabase(); }
  // The path of the database file the layer uses.
  std::string DatabaseFile();
  // One value of a query run on a new transaction of the thread's connection.
  std::string Query(const std::string& sql);
  void Execute(const std::string& sql);
  // Runs the engine's own script tool on the database file (with the layer's
  // connections ended first) and answers its output.
  std::string Isql(const std::string& script);
};

std::string ModeName(const ::testing::TestParamInfo<DbMode>& info);

}  // namespace jxtest
