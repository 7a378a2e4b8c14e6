// Shots of the styled tooltip with the shipped style file: the default style,
// a header and footer with pictures and a button link, a rounded tip with text
// links (one under the mouse), and a callout.
#include "Shots.h"

#include "gui/controls/tooltip/CJX_ToolTip.h"

#include <memory>

namespace shots {
namespace {

// Shows tooltips at a fixed point and grabs their windows, with markup inside the text choosing
// the style, pictures and links. Three shots go through one helper that makes a tip, shows it and
// takes a single picture; the links shot holds its own tip because it needs a second picture after
// moving the mouse. A failed Create is only recorded here, since a function that returns a value
// can't use ASSERT.
std::unique_ptr<CJX_ToolTip> MakeTip(ShotFixture& fixture) {
  auto tip = std::make_unique<CJX_ToolTip>();
  EXPECT_TRUE(tip->Create(&fixture.owner, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
  return tip;
}

// The tip lives only for this call, so each shot starts with a fresh one. With the default suffix
// the picture adds nothing to the shot's name.
void ShowAndGrab(ShotFixture& fixture, ShotRun& run, const char* text, const char* suffix = "") {
  auto tip = MakeTip(fixture);
  const POINT at{300, 200};
  ASSERT_TRUE(tip->ShowText(text, &at, 0));
  run.Grab(tip->m_hWnd, suffix);
}

void PlainShot(ShotFixture& fixture, ShotRun& run) {
  ShowAndGrab(fixture, run, "Splits the clip at the playhead. The two halves keep their effects and transitions.");
}

void SectionsShot(ShotFixture& fixture, ShotRun& run) {
  ShowAndGrab(fixture, run,
              "</TT_STYLE INI=\"TT_SET01\"></TT_STATIC INI=\"TT_STATIC01\"></TT_STATIC INI=\"TT_STATIC03\">Change "
              "view from storyboard\nto timeline mode.\n<GL INI=\"LINK_07\">Help</GL>");
}

void LinksShot(ShotFixture& fixture, ShotRun& run) {
  auto tip = MakeTip(fixture);
  const POINT at{300, 200};
  ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"TT_SET06\">Open the <TL INI=\"LINK_03\">storyboard</TL> or the "
                            "<TL INI=\"LINK_04\">timeline</TL>\nEffects  <GL INI=\"LINK_06\"></GL>",
                            &at, 0));
  run.Grab(tip->m_hWnd);
  // The mouse on the second link lights it.
  JxReadWindowPixels(tip->m_hWnd);
  // Links count from zero, so index 1 is "timeline"; at() throws if the markup yielded fewer than
  // two.
  const JXToolTipLink& link = tip->FindTool(0)->links.at(1);
  // The middle of the link's rectangle, in client coordinates: edges at 40 and 90 give 65. The
  // mouse input wants screen coordinates, so the point is converted before use.
  POINT centre{(link.rc.left + link.rc.right) / 2, (link.rc.top + link.rc.bottom) / 2};
  ::ClientToScreen(tip->m_hWnd, &centre);
  JxInputMouseMove(centre);
  JxPumpMessages();
  run.Grab(tip->m_hWnd, "-hover");
}

void CalloutShot(ShotFixture& fixture, ShotRun& run) {
  ShowAndGrab(fixture, run,
              "</TT_STYLE INI=\"TT_SET07\"></TT_STATIC INI=\"TT_STATIC08\">Drop a clip here\nto start the movie");
}

std::vector<Shot> ToolTipShotTable() {
  return {
      {"tooltip-plain", "Tooltip, default style: a long text wrapped to the forced width", PlainShot},
      {"tooltip-sections", "Tooltip with a header, a footer, pictures and a button link", SectionsShot},
      {"tooltip-links", "Rounded tooltip with text links and an arrow button (and a link under the mouse)",
       LinksShot},
      {"tooltip-callout", "Callout tooltip with a picture, its text centred", CalloutShot},
  };
}

const ShotGroup kToolTipShots("45-tooltips", ToolTipShotTable);

}  // namespace
}  // namespace shots
