/*
 * Keeps the references of the list balanced: an entry takes one when it is added and gives it up
 * on removal or destruction.
 */
#include "capture/dvrecord/RecordItemList.h"

#include "platform/win/Files.h"

CRecordItemList::~CRecordItemList() {
  while (!IsEmpty()) {
    RecordItem* item = RemoveTail();
    if (item) static_cast<IJXRecordItem*>(item)->Release();
  }
}

void CRecordItemList::AddRecordItem(RecordItem* item) {
  if (!item) return;
  AddHead(item);
  static_cast<IJXRecordItem*>(item)->AddRef();
}

POSITION CRecordItemList::RemoveRecordItemAndFiles(RecordItem* item) {
  if (!item || IsEmpty()) return nullptr;
  for (POSITION position = GetHeadPosition(); position;) {
    // GetNext moves position on before the comparison, so the entry to remove is kept here and
    // position is already the result.
    const POSITION here = position;
    if (GetNext(position) != item) continue;
    if (item->rib_FileName[0] != '\0') DeleteFile(item->rib_FileName);
    for (const auto& part : item->Files())
      if (!part->Path().empty()) DeleteFile(part->Path().c_str());
    // This may be the last reference, so the file names are read before it.
    static_cast<IJXRecordItem*>(item)->Release();
    RemoveAt(here);
    return position;
  }
  return nullptr;
}

bool CRecordItemList::IsRecordingFinished(const RecordItem* item) {
  return item && item->rib_StateFlags == kRecordItemFinished;
}
