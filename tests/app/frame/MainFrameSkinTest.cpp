// The frame's skin pieces as the frame's creation cuts them from the shipped
// pictures at the skin surface file's rectangles, and what a skin without a
// piece, or with a piece outside its picture, does to the creation.
#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "arranger/view/ViewShellServices.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "platform/gdi/Gdi.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// Drops every line whose key matches.
std::function<std::string(std::string)> Without(const std::string& keyPattern) {
  return [keyPattern](std::string text) {
    return std::regex_replace(text, std::regex("(^|\n)(" + keyPattern + ") = [^\n]*"), "$1");
  };
}

std::function<std::string(std::string)> Replacing(const std::string& key, const std::string& value) {
  return [key, value](std::string text) {
    return std::regex_replace(text, std::regex("(^|\n)" + key + " = [^\n]*"), "$1" + key + " = " + value);
  };
}

TEST_F(MainFrameTest, ShippedSkinGivesEveryPieceOnce) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  const MainFrameSkin& skin = frame->GetSkin();
  for (int state = 0; state < kSkinStateCount; ++state) {
    CLayerDIB* fill = skin.Piece("MAINFRAME", "FILL_INFOBAR", state);
    ASSERT_NE(nullptr, fill) << state;
    EXPECT_EQ(640, fill->GetWidth());
    EXPECT_EQ(34, std::abs(static_cast<int>(fill->GetHeight())));
    EXPECT_NE(nullptr, skin.Piece("VIDEO_MONITOR", "VIDEO_MONITOR_BKG", state));
  }
  // Pieces are cut only in the states the skin has them in.
  EXPECT_EQ(nullptr, skin.Piece("ARRANGER", "TOPEDGE_CONTROLS_BKG", kSkinNormal));
  EXPECT_NE(nullptr, skin.Piece("ARRANGER", "TOPEDGE_CONTROLS_BKG", kSkinHover));
  EXPECT_EQ(nullptr, skin.Piece("ARRANGER", "HORIZONTAL_SCROLLBAR", kSkinHover));
  for (int i = 0; i < 4; ++i) EXPECT_NE(nullptr, skin.Border(i)) << i;
  for (int i = 4; i < kBorderPieceCount; ++i) EXPECT_EQ(nullptr, skin.Border(i)) << i;
  // The arranger's scroll bar stays the current one although the storyboard's is cut later.
  EXPECT_EQ(skin.Piece("ARRANGER", "HORIZONTAL_SCROLLBAR", kSkinUp), skin.CurrentHorizontalScrollbar());
  EXPECT_NE(nullptr, skin.Piece("STORYBOARD", "HORIZONTAL_SCROLLBAR"));
  EXPECT_NE(nullptr, skin.StoryboardTracksBackground());
  EXPECT_NE(nullptr, skin.TransitionDefault());
  EXPECT_NE(nullptr, skin.TransitionSmall());
  // The information bar: its texts as the disc type gives them.
  ASSERT_NE(nullptr, frame->GetInfoText(ID_FILLLEVEL_STATIC));
  EXPECT_STREQ("DVD", frame->GetInfoText(ID_FILLLEVEL_STATIC)->GetText());
  EXPECT_STREQ("5GB", frame->GetInfoText(ID_MEDIALIMIT_STATIC)->GetText());
  EXPECT_STREQ("Scenes", frame->GetInfoText(ID_CHAPTERNAME_STATIC)->GetText());
}

