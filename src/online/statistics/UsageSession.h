// The program's usage statistics between runs: "crm.ini", kept packed as the
// only member of the zip archive "crm.dat" beside it (in the home folder,
// where the profile keeps crm.ini: the program folder is read-only). A run's
// start and end unpack the archive, write their values and pack it again;
// features raise the counters below in memory during the run, and the end of
// the run adds them to the stored values by their rule.
//
// Nothing of these files leaves the machine: the update check sends none of
// it (online/update).
#pragma once

#include <ctime>
#include <string>
#include <vector>

// How a run's counter reaches its stored value.
enum class UsageRule {
  Add,           // the stored value plus the run's counter
  PerRun,        // plus 1 when the feature was used in the run
  PerRunThrice,  // plus 1 when it was used at least three times
  Maximum,       // the run's value when it is at least the stored one
};

struct UsageCounterKey {
  const char* section;
  const char* key;
  UsageRule rule;
};
// Every counter, in the order the end of a run writes them.
const std::vector<UsageCounterKey>& UsageCounterKeys();

// Adds `amount` to a counter of the run; a name that is no counter is
// ignored. MaxObjectsInVIP takes the value itself (the object count at the
// last save).
void RaiseUsageCounter(const char* key, long amount = 1);
void SetUsageCounter(const char* key, long value);
long GetUsageCounter(const char* key);
void ResetUsageCounters();

// The statistics' time stamps: "%H:%M:%S %d.%m.%Y" of the local time.
std::string FormatUsageTime(time_t when);
// The two files (full paths).
std::string UsageIniPath();
std::string UsageDataPath();

// Start of a run: unpack, first and current start times, version, start
// counter, system description. The caller packs afterwards.
void StartUsageSession();
// End of a run: end time and counter, processors, the item lists and the
// counters of the run. The caller packs afterwards.
void EndUsageSession();
// Packs crm.ini into a new crm.dat; with `deleteIni` crm.ini is removed once
// the archive was made.
void PackUsageFile(bool deleteIni);
// The online update: counts itself, unpacks the statistics for the time the
// update runs, runs the update check (online/update) and asks for the
// restart when it staged files; crm.ini is removed again afterwards.
bool RunOnlineUpdate();

// The Windows version name the statistics write for a version record's
// numbers (platform 1: the 9x line, 2: NT).
std::string UsageSystemName(unsigned major, unsigned minor, unsigned build, unsigned platform);
