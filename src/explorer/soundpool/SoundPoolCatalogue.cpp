/*
 * Indexes a sample library laid out as pool, style, instrument and file, and answers questions
 * about it by number. Getters such as GetStyleCount call EnsureLoaded, which finds a pool through
 * ScanSources and lets Refresh read styles and instruments; LoadedCell then reads an instrument's
 * files on first use and groups them into sets of variants. CGlobalCDSoundPoolInfo supplies the
 * sources, from CD drives and one local folder, and notices when a disc or folder is gone. Reset
 * throws the index away, and m_dirty makes the next load build it again. The numbers are list
 * positions and can change with a rescan.
 */
#include "explorer/soundpool/SoundPoolCatalogue.h"

#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/soundpool/SoundPoolEntries.h"
#include "explorer/soundpool/SoundPoolTables.h"
#include "model/services/Traversal.h"
#include "platform/win/Files.h"
#include "platform/win/Volumes.h"
#include "records/Ranges.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kCells = kSoundPoolMaxStyles * kSoundPoolMaxInstruments;
const char kConstructionSet[] = "Construction_Set";
constexpr int kMySoundpoolString = 2036;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool Same(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool Contains(const std::string& text, const char* part) { return Lower(text).find(Lower(part)) != std::string::npos; }

std::string StemOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string NameOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The folder `levels` above a "/"-terminated folder, "/"-terminated.
std::string ParentFolder(std::string folder, int levels) {
  // ParentFolder("/p/Techno/Drums/", 2) goes by way of "/p/Techno/" to "/p/"; 0 levels return the
  // text unchanged.
  for (int i = 0; i < levels; ++i) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    folder = FolderOf(folder);
  }
  return folder;
}

std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The entries of a folder listing (without "." and ".."), folders or files.
std::vector<WIN32_FIND_DATA> List(const std::string& pattern, bool folders) {
  std::vector<WIN32_FIND_DATA> out;
  WIN32_FIND_DATA data{};
  HANDLE search = FindFirstFile(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0) continue;
    if (isFolder == folders) out.push_back(data);
  } while (FindNextFile(search, &data));
  FindClose(search);
  return out;
}

bool IsSeriesSixPool(const std::string& name, char letter) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // With letter 'A', "Kesta 6a" passes: the name is compared in upper case, so letter must be
  // upper case too.
  return upper.size() > 6 && upper.compare(0, 5, "KESTA") == 0 && upper[upper.size() - 2] == '6' &&
         upper.back() == letter;
}

bool EndsInHarmonyDigit(const std::string& file) {
  const std::string stem = StemOf(file);
  return !stem.empty() && stem.back() >= '1' && stem.back() <= '7';
}

}  // namespace

// --- One soundpool folder ------------------------------------------------------------

