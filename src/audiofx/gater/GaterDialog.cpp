/*
 * Runs the modal gater dialog over the first selected object of a project, with a live preview.
 * Controls write straight into the shared GaterSettings under GaterLock, and the Update methods
 * copy values back out of it to the faders, labels and count. TogglePreview fills the shared
 * GaterPreview and starts playback, which then reads both records on its own thread. GaterLock is
 * a plain mutex that cannot be taken twice by one thread, so methods that take it are called after
 * the caller's locked block has closed. OpenGaterDialog frames it all: stop playback, clear the
 * preview, run the dialog, clear again, and process the sound on OK.
 */
#include "audiofx/gater/GaterDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "audiofx/gater/Gater.h"
#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "model/edit/OfflineProcessing.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int kFaderWidth = 18, kFaderHeight = 73;
constexpr int kArrowWidth = 11, kArrowHeight = 10;
constexpr int kLabelWidth = 20, kLabelHeight = 15;

// The frames of the media, by its tracks (a stereo track counts once).
int64_t MediaFrames(ProjektInfo* media) {
  int64_t frames = 0;
  for (SampleInfo* track : TracksOf(media)) frames = std::max(frames, track->si_Length / (track->si_Channels == 2 ? 2 : 1));
  return frames;
}

// Adds up the channels of all tracks and limits the sum to 1..2: two mono tracks or one stereo
// track give 2, three mono tracks still give 2, and a media without tracks gives 1.
int32_t MediaChannels(ProjektInfo* media) {
  int32_t channels = 0;
  for (SampleInfo* track : TracksOf(media)) channels += track->si_Channels == 2 ? 2 : 1;
  return std::clamp(channels, 1, 2);
}

// The place of a child in the dialog's client coordinates, which Create expects; GetWindowRect
// alone gives screen coordinates. A missing control yields an all-zero rectangle.
RECT ChildRect(CWnd* dialog, int id) {
  RECT r{};
  if (CWnd* child = dialog->GetDlgItem(id)) {
    child->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
  }
  return r;
}

// Takes the template's control of the id out: its place is where the row
// goes.
RECT TakePlaceholder(CWnd* dialog, int id) {
  const RECT r = ChildRect(dialog, id);
  if (CWnd* child = dialog->GetDlgItem(id)) child->DestroyWindow();
  return r;
}

}  // namespace

void CGaterArrow::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  HDC dc = item->hDC;
  const RECT r = item->rcItem;
  HBRUSH face = ::CreateSolidBrush((item->itemState & ODS_SELECTED) ? m_colours.field : m_colours.ground);
  ::FillRect(dc, &r, face);
  ::DeleteObject(face);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // A quarter of the height stays free above and below. For a button of 11 by 10 at the origin,
  // top is 2 and bottom is 7, so the up arrow has its base from (2,7) to (8,7) and its tip at
  // (5,2).
  const int top = r.top + h / 4, bottom = r.bottom - h / 4 - 1;
  POINT points[3];
  if (m_bUp) {
    points[0] = {r.left + 2, bottom};
    points[1] = {r.right - 3, bottom};
    points[2] = {r.left + w / 2, top};
  } else {
    points[0] = {r.left + 2, top};
    points[1] = {r.right - 3, top};
    points[2] = {r.left + w / 2, bottom};
  }
  HBRUSH ink = ::CreateSolidBrush(m_colours.text);
  HPEN edge = ::CreatePen(PS_SOLID, 1, m_colours.text);
  // The old brush and pen are kept because they must be back in the device context before the new
  // ones are deleted; GDI does not properly free an object that is still selected.
  HGDIOBJ oldBrush = ::SelectObject(dc, ink);
  HGDIOBJ oldPen = ::SelectObject(dc, edge);
  ::Polygon(dc, points, 3);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(edge);
  ::DeleteObject(ink);
}

LRESULT CGaterDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  // Reports the background as erased, since Paint fills the whole client area itself; a separate
  // erase would flicker.
  if (message == WM_ERASEBKGND) return 1;
  return CStatic::WindowProc(message, wParam, lParam);
}

