#include "app/services/InstallServices.h"
#include "app/services/OnlineProgressWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "audio/output/AudioServices.h"
#include "capture/common/CaptureInstall.h"
#include "capture/common/ProgramPaths.h"
#include "app/services/CaptureCommandServices.h"
#include "capture/dvrecord/DVTransmitCommands.h"
#include "capture/dvrecord/StreamSettings.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgExtendedInfoDlg.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/RecorderInfoWindow.h"
#include "tv/recorder/RecorderRegistry.h"
#include "tv/recorder/RecorderUsageServices.h"
#include "tv/recorder/VideoRecorder.h"
#include "tv/services/TvServices.h"
#include "jxdba/services/JxdbaServices.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "dsp/tempo/TempoCore.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/User.h"
#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/storyboard/CellActions.h"
#include "arranger/storyboard/StoryboardInstall.h"
#include "arranger/view/ArrangerCommands.h"
#include "arranger/view/ViewInstall.h"
#include "arranger/input/StoryboardDragImage.h"
#include "arranger/view/MovieLoading.h"
#include "arranger/view/ViewShellServices.h"
#include "app/document/commands/ViewState.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/midi/MidiInstall.h"
#include "audio/midi/MidiPlayback.h"
#include "audio/playback/PlaybackInstall.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/log/CrashGuard.h"
#include "core/files/Drives.h"
#include "core/log/Logger.h"
#include "explorer/soundpool/SoundPoolServices.h"
#include "platform/mfc/WinApp.h"
#include "explorer/thumbs/ThumbnailCacheService.h"
#include "explorer/entry/ExplorerEntry.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/SettingsServices.h"
#include "core/settings/SettingsStore.h"
#include "model/services/ObjectHelpers.h"
#include "core/settings/UsageStatistics.h"
#include "core/text/ResString.h"
#include "formats/services/FormatServices.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"
#include "gui/layout/BexFileDialog.h"
#include "app/application/AppHooks.h"
#include "online/http/HttpSession.h"
#include "online/statistics/UsageSession.h"
#include "online/album/AlbumScanners.h"
#include "online/album/ExplorerSelectionUpload.h"
#include "online/album/KorvaZir.h"
#include "online/album/OnlineCommands.h"
#include "online/contentlib/ContentPackages.h"
#include "online/contentlib/TWDBDialog.h"
#include "online/dialup/InternetConnection.h"
#include "online/news/NewsFeedSource.h"
#include "app/frame/news/NewsFeed.h"
#include "app/document/commands/FeatureForwards.h"
#include "core/settings/SettingsServices.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "jxdba/explorer/DatabaseExplorerServices.h"
#include "app/ipc/RestartHandOver.h"
#include "core/files/CopyNames.h"
#include "core/settings/ShellHelpers.h"
#include "app/application/RemoteControl.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/DeviceEvents.h"
#include "app/frame/MainFrameSkin.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/StoryboardSkin.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/commands/FilePreview.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameMessages.h"
#include "app/services/AnalysisServices.h"
#include "app/services/DiscServices.h"
#include "app/services/OutsideEditorServices.h"
#include "app/services/SettingsDialogServices.h"
#include "app/services/MidiServices.h"
#include "app/services/MixerWindowServices.h"
#include "app/services/ExportHooks.h"
#include "app/services/ShellWiring.h"
#include "app/services/VfxHostServices.h"
#include "app/services/VideoEffectServices.h"
#include "audio/preview/PreviewFileFacts.h"
#include "audio/preview/PreviewServices.h"
#include "app/menus/KeyboardShortcuts.h"
#include "app/progress/CPleaseWait.h"
#include "app/progress/ProgressPump.h"
#include "app/progress/StatusLine.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "gui/legacy/LegacyControlServices.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinImages.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "model/dialogs/CrashGuardDialog.h"
#include "model/insert/InsertServices.h"
#include "app/services/StyleServices.h"
#include "app/services/TransitionServices.h"
#include "model/media/MediaProjekts.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "monitor/services/MonitorCommands.h"
#include "capture/recordbex/RecordBexInstall.h"
#include "settings/transport/TransportShuttle.h"
#include "settings/transport/TransportWindow.h"
#include "capture/recordbex/RecordWindow.h"
#include "monitor/services/MonitorServices.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "app/document/commands/FeatureForwards.h"
#include "export/commands/ExportCommands.h"
#include "export/commands/PlayOut.h"
#include "export/commands/PlayOutServices.h"
#include "export/vidx/StatusLineServices.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "monitor/graphics/StillExport.h"
#include "app/services/AudioEffectCommandServices.h"
#include "app/services/TempoCommandServices.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "project/avd/ProjektDescription.h"
#include "project/names/SideFileNames.h"
#include "project/load/ProjectFiles.h"
#include "project/riff/RiffFile.h"
#include "video/bitmaps/dib/CDIB.h"
#include "platform/win/Folders.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MdiChildWnd.h"
#include "video/bitmaps/dib/DibServices.h"
#include "video/cache/FrameCacheServices.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/dialogs/TitleFileInfo.h"
#include "titles/dynamicfx/DynamicFxDialog.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "titles/easyfx/EasyFxDialog.h"
#include "platform/ui/RichEditControl.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleServices.h"
#include "videofx/video4/PictureSettings.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/PreviewServices.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/MediaReaderServices.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureProjects.h"

namespace {

// One installation at a time: each set is published in one step, and the
// order below (later providers keep what earlier ones filled) holds as a whole.
std::mutex& InstallMutex() {
  static std::mutex mutex;
  return mutex;
}

// The crash guard's emergency copy: the movie the mixer shows (the active
// movie while there is no mixer) saved by the program's own save into the
// crash folder under the crash name; its own name, folder and saved flag
// are put back afterwards, so the user's file is neither renamed nor
// overwritten.
bool SaveEmergencyMovieCopy(const char* folder, const char* fileName) {
  ProjektInfo* movie = preview::GetMixerProject();
  if (!movie) movie = shell::GetActiveProjekt();
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !folder || !fileName) return false;
  char ownFolder[kProjektPathSize], ownName[kProjektPathSize];
  std::memcpy(ownFolder, movie->pi_DirName, sizeof ownFolder);
  std::memcpy(ownName, movie->pi_FileName, sizeof ownName);
  const bool hadFile = HasProjektFile(movie);
  SetHasProjektFile(movie, true);
  std::snprintf(movie->pi_DirName, kProjektPathSize, "%s/", folder);
  std::snprintf(movie->pi_FileName, kProjektPathSize, "%s", fileName);
  const bool saved = projectfiles::SaveProjekt(movie) == 1;
  std::memcpy(movie->pi_DirName, ownFolder, sizeof ownFolder);
  std::memcpy(movie->pi_FileName, ownName, sizeof ownName);
  SetHasProjektFile(movie, hadFile);
  return saved;
}

