/*
 * Keeps the tree of devices, inputs, favourites and channels in memory, loads it from one chunked
 * file on construction and writes it back on destruction. A flat vector owns the entries; the tree
 * exists only as raw links between them, which the file stores as vector indexes. A device entry's
 * number is the index of its row in the device settings. The current device is not stored: it is
 * the device entry whose binding equals the attached tuner, so stepping and tuning need
 * AttachDevice first. Whatever frees an entry has to clear the links, the current and previous
 * channel and the cursors that may still refer to it.
 */
#include "tv/channels/ChannelMap.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ConfigFiles.h"
#include "gui/legacy/SkinImages.h"
#include "platform/win/Profile.h"
#include "video/bitmaps/dib/CDIB.h"
#include "platform/win/Mmio.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

// Saving stamps these types on the chunks and loading searches for them, so changing one makes
// existing files unreadable.
constexpr FOURCC kFormHeader = mmioFOURCC('d', 'm', 'h', 'd');
constexpr FOURCC kListChannels = mmioFOURCC('c', 'h', 'h', 'd');
constexpr FOURCC kFormChannel = mmioFOURCC('c', 'h', 'n', 'l');
constexpr FOURCC kListDevices = mmioFOURCC('d', 'e', 'h', 'd');
constexpr FOURCC kFormDevice = mmioFOURCC('d', 'e', 'v', 'c');

// Writes the lowest byte first whatever the machine's byte order. Going through unsigned keeps
// negative numbers whole: -1 becomes four bytes of 0xFF, and GetI32 turns them back into -1.
void PutI32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// The top byte is widened to unsigned before its shift by 24, because a value of 128 or more would
// otherwise run into the sign bit of an int.
int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A null source gives an empty text. strncpy leaves no terminator when the source fills the space,
// so the last byte is set by hand; size must be at least 1.
void CopyName(char* to, const char* from, size_t size) {
  std::strncpy(to, from ? from : "", size - 1);
  to[size - 1] = 0;
}

// The link of a read record: an index into the entries, -1 for none.
struct ReadLinks {
  int32_t firstChild = -1, prev = -1, next = -1, parent = -1;
};

}  // namespace

CChannelMap::CChannelMap(std::string file) : m_szFile(std::move(file)) {
  if (m_szFile.empty()) m_szFile = GetUserConfigFilePath(kConfigDeviceManager);
  m_wVersion = 1;
  LoadChannelMap();
  // FindSettingsRow answers 0 for "not found", so index 0 must not belong to a real device. With
  // no rows loaded, this dummy takes index 0 and the first device attached gets index 1.
  if (m_Settings.empty()) {
    TSettings placeholder{};
    std::strcpy(placeholder.szVideoDriver, "dummy");
    std::strcpy(placeholder.szAudioDriver, "dummy");
    std::strcpy(placeholder.szDeviceDescription, "dummy");
    std::strcpy(placeholder.szTVInputLine, "dummy");
    placeholder.dwFlags = 0xFFFF0000u;
    m_Settings.push_back(placeholder);
  }
  // The logos must be loaded before the loop below, since AssignChannelLogo searches them by name.
  // Channels with a logo number under 10 are assigned afresh; from 10 upwards the number from the
  // file is kept.
  LoadLogos();
  for (CHANNEL_LIST_ENTRY* e : m_Entries)
    if (e->nType == ENTRY_KIND_CHANNEL && e->nLogo < 10) AssignChannelLogo(e);
}

CChannelMap::~CChannelMap() {
  // The window goes first because its items point at entries. Saving comes before FreeAll because
  // the links are written as positions in the entries vector.
  CloseChannelListWindow();
  SaveChannelMap();
  FreeAll();
}

void CChannelMap::FreeAll() {
  // The device rows are left alone here; LoadChannelMap clears them itself.
  for (CHANNEL_LIST_ENTRY* e : m_Entries) delete e;
  m_Entries.clear();
  m_pCurrent = m_pPrevious = nullptr;
}

CHANNEL_LIST_ENTRY* CChannelMap::NewEntry() {
  auto* e = new CHANNEL_LIST_ENTRY;
  // Zeroing gives null links, no flags and an unbound device. It also requires the entry to remain
  // a plain struct without members that have constructors.
  std::memset(e, 0, sizeof *e);
  return e;
}

// ---- the file ----

