// Shots of the rich edit with its skinned scroll bar (paragraph alignments,
// a table and a picture streamed in as RTF), the colour table with its
// crosshair, the label window laid over a button, the point field with its
// points and info box, and a static with an animated icon.
#include "Shots.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/colortable/CJX_FarbTafelCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/pointfield/CJX_PointField.h"
#include "gui/controls/richedit/CJX_RichEditCtrlEx.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/controls/static/StaticFlags.h"
#include "gui/dialogs/label/CJX_LabelDlg.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "platform/ui/UiTest.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace shots {
namespace {

// The first table entry of the RTF text below that is not empty repeats kText and the second
// kAccent as plain numbers, so a change here has to be made there too.
constexpr COLORREF kDialogBack = RGB(40, 44, 54);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kAccent = RGB(232, 150, 40);

CJXControlTemplateCacheEntry* Templates() {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  return GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
}

// 24-bit picture from a colour function of (x, y from the top).
template <class F>
std::unique_ptr<CJX_DIB> Picture(int w, int h, F colour) {
  // Calls colour once for each pixel, row by row. The caller owns the returned picture.
  auto dib = std::make_unique<CJX_DIB>();
  dib->Create(w, h, 24, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = colour(x, y);
      // Each row's address comes from GetLine, so nothing here depends on row padding or on the
      // order of rows in memory; within a row a pixel takes 3 bytes.
      BYTE* p = dib->GetLine(y) + 3 * x;
      // A 24-bit DIB stores blue first, whereas COLORREF has red in its low byte. kAccent,
      // RGB(232, 150, 40), is therefore written as 40, 150, 232.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return dib;
}

// Drops the alpha value, which COLORREF has no room for.
COLORREF FromQ(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Two hex digits for each byte, the form in which RTF expects picture data unless it is marked as
// binary.
std::string HexOf(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// Stream callback of the rich edit. The cookie points to a pair of the whole text and the offset
// read so far, so each call goes on where the last one ended.
DWORD ReadString(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<std::pair<std::string, size_t>*>(cookie);
  // Never more than the buffer holds or the text has left. Once the text is used up n is 0, and
  // reporting 0 bytes with a return of 0 ends the stream without an error.
  const size_t n = std::min<size_t>(static_cast<size_t>(cb), s->first.size() - s->second);
  std::memcpy(buffer, s->first.data() + s->second, n);
  s->second += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

// Builds the content in three steps: a picture is drawn and packed as PNG, its bytes are set as
// hex into an RTF text, and the control reads that text through ReadString.
void RichEditShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 360, 240);
  const CJXRichEditTemplate* record = Templates()->FindTemplateRecord<CJXRichEditTemplate>("JXGUIRichEdit");
  ASSERT_NE(record, nullptr);
  CJXRichEditTemplate t = *record;
  t.dwOptions |= JXRE_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE;
  t.rcWindow = RECT{16, 16, 344, 224};
  CJX_RichEditCtrlEx edit;
  ASSERT_TRUE(edit.ApplyTemplate(&stage, 700, &t));
  // A small picture: a sunset gradient.
  QImage sunset(48, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) sunset.setPixelColor(x, y, QColor::fromHsv(20 + y, 200, 255 - 4 * y));
  // The buffer writes into png, which therefore has to outlive it and is complete once save
  // returns.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  sunset.save(&buffer, "PNG");
  // The empty first entry of the colour table is the automatic colour, so \cf1 is the text colour
  // and \cf2 the accent. Font sizes count half points: \fs28 is 14 point. Picture goals are in
  // twips: 48 pixels at 15 twips each, as at 96 dpi, make 720. Each table row repeats \trowd with
  // its cell edges, since it starts the row's definition afresh.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red224\\green228\\blue236;\\red232\\green150\\blue40;}"
      "\\pard\\qc\\cf2\\b\\fs28 Summer holiday\\par"
      "\\pard\\qj\\cf1\\b0\\fs18 Three days at the sea: the beach in the morning, the harbour at noon and the long "
      "walk home at sunset.\\par"
      "\\trowd\\cellx1500\\cellx3000\\cellx4000\\pard\\intbl\\cf1\\fs18 Scene\\cell Place\\cell Length\\cell\\row"
      "\\trowd\\cellx1500\\cellx3000\\cellx4000\\pard\\intbl\\cf1 Arrival\\cell Beach\\cell 0:42\\cell\\row"
      "\\trowd\\cellx1500\\cellx3000\\cellx4000\\pard\\intbl\\cf1 Boats\\cell Harbour\\cell 1:15\\cell\\row"
      "\\pard\\li300\\cf1 {\\pict\\pngblip\\picw48\\pich32\\picwgoal720\\pichgoal480 " +
      HexOf(png) +
      "} the last light\\par"
      "\\pard\\qr\\cf1\\i written on the way back\\par"
      "\\pard\\cf1\\i0 More notes follow below.\\par More notes.\\par More notes.\\par}";
  // Starts at offset 0. The pair is only pointed to by the cookie, so it must live until StreamIn
  // has returned.
  std::pair<std::string, size_t> source{rtf, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &ReadString};
  edit.StreamIn(SF_RTF, stream);
  edit.SetSel(-1, 0);
  run.Grab(stage.m_hWnd);
}

// The chart maps x = 0 to 255 onto hue 0 to 359, and y = 0 to 127 onto lightness 230 down to 30,
// so the top row is the lightest.
void ColourTableShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 170);
  // Hue across, lightness upwards.
  auto chart = Picture(256, 128, [](int x, int y) { return FromQ(QColor::fromHsl(x * 359 / 255, 200, 230 - y * 200 / 127)); });
  CJXFarbTafelTemplate t;
  t.dwOptions = JXFTC_OPTION_CREATE | JXFTC_OPTION_INIT;
  t.rcWindow = RECT{22, 21, 40, 40};
  t.dwStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY;
  // The template gets a bare pointer and ownership stays with chart, which is declared before the
  // table and so outlives it.
  t.pBackgroundDib = chart.get();
  t.rcPlacement = RECT{0, 0, 256, 128};
  t.dwFlags = JXFTC_FLAG_BITMAPSIZE;
  CJX_FarbTafelCtrl table;
  ASSERT_TRUE(table.ApplyControlTemplate(&stage, 701, &t));
  // The ranges come before the values, so 60 and 100 are set on a scale of -255 to 255: 60 lies
  // 315/510, about 62 %, along its range and 100 about 70 %.
  table.SetRangeX(-255, 255, 0);
  table.SetRangeY(-255, 255, 0);
  table.SetValues(60, 100);
  run.Grab(stage.m_hWnd);
}

void LabelDialogShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 260, 80);
  CJX_Static caption;
  caption.Create("Scene 4", WS_CHILD | WS_VISIBLE, RECT{20, 26, 120, 50}, &stage, 702);
  caption.SetBackgroundColor(RGB(60, 66, 80));
  caption.SetColor(kText, 1);
  auto* label = new CJX_LabelDlg;
  // Starts at the caption's top left corner but is 180 pixels wide against the caption's 100, so
  // it covers the caption completely.
  ASSERT_TRUE(label->Create(&caption, "Beach walk at sunset", RECT{20, 26, 200, 50}, &stage, WS_CHILD | WS_VISIBLE, 0));
  ::SendMessage(label->GetEdit().GetSafeHwnd(), EM_SETSEL, 0, 5);
  // By now the characters 0 to 5, "Beach", are selected, so the picture shows selected and plain
  // text side by side.
  run.Grab(stage.m_hWnd);
  // Closed while the caption and the stage, which it was given at creation, still exist.
  label->Close(true);
}

