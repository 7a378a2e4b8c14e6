// Appending a movie to the end of another: the user picks one of the other
// open movies or loads one from a file; its format is checked against the
// target's, then its objects and markers go behind the target's last object.
#pragma once

#include <vector>

#include "platform/mfc/DialogWnd.h"

struct ProjektInfo;

class CFilmAppend : public CDialog {
  DECLARE_DYNAMIC(CFilmAppend)
 public:
  static constexpr UINT IDD = 5721;
  CFilmAppend(CWnd* parent, ProjektInfo* target);
  ~CFilmAppend() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The movie chosen (after OK), the one appended.
  ProjektInfo* m_pChosen = nullptr;

 protected:
  void FillList();
  int SelectedRow();
  void OnLoadMovie();
  void OnSelectionChanged();

  ProjektInfo* m_pTarget;
  std::vector<ProjektInfo*> m_movies;  // the list's rows
  std::vector<ProjektInfo*> m_loaded;  // loaded here; freed unless appended
  DECLARE_MESSAGE_MAP()
};

// The append dialog for the movie when it is shown in a view of its own;
// true when a movie was appended.
bool AppendMovie(ProjektInfo* target);
