/*
 * Inserts titles into a movie, runs the title editor on them and settles the movie afterwards. An
 * insert goes through AddFileToArrangement, which can call back into EditNewTitle once
 * InstallTitleDialogServices has registered it; two shared flags tell both sides whether the
 * editor has already run or must stay closed. OpenTitleEditor handles selection, name and undo
 * around the edit but leaves the edit marks set after a normal OK. FinishTitleEdit therefore has
 * to follow it: it finds the title by its mark, clears the marks and removes a title that was
 * emptied.
 */
#include "titles/dialogs/TitleArrangement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/SmartPreviewObject.h"
#include "core/files/CopyNames.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "disc/discmaker/DiscObjects.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "titles/dialogs/TitleEditorDialog.h"
#include "titles/dialogs/TitleFileInfo.h"
#include "titles/ttl/TitleFiles.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/engine/RenderEntry.h"
#include "video/pictures/PictureProjects.h"

namespace title_arrangement_impl {

// The two "occupied" texts serve as printf formats that take the track number counted from 1.
constexpr UINT kOccupiedForTemplate = 4960;
constexpr UINT kOccupiedForEditor = 3971;
constexpr UINT kOnlyPictures = 138;
// A printf format too: CurrentTitle fills it with the text of kTitleKindName.
constexpr UINT kNoObjectOfKind = 5643;
constexpr UINT kTitleKindName = 5644;
constexpr int kTitleTemplateFilter = 146;
constexpr const char* kLoadTitleTemplate = "Load title preset";
constexpr uint32_t kArrangementOption = 0x10000000;
constexpr uint32_t kAddVariant = 0x8000;
constexpr int32_t kAddMode = 2;

// Set while a title made here passes the editor, so that the add-file
// routine's call for the new title does not open it a second time.
bool g_editorRan = false;
// Set while the web subtitle is imported: it opens no editor.
bool g_noEditor = false;

// An id without text gives an empty string, so a message built from it comes out blank; a text is
// cut to what fits the 1024 byte buffer.
std::string StringOf(UINT id) {
  char text[1024] = {};
  return LoadString(nullptr, id, text, sizeof text) > 0 ? std::string(text) : std::string();
}

// One settings bit switches the variant on for the adds made here: 0x1103 then goes out as 0x9103,
// otherwise unchanged.
uint32_t AddFlags(uint32_t flags) {
  return (InitialSettings.flags & kArrangementOption) ? flags | kAddVariant : flags;
}

// Accepts null, so the result of a lookup or an insert can be tested directly.
bool IsTitle(const PlayListEntry* object) { return object && (ObjectKind(object) & SF_TITLE); }

// Counts from 0 in track order; -1 when no track holds the object, which callers have to expect.
int32_t TrackIndexOf(ProjektInfo* movie, const PlayListEntry* object) {
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* o : ObjectsOf(track))
      if (o == object) return index;
    ++index;
  }
  return -1;
}

// Only objects that were selected get PLE_CHANGED; the others keep their flags untouched.
void DeselectAll(ProjektInfo* movie) {
  for (PlayListEntry* o : MovieObjectsOf(movie))
    if (o->ple_Flags & PLE_SELECTED) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_CHANGED;
}

