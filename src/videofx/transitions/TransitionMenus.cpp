/*
 * Adds transition files to a menu that already holds its fixed entries and remembers what was
 * opened. A fill picks the target menu, marks its handle, sets the open state, ticks the current
 * transition, then inserts plug-ins, presets, alpha videos, 3D files and series. Commands are the
 * base plus a running number that counts files, not menu rows, so a file keeps its number when
 * rows are left out. The marked handles sit behind a mutex; the open state and the length flag are
 * atomics that other functions read later.
 */
#include "videofx/transitions/TransitionMenus.h"

#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "gui/legacy/menu/TW_Menu.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ViewServices.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

// Guards MarkedMenus; hold it for each access to the set.
std::mutex& MarkMutex() {
  static std::mutex m;
  return m;
}
std::set<HMENU>& MarkedMenus() {
  static std::set<HMENU> menus;
  return menus;
}
std::atomic<int32_t>& MenuState() {
  static std::atomic<int32_t> state{0};
  return state;
}
std::atomic<bool>& LengthEditable() {
  static std::atomic<bool> editable{false};
  return editable;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The cast matters because tolower is undefined for negative char values, which letters outside
  // ASCII can have.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Cuts at the last dot only: "a.b.trp" gives "a.b".
std::string Title(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string Text(UINT id, const char* fallback) {
  std::string text;
  return JxLoadString(id, text) && !text.empty() ? text : fallback;
}

// Adds the files of a list: the root group's straight into the menu, each
// named group as a sub-menu titled with the folder's display name.
void AddListToMenu(TW_Menu* menu, CTransitionFilesList& list, UINT* position, int32_t* n,
                   const CTransitionInfo* current, bool keepHyphens, bool checks) {
  int32_t group = -1;
  TW_Menu* sub = nullptr;
  std::string subTitle;
  // A sub-menu is filled first and inserted when its group ends, so it takes one row of the
  // parent. The last group needs the call after the loop.
  auto closeSub = [&] {
    if (!sub) return;
    menu->InsertSubMenu((*position)++, MF_POPUP | MF_BYPOSITION, sub, subTitle.c_str());
    sub = nullptr;
  };
  for (const TransitionFileEntry& e : list.Entries()) {
    if (e.groupIndex != group) {
      closeSub();
      group = e.groupIndex;
      if (!e.groupName.empty()) {
        sub = new TW_Menu();
        // Relies on the path ending in the file name: "Fx\Wipes\a.x" less "a.x" leaves
        // "Fx\Wipes\".
        std::string folder = e.path.substr(0, e.path.size() - e.fileName.size());
        subTitle = TransitionDisplayName(folder, true, true);
      }
    }
    const std::string name = TransitionDisplayName(e.path, false, keepHyphens);
    UINT flags = MF_OWNERDRAW | MF_STRING;
    if (checks && current && Title(e.fileName) == current->ti_Name) flags |= MF_CHECKED;
    const UINT command = kTransitionCommandBase + static_cast<UINT>(*n);
    if (sub) {
      // Position 0xFFFFFFFF appends to the sub-menu; the parent's position stays put until the
      // sub-menu is inserted.
      sub->InsertItem(0xFFFFFFFFu, flags | MF_BYPOSITION, command, name.c_str());
    } else {
      menu->InsertItem((*position)++, flags | MF_BYPOSITION, command, name.c_str());
    }
    ++*n;
  }
  closeSub();
}

int FirstSeparatorPosition(TW_Menu* menu) {
  const int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i)
    if (menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) return i;
  // Without a separator the files go to the end of the menu.
  return count;
}

}  // namespace

bool IsTransitionMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(MarkMutex());
  return MarkedMenus().count(menu) != 0;
}

// Windows can reuse a handle value, so a destroyed menu left in the set would make a later,
// unrelated menu count as a transition menu.
void ForgetTransitionMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(MarkMutex());
  MarkedMenus().erase(menu);
}

int32_t TransitionMenuState() { return MenuState().load(); }

// Reads and clears in one step, so after a fill only the first caller gets true.
bool TakeTransitionMenuCommand() { return MenuState().exchange(0) == kTransitionMenuOpen; }

bool IsTransitionLengthEditable() { return LengthEditable().load(); }

