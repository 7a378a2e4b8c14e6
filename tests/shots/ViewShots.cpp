// Shots of the arranger view's windows: the object length dialog for a photo and
// for a transition, the view's pop-up menus, over the shot fixture's movie.
#include "Shots.h"
#include "ShownFolders.h"
#include "MenuShortcuts.h"

#include <chrono>
#include <filesystem>

#include "arranger/dialogs/AudioVideoOffsetDialog.h"
#include "arranger/dialogs/DialogTrackViews.h"
#include "arranger/dialogs/ObjectLengthDialog.h"
#include "arranger/dialogs/ObjectPropertiesDialog.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/draw/FrameSkinPieces.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/storyboard/CFotoOverViewBase.h"
#include "arranger/geometry/ViewGeometry.h"
#include "platform/mfc/File.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibServices.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/view/CBex4View.h"
#include "formats/import/ImportController.h"
#include "support/TestSupport.h"
#include "video/pictures/PictureProjects.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/ViewInstall.h"
#include "arranger/view/ViewShellServices.h"
#include "app/document/CBex4Doc.h"
#include "app/frame/StoryboardSkin.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "gui/legacy/SkinImages.h"
#include "model/insert/FileKinds.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "core/memory/MinList.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/Traversal.h"
#include "core/samples/SamplePages.h"
#include "model/records/Markers.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionMenus.h"
#include "wizards/soundtrack/ECAWrapper.h"
#include "wizards/soundtrackdlg/CEmotionControlDlg.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace shots {
namespace {

class ShotLengthDialog : public CObjectLengthDlg {
 public:
  using CObjectLengthDlg::CObjectLengthDlg;
  void PostNcDestroy() override {}
};

// Photos of the shot's own (small PNG files made here, each a
// scene of its own), with objects on the movie's first track that leave with
// them; an object without a photo of its own shares a plain picture source.
struct PictureObjects {
  explicit PictureObjects(ProjektInfo* movie) : movie(movie), track(FirstTrack(movie)) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;
    params.sp_Length = 10;
    source = CreateSample(nullptr, &params, nullptr, false);
    source->si_Kind = SF_PICTURE;
    source->si_Length = 1000;
  }
  ~PictureObjects() {
    for (PlayListEntry* object : objects) {
      RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
      UnLockSample(object->ple_SourceSample);
      FreePlayListEntry(object);
    }
    DeleteSample(nullptr, source);
    for (ProjektInfo* photo : photos) DeleteProjekt(photo);
  }
  PlayListEntry* Add(int32_t start, int32_t end) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = object->ple_TempEndZeit = end;
    object->ple_SourceSample = source;
    LockSample(source);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    objects.push_back(object);
    return object;
  }
  // An object showing the n-th photo under its file name.
  PlayListEntry* AddPhoto(int32_t start, int32_t end, int n) {
    static const char* const names[] = {"Beach.png", "Lake at dawn.png", "Garden.png", "Mountains.png"};
    const char* name = names[n % 4];
    const std::filesystem::path file = jxtest::ScratchDir("view-shot-photos") / name;
    QImage image(240, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    const int hue = (n * 67 + 200) % 360;
    QLinearGradient sky(0, 0, 0, 110);
    sky.setColorAt(0, QColor::fromHsv(hue, 140, 240));
    sky.setColorAt(1, QColor::fromHsv((hue + 25) % 360, 50, 255));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 222, 96));
    painter.drawEllipse(QPoint(40 + 45 * n, 40), 18, 18);
    painter.setBrush(QColor::fromHsv((hue + 140) % 360, 150, 130));
    painter.drawEllipse(QPoint(60, 210), 130, 90);
    painter.drawEllipse(QPoint(200, 220), 110, 95);
    painter.end();
    image.save(QString::fromStdString(file.string()), "PNG");
    DWORD flags = 0;
    ProjektInfo* photo = CreatePictureProjekt(file.string().c_str(), movie, &flags);
    PlayListEntry* object = Add(start, end);
    std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", name);
    // The colours the program gives the objects of a file: the skin's
    // content colour chosen by the file's name over the skin's object ground.
    RECT rgb{};
    char key[40];
    std::snprintf(key, sizeof key, "OBJECT_FOREGROUND_COLOR_%u", (ColorFromFileName(name) & 0x1F) + 1);
    if (ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", key, &rgb, nullptr, false))
      object->ple_FrameColor = RGB(rgb.left, rgb.top, rgb.right);
    if (ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", "OBJECT_BACKGROUND_COLOR_1", &rgb, nullptr, false))
      object->ple_Color = RGB(rgb.left, rgb.top, rgb.right);
    if (!photo) return object;
    photos.push_back(photo);
    UnLockSample(object->ple_SourceSample);
    object->ple_SourceProjekt = photo;
    object->ple_SourceSample = FirstTrack(photo);
    LockSample(object->ple_SourceSample);
    return object;
  }
  ProjektInfo* movie;
  SampleInfo* track;
  SampleInfo* source = nullptr;
  std::vector<PlayListEntry*> objects;
  std::vector<ProjektInfo*> photos;
};

