// One recording as the capture engine, the video recorder and the DV
// recording describe it: planned times, the file names, the capture flags,
// the free disk space at its start, and the physical files written with the
// scene markers found in each.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

JX_DEFINE_GUID(IID_IJXRecordItem, 0xB79C8B6C, 0x394A, 0x47A1, 0xA7, 0x77, 0xF4, 0x61, 0xAE, 0xAF, 0x1E, 0xB5);

// State flags of a record item.
constexpr DWORD kRecordItemStarted = 4;
constexpr DWORD kRecordItemFinished = 8;

struct RecordItemBaseInfo {
  double* rib_Start;     // planned start in seconds (heap-held), or null
  LONG_PTR rib_End;      // planned end (a double*), null; or a still's length in samples
  DWORD rib_StateFlags;  // kRecordItemStarted, kRecordItemFinished
  char rib_FileName[260];
  char rib_SoundFileName[260];
  DWORD rib_CaptureFlags;
  DWORD rib_FreeDiskLow;
  DWORD rib_FreeDiskHigh;
  char rib_Text[256];
  // A tape recording's first and last tape position (as the camcorder's
  // ATN reads), and the second flag word.
  DWORD rib_TapeStart;
  DWORD rib_TapeStop;
  DWORD rib_SecondFlags;
};

// A scene notice of a capture (48 bytes): the time from the start of the
// recording in milliseconds at byte 32 and the kind at byte 40 (0 a scene
// change, 8 the end of the current recording file); the other words are
// carried along unchanged.
constexpr DWORD kSceneNoticeScene = 0;
constexpr DWORD kSceneNoticeFileEnd = 8;
struct SceneMarkerInfo {
  DWORD smi_Words[8];
  int64_t smi_TimeMs;
  DWORD smi_Kind;
  DWORD smi_Reserved;
};
static_assert(sizeof(SceneMarkerInfo) == 48);
// The notice of a scene the recording date tells (no guess: the tape was
// stopped there): the colour differences of a certain cut in words 0, 2
// and 4, the references 0.
inline SceneMarkerInfo RecordingDateScene(int64_t timeMs) {
  SceneMarkerInfo notice{};
  notice.smi_Words[0] = notice.smi_Words[2] = notice.smi_Words[4] = 255;
  notice.smi_TimeMs = timeMs;
  notice.smi_Kind = kSceneNoticeScene;
  return notice;
}

class CPhysFile {
 public:
  CPhysFile(const char* path, DWORD value) : m_nValue(value), m_strPath(path ? path : "") {}
  DWORD Value() const { return m_nValue; }
  const std::string& Path() const { return m_strPath; }
  std::list<std::unique_ptr<SceneMarkerInfo>>& Markers() { return m_Markers; }

 private:
  DWORD m_nValue;
  std::string m_strPath;
  std::list<std::unique_ptr<SceneMarkerInfo>> m_Markers;
};

struct IJXRecordItem : IUnknown {
  virtual HRESULT GetBaseInfo(RecordItemBaseInfo* info) = 0;
  // *info must be null on entry; receives the item's own record.
  virtual HRESULT GetBaseInfoPointer(RecordItemBaseInfo** info) = 0;
  virtual HRESULT MarkStarted() = 0;
  // Inserts a part at the head of the list.
  virtual HRESULT AddPart(const char* path, DWORD value) = 0;
  virtual HRESULT ClearParts() = 0;
  virtual HRESULT MarkFinished() = 0;
};

class RecordItem : public IJXRecordItem, public RecordItemBaseInfo {
 public:
  // The count starts at 0: the creator takes the first reference.
  RecordItem();
  ~RecordItem() override;
  RecordItem(const RecordItem&) = delete;
  RecordItem& operator=(const RecordItem&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetBaseInfo(RecordItemBaseInfo* info) override;
  HRESULT GetBaseInfoPointer(RecordItemBaseInfo** info) override;
  HRESULT MarkStarted() override;
  HRESULT AddPart(const char* path, DWORD value) override;
  HRESULT ClearParts() override;
  HRESULT MarkFinished() override;

  const std::list<std::unique_ptr<CPhysFile>>& Files() const { return m_Parts; }

 private:
  std::atomic<LONG> m_lRefCount{0};
  std::list<std::unique_ptr<CPhysFile>> m_Parts;
};
