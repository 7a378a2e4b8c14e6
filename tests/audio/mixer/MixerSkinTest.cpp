// The skin description on generated skins: the layout pass with every
// layout key and switch, control passes with every control key, track
// parity, the file size limit and overlong lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerTestSupport.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/ui/Presenter.h"

using mixertest::Bmp24Solid;
using mixertest::WriteBmp;

namespace {

// Feeds skin texts built in memory to ParseMixerSkin and compares what it leaves in the shared
// layout record, the shared colours and hand-built controls with expected numbers. The parser has
// two modes, chosen by its last argument: Layout passes 1 with neither panel nor table, while the
// fixture's Controls passes 0 with a panel and a section table. Control tests create the controls
// and give them ids first, because a section only changes controls that already exist. The layout
// outlives a parse, so InitMixerLayoutDefaults(-1) runs around each test and again between cases
// that must not see each other's values.
bool Layout(const std::string& text) { return ParseMixerSkin(nullptr, nullptr, text.data(), text.size(), 1); }

class MixerSkinTest : public ::testing::Test {
 protected:
  // The order matters: the bitmap list is a member of the panel and takes the scratch folder's
  // path, so the folder and the panel are both set up before it.
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    InitMixerLayoutDefaults(-1);
    dir_ = jxtest::ScratchDir("skin");
    InitSCtrl(&panel_, SCTRL_ROOTPANEL, 0, 0, 100, 100);
    InitMixerBitmapList(&panel_.bitmapCache, dir_.string().c_str());
  }
  // The layout is shared by the whole process, so it goes back to its defaults here. Otherwise a
  // height or flag read by one test would still hold for whatever runs next.
  void TearDown() override {
    FreeSCtrl(&panel_);
    ReleaseSCtrlPanel(&panel_);
    InitMixerLayoutDefaults(-1);
  }
  // The table decides which section names are known and which controls they apply to. The master
  // table is the default; track strips go through ParseMixerSkinForStrip instead.
  bool Controls(const std::string& text, const MixerSectionEntry* table = MasterSectionTable) {
    return ParseMixerSkin(&panel_, table, text.data(), text.size(), 0);
  }
  std::filesystem::path dir_;
  SCtrlPanel panel_{};
};

TEST_F(MixerSkinTest, DefaultsHoldWithoutADescription) {
  MixerLayout* l = GetMixerLayout();
  EXPECT_EQ(l->sectionHeights[2], 286);
  EXPECT_EQ(l->trackHeight, 419);
  EXPECT_EQ(l->trackWidth, 132);
  EXPECT_EQ(l->masterWidth, 107);
  EXPECT_EQ(l->masterAndTailWidth, 107);
  // Derived from the widths above: eight tracks stacked in pairs take four columns, 132 * 8 / 2 =
  // 528, and the master adds 107, which gives 635.
  EXPECT_EQ(l->eightTrackWidth, 635);
  EXPECT_EQ(l->mixerHeight, 435);
  EXPECT_EQ(l->visibleAuxes, 2);
  EXPECT_EQ(l->visibleMasterSlots, 8);
  EXPECT_EQ(l->visibleSnapshots, 8);
  EXPECT_FLOAT_EQ(l->faderFloorDb, -70.0f);
  EXPECT_EQ(SCtrlColors().knobMark, 0xFAFAFAu);
  // Colours keep red in the lowest byte, so this is a red of 240, not a blue.
  EXPECT_EQ(SCtrlColors().activeSnapshotText, 0x0000F0u);
  // The lookup ignores case: skins write the same section as VOLUME_FADER. Index 0 means not
  // found, as the next check shows, so it can't be used for a real section.
  EXPECT_EQ(FindSectionIndex(TrackSectionTable, "volume_fader"), 1);
  EXPECT_EQ(FindSectionIndex(TrackSectionTable, "NO_SUCH"), 0);
}

