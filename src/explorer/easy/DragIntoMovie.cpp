// Files dragged out of an explorer list: over the main window the arranger
// shows where they would land; released over a movie they become its
// objects at the pointer; released over another of the program's windows
// they are dropped on it as the desktop drops files. Out of the main window
// they go on as the desktop's drag, to other programs.
#include <vector>

#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/DropIntoMovie.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/input/MouseHandlers.h"
#include "arranger/input/ViewInput.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "audio/playback/PlayUnit.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "core/system/Requesters.h"
#include "explorer/easy/DesktopDrag.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/shortcut/Shortcut.h"
#include "explorer/thumbs/FileKinds.h"
#include "gui/controls/treelist/CDropContainer.h"
#include "core/text/ResString.h"
#include "formats/import/ImportController.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/DroppedFiles.h"
#include "model/media/ImportFileInfo.h"
#include "platform/mfc/FormatText.h"
#include "platform/win/Folders.h"
#include "videofx/vfx/VFX.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ViewRedraw.h"
#include "audio/preview/SmartPreviewObject.h"
#include "core/files/Paths.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/Progress.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "formats/import/Recognisers.h"
#include "model/edit/BlockOperations.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

#include <QMimeData>

#include <algorithm>
#include <climits>
#include <strings.h>

namespace {

std::string Plain(const std::string& path) { return path.rfind("fs::", 0) == 0 ? path.substr(4) : path; }

// Rows whose entry came from a scanner that gives no file facts are no files to drag.
bool IsFileRow(CJX_JXTLCViewItem* item, CJXExplorerFileEntry** out) {
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(item);
  CJXExplorerFileEntry* entry = row ? row->GetEntry() : nullptr;
  if (!entry) return false;
  if (IScannerResult* result = entry->GetScannerResult(); result && !dynamic_cast<IFileResultBase*>(result))
    return false;
  if (out) *out = entry;
  return true;
}

// The mouse-message key word of the keys and buttons held now.
uint32_t HeldKeys() {
  uint32_t keys = 0;
  if (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) keys |= MK_LBUTTON;
  if (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) keys |= MK_RBUTTON;
  if (::GetAsyncKeyState(VK_SHIFT) & 0x8000) keys |= MK_SHIFT;
  if (::GetAsyncKeyState(VK_CONTROL) & 0x8000) keys |= MK_CONTROL;
  if (::GetAsyncKeyState(VK_MBUTTON) & 0x8000) keys |= MK_MBUTTON;
  return keys;
}

// The program's option word: pictures dropped together go in as a
// slideshow; files added to a movie get the flag 0x8000 as well.
constexpr uint32_t kOptionSlideshow = 0x2000000;
constexpr uint32_t kOptionAddFlags9000 = 0x10000000;
constexpr int32_t kTextImporting = 1556;
constexpr int32_t kTextUnknown = 3613;

uint32_t ProgramOptionWord() {
  auto* call = GetArrangementServices().programOptions;
  return call ? call() : 0;
}

bool HasStyleCompanion(const char* path) {
  auto* call = GetInsertServices().hasStyleCompanionFile;
  return call && call(path);
}

bool HasExtension(const std::string& path, const char* extension) {
  const size_t length = std::strlen(extension);
  return path.size() >= length && strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

// Where the storyboard index lies in a movie shown as a timeline: the start
// of the storyboard's object of that index, the end of its last object for
// the index past it, else the movie's start.
int32_t StoryboardIndexToPosition(ProjektInfo* projekt, int32_t index) {
  SampleInfo* track = FirstTrack(projekt);
  if (!track || index < 0) return 0;
  int32_t at = 0;
  PlayListEntry* last = nullptr;
  for (PlayListEntry* object = ObjectOfNode(FirstNode(&track->si_PlayListEntryList)); object;
       object = NextObject(object), ++at) {
    if (at == index) return object->ple_StartZeit;
    last = object;
  }
  return last && index == at ? last->ple_EndZeit : 0;
}

bool InsideMainWindow(POINT screen) {
  CWnd* frame = AfxGetMainWnd();
  RECT area{};
  return frame && frame->GetSafeHwnd() && ::GetWindowRect(frame->GetSafeHwnd(), &area) && ::PtInRect(&area, screen);
}

}  // namespace

bool IsEntryFileAvailable(CJXExplorerFileEntry* entry, bool fetch) {
  if (!entry) return false;
  auto* file = dynamic_cast<IFileResultBase*>(entry->GetScannerResult());
  return file ? file->IsAvailableFetch(fetch) : true;
}

namespace {

constexpr int kTextOnNetworkDrive = 6364;
constexpr int kTextGoOnWithoutTheOthers = 6365;
constexpr int kTextOnRemovableMedium = 6366;
constexpr int kTextOnDisc = 6367;
constexpr int kTextYes = 1638;
constexpr int kTextNo = 1940;

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

// Why an entry's file cannot be had: where it lies, named as the database
// knows it (the share of a network drive, the label of a medium).
std::string UnavailableEntryText(CJXExplorerFileEntry* entry) {
  auto* file = dynamic_cast<IFileResultBase*>(entry->GetScannerResult());
  std::string name;
  // Only a drive or medium with a name can be asked for (an album file
  // that could not be fetched has none).
  if (file && file->IsNetworkDrive()) {
    if (file->GetTitle(&name) && !name.empty()) return JxFormat(Text(kTextOnNetworkDrive).c_str(), name.c_str());
  } else if (file && file->IsRemovableDrive()) {
    if (file->GetComment(&name) && !name.empty()) return JxFormat(Text(kTextOnRemovableMedium).c_str(), name.c_str());
  } else if (file && file->IsCDROMDrive()) {
    if (file->GetComment(&name) && !name.empty()) return JxFormat(Text(kTextOnDisc).c_str(), name.c_str());
  }
  // A file of a fixed drive that is gone: no medium to ask for.
  return "The file " + Plain(entry->GetFullPath()) + " cannot be found.";
}

}  // namespace

void ReportUnavailableEntries(const std::vector<CJXExplorerFileEntry*>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i]) continue;
    const std::string text = UnavailableEntryText(entries[i]);
    if (i + 1 == entries.size()) {
      ShowMessageTyped(text.c_str(), MB_OK | MB_ICONWARNING);
      return;
    }
    // "Yes" goes on with the drop without the remaining messages.
    const std::string question = text + "\n\n" + Text(kTextGoOnWithoutTheOthers);
    if (AskTwoChoices(question.c_str(), kTextYes, kTextNo) == 1) return;
  }
}

