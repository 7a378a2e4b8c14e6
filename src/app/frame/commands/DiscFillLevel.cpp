#include "app/frame/commands/DiscFillLevel.h"

#include <cstdio>

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "core/events/ProjectChanged.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"

namespace {

int32_t g_DiscType = 2884;

struct MediaType {
  uint32_t command;
  int32_t stringId;
};
constexpr MediaType kMediaTypes[] = {
    {34603, 2884}, {34604, 2885}, {34605, 2886}, {34606, 2887}, {34607, 5225}, {34608, 5226},
    {34609, 5227}, {34610, 5228}, {34611, 5842}, {34612, 6117}, {34613, 6942},
};

constexpr int64_t kLargeDiscLimit = 4928307200LL;
constexpr int64_t kSmallDiscLimit = 1073741824LL;
constexpr int64_t kMegabyte = 1048576;
constexpr int kCaptionControlId = 1214;
constexpr UINT kFillLevelMeterId = 33126;  // the information bar's meter

BOOL SetCaptionOfChild(HWND child, LPARAM text) {
  if (::GetDlgCtrlID(child) == kCaptionControlId) ::SetWindowText(child, reinterpret_cast<const char*>(text));
  return TRUE;
}

}  // namespace

int32_t GetDiscTypeSetting() { return g_DiscType; }
void SetDiscTypeSetting(int32_t stringId) {
  g_DiscType = stringId;
  if (CMainFrame* frame = GetMainFrame()) frame->SetInitialDiscType(stringId);
}

int32_t DiscTypeOfCommand(uint32_t id) {
  for (const MediaType& type : kMediaTypes)
    if (type.command == id) return type.stringId;
  return 0;
}

bool IsLargeDiscType(int32_t id) {
  return id == 2884 || id == 5227 || id == 5228 || id == 5842 || id == 6117 || id == 6942;
}

DiscFill ComputeDiscFill(int32_t discType, int64_t bytes) {
  DiscFill fill{};
  fill.largeDisc = IsLargeDiscType(discType);
  fill.limitText = fill.largeDisc ? "5GB" : "1GB";
  double meter = fill.largeDisc ? static_cast<double>(bytes) * 1.9073486328125e-7
                                : static_cast<double>(bytes) / static_cast<double>(kSmallDiscLimit) * 1000.0;
  fill.meter = static_cast<int32_t>(meter);
  fill.overfull = bytes > (fill.largeDisc ? kLargeDiscLimit : kSmallDiscLimit);
  int64_t megabytes = bytes / kMegabyte;
  if (bytes > 0 && megabytes == 0) megabytes = 1;
  char text[32];
  std::snprintf(text, sizeof text, "%d MB", static_cast<int>(megabytes));
  fill.sizeText = text;
  return fill;
}

std::string DiscDurationText(int64_t t) {
  char text[48];
  std::snprintf(text, sizeof text, "%dh:%dm:%ds", static_cast<int>(t / 3600000), static_cast<int>((t / 1000 % 3600) / 60),
                static_cast<int>(t / 1000 % 60));
  return text;
}

std::string DiscProjectCaption(const char* path) {
  std::string name = path && *path ? path : GetResString(166);
  // The name without folder and extension.
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  std::string label;
  if (!LoadResString(2730, label)) return name.substr(0, 259);
  return label + " " + name;
}

void UpdateDiscProjectCaption(CWnd* frame, const char* path) {
  if (!frame || !frame->GetSafeHwnd()) return;
  std::string caption = DiscProjectCaption(path);
  ::EnumChildWindows(frame->GetSafeHwnd(), SetCaptionOfChild, reinterpret_cast<LPARAM>(caption.c_str()));
}