void LengthShot(ShotFixture& fixture, ShotRun& run, int32_t mode) {
  PictureObjects pictures(fixture.movie);
  PlayListEntry* photo = pictures.Add(0, 6 * 48000);
  // The next photo starts 1.5 s before the first ends: a cross-fade of 1.5 s.
  pictures.Add(6 * 48000 - 72000, 12 * 48000);
  fixture.movie->pi_Periods = 48000;
  fixture.movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
  fixture.movie->pi_FrameRate = 25.0;
  ASSERT_EQ(GetObjectTransitionLength(fixture.movie, photo), 72000);
  ShotLengthDialog dialog(fixture.movie, photo, mode, &fixture.owner);
  ASSERT_TRUE(dialog.Create(CObjectLengthDlg::IDD, &fixture.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class ShotOffsetDialog : public CAudioVideoOffset {
 public:
  using CAudioVideoOffset::CAudioVideoOffset;
  void PostNcDestroy() override {}
};

void OffsetShot(ShotFixture& fixture, ShotRun& run) {
  fixture.movie->pi_Periods = 48000;
  fixture.movie->pi_FrameRate = 25.0;
  PlayListEntry* sound = fixture.SoundObject();
  ShotOffsetDialog dialog(fixture.movie, sound, &fixture.owner);
  ASSERT_TRUE(dialog.Create(CAudioVideoOffset::IDD, &fixture.owner));
  dialog.ShowWindow(SW_SHOW);
  dialog.SetDlgItemText(CAudioVideoOffset::kOffset, "-3");
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class ShotPropertiesDialog : public CObjectEd {
 public:
  using CObjectEd::CObjectEd;
  void PostNcDestroy() override {}
};

void PropertiesShot(ShotFixture& fixture, ShotRun& run) {
  PlayListEntry* sound = fixture.SoundObject();
  std::strncpy(sound->ple_Name, "Birdsong at dawn", sizeof(sound->ple_Name) - 1);
  // A real stereo wave of four seconds, so that the page names the module
  // that reads it; the object plays its first three seconds, read from a
  // source of the file's own length and format.
  constexpr uint32_t kRate = 48000, kSeconds = 4, kData = kSeconds * kRate * 4;
  const std::filesystem::path folder = jxtest::ScratchDir("view-shot-birdsong");
  const ShowFolderAs shown(folder, "/home/user/Music");
  const std::string file = (folder / "birdsong.wav").string();
  std::vector<uint8_t> wave{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                            1, 0, 2, 0, 0x80, 0xBB, 0, 0, 0, 0xEE, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    wave[4 + i] = static_cast<uint8_t>((kData + 36) >> (8 * i));
    wave[40 + i] = static_cast<uint8_t>(kData >> (8 * i));
  }
  wave.resize(wave.size() + kData, 0);
  jxtest::WriteFileBytes(file, wave);
  // Recorded on a morning of the spring, as the page's date shows.
  const std::chrono::sys_seconds morning{std::chrono::sys_days{std::chrono::year{2026} / 4 / 19} +
                                         std::chrono::hours{6} + std::chrono::minutes{12}};
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(morning));
  const bool madeController = !JxGetImportController() && CreateImportController();
  std::strncpy(sound->ple_SourceFileName, file.c_str(), sizeof(sound->ple_SourceFileName) - 1);
  fixture.sound->si_Channels = 2;
  fixture.sound->si_Bits = 16;
  fixture.sound->si_SampleRate = 48000;
  SampleInfo* source = fixture.Source(SF_MEMORY | SF_WAVE, int64_t{kSeconds} * kRate * 2);
  ASSERT_NE(nullptr, source);
  source->si_Channels = 2;
  source->si_Bits = 16;
  source->si_SampleRate = kRate;
  SampleInfo* const keptSource = sound->ple_SourceSample;
  const int32_t keptEnd = sound->ple_EndZeit;
  sound->ple_SourceSample = source;
  sound->ple_EndZeit = sound->ple_StartZeit + 3 * kRate;
  {
    ShotPropertiesDialog dialog(sound, &fixture.owner);
    ASSERT_TRUE(dialog.Create(CObjectEd::IDD, &fixture.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  sound->ple_SourceSample = keptSource;
  sound->ple_EndZeit = keptEnd;
  if (madeController) DestroyImportController();
}

// One of the view's pop-up menus as it opens, an item under the pointer.
void MenuShot(ShotFixture& fixture, ShotRun& run, UINT menuId, UINT hovered) {
  // The menus write the program's shortcut texts beside their commands.
  const ProgramShortcuts shortcuts;
  std::deque<std::function<void(HWND)>> steps;
  steps.push_back([&](HWND popup) {
    RECT item{};
    TW_Menu* menu = GetOpenArrangerMenu();
    POINT p{40, 8};
    if (menu && menu->GetItemRect(hovered, &item)) p = POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(popup, &p);
    JxInputMouseMove(p);
  });
  steps.push_back([&](HWND popup) {
    UpdateWindow(popup);
    run.Grab(popup);
  });
  JxOnMenuIdle([&](HWND popup) {
    if (steps.empty()) return;
    auto step = steps.front();
    steps.pop_front();
    step(popup);
  });
  TrackSkinnedPopupMenu(menuId, 60, 70, &fixture.owner);
  JxOnMenuIdle(nullptr);
}

// The Transition sub-menu of a clip's object menu, opened with the keys: the
// fades (the crossfade set before the clip checked), the program's presets,
// its alpha wipes and 3D transitions in sub-menus of their folders and
// "More fades..."; `deeper` steps on into that many items and opens the one
// reached (a folder's sub-menu). Another menu (the transitions menu of its
// own) shows with CrossFade under the keys.
void TransitionMenuShot(ShotFixture& fixture, ShotRun& run, int deeper, UINT menuId = GetVideoObjectMenuId()) {
  const ProgramShortcuts shortcuts;
  ProjektInfo* movie = fixture.FreshMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* picture = fixture.Source(SF_PICTURE, 100000000);
  PlayListEntry* first = fixture.ObjectOn(movie, 0, 0, 480000, picture);
  PlayListEntry* second = fixture.ObjectOn(movie, 0, 480000, 960000, picture);
  // The program folder's transitions, as the program's settings name them.
  SetTransitionFoldersForTest(JxProgramDir() + "/Plugins/", JxProgramDir() + "/Plugins/3dSeries/");
  FreeTransitionLists();
  CTransitionInfo crossfade;
  ASSERT_TRUE(crossfade.SetType(TRANS_CROSSFADE, nullptr));
  ASSERT_TRUE(crossfade.ApplyToObject(first, 48000, false));
  // Transition is the seventh step (the separator takes one); Right opens it.
  std::vector<int> keys(7, VK_DOWN);
  keys.push_back(VK_RIGHT);
  if (menuId != GetVideoObjectMenuId()) {
    keys = {VK_DOWN, VK_DOWN};  // a transitions menu of its own: CrossFade
  } else if (deeper > 0) {
    keys.insert(keys.end(), static_cast<size_t>(deeper), VK_DOWN);
    keys.push_back(VK_RIGHT);
  } else {
    keys.push_back(VK_DOWN);  // CrossFade
  }
  // The edit screen's object menu: a program without a main window answers
  // the record screen, whose menu keeps only Cut, Copy and Paste.
  const ViewShellServices savedView =
      ViewShellServiceSlot().Update([](ViewShellServices& s) { s.workMode = [] { return 1; }; });
  size_t pressed = 0;
  bool grabbed = false;
  JxOnMenuIdle([&](HWND) {
    if (pressed < keys.size()) {
      JxInputKey(keys[pressed], true);
      JxInputKey(keys[pressed], false);
      ++pressed;
      return;
    }
    if (grabbed) return;
    grabbed = true;
    HWND popup = JxOpenMenuWindow();
    UpdateWindow(popup);
    run.Grab(popup);
  });
  TrackObjectPopupMenu(&fixture.owner, 60, 70, menuId, second);
  JxOnMenuIdle(nullptr);
  ViewShellServiceSlot().Exchange(savedView);
  SetTransitionFoldersForTest("", "");
  FreeTransitionLists();
}

// The Section sub-menu of a photo's object menu in the edit screen, opened
// with the keys: the section presets with their keys Ctrl+Alt+1 to 5, the
// first under the keys.
void SectionMenuShot(ShotFixture& fixture, ShotRun& run) {
  const ProgramShortcuts shortcuts;
  ProjektInfo* movie = fixture.FreshMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* picture = fixture.Source(SF_PICTURE, 100000000);
  PlayListEntry* photo = fixture.ObjectOn(movie, 0, 0, 480000, picture);
  const ViewShellServices savedView =
      ViewShellServiceSlot().Update([](ViewShellServices& s) { s.workMode = [] { return 1; }; });
  std::vector<int> keys;
  size_t pressed = 0;
  bool grabbed = false;
  JxOnMenuIdle([&](HWND) {
    if (keys.empty()) {
      // Down to the Section popup (every position takes a step, separators
      // too), Right opens it on its first preset.
      TW_Menu* menu = GetOpenArrangerMenu();
      HMENU shown = menu ? menu->m_hMenu : nullptr;
      for (int i = 0; shown && i < ::GetMenuItemCount(shown); ++i)
        if (HMENU sub = ::GetSubMenu(shown, i); sub && ::GetMenuItemID(sub, 0) == 33502) {
          keys.assign(static_cast<size_t>(i) + 1, VK_DOWN);
          keys.push_back(VK_RIGHT);
        }
      if (keys.empty()) return;
    }
    if (pressed < keys.size()) {
      JxInputKey(keys[pressed], true);
      JxInputKey(keys[pressed], false);
      ++pressed;
      return;
    }
    if (grabbed) return;
    grabbed = true;
    HWND popup = JxOpenMenuWindow();
    UpdateWindow(popup);
    run.Grab(popup);
  });
  TrackObjectPopupMenu(&fixture.owner, 60, 70, GetVideoObjectMenuId(), photo);
  JxOnMenuIdle(nullptr);
  ViewShellServiceSlot().Exchange(savedView);
  EXPECT_TRUE(grabbed) << "the object menu holds the Section popup";
}

// A take as the recorder keeps it: a media project of two tracks of ten
// seconds in memory, the left and right channel of a stereo recording of a
// voice (phrases of a few syllables, pauses between them, the right channel
// a little quieter), shown from its start to its end as the dialog shows it.
ProjektInfo* RecordedTake() {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 2;
  params.npp_FileName = "TAKE0001.WAV";
  params.npp_DirName = "";
  params.npp_SampleRate = 48000;
  params.npp_Sample.sp_Length = 10 * 48000;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* take = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (!take) return nullptr;
  int channel = 0;
  for (SampleInfo* track : TracksOf(take)) {
    VPointer* pointer = CreateSampleVPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
    if (!pointer) break;
    const double gain = channel++ == 0 ? 1.0 : 0.7;
    uint32_t noise = 12345;
    for (int64_t i = 0; i < track->si_Length; ++i) {
      const double t = static_cast<double>(i) / 48000;
      // Three phrases of syllables (about five a second) with pauses.
      const bool phrase = (t > 0.4 && t < 2.9) || (t > 3.6 && t < 6.3) || (t > 7.0 && t < 9.4);
      const double syllable = std::pow(std::sin(M_PI * std::fmod(t * 4.7, 1.0)), 2);
      const double loudness = phrase ? (0.35 + 0.45 * std::fabs(std::sin(t * 1.3))) * syllable : 0.0;
      noise = noise * 1664525u + 1013904223u;
      const double hiss = (static_cast<double>(noise >> 8) / (1u << 24) - 0.5) * 0.02;
      const double voice = std::sin(2 * M_PI * 180 * t) * 0.6 + std::sin(2 * M_PI * 360 * t + 1) * 0.3 +
                           std::sin(2 * M_PI * 720 * t + 2) * 0.1;
      WriteVPointerSample(pointer, static_cast<float>(32767 * gain * (loudness * voice + hiss)));
    }
    FreeVPointer(pointer, __FILE__, __LINE__);
  }
  // What the recorder does when it shows a finished take.
  take->pi_Flags |= 0x1000000u;
  const CursorPosition start{0, nullptr};
  const CursorPosition end{take->pi_Size, nullptr};
  if (MarkerListEntry* mark = NewCursorEntry(take, MARKER_START, &start, nullptr)) mark->mle_Flags |= 0x200u;
  if (MarkerListEntry* mark = NewCursorEntry(take, MARKER_END, &end, nullptr)) mark->mle_Flags |= 0x200u;
  take->pi_RangeInfo.ri_Left = 0;
  take->pi_RangeInfo.ri_Right = take->pi_Size;
  return take;
}

// The track area of a recording dialog: a recorded take's two tracks in the
// dialog's control, with their frames, grid, ruler and zoom bar, in the
// colours the recorder draws them in (the media projects' own black ground
// and wave colour: the recorder is no dialog that sets a ground of its own).
// The take is shown whole, or from `from` to `to` seconds, which the zoom
// bar's thumb then shows in its groove.
void DialogTracksShot(ShotFixture& fixture, ShotRun& run, int32_t from = 0, int32_t to = 0) {
  class Host : public CWnd {} host;
  // The recording dialog's ground: its skin's template colour under the view.
  HBRUSH face = CreateSolidBrush(RGB(40, 44, 54));
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, face), "recording", WS_POPUP | WS_VISIBLE, 60, 60, 420,
                            300, fixture.owner.m_hWnd, nullptr));
  ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 30, 40, 360, 200, host.m_hWnd,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(kRecordDialogTrackControl)), nullptr, nullptr);
  ::UpdateWindow(host.m_hWnd);
  JxPumpMessages();
  // Made with the views' geometry services the program installs, which
  // give a new project's tracks their span and levels.
  const ViewServices savedViews = ViewServiceSlot().Get();
  InstallArrangerGeometryServices();
  ProjektInfo* take = RecordedTake();
  ViewServiceSlot().Exchange(savedViews);
  ASSERT_NE(nullptr, take);
  const SampleInfoView& shown = FirstTrack(take)->si_View[0];
  EXPECT_EQ(take->pi_Size, shown.siv_EndSample - shown.siv_StartSample) << "the take is shown whole";
  if (to > from) {
    for (SampleInfo* track : TracksOf(take)) {
      track->si_View[0].siv_StartSample = from * take->pi_Periods;
      track->si_View[0].siv_EndSample = to * take->pi_Periods;
    }
  }
  DrawRecordDialogTracks(take, &host);
  run.Grab(host.m_hWnd);
  host.DestroyWindow();
  DeleteObject(face);
  DeleteProjekt(take);
}

class ShotApp : public CWinApp {
 public:
  ShotApp() : CWinApp("ViewShots") {}
};

// A movie in an arranger view inside a frame window of 900 x 420, in the
// draw mode asked for: photos and a sound clip on the first two tracks.
// The storyboard's cells as the main frame's skin gives them, read from the
// program's skin files for a view shown without a main frame.
class ShotStoryboardLayout {
 public:
  ShotStoryboardLayout() {
    if (!LoadStoryboardSkin(skin_) || !skin_.slide[0]) return;
    StoryboardLayout layout;
    layout.sl_CellWidth = skin_.slide[0]->GetWidth();
    layout.sl_CellHeight = std::abs(skin_.slide[0]->GetHeight());
    layout.sl_Gap = skin_.slideSpacing;
    const RECT spots[5] = {skin_.fxButton, skin_.audioButton, skin_.rotateButton, skin_.titleButton, skin_.time};
    for (int i = 0; i < 5; ++i) layout.sl_HotSpots[i] = spots[i];
    layout.sl_Picture = skin_.slideFrame;
    layout.sl_Label = skin_.text;
    layout.sl_PartnerLabel = skin_.spare;
    layout.sl_Duration = skin_.time;
    CDIB* const cells[8] = {skin_.slide[0],      skin_.slide[1],      skin_.slide[2],      skin_.selectedMouse[0],
                            skin_.stillSlide[0], skin_.stillSlide[1], skin_.stillSlide[2], skin_.selectedMouse[1]};
    for (int i = 0; i < 8; ++i) layout.sl_Cells[i] = cells[i];
    layout.sl_TransitionOffset = skin_.transitionOffset;
    layout.sl_Transition = skin_.defaultTransition;
    SetStoryboardLayout(layout);
  }
  ~ShotStoryboardLayout() {
    SetStoryboardLayout(StoryboardLayout{});
    FreeStoryboardSkin(skin_);
  }

 private:
  StoryboardSkin skin_;
};

// The room the movie window's frame pictures take around its view, as the
// program measures the shipped skin's edge pieces (the timeline's set or the
// storyboard's): the top edge holds the mode buttons, the marker row and the
// ruler, the bottom edge the zoom bar.
ViewFrameInsets ShippedFrameInsets(bool storyboard) {
  const char* section = storyboard ? "STORYBOARD" : "ARRANGER";
  auto piece = [section](const char* key) {
    RECT r{};
    ReadSkinRectWithOffset(section, key, &r, nullptr, false);
    return r;
  };
  const RECT leftTop = piece("LEFTTOPEDGE"), top = piece("TOPEDGE"), rightTop = piece("RIGHTTOPEDGE"),
             bottom = piece("BOTTOMEDGE");
  ViewFrameInsets insets;
  insets.left = std::max<int32_t>(0, leftTop.right - leftTop.left - 2);
  insets.top = top.bottom - top.top;
  insets.right = std::max<int32_t>(0, rightTop.right - rightTop.left - 2);
  insets.bottom = std::max<int32_t>(0, bottom.bottom - bottom.top - 2);
  return insets;
}

void ViewShot(ShotFixture& fixture, ShotRun& run, int32_t drawMode,
              const std::function<void(CBex4View*)>& during = {}, const std::function<void()>& after = {}) {
  InitArrangerDrawingValues(&ProgramSettings);
  const ViewServices savedViews = ViewServiceSlot().Get();
  const ObjectEditServices savedEdits = GetObjectEditServices();
  InstallArrangerGeometryServices();
  InstallArrangerDrawServices();
  InstallArrangerViewServices();
  const ViewShellServices savedShell = ViewShellServiceSlot().Update(
      [](ViewShellServices& shell) { shell.frameInsets = ShippedFrameInsets; });
  // The shots before added objects of their own to the fixture's movie: the
  // view shows a movie of just its photos.
  ProjektInfo* const shared = fixture.movie;
  fixture.movie = fixture.FreshMovie(2);
  {
    ShotStoryboardLayout cells;
    // The zoom bar and its scroll buttons in the frame's strip under the
    // tracks, and the objects' icons, from the shipped skin.
    FrameSkinPieces skin;
    PictureObjects pictures(fixture.movie);
    fixture.movie->pi_Periods = 48000;
    // A movie's time as the program gives a new movie: hours to frames (the
    // fixture's movie counts in bars), so that the cells' durations read as
    // times.
    fixture.movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
    fixture.movie->pi_FrameRate = 25.0;
    fixture.movie->pi_EditMode = 1;
    fixture.movie->pi_DrawMode = drawMode;
    // A new movie of the program shows its time grid and ruler.
    fixture.movie->pi_GridSwitch = 1;
    for (int i = 0; i < 4; ++i) pictures.AddPhoto(i * 5 * 48000, (i + 1) * 5 * 48000 - (i == 1 ? 48000 : 0), i);
    pictures.objects[1]->ple_Flags |= PLE_SELECTED;
    fixture.movie->pi_Size = 20 * 48000;
    // The START and END markers every new movie gets, over its whole length.
    FinishNewProjekt(fixture.movie, 0);
    ShotApp app;
    // The movie's own document, whose update handlers give the mode buttons
    // their states; the shot keeps the movie and the document itself.
    auto* document = new CBex4Doc;
    document->m_bAutoDelete = FALSE;
    document->SetProjekt(fixture.movie);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CBex4View);
    context.m_pCurrentDoc = document;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Movie", WS_OVERLAPPEDWINDOW, RECT{40, 40, 940, 460}, nullptr, nullptr, 0,
                              &context));
    app.m_pMainWnd = frame;
    frame->InitialUpdateFrame(document, TRUE);
    for (SampleInfo* track : TracksOf(fixture.movie))
      for (SampleInfoView& view : track->si_View) {
        view.siv_StartSample = 0;
        view.siv_EndSample = 22 * 48000;
      }
    auto* view = dynamic_cast<CBex4View*>(frame->GetActiveView());
    ASSERT_NE(nullptr, view);
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    JxPumpMessages();
    if (during) during(view);
    run.Grab(frame->m_hWnd);
    if (after) after();
    frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    JxPumpMessages();
    document->SetProjekt(nullptr);
    delete document;
    // The frame was the main window: its quit must not end the next shot's loops.
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  fixture.movie = shared;
  ViewShellServiceSlot().Exchange(savedShell);
  ViewServiceSlot().Exchange(savedViews);
  SetObjectEditServices(savedEdits);
}