// What the shell's settings lend lower libraries: the import road records
// the actions it counts, the older skinned controls find their layout file
// through the layered configuration files, and menus their shortcut texts.
void InstallShellSettingsServices() {
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.addToProgramFileLists = [](const char* name, const char* extension) {
      AddToProgramFileLists((std::string(name ? name : "") + (extension ? extension : "")).c_str(), false);
    };
  });
  LegacySkinServiceSlot().Update([](LegacySkinServices& skin) {
    skin.defaultConfigFilePath = [](DWORD selector) { return GetDefaultConfigFilePath(selector, nullptr); };
    // The older controls and the skin's font table start from the program font.
    skin.programLogFont = FillProgramFont;
  });
  // The owner-drawn menus show the shortcuts of the shell's index, and the
  // prompt of the highlighted command in the main window's status line.
  LegacyMenuServiceSlot().Update([](LegacyMenuServices& menus) {
    menus.setMenuTextShortcuts = SetMenuTextShortcuts;
    menus.setStatusText = SetMainFrameStatusText;
  });
  // The quadrangle tracker keeps an aspect ratio with the engine's fitting:
  // grown to the ratio, left and top kept.
  QuadrangleTrackerServiceSlot().Update([](QuadrangleTrackerServices& tracker) {
    tracker.fitRectToAspectRatio = [](const RECT& rect, double aspect) {
      return FitRectToAspectRatio(rect, aspect, FIT_COVER | FIT_LEFT | FIT_TOP);
    };
  });
  // The objects' colour tables come from the skin when the settings are read,
  // so that new objects draw their content (waveforms) in a colour.
  SetSkinColourReader([](const char* section, const char* key, int32_t values[4]) {
    RECT r{};
    if (!ReadSkinRectWithOffset(section, key, &r, nullptr, false)) return false;
    values[0] = r.left;
    values[1] = r.top;
    values[2] = r.right;
    values[3] = r.bottom;
    return true;
  });
  SettingsServiceSlot().Update([](SettingsServices& s) { s.loadArrangementObjectColors = LoadObjectColours; });
  // The menus hold back the commands the active movie's draw mode locks.
  LegacyMenuServiceSlot().Update([](LegacyMenuServices& menus) {
    menus.activeDrawMode = [](int* drawMode, uint64_t* options) {
      const ProjektInfo* movie = shell::GetActiveProjekt();
      if (!movie || movie->pi_Type != PROJEKT_MOVIE) return false;
      *drawMode = movie->pi_DrawMode;
      *options = movie->pi_DrawMode >= 0 && movie->pi_DrawMode <= 3 ? views::ViewModeFlags(movie->pi_DrawMode) : 0;
      return true;
    };
  });
  // The program font: the font library's display face, else Arial; the
  // bitmaps' texts use the same face.
  ProgramBaseServiceSlot().Update([](ProgramBaseServices& base) {
    base.initProgramFontName = InitDisplayFont;
  });
  DibServiceSlot().Update([](DibServices& dib) {
    dib.displayFontName = [] { return GetDisplayFontName(0); };
  });
  // The renders' free space is the shell's answer: a folder not made yet
  // has the free space of its volume.
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.freeDiskBytes = [](const char* path) -> int64_t { return GetFreeDiskSpaceOfPath(path); };
  });
}

