/*
 * Keeps computed data about media files as typed blocks in a cache file, by default in the media
 * file's own folder. The file holds a header, a chain of entries keyed by lower-cased name and,
 * under each entry, a chain of blocks. Select chooses file and key; WriteData, ReadData and
 * GetDataSize then work on that entry, each locking the file, refreshing the index in memory and
 * turning errors into false or 0. New and grown records go to the end of the file, and Compact
 * rewrites it once more than a quarter is wasted.
 */
#include "core/files/FileRelatedCache.h"

#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/memory/DiagnosticOutput.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/Volumes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kCacheFileName[] = "JXFileRelatedCache";
const char kCacheExtension[] = "JXC2";
const char kCDCacheKey[] = "SOFTWARE\\Korva\\Common\\ThumbnailCache\\";

// A fixed byte order makes the file independent of the machine: 0x01020304 is stored as 04 03 02
// 01.
void CachePutLE32(BYTE* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

// The bytes are widened to unsigned before the shift, so a high top byte does not overflow an int;
// four FF bytes come back as -1, the end mark of the chains.
int32_t CacheGetLE32(const BYTE* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24));
}

// Only A to Z change, whatever the locale, so the bytes of UTF-8 letters stay intact and a key is
// the same in each run.
std::string CacheLowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

[[noreturn]] void CacheThrowCacheError(const std::string& what) { throw CFileRelatedCacheError{what}; }
// Marks the file as ending before its records do; RecoverFrom empties the file for this kind of
// error and merely logs the others.
[[noreturn]] void CacheThrowCutShort(const std::string& what) { throw CFileRelatedCacheError{what, true}; }

// The relative field that leads from `from` (the end of a record) to `to`.
int32_t CacheRelativeOffset(int64_t to, int64_t from) {
  int64_t delta = to - from;
  // -1 means the end of a chain, so a real distance of -1 cannot be stored. Other negative
  // distances are fine: a grown block moves to the end of the file and then points back to its
  // follower.
  if (delta < INT32_MIN || delta > INT32_MAX || delta == -1) CacheThrowCacheError("offset out of range");
  return static_cast<int32_t>(delta);
}

// Holds the factory's lock for one public operation.
class CacheLock {
 public:
  CacheLock(IFileRelatedCacheObjectFileAccessFactory* factory, CFileRelatedCacheFile* file, bool forWriting)
      : m_factory(factory), m_file(file) {
    // Without a file nothing is locked, and the destructor makes the same test, so the calls stay
    // paired. A lock that throws here leaves no object behind and hence no unlock.
    if (m_file) m_factory->LockFile(m_file, forWriting);
  }
  ~CacheLock() {
    if (m_file) m_factory->UnlockFile(m_file);
  }
  // A copy would unlock the same file twice.
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

 private:
  IFileRelatedCacheObjectFileAccessFactory* m_factory;
  CFileRelatedCacheFile* m_file;
};

}  // namespace

// --- The file --------------------------------------------------------------------

CFileRelatedCacheFile::~CFileRelatedCacheFile() { Close(); }

bool CFileRelatedCacheFile::Open(const std::string& path, bool* missing) {
  Close();
  m_fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  // Tells an absent file from one that cannot be opened; OpenCacheFile creates a file only in the
  // first case. errno has to be read before another call can change it.
  if (missing) *missing = m_fd < 0 && errno == ENOENT;
  return m_fd >= 0;
}

// With O_EXCL an existing file makes this fail, so nothing that is already there gets emptied or
// reused.
bool CFileRelatedCacheFile::Create(const std::string& path) {
  Close();
  // Private to the user: a cache tells what media the user has.
  m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  return m_fd >= 0;
}

// May be called repeatedly: the descriptor is set to -1, which the destructor, Open and Create
// rely on.
void CFileRelatedCacheFile::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

int64_t CFileRelatedCacheFile::GetLength() {
  struct stat st {};
  if (m_fd < 0 || fstat(m_fd, &st) != 0) CacheThrowCacheError("cannot read the file length");
  return st.st_size;
}

// Cuts or extends; bytes gained by extending read as zero.
void CFileRelatedCacheFile::SetLength(int64_t length) {
  if (m_fd < 0 || ftruncate(m_fd, length) != 0) CacheThrowCacheError("cannot set the file length");
}

void CFileRelatedCacheFile::ReadAt(int64_t offset, void* buffer, int64_t count) {
  if (m_fd < 0 || offset < 0) CacheThrowCacheError("read outside the file");
  auto* p = static_cast<char*>(buffer);
  // pread may deliver less than asked, so the loop goes on until the count is met. An interrupted
  // call is repeated, and reaching the end of the file early is an error, so a caller never works
  // with a half-filled buffer.
  while (count > 0) {
    ssize_t got = pread(m_fd, p, static_cast<size_t>(count), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) CacheThrowCacheError("short read");
    p += got;
    offset += got;
    count -= got;
  }
}

