// The TV & Media Center opened as the program opens it: the program's own
// thread is in the apartment model (the start-up initialises it so), and
// the window hands its device steps to a thread of their own. That thread
// must reach the capture classes by itself: a card that opens in a process
// whose main thread happens to be multithreaded must open here as well.
#include <gtest/gtest.h>

#include <thread>

#include "RecorderFixture.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramProfile.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/SimulatedTvCard.h"

namespace {

class RecorderApartment : public recordertest::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    card_.SetUp();
    card_.DescribeCard();
    JxRegisterVideoRendererClasses();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    InstallEngineRecorderCapture();
  }
  void TearDown() override {
    RecorderTest::TearDown();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    card_.TearDown();
  }
  recordertest::SimulatedTvCard card_;
};

// Whether a thread that never initialised COM could make a filter graph:
// only while some thread of the process is multithreaded.
HRESULT GraphFromAFreshThread() {
  HRESULT made = E_FAIL;
  std::thread([&made] {
    IUnknown* graph = nullptr;
    made = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                            reinterpret_cast<void**>(&graph));
    if (graph) graph->Release();
  }).join();
  return made;
}

TEST_F(RecorderApartment, TheCardOpensWhenTheProgramsThreadIsInTheApartmentModel) {
  // The simulated devices' set-up makes this thread multithreaded; the
  // program's start-up makes it apartment-threaded instead.
  CoUninitialize();
  ASSERT_EQ(S_OK, CoInitialize(nullptr));
  const auto backToTheFixturesModel = [] {
    CoUninitialize();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  };
  if (GraphFromAFreshThread() != CO_E_NOTINITIALIZED) {
    backToTheFixturesModel();
    GTEST_SKIP() << "another thread of this process holds the multithreaded model";
  }
  CRecorder* recorder = Open();
  EXPECT_NE(recorder, nullptr);
  if (recorder) {
    EXPECT_NE(recorder->Capture(), nullptr);
    EXPECT_TRUE(recorder->IsDeviceReady()) << "the device step's thread could not make the card's graph";
    EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
    if (recorder->Capture()) EXPECT_TRUE(recorder->Capture()->IsPreviewing());
    CloseVideoRecorderWindow();
  }
  backToTheFixturesModel();
}

}  // namespace
