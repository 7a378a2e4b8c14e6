// Waiting for kernel objects and messages at once: the calling thread's queue
// takes part in the wait as one more object, signalled by messages of the
// kinds asked for that arrived since the thread last looked at its queue.
#include "platform/ui/UiInternal.h"
#include "platform/ui/Presenter.h"

#include "platform/win/Handles.h"
#include "platform/win/Waitable.h"


namespace jxui {
namespace {

constexpr uint64_t kPresenterSliceMs = 10;

class QueueWaitable : public Waitable {
 public:
  QueueWaitable(std::shared_ptr<ThreadQueue> q, UINT mask, bool anyPresent, bool presenterThread)
      : q_(std::move(q)), mask_(mask), anyPresent_(anyPresent), presenter_(presenterThread),
        started_(NowMs()) {}

  bool IsSignalled(DWORD) override {
    {
      std::lock_guard<std::mutex> g(q_->m);
      if ((mask_ & QS_SENDMESSAGE) && !q_->incoming.empty()) return true;
      bool fresh = anyPresent_ || q_->postSerial != q_->seenSerial;
      if (fresh && (mask_ & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && !q_->posted.empty()) return true;
      if (fresh && (mask_ & QS_INPUT) && !q_->input.empty()) return true;
      if (mask_ & QS_TIMER) {
        uint64_t now = NowMs();
        for (auto& t : q_->timers)
          if (t.due <= now) return true;
      }
      if ((mask_ & QS_POSTMESSAGE) && q_->quit) return true;
    }
    // The presenter's own events (a person's input) are taken in by a peek;
    // its thread is woken regularly so that happens.
    if (presenter_ && (mask_ & QS_INPUT) && NowMs() - started_ >= kPresenterSliceMs) return true;
    return false;
  }
  bool Consume(DWORD) override { return false; }
  bool NeedsPolling() const override { return (mask_ & QS_TIMER) || presenter_; }

 private:
  std::shared_ptr<ThreadQueue> q_;
  UINT mask_;
  bool anyPresent_;
  bool presenter_;
  uint64_t started_;
};

}  // namespace

void NotifyQueueWaiters(ThreadQueue& q) {
  std::shared_ptr<Waitable> w;
  {
    std::lock_guard<std::mutex> g(q.m);
    w = q.messageWait.lock();
  }
  if (w) w->NotifyWaiters();
}

}  // namespace jxui

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto o = JxLookupWaitable(handles[i]);
    if (!o) return WAIT_FAILED;
    objects.push_back(std::move(o));
  }
  auto q = jxui::CurrentQueue();
  JxPresenter* p = JxCurrentPresenter();
  bool presenterThread = p && p->OwnsThread(std::this_thread::get_id());
  auto mine = std::make_shared<jxui::QueueWaitable>(q, wakeMask & 0xFFFF, (flags & MWMO_INPUTAVAILABLE) != 0,
                                                    presenterThread);
  {
    std::lock_guard<std::mutex> g(q->m);
    q->messageWait = mine;
  }
  objects.push_back(mine);
  // Waiting for all means every handle signalled and a message there too.
  DWORD r = JxWaitForWaitables(objects, (flags & MWMO_WAITALL) ? TRUE : FALSE, milliseconds);
  {
    std::lock_guard<std::mutex> g(q->m);
    q->messageWait.reset();
  }
  return r;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}
