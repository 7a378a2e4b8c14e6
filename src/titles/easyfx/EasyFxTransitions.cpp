/*
 * Turns the skin's transition keys into sections of entries and renders the picture strip that an
 * entry's button shows. BuildTransitionSections reads the keys, and Builder looks up every named
 * transition in a table of the standard transitions, because the position found there is what
 * MakeTransitionThumbnail later applies. The callback handed to BuildTransitionSections sees an
 * entry as soon as it is placed, so strips can be made while the lists still grow. A strip needs a
 * sample movie: it is opened, given the transition, drawn frame by frame and closed again.
 */
#include "titles/easyfx/EasyFxTransitions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <glob.h>
#include <strings.h>
#include <sys/stat.h>

#include "monitor/graphics/StillExport.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

// Numbered keys may have gaps: 20 empty keys in a row are passed over and the 21st ends the
// section. Any key with a value starts the count again.
constexpr int kMaxMissingKeys = 20;
constexpr uint32_t kStripRenderOption = 112;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// With maxParts set, the last part keeps the rest of the text, separators included:
// "eTranVFX,*,a,b.vfx" in three parts ends with "a,b.vfx". An empty text gives one empty part, not
// none.
std::vector<std::string> Split(const std::string& s, char separator, size_t maxParts = 0) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = s.find(separator, start);
    if (at == std::string::npos || (maxParts && parts.size() + 1 == maxParts)) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty relative name stays empty instead of becoming the folder itself, so callers can still
// tell that nothing was named. Skin paths may use backslashes.
std::string Beside(const std::string& folder, const std::string& relative) {
  if (relative.empty()) return {};
  std::string r = relative;
  std::replace(r.begin(), r.end(), '\\', '/');
  return folder + "/" + r;
}

// The result includes the dot. A dot before the last slash belongs to a folder name, so "/a.b/c"
// has no extension.
std::string Extension(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

class Builder {
 public:
  // The standard table is filled once here, so that Add merely searches it for every transition.
  explicit Builder(const EasyFxEntryAdded& added) : added_(added) {
    for (int i = 0; i < kEasyFxStandardTransitions; ++i) {
      standard_[i].Reset();
      standard_[i].SetStandardType(i);
    }
  }
  // Sections count from 1. An unknown kind, a file that does not exist or a transition absent from
  // the standard table adds nothing, and the caller is not told.
  void Add(EasyFxTransitionSections& sections, size_t section, const std::string& kindName,
           const std::string& display, const std::string& file) {
    const int32_t kind = EasyFxTransitionKind(kindName);
    if (kind < 0) return;
    if (!file.empty() && !IsFile(file)) return;
    // Grows just as far as the section being filled: sections skipped on the way exist but are
    // empty, while those after the last filled one do not exist at all.
    if (sections.size() < section) sections.resize(section);
    for (int i = 0; i < kEasyFxStandardTransitions; ++i) {
      const CTransitionInfo& r = standard_[i];
      if (r.ti_Kind != kind) continue;
      // A built-in kind matches the record of its kind without a path; a file matches the record
      // with the same path, ignoring case. The first match wins.
      if (file.empty() ? r.ti_Path[0] != '\0' : strcasecmp(r.ti_Path, file.c_str()) != 0) continue;
      _TTransitionList entry;
      entry.kind = kind;
      entry.listIndex = i;
      entry.name = r.ti_Name;
      entry.file = file;
      entry.display = display;
      if (entry.display.empty()) {
        entry.display = file.empty() ? std::string(r.ti_Name) : TransitionDisplayName(file, false, true);
        if (entry.display.empty()) entry.display = r.ti_Name;
        // The space after a dash becomes a line break in captions made here: "Wipe - left" turns
        // into "Wipe -" above "left". Captions given by the skin skip this step.
        for (size_t at = entry.display.find("- "); at != std::string::npos; at = entry.display.find("- ", at + 1))
          entry.display[at + 1] = '\n';
      }
      sections[section - 1].push_back(entry);
      // Calling an empty std::function throws, and the callback is empty when no strips are
      // wanted.
      if (added_) added_(entry);
      return;
    }
  }

 private:
  CTransitionInfo standard_[kEasyFxStandardTransitions];
  EasyFxEntryAdded added_;
};

}  // namespace