void CFileRelatedCacheFile::WriteAt(int64_t offset, const void* data, int64_t count) {
  if (m_fd < 0 || offset < 0) CacheThrowCacheError("write outside the file");
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t put = pwrite(m_fd, p, static_cast<size_t>(count), offset);
    if (put < 0 && errno == EINTR) continue;
    // Zero bytes written also counts as failure; otherwise the loop could run forever.
    if (put <= 0) CacheThrowCacheError("write failed");
    p += put;
    offset += put;
    count -= put;
  }
}

void CFileRelatedCacheFile::Flush() {
  if (m_fd >= 0) fdatasync(m_fd);
}

// --- The plain factory -----------------------------------------------------------

CFileRelatedCacheObject_SimpleFileAccess CFileRelatedCacheObject_SimpleFileAccess::s_Instance;

// Objects made here go back through DestroyFile of the same factory, which deletes them.
CFileRelatedCacheFile* CFileRelatedCacheObject_SimpleFileAccess::CreateFileObject() {
  return new CFileRelatedCacheFile();
}
bool CFileRelatedCacheObject_SimpleFileAccess::IsFileOpen(CFileRelatedCacheFile* file) {
  return file && file->IsOpen();
}
void CFileRelatedCacheObject_SimpleFileAccess::DestroyFile(CFileRelatedCacheFile* file) { delete file; }
// With this factory no change is ever reported, so LoadIndex reads the file again only while the
// index is empty. Its lock and unlock do nothing.
bool CFileRelatedCacheObject_SimpleFileAccess::HasFileChanged(CFileRelatedCacheFile*) { return false; }
void CFileRelatedCacheObject_SimpleFileAccess::MarkFileCurrent(CFileRelatedCacheFile*) {}
void CFileRelatedCacheObject_SimpleFileAccess::LockFile(CFileRelatedCacheFile*, bool) {}
void CFileRelatedCacheObject_SimpleFileAccess::UnlockFile(CFileRelatedCacheFile*) {}

// --- The cache object --------------------------------------------------------------

CFileRelatedCacheObject::CFileRelatedCacheObject(IFileRelatedCacheObjectFileAccessFactory* factory)
    : m_pFactory(factory ? factory : &CFileRelatedCacheObject_SimpleFileAccess::s_Instance) {
  m_Index.reserve(17);
}

// Close still uses the file object to unlock and close, so it has to come before the object goes
// back to its factory.
CFileRelatedCacheObject::~CFileRelatedCacheObject() {
  Close();
  if (m_pFile) m_pFactory->DestroyFile(m_pFile);
}

void CFileRelatedCacheObject::LogError(const std::string& message) {
  // The cache is a cache: callers recompute what they cannot read.
  DiagnosticTrace("ERR CFileRelatedCacheObject: %s\n", message.substr(0, 1024).c_str());
}

// Call it from a catch block, when the lock of the failed operation has already been released by
// unwinding: it takes the write lock itself.
void CFileRelatedCacheObject::RecoverFrom(const CFileRelatedCacheError& error) {
  LogError(error.message);
  if (!error.cutShort || !IsOpen()) return;
  // What the file lost cannot be told from what it kept: start it afresh,
  // so that the next store rewrites instead of failing on the same end.
  try {
    CacheLock lock(m_pFactory, m_pFile, true);
    Reset();
    // Reset has emptied the index, so a selected media file has no entry any more; the next
    // WriteData appends one.
    m_bNewEntry = !m_CurrentKey.empty();
  } catch (const CFileRelatedCacheError& again) {
    LogError(again.message);
  }
}

bool CFileRelatedCacheObject::IsOpen() { return m_pFile && m_pFactory->IsFileOpen(m_pFile); }

// Forgets index, selection and enumeration but keeps the file object for the next OpenCacheFile.
void CFileRelatedCacheObject::Close() {
  m_Index.clear();
  m_LastEntryName.clear();
  m_CurrentKey.clear();
  m_CachePath.clear();
  m_bNewEntry = false;
  m_EnumKeys.clear();
  m_EnumPosition = 0;
  if (m_pFile) {
    // The factory gets this call even when no lock is held and must put up with it.
    m_pFactory->UnlockFile(m_pFile);
    m_pFile->Close();
  }
}

CFileRelatedCacheObject::Header CFileRelatedCacheObject::ReadHeader() {
  BYTE raw[kCacheHeaderSize];
  m_pFile->ReadAt(0, raw, sizeof raw);
  Header header;
  header.size = CacheGetLE32(raw);
  header.version = CacheGetLE32(raw + 4);
  header.wasted = CacheGetLE32(raw + 8);
  header.first = CacheGetLE32(raw + 12);
  return header;
}

