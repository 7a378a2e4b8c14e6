#include "app/services/DiscServices.h"

#include <cstdint>
#include <string>

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/progress/ShutDownComputer.h"
#include "arranger/view/MovieLoading.h"
#include "core/files/CopyNames.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"

namespace {

using namespace jx::disc;

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::Disc);
// The disc project commands of the File menu.
constexpr UINT kNewDiscProject = 33478, kLoadDiscProject = 33470, kLoadDiscProject2 = 34174,
               kSaveDiscProject = 33471, kSaveDiscProjectAs = 33479, kDeleteDiscProject = 33498;
// The fill level meter (argument: an int64 for the bytes used), the media
// type commands and the message that loads a disc project file by path.
constexpr UINT kFillLevel = 33126, kFirstMediaType = 34603, kLastMediaType = 34613, kLoadDiscProjectFile = 1042;

bool IsOwnCommand(UINT id) {
  switch (id) {
    case kNewDiscProject:
    case kLoadDiscProject:
    case kLoadDiscProject2:
    case kSaveDiscProject:
    case kSaveDiscProjectAs:
    case kDeleteDiscProject:
    case kFillLevel:
    case kLoadDiscProjectFile: return true;
    default: return id >= kFirstMediaType && id <= kLastMediaType;
  }
}

FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

// The disc project's own commands while there is a disc project (the disc
// maker has started); everything else goes on to the provider before.
bool IsOwn(UINT id) { return IsOwnCommand(id) && GetDiscProjekt() != nullptr; }

bool CanRun(UINT id, ProjektInfo* projekt) {
  if (IsOwn(id)) return true;
  return Before().canRun[kArea] && Before().canRun[kArea](id, projekt);
}

bool Run(UINT id, ProjektInfo* projekt, intptr_t argument) {
  if (!IsOwn(id)) return Before().run[kArea] && Before().run[kArea](id, projekt, argument);
  ProjektInfo* disc = GetDiscProjekt();
  switch (id) {
    case kNewDiscProject: return NewDiscProjekt(false, nullptr, nullptr) != nullptr;
    case kLoadDiscProject:
    case kLoadDiscProject2: return LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr) != nullptr;
    case kSaveDiscProject: return SaveDiscProjekt(disc, false, nullptr) == 1;
    case kSaveDiscProjectAs: return SaveDiscProjekt(disc, true, nullptr) == 1;
    case kDeleteDiscProject: return DeleteDiscProjektFile(nullptr) != 0;
    case kLoadDiscProjectFile:
      return argument && LoadDiscProjekt(false, reinterpret_cast<const char*>(argument), 0, nullptr, nullptr);
    case kFillLevel: {
      int64_t used = 0;
      if (!GetUsedDiscSize(&used)) return false;
      if (argument) *reinterpret_cast<int64_t*>(argument) = used;
      return true;
    }
    default: {
      // A media type: the frame's string id of the type is the disc type's command.
      const int32_t command = ::DiscTypeOfCommand(id);
      return command && SelectDiscTypeByCommand(static_cast<uint32_t>(command));
    }
  }
}

bool IsChecked(UINT id, ProjektInfo* projekt) {
  if (IsOwn(id) && id >= kFirstMediaType && id <= kLastMediaType)
    return static_cast<uint32_t>(::DiscTypeOfCommand(id)) == GetCurrentDiscTypeCommand();
  return Before().isChecked[kArea] && Before().isChecked[kArea](id, projekt);
}

// The movies open in views of their own.
std::vector<ProjektInfo*> OpenMovies() {
  std::vector<ProjektInfo*> movies;
  if (!SampleBase) return movies;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* movie = reinterpret_cast<ProjektInfo*>(node);
    if (IsProjektOpenInView(movie)) movies.push_back(movie);
  }
  return movies;
}

// Whether the one open movie should go before another joins the disc.
ProjektInfo* AskAddSecondMovieToDisc(int32_t ask) {
  const std::vector<ProjektInfo*> open = OpenMovies();
  if (open.size() != 1) return nullptr;
  ProjektInfo* movie = open.front();
  if (GetEndOfLastObject(movie, false) <= 0 || !ask) return movie;
  if (AskTwoChoices(GetResStringOrDefault(2668, ""), 2718, 2669) == 1) return movie;
  AddToProgramFileLists("UserAddSecondVIP.dipaction", false);
  return nullptr;
}

}  // namespace

void InstallDiscServices() {
  SetAppHook("InitBurning", [](intptr_t) -> intptr_t { return InitDiscMaker(shell::GetActiveProjekt()) ? 1 : 0; });
  SetAppHook("ExitDiscMaker", [](intptr_t) -> intptr_t { return ExitDiscMaker(); });
  SetAppHook("FreeDiscMakerLibrary", [](intptr_t) -> intptr_t { return UnloadDiscMakerLibrary(); });
  SetAppHook("GetDiscMakerWorkState", [](intptr_t) -> intptr_t { return IsDiscMakerBusy() ? 1 : 0; });
  SetAppHook("LoadDiscProjectFile", [](intptr_t path) -> intptr_t {
    return path && LoadDiscProjekt(false, reinterpret_cast<const char*>(path), 0, nullptr, nullptr) ? 1 : 0;
  });
  SetAppHook("OpenDiscProjectFile", [](intptr_t) -> intptr_t {
    return LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr) ? 1 : 0;
  });

  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    // Whatever the area held when these are installed (again) goes on behind them.
    if (features.run[kArea] != Run) Before() = features;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
    features.isChecked[kArea] = IsChecked;
  });

  ShutDownServiceSlot().Update([](ShutDownServices& s) {
    s.discProjectExists = [] { return GetDiscProjekt() != nullptr; };
    s.discProjectHasFile = [] { return HasProjektFile(GetDiscProjekt()); };
    s.discProjectChangeCount = [] { return static_cast<long>(GetProjektChangeCount(GetDiscProjekt())); };
    s.setDiscProjectFileName = [](const char* name) { SetDiscProjektFileName(GetDiscProjekt(), name); };
    s.setDiscProjectHasFile = [](bool has) { SetHasProjektFile(GetDiscProjekt(), has); };
    s.saveDiscProject = [] { return SaveDiscProjekt(GetDiscProjekt(), false, nullptr) == 1; };
  });

  CopyNameServices names = GetCopyNameServices();
  names.saveDiscProjekt = [] { return SaveDiscProjekt(GetDiscProjekt(), false, nullptr) == 1; };
  names.discProjektPath = []() -> const char* {
    static std::string path;
    ProjektInfo* disc = GetDiscProjekt();
    path = disc && HasProjektFile(disc) ? GetDiscProjektPath(disc) : std::string();
    return path.empty() ? nullptr : path.c_str();
  };
  SetCopyNameServices(names);

  MovieLoadServiceSlot().Update([](MovieLoadServices& load) { load.askAddSecondMovieToDisc = AskAddSecondMovieToDisc; });

  // The burn screen opens the disc maker's layout.
  DiscMakerBridge bridge = GetDiscMakerBridge();
  bridge.show = [](ProjektInfo*) { return ShowDiscMakerWindow(false) == 1; };
  bridge.hide = [] { HideDiscMakerEditWindow(false); };
  bridge.showLayout = [](ProjektInfo*, DWORD flags) { return ShowDiscMakerLayout(false, flags, 0); };
  bridge.layoutVisible = [] { return IsDiscMakerLayoutVisible(); };
  SetDiscMakerBridge(bridge);

  InsertServices insert = GetInsertServices();
  insert.updateMovieInDiscProjekt = UpdateMovieInDiscProjekt;
  SetInsertServices(insert);
}