// Settles the media's tempo: its own BPM if valid, else the movie's. Paint calls this each time,
// so a repaint writes to the media record.
void CGaterDisplay::TakeMediaTempo() {
  if (!m_pMedia) return;
  const double own = GetProjectBPM(&m_pMedia->pi_PiRv, 0);
  if (IsValidBPM(own)) {
    m_pMedia->pi_BPM = own;
  } else if (m_pMovie) {
    m_pMedia->pi_BPM = m_pMovie->pi_BPM;
  }
  // The raster length is one beat in frames: 44100 * 60 / 120 BPM = 22050. Without a positive BPM
  // the old value stays, which also avoids a division by zero.
  if (m_pMedia->pi_BPM > 0) m_pMedia->pi_RasterLength = m_pMedia->pi_Periods * 60.0 / m_pMedia->pi_BPM;
}

void CGaterDisplay::Paint() {
  TakeMediaTempo();
  // Constructed ahead of the early return for an empty window: CPaintDC validates the update
  // region, and without that Windows would keep sending WM_PAINT.
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  // A well of the skin's field colour, the wave and the grid lines in
  // colours that stand out from it.
  HBRUSH back = ::CreateSolidBrush(m_colours.field);
  ::FillRect(dc, &c, back);
  ::DeleteObject(back);
  const int w = c.right, h = c.bottom;
  if (w <= 0 || h <= 0) return;
  int32_t count;
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    // Copied out so the lock is not held while samples are read and drawn, which would keep the
    // playback thread waiting. The lower limit of 1 protects the division by count in the grid.
    count = std::clamp<int32_t>(GetGaterSettings().stepCount, 1, 128);
  }
  // The sound: the peak of each column's frames, the first channel.
  const int64_t frames = m_nEnd - m_nStart;
  SampleInfo* track = m_pMedia ? reinterpret_cast<SampleInfo*>(m_pMedia->pi_SampleInfoList.mlh_Head) : nullptr;
  if (track && track->si_Bits == 16 && frames > 0 && track->si_Length > 0) {
    const int32_t own = track->si_Channels == 2 ? 2 : 1;
    // The frames the track really has from the start of the range, which may be fewer than the
    // range asks for. With 44100 frames and a start at 40000 it is 4100; a start past the track's
    // end goes negative, becomes size 0 and leaves the wave out.
    const int64_t available = std::min(frames, track->si_Length / own - m_nStart);
    std::vector<int16_t> values(static_cast<size_t>(std::max<int64_t>(available, 0)));
    if (!values.empty()) {
      // The position is in samples, not frames, hence the factor own. If no pointer is obtained,
      // the values stay zero and the wave is a flat line.
      VPointer* p = CreateShortPointer(track, static_cast<int32_t>(m_nStart * own), VP_READ, __FILE__, __LINE__);
      if (p) {
        for (int16_t& v : values) {
          v = *VPointerData<int16_t>(p);
          // Steps over a whole frame, so that a stereo track is read from its first channel alone.
          for (int32_t k = 0; k < own; ++k) VPointerAdvance(p);
        }
        FreeVPointer(p, __FILE__, __LINE__);
      }
    }
    HPEN wave = ::CreatePen(PS_SOLID, 1, ReadableInk(kWaveColour, m_colours.field));
    HGDIOBJ old = ::SelectObject(dc, wave);
    const int mid = h / 2;
    for (int x = 0; x < w && !values.empty(); ++x) {
      // Columns are scaled by the full range, not by the samples available, so a short track
      // leaves a flat line on the right and the wave stays aligned with the grid. With 88200
      // frames on 400 columns, column 1 covers frames 220 to 441. The extra 1 in the end gives a
      // column at least one frame when there are fewer frames than columns.
      const size_t from = static_cast<size_t>(static_cast<int64_t>(x) * frames / w);
      const size_t to = std::min(values.size(), static_cast<size_t>(static_cast<int64_t>(x + 1) * frames / w) + 1);
      int peak = 0;
      // Widened to int before abs, because 32768, the magnitude of the lowest sample, does not fit
      // in 16 bits.
      for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(values[i])));
      // Full scale reaches h / 2 - 1 pixels each way: at a height of 100, a peak of 16384 gives
      // 24.
      const int half = peak * (h / 2 - 1) / 32768;
      ::MoveToEx(dc, x, mid - half, nullptr);
      ::LineTo(dc, x, mid + half + 1);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(wave);
  }
  // The step grid: each step a thin line, each group of 16 a strong one.
  HPEN thin = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HPEN strong = ::CreatePen(PS_SOLID, 1, m_colours.fieldText);
  HGDIOBJ old = ::SelectObject(dc, thin);
  for (int32_t i = 0; i <= count; ++i) {
    // The closing line at i == count would fall on x = w, just outside the window, so it is pulled
    // back to the last column.
    const int x = std::min(w - 1, static_cast<int>(static_cast<int64_t>(i) * w / count));
    ::SelectObject(dc, i % 16 == 0 ? strong : thin);
    ::MoveToEx(dc, x, 0, nullptr);
    ::LineTo(dc, x, h);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(thin);
  ::DeleteObject(strong);
}

