/*
 * Probes capture nodes for MPEG output and wraps each encoder in a source filter. V4l2NodeIdentity
 * reads bus ids from sysfs, the entry functions turn them into a JxCaptureDevice, and its
 * createFilter opens the node only when a filter is wanted. The filter keeps one descriptor for
 * controls throughout its life and opens a second for each run, which a worker thread polls, reads
 * and delivers as timed samples. Property calls go to the control descriptor under a lock of their
 * own, while the worker is steered by an atomic flag and a join.
 */
#include "outside/devices/v4l2/V4l2EncoderDevice.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <thread>

#include "outside/devices/v4l2/V4l2Devices.h"
#include "outside/devices/v4l2/V4l2Encoder.h"
#include "outside/devices/v4l2/V4l2VideoDecoder.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

JX_DEFINE_GUID(CLSID_JxV4l2Encoder, 0x3B7E52C1, 0x5F2A, 0x4E3C, 0x9F, 0x72, 0x3C, 0xA1, 0x28, 0x6B, 0xD5, 0x19);

// Serves as the size of each sample's buffer, the limit of each read and the sample size announced
// on the pin, so the three must stay equal.
constexpr LONG kPieceSize = 64 * 1024;

// A file that is missing or cannot be read gives an empty string, which callers take as "no such
// id". The prefix is cut so that PCI ids, written "0x1234", come out as "1234", in the same form
// as USB ids.
std::string ReadLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  if (line.rfind("0x", 0) == 0) line.erase(0, 2);
  return line;
}

// A signal may interrupt the call before it has done anything, so EINTR is tried again. Any other
// failure returns -1 with errno untouched.
int Ioctl(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ioctl(fd, request, argument);
  } while (result == -1 && errno == EINTR);
  return result;
}

// True when the node itself can be read with read() and lists an MPEG format. Read access is a
// condition because Stream() maps no buffers.
bool DeliversMpeg(int fd) {
  v4l2_capability caps{};
  if (Ioctl(fd, VIDIOC_QUERYCAP, &caps) != 0) return false;
  // The capabilities field describes the whole card, device_caps this one node. Judging by the
  // card would also admit its sibling nodes that capture no video.
  const uint32_t have = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
  if (!(have & V4L2_CAP_VIDEO_CAPTURE) || !(have & V4L2_CAP_READWRITE)) return false;
  for (uint32_t i = 0;; ++i) {
    v4l2_fmtdesc format{};
    format.index = i;
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The driver refuses the first index past its last format, and that refusal is what ends the
    // loop.
    if (Ioctl(fd, VIDIOC_ENUM_FMT, &format) != 0) return false;
    if (format.pixelformat == V4L2_PIX_FMT_MPEG || format.pixelformat == V4L2_PIX_FMT_MPEG2) return true;
  }
}

