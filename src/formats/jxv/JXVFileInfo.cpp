/*
 * Stores one file's frames and counts them by kind in atomic counters, so another thread can ask
 * for the numbers without touching the growing list.
 */
#include "formats/jxv/JXVFileInfo.h"

CJXVFileInfo::CJXVFileInfo() { InitJxvSettingsRecord(&m_settings); }

ULONGLONG CJXVFileInfo::FrameTableSize() const {
  if (!m_hasFrameTable) return 0;
  return jxv::kChunkHeaderBytes + 8 + kJxvFrameEntryBytes * static_cast<ULONGLONG>(m_frameCount.load());
}

void CJXVFileInfo::AddFrame(const JxvFrameEntry& entry) {
  m_frames.push_back(entry);
  ++m_frameCount;
  // Other kinds raise only the total, which FrameTableSize uses.
  if (entry.fe_Kind == JXV_FRAME_VIDEO)
    ++m_videoCount;
  else if (entry.fe_Kind == JXV_FRAME_AUDIO)
    ++m_audioCount;
}

void CJXVFileInfo::Reset() {
  InitJxvSettingsRecord(&m_settings);
  m_frames.clear();
  m_frameCount = 0;
  m_videoCount = 0;
  m_audioCount = 0;
  m_hasFrameTable = false;
}
