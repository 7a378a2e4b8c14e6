// Shots of the tool bar and the drop-down panel with the shipped control
// skin: a sheet of buttons with the current one checked and its scroll bar,
// and a panel opened below its button by a click.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dropdown/CJX_DropDownContainer.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Input.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace shots {
namespace {

// Writes small ini files into a scratch copy of the control skin, builds real controls from them,
// drives them with simulated clicks and grabs the result. In both shots the ini text has to be on
// disk before the control reads it, and messages are pumped after input so that its effects are in
// the picture. The tool bar shot takes one picture at rest and one scrolled; the drop-down shot
// keeps stage and panel together, then grabs the panel alone. The ASSERT checks leave a shot early
// when a control fails to appear.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);

// The shipped control skin, copied beside the shot's own skin files.
std::string SkinFolder(const char* name) {
  // The copy goes into a folder named after the shot, so the ini files written later never touch
  // the shipped skin. copy_file without options fails on an existing target, so the scratch folder
  // must not already hold these names. The returned path ends in a slash because callers append
  // file names directly.
  char shipped[1024] = {};
  GetPathInProgramFolder(shipped, "Bitmaps/jxgui.4.0/", sizeof shipped);
  const std::filesystem::path folder = jxtest::ScratchDir("skin-shot-" + std::string(name));
  for (const auto& entry : std::filesystem::directory_iterator(shipped))
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
  return folder.string() + "/";
}

// Makes one ini section for a button 76 wide and 22 high; the four position numbers are left, top,
// right and bottom. A left of 84 gives "84, 4, 160, 26".
std::string SkinButton(const std::string& name, int left, const char* text) {
  return "[" + name + "]\ncreate = create\ntype = CJX_UniButton\ntemplate = JXGUIButton\nposition = " +
         std::to_string(left) + ", 4, " + std::to_string(left + 76) +
         ", 26\nstyle = WS_CHILD | WS_VISIBLE\ntext = " + text + "\n\n";
}

void ToolBarShot(ShotFixture& f, ShotRun& run) {
  const std::string folder = SkinFolder("toolbar");
  std::string skin =
      "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\nbuttonStandardTemplate = JXGUIButton\n\n";
  const char* labels[] = {"Videos", "Photos", "Sounds", "Titles", "Effects", "Transitions"};
  // Steps of 80 leave 4 pixels between buttons. The sixth runs from 404 to 480, past the 388 pixel
  // bar, so the sheet has something to scroll. The count of 6 must match the labels.
  for (int i = 0; i < 6; ++i) skin += SkinButton("IDC_SHEET_" + std::to_string(i), 4 + i * 80, labels[i]);
  skin += "[IDC_SCROLL]\ncreate = create\ntype = CJX_ScrollBar\ntemplate = JXGUIScrollBarHorizontal\n"
          "position = 308, 8, 388, 22\nstyle = WS_CHILD | WS_VISIBLE | SBS_HORZ\n";
  // The temporary stream closes at the end of this statement, so the file is complete when Create
  // reads it.
  std::ofstream(folder + "toolbar.ini") << skin;

  Stage stage(&f.owner, 400, 40);
  CJX_ToolBar bar;
  ASSERT_TRUE(bar.Create(folder.c_str(), "toolbar.ini", &stage));
  bar.SetBackgroundColor(kDialogBack);
  ::MoveWindow(bar.GetSafeHwnd(), 6, 5, 388, 30, TRUE);
  bar.SetOptions(CJX_ToolBar::kOptionSheet);
  // The scroll bar stays at the bar's right end; the sheet scrolls in the
  // room left of it.
  bar.SetFixedControls({"IDC_SCROLL"});
  JxPumpMessages();
  // The user picks the second sheet button, then the sheet scrolls a little.
  auto* second = dynamic_cast<CJX_UniButton*>(bar.FindControlByName("IDC_SHEET_1"));
  ASSERT_NE(second, nullptr);
  JxClickClient(second->GetSafeHwnd(), POINT{20, 10});
  JxPumpMessages();
  // The bar's owner keeps the scroll bar at the sheet's place, as the
  // explorer does: the range is the sheet, the page the visible part.
  auto showSheetPlace = [&bar] {
    CJX_ScrollBar* scroll = bar.GetScrollBar();
    // Without a scroll bar window there is nothing to set, and the shot goes on.
    if (!scroll || !scroll->GetSafeHwnd()) return;
    RECT window{};
    ::GetWindowRect(bar.GetButtonWindow().GetSafeHwnd(), &window);
    const RECT sheet = bar.GetSheetClientRect();
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range in SCROLLINFO includes its last value, hence the minus one. A sheet 480 wide gives
    // 0 to 479; with a page of 308 the furthest position is 479 - 308 + 1 = 172.
    info.nMax = static_cast<int>(sheet.right - sheet.left) - 1;
    info.nPage = static_cast<UINT>(window.right - window.left);
    // The sheet's offset goes negative as it moves left, while the scroll position counts up: -60
    // becomes 60.
    info.nPos = -bar.GetScrollOffset(true);
    scroll->SetScrollInfo(&info, TRUE);
  };
  showSheetPlace();
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
  bar.ScrollBy(-60, 0);
  // The lambda reads the sheet's place at the moment of the call, so it has to run again after
  // each scroll.
  showSheetPlace();
  JxPumpMessages();
  run.Grab(stage.m_hWnd, "-scrolled");
  bar.DestroyWindow();
}

void DropDownShot(ShotFixture& f, ShotRun& run) {
  const std::string folder = SkinFolder("dropdown");
  std::filesystem::path templates = std::filesystem::path(folder) / "templates";
  std::filesystem::create_directories(templates);
  // The file's name is the template number that CreateContent is given below, and the folder must
  // be set before that call.
  std::ofstream(templates / "4901.dlg") << "dialog 0 0 120 50 WS_CHILD|WS_VISIBLE\n"
                                          "item \"Button\" 320 8 28 50 14 WS_VISIBLE|WS_TABSTOP \"Open\"\n"
                                          "item \"Static\" 321 8 8 100 10 WS_VISIBLE \"3 new clips\"\n";
  JxSetDialogTemplateFolder(templates.string());
  std::ofstream(folder + "panel.ini")
      << "[dialog]\ntemplate = JXGUIToolDialog\nposition = 0, 0, 180, 76\ncontrolTemplateFile = "
         "jxgui4_0_controls.ini\n\n"
         "[IDC_OPEN]\ncreate = create\ntype = CJX_UniButton\ntemplate = JXGUIButton\nposition = 12, 44, 88, 66\n"
         "style = WS_CHILD | WS_VISIBLE\ntext = Open\n\n"
         "[IDC_TEXT]\ncreate = create\ntype = CJX_Static\ntemplate = JXGUIRequesterText\n"
         "position = 12, 12, 170, 30\nstyle = WS_CHILD | WS_VISIBLE\ntext = 3 new clips arrived\n";

  Stage stage(&f.owner, 360, 200);
  auto* record = GetControlTemplateCacheEntry(folder.c_str(), "jxgui4_0_controls.ini")
                     ->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton");
  ASSERT_NE(record, nullptr);
  // The changes below go to a copy, so the record held by the template cache keeps its shipped
  // values for later users.
  CJXUniButtonTemplate t = *record;
  t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{20, 20, 100, 42};
  strncpy(t.szText, "News", sizeof t.szText - 1);
  CJX_UniButton button;
  ASSERT_TRUE(button.ApplyControlTemplate(&stage, 55, &t));
  CJX_DropDownContainer container;
  ASSERT_TRUE(container.Attach(&stage, 0, true));
  ASSERT_TRUE(container.AttachButton(&button));
  container.SetPlacement(CJX_DropDownContainer::kBelow, 2);
  // The open-on-click flag is what lets the click below bring up the panel; no other call here
  // opens it.
  container.SetFlags(CJX_DropDownContainer::kFlagOpenOnClick | CJX_DropDownContainer::kFlagOpaque);
  ASSERT_TRUE(container.CreateContent(folder.c_str(), "panel.ini", 4901));
  JxPumpMessages();
  JxClickClient(button.GetSafeHwnd(), POINT{20, 10});
  JxPumpMessages();
  // The stage and the panel together, as the user sees them.
  run.Keep(WindowWithPopups(stage.m_hWnd, {container.GetPopup()->GetSafeHwnd()}));
  run.Grab(container.GetPopup()->GetSafeHwnd(), "-panel");
  button.DestroyWindow();
  JxSetDialogTemplateFolder("");
}

std::vector<Shot> ToolBarShotTable() {
  return {
      {"toolbar-sheet", "Tool bar with a sheet of skinned buttons (the second checked) and its scroll bar",
       ToolBarShot},
      {"dropdown-panel", "Drop-down panel opened below its button by a click", DropDownShot},
  };
}

// Everything above is local to this file, so constructing this object is what hands the table to
// the shot program.
const ShotGroup kToolBarShots("28-toolbar", ToolBarShotTable);

}  // namespace
}  // namespace shots
