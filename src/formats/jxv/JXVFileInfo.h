// What is known of one JXV file: its settings and its frame table. The writer
// keeps one for the file it has open; the reader makes one when it opens a
// file. The counts may be read on another thread while the writer adds
// frames (capture shows them during a recording).
#pragma once

#include "formats/jxv/JxvSettings.h"

#include <atomic>
#include <vector>

class CJXVFileInfo {
 public:
  CJXVFileInfo();
  CJXVFileInfo(const CJXVFileInfo&) = delete;
  CJXVFileInfo& operator=(const CJXVFileInfo&) = delete;

  const JxvSettingsRecord& GetSettings() const { return m_settings; }
  void SetSettings(const JxvSettingsRecord& settings) { m_settings = settings; }

  // Whether the file has a frame table (a file whose writing ended has one;
  // the file that is being written has one in memory).
  bool HasFrameTable() const { return m_hasFrameTable; }

  // Frames in the frame table: -1 without a frame table.
  LONGLONG NumVideoFrames() const { return m_hasFrameTable ? static_cast<LONGLONG>(m_videoCount.load()) : -1; }
  LONGLONG NumAudioFrames() const { return m_hasFrameTable ? static_cast<LONGLONG>(m_audioCount.load()) : -1; }

  // Bytes the frame table takes in the file (its chunk header, the entry
  // count and the entries); 0 without a frame table.
  ULONGLONG FrameTableSize() const;

  // The frames in file order, whether from the table or found by the reader.
  const std::vector<JxvFrameEntry>& GetFrames() const { return m_frames; }

  void AddFrame(const JxvFrameEntry& entry);
  void SetHasFrameTable(bool has) { m_hasFrameTable = has; }
  void Reset();

 private:
  JxvSettingsRecord m_settings;
  std::vector<JxvFrameEntry> m_frames;
  std::atomic<size_t> m_videoCount{0};
  std::atomic<size_t> m_audioCount{0};
  std::atomic<size_t> m_frameCount{0};
  std::atomic<bool> m_hasFrameTable{false};
};
