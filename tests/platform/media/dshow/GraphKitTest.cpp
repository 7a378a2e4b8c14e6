// The filter graph kit through the graph helpers: filters made and added,
// pins found, connected directly and through the converter, samples carried,
// disconnected and removed, media types named, events in order, state
// changes in the order the samples flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

JX_DEFINE_GUID(CLSID_TestSource, 0x1D5C1A70, 0x27B4, 0x4C0E, 0x9A, 0x51, 0x31, 0x8E, 0x0C, 0x22, 0x47, 0x10);
JX_DEFINE_GUID(CLSID_TestSink, 0x1D5C1A71, 0x27B4, 0x4C0E, 0x9A, 0x51, 0x31, 0x8E, 0x0C, 0x22, 0x47, 0x10);

JxMediaType VideoType(const GUID& subtype, LONG width, LONG height, WORD bits) {
  JxMediaType type(MEDIATYPE_Video, subtype, FORMAT_VideoInfo);
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = 400000;  // 25 frames per second
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biBitCount = bits;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
  type.SetFormat(&info, sizeof info);
  return type;
}

// A source whose output pins offer the types given, and which pushes what it
// is handed.
class CTestSource : public CJxBaseFilter {
 public:
  explicit CTestSource(const std::vector<std::vector<JxMediaType>>& outputs) : CJxBaseFilter(CLSID_TestSource) {
    int n = 0;
    for (const auto& types : outputs) {
      const std::string name = "Out" + std::to_string(++n);
      CJxPin* pin = AddPin(PINDIR_OUTPUT, std::u16string(name.begin(), name.end()));
      for (const JxMediaType& t : types) pin->AddMediaType(t);
    }
  }
  CJxPin* Output(size_t i) const { return Pins()[i]; }
};

// A sink that takes only the types given and keeps what it receives.
class CTestSink : public CJxBaseFilter {
 public:
  explicit CTestSink(const std::vector<JxMediaType>& takes, int inputs = 1) : CJxBaseFilter(CLSID_TestSink) {
    for (int i = 0; i < inputs; ++i) {
      const std::string name = "In" + std::to_string(i + 1);
      CJxPin* pin = AddPin(PINDIR_INPUT, std::u16string(name.begin(), name.end()));
      for (const JxMediaType& t : takes) pin->AddMediaType(t);
    }
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    received.emplace_back(data, data + sample->GetActualDataLength());
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    NotifyEvent(EC_COMPLETE, 0, 0);
    return S_OK;
  }
  std::vector<std::vector<BYTE>> received;
};

class GraphKit : public testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
  }
  void TearDown() override {
    control_ = nullptr;
    graph_ = nullptr;
    CoUninitialize();
  }
  template <class Filter>
  Filter* Add(Filter* filter, const char16_t* name) {
    EXPECT_TRUE(SUCCEEDED(graph_->AddFilter(filter, name)));
    filter->Release();  // the graph holds it
    return filter;
  }
  int FilterCount() {
    JxComPtr<IEnumFilters> filters;
    graph_->EnumFilters(filters.Receive());
    int n = 0;
    IBaseFilter* f = nullptr;
    while (filters->Next(1, &f, nullptr) == S_OK) {
      ++n;
      f->Release();
    }
    return n;
  }
  JxComPtr<IGraphBuilder> graph_;
  JxComPtr<IMediaControl> control_;
};

