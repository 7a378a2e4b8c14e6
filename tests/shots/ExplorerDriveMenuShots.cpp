// Shots of the media explorer's browse row: the drive box's menu dropped
// down over the plain explorer window showing a DVD, with the user's files,
// the root folder, the DVD and a camera's memory card; the tip of a button.
#include "Shots.h"
#include "ShownFolders.h"

#include "support/Deadline.h"
#include "support/TestSupport.h"

#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/list/FileList.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace shots {
namespace {

namespace fs = std::filesystem;

struct DriveBoxConfig : ShownFoldersConfig<CExplorerConfigEasy> {
  DriveBoxConfig() { SetSettings(&GetExplorerSettings()); }
  void FillButtonTable() override {}
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
    list->SetViewMode(name == "IDC_JXTLC2" ? kFileListTree : kFileListDetails);
  }
};

void DriveMenuShot(ShotFixture& f, ShotRun& run) {
  // The user's documents in a home folder; the disc and the card mounted at
  // short mount points named after their labels, as the system mounts them,
  // so that the tree's drive rows show each one's own path (/media/HOLIDAY).
  const fs::path base = jxtest::ScratchDir("explorer-drives");
  const fs::path documents = base / "home" / "user" / "Documents";
  const fs::path mounts = jxtest::ScratchDir("explorer-mounts");
  const ShowFolderAs homes(base, ""), mounted(mounts, "/media");
  const fs::path dvd = mounts / "HOLIDAY", card = mounts / "CAMERA";
  for (const fs::path& folder : {documents, dvd, card / "DCIM"}) fs::create_directories(folder);
  // Written one afternoon, so the picture is the same on every run.
  const std::chrono::sys_seconds afternoon{std::chrono::sys_days{std::chrono::year{2026} / 7 / 14} +
                                           std::chrono::hours{14}};
  for (const char* file : {"Beach walk.mpg", "Harbour.jpg"}) {
    std::ofstream(dvd / file) << std::string(4096, 'x');
    fs::last_write_time(dvd / file, fs::file_time_type::clock::from_sys(afternoon));
  }
  const char* before = std::getenv("XDG_DOCUMENTS_DIR");
  const std::string saved = before ? before : "";
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  for (auto [folder, kind, label] : {std::tuple{dvd, DRIVE_CDROM, "HOLIDAY"},
                                     std::tuple{card, DRIVE_REMOVABLE, "CAMERA"}}) {
    JxSimulatedVolume volume;
    volume.root = folder.string();
    volume.driveType = kind;
    volume.label = label;
    JxAddSimulatedVolume(volume);
  }
  InitExplorerSettings();
  GetExplorerSettings().showAllFiles = true;  // the disc's files whatever modules there are
  Stage stage(&f.owner, 800, 420);
  {
    DriveBoxConfig config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 800, 420, SWP_NOZORDER);
    if (CJXExplorerJxtlcFileList* files = config.GetCurrentFileList())
      files->BrowseTo("fs::" + dvd.string() + "/");
    JxPumpMessages();
    DesignerControlInfo info;
    auto* box = config.GetMainWindow()->FindControlInfo("IDC_CBB_EXPDRIVE", &info) >= 0
                    ? dynamic_cast<CJX_ComboBox*>(info.control)
                    : nullptr;
    ASSERT_NE(box, nullptr);
    bool grabbed = false;
    JxOnMenuIdle([&](HWND popup) {
      if (grabbed) return;
      grabbed = true;
      ::UpdateWindow(popup);
      run.Grab(popup);
      run.Grab(stage.m_hWnd, "-window");
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    });
    box->ShowDropDownMenu();
    JxPumpMessages();
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(grabbed);
  }
  InitExplorerSettings();
  for (const fs::path& folder : {dvd, card}) JxRemoveSimulatedVolume(folder.string());
  if (before) setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
  else unsetenv("XDG_DOCUMENTS_DIR");
  fs::remove_all(base);
  fs::remove_all(mounts);
}

// The pointer rests on the window's Up button: its short help in a tip. The
// folder shown lies on a drive of more folders than the tree has rows: the
// tree is scrolled to it, its bar's thumb as long as the part shown.
void BrowseButtonTipShot(ShotFixture& f, ShotRun& run) {
  // A photo disk mounted at a mount point named after its label (/mnt/PHOTOS).
  const fs::path mounts = jxtest::ScratchDir("explorer-disk");
  const ShowFolderAs mounted(mounts, "/mnt");
  const fs::path base = mounts / "PHOTOS";
  for (const char* folder : {"Holiday/Beach", "Holiday/Harbour"}) fs::create_directories(base / folder);
  for (int year = 2001; year <= 2024; ++year) fs::create_directories(base / ("Album " + std::to_string(year)));
  JxSimulatedVolume volume;
  volume.root = base.string();
  volume.driveType = DRIVE_FIXED;
  volume.label = "PHOTOS";
  JxAddSimulatedVolume(volume);
  InitExplorerSettings();
  Stage stage(&f.owner, 800, 420);
  {
    DriveBoxConfig config;
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 800, 420, SWP_NOZORDER);
    if (CJXExplorerJxtlcFileList* files = config.GetCurrentFileList())
      files->BrowseTo("fs::" + (base / "Holiday").string() + "/");
    JxPumpMessages();
    DesignerControlInfo info;
    ASSERT_GE(config.GetMainWindow()->FindControlInfo("IDC_BTN_EXPBROWSEUP", &info), 0);
    RECT r{};
    ::GetWindowRect(info.control->GetSafeHwnd(), &r);
    JxInputMouseMove(POINT{1, 1});
    JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    auto tip = [] { return ::FindWindow(JX_TIP_CLASS, nullptr); };
    ASSERT_TRUE(
        jxtest::WaitFor("the tip", [&] { return tip() && ::IsWindowVisible(tip()); }, {}, [] { JxPumpMessages(); }));
    // The window's picture with the tip drawn over it where it shows.
    QImage picture = JxReadWindowPixels(stage.m_hWnd);
    const QImage tipPicture = JxReadWindowPixels(tip());
    RECT stageRect{}, tipRect{};
    ::GetWindowRect(stage.m_hWnd, &stageRect);
    ::GetWindowRect(tip(), &tipRect);
    QPainter painter(&picture);
    painter.drawImage(tipRect.left - stageRect.left, tipRect.top - stageRect.top, tipPicture);
    painter.end();
    run.Keep(picture);
    JxInputMouseMove(POINT{1, 1});
    JxPumpMessages();
  }
  InitExplorerSettings();
  JxRemoveSimulatedVolume(base.string());
  fs::remove_all(mounts);
}

std::vector<Shot> ExplorerDriveShotTable() {
  return {
      {"explorer-drive-menu", "Media explorer: the drive box's menu with the user's files, a DVD and a memory card",
       DriveMenuShot},
      {"explorer-browse-tip", "Media explorer: the short help of the Up button in its tip", BrowseButtonTipShot},
  };
}

const ShotGroup kExplorerDriveShots("72-explorer-drives", ExplorerDriveShotTable);

}  // namespace
}  // namespace shots
