// Time groups: the objects of one drag that started (or ended) together,
// kept by their common time so that the drag can put them back in line.
#pragma once

#include <cstdint>

#include "core/memory/MinList.h"

struct PlayListEntry;

struct TimeGroupEntry {
  MinNode tge_Node;
  PlayListEntry* tge_Object;
};

struct TimeGroup {
  MinNode tg_Node;
  MinList tg_Entries;
  int32_t tg_EntryCount;
  int32_t tg_Time;
};

void AddToStartGroup(MinList* list, int32_t* count, PlayListEntry* object);
void AddToEndGroup(MinList* list, int32_t* count, PlayListEntry* object);
void AddToTimeGroups(MinList* startList, int32_t* startCount, MinList* endList, int32_t* endCount,
                     PlayListEntry* object);
namespace Playl {
void CheckForStartChanges(MinList* list, int32_t* count);
}
void CheckForEndChanges(MinList* list, int32_t* count);
void CheckTimeGroups(MinList* startList, int32_t* startCount, MinList* endList, int32_t* endCount);
void FreeTimeGroups(MinList* list, int32_t* count);
void FreeBothTimeGroups(MinList* startList, int32_t* startCount, MinList* endList, int32_t* endCount);
