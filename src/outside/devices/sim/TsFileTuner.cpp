/*
 * Plays transport-stream files as though a DVB front end were receiving them. An INI file becomes
 * a list of transponders; SetTuning selects the first that matches, and StartStream loads its file
 * into memory and starts a thread that hands packets to the sink at the pace of the file's own
 * clock. Tone and DiSEqC input have to be set before the tuning that depends on them, because
 * SetTuning reads them just once. One mutex guards the call log and tuning state, while atomics
 * steer the thread.
 */
#include "outside/devices/sim/TsFileTuner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "platform/win/Profile.h"

namespace {

std::string ReadText(const std::string& file, const char* section, const char* key, const char* fallback = "") {
  char buffer[1024] = {};
  GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
  return buffer;
}

}  // namespace

bool ReadTsFileTunerSetup(const std::string& iniFile, TsFileTunerSetup* setup) {
  // A failed call leaves the caller's setup as it was; past this point it is reset to defaults
  // first.
  if (!setup || ReadText(iniFile, "Device", "Category") != "dvb") return false;
  *setup = TsFileTunerSetup{};
  const std::string systems = ReadText(iniFile, "Device", "DeliverySystems", "3");
  // Separators and other characters are skipped: "1,2,3" sets bits 1 to 3, giving 14, and a
  // repeated digit changes nothing.
  for (const char c : systems)
    if (c >= '1' && c <= '3') setup->systems |= 1u << (c - '0');
  setup->lowOscillatorKHz = static_cast<uint32_t>(GetPrivateProfileInt("Device", "LowOscillator", 9750000, iniFile.c_str()));
  setup->highOscillatorKHz =
      static_cast<uint32_t>(GetPrivateProfileInt("Device", "HighOscillator", 10600000, iniFile.c_str()));
  setup->speed = std::atof(ReadText(iniFile, "Device", "Speed", "1").c_str());
  // atof gives 0 for text that is no number, so such a value also ends up as normal speed.
  if (setup->speed <= 0) setup->speed = 1;
  setup->loop = GetPrivateProfileInt("Device", "Loop", 1, iniFile.c_str()) != 0;
  const std::filesystem::path folder = std::filesystem::path(iniFile).parent_path();
  for (int i = 1; i < 64; ++i) {
    const std::string section = "Transponder" + std::to_string(i);
    const char* s = section.c_str();
    const std::string source = ReadText(iniFile, s, "Source");
    // Sections must be numbered without a gap, since the first one lacking a Source ends the scan;
    // 63 is the highest number looked at.
    if (source.empty()) break;
    TsFileTransponder t;
    t.system = static_cast<int32_t>(GetPrivateProfileInt(s, "System", 3, iniFile.c_str()));
    t.frequencyKHz = static_cast<uint32_t>(GetPrivateProfileInt(s, "Frequency", 0, iniFile.c_str()));
    // The path is taken relative to the INI's folder, but an absolute Source replaces the folder.
    t.source = (folder / source).string();
    t.input = static_cast<int>(GetPrivateProfileInt(s, "Input", 0, iniFile.c_str()));
    t.lock = GetPrivateProfileInt(s, "Lock", 1, iniFile.c_str()) != 0;
    t.strength = static_cast<int32_t>(GetPrivateProfileInt(s, "Strength", 80, iniFile.c_str()));
    t.quality = static_cast<int32_t>(GetPrivateProfileInt(s, "Quality", 70, iniFile.c_str()));
    std::error_code ec;
    // A transponder whose file is absent is skipped without ending the scan, so positions in the
    // list can differ from section numbers.
    if (std::filesystem::is_regular_file(t.source, ec)) setup->transponders.push_back(t);
  }
  return true;
}

