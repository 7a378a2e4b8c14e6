// The layer's trace: one text file per process and a level. A message is
// written only when the level exceeds its threshold (above 1 errors, above 2
// notable events, above 3 every statement); each ends with a line end and a
// flush. Lines from several threads are kept whole by one lock. Passwords
// never reach it.
#pragma once

#include <string>

namespace jxdba {

constexpr int kTraceErrors = 1;
constexpr int kTraceNotable = 2;
constexpr int kTraceDetails = 3;

int TraceLevel();
void SetTraceLevel(int level);
bool TraceWanted(int threshold);
// Opens the trace file unless one is open (answers false then); a null or
// unopenable path leaves a stream into which nothing is written.
bool OpenTrace(const char* path, bool overwrite);
void CloseTrace();
void Trace(int threshold, const std::string& text);

}  // namespace jxdba