void CFileRelatedCacheObject::WriteHeader(const Header& header) {
  BYTE raw[kCacheHeaderSize];
  CachePutLE32(raw, header.size);
  CachePutLE32(raw + 4, header.version);
  CachePutLE32(raw + 8, header.wasted);
  CachePutLE32(raw + 12, header.first);
  m_pFile->WriteAt(0, raw, sizeof raw);
}

// Needs the write lock. It clears the index, so pointers to its entries are invalid afterwards,
// and whatever is still wanted from the file must have been read before.
void CFileRelatedCacheObject::Reset() {
  m_Index.clear();
  m_LastEntryName.clear();
  WriteHeader(Header{});
  m_pFile->SetLength(kCacheHeaderSize);
}

// The previous offset is not stored in the file; LoadIndex fills it in while following the chain.
CFileRelatedCacheObject::_TChainInfo CFileRelatedCacheObject::ReadEntry(int64_t offset) {
  // An offset inside the header is a wrong link, while one past the end means that the file lost
  // its tail. Only the second kind makes RecoverFrom start afresh.
  if (offset < kCacheHeaderSize) CacheThrowCacheError("entry outside the file");
  if (offset + kCacheEntrySize > m_pFile->GetLength()) CacheThrowCutShort("entry outside the file");
  BYTE raw[kCacheEntrySize];
  m_pFile->ReadAt(offset, raw, sizeof raw);
  _TChainInfo entry;
  entry.offset = offset;
  entry.next = CacheGetLE32(raw);
  entry.firstBlock = CacheGetLE32(raw + 4);
  // The bounded length keeps a key without terminator from running past the record.
  entry.key.assign(reinterpret_cast<const char*>(raw + 8), strnlen(reinterpret_cast<const char*>(raw + 8), kCacheKeySize - 1));
  return entry;
}

void CFileRelatedCacheObject::WriteEntry(const _TChainInfo& entry) {
  // Zeroed first, so the key ends in a terminator and no stray memory reaches the file.
  BYTE raw[kCacheEntrySize] = {};
  CachePutLE32(raw, entry.next);
  CachePutLE32(raw + 4, entry.firstBlock);
  memcpy(raw + 8, entry.key.data(), std::min<size_t>(entry.key.size(), kCacheKeySize - 1));
  m_pFile->WriteAt(entry.offset, raw, sizeof raw);
}

// The caller passes the previous offset because blocks link forwards only; WriteBlock needs it to
// redirect the link to a block that moves.
CFileRelatedCacheObject::_TObjInfo CFileRelatedCacheObject::ReadBlockHead(int64_t offset, _TChainInfo* chain,
                                                                          int64_t previous) {
  int64_t length = m_pFile->GetLength();
  if (offset < kCacheHeaderSize) CacheThrowCacheError("block outside the file");
  if (offset + kCacheBlockHeadSize > length) CacheThrowCutShort("block outside the file");
  BYTE raw[kCacheBlockHeadSize];
  m_pFile->ReadAt(offset, raw, sizeof raw);
  _TObjInfo block;
  block.offset = offset;
  block.previousOffset = previous;
  block.chain = chain;
  block.next = CacheGetLE32(raw);
  block.typeId = static_cast<DWORD>(CacheGetLE32(raw + 4));
  block.size = static_cast<DWORD>(CacheGetLE32(raw + 8));
  // Checked in 64 bits, so a damaged size near 4 GiB cannot wrap round and pass. Callers may
  // therefore allocate and read by the size.
  if (offset + kCacheBlockHeadSize + int64_t{block.size} > length) CacheThrowCutShort("block payload outside the file");
  return block;
}

void CFileRelatedCacheObject::WriteBlockHead(const _TObjInfo& block) {
  BYTE raw[kCacheBlockHeadSize];
  CachePutLE32(raw, block.next);
  CachePutLE32(raw + 4, static_cast<int32_t>(block.typeId));
  CachePutLE32(raw + 8, static_cast<int32_t>(block.size));
  m_pFile->WriteAt(block.offset, raw, sizeof raw);
}

// Returns copies in chain order. After WriteBlock has moved a block the offsets in such a list are
// stale, and the chain has to be walked again.
std::vector<CFileRelatedCacheObject::_TObjInfo> CFileRelatedCacheObject::WalkBlocks(_TChainInfo* chain) {
  std::vector<_TObjInfo> blocks;
  // An entry without a place in the file, or without a first block, gives an empty list.
  if (chain->offset < 0 || chain->firstBlock == -1) return blocks;
  std::set<int64_t> seen;
  int64_t offset = chain->offset + kCacheEntrySize + chain->firstBlock;
  int64_t previous = -1;
  for (;;) {
    if (!seen.insert(offset).second) CacheThrowCacheError("circular block chain");
    _TObjInfo block = ReadBlockHead(offset, chain, previous);
    blocks.push_back(block);
    if (block.next == -1) break;
    previous = offset;
    // Links count from the end of the block's head and not from the end of its payload: a head
    // ending at 1100 with next 200 leads to 1300.
    offset = offset + kCacheBlockHeadSize + block.next;
  }
  return blocks;
}

