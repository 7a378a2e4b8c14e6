/*
 * Keeps a process-wide tree of stopwatches and the table it is built from. Registration finds the
 * parent by its stopwatch, creates a node and a stopwatch, stores the stopwatch in the caller's
 * variable and links the node. Starting and stopping go through that variable and, on request,
 * through every node below it. The variable doubles as the state: null means not registered, so a
 * stop, or a start without create, does nothing. One recursive lock guards the tree and the
 * variables. Parents have to be registered before their children, and the first root in the list
 * serves as the frame timer.
 */
#include "video/diag/PerfTimers.h"

#include <cstring>
#include <new>

#include "core/memory/MinList.h"
#include "platform/ui/User.h"

// All these variables are null before any constructor of a global object runs, so a stage timed
// that early finds an empty variable rather than garbage. The tree identifies a timer by the
// address of its variable, so these must stay at namespace scope and never be copied. This one is
// the only root that is registered at start-up.
CStopWatch* PT_OneFrame = nullptr;
CStopWatch* PT_JXVGetAudioBuffer = nullptr;
CStopWatch* PT_WriteVideoFrame = nullptr;
CStopWatch* PT_WriteAudioBuffer = nullptr;
CStopWatch* PT_TestDDBlit1Pass = nullptr;
CStopWatch* PT_TestDDBlit2Pass = nullptr;
CStopWatch* PT_TestDDFlipRGB = nullptr;
CStopWatch* PT_TestDDFlipYUY = nullptr;
CStopWatch* PT_TestDDFlipYV12 = nullptr;
CStopWatch* PT_TestVMR9 = nullptr;
CStopWatch* PT_TestVfW = nullptr;
CStopWatch* PT_TimeFuncVideo = nullptr;
CStopWatch* PT_VCRUpdate = nullptr;
CStopWatch* PT_PrepCacheFrame = nullptr;
CStopWatch* PT_DrawCacheFrame = nullptr;
CStopWatch* PT_FrameExportTotal = nullptr;
CStopWatch* PT_FrameExportDiff = nullptr;
CStopWatch* PT_DVRealtimeTransmitFrame = nullptr;
CStopWatch* PT_MTPWaitForFreeLink = nullptr;
CStopWatch* PT_MTPSumEncoding = nullptr;
CStopWatch* PT_CommercialFrameAnalysis = nullptr;
// From here on the variables belong to rows with a parent. This one is the inner node through
// which drawing, effects, painting and the caches hang below "One Frame".
CStopWatch* PT_DrawBMPAVI = nullptr;
CStopWatch* PT_StretchYUY2 = nullptr;
CStopWatch* PT_CombineHalf = nullptr;
CStopWatch* PT_Encode = nullptr;
CStopWatch* PT_CalcAudio = nullptr;
CStopWatch* PT_WriteAudio = nullptr;
CStopWatch* PT_PrepareGBuff = nullptr;
CStopWatch* PT_Mix = nullptr;
CStopWatch* PT_PaintVideo = nullptr;
CStopWatch* PT_OutCache = nullptr;
CStopWatch* PT_InCache = nullptr;
CStopWatch* PT_VBIWait = nullptr;
CStopWatch* PT_GetVideoFrame = nullptr;
CStopWatch* PT_YUY2Restore = nullptr;
CStopWatch* PT_SourceDeinterlace = nullptr;
CStopWatch* PT_DoubleLines = nullptr;
CStopWatch* PT_RedEye = nullptr;
CStopWatch* PT_Presize = nullptr;
CStopWatch* PT_MoveZoomRot = nullptr;
CStopWatch* PT_DoSingleFX = nullptr;
CStopWatch* PT_FrameRead = nullptr;
CStopWatch* PT_Decompress = nullptr;
CStopWatch* PT_JXVFieldToFrame = nullptr;
CStopWatch* PT_ConvertVideo = nullptr;
CStopWatch* PT_ConvertYV12ToYUY2 = nullptr;
CStopWatch* PT_JXVGetFileHandle = nullptr;
CStopWatch* PT_JXVFileSeek = nullptr;
CStopWatch* PT_JXVFileRead = nullptr;
CStopWatch* PT_YUY2toRGB = nullptr;
CStopWatch* PT_Resize = nullptr;
CStopWatch* PT_BitmapCopy = nullptr;
CStopWatch* PT_Deinterlace = nullptr;
CStopWatch* PT_FillDestBuffer = nullptr;
CStopWatch* PT_GenSrcAlpha = nullptr;
CStopWatch* PT_ClearDestAlpha = nullptr;
CStopWatch* PT_Memcpy = nullptr;
CStopWatch* PT_Rowmemcpy = nullptr;
CStopWatch* PT_VekStretch2 = nullptr;
CStopWatch* PT_IplResize = nullptr;
CStopWatch* PT_IplWarpAffine = nullptr;
CStopWatch* PT_QZStretchHQ = nullptr;
CStopWatch* PT_JXSizePos = nullptr;
CStopWatch* PT_3DResizePos = nullptr;
CStopWatch* PT_SmoothMove = nullptr;
// The effect stages below "DoSingleFX" are all dynamic: they join the tree when first started with
// create set, or all together through RegisterAllPerformanceTimers.
CStopWatch* PT_GenAlpha = nullptr;
CStopWatch* PT_DoIntelGeomFX = nullptr;
CStopWatch* PT_DoIntelColorFX = nullptr;
CStopWatch* PT_DoLeadGeomFX = nullptr;
CStopWatch* PT_DoLeadColorFX = nullptr;
CStopWatch* PT_FXECHO = nullptr;
CStopWatch* PT_FXPALETTE = nullptr;
CStopWatch* PT_FXMOTIONDETECT = nullptr;
CStopWatch* PT_DoColorShiftFX = nullptr;
CStopWatch* PT_DoColorQuantizeFX = nullptr;
CStopWatch* PT_FXSYMVERT = nullptr;
CStopWatch* PT_FXSYMHORIZ = nullptr;
CStopWatch* PT_FXSYMBOTH = nullptr;
CStopWatch* PT_FXMIRRORVERT = nullptr;
CStopWatch* PT_FXMIRRORHORIZ = nullptr;
CStopWatch* PT_RFXBLUR = nullptr;
CStopWatch* PT_RFXSHARPEN = nullptr;
CStopWatch* PT_DoRGBShift = nullptr;
CStopWatch* PT_PleColorMask = nullptr;
CStopWatch* PT_RFXBRIGHTNESS = nullptr;
CStopWatch* PT_FXBRIGHTGAMMA = nullptr;
CStopWatch* PT_RFXCONTRAST = nullptr;
CStopWatch* PT_RFXCLRCORRLEVEL = nullptr;
CStopWatch* PT_FXCOLORCOMPRESSION = nullptr;
CStopWatch* PT_Fade = nullptr;
CStopWatch* PT_RFXBLEND = nullptr;
CStopWatch* PT_FXDEINTERLACESEL = nullptr;
// The two caches use the same display names for their stages, "BitmapCreate" and
// "BitmapCopy2Cache". Only the variable and the parent tell them apart, so a lookup by name would
// be ambiguous.
CStopWatch* PT_OutCacheBitmapCreate = nullptr;
CStopWatch* PT_OutCacheBitmapCopy2Cache = nullptr;
CStopWatch* PT_InCacheBitmapCreate = nullptr;
CStopWatch* PT_InCacheBitmapCopy2Cache = nullptr;
CStopWatch* PT_PaintVideoPrepare = nullptr;
CStopWatch* PT_PaintVideoDirect = nullptr;
CStopWatch* PT_VfWDrawDIBDraw = nullptr;
CStopWatch* PT_DDStretch = nullptr;
CStopWatch* PT_DDColorConv = nullptr;
CStopWatch* PT_DDLock = nullptr;
CStopWatch* PT_DDTransfer = nullptr;
CStopWatch* PT_DDMakeVisible = nullptr;
CStopWatch* PT_DShowColorConv = nullptr;
CStopWatch* PT_DShowSendFrame = nullptr;
CStopWatch* PT_JxVideoModeColorConv = nullptr;
CStopWatch* PT_JxVideoModeShowFrame = nullptr;
// The audio reading and export writing stages from here to the end hang below roots of their own,
// not below "One Frame". StartFrameTimer therefore does not make them accumulate; that takes a
// start of their own root with withChildren set.
CStopWatch* PT_JXVReadAudioBuffer = nullptr;
CStopWatch* PT_JXVCopyAudioBuffer = nullptr;
CStopWatch* PT_JXVAGetFileHandle = nullptr;
CStopWatch* PT_JXVAudioSeek = nullptr;
CStopWatch* PT_JXVAudioRead = nullptr;
CStopWatch* PT_FrameStamp = nullptr;
CStopWatch* PT_JXVFrameToField = nullptr;
CStopWatch* PT_FrameCompress = nullptr;
CStopWatch* PT_ConvertYUY2ToYV12 = nullptr;
CStopWatch* PT_FileWrite = nullptr;
CStopWatch* PT_JXVWGetFileHandle = nullptr;
CStopWatch* PT_JXVWFileSeek = nullptr;
CStopWatch* PT_JXVWFileWrite = nullptr;
CStopWatch* PT_JXVAWGetFileHandle = nullptr;
CStopWatch* PT_JXVAWFileSeek = nullptr;
CStopWatch* PT_JXVAWFileWrite = nullptr;

