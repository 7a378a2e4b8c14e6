// The scoped lock object and the counted enter/leave pair of the program's
// shared critical sections.
#pragma once

#include "platform/win/CriticalSection.h"

// Holds a critical section for the life of a scope.
class CAutoCriticalSection {
 public:
  explicit CAutoCriticalSection(LPCRITICAL_SECTION section = nullptr, BOOL enter = 1);
  virtual ~CAutoCriticalSection();
  CAutoCriticalSection(const CAutoCriticalSection&) = delete;
  CAutoCriticalSection& operator=(const CAutoCriticalSection&) = delete;

  // Leaves the section it holds, takes the new one and enters it when asked.
  void Attach(LPCRITICAL_SECTION section, BOOL enter = 1);
  void Enter();
  void Leave();
  bool IsHeld() const { return m_Held; }

 private:
  LPCRITICAL_SECTION m_Section = nullptr;
  bool m_Held = false;
};

// Enter and leave one of the shared critical sections (the audio playback
// lock among them), naming the caller's place.
void EnterCriticalSectionCounted(LPCRITICAL_SECTION section, const char* sourceFile, long line, int flag);
void LeaveCriticalSectionCounted(LPCRITICAL_SECTION section, const char* sourceFile, long line);
