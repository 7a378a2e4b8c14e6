/*
 * Tunes a DVB receiver through the kernel's ioctl interface and hands its transport stream on in
 * whole 188-byte packets. TuneWithLnb puts the satellite switching steps in front of a front end's
 * SetTuning, which then gets an intermediate frequency; other systems go straight through. In
 * LinuxDvbFrontend the control calls share one frontend descriptor, while each stream start opens
 * the demux and dvr devices and reads packets on a worker thread. StopStream joins that thread
 * before it closes them, so a stream has to be stopped from outside its packet sink.
 */
#include "outside/devices/dvb/DvbFrontend.h"

#include <fcntl.h>
#include <linux/dvb/dmx.h>
#include <linux/dvb/frontend.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

// The low two bits of the input go to bits 2 and 3, so input 4 selects the same as input 0. Input
// 1 with horizontal polarisation and the high band gives 4 | 2 | 1 = 7 and the last byte F7.
std::vector<uint8_t> DiseqcSwitchCommand(int input, bool highBand, bool horizontal) {
  const uint8_t bits = static_cast<uint8_t>(((input & 3) << 2) | (horizontal ? 2 : 0) | (highBand ? 1 : 0));
  return {0xE0, 0x10, 0x38, static_cast<uint8_t>(0xF0 | bits)};
}

HRESULT TuneWithLnb(DvbFrontend& frontend, const DvbTuneParameters& tuning) {
  if (tuning.deliverySystem != kDvbSystemSatellite) return frontend.SetTuning(tuning);
  const bool horizontal = tuning.polarisation == 1;
  // A switch frequency of 0 means a single band: the low oscillator is used and the tone stays
  // off.
  const bool highBand = tuning.lnbSwitchKHz != 0 && tuning.frequencyKHz >= tuning.lnbSwitchKHz;
  const uint32_t oscillator = highBand ? tuning.highOscillatorKHz : tuning.lowOscillatorKHz;
  // The continuous tone is off while the DiSEqC command goes out, because both use the same 22 kHz
  // signal on the cable; the band's tone follows afterwards.
  HRESULT hr = frontend.SetTone(false);
  if (SUCCEEDED(hr)) hr = frontend.SetVoltage(horizontal ? 18 : 13);
  if (SUCCEEDED(hr) && tuning.lnbInput >= 0) {
    const std::vector<uint8_t> command = DiseqcSwitchCommand(tuning.lnbInput, highBand, horizontal);
    hr = frontend.SendDiseqc(command.data(), command.size());
  }
  if (SUCCEEDED(hr)) hr = frontend.SetTone(highBand);
  if (FAILED(hr)) return hr;
  DvbTuneParameters intermediate = tuning;
  // The unsigned difference is taken the way round that does not wrap. 12188000 kHz with a
  // 10600000 kHz oscillator gives 1588000; with the oscillator above the transponder, 3840000 and
  // 5150000 give 1310000.
  intermediate.frequencyKHz =
      tuning.frequencyKHz > oscillator ? tuning.frequencyKHz - oscillator : oscillator - tuning.frequencyKHz;
  return frontend.SetTuning(intermediate);
}

namespace {

fe_modulation LinuxModulation(int32_t modulation) {
  switch (modulation) {
    case 1: return QAM_16;
    case 2: return QAM_32;
    case 3: return QAM_64;
    case 7: return QAM_128;
    case 20: return QPSK;
    default: return QAM_AUTO;
  }
}

fe_spectral_inversion LinuxInversion(int32_t inversion) {
  switch (inversion) {
    case 2: return INVERSION_OFF;
    case 3: return INVERSION_ON;
    default: return INVERSION_AUTO;
  }
}

class LinuxDvbFrontend : public DvbFrontend {
 public:
  LinuxDvbFrontend(int fd, std::string demux, std::string dvr) : fd_(fd), demux_(std::move(demux)), dvr_(std::move(dvr)) {}
  ~LinuxDvbFrontend() override {
    StopStream();
    ::close(fd_);
  }

  // A failed query leaves the mask at 0, so the front end then counts as receiving nothing.
  uint32_t DeliverySystems() const override {
    dtv_property property{};
    property.cmd = DTV_ENUM_DELSYS;
    dtv_properties list{1, &property};
    uint32_t mask = 0;
    if (ioctl(fd_, FE_GET_PROPERTY, &list) == 0) {
      for (uint32_t i = 0; i < property.u.buffer.len && i < sizeof property.u.buffer.data; ++i) {
        switch (property.u.buffer.data[i]) {
          case SYS_DVBC_ANNEX_A: case SYS_DVBC_ANNEX_C: mask |= 1u << kDvbSystemCable; break;
          case SYS_DVBS: case SYS_DVBS2: mask |= 1u << kDvbSystemSatellite; break;
          case SYS_DVBT: case SYS_DVBT2: mask |= 1u << kDvbSystemTerrestrial; break;
          default: break;
        }
      }
    }
    return mask;
  }

