// Per-thread message queues: sent messages (also across threads, without
// deadlock), posted messages, the quit flag, WM_PAINT and WM_TIMER made only
// when nothing else waits, timers by id, hooks on sent messages, key state.
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Presenter.h"

#include "platform/win/Handles.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>

namespace jxui {

namespace {

constexpr size_t kPostedLimit = 10000;       // a runaway poster fails instead of eating memory
constexpr uint64_t kHungAfterMs = 5000;

std::atomic<bool> g_manualClock{false};
std::atomic<uint64_t> g_manualNow{0};

std::mutex g_queuesMu;
std::vector<std::weak_ptr<ThreadQueue>>& AllQueues() {
  static auto* v = new std::vector<std::weak_ptr<ThreadQueue>>;
  return *v;
}

// Ends a thread's queue: anyone still waiting on a message it was sent gets 0.
void DropThreadWindows(ThreadQueue* q);
struct QueueHolder {
  std::shared_ptr<ThreadQueue> q;
  ~QueueHolder() {
    if (!q) return;
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
      std::lock_guard<std::mutex> g(q->m);
      q->alive = false;
      pending.swap(q->incoming);
    }
    for (auto& sm : pending) {
      if (!sm->sender) continue;
      std::lock_guard<std::mutex> g(sm->sender->m);
      sm->done = true;
      sm->sender->cv.notify_all();
    }
    DropThreadWindows(q.get());
  }
};

thread_local QueueHolder t_queue;

bool InRange(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0) return true;
  if (lo <= hi) return msg >= lo && msg <= hi;
  return msg >= lo || msg <= hi;  // a range that wraps around counts too
}

bool MatchesWindow(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return msgHwnd == nullptr;
  if (msgHwnd == filter) return true;
  auto lock = LockState();
  for (Window* w = Find(msgHwnd); w && !IsDesktop(w->hwnd); w = Find(w->parent))
    if (w->hwnd == filter) return true;
  return false;
}

bool IsInputMessage(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

UINT QueueBitsFor(UINT m) {
  if (m >= WM_KEYFIRST && m <= WM_KEYLAST) return QS_KEY;
  if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if (IsInputMessage(m)) return QS_MOUSEBUTTON;
  return QS_POSTMESSAGE;
}

// A message of a window of this thread that needs painting, parents first.
HWND FindWindowToPaint(std::thread::id me, HWND filter) {
  auto lock = LockState();
  Window* desk = Find(S().desktop);
  if (!desk) return nullptr;
  // Most looks find nothing to paint: one pass over the windows, without the
  // walk's look-ups by handle, tells that no visible window of this thread
  // waits (the walk passes over hidden ones).
  bool waiting = false;
  for (const auto& entry : S().windows) {
    const Window* w = entry.second.get();
    // The window's own fields first; the region and the queue live elsewhere.
    if (w && (w->style & WS_VISIBLE) && (w->ncPending || w->internalPaint || !w->update.isEmpty()) && w->queue &&
        w->queue->thread == me) {
      waiting = true;
      break;
    }
  }
  if (!waiting) return nullptr;
  std::vector<HWND> stack(desk->children.rbegin(), desk->children.rend());
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (w->queue && w->queue->thread == me &&
        (!w->update.isEmpty() || w->ncPending || w->internalPaint) && MatchesWindow(h, filter))
      return h;
    stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
  }
  return nullptr;
}