TEST_F(MixerSkinTest, TheLayoutPassReadsEveryLayoutKey) {
  // Each line is parsed alone, and its getter widens an int, a float or a masked flag to int64_t
  // so that one comparison serves them all. A switch expects its own mask value, not 1. The two
  // fader_minDB rows differ on purpose: -90 is taken, while -80 leaves the floor at its default of
  // -70.
  struct Case {
    const char* line;
    std::function<int64_t(const MixerLayout&)> field;
    int64_t expected;
  } cases[] = {
      {"tail_top=7", [](const MixerLayout& l) { return l.tailTop; }, 7},
      {"track_height=400", [](const MixerLayout& l) { return l.trackHeight; }, 400},
      {"head_width=20", [](const MixerLayout& l) { return l.headWidth; }, 20},
      {"track_width=70", [](const MixerLayout& l) { return l.trackWidth; }, 70},
      {"master_width=90", [](const MixerLayout& l) { return l.masterWidth; }, 90},
      {"tail_width=10", [](const MixerLayout& l) { return l.tailWidth; }, 10},
      {"mixer_height=500", [](const MixerLayout& l) { return l.mixerHeight; }, 500},
      {"init_vistracks=6", [](const MixerLayout& l) { return l.initVisibleTracks; }, 6},
      {"visible_auxes=4", [](const MixerLayout& l) { return l.visibleAuxes; }, 4},
      {"visible_masterdirectxslots=3", [](const MixerLayout& l) { return l.visibleMasterSlots; }, 3},
      {"visible_trackpluginslots=2", [](const MixerLayout& l) { return l.visibleTrackSlots; }, 2},
      {"visible_snapshots=5", [](const MixerLayout& l) { return l.visibleSnapshots; }, 5},
      {"itu_surround=1", [](const MixerLayout& l) { return l.ituSurround; }, 1},
      {"fader_minDB=-90", [](const MixerLayout& l) { return static_cast<int64_t>(l.faderFloorDb); }, -90},
      {"fader_minDB=-80", [](const MixerLayout& l) { return static_cast<int64_t>(l.faderFloorDb); }, -70},
      {"transport=1", [](const MixerLayout& l) { return l.flagsA & MIXA_TRANSPORT; }, MIXA_TRANSPORT},
      {"print_snapshot_numbers=2", [](const MixerLayout& l) { return l.flagsA & MIXA_SNAPSHOT_NUMBERS; },
       MIXA_SNAPSHOT_NUMBERS},
      {"tracks_verticalpairs=1", [](const MixerLayout& l) { return l.flagsB & MIXB_VERTICAL_PAIRS; },
       MIXB_VERTICAL_PAIRS},
      {"eq_bypassswitch=1", [](const MixerLayout& l) { return l.flagsB & MIXB_EQ_BYPASS; }, MIXB_EQ_BYPASS},
      {"aux_bypassswitch=1", [](const MixerLayout& l) { return l.flagsB & MIXB_AUX_BYPASS; }, MIXB_AUX_BYPASS},
      {"aux_nodestination=1", [](const MixerLayout& l) { return l.flagsB & MIXB_AUX_NO_DESTINATION; },
       MIXB_AUX_NO_DESTINATION},
      {"tiled_scrollbar=1", [](const MixerLayout& l) { return l.flagsB & MIXB_TILED_SCROLLBAR; },
       MIXB_TILED_SCROLLBAR},
      {"paint_selections_complete_track=1", [](const MixerLayout& l) { return l.flagsB & MIXB_PAINT_WHOLE_TRACK; },
       MIXB_PAINT_WHOLE_TRACK},
      {"separate_record_button=1", [](const MixerLayout& l) { return l.flagsB & MIXB_SEPARATE_RECORD; },
       MIXB_SEPARATE_RECORD},
      {"separate_midiin_button=1", [](const MixerLayout& l) { return l.flagsB & MIXB_SEPARATE_MIDIIN; },
       MIXB_SEPARATE_MIDIIN},
  };
  for (const Case& c : cases) {
    // Needed for every case: without it the floor of -90 from one row would still be there when
    // the next row expects -70.
    InitMixerLayoutDefaults(-1);
    ASSERT_TRUE(Layout(std::string("[Dialog]\r\n") + c.line + "\r\n"));
    EXPECT_EQ(c.field(*GetMixerLayout()), c.expected) << c.line;
  }
  // Every section height key, and a switch cleared by a value below 1.
  std::string text = "[dialog]\n";
  // Counting up from 10 gives each height key a different value, so two keys stored in each
  // other's place would show.
  int value = 10;
  for (int i = 0; i < kMixerStripSectionCount; ++i)
    if (kMixerStripSections[i].heightKey)
      text += std::string(kMixerStripSections[i].heightKey) + "=" + std::to_string(value++) + "\n";
  // Later lines win, so the 0 has to clear the bit that the 1 has just set.
  text += "transport=1\ntransport=0\n";
  InitMixerLayoutDefaults(-1);
  ASSERT_TRUE(Layout(text));
  // The second walk must skip the same sections without a height key as the first, or the counter
  // would drift from the values written. Heights are stored by section code, not by position in
  // the table.
  value = 10;
  for (int i = 0; i < kMixerStripSectionCount; ++i)
    if (kMixerStripSections[i].heightKey)
      EXPECT_EQ(GetMixerLayout()->sectionHeights[kMixerStripSections[i].code], value++) << kMixerStripSections[i].name;
  EXPECT_EQ(GetMixerLayout()->flagsA & MIXA_TRANSPORT, 0u);
}