bool IsAcceptedSingleDrop(const std::vector<std::string>& files, const std::vector<int32_t>& types) {
  if (files.size() != 1 || types.size() != 1) return false;
  const int32_t type = types.front();
  if (type == JX_TYPE_VFX || type == FT_TRANSITION_FILE || type == JX_TYPE_M3D || type == JX_TYPE_T3D) return true;
  if (type != JX_TYPE_VIDEO) return false;
  const std::string& path = files.front();
  const std::string plugins = JxProgramDir() + "/Plugins";
  if (path.rfind(plugins, 0) == 0) return true;
  return path.size() >= 2 && path.size() <= 259 && path.find("/Plugins") != std::string::npos &&
         vfx::IsVideoPluginFile(path.c_str());
}

void CExplorerConfigEasy::ReleaseDragHandler() {
  if (m_dragData) m_dragData->Release();
  m_dragData = nullptr;
}

void CExplorerConfigEasy::EndDragFeedback() {
  if (m_dragData && m_dragData->IsButtonDown()) m_dragData->OnButtonUp(nullptr, nullptr, nullptr, 0, 0, 0);
  ReleaseDragHandler();
  m_dragValue = 0;
}

bool CExplorerConfigEasy::OnBeginDrag(void* item) {
  CJXExplorerFileEntry* entry = nullptr;
  if (!IsFileRow(static_cast<CJX_JXTLCViewItem*>(item), &entry)) return false;
  ReleaseDragHandler();
  std::string path = Plain(entry->GetFullPath());
  if (IsOnlineAlbumLocation()) {
    // An album file is dragged as its local copy, fetched first when needed.
    ResolveItemPath(static_cast<CJX_JXTLCViewItem*>(item), &path);
    if (!IsEntryFileAvailable(entry, true)) return false;
  }
  m_dragValue = 0;
  m_desktopDragRan = false;
  m_dragData = CreateFileDragMouseHandler(path.c_str());
  if (m_dragData) m_dragData->OnButtonDown(nullptr, nullptr, nullptr, 0, 0, 0);
  ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(kExplorerDragCursor)));
  return true;
}