// What the main frame lends: the movie commands act on (model), the frame's
// window (bitmaps) and its picture loader (older controls).
void InstallMainFrameServices() {
  ShellServiceSlot().Update([](ShellServices& shell) { shell.getActiveProjekt = GetActiveProjekt; });
  DibServiceSlot().Update([](DibServices& dib) {
    dib.mainFrameWindow = [] {
      CMainFrame* frame = GetMainFrame();
      return frame ? frame->m_hWnd : nullptr;
    };
    // The big drag cursor over the tracks: the skin's frame picture, read once.
    dib.bigCursorSkin = []() -> const CDIB* {
      static CDIB picture;
      static const bool loaded = [] {
        CFile file;
        if (!file.Open((JxProgramDir() + "/Bitmaps/BigCursor.bmp").c_str(), CFile::modeRead)) return false;
        return picture.ReadFromFile(&file) != 0;
      }();
      return loaded ? &picture : nullptr;
    };
  });
  // The engine's diagnostic windows pass Space on to the active movie
  // window; the caches' fault beep goes to the frame, which sounds it.
  FrameCacheServiceSlot().Update([](FrameCacheServices& cache) {
    cache.mainFrame = [] {
      CMainFrame* frame = GetMainFrame();
      return frame ? frame->m_hWnd : nullptr;
    };
    cache.activeMdiChild = []() -> HWND {
      CMainFrame* frame = GetMainFrame();
      CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
      return child ? child->m_hWnd : nullptr;
    };
  });
  // Playback posts its events and the sound devices' returned buffers to the frame.
  PlaybackOutputServiceSlot().Update(
      [](PlaybackOutputServices& playback) { playback.mainFrame = GetDibServices().mainFrameWindow; });
  LegacyControlServiceSlot().Update([](LegacyControlServices& controls) {
    controls.loadMainFrameDib = [](const char* path, CDIB** out) {
      if (!GetMainFrame()) return 0;
      const int loaded = LoadDibFromFile(path, out, TRUE, FALSE);
      if (!loaded) {
        delete *out;
        *out = nullptr;
      }
      return loaded;
    };
    controls.playFilePreview = [](const char* path) { mainframe::PlayFilePreview(path); };
  });
  PreviewServiceSlot().Update([](PreviewServices& preview) {
    preview.playFilePreview = [](const char* path) { mainframe::PlayFilePreview(path); };
    preview.clearFilePreviewEndTime = mainframe::EndTimedFilePreview;
    preview.filePreviewTimes = [](DWORD* start, DWORD* end) {
      uint32_t from = 0, to = 0;
      const bool running = mainframe::GetTimedFilePreviewTimes(&from, &to);
      if (start) *start = from;
      if (end) *end = to;
      return running;
    };
    preview.mainFrameWorkMode = [] { return static_cast<int32_t>(GetWorkMode()); };
  });
  // The timeline's zoom bars and scroll buttons are the frame's skin pieces.
  ArrangerSkinServiceSlot().Update([](ArrangerSkinServices& skin) {
    skin.framePiece = [](bool storyboard, const char* key, int32_t state, ArrangerSkinPiece* out) {
      CMainFrame* frame = GetMainFrame();
      const char* section = storyboard ? "STORYBOARD" : "ARRANGER";
      CLayerDIB* piece = frame && out ? frame->GetSkin().Piece(section, key, state) : nullptr;
      RECT placement{};
      if (!piece || !piece->GetLpbi() || !ReadSkinRectWithOffset(section, key, &placement, nullptr, false)) return false;
      out->picture = piece;
      out->placement = placement;
      return true;
    };
    skin.storyboardLayout = [](StoryboardLayout* out) {
      const StoryboardSkin* sb = GetStoryboardSkin();
      if (!sb || !out || !sb->slide[0]) return false;
      StoryboardLayout layout;
      layout.sl_CellWidth = sb->slide[0]->GetWidth();
      layout.sl_CellHeight = std::abs(sb->slide[0]->GetHeight());
      layout.sl_Gap = sb->slideSpacing;
      const RECT spots[5] = {sb->fxButton, sb->audioButton, sb->rotateButton, sb->titleButton, sb->time};
      for (int i = 0; i < 5; ++i) layout.sl_HotSpots[i] = spots[i];
      layout.sl_Picture = sb->slideFrame;
      layout.sl_Label = sb->text;
      layout.sl_PartnerLabel = sb->spare;
      layout.sl_Duration = sb->time;
      CDIB* const cells[8] = {sb->slide[0],      sb->slide[1],      sb->slide[2],      sb->selectedMouse[0],
                              sb->stillSlide[0], sb->stillSlide[1], sb->stillSlide[2], sb->selectedMouse[1]};
      for (int i = 0; i < 8; ++i) layout.sl_Cells[i] = cells[i];
      layout.sl_TransitionOffset = sb->transitionOffset;
      layout.sl_Transition = GetStoryboardTransitionPicture("default");
      *out = layout;
      return true;
    };
    skin.effectIcon = [](bool selected, bool down) -> CDIB* {
      CMainFrame* frame = GetMainFrame();
      if (!frame) return nullptr;
      return selected ? (down ? frame->m_pFxSelectedDown : frame->m_pFxSelectedUp)
                      : (down ? frame->m_pFxUnselectedDown : frame->m_pFxUnselectedUp);
    };
    skin.transitionIcon = [](const char* name, bool small) -> CDIB* {
      CMainFrame* frame = GetMainFrame();
      CDIB* standard = frame ? frame->GetSkin().TransitionDefault() : nullptr;
      CDIB* little = frame ? frame->GetSkin().TransitionSmall() : nullptr;
      CDIB* size = small ? little : standard;
      if (!size) return nullptr;
      const RECT rect{0, 0, size->GetWidth(), std::abs(size->GetHeight())};
      return GetArrangerTransitionPicture(name, &rect);
    };
  });
}

}  // namespace


namespace {

// The online commands the album engine serves; the area's other commands go
// to whoever filled it before.
FeatureCommandServices& OnlineAreaBefore() {
  static FeatureCommandServices before;
  return before;
}
constexpr int kOnlineArea = static_cast<int32_t>(FeatureArea::Online);
bool ServedOnline(UINT id) { return IsOnlineServedCommand(id); }
// A command passed on that comes back here (providers installed again can
// come to pass to each other) has found nobody.
thread_local bool g_onlinePassing = false;
template <class F, class... A>
bool PassOnline(F before, A... args) {
  if (g_onlinePassing || !before) return false;
  g_onlinePassing = true;
  const bool result = before(args...);
  g_onlinePassing = false;
  return result;
}
bool CanRunOnlineArea(UINT id, ProjektInfo* movie) {
  if (ServedOnline(id)) return CanRunOnlineCommand(id, movie);
  return PassOnline(OnlineAreaBefore().canRun[kOnlineArea], id, movie);
}
bool RunOnlineArea(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (ServedOnline(id)) return RunOnlineCommand(id, movie, argument);
  return PassOnline(OnlineAreaBefore().run[kOnlineArea], id, movie, argument);
}
bool IsOnlineAreaChecked(UINT id, ProjektInfo* movie) {
  if (ServedOnline(id)) return IsOnlineCommandChecked(id, movie);
  return PassOnline(OnlineAreaBefore().isChecked[kOnlineArea], id, movie);
}

// The explorer area: the content library's two commands (the dialog and the
// media backup import), the explorer's own for the rest.
bool CanRunExplorerArea(UINT id, ProjektInfo* movie) {
  return CanRunContentLibraryCommand(id) || CanRunExplorerCommand(id, movie);
}
bool RunExplorerArea(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (CanRunContentLibraryCommand(id)) return RunContentLibraryCommand(id);
  return RunExplorerCommand(id, movie, argument);
}

}  // namespace

namespace {

// The look of the title over a picture for its side file: its text, the
// character format of its text and its shadow.
bool DescribeTitleOverPicture(PlayListEntry* object, PictureTitleLook* look) {
  SampleInfo* track = nullptr;
  if (!object || !look || !GetProjektAndTrackOfObject(object, &track) || !track) return false;
  PlayListEntry* title = FindObjectUnderVisualObject(object, track, SF_TITLE, 0);
  const TitleObjectRecord* record = title ? GetTitleRecord(title) : nullptr;
  HWND edit = record ? LoadTitleIntoMainRichEdit(title) : nullptr;
  if (!edit) return false;
  const int length = GetWindowTextLength(edit);
  std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
  GetWindowText(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(0, length)));
  look->text = text;
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  look->colour = cf.crTextColor;
  look->face = cf.szFaceName;
  look->size = cf.yHeight;
  look->effects = cf.dwEffects;
  look->shadow = (record->tr_Flags & kTitleShadow) != 0;
  look->shadowColour = record->tr_ShadowColor;
  look->shadowX = record->tr_ShadowOffsetX;
  look->shadowY = record->tr_ShadowOffsetY;
  return true;
}

}  // namespace

