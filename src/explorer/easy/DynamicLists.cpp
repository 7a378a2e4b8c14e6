// File lists made at run time beside the skin's own, and their layout as a
// grid of equal cells over the window's placeholder control.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/layout/CJXLayoutManager.h"

namespace {

// The anchor codes of an edge held at a percentage of the reference's width
// (left and right) or height (top and bottom).
constexpr int kPercentOfWidth = 16;
constexpr int kPercentOfHeight = 32;

std::string DynamicListName(int32_t number) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%03d", kDynamicListPrefix, static_cast<int>(number));
  return name;
}

}  // namespace

bool CExplorerConfigEasy::CreateDynamicLists(int32_t count) {
  CJXExplorerMainWindow* main = GetMainWindow();
  const int32_t existing = static_cast<int32_t>(m_lists.size());
  for (int32_t i = 0; i < count && main; ++i) {
    const std::string name = DynamicListName(existing + i);
    if (!CreateFileList(name)) continue;
    HWND window = nullptr;
    int id = -1;
    if (!CreateFileListWindow(name, main->GetSafeHwnd(), &window, &id)) {
      // A list without its window would stand in the map for nothing.
      DestroyFileList(name);
      continue;
    }
    CJXExplorerJxtlcFileList* list = m_lists[name];
    // The window's designer finds the list by its name, as a skin's list.
    DesignerControlInfo info;
    info.control = list;
    info.name = name;
    info.type = "unknown";
    info.window = list->GetSafeHwnd();
    main->AddControlInfo(info);
  }
  return true;
}

bool CExplorerConfigEasy::RemoveListAnchors() {
  CJXExplorerMainWindow* main = GetMainWindow();
  CJXLayoutManager* layout = main ? main->GetLayoutManager() : nullptr;
  if (!layout) return false;
  // One anchor at a time: taking one out may take its inverse with it.
  for (bool removed = true; removed;) {
    removed = false;
    CJXAnchorEntry entry;
    for (unsigned i = 0; layout->GetEntry(layout->GetActiveSet(), i, &entry); ++i) {
      if (!entry.pControl || !m_lists.count(main->FindControlName(entry.pControl))) continue;
      layout->RemoveEntry(i);
      removed = true;
      break;
    }
  }
  return true;
}

bool CExplorerConfigEasy::ArrangeDynamicLists(int32_t columns, int32_t rows) {
  CJXExplorerMainWindow* main = GetMainWindow();
  CJXLayoutManager* layout = main ? main->GetLayoutManager() : nullptr;
  if (!layout || columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > static_cast<int64_t>(m_lists.size()))
    return false;
  DesignerControlInfo placeholder;
  if (main->FindControlInfo(kListPlaceholderName, &placeholder) < 0 || !placeholder.control) return false;
  const float width = 100.0f / static_cast<float>(columns);
  const float height = 100.0f / static_cast<float>(rows);
  auto anchor = [&](CJXExplorerJxtlcFileList* list, int left, int top, int right, int bottom) {
    layout->InsertControl(layout->GetActiveSet(), placeholder.control, list, kPercentOfWidth, kPercentOfHeight,
                          kPercentOfWidth, kPercentOfHeight, 0, left, top, right, bottom);
  };
  // The lists in name order fill the cells row by row; the rest fold to nothing.
  auto next = m_lists.begin();
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c, ++next)
      anchor(next->second, static_cast<int>(c * width), static_cast<int>(r * height),
             static_cast<int>((c + 1) * width), static_cast<int>((r + 1) * height));
  for (; next != m_lists.end(); ++next) anchor(next->second, 0, 0, 0, 0);
  layout->RecalcLayout();
  return true;
}
