// Every service set of src/, as tools/list_services.py finds them in the
// headers (the build generates the table from them, so a new set or member
// is in it at once): its name, header, number of members, and which of them
// are empty right now.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ServiceSetEntry {
  const char* name;
  const char* header;
  int members;  // a table member counts once
  std::function<std::vector<std::string>()> emptyMembers;
};

std::vector<ServiceSetEntry> AllServiceSets();
