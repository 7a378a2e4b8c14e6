// Projects: a media project (one media file with its audio tracks), a movie
// (tracks of objects that use media projects) or a disc project.
#pragma once

#include <cstdint>
#include <ctime>

#include "records/MinNode.h"
#include "records/Marker.h"
#include "records/Sample.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct SimpleAspectRatioCounter;
struct MixMaster;  // the mixer's master record

constexpr int32_t kProjektPathSize = 260;
constexpr int32_t kProjektTitleSize = 100;
constexpr int32_t kVideoCacheCount = 20;
constexpr int32_t kZoomGadgetRecords = 8;
// Most tracks a movie may have. New movies clamp their track count to it and the
// loader refuses files with more, so every movie the program makes stays loadable.
constexpr int32_t JX_MAX_MOVIE_TRACKS = 16;

enum ProjektType : int32_t {
  PROJEKT_MEDIA = 1,
  PROJEKT_MOVIE = 2,
  PROJEKT_DISC = 4,
};

// pi_CreateFlags (the creation's sample flags without 0x4).
constexpr uint32_t PCF_FILES = 0x2;        // the project's data lives in files
constexpr uint32_t PCF_VIDEO_DESCRIPTION = 0x10;
// pi_Flags.
constexpr uint32_t PF_READ_ONLY_DATA = 0x10;
constexpr uint32_t PF_DATA_NOT_WRITTEN = 0x20;
constexpr uint32_t PF_DEFAULT_40 = 0x40;
constexpr uint32_t PF_DEFAULT_80 = 0x80;
constexpr uint32_t PF_FILES_NOT_OWN = 0x1000;
constexpr uint32_t PF_SOUND_OF_VIDEO = 0x4000;  // the sound of a video; pi_ParentVideoFilePath names it
constexpr uint32_t PF_PROCESSED_1 = 0x800000;
constexpr uint32_t PF_PROCESSED_2 = 0x1000000;
constexpr uint32_t PF_EXTRACTED_AUDIO = 0x2000000;
constexpr uint32_t PF_AUTOSAVE = 0x4000000;
constexpr uint32_t PF_AUTOSAVE_OVERWRITE = 0x8000000;
constexpr uint32_t PF_AUTOSAVE_NEW_FILE = 0x10000000;
constexpr uint32_t PF_SPLIT_PART = 0x20000000;
// pi_Flags2.
constexpr uint32_t PF2_KEEP = 0x8;    // sub-project of a movie, in no program base list
constexpr uint32_t PF2_STREAM = 0x10;
// pi_StateFlags.
constexpr uint32_t PS_NO_WAVE_HEADER = 0x1;
constexpr uint32_t PS_UNDO_HELD = 0x8;
constexpr uint32_t PS_ADAPT_TEMPO = 0x20;  // material takes the movie's tempo even without tempo objects
constexpr uint32_t PS_BACKUP_RESTORE = 0x200;
constexpr uint32_t PS_CLOSE_PENDING = 0x400;  // a temporary movie closed before the next of its kind
constexpr uint32_t PS_DISC_MAKER = 0x800;
constexpr uint32_t PS_UNUSED_SUBPROJEKT = 0x1000000;
constexpr uint32_t PS_MODIFIED = 0x80000000;
// pi_PlaySwitches.
constexpr uint32_t PLAY_LOOP_OFF = 0x8;
// pi_RecordingFlags[0] of a captured source: its interlace is told by
// pi_FieldFlags, not by its reader's picture height.
constexpr uint32_t PRF_FIELDS_BY_FLAGS = 0x1;
// pi_RecordingFlags[1]: the recording was made progressive (any of the low
// three bits); a strict interlace question does not count it.
constexpr uint32_t PRF_PROGRESSIVE_MASK = 0x7;
// pi_FieldFlags: the media project's pictures are made of two fields.
constexpr uint32_t PFF_INTERLACED = 0x4000;
constexpr uint32_t PFF_INTERLACED_CAPTURE = 0x10000;

// The range between start and end marker, then a second pair of bounds
// (32 bytes).
struct RangeInfo {
  int32_t ri_Left;
  int32_t ri_Right;
  int32_t ri_Top;
  int32_t ri_Bottom;
  int32_t ri_Reserved[4];
};

// The tempo record of music files (176 bytes in memory; the "pirv" chunk is
// read and written field by field).
struct PiRvRecord {
  int32_t pirv_Version;
  int32_t pirv_BarMeasures[2];
  uint8_t pirv_BG[4];  // red, green, blue, spare
  uint8_t pirv_FG[4];
  int32_t pirv_Key;    // the word after the colours
  int32_t pirv_BPM_Integer;
  int32_t pirv_BPM_Fraction;  // units of 1e-8
  uint32_t pirv_TsAlgoInfo;
  int32_t pirv_BPM_Int_Patch_Krv;
  int32_t pirv_BPM_Frc_Patch_Krv;
  char pirv_PatchText[16];
  int32_t pirv_BPM_Int_Patch_Auto;
  int32_t pirv_BPM_Frc_Patch_Auto;
  uint8_t pirv_Reserved[108];
};
static_assert(sizeof(PiRvRecord) == 176, "tempo record keeps its 176 bytes");

