/*
 * Answers the decoder's format calls through the filter's ioctl function, translating between V4L2
 * standard masks and DirectShow analog standard bits; no standard is cached here.
 */
#include "outside/devices/v4l2/V4l2VideoDecoder.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstdint>

#include "outside/devices/v4l2/V4l2Devices.h"

HRESULT CV4l2VideoDecoder::get_AvailableTVFormats(LONG* standards) {
  if (!standards) return E_POINTER;
  v4l2_std_id all = 0;
  for (uint32_t i = 0;; ++i) {
    v4l2_standard entry{};
    entry.index = i;
    // The node gives no count, so the first failing index ends the list; failing at index 0 still
    // returns S_OK, from an empty mask.
    if (ioctl_(VIDIOC_ENUMSTD, &entry) != 0) break;
    all |= entry.id;
  }
  *standards = static_cast<LONG>(AnalogStandardsOfV4l2(all));
  return S_OK;
}

HRESULT CV4l2VideoDecoder::put_TVFormat(LONG standard) {
  v4l2_std_id id = V4l2StandardOfAnalog(standard);
  if (!id) return E_INVALIDARG;
  if (ioctl_(VIDIOC_S_STD, &id) == 0) return S_OK;
  // A standard the node's decoder does not have.
  return errno == EINVAL ? E_INVALIDARG : E_FAIL;
}

HRESULT CV4l2VideoDecoder::get_TVFormat(LONG* standard) {
  if (!standard) return E_POINTER;
  v4l2_std_id id = 0;
  // On failure the caller's value stays untouched.
  if (ioctl_(VIDIOC_G_STD, &id) != 0) return E_FAIL;
  *standard = static_cast<LONG>(FirstAnalogStandardOfV4l2(id));
  return S_OK;
}
