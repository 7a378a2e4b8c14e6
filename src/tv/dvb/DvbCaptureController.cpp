/*
 * Keeps the list of received transponders with their programs, loads and saves it, and builds the
 * channel map's tree from it. Programs are addressed by their position: the channel order, the
 * favourites, the active channel and the channel numbers in the map are indexes into m_Streams, so
 * they hold as long as its order does. The archive file carries the lists, while the active
 * channel and LNB choices go to the program's profile. For a channel search, LoadNetworkList reads
 * transponders from ini files, and NextTransponder and NextLnb step through them into m_Tuning.
 * The last functions fill the lists of the channel pages.
 */
#include "tv/dvb/DvbCaptureController.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "platform/ui/Controls.h"
#include "platform/win/Profile.h"
#include "core/text/ResString.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/ArchiveStream.h"

namespace fs = std::filesystem;

namespace {

// The first string of an archive; LoadSettings refuses a file that starts with another one.
constexpr const char* kMagic = "JXArchive";
// A multi-LNB file names further networks: how many it may lead through.
constexpr int kMaxNetworkHops = 4;

std::string ProgramFolder() { return GetConfigFolder(0); }

std::string ReadIniText(const std::string& file, const char* section, const char* key, const char* fallback) {
  // A value longer than 511 characters is cut to fit the buffer.
  char value[512] = {};
  GetPrivateProfileString(section, key, fallback, value, sizeof value, file.c_str());
  return value;
}

int ReadIniNumber(const std::string& file, const char* section, const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileInt(section, key, fallback, file.c_str()));
}

// Leading decimal digits; 0 for none.
int32_t Digits(const std::string& field) {
  // The sum is 64 bits wide, so it can pass the 32-bit limit and be clamped before it overflows.
  // "27500x" gives 27500, and ten nines give 0x7FFFFFFF.
  int64_t value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int32_t>(value);
}

// Empty fields are kept, so a field's position stays its meaning: "a,,b" gives three fields with
// an empty one in the middle. An empty line gives one empty field.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Looks `c` up in `from` and returns the number at the same position in `to`, which must have at
// least as many items as `from` has characters.
int32_t Mapped(char c, const char* from, const int32_t* to, int32_t otherwise) {
  for (int i = 0; from[i]; ++i)
    if (from[i] == c) return to[i];
  return otherwise;
}

// The format must hold exactly one %d, which takes the network type, so that each type has its own
// key.
std::string VcrKey(const char* format, int type) {
  char key[64];
  std::snprintf(key, sizeof key, format, type);
  return key;
}

// Without a program profile the fallback counts as the stored value, and WriteVcr stores nothing.
int ReadVcr(const char* key, int fallback) {
  CProgramProfile* profile = GetProgramProfile();
  return profile ? profile->ReadIniInt("VCR", key, fallback) : fallback;
}

void WriteVcr(const char* key, int value) {
  if (CProgramProfile* profile = GetProgramProfile()) profile->WriteIniInt("VCR", key, value, nullptr);
}

using tvarchive::ArchiveReader;
using tvarchive::ArchiveWriter;

// On failure the target keeps its old value, which lets a caller preset a default.
bool ReadI32(ArchiveReader& in, int32_t* v) {
  uint32_t u = 0;
  if (!in.U32(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}
bool ReadI16(ArchiveReader& in, int16_t* v) {
  uint16_t u = 0;
  if (!in.U16(&u)) return false;
  *v = static_cast<int16_t>(u);
  return true;
}

// Reads 21 values of 32 bits, one of 16 and 10 more of 32, in exactly the order WriteTuning writes
// them. The && chain stops at the first failure and leaves the remaining fields at their defaults.
// A field added to one function must be added to the other at the same place.
bool ReadTuning(ArchiveReader& in, DVB_TUNING* t) {
  int32_t west = 0;
  bool ok = ReadI32(in, &t->nNetworkType) && ReadI32(in, &t->lFrequency) && ReadI32(in, &t->nInnerFec) &&
            ReadI32(in, &t->nInnerFecRate) && ReadI32(in, &t->nModulation) && ReadI32(in, &t->nOuterFec) &&
            ReadI32(in, &t->nOuterFecRate) && ReadI32(in, &t->lSymbolRate) && ReadI32(in, &t->lAzimuth) &&
            ReadI32(in, &t->lElevation) && ReadI32(in, &t->lOrbitalPosition) && ReadI32(in, &t->nPolarisation) &&
            ReadI32(in, &west);
  // Whatever nonzero number the file holds becomes 1.
  t->bWestPosition = west != 0 ? 1 : 0;
  ok = ok && ReadI32(in, &t->nBandwidth) && ReadI32(in, &t->nGuard) && ReadI32(in, &t->nHAlpha) &&
       ReadI32(in, &t->nMode) && ReadI32(in, &t->nSpectralInversion) && ReadI32(in, &t->lLowOscillator) &&
       ReadI32(in, &t->lHighOscillator) && ReadI32(in, &t->lLnbSwitch) && ReadI16(in, &t->wReserved) &&
       ReadI32(in, &t->nReserved1) && ReadI32(in, &t->nReserved2) && ReadI32(in, &t->nReserved3) &&
       ReadI32(in, &t->nVideoPid) && ReadI32(in, &t->nAudioPid) && ReadI32(in, &t->lLnbRange) &&
       ReadI32(in, &t->nOnid) && ReadI32(in, &t->nTsid) && ReadI32(in, &t->nSid) && ReadI32(in, &t->nReserved4);
  return ok;
}

// The counterpart of ReadTuning. wReserved is written between the two loops because it takes 16
// bits instead of 32.
void WriteTuning(ArchiveWriter& out, const DVB_TUNING& t) {
  for (int32_t v : {t.nNetworkType, t.lFrequency, t.nInnerFec, t.nInnerFecRate, t.nModulation, t.nOuterFec,
                    t.nOuterFecRate, t.lSymbolRate, t.lAzimuth, t.lElevation, t.lOrbitalPosition, t.nPolarisation,
                    static_cast<int32_t>(t.bWestPosition), t.nBandwidth, t.nGuard, t.nHAlpha, t.nMode,
                    t.nSpectralInversion, t.lLowOscillator, t.lHighOscillator, t.lLnbSwitch})
    out.U32(static_cast<uint32_t>(v));
  out.U16(static_cast<uint16_t>(t.wReserved));
  for (int32_t v : {t.nReserved1, t.nReserved2, t.nReserved3, t.nVideoPid, t.nAudioPid, t.lLnbRange, t.nOnid, t.nTsid,
                    t.nSid, t.nReserved4})
    out.U32(static_cast<uint32_t>(v));
}

}  // namespace

CDVBCaptureController::CDVBCaptureController() = default;

// One video stream is enough to make a program TV; without one it is treated as radio.
bool CDVBCaptureController::IsTvProgram(const DVB_PROGRAM& p) {
  for (const DVB_SERVICE& s : p.Streams)
    if (IsVideoStream(s)) return true;
  return false;
}

// The order, the favourites and the active pair are indexes into m_Streams, so they have to go
// together with it.
void CDVBCaptureController::ClearStreams() {
  m_Streams.clear();
  m_ChannelOrder.clear();
  m_Favourites.clear();
  m_nActiveTransponder = m_nActiveProgram = -1;
}

// Turns a pair of indexes into a program. The pointer belongs to m_Streams and is good until the
// list is cleared. On a negative or too large index the result is false and *out is left alone.
bool CDVBCaptureController::GetProgram(DVB_PROGRAM** out, int transponder, int program) const {
  if (!out || transponder < 0 || static_cast<size_t>(transponder) >= m_Streams.size()) return false;
  const auto& programs = m_Streams[static_cast<size_t>(transponder)]->Programs;
  if (program < 0 || static_cast<size_t>(program) >= programs.size()) return false;
  *out = programs[static_cast<size_t>(program)].get();
  return true;
}

// Goes through the channel order first, so `index` is a position there and not a transponder. An
// order item that points to no program gives false.
bool CDVBCaptureController::GetOrderProgram(DVB_PROGRAM** out, int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_ChannelOrder.size()) return false;
  const DVB_SIMPLE_LIST& item = m_ChannelOrder[static_cast<size_t>(index)];
  return GetProgram(out, item.nTransponder, item.nProgram);
}

