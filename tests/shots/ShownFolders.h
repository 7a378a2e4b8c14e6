// The shots' own folders as their pictures show them. A shot keeps the files
// it shows below its scratch folder, whose name is new in every run, so that
// two runs side by side never meet; the explorer's path box and rows show
// those folders at a fixed place, as a person's system has them (a card
// mounted at /media/CAMERA, the user's photos in /home/user/Pictures), the
// recent folders of the list's menu too.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/files/Paths.h"
#include "explorer/list/TreeListFileEntry.h"
#include "formats/import/ImportFilters.h"
#include "gui/controls/static/CJX_Static.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace shots {

// The folders shown under other names, the latest first.
inline std::vector<std::pair<std::string, std::string>>& ShownFolders() {
  static std::vector<std::pair<std::string, std::string>> folders;
  return folders;
}

// While it lives, the folder `real` and what lies below it are shown as
// below `shown` ("" shows what lies below it from the root).
class ShowFolderAs {
 public:
  ShowFolderAs(const std::filesystem::path& real, std::string shown) : real_(real.string()) {
    ShownFolders().insert(ShownFolders().begin(), {real_, std::move(shown)});
  }
  ~ShowFolderAs() {
    auto& folders = ShownFolders();
    const auto own = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == real_; });
    if (own != folders.end()) folders.erase(own);
  }
  ShowFolderAs(const ShowFolderAs&) = delete;
  ShowFolderAs& operator=(const ShowFolderAs&) = delete;

 private:
  std::string real_;
};

// The text with the shown names of folders in place of their real ones (a
// text may name several places); whether one was replaced.
inline bool ReplaceShownFolders(std::string* text) {
  bool replaced = false;
  for (size_t from = 0; from < text->size();) {
    size_t first = std::string::npos;
    const std::pair<std::string, std::string>* folder = nullptr;
    for (const auto& f : ShownFolders()) {
      for (size_t at = text->find(f.first, from); at != std::string::npos; at = text->find(f.first, at + 1)) {
        const size_t end = at + f.first.size();
        if (end != text->size() && (*text)[end] != '/') continue;
        if (at < first) first = at, folder = &f;
        break;
      }
    }
    if (!folder) break;
    text->replace(first, folder->first.size(), folder->second);
    from = first + folder->second.size();
    replaced = true;
  }
  return replaced;
}

// While it lives, the texts of a window and of its children that name a place
// below a shown folder (a dialog's folder line, an edit holding a path) name
// it below the shown one; each text is given back afterwards, so what the
// window reads back on OK or Cancel is its own.
class ShownFolderTexts {
 public:
  explicit ShownFolderTexts(HWND window) {
    if (ShownFolders().empty() || !::IsWindow(window)) return;
    Show(window);
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM self) -> BOOL {
          reinterpret_cast<ShownFolderTexts*>(self)->Show(child);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
  }
  ~ShownFolderTexts() {
    for (auto own = own_.rbegin(); own != own_.rend(); ++own)
      if (::IsWindow(own->window)) Put(own->window, own->item, own->text);
  }
  ShownFolderTexts(const ShownFolderTexts&) = delete;
  ShownFolderTexts& operator=(const ShownFolderTexts&) = delete;

 private:
  // A drop-down list shows its chosen item, any other window its text.
  static int ChosenItem(HWND window) {
    char kind[32] = {};
    ::GetClassName(window, kind, static_cast<int>(sizeof kind));
    if (std::string(kind) != WC_COMBOBOX || (::GetWindowLong(window, GWL_STYLE) & 3) != CBS_DROPDOWNLIST) return -1;
    return static_cast<int>(::SendMessage(window, CB_GETCURSEL, 0, 0));
  }
  static void Put(HWND window, int item, const std::string& text) {
    if (item < 0) {
      ::SetWindowText(window, text.c_str());
      return;
    }
    const LRESULT data = ::SendMessage(window, CB_GETITEMDATA, item, 0);
    ::SendMessage(window, CB_DELETESTRING, item, 0);
    ::SendMessage(window, CB_INSERTSTRING, item, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(window, CB_SETITEMDATA, item, data);
    ::SendMessage(window, CB_SETCURSEL, item, 0);
  }
  // The whole text is read, however long, so that it is given back whole.
  void Show(HWND window) {
    const int item = ChosenItem(window);
    const LRESULT length =
        item >= 0 ? ::SendMessage(window, CB_GETLBTEXTLEN, item, 0) : ::GetWindowTextLength(window);
    if (length < 0) return;
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    if (item >= 0)
      ::SendMessage(window, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    else
      ::GetWindowText(window, text.data(), static_cast<int>(text.size()));
    std::string shown = text.data();
    // A skinned static keeps the text it shows itself (with the program's
    // start-up options the window's text stays as its template made it).
    if (item < 0)
      if (const auto* label = dynamic_cast<const CJX_Static*>(CWnd::FromHandlePermanent(window))) shown = label->GetText();
    const std::string own = shown;
    if (!ReplaceShownFolders(&shown)) return;
    own_.push_back({window, item, own});
    Put(window, item, shown);
  }

  struct Own {
    HWND window;
    int item;
    std::string text;
  };
  std::vector<Own> own_;
};

// An explorer configuration whose path box and rows (a drive's row shows its
// path) show the shown folders.
template <class Config>
struct ShownFoldersConfig : Config {
  using Config::Config;
  bool MakePathDisplayText(std::string* text) override {
    const bool cut = ShowCutRecentFolder(text);
    const bool made = Config::MakePathDisplayText(text);
    return ReplaceShownFolders(text) || made || cut;
  }
  bool GetItemTextOverride(void* item, std::string* text) override {
    if (asking_ || !item || !text) return false;
    asking_ = true;
    std::string own = static_cast<CJXExplorerJxtlcFileEntry*>(item)->GetText();
    asking_ = false;
    if (!ReplaceShownFolders(&own)) return false;
    *text = own;
    return true;
  }

 private:
  // The menu's recent folders come cut to its width ("fs::/tmp/a/b..."),
  // asked for in their order: such a text becomes the shown folder's, cut to
  // the same width. Two folders may be cut alike, so the one after the last
  // taken is taken.
  bool ShowCutRecentFolder(std::string* text) {
    if (text->size() < 4 || text->compare(text->size() - 3, 3, "...") != 0) return false;
    const std::string kept = text->substr(0, text->size() - 3);
    const std::vector<std::string>& folders = RecentFolders();
    for (size_t n = 0; n < folders.size(); ++n) {
      const size_t i = (nextRecent_ + n) % folders.size();
      if (folders[i].compare(0, kept.size(), kept) != 0) continue;
      std::string shown = folders[i];
      if (!ReplaceShownFolders(&shown)) return false;
      nextRecent_ = i + 1;
      *text = static_cast<const char*>(AbbreviatePath(shown.c_str(), static_cast<int>(text->size()), true));
      return true;
    }
    return false;
  }

  bool asking_ = false;
  size_t nextRecent_ = 0;
};

}  // namespace shots