// A null object leaves the media null too, which the range methods and TogglePreview allow for.
// The arrows are built one by one because each needs its direction and colours at construction.
CGATER::CGATER(ProjektInfo* movie, PlayListEntry* object, CWnd* parent)
    : CMyBeautyDialog(IDD, parent),
      m_pMovie(movie),
      m_pObject(object),
      m_pMedia(object ? object->ple_SourceProjekt : nullptr) {
  for (int i = 0; i < 16; ++i) {
    m_Up[i] = std::make_unique<CGaterArrow>(true, Colours());
    m_Down[i] = std::make_unique<CGaterArrow>(false, Colours());
  }
  // The dialog stands on the skin's ground, as the program's other dialogs.
  m_hGaterBrush = ::CreateSolidBrush(Colours().ground);
  std::lock_guard<std::mutex> lock(GaterLock());
  GetGaterSettings().dialog = this;
}

CGATER::~CGATER() {
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    // The pointer is cleared only if it still names this dialog, so a dialog registered later
    // would keep its entry.
    if (GetGaterSettings().dialog == this) GetGaterSettings().dialog = nullptr;
  }
  ::DeleteObject(m_hGaterBrush);
}

COLORREF CGATER::LabelColour(int32_t order) const {
  return ReadableInk(GaterPatternColour(order), Colours().ground);
}

// The range in frames of the media; a negative start offset counts as 0.
int64_t CGATER::RangeStart() const { return m_pObject ? std::max(0, m_pObject->ple_StartOffset) : 0; }

// The end, exclusive, is the smaller of the object's end offset and the media's length. It can lie
// at or before the start, so callers have to expect an empty range.
int64_t CGATER::RangeEnd() const {
  const int64_t length = m_pMedia ? MediaFrames(m_pMedia) : 0;
  return m_pObject ? std::min<int64_t>(length, m_pObject->ple_EndOffset) : length;
}

BOOL CGATER::OnInitDialog() {
  CMyBeautyDialog::OnInitDialog();
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    GaterSettings& s = GetGaterSettings();
    // Neither mode set means the settings were not initialised yet in this run. Later openings
    // skip this block and show the values left by the previous one.
    if (!s.volumeMode && !s.filterMode) {
      ResetGaterSettings(&s);
      // Kept as a fraction, since a range seldom divides evenly: 441000 frames give 27562.5 a
      // step.
      s.stepLength = static_cast<double>(RangeEnd() - RangeStart()) / 16;
      std::fill(std::begin(s.stepStart), std::end(s.stepStart), 0);
      std::fill(std::begin(s.stepEnd), std::end(s.stepEnd), 0);
      s.currentPattern = s.currentStep = 0;
    }
    CheckRadioButton(kVolumeMode, kFilterMode, s.filterMode ? kFilterMode : kVolumeMode);
  }
  // The controls must exist before the Update calls, which skip faders and labels that have no
  // window. The lock is released by now because each of these methods takes it.
  PlaceRows();
  UpdateFaders();
  UpdateLabels();
  UpdateCountLabel();
  EnableToolTips(TRUE);
  return TRUE;
}

BOOL CGATER::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  if (!info || info->hdr.code != TTN_NEEDTEXTA) return CMyBeautyDialog::OnNotify(wParam, lParam, pResult);
  TraceLog("OnToolTipHitTest\n");
  // With TTF_IDISHWND the tool's id is a window handle, and the fader's index follows from its
  // control id. Any other tool gives -1 and so no text.
  const HWND child = (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info->hdr.idFrom) : nullptr;
  const int index = child ? ::GetDlgCtrlID(child) - kFirstFader : -1;
  // Only the faders have tips, each with its own value.
  if (index < 0 || index >= 16) return TRUE;
  TraceLog("OnSetToolTipText\n");
  int32_t value;
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    value = GetGaterSettings().faders[index];
  }
  std::snprintf(info->szText, sizeof info->szText, "%u %%", static_cast<unsigned>(value));
  if (pResult) *pResult = 0;
  return TRUE;
}