// Callers hold the lock and call this before looking anything up, since another user of the file
// may have changed it. An index with entries is kept as long as the factory reports no change; an
// empty one is read again each time.
void CFileRelatedCacheObject::LoadIndex() {
  if (!m_pFactory->HasFileChanged(m_pFile) && !m_Index.empty()) return;
  m_pFactory->MarkFileCurrent(m_pFile);
  m_Index.clear();
  m_Index.rehash(1237);
  m_LastEntryName.clear();
  Header header = ReadHeader();
  std::set<int64_t> seen;
  int64_t offset = header.first;
  int64_t previous = -1;
  while (offset != -1) {
    // A chain that returns to an entry it passed would never end.
    if (!seen.insert(offset).second) CacheThrowCacheError("circular entry chain");
    _TChainInfo entry = ReadEntry(offset);
    entry.previousOffset = previous;
    // After the loop this names the last entry of the chain, the one AppendEntry links the next
    // entry to.
    m_LastEntryName = entry.key;
    m_Index[entry.key] = entry;
    if (entry.next == -1) break;
    previous = offset;
    offset = offset + kCacheEntrySize + entry.next;
  }
}

// Throws on failure. It takes locks of its own, so the callers call it before they lock.
void CFileRelatedCacheObject::OpenCacheFile(const std::string& path) {
  std::string lower = CacheLowerCase(path);
  if (IsOpen() && lower == m_CachePath) return;
  Close();
  if (!m_pFile) m_pFile = m_pFactory->CreateFileObject();
  bool missing = false;
  if (!m_pFile->Open(path, &missing)) {
    // Only an absent file is created. One that exists but cannot be opened is left alone.
    if (!missing || !m_pFile->Create(path)) CacheThrowCacheError("cannot open " + path);
    // Another process may have made the file between the two calls.
    CacheLock lock(m_pFactory, m_pFile, true);
    // The length is tested under the write lock, so a file that already has a full header keeps
    // its content.
    if (m_pFile->GetLength() < kCacheHeaderSize) Reset();
  }
  try {
    CacheLock lock(m_pFactory, m_pFile, false);
    LoadIndex();
  } catch (const CFileRelatedCacheError& error) {
    // A lock that could not be had says nothing about the file's state, so its content must not be
    // thrown away.
    if (error.lockTimeout) throw;
    // The read lock ended with the try block, so the write lock is not requested on top of it.
    CacheLock lock(m_pFactory, m_pFile, true);
    Reset();  // a damaged file loses its content
  }
  // Set last: after a failure the path stays empty, and the next call does not take the file for
  // one already open and loaded.
  m_CachePath = lower;
}

// For /music/Take1.WAV the file is /music/JXFileRelatedCache.JXC2 and the key take1.wav. Both
// results are empty when the path is missing or there is no place for a cache.
void CFileRelatedCacheObject::GetCacheFileNames(const char* mediaPath, const DWORD* volumeSerial,
                                                std::string* cacheFile, std::string* key) {
  std::string file, name;
  if (mediaPath && mediaPath[0]) {
    char folder[MAX_PATH], base[MAX_PATH], ext[MAX_PATH];
    SplitPath(mediaPath, nullptr, folder, base, ext);
    if (IsCDROMPath(mediaPath)) {
      std::string root = GetVolumeRootOfPath(mediaPath);
      DWORD serial = 0;
      // A serial number from the caller saves asking the volume.
      if (volumeSerial) serial = *volumeSerial;
      else GetVolumeInformation(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0);
      char discName[32];
      snprintf(discName, sizeof discName, "CD-%u", serial);
      // The key is the place on the disc, wherever the disc is mounted.
      std::string onDisc = folder;
      // Root /mnt/cd/ and folder /mnt/cd/live/ leave /live/; the root's last slash is kept, so the
      // key starts with one.
      if (!root.empty() && onDisc.compare(0, root.size(), root) == 0) onDisc = onDisc.substr(root.size() - 1);
      if (MakeCDCacheFileName(&file, discName)) name = CacheLowerCase(onDisc + base + ext);
      else file.clear();
    } else if (strlen(kCacheExtension) + strlen(kCacheFileName) + strlen(folder) <= MAX_PATH - 1) {
      file = std::string(folder) + kCacheFileName + "." + kCacheExtension;
      name = CacheLowerCase(std::string(base) + ext);
    }
  }
  if (cacheFile) *cacheFile = file;
  if (key) *key = name;
}

// This class has no place for the caches of discs, so media on a CD cannot be selected through it.
bool CFileRelatedCacheObject::MakeCDCacheFileName(std::string* output, const char*) {
  if (output) output->clear();
  return false;
}

