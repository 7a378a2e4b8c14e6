// The disc project commands of the File menu and the disc type (media type)
// commands. The disc maker does the work; the frame asks in this order and
// shows the result: the caption that names the disc project and the fill
// level of the information bar.
#include <array>

#include "app/document/commands/ViewState.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameFamilies.h"
#include "core/files/CopyNames.h"
#include "core/settings/UsageStatistics.h"
#include "model/records/ViewServices.h"

using namespace framecmds;

namespace {

// The caption names the disc project the disc maker holds (its file once it
// has one).
void RefreshCaption(CMainFrame& frame) {
  const char* (*path)() = GetCopyNameServices().discProjektPath;
  UpdateDiscProjectCaption(&frame, path ? path() : nullptr);
}

void OnNewDiscProject(CMainFrame& frame, UINT id) {
  if (!features::Run(FeatureArea::Disc, id, GetActiveProjekt())) return;
  RefreshCaption(frame);
  UpdateMainFrameDiscFillLevel();
}

void OnLoadDiscProject(CMainFrame& frame, UINT id) {
  features::Run(FeatureArea::Disc, id, GetActiveProjekt());
  RefreshCaption(frame);
  if (ProjektInfo* p = GetActiveProjekt()) views::UpdateProjektWindows(p, 0);
}

void OnSaveDiscProject(CMainFrame& frame, UINT id) {
  if (id == 33479) AddToProgramFileLists("ManuallySaveAs.dipaction", false);
  features::Run(FeatureArea::Disc, id, GetActiveProjekt());
  RefreshCaption(frame);
  SetPendingTitleUpdate();
}

void OnDeleteDiscProject(CMainFrame&, UINT id) {
  features::Run(FeatureArea::Disc, id, GetActiveProjekt());
  SetPendingTitleUpdate();
}

void OnMediaType(CMainFrame&, UINT id) {
  SetDiscTypeSetting(DiscTypeOfCommand(id));
  // The disc maker switches its encoder and tells its library.
  features::Run(FeatureArea::Disc, id, GetActiveProjekt());
  UpdateMainFrameDiscFillLevel();
  // A mini HD-DVD offers to switch the movie to 16:9.
  if (id == 34613) features::Run(FeatureArea::Settings, id, GetActiveProjekt());
}

void UpdateMediaType(CMainFrame&, CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(GetDiscTypeSetting() == DiscTypeOfCommand(ui->m_nID));
}

constexpr UINT kMediaTypeMenu = 1121;
constexpr int kDiscTypeButton = 33123;

// The media type menu opens left-aligned below the disc type button.
void OnDiscTypeMenu(CMainFrame& frame, UINT) {
  RECT at{};
  HWND button = ::GetDlgItem(frame.GetSafeHwnd(), kDiscTypeButton);
  ::GetWindowRect(button ? button : frame.GetSafeHwnd(), &at);
  cmds::ShowDocumentPopupMenu(kMediaTypeMenu, at, false, true);
}

constexpr auto kDiscUpdate = &ForwardUpdate<FeatureArea::Disc>;

const FrameCommand kRows[] = {
    {33478, 33478, nullptr, OnNewDiscProject, kDiscUpdate},
    {33470, 33470, nullptr, OnLoadDiscProject, kDiscUpdate},
    {34174, 34174, nullptr, OnLoadDiscProject, kDiscUpdate},
    {33471, 33471, nullptr, OnSaveDiscProject, kDiscUpdate},
    {33479, 33479, nullptr, OnSaveDiscProject, kDiscUpdate},
    {33498, 33498, nullptr, OnDeleteDiscProject, kDiscUpdate},
    {34603, 34613, nullptr, OnMediaType, UpdateMediaType},
    {33123, 33123, nullptr, OnDiscTypeMenu, nullptr},
};

}  // namespace

const FrameCommandFamily kDiscCommandFamily = {"disc", kRows};