// An index that leads to no program counts as no streams, so callers need no check of their own.
int CDVBCaptureController::GetAudioStreamCount(int index) const {
  DVB_PROGRAM* program = nullptr;
  if (!GetOrderProgram(&program, index) || !program) return 0;
  return static_cast<int>(std::count_if(program->Streams.begin(), program->Streams.end(), IsAudioStream));
}

int CDVBCaptureController::GetVideoStreamCount(int index) const {
  DVB_PROGRAM* program = nullptr;
  if (!GetOrderProgram(&program, index) || !program) return 0;
  return static_cast<int>(std::count_if(program->Streams.begin(), program->Streams.end(), IsVideoStream));
}

// Returns the program's stored mode as it is, where nonzero means scrambled; an unknown program
// gives 0.
int CDVBCaptureController::IsScrambled(int index) const {
  DVB_PROGRAM* program = nullptr;
  return GetOrderProgram(&program, index) && program ? program->nFreeCaMode : 0;
}

bool CDVBCaptureController::GetFavouriteProgram(DVB_PROGRAM** out, int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_Favourites.size()) return false;
  const DVB_SIMPLE_LIST& item = m_Favourites[static_cast<size_t>(index)];
  return GetProgram(out, item.nTransponder, item.nProgram);
}

int CDVBCaptureController::GetProgramCount() const {
  int count = 0;
  for (const auto& s : m_Streams) count += static_cast<int>(s->Programs.size());
  return count;
}

void CDVBCaptureController::GetTuning(DVB_TUNING* out) const {
  if (out) *out = m_Tuning;
}

// With `toAll` the values go to the stored transponders and m_Tuning stays unchanged; without it
// the reverse holds. Frequency, symbol rate and polarisation are not copied, since they tell one
// transponder from another.
void CDVBCaptureController::SetTuning(const DVB_TUNING& tuning, bool toAll) {
  if (!toAll) {
    m_Tuning = tuning;
    return;
  }
  for (auto& s : m_Streams) {
    s->nNetworkType = tuning.nNetworkType;
    s->nInnerFec = tuning.nInnerFec;
    s->nModulation = tuning.nModulation;
    s->nOuterFec = tuning.nOuterFec;
    s->nSpectralInversion = tuning.nSpectralInversion;
    s->lLowOscillator = tuning.lLowOscillator;
    s->lHighOscillator = tuning.lHighOscillator;
    s->lLnbSwitch = tuning.lLnbSwitch;
  }
}

// Sets the LNB values on the stored transponders with the same lLnbRange as `tuning`, and makes
// `tuning` the current one. Transponders on other inputs keep their oscillators and switch
// setting. Returns how many were changed.
int CDVBCaptureController::SetLnbOfInput(const DVB_TUNING& tuning) {
  m_Tuning = tuning;
  int changed = 0;
  for (auto& s : m_Streams) {
    if (s->lLnbRange != tuning.lLnbRange) continue;
    s->nSpectralInversion = tuning.nSpectralInversion;
    s->lLowOscillator = tuning.lLowOscillator;
    s->lHighOscillator = tuning.lHighOscillator;
    s->lLnbSwitch = tuning.lLnbSwitch;
    ++changed;
  }
  return changed;
}

// Sorts in place by comparing each item with those after it. The order is provider, then TV before
// radio, then service name, with upper and lower case equal. Returns the number of items, or 0
// when sorting is switched off.
int CDVBCaptureController::SortChannelOrder() {
  if (!m_bSortOnBuild) return 0;
  if (m_ChannelOrder.size() < 2) return static_cast<int>(m_ChannelOrder.size());
  for (size_t i = 0; i < m_ChannelOrder.size(); ++i) {
    for (size_t j = i + 1; j < m_ChannelOrder.size(); ++j) {
      DVB_PROGRAM *a = nullptr, *b = nullptr;
      // An item that points to no program cannot be compared and is not swapped.
      if (!GetProgram(&a, m_ChannelOrder[i].nTransponder, m_ChannelOrder[i].nProgram) ||
          !GetProgram(&b, m_ChannelOrder[j].nTransponder, m_ChannelOrder[j].nProgram))
        continue;
      const int provider = strcasecmp(b->strProviderName.c_str(), a->strProviderName.c_str());
      const bool aTv = IsTvProgram(*a), bTv = IsTvProgram(*b);
      // For one provider, a TV program passes a radio program whatever their names are. Names
      // decide between two of the same kind: radio "Alpha" stays behind TV "Zeta", but TV "Beta"
      // goes before TV "Zeta".
      const bool swap = provider < 0 || (provider == 0 && !aTv && bTv) ||
                        (provider == 0 && strcasecmp(b->strServiceName.c_str(), a->strServiceName.c_str()) < 0 &&
                         !(aTv && !bTv));
      if (swap) std::swap(m_ChannelOrder[i], m_ChannelOrder[j]);
    }
  }
  return static_cast<int>(m_ChannelOrder.size());
}

