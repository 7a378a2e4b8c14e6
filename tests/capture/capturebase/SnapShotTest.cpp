// A frame of a running simulated camera taken into a JPEG file and read
// back against ffmpeg's own picture of the same frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <vector>

#include "SimulatedCaptureFixture.h"
#include "capture/capturebase/CaptureBase.h"
#include "capture/capturebase/SnapShot.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

using capturefix::kHeight;
using capturefix::kWidth;

std::vector<BYTE> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

double Psnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

class SnapShot : public capturefix::SimulatedCaptureTest {
 protected:
  // The camera's capture pin through the frame grabber (a converter comes
  // between, for the grabber takes RGB) into a null renderer.
  void Build(CCaptureControllerBase& controller, CSnapShot& snapShot) {
    DescribeCamera("camera", "Simulated Camera");
    int32_t count = 0;
    controller.EnumerateDevices(&count, 4 | 8);
    CaptureDeviceSelection selection;
    CCaptureControllerBase::InitBitmapInfoHeader(&selection);
    selection.flags = kSelectByIndex;
    ASSERT_EQ(controller.BindDevice(&selection), S_OK);
    JxComPtr<IBaseFilter> grab, sink;
    ASSERT_EQ(CreateAndAddFilter(controller.Graph(), CLSID_JXFrameGrab, grab.Receive(), u"FrameGrab"), S_OK);
    ASSERT_EQ(CreateAndAddFilter(controller.Graph(), CLSID_NullRenderer, sink.Receive(), u"Null"), S_OK);
    JxComPtr<IPin> in;
    ASSERT_EQ(FindInputPin(grab.Get(), in.Receive(), TRUE), 0);
    ASSERT_EQ(controller.Graph()->Connect(controller.CapturePin(), in.Get()), S_OK);
    ASSERT_EQ(ConnectFilters(controller.Graph(), grab.Get(), sink.Get(), nullptr, TRUE), S_OK);
    snapShot.SetGrabber(grab.Get(), sink.Get());
  }
};

TEST_F(SnapShot, TheNextFrameIsWrittenAsAJpegCloseToTheFrame) {
  CCaptureControllerBase controller;
  CSnapShot snapShot;
  Build(controller, snapShot);
  ASSERT_TRUE(snapShot.HasGrabber());
  ASSERT_EQ(controller.Run(), S_OK);
  const std::string file = folder_ + "/still.jpg";
  EXPECT_EQ(snapShot.TakeSnapShot(file.c_str()), S_OK);
  controller.Stop();
  snapShot.SetGrabber(nullptr, nullptr);
  controller.ReleaseGraph();

  const std::vector<BYTE> jpeg = ReadAll(file);
  ASSERT_GT(jpeg.size(), 3u);
  CJpegDecoder decoder;
  int width = 0, height = 0;
  ASSERT_TRUE(decoder.ReadSize(jpeg.data(), jpeg.size(), &width, &height));
  ASSERT_EQ(width, kWidth);
  ASSERT_EQ(height, kHeight);
  std::vector<BYTE> decoded(static_cast<size_t>(kWidth) * kHeight * 3);
  ASSERT_TRUE(decoder.DecodeBgr24(jpeg.data(), jpeg.size(), decoded.data(), kWidth * 3, kWidth, kHeight));
  const std::vector<BYTE> frame = ReadAll(capturefix::CameraFramesBgr(1));
  ASSERT_EQ(frame.size(), decoded.size());
  // Against ffmpeg's decode of the camera's YUY2: the JPEG halves the
  // colour both ways and the converter takes the nearest colour sample,
  // which costs a small picture of sharp coloured edges most of its error;
  // the picture upside down is far off.
  std::vector<BYTE> flipped(frame.size());
  for (int y = 0; y < kHeight; ++y)
    std::copy_n(frame.begin() + (kHeight - 1 - y) * kWidth * 3, kWidth * 3, flipped.begin() + y * kWidth * 3);
  EXPECT_GT(Psnr(decoded, frame), 25.0);  // 26 dB here
  EXPECT_LT(Psnr(decoded, flipped), 15.0);
}

TEST_F(SnapShot, WithoutAGrabberOrAFrameTheSnapShotFails) {
  CSnapShot alone;
  EXPECT_FALSE(alone.HasGrabber());
  EXPECT_EQ(alone.TakeSnapShot((folder_ + "/none.jpg").c_str()), E_FAIL);
  CCaptureControllerBase controller;
  CSnapShot snapShot;
  Build(controller, snapShot);
  // The graph does not run: no frame comes within the five seconds.
  EXPECT_EQ(snapShot.TakeSnapShot((folder_ + "/late.jpg").c_str()), E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/late.jpg"));
  snapShot.SetGrabber(nullptr, nullptr);
  controller.ReleaseGraph();
}

}  // namespace
