/*
 * Lets the user edit the frame cache settings in a modal dialog. EditFrameCacheSettings turns the
 * settings into check states and list indices, runs the dialog, and on OK turns them back, saves
 * them and puts them into force. In between, the dialog fills its lists before the first data
 * exchange, because a selection needs an existing item. Its status text is recomputed from the
 * live controls after each exchange and whenever one of the cache choices changes.
 */
#include "video/cache/FrameCacheSettingsDialog.h"

#include <cstdio>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/geometry/AspectRatio.h"

namespace frame_cache_dialog_detail {

// Fills a combo with "00" … numbered items.
void FillNumbers(HWND dialog, int id, int first, int last, int step) {
  HWND combo = ::GetDlgItem(dialog, id);
  if (!combo) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  // The last value is included: 0 to 100 in steps of 5 gives 21 items, and index 6 stands for 30.
  // EditFrameCacheSettings converts with the same start and step and checks against the same item
  // counts, so the ranges must change together.
  for (int value = first; value <= last; value += step) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

void FillTexts(HWND dialog, int id, std::initializer_list<const char*> texts) {
  HWND combo = ::GetDlgItem(dialog, id);
  if (!combo) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const char* text : texts) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Exchanges the index of the selected item, not its text. An index of -1 clears the selection on
// the way in, and an empty selection comes back as -1. Without the control the value stays
// unchanged.
void ExchangeIndex(CDataExchange* pDX, int id, int& value) {
  HWND combo = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
  if (!combo) return;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

// Gives -1 (CB_ERR) while the combo has no selection.
int Selection(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0)); }

// The index of a value in a list of `count` items; -1 outside it.
int IndexOf(int value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace frame_cache_dialog_detail

using namespace frame_cache_dialog_detail;

IMPLEMENT_DYNAMIC(CDynamicFrameCacheSettings, CDialog)

BEGIN_MESSAGE_MAP(CDynamicFrameCacheSettings, CDialog)
  ON_CBN_SELCHANGE(kCacheMaxFramesId, OnControlChanged)
  ON_CBN_SELCHANGE(kCacheBlockSizeId, OnControlChanged)
  ON_BN_CLICKED(kCacheOutEnableId, OnControlChanged)
  ON_BN_CLICKED(kCacheInEnableId, OnControlChanged)
END_MESSAGE_MAP()

CDynamicFrameCacheSettings::CDynamicFrameCacheSettings(CWnd* pParentWnd)
    : CDialog(kFrameCacheSettingsTemplate, pParentWnd) {}

BOOL CDynamicFrameCacheSettings::OnInitDialog() {
  FillNumbers(m_hWnd, kCacheMaxFramesId, 0, 100, 5);
  FillNumbers(m_hWnd, kCacheDvbMaxFramesId, 0, 100, 5);
  FillNumbers(m_hWnd, kCachePreloadId, 0, 25, 1);
  FillNumbers(m_hWnd, kCacheDvbPreloadId, 0, 25, 1);
  FillNumbers(m_hWnd, kCacheBlockSizeId, 0, 25, 1);
  // This list starts at 1, so its index is one less than the value it shows.
  FillNumbers(m_hWnd, kCacheReloadId, 1, 10, 1);
  FillNumbers(m_hWnd, kCacheTimerPeriodId, 0, 60, 1);
  FillTexts(m_hWnd, kCacheCursorModeId, {"Standard", "After each frame", "In HighspeedTimer"});
  FillTexts(m_hWnd, kCacheTimeDisplayId, {"Disabled", "Top", "Middle", "Bottom"});
  // The base class runs the first exchange into the controls, so this call has to come after the
  // lists are filled.
  return CDialog::OnInitDialog();
}

void CDynamicFrameCacheSettings::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // The copy method list is refilled on every transfer into the dialog, then its selection is set.
  // A stored number above 5 selects the last item, and -1 leaves the list without a selection.
  if (!pDX->m_bSaveAndValidate) {
    FillTexts(m_hWnd, kCacheCopyMethodId,
              {"MyCopyMemory()", "AMD optimized", "Standard memcpy()", "MMX NoCache 16 Bytes",
               "MMX NoCache 16 Bytes Prefetch", "SSE C-Linux"});
    ::SendDlgItemMessage(m_hWnd, kCacheCopyMethodId, CB_SETCURSEL, static_cast<WPARAM>(m_CopyMethod > 5 ? 5 : m_CopyMethod),
                         0);
  } else {
    m_CopyMethod = Selection(m_hWnd, kCacheCopyMethodId);
  }
  DDX_Check(pDX, kCacheOutEnableId, m_OutCache);
  DDX_Check(pDX, kCacheInEnableId, m_InCache);
  DDX_Check(pDX, kCacheNoMemoryManagementId, m_NoMemoryManagement);
  DDX_Check(pDX, kCacheMarkOutFramesId, m_MarkOutFrames);
  DDX_Check(pDX, kCacheColoredBarsId, m_ColoredBars);
  DDX_Check(pDX, kCacheAspectBordersId, m_AspectBorders);
  DDX_Check(pDX, kCacheExportTimeStampId, m_ExportTimeStamp);
  DDX_Check(pDX, kCachePrintModeId, m_PrintMode);
  DDX_Check(pDX, kCacheBeepId, m_Beep);
  DDX_Check(pDX, kCacheNoCursorId, m_NoCursor);
  ExchangeIndex(pDX, kCacheMaxFramesId, m_MaxFrames);
  ExchangeIndex(pDX, kCachePreloadId, m_Preload);
  ExchangeIndex(pDX, kCacheReloadId, m_Reload);
  ExchangeIndex(pDX, kCacheDvbMaxFramesId, m_DvbMaxFrames);
  ExchangeIndex(pDX, kCacheDvbPreloadId, m_DvbPreload);
  ExchangeIndex(pDX, kCacheBlockSizeId, m_BlockSize);
  ExchangeIndex(pDX, kCacheCursorModeId, m_CursorMode);
  ExchangeIndex(pDX, kCacheTimerPeriodId, m_TimerPeriod);
  ExchangeIndex(pDX, kCacheTimeDisplayId, m_TimeDisplay);
  // Comes last because the status reads the controls, which have their new states only after the
  // exchanges above.
  UpdatePerformanceStatus();
}

void CDynamicFrameCacheSettings::OnControlChanged() { UpdatePerformanceStatus(); }

// Asks the controls and not the members, since the members follow only at an exchange and would be
// stale right after a click.
void CDynamicFrameCacheSettings::UpdatePerformanceStatus() {
  if (!m_hWnd) return;
  SIZE size = GetProjectRenderResolution(shell::GetActiveProjekt());
  const bool in = ::IsDlgButtonChecked(m_hWnd, kCacheInEnableId) == BST_CHECKED;
  const bool out = ::IsDlgButtonChecked(m_hWnd, kCacheOutEnableId) == BST_CHECKED;
  // The block size list counts up from 0 by one, so its index is the size itself. The index of the
  // frame list goes on unscaled, because the estimate multiplies it by five.
  const int block = Selection(m_hWnd, kCacheBlockSizeId);
  const int outItem = Selection(m_hWnd, kCacheMaxFramesId);
  // A list without a selection counts as 0 frames in the estimate.
  std::string text = BuildCachePerformanceStatus(in, block < 0 ? 0 : block, out, outItem < 0 ? 0 : outItem,
                                                 size.cx, size.cy);
  ::SetDlgItemText(m_hWnd, kCacheStatusId, text.c_str());
}

// Up to DoModal only the dialog's members are written, so cancelling leaves every setting as it
// was.
void EditFrameCacheSettings() {
  FrameCacheSettings& s = GetFrameCacheSettings();
  CDynamicFrameCacheSettings dialog(AfxGetMainWnd());
  dialog.m_OutCache = s.useDynamicFrameCache ? 1 : 0;
  dialog.m_InCache = s.useDynamicInFrameCache ? 1 : 0;
  dialog.m_NoMemoryManagement = s.noUseDynamicFrameCacheMemoryManagement ? 1 : 0;
  dialog.m_MarkOutFrames = (s.debugMarkFrames & DEBUGMARK_OUTCACHE_FRAMES) ? 1 : 0;
  dialog.m_ColoredBars = (s.debugMarkFrames & DEBUGMARK_COLORED_BARS) ? 1 : 0;
  dialog.m_AspectBorders = (s.debugMarkFrames & DEBUGMARK_ASPECT_BORDERS) ? 1 : 0;
  dialog.m_ExportTimeStamp = (s.debugMarkFrames & DEBUGMARK_EXPORT_TIMESTAMP) ? 1 : 0;
  dialog.m_PrintMode = (s.debugMarkFrames & DEBUGMARK_PRINT_OPTIMIZATION) ? 1 : 0;
  dialog.m_Beep = s.beepOnCacheFaults ? 1 : 0;
  dialog.m_NoCursor = 0;
  // Only multiples of 5 from 0 to 100 have an item. 30 becomes index 6 and returns as 30; 32 gives
  // -1, shows no selection and is still 32 after OK unless the user picks an item.
  dialog.m_MaxFrames = s.maxFrameCaches % 5 == 0 ? IndexOf(s.maxFrameCaches / 5, 21) : -1;
  dialog.m_DvbMaxFrames = s.dvbMaxFrameCaches % 5 == 0 ? IndexOf(s.dvbMaxFrameCaches / 5, 21) : -1;
  dialog.m_Preload = IndexOf(s.numberOfPreLoadFrames, 26);
  dialog.m_DvbPreload = IndexOf(s.dvbNumberOfPreLoadFrames, 26);
  // Shifted by one for the list that starts at 1: a setting of 2 is index 1, and 0 has no item.
  dialog.m_Reload = IndexOf(s.numberOfReLoadFrames - 1, 10);
  dialog.m_BlockSize = IndexOf(s.inFrameBlockSize, 26);
  dialog.m_CursorMode = IndexOf(s.cursorDrawMode, 3);
  dialog.m_TimerPeriod = IndexOf(s.videoTimerPeriod, 61);
  dialog.m_TimeDisplay = TimeWindowChoiceFromFlags(s.timeWindowFlags);
  dialog.m_CopyMethod = s.memCpyIndex;
  if (dialog.DoModal() != IDOK) return;
  s.useDynamicFrameCache = dialog.m_OutCache;
  // Keeps the timer tied to the out-frame cache, as SetPlaybackCachePreset does.
  s.useMultiMediaTimerForVideoPlayback = dialog.m_OutCache ? 1 : 0;
  // The mask covers the five marks shown in the dialog; higher bits are kept. 0x25 with only the
  // coloured bars checked becomes 0x20 and then 0x22.
  int32_t marks = s.debugMarkFrames & ~0x1F;
  if (dialog.m_MarkOutFrames) marks |= DEBUGMARK_OUTCACHE_FRAMES;
  if (dialog.m_ColoredBars) marks |= DEBUGMARK_COLORED_BARS;
  if (dialog.m_AspectBorders) marks |= DEBUGMARK_ASPECT_BORDERS;
  if (dialog.m_ExportTimeStamp) marks |= DEBUGMARK_EXPORT_TIMESTAMP;
  if (dialog.m_PrintMode) marks |= DEBUGMARK_PRINT_OPTIMIZATION;
  s.debugMarkFrames = marks;
  // The engine marks its frames by the program's settings.
  ProgramSettings.DebugMarkFrames = marks;
  // A combo left without a selection keeps its value.
  if (dialog.m_MaxFrames >= 0) s.maxFrameCaches = dialog.m_MaxFrames * 5;
  if (dialog.m_Preload >= 0) s.numberOfPreLoadFrames = dialog.m_Preload;
  if (dialog.m_Reload >= 0) s.numberOfReLoadFrames = dialog.m_Reload + 1;
  if (dialog.m_DvbMaxFrames >= 0) s.dvbMaxFrameCaches = dialog.m_DvbMaxFrames * 5;
  if (dialog.m_DvbPreload >= 0) s.dvbNumberOfPreLoadFrames = dialog.m_DvbPreload;
  if (dialog.m_BlockSize >= 0) s.inFrameBlockSize = dialog.m_BlockSize;
  if (dialog.m_CursorMode >= 0) s.cursorDrawMode = dialog.m_CursorMode;
  if (dialog.m_TimerPeriod >= 0) s.videoTimerPeriod = dialog.m_TimerPeriod;
  s.useDynamicInFrameCache = dialog.m_InCache;
  s.noUseDynamicFrameCacheMemoryManagement = dialog.m_NoMemoryManagement;
  s.beepOnCacheFaults = dialog.m_Beep;
  if (dialog.m_TimeDisplay >= 0) {
    // Passes the old flags in, so that bits other than the on bit and the position survive.
    s.timeWindowFlags = TimeWindowFlagsFromChoice(s.timeWindowFlags, dialog.m_TimeDisplay);
    // The monitor draws the time by the program's settings.
    InitialSettings.timeWindowFlags = s.timeWindowFlags;
  }
  if (dialog.m_CopyMethod >= 0) {
    s.memCpyIndex = dialog.m_CopyMethod;
    ProgramSettings.MemCpyIndex = s.memCpyIndex;
    // Makes the new method effective at once instead of at the next ReadFrameCacheSettings.
    SetCopyMemoryMethod(s.memCpyIndex);
  }
  // Saves once all fields are final. The timer period and the beep switch have no key, so they
  // last only until the program ends.
  WriteFrameCacheSettings();
  // With playback stopped, the current picture is shown again under the new settings, at position
  // 0 if there is no play position. While playback runs, nothing is redrawn from here.
  if (!frame_cache::IsPlaybackRunning())
    if (ProjektInfo* project = shell::GetActiveProjekt())
      playback::ShowVideoAt(project, playback::GetPlayPosition().value_or(0), false);
}