// Replaces the template's single placeholders by full rows of 16. Meant to run once per dialog: a
// second run would find the new controls under the same ids and destroy them.
void CGATER::PlaceRows() {
  const RECT area = TakePlaceholder(this, kDisplay);
  const RECT faderRow = TakePlaceholder(this, kFirstFader);
  const RECT upRow = TakePlaceholder(this, kFirstUp);
  const RECT labelRow = TakePlaceholder(this, kFirstLabel);
  const RECT downRow = TakePlaceholder(this, kFirstDown);
  const RECT countUp = TakePlaceholder(this, kCountUp);
  const RECT countDown = TakePlaceholder(this, kCountDown);
  m_Display.SetColours(Colours());
  m_Display.Create("", WS_CHILD | WS_VISIBLE, area, this, kDisplay);
  m_Display.SetSource(m_pMovie, m_pMedia, RangeStart(), RangeEnd());
  // A display 410 wide gives columns of 25 and leaves 10 pixels unused at the right. Fader, arrows
  // and label sit at offsets that centre them on nearly the same line; the widest reach x + 21, so
  // narrower columns would overlap.
  const int left = area.left, column = (area.right - area.left) / 16;
  int32_t values[16];
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    std::copy(std::begin(GetGaterSettings().faders), std::end(GetGaterSettings().faders), values);
  }
  for (int i = 0; i < 16; ++i) {
    const int x = left + i * column;
    m_Faders[i].Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                       RECT{x + 3, faderRow.top, x + 3 + kFaderWidth, faderRow.top + kFaderHeight}, this,
                       static_cast<UINT>(kFirstFader + i));
    m_Faders[i].InitWithBitmaps(kFirstFader + i, 200, 100, 0, values[i], this, "Bitmaps\\MBFader_ThumbV.bmp", nullptr,
                                "Bitmaps\\MBFadeBK_18_73.bmp", 0);
    m_Faders[i].SetThumbSize(kFaderWidth - 2, 10);
    m_Up[i]->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                    RECT{x + 6, upRow.top, x + 6 + kArrowWidth, upRow.top + kArrowHeight}, this,
                    static_cast<UINT>(kFirstUp + i));
    m_Labels[i].Create("", WS_CHILD | WS_VISIBLE | SS_CENTER,
                       RECT{x + 1, labelRow.top, x + 1 + kLabelWidth, labelRow.top + kLabelHeight}, this,
                       static_cast<UINT>(kFirstLabel + i));
    m_Down[i]->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                      RECT{x + 6, downRow.top, x + 6 + kArrowWidth, downRow.top + kArrowHeight}, this,
                      static_cast<UINT>(kFirstDown + i));
  }
  m_CountUp.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                   RECT{countUp.left, countUp.top, countUp.left + kArrowWidth, countUp.top + kArrowHeight}, this,
                   kCountUp);
  m_CountDown.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                     RECT{countDown.left, countDown.top, countDown.left + kArrowWidth, countDown.top + kArrowHeight},
                     this, kCountDown);
}

// Orders are stored as 0..15 and shown as 1..16.
void CGATER::UpdateLabels() {
  int32_t order[16];
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    std::copy(std::begin(GetGaterSettings().order), std::end(GetGaterSettings().order), order);
  }
  for (int i = 0; i < 16; ++i) {
    if (!m_Labels[i].GetSafeHwnd()) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(order[i] + 1));
    m_Labels[i].SetWindowText(text);
    // The redraw makes the label ask for its colour again through WM_CTLCOLORSTATIC, where
    // WindowProc looks up the colour of the new order value.
    m_Labels[i].Invalidate();
  }
}

void CGATER::UpdateCountLabel() {
  int32_t count;
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    count = GetGaterSettings().stepCount;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(count));
  SetDlgItemText(kCountLabel, text);
}

void CGATER::UpdateFaders() {
  int32_t values[16];
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    std::copy(std::begin(GetGaterSettings().faders), std::end(GetGaterSettings().faders), values);
  }
  for (int i = 0; i < 16; ++i)
    if (m_Faders[i].GetSafeHwnd()) m_Faders[i].SetPosQuiet(values[i]);
}