TEST_F(GraphKit, PinSearchesFindTheirPinsAndAnswerOneForNone) {
  auto* source = Add(new CTestSource({{VideoType(MEDIASUBTYPE_RGB24, 8, 4, 24)},
                                      {JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2),
                                       JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM)},
                                      {JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM)}}),
                     u"Source");
  auto* sink = Add(new CTestSink({}), u"Sink");
  JxComPtr<IPin> pin;
  EXPECT_EQ(FindUnconnectedPin(source, pin.Receive()), 0);
  EXPECT_EQ(pin.Get(), static_cast<IPin*>(source->Output(0)));
  EXPECT_EQ(FindUnconnectedPin(sink, pin.Receive()), 1);  // only inputs
  EXPECT_EQ(pin.Get(), nullptr);
  EXPECT_EQ(FindUnconnectedPin(nullptr, pin.Receive()), 1);
  EXPECT_EQ(FindOutputPin(nullptr, pin.Receive()), E_FAIL);
  EXPECT_EQ(FindInputPin(sink, nullptr, FALSE), E_FAIL);
  // Only the first type of each pin counts: the second pin's audio is not found.
  EXPECT_EQ(FindPinByMajorType(source, MEDIATYPE_Audio, pin.Receive()), 0);
  EXPECT_EQ(pin.Get(), static_cast<IPin*>(source->Output(2)));
  EXPECT_EQ(FindPinByMajorType(source, MEDIATYPE_Interleaved, nullptr), 1);
  EXPECT_EQ(FindPinByMajorType(nullptr, MEDIATYPE_Audio, pin.Receive()), 1);
  EXPECT_EQ(FindAudioOutputPin(source, pin.Receive(), TRUE), 0);
  EXPECT_EQ(FindPinByName(source, pin.Receive(), u"Out2"), 0);
  EXPECT_EQ(pin.Get(), static_cast<IPin*>(source->Output(1)));
  EXPECT_EQ(FindPinByName(source, pin.Receive(), u"out2"), 1);  // case counts
  EXPECT_EQ(FindPinByName(nullptr, pin.Receive(), u"Out2"), E_FAIL);
  // What the pins offer: every preferred type counts here.
  EXPECT_EQ(PinOffersMajorType(source->Output(1), MEDIATYPE_Audio), 1);
  EXPECT_EQ(PinOffersSubtype(source->Output(1), MEDIASUBTYPE_RGB24), 0);
  EXPECT_EQ(PinOffersMediaType(source->Output(1), MEDIATYPE_Video, MEDIASUBTYPE_YUY2), 1);
  EXPECT_EQ(PinOffersMediaType(source->Output(1), GUID_NULL, MEDIASUBTYPE_YUY2), 0);
  EXPECT_EQ(PinOffersMajorType(nullptr, MEDIATYPE_Audio), E_POINTER);
  EXPECT_EQ(PinOffersDVSubtype(source->Output(0)), E_FAIL);
  EXPECT_EQ(PinOffersDVSubtype(nullptr), E_FAIL);
  GUID category = GUID_NULL;
  EXPECT_EQ(GetPinCategory(source->Output(0), &category), 1);  // no property set without a category
  source->Output(0)->SetCategory(PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(GetPinCategory(source->Output(0), &category), S_OK);
  EXPECT_TRUE(category == PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(GetPinCategory(nullptr, &category), E_POINTER);
}

TEST_F(GraphKit, FiltersConnectDirectlyAndThroughTheConverterAndCarrySamples) {
  auto* source = Add(new CTestSource({{VideoType(MEDIASUBTYPE_RGB24, 2, 1, 24)}}), u"Source");
  // The sink takes RGB32 only: a direct connection fails, intelligent
  // connect puts the converter between.
  auto* sink = Add(new CTestSink({JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_RGB32)}), u"Sink");
  EXPECT_EQ(ConnectFilters(graph_.Get(), source, sink, nullptr, TRUE), VFW_E_NO_ACCEPTABLE_TYPES);
  EXPECT_EQ(FilterCount(), 2);
  ASSERT_EQ(ConnectFilters(graph_.Get(), source, sink, nullptr, FALSE), S_OK);
  EXPECT_EQ(FilterCount(), 3);
  EXPECT_FALSE(IsFilterConnectedTo(source, sink));
  JxComPtr<IBaseFilter> converter;
  ASSERT_EQ(graph_->FindFilterByName(u"Converter", converter.Receive()), S_OK);
  EXPECT_TRUE(IsFilterConnectedTo(source, converter.Get()));
  EXPECT_TRUE(IsFilterConnectedTo(converter.Get(), sink));
  RECT rect{5, 6, 0, 0};
  double fps = 0;
  BITMAPINFOHEADER header{};
  JxComPtr<IPin> in;
  FindInputPin(sink, in.Receive(), FALSE);
  EXPECT_EQ(GetPinVideoFormat(in.Get(), &rect, &fps, &header), 0);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.right, 2);
  EXPECT_EQ(rect.bottom, 1);
  EXPECT_DOUBLE_EQ(fps, 25.0);
  EXPECT_EQ(header.biBitCount, 32);

  // Two RGB24 pixels (blue, green, red order) come out as RGB32.
  ASSERT_EQ(graph_.QueryInterface(IID_IMediaControl, &control_), S_OK);
  control_->Run();
  JxComPtr<IMediaSample> sample;
  sample.Attach(new CJxMediaSample(8));
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const BYTE pixels[8] = {1, 2, 3, 4, 5, 6, 0, 0};
  std::memcpy(data, pixels, 8);
  sample->SetActualDataLength(8);
  EXPECT_EQ(source->Output(0)->Deliver(sample.Get()), S_OK);
  control_->Stop();
  ASSERT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(sink->received[0], (std::vector<BYTE>{1, 2, 3, 0, 4, 5, 6, 0}));

  // Taken apart again: the converter goes with everything downstream.
  RemoveDownstreamFilters(graph_.Get(), source);
  EXPECT_EQ(FilterCount(), 1);
  EXPECT_FALSE(source->Output(0)->IsConnected());
  EXPECT_EQ(RemoveFilterFromGraph(graph_.Get(), source), S_OK);
  EXPECT_EQ(FilterCount(), 0);
  EXPECT_EQ(RemoveFilterFromGraph(nullptr, source), E_POINTER);
}