TEST_F(MainFrameTest, SkinVariantsDecideTheCreation) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> edit;
    bool opens;
  } cases[] = {
      {"no border placements", Without("border\\.placement\\.[0-7]"), true},
      {"no video monitor ground", Without("VIDEO_MONITOR_BKG"), false},
      {"no fill level meter", Without("FILLLEVEL_PEAK"), false},
      {"no disc type button", Without("DISCTYPE_BUTTON"), false},
      {"transport ground outside its picture", Replacing("TRANSPORTBKG", "600,34,680,62"), false},
      {"no storyboard track ground", Without("TRACKS_BKG"), false},
      {"no recorder size", Without("VCR_SIZE"), false},
      {"no time in the storyboard's slide", Without("TIME"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseSkinSurface(c.edit);
    CMainFrame* frame = OpenFrame();
    EXPECT_EQ(c.opens, frame != nullptr);
    EXPECT_EQ(frame, GetMainFrame());
    if (frame && std::string(c.what) == "no border placements")
      for (int i = 0; i < kBorderPieceCount; ++i) EXPECT_EQ(nullptr, frame->GetSkin().Border(i));
    CloseFrame();
    SetLegacySkinServices(savedSkin_);
    SetConfigFolders(savedFolders_);
    skinSwapped_ = false;
  }
}

TEST_F(MainFrameTest, RoundCornersShapeTheWindowOnlyWhenBothAreSet) {
  struct Case {
    const char* corner;
    bool round;
  } cases[] = {{nullptr, false}, {"0,0,0,0", false}, {"24,24,0,0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner ? c.corner : "none");
    UseSkinSurface([&c](std::string text) {
      return c.corner ? std::regex_replace(text, std::regex("\\[MAINFRAME\\]\n"),
                                           std::string("[MAINFRAME]\nROUND_CORNER = ") + c.corner + "\n")
                      : text;
    });
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(nullptr, frame);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(frame->m_hWnd, region);
    if (c.round) {
      ASSERT_NE(ERROR, kind);
      EXPECT_FALSE(::PtInRegion(region, 1, 1));      // cut off at the corner
      EXPECT_TRUE(::PtInRegion(region, 512, 384));   // the middle
      EXPECT_TRUE(::PtInRegion(region, 512, 1));     // the top edge between the corners
    } else {
      EXPECT_EQ(ERROR, kind);
    }
    ::DeleteObject(region);
    CloseFrame();
    SetLegacySkinServices(savedSkin_);
    SetConfigFolders(savedFolders_);
    skinSwapped_ = false;
  }
}

TEST_F(MainFrameTest, VelocityColoursAreComputedWithoutTheMap) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(nullptr, frame->m_pVelocityMapDib);
  EXPECT_EQ(RGB(0, 0, 255), frame->m_VelocityColors[0]);
  EXPECT_EQ(RGB(200, 0, 155), frame->m_VelocityColors[100]);
  EXPECT_EQ(RGB(0, 0, 127), frame->m_VelocityColors[128]);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, StoryboardSkinAnswersThroughItsAccessors) {
  EXPECT_EQ(0, GetStoryboardItemWidth(true));  // no frame yet
  EXPECT_EQ(nullptr, GetStoryboardTransitionPicture("Fade"));
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(96, GetStoryboardItemWidth(false));
  EXPECT_EQ(120, GetStoryboardItemWidth(true));
  EXPECT_EQ(98, GetStoryboardItemHeight());
  EXPECT_EQ(24, GetStoryboardTransitionWidth());
  EXPECT_EQ(12, GetStoryboardTransitionHalfWidth());
  RECT r{};
  ASSERT_TRUE(GetStoryboardTimeRect(&r));
  EXPECT_EQ(83, r.top);  // a plate a text line high, up to the cell's lower frame
  ASSERT_TRUE(GetStoryboardDragFrameRect(&r));  // its key ends with a blank
  EXPECT_EQ(44, r.right);
  ASSERT_TRUE(GetStoryboardSpareRect(&r));
  EXPECT_EQ(0, r.right - r.left);
  EXPECT_NE(nullptr, GetStoryboardDragPicture());
  EXPECT_NE(nullptr, GetPlaceHolderIcon());
  // A transition without a picture of its own takes the default one, cached under its name.
  const StoryboardSkin* skin = GetStoryboardSkin();
  EXPECT_EQ(skin->defaultTransition, GetStoryboardTransitionPicture("Wipe"));
  EXPECT_EQ(1u, skin->transitions.size());
  GetStoryboardTransitionPicture("Wipe");
  EXPECT_EQ(1u, skin->transitions.size());
  // The arranger's icons by the size they are drawn at.
  const RECT small{0, 0, 12, 12}, standard{0, 0, 24, 24}, other{0, 0, 30, 20};
  EXPECT_EQ(frame->GetSkin().TransitionSmall(), GetArrangerTransitionPicture("Wipe", &small));
  EXPECT_EQ(frame->GetSkin().TransitionDefault(), GetArrangerTransitionPicture("Wipe", &standard));
  EXPECT_EQ(nullptr, GetArrangerTransitionPicture("Wipe", &other));
}

TEST_F(MainFrameTest, TransitionPicturesAreFoundByTheStartOfTheirNames) {
  std::list<TransitionPictureEntry> list;
  CDIB fallback, fadeIn;
  list.push_back({"FadeIn", &fadeIn});
  EXPECT_EQ(&fadeIn, FindOrLoadTransitionPicture(list, "Fade", "sb_transition_", &fallback, false));
  EXPECT_EQ(&fadeIn, FindOrLoadTransitionPicture(list, "fadein", "sb_transition_", &fallback, false));
  EXPECT_EQ(&fallback, FindOrLoadTransitionPicture(list, "Slide", "sb_transition_", &fallback, false));
  EXPECT_EQ(2u, list.size());
  EXPECT_EQ(nullptr, FindOrLoadTransitionPicture(list, nullptr, "sb_transition_", &fallback, false));
}

}  // namespace