// The windows a GetMessage/PeekMessage window filter lets through: the window
// and its descendants, or only thread messages for the filter value -1.
class WindowFilter {
 public:
  explicit WindowFilter(HWND filter) : filter_(filter) {
    if (!filter || filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return;
    auto lock = LockState();
    std::vector<HWND> stack{filter};
    while (!stack.empty()) {
      HWND h = stack.back();
      stack.pop_back();
      Window* w = Find(h);
      if (!w) continue;
      set_.push_back(h);
      stack.insert(stack.end(), w->children.begin(), w->children.end());
    }
  }
  bool Has(HWND h) const {
    if (!filter_) return true;
    if (filter_ == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return h == nullptr;
    return std::find(set_.begin(), set_.end(), h) != set_.end();
  }

 private:
  HWND filter_;
  std::vector<HWND> set_;
};

uint64_t RealNowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void FillMessageStamp(ThreadQueue& q, MSG& m) {
  (void)q;
  m.time = static_cast<DWORD>(NowMs());
  auto lock = LockState();
  m.pt = S().cursorPos;
}

}  // namespace

uint64_t NowMs() { return g_manualClock ? g_manualNow.load() : RealNowMs(); }

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queue.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread = std::this_thread::get_id();
    q->lastRetrieve = RealNowMs();
    t_queue.q = q;
    std::lock_guard<std::mutex> g(g_queuesMu);
    auto& all = AllQueues();
    all.erase(std::remove_if(all.begin(), all.end(), [](auto& w) { return w.expired(); }), all.end());
    all.push_back(q);
  }
  return t_queue.q;
}

void WakeQueue(ThreadQueue& q) {
  {
    std::lock_guard<std::mutex> g(q.m);
    q.wakeCount++;
  }
  q.cv.notify_all();
  NotifyQueueWaiters(q);
  if (JxPresenter* p = JxCurrentPresenter(); p && p->OwnsThread(q.thread)) p->Wake();
}

bool PostToQueue(ThreadQueue& q, const MSG& msg, bool input) {
  {
    std::lock_guard<std::mutex> g(q.m);
    if (!q.alive) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    auto& list = input ? q.input : q.posted;
    if (list.size() >= kPostedLimit) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return false;
    }
    list.push_back(msg);
    q.postSerial++;
  }
  WakeQueue(q);
  return true;
}

LRESULT Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  std::vector<Hook> hooks;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  auto q = CurrentQueue();
  {
    std::lock_guard<std::mutex> g(q->m);
    hooks = q->hooks;
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->kind == WH_CALLWNDPROC) {
      CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
      it->proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
    }
  LRESULT r = CallWindowProc(proc, hwnd, msg, wParam, lParam);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
    if (it->kind == WH_CALLWNDPROCRET) {
      CWPRETSTRUCT ret{r, lParam, wParam, msg, hwnd};
      it->proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret));
    }
  return r;
}

void ProcessIncomingSent(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      std::lock_guard<std::mutex> g(q.m);
      if (q.incoming.empty()) return;
      sm = q.incoming.front();
      q.incoming.pop_front();
      q.receiving.push_back(sm);
    }
    LRESULT r = Deliver(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
    {
      std::lock_guard<std::mutex> g(q.m);
      q.receiving.erase(std::remove(q.receiving.begin(), q.receiving.end(), sm), q.receiving.end());
    }
    if (sm->sender && !sm->replied) {
      std::lock_guard<std::mutex> g(sm->sender->m);
      sm->result = r;
      sm->done = true;
      sm->sender->cv.notify_all();
    }
  }
}

void RemoveWindowTimers(HWND hwnd) {
  std::lock_guard<std::mutex> g(g_queuesMu);
  for (auto& weak : AllQueues())
    if (auto q = weak.lock()) {
      std::lock_guard<std::mutex> g2(q->m);
      q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                      q->timers.end());
    }
}

void RemoveWindowMessages(HWND hwnd) {
  std::shared_ptr<ThreadQueue> q;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    q = w->queue;
  }
  if (!q) return;
  std::lock_guard<std::mutex> g(q->m);
  for (auto* list : {&q->posted, &q->input})
    list->erase(std::remove_if(list->begin(), list->end(), [&](const MSG& m) { return m.hwnd == hwnd; }), list->end());
}