bool CExplorerConfigEasy::jxtlcflDoDragNDrop(void* dragRecord, UINT* cursorId) {
  auto* drag = static_cast<CDropContainer*>(dragRecord);
  if (!drag) return true;
  const uint32_t keys = HeldKeys();
  const POINT screen = drag->GetDropPoint();
  if (InsideMainWindow(screen)) {
    // The window under the pointer tells the movie, as at the drop.
    HWND target = ::WindowFromPoint(screen);
    if (!target) return true;
    if (m_dragData && m_dragData->OnMouseMove(FindProjektOfWindow(target), nullptr, nullptr, keys, screen.x,
                                              screen.y, true)) {
      m_dragValue = 1;
      return true;
    }
    if (m_dragValue != 0) {
      m_dragValue = 0;
      if (cursorId) *cursorId = kExplorerDragCursor;
    }
    return true;
  }
  if (m_dragValue == 2) return true;
  // Out of the main window once: the arranger's feedback goes away, and the
  // dragged files are offered to other programs.
  m_dragValue = 2;
  if (m_dragData) m_dragData->OnMouseMove(nullptr, nullptr, nullptr, keys, screen.x, screen.y, true);
  CJX_JXTLCViewItem* first = drag->GetFirstItem();
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(first);
  if (!row || !row->GetEntry()) {
    ShowMessageTyped("CExplorerConfigEasy::jxtlcflDoDragNDrop (). bad_cast exception occured, method exited.",
                     MB_OK | MB_ICONERROR);
    return false;
  }
  // Every dragged row goes, in its order; an album file as its local copy.
  // Without the first there is no drag; a later one that cannot be had is left out.
  std::vector<std::string> paths;
  for (CJX_JXTLCViewItem* item = first; item; item = drag->GetNextItem(item)) {
    auto* each = dynamic_cast<CJXExplorerJxtlcFileEntry*>(item);
    if (!each || !each->GetEntry()) continue;
    std::string path = Plain(each->GetEntry()->GetFullPath());
    if (IsOnlineAlbumLocation()) {
      ResolveItemPath(item, &path);
      if (!IsEntryFileAvailable(each->GetEntry(), false)) {
        if (item == first) return false;
        continue;
      }
    }
    paths.push_back(path);
  }
  auto* data = new QMimeData;
  CacheFileDragData(paths, data);
  m_desktopDragRan = RunDesktopDrag(data);
  return true;
}