CSoundPoolInfo::CSoundPoolInfo()
    : m_sampleExtensions{"wav", "tak", "avi", "jxv", "ogg"},
      m_cells(kCells),
      m_random(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {
  // -1 means not loaded or nothing found; LoadInstruments takes a count above 0 as done.
  m_instrumentCounts.fill(-1);
}

CSoundPoolInfo::~CSoundPoolInfo() = default;

// Forgets what was read about the pool but leaves m_path and m_name, which callers set afterwards
// when they change. m_scanned falls too, so a caller that wants to keep the chosen source saves it
// before and puts it back, as Refresh and SelectSource do.
void CSoundPoolInfo::Reset() {
  m_styleNames.clear();
  for (Cell& cell : m_cells) cell = Cell();
  m_instrumentCounts.fill(-1);
  m_dirty = true;
  m_scanned = false;
  m_patternListsLoaded = false;
  m_withHarmonies.clear();
  m_withoutHarmonies.clear();
  // The set file list belongs to cells that are gone.
  m_cachedStyle = m_cachedInstrument = m_cachedSet = -1;
  m_setFiles.clear();
}

bool CSoundPoolInfo::EnsureLoaded() {
  if (!IsSoundpoolAvailable()) ScanSources(true);
  return Refresh();
}

CSoundPoolInfo::Cell* CSoundPoolInfo::CellOf(int32_t style, int32_t instrument) {
  if (style < 0 || style >= kSoundPoolMaxStyles || instrument < 0 || instrument >= kSoundPoolMaxInstruments)
    return nullptr;
  // Rows are styles: style 2, instrument 3 lies at 2 * kSoundPoolMaxInstruments + 3. Without the
  // bounds test above, a too large instrument would reach into the next style's row.
  return &m_cells[static_cast<size_t>(style * kSoundPoolMaxInstruments + instrument)];
}

// The way in for getters that need files. The loads run in this order because the files need the
// instrument's name and the name needs the style list. A count of -1 fails the range test too, so
// an unloaded style gives null.
CSoundPoolInfo::Cell* CSoundPoolInfo::LoadedCell(int32_t style, int32_t instrument) {
  EnsureLoaded();
  LoadInstruments(style, false);
  if (style < 0 || style >= static_cast<int32_t>(m_styleNames.size()) || instrument < 0 ||
      instrument >= m_instrumentCounts[static_cast<size_t>(style)])
    return nullptr;
  LoadInstrumentFiles(style, instrument);
  return CellOf(style, instrument);
}

bool CSoundPoolInfo::IsSampleFile(const std::string& name) const {
  const std::string extension = ExtensionOf(name);
  // Below two characters there is no extension or a bare dot. The dot is cut off for the
  // comparison, so "KICK.WAV" matches "wav".
  if (extension.size() < 2) return false;
  for (const std::string& known : m_sampleExtensions)
    if (Same(extension.substr(1), known)) return true;
  return false;
}

// Decides what counts as an instrument folder, both in LoadInstruments and in the search for a
// pool; files in deeper folders do not count.
bool CSoundPoolInfo::FolderHasSampleFiles(const std::string& folder) {
  for (const WIN32_FIND_DATA& file : List(WithSeparator(folder) + "*", false))
    if (IsSampleFile(file.cFileName)) return true;
  return false;
}

int32_t CSoundPoolInfo::GetStyleCount() {
  EnsureLoaded();
  return std::min<int32_t>(static_cast<int32_t>(m_styleNames.size()), kSoundPoolMaxStyles);
}

std::string CSoundPoolInfo::GetStyleName(int32_t style) {
  EnsureLoaded();
  return style >= 0 && style < static_cast<int32_t>(m_styleNames.size()) ? m_styleNames[style] : std::string();
}

std::string CSoundPoolInfo::GetStylePath(int32_t style) {
  const std::string name = GetStyleName(style);
  return name.empty() ? std::string() : WithSeparator(m_path + name);
}

void CSoundPoolInfo::SetCurrentStyle(int32_t style) {
  if (style >= 0 && style < static_cast<int32_t>(m_styleNames.size()) && style < kSoundPoolMaxStyles)
    m_currentStyle = style;
}

int32_t CSoundPoolInfo::GetInstrumentCount(int32_t style) {
  EnsureLoaded();
  // Loading may drop a style without instruments and move the next one up; the count then belongs
  // to the style that now has this number.
  LoadInstruments(style, false);
  if (style < 0 || style >= kSoundPoolMaxStyles) return 0;
  return std::max<int32_t>(0, m_instrumentCounts[static_cast<size_t>(style)]);
}

std::string CSoundPoolInfo::GetInstrumentName(int32_t style, int32_t instrument) {
  if (instrument < 0 || instrument >= GetInstrumentCount(style)) return {};
  return CellOf(style, instrument)->instrument;
}

std::string CSoundPoolInfo::GetInstrumentPath(int32_t style, int32_t instrument) {
  const std::string name = GetInstrumentName(style, instrument);
  return name.empty() ? std::string() : WithSeparator(GetStylePath(style) + name);
}

void CSoundPoolInfo::SetCurrentInstrument(int32_t instrument) {
  const int32_t count = m_currentStyle >= 0 && m_currentStyle < kSoundPoolMaxStyles
                            ? m_instrumentCounts[static_cast<size_t>(m_currentStyle)]
                            : -1;
  if (instrument >= 0 && instrument < count && instrument < kSoundPoolMaxInstruments) m_currentInstrument = instrument;
}

bool CSoundPoolInfo::Refresh() {
  if (!m_dirty) return true;
  const std::string folder = ScanSources(false);
  if (folder.empty()) {
    TraceLog("Song wizard can't find styles. Are you in the right directory?\n");
    return false;
  }
  // Kept across Reset: with m_scanned false, the next ScanSources(false) would search the drives
  // again and might settle on another pool.
  const bool scanned = m_scanned;
  const std::string name = m_name;
  Reset();
  m_path = folder;
  m_name = name;
  m_scanned = scanned;
  ScanStyles();
  // LoadInstruments can shorten m_styleNames, so the size is read anew in each round; a style
  // moved up into this number has been handled by that same call.
  for (int32_t style = 0; style < static_cast<int32_t>(m_styleNames.size()); ++style) LoadInstruments(style, false);
  return true;
}

void CSoundPoolInfo::ScanStyles() {
  if (!m_dirty || !IsSoundpoolAvailable()) return;
  for (const WIN32_FIND_DATA& folder : List(m_path + "*", true)) {
    const std::string name = folder.cFileName;
    // Two folder names are left out in certain pools, told by m_name, which must therefore be set
    // before the scan.
    if (Same(name, "VKT") && IsSeriesSixPool(m_name, 'A')) continue;
    if (Same(name, "Beatbox_Files") && IsSeriesSixPool(m_name, 'C')) continue;
    m_styleNames.push_back(name);
    if (static_cast<int32_t>(m_styleNames.size()) >= kSoundPoolMaxStyles) break;
  }
  m_dirty = false;
}

// Finds one instrument and swaps it into a fixed place. An exact name wins at once; else the last
// name with the prefix, else the first that contains the part. Null switches a test off. False
// means not found or a style with too few instruments; true also comes when it was in place
// already.
bool CSoundPoolInfo::MoveInstrumentToPosition(int32_t style, const char* exact, const char* prefix, const char* part,
                                              int32_t position) {
  if (style < 0 || style >= kSoundPoolMaxStyles) return false;
  const int32_t count = m_instrumentCounts[static_cast<size_t>(style)];
  if (position >= count) return false;
  int32_t found = -1;
  bool byPrefix = false;
  for (int32_t i = 0; i < count; ++i) {
    const std::string& name = CellOf(style, i)->instrument;
    if (exact && Same(name, exact)) {
      found = i;
      break;
    }
    if (prefix && strncasecmp(name.c_str(), prefix, std::strlen(prefix)) == 0) {
      found = i;
      byPrefix = true;
    } else if (part && found < 0 && !byPrefix && Contains(name, part)) {
      found = i;
    }
  }
  if (found < 0) return false;
  // Just the names change places, so this has to run before LoadInstrumentFiles gives the cells
  // their files.
  if (found != position) std::swap(CellOf(style, found)->instrument, CellOf(style, position)->instrument);
  return true;
}

bool CSoundPoolInfo::LoadInstruments(int32_t style, bool force) {
  if (!IsSoundpoolAvailable()) return false;
  if (style < 0 || style >= kSoundPoolMaxStyles) return false;
  if (m_instrumentCounts[static_cast<size_t>(style)] > 0 && !force) return true;
  // The loop repeats with the same number while styles turn out empty: with A empty and B filled,
  // B takes over A's number and is loaded in the second round. If the list runs out, the result is
  // false.
  while (style < static_cast<int32_t>(m_styleNames.size())) {
    const std::string stylePath = WithSeparator(m_path + m_styleNames[style]);
    int32_t count = 0;
    std::string constructionSet;
    const std::vector<WIN32_FIND_DATA> folders = List(stylePath + "*", true);
    for (size_t i = 0; i < folders.size() && i < static_cast<size_t>(kSoundPoolMaxInstruments); ++i) {
      const std::string name = folders[i].cFileName;
      if (Same(name, kConstructionSet)) constructionSet = name;
      if (FolderHasSampleFiles(stylePath + name)) CellOf(style, count++)->instrument = name;
    }
    if (!constructionSet.empty()) {
      for (const WIN32_FIND_DATA& sub : List(stylePath + constructionSet + "/*", true)) {
        if (count >= kSoundPoolMaxInstruments) break;
        // The stored name has the set's folder in front, because LoadInstrumentFiles uses it as
        // the path below the style folder.
        if (FolderHasSampleFiles(stylePath + constructionSet + "/" + sub.cFileName))
          CellOf(style, count++)->instrument = std::string(kConstructionSet) + m_separator + sub.cFileName;
      }
    }
    if (count > 0) {
      m_instrumentCounts[static_cast<size_t>(style)] = static_cast<int16_t>(count);
      break;
    }
    // A style without instruments leaves the list; the next one takes its place.
    m_instrumentCounts[static_cast<size_t>(style)] = -1;
    m_styleNames.erase(m_styleNames.begin() + style);
    // Counts and cells move up one row together with the names. The swaps carry the dropped row
    // down to the end, where it is cleared; otherwise its contents could show up under a later
    // style.
    for (int32_t s = style; s + 1 < kSoundPoolMaxStyles; ++s) {
      m_instrumentCounts[static_cast<size_t>(s)] = m_instrumentCounts[static_cast<size_t>(s + 1)];
      for (int32_t i = 0; i < kSoundPoolMaxInstruments; ++i) std::swap(*CellOf(s, i), *CellOf(s + 1, i));
    }
    m_instrumentCounts[kSoundPoolMaxStyles - 1] = -1;
    for (int32_t i = 0; i < kSoundPoolMaxInstruments; ++i) *CellOf(kSoundPoolMaxStyles - 1, i) = Cell();
  }
  if (style >= static_cast<int32_t>(m_styleNames.size())) return false;
  // Known instruments get fixed places, with rhythm first, taken from the first group that exists.
  // Bass, Drums, Melody, Vocals become Drums, Bass, Melody, Vocals and then Drums, Bass, Vocals,
  // Melody; place 4 is refused for want of a fifth instrument.
  if (!MoveInstrumentToPosition(style, "Drums", "Drum", "Drum", 0) &&
      !MoveInstrumentToPosition(style, "Beat", "Beat", "Beat", 0) &&
      !MoveInstrumentToPosition(style, "Perc", "Perc", nullptr, 0))
    MoveInstrumentToPosition(style, "Scratch", "Scratch", "Scratch", 0);
  MoveInstrumentToPosition(style, "Bass", "Bass", "Bass", 1);
  MoveInstrumentToPosition(style, "Harmony", "Harmon", nullptr, 2);
  MoveInstrumentToPosition(style, "Melody", "Melod", nullptr, 3);
  MoveInstrumentToPosition(style, "Vocals", "Vocal", "Vocal", 4);
  return true;
}

// Reads an instrument's folder once and builds its lists; later calls just count again. The result
// is the number of variant lists filled without a gap from 1 on: with variants 1, 2 and 4 it is 2.
int32_t CSoundPoolInfo::LoadInstrumentFiles(int32_t style, int32_t instrument) {
  Cell* cell = CellOf(style, instrument);
  if (!cell || cell->instrument.empty()) return 0;
  if (!cell->filesLoaded) {
    cell->filesLoaded = true;
    const std::string folder = WithSeparator(WithSeparator(m_path + m_styleNames[style]) + cell->instrument);
    struct Entry {
      std::string name;
      WIN32_FIND_DATA data;
    };
    std::vector<Entry> entries;
    for (const WIN32_FIND_DATA& file : List(folder + "*.*", false)) {
      if (!IsSampleFile(file.cFileName)) continue;
      // Names are kept in lower case, so the sorts and exact searches further down need no case
      // handling; the find data keeps the name as it was listed.
      const std::string name = Lower(file.cFileName);
      std::string base;
      int32_t variant = 0;
      ParseSampleFileName(StemOf(name), &base, &variant);
      // Intro and end pieces are told by a word anywhere in the name and stay out of files,
      // variants and sets: "weekend1.wav" goes to endFiles. A name with both words counts as
      // intro.
      if (name.find("intro") != std::string::npos) {
        cell->introFiles.push_back(name);
        continue;
      }
      if (name.find("end") != std::string::npos) {
        cell->endFiles.push_back(name);
        continue;
      }
      if (variant >= 0 && variant <= 9) cell->variants[static_cast<size_t>(variant)].push_back(name);
      entries.push_back(Entry{name, file});
      // The first file of a base opens a set and later ones raise its count; sampleSets and
      // setVariantCounts run in parallel, index by index.
      auto set = std::find_if(cell->sampleSets.begin(), cell->sampleSets.end(),
                              [&base](const std::string& s) { return Same(s, base); });
      if (set != cell->sampleSets.end()) ++cell->setVariantCounts[static_cast<size_t>(set - cell->sampleSets.begin())];
      else {
        cell->sampleSets.push_back(base);
        cell->setVariantCounts.push_back(1);
      }
    }
    std::sort(cell->endFiles.begin(), cell->endFiles.end());
    // By file type, then by name.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      const std::string ea = ExtensionOf(a.name), eb = ExtensionOf(b.name);
      return ea != eb ? ea < eb : a.name < b.name;
    });
    for (Entry& e : entries) {
      cell->files.push_back(e.name);
      cell->fileData.push_back(e.data);
    }
    std::vector<size_t> order(cell->sampleSets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [cell](size_t a, size_t b) { return cell->sampleSets[a] < cell->sampleSets[b]; });
    std::vector<std::string> sets;
    std::vector<int32_t> counts;
    for (size_t i : order) {
      sets.push_back(cell->sampleSets[i]);
      counts.push_back(cell->setVariantCounts[i]);
    }
    cell->sampleSets = sets;
    cell->setVariantCounts = counts;
    // The set numbers have just changed their meaning, so a cached file list for this cell must
    // not be reused.
    if (m_cachedStyle == style && m_cachedInstrument == instrument) m_cachedSet = -1;
    cell->harmonic = DetermineHarmonic(style, instrument);
    if (cell->harmonic) {
      // Sets with more harmony variants first.
      for (bool swapped = true; swapped;) {
        swapped = false;
        // Neighbours are swapped until nothing moves: counts 0, 7, 3 become 7, 3, 0. Equal counts
        // do not swap, so those sets stay in name order.
        for (size_t i = 0; i + 1 < cell->sampleSets.size(); ++i) {
          if (GetHarmonyVariantCount(style, instrument, static_cast<int32_t>(i), true) <
              GetHarmonyVariantCount(style, instrument, static_cast<int32_t>(i + 1), true)) {
            std::swap(cell->sampleSets[i], cell->sampleSets[i + 1]);
            std::swap(cell->setVariantCounts[i], cell->setVariantCounts[i + 1]);
            // The cache goes by set number, and this number now means another set.
            m_cachedSet = -1;
            swapped = true;
          }
        }
      }
    }
  }
  int32_t lists = 0;
  for (int32_t v = 1; v < 10 && !cell->variants[static_cast<size_t>(v)].empty(); ++v) ++lists;
  return lists;
}

