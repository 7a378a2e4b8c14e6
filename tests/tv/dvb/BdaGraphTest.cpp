// The digital TV receiver's graph on the simulated transport-stream tuner:
// built and torn down for each network type, the network type of a card
// nobody named, the tune requests as the front end receives them, the
// signal, the PID maps and the sections that come through a running graph,
// and the demultiplexer pins taken by their media types when they are not
// where their order says.

#include "core/settings/ProgramProfile.h"
#include "platform/win/Profile.h"
#include "tv/dvb/BdaFixture.h"

namespace {

using dvbfix::FilterNames;
using dvbfix::SimTransponder;
using BdaGraphTest = dvbfix::BdaTest;

TEST_F(BdaGraphTest, GraphIsBuiltAndTornDownForEachNetworkType) {
  struct Case {
    int type;
    unsigned frequency;
    const char* tuned;  // the front end's tune line
  } cases[] = {
      {1, 394000, "tune 1 394000 6900 3 0 -1"},
      {2, 11954000, "tune 2 1354000 27500 20 0 -1"},
      {3, 177500, "tune 3 177500 0 21 0 -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string name = "Receiver" + std::to_string(c.type);
    TsFileTuner* tuner = Receiver(std::to_string(c.type), {{c.type, c.frequency, dvbfix::MuxFile(1)}}, name);
    ASSERT_NE(tuner, nullptr);
    controller_->m_eNetType = c.type;
    // Only a channel search fills in the defaults.
    controller_->m_Tuning.lFrequency = static_cast<int32_t>(c.frequency);
    controller_->m_Tuning.lSymbolRate = c.type == 3 ? 0 : c.type == 1 ? 6900 : 27500;
    controller_->m_Tuning.nModulation = c.type == 1 ? 3 : c.type == 2 ? 20 : 21;
    controller_->m_Tuning.nPolarisation = 1;
    ASSERT_EQ(controller_->InitGraph(), S_OK);
    EXPECT_EQ(FilterNames(controller_->Graph()),
              (std::vector<std::string>{"BDA MPEG2 Transport Information Filter", "Demux", "Mpeg2 Sections and Tables",
                                        "Network Provider", name + " Capture", "Tuner for Connection Test"}));
    const std::vector<std::string> calls = tuner->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.tuned), calls.end()) << testing::PrintToString(calls);
    EXPECT_EQ(controller_->GetSignalStrength(), 80);
    EXPECT_EQ(controller_->GetSignalQuality(), 70);
    EXPECT_NE(std::find(controller_->LogLines().begin(), controller_->LogLines().end(),
                        "InitGraph is ready. m_pDevice->eNetType = " + std::to_string(c.type) + "\n"),
              controller_->LogLines().end());
    EXPECT_EQ(controller_->TearDownGraph(), S_OK);
    EXPECT_TRUE(FilterNames(controller_->Graph()).empty());
    EXPECT_EQ(controller_->GetSignalStrength(), 0);
  }
}

TEST_F(BdaGraphTest, UnknownCardIsTriedAsCableSatelliteAndTerrestrial) {
  TsFileTuner* tuner = Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}});
  ASSERT_NE(tuner, nullptr);
  ASSERT_EQ(controller_->InitGraph(), S_OK);
  EXPECT_EQ(controller_->m_eNetType, 3);
  EXPECT_EQ(controller_->m_nDvbtModulation, 21);
  EXPECT_EQ(controller_->m_Tuning.lFrequency, 177500);
  // Cable and satellite never reached the front end: their providers do
  // not connect to this tuner.
  const std::vector<std::string> calls = tuner->Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "tune 3 177500 0 21 0 -1");
  EXPECT_TRUE(controller_->m_szArchive.ends_with("SatFiles/DVBT_ChannelList.dat")) << controller_->m_szArchive;

  // A card that receives none of them: the build fails and the type stays
  // past the last one.
  Receiver("", {}, "Deaf");
  EXPECT_EQ(controller_->InitGraph(), E_FAIL);
  EXPECT_EQ(controller_->m_eNetType, 4);
  EXPECT_TRUE(controller_->IsGraphFailed());
  EXPECT_TRUE(FilterNames(controller_->Graph()).empty());
  EXPECT_EQ(controller_->InitGraph(), E_FAIL);
}

