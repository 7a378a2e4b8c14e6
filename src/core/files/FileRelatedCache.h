// Per-file data that the program computes from media files (thumbnails and
// the like), kept in a cache file beside the media so that it survives
// program runs: "JXFileRelatedCache.JXC2" holds, for each media file name, a
// chain of typed data blocks. Media on CD cannot have their cache beside them;
// it goes into the user's CD cache folder, one file per disc, named after the
// disc's volume serial number.
//
// File layout (little-endian 32-bit fields; offsets relative as noted):
//   header (16 bytes): 16, 1, wasted bytes, first entry offset (-1: none)
//   entry (268 bytes): next (offset + 268 + value, -1 last), first block
//                      (offset + 268 + value, -1 none), key (260 bytes)
//   block (12 bytes + payload): next (offset + 12 + value, -1 last), type id,
//                      payload size
// A chain that leaves the file or runs in a circle is damage: the walk ends
// with an error and the file is reset.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int kCacheHeaderSize = 16;
constexpr int kCacheEntrySize = 268;
constexpr int kCacheKeySize = 260;
constexpr int kCacheBlockHeadSize = 12;

// One open cache file. The plain implementation is a private file of the
// user; a shared implementation (several processes) adds locking and a
// change test through its factory.
class CFileRelatedCacheFile {
 public:
  virtual ~CFileRelatedCacheFile();
  // Opens for reading and writing; false with *missing when it does not exist.
  virtual bool Open(const std::string& path, bool* missing);
  virtual bool Create(const std::string& path);
  virtual void Close();
  virtual bool IsOpen() const { return m_fd >= 0; }
  // These throw CFileRelatedCacheError on failure or a short transfer.
  virtual int64_t GetLength();
  virtual void SetLength(int64_t length);
  virtual void ReadAt(int64_t offset, void* buffer, int64_t count);
  virtual void WriteAt(int64_t offset, const void* data, int64_t count);
  virtual void Flush();

 protected:
  int m_fd = -1;
};

struct CFileRelatedCacheError {
  std::string message;
  // The file ends before a record it points to: it was cut short, and is
  // reset rather than left failing every later look-up.
  bool cutShort = false;
  // The file's lock could not be had in time (a shared implementation):
  // nothing was read or written, and nothing is reset.
  bool lockTimeout = false;
};

class IFileRelatedCacheObjectFileAccessFactory {
 public:
  virtual ~IFileRelatedCacheObjectFileAccessFactory() = default;
  virtual CFileRelatedCacheFile* CreateFileObject() = 0;
  virtual bool IsFileOpen(CFileRelatedCacheFile* file) = 0;
  virtual void DestroyFile(CFileRelatedCacheFile* file) = 0;
  virtual bool HasFileChanged(CFileRelatedCacheFile* file) = 0;
  virtual void MarkFileCurrent(CFileRelatedCacheFile* file) = 0;
  virtual void LockFile(CFileRelatedCacheFile* file, bool forWriting) = 0;
  virtual void UnlockFile(CFileRelatedCacheFile* file) = 0;
};

// A plain file: never changed by others; locking does nothing; unlocking flushes.
class CFileRelatedCacheObject_SimpleFileAccess : public IFileRelatedCacheObjectFileAccessFactory {
 public:
  CFileRelatedCacheFile* CreateFileObject() override;
  bool IsFileOpen(CFileRelatedCacheFile* file) override;
  void DestroyFile(CFileRelatedCacheFile* file) override;
  bool HasFileChanged(CFileRelatedCacheFile* file) override;
  void MarkFileCurrent(CFileRelatedCacheFile* file) override;
  void LockFile(CFileRelatedCacheFile* file, bool forWriting) override;
  void UnlockFile(CFileRelatedCacheFile* file) override;

  static CFileRelatedCacheObject_SimpleFileAccess s_Instance;
};

class IFileRelatedCacheObject {
 public:
  virtual bool Select(const char* mediaPath, const DWORD* volumeSerial) = 0;
  virtual bool IsOpen() = 0;
  virtual void ClearFileEntry(const char* mediaPath, const DWORD* volumeSerial) = 0;
  virtual void PurgeFolder(const char* folderPath) = 0;
  virtual bool EnumFirst(const char* folderPath, const DWORD* volumeSerial, std::string* nameOut) = 0;
  virtual bool EnumNext(std::string* nameOut) = 0;
  virtual ~IFileRelatedCacheObject() = default;
  virtual bool MakeCDCacheFileName(std::string* output, const char* name) = 0;
  virtual void GetCacheFileNames(const char* mediaPath, const DWORD* volumeSerial, std::string* cacheFile,
                                 std::string* key) = 0;
};

