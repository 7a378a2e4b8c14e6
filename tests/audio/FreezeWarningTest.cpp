/*
 * Answers the freeze warning with OK, Cancel and 0 through scripted requesters, and checks that
 * the return value and the settings word agree each time.
 */
#include "audio/playback/FreezeWarning.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "support/ScopedValue.h"

TEST(FreezeWarning, OkSwitchesToWaveOutAndAnythingElseKeepsTheOutput) {
  jxtest::ScopedValue flags2(ProgramSettings.Flags2);
  struct Case {
    int answer;
    bool switched;
  } cases[] = {{RequesterBox::kIdOk, true}, {RequesterBox::kIdCancel, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The sound output setting bit is on, and the other bits stay as they are.
    ProgramSettings.Flags2 = 0x81281168u;
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    EXPECT_EQ(c.switched, ShowDirectSoundFreezeWarning());
    ASSERT_EQ(1u, requesters.Shown().size());
    const RequesterRequest& shown = requesters.Shown()[0];
    EXPECT_EQ(RequesterBox::kOkCancel | RequesterBox::kIconWarning, shown.type);
    EXPECT_NE(std::string::npos, shown.text.find("standard wave output"));
    // OK clears bit 0x20 alone, so the low byte goes from 0x68 to 0x48; the other answers must
    // leave the word exactly as it was set above.
    EXPECT_EQ(c.switched ? 0x81281148u : 0x81281168u, ProgramSettings.Flags2);
  }
}