// ---- the channel list file ----

void CDVBCaptureController::LoadSettings() {
  // The old lists go before the file is opened, so a missing or foreign file leaves them empty.
  ClearStreams();
  // A satellite receiver without an archive starts from a supplied list. A failed copy needs no
  // handling here, because the open below then fails and the list stays empty.
  if (m_eNetType == kDvbNetworkSatellite && !m_szArchive.empty() && !fs::exists(m_szArchive)) {
    std::error_code ignored;
    fs::copy_file(ProgramFolder() + "Bitmaps/Default/SatFiles/DVBS_Def_Astra.dat", m_szArchive, ignored);
  }
  FILE* file = m_szArchive.empty() ? nullptr : fopen(m_szArchive.c_str(), "rb");
  if (!file) return;
  ArchiveReader in(file);
  std::string magic;
  uint16_t version = 0;
  if (!in.String(&magic) || magic != kMagic || !in.U16(&version)) {
    fclose(file);
    return;
  }
  const int type = m_eNetType;
  if (version > 257) m_nDvbtModulation = ReadVcr("DVBT_C_Modulation", 21);
  bool ok = true;
  // Files before version 257 carry the active pair themselves, program first. From 257 on it comes
  // from the profile, under keys that hold the network type.
  if (version < 257) {
    ok = ReadI32(in, &m_nActiveProgram) && ReadI32(in, &m_nActiveTransponder);
  } else {
    m_nActiveProgram = ReadVcr(VcrKey("LastActiveChannel_%dPi", type).c_str(), -1);
    m_nActiveTransponder = ReadVcr(VcrKey("LastActiveChannel_%dTi", type).c_str(), -1);
    m_nLnb2 = ReadVcr("DVB_UseLNB2", m_nLnb2);
    m_nLnb3 = ReadVcr("DVB_UseLNB3", m_nLnb3);
    m_nLnb4 = ReadVcr("DVB_UseLNB4", m_nLnb4);
  }
  // Every count comes from the file: reading ends at the first error, and
  // nothing is allocated ahead of what was read.
  int32_t transponders = 0;
  ok = ok && ReadI32(in, &transponders);
  for (int32_t t = 0; ok && t < transponders; ++t) {
    auto stream = std::make_unique<DVB_STREAM_INFO>();
    int32_t programs = 0;
    // A transponder is its tuning values, the count of its programs and then the programs. A
    // failed read makes `ok` false, which ends the loops around it too.
    ok = ReadTuning(in, stream.get()) && ReadI32(in, &programs);
    for (int32_t p = 0; ok && p < programs; ++p) {
      auto program = std::make_unique<DVB_PROGRAM>();
      int32_t flags = 0, streams = 0;
      int16_t audio = 0, video = 0;
      ok = ReadI32(in, &program->nFreeCaMode) && ReadI32(in, &program->nEitPresentFollowing) &&
           ReadI32(in, &program->nEitSchedule) && ReadI32(in, &flags) && in.String(&program->strProviderName) &&
           in.String(&program->strServiceName) && ReadI16(in, &audio) && ReadI16(in, &video) &&
           ReadI32(in, &program->nPmtPid) && ReadI32(in, &program->nProgramNumber) && ReadI32(in, &streams);
      // A program whose fixed part is incomplete is dropped, while the ones before it are kept.
      if (!ok) break;
      program->dwFlags = static_cast<uint32_t>(flags);
      // Files before version 258 get the EPG request added to each favourite, matching
      // ToggleFavourite, which sets both flags together.
      if (version < 258 && (program->dwFlags & kProgramFavourite)) program->dwFlags |= kProgramEpgRequested;
      program->wAudioPid = static_cast<uint16_t>(audio);
      program->wVideoPid = static_cast<uint16_t>(video);
      for (int32_t e = 0; ok && e < streams; ++e) {
        DVB_SERVICE s;
        ok = ReadI32(in, &s.nKind) && ReadI32(in, &s.nStreamType) && ReadI32(in, &s.nPcrPid) &&
             ReadI32(in, &s.nPid) && ReadI32(in, &s.nProgramNumber);
        // The component tag is in the file from version 259 on; in older files the service keeps
        // its default.
        if (ok && version > 258) ok = in.U8(&s.bComponentTag);
        if (ok) program->Streams.push_back(s);
      }
      stream->Programs.push_back(std::move(program));
    }
    // Also reached after a failed read, so the programs read up to that point are kept with their
    // transponder.
    m_Streams.push_back(std::move(stream));
  }
  for (std::vector<DVB_SIMPLE_LIST>* list : {&m_ChannelOrder, &m_Favourites}) {
    int32_t items = 0;
    ok = ok && ReadI32(in, &items);
    for (int32_t i = 0; ok && i < items; ++i) {
      DVB_SIMPLE_LIST item;
      ok = ReadI32(in, &item.nProgram) && ReadI32(in, &item.nTransponder);
      DVB_PROGRAM* program = nullptr;
      // Items that point to no loaded program are left out. After a file that was cut short, both
      // lists thus refer to existing programs.
      if (ok && GetProgram(&program, item.nTransponder, item.nProgram)) list->push_back(item);
    }
  }
  fclose(file);
  // The pair can come from the profile and need not fit this file. If it leads to no program, both
  // halves return to -1, which means no active channel.
  if (m_nActiveProgram != -1 && m_nActiveTransponder != -1) {
    DVB_PROGRAM* program = nullptr;
    if (!GetProgram(&program, m_nActiveTransponder, m_nActiveProgram)) m_nActiveProgram = m_nActiveTransponder = -1;
  }
}