TEST_F(GraphKit, DirectConnectionsFillTheCallersMediaType) {
  auto* source = Add(new CTestSource({{JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2),
                                       JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_RGB24)}}),
                     u"Source");
  auto* sink = Add(new CTestSink({}), u"Sink");
  // A record without a major type connects without a type and is filled.
  AM_MEDIA_TYPE type{};
  ASSERT_EQ(ConnectFilters(graph_.Get(), source, sink, &type, TRUE), S_OK);
  EXPECT_TRUE(type.subtype == MEDIASUBTYPE_YUY2);
  FreeMediaType(type);
  EXPECT_EQ(DisconnectFilterPins(graph_.Get(), source), S_OK);
  EXPECT_FALSE(source->Output(0)->IsConnected());
  // A record with a type chooses it.
  AM_MEDIA_TYPE rgb = JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_RGB24).Get();
  rgb.pbFormat = nullptr;
  ASSERT_EQ(ConnectFilters(graph_.Get(), source, sink, &rgb, TRUE), S_OK);
  EXPECT_TRUE(rgb.subtype == MEDIASUBTYPE_RGB24);
  FreeMediaType(rgb);
  // Nothing left to connect: 1, the graph as it was.
  EXPECT_EQ(ConnectFilters(graph_.Get(), source, sink, nullptr, TRUE), 1);
  EXPECT_EQ(ConnectFilters(nullptr, source, sink, nullptr, TRUE), 1);
  EXPECT_EQ(DisconnectFilterPins(graph_.Get(), nullptr), E_POINTER);
  // An input found connected when the flag is clear.
  JxComPtr<IPin> in;
  EXPECT_EQ(FindInputPin(sink, in.Receive(), FALSE), 0);
  EXPECT_EQ(FindInputPin(sink, in.Receive(), TRUE), 1);
  auto* other = Add(new CTestSink({}), u"Other");
  EXPECT_FALSE(IsFilterConnectedTo(source, other));
  EXPECT_FALSE(IsFilterConnectedTo(source, nullptr));
}