// A card of one network type, nobody having named it, is reached with that
// type's default tuning: cable at 394000 kHz, 6900 and 64QAM; satellite at
// 11954000 kHz, 27500, QPSK, horizontal, with the LNB and inversion of the
// program settings; terrestrial at 177500 kHz with the modulation of
// "DVBTMod.ini".
TEST_F(BdaGraphTest, AnUnknownCardIsReachedWithItsTypesDefaultTuning) {
  struct Case {
    const char* systems;
    unsigned frequency;
    int type, modulation;
    std::vector<std::string> lastCalls;
  };
  const Case cases[] = {
      {"1", 394000, 1, 3, {"tune 1 394000 6900 3 0 -1"}},
      {"2", 11954000, 2, 20, {"tone 0", "voltage 18", "diseqc e0 10 38 f3", "tone 1", "tune 2 1204000 27500 20 3 -1"}},
      {"3", 177500, 3, 21, {"tune 3 177500 0 3 0 -1"}},
  };
  WriteProgramIniInt("VCR", "DVBS_Inversion", 3);
  WriteProgramIniInt("VCR", "DVBS_HOsc", 10750000);
  WriteProgramIniInt("VCR", "DVBS_LNBSwitch", 11800000);
  std::filesystem::create_directories(parent_ + "/program");
  WritePrivateProfileString("Special", "DVBTModulationType", "3", (parent_ + "/program/DVBTMod.ini").c_str());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.systems);
    TsFileTuner* tuner = Receiver(k.systems, {{k.type, k.frequency, dvbfix::MuxFile(1)}},
                                  std::string("Card") + k.systems);
    ASSERT_NE(tuner, nullptr);
    ASSERT_EQ(controller_->InitGraph(), S_OK);
    EXPECT_EQ(controller_->m_eNetType, k.type);
    if (k.type != 2) EXPECT_EQ(controller_->m_nDvbtModulation, k.type == 1 ? 3 : 21);
    EXPECT_EQ(controller_->m_Tuning.lFrequency, static_cast<LONG>(k.frequency));
    EXPECT_EQ(controller_->m_Tuning.nVideoPid, k.type == 2 ? 610 : 49);
    EXPECT_EQ(controller_->m_Tuning.nAudioPid, k.type == 2 ? 620 : 50);
    const std::vector<std::string> calls = tuner->Calls();
    ASSERT_GE(calls.size(), k.lastCalls.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<long>(k.lastCalls.size()), calls.end()), k.lastCalls);
    if (k.type == 2) {
      EXPECT_EQ(controller_->m_Tuning.lLowOscillator, 9750000);
      EXPECT_EQ(controller_->m_Tuning.lHighOscillator, 10750000);
      EXPECT_EQ(controller_->m_Tuning.lLnbSwitch, 11800000);
      EXPECT_EQ(controller_->m_Tuning.nPolarisation, 1);
    }
  }
  for (const char* key : {"DVBS_Inversion", "DVBS_HOsc", "DVBS_LNBSwitch"}) WriteProgramIniString("VCR", key, nullptr);
}

