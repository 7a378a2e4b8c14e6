// Registration points of the start-up and the shut-down: the steps that call
// into subsystems which are not built yet go through a hook of the name the
// step calls. A subsystem (or a test) registers its function under that name;
// a step whose hook is missing logs "<name>: not there" and takes the answer
// the program has without that subsystem.
#pragma once

#include <cstdint>
#include <functional>

// A hook answers an integer (what the step needs: a flag, a count, a result).
using AppHook = std::function<intptr_t(intptr_t argument)>;

// Registers (or with an empty hook removes) the hook of a name; returns the
// one before. User-interface thread only.
AppHook SetAppHook(const char* name, AppHook hook);
// The hook's answer, or `missing` (after the "not there" log line) without one.
intptr_t CallAppHook(const char* name, intptr_t argument = 0, intptr_t missing = 0);
bool HasAppHook(const char* name);
// Removes every hook (between tests).
void ClearAppHooks();
