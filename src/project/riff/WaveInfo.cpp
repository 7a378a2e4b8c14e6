/*
 * Takes a raw info record into a project: a local copy has its texts terminated and its tempos
 * adjusted, is stored whole in the project, and then supplies the key fields. The media file's
 * name supplies one more field. A separate helper duplicates a string into temporary typed memory.
 */
#include "project/riff/WaveInfo.h"

#include <cmath>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "records/Projekt.h"

namespace {

double InfoRecordDouble(const uint8_t* record, int32_t offset) {
  // Building the value byte by byte needs no alignment and reads little-endian data alike on any
  // host.
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(record[offset + i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

void PutInfoRecordDouble(uint8_t* record, int32_t offset, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The text at offset, never reading past its 30 bytes.
size_t InfoRecordTextLength(const uint8_t* record, int32_t offset) {
  return strnlen(reinterpret_cast<const char*>(record + offset), kWaveInfoTextSize);
}

}  // namespace

// Both bounds count as valid, and a NaN fails the comparisons.
bool IsValidInfoRecordTempo(double bpm) { return bpm >= 2.0 && bpm <= 480.0; }

void CopyInfoRecordIntoProject(ProjektInfo* projekt, const uint8_t* source, const char* mediaFileName) {
  if (!projekt || !source) return;
  uint8_t record[kWaveInfoRecordSize];
  // The caller must supply kWaveInfoRecordSize bytes; the changes below touch the copy, not the
  // source.
  std::memcpy(record, source, sizeof(record));
  // A text that fills its 30 bytes is cut to keep it terminated.
  for (int32_t offset : {kWaveInfoText1, kWaveInfoText2, kWaveInfoText3})
    if (InfoRecordTextLength(record, offset) == kWaveInfoTextSize) record[offset + kWaveInfoTextSize - 1] = 0;

  double first = InfoRecordDouble(record, kWaveInfoTempo1);
  double second = InfoRecordDouble(record, kWaveInfoTempo2);
  double third = InfoRecordDouble(record, kWaveInfoTempo3);
  bool thirdValid = IsValidInfoRecordTempo(third);
  // A valid first tempo moves into an unusable second one unless the third already repeats it.
  // Tempos 120, 0, 0 become 120, 120, 0, and 120, 0, 140 also become 120, 120, 0, while 120, 0,
  // 120 stays as it is.
  if (IsValidInfoRecordTempo(first) && !IsValidInfoRecordTempo(second) &&
      (!thirdValid || std::fabs(third - first) >= 0.000001)) {
    PutInfoRecordDouble(record, kWaveInfoTempo2, first);
    std::memcpy(record + kWaveInfoTempoText, record + kWaveInfoText1, kWaveInfoTextSize);
    if (thirdValid && third != first) PutInfoRecordDouble(record, kWaveInfoTempo3, 0.0);
  }
  static_assert(sizeof(projekt->pi_PiRv) == kWaveInfoRecordSize, "the info record keeps its 176 bytes");
  std::memcpy(&projekt->pi_PiRv, record, sizeof(record));

  // A text of any other length leaves both key fields as they were. "D" gives letter 3 and offset
  // 2.
  if (InfoRecordTextLength(record, kWaveInfoText1) == 1) {
    char key = static_cast<char>(record[kWaveInfoText1]);
    projekt->pi_KeyLetter = key - 'A';
    switch (key) {
      case 'A': projekt->pi_KeyOffset = -3; break;
      case 'D': projekt->pi_KeyOffset = 2; break;
      case 'E': projekt->pi_KeyOffset = 4; break;
      case 'F': projekt->pi_KeyOffset = 5; break;
      case 'G': projekt->pi_KeyOffset = 7; break;
      default: projekt->pi_KeyOffset = 0; break;
    }
  }

  if (mediaFileName) {
    // The base name: behind the last separator, before the last dot.
    const char* base = mediaFileName;
    for (const char* p = mediaFileName; *p; ++p)
      if (*p == '/' || *p == '\\') base = p + 1;
    // Searching from `base` keeps a dot in a folder name from being taken for the extension.
    const char* end = std::strrchr(base, '.');
    if (!end) end = base + std::strlen(base);
    // With an empty base name, as in ".wav", there is no last character to look at.
    if (end > base) {
      char last = end[-1];
      if (last >= '0' && last <= '9') {
        // "loop3.wav" gives 2 and "loopb.wav" gives 1; other endings, capitals included, leave the
        // field unchanged.
        projekt->pi_KeyVariant = last - '0' - 1;
      } else if (last >= 'a' && last <= 'g') {
        projekt->pi_KeyVariant = last - 'a';
      }
    }
  }
}

// Returns the bytes needed with the zero, so "abc" gives 4, even when the allocation yields null;
// `*target` tells whether there is a copy. Its former value is overwritten without being released.
int32_t DuplicateString(char** target, const char* text) {
  if (!text || !target) return 0;
  int32_t size = static_cast<int32_t>(std::strlen(text)) + 1;
  char* copy = static_cast<char*>(AllocTypedMemory(size, MEMTYPE_TEMPORARY));
  *target = copy;
  if (copy) std::memcpy(copy, text, static_cast<size_t>(size));
  return size;
}
