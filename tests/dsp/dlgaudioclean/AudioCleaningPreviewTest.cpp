// The preview of the audio cleaning dialog plays the object through the
// working effects the pages change: what the sound device is given is what
// the mixdown of the object with the same settings holds.
#include "dsp/dlgaudioclean/AudioCleaningFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "audio/output/BlockRenderer.h"

namespace audiocleantest {
namespace {

// Where `part` lies in `whole` (frames of two values), -1 when nowhere
// within `search` frames.
int32_t FindFrames(const std::vector<int16_t>& whole, const int16_t* part, int32_t frames, int32_t search) {
  for (int32_t at = 0; at < search && 2 * (at + frames) <= static_cast<int32_t>(whole.size()); ++at) {
    bool same = true;
    for (int32_t i = 0; i < 2 * frames && same; ++i) same = std::abs(whole[2 * at + i] - part[i]) <= 2;
    if (same) return at;
  }
  return -1;
}

TEST_F(AudioCleaningTest, ThePreviewPlaysTheObjectThroughTheChangedEqualiser) {
  CleaningProbe& dialog = Open(first_);
  ChooseTab(1);
  CACEqualizer& page = *dialog.EqualizerPage();
  Wheel(page.Fader(7), 10);
  Wheel(page.Fader(2), -8);
  ASSERT_TRUE(page.Effect()->IsEffectOn(false));
  // The mixdown of the object as the dialog has it now.
  const auto file = folder_ / "cleaned.WAV";
  ASSERT_EQ(MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kLength, -1), 1);
  const std::vector<int16_t> mixed = audiotest::ReadWaveSamples(file);
  ASSERT_EQ(mixed.size(), 2u * kLength);
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  JxVirtualAudio::StartRecording();
  Click(dialog, CDlgAudioCleaning::kPlay);
  ASSERT_TRUE(PlaybackIsPlaying);
  Run(1000);
  Click(dialog, CDlgAudioCleaning::kStop);
  EXPECT_FALSE(PlaybackIsPlaying);
  const std::vector<uint8_t> bytes = JxVirtualAudio::Recording();
  const auto* played = reinterpret_cast<const int16_t*>(bytes.data());
  const int32_t playedFrames = static_cast<int32_t>(bytes.size() / 4);
  ASSERT_GT(playedFrames, 4800);
  // The first sounding frame, then a tenth of a second of sound from there.
  int32_t first = 0;
  while (first < playedFrames && played[2 * first] == 0 && played[2 * first + 1] == 0) ++first;
  ASSERT_LT(first + 4800, playedFrames) << "silent " << playedFrames;
  const int32_t at = FindFrames(mixed, played + 2 * first, 4800, 2400);
  EXPECT_GE(at, 0) << "the played sound is not the mixdown's";
  // And the equaliser made a difference: the plain tone is not what played.
  std::vector<int16_t> plain;
  for (int32_t f = 0; f < kLength; ++f)
    for (int32_t c = 0; c < 2; ++c) plain.push_back(Tone(f, c));
  EXPECT_LT(FindFrames(plain, played + 2 * first, 4800, 2400), 0);
  Click(dialog, IDCANCEL);
}

}  // namespace
}  // namespace audiocleantest
