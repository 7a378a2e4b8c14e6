// The program's wiring has no hole it does not know of: with the services
// installed as main installs them, the only empty members of the service sets
// are those that docs/services.md lists, each under the subsystem that is to
// fill it (one not built yet, or a built one that does not fill it yet).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ServiceMembers.h"
#include "app/services/InstallServices.h"
#include "gui/dialogs/base/CJXGUIUtils.h"

namespace {

// The documented lists: below the headings "## Members waiting for a
// subsystem" and "## Members a built subsystem does not fill yet", lines
// "- subsystem: `Set.member`, `Set.member` ...". Each member with the
// subsystem it is listed under.
std::map<std::string, std::string> DocumentedEmptyMembers() {
  std::ifstream file(std::string(JX_DOCS_DIR) + "/services.md");
  std::map<std::string, std::string> listed;
  bool inList = false;
  const std::regex line_(R"(^- ([^`:][^:]*): (`.*)$)");
  const std::regex member(R"(`(\w+\.[\w\[\] ]+)`)");
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("## ", 0) == 0)
      inList = line == "## Members waiting for a subsystem" || line == "## Members a built subsystem does not fill yet";
    std::smatch m;
    if (!inList || !std::regex_match(line, m, line_)) continue;
    const std::string subsystem = m[1];
    const std::string members = m[2];
    for (std::sregex_iterator it(members.begin(), members.end(), member), end; it != end; ++it)
      listed[(*it)[1]] = subsystem;
  }
  return listed;
}

TEST(ServiceSets, OnlyTheDocumentedMembersWaitingForASubsystemAreEmpty) {
  // The window services set the process-wide GUI option word; it is put back after the test.
  const int guiOptions = GetGuiOptions();
  InstallServices();
  InstallWindowServices();
  SetGuiOptions(guiOptions);
  std::set<std::string> empty;
  int members = 0;
  for (const ServiceSetEntry& set : AllServiceSets()) {
    members += set.members;
    for (const std::string& member : set.emptyMembers()) empty.insert(std::string(set.name) + "." + member);
  }
  ASSERT_GT(members, 400) << "the generated table found the sets";
  const std::map<std::string, std::string> waiting = DocumentedEmptyMembers();
  ASSERT_FALSE(waiting.empty()) << "docs/services.md lists the waiting members";
  std::ostringstream notListed, filled;
  for (const std::string& member : empty)
    if (!waiting.count(member)) notListed << "\n  " << member;
  for (const auto& [member, subsystem] : waiting) {
    if (!empty.count(member)) filled << "\n  " << member;
    EXPECT_FALSE(subsystem.empty()) << member << " names the subsystem it waits for";
  }
  EXPECT_EQ("", notListed.str()) << "empty, and not listed as waiting: install a provider";
  EXPECT_EQ("", filled.str()) << "listed as waiting, but filled: take it off the list";
}

}  // namespace