// A sound file of three seconds dragged over the second track: the big
// cursor (the skin's frame picture alone, nothing drawn into it) covers its
// length from the drop point and the whole height of that track, which here
// reaches down to the view's bottom.
void FileDragShot(ShotFixture& fixture, ShotRun& run) {
  CDIB picture;
  CFile file;
  ASSERT_TRUE(file.Open((JxProgramDir() + "/Bitmaps/BigCursor.bmp").c_str(), CFile::modeRead));
  ASSERT_TRUE(picture.ReadFromFile(&file));
  file.Close();
  static const CDIB* s_picture = nullptr;
  s_picture = &picture;
  const DibServices saved = GetDibServices();
  DibServices dib = saved;
  dib.bigCursorSkin = [] { return s_picture; };
  SetDibServices(dib);
  CBigCursorMouseHandler* handler = nullptr;
  ViewShot(
      fixture, run, 0,
      [&](CBex4View* view) {
        handler = new CBigCursorMouseHandler;
        handler->AddRef();
        handler->SetDragFile("/home/user/My Audio Video/waves.wav");
        handler->SetFileLength(3 * 48000);
        handler->OnButtonDown(nullptr, nullptr, nullptr, MK_LBUTTON, 0, 0);
        SampleInfo* second = TrackOfNode(GetNthNode(&fixture.movie->pi_SampleInfoList, fixture.movie->pi_SampleInfos, 1));
        const SampleInfoView& row = second->si_View[0];
        const int x = ViewSampleToX(&row, 7 * 48000);
        handler->OnMouseMove(fixture.movie, nullptr, view->m_hWnd, MK_LBUTTON, x, row.siv_Top + row.siv_Height / 2, true);
        JxPumpMessages();
      },
      [&] {
        handler->OnButtonUp(fixture.movie, nullptr, nullptr, 0, 0, 0);
        handler->Release();
      });
  SetDibServices(saved);
}