TEST_F(GraphKit, TeesAndTheGrabberCarryOneSampleToEveryBranch) {
  auto* source = Add(new CTestSource({{JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM)}}), u"Source");
  JxComPtr<IBaseFilter> tee, grabber, renderer;
  ASSERT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_InfTee, tee.Receive(), u"Tee"), S_OK);
  JxComPtr<ISampleGrabber> grab;
  ASSERT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_SampleGrabber, grabber.Receive(), u"Grabber", grab.ReceiveVoid(),
                               IID_ISampleGrabber),
            S_OK);
  ASSERT_TRUE(grab);
  ASSERT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_NullRenderer, renderer.Receive(), u"Null"), S_OK);
  auto* sink = Add(new CTestSink({}), u"Sink");
  ASSERT_EQ(ConnectFilters(graph_.Get(), source, tee.Get(), nullptr, TRUE), S_OK);
  ASSERT_EQ(ConnectFilters(graph_.Get(), tee.Get(), grabber.Get(), nullptr, TRUE), S_OK);
  ASSERT_EQ(ConnectFilters(graph_.Get(), grabber.Get(), renderer.Get(), nullptr, TRUE), S_OK);
  // The tee grew a third output for the sink.
  ASSERT_EQ(ConnectFilters(graph_.Get(), tee.Get(), sink, nullptr, TRUE), S_OK);
  grab->SetBufferSamples(TRUE);
  JxComPtr<IMediaControl> control;
  graph_.QueryInterface(IID_IMediaControl, &control);
  control->Run();
  JxComPtr<IMediaSample> sample;
  sample.Attach(new CJxMediaSample(3));
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  data[0] = 7, data[1] = 8, data[2] = 9;
  source->Output(0)->Deliver(sample.Get());
  control->Stop();
  ASSERT_EQ(sink->received.size(), 1u);
  LONG size = 0;
  ASSERT_EQ(grab->GetCurrentBuffer(&size, nullptr), S_OK);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_TestSink, nullptr, u"x"), E_POINTER);
  JxComPtr<IBaseFilter> none;
  EXPECT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_TestSink, none.Receive(), u"x"), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(GraphKit, EventsArriveInTheOrderTheyWereSent) {
  auto* sink = Add(new CTestSink({}), u"Sink");
  JxComPtr<IMediaEventEx> events;
  ASSERT_EQ(graph_.QueryInterface(IID_IMediaEventEx, &events), S_OK);
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) events->FreeEventParams(code, p1, p2);  // the adds
  sink->NotifyEvent(EC_DEVICE_LOST, 1, 2);
  sink->NotifyEvent(EC_USER + 5, 3, 4);
  sink->Pins()[0]->EndOfStream();  // stopped: the sink still says it ended
  const LONG expected[] = {EC_DEVICE_LOST, EC_USER + 5, EC_COMPLETE};
  for (LONG want : expected) {
    ASSERT_EQ(events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, want);
  }
  EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
  LONG done = 0;
  sink->NotifyEvent(EC_COMPLETE, 0, 0);
  EXPECT_EQ(events->WaitForCompletion(0, &done), S_OK);
  EXPECT_EQ(done, EC_COMPLETE);
}