// Sets up scale, areas and background first, then the marker pictures, then the points that refer
// to them, and last the info box and the highlight.
void PointFieldShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 300, 220);
  CJX_PointField field(&stage);
  ASSERT_TRUE(field.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{20, 20, 280, 200}, &stage, 703));
  JXPointFieldAxis x, y;
  x.minimum = -100, x.maximum = 100, y.minimum = -100, y.maximum = 100;
  field.SetAxes(x, y);
  // All the areas match the control's own size, 280 - 20 by 200 - 20, in coordinates that start at
  // its corner.
  field.SetPlotRect(RECT{0, 0, 260, 180});
  field.SetClientRect(RECT{0, 0, 260, 180});
  field.SetLayerRect(RECT{0, 0, 260, 180});
  // One less than the size on both axes, because the last pixels of a 260 by 180 area are column
  // 259 and row 179.
  field.SetDragLimit(RECT{0, 0, 259, 179});
  field.SetBackgroundColor(RGB(28, 32, 42));
  // A grid on the background picture.
  CJX_DIB& ground = field.GetBackgroundPicture();
  // ground refers to the field's own picture, so creating and filling it here changes the field
  // directly and nothing has to be handed back.
  ground.Create(260, 180, 24, 0);
  for (int py = 0; py < 180; ++py)
    for (int px = 0; px < 260; ++px) {
      // Ten steps across each axis of 200 units, so a grid step is 20 units: 26 pixels across, 18
      // down. Column 130 and row 90 are the zero axes and get a lighter colour.
      const bool line = px % 26 == 0 || py % 18 == 0 || px == 130 || py == 90;
      const COLORREF c = px == 130 || py == 90 ? RGB(90, 98, 116) : line ? RGB(48, 54, 68) : RGB(28, 32, 42);
      BYTE* p = ground.GetLine(py) + 3 * px;
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  auto dot = [](COLORREF colour) {
    return Picture(13, 13, [colour](int px, int py) {
      // Squared distance from the centre (6, 6): up to 20 is the fill, up to 36 the light rim,
      // beyond that magenta. Pixel (6, 2) gives 16 and is filled, (6, 0) gives 36 and is rim, (0,
      // 0) gives 72 and is magenta.
      const int dx = px - 6, dy = py - 6;
      const int d = dx * dx + dy * dy;
      return d > 36 ? RGB(255, 0, 255) : d > 20 ? RGB(240, 240, 240) : colour;
    });
  };
  // The points below name their picture by number, 1 or 2, so the order of these two calls
  // matters. POINT{6, 6} is the centre of the 13 by 13 dot.
  field.AddPicture(dot(kAccent), POINT{6, 6});
  field.AddPicture(dot(RGB(70, 160, 230)), POINT{6, 6});
  struct Source {
    const char* name;
    double x, y;
    int picture;
  };
  const Source sources[] = {{"Voice", -40, 30, 1}, {"Music L", -70, -50, 2}, {"Music R", 70, -50, 2}, {"Effects", 30, 60, 1}};
  for (const Source& s : sources) {
    JXPointFieldPoint p;
    p.x = s.x, p.y = s.y, p.picture = s.picture;
    // snprintf cuts a long name to the field and terminates it; passing it through "%s" keeps a
    // percent sign in a name from being read as a format.
    std::snprintf(p.title, sizeof p.title, "%s", s.name);
    std::snprintf(p.label1, sizeof p.label1, "Pan");
    // Written with a sign and without decimals: -40 gives "-40" and 30 gives "+30".
    std::snprintf(p.value1, sizeof p.value1, "%+.0f", s.x);
    std::snprintf(p.label2, sizeof p.label2, "Depth");
    std::snprintf(p.value2, sizeof p.value2, "%+.0f", s.y);
    field.AddPoint(p);
  }
  field.SetOptions(JXPF_OPT_TALLINFO);
  field.SetInfoBox(true, RGB(52, 60, 78), kText);
  field.SetPointOpacity(255);
  // Set through the returned pointer, because p was only the local variable that AddPoint was
  // called with.
  field.GetPoint(3)->highlight = 1;
  run.Grab(stage.m_hWnd);
}