class IFileRelatedCacheObjectData {
 public:
  virtual bool IsNewEntry() = 0;
  virtual bool IsOpenData() = 0;
  virtual bool WriteData(DWORD typeId, const void* data, DWORD length, DWORD offsetInBlock, DWORD blockSize) = 0;
  virtual bool ReadData(DWORD typeId, void* buffer, DWORD length, DWORD offsetInBlock) = 0;
  virtual DWORD GetDataSize(DWORD typeId) = 0;
  virtual ~IFileRelatedCacheObjectData() = default;
};

class CFileRelatedCacheObject : public IFileRelatedCacheObject, public IFileRelatedCacheObjectData {
 public:
  struct _TChainInfo {
    int64_t offset = -1;          // -1 until written
    int64_t previousOffset = -1;  // -1 for the first entry
    int32_t next = -1;
    int32_t firstBlock = -1;
    std::string key;
  };
  struct _TObjInfo {
    int64_t offset = -1;
    int64_t previousOffset = -1;
    _TChainInfo* chain = nullptr;
    int32_t next = -1;
    DWORD typeId = 0;
    DWORD size = 0;
  };

  explicit CFileRelatedCacheObject(IFileRelatedCacheObjectFileAccessFactory* factory);
  ~CFileRelatedCacheObject() override;

  bool Select(const char* mediaPath, const DWORD* volumeSerial) override;
  bool IsOpen() override;
  void ClearFileEntry(const char* mediaPath, const DWORD* volumeSerial) override;
  void PurgeFolder(const char* folderPath) override;
  bool EnumFirst(const char* folderPath, const DWORD* volumeSerial, std::string* nameOut) override;
  bool EnumNext(std::string* nameOut) override;
  bool MakeCDCacheFileName(std::string* output, const char* name) override;
  void GetCacheFileNames(const char* mediaPath, const DWORD* volumeSerial, std::string* cacheFile,
                         std::string* key) override;

  bool IsNewEntry() override { return m_bNewEntry; }
  bool IsOpenData() override { return IsOpen(); }
  bool WriteData(DWORD typeId, const void* data, DWORD length, DWORD offsetInBlock, DWORD blockSize) override;
  bool ReadData(DWORD typeId, void* buffer, DWORD length, DWORD offsetInBlock) override;
  DWORD GetDataSize(DWORD typeId) override;

 private:
  struct Header {
    int32_t size = 16;
    int32_t version = 1;
    int32_t wasted = 0;
    int32_t first = -1;
  };

  void OpenCacheFile(const std::string& path);
  void Close();
  void LoadIndex();
  void Reset();
  Header ReadHeader();
  void WriteHeader(const Header& header);
  _TChainInfo ReadEntry(int64_t offset);
  void WriteEntry(const _TChainInfo& entry);
  _TObjInfo ReadBlockHead(int64_t offset, _TChainInfo* chain, int64_t previous);
  void WriteBlockHead(const _TObjInfo& block);
  // The blocks of an entry in chain order; damage throws.
  std::vector<_TObjInfo> WalkBlocks(_TChainInfo* chain);
  _TChainInfo* AppendEntry(const std::string& key);
  void WriteBlock(_TChainInfo* chain, DWORD newSize, _TObjInfo& block);
  void DeleteEntry(const std::string& key);
  void Compact(bool existenceCheck, const std::string& folder);
  void AddWasted(int64_t bytes);
  bool FindBlock(DWORD typeId, _TChainInfo** chain, _TObjInfo* block);
  void LogError(const std::string& message);
  // Logs the error; a file found cut short is reset.
  void RecoverFrom(const CFileRelatedCacheError& error);

  IFileRelatedCacheObjectFileAccessFactory* m_pFactory;
  CFileRelatedCacheFile* m_pFile = nullptr;
  std::unordered_map<std::string, _TChainInfo> m_Index;
  std::string m_LastEntryName;
  std::string m_CurrentKey;
  std::string m_CachePath;
  bool m_bNewEntry = false;
  std::vector<std::string> m_EnumKeys;
  size_t m_EnumPosition = 0;
};

// Adds the CD cache: CD media get a cache file in the user's CD cache folder
// when the CD cache is switched on.
class CFileRelatedCacheObjectForCDMedia : public CFileRelatedCacheObject {
 public:
  explicit CFileRelatedCacheObjectForCDMedia(IFileRelatedCacheObjectFileAccessFactory* factory);
  bool MakeCDCacheFileName(std::string* output, const char* name) override;
};

// The user's CD cache folder, "/"-terminated; false when the CD cache is off
// ("CD-Cache-enabled" 0 under the user's key
// "SOFTWARE\Korva\Common\ThumbnailCache\"). The folder ("CD-Cache" there,
// by default "CD-Cache/" in the home folder) is created private (0700).
bool GetCDCacheFolder(std::string* folder);
