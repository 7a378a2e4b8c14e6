// "Fine settings" of the video style wizard: which entries of the selected
// style take part in a run (a check-box list) and how strong the effects are
// (a fader). The list shows only the entries whose intensity window holds
// the fader's value; Cancel gives every entry its flags back.
#pragma once

#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/list/CJX_ListCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/MessageMap.h"

struct VideoStyle;

class CEffectTuningDlg : public CJXPirv_BeautyDialog, public CJX_FaderListener {
 public:
  static constexpr UINT IDD = 1116;
  static constexpr int kListId = 2255;
  static constexpr int kFaderId = 2254;
  static constexpr int kSelectAllId = 2270;
  static constexpr int kUnselectAllId = 2271;
  static constexpr UINT kFaderChangedMessage = 1230;

  explicit CEffectTuningDlg(CWnd* parent);
  ~CEffectTuningDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;

  // Set before the dialog runs.
  VideoStyle* m_pStyle = nullptr;
  int m_nIntensity = 0;
  int m_bHideType9 = 0;
  // Read back after OK.
  int m_bFirstObject = 0;
  int m_bLastObject = 0;

  void FillEntryList(bool refill);
  void ApplyChecks();
  void SaveOrRestoreFlags(bool save);
  CJX_ListCtrl& List() { return m_List; }
  CJX_Fader& Fader() { return m_Fader; }

 protected:
  bool LoadSkin();
  void OnSelectAll();
  void OnUnselectAll();
  LRESULT OnFaderChanged(WPARAM, LPARAM);
  void OnListCustomDraw(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  int FindItem(const char* name) const;
  void CheckAll(bool check);

  CJX_ListCtrl m_List;
  CJX_Fader m_Fader;
  bool m_bSkinned = false;
};
