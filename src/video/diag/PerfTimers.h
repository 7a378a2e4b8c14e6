// The engine's named performance stopwatches, arranged in a tree (a frame,
// its drawing, the reading of frames, effects, painting, caches, export
// writing ...), so that the performance monitor can show per-stage figures.
//
// Each predefined stopwatch lives in a process-wide variable, empty until it
// is registered. Code anywhere in the engine brackets a stage with
// StartPerformanceTimer(&PT_X, create, withChildren) and
// StopPerformanceTimer(&PT_X, withChildren); an empty variable does nothing.
// Starting, stopping, registering and removing take one lock, so the monitor
// may remove timers while another thread renders.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/log/StopWatch.h"
#include "records/MinNode.h"
#include "platform/win/WinTypes.h"

// One row of the table of predefined timers.
struct PerfTimerEntry {
  CStopWatch** pte_Parent;    // the parent's variable; null for a root
  CStopWatch** pte_Variable;  // its own variable
  char pte_Name[32];
  BYTE pte_Dynamic;           // 0: registered at start-up
};

// One node of the timer tree.
struct PerfTimerNode {
  MinNode ptn_Link;
  CStopWatch** ptn_Variable;
  MinList* ptn_Children;      // made on first use
  PerfTimerNode* ptn_Parent;  // null for a root
  BYTE ptn_Dynamic;
  int32_t ptn_TreeIndex;      // -1 until the monitor shows it
};

constexpr int kPerfTimerTableSize = 124;
extern const PerfTimerEntry PerfTimerTable[kPerfTimerTableSize];

// Display mode of the monitor: what the tree holds.
constexpr int32_t PERFTIMER_DISPLAY_ALL = 0;
constexpr int32_t PERFTIMER_DISPLAY_DYNAMIC_ADD = 1;
constexpr int32_t PERFTIMER_DISPLAY_DYNAMIC = 2;
int32_t GetPerformanceTimerDisplayMode();
void SetPerformanceTimerDisplayMode(int32_t mode);

// The message the monitor gets when a timer joins the tree (lParam: node).
constexpr UINT WM_PERFTIMER_ADDED = 1025;

// 0. Does nothing when the variable already holds a stopwatch. The node goes
// below the node whose variable holds parentStopwatch, else to the roots.
int RegisterPerformanceTimer(CStopWatch* parentStopwatch, CStopWatch** variable, const char* name, BYTE dynamic);
// Registers the table row of the variable, with its parent's stopwatch;
// false when no row has that variable.
bool RegisterTableTimer(CStopWatch** variable);
void StartPerformanceTimer(CStopWatch** variable, bool create, bool withChildren);
void StopPerformanceTimer(CStopWatch** variable, bool withChildren);
// The first root ("One Frame" once registered), with its whole tree
// accumulating: one sample per frame for every stage below.
void StartFrameTimer();
void StopFrameTimer();
void RegisterStaticPerformanceTimers();
void RegisterAllPerformanceTimers();
void RemoveDynamicPerformanceTimers();
void ResetAllPerformanceTimers();
void EnableAllPerformanceTimers(bool on);
void FreeAllPerformanceTimers();

// For the monitor: the roots, the lock every reader of the tree holds, and
// whether a node is still in the tree (a posted notice may outlive it).
MinList* GetPerformanceTimerRoots();
std::recursive_mutex& PerformanceTimerLock();
bool IsPerformanceTimerNode(const PerfTimerNode* node);
PerfTimerNode* FindPerformanceTimerNode(const CStopWatch* stopwatch);
int32_t CountPerformanceTimers();

// The window that gets WM_PERFTIMER_ADDED and is closed by
// FreeAllPerformanceTimers; null while the monitor is closed.
void SetPerformanceMonitorWindow(HWND hwnd);
HWND GetPerformanceMonitorWindow();

