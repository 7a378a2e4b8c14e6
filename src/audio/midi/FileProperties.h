// The "File Properties" dialog: what is known about an audio file or a media
// project (path, format, length, tempo, key, comment, software, rights
// notice), and the small helpers of list dialogs.
#pragma once

#include <functional>
#include <string>

#include "platform/mfc/DialogWnd.h"

struct ProjektInfo;
class CImageList;

class CWaveInfo : public CDialog {
 public:
  static constexpr UINT kTemplateId = 263;
  explicit CWaveInfo(CWnd* parent);

  // The texts the dialog shows (one-way: written into the controls when it
  // opens).
  std::string m_Path;
  std::string m_Copyright;
  std::string m_Software;
  std::string m_Comment;
  std::string m_Name;
  std::string m_Key;
  std::string m_Tempo;
  std::string m_Format;
  std::string m_Length;

 protected:
  BOOL OnInitDialog() override;
  // A right click anywhere closes the dialog as OK does.
  void OnRButtonUp(UINT flags, CPoint point);
  LRESULT OnKickIdle(WPARAM, LPARAM);
  bool m_bHookCalled = false;
  DECLARE_MESSAGE_MAP()
};

// Fills the dialog's texts: with a project its tempo ("%6.2f"), its
// information texts and the key of its information record; without one what the wave file tells (format, length,
// the INFO texts, key and tempo of its tempo chunk, its name moved into the
// comment). Key, tempo, rights notice and software that stay empty show "---".
// The audio format and length rows are left out where they stay empty (a
// project, a file that is no wave file): the rows below close up and the
// dialog is as much shorter.
void FillFileProperties(CWaveInfo& dialog, ProjektInfo* project, const char* path);
// Shows the dialog modally over the main window. The two integers are not used.
void ShowFileProperties(ProjektInfo* project, const char* path, int, int);
// Tests: called once the dialog has opened, inside its modal loop.
using FilePropertiesOpenedHook = std::function<void(CWaveInfo& dialog)>;
FilePropertiesOpenedHook SetFilePropertiesOpenedHook(FilePropertiesOpenedHook hook);

// The control's window rectangle in the window's client coordinates; false
// without window, control or rectangle.
bool GetCtrlRectInClient(CWnd* window, int controlId, RECT* rect);
// The list item under the position of the last message, or -1 (also without
// the control); the point in the control's client coordinates when asked.
int HitTestListCtrlAtMessagePos(CWnd* dialog, int listId, POINT* point);
// Ends and deletes the image list the pointer holds, whatever either step
// answers, and clears the pointer; nothing when it is already null. The
// owner is the window the list belonged to.
void ReleaseImageList(CWnd* owner, CImageList** list);