void InstallServices(unsigned providers) {
  std::lock_guard<std::mutex> lock(InstallMutex());
  if (providers & kSampleEngineServices) InstallSampleEngineServices();
  if (providers & kArrangementServices) InstallArrangementServices();
  if (providers & kImportServices) {
    InstallModelImportServices();
    // An inserted title lies on the skin's title ground (its colour 26).
    SetSkinColorFunction([](int32_t index) { return GetSkinColor(index); });
    // The look-ups of the sound beside a video open the hard-disk projects
    // and wave files they find, quietly, and try the lettered names of
    // capture's recordings (A to Z, then ZA …) for a name that is taken.
    LookupServiceSlot().Update([](LookupServices& lookups) {
      lookups.openSampleFileByType = [](const char* path, int32_t kind) {
        return OpenSampleFileByType(path, 0, kind, SAMPLE_OPEN_QUIET);
      };
      lookups.makeAlternativeFileName = [](const char* path, int32_t n, char* out) {
        char name[kProjektPathSize] = {};
        std::snprintf(name, sizeof name, "%s", path ? path : "");
        if (!AppendLetterSuffix(name, kProjektPathSize, n)) return false;
        std::memcpy(out, name, sizeof name);
        return true;
      };
      lookups.makeHDPOrWAVSideName = [](const char* path, char* out) { MakeHDPOrWAVSideName(out, path, 0); };
    });
    // Transition files dropped or added onto objects, and their description lengths.
    InstallTransitionServices();
    // User effect files and the files of video styles.
    InstallStyleServices();
  }
  if (providers & kFormatServices) {
    InstallFormatServices();
    // The stream settings records the media readers and the DV recordings
    // hang on media projects go with their projects.
    InstallStreamSettingsAttachment();
  }
  if (providers & (kProjectFileServices | kProjectFileReaders)) {
    // A media file's description side file: read into its new media
    // project, written by the lookups; the frame analysis and programme
    // information it holds go with the project.
    InstallVideoDescriptionServices();
  }
  if (providers & kProjectFileServices) {
    InstallProjectFileServices();
    // The description a project file keeps, shown by the file dialogs.
    FileDialogServiceSlot().Update([](FileDialogServices& dialogs) {
      dialogs.readFileDescription = [](const char* path) {
        return ReadRiffChunkText(path, mmioFOURCC('I', 'S', 'B', 'J'), 0);
      };
    });
  } else if (providers & kProjectFileReaders) {
    InstallProjectFileReaders();
  }
  // After the formats: a project's picture object goes before its reader.
  // Then the media frames: a project's frames and drawing handles go first.
  if (providers & kPictureServices) {
    InstallPictureServices();
    InstallMediaFrameServices();
    // A stretched video object's loop points keep to its media's frames.
    ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
      arrangement.mediaFrameRate = [](ProjektInfo* media, double* frameRate) {
        const double rate = GetProjectFrameRate(media);
        if (frameRate) *frameRate = rate;
        return rate > 0.0;
      };
    });
    // The media explorer's thumbnail cache, shared by every program instance.
    InstallThumbnailCacheServices();
  }
  if (providers & kShellSettingsServices) InstallShellSettingsServices();
  if (providers & kVideoEngineServices) {
    InstallVideoEngineServices();
    InstallTitleServices();  // the title pictures the engine asks for
    // The title editor for new titles and the title commands.
    InstallTitleDialogServices();
    // A recording's programme data, shown from the title's file information.
    TitleFileInfoServiceSlot().Update([](TitleFileInfoServices& info) {
      info.showRecordingDetails = [](CWnd* parent, const EpgProgrammeInfo* programme) {
        ShowRecordingDetails(parent, programme);
      };
    });
    // The easy effects editor: its opener for the storyboard and the
    // arranger, and its two commands in the Titles area.
    InstallEasyFxServices();
    // Its "More..." entries open the content library at their category.
    EasyFxCatalogueServiceSlot().Update([](EasyFxCatalogueServices& s) {
      s.openCatalogue = [](int32_t category) {
        MediaPoolRequest request{};
        request.size = kMediaPoolRequestSize;
        request.kind = category;
        ChooseFromMediaPool(AfxGetMainWnd(), 1, &request);
      };
    });
    // The dynamic effects dialog: closed with its object, following the
    // selection, opened by its two commands.
    InstallDynamicFxServices();
    FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
      s.canRun[static_cast<int32_t>(FeatureArea::Titles)] = [](UINT id, ProjektInfo* movie) {
        return CanRunEasyFxCommand(id, movie) || CanRunDynamicFxCommand(id, movie) || CanRunTitleCommand(id, movie);
      };
      s.run[static_cast<int32_t>(FeatureArea::Titles)] = [](UINT id, ProjektInfo* movie, intptr_t argument) {
        if (CanRunEasyFxCommand(id, movie)) return RunEasyFxCommand(id, movie, argument);
        if (CanRunDynamicFxCommand(id, movie)) return RunDynamicFxCommand(id, movie, argument);
        return RunTitleCommand(id, movie, argument);
      };
    });
    // The size and position dialog's "Title Editor": the title over its picture.
    SizePositionServiceSlot().Update(
        [](SizePositionServices& s) { s.editTitle = [](PlayListEntry* o, ProjektInfo* m) { EditOrCreateTitle(o, m); }; });
    // A picture's side file: the title over it written in, a described title read out.
    PictureTitleServiceSlot().Update([](PictureTitleServices& s) {
      s.titleOverObject = DescribeTitleOverPicture;
      s.createTitleFromFile = [](PlayListEntry* o, const char* path, uint32_t flags) {
        CreateTickerTitle(o, path, flags);
      };
    });
  }
  if (providers & kVideoEffectServices) {
    InstallVideoEffectServices();
    InstallVfxHostServices();
    // The scene and commercial analyses: the recorder's frames and their commands.
    InstallAnalysisServices();
  }
  if (providers & kPlaybackServices) {
    InstallPlaybackServices();
    // MIDI projects: their copies and tempo for the model, the commands on
    // MIDI objects for the offline processing.
    InstallMidiServices();
    SetAppHook("InitMidiDevices", [](intptr_t) -> intptr_t { return InitMidi(); });
    // The mixer window, its hooks and the mixer area's commands; then the
    // area's MIDI file preview (its other commands go on to the mixer).
    InstallMixerWindowServices();
    InstallMidiCommandServices();
    // The media kinds of a media project's file tell the model's lookups
    // which projects are videos, waves or pictures.
    LookupServiceSlot().Update([](LookupServices& lookups) {
      lookups.physicalMediaFlags = GetPhysicalProjectMediaFlags;
    });
    // The preview sizes of "no movie given" are those of playback's current project.
    VideoPreviewServiceSlot().Update([](VideoPreviewServices& videoPreview) {
      videoPreview.getCurrentProject = [] { return GetCurrentProject(); };
    });
    // The soundpool catalogue of the previews, the loops' harmony tables and
    // the soundpool variations.
    InstallSoundPoolServices();
  }
  if (providers & kMainFrameServices) {
    InstallMainFrameServices();
    InstallExportHostServices();
    InstallExportEngineServices();
    // The disc project's commands, its start and end, its answers to the
    // shut-down, the copy names, the movie loading and the insert code.
    InstallDiscServices();
    // The start-up's new disc project question and its default format.
    InstallSettingsDialogServices();
    // The transport shuttle's accelerated step of the held keys and buttons.
    InstallTransportShuttleServices();
    // The transport bar under the main monitor.
    InstallTransportWindowServices();
    // The main frame's tip, keys and menus for that bar.
    InstallMainFrameTransportShell();
    // The companions that hear of a file handed to the music editor.
    InstallOutsideEditorServices();
    // The online services' HTTP library, brought up with the proxies and
    // left at the end.
    SetAppHook("InitInternetProxies", [](intptr_t) -> intptr_t {
      InitHttpLibrary();
      LoadRasHelper();
      return 1;
    });
    // Catalogue downloads and package unpacking show the program's progress window.
    InstallOnlineProgressServices();
    SetAppHook("FreeInternetLibraries", [](intptr_t) -> intptr_t {
      CloseAlbumConnection();
      ReleaseStaticAlbumEngine();
      FreeRasHelper();
      FreeHttpLibrary();
      return 1;
    });
    // The album engine's services: the news, the explorer's album location,
    // the downloads folder and the online commands of the document.
    NewsFeedServiceSlot().Update([](NewsFeedServices& s) { s.readFeed = ReadNewsFeedFromEngine; });
    ExplorerLocationServiceSlot().Update(
        [](ExplorerLocationServices& s) {
          s.createAlbumRootScanner = OpenAlbumRootScanner;
          s.closeAlbumSession = CloseAlbumSession;
          s.isAlbumSessionOpen = IsAlbumSessionOpen;
          s.createAlbumFolder = CreateAlbumFolder;
          s.deleteAlbumFile = DeleteAlbumFile;
          s.uploadAlbumFiles = UploadAlbumFiles;
          s.canSendFilesToAlbumService = CanUploadExplorerFiles;
          s.sendFilesToAlbumService = UploadExplorerFiles;
          // A content package opened in the explorer is installed.
          s.isContentPackageFile = [](const char* path) { return IsContentPackageFile(path) != 0; };
          s.installContentPackage = [](const char* path) { return RunContentPackageTaskIni(path, nullptr) != 0; };
          s.extractPackagePreview = [](const char* path) { return ExtractPackagePreview(path); };
        });
    SettingsServiceSlot().Update([](SettingsServices& s) { s.ensureDownloadsFolder = [] { EnsureDownloadsFolder(); }; });
    // The content library's preview monitor, and the explorer's downloads of
    // files it previews.
    {
      VideoOutputServiceSlot().Update([](VideoOutputServices& output) {
        output.mediaDatabaseMonitorRecord = [](ProjektInfo*) { return ContentLibraryMonitorRecord(); };
      });
    }
    StatusLineServiceSlot().Update([](StatusLineServices& s) { s.databaseDialogStatusText = [](const char* text) { if (CTWDBDialog* dialog = CTWDBDialog::OpenDialog()) dialog->SetStatusText(text); }; });
    PreviewServiceSlot().Update([](PreviewServices& s) {
      s.downloadExplorerFile = [](const char* url, char* local, int32_t size) {
        return url && DownloadPreviewFile(url, local, size);
      };
    });
    FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
      const int online = static_cast<int32_t>(FeatureArea::Online);
      if (s.run[online] != &RunOnlineArea) OnlineAreaBefore() = s;
      s.canRun[online] = &CanRunOnlineArea;
      s.run[online] = &RunOnlineArea;
      s.isChecked[online] = &IsOnlineAreaChecked;
    });
    // The usage statistics: started and packed after the cache, ended and
    // packed when the main frame may close; the features count through the
    // copy-name services' module counter.
    SetAppHook("CollectUsageStatistics", [](intptr_t) -> intptr_t {
      StartUsageSession();
      PackUsageFile(true);
      return 1;
    });
    SetAppHook("EndUsageStatistics", [](intptr_t) -> intptr_t {
      EndUsageSession();
      PackUsageFile(true);
      return 1;
    });
    CopyNameServiceSlot().Update([](CopyNameServices& names) {
      names.countModuleUse = [](const char* name) { RaiseUsageCounter(name); };
      // The open movies are those shown in views of their own, in the order
      // of the program's list.
      names.openMovieCount = [] { return static_cast<int32_t>(MoviesOpenInViews().size()); };
      names.openMovieAt = [](int32_t index) -> ProjektInfo* {
        const std::vector<ProjektInfo*> movies = MoviesOpenInViews();
        return index >= 0 && index < static_cast<int32_t>(movies.size()) ? movies[static_cast<size_t>(index)] : nullptr;
      };
    });
    ShellHelperServiceSlot().Update([](ShellHelperServices& s) {
      s.runOnlineUpdateCheck = [] { RunOnlineUpdate(); };
      s.requestProgramRestart = [](const std::vector<std::string>& files) {
        RestartHandOver* handOver = GetRestartHandOver();
        return handOver && handOver->AddFiles(files, 0);
      };
    });
  }
  // The movie's export commands run through the export command table; the
  // document sends its camcorder command as the DV row with module options
  // 52 and its online command as row 56. A full-screen play-out ends with
  // the playback of its file.
  if (providers & kExportServices) {
    // The media readers mark the global progress object busy while they probe a file.
    MediaReaderServiceSlot().Update(
        [](MediaReaderServices& s) { s.setGlobalUserInterfaceMode = SetGlobalUserInterfaceMode; });
    FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
      static constexpr auto command = [](UINT id) -> UINT {
        return id == 34727 ? kExportCommandBase + 56 : id == 33343 ? kExportCommandBase + 39 : id;
      };
      s.canRun[static_cast<int32_t>(FeatureArea::Export)] = [](UINT id, ProjektInfo* movie) {
        return CanRunExportCommand(command(id), movie);
      };
      s.run[static_cast<int32_t>(FeatureArea::Export)] = [](UINT id, ProjektInfo* movie, intptr_t) {
        return CanRunExportCommand(command(id), movie) &&
               SUCCEEDED(OnExportCommand(movie, command(id), id == 33343 ? 52u : 0u));
      };
    });
    InstallPlayOutEvents();
  }
  if (providers & kExplorerServices) {
    InstallExplorerServices();
    // The start-up makes the explorer's window in the main frame, which
    // deletes it when it goes; a start folder of the command line comes first.
    SetAppHook("CreateExplorerLayoutWindow", [](intptr_t) -> intptr_t {
      CWnd* frame = AfxGetMainWnd();
      return CreateExplorerLayoutWindow(frame ? frame->GetSafeHwnd() : nullptr) ? 1 : 0;
    });
    SetAppHook("SetExplorerStartFolder", [](intptr_t folder) -> intptr_t {
      SetExplorerStartFolder(reinterpret_cast<const char*>(folder));
      return 1;
    });
    SetAppHook("DestroyExplorerLayoutWindow", [](intptr_t) -> intptr_t {
      DestroyExplorerLayoutWindow();
      return 1;
    });
    // The frame's device changes reach the explorer; a volume gone from under
    // it sends it to another folder.
    ExplorerDeviceBridge devices;
    devices.deviceChange = ExplorerDeviceChange;
    devices.browseTo = [](const char* folder) {
      if (folder && *folder) ExplorerBrowseTo(0, folder);
    };
    SetExplorerDeviceBridge(devices);
    FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
      s.canRun[static_cast<int32_t>(FeatureArea::Explorer)] = CanRunExplorerArea;
      s.run[static_cast<int32_t>(FeatureArea::Explorer)] = RunExplorerArea;
      s.isChecked[static_cast<int32_t>(FeatureArea::Explorer)] = IsExplorerCommandChecked;
    });
  }
  // The effect factory's rows of the audio effect classes, then the chains
  // of movies and objects that hold them.
  InstallAudioEffectTypes();
  InstallSpectralEffectTypes();
  InstallNoisePrintCompanion();
  InstallSpectralDialogMaker();
  if (providers & kAudioEffectServices) {
    InstallOfflineSpectralFilterServices();
    InstallAudioEffectChainServices();
    InstallSpectralPreviewFeeder();
    InstallAudioEffectCommandServices();
    InstallTempoCommandServices();
    dxp::InstallPlugInHostServices();
    // The time stretch of the offline processes runs through the tempo core.
    InstallTempoCoreServices();
    InstallPlugInWindows();
    // The plug-in host keeps its switches when the main window closes.
    SetAppHook("ExitDxPlugIns", [](intptr_t) -> intptr_t {
      dxp::ExitDxPlugIns();
      return 1;
    });
  }
  if (providers & kArrangerServices) {
    InstallArrangerGeometryServices();
    InstallArrangerDrawServices();
    InstallArrangerViewServices();
    ViewShellServiceSlot().Update([](ViewShellServices& shell) {
      // The views keep clear of the movie window's frame pictures: the
      // timeline's set, or the storyboard's.
      shell.frameInsets = [](bool storyboard) {
        ViewFrameInsets insets;
        const CMainFrame* frame = GetMainFrame();
        if (!frame) return insets;
        const char* section = storyboard ? "STORYBOARD" : "ARRANGER";
        auto width = [&](const char* key) {
          const CLayerDIB* piece = frame->GetSkin().Piece(section, key);
          return piece ? piece->GetWidth() : 0;
        };
        auto height = [&](const char* key) {
          const CLayerDIB* piece = frame->GetSkin().Piece(section, key);
          return piece ? piece->GetHeight() : 0;
        };
        insets.left = std::max(0, width("LEFTTOPEDGE") - 2);
        insets.top = height("TOPEDGE");
        insets.right = std::max(0, width("RIGHTTOPEDGE") - 2);
        insets.bottom = std::max(0, height("BOTTOMEDGE") - 2);
        return insets;
      };
      shell.workMode = [] { return int32_t{GetWorkMode()}; };
      shell.objectPointersOff = [] { return cmds::ViewCommandState().movieSwitch != 0; };
      shell.setStatusText = SetMainFrameStatusText;
      shell.layoutScaleFactors = GetLayoutScaleFactors;
      shell.commandText = [](UINT command, std::string* text) {
        GetCommandTextWithShortcut(*text, command);
        return !text->empty();
      };
    });
    // A storyboard drag shows the frame's storyboard pictures.
    StoryboardDragServiceSlot().Update([](StoryboardDragServices& drag) {
      drag.dragSkin = [](StoryboardDragSkin* out) {
        const StoryboardSkin* skin = GetStoryboardSkin();
        if (!skin || !skin->dragPicture) return false;
        out->dragFrame = skin->dragPicture;
        out->cellFrameHeight = skin->slide[0] ? std::abs(static_cast<int>(skin->slide[0]->GetHeight())) : 0;
        out->dragSlideFrame = skin->dragSlideFrame;
        out->slideFrame = skin->slideFrame;
        out->slideSpacing = skin->slideSpacing;
        out->dragOffset = skin->dragOffset;
        out->transitionHeight =
            skin->defaultTransition ? std::abs(static_cast<int>(skin->defaultTransition->GetHeight())) : 0;
        out->transitionOffset = skin->transitionOffset;
        return true;
      };
    });
    // A movie the arranger loads gets a movie window, unchanged.
    MovieLoadServiceSlot().Update([](MovieLoadServices& load) {
      load.showMovie = [](ProjektInfo* movie) {
        if (!OpenProjektInWindow(movie)) return false;
        SetHasProjektFile(movie, true);
        SetProjektChangeCount(movie, 0);
        return true;
      };
    });
    InstallStoryboardServices();
    StoryboardServiceSlot().Update(
        [](StoryboardServices& storyboard) { storyboard.switchWorkScreen = [](int m) { SetWorkMode(m, 1); }; });
    // The menu and key commands the document and the frame hand to the views.
    FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
      s.canRun[static_cast<int32_t>(FeatureArea::Arranger)] = CanRunArrangerCommand;
      s.run[static_cast<int32_t>(FeatureArea::Arranger)] = RunArrangerCommand;
      s.isChecked[static_cast<int32_t>(FeatureArea::Arranger)] = IsArrangerCommandChecked;
    });
  }
  // After playback and the main frame: the monitor chains the playback events it listens to.
  if (providers & kMonitorServices) {
    InstallMonitorServices();
    // The frame marks name the video mode by its kind's display name.
    VideoOutputServiceSlot().Update([](VideoOutputServices& output) {
      output.videoModeName = [](LONG kind, char* text, int size) {
        const VideoModeKindInfo* info = FindVideoModeKind(kind);
        std::string name;
        if (!info || !text || size <= 0 || !LoadResString(static_cast<int>(info->nameId), name)) return false;
        std::snprintf(text, static_cast<size_t>(size), "%s", name.c_str());
        return true;
      };
    });
    // The export's single-frame commands save the monitor's still picture.
    PlayOutServiceSlot().Update([](PlayOutServices& s) { s.saveMonitorFrame = ExportStillPicture; });
    // The section and movement presets and the monitor's own size.
    FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
      s.canRun[static_cast<int32_t>(FeatureArea::Monitor)] = CanRunMonitorCommand;
      s.run[static_cast<int32_t>(FeatureArea::Monitor)] = RunMonitorCommand;
      s.isChecked[static_cast<int32_t>(FeatureArea::Monitor)] = IsMonitorCommandChecked;
    });
  }
}