TEST_F(GraphKit, GraphControlsLeaveTheAskedTimeFormat) {
  JxComPtr<IMediaControl> control;
  JxComPtr<IMediaSeeking> seeking;
  EXPECT_EQ(QueryGraphControls(nullptr, control.Receive(), nullptr, nullptr, nullptr, TIME_FORMAT_FRAME), E_POINTER);
  EXPECT_EQ(QueryGraphControls(graph_.Get(), control.Receive(), nullptr, nullptr, nullptr, TIME_FORMAT_FRAME), S_OK);
  EXPECT_TRUE(control);
  EXPECT_EQ(QueryGraphControls(graph_.Get(), nullptr, nullptr, nullptr, nullptr, TIME_FORMAT_FRAME), E_FAIL);
  LONGLONG time = -1, frames = -1;
  EXPECT_EQ(QueryGraphControls(graph_.Get(), nullptr, seeking.Receive(), &time, &frames, TIME_FORMAT_FRAME), S_OK);
  GUID format = GUID_NULL;
  seeking->GetTimeFormat(&format);
  EXPECT_TRUE(format == TIME_FORMAT_FRAME);
  EXPECT_EQ(time, 0);
  EXPECT_EQ(frames, 0);
  JxComPtr<IBaseFilter> renderer;
  CreateAndAddFilter(graph_.Get(), CLSID_NullRenderer, renderer.Receive(), u"Null");
  EXPECT_EQ(SetGraphClockFromFilter(graph_.Get(), renderer.Get()), E_POINTER);  // no clock of its own
  EXPECT_EQ(SetSinkFileName(renderer.Get(), "/tmp/x.avi"), E_FAIL);
  EXPECT_EQ(SetSinkFileName(nullptr, "/tmp/x.avi"), E_POINTER);
  EXPECT_EQ(DumpGraph(graph_.Get(), "DShow PREVIEW Graph:\n", "C:\\DShow_Preview_Graph.grf"), S_OK);
  EXPECT_EQ(DumpGraph(nullptr, "", ""), E_POINTER);
  BYTE status[40] = {};
  EXPECT_EQ(GetTunerStatus(renderer.Get(), status), E_NOINTERFACE);
  EXPECT_EQ(GetTunerStatus(nullptr, status), E_FAIL);
}

// What the filters of a chain saw: each state change as it came, and each
// sample that a filter could not hand on because the next one was stopped.
struct FlowLog {
  std::mutex lock;
  std::vector<std::pair<std::string, FILTER_STATE>> changes;
  std::vector<std::string> refused;
  void Changed(const std::string& name, FILTER_STATE now) {
    std::lock_guard<std::mutex> guard(lock);
    changes.emplace_back(name, now);
  }
  void Refused(const std::string& name) {
    std::lock_guard<std::mutex> guard(lock);
    refused.push_back(name);
  }
};

// A filter of a chain that passes on what it receives and counts it. A
// source (no inputs) hands on a sample with each of its state changes, as a
// live source does that delivers as soon as it pauses or runs and finishes
// the sample it is on when it is stopped.
class CFlowFilter : public CJxBaseFilter {
 public:
  CFlowFilter(FlowLog* log, std::string name, int inputs, int outputs)
      : CJxBaseFilter(CLSID_TestSink), log_(log), name_(std::move(name)), source_(inputs == 0) {
    for (int i = 0; i < inputs; ++i) AddPin(PINDIR_INPUT, u"In" + std::u16string(1, char16_t(u'1' + i)));
    for (int i = 0; i < outputs; ++i)
      AddPin(PINDIR_OUTPUT, u"Out" + std::u16string(1, char16_t(u'1' + i)))
          ->AddMediaType(JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM));
  }
  const std::string& Name() const { return name_; }
  int received = 0;

 protected:
  void OnStateChange(FILTER_STATE, FILTER_STATE now) override {
    log_->Changed(name_, now);
    if (!source_) return;
    JxComPtr<IMediaSample> sample;
    sample.Attach(new CJxMediaSample(4));
    HandOn(sample.Get());
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    ++received;
    HandOn(sample);
    return S_OK;
  }

 private:
  void HandOn(IMediaSample* sample) {
    for (CJxPin* pin : Pins())
      if (pin->Direction() == PINDIR_OUTPUT && pin->Deliver(sample) == VFW_E_WRONG_STATE) log_->Refused(name_);
  }
  FlowLog* log_;
  const std::string name_;
  const bool source_;
};

