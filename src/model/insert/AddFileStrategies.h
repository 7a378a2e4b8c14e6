// Add-file strategies: how chosen or dropped files enter a movie depends on
// the insert mode (append, insert with ripple, overwrite, replace, fill a
// template). Each mode is a reference-counted strategy behind one interface;
// those that insert a ready block of material first load the files into a
// hidden clip movie, the virtual clip, and paste, move or swap its objects
// into the movie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/Unknown.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

JX_DEFINE_GUID(IID_IAddFileToArrangement, 0x357D3E4C, 0x5385, 0x483A, 0x91, 0xC5, 0x2F, 0x02, 0xF3, 0xA1, 0xB7, 0x5F);
JX_DEFINE_GUID(CLSID_AppendFileToArrangement, 0x1ED0414F, 0xC23F, 0x4522, 0x9D, 0x3E, 0xE3, 0x7E, 0x7C, 0x85, 0xAB,
               0x62);
JX_DEFINE_GUID(CLSID_InsertFileIntoArrangement, 0x24A557D7, 0xAE6A, 0x41DC, 0xB6, 0x95, 0x0B, 0x86, 0xB2, 0x03, 0x48,
               0x85);
JX_DEFINE_GUID(CLSID_VirtClipInsertSelection, 0x16A273A5, 0x627A, 0x4351, 0x86, 0xD2, 0xDC, 0x43, 0xCD, 0xB7, 0xD6,
               0x22);
JX_DEFINE_GUID(CLSID_VirtClipInsertTracks, 0x4BBC0BA2, 0x8697, 0x473D, 0xA0, 0x9E, 0xB1, 0x1A, 0xB9, 0xFB, 0xCD, 0x6E);
JX_DEFINE_GUID(CLSID_VirtClipInsertAllTracks, 0x50978C60, 0x370A, 0x4085, 0x97, 0x4E, 0x7A, 0xF5, 0xC7, 0x16, 0xFA,
               0x30);
JX_DEFINE_GUID(CLSID_AddFileReplace, 0x6A9488BD, 0xA07D, 0x467E, 0x82, 0x11, 0x59, 0x13, 0xFF, 0xEE, 0xA2, 0xD6);
JX_DEFINE_GUID(CLSID_VirtClipOverwrite, 0x45050617, 0x15B1, 0x4655, 0x83, 0xD5, 0x28, 0x36, 0x0E, 0xF7, 0x3E, 0xCC);
JX_DEFINE_GUID(CLSID_AddFileToTemplate, 0x3E0801A3, 0x1687, 0x4EB1, 0xB4, 0xBE, 0x54, 0x44, 0xC1, 0x45, 0x0A, 0x2A);

// A file with a source range (-1 each: the whole file).
struct AddFileRecord {
  std::string afr_Path;
  int32_t afr_Start = -1;
  int32_t afr_End = -1;
};
// A media project, optionally its separate sound, and a source range.
struct AddMediaItemRecord {
  ProjektInfo* ami_Media = nullptr;
  ProjektInfo* ami_Sound = nullptr;
  int32_t ami_Start = -1;
  int32_t ami_End = -1;
};
using AddFilePaths = std::vector<std::string>;

// Flags of the strategies.
constexpr uint32_t ADDF_SHIFT = 0x1;
constexpr uint32_t ADDF_CTRL = 0x2;
constexpr uint32_t ADDF_NO_UNDO = 0x8;
constexpr uint32_t ADDF_NO_REDRAW = 0x10;
constexpr uint32_t ADDF_NO_SPLIT = 0x20;
constexpr uint32_t ADDF_INDEX = 0x40;
constexpr uint32_t ADDF_AT_POSITION = 0x80;

