/*
 * Notify clones each notice into a locked list, and DistributeToParts later moves the scene clones
 * into the parts' marker lists. The list owns a clone until it is moved or deleted.
 */
#include "capture/dvrecord/SceneFinderProxy.h"

#include <memory>

#include "core/log/Logger.h"

HRESULT CSceneFinderProxy::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IDANotifyEvent || riid == IID_IUnknown) {
    *object = static_cast<IDANotifyEvent*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CSceneFinderProxy::Notify(const SceneMarkerInfo* notice) {
  if (!notice) return E_FAIL;
  auto* copy = new (std::nothrow) SceneMarkerInfo(*notice);
  if (!copy) return E_FAIL;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.AddTail(copy);
  }
  TraceLog("Scene Notification: %d\n", static_cast<int>(notice->smi_TimeMs));
  return S_OK;
}

void CSceneFinderProxy::DistributeToParts(RecordItem* recording) {
  if (!recording) return;
  std::lock_guard<std::mutex> guard(m_lock);
  for (const auto& part : recording->Files()) {
    if (!part) continue;
    // With scene, scene, file end, scene queued, the first part gets two markers and the second
    // gets one. A null part is skipped without using up a file end, and notices left after the
    // last part stay queued.
    while (!m_queue.IsEmpty()) {
      std::unique_ptr<SceneMarkerInfo> notice(m_queue.RemoveHead());
      // The kind is read first because the move leaves notice empty.
      const DWORD kind = notice->smi_Kind;
      if (kind == kSceneNoticeScene) part->Markers().push_back(std::move(notice));
      if (kind == kSceneNoticeFileEnd) break;
    }
  }
}

void CSceneFinderProxy::ClearQueue() {
  std::lock_guard<std::mutex> guard(m_lock);
  while (!m_queue.IsEmpty()) delete m_queue.RemoveHead();
}

void CSceneFinderProxy::RemoveLast() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_queue.IsEmpty()) delete m_queue.RemoveTail();
}

INT_PTR CSceneFinderProxy::QueuedCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_queue.GetCount();
}