// Parents come before their children, so that registering the whole table in
// order builds the full tree.
const PerfTimerEntry PerfTimerTable[kPerfTimerTableSize] = {
    {nullptr, &PT_OneFrame, "One Frame", 0},
    {nullptr, &PT_JXVGetAudioBuffer, "JXVGetAudioBuffer", 1},
    {nullptr, &PT_WriteVideoFrame, "WriteVideoFrame", 1},
    {nullptr, &PT_WriteAudioBuffer, "WriteAudioBuffer", 1},
    {nullptr, &PT_TestDDBlit1Pass, "Test DD_Blit1Pass", 1},
    {nullptr, &PT_TestDDBlit2Pass, "Test DD_Blit2Pass", 1},
    {nullptr, &PT_TestDDFlipRGB, "Test DD_FlipRGB", 1},
    {nullptr, &PT_TestDDFlipYUY, "Test DD_FlipYUY", 1},
    {nullptr, &PT_TestDDFlipYV12, "Test DD_FlipYV12", 1},
    {nullptr, &PT_TestVMR9, "Test VMR9", 1},
    {nullptr, &PT_TestVfW, "Test VfW", 1},
    {nullptr, &PT_TimeFuncVideo, "TimeFuncVideo", 1},
    {nullptr, &PT_VCRUpdate, "VCRUpdate", 1},
    {nullptr, &PT_PrepCacheFrame, "PrepCacheFrame", 1},
    {nullptr, &PT_DrawCacheFrame, "DrawCacheFrame", 1},
    {nullptr, &PT_FrameExportTotal, "FrameExportTotal", 1},
    {nullptr, &PT_FrameExportDiff, "FrameExportDiff", 1},
    {nullptr, &PT_DVRealtimeTransmitFrame, "DV Realtime Transmit Frame", 1},
    {nullptr, &PT_MTPWaitForFreeLink, "MTP: Wait for free Link", 1},
    {nullptr, &PT_MTPSumEncoding, "MTP: sum encoding", 1},
    {nullptr, &PT_CommercialFrameAnalysis, "Commercial Frame Analysis", 1},
    {&PT_OneFrame, &PT_DrawBMPAVI, "DrawBMP/AVI", 0},
    {&PT_OneFrame, &PT_StretchYUY2, "StretchYUY2", 1},
    {&PT_OneFrame, &PT_CombineHalf, "CombineHalf", 1},
    {&PT_OneFrame, &PT_Encode, "Encode", 1},
    {&PT_OneFrame, &PT_CalcAudio, "CalcAudio", 1},
    {&PT_OneFrame, &PT_WriteAudio, "WriteAudio", 1},
    {&PT_DrawBMPAVI, &PT_PrepareGBuff, "PrepareGBuff", 0},
    {&PT_DrawBMPAVI, &PT_Mix, "Mix", 0},
    {&PT_DrawBMPAVI, &PT_PaintVideo, "PaintVideo", 0},
    {&PT_DrawBMPAVI, &PT_OutCache, "OutCache", 1},
    {&PT_DrawBMPAVI, &PT_InCache, "InCache", 1},
    {&PT_DrawBMPAVI, &PT_VBIWait, "VBI Wait", 1},
    {&PT_PrepareGBuff, &PT_GetVideoFrame, "GetVideoFrame", 0},
    {&PT_PrepareGBuff, &PT_YUY2Restore, "YUY2 Restore", 0},
    {&PT_PrepareGBuff, &PT_SourceDeinterlace, "Source Deinterlace", 0},
    {&PT_PrepareGBuff, &PT_DoubleLines, "DoubleLines", 1},
    {&PT_PrepareGBuff, &PT_RedEye, "RedEye", 1},
    {&PT_PrepareGBuff, &PT_Presize, "Presize", 1},
    {&PT_PrepareGBuff, &PT_MoveZoomRot, "MoveZoomRot", 0},
    {&PT_PrepareGBuff, &PT_DoSingleFX, "DoSingleFX", 0},
    {&PT_GetVideoFrame, &PT_FrameRead, "FrameRead", 0},
    {&PT_GetVideoFrame, &PT_Decompress, "Decompress", 0},
    {&PT_GetVideoFrame, &PT_JXVFieldToFrame, "JXVFieldToFrame", 1},
    {&PT_GetVideoFrame, &PT_ConvertVideo, "ConvertVideo", 1},
    {&PT_GetVideoFrame, &PT_ConvertYV12ToYUY2, "ConvertYV12ToYUY2", 1},
    {&PT_FrameRead, &PT_JXVGetFileHandle, "JXVGetFileHandle", 1},
    {&PT_FrameRead, &PT_JXVFileSeek, "JXVFileSeek", 1},
    {&PT_FrameRead, &PT_JXVFileRead, "JXVFileRead", 1},
    {&PT_ConvertVideo, &PT_YUY2toRGB, "YUY2toRGB", 1},
    {&PT_ConvertVideo, &PT_Resize, "Resize", 1},
    {&PT_ConvertVideo, &PT_BitmapCopy, "BitmapCopy", 1},
    {&PT_ConvertVideo, &PT_Deinterlace, "Deinterlace", 1},
    {&PT_MoveZoomRot, &PT_FillDestBuffer, "FillDestBuffer", 1},
    {&PT_MoveZoomRot, &PT_GenSrcAlpha, "GenSrcAlpha", 1},
    {&PT_MoveZoomRot, &PT_ClearDestAlpha, "ClearDestAlpha", 1},
    {&PT_MoveZoomRot, &PT_Memcpy, "memcpy", 1},
    {&PT_MoveZoomRot, &PT_Rowmemcpy, "rowmemcpy", 1},
    {&PT_MoveZoomRot, &PT_VekStretch2, "VekStretch2", 1},
    {&PT_MoveZoomRot, &PT_IplResize, "iplResize", 1},
    {&PT_MoveZoomRot, &PT_IplWarpAffine, "iplWarpAffine", 1},
    {&PT_MoveZoomRot, &PT_QZStretchHQ, "QZStretchHQ", 1},
    {&PT_MoveZoomRot, &PT_JXSizePos, "JXSizePos", 1},
    {&PT_MoveZoomRot, &PT_3DResizePos, "3DResizePos", 1},
    {&PT_MoveZoomRot, &PT_SmoothMove, "SmoothMove", 1},
    {&PT_DoSingleFX, &PT_GenAlpha, "GenAlpha", 1},
    {&PT_DoSingleFX, &PT_DoIntelGeomFX, "DoIntelGeomFX", 1},
    {&PT_DoSingleFX, &PT_DoIntelColorFX, "DoIntelColorFX", 1},
    {&PT_DoSingleFX, &PT_DoLeadGeomFX, "DoLeadGeomFX", 1},
    {&PT_DoSingleFX, &PT_DoLeadColorFX, "DoLeadColorFX", 1},
    {&PT_DoSingleFX, &PT_FXECHO, "FX_ECHO", 1},
    {&PT_DoSingleFX, &PT_FXPALETTE, "FX_PALETTE", 1},
    {&PT_DoSingleFX, &PT_FXMOTIONDETECT, "FX_MOTIONDETECT", 1},
    {&PT_DoSingleFX, &PT_DoColorShiftFX, "DoColorShiftFX", 1},
    {&PT_DoSingleFX, &PT_DoColorQuantizeFX, "DoColorQuantizeFX", 1},
    {&PT_DoSingleFX, &PT_FXSYMVERT, "FX_SYM_VERT", 1},
    {&PT_DoSingleFX, &PT_FXSYMHORIZ, "FX_SYM_HORIZ", 1},
    {&PT_DoSingleFX, &PT_FXSYMBOTH, "FX_SYM_BOTH", 1},
    {&PT_DoSingleFX, &PT_FXMIRRORVERT, "FX_MIRROR_VERT", 1},
    {&PT_DoSingleFX, &PT_FXMIRRORHORIZ, "FX_MIRROR_HORIZ", 1},
    {&PT_DoSingleFX, &PT_RFXBLUR, "RFX_BLUR", 1},
    {&PT_DoSingleFX, &PT_RFXSHARPEN, "RFX_SHARPEN", 1},
    {&PT_DoSingleFX, &PT_DoRGBShift, "DoRGBShift", 1},
    {&PT_DoSingleFX, &PT_PleColorMask, "ple_ColorMask", 1},
    {&PT_DoSingleFX, &PT_RFXBRIGHTNESS, "RFX_BRIGHTNESS", 1},
    {&PT_DoSingleFX, &PT_FXBRIGHTGAMMA, "FX_BRIGHT_GAMMA", 1},
    {&PT_DoSingleFX, &PT_RFXCONTRAST, "RFX_CONTRAST", 1},
    {&PT_DoSingleFX, &PT_RFXCLRCORRLEVEL, "RFX_CLRCORR_LEVEL", 1},
    {&PT_DoSingleFX, &PT_FXCOLORCOMPRESSION, "FX_COLOR_COMPRESSION", 1},
    {&PT_DoSingleFX, &PT_Fade, "Fade", 1},
    {&PT_DoSingleFX, &PT_RFXBLEND, "RFX_BLEND", 1},
    {&PT_DoSingleFX, &PT_FXDEINTERLACESEL, "FX_DEINTERLACE_SEL", 1},
    {&PT_OutCache, &PT_OutCacheBitmapCreate, "BitmapCreate", 1},
    {&PT_OutCache, &PT_OutCacheBitmapCopy2Cache, "BitmapCopy2Cache", 1},
    {&PT_InCache, &PT_InCacheBitmapCreate, "BitmapCreate", 1},
    {&PT_InCache, &PT_InCacheBitmapCopy2Cache, "BitmapCopy2Cache", 1},
    {&PT_PaintVideo, &PT_PaintVideoPrepare, "PaintVideo Prepare", 0},
    {&PT_PaintVideo, &PT_PaintVideoDirect, "PaintVideo Direct", 0},
    {&PT_PaintVideoDirect, &PT_VfWDrawDIBDraw, "VfW DrawDIBDraw", 1},
    {&PT_PaintVideoDirect, &PT_DDStretch, "DD Stretch", 1},
    {&PT_PaintVideoDirect, &PT_DDColorConv, "DD ColorConv", 1},
    {&PT_PaintVideoDirect, &PT_DDLock, "DD Lock", 1},
    {&PT_PaintVideoDirect, &PT_DDTransfer, "DD Transfer", 1},
    {&PT_PaintVideoDirect, &PT_DDMakeVisible, "DD MakeVisible", 1},
    {&PT_PaintVideoDirect, &PT_DShowColorConv, "DShow ColorConv", 1},
    {&PT_PaintVideoDirect, &PT_DShowSendFrame, "DShow SendFrame", 1},
    {&PT_PaintVideoDirect, &PT_JxVideoModeColorConv, "JxVideoMode ColorConv", 1},
    {&PT_PaintVideoDirect, &PT_JxVideoModeShowFrame, "JxVideoMode ShowFrame", 1},
    {&PT_JXVGetAudioBuffer, &PT_JXVReadAudioBuffer, "JXVReadAudioBuffer", 1},
    {&PT_JXVGetAudioBuffer, &PT_JXVCopyAudioBuffer, "JXVCopyAudioBuffer", 1},
    {&PT_JXVReadAudioBuffer, &PT_JXVAGetFileHandle, "JXVAGetFileHandle", 1},
    {&PT_JXVReadAudioBuffer, &PT_JXVAudioSeek, "JXVAudioSeek", 1},
    {&PT_JXVReadAudioBuffer, &PT_JXVAudioRead, "JXVAudioRead", 1},
    {&PT_WriteVideoFrame, &PT_FrameStamp, "FrameStamp", 1},
    {&PT_WriteVideoFrame, &PT_JXVFrameToField, "JXVFrameToField", 1},
    {&PT_WriteVideoFrame, &PT_FrameCompress, "FrameCompress", 1},
    {&PT_WriteVideoFrame, &PT_ConvertYUY2ToYV12, "ConvertYUY2ToYV12", 1},
    {&PT_WriteVideoFrame, &PT_FileWrite, "FileWrite", 1},
    {&PT_FileWrite, &PT_JXVWGetFileHandle, "JXVWGetFileHandle", 1},
    {&PT_FileWrite, &PT_JXVWFileSeek, "JXVWFileSeek", 1},
    {&PT_FileWrite, &PT_JXVWFileWrite, "JXVWFileWrite", 1},
    {&PT_WriteAudioBuffer, &PT_JXVAWGetFileHandle, "JXVAWGetFileHandle", 1},
    {&PT_WriteAudioBuffer, &PT_JXVAWFileSeek, "JXVAWFileSeek", 1},
    {&PT_WriteAudioBuffer, &PT_JXVAWFileWrite, "JXVAWFileWrite", 1},
};