// The command that shows the programme guide's timer dialog.
constexpr UINT kShowGuideCommand = 34379;

void InstallTrayServerHooks() {
  SetAppHook("CloseTrayServer", [](intptr_t) -> intptr_t { return StartTrayServer(TrayServerCommand::Close); });
  SetAppHook("StartTrayServer", [](intptr_t) -> intptr_t { return StartTrayServerForPlannedRecording() ? 1 : 0; });
  SetAppHook("RegisterTrayServer", [](intptr_t) -> intptr_t { return StartTrayServer(TrayServerCommand::Register); });
  SetAppHook("UnregisterTrayServer",
             [](intptr_t) -> intptr_t { return StartTrayServer(TrayServerCommand::Unregister); });
}

void InstallRecorderFeatureCommands() {
  // The message loop counts the keys and clicks while the recorder is open.
  SetAppHook("CountRecorderKey", [](intptr_t) -> intptr_t {
    if (CRecorder* recorder = GetRecorderWindow()) recorder->CountKey();
    return 0;
  });
  SetAppHook("CountRecorderClick", [](intptr_t) -> intptr_t {
    if (CRecorder* recorder = GetRecorderWindow()) recorder->CountClick();
    return 0;
  });
  RecorderUsageServiceSlot().Update([](RecorderUsageServices& usage) {
    usage.countUse = [](const char* counter, int32_t amount) {
      for (int32_t i = 0; i < amount; ++i) framecmds::CountUse(counter);
    };
  });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    const int32_t area = static_cast<int32_t>(FeatureArea::Recorder);
    // The one-touch durations, the picture's stretch and the full-screen
    // controls of the window's menu.
    features.canRun[area] = [](UINT id, ProjektInfo*) {
      // The programme guide's timer dialog, beside the open recorder.
      if (id == kShowGuideCommand) return GetEPGDialog() != nullptr && GetRecorderWindow() != nullptr;
      if (id == ID_OPEN_RECORDER_INFO) return CanOpenRecorderInfoWindow();
      CRecorder* recorder = GetRecorderWindow();
      if (!recorder) return false;
      if (id == ID_RECORDER_SHOW_CONTROLS) return recorder->IsFullScreen();
      if (id >= kFirstRecentRecordingCommand && id <= kLastRecentRecordingCommand)
        return recorder->HasRecentRecording(id);
      return (id >= kFirstOneTouchCommand && id <= kLastOneTouchCommand) || id == ID_RECORDER_STRETCH_BORDERS ||
             id == ID_RECORDER_STRETCH_16_9;
    };
    features.run[area] = [](UINT id, ProjektInfo*, intptr_t) {
      if (id == kShowGuideCommand) return GetEPGDialog() && GetEPGDialog()->ShowDialog() != 0;
      if (id == ID_OPEN_RECORDER_INFO) return OpenRecorderInfoWindow() != nullptr;
      CRecorder* recorder = GetRecorderWindow();
      if (!recorder) return false;
      if (id == ID_RECORDER_STRETCH_BORDERS || id == ID_RECORDER_STRETCH_16_9) {
        recorder->ToggleStretchMode(static_cast<int>(id) - 35000);
        return true;
      }
      if (id == ID_RECORDER_SHOW_CONTROLS) {
        if (!recorder->IsFullScreen()) return false;
        recorder->ShowFullScreenControls(true);
        return true;
      }
      if (id >= kFirstRecentRecordingCommand && id <= kLastRecentRecordingCommand)
        return recorder->OpenRecentRecording(id);
      if (id < kFirstOneTouchCommand || id > kLastOneTouchCommand) return false;
      recorder->ToggleRecordDuration(id);
      return true;
    };
    features.isChecked[area] = [](UINT id, ProjektInfo*) {
      CRecorder* recorder = GetRecorderWindow();
      if (!recorder) return false;
      if (id == ID_RECORDER_STRETCH_BORDERS || id == ID_RECORDER_STRETCH_16_9)
        return ProgramSettings.VidRecStretchFlags == static_cast<int32_t>(id) - 35000;
      return recorder->IsRecordDurationSelected(id);
    };
  });
}

