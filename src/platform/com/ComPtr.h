// An owning interface pointer: holds one reference and releases it when it
// goes. Out-parameters write into it through Receive() (which drops what it
// held first).
#pragma once

#include "platform/com/Unknown.h"

#include <utility>

template <class T>
class JxComPtr {
 public:
  JxComPtr() = default;
  JxComPtr(std::nullptr_t) {}
  // Takes a new reference on p.
  explicit JxComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  JxComPtr(const JxComPtr& other) : JxComPtr(other.p_) {}
  JxComPtr(JxComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ~JxComPtr() { Release(); }

  JxComPtr& operator=(const JxComPtr& other) {
    JxComPtr copy(other);
    Swap(copy);
    return *this;
  }
  JxComPtr& operator=(JxComPtr&& other) noexcept {
    JxComPtr moved(std::move(other));
    Swap(moved);
    return *this;
  }
  JxComPtr& operator=(std::nullptr_t) {
    Release();
    return *this;
  }

  // Adopts a reference the caller already owns.
  void Attach(T* p) {
    Release();
    p_ = p;
  }
  // Gives up the reference without releasing it.
  T* Detach() { return std::exchange(p_, nullptr); }
  void Release() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }

  // For functions that return an interface through T** or void**.
  T** Receive() {
    Release();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  // Asks the held object for another interface.
  template <class U>
  HRESULT QueryInterface(REFIID riid, JxComPtr<U>* out) const {
    if (!out) return E_POINTER;
    if (!p_) {
      out->Release();
      return E_POINTER;
    }
    return p_->QueryInterface(riid, out->ReceiveVoid());
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Swap(JxComPtr& other) noexcept { std::swap(p_, other.p_); }

 private:
  T* p_ = nullptr;
};
