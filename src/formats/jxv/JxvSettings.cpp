/*
 * Fills a JXV settings record with defaults and converts it to and from a fixed little-endian byte
 * layout. Storing and loading go field by field over the same offsets, so struct padding does not
 * matter, and a change on one side needs its match on the other.
 */
#include "formats/jxv/JxvSettings.h"

#include <cstring>

void InitJxvSettingsRecord(JxvSettingsRecord* r) {
  if (!r) return;
  // Fields not set below stay zero; a zero js_AudioFormatTag means the record describes no sound.
  std::memset(r, 0, sizeof *r);
  r->js_Size = kJxvSettingsRecordSize;
  r->js_Version = kJxvSettingsVersion;
  r->js_Width = 720;
  r->js_Height = 576;
  r->js_FrameRate = 25.0;
  r->js_AspectRatio = 4.0 / 3.0;
  r->js_Quality = 85;
  r->js_SourceFormat = JXV_SOURCE_RGB;
}

namespace jxvsettings_detail {

// Copying the bits keeps the exact value and avoids reading a double through an integer pointer.
void JxvPutDouble(BYTE* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  jxv::JxvPutLe64(p, bits);
}

double JxvGetDouble(const BYTE* p) {
  uint64_t bits = jxv::JxvGetLe64(p);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace jxvsettings_detail

using namespace jxvsettings_detail;

void StoreJxvSettingsRecord(const JxvSettingsRecord& r, BYTE out[kJxvSettingsRecordSize]) {
  using namespace jxv;
  std::memset(out, 0, kJxvSettingsRecordSize);
  // The size comes from the constant, not from r.js_Size, because loading rejects a block that
  // starts with another value.
  JxvPutLe32(out + 0, kJxvSettingsRecordSize);
  JxvPutLe32(out + 4, r.js_Version);
  JxvPutLe32(out + 8, static_cast<uint32_t>(r.js_Width));
  JxvPutLe32(out + 12, static_cast<uint32_t>(r.js_Height));
  JxvPutDouble(out + 16, r.js_FrameRate);
  JxvPutDouble(out + 24, r.js_AspectRatio);
  JxvPutLe32(out + 32, static_cast<uint32_t>(r.js_Quality));
  JxvPutLe32(out + 36, r.js_SourceFormat);
  JxvPutLe32(out + 40, static_cast<uint32_t>(r.js_FieldOrder));
  JxvPutLe16(out + 44, r.js_AudioFormatTag);
  JxvPutLe16(out + 46, r.js_AudioChannels);
  JxvPutLe32(out + 48, r.js_AudioSampleRate);
  JxvPutLe32(out + 52, r.js_AudioBytesPerSec);
  JxvPutLe16(out + 56, r.js_AudioBlockAlign);
  JxvPutLe16(out + 58, r.js_AudioBits);
  JxvPutLe32(out + 60, r.js_TimingFlags);
  JxvPutLe64(out + 64, r.js_MaxFileSize);
  // js_MaxFileSize takes bytes 64 to 71, so the reserved bytes start at 72.
  std::memcpy(out + 72, r.js_Reserved, sizeof r.js_Reserved);
}

// The length is tested before the size field is read, and a refused block leaves the record
// untouched. A longer buffer is accepted. Field values are taken as stored, so range checks are up
// to the caller.
bool LoadJxvSettingsRecord(const BYTE* in, size_t size, JxvSettingsRecord* r) {
  using namespace jxv;
  if (!in || !r || size < kJxvSettingsRecordSize || JxvGetLe32(in) != kJxvSettingsRecordSize) return false;
  r->js_Size = kJxvSettingsRecordSize;
  r->js_Version = JxvGetLe32(in + 4);
  r->js_Width = static_cast<LONG>(JxvGetLe32(in + 8));
  r->js_Height = static_cast<LONG>(JxvGetLe32(in + 12));
  r->js_FrameRate = JxvGetDouble(in + 16);
  r->js_AspectRatio = JxvGetDouble(in + 24);
  r->js_Quality = static_cast<LONG>(JxvGetLe32(in + 32));
  r->js_SourceFormat = JxvGetLe32(in + 36);
  r->js_FieldOrder = static_cast<LONG>(JxvGetLe32(in + 40));
  r->js_AudioFormatTag = JxvGetLe16(in + 44);
  r->js_AudioChannels = JxvGetLe16(in + 46);
  r->js_AudioSampleRate = JxvGetLe32(in + 48);
  r->js_AudioBytesPerSec = JxvGetLe32(in + 52);
  r->js_AudioBlockAlign = JxvGetLe16(in + 56);
  r->js_AudioBits = JxvGetLe16(in + 58);
  r->js_TimingFlags = JxvGetLe32(in + 60);
  r->js_MaxFileSize = JxvGetLe64(in + 64);
  std::memcpy(r->js_Reserved, in + 72, sizeof r->js_Reserved);
  return true;
}
