/*
 * Keeps one process-wide listener in an atomic, so it can be swapped during a notice; a notice
 * that has already loaded the old one still calls it.
 */
#include "model/records/SaveCommandNotice.h"

#include <atomic>

namespace {

std::atomic<SaveCommandListener> g_listener{nullptr};

}  // namespace

SaveCommandListener SetSaveCommandListener(SaveCommandListener listener) { return g_listener.exchange(listener); }

void NotifySaveCommand(int32_t result, uint32_t commandId) {
  if (commandId != 34852 && commandId != 34853) return;
  if (SaveCommandListener listener = g_listener.load()) listener(result, commandId);
}
