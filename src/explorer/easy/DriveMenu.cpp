// The drive box's menu: the user's documents folder and the drives, each
// browsed to by the current list when chosen.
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

// The drive's label, empty when it has none or it cannot be read.
std::string VolumeLabel(const std::string& root) {
  char label[MAX_PATH] = {};
  return GetVolumeInformation(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) ? label
                                                                                                         : "";
}

// The folder a drive is mounted on, without the closing "/" ("/" stays).
std::string MountPath(const std::string& root) {
  std::string path = root;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "[-HOLIDAY-]  CD-ROM ": the drive's name in the brackets and its kind after
// them, or a fixed drive's label. A drive here has no letter, so it is named
// as a person knows it: by its label, or by the folder it is mounted on when
// it has none. A fixed drive named by its label shows its folder after it
// instead, so that nothing is said twice.
std::string DriveMenuText(const std::string& root) {
  const std::string label = VolumeLabel(root);
  const std::string name = label.empty() ? MountPath(root) : label;
  std::string text;
  switch (GetDriveType(root.c_str())) {
    case DRIVE_REMOVABLE:
      text = StringOrEmpty(2544);
      break;
    case DRIVE_CDROM:
      text = StringOrEmpty(1758);
      break;
    case DRIVE_FIXED:
      text = label.empty() ? std::string() : MountPath(root);
      break;
    default:
      text = StringOrEmpty(2545);
      break;
  }
  return "[-" + name + "-]  " + text + " ";
}

}  // namespace

void CExplorerConfigEasy::BuildDriveMenu() {
  m_driveMenu = std::make_unique<CMenu>();
  m_driveMenu->CreatePopupMenu();
  m_driveRoots = DriveRoots();
  std::vector<std::string> texts;
  for (const std::string& root : m_driveRoots) texts.push_back(DriveMenuText(root));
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