bool CExplorerConfigEasy::OnDropOnList(void* dropData) {
  auto* drop = static_cast<CDropContainer*>(dropData);
  if (!drop) return false;
  ::ReleaseCapture();
  std::vector<CJX_JXTLCViewItem*> items;
  for (CJX_JXTLCViewItem* item = drop->GetFirstItem(); item; item = drop->GetNextItem(item)) items.push_back(item);
  if (items.empty()) return false;
  for (CJX_JXTLCViewItem* item : items)
    if (!IsFileRow(item, nullptr)) return false;
  if (m_desktopDragRan) {
    // The desktop's drag took the file wherever it was let go; the release
    // that follows it drops nothing more.
    m_desktopDragRan = false;
    if (m_dragData) m_dragData->OnButtonUp(nullptr, nullptr, nullptr, 0, 0, 0);
    m_dragValue = 0;
    return false;
  }
  preview::EndFilePreview();
  ShowItemLocationInPathBox(items.front());
  const POINT screen = drop->GetDropPoint();
  HWND under = ::WindowFromPoint(screen);
  ProjektInfo* projekt = under ? FindProjektOfWindow(under) : nullptr;
  if (IsOnlineAlbumLocation()) {
    // The first album file must have its local copy by now (the drag fetched it).
    CJXExplorerFileEntry* first = nullptr;
    IsFileRow(items.front(), &first);
    if (!IsEntryFileAvailable(first, false)) return false;
  }
  std::vector<std::string> paths;
  std::vector<CJXExplorerFileEntry*> unavailable;
  for (CJX_JXTLCViewItem* item : items) {
    CJXExplorerFileEntry* entry = nullptr;
    IsFileRow(item, &entry);
    if (IsEntryFileAvailable(entry, true)) {
      // An album file goes in as its local copy.
      std::string path = Plain(entry->GetFullPath());
      ResolveItemPath(item, &path);
      paths.push_back(path);
    } else
      unavailable.push_back(entry);
  }
  if (!unavailable.empty()) ReportUnavailableEntries(unavailable);
  const uint32_t keys = HeldKeys();
  if (paths.empty()) {
    if (m_dragData) m_dragData->OnButtonUp(projekt, nullptr, nullptr, 0, screen.x, screen.y);
    m_dragValue = 0;
    return false;
  }
  // Folders become the files they hold, checked and ordered.
  DropPaths files;
  DropTypes types;
  DropCounts counts{};
  const HRESULT prepared = PrepareDroppedFiles(paths, &files, &types, &counts);
  if (m_dragData) m_dragData->OnButtonUp(projekt, nullptr, nullptr, keys, screen.x, screen.y);
  m_dragValue = 0;
  if (prepared == E_ABORT) return false;
  // Movies and disc projects were opened as a whole.
  if (prepared != S_OK) return true;
  // Content packages dropped themselves stay among the files, whatever the
  // expansion made of them: they are installed, not left out.
  for (const std::string& path : paths)
    if (IsExplorerContentPackage(path.c_str()) && std::find(files.begin(), files.end(), path) == files.end()) {
      files.push_back(path);
      types.push_back(0);
    }
  // Pictures alone, at least two: a slideshow.
  const bool slideshow = counts.dc_Pictures >= 2 && counts.dc_Pictures == counts.dc_Other;
  if (projekt) {
    if (files.empty()) return false;
    RemoveSmartPreviewObjects();
    CBex4View* view = GetProjektView(projekt);
    HWND window = view ? view->m_hWnd : under;
    // The pointed position and track, and the keys held.
    POINT client = screen;
    ::ScreenToClient(window, &client);
    int32_t track = GetTrackIndexAtPoint(projekt, client.x, client.y);
    if (m_dragData) track = m_dragData->GetTargetTrack();
    if (track < 0) track = 0;
    int32_t position = GetDropSamplePositionAtPoint(projekt, client.x, client.y);
    uint32_t modifiers = 0;
    if (keys & MK_SHIFT) modifiers |= 1;
    if (keys & MK_CONTROL) modifiers |= 2;
    if (::GetAsyncKeyState(VK_MENU) & 0x8000) modifiers |= 4;
    if (IsStoryboardDrawMode(track, projekt)) {
      // On the storyboard the files go in at the cell under the pointer, on
      // the track the first file belongs to.
      const bool valid = types.front() != JX_TYPE_VIDEO || IsVisFile(files.front().c_str());
      position = GetStoryboardInsertPosition(projekt, window, client.x, client.y, valid);
      track = GetTargetTrackForFile(projekt, files.front().c_str());
      GetTrackForFileType(projekt, &track, GetFileTrackKind(files.front().c_str(), true));
      if (!IsStoryboardDrawMode(track, projekt)) position = StoryboardIndexToPosition(projekt, position);
    }
    AddFilePaths adding(files.begin(), files.end());
    // An effect or transition file goes where it is let go, whatever the
    // movie's placeholders or the insert mode would make of it.
    if (!IsAcceptedSingleDrop(files, types)) {
      if (view && (projekt->pi_Flags & kTemplateMovieFlag)) {
        // A template movie: the files fill the placeholder under the pointer.
        const HRESULT filled = FillTemplatePlaceholder(projekt, adding, position, track, modifiers);
        if (filled == kClipTooLongRefused)
          return SUCCEEDED(DropSingleFileForPreview(projekt, position, track, files.front()));
        // Where no placeholder is the files go in as into any movie.
        if (filled != kNoPlaceholderRecord) return SUCCEEDED(filled);
      }
      // (The mode is asked first: it makes the insert mode's object on first use.)
      const int32_t mode = GetInsertMode();
      IAddFileToArrangement* strategy = GetCurrentAddFileStrategy();
      if (view && strategy && mode != 1 && !IsStoryboardMode(projekt->pi_DrawMode)) {
        // The insert mode's own placing, from the pointed position and track.
        strategy->AddFilesAt(adding, projekt, position, track, modifiers);
        if (!PlaybackIsPlaying.load()) RedrawVIPAtPlayPosition(projekt);
        MarkFilesUsedInProject();
        if (SampleBase) SampleBase->sb_ExplorerInsert = 1;
        return true;
      }
    }
    InsertDroppedFiles(projekt, files, types, track, position, slideshow);
    ::SetFocus(window);
  } else if (HWND target = JxDropTargetAt(screen)) {
    POINT client = screen;
    ::ScreenToClient(target, &client);
    DropFilesOnWindow(target, client, target);
  } else if (!::WindowFromPoint(screen)) {
    // Under the pointer lies none of the program's windows, only the desktop.
    DropFilesOnWindow(::GetDesktopWindow(), screen, nullptr);
  }
  if (SampleBase) SampleBase->sb_ExplorerInsert = 1;
  return true;
}

