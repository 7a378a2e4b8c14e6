#include "video/bitmaps/dib/DrawCapabilities.h"

#include <mutex>

#include "platform/gdi/Gdi.h"

namespace {
// Creation and the last release happen under one lock, so that a CDIB made
// on one thread never takes a record that another thread is deleting.
std::mutex& CapabilitiesMutex() {
  static std::mutex m;
  return m;
}
CSystemDrawCapabilities* g_pSystemDrawCapabilities = nullptr;
}  // namespace

long CSystemDrawCapabilities::AddRef() {
  const long count = ++m_RefCount;
  if (count == 1) Load();
  return count;
}

long CSystemDrawCapabilities::Release() {
  const long count = --m_RefCount;
  if (count == 0) delete this;
  return count;
}

int CSystemDrawCapabilities::Load() {
  // The platform's GDI carries both functions itself, so the lookup always
  // finds them.
  m_pTransparentBlt = reinterpret_cast<const void*>(&::TransparentBlt);
  m_pAlphaBlend = reinterpret_cast<const void*>(&::AlphaBlend);
  return 1;
}

CSystemDrawCapabilities* GetSharedDrawCapabilities() {
  std::lock_guard<std::mutex> lock(CapabilitiesMutex());
  return g_pSystemDrawCapabilities;
}

CSystemDrawCapabilities* AcquireSystemDrawCapabilities() {
  std::lock_guard<std::mutex> lock(CapabilitiesMutex());
  if (!g_pSystemDrawCapabilities) g_pSystemDrawCapabilities = new CSystemDrawCapabilities;
  g_pSystemDrawCapabilities->AddRef();
  return g_pSystemDrawCapabilities;
}

void ReleaseSystemDrawCapabilities(CSystemDrawCapabilities* record) {
  if (!record) return;
  std::lock_guard<std::mutex> lock(CapabilitiesMutex());
  const bool shared = g_pSystemDrawCapabilities == record;
  if (record->Release() == 0 && shared) g_pSystemDrawCapabilities = nullptr;
}