int32_t EasyFxTransitionKind(const std::string& name) {
  static const struct {
    const char* name;
    int32_t kind;
  } kKinds[] = {{"eTranCut", TRANS_CUT},       {"eTranCrossFade", TRANS_CROSSFADE}, {"eTranThruBlack", TRANS_THRU_BLACK},
                {"eTranVFX", TRANS_PLUGIN},    {"eTranAlpha", TRANS_ALPHA},         {"eTran3D", TRANS_3D}};
  for (const auto& k : kKinds)
    if (name == k.name) return k.kind;
  return -1;
}

EasyFxTransitionSections BuildTransitionSections(const EasyFxSkinValue& skin, const std::string& folder,
                                                 const EasyFxEntryAdded& added, const std::string& catalogueCaption) {
  EasyFxTransitionSections sections;
  const bool create = std::strtol(Trim(skin("fadethumbs.create")).c_str(), nullptr, 10) != 0;
  Builder builder(create ? added : EasyFxEntryAdded{});
  char key[64];
  for (size_t s = 1; s <= 8; ++s) {
    std::snprintf(key, sizeof key, "fade_%ld", static_cast<long>(s));
    const std::string patterns = skin(key);
    // A pattern key takes the whole section: its numbered keys are not read, even when the
    // patterns match no file.
    if (!patterns.empty()) {
      for (const std::string& pattern : Split(patterns, ',')) {
        const std::string p = Trim(pattern);
        if (p.empty()) continue;
        glob_t found{};
        // glob returns its matches sorted, so entries follow the order of the patterns and then
        // that of the file names.
        if (::glob(Beside(folder, p).c_str(), 0, nullptr, &found) == 0) {
          for (size_t i = 0; i < found.gl_pathc; ++i) {
            const std::string file = found.gl_pathv[i];
            if (!IsFile(file)) continue;
            const std::string ext = Extension(file);
            // The extension decides the kind here, as a pattern names none; files with other
            // extensions are left out.
            const char* kind = strcasecmp(ext.c_str(), ".jxv") == 0   ? "eTranAlpha"
                               : strcasecmp(ext.c_str(), ".vfx") == 0 ? "eTranVFX"
                               : (strcasecmp(ext.c_str(), ".m3d") == 0 || strcasecmp(ext.c_str(), ".t3d") == 0)
                                   ? "eTran3D"
                                   : nullptr;
            if (kind) builder.Add(sections, s, kind, "", file);
          }
        }
        ::globfree(&found);
      }
      continue;
    }
    int missing = 0;
    for (long n = 1;; ++n) {
      std::snprintf(key, sizeof key, "fade_%ld_%ld", static_cast<long>(s), n);
      const std::string value = Trim(skin(key));
      if (value.empty()) {
        if (missing++ >= kMaxMissingKeys) break;
        continue;
      }
      missing = 0;
      // The three parts are kind, caption and file, and the file name may itself contain commas. A
      // built-in kind still needs its second comma: "eTranCut,*," gives three parts with an empty
      // file, while "eTranCut,*" is skipped.
      const std::vector<std::string> f = Split(value, ',', 3);
      if (f.size() < 3) continue;
      std::string display = Trim(f[1]);
      // A star asks Add to make the caption from the file or the standard name.
      if (display == "*") display.clear();
      const std::string file = Trim(f[2]);
      builder.Add(sections, s, Trim(f[0]), display, file.empty() ? std::string() : Beside(folder, file));
    }
  }
  // The online catalogue's entry ends every section, kept apart from the
  // kinds so that no transition shows it chosen.
  if (!catalogueCaption.empty())
    for (std::vector<_TTransitionList>& section : sections) {
      _TTransitionList entry;
      entry.kind = -1;
      entry.display = catalogueCaption;
      entry.file = kEasyFxCatalogueFile;
      section.push_back(entry);
    }
  return sections;
}

std::string TransitionThumbnailFile(const _TTransitionList& entry, const EasyFxSkinValue& skin,
                                    const std::string& folder) {
  // Tested first, because the catalogue's file is a marker and not a path whose extension could be
  // exchanged.
  if (entry.file == kEasyFxCatalogueFile) return Beside(folder, skin("fun_content.qdl_icon"));
  if (!entry.file.empty()) {
    const std::string ext = Extension(entry.file);
    return entry.file.substr(0, entry.file.size() - ext.size()) + ".efb";
  }
  char name[64];
  std::snprintf(name, sizeof name, "/thumb_%ld.efb", static_cast<long>(entry.kind));
  return Beside(folder, skin("fadethumbs.target")) + name;
}