namespace perf_timers_detail {

// The root list, made empty before any timer can be registered.
struct RootList {
  MinList list;
  RootList() { InitList(&list, nullptr); }
};

// The list is built on the first call, so a timer registered from another file's global
// constructor still finds it initialised, whatever the order of the files.
RootList& Roots() {
  static RootList roots;
  return roots;
}

// Recursive because the public functions call each other with the lock held: StartPerformanceTimer
// takes it, then RegisterTableTimer, then RegisterPerformanceTimer, all on one thread. A plain
// mutex would hang at the second step.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

// RegisterAllPerformanceTimers and RemoveDynamicPerformanceTimers change this along with the tree.
// Nothing in the registration code reads it; it is only kept for callers of the getter.
int32_t g_displayMode = PERFTIMER_DISPLAY_DYNAMIC_ADD;
// Read and written under the lock. Null means that nobody is told about new timers.
HWND g_monitor = nullptr;

// The cast holds only while ptn_Link is the first member of PerfTimerNode, because the list hands
// out the address of the link, not of the node.
PerfTimerNode* AsNode(MinNode* node) { return reinterpret_cast<PerfTimerNode*>(node); }

// Depth-first, parents before children; stops when `visit` answers true.
template <typename Visit>
PerfTimerNode* Walk(MinList* list, Visit&& visit) {
  // With the static timers registered, the order begins One Frame, DrawBMP/AVI, PrepareGBuff,
  // GetVideoFrame, FrameRead, Decompress, YUY2 Restore. The visitor must not free or unlink the
  // node it is given, since its children and its successor are read afterwards. The caller holds
  // the lock.
  for (MinNode* n = GetHead(list); n; n = GetSucc(n)) {
    PerfTimerNode* node = AsNode(n);
    if (visit(node)) return node;
    if (node->ptn_Children)
      if (PerfTimerNode* found = Walk(node->ptn_Children, visit)) return found;
  }
  return nullptr;
}

// Visits the whole subtree but not the node itself. A null node is accepted, so the result of a
// lookup can be passed in directly. The wrapper always answers false, which keeps Walk from
// stopping early.
template <typename Visit>
void ForEachBelow(PerfTimerNode* node, Visit&& visit) {
  if (!node || !node->ptn_Children) return;
  Walk(node->ptn_Children, [&](PerfTimerNode* child) {
    visit(child);
    return false;
  });
}

PerfTimerNode* FindByStopwatch(const CStopWatch* stopwatch) {
  // A null stopwatch is the normal way to ask for a root. It must yield no parent, and it ends
  // here without a search of the tree.
  if (!stopwatch) return nullptr;
  return Walk(&Roots().list, [&](PerfTimerNode* node) { return *node->ptn_Variable == stopwatch; });
}

// Compares the address of the variable, not the stopwatch in it.
PerfTimerNode* FindByVariable(CStopWatch** variable) {
  return Walk(&Roots().list, [&](PerfTimerNode* node) { return node->ptn_Variable == variable; });
}

// Searches the constant table, not the tree, so it also finds timers that are not registered and
// needs no lock.
const PerfTimerEntry* TableRow(CStopWatch** variable) {
  for (const PerfTimerEntry& row : PerfTimerTable)
    if (row.pte_Variable == variable) return &row;
  return nullptr;
}

// Declared ahead because FreeList and FreeNode call each other, one level of the tree per round.
void FreeNode(PerfTimerNode* node);

// Frees every node of the list with its subtree.
void FreeList(MinList* list) {
  while (MinNode* n = RemHeadUnlocked(list, nullptr)) FreeNode(AsNode(n));
}

// Expects a node that is already out of its list. The children go first, because each of them
// points back to this node through ptn_Parent.
void FreeNode(PerfTimerNode* node) {
  if (node->ptn_Children) {
    FreeList(node->ptn_Children);
    delete node->ptn_Children;
  }
  // The node owns the stopwatch that its variable points to. Clearing the variable afterwards is
  // what lets a thread that still brackets this stage fall through harmlessly, and what allows the
  // timer to be registered again later.
  delete *node->ptn_Variable;
  *node->ptn_Variable = nullptr;
  delete node;
}

// Removes the dynamic nodes of the list with their subtrees; keeps the
// others and searches below them.
void RemoveDynamic(MinList* list) {
  MinNode* n = GetHead(list);
  while (n) {
    // The successor is fetched first, because the current node may be deleted before the loop
    // moves on.
    MinNode* next = GetSucc(n);
    PerfTimerNode* node = AsNode(n);
    // A static timer below a dynamic one would go with it. The table has no such row: the parent
    // of every static row is itself static.
    if (node->ptn_Dynamic) {
      // Unlinked before it is freed, so that the neighbours never point to deleted memory.
      RemoveNodeUnlocked(n, nullptr);
      FreeNode(node);
    } else if (node->ptn_Children) {
      RemoveDynamic(node->ptn_Children);
    }
    n = next;
  }
}

void NotifyPerformanceTimerAdded(PerfTimerNode* node) {
  // Posted rather than sent: the caller holds the lock, and waiting for a monitor on another
  // thread that wants the same lock would block both. The node may be deleted before the message
  // is handled, so the receiver has to take the lock and ask IsPerformanceTimerNode before using
  // the pointer.
  if (g_monitor && IsWindow(g_monitor)) PostMessage(g_monitor, WM_PERFTIMER_ADDED, 0, reinterpret_cast<LPARAM>(node));
}

}  // namespace perf_timers_detail