// The shared path of the inserts that may open the editor. A null movie means the active one, and
// a negative track lets the template file's kind of placement decide. keepObject goes on to
// FinishTitleEdit: false lets the result become the title the editor ended on, true stays with the
// inserted one.
PlayListEntry* InsertFromTemplate(ProjektInfo* movie, int32_t position, const char* name, bool checkPlace,
                                  int32_t track, UINT occupiedMessage, uint32_t flags, bool keepObject,
                                  bool userText) {
  std::string path;
  if (!FindTitleTemplateFile(&path, name)) return nullptr;
  if (!movie) movie = shell::GetActiveProjekt();
  if (!movie) return nullptr;
  if (track < 0) track = GetTargetTrackForFile(movie, path.c_str());
  // A track past the end becomes the last one: with 4 tracks, 7 turns into 3. This comes before
  // the place check so that the track tested is the one used.
  track = std::min(track, movie->pi_SampleInfos - 1);
  if (checkPlace && FindObjectAtPosition(GetTrackAtIndex(movie, track), position)) {
    char text[1024];
    std::snprintf(text, sizeof text, StringOf(occupiedMessage).c_str(), track + 1);
    ShowMessage(text);
    return nullptr;
  }
  // Taken before the add, which may raise the count, so that an insert that comes to nothing can
  // give it back.
  const int32_t changes = movie->pi_ChangeCount;
  // A reference to shared state, not a copy. The marks have to be set before the add, because the
  // editor may already run inside it, and they are reset below so that no later edit inherits
  // them.
  TitleInsertMarks& marks = GetTitleInsertMarks();
  marks.newTitle = true;
  marks.applyLastStyle = true;
  g_editorRan = false;
  PlayListEntry* title = AddFileToArrangement(path.c_str(), path.c_str(), track, position, movie, kAddMode, false, 0,
                                              AddFlags(flags), -1);
  // A title the add-file routine did not show passes the editor here.
  if (title && IsTitle(title) && !g_editorRan && !g_noEditor) OpenTitleEditor(&title, movie);
  marks = TitleInsertMarks{};
  g_editorRan = false;
  // Runs even when the editor was skipped, and may set title to null when the title is empty; the
  // test below must therefore come after it.
  FinishTitleEdit(&title, movie, keepObject);
  if (title) {
    if (userText)
      if (TitleObjectRecord* r = GetTitleRecord(title)) r->tr_Flags |= kTitleUserText;
  } else {
    // Also undoes the increment FinishTitleEdit makes when it deletes an emptied title.
    movie->pi_ChangeCount = changes;
  }
  return title;
}

// The editor for a title the add-file routine has just made; false when the
// title was emptied and is gone.
bool EditNewTitle(ProjektInfo* movie, PlayListEntry* object) {
  // Answering true without an editor lets the add-file routine keep the title as it is.
  if (g_noEditor || !CanShowTitleEditor()) return true;
  if (!GetTitleRecord(object)) LoadTitleFileIntoObject(object);
  // Set before the editor opens, so that InsertFromTemplate, further up the call stack, finds it
  // when the add returns.
  g_editorRan = true;
  // Cancel and "Delete title" take the title out of the movie in the editor.
  OpenTitleEditor(&object, movie);
  return object != nullptr;
}

// Posts the cancel instead of sending it, so this returns before the editor has ended; callers
// can't count on it being closed yet.
void CloseTitleEditor() {
  if (CVideoTitle* editor = GetRunningTitleEditor()) editor->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

}  // namespace title_arrangement_impl

using namespace title_arrangement_impl;

PlayListEntry* InsertTitleFromTemplate(ProjektInfo* movie, int32_t position, const char* name, bool checkPlace,
                                       int32_t track) {
  return InsertFromTemplate(movie, position, name, checkPlace, track, kOccupiedForTemplate, 0x1103, true, true);
}

PlayListEntry* InsertTitleForTemplate(ProjektInfo* movie, int32_t position, const char* name, bool checkPlace,
                                      int32_t track) {
  // Blocks both ways to the editor, the callback and the call in InsertFromTemplate. It must be
  // cleared after the insert, or later titles would open no editor either.
  g_noEditor = true;
  PlayListEntry* title =
      InsertFromTemplate(movie, position, name, checkPlace, track, kOccupiedForTemplate, 0x1103, true, false);
  g_noEditor = false;
  return title;
}

