// Soundpool helpers: the names of loop files, wildcard patterns of
// instruments, volume labels of the soundpools' discs, and the harmony
// tables of BPM.inf (section "HarmonyTable": Sample1 to Sample7, Scale,
// InstrumentsWithHarmonies, InstrumentsWithoutHarmonies), which the program
// caches for soundpools on CDs in soundpools.dat (one section per style,
// named "<volume label>\<style folder>", and the section "AllSoundPools"
// whose pattern lists serve any soundpool without its own). soundpools.dat
// lies in the program's home folder, beside what else the program writes.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;

// The label of a disc that holds music, never a soundpool.
constexpr char kAudioCdLabel[] = "Audio CD";
// How long a volume label is taken as it was last read.
constexpr DWORD kVolumeLabelCacheMs = 2000;

// The base name and variant of a loop file's name (without its extension):
// "…end" and "…intro" are variant -1, a last digit d is variant d, a last
// letter a..z is (letter - 'a' + 1) mod 10, anything else is variant 0 with
// the whole name.
void ParseSampleFileName(const std::string& name, std::string* base, int32_t* variant);

// "*" stands for any run of characters (runs of "*" count as one); every
// other character matches itself; ASCII letters ignore their case unless
// caseSensitive.
bool MatchWildcardPattern(const char* pattern, const char* text, bool caseSensitive);
std::string CollapseRepeatedChar(const std::string& text, char c);
// Appends the non-empty pieces between separators (the last one only when it
// has two characters or more; a text without separator whole); true when
// something was appended.
bool SplitTextToArray(const std::string& text, char separator, std::vector<std::string>* array);

// The root of a path: empty for two characters or fewer and for "ftp://"
// addresses; "\\server\share\" (or "//server/share/") for a network path;
// else the root of the volume that holds it ("/"-terminated).
std::string GetPathRoot(const std::string& path);
std::string GetPathVolumeLabel(const std::string& path);
// The label of the last path asked is taken again for 2000 ms.
std::string GetPathVolumeLabelCached(const std::string& path);
bool PathFolderExists(const std::string& path);
// 0 for texts under 3 characters, else the kind of the volume that holds the path.
UINT GetPathDriveType(const std::string& path);
// The clock of the label cache (timeGetTime); tests step it.
void SetSoundPoolClock(DWORD (*clock)());

// "<folder of the sample>BPM.inf", or of the folder above with styleFolder.
std::string GetBPMInfPath(const std::string& samplePath, bool styleFolder);
std::string GetSoundpoolsDatPath();
// "<label>\<style folder>" of a sample on a labelled disc; false for an
// "Audio CD", no label or no style folder. *storedLabel (when given and
// empty) receives the label used.
bool GetSoundpoolCacheSection(const std::string& samplePath, const std::string& label, std::string* section,
                              std::string* storedLabel);

// The current harmony table: the chords of variants 1 to 7, at most 15
// characters each, and the scale.
struct HarmonyTable {
  char samples[7][16] = {};
  std::string scale;
};
HarmonyTable& CurrentHarmonyTable();
// Reads Sample1..Sample7 and Scale of the file's section into the current
// table; a value longer than its slot is refused (logged) and leaves the old
// text; true when any key was found.
bool ReadHarmonyTable(const std::string& file, const std::string& section);
void StoreHarmonyTableInCache(const std::string& samplePath, const std::string& label);
// Fills the current table for a soundpool loop placed or previewed: from the
// cache, else the style's BPM.inf (copied to the cache for a CD), else the
// instrument's BPM.inf.
bool CheckSoundpoolHarmonyEntry(const std::string& samplePath, const std::string& label);
bool CheckSoundpoolHarmonyEntry(PlayListEntry* entry);
// The pattern list of the key for the sample's soundpool: from the cache,
// else the style's BPM.inf (then cached), else "AllSoundPools".
bool ReadInstrumentPatternList(const std::string& samplePath, const std::string& label,
                               std::vector<std::string>* patterns, const char* key);