TEST_F(BdaGraphTest, SatelliteRequestSwitchesLnbInputBandAndPolarisation) {
  // Two satellites behind a DiSEqC switch; the transponder is on input 1.
  TsFileTuner* tuner = Receiver("2", {{2, 11494000, dvbfix::MuxFile(1), 0}, {2, 12188000, dvbfix::MuxFile(2), 1}});
  ASSERT_NE(tuner, nullptr);
  controller_->m_eNetType = 2;
  DVB_TUNING& t = controller_->m_Tuning;
  t.lFrequency = 12188000;
  t.lSymbolRate = 27500;
  t.nModulation = 20;
  t.nPolarisation = 1;
  t.nSpectralInversion = 1;
  t.lLowOscillator = 9750000;
  t.lHighOscillator = 10600000;
  t.lLnbSwitch = 11700000;
  t.lLnbRange = 1;
  ASSERT_EQ(controller_->InitGraph(), S_OK);
  const std::vector<std::string> calls = tuner->Calls();
  ASSERT_GE(calls.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 5, calls.end()),
            (std::vector<std::string>{"tone 0", "voltage 18", "diseqc e0 10 38 f7", "tone 1",
                                      "tune 2 1588000 27500 20 1 -1"}));
  ASSERT_NE(tuner->Tuned(), nullptr);
  EXPECT_EQ(tuner->Tuned()->frequencyKHz, 12188000u);
  EXPECT_EQ(controller_->TuningSpace()->nSpectralInversion, 1);

  // Vertical, low band, first input.
  t.lFrequency = 11494000;
  t.nPolarisation = 2;
  t.lLnbRange = 0;
  ASSERT_EQ(controller_->UpdateDeviceSettings(), S_OK);
  const std::vector<std::string> after = tuner->Calls();
  EXPECT_EQ(std::vector<std::string>(after.end() - 5, after.end()),
            (std::vector<std::string>{"tone 0", "voltage 13", "diseqc e0 10 38 f0", "tone 0",
                                      "tune 2 1744000 27500 20 1 -1"}));
  ASSERT_NE(tuner->Tuned(), nullptr);
  EXPECT_EQ(tuner->Tuned()->frequencyKHz, 11494000u);
}

TEST_F(BdaGraphTest, FrequencyWithoutFileReportsNoSignal) {
  Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}});
  controller_->m_eNetType = 3;
  controller_->m_Tuning.lFrequency = 500000;
  ASSERT_EQ(controller_->InitGraph(), S_OK);
  EXPECT_EQ(controller_->GetSignalStrength(), 0);
  EXPECT_EQ(controller_->GetSignalQuality(), 0);
}

TEST_F(BdaGraphTest, PidsAreMappedAndUnmappedOnTheDemultiplexerPins) {
  Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}});
  controller_->m_eNetType = 3;
  controller_->m_Tuning.lFrequency = 177500;
  ASSERT_EQ(controller_->InitGraph(), S_OK);
  ASSERT_EQ(controller_->SetPids(0x100, 0x101), S_OK);
  EXPECT_EQ(controller_->MappedVideoPid(), 0x100);
  EXPECT_EQ(controller_->MappedAudioPid(), 0x101);
  ASSERT_EQ(controller_->SetPids(0x102, 0x103), S_OK);
  EXPECT_EQ(controller_->MappedVideoPid(), 0x102);
  controller_->SetPids(0, 0);
  EXPECT_EQ(controller_->MappedVideoPid(), -1);
  EXPECT_EQ(controller_->MappedAudioPid(), -1);
}

TEST_F(BdaGraphTest, RunningGraphDeliversTheTransponderSections) {
  Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}});
  controller_->m_eNetType = 3;
  controller_->m_Tuning.lFrequency = 177500;
  ASSERT_EQ(controller_->InitGraph(), S_OK);
  ASSERT_EQ(controller_->Run(), S_OK);
  IJxSectionsFilter* sections = controller_->SectionsFilter();
  ASSERT_NE(sections, nullptr);
  std::vector<std::vector<uint8_t>> pat;
  ASSERT_EQ(sections->GetTable(0, 0x00, nullptr, 5000, &pat), S_OK);
  ASSERT_EQ(pat.size(), 1u);
  // Three programmes of four bytes after the 8-byte header, then the CRC.
  EXPECT_EQ(pat[0].size(), 8u + 3 * 4 + 4);
  std::vector<std::vector<uint8_t>> sdt;
  ASSERT_EQ(sections->GetSection(0x11, 0x42, nullptr, 5000, &sdt), S_OK);
  EXPECT_EQ(sdt.size(), 1u);
  std::vector<std::vector<uint8_t>> none;
  EXPECT_EQ(sections->GetSection(0x11, 0x46, nullptr, 200, &none), E_FAIL);
  EXPECT_EQ(controller_->Stop(), S_OK);
  EXPECT_FALSE(controller_->IsRunning());
}

}  // namespace