// Writes what LoadSettings reads, in the same order. Opening with "wb" empties the old file at
// once. If the file cannot be opened, the profile values are not written either.
void CDVBCaptureController::SaveSettings() {
  FILE* file = m_szArchive.empty() ? nullptr : fopen(m_szArchive.c_str(), "wb");
  if (!file) return;
  ArchiveWriter out(file);
  out.String(kMagic);
  // The version tells LoadSettings which fields to expect. The code below writes the component tag
  // for every stream, so the number must be above 258 for the file to be read back correctly.
  out.U16(m_wArchiveVersion);
  const int type = m_eNetType;
  // These values go to the profile and not into the archive, where LoadSettings looks for them
  // with newer versions.
  WriteVcr("DVBT_C_Modulation", m_nDvbtModulation);
  WriteVcr(VcrKey("LastActiveChannel_%dPi", type).c_str(), m_nActiveProgram);
  WriteVcr(VcrKey("LastActiveChannel_%dTi", type).c_str(), m_nActiveTransponder);
  WriteVcr("DVB_UseLNB2", m_nLnb2);
  WriteVcr("DVB_UseLNB3", m_nLnb3);
  WriteVcr("DVB_UseLNB4", m_nLnb4);
  // Each list is preceded by its count, since the reader has no other mark for its end.
  out.U32(static_cast<uint32_t>(m_Streams.size()));
  for (const auto& stream : m_Streams) {
    WriteTuning(out, *stream);
    out.U32(static_cast<uint32_t>(stream->Programs.size()));
    for (const auto& p : stream->Programs) {
      out.U32(static_cast<uint32_t>(p->nFreeCaMode));
      out.U32(static_cast<uint32_t>(p->nEitPresentFollowing));
      out.U32(static_cast<uint32_t>(p->nEitSchedule));
      out.U32(p->dwFlags);
      out.String(p->strProviderName);
      out.String(p->strServiceName);
      out.U16(p->wAudioPid);
      out.U16(p->wVideoPid);
      out.U32(static_cast<uint32_t>(p->nPmtPid));
      out.U32(static_cast<uint32_t>(p->nProgramNumber));
      out.U32(static_cast<uint32_t>(p->Streams.size()));
      for (const DVB_SERVICE& s : p->Streams) {
        // The five numbers must stay in the order in which LoadSettings reads them.
        for (int32_t v : {s.nKind, s.nStreamType, s.nPcrPid, s.nPid, s.nProgramNumber}) out.U32(static_cast<uint32_t>(v));
        out.U8(s.bComponentTag);
      }
    }
  }
  // The channel order comes before the favourites, and in each item the program comes before the
  // transponder.
  for (const std::vector<DVB_SIMPLE_LIST>* list : {&m_ChannelOrder, &m_Favourites}) {
    out.U32(static_cast<uint32_t>(list->size()));
    for (const DVB_SIMPLE_LIST& item : *list) {
      out.U32(static_cast<uint32_t>(item.nProgram));
      out.U32(static_cast<uint32_t>(item.nTransponder));
    }
  }
  fclose(file);
}

// ---- networks and transponders ----

std::string CDVBCaptureController::NetworkFile() const {
  // The list of networks, or for cable the transponders themselves, depending on the network type.
  const std::string base = ProgramFolder() + "Bitmaps/Default/";
  switch (m_eNetType) {
    case kDvbNetworkCable: return base + "DVB_C.ini";
    case kDvbNetworkSatellite: return base + "DVB_S.ini";
    case kDvbNetworkTerrestrial: return base + "DVB_T.ini";
    // An unknown type has no file; LoadNetworkList stops on the empty name.
    default: return std::string();
  }
}

// Reads the names of the satellite or terrestrial networks; for cable, which has one list, the
// result is empty. A name's position is the index LoadNetworkList takes, so a network without a
// name gets a placeholder instead of being skipped.
std::vector<std::string> CDVBCaptureController::ReadNetworkNames() {
  std::vector<std::string> names;
  if (m_eNetType != kDvbNetworkSatellite && m_eNetType != kDvbNetworkTerrestrial) return names;
  const std::string file = NetworkFile();
  const int count = ReadIniNumber(file, "Base", "Count", 0);
  // The limit keeps a wrong count in the file from making an endless list.
  for (int i = 0; i < count && i < 4096; ++i) {
    const std::string section = "NETWORK_" + std::to_string(i);
    names.push_back(ReadIniText(file, section.c_str(), "NetworkName", "-- ??? --"));
  }
  m_nNetwork = 0;
  return names;
}