// Must succeed before data is read or written, unless EnumNext made the selection. True does not
// mean that an entry exists; a file never cached can be selected too.
bool CFileRelatedCacheObject::Select(const char* mediaPath, const DWORD* volumeSerial) {
  std::string file, key;
  GetCacheFileNames(mediaPath, volumeSerial, &file, &key);
  // A failed selection leaves no media file selected, so that no write can
  // land on the entry of the one selected before.
  m_CurrentKey.clear();
  m_bNewEntry = false;
  if (file.empty() || key.empty()) return false;
  try {
    OpenCacheFile(file);
    CacheLock lock(m_pFactory, m_pFile, false);
    // OpenCacheFile returns at once when the file is already open, so changes made since then are
    // picked up here.
    LoadIndex();
    m_CurrentKey = key;
    m_bNewEntry = m_Index.find(key) == m_Index.end();
    return true;
  } catch (const CFileRelatedCacheError& error) {
    RecoverFrom(error);
    return false;
  }
}

void CFileRelatedCacheObject::AddWasted(int64_t bytes) {
  Header header = ReadHeader();
  int64_t wasted = int64_t{header.wasted} + bytes;
  // Held at the 32-bit maximum; a wrap to a negative number would keep the file from being
  // compacted.
  header.wasted = static_cast<int32_t>(std::min<int64_t>(wasted, INT32_MAX));
  WriteHeader(header);
}

// Puts a new entry at the end of the file and links it from the last one, or from the header when
// there is none. The returned pointer leads into the index and holds until the entry is erased or
// the index is cleared.
CFileRelatedCacheObject::_TChainInfo* CFileRelatedCacheObject::AppendEntry(const std::string& key) {
  _TChainInfo entry;
  entry.key = key;
  entry.offset = m_pFile->GetLength();
  // The header stores the first entry's position in 32 bits.
  if (entry.offset > INT32_MAX - kCacheEntrySize) CacheThrowCacheError("cache file too large");
  auto last = m_LastEntryName.empty() ? m_Index.end() : m_Index.find(m_LastEntryName);
  if (last != m_Index.end()) {
    last->second.next = CacheRelativeOffset(entry.offset, last->second.offset + kCacheEntrySize);
    WriteEntry(last->second);
    entry.previousOffset = last->second.offset;
  } else {
    Header header = ReadHeader();
    header.first = static_cast<int32_t>(entry.offset);
    WriteHeader(header);
  }
  WriteEntry(entry);
  m_LastEntryName = key;
  _TChainInfo& stored = m_Index[key];
  stored = entry;
  return &stored;
}

// Creates a block when its offset is negative, moves it to the end of the file when it has to
// grow, and otherwise rewrites the head in place. The block's offset is updated, and callers need
// it to place the payload.
void CFileRelatedCacheObject::WriteBlock(_TChainInfo* chain, DWORD newSize, _TObjInfo& block) {
  bool isNew = block.offset < 0;
  if (isNew || newSize > block.size) {
    int64_t newOffset = m_pFile->GetLength();
    // The file is extended before the head is written, so the range check in ReadBlockHead holds
    // even when the payload is not filled yet.
    m_pFile->SetLength(newOffset + kCacheBlockHeadSize + newSize);
    if (!isNew) {
      // Growing keeps the old content: going from 100 to 250 bytes copies 100 and leaves the rest
      // zero.
      std::vector<BYTE> old(block.size);
      if (block.size) m_pFile->ReadAt(block.offset + kCacheBlockHeadSize, old.data(), block.size);
      AddWasted(int64_t{block.size} + 4);
      if (block.size) m_pFile->WriteAt(newOffset + kCacheBlockHeadSize, old.data(), block.size);
      if (block.next != -1) {
        int64_t following = block.offset + kCacheBlockHeadSize + block.next;
        // The link counts from the head's end, so it changes with the move: a follower at 800 was
        // 300 away from a head ending at 500, and is -1200 away from one ending at 2000.
        block.next = CacheRelativeOffset(following, newOffset + kCacheBlockHeadSize);
      }
    }
    // The first block hangs on the entry, later ones on the block before; that record has to point
    // to the new place or the chain still leads to the old one.
    if (block.previousOffset < 0) {
      chain->firstBlock = CacheRelativeOffset(newOffset, chain->offset + kCacheEntrySize);
      WriteEntry(*chain);
    } else {
      _TObjInfo previous = ReadBlockHead(block.previousOffset, chain, -1);
      previous.next = CacheRelativeOffset(newOffset, previous.offset + kCacheBlockHeadSize);
      WriteBlockHead(previous);
    }
    block.offset = newOffset;
  }
  block.size = newSize;
  WriteBlockHead(block);
}

