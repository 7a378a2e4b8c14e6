// The drive box's menu: the user's documents folder and the drives, each
// browsed to by the current list when chosen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/list/FileList.h"
#include "platform/mfc/Menu.h"
#include "platform/win/Volumes.h"

namespace {

// The drives as the drive list offers them, each ending with "/".
std::vector<std::string> DriveRoots() {
  std::string buffer(GetLogicalDriveStrings(0, nullptr) + 1, '\0');
  const DWORD length = GetLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
  std::vector<std::string> roots;
  if (length == 0 || length >= buffer.size()) return roots;
  for (size_t at = 0; at < length && buffer[at];) {
    const size_t end = buffer.find('\0', at);
    roots.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  return roots;
}

std::string StringOrEmpty(int id) {
  std::string text;
  return LoadResString(id, text) ? text : std::string();
}

// "[-C-]  CD-ROM ": the drive's letter and its kind, or a fixed drive's label
// (empty when it cannot be read).
std::string DriveMenuText(const std::string& root, char letter) {
  std::string text;
  switch (GetDriveType(root.c_str())) {
    case DRIVE_REMOVABLE:
      text = StringOrEmpty(2544);
      break;
    case DRIVE_CDROM:
      text = StringOrEmpty(1758);
      break;
    case DRIVE_FIXED: {
      char label[MAX_PATH] = {};
      if (GetVolumeInformation(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) text = label;
      break;
    }
    default:
      text = StringOrEmpty(2545);
      break;
  }
  return std::string("[-") + letter + "-]  " + text + " ";
}

}  // namespace

void CExplorerConfigEasy::BuildDriveMenu() {
  m_driveMenu = std::make_unique<CMenu>();
  m_driveMenu->CreatePopupMenu();
  m_driveRoots = DriveRoots();
  std::vector<std::string> texts;
  // The drives are lettered as the device notices count them: the root
  // folder is C, the others follow in the drive list's order.
  for (size_t i = 0; i < m_driveRoots.size(); ++i)
    texts.push_back(DriveMenuText(m_driveRoots[i], static_cast<char>('C' + std::min<size_t>(i, 'Z' - 'C'))));
  const std::string documents = GetUserDocumentsFolder();
  std::string myFiles;
  if (!documents.empty() && LoadResString(3986, myFiles)) {
    m_driveRoots.insert(m_driveRoots.begin(), documents);
    texts.insert(texts.begin(), myFiles);
  }
  for (size_t i = 0; i < texts.size(); ++i)
    m_driveMenu->AppendMenu(MF_STRING, kCmdDriveFirst + static_cast<UINT>(i), texts[i].c_str());
}

void CExplorerConfigEasy::OnDriveMenuCommand(UINT command) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list || command < kCmdDriveFirst || command - kCmdDriveFirst >= m_driveRoots.size()) return;
  list->BrowseTo(AddDefaultLocationPrefix(m_driveRoots[command - kCmdDriveFirst]));
}
