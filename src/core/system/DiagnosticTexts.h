// The texts and figures of the memory display and the system information
// dialog, apart from their windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line per local drive (the first 23 roots, where C to Y would be) whose
// free space can be read, in drive order: the drive's root without its last
// separator ("/", "/media/cdrom"), ": ", the free bytes (or kilobytes) grouped
// with their unit (" bytes", " KB"), and " (CD-ROM)" for a CD-ROM drive.
std::vector<std::string> LocalDriveFreeSpaceLines(bool kilobytes);

// The memory usage report as the display shows it; empty when its buffer
// cannot be had.
bool BuildMemoryReportText(std::string* text);

// The memory display's title: "User %ld GDI %ld MH %ld" while the free
// system resources can be read and are wanted, else "MH %ld" with the live
// block count. A failed query turns the program base's resource switch off.
std::string MemoryDisplayTitle();

// The pieces DumpRecordSizes writes to the trace log, one TraceLog call each:
// rules, record names and "\t%-30s\t%5ld\n" size lines of the model records.
std::vector<std::string> RecordSizePieces();

// Bytes the program's counters hold, in kilobytes (rounded toward zero).
int64_t ProgramMemoryKilobytes();
// The free part of the process's address space, in kilobytes.
int64_t AvailableVirtualKilobytes();

// The library whose "_GetFreeSystemResources32@4" the display asks, loaded by
// the application at start-up; null where there is none.
void SetFreeResourcesLibrary(void* library);
void* GetFreeResourcesLibrary();
