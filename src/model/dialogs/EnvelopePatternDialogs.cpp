/*
 * Asks for a rhythmic pattern and writes it as points into the envelope an object shows.
 * CreateEnvelopePattern runs the create dialog, removes the old envelope, turns tempo and note
 * value into a period with EnvelopePatternPeriod, and lets FillEnvelopePattern repeat the shape
 * over the object's length. The options dialog works on copies of the create dialog's levels,
 * ramps and offset. Choices pass from one use to the next through g_remembered, which is written
 * after OK and read by the create dialog's constructor.
 */
#include "model/dialogs/EnvelopePatternDialogs.h"

#include <cstdio>
#include <tuple>

#include "model/objects/RubberBands.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/UpDownControl.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// What the last dialog that ended with OK chose, for the next one.
struct RememberedChoice {
  // Stays false until a create dialog has ended with OK; until then the constructor keeps the
  // defaults of the class.
  bool valid = false;
  int source = 0, normalize = 0, shape = 0, noteValue = 3, low = 0, high = 100, rampA = 0, rampB = 0, offset = 0;
};
RememberedChoice g_remembered;

constexpr uint32_t kSoundKinds = 0x2B;
// The controls of a pattern (period and shape radios and the options button).
constexpr int kPatternControls[] = {611, 239, 238, 612, 613, 240, 241, 242, 619};

}  // namespace

// ---------------------------------------------------------------- options

IMPLEMENT_DYNAMIC(CRubberOptionsDialog, CDialog)

BEGIN_MESSAGE_MAP(CRubberOptionsDialog, CDialog)
  ON_EN_CHANGE(187, OnRampBChanged)
  ON_EN_CHANGE(618, OnRampAChanged)
END_MESSAGE_MAP()

CRubberOptionsDialog::CRubberOptionsDialog(CWnd* parent, int rampB, int rampA, int high, int low, int offset)
    : CDialog(IDD, parent), m_nRampB(rampB), m_nRampA(rampA), m_nHigh(high), m_nLow(low), m_nOffset(offset) {}

BOOL CRubberOptionsDialog::OnInitDialog() {
  // Filling the edit fields sends EN_CHANGE, and at that moment the second ramp may not have its
  // value yet; the flag keeps KeepRampSum from correcting half-filled fields.
  m_bAdjusting = true;  // the fields get their first values
  const BOOL result = CDialog::OnInitDialog();
  for (auto [spin, low, high] : {std::tuple{615, 0, 100}, std::tuple{617, 0, 100}, std::tuple{619, -50, 50}})
    SendDlgItemMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
  m_bAdjusting = false;
  return result;
}

void CRubberOptionsDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // A DDV check has to follow the DDX call of its own field, since a failed check puts the focus
  // back on the field exchanged last and keeps the dialog open.
  DDX_Text(pDX, 187, m_nRampB);
  DDV_MinMaxInt(pDX, m_nRampB, 0, 100);
  DDX_Text(pDX, 618, m_nRampA);
  DDV_MinMaxInt(pDX, m_nRampA, 0, 100);
  DDX_Text(pDX, 186, m_nHigh);
  DDV_MinMaxInt(pDX, m_nHigh, 0, 100);
  DDX_Text(pDX, 616, m_nLow);
  DDV_MinMaxInt(pDX, m_nLow, 0, 100);
  DDX_Text(pDX, 190, m_nOffset);
  DDV_MinMaxInt(pDX, m_nOffset, -50, 50);
}

// Lowers the other ramp when the sum passes 100: with 50 in the other field, typing 70 sets it to
// 30, and typing 150 sets it to 0. Sums up to 100 are left alone, so the other ramp is never
// raised. An empty field reads as 0.
void CRubberOptionsDialog::KeepRampSum(int edited, int other) {
  if (m_bAdjusting) return;
  const UINT value = GetDlgItemInt(edited, nullptr, FALSE);
  const UINT otherValue = GetDlgItemInt(other, nullptr, FALSE);
  if (value + otherValue <= 100) return;
  // SetDlgItemInt sends EN_CHANGE for the other field, which would come back here with the two
  // roles swapped.
  m_bAdjusting = true;
  SetDlgItemInt(other, value <= 100 ? 100 - value : 0, FALSE);
  m_bAdjusting = false;
}

