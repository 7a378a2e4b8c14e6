// The simulated transport-stream tuner: a DVB front end whose transponders
// are transport-stream files. Its device INI (Category=dvb) names the
// delivery systems it receives and, per transponder, the file and the
// signal it reports:
//
// [Device]
// Category=dvb
// FriendlyName=…
// DeliverySystems=1,2,3     the systems it receives (1 C, 2 S, 3 T)
// LowOscillator=9750000, HighOscillator=10600000   its LNBs (kHz)
// Speed=1                   delivery faster than the files' own bit rate
// Loop=1                    plays a file again from its start at its end
//                           (0: once, then nothing)
// [Transponder1]            … [TransponderN]
// System=2, Frequency=11954000 (kHz), Source=mux1.ts, Input=0 (the DiSEqC
// input of its satellite), Lock=1, Strength=80, Quality=70
//
// A frequency without a file (or a satellite transponder behind another
// DiSEqC input) reports no lock and delivers nothing. Every call it takes is
// kept as a line ("tune 2 1204000 27500 20 2 …", "diseqc e0 10 38 f1",
// "tone 1", "voltage 18") for whoever watches the device.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/devices/dvb/DvbFrontend.h"

struct TsFileTransponder {
  int32_t system = 0;
  uint32_t frequencyKHz = 0;
  std::string source;
  int input = 0;
  bool lock = true;
  int32_t strength = 80;
  int32_t quality = 70;
};

struct TsFileTunerSetup {
  uint32_t systems = 0;  // bit n: delivery system n
  uint32_t lowOscillatorKHz = 9750000;
  uint32_t highOscillatorKHz = 10600000;
  double speed = 1.0;
  bool loop = true;
  std::vector<TsFileTransponder> transponders;
};

// The set-up of a device INI; false when it is not one of a DVB device.
bool ReadTsFileTunerSetup(const std::string& iniFile, TsFileTunerSetup* setup);

// The bit rate of a transport stream from its first and last PCR (bits/s),
// 0 without two PCRs on one PID.
double TransportStreamBitRate(const std::vector<uint8_t>& bytes);

class TsFileTuner : public DvbFrontend {
 public:
  explicit TsFileTuner(TsFileTunerSetup setup);
  ~TsFileTuner() override;

  uint32_t DeliverySystems() const override { return setup_.systems; }
  HRESULT SetTuning(const DvbTuneParameters& tuning) override;
  HRESULT SendDiseqc(const uint8_t* command, size_t count) override;
  HRESULT SetTone(bool on) override;
  HRESULT SetVoltage(int volts) override;
  DvbSignalStatus ReadStatus() override;
  bool StartStream(PacketSink sink) override;
  void StopStream() override;

  std::vector<std::string> Calls() const;
  // The transponder now tuned (null: none locks).
  const TsFileTransponder* Tuned() const;
  // Packets handed on since the last StartStream, and whether a file that
  // does not loop has been played to its end.
  size_t PacketsDelivered() const { return delivered_.load(); }
  bool PlayedOut() const { return playedOut_.load(); }
  // Pulls the device out: delivery stops, the running stream's sink hears
  // of the removal once, and nothing can be delivered until PlugIn.
  void Unplug();
  void PlugIn() { unplugged_ = false; }
  bool Unplugged() const { return unplugged_.load(); }

 private:
  void Log(std::string line);

  TsFileTunerSetup setup_;
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  int tuned_ = -1;
  bool tone_ = false;
  int diseqcInput_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> delivered_{0};
  std::atomic<bool> playedOut_{false};
  std::atomic<bool> unplugged_{false};
  std::thread thread_;
};

// Every simulated DVB device's shared front end, by its INI file, so that
// tests and the pictures see what the graph asked of it.
std::shared_ptr<TsFileTuner> SharedSimulatedDvbTuner(const std::string& iniFile);
TsFileTuner* FindSimulatedDvbTuner(const std::string& iniFile);
