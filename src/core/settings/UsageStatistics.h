// Usage statistics: while the program runs, features record that they were
// used (an effect preset loaded, a wizard shown, a file type imported …).
// One list of item names per category for the whole session; the extension
// of a recorded name chooses the category. At the end of a session the
// online services count every list into crm.ini, one section per category
// and one key per item (WriteUsageList).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Records one item. Names with a category extension (".afx", ".showwizard",
// ".dipaction" …, compared without case) store their name without folder and
// extension; any other file stores its upper-cased extension in
// "IMPORT_TYPES" (imported through the import dialogs) or
// "DRAG_IMPORT_TYPES" (dragged in), and an extension alone in
// "EXPORT_TYPES". Every call appends: five uses stand five times.
void AddToProgramFileLists(const char* name, bool importFlag);
// A file dragged in from a CD with a volume label: "<label>:<folder on the
// disc>" in "MEDIA_POOL".
void RecordCdMediaItem(const char* path);
// Appends an item to the list of a section of its own (such as
// "EXPORTED_VIDEOSIZE"); nothing for a null or empty section or item.
void AddToUsageList(const char* section, const char* item);

// The crm.ini section a name is recorded under (empty for a null name).
std::string UsageSectionOfName(const char* name, bool importFlag);
// The session's lists, in the order their categories were first used.
void ForEachUsageList(const std::function<void(const std::string& section, const std::vector<std::string>& items)>& visit);
// The items of one section's list.
std::vector<std::string> GetUsageList(const char* section);
void ClearUsageLists();

// Profile counters of the usage statistics, in the profile file `file`
// (crm.ini when the online services write).
// Each item once: a missing key is first written as "0", then the value's
// leading digits plus one are written.
void WriteUsageList(const char* file, const char* section, const std::vector<std::string>& items);
// Adds `counter` to the stored number (or to 0 without `accumulate`).
void AddProfileCounter(const char* file, const char* section, const char* key, long counter, bool accumulate);
// "1" when the stored number or `value` is greater than 0, else "0".
void WriteProfileFlag(const char* file, const char* section, const char* key, long value);
