// What the system's drawing offers beyond plain blits: a transparent blit and
// an alpha blend. One record per process, shared by every CDIB (each holds a
// reference); it is made with the first CDIB and goes with the last.
#pragma once

#include <atomic>

class CSystemDrawCapabilities {
 public:
  CSystemDrawCapabilities() = default;
  virtual ~CSystemDrawCapabilities() = default;
  CSystemDrawCapabilities(const CSystemDrawCapabilities&) = delete;
  CSystemDrawCapabilities& operator=(const CSystemDrawCapabilities&) = delete;

  // The new count; the first reference looks the functions up.
  virtual long AddRef();
  // The new count; at 0 the record deletes itself (the caller clears its
  // pointer and the shared one).
  virtual long Release();
  // Looks both functions up; nonzero when the drawing library was there.
  virtual int Load();
  virtual bool HasTransparentBlt() const { return m_pTransparentBlt != nullptr; }
  virtual bool HasAlphaBlend() const { return m_pAlphaBlend != nullptr; }

  long GetRefCount() const { return m_RefCount.load(); }

 private:
  std::atomic<long> m_RefCount{0};
  const void* m_pAlphaBlend = nullptr;
  const void* m_pTransparentBlt = nullptr;
};

// The shared record while any CDIB holds it, else null.
CSystemDrawCapabilities* GetSharedDrawCapabilities();
// For the CDIB constructors and destructor: take and drop a reference on the
// shared record (made on first use, cleared with its last reference).
CSystemDrawCapabilities* AcquireSystemDrawCapabilities();
void ReleaseSystemDrawCapabilities(CSystemDrawCapabilities* record);
