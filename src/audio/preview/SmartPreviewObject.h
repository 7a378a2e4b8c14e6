// The smart preview: a media file the user selects is not played bare but
// laid as temporary objects into the movie being edited (or into the hidden
// scratch arrangement "smart.prv") at a free place, and the arrangement is
// played from there. The temporary objects carry the preview flag and go
// again when the preview ends, another file is previewed or the user presses
// Backspace; on request the file is inserted for good at the same place.
#pragma once

#include <cstdint>
#include <mutex>

#include "audio/preview/SoundPoolInfo.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Object flags of the temporary objects (the model skips objects with this
// bit in ends, counts and overlaps) and of soundpool samples.
constexpr uint32_t PLE_SMART_PREVIEW = 0x2000000;
constexpr uint32_t PLE_SMART_PREVIEW_LAID = 0x2000040;
constexpr uint32_t PLE2_SOUNDPOOL_SAMPLE = 0x800;
// Program preview settings word: preview into the movie that plays.
constexpr uint32_t PREVIEW_SETTING_INTO_PLAYING_MOVIE = 0x80000;
// Program flags word: tempo adaption off, and the other import option variant.
constexpr uint32_t PROGRAM_FLAG_NO_TEMPO_ADAPTION = 0x800000;
constexpr uint32_t PROGRAM_FLAG_IMPORT_VARIANT = 0x10000000;
// A project marked for closing.
constexpr uint32_t PS_MARKED_FOR_CLOSE = 0x400;
// The scratch arrangement.
constexpr const char* kSmartPrvFileName = "smart.prv";

class CSmartPreviewObject : public CCDSoundPoolInfo {
 public:
  CSmartPreviewObject();
  ~CSmartPreviewObject() override;

  void SetPreviewMediaProject(ProjektInfo* project);
  void Reset();
  bool Prepare(ProjektInfo* target, const char* path, bool soundPool, bool replace);
  PlayListEntry* Start(bool preview);
  PlayListEntry* Restart();
  PlayListEntry* PreviewFile(const char* path, bool soundPool);
  bool OnKey(UINT key, WPARAM, LPARAM);
  void FindInsertPosition(int32_t* position, SampleInfo** track, ProjektInfo* target, const char* path);
  PlayListEntry* InsertMediaProjectObjects(ProjektInfo* media, ProjektInfo* target, SampleInfo* track, int32_t position,
                                           COLORREF colour1, COLORREF colour2, int32_t flag);
  PlayListEntry* MoveArrangementObjects(COLORREF colour1, COLORREF colour2);

  std::recursive_mutex m_Lock;
  char m_PreviewPath[260] = {};
  PlayListEntry* m_PreviewObject = nullptr;
  ProjektInfo* m_PreviewProject = nullptr;
  int32_t m_FileType = 0;
  ProjektInfo* m_TargetProject = nullptr;
  SampleInfo* m_TargetTrack = nullptr;
  int32_t m_InsertPosition = 0;
  bool m_Pending = false;
  bool m_ColourToggle = true;
  bool m_IsSoundPoolFile = false;
  bool m_PlaybackRunning = false;
  bool m_StartedPlayback = false;

 private:
  void ChooseColours(COLORREF* colour1, COLORREF* colour2);
  PlayListEntry* InsertForGood();
  void PlayPrepared(PlayListEntry* first);
};

// The process-wide instance, or null before first use.
CSmartPreviewObject* GetSmartPreviewObject();
CSmartPreviewObject* GetOrCreateSmartPreviewObject();
void DeleteSmartPreviewObject();

bool IsSmartPreviewModeActive();
ProjektInfo* GetSmartPreviewTargetProject();
bool IsSmartPrvProject(const ProjektInfo* project);
ProjektInfo* FindSmartPrvProject();
ProjektInfo* GetOrCreateSmartPrvProject();
ProjektInfo* CopyProjectDisplaySettingsToSmartPrv(ProjektInfo* project);
// Playback started (true) or stopped; the instance when running, else
// whether preview objects were removed.
bool SetSmartPreviewPlaybackState(bool running);
bool HandleSmartPreviewKey(UINT key, WPARAM, LPARAM);
bool RemoveSmartPreviewObjects();
bool RemovePreviewObjects(ProjektInfo* redraw, SampleInfo* keep);
bool IsSmartPreviewSourceProject(ProjektInfo* media);
void PrepareMediaProjectForPreview(ProjektInfo* media);
ProjektInfo* LoadProjectForPreview(const char* path, ProjektInfo* parent, uint32_t flags);
// Closes the projects marked for closing that do not play now.
void CloseProjektsMarkedForClose();
