// A digital TV receiver's front end and the transport stream behind it: the
// delivery system and tuning values of a transponder, the satellite
// equipment control (DiSEqC command, 22 kHz tone, LNB voltage), the lock,
// strength and quality of the signal, and the stream of 188-byte packets of
// the tuned transponder. LinuxDvbFrontend drives a device of the kernel's
// DVB interface; the simulated transport-stream tuner plays files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// Delivery systems, numbered as the network types: 1 cable, 2 satellite,
// 3 terrestrial.
constexpr int32_t kDvbSystemCable = 1;
constexpr int32_t kDvbSystemSatellite = 2;
constexpr int32_t kDvbSystemTerrestrial = 3;

// One tuning as the front end takes it. For a satellite the frequency is
// the transponder's (kHz); the front end works out band and intermediate
// frequency from the LNB values.
struct DvbTuneParameters {
  int32_t deliverySystem = 0;
  uint32_t frequencyKHz = 0;
  uint32_t symbolRate = 0;     // kSymbols/s
  int32_t modulation = -1;     // 3 64QAM, 20 QPSK, 21 BPSK, -1 automatic
  int32_t inversion = 0;       // 0 not defined, 1 automatic, 2 normal, 3 inverted
  int32_t bandwidthMHz = -1;   // terrestrial; -1 automatic
  int32_t polarisation = 0;    // 1 horizontal, 2 vertical
  uint32_t lowOscillatorKHz = 0;
  uint32_t highOscillatorKHz = 0;
  uint32_t lnbSwitchKHz = 0;
  int32_t lnbInput = -1;       // DiSEqC input from 0; -1 none
};

struct DvbSignalStatus {
  bool locked = false;
  int32_t strength = 0;  // 0..100
  int32_t quality = 0;   // 0..100
};

class DvbFrontend {
 public:
  using PacketSink = std::function<void(const uint8_t* packets, size_t count)>;
  virtual ~DvbFrontend() = default;
  // Bit n set: delivery system n is received.
  virtual uint32_t DeliverySystems() const = 0;
  virtual HRESULT SetTuning(const DvbTuneParameters& tuning) = 0;
  virtual HRESULT SendDiseqc(const uint8_t* command, size_t count) = 0;
  virtual HRESULT SetTone(bool on) = 0;
  virtual HRESULT SetVoltage(int volts) = 0;  // 13 or 18, 0 off
  virtual DvbSignalStatus ReadStatus() = 0;
  // Whole packets of the tuned transponder go to the sink on the front
  // end's own thread until StopStream; false when nothing can be delivered.
  // A call without packets (null, 0) says that the device was removed;
  // nothing follows it.
  virtual bool StartStream(PacketSink sink) = 0;
  virtual void StopStream() = 0;
};

// Tunes a satellite transponder the way a universal LNB and a committed
// DiSEqC switch want it: voltage by polarisation (18 V horizontal), the
// switch command for the input, then the tone for the high band, then the
// intermediate frequency. Other systems are tuned as they are.
HRESULT TuneWithLnb(DvbFrontend& frontend, const DvbTuneParameters& tuning);
// The committed switch command (E0 10 38 Fx) for an input, band and
// polarisation.
std::vector<uint8_t> DiseqcSwitchCommand(int input, bool highBand, bool horizontal);

// The front end of /dev/dvb/adapterN/frontendM with the demux and dvr
// devices of the adapter; null when the device cannot be opened.
std::unique_ptr<DvbFrontend> OpenLinuxDvbFrontend(int adapter, int frontend);
// The adapters that have a front end, with its name.
std::vector<std::pair<int, std::string>> ListLinuxDvbAdapters();