int CChannelMap::SaveChannelMap() {
  // Returns 1 when the file cannot be opened, otherwise the result of the first list that fails;
  // the devices are written only after the channels succeeded.
  HMMIO file = mmioOpen(m_szFile.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
  if (!file) return 1;
  MMCKINFO header{};
  header.fccType = kFormHeader;
  mmioCreateChunk(file, &header, MMIO_CREATERIFF);
  mmioWrite(file, reinterpret_cast<const char*>(&m_wVersion), 2);
  // Ascending fills in the chunk's size and moves behind it. The two lists therefore follow the
  // header form as neighbours and do not lie inside it, which is how LoadChannelMap reads them.
  mmioAscend(file, &header, 0);
  int result = SaveChannels(file);
  if (result == 0) result = SaveDevices(file);
  mmioClose(file, 0);
  return result;
}

int CChannelMap::SaveChannels(void* handle) {
  HMMIO file = static_cast<HMMIO>(handle);
  MMCKINFO list{};
  list.fccType = kListChannels;
  if (mmioCreateChunk(file, &list, MMIO_CREATELIST) != 0) return 1;
  // The count comes first, then one form per entry in vector order. This order gives the links
  // their meaning: for a device at 0 with channels at 1 and 2, the device stores first child 1,
  // and channel 1 stores previous -1, next 2 and parent 0.
  int32_t count = static_cast<int32_t>(m_Entries.size());
  mmioWrite(file, reinterpret_cast<const char*>(&count), 4);
  for (const CHANNEL_LIST_ENTRY* e : m_Entries) {
    MMCKINFO chunk{};
    chunk.fccType = kFormChannel;
    mmioCreateChunk(file, &chunk, MMIO_CREATERIFF);
    // The record is built by offset, so the struct's padding and pointer size do not reach the
    // file: the name takes 20 to 279 and the four links start at 280. The binding is left out
    // because it is a pointer that means nothing in a later run.
    uint8_t record[kChannelRecordSize] = {};
    PutI32(record + 0, e->nDeviceId);
    PutI32(record + 4, e->nChannel);
    PutI32(record + 8, e->nType);
    PutI32(record + 12, static_cast<int32_t>(e->dwFlags));
    PutI32(record + 16, e->nLogo);
    std::memcpy(record + 20, e->szName, 260);
    // Ends the name in the record only; the entry itself is not touched.
    record[20 + 259] = 0;
    PutI32(record + 280, IndexOfEntry(e->pFirstChild));
    PutI32(record + 284, IndexOfEntry(e->pPrev));
    PutI32(record + 288, IndexOfEntry(e->pNext));
    PutI32(record + 292, IndexOfEntry(e->pParent));
    if (mmioWrite(file, reinterpret_cast<const char*>(record), kChannelRecordSize) !=
        static_cast<LONG>(kChannelRecordSize))
      TraceLog("Error in SaveChannels while SaveChannelMap\n");
    mmioAscend(file, &chunk, 0);
  }
  mmioAscend(file, &list, 0);
  return 0;
}

int CChannelMap::SaveDevices(void* handle) {
  HMMIO file = static_cast<HMMIO>(handle);
  MMCKINFO list{};
  list.fccType = kListDevices;
  if (mmioCreateChunk(file, &list, MMIO_CREATELIST) != 0) return 1;
  int32_t count = static_cast<int32_t>(m_Settings.size());
  mmioWrite(file, reinterpret_cast<const char*>(&count), 4);
  // Row order is part of the format, because device entries refer to their row by index. Each row
  // is written as raw memory, so changing the layout of TSettings changes the file as well.
  for (const TSettings& row : m_Settings) {
    MMCKINFO chunk{};
    chunk.fccType = kFormDevice;
    mmioCreateChunk(file, &chunk, MMIO_CREATERIFF);
    if (mmioWrite(file, reinterpret_cast<const char*>(&row), kSettingsRowSize) != static_cast<LONG>(kSettingsRowSize))
      TraceLog("Error in SaveDevices while SaveChannelMap\n");
    mmioAscend(file, &chunk, 0);
  }
  mmioAscend(file, &list, 0);
  return 0;
}

int CChannelMap::LoadChannelMap() {
  MMIOINFO info{};
  HMMIO file = mmioOpen(m_szFile.c_str(), &info, MMIO_READ);
  // A file that cannot be opened leaves the entries and rows in memory as they were; they are
  // dropped only after this point.
  if (!file) return 1;
  FreeAll();
  m_Settings.clear();
  MMCKINFO header{};
  header.fccType = kFormHeader;
  if (mmioDescend(file, &header, nullptr, MMIO_FINDRIFF) == 0) {
    uint16_t version = 0;
    mmioRead(file, reinterpret_cast<HPSTR>(&version), 2);  // read and not used
    mmioAscend(file, &header, 0);
  }
  int result = LoadChannels(file);
  if (result == 0) result = LoadDevices(file);
  mmioClose(file, 0);
  // Freshly read entries have no binding, so no device is current here and the first entry marked
  // active is taken, whichever device it belongs to.
  m_pCurrent = FindActiveChannel();
  return result;
}

int CChannelMap::LoadChannels(void* handle) {
  HMMIO file = static_cast<HMMIO>(handle);
  MMCKINFO list{};
  list.fccType = kListChannels;
  // Without the list, the mmio error code is returned and LoadChannelMap does not go on to the
  // devices.
  const MMRESULT found = mmioDescend(file, &list, nullptr, MMIO_FINDLIST);
  if (found != 0) return static_cast<int>(found);
  int32_t count = 0;
  if (mmioRead(file, reinterpret_cast<HPSTR>(&count), 4) != 4) count = 0;
  std::vector<ReadLinks> links;
  for (int32_t i = 0; i < count; ++i) {
    MMCKINFO chunk{};
    chunk.fccType = kFormChannel;
    // The count comes from the file: no record found ends the list.
    if (mmioDescend(file, &chunk, &list, MMIO_FINDRIFF) != 0) break;
    uint8_t record[kChannelRecordSize];
    // The size of a RIFF chunk includes its 4-byte form type, hence the extra 4. A chunk that is
    // too short is not read at all.
    const bool whole = chunk.cksize >= 4 + kChannelRecordSize &&
                       mmioRead(file, reinterpret_cast<HPSTR>(record), kChannelRecordSize) ==
                           static_cast<LONG>(kChannelRecordSize);
    // Leaves the chunk before the test below, so that the next search starts behind it even when
    // this record is skipped.
    mmioAscend(file, &chunk, 0);
    if (!whole) continue;
    CHANNEL_LIST_ENTRY* e = NewEntry();
    e->nDeviceId = GetI32(record + 0);
    e->nChannel = GetI32(record + 4);
    e->nType = GetI32(record + 8);
    e->dwFlags = static_cast<uint32_t>(GetI32(record + 12));
    e->nLogo = GetI32(record + 16);
    std::memcpy(e->szName, record + 20, 260);
    e->szName[259] = 0;
    // A channel stored without a logo number gets the general one: 2 for radio, 1 for the others.
    if (e->nType == ENTRY_KIND_CHANNEL && e->nLogo == 0) e->nLogo = (e->dwFlags & ENTRY_RADIO) ? 2 : 1;
    links.push_back({GetI32(record + 280), GetI32(record + 284), GetI32(record + 288), GetI32(record + 292)});
    m_Entries.push_back(e);
  }
  mmioAscend(file, &list, 0);
  // Links are resolved in a second pass because they may point forward to entries not yet read
  // during the first. EntryAt turns -1 and any index outside the vector into null. Both vectors
  // grow together from empty, so the same i fits both.
  auto at = [this](int32_t index) { return EntryAt(index); };
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    CHANNEL_LIST_ENTRY* e = m_Entries[i];
    e->pFirstChild = at(links[i].firstChild);
    e->pPrev = at(links[i].prev);
    e->pNext = at(links[i].next);
    e->pParent = at(links[i].parent);
    // A binding is a live tuner pointer; AttachDevice sets it when the device opens.
    e->pBinding = 0;
  }
  return 0;
}

