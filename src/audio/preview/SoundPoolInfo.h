// The soundpool catalogue as the previews see it: the 54 operations of the
// catalogue's interface, in their order, and the proxy that forwards each
// of them to the one shared catalogue of the soundpools on audio CDs. The
// media explorer implements the interface; the smart preview derives from
// the proxy, so that it can ask any soundpool question of itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/FindFiles.h"

// Declared only, since the operations take it by pointer. Users of this header are spared the
// project's full record.
struct ProjektInfo;

// Both the real catalogue and the proxy implement this type, so code written against it works with
// either. The numbers in the comments are positions in the declaration order, counted from 1, and
// the fallback list of the proxy refers to them. An operation added in the middle would shift the
// numbers after it, and with them the virtual table.
class CSoundPoolInfoInterface {
 public:
  // Holds the first place: without it FindCurrentSource would move from 5 to 4, and the rest
  // likewise.
  virtual int32_t Unused1() = 0;
  // 0 is a normal answer, also given by a proxy that has no catalogue.
  virtual int32_t GetSourceCount() = 0;
  virtual std::string GetSourceDisplayName(int32_t source) = 0;
  virtual std::string GetSourceName(int32_t source) = 0;
  // The answer needs a test for -1 before it is passed on as a `source`.
  virtual int32_t FindCurrentSource() = 0;  // 5: -1 none
  virtual bool SelectSource(int32_t source) = 0;
  virtual bool IsSourceOnCD(int32_t source) = 0;
  virtual bool IsCurrentSourceOnCD() = 0;
  virtual bool IsScanned() = 0;
  // Answers with a string and not a success flag, so an empty string is what a caller can test
  // for.
  virtual std::string ScanSources(bool force) = 0;  // 10: the soundpool folder
  virtual std::string FindSoundpoolFolder() = 0;
  virtual bool IsSoundpoolAvailable() = 0;
  virtual std::string GetSourcePath() = 0;
  virtual int32_t GetStyleCount() = 0;
  virtual std::string GetStyleName(int32_t style) = 0;
  virtual std::string GetStylePath(int32_t style) = 0;
  virtual int32_t GetCurrentStyle() = 0;  // 17: -1 none
  // Has no result. A caller that must know whether the style was taken has to ask GetCurrentStyle
  // afterwards.
  virtual void SetCurrentStyle(int32_t style) = 0;
  virtual int32_t GetInstrumentCount(int32_t style) = 0;
  virtual std::string GetInstrumentName(int32_t style, int32_t instrument) = 0;  // 20
  virtual std::string GetInstrumentPath(int32_t style, int32_t instrument) = 0;
  virtual int32_t GetCurrentInstrument() = 0;  // 22: -1 none
  virtual void SetCurrentInstrument(int32_t instrument) = 0;
  virtual int32_t GetSampleSetCount(int32_t style, int32_t instrument) = 0;
  // `path` is a writable buffer without a length beside it, so the callee cannot check its size
  // and the caller has to provide enough room.
  virtual std::string GetSampleSetName(int32_t style, int32_t instrument, int32_t set, char* path) = 0;
  virtual bool IsHarmonicInstrument(int32_t style, int32_t instrument) = 0;
  // 27: whether the path is a soundpool sample.
  virtual bool IsHarmonicFile(const char* path) = 0;
  virtual int32_t GetHarmonyVariantCount(int32_t style, int32_t instrument, int32_t set, bool noCheck) = 0;
  // -1 is kept apart from variant index 0, so the result must not be used as a truth value: -1
  // would count as true and 0 as false.
  virtual int32_t GetFileVariantIndex(int32_t style, int32_t instrument, int32_t set, const char* file) = 0;  // 29
  virtual int32_t GetSetFileCount(int32_t style, int32_t instrument, int32_t set) = 0;  // 30
  // Text comes back as the result and the find data through the pointer, so one call can serve
  // both.
  virtual std::string GetSetFile(int32_t style, int32_t instrument, int32_t set, int32_t index,
                                 WIN32_FIND_DATA* data) = 0;
  virtual std::string GetVariantFilePath(int32_t style, int32_t instrument, int32_t set, int32_t variant,
                                         WIN32_FIND_DATA* data) = 0;
  // Takes the position as a whole number within the given project; the answer -1 must be caught
  // before it is used as a `variant`.
  virtual int32_t GetHarmonyVariantAtPosition(ProjektInfo* project, int32_t position) = 0;  // 33
  // 34: replaces `path` (260 bytes) by the variant of the loop that fits the
  // harmony at the position.
  virtual bool AdaptFileToHarmony(ProjektInfo* project, int32_t position, char* path) = 0;
  // The bool is the verdict and the pointers carry the answer, so the bool has to be looked at
  // first.
  virtual bool FindStyleAndInstrument(const char* path, int32_t* style, int32_t* instrument) = 0;
  virtual bool LocateSampleFile(const char* path, int32_t* style, int32_t* instrument, int32_t* set,
                                int32_t* variant) = 0;
  virtual std::string GetVariantFileName(int32_t style, int32_t instrument, int32_t set, int32_t variant) = 0;
  // `name` is the writable side and `base` the constant one. Here too no buffer length is passed.
  virtual bool FindVariantFile(int32_t style, int32_t instrument, char* name, const char* base, int32_t variant) = 0;
  virtual int32_t FindSampleSetOfFile(int32_t style, const char* path, const char* file) = 0;  // 39
  // FindFirst, FindNext and FindClose form one search: the handle from the first goes into the
  // other two. It is an intptr_t, wide enough to hold a pointer-sized handle.
  virtual intptr_t FindFirst(const char* pattern, WIN32_FIND_DATA* data) = 0;  // 40: -1 none
  virtual bool FindNext(intptr_t handle, WIN32_FIND_DATA* data) = 0;
  virtual bool FindClose(intptr_t handle) = 0;
  virtual bool Refresh() = 0;
  virtual int32_t LoadInstrumentFiles(int32_t style, int32_t instrument) = 0;
  virtual int32_t GetIntroFileCount(int32_t style, int32_t instrument) = 0;
  virtual std::string GetIntroFile(int32_t style, int32_t instrument, int32_t index) = 0;
  virtual int32_t GetEndFileCount(int32_t style, int32_t instrument) = 0;
  virtual std::string GetEndFile(int32_t style, int32_t instrument, int32_t index) = 0;
  virtual int32_t GetVariantListCount(int32_t style, int32_t instrument, int32_t variant) = 0;
  virtual std::string GetVariantListEntry(int32_t style, int32_t instrument, int32_t variant, int32_t index) = 0;
  virtual int32_t GetFileCount(int32_t style, int32_t instrument) = 0;
  virtual std::string GetFile(int32_t style, int32_t instrument, int32_t index) = 0;
  virtual int32_t GetSetVariantCount(int32_t style, int32_t instrument, int32_t set) = 0;
  // Holds the last place. As it is pure, an implementation has to define it before it can be
  // instantiated.
  virtual int32_t Unused54() = 0;

