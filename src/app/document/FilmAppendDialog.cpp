/*
 * Lets the user choose a movie and appends it to a target movie. AppendMovie checks the target,
 * runs the dialog and does the append itself; the dialog only leaves its choice in m_pChosen. The
 * list is rebuilt from the program base after each load, and its row numbers index m_movies.
 * Movies loaded here belong to the dialog until one of them is chosen.
 */
#include "app/document/FilmAppendDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/win/StringTable.h"
#include "project/load/ProjectFiles.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr int kMovieList = 1000;
constexpr int kLoadButton = 1002;
constexpr int kTargetText = 1003;  // its template text names the target with %s
constexpr int kNotAMovieText = 1004;  // hidden: the text for a file that holds no movie

std::string Text(UINT id) {
  std::string text;
  if (!JxLoadString(id, text)) text = "Error #" + std::to_string(id);
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CFilmAppend, CDialog)

BEGIN_MESSAGE_MAP(CFilmAppend, CDialog)
  ON_BN_CLICKED(kLoadButton, OnLoadMovie)
  ON_CONTROL(LBN_SELCHANGE, kMovieList, OnSelectionChanged)
  ON_CONTROL(LBN_DBLCLK, kMovieList, OnOK)
END_MESSAGE_MAP()

CFilmAppend::CFilmAppend(CWnd* parent, ProjektInfo* target) : CDialog(IDD, parent), m_pTarget(target) {}

CFilmAppend::~CFilmAppend() {
  // Movies loaded for the choice and not appended go again.
  for (ProjektInfo* movie : m_loaded)
    if (movie != m_pChosen) DeleteProjekt(movie);
}

BOOL CFilmAppend::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  char format[256] = {}, text[kProjektPathSize + 256];
  GetDlgItemText(kTargetText, format, sizeof(format));
  std::snprintf(text, sizeof(text), "%s", format);
  // The name is put in by hand at the first %s, so the template's text is never used as a format:
  // "Append to %s:" becomes "Append to ", the file name and ":". A text without %s is shown as it
  // is.
  if (const char* at = std::strstr(format, "%s"))
    std::snprintf(text, sizeof(text), "%.*s%s%s", static_cast<int>(at - format), format,
                  m_pTarget ? m_pTarget->pi_FileName : "", at + 2);
  SetDlgItemText(kTargetText, text);
  FillList();
  return result;
}

void CFilmAppend::FillList() {
  SendDlgItemMessage(kMovieList, LB_RESETCONTENT, 0, 0);
  m_movies.clear();
  if (SampleBase)
    for (ProjektInfo* movie : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
      if (movie != m_pTarget && movie->pi_Type == PROJEKT_MOVIE) {
        // The vector and the list box grow in step, because OnOK takes the selected row as an
        // index into m_movies. This holds only while the list box keeps the order in which rows
        // are added.
        m_movies.push_back(movie);
        SendDlgItemMessage(kMovieList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(movie->pi_FileName));
      }
  // The first movie stands chosen, so OK appends it at once.
  if (!m_movies.empty()) SendDlgItemMessage(kMovieList, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the OK button has to be updated by hand; with an empty
  // list it is disabled.
  OnSelectionChanged();
}

int CFilmAppend::SelectedRow() {
  // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected.
  return static_cast<int>(SendDlgItemMessage(kMovieList, LB_GETCURSEL, 0, 0));
}

void CFilmAppend::OnSelectionChanged() {
  const int row = SelectedRow();
  if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::EnableWindow(ok, row >= 0 ? TRUE : FALSE);
}

void CFilmAppend::OnLoadMovie() {
  std::string filter = Text(1517);
  // The dialog wants the parts of the filter separated by NULs, not by "|".
  for (char& c : filter)
    if (c == '|') c = '\0';
  const std::string title = Text(1525);
  char file[kProjektPathSize] = {};
  OPENFILENAME ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof(file);
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_FILEMUSTEXIST;
  if (!GetOpenFileName(&ofn)) return;
  ProjektInfo* movie = LoadProjectFile(file, kLoadModeDefault, nullptr, 0, 0, -1, 120.0f, nullptr);
  if (!movie) return;  // the loader said why
  if (movie->pi_Type != PROJEKT_MOVIE) {
    // Deleted at once, since it is not in m_loaded and the destructor would not reach it.
    DeleteProjekt(movie);
    char message[256] = {};
    GetDlgItemText(kNotAMovieText, message, sizeof(message));
    ShowMessage(message);
    return;
  }
  SetHasProjektFile(movie, true);
  SetProjektChangeCount(movie, 0);
  // From here the destructor deletes the movie unless it becomes m_pChosen.
  m_loaded.push_back(movie);
  FillList();
  // FillList has selected the first row; the loaded movie takes the selection over if the program
  // base lists it.
  const auto at = std::find(m_movies.begin(), m_movies.end(), movie);
  if (at != m_movies.end()) SendDlgItemMessage(kMovieList, LB_SETCURSEL, static_cast<WPARAM>(at - m_movies.begin()), 0);
  OnSelectionChanged();
}

void CFilmAppend::OnOK() {
  // A double-click on the list comes here without the OK button, so the row is checked again.
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(m_movies.size())) return;
  // A movie that cannot go behind this one leaves the choice open.
  if (!CheckMovieFormatsForAppend(m_pTarget, m_movies[row])) return;
  m_pChosen = m_movies[row];
  EndDialog(IDOK);
}

bool AppendMovie(ProjektInfo* target) {
  if (!target || target->pi_Type != PROJEKT_MOVIE || !IsProjektOpenInView(target)) return false;
  CFilmAppend dialog(AfxGetMainWnd(), target);
  if (dialog.DoModal() != IDOK || !dialog.m_pChosen) return false;
  // The dialog must still exist here: its destructor, run on return, spares the chosen movie and
  // deletes the other loaded ones.
  AppendMovieToMovie(target, dialog.m_pChosen);
  return true;
}
