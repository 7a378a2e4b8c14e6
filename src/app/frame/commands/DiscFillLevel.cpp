#include "app/frame/commands/DiscFillLevel.h"

#include <cstdio>

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "core/text/ResString.h"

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
void SetDiscTypeSetting(int32_t stringId) { g_DiscType = stringId; }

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

// The information bar's meter and texts are the disc maker's to fill: it
// measures the disc project; without it the display stays as it is.
void UpdateMainFrameDiscFillLevel() {
  if (!GetMainFrame()) return;
  features::Run(FeatureArea::Disc, kFillLevelMeterId, GetActiveProjekt(), GetDiscTypeSetting());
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
