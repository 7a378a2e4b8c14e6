// The information bar as the frame makes it: the fill level text names the
// chosen disc type and the media limit follows it.
#include "MainFrameFixture.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "gui/legacy/QUIVR/VQ_Static.h"

#include <cmath>
#include <utility>

namespace {

TEST_F(MainFrameTest, TheInformationBarShowsTheChosenDiscType) {
  const int32_t before = GetDiscTypeSetting();
  struct {
    int32_t discType;
    const char* name;
    const char* limit;
  } const cases[] = {{kDiscTypeDvd, "DVD", "5GB"}, {kDiscTypeSvcd, "SVCD", "1GB"}};
  for (const auto& c : cases) {
    SetDiscTypeSetting(c.discType);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr) << c.name;
    VQ_Static* type = frame->GetInfoText(ID_FILLLEVEL_STATIC);
    VQ_Static* limit = frame->GetInfoText(ID_MEDIALIMIT_STATIC);
    ASSERT_TRUE(type && limit) << c.name;
    EXPECT_STREQ(type->GetText(), c.name);
    EXPECT_STREQ(limit->GetText(), c.limit);
    CloseFrame();
  }
  SetDiscTypeSetting(before);
}

// On the small and the large screen classes the scene count and the scenes'
// name move by the growth of the name's scaled right edge.
TEST_F(MainFrameTest, TheSceneTextsMakeRoomAtOtherScreenClasses) {
  auto places = [this](int sizeClass, RECT* size, RECT* name) {
    SampleBase->sb_LayoutSize = sizeClass;
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    HWND bar = frame->GetBottomToolbar()->m_hWnd;
    for (auto [id, out] : {std::pair<UINT, RECT*>{ID_CHAPTERSIZE_STATIC, size}, {ID_CHAPTERNAME_STATIC, name}}) {
      ::GetWindowRect(::GetDlgItem(bar, static_cast<int>(id)), out);
      ::MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(out), 2);
    }
    CloseFrame();
  };
  const int32_t before = SampleBase->sb_LayoutSize;
  RECT size0{}, name0{};
  places(0, &size0, &name0);
  for (const auto& [sizeClass, factor] : {std::pair<int, double>{1, 0.78125}, {2, 1.25}}) {
    RECT size{}, name{};
    places(sizeClass, &size, &name);
    const int growth = static_cast<int>(std::lround(name0.right * factor)) - name0.right;
    EXPECT_NE(growth, 0);
    EXPECT_EQ(size.left, size0.left + growth) << sizeClass;
    EXPECT_EQ(name.left, name0.left + growth) << sizeClass;
    EXPECT_EQ(name.right - name.left, name0.right - name0.left) << "moved, not sized";
  }
  SampleBase->sb_LayoutSize = before;
}

}  // namespace
