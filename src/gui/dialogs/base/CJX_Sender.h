// The source of one broadcast, passed first to every event: the broadcasting
// object and its dialog control id (0 for dialogs and the designer). Lives on
// the broadcaster's stack for one broadcast.
#pragma once

class CJX_Sender {
 public:
  CJX_Sender(void* source, int controlId) : m_pSource(source), m_nControlId(controlId) {}
  virtual ~CJX_Sender() = default;

  void* GetSource() const { return m_pSource; }
  int GetControlId() const { return m_nControlId; }
  // True when the sender is the given object (compared as the broadcaster
  // passed itself, so pass the same static type).
  template <class T>
  bool IsFrom(const T* object) const {
    return m_pSource == static_cast<const void*>(object);
  }

  void* m_pSource;
  int m_nControlId;
};