void InstallWindowServices() {
  std::lock_guard<std::mutex> lock(InstallMutex());
  // A fault shows the crash guard dialog, where the user can save the movies.
  CrashGuardServiceSlot().Update([](CrashGuardServices& crashGuard) {
    crashGuard.runDialog = RunCrashGuardDialog;
    crashGuard.saveEmergencyCopy = SaveEmergencyMovieCopy;
  });
  // The sound renders ask before a file is written over, and stop on Escape.
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.confirmOverwrite = [](const char* path) {
      char question[kProjektPathSize + 96];
      std::snprintf(question, sizeof question,
                    GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"), path ? path : "");
      return AskTwoChoices(question, 1643, 1583) == 1;
    };
    audio.abortRequested = [] { return GetAsyncKeyState(VK_ESCAPE) < 0; };
  });
  // The skinned GUI library: questions and requesters of other threads go
  // through its requester; the start-up option word is set before any window.
  InstallSkinnedRequesters();
  SetGuiOptions(2);
  // Long work on this thread keeps the windows drawn between its steps.
  InstallProgressPump();
  // Lengthy steps of the lower libraries show the please-wait window.
  InstallWaitWindow();
  // New movies open in movie windows; the model closes projects through them.
  InstallDocumentServices();
  // The main frame's idle work runs from the application's idle handler.
  InstallMainFrameCommandHooks();
  // Remote-steered dialogs are consumers of the program's remote control.
  RemoteControlServiceSlot().Update([](RemoteControlServices& remote) {
    remote.addConsumer = [](CRemoteControlConsumer* c) {
      return CRemoteControlConsumerList::GetInstance()->AddConsumer(c);
    };
    remote.removeConsumer = [](CRemoteControlConsumer* c) {
      return CRemoteControlConsumerList::GetInstance()->RemoveConsumer(c);
    };
    remote.onRemoteKey = [](UINT message, int code, bool digits) {
      return CRemoteControlConsumerList::GetInstance()->OnRemoteKey(message, code, digits);
    };
  });
  InstallShellWiring();
  // Capture's power pair for playback; digital TV's country table answers
  // the program's TV norm.
  InstallCaptureServices();
  // The capture commands: the DV recording and the audio and video capture.
  InstallCaptureCommandServices();
  // Sound recording: the record decision dialog, and the capture area's
  // commands it serves ahead of whatever served the area before; with them
  // the DV output (a DV file of the user's own, the play-out choice) and
  // the DV export's transmission to the device.
  InstallRecordBexServices();
  InstallDVTransmitServices();
  SetAppHook("HandleCaptureRecordKeys", [](intptr_t message) -> intptr_t {
    return HandleRecordHotkey(reinterpret_cast<const MSG*>(message)) ? 1 : 0;
  });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& s) {
    constexpr int32_t area = static_cast<int32_t>(FeatureArea::Capture);
    using CanRun = bool (*)(UINT, ProjektInfo*);
    using Run = bool (*)(UINT, ProjektInfo*, intptr_t);
    static CanRun previousCanRun = nullptr;
    static Run previousRun = nullptr;
    static const CanRun ownCanRun = [](UINT id, ProjektInfo* projekt) {
      return CanRunRecordBexCommand(id, projekt) || CanRunDVTransmitCommand(id) ||
             (previousCanRun && previousCanRun(id, projekt));
    };
    static const Run ownRun = [](UINT id, ProjektInfo* projekt, intptr_t argument) {
      if (CanRunRecordBexCommand(id, projekt)) return RunRecordBexCommand(id, projekt, argument);
      if (CanRunDVTransmitCommand(id)) return RunDVTransmitCommand(id);
      return previousRun ? previousRun(id, projekt, argument) : false;
    };
    if (s.canRun[area] != ownCanRun) previousCanRun = s.canRun[area];
    if (s.run[area] != ownRun) previousRun = s.run[area];
    s.canRun[area] = ownCanRun;
    s.run[area] = ownRun;
  });
  InstallTvServices();
  InstallProgrammeGuideServices();
  // The start-up's and the shut-down's steps of the TV & Media Center and
  // its tray server.
  SetAppHook("OpenVideoRecorderWindow", [](intptr_t) -> intptr_t { return OpenVideoRecorderWindow() ? 1 : 0; });
  SetAppHook("IsRecorderWindowActive", [](intptr_t) -> intptr_t { return vrec::IsRecorderWindowActive() ? 1 : 0; });
  SetAppHook("IsRecordingRunning", [](intptr_t) -> intptr_t {
    CRecorder* recorder = GetRecorderWindow();
    return recorder && recorder->IsRecording() ? 1 : 0;
  });
  InstallTrayServerHooks();
  // The programme guide's timer dialog and the planned recordings it holds,
  // from start-up to shut-down: made with the command line (whose command
  // words of the outside TV application it carries out), saved at the end.
  // Command words that another process of the user passes over the
  // program's socket go to the same list. The guide reads its channel name
  // table, and its day files load on a thread of their own, from the start.
  struct GuideState {
    std::unique_ptr<CChannelMap> channels;
    std::unique_ptr<CJXEPG> store;
    std::unique_ptr<CEPGDlg> guide;
  };
  static GuideState guideState;
  SetAppHook("CreateEPGDlg", [](intptr_t commandLine) -> intptr_t {
    if (guideState.guide) return 1;
    guideState.channels = std::make_unique<CChannelMap>();
    guideState.store = std::make_unique<CJXEPG>();
    guideState.store->SetChannelMap(guideState.channels.get());
    guideState.store->Initialize();
    guideState.guide = std::make_unique<CEPGDlg>();
    guideState.guide->SetChannelMap(guideState.channels.get());
    guideState.guide->SetGuide(guideState.store.get());
    SetEPGDialog(guideState.guide.get());
    vrec::SetRecorderGuide(guideState.guide.get());
    guideState.guide->ProcessStartupCommandLine(reinterpret_cast<std::string*>(commandLine));
    return 1;
  });
  SetAppHook("DeleteEPGDlg", [](intptr_t) -> intptr_t {
    if (!guideState.guide) return 0;
    if (vrec::GetRecorderGuide() == guideState.guide.get()) vrec::SetRecorderGuide(nullptr);
    guideState.guide->CloseDialog();
    SetEPGDialog(nullptr);
    guideState.guide.reset();
    guideState.store.reset();
    guideState.channels.reset();
    return 1;
  });
  // The guide shown at the end of the start-up when the command line held
  // words for it.
  SetAppHook("ShowProgrammeGuide", [](intptr_t) -> intptr_t {
    return guideState.guide ? guideState.guide->ShowDialog() : 0;
  });
  SetAppHook("ProcessPassedCommandLine", [](intptr_t text) -> intptr_t {
    const char* line = reinterpret_cast<const char*>(text);
    if (!line || !CExtRecCtrl::IsExternalCommand(line) || !guideState.guide) {
      LogPrintf(1, "ProcessPassedCommandLine: not a command of the outside TV application");
      return 0;
    }
    const bool done = guideState.guide->ProcessCommandMessage(line);
    LogPrintf(1, "ProcessPassedCommandLine: outside TV command %s", done ? "carried out" : "failed");
    return done ? 1 : 0;
  });
  InstallRecorderFeatureCommands();
  InstallJxdbaServices();
  InstallDatabaseExplorerServices();
  // The program's own filter modules of RegModule, registered and
  // unregistered by the start-up and its "/register" and "/unregister".
  SetAppHook("RegisterDirectShowFilters", [](intptr_t) -> intptr_t {
    RegisterFilterModules();
    return 1;
  });
  SetAppHook("UnregisterDirectShowFilters", [](intptr_t) -> intptr_t {
    UnregisterFilterModules();
    return 1;
  });
  // The capture presets' stored choices and settings go with the servers.
  SetAppHook("DeleteCaptureSettingsKey", [](intptr_t) -> intptr_t {
    return SUCCEEDED(CDirectShowController::DeleteCaptureRegistryKey()) ? 1 : 0;
  });
}