using namespace perf_timers_detail;

int32_t GetPerformanceTimerDisplayMode() { return g_displayMode; }
void SetPerformanceTimerDisplayMode(int32_t mode) { g_displayMode = mode; }

// Hands out the live list without locking. The caller holds PerformanceTimerLock for as long as it
// walks the list or uses a node from it.
MinList* GetPerformanceTimerRoots() { return &Roots().list; }
std::recursive_mutex& PerformanceTimerLock() { return Lock(); }

// Only compares addresses and never reads through the argument, so a pointer to a deleted node may
// be passed. The answer holds only while the caller keeps the lock, which it can take beforehand
// because the lock is recursive.
bool IsPerformanceTimerNode(const PerfTimerNode* node) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  return node && Walk(&Roots().list, [&](PerfTimerNode* n) { return n == node; });
}

// The lock is released on return. A caller that goes on to use the node has to hold
// PerformanceTimerLock around both the call and the use.
PerfTimerNode* FindPerformanceTimerNode(const CStopWatch* stopwatch) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  return FindByStopwatch(stopwatch);
}

// Counts the nodes at every depth, not just the roots.
int32_t CountPerformanceTimers() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  int32_t count = 0;
  Walk(&Roots().list, [&](PerfTimerNode*) {
    ++count;
    return false;
  });
  return count;
}