int CChannelMap::LoadDevices(void* handle) {
  HMMIO file = static_cast<HMMIO>(handle);
  MMCKINFO list{};
  list.fccType = kListDevices;
  const MMRESULT found = mmioDescend(file, &list, nullptr, MMIO_FINDLIST);
  if (found != 0) return static_cast<int>(found);
  int32_t count = 0;
  if (mmioRead(file, reinterpret_cast<HPSTR>(&count), 4) != 4) count = 0;
  for (int32_t i = 0; i < count; ++i) {
    MMCKINFO chunk{};
    chunk.fccType = kFormDevice;
    if (mmioDescend(file, &chunk, &list, MMIO_FINDRIFF) != 0) break;
    TSettings row{};
    // As with the channels, the size includes the 4-byte form type. The row is read straight into
    // the struct, the counterpart of the raw write in SaveDevices.
    const bool whole = chunk.cksize >= 4 + kSettingsRowSize &&
                       mmioRead(file, reinterpret_cast<HPSTR>(&row), kSettingsRowSize) ==
                           static_cast<LONG>(kSettingsRowSize);
    mmioAscend(file, &chunk, 0);
    if (!whole) continue;
    // The texts are fixed fields: each ends inside its field.
    row.szVideoDriver[259] = row.szAudioDriver[259] = row.szDeviceDescription[1023] = 0;
    row.szTVInputLine[127] = row.szChannelListFile[259] = 0;
    m_Settings.push_back(row);
  }
  mmioAscend(file, &list, 0);
  return 0;
}

// ---- devices ----

int CChannelMap::FindSettingsRow(const TSettings* settings) const {
  // Driver and description together identify a device. The result 0 stands for a null argument and
  // for no match, so callers treat index 0 as "unknown device".
  if (!settings) return 0;
  for (size_t i = 0; i < m_Settings.size(); ++i)
    if (std::strcmp(m_Settings[i].szVideoDriver, settings->szVideoDriver) == 0 &&
        std::strcmp(m_Settings[i].szDeviceDescription, settings->szDeviceDescription) == 0)
      return static_cast<int>(i);
  return 0;
}

int CChannelMap::GetNextDeviceId() const {
  // One more than the largest id in use, not the number of rows: ids 0 and 3 give 4. With only the
  // dummy row of id 0 the result is 1.
  if (m_Settings.empty()) return 1;
  int largest = m_Settings[0].nId;
  for (const TSettings& row : m_Settings) largest = row.nId > largest ? row.nId : largest;
  return largest + 1;
}

CHANNEL_LIST_ENTRY* CChannelMap::FindDeviceById(int id) const {
  // The id sought is an index into the settings rows, as AttachDevice stores it in the device
  // entry.
  for (CHANNEL_LIST_ENTRY* e : m_Entries)
    if (e->nType == ENTRY_KIND_DEVICE && e->nDeviceId == id) return e;
  return nullptr;
}

CHANNEL_LIST_ENTRY* CChannelMap::FindDeviceByTuner(IUnknown* tuner) const {
  // A null tuner would match the first device without a binding, since that is stored as 0; the
  // callers in this class rule out null beforehand.
  for (CHANNEL_LIST_ENTRY* e : m_Entries)
    if (e->nType == ENTRY_KIND_DEVICE && e->pBinding == reinterpret_cast<intptr_t>(tuner)) return e;
  return nullptr;
}

bool CChannelMap::DeviceNameExists(const char* name) const {
  if (!name) return false;
  for (const CHANNEL_LIST_ENTRY* e : m_Entries)
    if (e->nType == ENTRY_KIND_DEVICE && std::strcmp(e->szName, name) == 0) return true;
  return false;
}

CHANNEL_LIST_ENTRY* CChannelMap::GetCurrentDevice() const {
  // Null while no tuner is attached, and also when no device entry is bound to the attached one.
  return m_pTuner ? FindDeviceByTuner(m_pTuner) : nullptr;
}

IUnknown* CChannelMap::GetCurrentDeviceTuner() const {
  const CHANNEL_LIST_ENTRY* device = GetCurrentDevice();
  return device ? reinterpret_cast<IUnknown*>(device->pBinding) : nullptr;
}

// The walk begins at the entry itself, so a device is its own answer. Null comes back for a null
// entry and for one that meets no device within the depth limit.
CHANNEL_LIST_ENTRY* CChannelMap::GetDeviceOfEntry(const CHANNEL_LIST_ENTRY* entry) const {
  // A loaded file may link parents in a circle: the walk is bounded.
  const CHANNEL_LIST_ENTRY* e = entry;
  for (int depth = 0; e && depth <= kMaxChannelTreeDepth; ++depth, e = e->pParent)
    if (e->nType == ENTRY_KIND_DEVICE) return const_cast<CHANNEL_LIST_ENTRY*>(e);
  return nullptr;
}

CHANNEL_LIST_ENTRY* CChannelMap::GetNextDevice() {
  // The cursor lives between calls, so repeated calls list the devices one by one. At the end null
  // is returned until the cursor is set back, as ClearDeviceChannels and DeleteEntry do because
  // they shift the positions.
  while (m_nDeviceCursor < m_Entries.size()) {
    CHANNEL_LIST_ENTRY* e = m_Entries[m_nDeviceCursor++];
    if (e->nType == ENTRY_KIND_DEVICE) return e;
  }
  return nullptr;
}

HRESULT CChannelMap::StoreDeviceSettings(CHANNEL_LIST_ENTRY* device, const TSettings* settings) {
  if (!device || !settings) return E_FAIL;
  // Settings with another id than the device's change nothing, and the call still reports success.
  if (device->nDeviceId != settings->nId) return 0;
  for (TSettings& row : m_Settings)
    if (std::strcmp(row.szVideoDriver, settings->szVideoDriver) == 0 &&
        std::strcmp(row.szDeviceDescription, settings->szDeviceDescription) == 0)
      row = *settings;
  return 0;
}

