// The engine's quality flags ("Video Settings" "VEFlags") and the modeless
// "Video Engine Options" dialog that sets them from the performance monitor.
#pragma once

#include <cstdint>

#include "platform/mfc/DialogWnd.h"
#include "video/engine/EngineFlags.h"

// The value at start-up: bits 28-31 stored, the others the default.
uint32_t VideoEngineFlagsAtStartUp(uint32_t stored);
uint32_t GetVideoEngineFlags();
// Sets the value the engine reads and stores it.
void SetVideoEngineFlags(uint32_t flags);
void ReadVideoEngineFlags();

constexpr UINT kVideoEngineOptionsTemplate = 2492;
constexpr int kOptionSupersample = 2499;
constexpr int kOptionDefault = 2500;
constexpr int kOptionHqMove = 2501;
constexpr int kOptionHqDynSizePos = 2502;
constexpr int kOptionSubpixelDynSizePos = 2503;
constexpr int kOptionImplFirst = 5809;  // 5809 plain … 5813 "DP4 SSE2 v3"
constexpr int kOptionImplLast = 5813;

class CVideoEngineOptionsDialog : public CDialog {
  DECLARE_DYNAMIC(CVideoEngineOptionsDialog)
 public:
  // The owner hears of the close through OnOptionsClosed.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void OnOptionsClosed() = 0;
  };
  CVideoEngineOptionsDialog(Owner* owner, CWnd* pParentWnd);
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  void OnClose();
  void OnOptionClicked(UINT id);
  void OnDefault();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowFlags();
  void RefreshEnabling();
  Owner* m_pOwner;
};