// Takes a shorter way than InsertFromTemplate: no place check, no insert marks and no
// FinishTitleEdit, so a title whose template is empty survives until the caller gives it its text.
// A null movie is refused here, not replaced by the active one.
PlayListEntry* InsertTitleForText(ProjektInfo* movie, int32_t position, const char* name, int32_t track) {
  std::string path;
  if (!movie || !FindTitleTemplateFile(&path, name)) return nullptr;
  if (track < 0) track = GetTargetTrackForFile(movie, path.c_str());
  track = std::min(track, movie->pi_SampleInfos - 1);
  g_noEditor = true;
  PlayListEntry* title = AddFileToArrangement(path.c_str(), path.c_str(), track, position, movie, kAddMode, false, 0,
                                              AddFlags(0x1103), -1);
  g_noEditor = false;
  if (TitleObjectRecord* r = IsTitle(title) ? GetTitleRecord(title) : nullptr) r->tr_Flags |= kTitleUserText;
  return title;
}

int CreateTickerTitle(PlayListEntry* object, const char* iniPath, uint32_t stateBits) {
  if (!object || !iniPath || !*iniPath) return 0;
  char comment[1024] = {};
  // Read only to see whether there is a text at all; ApplyTickerDescription gets the path itself.
  GetPrivateProfileString("Description", "Comment", "", comment, sizeof comment, iniPath);
  if (!comment[0]) return 0;
  SampleInfo* track = nullptr;
  ProjektInfo* movie = GetProjektAndTrackOfObject(object, &track);
  if (!movie || !track || IsSmartPrvProject(movie)) return 0;
  if (FindObjectUnderVisualObject(object, track, SF_TITLE, 0)) return 0;
  // The ticker's text comes from the description: no editor opens for it.
  PlayListEntry* title = InsertTitleForText(movie, object->ple_StartZeit, "ticker1.tfx", -1);
  if (!IsTitle(title)) return 0;
  return ApplyTickerDescription(movie, title, iniPath, stateBits);
}

PlayListEntry* InsertDefaultTitle(ProjektInfo* movie, int32_t position) {
  return InsertFromTemplate(movie, position, "title.tfx", true, -1, kOccupiedForEditor, 0x1003, false, false);
}

// The object is passed by value, so a caller does not learn that its title was emptied and
// deleted; it should fetch the object anew after this call.
void EditOrCreateTitle(PlayListEntry* object, ProjektInfo* movie) {
  if (!movie) return;
  PlayListEntry* title = IsTitle(object) ? object : nullptr;
  if (!title && object && movie->pi_SampleInfos > 0)
    title = FindObjectUnderVisualObject(object, FirstTrack(movie), SF_TITLE, 0);
  if (title) {
    OpenTitleEditor(&title, movie);
    FinishTitleEdit(&title, movie, false);
    return;
  }
  // Where the object begins to show: after its start offset, or where the
  // object it is attached to ends.
  const int32_t at = object ? static_cast<int32_t>(jx::disc::GetObjectVisibleStart(movie, object))
                            : movie->pi_RangeInfo.ri_Left;
  InsertDefaultTitle(movie, at);
}

namespace {

// The editor shows its title alone on the monitor; once it is closed the
// monitor shows the movie again, with the title as it now is.
void ShowMovieAfterEditor(ProjektInfo* movie) {
  if (movie && !PlaybackIsPlaying) RedrawVIPAtPlayPosition(movie);
}

}  // namespace