// The predefined stopwatch variables, in table order.
extern CStopWatch* PT_OneFrame;  // "One Frame"
extern CStopWatch* PT_JXVGetAudioBuffer;  // "JXVGetAudioBuffer"
extern CStopWatch* PT_WriteVideoFrame;  // "WriteVideoFrame"
extern CStopWatch* PT_WriteAudioBuffer;  // "WriteAudioBuffer"
extern CStopWatch* PT_TestDDBlit1Pass;  // "Test DD_Blit1Pass"
extern CStopWatch* PT_TestDDBlit2Pass;  // "Test DD_Blit2Pass"
extern CStopWatch* PT_TestDDFlipRGB;  // "Test DD_FlipRGB"
extern CStopWatch* PT_TestDDFlipYUY;  // "Test DD_FlipYUY"
extern CStopWatch* PT_TestDDFlipYV12;  // "Test DD_FlipYV12"
extern CStopWatch* PT_TestVMR9;  // "Test VMR9"
extern CStopWatch* PT_TestVfW;  // "Test VfW"
extern CStopWatch* PT_TimeFuncVideo;  // "TimeFuncVideo"
extern CStopWatch* PT_VCRUpdate;  // "VCRUpdate"
extern CStopWatch* PT_PrepCacheFrame;  // "PrepCacheFrame"
extern CStopWatch* PT_DrawCacheFrame;  // "DrawCacheFrame"
extern CStopWatch* PT_FrameExportTotal;  // "FrameExportTotal"
extern CStopWatch* PT_FrameExportDiff;  // "FrameExportDiff"
extern CStopWatch* PT_DVRealtimeTransmitFrame;  // "DV Realtime Transmit Frame"
extern CStopWatch* PT_MTPWaitForFreeLink;  // "MTP: Wait for free Link"
extern CStopWatch* PT_MTPSumEncoding;  // "MTP: sum encoding"
extern CStopWatch* PT_CommercialFrameAnalysis;  // "Commercial Frame Analysis"
extern CStopWatch* PT_DrawBMPAVI;  // "DrawBMP/AVI"
extern CStopWatch* PT_StretchYUY2;  // "StretchYUY2"
extern CStopWatch* PT_CombineHalf;  // "CombineHalf"
extern CStopWatch* PT_Encode;  // "Encode"
extern CStopWatch* PT_CalcAudio;  // "CalcAudio"
extern CStopWatch* PT_WriteAudio;  // "WriteAudio"
extern CStopWatch* PT_PrepareGBuff;  // "PrepareGBuff"
extern CStopWatch* PT_Mix;  // "Mix"
extern CStopWatch* PT_PaintVideo;  // "PaintVideo"
extern CStopWatch* PT_OutCache;  // "OutCache"
extern CStopWatch* PT_InCache;  // "InCache"
extern CStopWatch* PT_VBIWait;  // "VBI Wait"
extern CStopWatch* PT_GetVideoFrame;  // "GetVideoFrame"
extern CStopWatch* PT_YUY2Restore;  // "YUY2 Restore"
extern CStopWatch* PT_SourceDeinterlace;  // "Source Deinterlace"
extern CStopWatch* PT_DoubleLines;  // "DoubleLines"
extern CStopWatch* PT_RedEye;  // "RedEye"
extern CStopWatch* PT_Presize;  // "Presize"
extern CStopWatch* PT_MoveZoomRot;  // "MoveZoomRot"
extern CStopWatch* PT_DoSingleFX;  // "DoSingleFX"
extern CStopWatch* PT_FrameRead;  // "FrameRead"
extern CStopWatch* PT_Decompress;  // "Decompress"
extern CStopWatch* PT_JXVFieldToFrame;  // "JXVFieldToFrame"
extern CStopWatch* PT_ConvertVideo;  // "ConvertVideo"
extern CStopWatch* PT_ConvertYV12ToYUY2;  // "ConvertYV12ToYUY2"
extern CStopWatch* PT_JXVGetFileHandle;  // "JXVGetFileHandle"
extern CStopWatch* PT_JXVFileSeek;  // "JXVFileSeek"
extern CStopWatch* PT_JXVFileRead;  // "JXVFileRead"
extern CStopWatch* PT_YUY2toRGB;  // "YUY2toRGB"
extern CStopWatch* PT_Resize;  // "Resize"
extern CStopWatch* PT_BitmapCopy;  // "BitmapCopy"
extern CStopWatch* PT_Deinterlace;  // "Deinterlace"
extern CStopWatch* PT_FillDestBuffer;  // "FillDestBuffer"
extern CStopWatch* PT_GenSrcAlpha;  // "GenSrcAlpha"
extern CStopWatch* PT_ClearDestAlpha;  // "ClearDestAlpha"
extern CStopWatch* PT_Memcpy;  // "memcpy"
extern CStopWatch* PT_Rowmemcpy;  // "rowmemcpy"
extern CStopWatch* PT_VekStretch2;  // "VekStretch2"
extern CStopWatch* PT_IplResize;  // "iplResize"
extern CStopWatch* PT_IplWarpAffine;  // "iplWarpAffine"
extern CStopWatch* PT_QZStretchHQ;  // "QZStretchHQ"
extern CStopWatch* PT_JXSizePos;  // "JXSizePos"
extern CStopWatch* PT_3DResizePos;  // "3DResizePos"
extern CStopWatch* PT_SmoothMove;  // "SmoothMove"
extern CStopWatch* PT_GenAlpha;  // "GenAlpha"
extern CStopWatch* PT_DoIntelGeomFX;  // "DoIntelGeomFX"
extern CStopWatch* PT_DoIntelColorFX;  // "DoIntelColorFX"
extern CStopWatch* PT_DoLeadGeomFX;  // "DoLeadGeomFX"
extern CStopWatch* PT_DoLeadColorFX;  // "DoLeadColorFX"
extern CStopWatch* PT_FXECHO;  // "FX_ECHO"
extern CStopWatch* PT_FXPALETTE;  // "FX_PALETTE"
extern CStopWatch* PT_FXMOTIONDETECT;  // "FX_MOTIONDETECT"
extern CStopWatch* PT_DoColorShiftFX;  // "DoColorShiftFX"
extern CStopWatch* PT_DoColorQuantizeFX;  // "DoColorQuantizeFX"
extern CStopWatch* PT_FXSYMVERT;  // "FX_SYM_VERT"
extern CStopWatch* PT_FXSYMHORIZ;  // "FX_SYM_HORIZ"
extern CStopWatch* PT_FXSYMBOTH;  // "FX_SYM_BOTH"
extern CStopWatch* PT_FXMIRRORVERT;  // "FX_MIRROR_VERT"
extern CStopWatch* PT_FXMIRRORHORIZ;  // "FX_MIRROR_HORIZ"
extern CStopWatch* PT_RFXBLUR;  // "RFX_BLUR"
extern CStopWatch* PT_RFXSHARPEN;  // "RFX_SHARPEN"
extern CStopWatch* PT_DoRGBShift;  // "DoRGBShift"
extern CStopWatch* PT_PleColorMask;  // "ple_ColorMask"
extern CStopWatch* PT_RFXBRIGHTNESS;  // "RFX_BRIGHTNESS"
extern CStopWatch* PT_FXBRIGHTGAMMA;  // "FX_BRIGHT_GAMMA"
extern CStopWatch* PT_RFXCONTRAST;  // "RFX_CONTRAST"
extern CStopWatch* PT_RFXCLRCORRLEVEL;  // "RFX_CLRCORR_LEVEL"
extern CStopWatch* PT_FXCOLORCOMPRESSION;  // "FX_COLOR_COMPRESSION"
extern CStopWatch* PT_Fade;  // "Fade"
extern CStopWatch* PT_RFXBLEND;  // "RFX_BLEND"
extern CStopWatch* PT_FXDEINTERLACESEL;  // "FX_DEINTERLACE_SEL"
extern CStopWatch* PT_OutCacheBitmapCreate;  // "BitmapCreate"
extern CStopWatch* PT_OutCacheBitmapCopy2Cache;  // "BitmapCopy2Cache"
extern CStopWatch* PT_InCacheBitmapCreate;  // "BitmapCreate"
extern CStopWatch* PT_InCacheBitmapCopy2Cache;  // "BitmapCopy2Cache"
extern CStopWatch* PT_PaintVideoPrepare;  // "PaintVideo Prepare"
extern CStopWatch* PT_PaintVideoDirect;  // "PaintVideo Direct"
extern CStopWatch* PT_VfWDrawDIBDraw;  // "VfW DrawDIBDraw"
extern CStopWatch* PT_DDStretch;  // "DD Stretch"
extern CStopWatch* PT_DDColorConv;  // "DD ColorConv"
extern CStopWatch* PT_DDLock;  // "DD Lock"
extern CStopWatch* PT_DDTransfer;  // "DD Transfer"
extern CStopWatch* PT_DDMakeVisible;  // "DD MakeVisible"
extern CStopWatch* PT_DShowColorConv;  // "DShow ColorConv"
extern CStopWatch* PT_DShowSendFrame;  // "DShow SendFrame"
extern CStopWatch* PT_JxVideoModeColorConv;  // "JxVideoMode ColorConv"
extern CStopWatch* PT_JxVideoModeShowFrame;  // "JxVideoMode ShowFrame"
extern CStopWatch* PT_JXVReadAudioBuffer;  // "JXVReadAudioBuffer"
extern CStopWatch* PT_JXVCopyAudioBuffer;  // "JXVCopyAudioBuffer"
extern CStopWatch* PT_JXVAGetFileHandle;  // "JXVAGetFileHandle"
extern CStopWatch* PT_JXVAudioSeek;  // "JXVAudioSeek"
extern CStopWatch* PT_JXVAudioRead;  // "JXVAudioRead"
extern CStopWatch* PT_FrameStamp;  // "FrameStamp"
extern CStopWatch* PT_JXVFrameToField;  // "JXVFrameToField"
extern CStopWatch* PT_FrameCompress;  // "FrameCompress"
extern CStopWatch* PT_ConvertYUY2ToYV12;  // "ConvertYUY2ToYV12"
extern CStopWatch* PT_FileWrite;  // "FileWrite"
extern CStopWatch* PT_JXVWGetFileHandle;  // "JXVWGetFileHandle"
extern CStopWatch* PT_JXVWFileSeek;  // "JXVWFileSeek"
extern CStopWatch* PT_JXVWFileWrite;  // "JXVWFileWrite"
extern CStopWatch* PT_JXVAWGetFileHandle;  // "JXVAWGetFileHandle"
extern CStopWatch* PT_JXVAWFileSeek;  // "JXVAWFileSeek"
extern CStopWatch* PT_JXVAWFileWrite;  // "JXVAWFileWrite"
