// Opening a document, a folder or a web address with the desktop's own
// program for it. The target is handed over as one argument of an argument
// vector (never through a shell), so nothing in it is ever run as a command.
// Only web and mail addresses (http, https, mailto) and existing local paths
// are opened; anything else is refused.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

// Results below 33 are failures.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
constexpr INT_PTR kShellExecuteDone = 42;

// `operation` null or "open"; `parameters` must be empty: programs are not
// started this way. A relative path is taken in `directory`. The opener is
// started and not waited for.
HINSTANCE ShellExecute(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
#define ShellExecuteA ShellExecute

// The program that opens targets ("xdg-open", searched on PATH; null or
// empty puts it back); tests name another. The name is copied. Returns the
// one before.
std::string JxSetShellOpener(const char* program);
