/*
 * Plays a Video4Linux capture driver in memory, so that a caller can negotiate formats, map
 * buffers and stream without hardware. OpenSimulatedV4l2Node turns the format list into entries
 * and hands them to the node, which answers each request in Ioctl from those entries and its
 * current settings. Streaming takes the usual order: set the format, request buffers, map and
 * queue them, switch the stream on, then wait and dequeue. No thread produces pictures: a picture
 * is due by the clock and is read from the source file into the buffer at the moment it is
 * dequeued. One mutex guards the changing state.
 */
#include "outside/devices/sim/SimulatedV4l2Node.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outside/devices/v4l2/V4l2Devices.h"

namespace {

// Buffer i is mapped at offset i * kOffsetStep, as a driver hands out
// distinct offsets for its buffers.
constexpr uint32_t kOffsetStep = 1u << 24;
// A larger request is cut to this count, so the highest offset handed out is 7 * kOffsetStep,
// which fits in 32 bits.
constexpr uint32_t kMostBuffers = 8;
// The tuner's range in its units of 62.5 kHz: 44 to 860 MHz.
constexpr uint32_t kTunerLow = 704, kTunerHigh = 13760;

// One item of the format list. A single size has stepWidth 0 and equal minimum and maximum; an
// empty rates list means that lowRate and highRate hold a range instead.
struct SimEntry {
  uint32_t fourcc = 0;
  uint32_t minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  uint32_t stepWidth = 0, stepHeight = 0;  // 0: one size
  std::vector<double> rates;               // a list of rates, fastest first…
  double lowRate = 0, highRate = 0;        // …or a range
  // A size within the range must also lie on the step grid counted from the minimum. With
  // 160x120-640x480+16x8, 176x128 fits (16 % 16 and 8 % 8 are 0), while 170x120 does not (10 % 16
  // is 10).
  bool Covers(uint32_t w, uint32_t h) const {
    if (stepWidth == 0) return w == maxWidth && h == maxHeight;
    return w >= minWidth && w <= maxWidth && h >= minHeight && h <= maxHeight && (w - minWidth) % stepWidth == 0 &&
           (h - minHeight) % stepHeight == 0;
  }
};

// V4L2 states the time per frame, not the rate, so the rate goes into the denominator. The factor
// of 1000 keeps three decimals: 30 gives 1000/30000 and 29.97 gives 1000/29970.
v4l2_fract FractionOf(double rate) {
  v4l2_fract f;
  f.numerator = 1000;
  f.denominator = static_cast<uint32_t>(std::lround(rate * 1000.0));
  return f;
}

// The inverse of FractionOf: 1/25 gives 25. A zero numerator gives 0 instead of a division by
// zero, and NearestRate then settles on the slowest rate offered.
double RateOf(const v4l2_fract& f) {
  return f.numerator == 0 ? 0.0 : static_cast<double>(f.denominator) / f.numerator;
}

// Splits the list at ";" and keeps the entries in the order written, which matters later: the
// first one is the starting format, and the enumerations count in this order. An item that cannot
// be read is left out without an error.
std::vector<SimEntry> ParseFormats(const std::string& list) {
  std::vector<SimEntry> entries;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    start = end + 1;
    const size_t at = item.find('@'), slash = item.rfind('/');
    // The size ends at "@" and the format follows the last "/". That slash and exactly four
    // letters make 5 characters, so the four index reads below stay inside the string.
    if (at == std::string::npos || slash == std::string::npos || slash < at || item.size() - slash != 5) continue;
    SimEntry e;
    const std::string fourcc = item.substr(slash + 1);
    e.fourcc = v4l2_fourcc(fourcc[0], fourcc[1], fourcc[2], fourcc[3]);
    const std::string sizes = item.substr(0, at), rates = item.substr(at + 1, slash - at - 1);
    unsigned w1 = 0, h1 = 0, w2 = 0, h2 = 0, sw = 8, sh = 8;
    // The range pattern is tried first because the single-size pattern would also match the start
    // of a range. Four numbers suffice; without the "+" part sw and sh keep their 8.
    if (std::sscanf(sizes.c_str(), "%ux%u-%ux%u+%ux%u", &w1, &h1, &w2, &h2, &sw, &sh) >= 4) {
      e.minWidth = w1, e.minHeight = h1, e.maxWidth = w2, e.maxHeight = h2;
      // A step of at least 1 is needed twice: 0 would mark the entry as a single size, and Covers
      // divides by the step.
      e.stepWidth = std::max(1u, sw), e.stepHeight = std::max(1u, sh);
    } else if (std::sscanf(sizes.c_str(), "%ux%u", &w1, &h1) == 2) {
      e.minWidth = e.maxWidth = w1, e.minHeight = e.maxHeight = h1;
    } else {
      continue;
    }
    double low = 0, high = 0;
    if (rates.find('-') != std::string::npos && std::sscanf(rates.c_str(), "%lf-%lf", &low, &high) == 2) {
      e.lowRate = low, e.highRate = high;
    } else {
      size_t p = 0;
      while (p < rates.size()) {
        size_t q = rates.find(',', p);
        if (q == std::string::npos) q = rates.size();
        const double rate = std::atof(rates.substr(p, q - p).c_str());
        // atof gives 0 for text that is no number, so such rates drop out here; an entry left with
        // none is skipped as a whole.
        if (rate > 0) e.rates.push_back(rate);
        p = q + 1;
      }
      if (e.rates.empty()) continue;
    }
    entries.push_back(e);
  }
  return entries;
}