bool CSoundPoolInfo::DetermineHarmonic(int32_t style, int32_t instrument) {
  Cell* cell = CellOf(style, instrument);
  const std::string sample = WithSeparator(GetStylePathUnchecked(style) + cell->instrument) + "x.wav";
  if (!m_patternListsLoaded) {
    m_patternListsLoaded = true;
    GetInstrumentsWithHarmonies(sample, m_name, &m_withHarmonies);
  }
  // The lists of name patterns come before the files: a match here settles the instrument as
  // harmonic, a match in the second list as not, and the rest is judged by its files.
  for (const std::string& pattern : m_withHarmonies)
    if (MatchWildcardPattern(pattern.c_str(), cell->instrument.c_str(), false)) return true;
  if (m_withoutHarmonies.empty())
    GetInstrumentsWithoutHarmonies(sample, m_name, &m_withoutHarmonies);
  for (const std::string& pattern : m_withoutHarmonies)
    if (MatchWildcardPattern(pattern.c_str(), cell->instrument.c_str(), false)) return false;
  bool result = false;
  for (size_t set = 0; set < cell->sampleSets.size(); ++set) {
    bool present[8] = {};
    bool mixed = false;
    for (const std::string& file : SetFiles(style, instrument, static_cast<int32_t>(set))) {
      const std::string extension = Lower(ExtensionOf(file));
      // One such file decides against the whole instrument, which is why the loop goes on after a
      // set has passed.
      if (extension.compare(0, 4, ".avi") == 0 || extension.compare(0, 4, ".bmp") == 0) return false;
      if (EndsInHarmonyDigit(file)) present[StemOf(file).back() - '0'] = true;
      else mixed = true;
    }
    // pad1, pad2 and pad3 make the instrument harmonic; a further file pada or pad8 in the same
    // set spoils that set. One good set is enough.
    if (present[1] && present[2] && present[3] && !mixed) result = true;
  }
  return result;
}

