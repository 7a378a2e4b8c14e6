// A MIDI object's notes drawn into its box: the pitch range follows the
// box's height, each note a bar from its note-on to its note-off in the
// colour of its velocity, notes still sounding run to the box's right edge,
// and only the channels of the mask are drawn.
#include "audio/midi/MidiDrawing.h"

#include <gtest/gtest.h>

#include "audio/MovieFixture.h"
#include "audio/midi/MidiProjects.h"
#include "audio/midi/SmfBytes.h"
#include "gui/legacy/SkinTables.h"
#include "model/records/Objects.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "../../platform/gdi/GdiTestUtil.h"

namespace audiotest {
namespace {

using miditest::Smf;
using miditest::TrackBytes;

TEST(MidiDrawing, ThePitchRangeFollowsTheBoxHeight) {
  struct Case {
    int32_t height, lowest, highest;
  };
  const Case cases[] = {{130, 0, 119}, {110, 12, 119}, {97, 24, 119}, {100, 24, 119},
                        {85, 24, 107},  {73, 36, 107},  {72, 36, 95},   {20, 36, 95}};
  for (const Case& c : cases) {
    int32_t low = -1, high = -1;
    MidiNoteRangeForHeight(c.height, &low, &high);
    EXPECT_EQ(low, c.lowest) << c.height;
    EXPECT_EQ(high, c.highest) << c.height;
  }
}

class MidiDrawingTest : public MovieTest {};

TEST_F(MidiDrawingTest, NotesAreBarsFromOnToOffInTheirVelocityColour) {
  ASSERT_TRUE(NewMovie(1, 2 * kRate));
  // At 120 BPM, division 480: note 60 from 0.5 s to 1.0 s, note 72 on
  // channel 1 at the same time, note 48 from 1.5 s on without an end.
  const auto path = folder_ / "draw.mid";
  miditest::WriteBytes(path, Smf(0, 480, {TrackBytes()
                                               .At(480, {0x90, 60, 127})
                                               .At(480, {0x91, 72, 127})
                                               .At(960, {0x80, 60, 0})
                                               .At(960, {0x81, 72, 0})
                                               .At(1440, {0x90, 48, 1})
                                               .End()}));
  ProjektInfo* created = nullptr;
  int32_t options = 1;
  ProjektInfo* midi = ImportMidiFile(path.string().c_str(), movie_, nullptr, &created, &options);
  ASSERT_NE(midi, nullptr);
  gditest::Surface surface(240, 120);
  SampleInfoView area{};
  area.siv_Left = 10;
  area.siv_Top = 0;
  area.siv_Width = 200;
  area.siv_Height = 100;  // notes 24..119
  area.siv_StartSample = 0;
  area.siv_EndSample = 2 * kRate;
  DrawMidiObjectNotes(midi, nullptr, &area, surface.dc, 0x1);
  // Note 60: x 60..110, y = 100 - (60 - 24) * 100 / 95 = 63, two rows.
  const COLORREF loud = MidiVelocityColour(127);
  EXPECT_EQ(surface(60, 63), loud);
  EXPECT_EQ(surface(109, 64), loud);
  EXPECT_EQ(surface(59, 63), RGB(255, 255, 255));
  EXPECT_EQ(surface(110, 63), RGB(255, 255, 255));
  EXPECT_EQ(surface(80, 62), RGB(255, 255, 255));
  // Channel 1 is not in the mask: note 72 (y 50) is not drawn.
  EXPECT_EQ(surface(80, 50), RGB(255, 255, 255));
  // Note 48 (y 75) from 1.5 s (x 160) to the right edge - 1.
  EXPECT_EQ(surface(160, 75), MidiVelocityColour(1));
  EXPECT_EQ(surface(208, 75), MidiVelocityColour(1));
  EXPECT_EQ(surface(209, 75), RGB(255, 255, 255));
  EXPECT_EQ(area.siv_DrawnEndSample, 2 * kRate);
  // With the channel in the mask it is drawn too.
  DrawMidiObjectNotes(midi, nullptr, &area, surface.dc, 0x3);
  EXPECT_EQ(surface(80, 50), loud);
  EXPECT_NE(MidiVelocityColour(1), loud);
  EXPECT_EQ(MidiVelocityColour(0), RGB(0, 0, 0));
  // The main window's table gives the colours once it has one.
  COLORREF table[129];
  for (int i = 0; i < 129; ++i) table[i] = RGB(i, 200, 7);
  SetMidiVelocityColours(table);
  DrawMidiObjectNotes(midi, nullptr, &area, surface.dc, 0x1);
  EXPECT_EQ(surface(60, 63), RGB(127, 200, 7));
  EXPECT_EQ(surface(160, 75), RGB(1, 200, 7));
  // A muted object's notes take skin colour 36, whatever their velocity.
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  object->ple_Flags |= PLE_MUTED;
  DrawMidiObjectNotes(midi, object, &area, surface.dc, 0x1);
  EXPECT_EQ(surface(60, 63), MidiMutedNoteColour());
  EXPECT_EQ(surface(160, 75), MidiMutedNoteColour());
  EXPECT_EQ(MidiMutedNoteColour(), GetSkinColor(36) == kSkinNoColor ? RGB(128, 128, 128) : GetSkinColor(36));
  FreePlayListEntry(object);
  SetMidiVelocityColours(nullptr);
}

}  // namespace
}  // namespace audiotest