 protected:
  // Protected and not virtual, so the compiler rejects a delete through an interface pointer. The
  // owner of the shared catalogue ends it with the matching destroy function instead.
  ~CSoundPoolInfoInterface() = default;
};

// Forwards every operation to the shared catalogue of the CD soundpools,
// which lives while at least one proxy does. Without it, strings are empty,
// the operations 5, 17, 22, 29, 33, 39 and 40 answer -1 and the rest 0.
class CCDSoundPoolInfo : public CSoundPoolInfoInterface {
 public:
  // Each construction counts as one user of the shared catalogue and may create it, so even a
  // short-lived proxy can cost a creation and a teardown if no other is alive.
  CCDSoundPoolInfo();
  // Virtual, unlike the interface's own, so a derived object may be deleted through a pointer to
  // this class and still gives back its count.
  virtual ~CCDSoundPoolInfo();
  // A generated copy constructor would not raise the count, though the copy's destructor would
  // lower it. With one proxy and one copy, the first to go would bring the count from 1 to 0 and
  // destroy the catalogue under the other.
  CCDSoundPoolInfo(const CCDSoundPoolInfo&) = delete;
  CCDSoundPoolInfo& operator=(const CCDSoundPoolInfo&) = delete;

  // An operation added to the interface makes this class abstract until it is forwarded here too,
  // and `override` catches a signature that differs.
  int32_t Unused1() override;
  int32_t GetSourceCount() override;
  std::string GetSourceDisplayName(int32_t source) override;
  std::string GetSourceName(int32_t source) override;
  int32_t FindCurrentSource() override;
  bool SelectSource(int32_t source) override;
  bool IsSourceOnCD(int32_t source) override;
  bool IsCurrentSourceOnCD() override;
  bool IsScanned() override;
  std::string ScanSources(bool force) override;
  std::string FindSoundpoolFolder() override;
  bool IsSoundpoolAvailable() override;
  std::string GetSourcePath() override;
  int32_t GetStyleCount() override;
  std::string GetStyleName(int32_t style) override;
  std::string GetStylePath(int32_t style) override;
  int32_t GetCurrentStyle() override;
  void SetCurrentStyle(int32_t style) override;
  int32_t GetInstrumentCount(int32_t style) override;
  std::string GetInstrumentName(int32_t style, int32_t instrument) override;
  std::string GetInstrumentPath(int32_t style, int32_t instrument) override;
  int32_t GetCurrentInstrument() override;
  void SetCurrentInstrument(int32_t instrument) override;
  int32_t GetSampleSetCount(int32_t style, int32_t instrument) override;
  std::string GetSampleSetName(int32_t style, int32_t instrument, int32_t set, char* path) override;
  bool IsHarmonicInstrument(int32_t style, int32_t instrument) override;
  bool IsHarmonicFile(const char* path) override;
  int32_t GetHarmonyVariantCount(int32_t style, int32_t instrument, int32_t set, bool noCheck) override;
  int32_t GetFileVariantIndex(int32_t style, int32_t instrument, int32_t set, const char* file) override;
  int32_t GetSetFileCount(int32_t style, int32_t instrument, int32_t set) override;
  std::string GetSetFile(int32_t style, int32_t instrument, int32_t set, int32_t index,
                         WIN32_FIND_DATA* data) override;
  std::string GetVariantFilePath(int32_t style, int32_t instrument, int32_t set, int32_t variant,
                                 WIN32_FIND_DATA* data) override;
  int32_t GetHarmonyVariantAtPosition(ProjektInfo* project, int32_t position) override;
  bool AdaptFileToHarmony(ProjektInfo* project, int32_t position, char* path) override;
  bool FindStyleAndInstrument(const char* path, int32_t* style, int32_t* instrument) override;
  bool LocateSampleFile(const char* path, int32_t* style, int32_t* instrument, int32_t* set,
                        int32_t* variant) override;
  std::string GetVariantFileName(int32_t style, int32_t instrument, int32_t set, int32_t variant) override;
  bool FindVariantFile(int32_t style, int32_t instrument, char* name, const char* base, int32_t variant) override;
  int32_t FindSampleSetOfFile(int32_t style, const char* path, const char* file) override;
  // Within this class and those derived from it, the unqualified names FindClose and so on mean
  // these members. The platform function of the same name needs a leading `::` there.
  intptr_t FindFirst(const char* pattern, WIN32_FIND_DATA* data) override;
  bool FindNext(intptr_t handle, WIN32_FIND_DATA* data) override;
  bool FindClose(intptr_t handle) override;
  bool Refresh() override;
  int32_t LoadInstrumentFiles(int32_t style, int32_t instrument) override;
  int32_t GetIntroFileCount(int32_t style, int32_t instrument) override;
  std::string GetIntroFile(int32_t style, int32_t instrument, int32_t index) override;
  int32_t GetEndFileCount(int32_t style, int32_t instrument) override;
  std::string GetEndFile(int32_t style, int32_t instrument, int32_t index) override;
  int32_t GetVariantListCount(int32_t style, int32_t instrument, int32_t variant) override;
  std::string GetVariantListEntry(int32_t style, int32_t instrument, int32_t variant, int32_t index) override;
  int32_t GetFileCount(int32_t style, int32_t instrument) override;
  std::string GetFile(int32_t style, int32_t instrument, int32_t index) override;
  int32_t GetSetVariantCount(int32_t style, int32_t instrument, int32_t set) override;
  // Forwarded like the rest, since the class could not be instantiated with a pure operation left.
  int32_t Unused54() override;
};

// The shared catalogue while a proxy lives, else null.
CSoundPoolInfoInterface* GetCDSoundPoolCatalogue();