TEST_F(MixerSkinTest, SectionsSetFlagsAndTheComputedWidths) {
  std::string text =
      "; a comment\n[dialog]\ntrack_width=60\nmaster_width=100\ntail_width=8\nhead_width=12\n"
      "[GROUP_HEAD]\n[HIDEFX_BUTTON]\n[group_tail]\n[SNAPSHOT_SCREEN]\n[CLIP_BUTTON]\n[EQFREQ_KNOB]\n[eqq_knob]\n"
      "[DYNTHRESH_KNOB]\n[DELAYLEN_KNOB]\n[TRACK_PEAKMETER_TYPE]\n[TEXT_INFO]\n";
  ASSERT_TRUE(Layout(text));
  MixerLayout* l = GetMixerLayout();
  // Compared whole, not masked, so a stray bit fails too. The group a section stands in decides
  // its flag: HIDEFX_BUTTON counts here because it follows GROUP_HEAD, and SNAPSHOT_SCREEN because
  // it follows group_tail.
  EXPECT_EQ(l->flagsA, MIXA_HIDEFX_HEAD | MIXA_SNAPSHOT_TAIL);
  EXPECT_EQ(l->flagsB, MIXB_CLIP_BUTTON | MIXB_EQFREQ | MIXB_EQQ | MIXB_DYNTHRESH | MIXB_DELAYLEN |
                           MIXB_PEAKMETER_TYPE | MIXB_TEXT_INFO);
  EXPECT_EQ(l->headOffset, 12);
  EXPECT_EQ(l->masterAndTailWidth, 108);
  // 60 * 8 / 2 = 240 for the paired tracks, plus 100, 8 and 12 for master, tail and head, makes
  // 360.
  EXPECT_EQ(l->eightTrackWidth, 60 * 8 / 2 + 100 + 8 + 12);
  InitMixerLayoutDefaults(-1);
  ASSERT_TRUE(Layout("[dialog]\ntrack_width=60\ntracks_single=1\n[SNAPSHOT_SCREEN]\n[GROUP_MASTER]\n[HIDEFX_BUTTON]\n"));
  // With tracks_single the tracks are not halved: 480 plus the default master width of 107 is 587.
  EXPECT_EQ(GetMixerLayout()->eightTrackWidth, 60 * 8 + 107);
  // The same two sections leave no flag when one comes before any group and the other stands in
  // GROUP_MASTER.
  EXPECT_EQ(GetMixerLayout()->flagsA, 0u);
}

TEST_F(MixerSkinTest, OnlyFilesUpTo65534BytesAreRead) {
  for (size_t size : {size_t{65534}, size_t{65535}}) {
    InitMixerLayoutDefaults(-1);
    std::string text = "[dialog]\nmixer_height=123\n";
    // Pads the file to exactly the wanted size with one long comment line. The real key comes
    // first, so its value tells whether the text was parsed at all.
    text += std::string(size - text.size(), ';');
    jxtest::WriteFileText(dir_ / "mixer.ini", text);
    bool read = ReadMixerSkinFile(&panel_, "mixer.ini", 0, nullptr, 0);
    EXPECT_EQ(read, size == 65534) << size;
    // A refused file must leave the layout untouched, so the height stays at the default 435.
    EXPECT_EQ(GetMixerLayout()->mixerHeight, size == 65534 ? 123 : 435) << size;
  }
  // An empty file counts as a failed read, just like a missing one.
  jxtest::WriteFileText(dir_ / "mixer.ini", "");
  EXPECT_FALSE(ReadMixerSkinFile(&panel_, "mixer.ini", 0, nullptr, 0));
  EXPECT_FALSE(ReadMixerSkinFile(&panel_, "missing.ini", 0, nullptr, 0));
}

