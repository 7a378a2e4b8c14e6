#include "explorer/easy/ExplorerConfigEasyFotos.h"

#include <memory>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/FolderScanner.h"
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
  auto put = [this](const char* name, int textId, const std::string& path) {
    m_linkButtons[name] = LinkButtonEntry{Text(textId), AddDefaultLocationPrefix(path.empty() ? path : EnsureLocationSeparator(path)), ""};
  };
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
  if (!m_settings) return;
  for (auto& [name, entry] : m_settings->linkButtons) {
    entry.path = AddDefaultLocationPrefix(entry.path);
    m_linkButtons[name] = entry;
  }
}

void CExplorerConfigEasyFotos::AddListControl(const std::string& controlName, CJXExplorerJxtlcFileList* list) {
  if (!list || controlName != "IDC_JXTLC1") return;
  std::vector<CJXExplorerLinkGroup>& groups = GetLinkGroups();
  if (!groups.empty()) groups[0].lists.push_back(list);
  list->SetViewMode(kFileListDetails);
}
