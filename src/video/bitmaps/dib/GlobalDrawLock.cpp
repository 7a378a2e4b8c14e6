/*
 * Lock numbers start at 1, hence the index; constinit binds the reference before any dynamic
 * initialiser runs.
 */
#include "video/bitmaps/dib/GlobalDrawLock.h"

#include "core/system/ProgramLocks.h"

constinit CRITICAL_SECTION& GlobalDrawLock = ProgramLocks[kLockDrawing - 1].m_section;