// Finds the first block of this type under the selected key; false when either the entry or the
// block is missing.
bool CFileRelatedCacheObject::FindBlock(DWORD typeId, _TChainInfo** chain, _TObjInfo* block) {
  auto it = m_Index.find(m_CurrentKey);
  if (it == m_Index.end()) return false;
  *chain = &it->second;
  for (const _TObjInfo& b : WalkBlocks(&it->second)) {
    if (b.typeId == typeId) {
      *block = b;
      return true;
    }
  }
  return false;
}

// Creates entry and block as needed, gives the block exactly blockSize bytes and writes the data
// at offsetInBlock, so a large block can be filled in several calls that pass the same blockSize.
bool CFileRelatedCacheObject::WriteData(DWORD typeId, const void* data, DWORD length, DWORD offsetInBlock,
                                        DWORD blockSize) {
  if (!IsOpen() || m_CurrentKey.empty()) return false;
  try {
    CacheLock lock(m_pFactory, m_pFile, true);
    LoadIndex();
    auto it = m_Index.find(m_CurrentKey);
    _TChainInfo* chain = it != m_Index.end() ? &it->second : AppendEntry(m_CurrentKey);
    m_bNewEntry = false;
    std::vector<_TObjInfo> blocks = WalkBlocks(chain);
    _TObjInfo block;
    bool found = false;
    for (const _TObjInfo& b : blocks)
      if (b.typeId == typeId) {
        block = b;
        found = true;
        break;
      }
    if (!found) {
      block.chain = chain;
      block.typeId = typeId;
      block.size = 0;
      block.next = -1;
      // A new block goes behind the last one of the entry, or becomes the first.
      block.previousOffset = blocks.empty() ? -1 : blocks.back().offset;
      WriteBlock(chain, blockSize, block);
    } else if (block.size != blockSize) {
      WriteBlock(chain, blockSize, block);
    }
    // Without data the call still creates or resizes the block.
    if (data && length) {
      uint64_t start = std::min<uint64_t>(offsetInBlock, block.size);
      // The sum is made in 64 bits, so it cannot wrap. Data past the block's end is dropped:
      // offset 90 with length 20 in a block of 100 writes 10 bytes.
      uint64_t end = std::min<uint64_t>(uint64_t{offsetInBlock} + length, block.size);
      if (end > start)
        m_pFile->WriteAt(block.offset + kCacheBlockHeadSize + static_cast<int64_t>(start),
                         static_cast<const BYTE*>(data) + (start - offsetInBlock), static_cast<int64_t>(end - start));
    }
    Header header = ReadHeader();
    // 300 wasted bytes in a file of 1100 give 1200 and start the rewrite. It comes last because
    // the chain and block found above are invalid afterwards.
    if (int64_t{header.wasted} * 4 > m_pFile->GetLength()) Compact(false, std::string());
    return true;
  } catch (const CFileRelatedCacheError& error) {
    RecoverFrom(error);
    return false;
  }
}

// True means that the block exists, not that the buffer was filled: the read is clipped at the
// block's end and the rest of the buffer stays untouched. GetDataSize gives the size to ask for,
// and a null buffer merely tests for the block.
bool CFileRelatedCacheObject::ReadData(DWORD typeId, void* buffer, DWORD length, DWORD offsetInBlock) {
  if (!IsOpen()) return false;
  try {
    CacheLock lock(m_pFactory, m_pFile, false);
    LoadIndex();
    _TChainInfo* chain = nullptr;
    _TObjInfo block;
    if (!FindBlock(typeId, &chain, &block)) return false;
    uint64_t start = std::min<uint64_t>(offsetInBlock, block.size);
    uint64_t end = std::min<uint64_t>(uint64_t{offsetInBlock} + length, block.size);
    if (end > start && buffer)
      m_pFile->ReadAt(block.offset + kCacheBlockHeadSize + static_cast<int64_t>(start), buffer,
                      static_cast<int64_t>(end - start));
    return true;
  } catch (const CFileRelatedCacheError& error) {
    RecoverFrom(error);
    return false;
  }
}

DWORD CFileRelatedCacheObject::GetDataSize(DWORD typeId) {
  if (!IsOpen()) return 0;
  try {
    CacheLock lock(m_pFactory, m_pFile, false);
    LoadIndex();
    _TChainInfo* chain = nullptr;
    _TObjInfo block;
    // A block of size 0 and a missing one look alike here; ReadData tells them apart.
    return FindBlock(typeId, &chain, &block) ? block.size : 0;
  } catch (const CFileRelatedCacheError& error) {
    RecoverFrom(error);
    return 0;
  }
}

