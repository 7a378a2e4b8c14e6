// The program-wide folder chooser (the window layout's folder dialog with a
// title of the string table) and the tempo dialog of "Tempo > Other...".
#pragma once

#include "platform/mfc/DialogWnd.h"

class CWnd;

// `path` holds the start folder and gets the chosen one (a full path; at
// least 260 bytes). 1 when confirmed; 0 leaves the buffer as it was.
int SelectDirectoryDialog(int titleId, char* path, int unused, CWnd* parent, int pathSize = 260);
// The same with the title as text (null: none).
int SelectDirectoryWithTitle(const char* title, char* path, CWnd* parent, int pathSize = 260);

class CTakt : public CDialog {
  DECLARE_DYNAMIC(CTakt)

 public:
  static constexpr UINT IDD = 214;
  static constexpr int kTempoField = 187;
  explicit CTakt(CWnd* parent);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  float m_tempo = 0.0f;
};