int32_t CExplorerConfigEasy::InsertDroppedFiles(ProjektInfo* projekt, const std::vector<std::string>& files,
                                                const std::vector<int32_t>& types, int32_t track, int32_t position,
                                                bool slideshow) {
  if (!projekt || files.empty() || files.size() != types.size()) return 0;
  // Content packages are installed, never put into the movie.
  int32_t installed = 0;
  for (const std::string& file : files)
    if (IsExplorerContentPackage(file.c_str()) && InstallExplorerContentPackage(file.c_str())) ++installed;
  if (installed > 0) return 0;

  const int32_t group = GetFreeGroupId();
  const uint32_t options = ProgramOptionWord();
  const bool asSlideshow = slideshow && (options & kOptionSlideshow);
  const uint32_t ownFlags = (options & kOptionAddFlags9000) ? 0x8000 : 0;
  const bool storyboard = IsStoryboardDrawMode(track, projekt);
  const std::string unknown = Text(kTextUnknown).empty() ? "unknown" : Text(kTextUnknown);
  if (slideshow) StartProgress(0, static_cast<int32_t>(files.size()), kTextImporting, 0, 0, 0);
  int32_t added = 0;
  int32_t media = 0;  // added that are no effect or transition files
  for (size_t i = 0; i < files.size(); ++i) {
    if (slideshow) SetProgress(static_cast<int32_t>(i), 1);
    // Escape keeps what was added and stops.
    if (IsEscapePressed()) break;
    const char* path = files[i].c_str();
    const bool insertable = IsInsertableFileType(types[i]);
    const bool styleEffect = IsExplorerStyleEffectFile(path, 1);
    const bool userEffect = IsExplorerUserEffectFile(path);
    PlayListEntry* object = nullptr;
    if (asSlideshow) {
      // The pictures follow each other unsnapped, on whole frames, as one group.
      const int32_t raster = projekt->pi_RasterOn;
      projekt->pi_RasterOn = 0;
      object = AddFileToArrangement(path, path, track, position, projekt, 2, insertable, 0, 0x1000 | ownFlags, -1);
      projekt->pi_RasterOn = raster;
      if (object) {
        object->ple_StartZeit = SnapToFrameGridRounded(projekt, object->ple_StartZeit, 1.0);
        object->ple_EndZeit = SnapToFrameGridRounded(projekt, object->ple_EndZeit, 0.5);
        object->ple_SavedGroupId = object->ple_GroupId;
        object->ple_GroupId = group;
      }
    } else {
      uint32_t flags = 0x1020 | ownFlags;
      int32_t at = position;
      if (styleEffect) flags |= ADD_NO_TITLE_REDIRECT;
      // A style's transition goes to the end of the movie.
      if (IsExplorerStyleEffectFile(path, 2)) at = INT_MAX;
      if (userEffect || HasStyleCompanion(path)) flags |= ADD_NO_TITLE_REDIRECT;
      object = AddFileToArrangement(path, path, track, at, projekt, 2, insertable, 0, flags | ADD_FROM_EXPLORER, -1);
    }
    if (types[i] == FK_VIDEO_PRESET || userEffect || styleEffect) {
      // An effect shows on the monitor at once (a preset goes onto an object
      // already there and adds none).
      SampleInfo* selectedTrack = nullptr;
      if (PlayListEntry* selected = GetFirstSelectedObject(projekt, &selectedTrack))
        DrawRealTimeBMPandAVI(projekt, selected->ple_StartZeit, 0);
    }
    if (!object) break;
    ++added;
    if (types[i] != FK_VIDEO_PRESET && !userEffect && !styleEffect && !IsExplorerStyleEffectFile(path, 2)) ++media;
    SetObjectFileInfo(object, path, unknown.c_str(), unknown.c_str());
    LoopAquariumObject(object);
    picturesettings::ReadObjectVideoEffects(object, 0);
    position = storyboard ? position + 1 : object->ple_EndZeit;
    if (HasExtension(files[i], ".tak")) {
      // A take is known by its file.
      SafeStrCopy(object->ple_SourceFileName, path, kObjectPathSize);
      if (SampleInfo* own = GetTrackOfObject(projekt, object)) RedrawTrackInAllViews(projekt, own);
    }
  }
  if (slideshow) {
    EndProgress();
    shell::ResetProjektDisplay(projekt);
  }
  RedrawVisibleTracks(projekt);
  // One undo step for the drop, also when Escape stopped the rest: a
  // transition or an effect goes onto an object already there and adds none.
  CreateUndoProjekt(projekt);
  // The monitor shows the movie as it now is at the play position, as after
  // any other edit: a new movie's monitor would stay black until the next one.
  // (An effect file has shown its own frame above; a style's transition at
  // the movie's end shows none.)
  if (media > 0 && !PlaybackIsPlaying.load()) RedrawVIPAtPlayPosition(projekt);
  MarkFilesUsedInProject();
  return added;
}