void CRubberOptionsDialog::OnRampBChanged() { KeepRampSum(187, 618); }
void CRubberOptionsDialog::OnRampAChanged() { KeepRampSum(618, 187); }

// ---------------------------------------------------------------- create

IMPLEMENT_DYNAMIC(CCreateRubberDialog, CDialog)

BEGIN_MESSAGE_MAP(CCreateRubberDialog, CDialog)
  ON_BN_CLICKED(610, OnSourceChanged)
  ON_BN_CLICKED(609, OnSourceChanged)
  ON_BN_CLICKED(619, OnOptions)
END_MESSAGE_MAP()

CCreateRubberDialog::CCreateRubberDialog(CWnd* parent, bool soundAllowed)
    : CDialog(IDD, parent), m_bSoundAllowed(soundAllowed) {
  if (g_remembered.valid) {
    m_nSource = g_remembered.source;
    m_bNormalize = g_remembered.normalize;
    m_nShape = g_remembered.shape;
    m_nNoteValue = g_remembered.noteValue;
    m_nLow = g_remembered.low;
    m_nHigh = g_remembered.high;
    m_nRampA = g_remembered.rampA;
    m_nRampB = g_remembered.rampB;
    m_nOffset = g_remembered.offset;
  }
  // The sound's loudness course needs the sample analysis, which is not
  // part of this program yet: only the pattern is offered.
  m_bSoundAllowed = false;
  // Comes after the restore, so that a remembered source cannot select the choice that
  // OnInitDialog disables.
  if (!m_bSoundAllowed) m_nSource = 0;
}

INT_PTR CCreateRubberDialog::DoModal() {
  const INT_PTR result = CDialog::DoModal();
  // The members hold the final choice only after OK has run the data exchange. After a cancel,
  // values already taken over from the options dialog are dropped too.
  if (result == IDOK)
    g_remembered = {true, m_nSource, m_bNormalize, m_nShape, m_nNoteValue, m_nLow, m_nHigh, m_nRampA, m_nRampB,
                    m_nOffset};
  return result;
}

BOOL CCreateRubberDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (!m_bSoundAllowed) ::EnableWindow(::GetDlgItem(m_hWnd, 609), FALSE);
  ApplySourceState();
  return result;
}

void CCreateRubberDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // DDX_Radio is given the first button of a group and exchanges the index of the checked one
  // within it, so the members depend on the order of the buttons in the template.
  DDX_Radio(pDX, 610, m_nSource);
  DDX_Check(pDX, 449, m_bNormalize);
  DDX_Radio(pDX, 613, m_nShape);
  DDX_Radio(pDX, 611, m_nNoteValue);
}

void CCreateRubberDialog::ApplySourceState() {
  // Asks the button itself, because m_nSource follows a click only at the next data exchange. For
  // the same reason OnInitDialog calls this after the base class has set the radios.
  const bool pattern = IsDlgButtonChecked(610) == BST_CHECKED;
  ::EnableWindow(::GetDlgItem(m_hWnd, 449), pattern ? FALSE : TRUE);
  for (int id : kPatternControls) ::EnableWindow(::GetDlgItem(m_hWnd, id), pattern ? TRUE : FALSE);
}

void CCreateRubberDialog::OnSourceChanged() { ApplySourceState(); }

void CCreateRubberDialog::OnOptions() {
  CRubberOptionsDialog options(this, m_nRampB, m_nRampA, m_nHigh, m_nLow, m_nOffset);
  if (options.DoModal() != IDOK) return;
  m_nRampB = options.m_nRampB;
  m_nRampA = options.m_nRampA;
  m_nHigh = options.m_nHigh;
  m_nLow = options.m_nLow;
  m_nOffset = options.m_nOffset;
}

// ---------------------------------------------------------------- the pattern

int32_t EnvelopePatternPeriod(const ProjektInfo* projekt, int noteValue) {
  // A result of 0 makes FillEnvelopePattern add nothing; the test also keeps the tempo from being
  // a zero divisor.
  if (!projekt || projekt->pi_BPM <= 0) return 0;
  static const int64_t kDivisors[] = {8, 4, 2, 1};
  // Note values outside 0 to 3 are clamped. At 48000 frames per second and tempo 120, a whole bar
  // (3) gives 48000 * 240 / 1 / 120 = 96000 frames, and a quarter (1) gives 24000.
  const int64_t d = kDivisors[noteValue < 0 ? 0 : noteValue > 3 ? 3 : noteValue];
  // One bar of four beats, then its part; the first division in integers.
  return static_cast<int32_t>(static_cast<double>(static_cast<int64_t>(projekt->pi_Periods) * 240 / d) /
                              projekt->pi_BPM);
}