// A zoom state kept across draw-mode switches (view 0): empty while its
// start is not below its end.
struct SavedViewState {
  int32_t svs_TopValue;
  int32_t svs_BottomValue;
  int32_t svs_StartSample;
  int32_t svs_EndSample;
  int32_t svs_Margin;
  int32_t svs_FirstVisibleTrack;
  int32_t svs_EndVisibleTrack;
};
constexpr int32_t kSavedViewStates = 3;

// One zoom gadget of the arranger (the views own its meaning).
struct ZoomGadget {
  void* zg_Window;
  int32_t zg_State;
  int32_t zg_Value;
};

// One video frame cache entry (the video engine owns its meaning).
struct VideoCacheEntry {
  void* vce_Frame;
  int32_t vce_Position;
  int32_t vce_Size;
  uint32_t vce_Flags;
};

struct ProjektInfo {
  MinNode pi_MinNode;
  char pi_FileName[kProjektPathSize];
  MinList pi_SampleInfoList;
  int32_t pi_SampleInfos;
  MinList pi_MasterSampleInfoList;
  int32_t pi_MasterSampleInfos;
  MinList pi_RangeList;
  int32_t pi_Ranges;
  MinList pi_CursorList;
  int32_t pi_Cursors;
  MarkerListEntry* pi_ActiveCursor;
  int32_t pi_BeatMarkers;  // the beat markers the tempo analysis and an object's tempo change counted last
  MinList pi_UndoProjektList;
  int32_t pi_UndoProjekts;
  int32_t pi_UndoPosition;
  int32_t pi_VisibleStartChannels[kViewsPerProjekt];
  int32_t pi_VisibleEndChannels[kViewsPerProjekt];
  int32_t pi_ViewCount;
  int32_t pi_ActiveView;
  int32_t pi_DrawMode;
  int32_t pi_GridSwitch;
  int32_t pi_RangeSwitch;
  int32_t pi_Size;
  int32_t pi_BytesPerSample;
  int32_t pi_Type;  // ProjektType
  uint32_t pi_CreateFlags;
  int32_t pi_Periods;
  int32_t pi_BarMeasures[2];
  double pi_BPM;
  double pi_BPMInitial;
  double pi_BPMAdaptRealtime;
  double pi_BPMMultipleToVIP;
  int32_t pi_TicksPerBeat;
  double pi_RasterLength;
  float pi_RasterFloat;
  uint32_t pi_BPMRaster;
  int32_t pi_RasterOn;
  int32_t pi_RasterKind;
  int32_t pi_RasterDivision;
  int32_t pi_TimeFormat;
  uint32_t pi_PlaySwitches;
  char pi_DirName[kProjektPathSize];
  char pi_Title[kProjektTitleSize];
  RangeInfo pi_RangeInfo;
  RangeInfo pi_OldRangeInfo;
  SampleInfoView pi_ZoomView[2 * kViewsPerProjekt];
  ZoomGadget pi_VerticalZoomInGadget[kViewsPerProjekt];
  ZoomGadget pi_VerticalZoomOutGadget[kViewsPerProjekt];
  ZoomGadget pi_HorizontalZoomInGadget[kViewsPerProjekt];
  ZoomGadget pi_HorizontalZoomOutGadget[kViewsPerProjekt];
  ZoomGadget pi_HorizontalZoomLeftGadget[kViewsPerProjekt];
  ZoomGadget pi_HorizontalZoomRightGadget[kViewsPerProjekt];
  ZoomGadget pi_VerticalZoomUpGadget[kViewsPerProjekt];
  ZoomGadget pi_VerticalZoomDownGadget[kViewsPerProjekt];
  uint8_t pi_HasProjektFile;
  int32_t pi_ChangeCount;
  int32_t pi_SizeChanged;
  uint32_t pi_Flags;
  uint32_t pi_Flags2;
  void* pi_BexView;
  void* pi_Frame;
  int32_t pi_MixSwitch;  // 1 at creation
  void* pi_LayoutTrackCount;
  int32_t pi_Layout;
  int32_t pi_GridValue;  // -1 at creation
  time_t pi_CreationTime;
  time_t pi_LastEditTime;
  int32_t pi_ShiftBits;
  void* pi_MediaReader;
  void* pi_ddBitmap;
  void* pi_ddVideo;
  void* pi_PictureBuffer;
  void* pi_PictureObject;
  int32_t pi_Res[2];
  double pi_AspectRatio;
  double pi_FrameRate;
  int32_t pi_AntiCroppingPercent[4];
  void* pi_ExifData;
  void* pi_RiffSample;
  int32_t pi_Harmony;
  int32_t pi_InstrumentGroup;
  int32_t pi_InstrumentSubGroup;
  void* pi_ToolTip;
  PiRvRecord pi_PiRv;
  uint8_t* pi_MidiArray;  // memory type 16
  int32_t pi_MidiArraySize;
  MinList pi_MidiProjectList;
  int32_t pi_MidiProjects;
  char pi_VolumeName[30];
  MixMaster* pi_MixMaster;
  char pi_UPC_CODE[32];
  char pi_CD_Title[kProjektTitleSize];
  uint32_t pi_StateFlags;
  char pi_OriginalFileName[kProjektPathSize];
  char pi_OriginalFileNameForHDP[kProjektPathSize];
  char pi_OriginalVideoFileName[kProjektPathSize];
  char pi_SourceFileName[kProjektPathSize];
  VideoCacheEntry pi_VideoCache[kVideoCacheCount];
  int32_t pi_KeyLetter;   // -1 at creation
  int32_t pi_KeyVariant;  // -1 at creation
  int32_t pi_KeyOffset;
  int32_t pi_Transposition;
  int32_t pi_DropPosition;
  void* pi_LibraryModule;
  PlayListEntry* pi_PlayPLE[2];  // the object and its partner of an audio preview
  void* pi_MixerWindow;
  void* pi_ScreenMixerSnapShot;
  void* pi_MixerSnapShot;
  void* pi_MixerSnapShotUndo;
  void* pi_MixerLinkGroups;  // memory type 7
  int32_t pi_MixerLinkGroupsSize;  // bytes, kept by the mixer beside its block
  char pi_LastMixerSetupName[kProjektTitleSize];
  int32_t pi_FormatValue;  // 15 at creation
  char pi_ParentVideoFilePath[kProjektPathSize];
  char pi_RecordedAudioFilePath[kProjektPathSize];
  void* pi_MPEGRenderInfo[6];
  int32_t pi_EditMode;
  MinList pi_DspMarkerList;
  int32_t pi_DspMarkers;
  double pi_WantedTempoFactor;
  double pi_WantedHarmonyShift;
  int32_t pi_SavedPlaySwitches;  // -1, or pi_PlaySwitches kept during a preview
  char pi_DirNameTempBackup[kProjektPathSize];
  void* pi_FrameAnalysisInfo;
  void* pi_EPGInfo;
  void* pi_VideoBlock;
  int32_t pi_AntiCropping;  // non-zero: objects with effect 84 keep inside pi_AntiCroppingPercent
  SimpleAspectRatioCounter* pi_AspectRatioCounter;  // memory type 0, made on first count
  SavedViewState pi_SavedViewStates[kSavedViewStates];  // zoom states of the draw modes, not stored
  int32_t pi_RedrawAll;  // the views draw every track anew at their next drawing
  PlayListEntry* pi_CurrentRange;  // the current entry of pi_RangeList, null none
  int32_t pi_LastRenderedPosition;  // where the objects last asked their chains for tails; 0 not yet
  // A media project's recording record (PRF_*; 0 without one) and how its
  // pictures are made (PFF_*).
  uint32_t pi_RecordingFlags[2];
  uint32_t pi_FieldFlags;
  // Where a media project recorded into a movie lies in that movie (in
  // memory only; no file holds it).
  int64_t pi_ArrangePosition;
};