void SetPerformanceMonitorWindow(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  g_monitor = hwnd;
}

HWND GetPerformanceMonitorWindow() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  return g_monitor;
}

// Returns 0 in every case, so a caller that needs to know whether it worked has to look at the
// variable. A parent stopwatch that is null or not in the tree puts the node among the roots.
int RegisterPerformanceTimer(CStopWatch* parentStopwatch, CStopWatch** variable, const char* name, BYTE dynamic) {
  if (!variable) return 0;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Makes repeated registration harmless: the existing timer keeps its figures and its place in
  // the tree, even if another parent is given now.
  if (*variable) return 0;
  PerfTimerNode* parent = FindByStopwatch(parentStopwatch);
  auto* node = new (std::nothrow) PerfTimerNode{};
  if (!node) return 0;
  node->ptn_Variable = variable;
  node->ptn_Parent = parent;
  node->ptn_Dynamic = dynamic;
  node->ptn_TreeIndex = -1;
  MinList* list = &Roots().list;
  if (parent) {
    // The child list is made with the first child, so a leaf has a null ptn_Children, which the
    // walks test for. If a later allocation fails, the empty list simply stays with the parent.
    if (!parent->ptn_Children) {
      parent->ptn_Children = new (std::nothrow) MinList;
      if (!parent->ptn_Children) {
        delete node;
        return 0;
      }
      InitList(parent->ptn_Children, nullptr);
    }
    list = parent->ptn_Children;
  }
  // The variable is set and the node linked only after every allocation has succeeded. A failure
  // thus leaves the variable null, and a later call can try again.
  auto* stopwatch = new (std::nothrow) CStopWatch(name);
  if (!stopwatch) {
    delete node;
    return 0;
  }
  *variable = stopwatch;
  // Appending keeps the order of registration, which is what leaves "One Frame" at the head of the
  // roots when the table is registered in order into an empty tree.
  AddTail(list, &node->ptn_Link, nullptr);
  // A stage that joins while its frame runs counts from now within that frame.
  if (parent && *parent->ptn_Variable && (*parent->ptn_Variable)->IsRunning()) stopwatch->BeginAccumulate();
  NotifyPerformanceTimerAdded(node);
  return 0;
}

