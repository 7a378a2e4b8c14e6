// Outside programs for the tests: small shell scripts that write their
// arguments, one a line, into a record file (written whole, then renamed into
// place, so that a reader sees all of it or nothing) and may do one more
// thing (copy a result picture, say).
#pragma once

#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace outside_test {

namespace fs = std::filesystem;

// Writes an executable script at `program` that records its arguments in
// `record` and then runs `more` (shell text; "$@" are its arguments).
inline void InstallDummyProgram(const fs::path& program, const fs::path& record, const std::string& more = "") {
  fs::create_directories(program.parent_path());
  std::ofstream out(program);
  out << "#!/bin/sh\n"
      << "record='" << record.string() << "'\n"
      << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record.part\"\n"
      << more << "\n"
      << "mv \"$record.part\" \"$record\"\n";
  out.close();
  chmod(program.c_str(), 0755);
}

// The arguments the program recorded, once it has run (empty after the
// deadline).
inline std::vector<std::string> RecordedArguments(const fs::path& record) {
  if (!jxtest::PollUntil([&] { return fs::exists(record); })) return {};
  std::vector<std::string> lines;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace outside_test