std::string CSoundPoolInfo::GetStylePathUnchecked(int32_t style) const {
  return style >= 0 && style < static_cast<int32_t>(m_styleNames.size()) ? WithSeparator(m_path + m_styleNames[style])
                                                                         : std::string();
}

const std::vector<std::string>& CSoundPoolInfo::SetFiles(int32_t style, int32_t instrument, int32_t set) {
  // The last answer is kept, and the returned reference points to that one list: asking for
  // another set overwrites it, so copy what must last.
  if (m_cachedStyle == style && m_cachedInstrument == instrument && m_cachedSet == set) return m_setFiles;
  m_setFiles.clear();
  m_cachedStyle = style;
  m_cachedInstrument = instrument;
  m_cachedSet = set;
  Cell* cell = CellOf(style, instrument);
  if (!cell || set < 0 || set >= static_cast<int32_t>(cell->sampleSets.size())) return m_setFiles;
  const std::string& base = cell->sampleSets[static_cast<size_t>(set)];
  for (const std::string& file : cell->files) {
    std::string stem = StemOf(file);
    if (stem.empty()) continue;
    // A file belongs to a set when its stem without the last character is the set's name:
    // "pad3.wav" belongs to "pad", "pad10.wav" to "pad1".
    stem.pop_back();
    if (Same(stem, base)) m_setFiles.push_back(file);
  }
  std::sort(m_setFiles.begin(), m_setFiles.end());
  return m_setFiles;
}

int32_t CSoundPoolInfo::GetSampleSetCount(int32_t style, int32_t instrument) {
  Cell* cell = LoadedCell(style, instrument);
  return cell ? static_cast<int32_t>(cell->sampleSets.size()) : 0;
}

std::string CSoundPoolInfo::GetSampleSetName(int32_t style, int32_t instrument, int32_t set, char* path) {
  Cell* cell = LoadedCell(style, instrument);
  // The caller's buffer must hold MAX_PATH characters; it is emptied before the checks, so a
  // failure leaves no old path.
  if (path) path[0] = 0;
  if (!cell || set < 0 || set >= static_cast<int32_t>(cell->sampleSets.size())) return {};
  if (path) {
    const std::string first = GetVariantFilePath(style, instrument, set, -1, nullptr);
    std::snprintf(path, MAX_PATH, "%s", first.c_str());
  }
  return cell->sampleSets[static_cast<size_t>(set)];
}

bool CSoundPoolInfo::IsHarmonicInstrument(int32_t style, int32_t instrument) {
  Cell* cell = LoadedCell(style, instrument);
  return cell && cell->harmonic;
}