// Two emotion ranges of the soundtrack generator over the timeline: bars in
// their style's colours, named after their emotions, the closing marker at 18 s.
void EmotionRangesShot(ShotFixture& fixture, ShotRun& run) {
  const std::vector<std::string> savedNames = EmotionNameTable();
  const EmotionColorTable savedColours = EmotionColors();
  EmotionNameTable() = {"Calm", "Action"};
  EmotionColors().colors[0] = RGB(96, 168, 224);
  EmotionColors().colors[1] = RGB(232, 120, 64);
  EmotionColors().count = 2;
  const EmotionMarkerServices savedServices = EmotionMarkerServiceSlot().Update([](EmotionMarkerServices& s) {
    s.markerColour = GetEmotionMarkerColor;
    s.emotionName = GetEmotionMarkerName;
    s.inEmotionRange = IsInEmotionSpan;
  });
  ViewShot(fixture, run, 0, [&](CBex4View* view) {
    for (const auto& [seconds, name] : {std::pair{7, "0"}, std::pair{12, "1"}, std::pair{18, "-1"}}) {
      CursorPosition at{seconds * 48000, nullptr};
      if (MarkerListEntry* marker = NewCursorEntry(fixture.movie, MARKER_EMOTION, &at, nullptr))
        std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", name);
    }
    ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    JxPumpMessages();
  });
  EmotionMarkerServiceSlot().Exchange(savedServices);
  EmotionNameTable() = savedNames;
  EmotionColors() = savedColours;
}