// True means that the table has a row for the variable, not that a stopwatch was created. The
// parent is not registered along with it: if PT_ConvertVideo is still null, PT_YUY2toRGB becomes a
// root.
bool RegisterTableTimer(CStopWatch** variable) {
  const PerfTimerEntry* row = TableRow(variable);
  if (!row) return false;
  // Taken before the parent's variable is read, so that another thread cannot free that stopwatch
  // between the read and the registration.
  std::lock_guard<std::recursive_mutex> hold(Lock());
  RegisterPerformanceTimer(row->pte_Parent ? *row->pte_Parent : nullptr, row->pte_Variable, row->pte_Name,
                           row->pte_Dynamic);
  return true;
}

void StartPerformanceTimer(CStopWatch** variable, bool create, bool withChildren) {
  if (!variable) return;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Creation works only for variables that have a table row. For others, or when memory runs out,
  // the variable stays null and the next line returns.
  if (!*variable && create) RegisterTableTimer(variable);
  if (!*variable) return;
  // The timers below are switched to accumulating before this one starts. Each of them can then
  // run several times in one pass and still count as a single sample.
  if (withChildren)
    ForEachBelow(FindByVariable(variable), [](PerfTimerNode* node) {
      if (*node->ptn_Variable) (*node->ptn_Variable)->BeginAccumulate();
    });
  (*variable)->Start();
}