// The inner property and decoder objects live inside the filter and share its reference count, so
// an interface handed out for either keeps the whole filter, and with it fd_, alive.
class CV4l2EncoderFilter : public CJxBaseFilter {
 public:
  // Takes over the descriptor, which the destructor closes. The decoder gets no descriptor, just a
  // callback that runs its requests on fd_ with the EINTR retry.
  CV4l2EncoderFilter(int fd, std::string node)
      : CJxBaseFilter(CLSID_JxV4l2Encoder), fd_(fd), node_(std::move(node)), properties_(this),
        decoder_(static_cast<IBaseFilter*>(this), [this](unsigned long request, void* argument) {
          return Ioctl(fd_, request, argument);
        }) {
    output_ = AddPin(PINDIR_OUTPUT, u"Capture");
    output_->SetCategory(PIN_CATEGORY_CAPTURE);
    JxMediaType type(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM);
    type.Get().lSampleSize = kPieceSize;
    output_->AddMediaType(type);
  }
  ~CV4l2EncoderFilter() override {
    // The worker uses this object's members, and destroying a std::thread that is still joinable
    // ends the process, so it is joined before anything is torn down.
    StopStreaming();
    ::close(fd_);
  }
  void OnStateChange(FILTER_STATE before, FILTER_STATE now) override {
    // Samples flow in the running state alone: going from stopped to paused opens nothing, and
    // going from running to paused ends the run and closes its handle.
    if (now == State_Running) StartStreaming();
    else if (before == State_Running) StopStreaming();
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IKsPropertySet) *object = static_cast<IKsPropertySet*>(&properties_);
    else if (riid == IID_IAMAnalogVideoDecoder) *object = static_cast<IAMAnalogVideoDecoder*>(&decoder_);
    else *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    // The pointer handed out counts as a reference to the filter, since the inner objects forward
    // AddRef and Release to it.
    AddRef();
    return S_OK;
  }

 private:
  // Each run reads through a handle of its own: a driver encodes for as
  // long as its reader keeps the node open, and takes a new picture size
  // only while nobody reads.
  void StartStreaming() {
    // Assigning to a std::thread that is still joinable would end the process, so an earlier run
    // is joined and its handle closed first.
    StopStreaming();
    // Non-blocking, so that a read finding nothing after poll() returns EAGAIN instead of holding
    // the worker where it cannot see stop_.
    streamFd_ = ::open(node_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (streamFd_ < 0) {
      // OnStateChange returns nothing, so a node that won't open can be reported only as an event.
      NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
      return;
    }
    // Must be cleared before the thread starts, or Stream() could find it still set and leave at
    // once.
    stop_ = false;
    worker_ = std::thread([this] { Stream(); });
  }
  void StopStreaming() {
    // Flag, join, close, in this order: closing first would leave the worker polling a descriptor
    // number the process may already have reused. With no run in progress every step does nothing,
    // so the call may be repeated.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    if (streamFd_ >= 0) ::close(streamFd_);
    streamFd_ = -1;
  }
  // Reads the stream as the encoder hands it out, a piece at a time, each
  // stamped with the graph's time it arrived at.
  void Stream() {
    JxComPtr<IReferenceClock> clock;
    GetSyncSource(clock.Receive());
    REFERENCE_TIME started = 0;
    // Stamps count from this reading. Without a clock both readings stay 0, and every sample is
    // stamped 0.
    if (clock) clock->GetTime(&started);
    while (!stop_) {
      pollfd ready{streamFd_, POLLIN, 0};
      // The 100 ms limit bounds how long an idle worker takes to notice stop_, and so how long
      // StopStreaming() waits for it here.
      const int n = ::poll(&ready, 1, 100);
      if (n < 0 && errno != EINTR) break;
      if (n <= 0) continue;
      JxComPtr<IMediaSample> sample;
      sample.Attach(new (std::nothrow) CJxMediaSample(kPieceSize));
      if (!sample) break;
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      const ssize_t got = ::read(streamFd_, data, kPieceSize);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // An end of file counts as a lost device as much as an error does. The thread ends by itself
      // here but stays joinable until StopStreaming() collects it.
      if (got <= 0) {
        // The device went away: the graph is told as of a lost device.
        NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)), 0);
        break;
      }
      sample->SetActualDataLength(static_cast<LONG>(got));
      REFERENCE_TIME now = started;
      if (clock) clock->GetTime(&now);
      // In units of 100 ns: a clock at 5,000,000 at the start and 5,400,000 now gives 400,000, or
      // 40 ms. A clock that steps back gives 0 rather than a negative time.
      REFERENCE_TIME at = std::max<REFERENCE_TIME>(0, now - started);
      sample->SetTime(&at, &at);
      output_->Deliver(sample.Get());
    }
  }
  bool SixtyHertz() {
    v4l2_std_id standard = 0;
    // A node that cannot tell its standard counts as not 60 Hz.
    return Ioctl(fd_, VIDIOC_G_STD, &standard) == 0 && (standard & V4L2_STD_525_60) != 0;
  }

  // Holds a plain pointer to the filter it is a member of; a counted one would be a cycle that
  // keeps the filter from ever being freed.
  class Properties : public IKsPropertySet {
   public:
    explicit Properties(CV4l2EncoderFilter* f) : f_(f) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return f_->QueryInterface(riid, object); }
    ULONG AddRef() override { return f_->AddRef(); }
    ULONG Release() override { return f_->Release(); }
    HRESULT Set(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize) override {
      if (!(set == PROPSETID_Mpeg2HwEncoder)) return E_PROP_SET_UNSUPPORTED;
      // The value may come in either buffer; data wins when both are given, and the size is taken
      // from the same one.
      const BYTE* bytes = static_cast<const BYTE*>(data ? data : instance);
      const DWORD size = data ? dataSize : instanceSize;
      if (!bytes) return E_POINTER;
      // Held across reading the standard, applying the settings and storing the bytes, so that two
      // callers cannot mix their changes.
      std::lock_guard<std::mutex> guard(f_->lock_);
      const std::vector<V4l2EncoderSetting> settings = EncoderPropertyToV4l2(id, bytes, size, f_->SixtyHertz());
      // No settings means the property maps to nothing on the node; it is then just remembered for
      // Get(). When the node refuses the settings, the remembered value stays as it was.
      if (!settings.empty() && !ApplyV4l2EncoderSettings(f_->fd_, settings)) return E_FAIL;
      if (id < kKept) f_->kept_[id].assign(bytes, bytes + size);
      return S_OK;
    }
    // What the node reports (so settings made with other tools count);
    // what was last written for a property the node has no counterpart of.
    HRESULT Get(REFGUID set, DWORD id, void* instance, DWORD instanceSize, void* data, DWORD dataSize,
                DWORD* returned) override {
      if (!(set == PROPSETID_Mpeg2HwEncoder)) return E_PROP_SET_UNSUPPORTED;
      std::lock_guard<std::mutex> guard(f_->lock_);
      std::vector<BYTE> value;
      if (!ReadEncoderPropertyFromV4l2(f_->fd_, id, &value)) {
        if (id >= kKept || f_->kept_[id].empty()) return E_PROP_ID_UNSUPPORTED;
        value = f_->kept_[id];
      }
      // The instance buffer is used only if the whole value fits in it; otherwise the value goes
      // to data.
      BYTE* out = static_cast<BYTE*>(instance && instanceSize >= value.size() ? instance : data);
      const DWORD room = out == instance ? instanceSize : dataSize;
      // A value longer than 4 bytes may be cut to the room given, but not below 4 bytes; a shorter
      // one must fit whole.
      if (!out || room < std::min<size_t>(value.size(), 4)) return E_INVALIDARG;
      std::memcpy(out, value.data(), std::min<size_t>(room, value.size()));
      if (returned) *returned = static_cast<DWORD>(std::min<size_t>(dataSize, value.size()));
      return S_OK;
    }
    // Answers for the set as a whole and ignores the id, so Get() may still refuse a single
    // property.
    HRESULT QuerySupported(REFGUID set, DWORD, DWORD* support) override {
      if (support) *support = set == PROPSETID_Mpeg2HwEncoder ? 3 : 0;
      return set == PROPSETID_Mpeg2HwEncoder ? S_OK : E_PROP_SET_UNSUPPORTED;
    }

   private:
    CV4l2EncoderFilter* f_;
  };

  // Bounds the ids that are remembered, 0 to 11; Set() and Get() both check it before indexing
  // kept_.
  static constexpr DWORD kKept = 12;
  const int fd_;
  const std::string node_;
  int streamFd_ = -1;
  CJxPin* output_ = nullptr;
  // Guards kept_ and keeps each property call's requests to the node together. The worker does not
  // take it.
  std::mutex lock_;
  std::vector<BYTE> kept_[kKept];
  Properties properties_;
  CV4l2VideoDecoder decoder_;
  // Written by the thread that changes the state and read by the worker, hence atomic.
  std::atomic<bool> stop_{true};
  std::thread worker_;
};

}  // namespace