std::string CChannelMap::GetChannelListFileName(const TSettings* settings) {
  if (!settings) return std::string();
  for (TSettings& row : m_Settings) {
    if (std::strcmp(row.szVideoDriver, settings->szVideoDriver) != 0 ||
        std::strcmp(row.szDeviceDescription, settings->szDeviceDescription) != 0)
      continue;
    // The name is made up once and kept in the row, so later calls and the saved file give the
    // same one: a row with id 3 gets "ChannelList3.dat" in the configuration folder. Settings that
    // match no row give an empty string.
    if (!row.szChannelListFile[0]) {
      const std::string path = GetConfigFolder(0xF0000) + "ChannelList" + std::to_string(row.nId) + ".dat";
      CopyName(row.szChannelListFile, path.c_str(), sizeof row.szChannelListFile);
    }
    return row.szChannelListFile;
  }
  return std::string();
}

HRESULT CChannelMap::AttachDevice(IUnknown* tuner, const TSettings* settings, const char* deviceName) {
  if (!tuner || !settings) return E_FAIL;
  // Must be read before m_pTuner changes below, since the current device is found through it.
  // Three cases follow: a known row with a device entry is only bound again, a known row without
  // one gets a new entry, and unknown settings get both a row and an entry.
  CHANNEL_LIST_ENTRY* previous = GetCurrentDevice();
  int row = FindSettingsRow(settings);
  if (row != 0) {
    if (CHANNEL_LIST_ENTRY* device = FindDeviceById(row)) {
      StoreDeviceSettings(device, settings);
      // When the device is itself the previous one it already has a binding, so nothing is cleared
      // and the next line just replaces it.
      if (!device->pBinding && previous) previous->pBinding = 0;
      device->pBinding = reinterpret_cast<intptr_t>(tuner);
      m_pTuner = tuner;
      return 0;
    }
  } else {
    TSettings added = *settings;
    added.nId = GetNextDeviceId();
    const std::string path = GetConfigFolder(0xF0000) + "ChannelList" + std::to_string(added.nId) + ".dat";
    CopyName(added.szChannelListFile, path.c_str(), sizeof added.szChannelListFile);
    m_Settings.push_back(added);
    // The entry refers to the row by index, so this is taken after the row is appended. With only
    // the dummy present, the new row gets id 1 and index 1.
    row = static_cast<int>(m_Settings.size() - 1);
  }
  CHANNEL_LIST_ENTRY* device = NewEntry();
  device->nType = ENTRY_KIND_DEVICE;
  device->nDeviceId = row;
  const char* base = deviceName ? deviceName : "";
  CopyName(device->szName, base, sizeof device->szName);
  // The new entry is not in the vector yet, so it cannot collide with itself. A second device
  // called "Tuner" becomes "Tuner (2)", a third "Tuner (3)".
  for (int n = 2; DeviceNameExists(device->szName); ++n)
    std::snprintf(device->szName, sizeof device->szName, "%s (%d)", base, n);
  // The old binding goes before the new one is set. If both devices had the same tuner pointer,
  // FindDeviceByTuner would return whichever entry comes first.
  if (previous) previous->pBinding = 0;
  device->pBinding = reinterpret_cast<intptr_t>(tuner);
  m_Entries.push_back(device);
  m_pTuner = tuner;
  return 0;
}

int CChannelMap::DetachDevice(IUnknown* tuner) {
  // Null detaches the current tuner but leaves the bindings in the entries. A tuner that is not
  // the current one only loses its own device's binding.
  if (!tuner || tuner == m_pTuner) m_pTuner = nullptr;
  if (tuner)
    if (CHANNEL_LIST_ENTRY* device = FindDeviceByTuner(tuner)) device->pBinding = 0;
  return 0;
}

HRESULT CChannelMap::ClearDeviceChannels(IUnknown* tuner) {
  // Works only for the attached tuner's device. The device entry itself stays, and the window is
  // not rebuilt here; RefreshChannelListWindow does that.
  if (!tuner || tuner != m_pTuner) return E_FAIL;
  CHANNEL_LIST_ENTRY* device = FindDeviceByTuner(tuner);
  if (!device) return E_FAIL;
  // Removing entries shifts the positions in the vector, so both walks start again from the front.
  m_nDeviceCursor = m_nChannelCursor = 0;
  // Which entries go is decided before any is freed: the walks up to the
  // device pass through entries that go too.
  std::vector<CHANNEL_LIST_ENTRY*> kept, gone;
  // The device counts as its own device in GetDeviceOfEntry, so it has to be excluded by name of
  // the pointer here. Entries that lead to no device are kept.
  for (CHANNEL_LIST_ENTRY* e : m_Entries) (e != device && GetDeviceOfEntry(e) == device ? gone : kept).push_back(e);
  for (CHANNEL_LIST_ENTRY* e : gone) {
    if (e == m_pCurrent) m_pCurrent = nullptr;
    if (e == m_pPrevious) m_pPrevious = nullptr;
    delete e;
  }
  m_Entries = std::move(kept);
  // The first child has just been freed with the others.
  device->pFirstChild = nullptr;
  return 0;
}

HRESULT CChannelMap::DeleteSelectedEntry(CHANNEL_LIST_ENTRY* copy) {
  if (!m_pWindow || !m_pWindow->GetSafeHwnd()) return E_FAIL;
  CHANNEL_LIST_ENTRY* e = nullptr;
  // Needs an open window with a selection; entries with either of the two lowest flag bits set are
  // refused.
  if (!m_pWindow->GetSelectedEntry(&e) || !e || (e->dwFlags & 3)) return E_FAIL;
  // Copied before anything is unlinked, so the caller gets the name, number and links as they
  // were, although the entry itself is freed below.
  if (copy) *copy = *e;
  m_Entries.erase(std::remove(m_Entries.begin(), m_Entries.end(), e), m_Entries.end());
  // Closes the gap in the chain: the parent's first child moves on if it was this entry, and the
  // neighbours are joined to each other.
  if (e->pParent && e->pParent->pFirstChild == e) e->pParent->pFirstChild = e->pNext;
  if (e->pPrev) e->pPrev->pNext = e->pNext;
  if (e->pNext) e->pNext->pPrev = e->pPrev;
  // The list's item still points at the entry, so it is removed before the entry is freed at the
  // end.
  m_pWindow->RemoveSelectedItem();
  if (e == m_pCurrent) m_pCurrent = nullptr;
  if (e == m_pPrevious) m_pPrevious = nullptr;
  m_nChannelCursor = 0;
  delete e;
  return 0;
}

