/*
 * Keeps the video engine flags in InitialSettings.veFlags and lets a dialog edit them. At start-up
 * the stored number is read and merged with the defaults. While the dialog is open, each click
 * rebuilds the flags from the controls and changes the value in memory at once; only closing
 * writes it to the settings store. ShowFlags carries flags to controls, OnOptionClicked carries
 * controls to flags, and RefreshEnabling follows both because it reads the value in memory. The
 * dialog deletes itself after its window is destroyed.
 */
#include "video/diag/VideoEngineOptions.h"

#include <cstdio>
#include <cstdlib>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/CpuFeatures.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"
#include "video/cache/FrameCacheServices.h"

namespace video_engine_options_detail {

bool HasSse2() { return CpuFeatures.sse2Present != 0; }

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace video_engine_options_detail

using namespace video_engine_options_detail;

// Takes the bits of VIDENG_FLAGS_KEPT from the stored value and all others from the defaults. If
// the mask were 0x0F and the default 0x35, a stored 0xC2 would give 0x32.
uint32_t VideoEngineFlagsAtStartUp(uint32_t stored) {
  return (stored & VIDENG_FLAGS_KEPT) | (VIDENG_FLAGS_DEFAULT & ~VIDENG_FLAGS_KEPT);
}

// The flags live in the program's settings, where the engine reads them and
// the settings store keeps them.
uint32_t GetVideoEngineFlags() { return InitialSettings.veFlags; }

void SetVideoEngineFlags(uint32_t flags) {
  InitialSettings.veFlags = flags;
  // Large enough for any 32-bit value, which has at most ten decimal digits.
  char text[16];
  std::snprintf(text, sizeof text, "%u", flags);
  WriteProgramIniString("Video Settings", "VEFlags", text);
}

void ReadVideoEngineFlags() {
  char text[16];
  // The default is passed as text, so that a missing entry goes through the same parsing as a
  // stored one.
  std::snprintf(text, sizeof text, "%u", VIDENG_FLAGS_DEFAULT);
  const CString stored = ReadProgramIniString("Video Settings", "VEFlags", text);
  // Base 0 also accepts hexadecimal with 0x and reads a leading 0 as octal. Text that isn't a
  // number gives 0, to which the defaults outside the kept bits are still added.
  InitialSettings.veFlags =
      VideoEngineFlagsAtStartUp(static_cast<uint32_t>(std::strtoul(static_cast<LPCTSTR>(stored), nullptr, 0)));
}

IMPLEMENT_DYNAMIC(CVideoEngineOptionsDialog, CDialog)

BEGIN_MESSAGE_MAP(CVideoEngineOptionsDialog, CDialog)
  ON_WM_CLOSE()
  ON_COMMAND_RANGE(kOptionSupersample, kOptionSupersample, OnOptionClicked)
  ON_COMMAND_RANGE(kOptionHqMove, kOptionSubpixelDynSizePos, OnOptionClicked)
  ON_COMMAND_RANGE(kOptionImplFirst, kOptionImplLast, OnOptionClicked)
  ON_BN_CLICKED(kOptionDefault, OnDefault)
END_MESSAGE_MAP()

CVideoEngineOptionsDialog::CVideoEngineOptionsDialog(Owner* owner, CWnd* pParentWnd)
    : CDialog(kVideoEngineOptionsTemplate, pParentWnd), m_pOwner(owner) {}

BOOL CVideoEngineOptionsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowFlags();
  // The focus starts on "Default", so that no explanation carries a focus frame.
  ::SetFocus(::GetDlgItem(m_hWnd, kOptionDefault));
  // FALSE tells the dialog manager that the focus has been set; with TRUE it would move it to the
  // first control.
  return FALSE;
}