// Starts or stops the preview. A running playback in toggle state 1 is stopped; state 2 is just
// set back to 0 and nothing starts. Any other playback is stopped before the shared preview record
// is overwritten.
void CGATER::TogglePreview() {
  if (PlaybackIsPlaying && PlaybackToggleState == 1) {
    StopPreviewPlayback();
    return;
  }
  if (PlaybackToggleState == 2) {
    PlaybackToggleState = 0;
    return;
  }
  if (!m_pMedia) return;
  if (PlaybackIsPlaying) StopPlayback(0);
  if (m_pMovie) m_pMovie->pi_Flags |= PF_DEFAULT_40;
  const int32_t channels = MediaChannels(m_pMedia);
  // The rate comes from the media, else from the first track with a positive one, else it is
  // 44100.
  int32_t rate = m_pMedia->pi_Periods;
  for (SampleInfo* track : TracksOf(m_pMedia)) {
    if (rate <= 0) rate = track->si_SampleRate;
  }
  if (rate <= 0) rate = 44100;
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    GaterSettings& s = GetGaterSettings();
    GaterPreview& preview = GetGaterPreview();
    // Assigning a fresh record drops the position and resonator history of the last run, so
    // playback begins at the start of the range.
    preview = GaterPreview{};
    preview.movie = m_pMovie;
    preview.media = m_pMedia;
    preview.rangeStart = RangeStart();
    preview.rangeEnd = RangeEnd();
    preview.position = preview.rangeStart;
    preview.channels = channels;
    preview.sampleRate = rate;
    ResetResonator(&preview.resonator);
    SetResonatorCoefficients(&preview.resonator, rate, s.frequencies[0], s.bandwidths[0]);
  }
  // The last size passed is in bytes, 2 for each 16-bit sample: 44100 stereo frames make 176400.
  // An empty range skips the start call, and like a failed start it clears the record, so no
  // preview is left pointing at the media.
  const int64_t frames = RangeEnd() - RangeStart();
  if (frames <= 0 ||
      // The main frame takes the device's returned buffers, as for every preview.
      !StartPreviewPlayback(nullptr, PlaybackMainFrame(), PLAY_MODE_GATER_PREVIEW, channels, 16, nullptr, 0, rate,
                            frames * channels * 2, nullptr)) {
    std::lock_guard<std::mutex> lock(GaterLock());
    GetGaterPreview() = GaterPreview{};
  }
}

BOOL CGATER::PreTranslateMessage(MSG* message) {
  // Bit 30 of lParam is set when the key was already down, so holding the space bar toggles once
  // instead of with each auto-repeat. Returning TRUE keeps the key from the focused control, where
  // it would press a button.
  if (message && message->message == WM_KEYDOWN && message->wParam == VK_SPACE && !(message->lParam & (1 << 30))) {
    TogglePreview();
    return TRUE;
  }
  return CMyBeautyDialog::PreTranslateMessage(message);
}

BOOL CGATER::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // The range test relies on the ids from kRandomLevels to kResetAll being consecutive and
  // belonging to this dialog's own buttons.
  const bool own = id == kVolumeMode || id == kFilterMode || (id >= kRandomLevels && id <= kResetAll) ||
                   (id >= kFirstUp && id < kFirstUp + 16) || (id >= kFirstDown && id < kFirstDown + 16) ||
                   id == kCountUp || id == kCountDown;
  // OK, Cancel and help go to the dialog.
  if (code != BN_CLICKED || !own) return CMyBeautyDialog::OnCommand(wParam, lParam);
  // Changes are noted here and shown after the lock is released, since the Update methods lock
  // again.
  bool faders = false, labels = false, count = false;
  {
    std::lock_guard<std::mutex> lock(GaterLock());
    GaterSettings& s = GetGaterSettings();
    if (id == kVolumeMode || id == kFilterMode) {
      SetGaterMode(&s, id == kFilterMode);
    } else if (id == kRandomLevels || id == kResetLevels) {
      // The remainder keeps the random number in 0..32767 whatever RAND_MAX is. 32767 gives 200
      // and 16384 gives 100, so the whole fader range can occur.
      for (int i = 0; i < 16; ++i) SetGaterFader(&s, i, id == kResetLevels ? 100 : (std::rand() % 32768) * 200 / 32767);
      faders = true;
    } else if (id == kRandomOrder || id == kResetOrder) {
      // Divided by 32768 here, so the highest number, 32767, gives 15 and the order stays a valid
      // entry index. Values may repeat; the result need not be a permutation.
      for (int i = 0; i < 16; ++i) s.order[i] = id == kResetOrder ? i : (std::rand() % 32768) * 16 / 32768;
      labels = true;
    } else if (id == kResetAll) {
      s.stepCount = 16;
      for (int i = 0; i < 16; ++i) {
        SetGaterFader(&s, i, 100);
        s.order[i] = i;
      }
      faders = labels = count = true;
    } else if (id >= kFirstUp && id < kFirstUp + 16) {
      // The mask wraps 15 to 0. Below, adding 15 is the same as subtracting 1 modulo 16, so 0
      // wraps to 15 without going negative.
      s.order[id - kFirstUp] = (s.order[id - kFirstUp] + 1) & 15;
      labels = true;
    } else if (id >= kFirstDown && id < kFirstDown + 16) {
      s.order[id - kFirstDown] = (s.order[id - kFirstDown] + 15) & 15;
      labels = true;
    } else if (id == kCountUp) {
      // Doubling runs 16, 32, 64, 128 and back to 16; halving runs the other way. Starting from
      // 16, the count therefore stays on these four values.
      s.stepCount = static_cast<int16_t>(s.stepCount >= 128 ? 16 : s.stepCount * 2);
      count = true;
    } else if (id == kCountDown) {
      s.stepCount = static_cast<int16_t>(s.stepCount <= 16 ? 128 : s.stepCount / 2);
      count = true;
    }
  }
  if (id == kPreview) TogglePreview();
  if (faders) UpdateFaders();
  if (labels) UpdateLabels();
  if (count) {
    UpdateCountLabel();
    Invalidate();
    m_Display.Invalidate();
  }
  return TRUE;
}

