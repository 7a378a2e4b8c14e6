// A Video4Linux device's inputs named as crossbar connectors, and a node
// that is no capture device refused.
#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include "outside/devices/v4l2/V4l2Crossbar.h"

namespace {

// Checks how an input's type and driver-given name choose its crossbar connector, and that a node
// unfit to be a crossbar yields an error and no filter. The naming functions are called directly,
// so that part needs no device.
TEST(V4l2Crossbar, InputsAreToldApartByTheirTypeAndTheNamesDriversGiveThem) {
  struct Case {
    uint32_t type;
    const char* name;
    LONG connector;
  };
  // A camera-type input is told by its name: four spellings give S-Video, and "Camera 1", which
  // names no connector, falls back to composite.
  const Case video[] = {
      {V4L2_INPUT_TYPE_TUNER, "Television", PhysConn_Video_Tuner},
      {V4L2_INPUT_TYPE_CAMERA, "Composite1", PhysConn_Video_Composite},
      {V4L2_INPUT_TYPE_CAMERA, "S-Video", PhysConn_Video_SVideo},
      {V4L2_INPUT_TYPE_CAMERA, "SVideo 2", PhysConn_Video_SVideo},
      {V4L2_INPUT_TYPE_CAMERA, "s-vhs", PhysConn_Video_SVideo},
      {V4L2_INPUT_TYPE_CAMERA, "Y/C", PhysConn_Video_SVideo},
      {V4L2_INPUT_TYPE_CAMERA, "Camera 1", PhysConn_Video_Composite},
  };
  for (const Case& c : video) EXPECT_EQ(c.connector, ConnectorTypeOfV4l2Input(c.type, c.name)) << c.name;
  EXPECT_EQ(PhysConn_Audio_Tuner, ConnectorTypeOfV4l2Audio("Tuner"));
  EXPECT_EQ(PhysConn_Audio_Tuner, ConnectorTypeOfV4l2Audio("TV"));
  EXPECT_EQ(PhysConn_Audio_Line, ConnectorTypeOfV4l2Audio("Line In"));
}

TEST(V4l2Crossbar, ANodeWithoutInputsIsNoCrossbar) {
  // The non-null start value shows that the failing call itself clears the pointer.
  IBaseFilter* filter = reinterpret_cast<IBaseFilter*>(1);
  EXPECT_EQ(E_FAIL, CreateV4l2Crossbar("/dev/null", &filter));
  EXPECT_EQ(nullptr, filter);
  EXPECT_EQ(E_FAIL, CreateV4l2Crossbar("/dev/no-such-video", &filter));
  EXPECT_EQ(E_POINTER, CreateV4l2Crossbar("/dev/null", nullptr));
}

}  // namespace
