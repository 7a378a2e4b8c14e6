// The "Dynamic Frame Cache Settings" dialog (command 34258): the cache keys
// as combo boxes and check boxes, with a live status line that estimates the
// memory the caches need.
#pragma once

#include "platform/mfc/DialogWnd.h"

constexpr UINT kFrameCacheSettingsTemplate = 3749;
constexpr UINT kEditFrameCacheSettingsCommand = 34258;
constexpr UINT kFrameCacheBenchmarkCommand = 34270;
constexpr UINT kCopyMethodBenchmarkCommand = 34308;

// Controls of the dialog.
constexpr int kCacheMaxFramesId = 3742;
constexpr int kCachePreloadId = 3743;
constexpr int kCacheOutEnableId = 3744;
constexpr int kCacheBlockSizeId = 3745;
constexpr int kCacheInEnableId = 3746;
constexpr int kCacheDvbMaxFramesId = 3747;
constexpr int kCacheDvbPreloadId = 3748;
constexpr int kCacheReloadId = 3854;
constexpr int kCacheStatusId = 3855;
constexpr int kCacheMarkOutFramesId = 3856;
constexpr int kCacheCursorModeId = 3857;
constexpr int kCacheColoredBarsId = 3865;
constexpr int kCacheAspectBordersId = 3943;
constexpr int kCacheNoMemoryManagementId = 3956;
constexpr int kCacheNoCursorId = 3957;
constexpr int kCacheCopyMethodId = 3958;
constexpr int kCacheBeepId = 3959;
constexpr int kCacheTimeDisplayId = 5000;
constexpr int kCacheExportTimeStampId = 5026;
constexpr int kCachePrintModeId = 5027;
constexpr int kCacheTimerPeriodId = 6552;

class CDynamicFrameCacheSettings : public CDialog {
  DECLARE_DYNAMIC(CDynamicFrameCacheSettings)
 public:
  explicit CDynamicFrameCacheSettings(CWnd* pParentWnd);

  // Combo indexes (-1: no selection) and check boxes.
  int m_MaxFrames = -1, m_Preload = -1, m_Reload = -1, m_DvbMaxFrames = -1, m_DvbPreload = -1, m_BlockSize = -1,
      m_CursorMode = -1, m_TimerPeriod = -1, m_TimeDisplay = -1, m_CopyMethod = -1;
  int m_OutCache = 0, m_InCache = 0, m_NoMemoryManagement = 0, m_MarkOutFrames = 0, m_ColoredBars = 0,
      m_AspectBorders = 0, m_ExportTimeStamp = 0, m_PrintMode = 0, m_Beep = 0, m_NoCursor = 0;

  void UpdatePerformanceStatus();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnControlChanged();
  DECLARE_MESSAGE_MAP()
};

// Runs the dialog on the settings and, on OK, writes every value back.
void EditFrameCacheSettings();
