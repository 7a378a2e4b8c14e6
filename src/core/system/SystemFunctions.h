// Small system services shared by several subsystems.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

// The free USER and GDI resources in percent, from a library that exports
// "_GetFreeSystemResources32@4" (handle as given by the loader). 1 when asked;
// 0, outputs untouched, for a null handle or a library without the export.
int32_t QueryFreeSystemResources(void* library, int32_t* userResources, int32_t* gdiResources);

// Releases a block from TrackedAlloc (which takes its blocks from malloc).
void TrackedFree(void* block);

// The three-value record of the database layer's columns, tables and conditions.
struct ThreeIntRecord {
  int32_t values[3];
};
void ClearThreeInts(ThreeIntRecord* record);
ThreeIntRecord* CopyThreeInts(ThreeIntRecord* destination, const ThreeIntRecord* source);

// The folder of the program's own file, with its trailing "/".
std::string GetProgramExeFolder();
