/*
 * Wraps critical sections in a scoped object and in two plain functions that skip a null section.
 * The object enters its section at most once, and m_Held makes repeated Enter and Leave calls
 * harmless.
 */
#include "core/log/Locks.h"

CAutoCriticalSection::CAutoCriticalSection(LPCRITICAL_SECTION section, BOOL enter) : m_Section(section) {
  if (enter == 1) Enter();
}

CAutoCriticalSection::~CAutoCriticalSection() { Leave(); }

void CAutoCriticalSection::Attach(LPCRITICAL_SECTION section, BOOL enter) {
  // The old section must be left before m_Section changes, because Leave releases whatever
  // m_Section points to.
  Leave();
  m_Section = section;
  if (enter == 1) Enter();
}

void CAutoCriticalSection::Enter() {
  if (!m_Section || m_Held) return;
  EnterCriticalSection(m_Section);
  m_Held = true;
}

void CAutoCriticalSection::Leave() {
  if (!m_Held) return;
  m_Held = false;
  LeaveCriticalSection(m_Section);
}

// The source position is for diagnostics only.
void EnterCriticalSectionCounted(LPCRITICAL_SECTION section, const char*, long, int) {
  if (section) EnterCriticalSection(section);
}

void LeaveCriticalSectionCounted(LPCRITICAL_SECTION section, const char*, long) {
  if (section) LeaveCriticalSection(section);
}