void FillTransitionMenu(TW_Menu* menu, UINT menuId, PlayListEntry* object, bool withAlphaSubmenus) {
  if (!menu) return;
  TW_Menu* target = nullptr;
  switch (menuId) {
    case kTransitionMenu:
    case kIntroTransitionMenu:
    case kEndTransitionMenu:
      target = menu;
      break;
    case kDiscObjectMenu:
      // The wanted sub-menu is recognised by its first entry carrying the base command. If none
      // does, nothing is marked or filled.
      for (int i = 0; i < menu->GetMenuItemCount() && !target; ++i) {
        CMenu* sub = menu->GetSubMenu(i);
        if (sub && sub->GetMenuItemCount() > 0 && sub->GetMenuItemID(0) == kTransitionCommandBase)
          target = menu->FindMenu(sub->m_hMenu);
      }
      break;
    case kArrangerTransitionMenu:
      // An object with no visible predecessor has no cut before it, so the menu stays as it is.
      if (object && GetPrevVisibleObject(object)) target = menu;
      break;
    default:
      break;
  }
  if (!target) return;
  {
    std::lock_guard<std::mutex> lock(MarkMutex());
    MarkedMenus().insert(target->m_hMenu);
  }
  MenuState() = kTransitionMenuOpen;
  // Rows are inserted in front of this separator, which moves down with each one.
  UINT position = static_cast<UINT>(FirstSeparatorPosition(target));
  // From here the two counters diverge: separators and sub-menus advance only the position,
  // skipped files only n. With the separator at 3, 10 plug-ins, 5 presets and 20 alpha videos, the
  // first alpha video is number 18 and the first 3D file 38.
  int32_t n = static_cast<int32_t>(position);
  if (menuId == kIntroTransitionMenu || menuId == kEndTransitionMenu) ++n;
  // Without an object the menu is still marked and open, but gets no files.
  if (!object) return;

  // The transition the menu is opened for.
  ProjektInfo* movie = GetProjektOfObject(object);
  const bool storyboard = movie && (views::ViewModeFlags(movie->pi_DrawMode) & 0x100);
  PlayListEntry* at = object;
  // In a timeline the transition is read from the object before the cut, unless this object
  // carries the applied flag or is the first one.
  if (!storyboard && !(object->ple_StateFlags & PLES_TRANSITION_APPLIED)) {
    PlayListEntry* previous = GetPrevVisibleObject(object);
    if (previous) at = previous;
  }
  CTransitionInfo current;
  current.ReadFromObject(at);
  if (current.ti_Kind == TRANS_CUT) target->CheckMenuItem(kTransitionCommandBase, MF_CHECKED | MF_BYCOMMAND);
  if (current.ti_Kind == TRANS_CROSSFADE)
    target->CheckMenuItem(kTransitionCommandBase + 1, MF_CHECKED | MF_BYCOMMAND);
  if (current.ti_Kind == TRANS_FADE_IN || current.ti_Kind == TRANS_FADE_OUT || current.ti_Kind == TRANS_THRU_BLACK)
    target->CheckMenuItem(kTransitionCommandBase + 2, MF_CHECKED | MF_BYCOMMAND);

  // Plug-ins and presets of the transitions folder; every file keeps its
  // index even where the menu has no room left for it.
  const std::string folder = TransitionsFolder();
  auto addFiles = [&](const char* extension, bool separatorFirst) {
    const std::vector<std::string> files = ListTransitionFolderFiles(extension);
    if (files.empty()) return;
    if (separatorFirst) target->InsertItem(position++, MF_OWNERDRAW | MF_SEPARATOR | MF_BYPOSITION, 0, nullptr);
    bool first = true;
    for (const std::string& file : files) {
      // The first file of each extension gets a row even past the limit, so the separator before
      // the presets is always followed by an entry.
      if (first || static_cast<int>(position) < kTransitionMenuMaxPosition) {
        UINT flags = MF_OWNERDRAW | MF_STRING | MF_BYPOSITION;
        if (SameNoCase(folder + file, current.ti_Path)) flags |= MF_CHECKED;
        const std::string name = TransitionDisplayName(folder + file, false, false);
        target->InsertItem(position++, flags, kTransitionCommandBase + static_cast<UINT>(n), name.c_str());
      }
      first = false;
      ++n;
    }
  };
  addFiles(".vfx", false);
  addFiles(".trp", true);

  // Alpha videos, by folder.
  CAlphaFilesList alpha;
  alpha.Build();
  if (withAlphaSubmenus) {
    std::string group;
    if (alpha.FirstGroup(&group))
      target->InsertItem(position++, MF_OWNERDRAW | MF_SEPARATOR | MF_BYPOSITION, 0, nullptr);
    AddListToMenu(target, alpha, &position, &n, &current, false, true);
  } else {
    // Hidden alpha videos still use up their numbers; otherwise the 3D commands would shift with
    // withAlphaSubmenus.
    n += alpha.Count();
  }
  // 3D files, by folder.
  ThreeDFilesList().Rebuild();
  C3DTransFilesList threeD;
  threeD.Build();
  AddListToMenu(target, threeD, &position, &n, &current, false, true);
  target->InsertItem(position++, MF_OWNERDRAW | MF_SEPARATOR | MF_BYPOSITION, 0, nullptr);
  const std::string more = Text(5703, "More fades...");
  target->InsertItem(position++, MF_OWNERDRAW | MF_STRING | MF_BYPOSITION, kMoreFadesCommand, more.c_str());
  if (menuId == kTransitionMenu) {
    // Steps over the original separator, so the series land behind it. If the menu had none, this
    // is one past the end and the clamp below brings it back.
    ++position;
    SeriesFilesList().Rebuild();
    C3DSeriesFilesList series;
    series.Build();
    if (position > static_cast<UINT>(target->GetMenuItemCount())) position = static_cast<UINT>(target->GetMenuItemCount());
    AddListToMenu(target, series, &position, &n, nullptr, true, false);
  }
  if (current.ti_Kind == TRANS_PLUGIN || current.ti_Kind == TRANS_3D) {
    const std::string properties = Text(3353, "Properties...");
    target->AppendTextItem(kTransitionPropertiesCommand, properties.c_str(), MF_OWNERDRAW);
  }
  LengthEditable() = current.ti_Kind != TRANS_CUT && CTransitionInfo::GetMaxTransitionLength(movie, object) > 0;
}