bool WriteTransitionStrip(ProjektInfo* movie, int32_t a, int32_t c, const std::string& file) {
  if (!movie || c <= a) return false;
  const LONG w = movie->pi_Res[0], h = movie->pi_Res[1];
  if (w <= 0 || h <= 0) return false;
  // With a = 1000 and c = 9000, e is 1000 and step is (9000 + 2000 - 1000) / 40 = 250, so the
  // frames run from 0 to 9750, the last one a step short of c + e.
  const int32_t e = (c - a) / 8;
  const int32_t step = (c + 2 * e - a) / kEasyFxStripFrames;
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(w, h, __FILE__, __LINE__)) return false;
  const LONG stripWidth = w * kEasyFxStripFrames;
  const size_t stride = LpbiStride(stripWidth, 24);
  std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(h));
  auto* strip = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  strip->biSize = sizeof(BITMAPINFOHEADER);
  strip->biWidth = stripWidth;
  strip->biHeight = h;
  strip->biPlanes = 1;
  strip->biBitCount = 24;
  strip->biCompression = BI_RGB;
  strip->biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(h));
  BYTE* pixels = block.data() + sizeof(BITMAPINFOHEADER);
  const RECT rect{0, 0, w, h};
  const double aspect = GetProjectAspectRatio(movie) > 0 ? GetProjectAspectRatio(movie) : static_cast<double>(w) / h;
  for (int i = 0; i < kEasyFxStripFrames; ++i) {
    BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie, a - e + step * i, nullptr, &rect, SIZE{w, h},
                                                             aspect, &buffers, kStripRenderOption);
    // A frame that could not be drawn or has another format is passed over; its place in the strip
    // stays black, since the block starts out zeroed.
    if (!frame || frame->biBitCount != 24 || frame->biWidth != w) continue;
    const BYTE* from = GetLpbiPixels(frame);
    const size_t frameStride = LpbiStride(w, 24);
    const bool topDown = frame->biHeight < 0;
    for (LONG y = 0; y < h; ++y) {
      // The strip is stored bottom-up, so the rows of a top-down frame are taken in reverse. Frame
      // and strip have strides of their own, and just the 3 * w bytes of pixels are copied,
      // without a frame's row padding.
      const BYTE* row = from + frameStride * static_cast<size_t>(topDown ? h - 1 - y : y);
      std::memcpy(pixels + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(w) * i, row, 3 * static_cast<size_t>(w));
    }
  }
  std::error_code ignored;
  // The old strip goes first; an error, such as there being no old file, does not matter.
  std::filesystem::remove(file, ignored);
  return WriteLpbiToJpegFile(file.c_str(), strip, 75);
}

bool MakeTransitionThumbnail(const _TTransitionList& entry, const EasyFxSkinValue& skin, const std::string& folder,
                             const EasyFxSampleMovie& sample) {
  const std::string file = TransitionThumbnailFile(entry, skin, folder);
  const std::string moviePath = Beside(folder, skin("fadethumbs.file"));
  if (file.empty() || moviePath.empty() || !sample.open) return false;
  ProjektInfo* movie = sample.open(moviePath);
  if (!movie) return false;
  bool written = false;
  SampleInfo* track = FirstTrack(movie);
  PlayListEntry* first = track ? FirstObject(track) : nullptr;
  // The entry's index in the standard table selects the transition, which is set after the first
  // object of the first track.
  if (first && SetTransitionBetweenObjects(movie, first, entry.listIndex, true)) {
    const PlayListEntry* after = NextObject(first);
    // The range runs from the first object's start to the end of the object after it, cut to the
    // movie's markers. If nothing remains, WriteTransitionStrip returns false.
    const int32_t a = std::max(GetStartMarkerPos(movie), first->ple_StartZeit);
    const int32_t c = std::min(GetEndMarkerPos(movie), after ? after->ple_EndZeit : first->ple_EndZeit);
    playback::StopPlaybackAndSetCursor(movie, true);
    written = WriteTransitionStrip(movie, a, c, file);
  }
  // Reached whether or not the transition could be set, so an opened movie gets its change count
  // cleared before it is closed.
  SetProjektChangeCount(movie, 0);
  if (sample.close) sample.close(movie);
  return written;
}
