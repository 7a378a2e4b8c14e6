// The locations an explorer file list has shown, for its back and forward
// buttons and for jumps to a position: at most 15, oldest first, with one
// current entry. Listeners hear truncations, additions and moves.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "explorer/entries/ExplorerFileEntry.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"

class CJXExplorerScannerFactory;

// Flags bits of a listener: 1 truncations, 2 additions, 4 moves (0: all).
class CJXExplorerPathHistoryListener : public CJX_Listener {
 public:
  virtual void OnHistoryTruncated(CJX_Sender* sender) { (void)sender; }
  virtual void OnPathAdded(CJX_Sender* sender, const std::string& location) { (void)sender, (void)location; }
  // `position` counts from the newest entry (0).
  virtual void OnCurrentChanged(CJX_Sender* sender, int32_t position) { (void)sender, (void)position; }
};

class CJXExplorerPathHistoryListenerAccu : public CJX_ListenerAccu {
 protected:
  uint32_t m_notifying = 0;
};

class CJXExplorerPathHistory : public CJXExplorerHelpers<CJXExplorerPathHistoryListenerAccu> {
 public:
  static constexpr int32_t kMaximum = 15;

  explicit CJXExplorerPathHistory(CJXExplorerConfig* configuration);
  ~CJXExplorerPathHistory() override;

  // False for an empty text, a null factory or the current location again.
  bool Add(const std::string& location, CJXExplorerScannerFactory* factory);
  CJXExplorerFileEntry* GetEntryFromNewest(int32_t position) const;
  CJXExplorerFileEntry* GetCurrentEntry() const;
  bool CanGo(bool forward) const;
  bool Go(bool forward);
  bool GoTo(int32_t positionFromNewest);
  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }

 private:
  void TellCurrent(int32_t position);

  std::deque<CJXExplorerFileEntry*> m_entries;  // owned
  int32_t m_current = 0;
};