void UpdateKeyStateFromMessage(ThreadQueue& q, const MSG& msg) {
  auto setKey = [&q](int vk, bool down) {
    BYTE& k = q.keys[vk & 0xFF];
    if (down) {
      if (!(k & 0x80)) k ^= 0x01;  // the toggle bit flips on each press
      k |= 0x80;
    } else {
      k &= static_cast<BYTE>(~0x80);
    }
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      int vk = static_cast<int>(msg.wParam & 0xFF);
      setKey(vk, down);
      if (vk == VK_SHIFT) setKey(VK_LSHIFT, down);
      if (vk == VK_CONTROL) setKey(VK_LCONTROL, down);
      if (vk == VK_MENU) setKey(VK_LMENU, down);
      break;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      setKey(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP: setKey(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
      setKey(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP: setKey(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      setKey(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: case WM_NCMBUTTONUP: setKey(VK_MBUTTON, false); break;
  }
}

// The retrieval at the heart of GetMessage and PeekMessage.
bool Retrieve(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, bool wait) {
  auto q = CurrentQueue();
  auto me = std::this_thread::get_id();
  bool remove = (flags & PM_REMOVE) != 0;
  UINT kinds = flags >> 16;
  if (kinds == 0) kinds = QS_ALLINPUT;
  // A peek also takes in what the presenter has waiting (input, resizes).
  if (!wait)
    if (JxPresenter* p = JxCurrentPresenter(); p && p->OwnsThread(me)) p->WaitForEvents(0);
  for (;;) {
    ProcessIncomingSent(*q);
    WindowFilter allowed(hwnd);
    uint64_t wakeSeen;
    {
      std::lock_guard<std::mutex> g(q->m);
      wakeSeen = q->wakeCount;
      q->lastRetrieve = RealNowMs();
      q->seenSerial = q->postSerial;
      for (auto* list : {&q->posted, &q->input}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
          if (!(QueueBitsFor(it->message) & kinds) && !(kinds & QS_ALLPOSTMESSAGE)) continue;
          if (!InRange(it->message, lo, hi)) continue;
          if (hwnd && !allowed.Has(it->hwnd)) continue;
          *out = *it;
          if (remove) {
            list->erase(it);
            UpdateKeyStateFromMessage(*q, *out);
          }
          q->lastTime = out->time;
          q->lastPos = out->pt;
          return true;
        }
      }
      if (q->quit && (kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE))) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(q->quitCode);
        if (remove) q->quit = false;
        return true;
      }
    }
    if ((kinds & QS_PAINT) && InRange(WM_PAINT, lo, hi)) {
      if (HWND p = FindWindowToPaint(me, hwnd)) {
        *out = MSG{};
        out->hwnd = p;
        out->message = WM_PAINT;
        FillMessageStamp(*q, *out);
        return true;
      }
    }
    uint64_t nextDue = UINT64_MAX;
    if ((kinds & QS_TIMER) && InRange(WM_TIMER, lo, hi)) {
      uint64_t now = NowMs();
      std::vector<Timer> due;
      {
        std::lock_guard<std::mutex> g(q->m);
        for (auto& t : q->timers) {
          if (t.due <= now) due.push_back(t);
          else nextDue = std::min(nextDue, t.due);
        }
      }
      for (auto& t : due) {
        if (!MatchesWindow(t.hwnd, hwnd)) continue;
        if (t.hover) {
          // The pointer rested long enough: one WM_MOUSEHOVER, then tracking ends.
          if (!InRange(WM_MOUSEHOVER, lo, hi) && !(lo == 0 && hi == 0)) continue;
          POINT pos;
          WPARAM keys = 0;
          {
            auto lock = LockState();
            pos = S().cursorPos;
            auto& k = S().asyncKeys;
            if (k[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
            if (k[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
            if (k[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
            if (k[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
            if (k[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
            if (Window* w = Find(t.hwnd)) w->trackHover = false;
          }
          POINT c = pos;
          ScreenToClient(t.hwnd, &c);
          *out = MSG{};
          out->hwnd = t.hwnd;
          out->message = WM_MOUSEHOVER;
          out->wParam = keys;
          out->lParam = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(c.x)), static_cast<WORD>(static_cast<SHORT>(c.y)));
          FillMessageStamp(*q, *out);
          if (remove) {
            std::lock_guard<std::mutex> g(q->m);
            q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                           [&](const Timer& x) { return x.hover && x.hwnd == t.hwnd; }),
                            q->timers.end());
          }
          return true;
        }
        *out = MSG{};
        out->hwnd = t.hwnd;
        out->message = WM_TIMER;
        out->wParam = t.id;
        out->lParam = reinterpret_cast<LPARAM>(t.proc);
        FillMessageStamp(*q, *out);
        {
          // A timer message is a retrieved message: its time is the message time.
          std::lock_guard<std::mutex> g(q->m);
          q->lastTime = out->time;
          q->lastPos = out->pt;
        }
        if (remove) {
          std::lock_guard<std::mutex> g(q->m);
          for (auto& live : q->timers)
            if (!live.hover && live.hwnd == t.hwnd && live.id == t.id) live.due = now + live.interval;
        }
        return true;
      }
    }
    if (!wait) return false;
    // Nothing to hand out: sleep until something arrives or the next timer is due.
    int timeoutMs = -1;
    if (nextDue != UINT64_MAX && !g_manualClock) {
      uint64_t now = NowMs();
      timeoutMs = nextDue > now ? static_cast<int>(std::min<uint64_t>(nextDue - now, 0x7fffffff)) : 0;
    }
    JxPresenter* p = JxCurrentPresenter();
    if (p && p->OwnsThread(me)) {
      {
        std::lock_guard<std::mutex> g(q->m);
        if (q->wakeCount != wakeSeen || !q->incoming.empty()) continue;
        q->waiting = true;
      }
      p->WaitForEvents(timeoutMs);
      std::lock_guard<std::mutex> g(q->m);
      q->waiting = false;
    } else {
      std::unique_lock<std::mutex> g(q->m);
      q->waiting = true;
      auto ready = [&] { return q->wakeCount != wakeSeen || !q->incoming.empty(); };
      if (timeoutMs < 0) q->cv.wait(g, ready);
      else q->cv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
      q->waiting = false;
    }
  }
}

LRESULT SendInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT smto, UINT timeout, bool* ok) {
  *ok = false;
  std::shared_ptr<ThreadQueue> target;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target = w->queue;
  }
  if (!target || target->thread == std::this_thread::get_id()) {
    *ok = true;
    return Deliver(hwnd, msg, wParam, lParam);
  }
  auto me = CurrentQueue();
  auto sm = std::make_shared<SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  sm->sender = me;
  {
    std::lock_guard<std::mutex> g(target->m);
    if (!target->alive) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if ((smto & SMTO_ABORTIFHUNG) && !target->waiting && RealNowMs() - target->lastRetrieve > kHungAfterMs) {
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
    target->incoming.push_back(sm);
  }
  WakeQueue(*target);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  for (;;) {
    {
      std::unique_lock<std::mutex> g(me->m);
      if (sm->done) {
        *ok = true;
        return sm->result;
      }
      // While waiting, messages sent to this thread keep being handled, so two
      // threads sending to each other do not lock up.
      bool serve = !(smto & SMTO_BLOCK) && !me->incoming.empty();
      if (!serve) {
        auto ready = [&] { return sm->done || (!(smto & SMTO_BLOCK) && !me->incoming.empty()); };
        if (timeout == INFINITE) {
          me->cv.wait(g, ready);
        } else if (!me->cv.wait_until(g, deadline, ready)) {
          // Too late: the answer, if it ever comes, goes nowhere.
          SetLastError(ERROR_TIMEOUT);
          return 0;
        }
        if (sm->done) {
          *ok = true;
          return sm->result;
        }
      }
    }
    ProcessIncomingSent(*me);
  }
}

}  // namespace jxui


LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      auto lock = jxui::LockState();
      if (jxui::Window* d = jxui::Find(jxui::S().desktop))
        for (HWND h : d->children)
          if (jxui::Window* w = jxui::Find(h); w && !w->messageOnly) tops.push_back(h);
    }
    for (HWND h : tops)
      if (IsWindow(h)) SendMessage(h, msg, wParam, lParam);
    return 0;
  }
  bool ok;
  return jxui::SendInternal(hwnd, msg, wParam, lParam, SMTO_NORMAL, INFINITE, &ok);
}

LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result) {
  bool ok;
  LRESULT r = jxui::SendInternal(hwnd, msg, wParam, lParam, flags, timeout, &ok);
  if (result) *result = ok ? static_cast<DWORD_PTR>(r) : 0;
  return ok ? 1 : 0;
}

BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<jxui::ThreadQueue> target;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    target = w->queue;
  }
  if (!target || target->thread == std::this_thread::get_id()) {
    jxui::Deliver(hwnd, msg, wParam, lParam);
    return TRUE;
  }
  auto sm = std::make_shared<jxui::SentMessage>();
  sm->hwnd = hwnd;
  sm->msg = msg;
  sm->wParam = wParam;
  sm->lParam = lParam;
  {
    std::lock_guard<std::mutex> g(target->m);
    if (!target->alive) return FALSE;
    target->incoming.push_back(sm);
  }
  jxui::WakeQueue(*target);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      auto lock = jxui::LockState();
      if (jxui::Window* d = jxui::Find(jxui::S().desktop))
        for (HWND h : d->children)
          if (jxui::Window* w = jxui::Find(h); w && !w->messageOnly) tops.push_back(h);
    }
    for (HWND h : tops) PostMessage(h, msg, wParam, lParam);
    return TRUE;
  }
  std::shared_ptr<jxui::ThreadQueue> target;
  if (!hwnd) {
    target = jxui::CurrentQueue();
  } else {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    target = w->queue;
  }
  jxui::FillMessageStamp(*target, m);
  return jxui::PostToQueue(*target, m) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
  auto q = jxui::CurrentQueue();
  {
    std::lock_guard<std::mutex> g(q->m);
    q->quit = true;
    q->quitCode = exitCode;
  }
  jxui::WakeQueue(*q);
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  jxui::Retrieve(msg, hwnd, filterMin, filterMax, PM_REMOVE, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  MSG local;
  if (!msg) msg = &local;
  return jxui::Retrieve(msg, hwnd, filterMin, filterMax, remove, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  auto q = jxui::CurrentQueue();
  MSG m;
  // Returns once something is there to be taken, without taking it.
  for (;;) {
    if (jxui::Retrieve(&m, nullptr, 0, 0, PM_NOREMOVE, false)) return TRUE;
    uint64_t seen;
    {
      std::lock_guard<std::mutex> g(q->m);
      seen = q->wakeCount;
    }
    JxPresenter* p = JxCurrentPresenter();
    if (p && p->OwnsThread(q->thread)) {
      p->WaitForEvents(10);
    } else {
      std::unique_lock<std::mutex> g(q->m);
      q->cv.wait_for(g, std::chrono::milliseconds(10), [&] { return q->wakeCount != seen || !q->incoming.empty(); });
    }
  }
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only timers made by this thread's SetTimer carry a callback here.
    bool known = false;
    auto q = jxui::CurrentQueue();
    {
      std::lock_guard<std::mutex> g(q->m);
      for (auto& t : q->timers)
        if (t.hwnd == msg->hwnd && t.id == msg->wParam && reinterpret_cast<LPARAM>(t.proc) == msg->lParam) known = true;
    }
    if (known) {
      reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
      return 0;
    }
    return 0;
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(msg->hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    proc = w->proc;
  }
  return CallWindowProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetQueueStatus(UINT flags) {
  auto q = jxui::CurrentQueue();
  UINT bits = 0;
  {
    std::lock_guard<std::mutex> g(q->m);
    for (auto& m : q->posted) bits |= jxui::QueueBitsFor(m.message);
    for (auto& m : q->input) bits |= jxui::QueueBitsFor(m.message);
    if (!q->incoming.empty()) bits |= QS_SENDMESSAGE;
    uint64_t now = jxui::NowMs();
    for (auto& t : q->timers)
      if (t.due <= now) bits |= QS_TIMER;
  }
  if (jxui::FindWindowToPaint(std::this_thread::get_id(), nullptr)) bits |= QS_PAINT;
  bits &= flags;
  return (static_cast<DWORD>(bits) << 16) | bits;
}

BOOL InSendMessage() {
  auto q = jxui::CurrentQueue();
  std::lock_guard<std::mutex> g(q->m);
  return q->receiving.empty() ? FALSE : TRUE;
}

BOOL ReplyMessage(LRESULT result) {
  auto q = jxui::CurrentQueue();
  std::shared_ptr<jxui::SentMessage> sm;
  {
    std::lock_guard<std::mutex> g(q->m);
    if (q->receiving.empty()) return FALSE;
    sm = q->receiving.back();
  }
  if (!sm->sender || sm->replied) return FALSE;
  std::lock_guard<std::mutex> g(sm->sender->m);
  sm->replied = true;
  sm->result = result;
  sm->done = true;
  sm->sender->cv.notify_all();
  return TRUE;
}

DWORD GetMessagePos() {
  auto q = jxui::CurrentQueue();
  std::lock_guard<std::mutex> g(q->m);
  return static_cast<DWORD>(MAKELONG(q->lastPos.x, q->lastPos.y));
}

LONG GetMessageTime() {
  auto q = jxui::CurrentQueue();
  std::lock_guard<std::mutex> g(q->m);
  return static_cast<LONG>(q->lastTime);
}

UINT RegisterWindowMessage(LPCTSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto lock = jxui::LockState();
  auto& s = jxui::S();
  std::string key = jxui::Lower(name);
  auto it = s.registered.find(key);
  if (it != s.registered.end()) return it->second;
  if (s.nextRegistered > 0xFFFF) return 0;
  UINT id = s.nextRegistered++;
  s.registered[key] = id;
  return id;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<jxui::ThreadQueue> q;
  if (hwnd) {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    q = w->queue;
  } else {
    q = jxui::CurrentQueue();
  }
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  UINT_PTR result;
  {
    std::lock_guard<std::mutex> g(q->m);
    if (!hwnd) {
      bool reuse = false;
      for (auto& t : q->timers)
        if (!t.hwnd && !t.hover && t.id == id && id) reuse = true;
      static std::atomic<UINT_PTR> nextThreadTimer{0x7FF0};
      if (!reuse) id = nextThreadTimer++;
    }
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const jxui::Timer& t) { return t.hwnd == hwnd && t.id == id; });
    jxui::Timer t{hwnd, id, elapse, proc, jxui::NowMs() + elapse};
    if (it != q->timers.end()) *it = t;  // the same id replaces the timer
    else q->timers.push_back(t);
    result = hwnd ? (id ? id : 1) : id;
  }
  jxui::WakeQueue(*q);
  return result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<jxui::ThreadQueue> q;
  if (hwnd) {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = w->queue;
  } else {
    q = jxui::CurrentQueue();
  }
  std::lock_guard<std::mutex> g(q->m);
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const jxui::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(),
                                 [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; }),
                  q->posted.end());
  return TRUE;
}

