/*
 * Translates encoder settings into the fixed-size content record and reads the aspect ratio back
 * out of it. FillContentFormat remembers the old aspect, clears the record, then fills either its
 * DVD fields or its generic fields depending on the disc type. The size word must be right before
 * the call, since it decides whether the record is touched at all. Doubtful settings are noted in
 * the log and replaced by a default where one exists.
 */
#include "disc/discmaker/ContentFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace jx::disc {

namespace {

constexpr double kFourThree = 4.0 / 3.0;
constexpr double kSixteenNine = 16.0 / 9.0;

// Joins notes with line breaks; a caller without interest in the reasons passes null.
void Note(std::string* log, const std::string& line) {
  if (!log) return;
  if (!log->empty()) *log += '\n';
  *log += line;
}

}  // namespace

double AspectRatioOfContentFormat(const ContentFormat* record) {
  if (!record || record->cbSize != jx::discmaker::kContentFormatSize) return kFourThree;
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  bool empty = true;
  // Looks at everything after the 4-byte size word. Without this test a cleared record would read
  // as 16:9, because a dvdAspect of 0 means that.
  for (size_t i = 4; i < sizeof(ContentFormat); ++i) empty = empty && bytes[i] == 0;
  if (empty) return kFourThree;
  if (record->generic == 1) return record->genAspect;
  return record->dvdAspect == 0 ? kSixteenNine : kFourThree;
}

bool FillContentFormat(ContentFormat* record, const ContentFormatSource& s, bool keep, std::string* log) {
  constexpr const char* kFailed = "DiskMaker: Filling MPEG content settings failed";
  // Must be read before the record is cleared below, or keep would have nothing to keep. A null
  // record is allowed here and gives 4:3.
  const double before = AspectRatioOfContentFormat(record);
  if (!record) {
    Note(log, std::string(kFailed) + "!");
    return false;
  }
  if (record->cbSize != jx::discmaker::kContentFormatSize) {
    Note(log, "wrong TContentFormat::cbSize");
    Note(log, std::string(kFailed) + "!");
    return false;
  }
  std::memset(record, 0, sizeof *record);
  record->cbSize = jx::discmaker::kContentFormatSize;
  // Disc types 0 and 3 use the DVD fields, all others the generic ones.
  const bool generic = !(s.discType == 0 || s.discType == 3);
  record->generic = generic ? 1 : 0;
  if (!s.vbrRead)
    Note(log, "CDiscMaker::FillContentFormatFromMPEGEncoderSettings: couldn't load PAI_ENC_BITRATE_VBR -> set brt_VBR");
  // An unread setting counts as 0, so it gives type 1 just as a vbr of 0 does.
  const uint32_t bitrateType = (s.vbrRead ? s.vbr : 0) == 0 ? 1 : 0;
  if (!s.codecRead)
    Note(log,
         "CDiscMaker::FillContentFormatFromMPEGEncoderSettings: couldn't load PAI_ENC_AUDIOCODEC -> set AC_UNKNOWN "
         "(none)");
  const uint32_t codec = s.codecRead ? s.codec : 0;
  // Codec 0 gets past this test and is settled later: a DVD record without keep refuses it, a
  // generic one stores it as no audio. On a refusal the record has already been cleared.
  if (codec == 1 || codec > 4) {
    Note(log, "unknown audioformat");
    Note(log, std::string(kFailed) + "!");
    return false;
  }
  if (!generic) {
    record->dvdBitrateType = bitrateType;
    record->dvdAudio96k = s.audioSampleRate == 96000 ? 1 : 0;
    record->dvdReserved28 = 0;
    record->dvdAudioChannels = s.audioChannels;
    if (!keep) {
      const int32_t w = s.width, h = s.height;
      // Both line counts of each class are accepted, so 720x576 and 720x480 are both size 0, while
      // 352x288 and 352x240 are both size 3.
      const bool full = h == 576 || h == 480, half = h == 288 || h == 240;
      if (w == 720 && full) record->dvdFrameSize = 0;
      else if (w == 704 && full) record->dvdFrameSize = 1;
      else if (w == 352 && full) record->dvdFrameSize = 2;
      else if (w == 352 && half) record->dvdFrameSize = 3;
      else {
        char line[160];
        std::snprintf(line, sizeof line,
                      "CDiscMaker::FillContentFormatFromMPEGEncoderSettings: no standard size (%dx%d) -> set fsDvdFull",
                      w, h);
        Note(log, line);
        record->dvdFrameSize = 0;
      }
      // An aspect that is neither 4:3 nor 16:9 is stored as 4:3: 1.85 gives 1.
      record->dvdAspect = std::fabs(s.aspect - kFourThree) <= 0.000001   ? 1
                          : std::fabs(s.aspect - kSixteenNine) <= 0.000001 ? 0
                                                                          : 1;
      switch (codec) {
        case 2: record->dvdAudioFormat = 2; break;
        case 3: record->dvdAudioFormat = 0; break;
        case 4: record->dvdAudioFormat = 3; break;
        default:
          Note(log, std::string(kFailed) + "!");
          return false;
      }
    } else {
      record->dvdFrameSize = 0;
      // The old aspect may come from a generic record, where it was stored as a float. The
      // tolerance absorbs that rounding, which a plain comparison with 16/9 would not.
      record->dvdAspect = std::fabs(before - kSixteenNine) <= 0.000001 ? 0 : 1;
      // With keep, codec 3 gives 0 and every other accepted codec gives 2, including codec 0,
      // which the branch above refuses.
      record->dvdAudioFormat = codec == 3 ? 0 : 2;
      record->genAudioFormat = codec == 3 ? 0 : 2;
    }
    return true;
  }
  record->genEncoderType = s.windowsMedia ? 3 : 1;
  // Any field order other than 0 counts as interlaced.
  record->genInterlaced = s.fieldOrder != 0 ? 1 : 0;
  record->genBitrateType = bitrateType;
  record->genAspect = static_cast<float>(s.aspect);
  record->genFrameRate = static_cast<float>(s.frameRate);
  record->genWidth = static_cast<uint32_t>(s.width);
  record->genHeight = static_cast<uint32_t>(s.height);
  record->genAudioChannels = s.audioChannels;
  record->genAudioSampleRate = s.audioSampleRate;
  record->genAudioBits = s.audioBits;
  switch (codec) {
    case 0:
      record->genAudioFormat = 1;
      // This note does not end the call: the record is still completed and the result is true.
      Note(log, std::string(kFailed) + " (Audio == AC_UNKNOWN -> genAudioFormat = AF_NONE)");
      break;
    case 2: record->genAudioFormat = 2; break;
    case 3: record->genAudioFormat = 0; break;
    case 4: record->genAudioFormat = 3; break;
    default: break;
  }
  return true;
}

}  // namespace jx::disc
