// A Video4Linux TV card's tuner on a simulated node: channels through the
// channel plans into the node's frequency, the node's signal as the
// station's presence, the property set's range, step, frequency and status,
// and the tuner found before the card's crossbar.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "outside/devices/sim/SimulatedV4l2Node.h"
#include "outside/devices/v4l2/V4l2Crossbar.h"
#include "outside/devices/v4l2/V4l2Tuner.h"
#include "platform/com/ComPtr.h"

namespace {

// Checks the tuner at three levels: channel-plan lookups as plain functions, a tuner filter on a
// simulated node, and that tuner's place before a crossbar. The fixture opens a PAL card with two
// stations, builds the filter on it and takes two interfaces of the one filter, so a frequency set
// through the property set is seen through IAMTVTuner. Whether a station is received depends on
// the frequency the node stands at, so tuning comes before each signal check.
TEST(V4l2Tuner, ChannelPlansGiveEachChannelItsPictureCarrier) {
  struct Case {
    const char* what;
    // The input matters where a country has separate plans: America's channel 14 is at 471.25 MHz
    // on air and at 121.25 MHz on cable.
    LONG country, input;
    bool ntsc, japan;
    LONG channel, frequency;
  };
  // Frequencies are in Hz, and 0 means the plan has no such channel. Europe's UHF steps by 8 MHz
  // from channel 21, so 69 is 471.25 + 48 x 8 = 855.25 MHz. China's UHF reaches 559.25 MHz at 24
  // and starts again at 607.25 for 25, so 57 is 607.25 + 32 x 8 = 863.25 MHz. Country 0 leaves the
  // choice of plan to the two standard flags, while Brazil keeps its plan although ntsc is false.
  const Case cases[] = {
      {"Europe, VHF low", 49, TunerInputCable, false, false, 2, 48250000},
      {"Europe, VHF high", 49, TunerInputAntenna, false, false, 5, 175250000},
      {"Europe, the last VHF", 44, TunerInputAntenna, false, false, 12, 224250000},
      {"Europe leaves 13 to 20 out", 49, TunerInputAntenna, false, false, 13, 0},
      {"Europe, UHF", 39, TunerInputAntenna, false, false, 21, 471250000},
      {"Europe, the last UHF", 49, TunerInputAntenna, false, false, 69, 855250000},
      {"America on air", 1, TunerInputAntenna, true, false, 4, 67250000},
      {"America on air, 5", 1, TunerInputAntenna, true, false, 5, 77250000},
      {"America on air, UHF", 1, TunerInputAntenna, true, false, 14, 471250000},
      {"America's cable, 1", 1, TunerInputCable, true, false, 1, 73250000},
      {"America's cable, 14", 1, TunerInputCable, true, false, 14, 121250000},
      {"America's cable, 23", 52, TunerInputCable, true, false, 23, 217250000},
      {"America's cable, 95", 1, TunerInputCable, true, false, 95, 91250000},
      {"America's cable, 125", 1, TunerInputCable, true, false, 125, 799250000},
      {"America on air has no 1", 1, TunerInputAntenna, true, false, 1, 0},
      {"Brazil keeps America's plan on PAL", 55, TunerInputAntenna, false, false, 7, 175250000},
      {"Japan, 1", 81, TunerInputAntenna, true, true, 1, 91250000},
      {"Japan, 4", 81, TunerInputAntenna, true, true, 4, 171250000},
      {"Japan, 13", 81, TunerInputAntenna, true, true, 13, 471250000},
      {"eastern Europe, R1", 7, TunerInputAntenna, false, false, 1, 49750000},
      {"eastern Europe, R2", 380, TunerInputCable, false, false, 2, 59250000},
      {"eastern Europe, R5", 48, TunerInputAntenna, false, false, 5, 93250000},
      {"eastern Europe, R6", 7, TunerInputAntenna, false, false, 6, 175250000},
      {"eastern Europe, R12", 420, TunerInputAntenna, false, false, 12, 223250000},
      {"eastern Europe leaves 13 to 20 out", 7, TunerInputAntenna, false, false, 13, 0},
      {"eastern Europe, UHF", 375, TunerInputAntenna, false, false, 21, 471250000},
      {"China, 1", 86, TunerInputAntenna, false, false, 1, 49750000},
      {"China, 4", 86, TunerInputAntenna, false, false, 4, 77250000},
      {"China, 6", 86, TunerInputAntenna, false, false, 6, 168250000},
      {"China, 12", 86, TunerInputAntenna, false, false, 12, 216250000},
      {"China, 13", 86, TunerInputAntenna, false, false, 13, 471250000},
      {"China, 24", 86, TunerInputAntenna, false, false, 24, 559250000},
      {"China, 25 above the gap", 86, TunerInputAntenna, false, false, 25, 607250000},
      {"China, 57", 86, TunerInputAntenna, false, false, 57, 863250000},
      {"China has no 58", 86, TunerInputAntenna, false, false, 58, 0},
      {"no country: the standard's plan", 0, TunerInputAntenna, true, false, 14, 471250000},
      {"no country, Japanese standard", 0, TunerInputAntenna, true, true, 8, 193250000},
      {"no country, PAL", 0, TunerInputAntenna, false, false, 21, 471250000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.frequency, V4l2ChannelFrequency(c.country, c.input, c.ntsc, c.japan, c.channel)) << c.what;
  // The range gives the outer channel numbers and does not show gaps: Europe's is 2 to 69 although
  // 13 to 20 have no frequency.
  LONG minimum = 0, maximum = 0;
  V4l2ChannelRange(49, TunerInputAntenna, false, false, &minimum, &maximum);
  EXPECT_EQ(2, minimum);
  EXPECT_EQ(69, maximum);
  V4l2ChannelRange(1, TunerInputCable, true, false, &minimum, &maximum);
  EXPECT_EQ(1, minimum);
  EXPECT_EQ(125, maximum);
  V4l2ChannelRange(81, TunerInputAntenna, true, true, &minimum, &maximum);
  EXPECT_EQ(1, minimum);
  EXPECT_EQ(62, maximum);
  V4l2ChannelRange(7, TunerInputAntenna, false, false, &minimum, &maximum);
  EXPECT_EQ(1, minimum);
  EXPECT_EQ(69, maximum);
  V4l2ChannelRange(86, TunerInputCable, false, false, &minimum, &maximum);
  EXPECT_EQ(1, minimum);
  EXPECT_EQ(57, maximum);
}

class V4l2TunerNode : public testing::Test {
 protected:
  // A PAL card with a tuner and two stations, one off its channel.
  void SetUp() override {
    SimulatedV4l2Description d;
    d.card = "Simulated TV Card";
    d.formats = "160x120@25/YUYV";
    d.analogStandards = 0x10;  // PAL-B
    d.inputs = "tuner,composite";
    // The first station is on channel 21's carrier. The second is not on channel 23's, which is
    // 471.25 + 2 x 8 = 487.25 MHz, so it takes a fine-tuned frequency to receive it.
    d.stations = "471250000,487500000";
    node_ = OpenSimulatedV4l2Node(d);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use these
    // pointers unchecked.
    ASSERT_TRUE(node_);
    ASSERT_EQ(S_OK, CreateV4l2TunerOnNode(node_, filter_.Receive()));
    ASSERT_EQ(S_OK, filter_->QueryInterface(IID_IAMTVTuner, tuner_.ReceiveVoid()));
    ASSERT_EQ(S_OK, filter_->QueryInterface(IID_IKsPropertySet, properties_.ReceiveVoid()));
  }
  LONG Frequency() {
    LONG frequency = 0;
    // A fatal assertion needs a function returning void, so the helper records a failure and still
    // returns a value.
    EXPECT_EQ(S_OK, tuner_->get_VideoFrequency(&frequency));
    return frequency;
  }
  LONG Signal() {
    // Starts at a value that is neither of the signal constants compared with, so a result left
    // unwritten cannot pass.
    LONG signal = -5;
    EXPECT_EQ(S_OK, tuner_->SignalPresent(&signal));
    return signal;
  }
  static LONG Field(const BYTE* record, size_t at) {
    LONG value = 0;
    // The record is a plain byte array, and copying avoids reading a LONG through a misaligned or
    // wrongly typed pointer.
    std::memcpy(&value, record + at, 4);
    return value;
  }
  // Kept beside the filter so that a test can build a crossbar on the same node the tuner uses.
  std::shared_ptr<V4l2Node> node_;
  JxComPtr<IBaseFilter> filter_;
  JxComPtr<IAMTVTuner> tuner_;
  JxComPtr<IKsPropertySet> properties_;
};

TEST_F(V4l2TunerNode, AChannelIsTunedOnTheNodeAndItsStationIsReceived) {
  // The country comes first because it selects the plan, and with it both the range and the
  // frequency of each channel number.
  ASSERT_EQ(S_OK, tuner_->put_CountryCode(49));
  LONG minimum = 0, maximum = 0;
  ASSERT_EQ(S_OK, tuner_->ChannelMinMax(&minimum, &maximum));
  EXPECT_EQ(2, minimum);
  EXPECT_EQ(69, maximum);
  ASSERT_EQ(S_OK, tuner_->put_Channel(21, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  EXPECT_EQ(471250000, Frequency());
  EXPECT_EQ(AMTUNER_SIGNALPRESENT, Signal());
  LONG sound = 0;
  ASSERT_EQ(S_OK, tuner_->get_AudioFrequency(&sound));
  EXPECT_EQ(471250000 + 5500000, sound);  // PAL-B's sound carrier
  LONG channel = 0;
  ASSERT_EQ(S_OK, tuner_->get_Channel(&channel, nullptr, nullptr));
  EXPECT_EQ(21, channel);
  // Channel 23's station stands 250 kHz above it.
  ASSERT_EQ(S_OK, tuner_->put_Channel(23, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  EXPECT_EQ(487250000, Frequency());
  EXPECT_EQ(AMTUNER_NOSIGNAL, Signal());
  // AutoTune succeeds even when it finds nothing; the answer is in this value, which starts at 1
  // to show that the 0 was written.
  LONG found = 1;
  ASSERT_EQ(S_OK, tuner_->AutoTune(23, &found));
  EXPECT_EQ(0, found);
  // A number the plan leaves out receives nothing and stands nowhere.
  EXPECT_EQ(S_FALSE, tuner_->put_Channel(15, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  EXPECT_EQ(AMTUNER_NOSIGNAL, Signal());
  LONG nowhere = 1;
  // The failing call also writes 0, hence the start value of 1.
  EXPECT_EQ(E_FAIL, tuner_->get_VideoFrequency(&nowhere));
  EXPECT_EQ(0, nowhere);
  // Numbers outside 2 to 69 are refused outright, unlike a gap inside the range such as 15, which
  // gives S_FALSE and leaves the tuner without a frequency.
  EXPECT_EQ(E_INVALIDARG, tuner_->put_Channel(70, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  EXPECT_EQ(E_INVALIDARG, tuner_->put_Channel(1, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  LONG standards = 0;
  ASSERT_EQ(S_OK, tuner_->get_AvailableTVFormats(&standards));
  // Masked, so other formats reported beside PAL-B do not matter.
  EXPECT_EQ(AnalogVideo_PAL_B, standards & AnalogVideo_PAL_B);
}

TEST_F(V4l2TunerNode, ThePropertySetTunesAFrequencyOfItsOwnAndAChannelKeepsItsFineTuning) {
  // A record is a 24-byte KSPROPERTY header followed by its data, here 32 bytes, so the fields
  // start at offset 24. The lowest and highest frequency and the step are at 32, 36 and 40.
  BYTE caps[56] = {};
  DWORD returned = 0;
  ASSERT_EQ(S_OK, properties_->Get(PROPSETID_TUNER, KSPROPERTY_TUNER_MODE_CAPS, caps + 24, 32, caps, 56, &returned));
  EXPECT_EQ(56u, returned);
  EXPECT_EQ(AMTUNER_MODE_TV, Field(caps, 24));
  EXPECT_EQ(44000000, Field(caps, 32));
  EXPECT_EQ(860000000, Field(caps, 36));
  // The step in Hz. The frequencies tuned in this test are whole steps, 487250000 being 7796 of
  // them and 487500000 being 7800, so they read back exactly.
  EXPECT_EQ(62500, Field(caps, 40));
  EXPECT_EQ(2, Field(caps, 52));  // by signal strength
  ASSERT_EQ(S_OK, tuner_->put_CountryCode(49));
  // Channel 23 must be the current one before the frequency is set, because StoreAutoTune below
  // keeps the fine tuning for the channel in use.
  ASSERT_EQ(S_OK, tuner_->put_Channel(23, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  BYTE frequency[56] = {};
  const LONG station = 487500000;
  std::memcpy(frequency + 24, &station, 4);
  ASSERT_EQ(S_OK, properties_->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, frequency + 24, 32, frequency, 56));
  // The status data is 16 bytes, 40 with the header: the current frequency at offset 24 and the
  // signal at 32.
  BYTE status[40] = {};
  ASSERT_EQ(S_OK, properties_->Get(PROPSETID_TUNER, KSPROPERTY_TUNER_STATUS, status + 24, 16, status, 40, &returned));
  EXPECT_EQ(40u, returned);
  EXPECT_EQ(station, Field(status, 24));
  EXPECT_EQ(1, Field(status, 32));
  // Kept for the channel: tuned again, it stands at the station.
  ASSERT_EQ(S_OK, tuner_->StoreAutoTune());
  // Leaving for another channel and coming back makes the tuner look up 23 again, so the station's
  // frequency has to come from the stored tuning and not from the plan's 487.25 MHz.
  ASSERT_EQ(S_OK, tuner_->put_Channel(21, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  ASSERT_EQ(S_OK, tuner_->put_Channel(23, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  EXPECT_EQ(station, Frequency());
  EXPECT_EQ(AMTUNER_SIGNALPRESENT, Signal());
  // Outside the tuner's range, and records too short, are refused.
  const LONG far = 900000000;
  // 900 MHz lies above the upper limit of 860 MHz that the capabilities reported.
  std::memcpy(frequency + 24, &far, 4);
  EXPECT_EQ(E_INVALIDARG,
            properties_->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, frequency + 24, 32, frequency, 56));
  EXPECT_EQ(E_INVALIDARG,
            properties_->Set(PROPSETID_TUNER, KSPROPERTY_TUNER_FREQUENCY, frequency + 24, 16, frequency, 40));
  // A refused request leaves the tuner at the frequency it had.
  EXPECT_EQ(station, Frequency());
  // Another country's plan starts without the fine tuning.
  ASSERT_EQ(S_OK, tuner_->put_CountryCode(1));
  // The antenna has to be chosen for the on-air plan, where channel 14 has the same 471.25 MHz as
  // Europe's channel 21.
  ASSERT_EQ(S_OK, tuner_->put_InputType(0, TunerInputAntenna));
  ASSERT_EQ(S_OK, tuner_->put_Channel(14, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT));
  EXPECT_EQ(471250000, Frequency());
}

TEST_F(V4l2TunerNode, ACardsCrossbarHasTheTunerBeforeItAndACameraHasNone) {
  JxComPtr<IBaseFilter> crossbar;
  ASSERT_EQ(S_OK, CreateV4l2CrossbarOnNode(node_, crossbar.Receive()));
  JxComPtr<IJxUpstreamFilters> upstream;
  ASSERT_EQ(S_OK, crossbar->QueryInterface(IID_IJxUpstreamFilters, upstream.ReceiveVoid()));
  JxComPtr<IBaseFilter> before;
  // The upstream filters are asked for by index: 0 is the tuner, and 1 is past the end and answers
  // S_FALSE.
  ASSERT_EQ(S_OK, upstream->GetUpstreamFilter(0, before.Receive()));
  JxComPtr<IAMTVTuner> tuner;
  // The filter arrives as a plain IBaseFilter, so asking it for the tuner interface is what shows
  // it to be a tuner.
  EXPECT_EQ(S_OK, before->QueryInterface(IID_IAMTVTuner, tuner.ReceiveVoid()));
  JxComPtr<IBaseFilter> none;
  EXPECT_EQ(S_FALSE, upstream->GetUpstreamFilter(1, none.Receive()));

  SimulatedV4l2Description grabber;
  grabber.card = "Simulated Grabber";
  grabber.formats = "160x120@25/YUYV";
  // None of these inputs is a tuner, so creating a tuner on this node fails while a crossbar can
  // still be made. That crossbar does not offer the upstream interface at all, so callers must
  // expect E_NOINTERFACE and not an empty list.
  grabber.inputs = "composite,svideo";
  std::shared_ptr<V4l2Node> node = OpenSimulatedV4l2Node(grabber);
  JxComPtr<IBaseFilter> noTuner;
  EXPECT_EQ(E_FAIL, CreateV4l2TunerOnNode(node, noTuner.Receive()));
  JxComPtr<IBaseFilter> inputs;
  ASSERT_EQ(S_OK, CreateV4l2CrossbarOnNode(node, inputs.Receive()));
  JxComPtr<IJxUpstreamFilters> nothing;
  EXPECT_EQ(E_NOINTERFACE, inputs->QueryInterface(IID_IJxUpstreamFilters, nothing.ReceiveVoid()));
}

}  // namespace
