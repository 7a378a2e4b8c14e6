/*
 * Converts a 16-bit PCM wave file to another sample rate with libsamplerate. ReadPcmWave loads the
 * whole source into memory, then ConvertWaveFileRate passes it through the converter in blocks and
 * writes the result as 16-bit samples. The output length is computed beforehand: surplus frames
 * are cut and missing ones filled with silence.
 */
#include "wizards/soundtrack/WaveRate.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "project/riff/RiffFile.h"

namespace {

struct PcmWave {
  int32_t channels = 0;
  int32_t rate = 0;
  std::vector<int16_t> samples;  // interleaved
};

bool ReadPcmWave(const std::string& path, PcmWave* out) {
  CRiffReader reader;
  if (reader.Open(path.c_str()) != MMSYSERR_NOERROR) return false;
  MMCKINFO form{}, ck{};
  if (!reader.EnterForm(FORM_WAVE, &form) || !reader.FindChunk(&form, RiffId("fmt "), &ck)) return false;
  const std::vector<uint8_t> format = reader.ReadData(ck, 16);
  reader.Leave(ck);
  CChunkReader fields(format);
  const uint16_t tag = fields.GetU16();
  out->channels = fields.GetU16();
  out->rate = static_cast<int32_t>(fields.GetU32());
  fields.GetU32();
  fields.GetU16();
  const uint16_t bits = fields.GetU16();
  if (format.size() < 16 || tag != 1 || bits != 16 || out->channels < 1 || out->channels > 2 || out->rate <= 0)
    return false;
  if (!reader.FindChunk(&form, RiffId("data"), &ck)) return false;
  const size_t frameBytes = static_cast<size_t>(out->channels) * 2;
  // The chunk size is rounded down to whole frames: a stereo chunk of 4099 bytes is read as 4096.
  const std::vector<uint8_t> data = reader.ReadData(ck, ck.cksize / frameBytes * frameBytes);
  out->samples.resize(data.size() / 2);
  for (size_t i = 0; i < out->samples.size(); ++i)
    out->samples[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return true;
}

int16_t ToPcm16(float v) {
  const long s = std::lround(v * 32768.0f);
  // Full scale 1.0 becomes 32768, one more than 16 bits hold, and resampling can overshoot
  // further; the clamp prevents a wrap to negative.
  return static_cast<int16_t>(std::clamp<long>(s, -32768, 32767));
}

}  // namespace

bool ConvertWaveFileRate(const std::string& from, const std::string& to, int32_t rate) {
  PcmWave wave;
  if (rate <= 0 || !ReadPcmWave(from, &wave)) return false;
  const int32_t channels = wave.channels;
  const int64_t inFrames = static_cast<int64_t>(wave.samples.size()) / channels;
  // Half the source rate is added to round: 1000 frames from 48000 to 44100 Hz are 918.75, giving
  // 919.
  const int64_t outFrames = (inFrames * rate + wave.rate / 2) / wave.rate;
  const double ratio = static_cast<double>(rate) / wave.rate;
  CRiffWriter writer;
  if (!BeginPcm16Wave(writer, to.c_str(), rate, channels)) return false;
  int error = 0;
  SRC_STATE* state = src_new(SRC_SINC_MEDIUM_QUALITY, channels, &error);
  if (!state) return false;
  constexpr int64_t kBlock = 8192;
  std::vector<float> in(static_cast<size_t>(kBlock * channels));
  std::vector<float> out(static_cast<size_t>((kBlock * ratio + 64) * channels));
  std::vector<int16_t> pcm(out.size());
  int64_t read = 0, written = 0;
  bool ok = true;
  while (ok && written < outFrames) {
    const int64_t n = std::min(kBlock, inFrames - read);
    for (int64_t i = 0; i < n * channels; ++i) in[static_cast<size_t>(i)] = wave.samples[read * channels + i] / 32768.0f;
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = static_cast<long>(n);
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size() / channels);
    data.src_ratio = ratio;
    // Set from the block that reaches the end onwards, also for the empty blocks after it, so that
    // the converter hands out the frames it still holds back.
    data.end_of_input = read + n >= inFrames ? 1 : 0;
    if (src_process(state, &data) != 0) {
      ok = false;
      break;
    }
    // The converter may take fewer frames than offered. Advancing by the number used offers the
    // rest again in the next round.
    read += data.input_frames_used;
    const int64_t got = std::min<int64_t>(data.output_frames_gen, outFrames - written);
    for (int64_t i = 0; i < got * channels; ++i) pcm[static_cast<size_t>(i)] = ToPcm16(out[static_cast<size_t>(i)]);
    ok = writer.Write(pcm.data(), static_cast<size_t>(got * channels) * 2);
    written += got;
    // The converter has given all it holds: the rest of the length is the
    // silence after the last sample.
    if (data.end_of_input && data.output_frames_gen == 0) break;
  }
  src_delete(state);
  if (ok && written < outFrames) {
    std::fill(pcm.begin(), pcm.end(), int16_t{0});
    while (ok && written < outFrames) {
      const int64_t n = std::min<int64_t>(static_cast<int64_t>(pcm.size()) / channels, outFrames - written);
      ok = writer.Write(pcm.data(), static_cast<size_t>(n * channels) * 2);
      written += n;
    }
  }
  // Commit is reached only after the samples were written and End succeeded.
  return ok && writer.End() && writer.Commit();
}
