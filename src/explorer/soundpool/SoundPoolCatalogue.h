// The soundpool catalogue: a soundpool folder holds style folders (at most
// 16), each holding instrument folders (at most 32; the subfolders of a
// "Construction_Set" folder are instruments "Construction_Set/<name>"),
// each holding loop files ("wav", "tak", "avi", "jxv", "ogg"). Loops that
// differ only in their last character are one sample set with one variant
// per file; variants 1 to 7 play the chords of the style's harmony table.
//
// CSoundPoolInfo answers the catalogue's questions about one soundpool
// folder; CGlobalCDSoundPoolInfo chooses the soundpool among the CDs (any
// labelled "Audio CD" excepted) and the local soundpool folder of the
// settings, and notices when the chosen one went away.
#pragma once

#include "audio/preview/SoundPoolInfo.h"
#include "platform/win/FindFiles.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

constexpr int32_t kSoundPoolMaxStyles = 16;
constexpr int32_t kSoundPoolMaxInstruments = 32;
// GetVariantFilePath: any variant that has a file, chosen at random.
constexpr int32_t kSoundPoolRandomVariant = static_cast<int32_t>(0x80000000u);

class CSoundPoolInfo : public CSoundPoolInfoInterface {
 public:
  CSoundPoolInfo();
  virtual ~CSoundPoolInfo();

  bool IsScanned() override { return m_scanned; }
  int32_t GetStyleCount() override;
  std::string GetStyleName(int32_t style) override;
  std::string GetStylePath(int32_t style) override;
  int32_t GetCurrentStyle() override { return m_currentStyle; }
  void SetCurrentStyle(int32_t style) override;
  int32_t GetInstrumentCount(int32_t style) override;
  std::string GetInstrumentName(int32_t style, int32_t instrument) override;
  std::string GetInstrumentPath(int32_t style, int32_t instrument) override;
  int32_t GetCurrentInstrument() override { return m_currentInstrument; }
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

  virtual bool FolderHasSampleFiles(const std::string& folder);
  virtual void ScanStyles();
  virtual bool MoveInstrumentToPosition(int32_t style, const char* exact, const char* prefix, const char* part,
                                        int32_t position);
  virtual bool LoadInstruments(int32_t style, bool force);

  const std::string& Path() const { return m_path; }
  const std::string& Name() const { return m_name; }

 protected:
  struct Cell {
    std::string instrument;
    bool harmonic = true;
    bool filesLoaded = false;
    std::vector<std::string> sampleSets;
    std::vector<int32_t> setVariantCounts;
    std::vector<std::string> files;
    std::vector<WIN32_FIND_DATA> fileData;
    std::array<std::vector<std::string>, 10> variants;
    std::vector<std::string> introFiles;
    std::vector<std::string> endFiles;
  };

  void Reset();
  bool EnsureLoaded();
  Cell* CellOf(int32_t style, int32_t instrument);
  Cell* LoadedCell(int32_t style, int32_t instrument);
  bool IsSampleFile(const std::string& name) const;
  bool DetermineHarmonic(int32_t style, int32_t instrument);
  std::string GetStylePathUnchecked(int32_t style) const;
  // The files of the set (cached for the last set asked).
  const std::vector<std::string>& SetFiles(int32_t style, int32_t instrument, int32_t set);

  std::vector<std::string> m_sources;
  bool m_scanned = false;
  std::string m_name;
  std::string m_path;
  bool m_dirty = true;
  char m_separator = '/';
  std::vector<std::string> m_sampleExtensions;
  int32_t m_currentStyle = 0;
  int32_t m_currentInstrument = 0;
  int32_t m_cachedStyle = -1, m_cachedInstrument = -1, m_cachedSet = -1;
  std::vector<std::string> m_setFiles;
  std::vector<std::string> m_styleNames;
  std::array<int16_t, kSoundPoolMaxStyles> m_instrumentCounts{};
  std::vector<Cell> m_cells;
  bool m_patternListsLoaded = false;
  std::vector<std::string> m_withHarmonies, m_withoutHarmonies;
  std::mt19937 m_random;
};

class CGlobalCDSoundPoolInfo : public CSoundPoolInfo {
 public:
  CGlobalCDSoundPoolInfo();

  int32_t Unused1() override { return 0; }
  // Scans again (forced) and keeps the chosen source where it still is.
  int32_t GetSourceCount() override;
  std::string GetSourceDisplayName(int32_t source) override;
  std::string GetSourceName(int32_t source) override;
  int32_t FindCurrentSource() override;
  bool SelectSource(int32_t source) override;
  bool IsSourceOnCD(int32_t source) override;
  bool IsCurrentSourceOnCD() override;
  std::string ScanSources(bool force) override;
  // Looks for the soundpool below the chosen path again.
  std::string FindSoundpoolFolder() override;
  bool IsSoundpoolAvailable() override;
  std::string GetSourcePath() override { return m_path; }
  intptr_t FindFirst(const char* pattern, WIN32_FIND_DATA* data) override;
  bool FindNext(intptr_t handle, WIN32_FIND_DATA* data) override;
  bool FindClose(intptr_t handle) override;
  int32_t Unused54() override { return 0; }

  // The soundpool folder below `folder` ("/"-terminated), named by the label
  // or else by the volume label; empty when the folder holds none.
  std::string FindSoundpoolFolderIn(const std::string& folder, const char* label, bool force);
  std::string GetSourcePathOf(int32_t source);

 private:
  bool IsOnCDRoot(const std::string& text) const;
  std::vector<std::string> m_cdRoots;
};