// Splits at commas and drops empty pieces, so "a,,b" gives two items and an empty string gives
// none. Blanks are kept as part of an item.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) items.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// The standard groups a decoder lists, one entry each.
constexpr v4l2_std_id kStandardGroups[] = {V4L2_STD_PAL_B | V4L2_STD_PAL_G, V4L2_STD_NTSC_M, V4L2_STD_NTSC_M_JP,
                                           V4L2_STD_PAL_60, V4L2_STD_SECAM_L};

// Ioctl and Map hold lock_ throughout, WaitReady only while it reads the state. The private
// helpers take no lock themselves and count on the caller holding it, so calling Ioctl from inside
// one of them would deadlock.
class CSimulatedV4l2Node : public V4l2Node {
 public:
  // The entries must not be empty, since the first one supplies the starting format;
  // OpenSimulatedV4l2Node checks that beforehand.
  CSimulatedV4l2Node(const SimulatedV4l2Description& d, std::vector<SimEntry> entries)
      : d_(d), entries_(std::move(entries)), in_(d.source, std::ios::binary), inputs_(SplitList(d.inputs)),
        audioInputs_(SplitList(d.audioInputs)) {
    if (inputs_.empty()) inputs_.push_back("camera");
    hasTuner_ = std::find(inputs_.begin(), inputs_.end(), "tuner") != inputs_.end();
    ReadControls(d.controls);
    for (const std::string& number : SplitList(d.skipFrames))
      skipped_.push_back(static_cast<uint32_t>(std::strtoul(number.c_str(), nullptr, 10)));
    // Hz become tuner units of 62.5 kHz, rounded to the nearest by adding half a unit: 471250000
    // becomes 7540. Keeping stations in these units lets VIDIOC_G_TUNER compare them exactly with
    // the frequency set.
    for (const std::string& station : SplitList(d.stations))
      stations_.push_back(static_cast<uint32_t>((std::atoll(station.c_str()) + 31250) / 62500));
    frequency_ = kTunerLow;
    // Each set bit is translated by itself and the results are joined. For 0x10 the loop tests 1,
    // 2, 4, 8 and 0x10, then stops.
    for (long bit = 1; bit != 0 && bit <= d.analogStandards; bit <<= 1)
      if (d.analogStandards & bit) standards_ |= V4l2StandardOfAnalog(bit);
    // The starting standard is the first group in table order that shares a bit with those
    // offered; with none offered it stays 0.
    for (v4l2_std_id group : kStandardGroups)
      if (standards_ & group) {
        standard_ = group;
        break;
      }
    // A range starts at its largest size and, for a rate range, at its highest rate:
    // 160x120-640x480 at 5-30 starts as 640x480 at 30.
    const SimEntry& first = entries_.front();
    fourcc_ = first.fourcc;
    width_ = first.maxWidth;
    height_ = first.maxHeight;
    rate_ = first.rates.empty() ? first.highRate : first.rates.front();
  }