bool CSoundPoolInfo::IsHarmonicFile(const char* path) {
  int32_t style = -1, instrument = -1, set = -1;
  if (!LocateSampleFile(path, &style, &instrument, &set, nullptr)) return false;
  // The last argument leaves out the instrument's flag: the file's own set decides, even in an
  // instrument not marked as harmonic.
  return GetHarmonyVariantCount(style, instrument, set, true) > 0;
}

// Counts a set's files if they all end in 1 to 7 and there are at least three: pad1 to pad4 give
// 4, pad1 and pad2 give 0. It uses CellOf, not LoadedCell, because LoadInstrumentFiles calls it in
// the middle of loading; other callers must load the cell beforehand.
int32_t CSoundPoolInfo::GetHarmonyVariantCount(int32_t style, int32_t instrument, int32_t set, bool noCheck) {
  Cell* cell = CellOf(style, instrument);
  if (!cell || (!noCheck && !cell->harmonic)) return 0;
  int32_t count = 0;
  for (const std::string& file : SetFiles(style, instrument, set)) {
    if (!EndsInHarmonyDigit(file)) return 0;
    ++count;
  }
  return count >= 3 ? count : 0;
}

int32_t CSoundPoolInfo::GetFileVariantIndex(int32_t style, int32_t instrument, int32_t set, const char* file) {
  LoadedCell(style, instrument);
  for (const std::string& name : SetFiles(style, instrument, set)) {
    if (!file || !Same(name, file)) continue;
    const std::string stem = StemOf(name);
    // The result counts from 0: "pad3.wav" gives 2.
    return EndsInHarmonyDigit(name) ? stem.back() - '1' : -1;
  }
  return -1;
}

int32_t CSoundPoolInfo::GetSetFileCount(int32_t style, int32_t instrument, int32_t set) {
  LoadedCell(style, instrument);
  return static_cast<int32_t>(SetFiles(style, instrument, set).size());
}

std::string CSoundPoolInfo::GetSetFile(int32_t style, int32_t instrument, int32_t set, int32_t index,
                                       WIN32_FIND_DATA* data) {
  Cell* cell = LoadedCell(style, instrument);
  const std::vector<std::string>& files = SetFiles(style, instrument, set);
  if (!cell || index < 0 || index >= static_cast<int32_t>(files.size())) return {};
  const std::string name = files[static_cast<size_t>(index)];
  if (data) {
    // files and fileData share their positions; *data stays untouched when nothing is found.
    auto at = std::find(cell->files.begin(), cell->files.end(), name);
    if (at != cell->files.end()) *data = cell->fileData[static_cast<size_t>(at - cell->files.begin())];
  }
  return name;
}

std::string CSoundPoolInfo::GetVariantFilePath(int32_t style, int32_t instrument, int32_t set, int32_t variant,
                                               WIN32_FIND_DATA* data) {
  Cell* cell = LoadedCell(style, instrument);
  if (!cell) return {};
  std::string name;
  if (variant == kSoundPoolRandomVariant) {
    // The random choice is made among the variants that exist: a set with 1, 3 and 5 gives one of
    // those three.
    std::vector<std::string> found;
    for (int32_t v = 0; v < 10; ++v) {
      std::string file = GetVariantFileName(style, instrument, set, v);
      if (!file.empty()) found.push_back(file);
    }
    if (!found.empty()) name = found[m_random() % found.size()];
  } else if (variant == -1) {
    for (int32_t v = 0; v < 10 && name.empty(); ++v) name = GetVariantFileName(style, instrument, set, v);
  } else {
    name = GetVariantFileName(style, instrument, set, variant);
  }
  if (name.empty()) return {};
  if (data) {
    auto at = std::find(cell->files.begin(), cell->files.end(), name);
    if (at != cell->files.end()) *data = cell->fileData[static_cast<size_t>(at - cell->files.begin())];
  }
  return WithSeparator(GetStylePathUnchecked(style) + cell->instrument) + name;
}

int32_t CSoundPoolInfo::GetHarmonyVariantAtPosition(ProjektInfo* project, int32_t position) {
  if (!project) return -1;
  for (SampleInfo* track = FirstTrack(project); track; track = TrackOfNode(NextNode(&track->si_MinNode))) {
    for (PlayListEntry* object = ObjectOfNode(FirstNode(&track->si_PlayListEntryList)); object;
         object = NextObject(object)) {
      // An object covers its start but not its end, so of two that touch, just the later one
      // counts at the joint.
      if ((object->ple_Flags & PLE_MUTED) || position < object->ple_StartSample || position >= object->ple_EndSample)
        continue;
      if (!(object->ple_Flags2 & 0x800)) continue;  // only soundpool harmony samples carry a variant
      const char* file = GetPlayListEntryFileName(object);
      if (!file || !*file) continue;
      std::string base;
      int32_t variant = -1;
      ParseSampleFileName(StemOf(NameOf(file)), &base, &variant);
      if (variant != -1) return variant;
    }
  }
  return -1;
}

bool CSoundPoolInfo::AdaptFileToHarmony(ProjektInfo* project, int32_t position, char* path) {
  int32_t style = -1, instrument = -1, set = -1;
  if (!path || !LocateSampleFile(path, &style, &instrument, &set, nullptr)) return true;
  if (!IsHarmonicInstrument(style, instrument)) return true;
  int32_t variant = GetHarmonyVariantAtPosition(project, position);
  // Without a harmony at this place, or with one outside 0 to 7, variant 1 is taken.
  if (variant < 0 || variant > 7) variant = 1;
  const std::string adapted = GetVariantFilePath(style, instrument, set, variant, nullptr);
  // path must hold MAX_PATH characters. It changes just when a file for the variant is found:
  // pad1.wav at a place with harmony 4 becomes pad4.wav. The result is true in every case, changed
  // or not.
  if (!adapted.empty()) std::snprintf(path, MAX_PATH, "%s", adapted.c_str());
  return true;
}