// Takes the entry out of the chain and the index. Its bytes remain in the file as wasted space
// until Compact runs.
void CFileRelatedCacheObject::DeleteEntry(const std::string& key) {
  auto it = m_Index.find(key);
  if (it == m_Index.end()) CacheThrowCacheError("entry missing from the index");
  _TChainInfo entry = it->second;
  int64_t wasted = kCacheEntrySize;
  // The walk throws on a damaged block chain before any link has been changed.
  for (const _TObjInfo& block : WalkBlocks(&it->second)) wasted += int64_t{block.size} + kCacheBlockHeadSize;
  AddWasted(wasted);
  // An entry ending at 400 with next 250 has its successor at 650.
  int64_t successor = entry.next == -1 ? -1 : entry.offset + kCacheEntrySize + entry.next;
  std::string previousKey;
  if (entry.previousOffset < 0) {
    Header header = ReadHeader();
    // The header holds an absolute position, unlike the links between entries, so the offset goes
    // in as it is.
    header.first = static_cast<int32_t>(successor);
    WriteHeader(header);
  } else {
    for (auto& [name, other] : m_Index) {
      if (other.offset != entry.previousOffset) continue;
      other.next = successor == -1 ? -1 : CacheRelativeOffset(successor, other.offset + kCacheEntrySize);
      WriteEntry(other);
      previousKey = name;
      break;
    }
  }
  // The successor now follows the deleted entry's predecessor.
  for (auto& [name, other] : m_Index)
    if (successor != -1 && other.offset == successor) other.previousOffset = entry.previousOffset;
  // When the last entry goes, its predecessor becomes the last. With no predecessor the name is
  // empty, and AppendEntry starts the chain at the header again.
  if (m_LastEntryName == key) m_LastEntryName = previousKey;
  m_Index.erase(key);
}

// Selects the media file as a side effect; it stays selected afterwards, as one without an entry.
void CFileRelatedCacheObject::ClearFileEntry(const char* mediaPath, const DWORD* volumeSerial) {
  if (!Select(mediaPath, volumeSerial)) return;
  try {
    CacheLock lock(m_pFactory, m_pFile, true);
    LoadIndex();
    if (m_Index.find(m_CurrentKey) == m_Index.end()) return;
    DeleteEntry(m_CurrentKey);
    m_bNewEntry = true;
    Header header = ReadHeader();
    if (int64_t{header.wasted} * 4 > m_pFile->GetLength()) Compact(false, std::string());
  } catch (const CFileRelatedCacheError& error) {
    LogError(error.message);
  }
}

// Rewrites the file without its gaps. With the existence check it also drops entries whose media
// file is gone from the folder, and leaves the file as it is when there are none. Callers hold the
// write lock.
void CFileRelatedCacheObject::Compact(bool existenceCheck, const std::string& folder) {
  struct Collected {
    std::string key;
    DWORD typeId;
    DWORD size;
    int64_t offset;
    std::vector<BYTE> payload;
  };
  LoadIndex();
  // Keep the file order of the entries.
  std::vector<_TChainInfo*> chains;
  for (auto& [name, chain] : m_Index) chains.push_back(&chain);
  std::sort(chains.begin(), chains.end(), [](const _TChainInfo* a, const _TChainInfo* b) { return a->offset < b->offset; });
  // Keys are lower-cased names; the folder's names are compared the same way.
  std::set<std::string> present;
  if (existenceCheck) {
    if (DIR* listing = opendir(folder.c_str())) {
      while (dirent* item = readdir(listing)) present.insert(CacheLowerCase(item->d_name));
      closedir(listing);
    }
  }
  std::vector<Collected> collected;
  bool rewrite = !existenceCheck;
  for (_TChainInfo* chain : chains) {
    if (existenceCheck && !present.count(chain->key)) {
      rewrite = true;
      continue;
    }
    // Only blocks are collected, so an entry without a block does not survive a rewrite.
    for (const _TObjInfo& block : WalkBlocks(chain))
      collected.push_back(Collected{chain->key, block.typeId, block.size, block.offset, {}});
  }
  if (!rewrite) return;
  std::vector<Collected> readable;
  for (Collected& c : collected) {
    // The payloads are held in memory, all of them, because Reset below cuts the file down to its
    // header.
    c.payload.resize(c.size);
    try {
      if (c.size) m_pFile->ReadAt(c.offset + kCacheBlockHeadSize, c.payload.data(), c.size);
      readable.push_back(std::move(c));
    } catch (const CFileRelatedCacheError&) {
      // a block that cannot be read is dropped
    }
  }
  Reset();
  for (const Collected& c : readable) {
    auto it = m_Index.find(c.key);
    // The first block of a key creates its entry and the later ones find it.
    _TChainInfo* chain = it != m_Index.end() ? &it->second : AppendEntry(c.key);
    std::vector<_TObjInfo> blocks = WalkBlocks(chain);
    _TObjInfo block;
    block.chain = chain;
    block.typeId = c.typeId;
    block.previousOffset = blocks.empty() ? -1 : blocks.back().offset;
    // WriteBlock sets the block's offset, which the payload write below depends on.
    WriteBlock(chain, c.size, block);
    if (c.size) m_pFile->WriteAt(block.offset + kCacheBlockHeadSize, c.payload.data(), c.size);
  }
}