double TransportStreamBitRate(const std::vector<uint8_t>& bytes) {
  const size_t packets = bytes.size() / 188;
  int pcrPid = -1;
  double firstPcr = 0, lastPcr = 0;
  size_t firstAt = 0, lastAt = 0;
  for (size_t i = 0; i < packets; ++i) {
    const uint8_t* p = bytes.data() + i * 188;
    // Takes packets that start with the sync byte, carry an adaptation field long enough for the
    // flags and a PCR (7 bytes), and have the PCR flag set.
    if (p[0] != 0x47 || !(p[3] & 0x20) || p[4] < 7 || !(p[5] & 0x10)) continue;
    const int pid = (p[1] & 0x1F) << 8 | p[2];
    // PCRs of different PIDs may run on unrelated clocks, so the first PID found is the one
    // followed throughout.
    if (pcrPid >= 0 && pid != pcrPid) continue;
    // The 33-bit base counts at 90 kHz; the finer extension is ignored.
    const uint64_t base = static_cast<uint64_t>(p[6]) << 25 | static_cast<uint64_t>(p[7]) << 17 |
                          static_cast<uint64_t>(p[8]) << 9 | static_cast<uint64_t>(p[9]) << 1 | (p[10] >> 7);
    const double seconds = static_cast<double>(base) / 90000.0;
    if (pcrPid < 0) {
      pcrPid = pid;
      firstPcr = seconds;
      firstAt = i;
    }
    lastPcr = seconds;
    lastAt = i;
  }
  if (pcrPid < 0 || lastPcr <= firstPcr) return 0;
  // Packets 0 and 5000 with PCRs 2 seconds apart give 5000 * 188 * 8 / 2 = 3760000 bits/s. A last
  // PCR at or below the first has already returned 0.
  return static_cast<double>(lastAt - firstAt) * 188 * 8 / (lastPcr - firstPcr);
}

TsFileTuner::TsFileTuner(TsFileTunerSetup setup) : setup_(std::move(setup)) {}

TsFileTuner::~TsFileTuner() { StopStream(); }

// Takes lock_ itself, so callers log before they lock; the mutex is not recursive.
void TsFileTuner::Log(std::string line) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(std::move(line));
}

std::vector<std::string> TsFileTuner::Calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

const TsFileTransponder* TsFileTuner::Tuned() const {
  std::lock_guard<std::mutex> hold(lock_);
  // The pointer leads into setup_, whose list stays unchanged after construction, so it lives as
  // long as the tuner.
  return tuned_ >= 0 ? &setup_.transponders[static_cast<size_t>(tuned_)] : nullptr;
}

HRESULT TsFileTuner::SetTuning(const DvbTuneParameters& t) {
  char line[200];
  std::snprintf(line, sizeof line, "tune %d %u %u %d %d %d", t.deliverySystem, t.frequencyKHz, t.symbolRate,
                t.modulation, t.inversion, t.bandwidthMHz);
  Log(line);
  if (!(setup_.systems & (1u << t.deliverySystem))) return E_INVALIDARG;
  std::lock_guard<std::mutex> hold(lock_);
  // A satellite front end sees the intermediate frequency; the band follows
  // the tone.
  uint32_t frequency = t.frequencyKHz;
  // With the default oscillators, 1204000 kHz becomes 10954000 without the tone and 11804000 with
  // it.
  if (t.deliverySystem == kDvbSystemSatellite)
    frequency += tone_ ? setup_.highOscillatorKHz : setup_.lowOscillatorKHz;
  tuned_ = -1;
  for (size_t i = 0; i < setup_.transponders.size(); ++i) {
    const TsFileTransponder& tr = setup_.transponders[i];
    // The smaller value is subtracted from the larger because an unsigned difference would wrap. A
    // distance of exactly 2000 kHz still matches.
    const uint32_t distance = tr.frequencyKHz > frequency ? tr.frequencyKHz - frequency : frequency - tr.frequencyKHz;
    if (tr.system != t.deliverySystem || distance > 2000) continue;
    if (tr.system == kDvbSystemSatellite && tr.input != diseqcInput_) continue;
    tuned_ = static_cast<int>(i);
    break;
  }
  // Finding no transponder is still a success; the caller learns of it from an unlocked
  // ReadStatus.
  return S_OK;
}

HRESULT TsFileTuner::SendDiseqc(const uint8_t* command, size_t count) {
  if (!command || count < 3) return E_INVALIDARG;
  std::string line = "diseqc";
  char hex[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, " %02x", command[i]);
    line += hex;
  }
  Log(line);
  if (count >= 4 && command[2] == 0x38) {
    std::lock_guard<std::mutex> hold(lock_);
    // Bits 2 and 3 select the input: f1 gives 0, f4 gives 1. The next SetTuning applies it.
    diseqcInput_ = (command[3] >> 2) & 3;
  }
  return S_OK;
}

