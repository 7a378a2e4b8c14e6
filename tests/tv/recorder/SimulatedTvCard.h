// A simulated analog TV card with its sound device for the recorder's tests
// of the capture engine's device: 720 x 576 test pictures at 25 a second,
// a tuner of channels 2 to 69 with a signal on channel 5, and a sine.
#pragma once

#include <string>

#include "../../capture/capturebase/SimulatedCaptureFixture.h"
#include "../../capture/cmixer/TvCardMixer.h"
#include "formats/support/FfmpegTool.h"

namespace recordertest {

class SimulatedTvCard : public capturefix::SimulatedCaptureTest {
 public:
  // Also usable inside another fixture: SetUp and TearDown by hand.
  void TestBody() override {}
  using capturefix::SimulatedCaptureTest::SetUp;
  using capturefix::SimulatedCaptureTest::TearDown;
  const std::string& Folder() const { return folder_; }

  // `extra` lines come first in the card's description (the first of a key
  // counts).
  void DescribeCard(const std::string& extra = "") {
    const std::string card = readerfix::FfmpegFixture(
        "card720.yuv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-frames:v", "10", "-f", "rawvideo",
                        "-pix_fmt", "yuyv422"});
    Provide(card, "card.yuv");
    Provide(capturefix::SineSound(), "sine.raw");
    Describe("card", "[Device]\n" + extra + "Category=video\nFriendlyName=Simulated TV Card\nBus=pci\nMedia=video/yuy2\n"
                     "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                     "Formats=720x576@25/yuy2\nStandards=0x11\nStandard=0x10\n"
                     "Inputs=tuner,composite,svideo\nAudioInputs=tuner,line\nChannels=2-69\n"
                     "ChannelPlan=48250000+7000000\nChannel5=signal\n");
    Describe("sound", "[Device]\nCategory=audio\nFriendlyName=Simulated TV Card Sound\nBus=pci\n"
                      "Media=audio/pcm\nFrameRate=25\nLoop=1\nSource=sine.raw\n");
  }
  // The sound device's mixer: its playback lines and its recording inputs
  // (line in, the tuner, the microphone).
  void DescribeMixer() { Describe("mixer", mixerfix::TvCardMixerIni("Simulated TV Card Sound")); }
  // A second card of another size, without a tuner.
  void DescribeSecondCard() {
    const std::string card = readerfix::FfmpegFixture(
        "card352.yuv", {"-f", "lavfi", "-i", "testsrc2=size=352x288:rate=25", "-frames:v", "10", "-f", "rawvideo",
                        "-pix_fmt", "yuyv422"});
    Provide(card, "card2.yuv");
    Describe("card2", "[Device]\nCategory=video\nFriendlyName=Simulated Composite Card\nBus=pci\n"
                      "Media=video/yuy2\nWidth=352\nHeight=288\nFrameRate=25\nLoop=1\nSource=card2.yuv\n"
                      "Formats=352x288@25/yuy2\nStandards=0x11\nStandard=0x10\nInputs=composite\n");
  }
};

}  // namespace recordertest