// A source feeding a tee whose branches end in a renderer (through a
// transform) and in a writer; the filters are added in the order given.
class GraphStateOrder : public GraphKit, public testing::WithParamInterface<std::vector<std::string>> {
 protected:
  void Build() {
    const struct {
      const char* name;
      int inputs, outputs;
    } kinds[] = {{"Source", 0, 1}, {"Tee", 1, 2}, {"Transform", 1, 1}, {"Renderer", 1, 0}, {"Writer", 1, 0}};
    for (const std::string& name : GetParam())
      for (const auto& kind : kinds)
        if (name == kind.name) {
          auto* filter = Add(new CFlowFilter(&log_, name, kind.inputs, kind.outputs),
                             std::u16string(name.begin(), name.end()).c_str());
          filters_.push_back(filter);
        }
    ASSERT_EQ(filters_.size(), 5u);
    for (const auto& [from, to] : kLinks)
      ASSERT_EQ(ConnectFilters(graph_.Get(), Filter(from), Filter(to), nullptr, TRUE), S_OK) << from << " " << to;
    ASSERT_EQ(graph_.QueryInterface(IID_IMediaControl, &control_), S_OK);
  }
  CFlowFilter* Filter(const std::string& name) {
    for (CFlowFilter* filter : filters_)
      if (filter->Name() == name) return filter;
    return nullptr;
  }
  // Where in the log since `from` the filter changed to the state.
  static size_t Place(const std::vector<std::pair<std::string, FILTER_STATE>>& changes, size_t from,
                      const std::string& name, FILTER_STATE state) {
    for (size_t i = from; i < changes.size(); ++i)
      if (changes[i].first == name && changes[i].second == state) return i;
    return changes.size();
  }
  // One call on the graph: every filter reaches the state, each connection's
  // downstream filter before its upstream one when `downstreamFirst`, else
  // after it, and no sample meets a stopped filter.
  void Expect(HRESULT (IMediaControl::*call)(), FILTER_STATE state, bool downstreamFirst, const char* what) {
    SCOPED_TRACE(what);
    const size_t from = log_.changes.size();
    log_.refused.clear();
    EXPECT_EQ((control_.Get()->*call)(), S_OK);
    for (const auto& [up, down] : kLinks) {
      const size_t upAt = Place(log_.changes, from, up, state), downAt = Place(log_.changes, from, down, state);
      ASSERT_LT(upAt, log_.changes.size()) << up;
      ASSERT_LT(downAt, log_.changes.size()) << down;
      if (downstreamFirst) EXPECT_LT(downAt, upAt) << down << " before " << up;
      else EXPECT_LT(upAt, downAt) << up << " before " << down;
    }
    EXPECT_EQ(log_.refused, std::vector<std::string>{});
    OAFilterState now = -1;
    EXPECT_EQ(control_->GetState(0, &now), S_OK);
    EXPECT_EQ(now, state);
  }
  static constexpr std::pair<const char*, const char*> kLinks[] = {
      {"Source", "Tee"}, {"Tee", "Transform"}, {"Transform", "Renderer"}, {"Tee", "Writer"}};
  FlowLog log_;
  std::vector<CFlowFilter*> filters_;
};

TEST_P(GraphStateOrder, RunAndPauseStartAtTheRenderersAndStopAtTheSource) {
  Build();
  if (HasFatalFailure()) return;
  Expect(&IMediaControl::Pause, State_Paused, true, "pause from stopped");
  Expect(&IMediaControl::Run, State_Running, true, "run from paused");
  Expect(&IMediaControl::Pause, State_Paused, true, "pause from running");
  Expect(&IMediaControl::Stop, State_Stopped, false, "stop from paused");
  // Straight from stopped to running every filter pauses first, then runs.
  const size_t from = log_.changes.size();
  Expect(&IMediaControl::Run, State_Running, true, "run from stopped");
  EXPECT_LT(Place(log_.changes, from, "Source", State_Paused), Place(log_.changes, from, "Renderer", State_Running));
  Expect(&IMediaControl::Stop, State_Stopped, false, "stop from running");
  // Every sample the source handed on reached both ends: one for each of
  // its seven changes.
  EXPECT_EQ(Filter("Renderer")->received, 7);
  EXPECT_EQ(Filter("Writer")->received, 7);
}

