// The video decoder of a Video4Linux node (its standards: VIDIOC_ENUMSTD,
// G_STD, S_STD) as a filter's IAMAnalogVideoDecoder. It lives inside its
// filter and counts its references there.
#pragma once

#include <functional>
#include <utility>

#include "platform/media/dshow/DShow.h"

class CV4l2VideoDecoder : public IAMAnalogVideoDecoder {
 public:
  // The node's ioctl as the filter makes it (0, or -1 with errno set).
  using NodeIoctl = std::function<int(unsigned long request, void* argument)>;
  CV4l2VideoDecoder(IUnknown* owner, NodeIoctl ioctl) : owner_(owner), ioctl_(std::move(ioctl)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override { return owner_->QueryInterface(riid, object); }
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  // The analog standards of every standard the node lists.
  HRESULT get_AvailableTVFormats(LONG* standards) override;
  // E_INVALIDARG for a standard the node has no counterpart of or refuses.
  HRESULT put_TVFormat(LONG standard) override;
  HRESULT get_TVFormat(LONG* standard) override;

 private:
  IUnknown* const owner_;
  const NodeIoctl ioctl_;
};
