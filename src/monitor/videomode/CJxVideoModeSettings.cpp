/*
 * Translates the typed settings of a mode kind to text entries in a program-wide table and back,
 * and moves that table from and to the profile. An object reads its values from the table when a
 * kind and usage are set and may write them back when destroyed; the profile itself is touched
 * only by ReadVideoModeSettings and WriteVideoModeSettings. Values missing from the table, such as
 * caps and the subtype, are asked from a short-lived mode object and then kept. All objects share
 * the one table, so the last to save a key wins.
 */
#include "monitor/videomode/CJxVideoModeSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"

namespace {

std::map<std::string, std::string>& Table() { return ProgramSettings.VideoModeSettings; }

// Every usage other than playback counts as capture.
const char* UsageName(LONG usage) { return usage == VIDEOMODE_USAGE_PLAYBACK ? "Playback" : "Capture"; }

// The three key forms decide what is shared: "DDrawBlit_Playback_PropertyFlags" belongs to one
// kind and usage, "Capture_DeinterlaceFlags" to a usage across all kinds, and "DDrawBlit_Caps" to
// a kind across both usages. Changing a form orphans the values already stored in profiles.
std::string Key3(LONG kind, LONG usage, const char* name) {
  return std::string(GetVideoModeSettingsName(kind)) + "_" + UsageName(usage) + "_" + name;
}
std::string KeyUsage(LONG usage, const char* name) { return std::string(UsageName(usage)) + "_" + name; }
std::string KeyKind(LONG kind, const char* name) { return std::string(GetVideoModeSettingsName(kind)) + "_" + name; }

std::string Value(const std::string& key) {
  // Uses find, because the index operator would add an empty entry for each key asked.
  auto found = Table().find(key);
  return found == Table().end() ? std::string() : found->second;
}

DWORD Number(const std::string& key, DWORD fallback) {
  const std::string v = Value(key);
  // The fallback covers a missing or empty value only; text that is not a number gives 0 through
  // atol.
  return v.empty() ? fallback : static_cast<DWORD>(std::atol(v.c_str()));
}

GUID GuidValue(const std::string& key) {
  GUID g = GUID_NULL;
  const std::string v = Value(key);
  if (!v.empty() && JxGuidFromString(v.c_str(), &g) >= 0) return g;
  // Reached also when parsing fails, so a half-written g is never returned.
  return GUID_NULL;
}

std::string NumberText(DWORD v) {
  char text[24];
  // With a 32-bit long, 0xFFFFFFFF is written as -1, and the cast in Number turns -1 back into
  // 0xFFFFFFFF.
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
  return text;
}

// An uninitialised mode object of the kind, to ask for capabilities.
IJxVideoMode* ProbeKind(LONG kind) {
  const VideoModeKindInfo* row = FindVideoModeKind(kind);
  // Null stands for an unknown kind, a kind without a create function or a failed creation.
  // Otherwise the caller owns the mode and must release it.
  if (!row || !row->create) return nullptr;
  IJxVideoMode* mode = nullptr;
  if (row->create(&mode, nullptr, nullptr, nullptr, 1) < 0) return nullptr;
  return mode;
}

}  // namespace

CJxVideoModeSettings::CJxVideoModeSettings(LONG kind, LONG usage) { Set(kind, usage, true); }

CJxVideoModeSettings::~CJxVideoModeSettings() {
  if (m_bLoaded && m_bSave) Save();
}

void CJxVideoModeSettings::Set(LONG kind, LONG usage, bool save) {
  m_nKind = kind;
  m_nUsage = usage;
  m_bSave = save;
  // Load overwrites all values, so changes made for the former kind and usage are lost unless Save
  // was called first.
  Load();
  if (kind != -1) m_bLoaded = true;
}

void CJxVideoModeSettings::Load() {
  // The 129 applies only while the table has no entry; the default table already holds 133 for
  // capture.
  m_dwDeinterlaceFlags = Number(KeyUsage(m_nUsage, "DeinterlaceFlags"), 129);
  m_guidDeinterlaceMode = GuidValue(Key3(m_nKind, m_nUsage, "DeinterlaceMode"));
  m_guidConnectionSubtype = GuidValue(KeyKind(m_nKind, "ConnectionSubtype"));
  m_dwCaps = Number(KeyKind(m_nKind, "Caps"), 0);
  // Keeps the low 20 bits, as SetPropertyFlags does: 0x100001 becomes 1.
  m_dwPropertyFlags = Number(Key3(m_nKind, m_nUsage, "PropertyFlags"), 0) & 0xFFFFF;
}

void CJxVideoModeSettings::Save() {
  // While the caps are unknown (0) or lack this bit, the stored deinterlace values are left
  // untouched.
  if (m_dwCaps & VMCAPS_DEINTERLACE) {
    Table()[Key3(m_nKind, m_nUsage, "DeinterlaceMode")] = JxGuidToString(m_guidDeinterlaceMode);
    Table()[KeyUsage(m_nUsage, "DeinterlaceFlags")] = NumberText(m_dwDeinterlaceFlags);
  }
  // A null subtype means none is known, so an entry already in the table stays.
  if (!IsEqualGUID(m_guidConnectionSubtype, GUID_NULL))
    Table()[KeyKind(m_nKind, "ConnectionSubtype")] = JxGuidToString(m_guidConnectionSubtype);
  Table()[KeyKind(m_nKind, "Caps")] = NumberText(m_dwCaps);
  Table()[Key3(m_nKind, m_nUsage, "PropertyFlags")] = NumberText(m_dwPropertyFlags);
}

