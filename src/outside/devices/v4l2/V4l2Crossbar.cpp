/*
 * Presents one V4L2 node as a crossbar filter and turns routing calls into ioctls on that node.
 * CreateV4l2CrossbarOnNode enumerates the inputs once and hands the filter two lists of connector
 * types, video and audio. Afterwards a position in a list doubles as the driver's own input index.
 * The IAMCrossbar and upstream objects live inside the filter, share its reference count and reach
 * the node through it. Routes aren't cached: get_IsRoutedTo asks the driver again, so a switch
 * made elsewhere on the node shows up.
 */
#include "outside/devices/v4l2/V4l2Crossbar.h"

#include <linux/videodev2.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

#include "outside/devices/v4l2/V4l2Tuner.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"

JX_DEFINE_GUID(CLSID_JxV4l2Crossbar, 0x2A6C9E51, 0x7D3B, 0x4C0F, 0xA2, 0x48, 0x63, 0xD9, 0x1B, 0x8E, 0x47, 0xF2);

namespace {

std::string Upper(std::string text) {
  // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
  // plain char gives for non-ASCII bytes of a card's input name.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Case-sensitive and matches anywhere in the text, so callers pass a name that went through Upper
// and words in capitals.
bool HasWord(const std::string& upper, const char* word) { return upper.find(word) != std::string::npos; }

class CV4l2Crossbar : public CJxBaseFilter {
 public:
  CV4l2Crossbar(std::shared_ptr<V4l2Node> node, std::vector<LONG> video, std::vector<LONG> audio)
      : CJxBaseFilter(CLSID_JxV4l2Crossbar), node_(std::move(node)), video_(std::move(video)), audio_(std::move(audio)),
        crossbar_(this), upstream_(this) {}

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    // The inner objects are returned as their own interface pointers, but the reference is taken
    // on the filter, which they forward to. The upstream interface is refused without a tuner
    // input, so a graph builder gets no tuner to look for.
    if (riid == IID_IAMCrossbar) {
      *object = static_cast<IAMCrossbar*>(&crossbar_);
    } else if (riid == IID_IJxUpstreamFilters && HasTunerInput()) {
      *object = static_cast<IJxUpstreamFilters*>(&upstream_);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

 private:
  // Output 0 is video and output 1 audio; without audio inputs output 1 is out of range for the
  // methods below.
  LONG Outputs() const { return audio_.empty() ? 1 : 2; }
  LONG Inputs() const { return static_cast<LONG>(video_.size() + audio_.size()); }
  // Input indices: the video inputs, then the audio inputs.
  bool IsAudioInput(LONG input) const { return input >= static_cast<LONG>(video_.size()); }
  bool HasTunerInput() const {
    for (LONG type : video_)
      if (type == PhysConn_Video_Tuner) return true;
    return false;
  }

  // The tuner stands before the crossbar's tuner input, on the same node.
  class Upstream : public IJxUpstreamFilters {
   public:
    // Holds a plain pointer to the filter that contains it; a counted one would keep the filter
    // alive for ever.
    explicit Upstream(CV4l2Crossbar* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT GetUpstreamFilter(LONG index, IBaseFilter** filter) override {
      if (!filter) return E_POINTER;
      *filter = nullptr;
      if (index != 0) return S_FALSE;
      // The tuner is created on the first request and kept, so later calls return the same filter.
      // The lock keeps two first callers from creating two. A failed creation is reported as
      // S_FALSE, the same answer as having no upstream filter.
      std::lock_guard<std::mutex> guard(f_->tunerLock_);
      if (!f_->tuner_ && FAILED(CreateV4l2TunerOnNode(f_->node_, f_->tuner_.Receive()))) return S_FALSE;
      *filter = f_->tuner_.Get();
      (*filter)->AddRef();
      return S_OK;
    }

   private:
    CV4l2Crossbar* f_;
  };

  class Crossbar : public IAMCrossbar {
   public:
    explicit Crossbar(CV4l2Crossbar* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT get_PinCounts(LONG* outputs, LONG* inputs) override {
      if (!outputs || !inputs) return E_POINTER;
      *outputs = f_->Outputs();
      *inputs = f_->Inputs();
      return S_OK;
    }
    HRESULT CanRoute(LONG output, LONG input) override {
      if (output < 0 || output >= f_->Outputs() || input < 0 || input >= f_->Inputs()) return E_INVALIDARG;
      // Both sides must agree: output 1 with an audio input, or output 0 with a video input. A
      // valid but mismatched pair is S_FALSE, not an error.
      return (output == 1) == f_->IsAudioInput(input) ? S_OK : S_FALSE;
    }
    HRESULT Route(LONG output, LONG input) override {
      // Compares with S_OK rather than using FAILED, because S_FALSE is a success code and a
      // mismatched pair has to be rejected too.
      if (CanRoute(output, input) != S_OK) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->lock_);
      if (output == 0) {
        int index = static_cast<int>(input);
        return f_->node_->Ioctl(VIDIOC_S_INPUT, &index) == 0 ? S_OK : E_FAIL;
      }
      v4l2_audio audio{};
      // Takes the crossbar index back to the driver's audio index: with 3 video and 2 audio
      // inputs, crossbar input 4 is audio input 1.
      audio.index = static_cast<__u32>(input - static_cast<LONG>(f_->video_.size()));
      return f_->node_->Ioctl(VIDIOC_S_AUDIO, &audio) == 0 ? S_OK : E_FAIL;
    }
    HRESULT get_IsRoutedTo(LONG output, LONG* input) override {
      if (!input) return E_POINTER;
      *input = -1;
      if (output < 0 || output >= f_->Outputs()) return E_INVALIDARG;
      std::lock_guard<std::mutex> guard(f_->lock_);
      if (output == 0) {
        int index = -1;
        // *input stays -1 when the driver doesn't tell its input or gives a negative one.
        if (f_->node_->Ioctl(VIDIOC_G_INPUT, &index) != 0 || index < 0) return S_FALSE;
        *input = index;
        return S_OK;
      }
      v4l2_audio audio{};
      if (f_->node_->Ioctl(VIDIOC_G_AUDIO, &audio) != 0) return S_FALSE;
      *input = static_cast<LONG>(f_->video_.size() + audio.index);
      return S_OK;
    }
    // No pins are reported as related: *related stays -1 for video and audio alike.
    HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related, LONG* type) override {
      if (!related || !type) return E_POINTER;
      *related = -1;
      if (!isInput) {
        if (index < 0 || index >= f_->Outputs()) return E_INVALIDARG;
        *type = index == 0 ? PhysConn_Video_VideoDecoder : PhysConn_Audio_AudioDecoder;
        return S_OK;
      }
      if (index < 0 || index >= f_->Inputs()) return E_INVALIDARG;
      *type = f_->IsAudioInput(index) ? f_->audio_[static_cast<size_t>(index) - f_->video_.size()]
                                      : f_->video_[static_cast<size_t>(index)];
      return S_OK;
    }

   private:
    CV4l2Crossbar* f_;
  };

  // The node pointer and both lists are fixed at construction and read without a lock; lock_
  // serialises the routing ioctls, tunerLock_ guards tuner_ alone.
  const std::shared_ptr<V4l2Node> node_;
  std::vector<LONG> video_;
  std::vector<LONG> audio_;
  std::mutex lock_;
  Crossbar crossbar_;
  Upstream upstream_;
  std::mutex tunerLock_;
  JxComPtr<IBaseFilter> tuner_;
};

}  // namespace

// The driver's type decides for a tuner; for other inputs V4L2 has no separate S-Video type, so
// the name has to tell.
LONG ConnectorTypeOfV4l2Input(uint32_t type, const std::string& name) {
  if (type == V4L2_INPUT_TYPE_TUNER) return PhysConn_Video_Tuner;
  const std::string upper = Upper(name);
  if (HasWord(upper, "S-VIDEO") || HasWord(upper, "SVIDEO") || HasWord(upper, "S-VHS") || HasWord(upper, "SVHS") ||
      HasWord(upper, "Y/C"))
    return PhysConn_Video_SVideo;
  return PhysConn_Video_Composite;
}

LONG ConnectorTypeOfV4l2Audio(const std::string& name) {
  const std::string upper = Upper(name);
  if (HasWord(upper, "TUNER") || HasWord(upper, "TV") || HasWord(upper, "TELEVISION")) return PhysConn_Audio_Tuner;
  return PhysConn_Audio_Line;
}

HRESULT CreateV4l2CrossbarOnNode(const std::shared_ptr<V4l2Node>& node, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  if (!node) return E_FAIL;
  auto text = [](const __u8* bytes, size_t size) {
    // The name fields are fixed-size arrays; strnlen stops at their end even when no terminator is
    // there.
    return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
  };
  std::vector<LONG> video, audio;
  // Indices run upwards from 0 until the driver refuses one. Each success appends exactly one
  // entry, which keeps list position and driver index equal; skipping an input here would break
  // Route and get_IsRoutedTo.
  for (__u32 i = 0;; ++i) {
    v4l2_input input{};
    input.index = i;
    if (node->Ioctl(VIDIOC_ENUMINPUT, &input) != 0) break;
    video.push_back(ConnectorTypeOfV4l2Input(input.type, text(input.name, sizeof input.name)));
  }
  for (__u32 i = 0;; ++i) {
    v4l2_audio input{};
    input.index = i;
    if (node->Ioctl(VIDIOC_ENUMAUDIO, &input) != 0) break;
    audio.push_back(ConnectorTypeOfV4l2Audio(text(input.name, sizeof input.name)));
  }
  // Audio inputs alone don't make a crossbar, since output 0 is video.
  if (video.empty()) return E_FAIL;
  *filter = new CV4l2Crossbar(node, std::move(video), std::move(audio));
  return S_OK;
}

HRESULT CreateV4l2Crossbar(const std::string& deviceNode, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  // A null node needs no check here; the callee turns it into E_FAIL.
  return CreateV4l2CrossbarOnNode(std::shared_ptr<V4l2Node>(OpenV4l2Node(deviceNode)), filter);
}