std::vector<Shot> ViewShotTable() {
  return {
      {"arranger-view-timeline",
       "Arranger view: a movie's timeline (four photos, one selected) under the ruler of its times, the zoom bar "
       "below; the Timeline button pressed",
       [](ShotFixture& f, ShotRun& run) { ViewShot(f, run, 0); }},
      {"arranger-view-storyboard", "Arranger view: the same movie in the single-line storyboard, the Storyboard button pressed",
       [](ShotFixture& f, ShotRun& run) { ViewShot(f, run, 1); }},
      {"arranger-view-emotion-ranges",
       "Arranger view: two emotion ranges of the soundtrack generator, Calm and Action, as bars in the marker row "
       "over the ruler",
       EmotionRangesShot},
      {"arranger-view-file-drag",
       "Arranger view: a sound file of three seconds dragged over the second track (the big cursor's frame over its "
       "length and the track's height)",
       FileDragShot},
      {"audio-video-offset", "Audio/video offset of a clip (its sound three frames early)", OffsetShot},
      {"object-properties", "Object properties of a sound clip and the module that reads its file", PropertiesShot},
      {"arranger-menu-video-object", "Object menu of a video clip, Object properties under the pointer",
       [](ShotFixture& f, ShotRun& run) { MenuShot(f, run, GetVideoObjectMenuId(), 33072); }},
      {"arranger-menu-audio-object", "Object menu of a sound clip, Split objects under the pointer",
       [](ShotFixture& f, ShotRun& run) { MenuShot(f, run, GetAudioObjectMenuId(), 33060); }},
      {"arranger-menu-photo-overview", "Object menu of the photo overview's cells, Mirror vertically pointed at",
       [](ShotFixture& f, ShotRun& run) { MenuShot(f, run, IDR_POPUP_PHOTOOVERVIEW, 33447); }},
      {"arranger-menu-transition", "Object menu, Transition: the fades, presets, wipes and 3D folders, CrossFade checked",
       [](ShotFixture& f, ShotRun& run) { TransitionMenuShot(f, run, 0); }},
      {"arranger-menu-transition-wipes", "Object menu, Transition, the alpha wipes of the program's folder",
       [](ShotFixture& f, ShotRun& run) { TransitionMenuShot(f, run, 8); }},
      {"menu-transitions", "Transitions menu of an object (the easy effects editor's and the storyboard's)",
       [](ShotFixture& f, ShotRun& run) { TransitionMenuShot(f, run, 0, kTransitionMenu); }},
      {"arranger-menu-transition-3d", "Object menu, Transition, the 3D transitions of the program's folder",
       [](ShotFixture& f, ShotRun& run) { TransitionMenuShot(f, run, 9); }},
      {"arranger-menu-section", "Object menu of a photo, Section: the section presets with their keys",
       SectionMenuShot},
      {"arranger-menu-zoom", "Zoom menu of the ruler's markers and the scroll bar, Zoom 1 sec under the pointer",
       [](ShotFixture& f, ShotRun& run) { MenuShot(f, run, kZoomMenu, 33367); }},
      {"arranger-menu-ad-break", "Menu of a commercial marker in the ruler",
       [](ShotFixture& f, ShotRun& run) { MenuShot(f, run, kAdBreakMenu, 33593); }},
      {"dialog-track-view-recording", "Track view of a recording dialog: two tracks of ten seconds in its control",
       [](ShotFixture& f, ShotRun& run) { DialogTracksShot(f, run); }},
      {"dialog-track-view-recording-zoomed",
       "Track view of a recording dialog: the take's seconds 3 to 6, the zoom bar's thumb over them",
       [](ShotFixture& f, ShotRun& run) { DialogTracksShot(f, run, 3, 6); }},
      {"object-length", "Object length: the display time of a photo (6 s)",
       [](ShotFixture& f, ShotRun& run) { LengthShot(f, run, CObjectLengthDlg::kObjectLength); }},
      {"transition-length", "Object length: the length of the transition after an object (1.5 s)",
       [](ShotFixture& f, ShotRun& run) { LengthShot(f, run, CObjectLengthDlg::kTransitionLength); }},
  };
}

const ShotGroup kViewShots("61-arranger-view", ViewShotTable);

}  // namespace
}  // namespace shots