bool CSoundPoolInfo::FindStyleAndInstrument(const char* path, int32_t* style, int32_t* instrument) {
  if (style) *style = -1;
  if (instrument) *instrument = -1;
  if (!path || !*path) return false;
  // The path is a file's folder or a file: the last folder is the instrument.
  std::string folder = path;
  if (folder.back() != '/' && folder.back() != '\\') folder = FolderOf(folder);
  // From "/p/Techno/Drums/kick1.wav" the names are "Drums" and "Techno". A folder must end in a
  // separator, or its last part is taken for a file name. The pool's own path is not compared.
  const std::string instrumentName = NameOf(ParentFolder(folder, 0).substr(0, folder.size() - 1));
  const std::string styleFolder = ParentFolder(folder, 1);
  const std::string styleName = NameOf(styleFolder.substr(0, styleFolder.empty() ? 0 : styleFolder.size() - 1));
  const int32_t styles = GetStyleCount();
  for (int32_t s = 0; s < styles; ++s) {
    if (!Same(m_styleNames[static_cast<size_t>(s)], styleName)) continue;
    const int32_t count = GetInstrumentCount(s);
    for (int32_t i = 0; i < count; ++i) {
      if (!Same(CellOf(s, i)->instrument, instrumentName)) continue;
      if (style) *style = s;
      if (instrument) *instrument = i;
      return true;
    }
  }
  return false;
}

bool CSoundPoolInfo::LocateSampleFile(const char* path, int32_t* style, int32_t* instrument, int32_t* set,
                                      int32_t* variant) {
  if (set) *set = -1;
  if (!path || !*path || !EnsureLoaded()) return false;
  const std::string folder = FolderOf(path);
  // The folder must lie exactly two levels below the pool. FindStyleAndInstrument compares names
  // alone and would accept the same style and instrument names in another place.
  if (!Same(ParentFolder(folder, 2), m_path)) return false;
  int32_t s = -1, i = -1;
  if (!FindStyleAndInstrument(folder.c_str(), &s, &i)) return false;
  // Written as soon as they are known, so they can be set even when no sample set is found and the
  // result is false.
  if (style) *style = s;
  if (instrument) *instrument = i;
  Cell* cell = LoadedCell(s, i);
  if (!cell) return false;
  std::string stem = StemOf(NameOf(path));
  if (stem.empty()) return false;
  std::string base = stem;
  base.pop_back();
  for (size_t k = 0; k < cell->sampleSets.size(); ++k) {
    if (!Same(cell->sampleSets[k], base)) continue;
    if (set) *set = static_cast<int32_t>(k);
    if (!variant) return true;
    std::string parsedBase;
    ParseSampleFileName(stem, &parsedBase, variant);
    // A caller that asks for the variant gets true only for one above 0.
    return *variant > 0;
  }
  return false;
}

std::string CSoundPoolInfo::GetVariantFileName(int32_t style, int32_t instrument, int32_t set, int32_t variant) {
  Cell* cell = CellOf(style, instrument);
  if (!cell || set < 0 || set >= static_cast<int32_t>(cell->sampleSets.size())) return {};
  char name[MAX_PATH] = {};
  return FindVariantFile(style, instrument, name, cell->sampleSets[static_cast<size_t>(set)].c_str(), variant)
             ? std::string(name)
             : std::string();
}

bool CSoundPoolInfo::FindVariantFile(int32_t style, int32_t instrument, char* name, const char* base,
                                     int32_t variant) {
  Cell* cell = CellOf(style, instrument);
  if (!name) return false;
  name[0] = 0;
  if (!cell || cell->files.empty() || !base) return false;
  std::vector<std::string> tries;
  char text[MAX_PATH];
  // For base "pad", variant 2 looks for "pad2.", "padb." and "pad02"; variant 0 tries the plain
  // "pad." before these forms. The loops below put the order of forms above the order of files.
  if (variant == 0) {
    std::snprintf(text, sizeof text, "%s.", base);
    tries.push_back(text);
  }
  std::snprintf(text, sizeof text, "%s%d.", base, variant);
  tries.push_back(text);
  std::snprintf(text, sizeof text, "%s%c.", base, static_cast<char>('a' - 1 + variant));
  tries.push_back(text);
  std::snprintf(text, sizeof text, "%s0%d", base, variant);
  tries.push_back(text);
  for (const std::string& wanted : tries)
    for (const std::string& file : cell->files)
      if (Contains(file, wanted.c_str())) {
        std::snprintf(name, MAX_PATH, "%s", file.c_str());
        return true;
      }
  return false;
}

int32_t CSoundPoolInfo::FindSampleSetOfFile(int32_t style, const char* path, const char* file) {
  if (!path || !file) return -1;
  int32_t s = -1, instrument = -1, set = -1;
  if (!FindStyleAndInstrument(path, &s, &instrument) || s != style) return -1;
  const std::string full = WithSeparator(path) + file;
  return LocateSampleFile(full.c_str(), nullptr, nullptr, &set, nullptr) ? set : -1;
}

int32_t CSoundPoolInfo::GetIntroFileCount(int32_t style, int32_t instrument) {
  Cell* cell = LoadedCell(style, instrument);
  return cell ? static_cast<int32_t>(cell->introFiles.size()) : 0;
}

std::string CSoundPoolInfo::GetIntroFile(int32_t style, int32_t instrument, int32_t index) {
  Cell* cell = LoadedCell(style, instrument);
  // Intro files keep the order of the folder listing, whereas end files are sorted by name.
  return cell && index >= 0 && index < static_cast<int32_t>(cell->introFiles.size()) ? cell->introFiles[index]
                                                                                     : std::string();
}

int32_t CSoundPoolInfo::GetEndFileCount(int32_t style, int32_t instrument) {
  Cell* cell = LoadedCell(style, instrument);
  return cell ? static_cast<int32_t>(cell->endFiles.size()) : 0;
}