// Reads the transponders of network `index`. A file without a transponder list may instead name
// networks for its LNB inputs; then the loop goes on with the first input's network. Files that
// lead to each other in a circle end after kMaxNetworkHops rounds with an empty list.
void CDVBCaptureController::LoadNetworkList(int index) {
  for (int hop = 0; hop < kMaxNetworkHops; ++hop) {
    m_Transponders.clear();
    // -1 means that no search position is set: NextTransponder refuses to step until the index is
    // 0 or more.
    m_nTransponderIndex = -1;
    m_nNetwork = index;
    std::string file = NetworkFile();
    if (file.empty()) return;
    if (m_eNetType == kDvbNetworkSatellite || m_eNetType == kDvbNetworkTerrestrial) {
      const std::string section = "NETWORK_" + std::to_string(index);
      // A network may have a file of its own in the folder of its type. Without one, the
      // transponders are looked for in the common file.
      const std::string own = ReadIniText(file, section.c_str(), "File", "");
      if (!own.empty())
        file = ProgramFolder() + "Bitmaps/Default/" +
               (m_eNetType == kDvbNetworkSatellite ? "SatFiles/" : "TerFiles/") + own;
    }
    const int lines = ReadIniNumber(file, "DVB", "0", 0);
    if (lines > 0) {
      // Declared outside the loop on purpose: a field that is empty or absent on a line keeps the
      // value of the line before. After "11778,V,27500", the line "11797,H" still has the symbol
      // rate 27500.
      TRANSPONDER_INFO info;
      for (int i = 1; i <= lines && i <= 65535; ++i) {
        const std::string line = ReadIniText(file, "DVB", std::to_string(i).c_str(), "");
        const std::vector<std::string> f = SplitFields(line);
        // Tells whether field n exists and has text. Reading f[n][0] below relies on it.
        auto given = [&f](size_t n) { return n < f.size() && !f[n].empty(); };
        if (given(0)) info.lFrequency = Digits(f[0]);
        if (m_eNetType == kDvbNetworkCable) {
          static const int32_t inversion[] = {2, 3};
          // These numbers stand at the same positions as the characters in the calls below: '3' in
          // the fourth field becomes 7, and a character not listed becomes -1.
          static const int32_t modulation[] = {1, 2, 3, 7, 11};
          static const int32_t fifth[] = {1, 2, 3, 4};
          if (given(1)) info.lSymbolRate = Digits(f[1]);
          if (given(2)) info.nInversion = Mapped(f[2][0], "01", inversion, -1);
          if (given(3)) info.nModulation = Mapped(f[3][0], "01234", modulation, -1);
          if (given(4)) info.nBandwidth = Mapped(f[4][0], "0123", fifth, -1);
        } else if (m_eNetType == kDvbNetworkSatellite) {
          static const int32_t polarisation[] = {1, 2, 3, 4};
          if (given(1)) info.nPolarisation = Mapped(f[1][0], "HVLR", polarisation, -1);
          if (given(2)) info.lSymbolRate = Digits(f[2]);
          // Two characters are needed for the comparison. "34" is at position 2 and gives 3; an
          // unknown rate leaves the value of the line before.
          if (given(3) && f[3].size() >= 2) {
            static const char* rates[] = {"12", "23", "34", "35", "45", "56", "51", "78"};
            for (int r = 0; r < 8; ++r)
              if (f[3].compare(0, 2, rates[r]) == 0) info.nFecRate = r + 1;
          }
        } else if (given(1)) {
          // Terrestrial lines have a frequency and one digit: '7' gives 2, '8' gives 3, and
          // anything else 4.
          info.nBandwidth = f[1][0] == '7' ? 2 : f[1][0] == '8' ? 3 : 4;
        }
        m_Transponders.push_back(info);
      }
      return;
    }
    // A multi-LNB file: the networks on the DiSEqC inputs.
    m_nLnb2 = m_nLnb3 = m_nLnb4 = -1;
    int first = -1;
    const int inputs = ReadIniNumber(file, "LNB", "0", 0);
    for (int k = 1; k <= inputs && k <= 64; ++k) {
      const int network = ReadIniNumber(file, "LNB", std::to_string(k).c_str(), -1);
      // An input without a network is passed over, and its member stays at -1.
      if (network == -1) continue;
      if (k == 1) first = network;
      if (k == 2) m_nLnb2 = network;
      if (k == 3) m_nLnb3 = network;
      if (k == 4) m_nLnb4 = network;
    }
    ReadIniText(file, "SPECIAL", "TYPE", "");  // read, not used
    // Without a network on input 1 there is nothing to continue with, and the transponder list
    // stays empty.
    if (first == -1) return;
    index = first;  // and on: the first input's network, a bounded number of times
  }
}

// Copies the next transponder of the list into m_Tuning and moves on. Returns 1 while there was
// one, and 0 at the end of the list or when no position is set. Fields the network type does not
// use keep their former values.
int CDVBCaptureController::NextTransponder() {
  const int i = m_nTransponderIndex;
  if (i < 0 || static_cast<size_t>(i) >= m_Transponders.size()) {
    TraceLog("FAILURE TransponderIndex = %d FrequencyUp\n", i);
    return 0;
  }
  const TRANSPONDER_INFO& t = m_Transponders[static_cast<size_t>(i)];
  // Satellite lists hold the frequency in a unit 1000 times larger than m_Tuning does: 11778
  // becomes 11778000.
  m_Tuning.lFrequency = m_eNetType == kDvbNetworkSatellite ? t.lFrequency * 1000 : t.lFrequency;
  if (m_eNetType == kDvbNetworkSatellite) {
    m_Tuning.lSymbolRate = t.lSymbolRate;
    m_Tuning.nPolarisation = t.nPolarisation;
    m_Tuning.nInnerFecRate = t.nFecRate;
  } else if (m_eNetType == kDvbNetworkTerrestrial) {
    m_Tuning.nBandwidth = t.nBandwidth;
    // Terrestrial lists have no modulation, so the value from the profile is used.
    m_Tuning.nModulation = m_nDvbtModulation;
  } else if (m_eNetType == kDvbNetworkCable) {
    m_Tuning.lSymbolRate = t.lSymbolRate;
    m_Tuning.nSpectralInversion = t.nInversion;
    m_Tuning.nModulation = t.nModulation;
    m_Tuning.nBandwidth = t.nBandwidth;
  }
  m_nTransponderIndex = i + 1;
  return 1;
}

// Moves the search to the next LNB input and loads its network. The input number goes up even when
// no further network is found, so after a false result lLnbRange has still changed.
bool CDVBCaptureController::NextLnb() {
  const int n = m_Tuning.lLnbRange++;
  int network = -1;
  // The first step, from input 0, takes the network of LNB 2, or of the next LNB that has one. A
  // negative number means no network.
  if (n == 0) network = m_nLnb2 >= 0 ? m_nLnb2 : m_nLnb3 >= 0 ? m_nLnb3 : m_nLnb4;
  if (n == 1) network = m_nLnb3 >= 0 ? m_nLnb3 : m_nLnb4;
  if (n == 2) network = m_nLnb4;
  // From input 3 on no line above sets a network, which ends the stepping here.
  if (network < 0) return false;
  // Loading sets the transponder index to -1, so a start position has to be set before the next
  // NextTransponder.
  LoadNetworkList(network);
  return true;
}

// ---- the device's part of the channel map ----

