/*
 * Collects objects into groups by their exact start or end time, then, once they have been edited,
 * pulls the members of each group back to one common time. Starts go to the latest start in the
 * group and ends to the earliest end, so the repair shortens objects instead of lengthening them.
 * The lists own their group and entry nodes but not the objects, which must outlive the checks. A
 * caller fills the lists before the edit, checks them after it and frees them last.
 */
#include "model/objects/TimeGroups.h"

#include <cstdlib>

#include "core/log/Logger.h"
#include "records/PlayListEntry.h"

namespace {

void AddToGroupWithKey(MinList* list, int32_t* count, PlayListEntry* object, int32_t key) {
  if (!list || !object) return;
  TimeGroup* group = nullptr;
  MinNode* node = GetHead(list);
  for (; node; node = GetSucc(node)) {
    // The cast relies on the node being the first member of TimeGroup; the same holds for
    // TimeGroupEntry.
    auto* candidate = reinterpret_cast<TimeGroup*>(node);
    if (candidate->tg_Time == key) {
      group = candidate;
      break;
    }
  }
  if (!group) {
    group = static_cast<TimeGroup*>(std::calloc(1, sizeof(TimeGroup)));
    if (!group) return;
    InitList(&group->tg_Entries, &group->tg_EntryCount);
    group->tg_Time = key;
    AddTail(list, &group->tg_Node, count);
  }
  auto* entry = static_cast<TimeGroupEntry*>(std::calloc(1, sizeof(TimeGroupEntry)));
  if (!entry) return;
  entry->tge_Object = object;
  AddTail(&group->tg_Entries, &entry->tge_Node, &group->tg_EntryCount);
}

template <typename Visit>
void ForEachGroupObject(TimeGroup* group, Visit visit) {
  // The successor is read after the visit, so a visitor must not free or unlink the entry.
  for (MinNode* node = GetHead(&group->tg_Entries); node; node = GetSucc(node))
    visit(reinterpret_cast<TimeGroupEntry*>(node)->tge_Object);
}

}  // namespace

void AddToStartGroup(MinList* list, int32_t* count, PlayListEntry* object) {
  if (object) AddToGroupWithKey(list, count, object, object->ple_StartZeit);
}

void AddToEndGroup(MinList* list, int32_t* count, PlayListEntry* object) {
  if (object) AddToGroupWithKey(list, count, object, object->ple_EndZeit);
}

void AddToTimeGroups(MinList* startList, int32_t* startCount, MinList* endList, int32_t* endCount,
                     PlayListEntry* object) {
  AddToStartGroup(startList, startCount, object);
  AddToEndGroup(endList, endCount, object);
}

void Playl::CheckForStartChanges(MinList* list, int32_t* /*count*/) {
  if (!list) return;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) {
    auto* group = reinterpret_cast<TimeGroup*>(node);
    bool any = false;
    // The first object seeds both bounds, so these zeros never take part in a comparison.
    int32_t smallest = 0, largest = 0;
    ForEachGroupObject(group, [&](PlayListEntry* object) {
      if (!any || object->ple_StartZeit < smallest) smallest = object->ple_StartZeit;
      if (!any || object->ple_StartZeit > largest) largest = object->ple_StartZeit;
      any = true;
    });
    if (any && smallest == largest) continue;
    TraceLog("Playl::CheckForStartChanges: Help! StartZeiten are no longer the same!\n");
    ForEachGroupObject(group, [&](PlayListEntry* object) {
      // The object's own end is the limit. If the latest start is 130, an object ending at 120
      // gets start 120 and length zero, while one ending at 500 gets 130.
      object->ple_StartZeit = object->ple_EndZeit < largest ? object->ple_EndZeit : largest;
      // Uses the start just written, so the source span again has the length of the time span; the
      // source start is kept.
      object->ple_EndSample = object->ple_StartSample + object->ple_EndZeit - object->ple_StartZeit;
    });
  }
}

void CheckForEndChanges(MinList* list, int32_t* /*count*/) {
  if (!list) return;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) {
    auto* group = reinterpret_cast<TimeGroup*>(node);
    bool any = false;
    int32_t smallest = 0, largest = 0;
    ForEachGroupObject(group, [&](PlayListEntry* object) {
      if (!any || object->ple_EndZeit < smallest) smallest = object->ple_EndZeit;
      if (!any || object->ple_EndZeit > largest) largest = object->ple_EndZeit;
      any = true;
    });
    if (any && smallest == largest) continue;
    ForEachGroupObject(group, [&](PlayListEntry* object) {
      // Ends 500 and 480 both become 480, but an object starting at 490 ends at 490.
      object->ple_EndZeit = object->ple_StartZeit > smallest ? object->ple_StartZeit : smallest;
      object->ple_EndSample = object->ple_StartSample + object->ple_EndZeit - object->ple_StartZeit;
    });
  }
}

void CheckTimeGroups(MinList* startList, int32_t* startCount, MinList* endList, int32_t* endCount) {
  // Starts are settled first, because the end check uses them as its floor and to compute the
  // source end.
  Playl::CheckForStartChanges(startList, startCount);
  CheckForEndChanges(endList, endCount);
}

void FreeTimeGroups(MinList* list, int32_t* /*count*/) {
  if (!list) return;
  while (MinNode* node = GetHead(list)) {
    // Unlinked before it is freed, since the next round asks for the head again. The caller's
    // count is not changed.
    RemoveNode(node, nullptr);
    auto* group = reinterpret_cast<TimeGroup*>(node);
    while (MinNode* entry = GetHead(&group->tg_Entries)) {
      RemoveNode(entry, nullptr);
      std::free(entry);
    }
    std::free(group);
  }
}

void FreeBothTimeGroups(MinList* startList, int32_t* startCount, MinList* endList, int32_t* endCount) {
  FreeTimeGroups(startList, startCount);
  FreeTimeGroups(endList, endCount);
}