// Without a movie this only runs the editor and reports OK or Cancel; selection, undo and
// redrawing are left out.
bool OpenTitleEditor(PlayListEntry** object, ProjektInfo* movie) {
  if (!object || !*object || !CanShowTitleEditor()) return false;
  char savedName[kObjectNameSize] = {};
  int32_t savedTrack = -1, savedStart = 0;
  std::vector<const PlayListEntry*> selected;
  if (movie) {
    for (PlayListEntry* o : MovieObjectsOf(movie))
      if (o->ple_Flags & PLE_SELECTED) selected.push_back(o);
    // Only the edited title stays selected while the editor runs.
    DeselectAll(movie);
    (*object)->ple_Flags |= PLE_SELECTED;
    // Name, track index and start are copied because the undo after Cancel may replace the
    // objects, and a pointer could then no longer find the title.
    std::memcpy(savedName, (*object)->ple_Name, sizeof savedName);
    savedTrack = TrackIndexOf(movie, *object);
    savedStart = (*object)->ple_StartZeit;
  }
  CountModuleUse("UseTitleEditor");
  const InsertServices& insert = GetInsertServices();
  if (insert.stopPlayback) insert.stopPlayback();
  bool deleted = false;
  std::string name;
  const bool ok = RunTitleEditor(object, movie, &deleted, &name);
  if (ok) CountModuleUse("UseTitleEditorOK");
  if (!movie) return ok;
  if (deleted) {
    // The title is gone, and with it its edit's marks: what was selected
    // before the editor is selected again.
    ClearTitleEditMarks(movie);
    // The saved pointers are only compared with objects still in the movie, never followed, since
    // one of them may be gone.
    for (PlayListEntry* o : MovieObjectsOf(movie))
      if (o != *object && std::find(selected.begin(), selected.end(), o) != selected.end())
        o->ple_Flags |= PLE_SELECTED | PLE_CHANGED;
  }
  if (ok) {
    // Navigation in the editor may have moved on to another title, so the name belongs to the one
    // carrying the in-editor mark. That mark stays set here because FinishTitleEdit searches for
    // it again.
    PlayListEntry* kept = FindEditedTitle(movie, *object);
    if (!kept) kept = *object;
    if (kept && !deleted) {
      // Clearing the whole field first leaves no remains of a longer old name; a name of 40
      // characters is cut to its first 29.
      std::memset(kept->ple_Name, 0, sizeof kept->ple_Name);
      std::snprintf(kept->ple_Name, sizeof kept->ple_Name, "%.29s", name.c_str());
      kept->ple_Flags |= PLE_CHANGED;
    }
    // The committed checkpoint made the edit's undo step and counted the
    // change; a second step would make Undo need two presses.
    views::RedrawProjektViews(movie, 1);
    ShowMovieAfterEditor(movie);
    return true;
  }
  // Cancel: the movie as before the editor, and the object found again.
  if (!deleted) {
    // The step is made after the change, as elsewhere here, so that the undo following it leads
    // from the edited state back to the one before.
    CreateUndoProjekt(movie);
    if (UndoProjekt(movie))
      views::UpdateProjektWindows(movie, 0);
    else
      views::RedrawProjektViews(movie, 1);
  }
  ShowMovieAfterEditor(movie);
  // The first object on the old track with the old start counts as the title; when none matches,
  // the caller's pointer stays unchanged.
  if (SampleInfo* track = savedTrack >= 0 ? GetTrackAtIndex(movie, savedTrack) : nullptr) {
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (o->ple_StartZeit != savedStart) continue;
      std::memcpy(o->ple_Name, savedName, sizeof savedName);
      *object = o;
      break;
    }
  }
  return false;
}

// The object only picks the track to search; the result is the first title there with the
// in-editor mark, which may be a different one.
PlayListEntry* FindEditedTitle(ProjektInfo* movie, PlayListEntry* object) {
  SampleInfo* track = movie && object ? GetTrackOfObject(movie, object) : nullptr;
  // A storyboard keeps its titles on a track of their own.
  int32_t titleTrack = -1;
  if (movie) AdjustTrackForStoryboard(movie, &titleTrack, FK_TITLE);
  // A storyboard's title track takes precedence over the object's, so a title can be found even
  // when the object is null.
  if (titleTrack >= 0)
    if (SampleInfo* own = GetTrackAtIndex(movie, titleTrack)) track = own;
  if (!track) return nullptr;
  for (PlayListEntry* o : ObjectsOf(track)) {
    const TitleObjectRecord* r = IsTitle(o) ? GetTitleRecord(o) : nullptr;
    if (r && (r->tr_Flags & kTitleInEditor)) return o;
  }
  return nullptr;
}

// Covers the whole movie, since navigation may have left marks on several titles.
void ClearTitleEditMarks(ProjektInfo* movie) {
  if (!movie) return;
  for (PlayListEntry* o : MovieObjectsOf(movie))
    if (TitleObjectRecord* r = IsTitle(o) ? GetTitleRecord(o) : nullptr) r->tr_Flags &= ~(kTitleFromFileInfo | kTitleInEditor);
}

