/*
 * Converts title styles between three forms: the little-endian bytes of a preset archive, a
 * CTitlePreset, and the record, flags and position effects of a title object. Loading runs from
 * LoadTitlePresetFile through the open stream to CTitlePreset::Load, which resets the preset,
 * reads the fields in archive order and corrects them for the version. Store writes the same order
 * back, so a change to one side needs the same change to the other. StoreTitleStyle and
 * ApplyTitleStyle carry a style from and to an object. The file loaders share one preset, so a
 * second load overwrites what the first returned.
 */
#include "titles/ttl/TitlePreset.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/log/Logger.h"
#include "records/PlayListEntry.h"
#include "titles/ttl/TitleRecord.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// The reading side of the archive: little-endian fields; reading past the
// end throws EndOfArchive.
struct EndOfArchive {};
// Keeps at_ <= n_: each read calls Need before it touches the bytes and moves at_ only afterwards.
// It does not own the bytes, so they must outlive the reader.
class Reader {
 public:
  Reader(const void* data, size_t size) : p_(static_cast<const uint8_t*>(data)), n_(size) {}
  uint32_t U32() {
    Need(4);
    uint32_t v = uint32_t{p_[at_]} | uint32_t{p_[at_ + 1]} << 8 | uint32_t{p_[at_ + 2]} << 16 |
                 uint32_t{p_[at_ + 3]} << 24;
    at_ += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() {
    Need(8);
    uint64_t v = 0;
    // Starts at the highest byte, so that byte 0 of the archive ends up in the lowest bits
    // whatever the byte order of the machine.
    for (int b = 7; b >= 0; --b) v = v << 8 | p_[at_ + static_cast<size_t>(b)];
    at_ += 8;
    double d = 0;
    std::memcpy(&d, &v, 8);
    return d;
  }
  uint32_t Byte() {
    Need(1);
    return p_[at_++];
  }
  uint32_t U16() {
    Need(2);
    const uint32_t v = uint32_t{p_[at_]} | uint32_t{p_[at_ + 1]} << 8;
    at_ += 2;
    return v;
  }
  std::string Bytes(size_t count) {
    Need(count);
    std::string s(reinterpret_cast<const char*>(p_ + at_), count);
    at_ += count;
    return s;
  }
  // The class library's string form: a byte below 255, else 0xFF and 16
  // bits below 0xFFFE, else 0xFF, 0xFFFF and 32 bits.
  std::string String() {
    uint32_t length = Byte();
    if (length == 0xFF) {
      length = U16();
      if (length == 0xFFFF) length = U32();
    }
    return Bytes(length);
  }

 private:
  void Need(size_t count) const {
    // Compares with what is left instead of adding to at_, because a huge length from the archive
    // could wrap the sum and pass the test.
    if (count > n_ - at_) throw EndOfArchive{};
  }
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

void PutU32(std::string* out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out->push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

void PutF64(std::string* out, double d) {
  uint64_t v = 0;
  std::memcpy(&v, &d, 8);
  for (int b = 0; b < 8; ++b) out->push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

void PutString(std::string* out, const std::string& s) {
  // Must mirror Reader::String. A length of 254 still fits the single byte, while 300 (0x012C) is
  // written as FF 2C 01.
  if (s.size() < 0xFF) {
    out->push_back(static_cast<char>(s.size()));
  } else if (s.size() < 0xFFFE) {
    out->push_back(static_cast<char>(0xFF));
    out->push_back(static_cast<char>(s.size() & 0xFF));
    out->push_back(static_cast<char>(s.size() >> 8));
  } else {
    out->append("\xFF\xFF\xFF", 3);
    PutU32(out, static_cast<uint32_t>(s.size()));
  }
  out->append(s);
}

}  // namespace

void CTitlePreset::Reset() {
  // The version's digits steer the corrections: ones digit 1 allows a black or white background,
  // and tens digit 2 keeps the effect offsets as given. With 21 neither FixBackground nor
  // OldEffectVersion forces a value on this default style.
  m_nVersion = 21;
  m_nMotion = 0;
  m_dPosX = m_dPosY = 0.5;
  m_crBackground = 0;
  m_bShadow = m_crShadow = 0;
  m_nShadowX = m_nShadowY = 0;
  m_bOutline = m_crOutline = m_bOutlineSolid = 0;
  m_nOutlineWidth = 0;
  m_b3D = m_cr3D = 0;
  m_n3DX = m_n3DY = 0;
  m_strName.clear();
  m_strFilePath.clear();
  m_text.clear();
  m_bHighQuality = 0;
}

// The copy constructor and the assignment both come through here, so a new field must be added to
// this list as well as to Reset; otherwise a copy-constructed preset silently keeps the field's
// default.
void CTitlePreset::Copy(const CTitlePreset& o) {
  m_nVersion = o.m_nVersion;
  m_nMotion = o.m_nMotion;
  m_dPosX = o.m_dPosX;
  m_dPosY = o.m_dPosY;
  m_crBackground = o.m_crBackground;
  m_bShadow = o.m_bShadow;
  m_crShadow = o.m_crShadow;
  m_nShadowX = o.m_nShadowX;
  m_nShadowY = o.m_nShadowY;
  m_bOutline = o.m_bOutline;
  m_crOutline = o.m_crOutline;
  m_bOutlineSolid = o.m_bOutlineSolid;
  m_nOutlineWidth = o.m_nOutlineWidth;
  m_b3D = o.m_b3D;
  m_cr3D = o.m_cr3D;
  m_n3DX = o.m_n3DX;
  m_n3DY = o.m_n3DY;
  m_strName = o.m_strName;
  m_strFilePath = o.m_strFilePath;
  m_text = o.m_text;
  m_bHighQuality = o.m_bHighQuality;
}

void CTitlePreset::SetText(const char* text, uint32_t length) {
  m_text.clear();
  if (!text || !*text) return;
  // A given length is taken as it is, so the text needs no terminator then; only length 0 relies
  // on one.
  m_text.assign(text, length ? length : std::strlen(text));
}

void CTitlePreset::FixBackground() {
  // Ones digit 0 makes every background white. With digit 1 black and white stay and any other
  // colour turns white: version 21 with 0x0000FF gives 0xFFFFFF.
  const uint32_t digit = m_nVersion % 10;
  if (digit == 0)
    m_crBackground = kWhite;
  else if (m_crBackground != 0 && m_crBackground != kWhite)
    m_crBackground = kWhite;
}

// Clears bit 3 and everything above bit 7, for example 0x10F becomes 0x07. The result fits the
// 8-bit scroll flags that ApplyTitleStyle writes.
void CTitlePreset::SetMotion(uint32_t motion) { m_nMotion = motion & 0xF7; }
void CTitlePreset::SetBackground(COLORREF colour) {
  m_crBackground = colour;
  FixBackground();
}
// Versions below 10 have no effect block in the archive, so the flag could not be stored and stays
// 0.
void CTitlePreset::SetHighQuality(uint32_t on) { m_bHighQuality = m_nVersion < 10 ? 0 : on; }
void CTitlePreset::SetShadow(uint32_t on) {
  m_bShadow = on;
  // Versions 10 to 19 have fixed sizes: shadow 10, outline 2, 3D depth 5. The switch and the size
  // setters both enforce them, so the order of the calls does not matter.
  if (OldEffectVersion()) m_nShadowX = m_nShadowY = 10;
}
void CTitlePreset::SetShadowOffsetX(int32_t x) { m_nShadowX = OldEffectVersion() ? 10 : x; }
void CTitlePreset::SetShadowOffsetY(int32_t y) { m_nShadowY = OldEffectVersion() ? 10 : y; }
void CTitlePreset::SetOutline(uint32_t on) {
  m_bOutline = on;
  if (OldEffectVersion()) m_nOutlineWidth = 2;
}
void CTitlePreset::SetOutlineWidth(int32_t width) { m_nOutlineWidth = OldEffectVersion() ? 2 : width; }
void CTitlePreset::Set3D(uint32_t on) {
  m_b3D = on;
  if (OldEffectVersion()) m_n3DX = m_n3DY = 5;
}
void CTitlePreset::Set3DOffsetX(int32_t x) { m_n3DX = OldEffectVersion() ? 5 : x; }
void CTitlePreset::Set3DOffsetY(int32_t y) { m_n3DY = OldEffectVersion() ? 5 : y; }

// Reads in three stages, each with its own answer to an early end. Without the fixed fields the
// result is false and m_strFilePath stays empty; an end in the effect block or the name keeps what
// was read so far and returns true; an end in the text drops only the text.
bool CTitlePreset::Load(const void* data, size_t size, const std::string& path) {
  // Everything an older archive does not hold starts from the defaults, not
  // from the archive read before into the same preset.
  Reset();
  Reader in(data, size);
  try {
    m_nVersion = in.U32();
    m_nMotion = in.U32();
    m_dPosX = in.F64();
    m_dPosY = in.F64();
    m_crBackground = in.U32();
  } catch (const EndOfArchive&) {
    TraceLog("CArchiveException wurde abgefangen!\n");
    return false;
  }
  // Leaves 0, 1, 10, 11, 20 and 21 as possible versions. Anything else, such as 22 or 130, counts
  // as 0, which means a white background and no effect block to read.
  if (m_nVersion % 10 > 1 || (m_nVersion / 10) % 10 > 2 || m_nVersion >= 100) m_nVersion = 0;
  m_nMotion &= 0xF7;
  // Has to follow the version check, since the correction depends on the version's last digit.
  FixBackground();
  try {
    // An archive below version 10 goes straight from the background to the name; the effect fields
    // then keep the values from Reset.
    if (m_nVersion >= 10) {
      m_bShadow = in.U32();
      m_crShadow = in.U32();
      m_nShadowX = in.I32();
      m_nShadowY = in.I32();
      // The stored offsets are read first even though they are replaced here, because the reader
      // has to move past them to reach the outline.
      if (OldEffectVersion()) m_nShadowX = m_nShadowY = 10;
      m_bOutline = in.U32();
      m_crOutline = in.U32();
      m_bOutlineSolid = in.U32();
      m_nOutlineWidth = in.I32();
      if (OldEffectVersion()) m_nOutlineWidth = 2;
      m_b3D = in.U32();
      m_cr3D = in.U32();
      m_n3DX = in.I32();
      m_n3DY = in.I32();
      m_bHighQuality = in.U32();
      if (OldEffectVersion()) m_n3DX = m_n3DY = 5;
    }
    m_strName = in.String();
  } catch (const EndOfArchive&) {
    TraceLog("CArchiveException wurde abgefangen!\n");
    m_nVersion = std::min<uint32_t>(m_nVersion, 21);
    m_strFilePath = path;
    return true;
  }
  try {
    const uint32_t length = in.U32();
    // Bytes checks the length against the remaining data before it builds the string, so an
    // oversized length ends in the handler below and not in a large allocation.
    if (length) m_text = in.Bytes(length);
  } catch (const EndOfArchive&) {
    TraceLog("CArchiveException wurde abgefangen!\n");
    m_text.clear();
  }
  m_nVersion = std::min<uint32_t>(m_nVersion, 21);
  m_strFilePath = path;
  return true;
}

std::string CTitlePreset::Store() const {
  std::string out;
  PutU32(&out, m_nVersion);
  PutU32(&out, m_nMotion);
  PutF64(&out, m_dPosX);
  PutF64(&out, m_dPosY);
  PutU32(&out, m_crBackground);
  // The same condition as in Load. The block is 13 fields of 4 bytes; a default preset of version
  // 21 with no name and text takes 28 + 52 + 1 + 4 = 85 bytes. The file path is not part of the
  // archive.
  if (m_nVersion >= 10) {
    for (uint32_t v : {m_bShadow, m_crShadow, static_cast<uint32_t>(m_nShadowX), static_cast<uint32_t>(m_nShadowY),
                       m_bOutline, m_crOutline, m_bOutlineSolid, static_cast<uint32_t>(m_nOutlineWidth), m_b3D, m_cr3D,
                       static_cast<uint32_t>(m_n3DX), static_cast<uint32_t>(m_n3DY), m_bHighQuality})
      PutU32(&out, v);
  }
  PutString(&out, m_strName);
  PutU32(&out, static_cast<uint32_t>(m_text.size()));
  out += m_text;
  return out;
}

// The reference stays valid, but its content changes with the next load; a caller that needs the
// style for longer has to copy the preset.
CTitlePreset& LoadTitlePresetFromFile(std::ifstream& file, const std::string& path) {
  // One preset for every call, kept until the program ends.
  static CTitlePreset* shared = new CTitlePreset;
  if (!file.is_open() || !file) throw TitlePresetFileError{TitlePresetFileError::InvalidFile};
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  shared->Load(bytes.data(), bytes.size(), path);
  return *shared;
}

CTitlePreset& LoadTitlePresetFile(const char* path) {
  if (!path || !*path) throw TitlePresetFileError{TitlePresetFileError::InvalidFile};
  // Binary mode hands over the archive's bytes without any translation of line ends.
  std::ifstream file(path, std::ios::binary);
  // Checked here so that a file that does not open is reported as FileNotFound; the stream version
  // would throw InvalidFile for it.
  if (!file) throw TitlePresetFileError{TitlePresetFileError::FileNotFound};
  return LoadTitlePresetFromFile(file, path);
}

int StoreTitleStyle(const PlayListEntry* object, CTitlePreset* preset) {
  const TitleObjectRecord* r = GetTitleRecord(object);
  if (!r || !preset) return 0;
  // Filled apart and copied at the end, so the target loses its old name and file path and becomes
  // version 21, whatever it held before.
  CTitlePreset fresh;
  // The flag fields take the masked bit itself, not 1, so they may only be tested for zero or
  // nonzero.
  fresh.m_bHighQuality = r->tr_Flags & kTitleHighResolution;
  fresh.m_b3D = r->tr_Flags & kTitle3D;
  fresh.m_cr3D = r->tr_3DColor;
  fresh.m_n3DY = r->tr_3DOffsetY;
  fresh.m_n3DX = r->tr_3DOffsetX;
  fresh.m_bOutline = r->tr_Flags & kTitleOutline;
  fresh.m_crOutline = r->tr_OutlineColor;
  fresh.m_nOutlineWidth = r->tr_OutlineWidth;
  fresh.m_bOutlineSolid = static_cast<uint32_t>(r->tr_OutlineSolid);
  fresh.m_bShadow = r->tr_Flags & kTitleShadow;
  fresh.m_crShadow = r->tr_ShadowColor;
  fresh.m_nShadowX = r->tr_ShadowOffsetX;
  fresh.m_nShadowY = r->tr_ShadowOffsetY;
  fresh.m_crBackground = (object->ple_VideoMixFlags & kTitleWhiteBackground) ? kWhite : 0;
  fresh.SetMotion(object->ple_TitleScrollFlags);
  fresh.m_dPosX = GetTitlePosX(object);
  fresh.m_dPosY = GetTitlePosY(object);
  // The record's text block has no terminator, which is why its length goes along.
  fresh.SetText(r->tr_Text, r->tr_TextLength);
  preset->Copy(fresh);
  return 1;
}

int ApplyTitleStyle(PlayListEntry* object, const CTitlePreset& p, bool replaceText, bool highResolution) {
  TitleObjectRecord* r = GetTitleRecord(object);
  // A null object ends here too, since GetTitleRecord gives null for it.
  if (!r) return 0;
  r->tr_3DColor = p.m_cr3D;
  r->tr_3DOffsetX = p.m_n3DX;
  r->tr_3DOffsetY = p.m_n3DY;
  r->tr_OutlineColor = p.m_crOutline;
  r->tr_OutlineSolid = static_cast<int32_t>(p.m_bOutlineSolid);
  r->tr_OutlineWidth = p.m_nOutlineWidth;
  r->tr_ShadowColor = p.m_crShadow;
  r->tr_ShadowOffsetX = p.m_nShadowX;
  r->tr_ShadowOffsetY = p.m_nShadowY;
  auto flag = [&](uint32_t bit, bool on) { r->tr_Flags = on ? r->tr_Flags | bit : r->tr_Flags & ~bit; };
  flag(kTitle3D, p.m_b3D != 0);
  flag(kTitleOutline, p.m_bOutline != 0);
  flag(kTitleShadow, p.m_bShadow != 0);
  flag(kTitleHighResolution, highResolution);
  object->ple_TitleScrollFlags = static_cast<uint8_t>(p.m_nMotion);
  SetTitlePosX(object, static_cast<float>(p.m_dPosX));
  SetTitlePosY(object, static_cast<float>(p.m_dPosY));
  // Sets one background bit and clears the other, so that the change never leaves both on. A
  // colour that is neither white nor 0 leaves the flags alone.
  if (p.m_crBackground == kWhite && !(object->ple_VideoMixFlags & kTitleWhiteBackground)) {
    object->ple_VideoMixFlags = (object->ple_VideoMixFlags & ~kTitleBlackBackground) | kTitleWhiteBackground;
  } else if (p.m_crBackground == 0 && !(object->ple_VideoMixFlags & kTitleBlackBackground)) {
    object->ple_VideoMixFlags = (object->ple_VideoMixFlags & ~kTitleWhiteBackground) | kTitleBlackBackground;
  }
  // An empty preset text is applied as well: SetTitleText then frees the title's text and leaves
  // it without one.
  if (replaceText) SetTitleText(r, p.m_text.data(), p.m_text.size());
  return 1;
}