namespace {

// Appends `child` to the end of `parent`'s children (a chain bounded by the
// map's size, which a loaded file could have made circular).
void AppendChild(CHANNEL_LIST_ENTRY* parent, CHANNEL_LIST_ENTRY* child, size_t bound) {
  child->pParent = parent;
  if (!parent->pFirstChild) {
    parent->pFirstChild = child;
    return;
  }
  CHANNEL_LIST_ENTRY* last = parent->pFirstChild;
  for (size_t n = 0; last->pNext && n < bound; ++n) last = last->pNext;
  last->pNext = child;
  child->pPrev = last;
}

// The device's bouquet of a provider: an equal one the map holds, or a new
// one (`made`), which the caller links.
CHANNEL_LIST_ENTRY* OfferBouquet(CChannelMap& map, CHANNEL_LIST_ENTRY* device, const std::string& provider,
                                 bool* made) {
  CHANNEL_LIST_ENTRY* b = CChannelMap::NewEntry();
  b->nType = ENTRY_KIND_BOUQUET;
  std::snprintf(b->szName, sizeof b->szName, "%s", provider.c_str());
  // AddEntry returns the entry the map holds: the new one, or an equal one from before. In the
  // second case the new entry is still ours and has to be deleted.
  CHANNEL_LIST_ENTRY* bouquet = map.AddEntry(b, device, 0);
  *made = bouquet == b;
  if (*made) TraceLog("Add Bouquet: %s\n", b->szName);
  else delete b;
  return bouquet;
}

// Adds `entry` behind `last` without walking the chain, so `last` must be its final entry: what
// followed it would be lost. With `last` null the entry becomes the parent's first child, provided
// the parent has none yet.
void LinkAfter(CHANNEL_LIST_ENTRY* last, CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY* parent) {
  entry->pParent = parent;
  if (last) {
    last->pNext = entry;
    entry->pPrev = last;
  }
  if (!parent->pFirstChild) parent->pFirstChild = entry;
}

}  // namespace

// A channel number holds the transponder index in its upper 16 bits and the program index in the
// lower ones: 0x00020005 is program 5 of transponder 2. The mask after the shift removes the sign
// bits of a negative number. The result is null if there is no such program.
DVB_PROGRAM* CDVBCaptureController::ProgramOfChannel(int32_t channel) const {
  DVB_PROGRAM* program = nullptr;
  return GetProgram(&program, (channel >> 16) & 0xFFFF, channel & 0xFFFF) ? program : nullptr;
}

// Makes an entry that is not linked to the map yet. The caller offers it with AddEntry and deletes
// it if the map returns another one.
CHANNEL_LIST_ENTRY* CDVBCaptureController::MakeChannel(const DVB_PROGRAM& program, int32_t channel,
                                                       uint32_t flags) const {
  CHANNEL_LIST_ENTRY* c = CChannelMap::NewEntry();
  c->nType = ENTRY_KIND_CHANNEL;
  std::snprintf(c->szName, sizeof c->szName, "%s", program.strServiceName.c_str());
  c->nChannel = channel;
  // Starts as radio; the flag is taken off again below when the program has video.
  c->dwFlags = flags | ENTRY_RADIO;
  if (program.dwFlags & kProgramEpgRequested) c->dwFlags |= ENTRY_EPG;
  if (IsTvProgram(program)) c->dwFlags &= ~ENTRY_RADIO;
  return c;
}

// Rebuilds the device's part of the map: the favourites folder first, then a bouquet for each
// provider with its channels. `inOrder` takes the channels from the stored order, otherwise they
// follow the transponders. Returns 0 in every case, also when there is no map or device.
HRESULT CDVBCaptureController::BuildChannelTree(bool sort, bool inOrder) {
  if (!m_pChannelMap) return 0;
  CChannelMap& map = *m_pChannelMap;
  // The device's old channels go first, since their numbers may refer to an earlier list.
  map.ClearDeviceChannels(m_pTunerInterface);
  CHANNEL_LIST_ENTRY* d = map.FindDeviceByTuner(m_pTunerInterface);
  if (!d) return 0;
  CHANNEL_LIST_ENTRY* last = nullptr;
  // An upper limit for the length of a sibling chain: the present entries, one for each favourite,
  // a bouquet and a channel for each program, and a small reserve.
  const size_t bound = map.Entries().size() + m_Favourites.size() + 2 * static_cast<size_t>(GetProgramCount()) + 2;

  if (!m_Favourites.empty()) {
    CHANNEL_LIST_ENTRY* f = CChannelMap::NewEntry();
    f->nType = ENTRY_KIND_FAVOURITES;
    f->dwFlags = ENTRY_FAVOURITE;
    std::snprintf(f->szName, sizeof f->szName, "%s", GetResStringOrDefault(135, "Favorite"));
    CHANNEL_LIST_ENTRY* folder = map.AddEntry(f, d, 0);
    if (folder == f) {
      TraceLog("Add Bouquet: %s\n", f->szName);
      LinkAfter(last, f, d);
      last = f;  // the bouquets follow it in the device's chain
    } else {
      delete f;
    }
    for (const DVB_SIMPLE_LIST& item : m_Favourites) {
      DVB_PROGRAM* program = nullptr;
      if (!GetProgram(&program, item.nTransponder, item.nProgram)) continue;
      // The reverse of ProgramOfChannel: transponder 2 and program 5 give 0x00020005.
      const int32_t channel = (item.nTransponder & 0xFFFF) << 16 | (item.nProgram & 0xFFFF);
      CHANNEL_LIST_ENTRY* c = MakeChannel(*program, channel, ENTRY_FAVOURITE);
      CHANNEL_LIST_ENTRY* added = map.AddEntry(c, d, 0);
      // The map may refuse a favourite it already holds; then the new entry is deleted and nothing
      // is linked.
      if (added == c) {
        TraceLog("\t%s(Favorit) 0x%X\n", c->szName, static_cast<unsigned>(channel));
        AppendChild(folder, c, bound);
      } else {
        delete c;
      }
    }
  }

  std::vector<DVB_SIMPLE_LIST> items;
  // An empty stored order counts as none, so the channels still appear in the order of the
  // transponders.
  if (inOrder && !m_ChannelOrder.empty()) {
    items = m_ChannelOrder;
  } else {
    for (size_t t = 0; t < m_Streams.size(); ++t)
      for (size_t p = 0; p < m_Streams[t]->Programs.size(); ++p)
        items.push_back({static_cast<int32_t>(t), static_cast<int32_t>(p)});
  }
  for (const DVB_SIMPLE_LIST& item : items) {
    DVB_PROGRAM* program = nullptr;
    if (!GetProgram(&program, item.nTransponder, item.nProgram)) continue;
    bool made = false;
    CHANNEL_LIST_ENTRY* bouquet = OfferBouquet(map, d, program->strProviderName, &made);
    if (made) {
      // New bouquets go behind the favourites folder or the bouquet before. A bouquet the map
      // already holds is linked and must not be linked twice.
      LinkAfter(last, bouquet, d);
      last = bouquet;
    }
    const int32_t channel = (item.nTransponder & 0xFFFF) << 16 | (item.nProgram & 0xFFFF);
    CHANNEL_LIST_ENTRY* c = MakeChannel(*program, channel, 0);
    CHANNEL_LIST_ENTRY* added = map.AddEntry(c, d, 0);
    if (added == c) {
      TraceLog("\t%s(%s) 0x%X\n", c->szName, bouquet->szName, static_cast<unsigned>(channel));
      AppendChild(bouquet, c, bound);
    } else {
      TraceLog("\t! %s(%s) 0x%X\n", c->szName, bouquet->szName, static_cast<unsigned>(channel));
      delete c;
    }
  }
  // Sorting needs both the caller's wish and the setting; without them the channels stay as they
  // were added.
  if (sort && m_bSortOnBuild) map.SortSiblings(d->pFirstChild, 3);
  return 0;
}

