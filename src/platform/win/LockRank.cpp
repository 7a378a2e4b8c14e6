/*
 * Records the ranked locks of a thread in a fixed thread-local stack and compares a new blocking
 * take with the highest rank in it. The check runs before the mutex is taken, so a wrong order is
 * reported even when no deadlock happens. Taking and leaving then keep the stack in step, with no
 * locking of their own because a thread touches its own entries. Without the build option the same
 * functions are empty.
 */
#include "platform/win/LockRank.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<LockOrderFaultHook> g_faultHook{nullptr};

#ifdef JX_LOCK_ORDER_CHECK
// One held lock; a re-entry counts on its entry. The stack is plain data, so
// it stays usable while a thread's destructors run.
struct LrHeld {
  const void* lock;
  const char* name;
  LockRank rank;
  int count;
};
constexpr int kLrMaxHeld = 32;
thread_local LrHeld t_held[kLrMaxHeld];
thread_local int t_depth = 0;
thread_local int t_lost = 0;  // takes past the stack's room, not recorded

int LrFind(const void* lock) {
  for (int i = t_depth - 1; i >= 0; --i)
    if (t_held[i].lock == lock) return i;
  return -1;
}

// The newest entry need not be the highest, since a successful try may add a lower rank on top, so
// the whole stack is scanned.
int LrHighest() {
  int best = -1;
  for (int i = 0; i < t_depth; ++i)
    if (best < 0 || t_held[i].rank > t_held[best].rank) best = i;
  return best;
}

const char* LrName(const char* name) { return name ? name : "(unnamed lock)"; }
#endif

}  // namespace

bool LockOrderCheckBuilt() {
#ifdef JX_LOCK_ORDER_CHECK
  return true;
#else
  return false;
#endif
}

#ifdef JX_LOCK_ORDER_CHECK

void LockOrderWillTake(const void* lock, LockRank rank, const char* name) {
  if (rank == LockRank::None || LrFind(lock) >= 0) return;
  const int top = LrHighest();
  // Equal ranks pass: holding Engine (30), a take of Reader (70) is fine and one of VideoClock
  // (20) is a fault.
  if (top < 0 || t_held[top].rank <= rank) return;
  const LrHeld& held = t_held[top];
  if (LockOrderFaultHook hook = g_faultHook.load()) {
    hook(LrName(held.name), held.rank, LrName(name), rank);
    return;
  }
  std::fprintf(stderr, "lock order: \"%s\" (rank %d) taken while holding \"%s\" (rank %d)\n", LrName(name),
               static_cast<int>(rank), LrName(held.name), static_cast<int>(held.rank));
  std::fflush(stderr);
  std::abort();
}

void LockOrderTaken(const void* lock, LockRank rank, const char* name) {
  if (rank == LockRank::None) return;
  const int at = LrFind(lock);
  if (at >= 0) {
    ++t_held[at].count;
  } else if (t_depth < kLrMaxHeld) {
    t_held[t_depth++] = LrHeld{lock, name, rank, 1};
  } else {
    ++t_lost;
  }
}

void LockOrderLeft(const void* lock) {
  const int at = LrFind(lock);
  if (at < 0) {
    if (t_lost > 0) --t_lost;
    return;
  }
  if (--t_held[at].count > 0) return;
  // Locks may be released in another order than taken, so the gap is closed and the rest keep
  // their order.
  for (int i = at; i + 1 < t_depth; ++i) t_held[i] = t_held[i + 1];
  --t_depth;
}

LockRank LockOrderHighestHeld() {
  const int top = LrHighest();
  return top < 0 ? LockRank::None : t_held[top].rank;
}

#else

void LockOrderWillTake(const void*, LockRank, const char*) {}
void LockOrderTaken(const void*, LockRank, const char*) {}
void LockOrderLeft(const void*) {}
LockRank LockOrderHighestHeld() { return LockRank::None; }

#endif

LockOrderFaultHook SetLockOrderFaultHook(LockOrderFaultHook hook) { return g_faultHook.exchange(hook); }