HRESULT CExplorerConfigEasy::FillTemplatePlaceholder(ProjektInfo* projekt, const std::vector<std::string>& files,
                                                     int32_t position, int32_t track, uint32_t modifiers) {
  IAddFileToArrangement* adder = nullptr;
  if (FAILED(CreateAddFileToArrangement(CLSID_AddFileToTemplate, &adder)) || !adder) return kNoPlaceholderRecord;
  uint32_t word = modifiers | 0x100;
  if (IsStoryboardMode(projekt->pi_DrawMode)) word |= 0x40;
  const HRESULT filled = adder->AddFilesAt(files, projekt, position, track, word);
  adder->Release();
  return filled;
}

HRESULT CExplorerConfigEasy::DropSingleFileForPreview(ProjektInfo* projekt, int32_t position, int32_t track,
                                                      const std::string& path) {
  CBex4View* view = projekt ? GetProjektView(projekt) : nullptr;
  if (!view || !(projekt->pi_Flags & kTemplateMovieFlag) || !FileExists(path)) return E_FAIL;
  m_templateDrop = TemplateDrop{projekt, position, track};
  ::PostMessage(view->m_hWnd, WM_COMMAND, kTemplateDropModeCommand, 0);
  if (IsPreviewOfFileRunning(path) || !IsPreviewFreeForFile()) return E_FAIL;
  HandlePreviewRequest(PREVIEW_REQUEST_START, path.c_str());
  return S_OK;
}

void CExplorerConfigEasy::DropFilesOnWindow(HWND window, POINT point, HWND pointWindow) {
  if (!window) return;
  if (window == ::GetDesktopWindow()) {
    CreateDesktopShortcut(m_dropMode == 2);
    return;
  }
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  std::vector<std::string> paths;
  list->GetSelectedPaths(&paths);
  for (std::string& path : paths) path = Plain(path);
  HDROP drop = JxMakeDropFiles(pointWindow ? pointWindow : window, point, paths);
  if (!drop) return;
  const int32_t kind = GetEntryKind(GetCurrentLocation(list));
  ::PostMessage(window, kExplorerDropKindMessage, static_cast<WPARAM>(kind), static_cast<LPARAM>(m_dropMode));
  if (!::PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) DragFinish(drop);
}

void CExplorerConfigEasy::CreateDesktopShortcut(bool keepName) {
  // A link file keeps the target's own name either way: "<name>.desktop"
  // makes it a link for the desktop and never replaces a file of that name.
  (void)keepName;
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* entry = list ? list->GetItemEntry(list->GetFocusItem()) : nullptr;
  if (!entry || !(entry->IsFile() || entry->IsDirectory())) return;
  const std::string target = Plain(entry->GetFullPath());
  std::string parent;
  entry->GetParentLocation(&parent);
  bool noDesktop = false;
  if (!CreateDesktopShortcutTo(target, Plain(parent), nullptr, &noDesktop) && noDesktop)
    ShowMessageTyped("Unable to find desktop folder information", MB_OK | MB_ICONERROR);
}