UdevRecord V4l2NodeIdentity(const std::string& classEntry) {
  UdevRecord record;
  namespace fs = std::filesystem;
  std::error_code ec;
  // The "device" entry is a link into the device tree; resolving it makes the parent folder below
  // the real parent. Where it leads nowhere, the record stays empty.
  fs::path device = fs::canonical(fs::path(classEntry) / "device", ec);
  if (ec) return record;
  record.subsystem = "video4linux";
  // A USB interface: its number here, the ids one folder up.
  if (fs::exists(device / "bInterfaceNumber", ec)) {
    record.interfaceNumber = ReadLine(device / "bInterfaceNumber");
    // An interface folder such as "1-4:1.0" lies inside its device's folder "1-4", which holds the
    // ids.
    const fs::path usb = device.parent_path();
    record.bus = "usb";
    record.vendorId = ReadLine(usb / "idVendor");
    record.modelId = ReadLine(usb / "idProduct");
    record.sysPath = device.string();
    return record;
  }
  if (fs::exists(device / "vendor", ec) && fs::exists(device / "device", ec)) {
    record.bus = "pci";
    record.vendorId = ReadLine(device / "vendor");
    record.modelId = ReadLine(device / "device");
    const std::string subVendor = ReadLine(device / "subsystem_vendor");
    const std::string subDevice = ReadLine(device / "subsystem_device");
    // Device first, then vendor: "0x1234" and "0xabcd" give "1234abcd". Half a pair would be
    // misleading, so both must be present.
    if (!subVendor.empty() && !subDevice.empty()) record.pciSubsystem = subDevice + subVendor;
    record.sysPath = device.string();
  }
  return record;
}