void AnimatedIconShot(ShotFixture& f, ShotRun& run) {
  Stage stage(&f.owner, 260, 70);
  // Six frames of a growing ring in one strip, magenta around.
  auto strip = Picture(6 * 24, 24, [](int px, int py) {
    const int frame = px / 24, dx = px % 24 - 12, dy = py - 12;
    // The outer radius grows by one per frame and the ring is 3 pixels wide: frame 0 takes squared
    // distances 1 to 16, frame 5 takes 36 to 81. The centre pixel stays magenta in every frame.
    const int d = dx * dx + dy * dy, r = 4 + 1 * frame;
    return d <= r * r && d >= (r - 3) * (r - 3) ? kAccent : RGB(255, 0, 255);
  });
  // Declared after the strip, so the statics, which are given a bare pointer to it, are destroyed
  // first.
  std::vector<std::unique_ptr<CJX_Static>> statics;
  for (int i = 0; i < 3; ++i) {
    auto s = std::make_unique<CJX_Static>();
    s->Create("", WS_CHILD | WS_VISIBLE, RECT{20 + 80 * i, 20, 20 + 80 * i + 60, 50}, &stage, 710 + i);
    s->InitStatic(static_cast<UINT>(710 + i), "", 14, kText, JXS_USER_BACKGRND, nullptr, nullptr);
    s->SetBackgroundColor(RGB(60, 66, 80));
    const RECT all{0, 0, 6 * 24, 24};
    // The rectangle covers the whole strip: 144 pixels divided by 6 frames gives 24 each, the
    // width the drawing above counts with.
    s->CJXAnimatedIconControl::SetFrames(strip.get(), &all, 6);
    s->CJXAnimatedIconControl::SetMargins(RECT{18, 3, 0, 0});
    // Gives 1, 3 and 5 for the three statics, so one still picture shows several stages of the
    // animation.
    s->CJXAnimatedIconControl::SetFrame(static_cast<uint32_t>(1 + 2 * i));
    statics.push_back(std::move(s));
  }
  run.Grab(stage.m_hWnd);
}

std::vector<Shot> Controls27bShotTable() {
  return {
      {"richedit-skinned", "Rich edit: centred and right-aligned paragraphs, a table and a picture from RTF, with "
                           "its skinned scroll bar",
       RichEditShot},
      {"colortable", "Colour table: a chart with the crosshair at (60, 100) of -255..255", ColourTableShot},
      {"label-dialog", "Label window laid over a caption, part of its text selected", LabelDialogShot},
      {"pointfield", "Point field: four sources on a grid, the info box of the pressed one", PointFieldShot},
      {"animated-icon", "Animated icons: frames 1, 3 and 5 of a strip on three statics", AnimatedIconShot},
  };
}

const ShotGroup kControls27bShots("26-controls-b", Controls27bShotTable);

}  // namespace
}  // namespace shots