// The two display aspect ratios met most often among a media project's frames.
struct SimpleAspectRatioCounter {
  uint32_t sarc_Flags;  // SARC_*
  double sarc_FirstRatio;
  uint64_t sarc_FirstCount;
  double sarc_SecondRatio;
  uint64_t sarc_SecondCount;
};
constexpr uint32_t SARC_FIRST = 0x1;
constexpr uint32_t SARC_SECOND = 0x2;
constexpr uint32_t SARC_THIRD_SEEN = 0x4;
constexpr uint32_t SARC_FIRST_SATURATED = 0x8;
constexpr uint32_t SARC_SECOND_SATURATED = 0x10;

// Creation parameters of a project.
struct NewProjektParams {
  SampleParams npp_Sample;
  int32_t npp_TrackCount;    // 1
  const char* npp_FileName;  // none
  const char* npp_DirName;   // none
  int32_t npp_Type;          // 2
  uint32_t npp_Flags;        // 0x10: do not list a media project
  int32_t npp_Switch;        // 1
  int32_t npp_SampleRate;    // the default sample rate
  int32_t npp_Layout;        // 0
  double npp_BPM;            // 120.0
  int32_t npp_Value;         // 384
};
constexpr uint32_t NPP_NOT_LISTED = 0x10;

// Remembers the current object and finds it again after an undo restore.
class MouseClickSave {
 public:
  MouseClickSave();
  virtual ~MouseClickSave();
  bool Save(ProjektInfo* projekt);
  bool Restore(ProjektInfo* projekt);

  char mcs_Name[30];
  int32_t mcs_StartZeit;
  int32_t mcs_EndZeit;
  int32_t mcs_TrackIndex;  // -1 until a save finds the track
};