HRESULT CreateV4l2EncoderFilter(const std::string& deviceNode, IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  const int fd = ::open(deviceNode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return E_FAIL;
  // The descriptor belongs to this function until the filter is constructed, so each failing path
  // closes it.
  if (!DeliversMpeg(fd)) {
    ::close(fd);
    return E_FAIL;
  }
  *filter = new (std::nothrow) CV4l2EncoderFilter(fd, deviceNode);
  if (!*filter) {
    ::close(fd);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

JxCaptureDevice V4l2NodeDeviceEntry(const std::string& deviceNode, const std::string& classEntry,
                                    const std::string& card) {
  UdevRecord udev = V4l2NodeIdentity(classEntry);
  if (udev.sysPath.empty()) {
    // A node of no bus the tree tells: known by its class entry alone.
    udev.subsystem = "video4linux";
    // Gives the naming functions below a path that still tells this node from others.
    udev.sysPath = classEntry;
  }
  const std::string name = std::filesystem::path(deviceNode).filename().string();
  JxCaptureDevice device;
  device.category = CLSID_VideoInputDeviceCategory;
  device.friendlyName = card.empty() ? name : card;
  device.displayName = DeviceDisplayName(udev, "{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
  device.properties = UdevProperties(udev);
  // substr() throws when its start lies past the end, so the start is limited to the name's
  // length; a shorter name gives an empty path.
  device.properties.emplace_back("DevicePath", device.displayName.substr(std::min<size_t>(12, device.displayName.size())));
  device.properties.emplace_back("DeviceInstance", DeviceInstanceOf(udev));
  device.properties.emplace_back("DEVNAME", deviceNode);
  return device;
}

JxCaptureDevice V4l2EncoderDeviceEntry(const std::string& deviceNode, const std::string& classEntry,
                                       const std::string& card) {
  JxCaptureDevice device = V4l2NodeDeviceEntry(deviceNode, classEntry, card);
  // The node's path is captured by value because the entry outlives this call. Each filter made
  // from it opens the node anew.
  device.createFilter = [deviceNode](IBaseFilter** filter) { return CreateV4l2EncoderFilter(deviceNode, filter); };
  return device;
}

std::vector<JxCaptureDevice> ListV4l2NodeDevices(const std::function<bool(const std::string& node)>& accepts,
                                                 V4l2DeviceEntryMaker entry) {
  std::vector<JxCaptureDevice> devices;
  for (const std::string& node : ListV4l2CaptureNodes()) {
    if (!accepts(node)) continue;
    V4l2DriverInfo info;
    QueryV4l2Driver(node, &info);
    const std::string name = std::filesystem::path(node).filename().string();
    // "/dev/video0" becomes "/sys/class/video4linux/video0". With an empty card name the entry
    // falls back to "video0".
    devices.push_back(entry(node, "/sys/class/video4linux/" + name, info.card));
  }
  return devices;
}

std::vector<JxCaptureDevice> ListV4l2EncoderDevices() {
  return ListV4l2NodeDevices(
      [](const std::string& node) {
        // Opened just for the test and closed again, so listing holds no device. A node that
        // cannot be opened is left out.
        const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const bool encoder = DeliversMpeg(fd);
        ::close(fd);
        return encoder;
      },
      V4l2EncoderDeviceEntry);
}