// Works on the folder's cache file without selecting a media file. If another cache file was open,
// it is closed and its selection is lost; a folder without a cache file gets an empty one.
void CFileRelatedCacheObject::PurgeFolder(const char* folderPath) {
  if (!folderPath) return;
  std::string folder = folderPath;
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string file = folder + kCacheFileName + "." + kCacheExtension;
  try {
    OpenCacheFile(file);
    CacheLock lock(m_pFactory, m_pFile, true);
    Compact(true, folder);
  } catch (const CFileRelatedCacheError& error) {
    LogError(error.message);
  }
}

bool CFileRelatedCacheObject::EnumFirst(const char* folderPath, const DWORD* volumeSerial, std::string* nameOut) {
  if (!folderPath) return false;
  std::string folder = folderPath;
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string file, key;
  // The added x merely gives the path a file name to split; the key made from it is not used.
  GetCacheFileNames((folder + "x").c_str(), volumeSerial, &file, &key);
  if (file.empty()) return false;
  try {
    OpenCacheFile(file);
    CacheLock lock(m_pFactory, m_pFile, false);
    LoadIndex();
  } catch (const CFileRelatedCacheError& error) {
    LogError(error.message);
    return false;
  }
  m_EnumKeys.clear();
  // The keys are copied, so changes to the index between two steps do not upset the enumeration.
  // Their order is that of the hash table.
  for (const auto& [name, chain] : m_Index) m_EnumKeys.push_back(name);
  m_EnumPosition = 0;
  return EnumNext(nameOut);
}

bool CFileRelatedCacheObject::EnumNext(std::string* nameOut) {
  while (m_EnumPosition < m_EnumKeys.size()) {
    const std::string& key = m_EnumKeys[m_EnumPosition++];
    // The name handed out is also selected, so its data can be read without a call to Select.
    m_CurrentKey = key;
    m_bNewEntry = m_Index.find(key) == m_Index.end();
    if (nameOut) *nameOut = key;
    return !m_bNewEntry;
  }
  return false;
}

// --- The CD cache ------------------------------------------------------------------

CFileRelatedCacheObjectForCDMedia::CFileRelatedCacheObjectForCDMedia(IFileRelatedCacheObjectFileAccessFactory* factory)
    : CFileRelatedCacheObject(factory) {}

// Where the base class refuses, this gives each disc a file in the CD cache folder: a disc named
// CD-42 gets CD-42.JXC2.
bool CFileRelatedCacheObjectForCDMedia::MakeCDCacheFileName(std::string* output, const char* name) {
  std::string folder;
  if (!name || !GetCDCacheFolder(&folder)) {
    if (output) output->clear();
    return false;
  }
  if (output) *output = folder + name + "." + kCacheExtension;
  return true;
}

// False when the cache is switched off or the folder does not pass the checks; the output is then
// left unchanged.
bool GetCDCacheFolder(std::string* folder) {
  // The switch and the folder are the user's own settings, and the folder is
  // private to the user: a cache shows which media the user has.
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kCDCacheKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  DWORD enabled = 0, type = 0, size = sizeof enabled;
  if (RegQueryValueEx(key, "CD-Cache-enabled", nullptr, &type, reinterpret_cast<BYTE*>(&enabled), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    // A missing value, or one of another type, counts as switched on and is written back.
    enabled = 1;
    RegSetValueEx(key, "CD-Cache-enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled), sizeof enabled);
  }
  char stored[MAX_PATH] = {};
  // One byte less than the buffer, which was zeroed, so the text ends in a terminator even when
  // the stored value has none.
  size = sizeof stored - 1;
  bool haveStored = RegQueryValueEx(key, "CD-Cache", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_SZ && stored[0];
  std::string path = haveStored ? std::string(stored) : JxHomeDir() + "/CD-Cache/";
  if (path.back() != '/') path += '/';
  bool ok = enabled != 0 && path.size() < MAX_PATH;
  if (ok) {
    // Without the slash lstat looks at the name itself; with it, a symbolic link would be followed
    // and pass as a folder.
    std::string bare = path.substr(0, path.size() - 1);
    // The result is not needed: the folder often exists already, and the test below decides. Just
    // the last level is made, open to the user alone.
    mkdir(bare.c_str(), 0700);
    struct stat st {};
    // It has to be a real folder that belongs to the user running the program; a link or someone
    // else's folder is refused.
    ok = lstat(bare.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    // The default path is stored only after the folder has passed, so an unusable one is not
    // remembered.
    if (ok && !haveStored)
      RegSetValueEx(key, "CD-Cache", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                    static_cast<DWORD>(path.size()));
  }
  RegCloseKey(key);
  if (!ok) return false;
  if (folder) *folder = path;
  return true;
}