std::string CSoundPoolInfo::GetEndFile(int32_t style, int32_t instrument, int32_t index) {
  Cell* cell = LoadedCell(style, instrument);
  return cell && index >= 0 && index < static_cast<int32_t>(cell->endFiles.size()) ? cell->endFiles[index]
                                                                                   : std::string();
}

int32_t CSoundPoolInfo::GetVariantListCount(int32_t style, int32_t instrument, int32_t variant) {
  Cell* cell = LoadedCell(style, instrument);
  return cell && variant >= 0 && variant < 10 ? static_cast<int32_t>(cell->variants[variant].size()) : 0;
}

std::string CSoundPoolInfo::GetVariantListEntry(int32_t style, int32_t instrument, int32_t variant, int32_t index) {
  Cell* cell = LoadedCell(style, instrument);
  if (!cell || variant < 0 || variant >= 10) return {};
  const auto& list = cell->variants[static_cast<size_t>(variant)];
  return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)] : std::string();
}

int32_t CSoundPoolInfo::GetFileCount(int32_t style, int32_t instrument) {
  Cell* cell = LoadedCell(style, instrument);
  return cell ? static_cast<int32_t>(cell->files.size()) : 0;
}

std::string CSoundPoolInfo::GetFile(int32_t style, int32_t instrument, int32_t index) {
  Cell* cell = LoadedCell(style, instrument);
  return cell && index >= 0 && index < static_cast<int32_t>(cell->files.size()) ? cell->files[index] : std::string();
}

int32_t CSoundPoolInfo::GetSetVariantCount(int32_t style, int32_t instrument, int32_t set) {
  // Counted during loading from the parsed base name, whereas GetSetFileCount goes by the stem
  // without its last character; the two can differ.
  Cell* cell = LoadedCell(style, instrument);
  return cell && set >= 0 && set < static_cast<int32_t>(cell->setVariantCounts.size())
             ? cell->setVariantCounts[static_cast<size_t>(set)]
             : 0;
}

// --- The soundpools on CDs and the local one --------------------------------------------

CGlobalCDSoundPoolInfo::CGlobalCDSoundPoolInfo() { m_dirty = true; }

std::string CGlobalCDSoundPoolInfo::GetSourcePathOf(int32_t source) {
  if (source < 0 || source >= static_cast<int32_t>(m_sources.size())) return {};
  const std::string& entry = m_sources[static_cast<size_t>(source)];
  // An entry is a display name, " : " and the folder: "My soundpool : /pool/" splits at index 12,
  // and the path starts at 15. The search starts at index 5, or at the end of a shorter entry.
  const size_t at = entry.find(" : ", std::min<size_t>(5, entry.size()));
  return at == std::string::npos ? std::string() : entry.substr(at + 3);
}

std::string CGlobalCDSoundPoolInfo::GetSourceDisplayName(int32_t source) {
  if (source < 0 || source >= static_cast<int32_t>(m_sources.size())) return {};
  const std::string& entry = m_sources[static_cast<size_t>(source)];
  const size_t at = entry.find(" : ", std::min<size_t>(5, entry.size()));
  return at == std::string::npos ? entry : entry.substr(0, at);
}

std::string CGlobalCDSoundPoolInfo::GetSourceName(int32_t source) {
  // A CD entry "/cd/: Hits : /cd/Styles/" has the display name "/cd/: Hits" and gives "Hits"; the
  // local pool's name has no root and stays whole. IsSoundpoolAvailable compares the result with
  // the disc's label.
  const std::string display = GetSourceDisplayName(source);
  // A CD's entry starts with its root, a colon and a blank: the rest is its label.
  for (const std::string& root : m_cdRoots)
    if (display.compare(0, root.size() + 2, root + ": ") == 0) return display.substr(root.size() + 2);
  return display;
}

int32_t CGlobalCDSoundPoolInfo::GetSourceCount() {
  // The scan settles on the first pool it finds, so the choice is noted before as a position and
  // selected again afterwards.
  const int32_t current = FindCurrentSource();
  ScanSources(true);
  if (current >= 0 && current < static_cast<int32_t>(m_sources.size())) SelectSource(current);
  return static_cast<int32_t>(m_sources.size());
}

int32_t CGlobalCDSoundPoolInfo::FindCurrentSource() {
  for (size_t i = 0; i < m_sources.size(); ++i)
    if (Same(GetSourcePathOf(static_cast<int32_t>(i)), m_path)) return static_cast<int32_t>(i);
  return -1;
}

bool CGlobalCDSoundPoolInfo::SelectSource(int32_t source) {
  if (source < 0 || source >= static_cast<int32_t>(m_sources.size())) return false;
  const std::string path = GetSourcePathOf(source), name = GetSourceName(source);
  // Restoring m_scanned after Reset keeps the choice: Refresh asks ScanSources(false), which
  // returns m_path for a scanned and available pool but otherwise starts over with the first pool.
  const bool scanned = m_scanned;
  Reset();
  m_path = path;
  m_name = name;
  m_scanned = scanned;
  return true;
}

bool CGlobalCDSoundPoolInfo::IsOnCDRoot(const std::string& text) const {
  for (const std::string& root : m_cdRoots)
    if (text.compare(0, root.size(), root) == 0) return true;
  return false;
}

bool CGlobalCDSoundPoolInfo::IsSourceOnCD(int32_t source) {
  if (m_sources.empty()) ScanSources(true);
  const std::string display = GetSourceDisplayName(source);
  for (const std::string& root : m_cdRoots)
    if (display.compare(0, root.size() + 1, root + ":") == 0) return true;
  return false;
}

bool CGlobalCDSoundPoolInfo::IsCurrentSourceOnCD() {
  if (m_sources.empty()) ScanSources(true);
  return !m_path.empty() && IsOnCDRoot(m_path);
}