void CVideoEngineOptionsDialog::ShowFlags() {
  uint32_t flags = GetVideoEngineFlags();
  // Changes only what is shown: without SSE2 the plain implementation appears selected, while the
  // flags in memory stay as they are.
  if (!HasSse2()) flags = (flags & ~VIDENG_IMPL_MASK) | VIDENG_IMPL_PLAIN;
  ::CheckDlgButton(m_hWnd, kOptionSupersample, flags & VIDENG_FLAG_SUPERSAMPLE ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kOptionSubpixelDynSizePos,
                 flags & VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kOptionHqDynSizePos, flags & VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kOptionHqMove, flags & VIDENG_FLAG_HQ_SUBPIXEL_MOVE ? BST_CHECKED : BST_UNCHECKED);
  uint32_t impl = flags & VIDENG_IMPL_MASK;
  // A value outside the known range is shown as plain, so that one radio is always checked.
  if (impl < VIDENG_IMPL_PLAIN || impl > VIDENG_IMPL_DP4_SSE2_V3) impl = VIDENG_IMPL_PLAIN;
  // The implementation number is held from bit 4 upwards and counts from 1: 0x30 gives 3 - 1 = 2,
  // the third radio.
  const int shown = kOptionImplFirst + static_cast<int>((impl >> 4) - 1);
  for (int id = kOptionImplFirst; id <= kOptionImplLast; ++id)
    ::CheckDlgButton(m_hWnd, id, id == shown ? BST_CHECKED : BST_UNCHECKED);
  RefreshEnabling();
}

// The subpixel option unlocks the two high-quality boxes, and together with high-quality sizing it
// unlocks the implementation radios. Without SSE2 only the first radio can be enabled. The flags
// are read from memory, so they must be stored before this call.
void CVideoEngineOptionsDialog::RefreshEnabling() {
  const uint32_t flags = GetVideoEngineFlags();
  const bool subpixel = flags & VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS;
  const bool radios = subpixel && (flags & VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS);
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptionHqDynSizePos), subpixel);
  ::EnableWindow(::GetDlgItem(m_hWnd, kOptionHqMove), subpixel);
  for (int id = kOptionImplFirst; id <= kOptionImplLast; ++id)
    ::EnableWindow(::GetDlgItem(m_hWnd, id), radios && (id == kOptionImplFirst || HasSse2()));
}

void CVideoEngineOptionsDialog::OnOptionClicked(UINT) {
  // Starts from zero, so a bit that no control here stands for is cleared by a click. A disabled
  // control still counts if it is checked.
  uint32_t flags = 0;
  if (IsChecked(m_hWnd, kOptionSupersample)) flags |= VIDENG_FLAG_SUPERSAMPLE;
  if (IsChecked(m_hWnd, kOptionSubpixelDynSizePos)) flags |= VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS;
  if (IsChecked(m_hWnd, kOptionHqDynSizePos)) flags |= VIDENG_FLAG_HQ_SUBPIXEL_DYN_SIZE_POS;
  uint32_t impl = VIDENG_IMPL_PLAIN;
  // The reverse of the mapping in ShowFlags: the second radio gives 2 << 4, or 0x20.
  for (int id = kOptionImplFirst; id <= kOptionImplLast; ++id)
    if (IsChecked(m_hWnd, id)) impl = static_cast<uint32_t>(id - kOptionImplFirst + 1) << 4;
  if (!HasSse2()) impl = VIDENG_IMPL_PLAIN;
  flags |= impl;
  if (IsChecked(m_hWnd, kOptionHqMove)) flags |= VIDENG_FLAG_HQ_SUBPIXEL_MOVE;
  InitialSettings.veFlags = flags;
  RefreshEnabling();
}

void CVideoEngineOptionsDialog::OnDefault() {
  InitialSettings.veFlags = VIDENG_FLAGS_DEFAULT;
  ShowFlags();
}

void CVideoEngineOptionsDialog::OnClose() {
  // The owner drops its pointer before the object goes away, and clearing m_pOwner rules out a
  // second notice.
  if (m_pOwner) m_pOwner->OnOptionsClosed();
  m_pOwner = nullptr;
  SetVideoEngineFlags(InitialSettings.veFlags);
  DestroyWindow();
}

// The dialog must therefore be created with new, and its creator must not delete it once the
// window has been destroyed.
void CVideoEngineOptionsDialog::PostNcDestroy() { delete this; }

BOOL CVideoEngineOptionsDialog::PreTranslateMessage(MSG* pMsg) {
  if (frame_cache::ForwardDiagnosticKey(m_hWnd, pMsg, false)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}
