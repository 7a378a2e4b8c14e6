/*
 * Reads and writes transition presets as chunk files, and moves the transition they hold onto or
 * off an object. Reading walks the chunks of the form into a TransitionPreset, which becomes a
 * CTransitionInfo that applies itself to the object. Saving goes the other way: the object's
 * transition is read into a CTransitionInfo, its sample counts become milliseconds, and the chunks
 * are written and then committed. The code keeps no state between calls.
 */
#include "videofx/transitions/TransitionPresets.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/insert/FileKinds.h"
#include "project/riff/RiffFile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr FOURCC kHeaderChunk = mmioFOURCC('t', 'r', 'n', 's');
constexpr FOURCC kRecordChunk = mmioFOURCC('t', 'r', 'n', 'i');
constexpr FOURCC kBlockChunk = mmioFOURCC('v', 'f', 'x', ' ');
// The header: version, its size, the frame rate; the rest is zero.
constexpr size_t kRateOffset = 8;

// A missing movie or a rate of zero or less gives the fallback rate, so SamplesToMs can't divide
// by zero.
double RateOf(const ProjektInfo* movie) {
  return movie && movie->pi_Periods > 0 ? movie->pi_Periods : kTransitionRateWithoutMovie;
}

// At 44100 samples a second, 22050 samples give 500 ms.
double SamplesToMs(const ProjektInfo* movie, int32_t samples) { return samples * 1000.0 / RateOf(movie); }

}  // namespace

bool ReadTransitionPresetFile(const char* path, TransitionPreset* preset) {
  if (!path || !preset) return false;
  *preset = TransitionPreset{};
  CRiffReader reader;
  if (reader.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form{};
  if (!reader.EnterForm(FORM_ZYLO, &form)) return false;
  bool header = false, record = false;
  MMCKINFO chunk{};
  while (reader.NextChunk(&form, &chunk)) {
    // The first chunk of each kind counts; a repeated one is skipped.
    if (chunk.ckid == kHeaderChunk && !header) {
      const std::vector<uint8_t> bytes = reader.ReadData(chunk, kTransitionPresetHeaderSize);
      header = true;
      // A short header still counts as a header, and a rate outside 0 to 1000 or not finite is
      // dropped; both keep the default of 25.
      if (bytes.size() >= kRateOffset + 8) {
        CChunkReader fields(bytes.data() + kRateOffset, 8);
        const double rate = fields.GetF64();
        if (std::isfinite(rate) && rate > 0 && rate < 1000) preset->frameRate = rate;
      }
    } else if (chunk.ckid == kRecordChunk && !record) {
      const std::vector<uint8_t> bytes = reader.ReadData(chunk, kStoredTransitionSize);
      record = ReadStoredTransition(bytes.data(), static_cast<int32_t>(bytes.size()), &preset->record);
      if (!record) return false;
    } else if (chunk.ckid == kBlockChunk && preset->block.empty()) {
      // The size stated in the file is checked before it is used to read, so a huge value is never
      // asked of ReadData.
      if (chunk.cksize > kTransitionPresetMaxBlock) return false;
      preset->block = reader.ReadData(chunk, chunk.cksize);
      if (preset->block.size() != chunk.cksize) return false;
    }
    reader.Leave(chunk);
  }
  return header && record;
}

bool LoadTransitionPresetFile(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  if (!movie || !object) return false;
  TransitionPreset preset;
  if (!ReadTransitionPresetFile(path, &preset)) return false;
  // A preset never names another preset: that would be read again and again.
  if (preset.record.path[0] && GetInsertFileType(preset.record.path) == FK_TRANSITION) return false;
  void* block = preset.block.empty() ? nullptr : TransitionBlockFromBytes(preset.block.data(), preset.block.size());
  CTransitionInfo record(&preset.record, block, movie, preset.frameRate);
  // The path was tested above; this tests the kind as well, since a record could carry the preset
  // kind with another path.
  if (record.ti_Kind == TRANS_USER_PRESET) return false;
  return record.ApplyToObject(object, -1, true);
}

bool SaveTransitionPreset(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  if (!movie || !object || !path || !*path) return false;
  CTransitionInfo current;
  if (!current.ReadFromObject(object)) return false;
  CChunkWriter header;
  // Version, size and rate take 16 bytes, and the padding loop adds 100 zeros to reach 116.
  header.PutU32(kTransitionPresetVersion);
  header.PutU32(kTransitionPresetHeaderSize);
  header.PutF64(movie->pi_FrameRate > 0 ? movie->pi_FrameRate : kTransitionPresetDefaultRate);
  while (header.Bytes().size() < kTransitionPresetHeaderSize) header.PutU8(0);
  CChunkWriter record;
  // The order and width of these fields are the file format that ReadStoredTransition takes back,
  // so neither can change alone.
  record.PutI32(current.ti_Kind);
  record.PutU32(0);
  record.PutF64(SamplesToMs(movie, current.ti_OverlapLength));
  record.PutF64(SamplesToMs(movie, current.ti_AlphaStartOffset));
  // Kinds below TRANS_PLUGIN are stored with an empty path, even if the record still holds one.
  record.PutFixedText(current.ti_Kind >= TRANS_PLUGIN ? current.ti_Path : "", kTransitionTextSize);
  record.PutU32(current.ti_DirectionBits);
  record.PutF64(SamplesToMs(movie, current.ti_FadeInLength));
  record.PutF64(SamplesToMs(movie, current.ti_FadeOutLength));
  std::vector<uint8_t> block;
  const bool withBlock = TransitionBlockToBytes(current.ti_EffectRecord, &block) && !block.empty();
  CRiffWriter writer;
  if (!writer.Begin(path, FORM_ZYLO)) return false;
  writer.WriteChunk(kHeaderChunk, header);
  writer.WriteChunk(kRecordChunk, record);
  if (withBlock) writer.WriteChunk(kBlockChunk, block.data(), block.size());
  return writer.Commit();
}