// The order matters: the edited title is looked up by its mark before the marks are cleared.
// kTitleEmpty is not among the cleared bits, so it can still be tested afterwards.
void FinishTitleEdit(PlayListEntry** object, ProjektInfo* movie, bool keepObject) {
  if (!object || !IsTitle(*object) || !movie) return;
  if (!keepObject)
    if (PlayListEntry* edited = FindEditedTitle(movie, *object)) *object = edited;
  const TitleObjectRecord* r = GetTitleRecord(*object);
  if (!r) return;
  ClearTitleEditMarks(movie);
  if (!(r->tr_Flags & kTitleEmpty)) return;
  // The attached objects go first, because they are found through the title and it must still
  // exist.
  DeleteAttachedObjects(movie, *object);
  DeleteObject(movie, *object);
  *object = nullptr;
  views::RedrawProjektViews(movie, 1);
  IncProjektChangeCount(movie);
  // The undo step comes last so that it contains the deletion.
  CreateUndoProjekt(movie);
}

intptr_t CreateWebSubtitle(ProjektInfo* movie) {
  if (!movie || !IsProjektOpenInView(movie)) return 0;
  PlayListEntry* picture = shell::GetCurrentObject();
  // The kind must equal SF_PICTURE exactly, unlike the bit test in IsTitle, so an object with
  // further kind bits is refused.
  if (!picture || !(picture->ple_Flags & PLE_SELECTED) || ObjectKind(picture) != SF_PICTURE)
    return ShowMessage(StringOf(kOnlyPictures).c_str());
  const std::string path = std::string(ProgramSettings.TitleDirectory) + "font example.tfx";
  g_noEditor = true;
  PlayListEntry* title = AddFileToArrangement(path.c_str(), path.c_str(), TrackIndexOf(movie, picture),
                                              picture->ple_StartZeit, movie, kAddMode, false, 0, AddFlags(0x1000), -1);
  g_noEditor = false;
  if (!title) return 0;
  if (title->ple_TitleScrollFlags != 0) {
    const bool horizontal = (title->ple_TitleScrollFlags & kTitleMovesHorizontally) != 0;
    const TitleObjectRecord* r = GetTitleRecord(title);
    // At least 1, because the length below is divided by it.
    const int32_t step = std::max(1, r ? (horizontal ? r->tr_MotionStepX : r->tr_MotionStepY) : 1);
    SIZE size = GetPictureObjectResolution(picture);
    if ((size.cx <= 0 || size.cy <= 0) && picture->ple_SourceProjekt)
      size = SIZE{picture->ple_SourceProjekt->pi_Res[0], picture->ple_SourceProjekt->pi_Res[1]};
    // A moving title lasts longer the larger the picture and the smaller its step. With a width of
    // 640 and a horizontal step of 20, n is 4 * 640 / 20 = 128; at a rate of 48000 the title gets
    // 6,144,000 positions. The minimum of 4 also covers an unknown size of 0.
    const int64_t n = std::max<int64_t>(4, 4LL * (horizontal ? size.cx : size.cy) / step);
    const ProjektInfo* media = title->ple_SourceProjekt;
    const int64_t rate = media && media->pi_Periods > 0 ? media->pi_Periods : (movie->pi_Periods > 0 ? movie->pi_Periods : 48000);
    // Computed in 64 bits and capped, because a long run could exceed the 32-bit end position.
    const int64_t end = std::min<int64_t>(title->ple_StartZeit + n * rate, 0x7FFFFFFE);
    title->ple_EndZeit = static_cast<int32_t>(end);
    // The picture is lengthened to last as long as its title, but never shortened.
    if (end > picture->ple_EndZeit) picture->ple_EndZeit = static_cast<int32_t>(end);
  } else {
    title->ple_EndZeit = picture->ple_EndZeit;
  }
  // Grouping works on the selection, so it must consist of just the title and its picture.
  DeselectAll(movie);
  title->ple_Flags |= PLE_SELECTED;
  picture->ple_Flags |= PLE_SELECTED;
  GroupSelectedObjects(movie);
  return 1;
}