HRESULT CChannelMap::DeleteEntry(CHANNEL_LIST_ENTRY* entry) {
  if (!m_pWindow || !m_pWindow->GetSafeHwnd() || !entry) return E_FAIL;
  if (entry->dwFlags == ENTRY_INPUT_SVHS || entry->dwFlags == ENTRY_INPUT_COMPOSITE) return E_FAIL;
  // Entries below it would keep a freed parent.
  if (entry->pFirstChild || IndexOfEntry(entry) < 0) return E_FAIL;
  const CHANNEL_LIST_ENTRY* parent = entry->pParent;
  // A favourite copy is a marked channel directly under a marked favourites folder; the same
  // programme can also stand elsewhere in the tree.
  const bool favouriteCopy = entry->nType == ENTRY_KIND_CHANNEL && (entry->dwFlags & ENTRY_FAVOURITE) && parent &&
                             parent->nType == ENTRY_KIND_FAVOURITES && (parent->dwFlags & ENTRY_FAVOURITE);
  if (favouriteCopy && entry == m_pCurrent) {
    // The same programme stays tuned: its other channels take the mark.
    CHANNEL_LIST_ENTRY* last = nullptr;
    // Every other entry with the same number and name is marked active, and the last one found
    // becomes the current channel. If there is none, no channel is current afterwards.
    for (CHANNEL_LIST_ENTRY* e : m_Entries) {
      if (e == entry || e->nChannel != entry->nChannel || std::strcmp(e->szName, entry->szName) != 0) continue;
      e->dwFlags |= ENTRY_ACTIVE;
      last = e;
    }
    m_pCurrent = last;
    m_pPrevious = nullptr;
  }
  m_Entries.erase(std::remove(m_Entries.begin(), m_Entries.end(), entry), m_Entries.end());
  if (entry->pParent && entry->pParent->pFirstChild == entry) entry->pParent->pFirstChild = entry->pNext;
  if (entry->pPrev) entry->pPrev->pNext = entry->pNext;
  if (entry->pNext) entry->pNext->pPrev = entry->pPrev;
  // For a favourite copy the current channel was already replaced above, so this applies to the
  // remaining kinds of entry.
  if (entry == m_pCurrent) m_pCurrent = nullptr;
  if (entry == m_pPrevious) m_pPrevious = nullptr;
  m_nChannelCursor = 0;
  m_nDeviceCursor = 0;
  delete entry;
  m_pWindow->RebuildList();
  m_pWindow->SelectEntry(m_pCurrent, true);
  return 0;
}

bool CChannelMap::HasNoChannels(bool currentOnly) const {
  const CHANNEL_LIST_ENTRY* current = GetCurrentDevice();
  for (const CHANNEL_LIST_ENTRY* e : m_Entries) {
    if (e->nType != ENTRY_KIND_DEVICE) continue;
    // If only the current device is asked for and none is attached, every device is skipped and
    // the answer is true. Anything below a device counts, as only its first child is looked at.
    if (currentOnly && e != current) continue;
    if (e->pFirstChild) return false;
  }
  return true;
}

// ---- channels ----

CHANNEL_LIST_ENTRY* CChannelMap::AddEntry(CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY* device, int flags) {
  if (!entry) return nullptr;
  // Bit 1 asks for a made-up name. Numbering starts at 2, so with "Channel 2" and "Channel 3"
  // taken the result is "Channel 4"; in an empty map the name stays empty.
  if (flags & 1) {
    entry->szName[0] = 0;
    if (!m_Entries.empty()) {
      char name[260];
      for (int n = 2;; ++n) {
        std::snprintf(name, sizeof name, "Channel %d", n);
        bool taken = false;
        for (const CHANNEL_LIST_ENTRY* e : m_Entries) taken = taken || std::strcmp(e->szName, name) == 0;
        if (!taken) break;
      }
      CopyName(entry->szName, name, sizeof entry->szName);
    }
  }
  // Looks for an entry of the same kind, name and number and returns it instead of adding a
  // second. Not treated as duplicates are favourites folders, entries under a device of another
  // name, channels whose favourite mark differs, and copies inside a favourites folder.
  for (CHANNEL_LIST_ENTRY* e : m_Entries) {
    if (e->nType != entry->nType || std::strcmp(e->szName, entry->szName) != 0 || e->nChannel != entry->nChannel)
      continue;
    if (e->nType == ENTRY_KIND_FAVOURITES) continue;
    const CHANNEL_LIST_ENTRY* own = GetDeviceOfEntry(e);
    if (device && own && std::strcmp(own->szName, device->szName) != 0) continue;
    if (e->nType == ENTRY_KIND_CHANNEL) {
      if ((e->dwFlags & ENTRY_FAVOURITE) != (entry->dwFlags & ENTRY_FAVOURITE)) continue;
      if (e->pParent && e->pParent->nType == ENTRY_KIND_FAVOURITES) continue;
    }
    return e;
  }
  AssignChannelLogo(entry);
  // From here the map owns the entry and later frees it with delete. When an existing entry was
  // returned above, the one passed in was not taken over, so the caller must compare the pointers.
  // The tree links are the caller's to set.
  m_Entries.push_back(entry);
  return entry;
}

CHANNEL_LIST_ENTRY* CChannelMap::FindActiveChannel() const {
  const CHANNEL_LIST_ENTRY* current = GetCurrentDevice();
  // Without a current device, the first active entry of any device is returned.
  for (CHANNEL_LIST_ENTRY* e : m_Entries)
    if ((e->dwFlags & ENTRY_ACTIVE) && (!current || GetDeviceOfEntry(e) == current)) return e;
  return nullptr;
}

CHANNEL_LIST_ENTRY* CChannelMap::RefreshCurrentChannel() {
  m_pCurrent = FindActiveChannel();
  return m_pCurrent;
}