TEST_F(MixerSkinTest, ControlKeysPositionAndDecorateBuiltControls) {
  WriteBmp(dir_, "track.bmp", Bmp24Solid(30, 200, 0x0000FF));
  WriteBmp(dir_, "thumb.bmp", Bmp24Solid(40, 60, 0xFF0000));
  WriteBmp(dir_, "mark.bmp", Bmp24Solid(20, 4, 0x00FF00));
  SCtrl* master = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 100, 100);
  SetSCtrlIds(master, 702, kSCtrlNoIndex, 0);
  SCtrl* fader = CreateChildSCtrl(master, SCTRL_FADER, 0, 0, 10, 10);
  // The last id is the column. It is 1 here to match the section's column=1 line.
  SetSCtrlIds(fader, 210, kSCtrlNoIndex, 1);
  SCtrl* knob = CreateChildSCtrl(master, SCTRL_KNOB, 0, 0, 10, 10);
  SetSCtrlIds(knob, 211, kSCtrlNoIndex, 0);
  SCtrl* text = CreateChildSCtrl(master, SCTRL_STATIC, 0, 0, 10, 10);
  SetSCtrlIds(text, 656, kSCtrlNoIndex, 0);
  SCtrl* bar = CreateChildSCtrl(&panel_, SCTRL_SCROLLBAR, 0, 0, 10, 10);
  SetSCtrlIds(bar, 502, kSCtrlNoIndex, 0);
  SCtrl* meter = CreateChildSCtrl(master, SCTRL_METER, 0, 0, 10, 10);
  SetSCtrlIds(meter, 221, kSCtrlNoIndex, 0);
  // A plus sign before the third number of a box makes the last two a size; without it they are
  // the right and bottom edges. So 10,20,40,220 is 30 wide and 200 high, while 0,10,+30,39 stays
  // 39 high. Order counts as well: x_offset carries on into later sections, and a repeated key
  // replaces the earlier value.
  std::string skin =
      "[Dialog]\n"
      "bbox=0,0,+800,450\n"
      "textcolorRGBglobal=10,20,30\n"
      "clr_knobmark=1,2,3\n"
      "frames=3\n"
      "backgroundmode=tiled\n"
      "[GROUP_MASTER]\n"
      "bbox=300,10,+100,400\n"
      "[master_volume_fader]\n"
      "column=1\n"
      "x_offset=5\n"
      "bbox=10,20,40,220\n"
      "bitmap0=track.bmp\n"
      "bitmap1=thumb.bmp, 0, 10, +30, 39\n"
      "bitmap3=mark.bmp\n"
      "vbox=0, 205, 30, 219\n"
      "textcolorRGB=255,255,0\n"
      "textcolorRGBdefault=0,255,0\n"
      "visualgroup=input2\n"
      "[MASTER_AUX_KNOB]\n"
      "bbox=50,0,+30,32\n"
      "r_outside=12\n"
      "r_inside=3\n"
      "r_xoffset=14\n"
      "r_yoffset=15\n"
      "textoptions=3\n"
      "textsize=3\n"
      "MyKeybbox=60,0,+31,33\n"
      "[STATICTEXT_VOLUME]\n"
      "bbox=0,290,+31,20\n"
      "bbox=0,300\n"
      "text=\"Volume\"\n"
      "bbox2=4,2\n"
      "colorreplace=1\n"
      "[SCROLL_BAR]\n"
      "bbox=0,430,+400,14\n"
      "clr_scroll=200,200,200\n"
      "clr_scrollsmall=50,50,50\n"
      "frames=0\n"
      "[MASTER_PEAKMETER]\n"
      "bbox=0,0,+100,8\n"
      "[NO_SUCH_SECTION]\n"
      "bbox=1,1,+1,1\n";
  // Must be set before the parse, which works out the scroll bar's width from it.
  panel_.visibleStrips = 10;
  // The unknown section at the end is skipped with its keys and does not make the parse fail.
  ASSERT_TRUE(Controls(skin));
  EXPECT_EQ(panel_.width, 800);
  EXPECT_EQ(panel_.height, 450);
  // 10,20,30 is stored with red lowest: 0x0A, 0x14, 0x1E from the low byte up.
  EXPECT_EQ(panel_.panelTextColor, 0x1E140Au);
  EXPECT_EQ(SCtrlColors().knobMark, 0x030201u);
  EXPECT_EQ(panel_.panelOptions & (SCO_NO_FRAMES | SCO_THIN_FRAMES), SCO_THIN_FRAMES);
  EXPECT_EQ(panel_.panelBackgroundMode, 1);
  EXPECT_EQ(master->left, 300);
  EXPECT_EQ(master->top, 10);
  // Relative to the master group, with the offset.
  EXPECT_EQ(fader->left, 300 + 15);
  EXPECT_EQ(fader->top, 10 + 20);
  EXPECT_EQ(fader->width, 30);
  EXPECT_EQ(fader->height, 200);
  ASSERT_NE(fader->bitmaps[0], nullptr);
  ASSERT_NE(fader->bitmaps[1], nullptr);
  EXPECT_EQ(fader->bitmapRects[1].top, 10);
  EXPECT_EQ(fader->bitmapRects[1].right, 30);
  EXPECT_EQ(fader->geomC, 39);
  // On a fader bitmap3 goes to a field of its own, and the ordinary slot 3 stays empty.
  EXPECT_NE(fader->markBitmap, nullptr);
  EXPECT_EQ(fader->bitmaps[3], nullptr);
  EXPECT_EQ(fader->labelRect[1], 205);
  EXPECT_EQ(fader->labelRect[2], 30);
  // The vbox is given as edges but kept as a size: 219 - 205 = 14.
  EXPECT_EQ(fader->labelRect[3], 14);
  EXPECT_EQ(fader->sliderFlags & (SCSL_LABEL | SCSL_LABEL_EDIT), SCSL_LABEL | SCSL_LABEL_EDIT);
  EXPECT_EQ(fader->labelColor, 0x00FFFF);
  EXPECT_EQ(fader->colors[4], 0x00FF00);
  EXPECT_EQ(fader->visualGroup, -21);
  // The offsets stay until the next "dialog": the knob has them too.
  EXPECT_EQ(knob->geomC, 12);
  // The geometry fields depend on the kind of control: geomC is the knob's outer radius here, but
  // held the thumb height on the fader.
  EXPECT_EQ(knob->geomD, 3);
  EXPECT_EQ(knob->geomA, 14);
  EXPECT_EQ(knob->geomB, 15);
  // The mask includes SCS_FONT_A so that the check also proves this bit is clear.
  EXPECT_EQ(knob->style & (SCS_TEXT_SHADOW | SCS_TEXT_CENTRED | SCS_FONT_B | SCS_FONT_A),
            SCS_TEXT_SHADOW | SCS_TEXT_CENTRED | SCS_FONT_B);
  // A key that merely ends in "bbox" is read as one.
  EXPECT_EQ(knob->left, 300 + 65);
  EXPECT_EQ(knob->width, 31);
  EXPECT_STREQ(text->text, "Volume");
  // The x_offset applies to the second box as well: 4 + 5 = 9.
  EXPECT_EQ(text->textDX, 9);
  // The second bbox line wins: 10 for the group plus 300, not 290.
  EXPECT_EQ(text->top, 310);
  EXPECT_EQ(text->width, 31);  // fewer than four numbers: the size before
  EXPECT_TRUE(text->state & SCST_COLOR_REPLACE);
  // The scroll bar stretches by the visible strips beyond eight.
  EXPECT_EQ(bar->width, 400 + (10 / 2 - 8 / 2) * 132);
  EXPECT_EQ(bar->lightColor, 0xC8C8C8);
  EXPECT_EQ(bar->darkColor, 0x323232);
  EXPECT_EQ(bar->frameWord & 1, 1u);
  EXPECT_EQ(meter->meterFlags & 1, 1u);
}