  // Answers like the system call: 0 on success, or -1 with errno set by Fail. Once the device is
  // lost, every request gets ENODEV before it is looked at.
  int Ioctl(unsigned long request, void* argument) override {
    std::lock_guard<std::mutex> guard(lock_);
    if (lost_) return Fail(ENODEV);
    switch (request) {
      case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(argument);
        std::memset(caps, 0, sizeof *caps);
        std::snprintf(reinterpret_cast<char*>(caps->driver), sizeof caps->driver, "jxsim");
        std::snprintf(reinterpret_cast<char*>(caps->card), sizeof caps->card, "%s", d_.card.c_str());
        std::snprintf(reinterpret_cast<char*>(caps->bus_info), sizeof caps->bus_info, "usb-simulated");
        caps->version = (6u << 16) | (1u << 8);
        caps->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        caps->capabilities = caps->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
      }
      case VIDIOC_ENUM_FMT: {
        auto* desc = static_cast<v4l2_fmtdesc*>(argument);
        if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
        // Several entries may share a pixel format, but each format is listed once, in the order
        // of first appearance. The caller counts the index up until EINVAL ends the list.
        std::vector<uint32_t> fourccs;
        for (const SimEntry& e : entries_)
          if (std::find(fourccs.begin(), fourccs.end(), e.fourcc) == fourccs.end()) fourccs.push_back(e.fourcc);
        if (desc->index >= fourccs.size()) return Fail(EINVAL);
        desc->pixelformat = fourccs[desc->index];
        desc->flags = desc->pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
        return 0;
      }
      case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        // n counts only the entries of the format asked for, so index 1 means the second size of
        // that format and not the second entry of the list.
        uint32_t n = 0;
        for (const SimEntry& e : entries_) {
          if (e.fourcc != size->pixel_format) continue;
          if (n++ != size->index) continue;
          if (e.stepWidth == 0) {
            size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            size->discrete = {e.maxWidth, e.maxHeight};
          } else {
            size->type = V4L2_FRMSIZE_TYPE_STEPWISE;
            size->stepwise = {e.minWidth, e.maxWidth, e.stepWidth, e.minHeight, e.maxHeight, e.stepHeight};
          }
          return 0;
        }
        return Fail(EINVAL);
      }
      case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* interval = static_cast<v4l2_frmivalenum*>(argument);
        const SimEntry* e = Find(interval->pixel_format, interval->width, interval->height);
        if (!e) return Fail(EINVAL);
        if (e->rates.empty()) {
          // A range is told in a single answer, so any index after 0 ends the enumeration.
          if (interval->index != 0) return Fail(EINVAL);
          interval->type = V4L2_FRMIVAL_TYPE_STEPWISE;
          // The shortest interval belongs to the highest rate, hence the crossing of names: 5-30
          // gives a minimum of 1000/30000 and a maximum of 1000/5000.
          interval->stepwise.min = FractionOf(e->highRate);
          interval->stepwise.max = FractionOf(e->lowRate);
          interval->stepwise.step = {1, 1000};
          return 0;
        }
        if (interval->index >= e->rates.size()) return Fail(EINVAL);
        interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        interval->discrete = FractionOf(e->rates[interval->index]);
        return 0;
      }
      case VIDIOC_G_FMT: {
        auto* f = static_cast<v4l2_format*>(argument);
        if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
        FillFormat(f);
        return 0;
      }
      case VIDIOC_S_FMT: {
        auto* f = static_cast<v4l2_format*>(argument);
        if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
        // The buffers were sized for the current format, so it must stay fixed while they exist. A
        // VIDIOC_REQBUFS with count 0 releases them.
        if (!buffers_.empty()) return Fail(EBUSY);
        // As a driver does: the nearest it has, never a refusal.
        const SimEntry* e = Find(f->fmt.pix.pixelformat, f->fmt.pix.width, f->fmt.pix.height);
        if (e) {
          fourcc_ = e->fourcc, width_ = f->fmt.pix.width, height_ = f->fmt.pix.height;
        } else {
          // A size the format lacks falls back to the largest size of that format's first entry.
          // An unknown pixel format leaves the current settings as they are; in both cases
          // FillFormat reports what is in force.
          for (const SimEntry& other : entries_)
            if (other.fourcc == f->fmt.pix.pixelformat) {
              e = &other;
              break;
            }
          if (e) fourcc_ = e->fourcc, width_ = e->maxWidth, height_ = e->maxHeight;
        }
        // The new size may not offer the old rate. Going from 640x480@30,15 to 1280x720@10 brings
        // 30 down to 10.
        rate_ = NearestRate(rate_);
        FillFormat(f);
        return 0;
      }
      case VIDIOC_G_PARM:
      case VIDIOC_S_PARM: {
        auto* parm = static_cast<v4l2_streamparm*>(argument);
        if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
        if (request == VIDIOC_S_PARM) {
          if (!buffers_.empty()) return Fail(EBUSY);
          // The reply below carries the rate chosen, not the one asked for: with 30 and 15 on
          // offer, a request for 1/25 comes back as 1000/30000.
          rate_ = NearestRate(RateOf(parm->parm.capture.timeperframe));
        }
        std::memset(&parm->parm.capture, 0, sizeof parm->parm.capture);
        parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parm->parm.capture.timeperframe = FractionOf(rate_);
        return 0;
      }
      case VIDIOC_ENUMSTD: {
        auto* entry = static_cast<v4l2_standard*>(argument);
        uint32_t n = 0;
        for (v4l2_std_id group : kStandardGroups) {
          if (!(standards_ & group)) continue;
          if (n++ != entry->index) continue;
          entry->id = group;
          return 0;
        }
        // The two errors differ in meaning: EINVAL ends the list, ENODATA says that this device
        // has no analog standards at all.
        return Fail(standards_ ? EINVAL : ENODATA);
      }
      case VIDIOC_G_STD:
        if (!standards_) return Fail(ENODATA);
        *static_cast<v4l2_std_id*>(argument) = standard_;
        return 0;
      case VIDIOC_S_STD: {
        const v4l2_std_id id = *static_cast<v4l2_std_id*>(argument);
        if (!(id & standards_)) return Fail(EINVAL);
        standard_ = id;
        return 0;
      }
      case VIDIOC_ENUMINPUT: {
        auto* input = static_cast<v4l2_input*>(argument);
        if (input->index >= inputs_.size()) return Fail(EINVAL);
        const std::string& kind = inputs_[input->index];
        input->type = kind == "tuner" ? V4L2_INPUT_TYPE_TUNER : V4L2_INPUT_TYPE_CAMERA;
        // The names drivers give their inputs.
        const char* name = kind == "tuner" ? "Television" : kind == "svideo" ? "S-Video" : kind == "camera" ? "Camera 1"
                                                                                                          : "Composite1";
        std::snprintf(reinterpret_cast<char*>(input->name), sizeof input->name, "%s", name);
        input->std = standards_;
        return 0;
      }
      case VIDIOC_G_INPUT:
        *static_cast<int*>(argument) = static_cast<int>(input_);
        return 0;
      case VIDIOC_S_INPUT: {
        const int index = *static_cast<int*>(argument);
        if (index < 0 || static_cast<size_t>(index) >= inputs_.size()) return Fail(EINVAL);
        input_ = static_cast<uint32_t>(index);
        return 0;
      }
      case VIDIOC_ENUMAUDIO:
      case VIDIOC_G_AUDIO:
      case VIDIOC_S_AUDIO: {
        auto* audio = static_cast<v4l2_audio*>(argument);
        if (audioInputs_.empty()) return Fail(EINVAL);
        // Reading fills in the current index first and then shares the name lookup with the other
        // two requests. Setting stores the index only after the range check, so a refused one
        // changes nothing.
        if (request == VIDIOC_G_AUDIO) audio->index = audioInput_;
        if (audio->index >= audioInputs_.size()) return Fail(EINVAL);
        if (request == VIDIOC_S_AUDIO) audioInput_ = audio->index;
        std::snprintf(reinterpret_cast<char*>(audio->name), sizeof audio->name, "%s",
                      audioInputs_[audio->index] == "tuner" ? "Tuner" : "Line In");
        return 0;
      }
      case VIDIOC_G_TUNER: {
        auto* tuner = static_cast<v4l2_tuner*>(argument);
        if (!hasTuner_ || tuner->index != 0) return Fail(EINVAL);
        std::memset(tuner, 0, sizeof *tuner);
        std::snprintf(reinterpret_cast<char*>(tuner->name), sizeof tuner->name, "Television");
        tuner->type = V4L2_TUNER_ANALOG_TV;
        tuner->capability = V4L2_TUNER_CAP_NORM | V4L2_TUNER_CAP_STEREO;
        tuner->rangelow = kTunerLow;
        tuner->rangehigh = kTunerHigh;
        // Reception is all or nothing: the frequency must equal a station's unit exactly, and one
        // unit beside it gives signal 0 and mono.
        const bool received = std::find(stations_.begin(), stations_.end(), frequency_) != stations_.end();
        tuner->signal = received ? 0xFFFF : 0;
        tuner->rxsubchans = received ? V4L2_TUNER_SUB_STEREO : V4L2_TUNER_SUB_MONO;
        tuner->audmode = V4L2_TUNER_MODE_STEREO;
        return 0;
      }
      case VIDIOC_G_FREQUENCY: {
        auto* f = static_cast<v4l2_frequency*>(argument);
        if (!hasTuner_ || f->tuner != 0) return Fail(EINVAL);
        f->type = V4L2_TUNER_ANALOG_TV;
        f->frequency = frequency_;
        return 0;
      }
      case VIDIOC_S_FREQUENCY: {
        const auto* f = static_cast<const v4l2_frequency*>(argument);
        if (!hasTuner_ || f->tuner != 0 || f->type != V4L2_TUNER_ANALOG_TV) return Fail(EINVAL);
        // As drivers do: clamped into the tuner's range.
        frequency_ = std::clamp(f->frequency, kTunerLow, kTunerHigh);
        return 0;
      }
      case VIDIOC_REQBUFS: {
        // This local hides the request code of the same name within the case. Only mapped memory
        // is supported.
        auto* request = static_cast<v4l2_requestbuffers*>(argument);
        if (request->memory != V4L2_MEMORY_MMAP) return Fail(EINVAL);
        if (streaming_) return Fail(EBUSY);
        // The old memory is freed here, so pointers obtained from Map end with this call. The new
        // buffers are zeroed and take the size of the current format; a count of 0 just releases.
        buffers_.clear();
        queue_.clear();
        request->count = std::min(request->count, kMostBuffers);
        buffers_.assign(request->count, std::vector<uint8_t>(SizeImage()));
        return 0;
      }
      case VIDIOC_QUERYBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= buffers_.size()) return Fail(EINVAL);
        buffer->length = static_cast<uint32_t>(buffers_[buffer->index].size());
        // The offset is a key that Map turns back into the index, not a place in one shared block:
        // buffer 2 gets 33554432.
        buffer->m.offset = buffer->index * kOffsetStep;
        return 0;
      }
      case VIDIOC_QBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->index >= buffers_.size()) return Fail(EINVAL);
        // Queueing is allowed before the stream is on. Buffers come back in the order they were
        // queued.
        queue_.push_back(buffer->index);
        return 0;
      }
      case VIDIOC_DQBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        // A skipped picture's time passes without a buffer.
        while (std::find(skipped_.begin(), skipped_.end(), sequence_) != skipped_.end()) ++sequence_;
        if (!streaming_ || queue_.empty() || std::chrono::steady_clock::now() < Due()) return Fail(EAGAIN);
        // The loss shows when the next picture would have come: with a limit of 3, numbers 0, 1
        // and 2 are delivered and the request for 3 fails. Skipped numbers count towards the
        // limit.
        if (d_.loseAfterFrames > 0 && sequence_ >= static_cast<uint32_t>(d_.loseAfterFrames)) {
          lost_ = true;
          return Fail(ENODEV);
        }
        const uint32_t index = queue_.front();
        queue_.pop_front();
        // The buffer is written only now, under the lock. Between queueing and this call its old
        // contents remain.
        const size_t used = IsJpeg() ? FillJpeg(&buffers_[index]) : Fill(&buffers_[index]);
        buffer->index = index;
        buffer->bytesused = static_cast<uint32_t>(used);
        buffer->sequence = sequence_++;
        buffer->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE;
        return 0;
      }
      case VIDIOC_STREAMON:
        if (buffers_.empty()) return Fail(EINVAL);
        streaming_ = true;
        // Due counts from this moment, so with the number back at 0 the first picture is due at
        // once. The position in the source file is not reset; a restarted stream goes on from
        // where the file stood.
        started_ = std::chrono::steady_clock::now();
        sequence_ = 0;
        return 0;
      case VIDIOC_STREAMOFF:
        streaming_ = false;
        // The buffers and their mappings stay, but they have to be queued again before the next
        // stream can deliver.
        queue_.clear();
        return 0;
      case VIDIOC_QUERYCTRL: {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        // With the flag set the caller asks for the first control after the given id, so id 0
        // finds the first one and EINVAL ends the walk. This works because controls_ is in
        // ascending order of ids.
        const bool next = (query->id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
        const uint32_t id = query->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
        for (const SimControl& c : controls_) {
          if (next ? c.id <= id : c.id != id) continue;
          *query = {};
          query->id = c.id;
          query->type = c.boolean ? V4L2_CTRL_TYPE_BOOLEAN : V4L2_CTRL_TYPE_INTEGER;
          std::snprintf(reinterpret_cast<char*>(query->name), sizeof query->name, "%s", c.name.c_str());
          query->minimum = c.minimum;
          query->maximum = c.maximum;
          query->step = 1;
          query->default_value = c.defaultValue;
          return 0;
        }
        return Fail(EINVAL);
      }
      case VIDIOC_G_CTRL:
      case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        for (SimControl& c : controls_) {
          if (c.id != control->id) continue;
          if (request == VIDIOC_G_CTRL) {
            control->value = c.value;
          } else {
            // A value outside the range is refused and the old one kept, unlike the tuner
            // frequency, which is clamped.
            if (control->value < c.minimum || control->value > c.maximum) return Fail(ERANGE);
            c.value = control->value;
          }
          return 0;
        }
        return Fail(EINVAL);
      }
      default:
        return Fail(ENOTTY);
    }
  }
  void* Map(size_t length, uint32_t offset) override {
    std::lock_guard<std::mutex> guard(lock_);
    const uint32_t index = offset / kOffsetStep;
    // The offset must be exactly one that VIDIOC_QUERYBUF gave, and the length no more than the
    // buffer's. The pointer leads straight to the node's own memory, so pictures reach the caller
    // without a copy.
    if (offset % kOffsetStep != 0 || index >= buffers_.size() || length > buffers_[index].size()) return nullptr;
    return buffers_[index].data();
  }
  // There is nothing to release: the memory belongs to buffers_ and lasts until the next
  // VIDIOC_REQBUFS or the end of the node.
  void Unmap(void*, size_t) override {}
  // Returns 1 when a picture is due, 0 on timeout and -1 with errno when the device is lost. The
  // lock is dropped before sleeping so that other threads can call Ioctl meanwhile; a buffer they
  // queue during the sleep is noticed only at the next call.
  int WaitReady(int timeoutMs) override {
    std::chrono::steady_clock::time_point due;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (lost_) {
        errno = ENODEV;
        return -1;
      }
      if (!streaming_ || queue_.empty()) {
        // With no stream or no queued buffer nothing can become due, so the latest possible time
        // makes the wait run its full timeout.
        due = std::chrono::steady_clock::time_point::max();
      } else {
        due = Due();
      }
    }
    const auto now = std::chrono::steady_clock::now();
    const auto limit = now + std::chrono::milliseconds(timeoutMs);
    if (due > limit) {
      std::this_thread::sleep_until(limit);
      return 0;
    }
    // A time already past returns at once, so a late caller gets its pictures without delay until
    // it has caught up.
    std::this_thread::sleep_until(due);
    return 1;
  }

 private:
  // "name:min:max:value" or "name:bool:value", separated by ";".
  void ReadControls(const std::string& list) {
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      const std::string entry = list.substr(start, end - start);
      start = end + 1;
      std::vector<std::string> parts;
      // Empty pieces are kept, because the number of parts decides the kind of control: three with
      // "bool" in the middle is a switch, four is a number.
      for (size_t from = 0;;) {
        const size_t colon = entry.find(':', from);
        parts.push_back(entry.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
      }
      // The id follows from the controls accepted so far, so a skipped entry uses none up and the
      // ids run upwards without gaps. The first control gets V4L2_CID_BASE whatever its name is.
      SimControl c{V4L2_CID_BASE + static_cast<uint32_t>(controls_.size()), parts[0], false, 0, 1, 0, 0};
      if (parts.size() == 3 && parts[1] == "bool") {
        c.boolean = true;
        c.value = c.defaultValue = std::atoi(parts[2].c_str()) != 0;
      } else if (parts.size() == 4) {
        c.minimum = std::atoi(parts[1].c_str());
        c.maximum = std::atoi(parts[2].c_str());
        c.value = c.defaultValue = std::atoi(parts[3].c_str());
      } else {
        continue;
      }
      controls_.push_back(c);
    }
  }
  int Fail(int error) {
    errno = error;
    return -1;
  }
  // The first entry that covers the size wins when several do. The pointer leads into entries_,
  // which is const and so stays valid for the node's life.
  const SimEntry* Find(uint32_t fourcc, uint32_t w, uint32_t h) const {
    for (const SimEntry& e : entries_)
      if (e.fourcc == fourcc && e.Covers(w, h)) return &e;
    return nullptr;
  }
  // The rate of the current size nearest the one asked for.
  double NearestRate(double asked) const {
    const SimEntry* e = Find(fourcc_, width_, height_);
    if (!e) return asked;
    if (e->rates.empty()) return std::clamp(asked, e->lowRate, e->highRate);
    double best = e->rates.front();
    for (double rate : e->rates)
      if (std::fabs(rate - asked) < std::fabs(best - asked)) best = rate;
    return best;
  }
  uint32_t BytesPerLine() const {
    switch (fourcc_) {
      case V4L2_PIX_FMT_YUV420:
      case V4L2_PIX_FMT_YVU420:
      case V4L2_PIX_FMT_NV12:
      case V4L2_PIX_FMT_GREY:
      case V4L2_PIX_FMT_SBGGR8:
      case V4L2_PIX_FMT_SGBRG8:
      case V4L2_PIX_FMT_SGRBG8:
      case V4L2_PIX_FMT_SRGGB8:
      case V4L2_PIX_FMT_MJPEG:
      case V4L2_PIX_FMT_JPEG: return width_;
      case V4L2_PIX_FMT_BGR24:
      case V4L2_PIX_FMT_RGB24: return width_ * 3;
      case V4L2_PIX_FMT_SBGGR10P:
      case V4L2_PIX_FMT_SGBRG10P:
      case V4L2_PIX_FMT_SGRBG10P:
      // Packed 10-bit formats put four pixels into 5 bytes, with a started group counted whole:
      // 640 pixels take 800 bytes, 642 take 805.
      case V4L2_PIX_FMT_SRGGB10P: return (width_ + 3) / 4 * 5;
      default: return width_ * 2;
    }
  }
  // The 4:2:0 formats add two quarter-size colour planes to the luma, so 640x480 takes 460800
  // bytes; at two bytes a pixel it takes 614400.
  uint32_t SizeImage() const {
    if (fourcc_ == V4L2_PIX_FMT_YUV420 || fourcc_ == V4L2_PIX_FMT_YVU420 || fourcc_ == V4L2_PIX_FMT_NV12)
      return width_ * height_ * 3 / 2;
    // Room for a JPEG picture of that size at any quality.
    if (IsJpeg()) return width_ * height_ * 2 + 4096;
    return BytesPerLine() * height_;
  }
  void FillFormat(v4l2_format* f) const {
    std::memset(&f->fmt.pix, 0, sizeof f->fmt.pix);
    f->fmt.pix.width = width_;
    f->fmt.pix.height = height_;
    f->fmt.pix.pixelformat = fourcc_;
    f->fmt.pix.field = V4L2_FIELD_NONE;
    f->fmt.pix.bytesperline = BytesPerLine();
    f->fmt.pix.sizeimage = SizeImage();
  }
  std::chrono::steady_clock::time_point Due() const {
    // The time is reckoned from the stream's start and not from the last picture, so late calls do
    // not add up to a drift: number 15 at 30 a second is due after 0.5 s. Rates under 1 count as
    // 1, which also rules out dividing by 0.
    const double seconds = sequence_ / std::max(1.0, rate_);
    return started_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(seconds));
  }
  bool IsJpeg() const { return fourcc_ == V4L2_PIX_FMT_MJPEG || fourcc_ == V4L2_PIX_FMT_JPEG; }
  // The next JPEG picture of a file of pictures one after the other (from
  // its start again at its end): from its start marker to its end marker,
  // cut at the buffer's length as a driver cuts an overlong frame.
  size_t FillJpeg(std::vector<uint8_t>* buffer) {
    // The whole file is read and cut up at the first picture, then kept for the node's life. A
    // file without any picture gives 0 bytes used.
    if (jpegs_.empty()) {
      const std::vector<uint8_t> all((std::istreambuf_iterator<char>(in_)), std::istreambuf_iterator<char>());
      for (size_t at = 0; at + 1 < all.size(); ++at) {
        if (all[at] != 0xFF || all[at + 1] != 0xD8) continue;
        size_t end = at + 2;
        while (end + 1 < all.size() && !(all[end] == 0xFF && all[end + 1] == 0xD9)) ++end;
        // The two bytes of the end marker belong to the picture. If the marker is missing, the
        // picture runs to the end of the file.
        end = std::min(all.size(), end + 2);
        jpegs_.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at),
                            all.begin() + static_cast<std::ptrdiff_t>(end));
        // The loop's own step then lands on the first byte after the picture: one ending with byte
        // 101 has end 102, at becomes 101 and the search resumes at 102.
        at = end - 1;
      }
      if (jpegs_.empty()) return 0;
    }
    const std::vector<uint8_t>& picture = jpegs_[nextJpeg_++ % jpegs_.size()];
    const size_t n = std::min(picture.size(), buffer->size());
    std::copy(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(n), buffer->begin());
    return n;
  }
  // The next picture of the file, from its start again at its end.
  size_t Fill(std::vector<uint8_t>* buffer) {
    const std::streamsize size = static_cast<std::streamsize>(buffer->size());
    in_.read(reinterpret_cast<char*>(buffer->data()), size);
    // An incomplete last frame is dropped and the first one read in its place. The stream's error
    // state must be cleared first, or the seek and the second read would fail.
    if (in_.gcount() < size) {
      in_.clear();
      in_.seekg(0);
      in_.read(reinterpret_cast<char*>(buffer->data()), size);
      if (in_.gcount() < size)
        std::fill(buffer->begin() + std::max<std::streamsize>(0, in_.gcount()), buffer->end(), uint8_t{0});
    }
    return buffer->size();
  }

  const SimulatedV4l2Description d_;
  const std::vector<SimEntry> entries_;
  // Guards the members that change after construction; d_ and entries_ are const.
  std::mutex lock_;
  std::ifstream in_;
  uint32_t fourcc_ = 0, width_ = 0, height_ = 0;
  double rate_ = 30;
  v4l2_std_id standards_ = 0, standard_ = 0;
  std::vector<std::string> inputs_, audioInputs_;
  // The chosen input is stored and reported back but has no effect on the pictures, which come
  // from the one source file whichever input is set.
  uint32_t input_ = 0, audioInput_ = 0;
  bool hasTuner_ = false;
  std::vector<uint32_t> stations_;  // in the tuner's units
  std::vector<uint32_t> skipped_;   // the picture numbers that never come
  // ReadControls fills this by position, so the order of the fields must match the initializer
  // there.
  struct SimControl {
    uint32_t id;
    std::string name;
    bool boolean;
    int32_t minimum, maximum, defaultValue, value;
  };
  std::vector<SimControl> controls_;  // in the order of their ids
  uint32_t frequency_ = 0;
  std::vector<std::vector<uint8_t>> jpegs_;  // the file's JPEG pictures, read at the first
  size_t nextJpeg_ = 0;
  std::vector<std::vector<uint8_t>> buffers_;
  std::deque<uint32_t> queue_;
  bool streaming_ = false;
  // Once set it is never cleared; only a newly opened node delivers again.
  bool lost_ = false;
  // The number of the next picture since the stream start, with skipped ones counted; Due derives
  // the time from it.
  uint32_t sequence_ = 0;
  std::chrono::steady_clock::time_point started_{};
};

}  // namespace

// Only the format list is checked here. A source file that cannot be opened does not fail the
// call; it shows later as zeroed pictures, or as empty ones with JPEG.
std::unique_ptr<V4l2Node> OpenSimulatedV4l2Node(const SimulatedV4l2Description& description) {
  std::vector<SimEntry> entries = ParseFormats(description.formats);
  if (entries.empty()) return nullptr;
  return std::make_unique<CSimulatedV4l2Node>(description, std::move(entries));
}