CHANNEL_LIST_ENTRY* CChannelMap::GetNextChannel(uint32_t mask) {
  // The cursor continues where the last call stopped, so calls list the current device's channels
  // in vector order until null. A mask matches when at least one of its bits is set; 0 takes every
  // channel.
  const CHANNEL_LIST_ENTRY* current = GetCurrentDevice();
  if (!current) return nullptr;
  while (m_nChannelCursor < m_Entries.size()) {
    CHANNEL_LIST_ENTRY* e = m_Entries[m_nChannelCursor++];
    if (e->nType == ENTRY_KIND_CHANNEL && GetDeviceOfEntry(e) == current && (mask == 0 || (e->dwFlags & mask)))
      return e;
  }
  return nullptr;
}

CHANNEL_LIST_ENTRY* CChannelMap::FindChannelByKey(uint32_t key, uint32_t flagsFilter) const {
  // The top 8 bits of the key are the device: 0x02000005 belongs to device 2. A filter other than
  // 0 must equal the entry's whole flags, unlike the bit mask of GetNextChannel.
  const int channel = GetChannelNumberOfKey(key);
  const int device = static_cast<int>(key >> 24);
  for (CHANNEL_LIST_ENTRY* e : m_Entries) {
    if (e->nType != ENTRY_KIND_CHANNEL || e->nChannel != channel) continue;
    const CHANNEL_LIST_ENTRY* own = GetDeviceOfEntry(e);
    if (!own || own->nDeviceId != device) continue;
    if (flagsFilter && e->dwFlags != flagsFilter) continue;
    return e;
  }
  return nullptr;
}

uint32_t CChannelMap::GetChannelKey(const CHANNEL_LIST_ENTRY* entry) const {
  // The entry is looked up by address before it is read, so null or a pointer the map does not
  // hold gives 0. A channel under no device gets device id 0 in its key.
  if (IndexOfEntry(entry) < 0) return 0;
  const CHANNEL_LIST_ENTRY* device = GetDeviceOfEntry(entry);
  return MakeChannelKey(device ? device->nDeviceId : 0, entry->nChannel);
}

int CChannelMap::GetDeviceIdOfKey(uint32_t key) {
  // The top byte is the device id, so a key of 0x03000001 gives 3; only 253 is replaced by a fixed
  // id.
  const int device = static_cast<int>(key >> 24);
  return device == 253 ? kGuideDeviceIdOfKey253 : device;
}

int CChannelMap::IndexOfEntry(const CHANNEL_LIST_ENTRY* entry) const {
  // Searches by address, not by content. The -1 for null is also what the file stores for "no
  // link".
  if (!entry) return -1;
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i] == entry) return static_cast<int>(i);
  return -1;
}

CHANNEL_LIST_ENTRY* CChannelMap::EntryAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_Entries.size() ? m_Entries[static_cast<size_t>(index)] : nullptr;
}

void CChannelMap::SortSiblings(CHANNEL_LIST_ENTRY* first, int flags) {
  // Flag 1 sorts by name and flag 2 puts radio last; 0 keeps the order. The entry passed must be
  // the first of its chain, because relinking gives the new head no predecessor and makes it the
  // parent's first child.
  if (!first || flags == 0) return;
  SortChain(first, flags, 0);
}

void CChannelMap::SortChain(CHANNEL_LIST_ENTRY* first, int flags, int depth) {
  if (!first || depth > kMaxChannelTreeDepth) return;
  // A chain read from a file may come round to itself: each member once.
  std::vector<CHANNEL_LIST_ENTRY*> chain;
  for (CHANNEL_LIST_ENTRY* e = first; e && chain.size() <= m_Entries.size(); e = e->pNext) {
    bool seen = false;
    for (const CHANNEL_LIST_ENTRY* c : chain) seen = seen || c == e;
    if (seen) break;
    chain.push_back(e);
  }
  // Each member's children are sorted as chains of their own, with the depth limit ending the
  // descent if children link back to an ancestor.
  for (CHANNEL_LIST_ENTRY* e : chain)
    if (e->pFirstChild) SortChain(e->pFirstChild, flags, depth + 1);
  const bool byName = flags & 1, radioLast = flags & 2;
  // An exchange sort on the vector; the links stay untouched until it is done. Entries with equal
  // names can change places: "B", "b", "A" becomes "A", "b", "B".
  for (size_t i = 0; i < chain.size(); ++i) {
    for (size_t j = i + 1; j < chain.size(); ++j) {
      CHANNEL_LIST_ENTRY* a = chain[i];
      CHANNEL_LIST_ENTRY* b = chain[j];
      const bool aRadio = a->dwFlags & ENTRY_RADIO, bRadio = b->dwFlags & ENTRY_RADIO;
      const bool before = strcasecmp(b->szName, a->szName) < 0;
      bool swap = false;
      // With both flags the radio test outranks the name. A radio "News" before a TV "Sport" is
      // swapped although its name comes first; a TV "Sport" before a radio "News" stays.
      if (byName && radioLast)
        swap = (before && !(!aRadio && bRadio)) || (aRadio && !bRadio);
      else if (byName)
        swap = before;
      else if (radioLast)
        swap = aRadio && !bRadio;
      if (swap) std::swap(chain[i], chain[j]);
    }
  }
  CHANNEL_LIST_ENTRY* parent = first->pParent;
  // Rebuilds the links from the sorted vector. The last member gets no successor, which also opens
  // a chain that ran in a circle.
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->pPrev = i > 0 ? chain[i - 1] : nullptr;
    chain[i]->pNext = i + 1 < chain.size() ? chain[i + 1] : nullptr;
  }
  // The head may have changed, so a caller still holding the old first entry could now be in the
  // middle of the chain.
  if (parent && !chain.empty()) parent->pFirstChild = chain[0];
}

// ---- logos ----

std::string CChannelMap::LogoKey(int column, int row) {
  // Numbers are padded to two places with blanks, which then become zeros: column 3, row 12 gives
  // "ChannelID0312".
  char key[64];
  std::snprintf(key, sizeof key, "ChannelID%2d%2d", column, row);
  for (char* c = key; *c; ++c)
    if (*c == ' ') *c = '0';
  return key;
}

