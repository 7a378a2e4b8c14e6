// Where the guide's temp store lies: the EPG folder, one store file per
// service and the index that lists them. Writer and readers use these same
// names.
#pragma once

#include <ctime>
#include <string>

// The EPG folder, with a trailing separator.
std::string EpgFolder();
// "EPGtemp<n>.ini" in the EPG folder.
std::string EpgStoreFile(int serviceId);
// "EPGtemp.ini" in the EPG folder.
std::string EpgIndexFile();
// Whether `path` names a file inside the EPG folder (after resolving "..",
// links and the like); the store deletes no other file.
bool IsInsideEpgFolder(const std::string& path);
// The calendar clock the store judges a store's freshness and past events
// by: the system's unless a caller sets another (null gives the system's
// again). Set it while no store is being read or written.
void SetEpgStoreClock(time_t (*now)());