// A program counts when it is unscrambled and has at least one stream of kind 2, the kind
// FillAudioTrackList lists as audio. Video is not needed, so radio passes.
bool CDVBCaptureController::IsReceivable(const DVB_PROGRAM& p) {
  if (p.nFreeCaMode != 0) return false;
  for (const DVB_SERVICE& s : p.Streams)
    if (s.nKind == 2) return true;
  return false;
}

// Adds one transponder's receivable programs to the existing tree, without clearing it as
// BuildChannelTree does. Running it again for the same transponder does no harm where the map
// finds an equal entry, since the new one is then deleted.
HRESULT CDVBCaptureController::AddChannelsOfTransponder(int transponder) {
  if (!m_pChannelMap) return E_FAIL;
  CChannelMap& map = *m_pChannelMap;
  CHANNEL_LIST_ENTRY* d = map.FindDeviceByTuner(m_pTunerInterface);
  if (!d) return E_FAIL;
  if (transponder < 0 || static_cast<size_t>(transponder) >= m_Streams.size()) return E_FAIL;
  const size_t bound = map.Entries().size() + 2 * static_cast<size_t>(GetProgramCount()) + 2;
  const DVB_STREAM_INFO& t = *m_Streams[static_cast<size_t>(transponder)];
  for (size_t p = 0; p < t.Programs.size(); ++p) {
    const DVB_PROGRAM* program = t.Programs[p].get();
    if (!program) return E_FAIL;
    if (!IsReceivable(*program)) continue;
    bool made = false;
    CHANNEL_LIST_ENTRY* bouquet = OfferBouquet(map, d, program->strProviderName, &made);
    // The end of the device's chain is not known here, so AppendChild walks to it.
    if (made) AppendChild(d, bouquet, bound);
    // `p` counts the skipped programs too, because the number must be the program's position in
    // m_Streams.
    const int32_t channel = (transponder & 0xFFFF) << 16 | (static_cast<int32_t>(p) & 0xFFFF);
    CHANNEL_LIST_ENTRY* c = MakeChannel(*program, channel, 0);
    CHANNEL_LIST_ENTRY* added = map.AddEntry(c, d, 0);
    if (added == c) AppendChild(bouquet, c, bound);
    else delete c;
  }
  return S_OK;
}

// Switches the EPG request of a program, and of the current channel if no entry is given. Returns
// the flag's bit when it is now set, and 0 when it is cleared or there is no such program.
int CDVBCaptureController::ToggleEpgRequest(CHANNEL_LIST_ENTRY* entry) {
  if (!m_pChannelMap) return 0;
  if (!entry) entry = m_pChannelMap->RefreshCurrentChannel();
  if (!entry) return 0;
  DVB_PROGRAM* program = ProgramOfChannel(entry->nChannel);
  if (!program) return 0;
  program->dwFlags ^= kProgramEpgRequested;
  m_pChannelMap->ResetChannelCursor();
  // One program can stand in the map twice, in its bouquet and among the favourites. Both entries
  // have the same channel number and are switched together.
  while (CHANNEL_LIST_ENTRY* c = m_pChannelMap->GetNextChannel(0))
    if (c->nChannel == entry->nChannel) c->dwFlags ^= ENTRY_EPG;
  return static_cast<int>(program->dwFlags & kProgramEpgRequested);
}

int CDVBCaptureController::GetServiceIdOfEntry(const CHANNEL_LIST_ENTRY* entry) const {
  if (!entry) return 0;
  const DVB_PROGRAM* program = ProgramOfChannel(entry->nChannel);
  // An entry that leads to no stored program answers with its nLogo instead.
  return program ? program->nProgramNumber : entry->nLogo;
}

CHANNEL_LIST_ENTRY* CDVBCaptureController::FindChannelByServiceId(int serviceId) {
  if (!m_pChannelMap) return nullptr;
  // The position of the walk is kept in the map, so it has to be set back first; otherwise
  // channels before it would be missed. A match leaves the position where it was found.
  m_pChannelMap->ResetChannelCursor();
  while (CHANNEL_LIST_ENTRY* c = m_pChannelMap->GetNextChannel(0)) {
    const DVB_PROGRAM* program = ProgramOfChannel(c->nChannel);
    if (program && program->nProgramNumber == serviceId) return c;
  }
  return nullptr;
}