void CChannelMap::LoadLogos() {
  m_Logos.clear();
  m_pTvLogo.reset();
  m_pRadioLogo.reset();
  m_pThirdLogo.reset();
  const std::string folder = GetConfigFolder(0) + "Bitmaps/Default";
  const std::string ini = folder + "/logo.ini";
  CDIB* loaded = nullptr;
  if (!LoadSkinImageFromFile("dvblogo.bmp", folder.c_str(), &loaded) || !loaded) return;
  // The loaded picture belongs to this function from here and is released on return; the cells are
  // cut into pictures of their own.
  std::unique_ptr<CDIB> grid(loaded);
  auto number = [&ini](const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt("Base", key, fallback, ini.c_str()));
  };
  // A missing value reads as 0, so without the counts the loops do not run.
  const int countX = number("CountX", 0), countY = number("CountY", 0), lastLine = number("LastLine", 0);
  const int dimX = number("DimX", 0), dimY = number("DimY", 0);
  for (int x = 0; x < countX; ++x) {
    for (int y = 0; y < countY; ++y) {
      // The last column may be shorter than the others: with 4 columns and LastLine 5, column 3 is
      // read in rows 0 to 4 only.
      if (x == countX - 1 && y >= lastLine) break;
      const std::string key = LogoKey(x, y);
      const int value = number(key.c_str(), -1);
      // -1 means the ini file has no entry for this cell.
      if (value == -1) continue;
      auto cell = std::make_unique<CDIB>();
      // A cell outside the picture cuts nothing.
      if (!BlitSkinDibPart(cell.get(), grid.get(), x * dimX, y * dimY, (x + 1) * dimX, y * dimY + dimY)) continue;
      // Numbers 1 to 4 fill the general pictures, where a later cell replaces an earlier one.
      // Other numbers become logos with a name, read from the same key with "sz" added, such as
      // "ChannelID0312sz".
      if (value == 1) {
        m_pTvLogo = std::move(cell);
      } else if (value == 2) {
        m_pRadioLogo = std::move(cell);
      } else if (value == 3 || value == 4) {
        m_pThirdLogo = std::move(cell);
      } else {
        DVB_LOGO logo;
        logo.nId = value;
        char name[101] = {};
        GetPrivateProfileString("Base", (key + "sz").c_str(), "", name, sizeof name, ini.c_str());
        CopyName(logo.szName, name, sizeof logo.szName);
        logo.pDib = std::move(cell);
        m_Logos.push_back(std::move(logo));
      }
    }
  }
}

bool CChannelMap::AssignChannelLogo(CHANNEL_LIST_ENTRY* entry) {
  if (!entry) return false;
  if (entry->nType != ENTRY_KIND_CHANNEL) {
    entry->nLogo = 0;
    return false;
  }
  // Starts with the general number and replaces it if a logo bears the channel's name, without
  // regard to case. The result false for a channel therefore means that it keeps the general logo,
  // not that it has none.
  entry->nLogo = (entry->dwFlags & ENTRY_RADIO) ? 2 : 1;
  for (const DVB_LOGO& logo : m_Logos) {
    if (logo.nId == entry->nLogo || strcasecmp(logo.szName, entry->szName) == 0) {
      entry->nLogo = logo.nId;
      return true;
    }
  }
  return false;
}

CDIB* CChannelMap::GetChannelLogo(const CHANNEL_LIST_ENTRY* entry) const {
  if (!entry) return nullptr;
  // The general picture is only a starting point: a logo with the entry's number or name replaces
  // it, and the last match wins. If nothing fits, radio or TV decides. Null remains possible when
  // no pictures were loaded; the map keeps ownership of what it returns.
  CDIB* chosen = entry->nLogo == 1   ? m_pTvLogo.get()
                 : entry->nLogo == 2 ? m_pRadioLogo.get()
                 : entry->nLogo == 3 ? m_pThirdLogo.get()
                                     : nullptr;
  for (const DVB_LOGO& logo : m_Logos)
    if (logo.nId == entry->nLogo || strcasecmp(logo.szName, entry->szName) == 0) chosen = logo.pDib.get();
  if (!chosen) chosen = (entry->dwFlags & ENTRY_RADIO) ? m_pRadioLogo.get() : m_pTvLogo.get();
  return chosen;
}

// ---------------------------------------------------------------- tuning

HRESULT CChannelMap::SelectChannel(CHANNEL_LIST_ENTRY* entry, bool force) {
  if (!entry || !m_pTuner) return E_FAIL;
  auto showName = [entry] {
    if (CRecorder* recorder = vrec::GetRecorderWindow()) recorder->ShowChannelName(entry->szName);
  };
  // Choosing the current channel again only shows its name; force tunes it anew.
  if (!force && entry == m_pCurrent) {
    showName();
    return 0;
  }
  // The attached tuner serves the current device only, so channels of other devices are refused
  // until ActivateDevice has switched.
  if (GetDeviceOfEntry(entry) != GetCurrentDevice()) return E_FAIL;
  if (m_pWindow && m_pWindow->GetSafeHwnd()) m_pWindow->SelectEntry(entry, true);
  // The device entry's binding is the controller's tuner interface itself.
  auto* tuner = static_cast<IJXTuner*>(m_pTuner);
  const HRESULT hr = tuner->Tune(entry);
  // When tuning fails, the current and previous channel and the active marks stay as they were;
  // only the window's selection has moved already.
  if (FAILED(hr)) return hr;
  // One channel of a device is its active one, whatever marked another
  // before without this map knowing.
  const CHANNEL_LIST_ENTRY* device = GetDeviceOfEntry(entry);
  for (CHANNEL_LIST_ENTRY* other : m_Entries)
    if (other != entry && other->nType == ENTRY_KIND_CHANNEL && GetDeviceOfEntry(other) == device)
      other->dwFlags &= ~ENTRY_ACTIVE;
  m_pPrevious = m_pCurrent;
  m_pCurrent = entry;
  entry->dwFlags |= ENTRY_ACTIVE;
  showName();
  return hr;
}

HRESULT CChannelMap::NextChannel() { return StepChannel(true); }

HRESULT CChannelMap::PreviousChannel() { return StepChannel(false); }

