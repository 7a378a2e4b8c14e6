// The recordings a capture dialog, the capture engine or the DV recording
// dialog made, newest first. Each entry holds one reference on its
// recording; removing an entry can delete the recording's files with it.
#pragma once

#include "capture/capturebase/RecordItem.h"
#include "platform/mfc/List.h"

class CRecordItemList : public CList<RecordItem*, RecordItem*> {
 public:
  explicit CRecordItemList(void* owner) : CList(10), m_pOwner(owner) {}
  ~CRecordItemList() override;
  CRecordItemList(const CRecordItemList&) = delete;
  CRecordItemList& operator=(const CRecordItemList&) = delete;

  // At the head, with one reference; a null item does nothing.
  void AddRecordItem(RecordItem* item);
  // Deletes the item's recording file and the files of its parts, drops the
  // first entry that holds it; the position after that entry, or null when
  // the item is null or not in the list.
  POSITION RemoveRecordItemAndFiles(RecordItem* item);
  static bool IsRecordingFinished(const RecordItem* item);

  void* Owner() const { return m_pOwner; }

 private:
  void* m_pReserved = nullptr;
  void* m_pOwner;
};