// The user's "DoubleClickSpeed" of "Control Panel\Mouse" (a decimal text, as
// the control panel keeps it); 500 ms when it is missing or out of range.
UINT GetDoubleClickTime() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Mouse", 0, KEY_READ, &key) != ERROR_SUCCESS) return 500;
  char text[32] = {};
  DWORD size = sizeof(text) - 1;
  DWORD type = 0;
  const LONG read = RegQueryValueEx(key, "DoubleClickSpeed", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return 500;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && value >= 1 && value <= 5000 ? static_cast<UINT>(value) : 500;
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  // Hooks watch the calling thread's sent messages; no other kind is used.
  if (!proc || (idHook != WH_CALLWNDPROC && idHook != WH_CALLWNDPROCRET)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HHOOK h;
  {
    auto lock = jxui::LockState();
    h = reinterpret_cast<HHOOK>(jxui::S().nextHook);
    jxui::S().nextHook += 4;
  }
  auto q = jxui::CurrentQueue();
  std::lock_guard<std::mutex> g(q->m);
  q->hooks.push_back(jxui::Hook{h, idHook, proc});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> g(jxui::g_queuesMu);
  for (auto& weak : jxui::AllQueues())
    if (auto q = weak.lock()) {
      std::lock_guard<std::mutex> g2(q->m);
      auto it = std::find_if(q->hooks.begin(), q->hooks.end(), [&](const jxui::Hook& h) { return h.handle == hook; });
      if (it != q->hooks.end()) {
        q->hooks.erase(it);
        return TRUE;
      }
    }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}

// Each hook is called in turn by the window system itself; the next-hook call
// therefore has nothing left to do.
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }

SHORT GetKeyState(int vk) {
  auto q = jxui::CurrentQueue();
  std::lock_guard<std::mutex> g(q->m);
  BYTE k = q->keys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  auto lock = jxui::LockState();
  return static_cast<SHORT>((jxui::S().asyncKeys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  auto q = jxui::CurrentQueue();
  std::lock_guard<std::mutex> g(q->m);
  std::copy_n(q->keys, 256, state);
  return TRUE;
}

void JxUseManualClock(bool manual) {
  if (manual) jxui::g_manualNow = jxui::RealNowMs();
  jxui::g_manualClock = manual;
}

void JxAdvanceClock(uint32_t ms) {
  jxui::g_manualNow += ms;
  std::vector<std::shared_ptr<jxui::ThreadQueue>> qs;
  {
    std::lock_guard<std::mutex> g(jxui::g_queuesMu);
    for (auto& weak : jxui::AllQueues())
      if (auto q = weak.lock()) qs.push_back(q);
  }
  for (auto& q : qs) jxui::WakeQueue(*q);
}

uint64_t JxClockNow() { return jxui::NowMs(); }

namespace jxui {

void ArmHover(HWND hwnd, DWORD ms) {
  std::shared_ptr<ThreadQueue> q;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w || !w->queue) return;
    w->trackHover = true;
    w->hoverTime = ms;
    q = w->queue;
  }
  {
    std::lock_guard<std::mutex> g(q->m);
    q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                   [&](const Timer& t) { return t.hover && t.hwnd == hwnd; }),
                    q->timers.end());
    q->timers.push_back(Timer{hwnd, 0, ms, nullptr, NowMs() + ms, true});
  }
  WakeQueue(*q);
}