HRESULT CChannelMap::StepChannel(bool next) {
  if (!m_pCurrent) return E_FAIL;
  // Steps along the siblings, so a channel inside a folder stays within that folder.
  CHANNEL_LIST_ENTRY* target = next ? m_pCurrent->pNext : m_pCurrent->pPrev;
  if (!target) {
    // Round to the other end of the chain; a chain longer than the map is a
    // cycle, and the walk stops there.
    target = m_pCurrent;
    // Walks against the direction of the step to reach the far end: in A, B, C the next after C
    // goes back over B to A. A channel without siblings ends up at itself, and SelectChannel then
    // just shows its name.
    for (size_t n = 0; n <= m_Entries.size(); ++n) {
      CHANNEL_LIST_ENTRY* further = next ? target->pPrev : target->pNext;
      if (!further) break;
      target = further;
    }
  }
  return SelectChannel(target, false);
}

HRESULT CChannelMap::ActivateDevice(CHANNEL_LIST_ENTRY* device) {
  if (!device) return E_FAIL;
  // Nothing to do for the current device; id 0 and ids past the last row have no settings to
  // switch to. All of these count as success.
  if (device == GetCurrentDevice() || device->nDeviceId == 0 ||
      device->nDeviceId >= static_cast<int>(m_Settings.size()))
    return 0;
  CRecorder* recorder = vrec::GetRecorderWindow();
  if (!recorder) return 0;
  // The recorder's device opens again with the device's settings row and
  // binds itself to the device's entry.
  if (IRecorderCapture* capture = recorder->Capture())
    capture->SelectDeviceSettings(m_Settings[static_cast<size_t>(device->nDeviceId)]);
  recorder->SetRecorderState(RECSTATE_OFF);
  recorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
  // The remembered channel belongs to the device used before, so the active one is looked up again
  // now that the recorder has reopened.
  RefreshCurrentChannel();
  if (m_pCurrent) SelectChannel(m_pCurrent, false);
  SelectCurrentInWindow();
  return 0;
}

uint16_t CChannelMap::GetRecorderTunerKind() {
  CRecorder* recorder = vrec::GetRecorderWindow();
  if (!recorder) return kTunerKindNone;
  const IRecorderCapture* capture = recorder->Capture();
  if (!capture) return kTunerKindNone;
  switch (capture->GetDvbNetworkType()) {
    // A cable receiver's channels carry their DVB names as the satellite and
    // terrestrial ones do.
    case 1:
      return kTunerKindDvbC;
    case 2:
      return kTunerKindDvbS;
    case 3:
      return kTunerKindDvbT;
    default:
      // Any other network number means no digital receiver; a TV tuner then makes the device
      // analog.
      return capture->HasTvTuner() ? kTunerKindAnalog : kTunerKindNone;
  }
}

// ------------------------------------------------------------ the window

void CChannelMap::ShowChannelListWindow(bool show) {
  const bool exists = m_pWindow && m_pWindow->GetSafeHwnd();
  // A window already in view is only brought to the front, keeping its place and size.
  if (show && exists && m_pWindow->IsWindowVisible()) {
    ::SetWindowPos(m_pWindow->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  if (!show && !m_pWindow) return;
  const CaptureTvServices tv = CaptureTvServiceSlot().Get();
  CWnd* recorder = tv.recorderWindow ? tv.recorderWindow() : nullptr;
  if (!recorder && exists) {
    // Without the recorder the window stands on its own: shown again.
    if (show) {
      m_pWindow->ShowWindow(SW_SHOW);
      ::SetWindowPos(m_pWindow->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else {
      CloseChannelListWindow();
    }
    return;
  }
  // With a recorder window, hiding means destroying, and showing makes a new window with the
  // recorder as its parent.
  CloseChannelListWindow();
  if (!show) return;
  auto window = std::make_unique<CVCRChannelList>();
  window->SetChannelMap(this);
  CVCRChannelList* made = window.get();
  // The map owns the object before the window is created, so it outlives this call; if creation
  // fails, the next CloseChannelListWindow releases it.
  m_pOwnedWindow = std::move(window);
  if (!made->Create(IDD_VCR_CHANNELLIST, recorder)) return;
  RECT r{};
  made->GetWindowRect(&r);
  int x = r.left, y = r.top;
  if (recorder) {
    const int32_t height = ProgramSettings.VidRecVideoMonitor[0];
    const int32_t monitorX = ProgramSettings.VidRecVideoMonitor[2];
    const int32_t monitorY = ProgramSettings.VidRecVideoMonitor[3];
    x = monitorX;
    // Centres the window vertically between monitorY and height: with height 1080, monitorY 100
    // and a window 600 high, y is (1080 - 600 - 100) / 2 + 100 = 290.
    y = static_cast<int>((height - (r.bottom - r.top) - monitorY) * 0.5 + monitorY);
  }
  ::SetWindowPos(made->GetSafeHwnd(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CChannelMap::CloseChannelListWindow() {
  // The system window is destroyed while its object still exists to handle the closing messages;
  // only then is the object freed. Without a window the call has no effect.
  if (m_pWindow && m_pWindow->GetSafeHwnd()) m_pWindow->DestroyWindow();
  m_pWindow = nullptr;
  m_pOwnedWindow.reset();
}

void CChannelMap::RefreshChannelListWindow() {
  if (!m_pWindow || !m_pWindow->GetSafeHwnd()) return;
  // The current channel is looked up before the rebuild, so that the selection follows the active
  // marks as they are now.
  RefreshCurrentChannel();
  m_pWindow->RebuildList();
  m_pWindow->SelectEntry(m_pCurrent, true);
}

void CChannelMap::SelectCurrentInWindow() {
  if (!m_pWindow || !m_pWindow->GetSafeHwnd()) return;
  // Moves only the selection; the items stay as they are, which suffices while no entry was added
  // or removed.
  RefreshCurrentChannel();
  m_pWindow->SelectEntry(m_pCurrent, true);
}

HRESULT CChannelMap::SetChannelListWindow(CVCRChannelList* window) {
  if (!window) return E_FAIL;
  // Registers the window without taking ownership. Null is refused here; ForgetChannelListWindow
  // is the way to unregister.
  m_pWindow = window;
  return 0;
}

int CChannelMap::ForgetChannelListWindow() {
  // Only the pointer is dropped; an object held in m_pOwnedWindow lives on until
  // CloseChannelListWindow.
  m_pWindow = nullptr;
  return 0;
}