namespace {

// The current object when it is a title; otherwise "No title object has been
// selected" when asked to say so.
PlayListEntry* CurrentTitle(bool tell) {
  PlayListEntry* object = shell::GetCurrentObject();
  if (IsTitle(object)) return object;
  if (tell) {
    char text[512];
    std::snprintf(text, sizeof text, StringOf(kNoObjectOfKind).c_str(), StringOf(kTitleKindName).c_str());
    ShowMessage(text);
  }
  return nullptr;
}

// A title template chosen in the title folder onto the title, as one undo step.
bool LoadTitleTemplateOnto(ProjektInfo* movie, PlayListEntry* title) {
  char path[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  std::snprintf(folder, sizeof folder, "%s", ProgramSettings.TitleDirectory);
  const std::string filter = StringOf(kTitleTemplateFilter);
  // Any answer other than 1 ends here, before the title has been touched.
  if (ShowTitledFileDialog(path, kLoadTitleTemplate, folder, name, filter.c_str(), TRUE, 0) != 1) return false;
  if (!ApplyTemplateFileToObject(title, path, true)) return false;
  // The cached picture of the title still has the old look, so it is dropped before the redraw.
  if (const auto flush = GetObjectEditServices().flushPictureObjectCache) flush(title, 0);
  title->ple_Flags |= PLE_CHANGED;
  IncProjektChangeCount(movie);
  views::RedrawProjektViews(movie, 1);
  CreateUndoProjekt(movie);
  return true;
}

}  // namespace

bool CanRunTitleCommand(unsigned int id, ProjektInfo* movie) {
  if (!movie) return false;
  if (id == 33289) return shell::GetCurrentObject() != nullptr || FindFirstTitleObject(movie) != nullptr;
  if (id == 33378 || id == 34176) return GetFirstSelectedObject(movie, nullptr) != nullptr;
  if (id == 33371) return CurrentTitle(false) != nullptr;
  // These stay available without a suitable object; 33380, 33381 and 33436 tell the user when they
  // are run.
  return id == 34742 || id == 33436 || id == 33380 || id == 33381;
}

// False means an unknown id as well as a command that was cancelled or made nothing.
bool RunTitleCommand(unsigned int id, ProjektInfo* movie, intptr_t) {
  if (!movie) return false;
  switch (id) {
    case 33289:
      EditOrCreateTitle(shell::GetCurrentObject(), movie);
      return true;
    case 34742: {
      PlayListEntry* title = FindFirstTitleObject(movie);
      if (!title) return InsertDefaultTitle(movie, GetStartMarkerPos(movie)) != nullptr;
      // The result is not needed: FinishTitleEdit tidies up after OK and Cancel alike.
      OpenTitleEditor(&title, movie);
      FinishTitleEdit(&title, movie, false);
      return true;
    }
    case 33436:
      return CreateWebSubtitle(movie) != 0;
    case 33378:
    case 34176:
      return SaveSelectedObjectsAsTemplate(movie, id == 34176);
    case 33371:
    case 33380: {
      // 33371 stays silent without a current title, while 33380 shows the message.
      PlayListEntry* title = CurrentTitle(id == 33380);
      return title && SaveObjectAsTemplate(movie, title, nullptr, nullptr);
    }
    case 33381: {
      PlayListEntry* title = CurrentTitle(true);
      return title && LoadTitleTemplateOnto(movie, title);
    }
    default:
      return false;
  }
}

// Each update sets a single member and leaves the other services in the slot alone. Before this
// has run, InsertFromTemplate still opens the editor itself, since g_editorRan stays false.
void InstallTitleDialogServices() {
  InstallSongInfoAttachment();
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.editNewTitle = EditNewTitle;
  });
  PreviewServiceSlot().Update([](PreviewServices& preview) { preview.closeTitleEditor = CloseTitleEditor; });
}
