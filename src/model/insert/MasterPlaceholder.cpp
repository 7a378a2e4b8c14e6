#include "model/insert/MasterPlaceholder.h"

#include <cstring>
#include <optional>
#include <string>
#include <strings.h>

#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "platform/win/Folders.h"
#include "model/records/ProjectStoreServices.h"

namespace {

constexpr uint32_t kBitFields = 3;  // compression of bit-field bitmaps

GraphicFlagSet MakeMasterEffectFlagSet() {
  GraphicFlagSet set{};
  for (int id : {12, 13, 15, 19, 26, 65, 66, 67, 74, 75, 76, 78, 79, 85}) set.Set(id);
  return set;
}

uint32_t PlaceholderLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool IsMasterPlaceholderProjekt(const ProjektInfo* projekt) {
  return projekt && strcasecmp(projekt->pi_FileName, kMasterPlaceholderFileName) == 0;
}

ProjektInfo* LoadMasterPlaceholderProjekt() {
  ProjektInfo* media = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA);
  if (!media) {
    std::string path = JxProgramDir() + "/Bitmaps/" + kMasterPlaceholderFileName;
    const std::optional<ProjektInfo*> loaded = projectfiles::TryLoadProjectFile(path.c_str(), 5, nullptr, 0x1000000, 0, -1, 120.0f, nullptr);
    media = loaded ? *loaded : OpenMediaFileAsProjekt(path.c_str(), 0, nullptr, true, 0, 0, -1);
  }
  if (media) media->pi_GridValue = 0x7FFFFFFF;
  return media;
}

namespace {

PlayListEntry* InsertPlaceholder(ProjektInfo* movie, ProjektInfo* placeholder, int32_t options) {
  if (!movie || !placeholder) return nullptr;
  SetImportSource(placeholder);
  PlayListEntry* object = InsertMediaProjektAsObjects(movie, 0, -1, 0, 0, 0, 0, nullptr, nullptr, options);
  if (!object) return nullptr;
  // The master effects are the corrections the movie cleaning sets for the
  // whole movie. Switched on at their stored values several of them change a
  // picture (colour compression at any value, blur and sharpen at their
  // defaults), so a new movie has them all off, at their defaults, and the
  // cleaning switches on what the user moves off its neutral place.
  const GraphicFlagSet& master = GetMasterEffectFlagSet();
  for (int i = 0; i < 4; ++i) object->ple_GraphicFlags3.gfs_Words[i] &= ~master.gfs_Words[i];
  object->ple_RFXActive.Reset();
  return object;
}

}  // namespace

PlayListEntry* InsertMasterPlaceholderObject(ProjektInfo* movie, ProjektInfo* placeholder) {
  if (!movie) return nullptr;
  return InsertPlaceholder(movie, placeholder, movie->pi_EditMode != 0 ? -3 : -1);
}

PlayListEntry* AddMasterPlaceholderObject(ProjektInfo* movie) {
  if (!movie) return nullptr;
  PlayListEntry* object = InsertMasterPlaceholderObject(movie, LoadMasterPlaceholderProjekt());
  IncProjektChangeCount(movie);
  return object;
}

PlayListEntry* AddMasterPlaceholderToLoadedMovie(ProjektInfo* movie) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || GetFirstMasterObject(movie)) return nullptr;
  // Inserted as it stands: the movie's length and markers are not adjusted,
  // and the object counts as no change.
  const int32_t changes = movie->pi_ChangeCount;
  const uint32_t modified = movie->pi_StateFlags & PS_MODIFIED;
  PlayListEntry* object = InsertPlaceholder(movie, LoadMasterPlaceholderProjekt(), 0);
  movie->pi_ChangeCount = changes;
  movie->pi_StateFlags = (movie->pi_StateFlags & ~PS_MODIFIED) | modified;
  return object;
}

const GraphicFlagSet& GetMasterEffectFlagSet() {
  static const GraphicFlagSet set = MakeMasterEffectFlagSet();
  return set;
}

bool HasMasterEffectFlags(const PlayListEntry* object) {
  if (!object) return false;
  const GraphicFlagSet& master = GetMasterEffectFlagSet();
  for (int i = 0; i < 4; ++i)
    if (object->ple_GraphicFlags3.gfs_Words[i] & master.gfs_Words[i]) return true;
  return false;
}

void RenderMasterEffects(ProjektInfo* movie, const void* bitmapHeader, void* frame, int32_t option) {
  PlayListEntry* object = GetFirstMasterObject(movie);
  if (!object || !HasMasterEffectFlags(object) || !bitmapHeader || !frame) return;
  const auto* header = static_cast<const uint8_t*>(bitmapHeader);
  uint32_t size = PlaceholderLe32(header);
  if (size == 0) size = 40;
  uint32_t compression = PlaceholderLe32(header + 16);
  uint32_t colours = PlaceholderLe32(header + 32);
  uint32_t table = compression == kBitFields ? 12 : 4 * colours;
  const InsertServices& services = GetInsertServices();
  if (services.renderObjectEffects)
    services.renderObjectEffects(object, bitmapHeader, static_cast<uint8_t*>(frame) + size + table, option);
}
