// The queue of scene notices of a DV capture: the ATN limiter of the record
// graph reports each scene change and each change of the recording file to
// it (on its streaming thread); when the capture has stopped, the DV
// recording dialog moves the scenes into the recording's parts, one part
// after another at each file change.
#pragma once

#include <mutex>

#include "capture/capturebase/RecordItem.h"
#include "platform/mfc/List.h"

JX_DEFINE_GUID(IID_IDANotifyEvent, 0x034B5A21, 0xD27A, 0x11D4, 0xA3, 0x0A, 0x00, 0x80, 0xAD, 0x8C, 0xCC, 0x8B);

struct IDANotifyEvent : IUnknown {
  virtual HRESULT Notify(const SceneMarkerInfo* notice) = 0;
};

class CSceneFinderProxy : public IDANotifyEvent {
 public:
  CSceneFinderProxy() = default;
  virtual ~CSceneFinderProxy() { ClearQueue(); }
  CSceneFinderProxy(const CSceneFinderProxy&) = delete;
  CSceneFinderProxy& operator=(const CSceneFinderProxy&) = delete;

  // It lives inside its owner: no count of its own.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // A copy of the notice goes to the end of the queue.
  HRESULT Notify(const SceneMarkerInfo* notice) override;

  // Scenes to the parts in order; a file change moves on to the next part.
  void DistributeToParts(RecordItem* recording);
  void ClearQueue();
  // Drops the newest notice.
  void RemoveLast();
  INT_PTR QueuedCount() const;

 private:
  mutable std::mutex m_lock;  // Notify comes from the streaming thread
  CList<SceneMarkerInfo*, SceneMarkerInfo*> m_queue{10};
};