HRESULT TsFileTuner::SetTone(bool on) {
  Log(on ? "tone 1" : "tone 0");
  std::lock_guard<std::mutex> hold(lock_);
  tone_ = on;
  return S_OK;
}

HRESULT TsFileTuner::SetVoltage(int volts) {
  Log("voltage " + std::to_string(volts));
  return S_OK;
}

DvbSignalStatus TsFileTuner::ReadStatus() {
  std::lock_guard<std::mutex> hold(lock_);
  DvbSignalStatus status;
  if (tuned_ < 0) return status;
  const TsFileTransponder& t = setup_.transponders[static_cast<size_t>(tuned_)];
  status.locked = t.lock;
  status.strength = t.lock ? t.strength : 0;
  status.quality = t.lock ? t.quality : 0;
  return status;
}

bool TsFileTuner::StartStream(PacketSink sink) {
  // Joins an earlier thread first, as assigning to a joinable std::thread would end the program.
  StopStream();
  if (unplugged_) return false;
  std::string source;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (tuned_ < 0 || !setup_.transponders[static_cast<size_t>(tuned_)].lock) return false;
    source = setup_.transponders[static_cast<size_t>(tuned_)].source;
  }
  std::ifstream in(source, std::ios::binary);
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
  if (bytes->size() < 188) return false;
  double rate = TransportStreamBitRate(*bytes);
  if (rate <= 0) rate = 4e6;
  const double packetsPerSecond = rate / (188 * 8) * setup_.speed;
  stop_ = false;
  delivered_ = 0;
  playedOut_ = false;
  thread_ = std::thread([this, bytes, packetsPerSecond, sink = std::move(sink)] {
    const size_t packets = bytes->size() / 188;
    const auto start = std::chrono::steady_clock::now();
    size_t sent = 0;  // over every pass through the file
    while (!stop_) {
      // The null call tells the sink of the removal; the thread then ends but stays joinable until
      // StopStream.
      if (unplugged_) {
        sink(nullptr, 0);
        return;
      }
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // The packets due are counted from the start, not from the last pass, so a late wake-up is
      // caught up.
      const size_t due = static_cast<size_t>(elapsed * packetsPerSecond);
      if (due <= sent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      if (!setup_.loop && sent >= packets) {
        playedOut_ = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      size_t count = std::min(due - sent, static_cast<size_t>(348));
      const size_t at = sent % packets;
      // Keeps a batch within one pass of the file: with 1000 packets, 900 sent and 1300 due, 400
      // is cut to 348 and then to 100.
      count = std::min(count, packets - at);
      sink(bytes->data() + at * 188, count);
      sent += count;
      delivered_ += count;
    }
  });
  return true;
}

void TsFileTuner::Unplug() {
  Log("unplugged");
  unplugged_ = true;
}

void TsFileTuner::StopStream() {
  stop_ = true;
  // Waits for the thread, so a sink must not call this from within its own call.
  if (thread_.joinable()) thread_.join();
}

namespace {
std::mutex g_tunersLock;
std::map<std::string, std::shared_ptr<TsFileTuner>>& Tuners() {
  static std::map<std::string, std::shared_ptr<TsFileTuner>> tuners;
  return tuners;
}
}  // namespace

std::shared_ptr<TsFileTuner> SharedSimulatedDvbTuner(const std::string& iniFile) {
  std::lock_guard<std::mutex> hold(g_tunersLock);
  auto& tuner = Tuners()[iniFile];
  if (!tuner) {
    TsFileTunerSetup setup;
    // A failed read leaves a null entry in the map, and the next call tries the INI again.
    if (!ReadTsFileTunerSetup(iniFile, &setup)) return nullptr;
    tuner = std::make_shared<TsFileTuner>(std::move(setup));
  }
  return tuner;
}

TsFileTuner* FindSimulatedDvbTuner(const std::string& iniFile) { return SharedSimulatedDvbTuner(iniFile).get(); }
