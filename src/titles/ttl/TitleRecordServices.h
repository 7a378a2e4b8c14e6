// The title record as data of effect files: copied into an object or out of
// it, the alignment of a title's text, and left alignment for titles that
// run horizontally.
#pragma once

#include "titles/ttl/TitleRecord.h"

// Words 0 and 3 to 33 (the flag word keeps the object's own top byte), with
// the text when asked (its background then set to the object's editing
// background).
void CopyTitleRecordIntoObject(PlayListEntry* object, const TitleObjectRecord* record, bool withText);
void CopyTitleRecordOutOfObject(const PlayListEntry* object, TitleObjectRecord* record, bool withText);
// 1 left (anywhere), 2 right, 3 centred, 0 unknown or not a title.
int TTL_GetAlignment(PlayListEntry* object);
void LeftAlignHorizontalTitle(PlayListEntry* object);