TEST_F(MixerSkinTest, TrackSectionsStyleStripsByParity) {
  std::vector<SCtrl*> faders;
  std::vector<SCtrl*> strips;
  for (int t = 0; t < 4; ++t) {
    SCtrl* strip = CreateChildSCtrl(&panel_, SCTRL_GROUP, t * 100, 0, 100, 400);
    SetSCtrlIds(strip, 701, t, 0);
    SCtrl* f = CreateChildSCtrl(strip, SCTRL_FADER, 0, 0, 10, 10);
    SetSCtrlIds(f, 200, t, 0);
    strips.push_back(strip);
    faders.push_back(f);
  }
  // One width is expected per strip. A track=0 section styles the even strips and track=1 the odd
  // ones, which gives 20, 25, 20, 25; with single tracks track=0 serves all four. track=2 reaches
  // every strip, and a section without a track line reaches none, so the width stays 10.
  struct Case {
    const char* skin;
    bool single;
    std::vector<int> widths;
  } cases[] = {
      {"[VOLUME_FADER]\ntrack=0\nbbox=0,0,+20,100\n[VOLUME_FADER]\ntrack=1\nbbox=0,0,+25,100\n", false,
       {20, 25, 20, 25}},
      {"[VOLUME_FADER]\ntrack=0\nbbox=0,0,+20,100\n[VOLUME_FADER]\ntrack=1\nbbox=0,0,+25,100\n", true,
       {20, 20, 20, 20}},
      {"[VOLUME_FADER]\ntrack=2\nbbox=0,0,+22,100\n", false, {22, 22, 22, 22}},
      {"[VOLUME_FADER]\nbbox=0,0,+23,100\n", false, {10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    InitMixerLayoutDefaults(-1);
    // Has to follow the reset above, which would clear the flag again, and come before the parse
    // that reads it.
    if (c.single) GetMixerLayout()->flagsB |= MIXB_TRACKS_SINGLE;
    // Puts back the starting width, so a strip the skin does not touch shows 10 and not the width
    // left by the case before.
    for (SCtrl* f : faders) f->width = 10;
    std::string skin = c.skin;
    for (int t = 0; t < 4; ++t) ASSERT_TRUE(ParseMixerSkinForStrip(&panel_, strips[t], t, skin.data(), skin.size()));
    for (int t = 0; t < 4; ++t) EXPECT_EQ(faders[t]->width, c.widths[t]) << c.skin << " track " << t;
  }
}

TEST_F(MixerSkinTest, LongLinesAreCutAndValueFormsReadAsWritten) {
  SCtrl* s = CreateChildSCtrl(&panel_, SCTRL_STATIC, 0, 0, 10, 10);
  SetSCtrlIds(s, 656, kSCtrlNoIndex, 0);
  // A bbox past the 99th character is not seen; text within it is cut.
  std::string longLine = "text=\"" + std::string(90, 'a') + std::string(200, 'b') + "\" bbox=7,7,+7,7";
  std::string skin = "[STATICTEXT_VOLUME]\n" + longLine + "\n";
  ASSERT_TRUE(Controls(skin));
  EXPECT_EQ(s->left, 0);
  // The line is cut first, which leaves 90 a's and a few b's without a closing quote; the
  // control's text then keeps only 49 characters of that.
  EXPECT_EQ(std::string(s->text), std::string(49, 'a'));
  // An unquoted 0 is no text of its own: it empties the text and marks it as cleared.
  ASSERT_TRUE(Controls("[STATICTEXT_VOLUME]\ntext=0\n"));
  EXPECT_STREQ(s->text, "");
  EXPECT_TRUE(s->state & SCST_TEXT_CLEARED);
  long v = 0;
  // Reading stops at the first character that is not a digit. The key must start the line in exact
  // case and have a number after it, or the call returns false, as the next three checks show.
  EXPECT_TRUE(ParseSkinIntKey("track=12x", "track", &v));
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(ParseSkinIntKey("track=", "track", &v));
  EXPECT_FALSE(ParseSkinIntKey(" track=3", "track", &v));
  EXPECT_FALSE(ParseSkinIntKey("Track=3", "track", &v));
  COLORREF c = 0;
  // Unlike the integer key, a colour key is found further along the line too.
  EXPECT_TRUE(ParseSkinColorKey("x clr=1,2,3", "clr", &c));
  EXPECT_EQ(c, 0x030201u);
  EXPECT_TRUE(ParseSkinColorKey("clr=300,2,3", "clr", &c));
  // Parts are not clamped but cut to a byte: 300 - 256 = 44, which is 0x2C, and nothing spills
  // into green.
  EXPECT_EQ(c, 0x03022Cu);
  EXPECT_TRUE(ParseSkinColorKey("clr=65280", "clr", &c));
  // A single number is taken as the finished colour value: 65280 is 0xFF00.
  EXPECT_EQ(c, 0xFF00u);
  // Six bytes hold five characters and the terminator, so the longer text is cut to fit and the
  // call still succeeds.
  char out[6];
  EXPECT_TRUE(ParseSkinQuotedKey("text=\"Master Volume\"", "text", out, sizeof out));
  EXPECT_STREQ(out, "Maste");
}

}  // namespace