LRESULT CGATER::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A fader reports its control id in wParam and its new value in lParam. Storing it through
  // SetGaterFader also renews the value derived from it, which a running preview can then pick up.
  if (message == TW_MSG_FADER_VCHANGED) {
    const int index = static_cast<int>(wParam) - kFirstFader;
    if (index >= 0 && index < 16) {
      std::lock_guard<std::mutex> lock(GaterLock());
      SetGaterFader(&GetGaterSettings(), index, static_cast<int32_t>(lParam));
    }
    return 0;
  }
  if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG) {
    // The order labels in the colour of their order value, the count in its own.
    const HDC dc = reinterpret_cast<HDC>(wParam);
    const HWND child = reinterpret_cast<HWND>(lParam);
    const int id = child ? ::GetDlgCtrlID(child) : 0;
    COLORREF text = Colours().text;
    if (id >= kFirstLabel && id < kFirstLabel + 16) {
      std::lock_guard<std::mutex> lock(GaterLock());
      text = LabelColour(GetGaterSettings().order[id - kFirstLabel]);
    } else if (id == kCountLabel) {
      text = ReadableInk(kCountColour, Colours().ground);
    }
    if (dc) {
      ::SetTextColor(dc, text);
      ::SetBkColor(dc, Colours().ground);
    }
    // The system does not take ownership of a brush returned here, so one brush serves all
    // controls until the destructor deletes it.
    return reinterpret_cast<LRESULT>(m_hGaterBrush);
  }
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(&client);
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_hGaterBrush);
    return 1;
  }
  return CMyBeautyDialog::WindowProc(message, wParam, lParam);
}

// False means there was nothing to open: no movie, no selected object or no source media.
// Cancelling the dialog still returns true.
bool OpenGaterDialog(ProjektInfo* movie) {
  if (!movie) return false;
  SampleInfo* track = nullptr;
  PlayListEntry* object = GetFirstSelectedObject(movie, &track);
  if (!object || !object->ple_SourceProjekt) return false;
  StopPlayback(0);
  auto clearPreview = [] {
    std::lock_guard<std::mutex> lock(GaterLock());
    GetGaterPreview() = GaterPreview{};
  };
  clearPreview();
  INT_PTR result;
  {
    CGATER dialog(movie, object);
    result = dialog.DoModal();
    // Stopped while the dialog still exists. The preview is cleared afterwards, so it keeps no
    // pointers to the movie or media once the dialog is closed.
    StopPreviewPlayback();
  }
  clearPreview();
  // Leaving without OK skips the processing but does not restore the settings: the controls have
  // already changed them, and the next opening shows them.
  if (result != IDOK) return true;
  AudioProcessParams params{movie, kProcessGater, 1.0f, 0};
  ApplyAudioProcessToProjekt(&params, true);
  return true;
}
