// Collects the time-stretch engine's diagnostic texts while a test runs.
#pragma once

#include <string>
#include <vector>

#include "dsp/tempo/TempoDiagnostics.h"

namespace tempotest {

// Catches diagnostic texts through a hook that is installed while an object lives. The texts sit
// in one static list shared by all objects, which each construction empties. Destruction puts the
// previous hook back, so nested objects must end in reverse order.
class StretchReports {
 public:
  StretchReports() { previous_ = SetStretchDiagnosticHook(&Record); Texts().clear(); }
  ~StretchReports() { SetStretchDiagnosticHook(previous_); }
  StretchReports(const StretchReports&) = delete;
  StretchReports& operator=(const StretchReports&) = delete;

  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& t : Texts()) n += t == text;
    return n;
  }

 private:
  // A null text is stored as an empty string, since a std::string cannot be built from null.
  static void Record(int32_t, int32_t, int32_t, int32_t, const char* text) { Texts().push_back(text ? text : ""); }
  StretchDiagnosticHook previous_ = nullptr;
};

}  // namespace tempotest