// Switches a program between favourite and not, in the stored list as well as in the map's tree.
// Returns 1 when it became a favourite, and 0 when it was removed or there was nothing to switch.
int CDVBCaptureController::ToggleFavourite(CHANNEL_LIST_ENTRY* entry) {
  if (!m_pChannelMap) return 0;
  CChannelMap& map = *m_pChannelMap;
  if (!entry) entry = map.RefreshCurrentChannel();
  if (!entry) return 0;
  DVB_PROGRAM* program = ProgramOfChannel(entry->nChannel);
  if (!program) return 0;
  const int32_t transponder = (entry->nChannel >> 16) & 0xFFFF, index = entry->nChannel & 0xFFFF;
  CHANNEL_LIST_ENTRY* d = map.GetDeviceOfEntry(entry);
  CHANNEL_LIST_ENTRY* folder = nullptr;
  if (d) {
    // The count ends the search if the chain of a loaded map runs in a circle.
    size_t n = 0;
    for (CHANNEL_LIST_ENTRY* c = d->pFirstChild; c && !folder && n <= map.Entries().size(); c = c->pNext, ++n)
      if (c->nType == ENTRY_KIND_FAVOURITES && (c->dwFlags & ENTRY_FAVOURITE)) folder = c;
  }
  if (program->dwFlags & kProgramFavourite) {
    m_Favourites.erase(std::remove_if(m_Favourites.begin(), m_Favourites.end(),
                                      [&](const DVB_SIMPLE_LIST& f) {
                                        return f.nTransponder == transponder && f.nProgram == index;
                                      }),
                       m_Favourites.end());
    // The EPG request goes with the favourite, even if it was set by itself before.
    program->dwFlags &= ~(kProgramFavourite | kProgramEpgRequested);
    // Its copy in the favourites folder goes while the channel list window is
    // open; without the window it stays until the tree is built again.
    CHANNEL_LIST_ENTRY* copy = nullptr;
    size_t n = 0;
    for (CHANNEL_LIST_ENTRY* c = folder ? folder->pFirstChild : nullptr; c && !copy && n <= map.Entries().size();
         c = c->pNext, ++n)
      if (c->nChannel == entry->nChannel) copy = c;
    // The copy can be `entry` itself, when the user chose it in the favourites folder. `entry` is
    // therefore not used after this.
    if (copy) map.DeleteEntry(copy);
    return 0;
  }
  m_Favourites.push_back({transponder, index});
  program->dwFlags |= kProgramFavourite | kProgramEpgRequested;
  // Without a device entry there is no tree to change; the favourite is stored all the same and
  // appears when the tree is built.
  if (!d) return 1;
  if (!folder) {
    folder = CChannelMap::NewEntry();
    folder->nType = ENTRY_KIND_FAVOURITES;
    folder->dwFlags = ENTRY_FAVOURITE;
    std::snprintf(folder->szName, sizeof folder->szName, "%s", GetResStringOrDefault(135, "Favorite"));
    map.AddEntry(folder, d, 0);
    TraceLog("Add Bouquet: %s\n", folder->szName);
    // The new folder is put in front of the device's children, where BuildChannelTree places it
    // too. The old first child must be linked back before pFirstChild changes.
    folder->pParent = d;
    folder->pNext = d->pFirstChild;
    if (d->pFirstChild) d->pFirstChild->pPrev = folder;
    d->pFirstChild = folder;
  }
  CHANNEL_LIST_ENTRY* c = MakeChannel(*program, entry->nChannel, ENTRY_FAVOURITE);
  c->nLogo = entry->nLogo;
  // The program's EPG request was set above, so the entry in the bouquet has to show it too.
  entry->dwFlags |= ENTRY_EPG;
  CHANNEL_LIST_ENTRY* added = map.AddEntry(c, d, 0);
  if (added == c) {
    c->nLogo = entry->nLogo;
    TraceLog("\t%s(Favorit) 0x%X\n", c->szName, static_cast<unsigned>(entry->nChannel));
    AppendChild(folder, c, map.Entries().size());
  } else {
    delete c;
  }
  return 1;
}

// ---- the channel pages' lists ----

DVB_PROGRAM* CDVBCaptureController::CurrentProgram() const {
  // With no active channel both indexes are -1, which GetProgram refuses, so the result is null.
  DVB_PROGRAM* program = nullptr;
  return GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) ? program : nullptr;
}

// Replaces the archive by one of the four supplied lists and loads it. The present list and its
// favourites are lost unless they were saved elsewhere. False means that the index, the archive's
// name, the supplied file or the copy failed.
bool CDVBCaptureController::LoadDefaultSatelliteList(int index) {
  if (!IsValidSatelliteDefault(index) || m_szArchive.empty()) return false;
  static const char* const kLists[4] = {"DVBS_Def_Astra.dat", "DVBS_Def_Hotbird.dat", "DVBS_Def_Astra_Hotbird.dat",
                                        "DVBS_Def_Hotbird_Astra.dat"};
  const std::string source = ProgramFolder() + "Bitmaps/Default/SatFiles/" + kLists[index];
  if (!fs::exists(source)) return false;
  std::error_code failed;
  // An error here is overwritten by the result of the copy, which replaces an existing file
  // anyway.
  fs::remove(m_szArchive, failed);
  fs::copy_file(source, m_szArchive, fs::copy_options::overwrite_existing, failed);
  if (failed) return false;
  LoadSettings();
  return true;
}

// Lists the audio streams of the active program, with the PID as each line's data, and selects
// one. Without an active program the box stays empty.
void CDVBCaptureController::FillAudioTrackList(HWND combo) {
  if (!combo) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  DVB_PROGRAM* program = CurrentProgram();
  if (!program) return;
  const bool preferDolby = (ReadProgramIniInt("VCR", "VidRecFlags", 0) & 0x800) != 0;
  LRESULT own = -1, firstDolby = -1;
  for (const DVB_SERVICE& s : program->Streams) {
    if (s.nKind != 2) continue;
    // Stream types 3 and 4 are MPEG audio; other audio streams are labelled AC3.
    const bool dolby = s.nStreamType != 3 && s.nStreamType != 4;
    char text[32];
    // The number is the count of lines so far, so the first track is "Audio 0".
    std::snprintf(text, sizeof text, "Audio %d%s", static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0)),
                  dolby ? " (AC3)" : "");
    const LRESULT at = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(s.nPid));
    if (s.nPid == program->wAudioPid) own = at;
    if (dolby && firstDolby < 0) firstDolby = at;
  }
  // The wish for Dolby comes before the program's own PID, but applies only if there is such a
  // track. If neither was found, nothing is selected.
  if (preferDolby && firstDolby >= 0) own = firstDolby;
  if (own >= 0) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(own), 0);
}

// Adds the channels whose names fit the typed text, with the map entry as each line's data. The
// lines point into the map, so they must not be used after their entries are deleted. The list is
// not emptied here, and the returned count includes lines it already had.
int CDVBCaptureController::FindChannelsByPrefix(const char* text, HWND list) {
  if (!list || !m_pChannelMap) return 0;
  const size_t typed = text ? std::strlen(text) : 0;
  m_pChannelMap->ResetChannelCursor();
  while (CHANNEL_LIST_ENTRY* e = m_pChannelMap->GetNextChannel(0)) {
    // The shorter of the two texts sets the length compared. Typing nothing lists every channel,
    // and typing "BBC One" also keeps a channel named "BBC".
    const size_t length = std::min(typed, std::strlen(e->szName));
    if (length && strncasecmp(e->szName, text, length) != 0) continue;
    const LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e->szName));
    ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(e));
  }
  return static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
}