namespace {

// An over-full disc shows its size in red: a light red, which reads on the
// information bar's dark slate field as small text must (pure red gives less
// than 3 to 1 there).
constexpr COLORREF kAlertColour = RGB(255, 144, 136);
constexpr COLORREF kInfoTextColour = RGB(224, 228, 236);

// The length of every open movie that has a view of its own, in ms.
int64_t OpenMoviesDuration() {
  int64_t total = 0;
  if (!SampleBase) return 0;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* movie = reinterpret_cast<ProjektInfo*>(node);
    if (!IsProjektOpenInView(movie) || movie->pi_Periods <= 0) continue;
    const int64_t ms = static_cast<int64_t>(GetEndOfLastObject(movie, true)) * 1000 / movie->pi_Periods;
    TraceLog("Project Size %d = %d:%d:%d:%d \n", static_cast<int>(ms), static_cast<int>(ms / 3600000),
             static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    total += ms;
    TraceLog("\t%d\n", static_cast<int>(total));
  }
  return total;
}

// The scenes the disc counts: the clips and photos on the active movie's
// first track, without the wipes between them.
int32_t CountDiscScenes() { return CountStoryboardVideoObjects(GetActiveProjekt()); }

}  // namespace

// The disc type's name and limit, then, when the disc maker tells the disc
// project's size (through the argument, a 64-bit byte count), the size, the
// meter, the scenes and the duration of the open movies.
void UpdateMainFrameDiscFillLevel() {
  CMainFrame* frame = GetMainFrame();
  VQ_Static* typeText = frame ? frame->GetInfoText(ID_FILLLEVEL_STATIC) : nullptr;
  if (!typeText || !typeText->GetSafeHwnd()) return;
  const int32_t type = GetDiscTypeSetting();
  typeText->SetText(GetResString(type));
  int64_t bytes = 0;
  const DiscFill limit = ComputeDiscFill(type, 0);
  if (VQ_Static* limitText = frame->GetInfoText(ID_MEDIALIMIT_STATIC)) limitText->SetText(limit.limitText);
  if (!features::Run(FeatureArea::Disc, kFillLevelMeterId, GetActiveProjekt(), reinterpret_cast<intptr_t>(&bytes)))
    return;
  const DiscFill fill = ComputeDiscFill(type, bytes);
  if (VQ_PeakMeterCtrl* meter = frame->GetFillLevelPeak()) {
    meter->SetValue(fill.meter);
    if (meter->GetSafeHwnd()) {
      meter->Invalidate(TRUE);
      meter->UpdateWindow();
    }
  }
  if (VQ_Static* sizeText = frame->GetInfoText(ID_DISCSIZE_STATIC)) {
    sizeText->SetTextColor(fill.overfull ? kAlertColour : kInfoTextColour);
    sizeText->SetText(fill.sizeText.c_str());
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(CountDiscScenes()));
  if (VQ_Static* scenes = frame->GetInfoText(ID_CHAPTERSIZE_STATIC)) scenes->SetText(text);
  if (VQ_Static* duration = frame->GetInfoText(ID_DISCTIME_STATIC))
    duration->SetText(DiscDurationText(OpenMoviesDuration()).c_str());
}

namespace {

events::Subscription& LoadedHearing() {
  static events::Subscription hearing;
  return hearing;
}

// While a loaded movie joins the disc, the disc's own notice waits for the
// one refresh after it.
bool g_Joining = false;

void HearLoaded(const ProjectChanged& change) {
  if (change.what != ProjectChange::Loaded || g_Joining) return;
  // A movie read from its file is part of the disc as a new one is: the disc
  // measures it with the others.
  if (change.project && change.project->pi_Type == PROJEKT_MOVIE) {
    if (auto join = GetInsertServices().updateMovieInDiscProjekt) {
      g_Joining = true;
      join(change.project);
      g_Joining = false;
    }
  }
  UpdateMainFrameDiscFillLevel();
}

}  // namespace

void HearDiscFillLevelChanges(bool on) {
  if (!on) {
    LoadedHearing().Reset();
    return;
  }
  if (!LoadedHearing()) LoadedHearing() = events::OnProjectChanged().Subscribe(HearLoaded);
}

namespace {
bool g_PendingTitle = false;
}

void SetPendingTitleUpdate() { g_PendingTitle = true; }

bool TakePendingTitleUpdate() {
  bool was = g_PendingTitle;
  g_PendingTitle = false;
  return was;
}