void StopPerformanceTimer(CStopWatch** variable, bool withChildren) {
  if (!variable) return;
  std::lock_guard<std::recursive_mutex> hold(Lock());
  if (!*variable) return;
  // Closes the accumulation begun by the start, so withChildren should match the value given
  // there. Timers that joined below in the meantime are included, as the subtree is walked afresh.
  if (withChildren)
    ForEachBelow(FindByVariable(variable), [](PerfTimerNode* node) {
      if (*node->ptn_Variable) (*node->ptn_Variable)->EndAccumulate();
    });
  (*variable)->Stop();
}

void StartFrameTimer() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Takes whichever root is first, without checking that it is "One Frame". A timer registered
  // without a parent into an empty tree would take that role, so the static timers should be
  // registered first. An empty tree does nothing.
  MinNode* first = GetHead(&Roots().list);
  if (first) StartPerformanceTimer(AsNode(first)->ptn_Variable, false, true);
}

void StopFrameTimer() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Looks the root up again instead of remembering it from the start, because timers may have been
  // removed between the two calls.
  MinNode* first = GetHead(&Roots().list);
  if (first) StopPerformanceTimer(AsNode(first)->ptn_Variable, true);
}

void RegisterStaticPerformanceTimers() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Each parent's variable is read when its child's row is reached, so this depends on the table
  // listing parents first. A second call adds only what is missing.
  for (const PerfTimerEntry& row : PerfTimerTable)
    if (!row.pte_Dynamic)
      RegisterPerformanceTimer(row.pte_Parent ? *row.pte_Parent : nullptr, row.pte_Variable, row.pte_Name, 0);
}