namespace {

// The views keep clear of the movie window's frame pictures: the insets are
// the shipped edges' sizes, two pixels of the side and bottom edges overlapping.
TEST_F(MainFrameTest, TheViewsFrameInsetsComeFromTheShippedEdges) {
  EXPECT_EQ(0, view_shell::FrameInsets(false).left) << "no frame, no insets";
  InstallServices(kArrangerServices);
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  for (const bool storyboard : {false, true}) {
    SCOPED_TRACE(storyboard ? "storyboard" : "timeline");
    const char* section = storyboard ? "STORYBOARD" : "ARRANGER";
    const MainFrameSkin& skin = frame->GetSkin();
    ASSERT_NE(nullptr, skin.Piece(section, "LEFTTOPEDGE"));
    const ViewFrameInsets insets = view_shell::FrameInsets(storyboard);
    EXPECT_EQ(skin.Piece(section, "LEFTTOPEDGE")->GetWidth() - 2, insets.left);
    EXPECT_EQ(skin.Piece(section, "TOPEDGE")->GetHeight(), insets.top);
    EXPECT_EQ(skin.Piece(section, "RIGHTTOPEDGE")->GetWidth() - 2, insets.right);
    EXPECT_EQ(skin.Piece(section, "BOTTOMEDGE")->GetHeight() - 2, insets.bottom);
    EXPECT_GT(insets.top, 0);
  }
}

}  // namespace

namespace {

TEST_F(MainFrameTest, TheMainWindowShowsTheProgramsIcon) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(874));
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(frame->m_hWnd, WM_GETICON, ICON_BIG, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(frame->m_hWnd, WM_GETICON, ICON_SMALL, 0));
}

// The main screen's windows read the skin's control templates from their own
// folder: every section, key and value of the skin's file stands there in the
// same order, the pictures' names one folder up, and nothing else.
TEST(MainScreenSkin, ItsControlTemplatesAreTheSkinsOwnWithThePicturesOneFolderUp) {
  auto entries = [](const std::string& file, bool mainScreen) {
    std::ifstream in(JxProgramDir() + "/Bitmaps/jxgui.4.0/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<std::string> out;
    std::string line, section;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') section = line;
      const size_t eq = line.find('=');
      if (!mainScreen && eq != std::string::npos) {
        const std::string key = line.substr(0, line.find_last_not_of(' ', eq - 1) + 1);
        const bool picture = (section == "[general]" && key.rfind("dib", 0) == 0) ||
                             (key.size() > 5 && key.compare(key.size() - 5, 5, ".path") == 0);
        if (picture) line = key + " = ../" + line.substr(line.find_first_not_of(' ', eq + 1));
      }
      out.push_back(section + " " + line);
    }
    return out;
  };
  const std::vector<std::string> skin = entries("jxgui4_0_controls.ini", false);
  const std::vector<std::string> mainScreen = entries("mainscreen/jxgui4_0_controls.ini", true);
  ASSERT_GT(skin.size(), 100u);
  for (size_t i = 0; i < std::max(skin.size(), mainScreen.size()); ++i) {
    ASSERT_LT(i, skin.size()) << "only in the main screen's file: " << mainScreen[i];
    ASSERT_LT(i, mainScreen.size()) << "missing in the main screen's file: " << skin[i];
    ASSERT_EQ(mainScreen[i], skin[i]);
  }
}

}  // namespace
