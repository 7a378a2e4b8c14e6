#include "audio/midi/FileProperties.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/Mmio.h"
#include "platform/win/Rect.h"
#include "project/riff/WaveInfo.h"
#include "project/wave/WaveChunks.h"
#include "records/Projekt.h"

namespace {

// The rows that show nothing for some kinds of file: a project (a MIDI
// object's, a movie's) has no audio format or length of its own, and a file
// that is no wave file tells neither. Each is its label and its text.
constexpr std::array<std::pair<int, int>, 2> kOptionalRows{{{537, 469}, {538, 941}}};

RECT ClientRectOf(HWND dialog, HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Hides the row and moves every control below it up into its place; the
// dialog ends as far below its button as before.
void CloseUpRow(HWND dialog, int labelId, int textId) {
  HWND label = ::GetDlgItem(dialog, labelId), text = ::GetDlgItem(dialog, textId);
  if (!label || !text) return;
  const RECT a = ClientRectOf(dialog, label), b = ClientRectOf(dialog, text);
  const int rowTop = std::min(a.top, b.top), rowBottom = std::max(a.bottom, b.bottom);
  std::vector<HWND> below;
  int nextTop = INT_MAX;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = ClientRectOf(dialog, child);
    if (r.top < rowBottom) continue;
    below.push_back(child);
    nextTop = std::min(nextTop, static_cast<int>(r.top));
  }
  ::ShowWindow(label, SW_HIDE);
  ::ShowWindow(text, SW_HIDE);
  if (below.empty() || nextTop <= rowTop) return;
  const int shift = nextTop - rowTop;
  for (HWND child : below) {
    const RECT r = ClientRectOf(dialog, child);
    ::SetWindowPos(child, nullptr, r.left, r.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::mutex g_HookLock;
FilePropertiesOpenedHook g_Hook;

FilePropertiesOpenedHook CurrentHook() {
  std::lock_guard<std::mutex> guard(g_HookLock);
  return g_Hook;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWaveInfo, CDialog)
ON_WM_RBUTTONUP()
ON_MESSAGE(0x036A, OnKickIdle)
END_MESSAGE_MAP()

CWaveInfo::CWaveInfo(CWnd* parent) : CDialog(kTemplateId, parent) {}

BOOL CWaveInfo::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bHookCalled = false;
  const std::pair<int, const std::string*> fields[] = {
      {334, &m_Path}, {335, &m_Copyright}, {337, &m_Software}, {338, &m_Comment}, {333, &m_Name},
      {245, &m_Key},  {244, &m_Tempo},     {469, &m_Format},   {941, &m_Length},
  };
  for (const auto& [id, text] : fields) SetDlgItemText(id, text->c_str());
  // A row with nothing to tell for this kind of file is left out rather
  // than shown as a label beside an empty place.
  for (const auto& [label, text] : kOptionalRows) {
    const std::string& shown = text == 469 ? m_Format : m_Length;
    if (shown.empty()) CloseUpRow(m_hWnd, label, text);
  }
  return TRUE;
}

void CWaveInfo::OnRButtonUp(UINT flags, CPoint point) {
  CDialog::OnRButtonUp(flags, point);
  OnOK();
}

LRESULT CWaveInfo::OnKickIdle(WPARAM, LPARAM) {
  if (m_bHookCalled) return 0;
  m_bHookCalled = true;
  if (FilePropertiesOpenedHook hook = CurrentHook()) hook(*this);
  return 0;
}

FilePropertiesOpenedHook SetFilePropertiesOpenedHook(FilePropertiesOpenedHook hook) {
  std::lock_guard<std::mutex> guard(g_HookLock);
  return std::exchange(g_Hook, std::move(hook));
}

void FillFileProperties(CWaveInfo& dialog, ProjektInfo* project, const char* path) {
  dialog.m_Path = path ? path : "";
  if (project) {
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, "%6.2f", GetProjectBPM(&project->pi_PiRv, 0));
    dialog.m_Tempo = tempo;
    dialog.m_Comment = GetProjektInfoText(project, RIT_COMMENT);
    dialog.m_Copyright = GetProjektInfoText(project, RIT_COPYRIGHT);
    dialog.m_Software = GetProjektInfoText(project, RIT_SOFTWARE);
    dialog.m_Name.clear();
    // The key is the first text of the project's information record.
    const char* key = reinterpret_cast<const char*>(&project->pi_PiRv) + kWaveInfoText1;
    dialog.m_Key.assign(key, strnlen(key, kWaveInfoTextSize));
  } else if (path && *path) {
    if (HMMIO file = mmioOpen(const_cast<char*>(path), nullptr, MMIO_READ)) {
      WaveFileInfoTexts info;
      if (ReadWaveFileInfo(&info, file, path)) {
        dialog.m_Format = info.wfi_Format;
        dialog.m_Length = info.wfi_Length;
        dialog.m_Copyright = info.wfi_Copyright;
        dialog.m_Software = info.wfi_Software;
        dialog.m_Key = info.wfi_Key;
        dialog.m_Tempo = info.wfi_Tempo;
        // The name shows in the comment box; the name field stays empty.
        dialog.m_Comment = info.wfi_Name.empty() ? info.wfi_Comment : info.wfi_Name;
        dialog.m_Name.clear();
      }
      mmioClose(file, 0);
    }
  }
  for (std::string* text : {&dialog.m_Key, &dialog.m_Tempo, &dialog.m_Copyright, &dialog.m_Software})
    if (text->empty()) *text = "---";
}

void ShowFileProperties(ProjektInfo* project, const char* path, int, int) {
  CWaveInfo dialog(AfxGetMainWnd());
  FillFileProperties(dialog, project, path);
  // Where no display shows it the dialog opens only for a test's hook.
  JxPresenter* presenter = JxCurrentPresenter();
  const bool shows = CurrentHook() || (presenter && std::string(presenter->Name()) != "null");
  if (shows) dialog.DoModal();
}

bool GetCtrlRectInClient(CWnd* window, int controlId, RECT* rect) {
  if (!window || !rect || !window->GetSafeHwnd()) return false;
  CWnd* control = window->GetDlgItem(controlId);
  if (!control) return false;
  control->GetWindowRect(rect);
  window->ScreenToClient(rect);
  return true;
}

int HitTestListCtrlAtMessagePos(CWnd* dialog, int listId, POINT* point) {
  if (!dialog || !dialog->GetSafeHwnd()) return -1;
  auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(listId));
  if (!list) return -1;
  const DWORD position = GetMessagePos();
  POINT at = {static_cast<int16_t>(position & 0xFFFF), static_cast<int16_t>(position >> 16)};
  ::ScreenToClient(list->GetSafeHwnd(), &at);
  if (point) *point = at;
  const int top = list->GetTopIndex();
  const int end = std::min(top + list->GetCountPerPage(), list->GetItemCount());
  for (int i = top; i >= 0 && i < end; ++i) {
    RECT item{};
    if (list->GetItemRect(i, &item, LVIR_BOUNDS) && PtInRect(&item, at)) return i;
  }
  return -1;
}

void ReleaseImageList(CWnd* /*owner*/, CImageList** list) {
  if (!list || !*list) return;
  (*list)->DeleteImageList();
  delete *list;
  *list = nullptr;
}
