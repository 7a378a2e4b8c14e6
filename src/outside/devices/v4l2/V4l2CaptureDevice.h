// Video4Linux picture capture devices (web cameras, USB grabbers, the raw
// capture node of a TV card) as capture devices of the video category. The
// filter's capture pin offers what the node enumerates (pixel formats,
// frame sizes and frame intervals) as its stream configuration, sets the
// chosen one on the node, and while the graph runs delivers each buffer the
// node fills, stamped with the graph's time it arrived at. Motion-JPEG
// pictures, which only cameras give and no picture graph shows as they are,
// are offered decoded as well: RGB24 at each Motion-JPEG size the node has
// no RGB format of its own at. NV12 and grey pictures, which cameras give
// and no capture graph takes, are offered as I420 instead (where the node has
// no I420 of that size), raw Bayer pictures (8, 10 or 12 bits a site) as
// RGB24 (where it has no RGB of
// that size). A node with
// video standards has the video decoder as well. A node that fails while
// streaming (the device was unplugged) ends with the device-lost event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/devices/v4l2/V4l2Node.h"
#include "platform/media/dshow/DeviceEnumerator.h"

// A pixel format the capture graphs take, and the subtype it is offered as.
struct V4l2PictureFormat {
  uint32_t fourcc;
  const GUID* subtype;
  WORD bitCount;       // of the format block's bitmap header
  DWORD compression;   // of the bitmap header (0 for RGB)
  bool swapRedBlue;    // the node's bytes are R, G, B; a DIB's are B, G, R
};
// Null for a pixel format no capture graph takes.
const V4l2PictureFormat* FindV4l2PictureFormat(uint32_t fourcc);

// One entry of the capture pin's stream configuration: a pixel format at a
// frame size (a range of sizes in steps for a node that scales) and its
// range of frame intervals, in 100 ns.
struct V4l2Capability {
  uint32_t fourcc = 0;
  // The node's format the pictures come in when the filter decodes or
  // converts them into `fourcc`; 0 when they come as the node gives them.
  uint32_t nodeFourcc = 0;
  int32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  int32_t stepWidth = 0, stepHeight = 0;  // 0: one size
  int64_t minInterval = 0, maxInterval = 0;
};
// What the node enumerates, in its order, the formats no graph takes left
// out, NV12 and grey as I420, Bayer as RGB24; then the decoded Motion-JPEG
// sizes.
std::vector<V4l2Capability> ReadV4l2Capabilities(V4l2Node& node);
// The bytes of one picture of the format at that size (the largest for
// compressed pictures).
DWORD V4l2PictureBytes(const V4l2PictureFormat& format, int32_t width, int32_t height);

// The filter on a node the opener gives; E_FAIL when it cannot be opened or
// offers no picture format a graph takes.
HRESULT CreateV4l2CaptureFilter(const V4l2NodeOpener& open, IBaseFilter** filter);
// The device entry of a picture node: its identity from its class entry
// ("/sys/class/video4linux/video0"), the card's name (the node's name
// without one), its filter on the node.
JxCaptureDevice V4l2CaptureDeviceEntry(const std::string& deviceNode, const std::string& classEntry,
                                       const std::string& card);
// The picture capture nodes present now (MPEG encoders are the encoder
// devices' own: V4l2EncoderDevice.h).
std::vector<JxCaptureDevice> ListV4l2CaptureDevices();
// Every listing of the system device enumerator finds the Video4Linux nodes
// present then (MPEG encoders and picture devices), so that a camera
// plugged in while the program runs is listed and one pulled out is not;
// the devices of the source installed before (the simulated ones) are
// listed first.
void InstallV4l2Devices();
