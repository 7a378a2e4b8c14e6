// The DV smart copier: for each frame of a DV export with smart rendering it
// decides whether the frame can be taken unchanged from a DV source file or
// must be rendered.
//   mode 1, copy: an unchanged frame is read compressed from its source into
//   the one frame sample, which the engine hands to the module's
//   WriteCompressed; the result is one complete DV file.
//   mode 2, references: unchanged frames are not written; the copier lists
//   the stretches of the source files and of the rendered file (which holds
//   only the rendered frames) that make the movie, with the movie's sound in
//   a separate file, for the play-out to the camcorder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/dv/DvExport.h"
#include "export/dv/SourceVideoStream.h"

struct PlayListEntry;
struct ProjektInfo;

constexpr int kSmartCopierCopy = 1;
constexpr int kSmartCopierReferences = 2;

// Decision word of ProcessFrame: bit 0x2, the engine decides (0x4 copy,
// 0x8 render); otherwise the copier decides.
constexpr DWORD SMART_DECIDED = 0x2;
constexpr DWORD SMART_COPY = 0x4;
constexpr DWORD SMART_RENDER = 0x8;

// The default DV file of a norm ("Default/default.avi", "Default/defNTSC.avi"
// of the program folder), whose first frame gives the copier its frame size.
std::string SmartCopierDefaultFile(bool ntsc);
// Tests put in another folder for the default files (empty: the program
// folder's); returns the one before.
std::string SetSmartCopierDefaultFolder(const char* folder);

class CSmartCopier : public IJXVideoExportList {
 public:
  // The frame description follows the module's norm (NTSC or PAL), sized
  // after the norm's default DV file; without that file no frame is copied.
  explicit CSmartCopier(IJXVideoExport* module);
  virtual ~CSmartCopier();
  CSmartCopier(const CSmartCopier&) = delete;
  CSmartCopier& operator=(const CSmartCopier&) = delete;

  // Both names are required and the duration must not be 0; 1 or 0.
  int Setup(int mode, double frameMs, const char* target, const char* soundFile);
  // The next target file of the export: the rendered stretch restarts at 0.
  int SetTargetFile(const char* name);
  // The core: a negative code on failure; mode 1: 0 when `sample` holds the
  // frame copied, 1 when the frame is to be rendered; mode 2: 0.
  HRESULT ProcessFrame(ProjektInfo* movie, PlayListEntry* object, int64_t position, int64_t segmentEnd,
                       DvFrameSample** sample, DWORD decision);
  // Mode 2: closes the open stretch into the list; 1.
  int FlushSegment(ProjektInfo* movie);
  // The frame-buffer description for the module's SetReferenceSource; 1, or
  // 0 without frame access.
  int GetReferenceSource(void** out);

  // Kind 0: the sound file (only its name and the sound flag are set in the
  // caller's record); kind 1: the stretches.
  HRESULT GetCount(DWORD kind, DWORD* count) override;
  HRESULT GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) override;

  int GetMode() const { return m_mode; }
  // The one object of a picture kind that covers the position (the last
  // one found), with the number of such objects; null for none, a null
  // movie or a media project.
  static PlayListEntry* FindSingleVideoObjectAt(ProjektInfo* movie, int64_t position, int* count);

 private:
  int ReadCompressedFrame(ProjektInfo* movie, int64_t position, DvFrameSample** out);
  void AppendRecord(ProjektInfo* movie);
  struct Reader;

  std::unique_ptr<Reader> m_reader;
  bool m_access = false;
  DvFrameBufferInfo m_description{};
  std::vector<BYTE> m_frame;
  DvFrameSample m_sample{};
  int m_mode = 0;
  PlayListEntry* m_current = nullptr;
  PlayListEntry* m_previous = nullptr;
  int m_previousKind = -1;  // 1 copied, 0 rendered
  int64_t m_segmentStart = -1;
  int64_t m_segmentEnd = 0;
  double m_renderedStart = 0, m_renderedEnd = 0;
  double m_frameMs = 0;
  std::string m_target;
  std::string m_soundFile;
  std::vector<SourceVideoStream> m_list;
};

// Before a DV export with references (engine option 0x80000) whose movie may
// not fit one file: 0 go on, 1 output without a single file, VID_E_EXP_USER_CANCEL
// abort; E_FAIL without a path or without the option. An answer given with
// "don't show again" ticked stands under "Hidden Dialogs" /
// "SPLIT_DV_AND_REFERENCES" instead of the question.
HRESULT AskSplitDvAndReferences(ULONGLONG options, double seconds, const char* target);