void RegisterAllPerformanceTimers() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Timers already in the tree are skipped and keep their figures. The monitor gets one message
  // for each timer that is really added.
  for (const PerfTimerEntry& row : PerfTimerTable)
    RegisterPerformanceTimer(row.pte_Parent ? *row.pte_Parent : nullptr, row.pte_Variable, row.pte_Name,
                             row.pte_Dynamic);
  g_displayMode = PERFTIMER_DISPLAY_ALL;
}

// Static timers stay with their figures, and "One Frame" is among them, so the frame timer
// survives. Removed stages come back when they are next started with create set.
void RemoveDynamicPerformanceTimers() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  RemoveDynamic(&Roots().list);
  g_displayMode = PERFTIMER_DISPLAY_DYNAMIC_ADD;
}

void ResetAllPerformanceTimers() {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // The visitor answers false so that the walk reaches every node; true would end it at the first
  // one.
  Walk(&Roots().list, [](PerfTimerNode* node) {
    if (*node->ptn_Variable) (*node->ptn_Variable)->Reset();
    return false;
  });
}

// Applies to the timers in the tree at this moment. The setting is not stored, so it does not
// carry over to a timer registered later.
void EnableAllPerformanceTimers(bool on) {
  std::lock_guard<std::recursive_mutex> hold(Lock());
  Walk(&Roots().list, [on](PerfTimerNode* node) {
    if (*node->ptn_Variable) (*node->ptn_Variable)->SetEnabled(on);
    return false;
  });
}

void FreeAllPerformanceTimers() {
  HWND monitor = GetPerformanceMonitorWindow();
  // Sent before the lock is taken, and the call waits until the window has handled it. Under the
  // lock, a monitor on another thread that needs it while closing, for example to clear its window
  // handle, would never finish. Closing first also means the monitor is told to go before its
  // nodes are deleted.
  if (monitor && IsWindow(monitor)) SendMessage(monitor, WM_CLOSE, 0, 0);
  std::lock_guard<std::recursive_mutex> hold(Lock());
  // Empties the root list but leaves it usable, with every variable back at null, so registration
  // can start over.
  FreeList(&Roots().list);
}
