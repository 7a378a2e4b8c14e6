// The tree-list library's exports and its loading. The library is built into
// the program; "loading" it by its name hands out a module whose exports are
// found by name, so the program keeps the loader's failure paths.
#include "outside/jxtlc/JXTreeList.h"
#include "outside/jxtlc/JXTreeListCtrl.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_mu;
bool g_available = true;
std::string g_missingExport;
std::atomic<int> g_loaded{0};
int g_module = 0;  // its address is the module handle

bool SameNameNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

}  // namespace

extern "C" CJXTreeListBase* CreateJXTreeListCtrl(HWND parent, const int* rect4, int, int) {
  if (!rect4) return nullptr;
  auto* control = new JXTreeListCtrl;
  if (!control->Create(parent, RECT{rect4[0], rect4[1], rect4[2], rect4[3]})) {
    delete control;
    return nullptr;
  }
  return control;
}

extern "C" void DestroyJXTreeListCtrl(CJXTreeListBase* control) { delete control; }

HJXTLCMODULE JXTLCLoadLibrary(const char* name) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (!g_available || !name || !SameNameNoCase(name, "JXTLC.Dll")) return nullptr;
  ++g_loaded;
  return &g_module;
}

void* JXTLCGetProcAddress(HJXTLCMODULE module, const char* name) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (module != &g_module || !name || g_missingExport == name) return nullptr;
  if (std::strcmp(name, "CreateJXTreeListCtrl") == 0) return reinterpret_cast<void*>(&CreateJXTreeListCtrl);
  if (std::strcmp(name, "DestroyJXTreeListCtrl") == 0) return reinterpret_cast<void*>(&DestroyJXTreeListCtrl);
  return nullptr;
}

void JXTLCFreeLibrary(HJXTLCMODULE module) {
  if (module == &g_module) --g_loaded;
}

void JXTLCSetAvailable(bool library, const char* missingExport) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_available = library;
  g_missingExport = missingExport ? missingExport : "";
}

int JXTLCLoadCount() { return g_loaded.load(); }
