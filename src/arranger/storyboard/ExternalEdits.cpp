// Pictures changed by an outside program while the program shows them: each
// picture file's last-write time is noted when a cell first draws it; when a
// grid window is activated again (or, inside another window, clicked to bring
// the program back), a file written since then is read again a
// second later (the outside program may still be writing it), and the cells
// that show it are drawn again.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "arranger/storyboard/CFotoOverViewBase.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

namespace {

// File -> last-write time when it was read. Only the user-interface thread
// paints and activates the grid windows.
std::map<std::string, std::filesystem::file_time_type>& ReadTimes() {
  static std::map<std::string, std::filesystem::file_time_type> times;
  return times;
}

const char* PictureFileOf(PlayListEntry* object) {
  if (!object || !(ObjectKind(object) & SF_PICTURE)) return nullptr;
  CBMP* picture = GetPLEPictureObject(object);
  return picture && picture->m_pszFileName && *picture->m_pszFileName ? picture->m_pszFileName : nullptr;
}

bool WriteTime(const char* file, std::filesystem::file_time_type* out) {
  std::error_code error;
  *out = std::filesystem::last_write_time(file, error);
  return !error;
}

}  // namespace

void CFotoOverViewBase::NotePictureRead(PlayListEntry* object) {
  const char* file = PictureFileOf(object);
  if (!file || ReadTimes().count(file)) return;
  std::filesystem::file_time_type time;
  if (WriteTime(file, &time)) ReadTimes()[file] = time;
}

void CFotoOverViewBase::CheckExternallyEditedPictures() {
  if (!m_pControl) return;
  for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT)) {
    const char* file = PictureFileOf(GetItemObject(h));
    if (!file) continue;
    auto known = ReadTimes().find(file);
    std::filesystem::file_time_type now;
    if (known == ReadTimes().end() || !WriteTime(file, &now) || now <= known->second) continue;
    known->second = now;
    m_changedPictures.insert(file);
  }
  if (!m_changedPictures.empty() && GetSafeHwnd()) ::SetTimer(GetSafeHwnd(), kReloadPicturesTimer, 1000, nullptr);
}

void CFotoOverViewBase::ReloadChangedPictures() {
  if (GetSafeHwnd()) ::KillTimer(GetSafeHwnd(), kReloadPicturesTimer);
  if (!m_pControl || m_changedPictures.empty()) return;
  std::vector<PlayListEntry*> redraw;
  std::set<std::string> busy;
  std::set<CBMP*> flushed;
  for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT)) {
    PlayListEntry* o = GetItemObject(h);
    const char* file = PictureFileOf(o);
    if (!file || !m_changedPictures.count(file)) continue;
    CBMP* picture = GetPLEPictureObject(o);
    if (!flushed.count(picture)) {
      // A picture the engine holds just now is read at the next turn.
      if (picture->IsFrozen()) {
        busy.insert(file);
        continue;
      }
      picture->FlushVariants(0);
      picture->m_nWidth = picture->m_nHeight = 0;
      picture->m_nFlags &= ~BMP_NO_PREVIEW;
      flushed.insert(picture);
    }
    o->ple_Flags |= PLE_CHANGED;
    redraw.push_back(o);
  }
  m_changedPictures = busy;
  for (PlayListEntry* o : redraw) RedrawObjectPicture(o);
  if (!m_changedPictures.empty() && GetSafeHwnd()) ::SetTimer(GetSafeHwnd(), kReloadPicturesTimer, 1000, nullptr);
}