GUID CJxVideoModeSettings::GetConnectionSubtype() {
  if (IsEqualGUID(m_guidConnectionSubtype, GUID_NULL)) {
    if (IJxVideoMode* mode = ProbeKind(m_nKind)) {
      VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x1, 0, nullptr, 0};
      // Asked twice: with a null pGuids the first call gives the count, and the second fills a
      // list of that size. On failure the member stays null and the next call asks again.
      if (mode->GetCapabilities(&caps) >= 0 && caps.nCount > 0) {
        std::vector<GUID> list(caps.nCount);
        caps.pGuids = list.data();
        if (mode->GetCapabilities(&caps) >= 0) m_guidConnectionSubtype = list[0];
      }
      mode->Release();
    }
  }
  return m_guidConnectionSubtype;
}

DWORD CJxVideoModeSettings::GetCaps() {
  // Zero means not known yet. A kind that is not available stays at zero and is asked again next
  // time; a row without an available function counts as available.
  if (m_dwCaps == 0) {
    const VideoModeKindInfo* row = FindVideoModeKind(m_nKind);
    if (row && (!row->available || row->available())) {
      if (IJxVideoMode* mode = ProbeKind(m_nKind)) {
        VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x2, 0, nullptr, 0};
        if (mode->GetCapabilities(&caps) >= 0) m_dwCaps = caps.dwCaps;
        mode->Release();
      }
    }
  }
  return m_dwCaps;
}

// A byte order that serves only to keep map keys apart; it need not match the order of the printed
// GUIDs.
bool VideoModeGuidLess::operator()(REFGUID a, REFGUID b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

void CJxVideoModeSettings::ListDeinterlaceModes(DeinterlaceModeNames* names) const {
  if (!names) return;
  IJxVideoMode* mode = ProbeKind(m_nKind);
  if (!mode) return;
  VideoModeCapabilities caps{VIDEOMODE_CAPS_SIZE, 0x4, 0, nullptr, 0};
  if (mode->GetCapabilities(&caps) >= 0 && caps.nCount > 0) {
    std::vector<GUID> list(caps.nCount);
    caps.pGuids = list.data();
    if (mode->GetCapabilities(&caps) >= 0) {
      for (const GUID& guid : list) {
        std::string name;
        char text[1024] = {};
        // An empty name is treated like a failed call: the loaded string is used, and the literal
        // only when that cannot be loaded either. Entries already in the map are kept, or replaced
        // for the same GUID.
        if (mode->GetDeinterlaceModeName(guid, text, sizeof text) >= 0 && text[0])
          name = text;
        else if (!JxLoadString(4808, name))
          name = "Unknown";
        (*names)[guid] = name;
      }
    }
  }
  mode->Release();
}

bool CJxVideoModeSettings::Equals(const CJxVideoModeSettings& o) const {
  return m_nKind == o.m_nKind && m_nUsage == o.m_nUsage && m_dwDeinterlaceFlags == o.m_dwDeinterlaceFlags &&
         IsEqualGUID(m_guidDeinterlaceMode, o.m_guidDeinterlaceMode) &&
         IsEqualGUID(m_guidConnectionSubtype, o.m_guidConnectionSubtype) && m_dwCaps == o.m_dwCaps &&
         m_dwPropertyFlags == o.m_dwPropertyFlags;
}

void ListVideoModeKinds(std::vector<VideoModeKindInfo>* kinds, DWORD usageMask) {
  if (!kinds) return;
  kinds->clear();
  const VideoModeKindInfo* table = GetVideoModeKindTable();
  for (int i = 0; i < VIDEOMODE_KIND_COUNT; ++i) {
    // Saves when it goes out of scope, so caps found here land in the table and the next listing
    // need not make a mode object for that kind.
    CJxVideoModeSettings settings(table[i].kind,
                                  (usageMask & 0x2) ? VIDEOMODE_USAGE_CAPTURE : VIDEOMODE_USAGE_PLAYBACK);
    // Caps of 6 pass for mask 2 and for mask 4; caps of 4 give 0 with mask 2 and are left out.
    if (settings.GetCaps() & usageMask) kinds->push_back(table[i]);
  }
}

const char* GetVideoModeKindName(LONG kind) { return GetVideoModeSettingsName(kind); }

void PutDefaultVideoModeSettings(std::map<std::string, std::string>* table) {
  if (!table) return;
  // Empties the table, so this must run before ReadVideoModeSettings or the values read are lost.
  table->clear();
  (*table)["DDrawBlit_Playback_PropertyFlags"] = "1";
  (*table)["Capture_DeinterlaceFlags"] = "133";
  (*table)["DShowOverlay_Capture_DeinterlaceMode"] = "{7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}";
}

void ReadVideoModeSettings(std::map<std::string, std::string>* table) {
  if (!table) return;
  std::vector<char> section(32766, '\0');
  const DWORD n = GetPrivateProfileSection("VideoOptiMode", section.data(), static_cast<DWORD>(section.size()), "jxstudio.ini");
  // The section arrives as strings laid end to end, each with its own terminator and an empty one
  // last, so the step is the length plus one.
  for (const char* line = section.data(); line < section.data() + n && *line; line += std::strlen(line) + 1) {
    // Splits at the first equals sign; a value may contain more of them. Lines without one are
    // skipped.
    const char* equals = std::strchr(line, '=');
    if (!equals) continue;
    (*table)[std::string(line, equals)] = equals + 1;
  }
}

void WriteVideoModeSettings(const std::map<std::string, std::string>& table) {
  // Skipped empty values and keys gone from the table leave their old lines in the profile.
  for (const auto& [key, value] : table)
    if (!value.empty()) WritePrivateProfileString("VideoOptiMode", key.c_str(), value.c_str(), "jxstudio.ini");
}