void FillEnvelopePattern(PlayListEntry* object, int32_t id, int32_t period, int shape, int high, int low, int rampA,
                         int rampB, int offset) {
  if (!object || period <= 0) return;
  // Maps percent to the range of point values: 0 gives -32768, 50 gives -501 and 100 gives 31767.
  const int32_t top = high * 64535 / 100 - 32768, bottom = low * 64535 / 100 - 32768;
  const int32_t P = period;
  // The ramps are shares of P - 1, and H is what they leave over, so Rb + Ra + H lands on the
  // period's last frame. With P = 1000, rampB = 20 and rampA = 30: Rb = 199, Ra = 299, H = 501,
  // together 999. H stays non-negative only while the ramps add up to at most 100. The shapes
  // below use these numbers.
  const int32_t Rb = static_cast<int32_t>(static_cast<int64_t>(P - 1) * rampB / 100);
  const int32_t Ra = static_cast<int32_t>(static_cast<int64_t>(rampA) * (P - 1) / 100);
  const int32_t H = P - Rb - Ra - 1;
  const int32_t length = object->ple_EndZeit - object->ple_StartZeit;
  auto add = [&](int32_t at, int32_t value) { AddRubberPoint(object, id, at, value, 0, true); };
  // A negative offset starts the first period before the object: -50 with P = 1000 begins at -500.
  // The 64-bit counter lets the last step go past the 32-bit range without overflowing.
  for (int64_t u64 = static_cast<int64_t>(offset) * P / 100; u64 < length; u64 += P) {
    const int32_t u = static_cast<int32_t>(u64);
    switch (shape) {
      // Falling: top is held from 0 to 199, the value drops until 700, and bottom is held to 999.
      // A ramp of zero length gets no point of its own, as it would fall on one already added.
      case 0:
        add(u, top);
        add(u + Rb + H, bottom);
        if (Rb > 0) add(u + Rb, top);
        if (Ra > 0) add(u + Rb + H + Ra, bottom);
        break;
      // Rising: bottom is held from 0 to 299, the value climbs until 800, and top is held to 999.
      case 1:
        add(u, bottom);
        add(u + H + Ra, top);
        if (Ra > 0) add(u + Ra, top);
        if (Rb > 0) add(u + H + Rb + Ra, bottom);
        break;
      // Square: bottom lasts to 548 and top starts at 549, so the jump takes one frame; top then
      // lasts to 999.
      case 2:
        add(u, bottom);
        add(u + H / 2 + Ra - 1, bottom);
        add(u + H / 2 + Ra, top);
        add(u + H + Rb + Ra, top);
        break;
      // Triangle, and any shape value not handled above: bottom to 299, up to top at 549, held to
      // 748, then down to the bottom point that opens the next period at 1000.
      default:
        add(u, bottom);
        add(u + H / 2 + Ra, top);
        if (Ra > 0) add(u + Ra, bottom);
        if (Rb > 0) add(u + H / 2 + Rb + Ra, top);
        break;
    }
  }
}

void CreateEnvelopePattern(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object || object->ple_ShownRubberBand == -1) return;
  const uint32_t kind = object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
  CCreateRubberDialog dialog(nullptr, (kind & kSoundKinds) != 0);
  if (dialog.DoModal() != IDOK) return;
  if (dialog.m_nSource != 0) return;
  const int32_t id = object->ple_ShownRubberBand;
  // The old points go first, so that the pattern does not mix with them; a cancelled dialog has
  // returned before this and leaves the envelope as it was.
  RemoveRubberBand(object, id);
  FillEnvelopePattern(object, id, EnvelopePatternPeriod(projekt, dialog.m_nNoteValue), dialog.m_nShape,
                      dialog.m_nHigh, dialog.m_nLow, dialog.m_nRampA, dialog.m_nRampB, dialog.m_nOffset);
  MarkObjectEnvelopeChanged(object, projekt);
}