namespace {

// Two satellites behind a DiSEqC switch with different LNBs: new LNB values
// for the second input reach only its transponders, and each transponder is
// tuned with the LNB of its own input.
TEST_F(BdaGraphTest, LnbValuesOfOneInputStayWithItsSatellite) {
  TsFileTuner* tuner = Receiver("2", {{2, 11494000, dvbfix::MuxFile(1), 0}, {2, 12188000, dvbfix::MuxFile(2), 1}},
                                "TwoSatellites");
  CBDACaptureCtrl& c = *controller_;
  c.m_eNetType = 2;
  auto transponder = [&c](int32_t frequency, int32_t input) {
    auto t = std::make_unique<DVB_STREAM_INFO>();
    t->nNetworkType = 2;
    t->lFrequency = frequency;
    t->lSymbolRate = 27500;
    t->nModulation = 20;
    t->nPolarisation = 1;
    t->lLnbRange = input;
    t->lLowOscillator = 9750000;
    t->lHighOscillator = 10600000;
    t->lLnbSwitch = 11700000;
    auto p = std::make_unique<DVB_PROGRAM>();
    p->nProgramNumber = frequency / 1000;
    p->wVideoPid = 0x100;
    p->wAudioPid = 0x101;
    p->Streams.push_back({1, 2, 0x100, p->nProgramNumber, 0x100, 0});
    p->Streams.push_back({2, 3, 0x101, p->nProgramNumber, 0x101, 0});
    t->Programs.push_back(std::move(p));
    c.m_Streams.push_back(std::move(t));
  };
  transponder(11494000, 0);
  transponder(11720000, 0);
  transponder(12188000, 1);
  c.m_ChannelOrder = {{0, 0}, {1, 0}, {2, 0}};

  // The LNB dialog's values for the second input: a single-band LNB.
  DVB_TUNING lnb = *c.m_Streams[2];
  lnb.lLowOscillator = 10750000;
  lnb.lHighOscillator = 10750000;
  lnb.lLnbSwitch = 0;
  lnb.nSpectralInversion = 3;
  EXPECT_EQ(c.SetLnbOfInput(lnb), 1);
  EXPECT_EQ(c.m_Streams[0]->lLowOscillator, 9750000);
  EXPECT_EQ(c.m_Streams[1]->lLnbSwitch, 11700000);
  EXPECT_EQ(c.m_Streams[1]->nSpectralInversion, 0);
  EXPECT_EQ(c.m_Streams[2]->lLowOscillator, 10750000);
  EXPECT_EQ(c.m_Streams[2]->nSpectralInversion, 3);

  c.m_nActiveTransponder = 0;
  c.m_nActiveProgram = 0;
  static_cast<DVB_TUNING&>(c.m_Tuning) = *c.m_Streams[0];
  ASSERT_EQ(c.BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
  ASSERT_EQ(c.Run(), S_OK);
  c.SwitchChannel(2, false);
  EXPECT_EQ(tuner->Calls().back(), "tune 2 1438000 27500 20 3 -1");  // 12188000 - 10750000, low band
  c.SwitchChannel(1, false);
  EXPECT_EQ(tuner->Calls().back(), "tune 2 1120000 27500 20 0 -1");  // 11720000 - 10600000, high band
  c.StopPreview();
}

}  // namespace

#include "capture/capturebase/CaptureBase.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "tv/dvb/DigitalTvController.h"

namespace {

// The capture factory makes the digital TV controller for a DVB tuner; it
// opens the receiver and finds its network type on the first preview.
TEST_F(BdaGraphTest, CaptureFactoryMakesTheDigitalTvControllerForATuner) {
  InstallDigitalTvControllerServices();
  Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}}, "FactoryTuner");
  JxComPtr<IMoniker> moniker;
  for (const JxCaptureDevice& device : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER))
    if (device.friendlyName == "FactoryTuner") moniker.Attach(JxCreateDeviceMoniker(device));
  ASSERT_TRUE(moniker);
  CDirectShowController* made = CreateCaptureController(moniker.Get(), 0);
  ASSERT_NE(made, nullptr);
  made->AddRef();
  EXPECT_EQ(ControllerKind(made), CaptureControllerKind::DigitalTv);
  auto* tv = dynamic_cast<CDigitalTvController*>(made);
  ASSERT_NE(tv, nullptr);
  JXVideoDevice device{};
  device.size = sizeof device;
  device.moniker = moniker.Get();
  ASSERT_EQ(made->Initialize(&device), S_OK);
  EXPECT_EQ(tv->Receiver().DeviceName(), "FactoryTuner");
  ASSERT_EQ(made->BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
  int32_t type = 0;
  EXPECT_EQ(made->GetDvbNetworkType(&type), S_OK);
  EXPECT_EQ(type, 3);
  // Recording state and data are the receiver's; a channel number is an
  // item of its channel order. A scrambled programme takes its
  // transponder's tuning but is not tuned.
  EXPECT_EQ(made->IsRecording(), 0);
  EXPECT_EQ(made->HasRecordedData(), 0);
  CBDACaptureCtrl& receiver = tv->Receiver();
  auto transponder = std::make_unique<DVB_STREAM_INFO>();
  transponder->nNetworkType = 3;
  transponder->lFrequency = 177500;
  auto program = std::make_unique<DVB_PROGRAM>();
  program->nFreeCaMode = 1;
  program->wVideoPid = 0x100;
  program->wAudioPid = 0x101;
  DVB_SERVICE video;
  video.nKind = 1;
  video.nStreamType = 2;
  video.nPid = 0x100;
  program->Streams.push_back(video);
  transponder->Programs.push_back(std::move(program));
  receiver.m_Streams.push_back(std::move(transponder));
  receiver.m_ChannelOrder.push_back({0, 0});
  EXPECT_EQ(made->SetChannel(0), S_OK);
  DVB_TUNING tuning;
  receiver.GetTuning(&tuning);
  EXPECT_EQ(tuning.lFrequency, 177500);
  EXPECT_EQ(tuning.nVideoPid, 0x100);
  EXPECT_EQ(tuning.nAudioPid, 0x101);
  EXPECT_EQ(receiver.m_nActiveTransponder, -1);
  EXPECT_EQ(made->TearDownPreviewGraph(), S_OK);
  made->Shutdown();
  made->Release();
}

}  // namespace