struct IAddFileToArrangement : IUnknown {
  virtual int32_t GetMode() = 0;
  virtual HRESULT AddMediaItem(const AddMediaItemRecord* item, uint32_t flags) = 0;
  virtual HRESULT AddFiles(const AddFilePaths& paths, uint32_t flags) = 0;
  virtual HRESULT AddFile(const AddFileRecord* file, uint32_t flags) = 0;
  virtual HRESULT AddFilesAt(const AddFilePaths& paths, ProjektInfo* movie, int32_t position, int32_t track,
                             uint32_t flags) = 0;
  virtual HRESULT AddFileAt(const AddFileRecord* file, ProjektInfo* movie, int32_t position, int32_t track,
                            uint32_t flags) = 0;
};

HRESULT CreateAddFileToArrangement(REFCLSID classId, IAddFileToArrangement** out);
HRESULT ModeToClassID(int32_t mode, CLSID* classId);
HRESULT ClassIDtoMode(REFCLSID classId, int32_t* mode);

// The insert mode: the current strategy's, made from the "Project"
// "InsertMode" setting on first use (1 when 0 or missing).
void SetInsertModeSetting(int32_t mode);
int32_t GetInsertMode();
HRESULT SetInsertMode(int32_t mode);
IAddFileToArrangement* GetCurrentAddFileStrategy();
// Program exit.
void ReleaseInsertMode();

// The hidden clip movie the strategies load files into.
class CVirtClip {
 public:
  CVirtClip() = default;
  ~CVirtClip();
  CVirtClip(const CVirtClip&) = delete;
  CVirtClip& operator=(const CVirtClip&) = delete;

  ProjektInfo* Ensure();
  ProjektInfo* Projekt() const { return clip_; }
  PlayListEntry* AddFile(const std::string& path, int32_t position, int32_t track);
  HRESULT AddFileRange(const AddFileRecord* file, int32_t position, int32_t track);
  HRESULT AddFiles(const AddFilePaths& paths);
  HRESULT PasteAt(ProjektInfo* movie, int32_t position, int32_t track);
  HRESULT PasteAtAppendPosition(ProjektInfo* movie, int32_t position, int32_t track);
  // Moves (not copies) the clip's objects into the movie's unlocked tracks
  // from the first track on, the clip's start landing on the position.
  HRESULT MoveObjectsInto(ProjektInfo* movie, int32_t position, int32_t firstTrack);
  // End of the clip's last object minus start of its first; its used tracks.
  int32_t Length() const;
  bool UsedTracks(int32_t* first, int32_t* last) const;
  int32_t StartTime() const;
  void Release();
  void Close();

 private:
  // The file on the clip's track, without counting a use.
  static PlayListEntry* LoadFile(ProjektInfo* clip, const std::string& path, int32_t position, int32_t track);
  int32_t uses_ = 0;
  ProjektInfo* clip_ = nullptr;
};

// The clip's name: "viñt_clöp_{GUID}_#%08lX.prv".
std::string MakeVirtClipFileName();

void RefreshAfterInsert(ProjektInfo* movie, uint32_t flags);
HRESULT SplitObjectsAtPosition(ProjektInfo* movie, int32_t position, int32_t firstTrack, int32_t lastTrack);
// Moves every object from the position on (with its group) right by the length.
HRESULT ShiftObjectsRight(ProjektInfo* movie, int32_t position, int32_t length, bool keepSelection, int32_t firstTrack,
                          int32_t lastTrack);
// The template mode's results.
constexpr HRESULT kNoPlaceholderRecord = static_cast<HRESULT>(0x80041000);
constexpr HRESULT kClipTooLongRefused = static_cast<HRESULT>(0x80042000);
// True when the clip holds a video longer than the span and the user answers
// "OK" (leave it) to the question whether it should go in anyway.
bool IsClipTooLongForPlaceholder(const CVirtClip& clip, int32_t length);
// Fills the placeholder chain that the object belongs to with the clip's material.
HRESULT FillTemplateChain(CVirtClip& clip, PlayListEntry* object, SampleInfo* track, ProjektInfo* movie);
// Clears the span [position, position + length) on the tracks.
HRESULT ClearTrackRange(ProjektInfo* movie, int32_t position, int32_t length, int32_t firstTrack, int32_t lastTrack);