std::string CGlobalCDSoundPoolInfo::ScanSources(bool force) {
  if (!force && m_scanned && IsSoundpoolAvailable()) return m_path;
  m_sources.clear();
  m_cdRoots.clear();
  std::string chosenPath, chosenName;
  char roots[8192] = {};
  const DWORD length = GetLogicalDriveStrings(sizeof roots, roots);
  // The buffer holds one root after another, each with its own zero, and an empty one at the end.
  // A length not below the buffer size means that the list did not fit; the CD drives are then
  // left out.
  for (const char* root = roots; length < sizeof roots && *root; root += std::strlen(root) + 1) {
    if (GetDriveType(root) != DRIVE_CDROM) continue;
    m_cdRoots.push_back(root);
    if (!PathFolderExists(root)) continue;
    const std::string label = GetPathVolumeLabelCached(root);
    if (Same(label, kAudioCdLabel)) continue;  // a music disc holds no soundpool
    const std::string folder = FindSoundpoolFolderIn(root, label.c_str(), true);
    if (folder.empty()) continue;
    // FindSoundpoolFolderIn overwrites m_path at each try, so the first hit is kept in local
    // variables and put in place after the last one. The local pool is chosen just when no CD has
    // one.
    if (chosenPath.empty()) {
      chosenPath = folder;
      chosenName = label;
    }
    m_sources.push_back(std::string(root) + ": " + label + " : " + folder);
  }
  const std::string local = ProgramSettings.SoundPoolHDDirectory;
  if (!local.empty()) {
    std::string folder = FindSoundpoolFolderIn(local, nullptr, true);
    if (!folder.empty()) {
      const std::string mine = GetResStringOrDefault(kMySoundpoolString, "My soundpool");
      if (chosenPath.empty()) {
        chosenPath = folder;
        chosenName = mine;
      }
      m_sources.push_back(mine + " : " + folder);
    }
  }
  Reset();
  m_path = chosenPath;
  m_name = chosenName;
  m_scanned = true;
  return m_path;
}

std::string CGlobalCDSoundPoolInfo::FindSoundpoolFolder() { return FindSoundpoolFolderIn(m_path, nullptr, false); }

std::string CGlobalCDSoundPoolInfo::FindSoundpoolFolderIn(const std::string& folderIn, const char* label,
                                                          bool force) {
  // A copy is needed: FindSoundpoolFolder passes m_path itself, which changes below.
  const std::string folder = WithSeparator(folderIn);
  if (!force && Same(folder, m_path) && IsSoundpoolAvailable()) return m_path;
  std::vector<std::string> tops;
  for (const WIN32_FIND_DATA& top : List(folder + "*", true)) tops.push_back(top.cFileName);
  std::sort(tops.begin(), tops.end());
  auto styles = std::find_if(tops.begin(), tops.end(), [](const std::string& t) { return Same(t, "Styles"); });
  // A "Styles" folder is searched first and the rest keep their order: Demo, Styles, Video become
  // Styles, Demo, Video.
  if (styles != tops.end()) std::rotate(tops.begin(), styles, styles + 1);
  std::string instrumentFolder;
  for (const std::string& top : tops) {
    TraceLog("%s\n", top.c_str());
    for (const WIN32_FIND_DATA& second : List(folder + top + "/*", true)) {
      const std::string s = folder + top + "/" + second.cFileName;
      if (FolderHasSampleFiles(s)) {
        instrumentFolder = WithSeparator(s);
        break;
      }
      for (const WIN32_FIND_DATA& third : List(s + "/*", true)) {
        const std::string u = s + "/" + third.cFileName;
        if (FolderHasSampleFiles(u)) {
          instrumentFolder = WithSeparator(u);
          break;
        }
      }
      if (!instrumentFolder.empty()) break;
    }
    if (!instrumentFolder.empty()) break;
  }
  Reset();
  if (instrumentFolder.empty()) {
    m_path.clear();
    return {};
  }
  // Two levels up from the instrument: "/cd/Styles/Techno/Drums/" gives "/cd/Styles/", and
  // "/cd/Techno/Drums/" gives "/cd/". The result ends in a separator, which GetStylePath and
  // LocateSampleFile rely on.
  m_path = ParentFolder(instrumentFolder, 2);
  m_name = label ? std::string(label) : GetPathVolumeLabelCached(instrumentFolder);
  return m_path;
}

// More than a question: a changed disc or a vanished folder calls Reset, so the style list can be
// empty after this call.
bool CGlobalCDSoundPoolInfo::IsSoundpoolAvailable() {
  if (m_path.empty()) return false;
  std::string local = ProgramSettings.SoundPoolHDDirectory, path = m_path;
  auto bare = [](std::string t) {
    while (!t.empty() && (t.back() == '/' || t.back() == '\\')) t.pop_back();
    return t;
  };
  // A pool in or below the local folder skips the label check; the paths are compared without
  // trailing separators and without regard to case.
  const bool isLocal = !local.empty() && strncasecmp(bare(path).c_str(), bare(local).c_str(), bare(local).size()) == 0;
  if (!isLocal) {
    const int32_t current = FindCurrentSource();
    const std::string label = GetPathVolumeLabelCached(m_path);
    if (current >= 0 && !Same(label, GetSourceName(current))) {
      // Another disc is in the drive.
      Reset();
      return false;
    }
  }
  const DWORD attributes = GetFileAttributes(m_path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Reset();
    return false;
  }
  return true;
}

intptr_t CGlobalCDSoundPoolInfo::FindFirst(const char* pattern, WIN32_FIND_DATA* data) {
  HANDLE search = FindFirstFile(pattern, data);
  // -1 is the failure value of this interface; FindNext and FindClose accept it and give false, so
  // a failed search needs no special handling.
  return search == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(search);
}

bool CGlobalCDSoundPoolInfo::FindNext(intptr_t handle, WIN32_FIND_DATA* data) {
  return handle != -1 && FindNextFile(reinterpret_cast<HANDLE>(handle), data);
}

bool CGlobalCDSoundPoolInfo::FindClose(intptr_t handle) {
  // Without the leading :: the name would mean this member function.
  return handle != -1 && ::FindClose(reinterpret_cast<HANDLE>(handle));
}