namespace {

// The USB DVB-T adapter goes straight into the demultiplexer, which gets five
// named pins (the second a video pin); no network provider, no receiver.
TEST_F(BdaGraphTest, UsbAdapterFeedsTheDemultiplexerDirectly) {
  Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}}, "USBDTT - USB DVB-T adapter");
  CBDACaptureCtrl& c = *controller_;
  ASSERT_EQ(c.InitGraph(), S_OK);
  EXPECT_EQ(c.m_eNetType, 3);
  EXPECT_EQ(FilterNames(c.Graph()), (std::vector<std::string>{"BDA MPEG2 Transport Information Filter", "Demux",
                                                              "Mpeg2 Sections and Tables",
                                                              "Tuner for Connection Test"}));
  JxComPtr<IBaseFilter> demux;
  ASSERT_EQ(c.Graph()->FindFilterByName(u"Demux", demux.Receive()), S_OK);
  std::vector<std::string> named;
  JxComPtr<IEnumPins> pins;
  ASSERT_EQ(demux->EnumPins(pins.Receive()), S_OK);
  for (;;) {
    JxComPtr<IPin> pin;
    ULONG fetched = 0;
    if (pins->Next(1, pin.Receive(), &fetched) != S_OK) break;
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    if (info.pFilter) info.pFilter->Release();
    std::string name;
    for (const WCHAR* ch = info.achName; *ch; ++ch) name += static_cast<char>(*ch);
    if (name.rfind("Pin", 0) == 0) named.push_back(name);
    if (name == "Pin2") EXPECT_EQ(PinOffersMediaType(pin.Get(), MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO), 1);
  }
  EXPECT_EQ(named, (std::vector<std::string>{"Pin1", "Pin2", "Pin3", "Pin4", "Pin5"}));
  EXPECT_EQ(c.SetPids(0x100, 0x101), S_OK);
  EXPECT_EQ(c.MappedVideoPid(), 0x100);
}

