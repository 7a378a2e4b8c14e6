// CJX_BeautyDialogDesignerMode: the run-time designer mode every skinned
// dialog carries. While it is on, the dialog frames every control its
// designer knows (with four corner handles) and the "Info" window beside the
// dialog shows and edits the properties of the current control or of the
// dialog; changes go to the live dialog at once and never to its skin file.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

typedef struct HDC__* HDC;

class CJXDCLayer;
class CJX_BeautyDialogDesigner;
class CJX_BeautyDialogDesignerInfo;
class CJX_BeautyDialogDesignerBackupState;
class CWnd;
struct DesignerControlInfo;

// Bits of a description's and of the dialog's edit flag word, and the
// properties of a change request (the same values).
constexpr DWORD JXBDM_CURRENT = 0x01;
constexpr DWORD JXBDM_SELECTED = 0x02;
constexpr DWORD JXBDM_CREATE = 0x40;
constexpr DWORD JXBDM_RECT = 0x200;
constexpr DWORD JXBDM_TEXT = 0x400;
constexpr DWORD JXBDM_TEMPLATE = 0x800;
constexpr DWORD JXBDM_STYLE = 0x1000;
constexpr DWORD JXBDM_STYLEEX = 0x2000;
constexpr DWORD JXBDM_GENERAL_TEMPLATES = 0x4000;
constexpr DWORD JXBDM_DIALOG_TEMPLATES = 0x8000;
constexpr DWORD JXBDM_GENERAL_CONTROLS = 0x10000;

// Colours of the marks: plain, selected and current.
constexpr COLORREF JXBDM_PLAIN_COLOR = 0x801010;
constexpr COLORREF JXBDM_SELECTED_COLOR = 0x4080F0;
constexpr COLORREF JXBDM_CURRENT_COLOR = 0x0000F0;

struct CJX_BeautyDialogDesignerChange {
  std::string name;
  std::string templateName;
  std::string text;
  RECT rect = {0, 0, 0, 0};
  DWORD style = 0;
  DWORD styleEx = 0;
  std::string generalTemplatesFile;
  std::string dialogTemplatesFile;
  std::string generalControlsFile;
  DWORD property = 0;
};

class CJX_BeautyDialogDesignerMode {
 public:
  CJX_BeautyDialogDesignerMode();
  virtual ~CJX_BeautyDialogDesignerMode();
  CJX_BeautyDialogDesignerMode(const CJX_BeautyDialogDesignerMode&) = delete;
  CJX_BeautyDialogDesignerMode& operator=(const CJX_BeautyDialogDesignerMode&) = delete;

  // The previous state (false without a designer part).
  bool SetMode(bool on);
  bool IsDesignerModeOn() const { return m_bActive; }
  // dialogShown: the Info window shows the dialog, not a control.
  bool ApplyProperty(const CJX_BeautyDialogDesignerChange* change, bool dialogShown);
  bool ApplyPendingChanges(int index);
  bool ApplyDialogChanges();
  DesignerControlInfo* FindCurrentControl(int* index);
  bool SelectControl(DesignerControlInfo* info);
  bool Redraw(bool refresh);
  bool DrawMarks(HDC dc, const RECT& client);
  bool TakeSnapshot(HDC dc, const RECT& client);
  bool DropSnapshot();
  bool CreateInfoWindow();
  bool DestroyInfoWindow();
  CJX_BeautyDialogDesignerInfo* GetInfoWindow() const { return m_pInfo; }
  CJX_BeautyDialogDesignerBackupState* GetBackupState() const { return m_pBackup; }

 private:
  CJX_BeautyDialogDesigner* Designer();
  CWnd* DialogWindow();

  bool m_bActive = false;
  int m_nHandleSize[4] = {5, 5, 5, 5};  // left width, top height, right width, bottom height
  CJXDCLayer* m_pSnapshot = nullptr;
  CJX_BeautyDialogDesignerInfo* m_pInfo = nullptr;
  CJX_BeautyDialogDesignerBackupState* m_pBackup = nullptr;
};
