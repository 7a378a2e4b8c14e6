// The settings a video mode kind keeps per usage (capture preview or
// playback) across runs: deinterlace mode and flags, connection subtype, the
// cached capability word and the property flags. They live in the program's
// table of text keys (ProgramSettings.VideoModeSettings), which is read from
// and written to the profile section "VideoOptiMode".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "monitor/videomode/VideoModeKinds.h"

struct VideoModeGuidLess {
  bool operator()(REFGUID a, REFGUID b) const;
};
// Deinterlace mode to its display name.
using DeinterlaceModeNames = std::map<GUID, std::string, VideoModeGuidLess>;

class CJxVideoModeSettings {
 public:
  CJxVideoModeSettings() = default;
  // Loads (kind, usage) and writes the values back when destroyed.
  CJxVideoModeSettings(LONG kind, LONG usage);
  virtual ~CJxVideoModeSettings();

  void Set(LONG kind, LONG usage, bool save);
  LONG GetKind() const { return m_nKind; }
  LONG GetUsage() const { return m_nUsage; }
  DWORD GetDeinterlaceFlags() const { return m_dwDeinterlaceFlags; }
  void SetDeinterlaceFlags(DWORD flags) { m_dwDeinterlaceFlags = flags; }
  GUID GetDeinterlaceMode() const { return m_guidDeinterlaceMode; }
  void SetDeinterlaceMode(REFGUID mode) { m_guidDeinterlaceMode = mode; }
  // Asks the kind for its first subtype when none is stored.
  GUID GetConnectionSubtype();
  void SetConnectionSubtype(REFGUID subtype) { m_guidConnectionSubtype = subtype; }
  // Asks an available kind for its caps while none are known.
  DWORD GetCaps();
  DWORD GetPropertyFlags() const { return m_dwPropertyFlags; }
  void SetPropertyFlags(DWORD flags) { m_dwPropertyFlags = flags & 0xFFFFF; }
  bool Equals(const CJxVideoModeSettings& other) const;
  bool IsLoaded() const { return m_bLoaded; }
  // The deinterlace modes the object's kind offers ("Unknown" for a mode
  // the kind cannot name).
  void ListDeinterlaceModes(DeinterlaceModeNames* names) const;
  // Writes the values into the program's table now.
  void Save();

 private:
  void Load();
  LONG m_nKind = -1;
  LONG m_nUsage = 0;
  bool m_bLoaded = false;
  bool m_bSave = false;
  DWORD m_dwDeinterlaceFlags = 0;
  GUID m_guidDeinterlaceMode = GUID_NULL;
  GUID m_guidConnectionSubtype = GUID_NULL;
  DWORD m_dwCaps = 0;
  DWORD m_dwPropertyFlags = 0;
};

// The kinds whose caps share a bit with the mask (2 capture, 4 playback).
void ListVideoModeKinds(std::vector<VideoModeKindInfo>* kinds, DWORD usageMask);
inline void ListCaptureVideoModeKinds(std::vector<VideoModeKindInfo>* kinds) { ListVideoModeKinds(kinds, 2); }
inline void ListPlaybackVideoModeKinds(std::vector<VideoModeKindInfo>* kinds) { ListVideoModeKinds(kinds, 4); }
const char* GetVideoModeKindName(LONG kind);
// The table: defaults first, then the profile section replaces them; at exit
// the non-empty values go back to the section.
void PutDefaultVideoModeSettings(std::map<std::string, std::string>* table);
void ReadVideoModeSettings(std::map<std::string, std::string>* table);
void WriteVideoModeSettings(const std::map<std::string, std::string>& table);