// A demultiplexer whose pins are not where the walk by their order expects
// them (here the guide's pin is free, as without the information filter):
// the first pin refuses a PID map, and the pins are then taken by the media
// types they offer, the sections filter on the sections pin.
struct WalkedController : CBDACaptureCtrl {
  using CBDACaptureCtrl::ConnectDemuxPins;
  IPin* VideoPin() const { return m_ppinPre.Get(); }
  IPin* AudioPin() const { return m_pAudiopinPre.Get(); }
  IBaseFilter* Demux() const { return m_pDemux.Get(); }
};

std::string PinName(IPin* pin) {
  if (!pin) return {};
  PIN_INFO info{};
  pin->QueryPinInfo(&info);
  if (info.pFilter) info.pFilter->Release();
  std::string name;
  for (const WCHAR* ch = info.achName; *ch; ++ch) name += static_cast<char>(*ch);
  return name;
}

TEST_F(BdaGraphTest, PinsOutOfTheirPlacesAreFoundByTheirMediaTypes) {
  Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}});
  WalkedController c;
  for (const JxCaptureDevice& device : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER)) {
    if (device.friendlyName != "Receiver") continue;
    JxComPtr<IMoniker> moniker;
    moniker.Attach(JxCreateDeviceMoniker(device));
    ASSERT_EQ(c.Initialize(moniker.Get()), S_OK);
  }
  ASSERT_NE(c.Graph(), nullptr);
  ASSERT_EQ(c.CreateDemux(), S_OK);
  EXPECT_EQ(c.ConnectDemuxPins(), S_OK);
  const std::vector<std::string>& log = c.LogLines();
  auto logged = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
  EXPECT_TRUE(logged("\t-------------------------------------------------------------------\n\ttry fallback\n"))
      << testing::PrintToString(log);
  EXPECT_TRUE(logged("seems to be the video pin (MEDIATYPE_Video.MEDIASUBTYPE_MPEG2_VIDEO)\n"));
  EXPECT_TRUE(logged("seems to be the audio pin (MEDIATYPE_Audio.MEDIASUBTYPE_MPEG2_AUDIO)\n"));
  EXPECT_TRUE(logged("seems to be the Section & Tables pin (MEDIATYPE_MPEG2_SECTIONS.MEDIASUBTYPE_MPEG2DATA)\n"));
  EXPECT_EQ("Video", PinName(c.VideoPin()));
  EXPECT_EQ("Audio", PinName(c.AudioPin()));
  EXPECT_EQ((std::vector<std::string>{"Demux", "Mpeg2 Sections and Tables", "Tuner for Connection Test"}),
            FilterNames(c.Graph()));
  ASSERT_NE(c.SectionsFilter(), nullptr);
  // The sections filter hangs on the demultiplexer's sections pin.
  JxComPtr<IEnumPins> pins;
  ASSERT_EQ(c.Demux()->EnumPins(pins.Receive()), S_OK);
  bool connected = false;
  for (;;) {
    JxComPtr<IPin> pin;
    ULONG fetched = 0;
    if (pins->Next(1, pin.Receive(), &fetched) != S_OK) break;
    JxComPtr<IPin> peer;
    if (PinName(pin.Get()) == "Sections") connected = pin->ConnectedTo(peer.Receive()) == S_OK;
  }
  EXPECT_TRUE(connected);
  c.TearDownGraph();
}

}  // namespace
