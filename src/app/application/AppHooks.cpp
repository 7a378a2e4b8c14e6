/*
 * Keeps one process-wide map from name to callback. Setting a hook hands back the one it replaces,
 * so a caller can restore it later; setting an empty hook just removes the entry.
 */
#include "app/application/AppHooks.h"

#include "core/log/Logger.h"

#include <map>
#include <string>

namespace {

std::map<std::string, AppHook>& Hooks() {
  // Never deleted, so hooks stay reachable while other statics are destroyed at exit.
  static auto* hooks = new std::map<std::string, AppHook>;
  return *hooks;
}

}  // namespace

AppHook SetAppHook(const char* name, AppHook hook) {
  if (!name) return {};
  AppHook before;
  auto found = Hooks().find(name);
  if (found != Hooks().end()) {
    before = std::move(found->second);
    Hooks().erase(found);
  }
  if (hook) Hooks()[name] = std::move(hook);
  return before;
}

intptr_t CallAppHook(const char* name, intptr_t argument, intptr_t missing) {
  auto found = Hooks().find(name ? name : "");
  if (found == Hooks().end()) {
    LogPrintf(1, "%s: not there", name ? name : "");
    return missing;
  }
  // A copy: the hook may replace itself.
  AppHook hook = found->second;
  return hook(argument);
}

bool HasAppHook(const char* name) { return name && Hooks().count(name) != 0; }

void ClearAppHooks() { Hooks().clear(); }