void CancelHover(HWND hwnd) {
  std::shared_ptr<ThreadQueue> q;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w || !w->queue) return;
    w->trackHover = false;
    q = w->queue;
  }
  std::lock_guard<std::mutex> g(q->m);
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                 [&](const Timer& t) { return t.hover && t.hwnd == hwnd; }),
                  q->timers.end());
}

}  // namespace jxui

namespace jxui {
namespace {

// A thread that ends takes its windows with it; no message can reach them any
// more, so they go without any.
void DropThreadWindows(ThreadQueue* q) {
  std::vector<HWND> tops;
  {
    auto lock = LockState();
    auto& s = S();
    std::vector<HWND> gone;
    for (auto& [key, w] : s.windows)
      if (w->queue.get() == q) gone.push_back(w->hwnd);
    for (HWND h : gone) {
      Window* w = Find(h);
      if (!w) continue;
      if (IsTopLevel(w)) tops.push_back(h);
      if (Window* parent = Find(w->parent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
      }
    }
    for (HWND h : gone) {
      Window* w = Find(h);
      if (!w) continue;
      w->cls->windowCount--;
      if (s.active == h) s.active = nullptr;
      if (s.focus == h) s.focus = nullptr;
      if (s.capture == h) s.capture = nullptr;
      s.windows.erase(reinterpret_cast<uintptr_t>(h));
    }
    for (auto& [key, other] : s.windows)
      if (std::find(gone.begin(), gone.end(), other->owner) != gone.end()) other->owner = nullptr;
  }
  JxPresenter* p = JxCurrentPresenter();
  if (p && !p->OwnsThread(std::this_thread::get_id()))
    for (HWND h : tops) NotifyPresenter(h, kPresDestroy);
}

}  // namespace
}  // namespace jxui
