#include "formats/jxv/JxvSettings.h"

#include <cstring>

void InitJxvSettingsRecord(JxvSettingsRecord* r) {
  if (!r) return;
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

void PutDouble(BYTE* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  jxv::PutLe64(p, bits);
}

double GetDouble(const BYTE* p) {
  uint64_t bits = jxv::GetLe64(p);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

}  // namespace jxvsettings_detail

using namespace jxvsettings_detail;

void StoreJxvSettingsRecord(const JxvSettingsRecord& r, BYTE out[kJxvSettingsRecordSize]) {
  using namespace jxv;
  std::memset(out, 0, kJxvSettingsRecordSize);
  PutLe32(out + 0, kJxvSettingsRecordSize);
  PutLe32(out + 4, r.js_Version);
  PutLe32(out + 8, static_cast<uint32_t>(r.js_Width));
  PutLe32(out + 12, static_cast<uint32_t>(r.js_Height));
  PutDouble(out + 16, r.js_FrameRate);
  PutDouble(out + 24, r.js_AspectRatio);
  PutLe32(out + 32, static_cast<uint32_t>(r.js_Quality));
  PutLe32(out + 36, r.js_SourceFormat);
  PutLe32(out + 40, static_cast<uint32_t>(r.js_FieldOrder));
  PutLe16(out + 44, r.js_AudioFormatTag);
  PutLe16(out + 46, r.js_AudioChannels);
  PutLe32(out + 48, r.js_AudioSampleRate);
  PutLe32(out + 52, r.js_AudioBytesPerSec);
  PutLe16(out + 56, r.js_AudioBlockAlign);
  PutLe16(out + 58, r.js_AudioBits);
  PutLe32(out + 60, r.js_TimingFlags);
  PutLe64(out + 64, r.js_MaxFileSize);
  std::memcpy(out + 72, r.js_Reserved, sizeof r.js_Reserved);
}

bool LoadJxvSettingsRecord(const BYTE* in, size_t size, JxvSettingsRecord* r) {
  using namespace jxv;
  if (!in || !r || size < kJxvSettingsRecordSize || GetLe32(in) != kJxvSettingsRecordSize) return false;
  r->js_Size = kJxvSettingsRecordSize;
  r->js_Version = GetLe32(in + 4);
  r->js_Width = static_cast<LONG>(GetLe32(in + 8));
  r->js_Height = static_cast<LONG>(GetLe32(in + 12));
  r->js_FrameRate = GetDouble(in + 16);
  r->js_AspectRatio = GetDouble(in + 24);
  r->js_Quality = static_cast<LONG>(GetLe32(in + 32));
  r->js_SourceFormat = GetLe32(in + 36);
  r->js_FieldOrder = static_cast<LONG>(GetLe32(in + 40));
  r->js_AudioFormatTag = GetLe16(in + 44);
  r->js_AudioChannels = GetLe16(in + 46);
  r->js_AudioSampleRate = GetLe32(in + 48);
  r->js_AudioBytesPerSec = GetLe32(in + 52);
  r->js_AudioBlockAlign = GetLe16(in + 56);
  r->js_AudioBits = GetLe16(in + 58);
  r->js_TimingFlags = GetLe32(in + 60);
  r->js_MaxFileSize = GetLe64(in + 64);
  std::memcpy(r->js_Reserved, in + 72, sizeof r->js_Reserved);
  return true;
}
