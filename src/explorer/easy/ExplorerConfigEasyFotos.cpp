#include "explorer/easy/ExplorerConfigEasyFotos.h"

#include <memory>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/FolderScanner.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "model/records/ShellServices.h"
#include "platform/win/FindFiles.h"

namespace {

std::string ProgramFolder(int type) {
  char buffer[MAX_PATH] = {};
  if (FAILED(GetProgramFolder(type, shell::GetActiveProjekt(), buffer, MAX_PATH, 0))) return std::string();
  return buffer;
}

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

}  // namespace

CExplorerConfigEasyFotos::CExplorerConfigEasyFotos() {
  SetSkin(GetSkinFolder(), "CExplorerLayoutWindowFotos.ini");
  m_toolBarIniName = "ToolBar.ini";
  m_settings = &GetExplorerSettings();
}

CExplorerConfigEasyFotos::~CExplorerConfigEasyFotos() = default;

std::string CExplorerConfigEasyFotos::FindCdDrivePath() {
  CJXWin32FolderScanner scanner;
  scanner.SetFilter(nullptr);
  uint32_t counter = 0;
  std::string first;
  bool inRun = false;
  for (std::unique_ptr<CJXExplorerFileEntry> entry(scanner.FindFirst("\\", &counter)); entry;
       entry.reset(scanner.FindNext(&counter))) {
    if (!entry->IsCDROMDrive()) {
      if (inRun) break;
      continue;
    }
    inRun = true;
    const std::string path = entry->GetFullPath();
    if (first.empty()) first = path;
    WIN32_FIND_DATA data{};
    const std::string pattern = path + (path.empty() || path.back() != '/' ? "/*.*" : "*.*");
    HANDLE find = FindFirstFile(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      return path;
    }
  }
  return first.empty() ? std::string("no:\\cdrom\\found") : first;
}

void CExplorerConfigEasyFotos::FillButtonTable() {
  auto put = [this](const char* name, int textId, const std::string& path) { PutLinkButton(name, textId, path); };
  m_linkButtons["IDC_BUTTON_CDROM"] = LinkButtonEntry{Text(330), FindCdDrivePath(), ""};
  put("IDC_BUTTON_MYOWN", 5626, ProgramFolder(kFolderExport));
  put("IDC_BUTTON_OWN_PICTURES", 6549, GetMyPictureFolder());
  put("IDC_BUTTON_OWN_MUSIC", 6548, GetMyAudioFolder());
  put("IDC_BUTTON_OWN_VIDEOS", 2610, GetMyVideoFolder());
  put("IDC_VIDEOFX", 1793, ProgramSettings.IFXDirectory);
  put("IDC_RECORDS", 1877, ProgramFolder(kFolderCapture));
  put("IDC_BUTTON_FRAMES", 1795, ProgramSettings.BorderDirectory);
  put("IDC_STYLEFX", 3669, ProgramSettings.StyleDirectory);
  put("IDC_BUTTON_TRANSITION", 1760, ProgramSettings.SlideDirectory);
  put("IDC_RECORDS_TV", 4210, ProgramFolder(kFolderMyTV));
  m_linkButtons["IDC_BUTTON_DATABASE"] = LinkButtonEntry{Text(6269), "db::", ""};
  put("IDC_BUTTON_DOWNLOADS", 6443, GetDownloadFolder());
  m_linkButtons["IDC_BUTTON_ONLINE_ALBUM"] = LinkButtonEntry{Text(6779), "oa::", ""};
  AddStoredLinkButtons();
}

void CExplorerConfigEasyFotos::AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) {
  if (!list || controlName != "IDC_JXTLC1") return;
  std::vector<CJXExplorerLinkGroup>& groups = GetLinkGroups();
  if (!groups.empty()) groups[0].lists.push_back(list);
  list->SetViewMode(kFileListDetails);
}

bool CExplorerConfigEasyFotos::InsertLinkButton(const std::string& name, const LinkButtonEntry& entry) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar) return false;
  // New buttons come in at the top of the scrolled tool bar.
  bar->ScrollBy(0, -bar->GetScrollOffset(false));
  // The new button goes after the last one, in the size of the first.
  RECT place{0, 0, 1, 1};
  bool first = true;
  HWND sheet = bar->GetButtonSheet().GetSafeHwnd();
  CWnd* model = bar->FindControlByName("IDC_BUTTON_MYOWN");
  for (CJX_UniButton* button : bar->GetButtons()) {
    if (!button->GetSafeHwnd() || bar->IsFixedControl(button) || ::GetParent(button->GetSafeHwnd()) != sheet) continue;
    RECT r{};
    ::GetWindowRect(button->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&r), 2);
    if (first || r.bottom > place.bottom) place = r;
    first = false;
  }
  if (model && model->GetSafeHwnd()) {
    RECT size{};
    ::GetWindowRect(model->GetSafeHwnd(), &size);
    place.right = place.left + (size.right - size.left);
    const int height = size.bottom - size.top;
    place.top = first ? 0 : place.bottom + 2;
    place.bottom = place.top + height;
  }
  if (!bar->AddButton(entry.text.c_str(), name.c_str(), &place)) return false;
  bar->RecalcLayout();
  m_linkButtons[name] = entry;
  return true;
}

void CExplorerConfigEasyFotos::RemoveLinkButton(const std::string& name) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar || name.rfind(kUserButtonPrefix, 0) != 0) return;
  bar->ScrollBy(0, -bar->GetScrollOffset(false));
  bar->RemoveButton(name, true);
  m_linkButtons.erase(name);
  if (m_activeButton == name) m_activeButton.clear();
  bar->InvalidateAll();
}
