// Shots of the easy effects editor on a frame of a generated clip: the
// movement page with a zoom into the upper left, the rotation page with the
// picture turning in and a tilted horizon, the other three pages as the
// editor builds them, the optimisation page with a one-click template
// applied, and the decoration page with a content folder and a decoration
// laid over the object.
#include "Shots.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/InsertServices.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "project/load/TitleChunks.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "titles/easyfx/EasyFxDialog.h"
#include "titles/easyfx/EasyFxFunContent.h"
#include "titles/easyfx/EasyFxOptimize.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleTemplates.h"
#include "model/objects/EffectTable.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "videofx/transitions/TransitionFiles.h"

namespace shots {
namespace {

// A sky over a meadow with a sun, so that a section and a tilt show.
IJXVideoFrame* LandscapeFrame(ProjektInfo*, int32_t, int32_t, PlayListEntry*) {
  const LONG w = 320, h = 240;
  CVideoFrame* frame = CreateVideoFrame(w, h, 24, false, MEMTYPE_GRAPHICS);
  BYTE* p = frame->GetColorBits();
  const size_t stride = LpbiStride(w, 24);
  for (LONG y = 0; y < h; ++y)  // rows from the bottom
    for (LONG x = 0; x < w; ++x) {
      BYTE* px = p + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
      const bool meadow = y < h / 3 + x / 16;
      const LONG dx = x - 80, dy = y - 180;
      const bool sun = dx * dx + dy * dy < 400;
      px[0] = static_cast<BYTE>(sun ? 60 : meadow ? 40 : 230 - y / 4);
      px[1] = static_cast<BYTE>(sun ? 220 : meadow ? 150 + y / 3 : 170 - y / 8);
      px[2] = static_cast<BYTE>(sun ? 250 : meadow ? 60 : 90);
    }
  return frame;
}

ProjektInfo* g_active = nullptr;

// What a shot shows beyond the page as the editor builds it.
enum class Extra { None, OneClick, LightenEdges, Content, Wipes, Decorations, FunTitle, EmptyTab };

// The preview pictures of the content folder's three items, 96 x 72 each.
void WritePreviews(const std::filesystem::path& icons) {
  std::filesystem::create_directories(icons);
  const QColor sky(40, 60, 120);
  auto save = [&](QImage& picture, const char* name) {
    picture.save(QString::fromStdString((icons / name).string()), "JPG", 95);
  };
  {
    QImage picture(96, 72, QImage::Format_RGB32);
    picture.fill(sky);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(230, 60, 60), QColor(250, 200, 40), QColor(60, 170, 230), QColor(120, 210, 90)};
    for (int i = 0; i < 4; ++i) {
      const QPointF at(18 + i * 20, 28 + (i % 2) * 10);
      paint.setPen(QPen(QColor(230, 230, 230), 1));
      paint.drawLine(at + QPointF(0, 12), at + QPointF(i - 2, 34));
      paint.setPen(Qt::NoPen);
      paint.setBrush(colours[i]);
      paint.drawEllipse(at, 9, 12);
    }
    save(picture, "balloons.jpg");
  }
  {
    QImage picture(96, 72, QImage::Format_RGB32);
    picture.fill(sky);
    QPainter paint(&picture);
    const QColor colours[] = {QColor(250, 90, 160), QColor(250, 220, 60), QColor(90, 220, 250), QColor(250, 250, 250)};
    for (int i = 0; i < 60; ++i)
      paint.fillRect((i * 37) % 92, (i * 53) % 68, 4, 4, colours[i % 4]);
    save(picture, "confetti.jpg");
  }
  {
    QImage picture(96, 72, QImage::Format_RGB32);
    picture.fill(QColor(90, 150, 210));
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.fillRect(0, 48, 96, 24, QColor(60, 140, 60));
    paint.setPen(QPen(QColor(250, 210, 60), 6));
    paint.setBrush(Qt::NoBrush);
    paint.drawRect(3, 3, 90, 66);
    save(picture, "star.jpg");
  }
}

// Effect templates made from objects of a movie of their own: a warm tint,
// and a frame whose title "Stars" lies over the first second.
void WriteTemplates(ShotFixture& f, const std::filesystem::path& folder, ProjektInfo* media) {
  ProjektInfo* maker = f.FreshMovie(2);
  maker->pi_Periods = 48000;
  SampleInfo* source = f.Source(MEDIA_KIND_VIDEO, 100000000);
  PlayListEntry* warm = f.ObjectOn(maker, 0, 0, 3 * 48000, source);
  warm->ple_SourceProjekt = media;
  SetEffectSliderValue(warm, RFX_SATURATION, 80);
  SetEffectSliderValue(warm, RFX_CONTRAST, 65);
  WriteObjectsAsTemplate(maker, {warm}, (folder / "warm.cfx").c_str(), true);
  PlayListEntry* framed = f.ObjectOn(maker, 0, 4 * 48000, 7 * 48000, source);
  framed->ple_SourceProjekt = media;
  SetEffectSliderValue(framed, RFX_CONTRAST, 70);
  PlayListEntry* star = f.ObjectOn(maker, 1, 4 * 48000, 5 * 48000, f.Source(MEDIA_KIND_TITLE, 48000));
  CreateTitleRecord(star);
  HWND edit = GetMainTitleRichEdit();
  ::SetWindowText(edit, "Stars");
  SaveRichEditToTitle(star, edit);
  WriteObjectsAsTemplate(maker, {framed, star}, (folder / "star.cfx").c_str(), true);
}

void EditorShot(ShotFixture& f, ShotRun& run, int page, Extra extra = Extra::None) {
  // Each shot edits a movie of its own, so that what an earlier shot laid on
  // the tracks (a decoration over the object) stands in no later one's way; a
  // fun title needs the title track: four tracks.
  ProjektInfo* const fixtureMovie = f.movie;
  f.movie = f.FreshMovie(4);
  const VideoFrameReader saved = SetVideoFrameReader(LandscapeFrame);
  f.movie->pi_Periods = 48000;
  f.movie->pi_Size = 20 * 48000;
  f.movie->pi_Res[0] = 320;
  f.movie->pi_Res[1] = 240;
  f.movie->pi_AspectRatio = 4.0 / 3.0;
  auto media = std::make_unique<ProjektInfo>();
  media->pi_Type = PROJEKT_MEDIA;
  media->pi_Res[0] = 320;
  media->pi_Res[1] = 240;
  media->pi_AspectRatio = 4.0 / 3.0;
  // Clips of a long source, so that a transition has material to overlap.
  SampleInfo* source = f.Source(MEDIA_KIND_VIDEO, 100000000);
  PlayListEntry* o = f.ObjectOn(f.movie, 0, 0, 4 * 48000, source);
  o->ple_SourceProjekt = media.get();
  o->ple_VideoMixFlags = VMF_STAMP;
  GetTrackAtIndex(f.movie, 0)->si_Volume = 32767;
  o->ple_Volume = kVolumeUnity;
  ResetPLESizePosition(o);
  if (page == 2) {
    // The transitions page edits the cut before its object: a second clip.
    PlayListEntry* next = f.ObjectOn(f.movie, 0, 4 * 48000, 8 * 48000, source);
    next->ple_SourceProjekt = media.get();
    next->ple_VideoMixFlags = VMF_STAMP;
    next->ple_Volume = kVolumeUnity;
    ResetPLESizePosition(next);
    o = next;
  }
  SetCurrentObject(f.movie, o, false);
  g_active = f.movie;
  const ShellServices shell = ShellServiceSlot().Update([](ShellServices& s) {
    s.getActiveProjekt = [] { return g_active; };
    s.getCurrentObject = [] { return g_active ? GetCurrentFlaggedObject(g_active, nullptr) : nullptr; };
  });
  CEasyFxDialog::ForgetRememberedPage();
  // The program folder's transitions, as the program's settings name them.
  SetTransitionFoldersForTest(JxProgramDir() + "/Plugins/", JxProgramDir() + "/Plugins/3dSeries/");
  FreeTransitionLists();
  // The transitions and the content end with the online catalogue's entry.
  const EasyFxCatalogueServices catalogue = EasyFxCatalogueServiceSlot().Update([](EasyFxCatalogueServices& s) {
    s.openCatalogue = [](int32_t) {};
  });
  ASSERT_TRUE(easyfx::OpenEasyFxDialog(nullptr, page));
  JxPumpMessages();
  CEasyFxDialog* editor = CEasyFxDialog::Current();
  ASSERT_NE(editor, nullptr);
  editor->SetWindowPos(nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (page == 0) {
    editor->m_move.task = kEasyMoveZoomIn;
    editor->m_move.cx = 0.3;
    editor->m_move.cy = 0.35;
    editor->m_move.ZO = 2.0;
    editor->m_move.lb = 0.1;
    editor->m_move.rb = 0.25;
    editor->CommitMoveAndRotation();
  } else if (extra == Extra::OneClick) {
    // The program's own "Nostalgic" applied.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(4482, BN_CLICKED), 0);
  } else if (extra == Extra::LightenEdges) {
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(4480, BN_CLICKED), 0);
  } else if (extra == Extra::Content) {
    // A content folder of fun titles and a decoration, named by its
    // translation file; the decoration laid over the object.
    const std::filesystem::path root = jxtest::ScratchDir("easyfx-content-shot");
    const std::filesystem::path party = root / "Content/Party";
    std::filesystem::create_directories(party);
    WriteTemplates(f, party, media.get());
    std::filesystem::remove(party / "warm.cfx");
    jxtest::WriteFileText(party / "balloons.tfx", "template");
    jxtest::WriteFileText(party / "confetti.tfx", "template");
    jxtest::WriteFileText(party / "translation.ini",
                          "[star]\nname=Star frame\n[balloons]\nname=Balloons\nmin_length=5\n[confetti]\nname=Confetti\n");
    jxtest::WriteFileText(root / "Content/translation.ini", "[Party]\nname=Party time\n");
    // Each item's preview picture in the folder's "icons", as a content
    // folder brings them: balloons, confetti and a frame of stars.
    WritePreviews(party / "icons");
    // The catalogue's item with the program's picture of it.
    std::filesystem::copy_file(JxProgramDir() + "/Bitmaps/easyfx/catalogue.jpg", root / "catalogue.jpg");
    editor->m_fun = LoadFunContent(
        [](const std::string& key) {
          return key == "fun_content_dir_1"      ? std::string("Content/Party")
                 : key == "fun_content.qdl_icon" ? std::string("catalogue.jpg")
                                                 : std::string();
        },
        root.string(), editor->CatalogueCaption());
    for (int n = 0; n < 8; ++n)
      if (!editor->m_fun.captions[n].empty()) ::SetWindowText(editor->m_funTab[n].m_hWnd, editor->m_fun.captions[n].c_str());
    editor->UpdateControls();
    for (int k = 0; k < 3; ++k)
      if (CWnd* button = editor->GetDlgItem(4600 + k); button && editor->m_fun.tabs[0][k].name == "Star frame")
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(4600 + k, BN_CLICKED), 0);
    // Laying a decoration leaves the title line as it was; the user comes
    // back to the clip, and the line shows the text of the frame's title.
    editor->SetTarget(f.movie, o);
  } else if (extra == Extra::Decorations) {
    // The program's decorations on their tab, the gold frame laid over the object.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(4585, BN_CLICKED), 0);
    if (editor->m_fun.tabs.size() > 1)
      for (size_t k = 0; k < editor->m_fun.tabs[1].size() && k < 12; ++k)
        if (editor->m_fun.tabs[1][k].name == "Gold frame")
          editor->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(4600 + k), BN_CLICKED), 0);
  } else if (extra == Extra::FunTitle) {
    // The program's "Happy birthday" laid over the object, its standard title
    // from the program's title folder as the settings name it: the title line
    // shows the first title over the object, the template's second line, which
    // lies on the track above the main line's, nearer the object.
    char folder[sizeof ProgramSettings.TitleDirectory] = {};
    std::memcpy(folder, ProgramSettings.TitleDirectory, sizeof folder);
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/Titles/",
                  JxProgramDir().c_str());
    // The program reads the standard title through its title templates.
    const InsertServices insert = InsertServiceSlot().Get();
    const TitleChunkServices chunks = TitleChunkServiceSlot().Get();
    InstallTitleTemplateServices();
    if (!editor->m_fun.tabs.empty())
      for (size_t k = 0; k < editor->m_fun.tabs[0].size() && k < 12; ++k)
        if (editor->m_fun.tabs[0][k].name == "Happy birthday")
          editor->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(4600 + k), BN_CLICKED), 0);
    InsertServiceSlot().Update([&insert](InsertServices& s) { s = insert; });
    TitleChunkServiceSlot().Update([&chunks](TitleChunkServices& s) { s = chunks; });
    std::memcpy(ProgramSettings.TitleDirectory, folder, sizeof folder);
  } else if (extra == Extra::EmptyTab) {
    // The third tab button, with no content folder behind it.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(4586, BN_CLICKED), 0);
  } else if (extra == Extra::Wipes) {
    // The section of the program's own wipes, as the skin lists them.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(4553, BN_CLICKED), 0);
  } else if (page == 3) {
    editor->SendMessage(WM_HSCROLL, MAKEWPARAM(3, 0), reinterpret_cast<LPARAM>(editor->m_optSlider[1].m_hWnd));
    editor->SendMessage(WM_HSCROLL, MAKEWPARAM(2, 0), reinterpret_cast<LPARAM>(editor->m_optSlider[2].m_hWnd));
  } else if (page == 1) {
    editor->m_rotation.task = 1;
    // Angles count in half turns: the picture turns in from -90 degrees, and
    // the horizon is tilted by 9 degrees.
    editor->m_rotation.leftAngle = -0.5;
    editor->m_rotation.horizon = 0.05;
    editor->CommitMoveAndRotation();
  }
  JxPumpMessages();
  run.Grab(editor->m_hWnd);
  // The shot's media is a bare record the model never made: the editor gives
  // no picture quality back to its objects when it closes (a picture of it
  // could be gone by then; seen as a crash in later shots).
  editor->m_nSavedQuality = 0;
  easyfx::CloseEasyFxDialog();
  JxPumpMessages();
  CEasyFxDialog::ForgetRememberedPage();
  EasyFxCatalogueServiceSlot().Exchange(catalogue);
  SetTransitionFoldersForTest("", "");
  FreeTransitionLists();
  ShellServiceSlot().Exchange(shell);
  g_active = nullptr;
  SetVideoFrameReader(saved);
  f.movie = fixtureMovie;
}