  HRESULT SetTuning(const DvbTuneParameters& t) override {
    std::vector<dtv_property> p;
    auto add = [&p](uint32_t cmd, uint32_t value) {
      dtv_property one{};
      one.cmd = cmd;
      one.u.data = value;
      p.push_back(one);
    };
    // Clearing first drops what an earlier tuning left in the kernel's property cache, such as a
    // bandwidth that the cable case does not set.
    add(DTV_CLEAR, 0);
    switch (t.deliverySystem) {
      case kDvbSystemCable:
        add(DTV_DELIVERY_SYSTEM, SYS_DVBC_ANNEX_A);
        // The kernel takes cable and terrestrial frequencies in Hz but satellite ones in kHz, so
        // the factor 1000 belongs here and not in the satellite case.
        add(DTV_FREQUENCY, t.frequencyKHz * 1000);
        add(DTV_SYMBOL_RATE, t.symbolRate * 1000);
        add(DTV_MODULATION, LinuxModulation(t.modulation));
        break;
      case kDvbSystemSatellite:
        add(DTV_DELIVERY_SYSTEM, SYS_DVBS);
        add(DTV_FREQUENCY, t.frequencyKHz);  // the intermediate frequency, kHz
        add(DTV_SYMBOL_RATE, t.symbolRate * 1000);
        add(DTV_MODULATION, QPSK);
        break;
      case kDvbSystemTerrestrial:
        add(DTV_DELIVERY_SYSTEM, SYS_DVBT);
        add(DTV_FREQUENCY, t.frequencyKHz * 1000);
        add(DTV_MODULATION, LinuxModulation(t.modulation));
        add(DTV_BANDWIDTH_HZ, t.bandwidthMHz > 0 ? static_cast<uint32_t>(t.bandwidthMHz) * 1000000 : 0);
        break;
      default: return E_INVALIDARG;
    }
    add(DTV_INVERSION, LinuxInversion(t.inversion));
    // The tune property has to be last, since it starts the tuning with the values set before it.
    add(DTV_TUNE, 0);
    dtv_properties list{static_cast<uint32_t>(p.size()), p.data()};
    return ioctl(fd_, FE_SET_PROPERTY, &list) == 0 ? S_OK : E_FAIL;
  }

  HRESULT SendDiseqc(const uint8_t* command, size_t count) override {
    if (!command || count < 3 || count > 6) return E_INVALIDARG;
    dvb_diseqc_master_cmd cmd{};
    for (size_t i = 0; i < count; ++i) cmd.msg[i] = command[i];
    cmd.msg_len = static_cast<uint8_t>(count);
    return ioctl(fd_, FE_DISEQC_SEND_MASTER_CMD, &cmd) == 0 ? S_OK : E_FAIL;
  }
  HRESULT SetTone(bool on) override { return ioctl(fd_, FE_SET_TONE, on ? SEC_TONE_ON : SEC_TONE_OFF) == 0 ? S_OK : E_FAIL; }
  HRESULT SetVoltage(int volts) override {
    const fe_sec_voltage v = volts == 18 ? SEC_VOLTAGE_18 : volts == 13 ? SEC_VOLTAGE_13 : SEC_VOLTAGE_OFF;
    return ioctl(fd_, FE_SET_VOLTAGE, v) == 0 ? S_OK : E_FAIL;
  }

  // The lock and the statistics come from separate calls, and a call that fails leaves its fields
  // at the defaults: unlocked, or 0 percent.
  DvbSignalStatus ReadStatus() override {
    DvbSignalStatus status;
    fe_status_t fe{};
    if (ioctl(fd_, FE_READ_STATUS, &fe) == 0) status.locked = (fe & FE_HAS_LOCK) != 0;
    dtv_property p[2]{};
    p[0].cmd = DTV_STAT_SIGNAL_STRENGTH;
    p[1].cmd = DTV_STAT_CNR;
    dtv_properties list{2, p};
    if (ioctl(fd_, FE_GET_PROPERTY, &list) == 0) {
      status.strength = Percent(p[0].u.st, 1);
      status.quality = Percent(p[1].u.st, 2);
    }
    return status;
  }