INSTANTIATE_TEST_SUITE_P(AddedInAnyOrder, GraphStateOrder,
                         testing::Values(std::vector<std::string>{"Source", "Tee", "Transform", "Renderer", "Writer"},
                                         std::vector<std::string>{"Writer", "Renderer", "Transform", "Tee", "Source"},
                                         std::vector<std::string>{"Transform", "Source", "Writer", "Tee", "Renderer"}));

TEST(GraphHelperTables, SubtypesAreNamedAndTheModuleTableWalksBothWays) {
  char name[64] = {};
  EXPECT_EQ(MediaSubtypeNameCount(), 84);
  GetMediaSubtypeName(name, MEDIASUBTYPE_YUY2, TRUE);
  EXPECT_STREQ(name, "YUY2");
  GetMediaSubtypeName(name, MEDIASUBTYPE_YUY2, FALSE);
  EXPECT_STREQ(name, "MEDIASUBTYPE_YUY2");
  GetMediaSubtypeName(name, MEDIASUBTYPE_PCM, TRUE);
  EXPECT_STREQ(name, "PCM");
  GetMediaSubtypeName(name, MEDIASUBTYPE_MPEG1AudioPayload, FALSE);
  EXPECT_STREQ(name, "MEDIASUBTYPE_MPEG1AudioPayload");
  GetMediaSubtypeName(name, MEDIASUBTYPE_dvsl, TRUE);
  EXPECT_STREQ(name, "dvsl");
  GetMediaSubtypeName(name, CLSID_FilterGraph, TRUE);
  EXPECT_STREQ(name, "unknown");
  GetMediaSubtypeName(name, CLSID_FilterGraph, FALSE);
  EXPECT_STREQ(name, "unknown");
  const GUID aviReader = {0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}};
  EXPECT_TRUE(IsDllAviReaderClass(aviReader));
  EXPECT_FALSE(IsDllAviReaderClass(GUID_NULL));

  int32_t count = 0;
  const FilterModuleRow* rows = FilterModuleTable(&count);
  ASSERT_EQ(count, 22);
  const std::vector<int32_t> down = FilterModuleOrder(true);
  EXPECT_STREQ(rows[down.front()].file, "framegrab");
  EXPECT_STREQ(rows[down.back()].file, "rzvideosource");
  EXPECT_STREQ(rows[FilterModuleOrder(false).front()].file, "rzvideosource");
  for (int32_t i = 0; i < count; ++i) EXPECT_STREQ(rows[i].subFolder, "RegModule");
}

TEST(GraphHelperTables, ModulesLoadOnlyFromRegModuleByTheirFullPath) {
  // A module that is not there, one without the entry point, and names that
  // would leave the folder.
  EXPECT_FALSE(RegisterRegModuleDll("framegrab", "ax"));
  EXPECT_FALSE(RegisterDllInFolder("jxtesthost", "so", "RegModule"));
  EXPECT_FALSE(RegisterDllInFolder("../jx_test_module", "so", "RegModule"));
  EXPECT_FALSE(RegisterDllInFolder("jxtesthost", "so", "/tmp"));
  EXPECT_FALSE(RegisterDllInProgramFolder("jxstudio", "so"));
  EXPECT_FALSE(RegisterDllInFolder(nullptr, "ax", "RegModule"));
  RegisterFilterModules();  // none is there: silent
  UnregisterFilterModules();
}

}  // namespace