std::vector<Shot> EasyFxShotTable() {
  return {
      {"easyfx-movement", "Easy effects, movement: a zoom into the upper left over the middle of the object",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 0); }},
      {"easyfx-rotation", "Easy effects, rotation: turning in by a quarter turn (from -90 degrees), the horizon tilted by 9 degrees",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 1); }},
      {"easyfx-fades", "Easy effects, transitions: the default section's built-in transitions with their strips and the online catalogue's entry, a cut into the second clip",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 2); }},
      {"easyfx-fades-wipes", "Easy effects, transitions: the program's wipes with the standard picture, the 3D section enabled",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 2, Extra::Wipes); }},
      {"easyfx-optimize", "Easy effects, optimisation: contrast raised, soften on; the program's one-click templates on their buttons, \"None\" checked",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 3); }},
      {"easyfx-decorate", "Easy effects, decoration: the program's fun titles on the first tab with their pictures",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 4); }},
      {"easyfx-funtitle", "Easy effects, decoration: the fun title \"Happy birthday\" laid over the clip with the template's own text; the title line holds the first title over the clip, the second line \"All the best\" on the track nearest the clip",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 4, Extra::FunTitle); }},
      {"easyfx-decorations", "Easy effects, decoration: the program's decorations on the second tab, the gold frame laid over the clip",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 4, Extra::Decorations); }},
      {"easyfx-oneclick", "Easy effects, optimisation: the program's one-click template \"Nostalgic\" applied",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 3, Extra::OneClick); }},
      {"easyfx-lighten-edges", "Easy effects, optimisation: the program's one-click template \"Lighten edges\" applied, its button checked",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 3, Extra::LightenEdges); }},
      {"easyfx-decorate-content", "Easy effects, decoration: a content folder of three and the online catalogue, the star frame laid over the clip and the clip chosen again: the title line holds the frame's title \"Stars\"",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 4, Extra::Content); }},
      {"easyfx-decorate-empty-tab", "Easy effects, decoration: the third tab button, which no content folder stands behind, pressed: an empty page",
       [](ShotFixture& f, ShotRun& run) { EditorShot(f, run, 4, Extra::EmptyTab); }},
  };
}

const ShotGroup kEasyFxShots("73-easyfx", EasyFxShotTable);

}  // namespace
}  // namespace shots