  bool StartStream(PacketSink sink) override {
    StopStream();
    demuxFd_ = ::open(demux_.c_str(), O_RDWR | O_CLOEXEC);
    if (demuxFd_ < 0) return false;
    dmx_pes_filter_params filter{};
    filter.pid = 0x2000;  // the whole transport stream
    filter.input = DMX_IN_FRONTEND;
    filter.output = DMX_OUT_TS_TAP;
    filter.pes_type = DMX_PES_OTHER;
    filter.flags = DMX_IMMEDIATE_START;
    // Opened before the filter is set, because the filter starts at once and its packets go to
    // this device's buffer. Non-blocking reads let the worker get back to the stop flag.
    dvrFd_ = ::open(dvr_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (dvrFd_ < 0 || ioctl(demuxFd_, DMX_SET_PES_FILTER, &filter) != 0) {
      StopStream();
      return false;
    }
    stop_ = false;
    thread_ = std::thread([this, sink = std::move(sink)] {
      // Room for 348 packets. A read may end inside a packet, so the bytes left over are moved to
      // the front and the next read appends to them: 1000 bytes give 5 packets and 60 bytes held.
      std::vector<uint8_t> buffer(188 * 348);
      size_t held = 0;
      while (!stop_) {
        pollfd p{dvrFd_, POLLIN, 0};
        // The 100 ms limit bounds how long a stop goes unnoticed when no data arrives.
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(dvrFd_, buffer.data() + held, buffer.size() - held);
        if (n <= 0) continue;
        held += static_cast<size_t>(n);
        const size_t whole = held / 188;
        if (whole) sink(buffer.data(), whole);
        const size_t rest = held - whole * 188;
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(whole * 188),
                  buffer.begin() + static_cast<std::ptrdiff_t>(held), buffer.begin());
        held = rest;
      }
    });
    return true;
  }

  // Also works when nothing was started or just one device was opened, which StartStream uses for
  // its own clean-up. The thread has to end before the descriptors are closed, because it polls
  // and reads them; called from the sink, this would wait for itself.
  void StopStream() override {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (dvrFd_ >= 0) ::close(dvrFd_);
    if (demuxFd_ >= 0) {
      ioctl(demuxFd_, DMX_STOP);
      ::close(demuxFd_);
    }
    dvrFd_ = demuxFd_ = -1;
  }

 private:
  // The first statistic as percent: relative values as they are, decibels
  // (0.001 dB) of the carrier to noise ratio scaled over 0..`scaleDb`0 dB.
  static int32_t Percent(const dtv_fe_stats& stats, int scaleDb) {
    if (stats.len == 0) return 0;
    const dtv_stats& s = stats.stat[0];
    if (s.scale == FE_SCALE_RELATIVE) return static_cast<int32_t>(s.uvalue * 100 / 65535);
    if (s.scale == FE_SCALE_DECIBEL) {
      // Strength (1) maps -100 dB to 0 and -20 dB to 100, so -60 dB reads 50. Quality (2) maps 0
      // to 30 dB, so 15 dB reads 50. Readings outside the range are clamped.
      const long long v = scaleDb == 2 ? s.svalue / 300 : (s.svalue + 100000) / 800;
      return static_cast<int32_t>(v < 0 ? 0 : v > 100 ? 100 : v);
    }
    return 0;
  }

  int fd_;
  std::string demux_, dvr_;
  int demuxFd_ = -1, dvrFd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DvbFrontend> OpenLinuxDvbFrontend(int adapter, int frontend) {
  const std::string base = "/dev/dvb/adapter" + std::to_string(adapter) + "/";
  const int fd = ::open((base + "frontend" + std::to_string(frontend)).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<LinuxDvbFrontend>(fd, base + "demux0", base + "dvr0");
}

std::vector<std::pair<int, std::string>> ListLinuxDvbAdapters() {
  std::vector<std::pair<int, std::string>> adapters;
  std::error_code ec;
  for (int a = 0; a < 8; ++a) {
    const std::string node = "/dev/dvb/adapter" + std::to_string(a) + "/frontend0";
    if (!std::filesystem::exists(node, ec)) continue;
    // Read-only is enough to ask for the name and does not compete with a program that has the
    // front end open for tuning.
    const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    dvb_frontend_info info{};
    std::string name = "DVB adapter " + std::to_string(a);
    if (ioctl(fd, FE_GET_INFO, &info) == 0 && info.name[0]) name = info.name;
    ::close(fd);
    adapters.emplace_back(a, name);
  }
  return adapters;
}
