/*
 * Edits the program-wide settings in one dialog with three pages. ShowProgramSettings stops a
 * playing movie, describes the pages, runs the dialog and then saves a changed VCR mode. In
 * between, DoDataExchange moves the values through one Exchange method per group, with
 * m_bSaveAndValidate giving the direction. These methods write straight into m_settings,
 * InitialSettings and the program INI, whereas the VCR mode is edited in m_vcrMode first. The
 * handlers mostly keep dependent controls in step, but some of them act at once without waiting
 * for OK.
 */
#include "settings/dialogs/ProgramSettingsDialog.h"
#include "settings/dialogs/CaptureTvStandard.h"

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsServices.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "audio/playback/DirectSoundOutput.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "disc/discmaker/DiscProjekt.h"
#include "formats/import/ImportController.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "online/album/KorvaZir.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/media/WaveOut.h"
#include "platform/ui/User.h"
#include "platform/win/Registry.h"
#include "records/Projekt.h"
#include "tv/recorder/RecordPoll.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/media/MediaReaders.h"
#include "videofx/vfx/VFX.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace program_settings_impl {

// The message map repeats several of these ids as plain numbers, so an id changed here has to be
// changed there too.
constexpr int kWave = 2320, kDirectSound = 2321, kDevices = 2322, kBuffer = 2327;
constexpr int kBufferDown = 2326, kBufferUp = 2328;
constexpr int kAutoScroll = 2392, kFast = 2345, kSlow = 2344, kOutCache = 3927, kTransitionPreview = 2152;
constexpr int kHardware = 3758;
constexpr int kNtsc = 2354, kPal = 2355;
// Runs parallel to kPrecisionValue: button 2358 at index 2 stands for the value 4. Both arrays
// must keep the same order and length.
constexpr int kPrecision[] = {2356, 2357, 2358, 2359};
constexpr int32_t kPrecisionValue[] = {1, 2, 4, 8};
constexpr int kUndoFile = 2375, kCdTracks = 2373, kBackgroundUpdate = 6507, kReactivate = 2382;
constexpr int kForce1024 = 5141, kPreciseExport = 5142, kOnlineRun = 5706, kHideNews = 7100;
constexpr int kOnlineGroup[] = {kOnlineRun, 5707, 5708};
constexpr int kAudioEditor = 2409, kPictureEditor = 2411;
constexpr int kAlternativeAvi = 5401;
// The VCR output's mode, its de-interlacing filter and field order.
constexpr int kVcrMode = 3765, kDeinterlace = 3766, kBottomFieldFirst = 4810, kTopFieldFirst = 4812;
constexpr UINT kNoDeinterlacing = 4818;
constexpr DWORD kFieldOrderBottomFirst = 129, kFieldOrderTopFirst = 133;
// The readers reopened after a change of the DV decoder's precision.
constexpr DWORD kPrecisionReaders = 0x1240D;
// The six browse buttons of the Directory page carry the folder icon.
constexpr int kBrowseButtons[] = {2347, 2432, 2384, 2386, 4861, 2421};
constexpr UINT kFolderIcon = 874;
// The bit in Flags2 that selects the driver: set for DirectSound, clear for wave output.
constexpr uint32_t kDirectSoundBit = 0x20;
constexpr long kBufferMin = 20, kBufferMax = 262144;
constexpr const char* kHiddenDialogs = "Hidden Dialogs";

// Moves a value to the nearest limit instead of refusing it: 5 becomes 20 and 300000 becomes
// 262144.
int32_t ClampBuffer(long value) { return static_cast<int32_t>(std::clamp(value, kBufferMin, kBufferMax)); }

// An absent control reads as not ticked. Callers that must tell the two apart ask FindControl
// first. The cast is unchecked, so the window passed in must be a CKorvaPropertyDialog.
bool Ticked(CWnd* dialog, int id) {
  auto* self = static_cast<CKorvaPropertyDialog*>(dialog);
  CWnd* control = self->FindControl(id);
  return control && ::SendMessage(control->m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Enable(CKorvaPropertyDialog* dialog, int id, bool on) {
  if (CWnd* control = dialog->FindControl(id)) control->EnableWindow(on);
}

}  // namespace program_settings_impl

using namespace program_settings_impl;

IMPLEMENT_DYNAMIC(CNewSystemPropertyDialog, CKorvaPropertyDialog)

BEGIN_MESSAGE_MAP(CNewSystemPropertyDialog, CKorvaPropertyDialog)
ON_BN_CLICKED(2320, OnDriverClicked)
ON_BN_CLICKED(2321, OnDriverClicked)
ON_BN_CLICKED(2326, OnBufferDown)
ON_BN_CLICKED(2328, OnBufferUp)
ON_BN_CLICKED(2392, OnAutoScrollClicked)
ON_BN_CLICKED(2382, OnReactivateDialogs)
ON_BN_CLICKED(5141, OnForce1024Clicked)
ON_BN_CLICKED(6507, OnBackgroundUpdateClicked)
ON_BN_CLICKED(2347, OnBrowseProjects)
ON_BN_CLICKED(2432, OnBrowseExports)
ON_BN_CLICKED(2384, OnBrowseImport)
ON_BN_CLICKED(2386, OnBrowseRecord)
ON_BN_CLICKED(4861, OnBrowseTv)
ON_BN_CLICKED(2421, OnBrowseTemp)
ON_BN_CLICKED(2410, OnBrowseAudioEditor)
ON_BN_CLICKED(2412, OnBrowsePictureEditor)
ON_UPDATE_COMMAND_UI(5401, OnUpdateAlternativeAvi)
ON_CBN_SELCHANGE(3765, OnVcrModeChanged)
ON_CBN_SELCHANGE(3766, OnDeinterlaceChanged)
ON_BN_CLICKED(2354, OnVideoStandardClicked)
ON_BN_CLICKED(2355, OnVideoStandardClicked)
ON_BN_CLICKED(5706, OnRunOnlineServices)
END_MESSAGE_MAP()

CNewSystemPropertyDialog::CNewSystemPropertyDialog(const PropertyDialogDescription& description,
                                                   ProgramSettingsRecord* settings, ProjektInfo* movie, CWnd* parent)
    : CKorvaPropertyDialog(description, parent), m_settings(settings), m_movie(movie) {}

BOOL CNewSystemPropertyDialog::OnInitDialog() {
  const BOOL result = CKorvaPropertyDialog::OnInitDialog();
  for (int id : kOnlineGroup)
    if (CWnd* control = FindControl(id)) control->ShowWindow(SW_SHOW);
  // Set last, so that OnVideoStandardClicked ignores clicks that arrive while the dialog is still
  // being set up.
  m_loaded = true;
  return result;
}

void CNewSystemPropertyDialog::DoDataExchange(CDataExchange* pDX) {
  CKorvaPropertyDialog::DoDataExchange(pDX);
  // Without settings or pages there is nothing to exchange, and a failure in the base class ends
  // the exchange here.
  if (!m_settings || m_pages.empty() || pDX->m_bFailed) return;
  ExchangeAudio(pDX);
  ExchangeVideo(pDX);
  ExchangeVcrMode(pDX);
  // A failure up to this point, such as the refusal during playback, keeps the folders and options
  // from being exchanged.
  if (pDX->m_bFailed) return;
  ExchangeFolders(pDX);
  ExchangeOptions(pDX);
  // The dialog has the keyboard again after each exchange: on the control it
  // had last, or its first one. A failed one leaves it on the refused field.
  if (!pDX->m_bFailed) SetFocus();
}

// Rebuilds the device list and the buffer field for the given driver, using stored settings only.
// It serves both the load pass and a click on a driver button, so unsaved changes in these two
// controls are replaced.
void CNewSystemPropertyDialog::FillAudioDevices(bool directSound) {
  CWnd* list = FindControl(kDevices);
  if (!list) return;
  const HWND hwnd = list->m_hWnd;
  ::SendMessage(hwnd, CB_RESETCONTENT, 0, 0);
  if (directSound) {
    const int32_t count = settings::DirectSoundDeviceCount();
    for (int32_t i = 0; i < count; ++i) {
      SettingsGuid guid;
      char name[256] = {};
      if (!settings::DirectSoundDevice(i, &guid, name, sizeof name)) continue;
      // The device index is kept as item data because skipped devices make list positions and
      // indexes differ. ExchangeAudio reads it back from there.
      const LRESULT item = ::SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      ::SendMessage(hwnd, CB_SETITEMDATA, static_cast<WPARAM>(item), i);
      // The stored device is recognised by its GUID and not by its position. If none matches, the
      // list is left without a selection.
      if (std::memcmp(&guid, &m_settings->DSDriverGuid, sizeof guid) == 0)
        ::SendMessage(hwnd, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
  } else {
    const UINT count = waveOutGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
      WAVEOUTCAPS caps{};
      if (waveOutGetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
      ::SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caps.szPname));
    }
    ::SendMessage(hwnd, CB_SETCURSEL, static_cast<WPARAM>(m_settings->PlayDevice), 0);
  }
  // Each driver has a buffer size of its own, so switching the driver also switches the number
  // shown.
  int32_t buffer = ClampBuffer(directSound ? m_settings->StudioBufferDirectSound : InitialSettings.studioBuffer);
  if (CWnd* field = FindControl(kBuffer)) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", buffer);
    ::SetWindowText(field->m_hWnd, text);
  }
}

void CNewSystemPropertyDialog::ExchangeAudio(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) {
    const bool ds = (m_settings->Flags2 & kDirectSoundBit) != 0;
    bool wave = !ds, direct = ds;
    DDX_Bool(pDX, kWave, wave);
    DDX_Bool(pDX, kDirectSound, direct);
    FillAudioDevices(ds);
    return;
  }
  // The driver is not changed under a running playback: the dialog stays.
  if (m_movie && playback::IsPlaying(m_movie)) {
    // Refusing comes before the first write of this method, so the driver, device and buffer
    // settings keep their old values.
    pDX->Fail();
    return;
  }
  bool direct = (m_settings->Flags2 & kDirectSoundBit) != 0;
  // Ticked would report an absent button as clear and so switch to wave output; the stored driver
  // is kept in that case.
  if (FindControl(kDirectSound)) direct = Ticked(this, kDirectSound);
  SetProgramFlags2(kDirectSoundBit, direct);
  // The output follows at once (neither switches while playing).
  if (direct)
    EnableDirectSoundOutput();
  else
    EnableWaveOutOutput();
  if (CWnd* list = FindControl(kDevices)) {
    const int selected = static_cast<int>(::SendMessage(list->m_hWnd, CB_GETCURSEL, 0, 0));
    if (direct) {
      // With no selection, or when the device can no longer be described, a default-constructed
      // GUID is stored. The wave branch differs: without a selection it keeps the old PlayDevice.
      SettingsGuid guid;
      if (selected >= 0) {
        const auto index = static_cast<int32_t>(::SendMessage(list->m_hWnd, CB_GETITEMDATA, selected, 0));
        char name[256] = {};
        if (!settings::DirectSoundDevice(index, &guid, name, sizeof name)) guid = SettingsGuid();
      }
      m_settings->DSDriverGuid = guid;
    } else if (selected >= 0) {
      m_settings->PlayDevice = selected;
    }
  }
  int32_t buffer = direct ? m_settings->StudioBufferDirectSound : InitialSettings.studioBuffer;
  if (DDX_Int(pDX, kBuffer, buffer)) {
    // A number outside the range is corrected and not refused: 10 is stored as 20.
    buffer = ClampBuffer(buffer);
    if (direct) {
      m_settings->StudioBufferDirectSound = buffer;
    } else {
      // The wave buffer size lives in two places, and both must be written together.
      // FillAudioDevices reads it back from InitialSettings.
      InitialSettings.studioBuffer = buffer;
      m_settings->PlayBufferSize = buffer;
    }
  }
}

void CNewSystemPropertyDialog::ExchangeVideo(CDataExchange* pDX) {
  uint32_t& flags = InitialSettings.flags;
  const bool save = pDX->m_bSaveAndValidate;
  DDX_CheckBits(pDX, kAutoScroll, flags, 0x1, 0x1, 0);
  // Bit 0x1 turns auto-scrolling on and bit 0x2 makes it fast. So 0x3 shows Fast, 0x1 shows Slow,
  // and with bit 0x1 clear neither is ticked.
  bool fast = (flags & 0x3) == 0x3, slow = (flags & 0x3) == 0x1;
  DDX_Bool(pDX, kFast, fast);
  DDX_Bool(pDX, kSlow, slow);
  if (save) {
    // Only the speed bit is replaced, since the exchange above has already dealt with bit 0x1.
    // Choosing Fast with flags at 0x1 gives 0x3.
    flags = (flags & ~0x2u) | (fast ? 0x2u : 0u);
  } else {
    // The speed has no meaning while auto-scrolling is off. OnAutoScrollClicked depends on this
    // starting state.
    Enable(this, kFast, flags & 1);
    Enable(this, kSlow, flags & 1);
  }

  bool cache = InitialSettings.dynamicFrameCacheSize != 0;
  if (!save) m_cacheAtLoad = InitialSettings.dynamicFrameCacheSize;
  if (DDX_Bool(pDX, kOutCache, cache) && save) {
    // The box knows only off and on, stored as 0 and 2. A stored 1 shows as ticked and is saved as
    // 2, which differs from m_cacheAtLoad, so the preset is applied.
    const int32_t size = cache ? 2 : 0;
    InitialSettings.dynamicFrameCacheSize = size;
    if (size != m_cacheAtLoad) {
      m_settings->UseDynamicFrameCache = size == 2 ? 1 : 0;
      SetPlaybackCachePreset(&GetFrameCacheSettings(), size);
      // Remembering the applied size keeps a further save in the same dialog from applying the
      // preset again.
      m_cacheAtLoad = size;
    }
  }
  bool preview = InitialSettings.previewTransitions != 0;
  if (DDX_Bool(pDX, kTransitionPreview, preview) && save) InitialSettings.previewTransitions = preview ? 1 : 0;

  // Read and written in the program INI at once: the renderer takes it only
  // at the next start.
  if (!save) {
    const int stored = ReadProgramIniInt("Special", "UseSoftwareRendering", 0);
    // The button's present state counts only if the INI holds something other than 0, 1 or 2. A
    // stored 0 means hardware rendering, 1 and 2 mean software; saving writes only 0 or 2.
    bool hardware = Ticked(this, kHardware);
    if (stored == 0) hardware = true;
    if (stored == 1 || stored == 2) hardware = false;
    DDX_Bool(pDX, kHardware, hardware);
    m_hardwareAtLoad = hardware;
  } else if (FindControl(kHardware)) {
    const bool hardware = Ticked(this, kHardware);
    WriteProgramIniInt("Special", "UseSoftwareRendering", hardware ? 0 : 2);
    // The restart message appears only on a real change, and the new value becomes the basis for
    // the next comparison so that it isn't repeated.
    if (hardware != m_hardwareAtLoad) {
      ShowMessageById(5480, MB_OK | MB_ICONINFORMATION);
      ++m_restartMessages;
      m_hardwareAtLoad = hardware;
    }
  }
}

// The modes that may drive the VCR output, each with its kind as item data;
// the configured one is chosen and its settings loaded.
void CNewSystemPropertyDialog::ExchangeVcrMode(CDataExchange* pDX) {
  CWnd* modes = FindControl(kVcrMode);
  if (!modes) return;
  const HWND list = modes->m_hWnd;
  if (!pDX->m_bSaveAndValidate) {
    ::SendMessage(list, CB_RESETCONTENT, 0, 0);
    std::vector<VideoModeKindInfo> kinds;
    ListCaptureVideoModeKinds(&kinds);
    for (const VideoModeKindInfo& kind : kinds) {
      // The kind's settings name stands in when the resource text can't be loaded.
      const std::string name = GetResStringOrDefault(kind.nameId, kind.settingsName);
      const LRESULT item = ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(item), kind.kind);
      if (kind.kind == m_settings->VideoOptimizationModeCapture)
        ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
    // The order matters: FillDeinterlaceModes reads the capabilities and filters of the mode
    // loaded here, and EnableFieldOrder then looks at the filter selected by it.
    m_vcrMode.Set(m_settings->VideoOptimizationModeCapture, VIDEOMODE_USAGE_CAPTURE, false);
    FillDeinterlaceModes();
    // Any stored value other than kFieldOrderBottomFirst is shown as top field first.
    const bool bottom = m_vcrMode.GetDeinterlaceFlags() == kFieldOrderBottomFirst;
    bool top = !bottom;
    bool bottomTicked = bottom;
    DDX_Bool(pDX, kBottomFieldFirst, bottomTicked);
    DDX_Bool(pDX, kTopFieldFirst, top);
    EnableFieldOrder();
    return;
  }
  // The save pass changes only m_vcrMode; ShowProgramSettings stores it after OK. The mode itself
  // needs no reading here, as OnVcrModeChanged has already set it. GUID_NULL means no filter.
  GUID chosen = GUID_NULL;
  if (CWnd* filters = FindControl(kDeinterlace)) {
    const LRESULT item = ::SendMessage(filters->m_hWnd, CB_GETCURSEL, 0, 0);
    const auto start =
        item >= 0 ? static_cast<DWORD>(::SendMessage(filters->m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(item), 0))
                  : 0;
    // Item data 0 belongs to the entry for no de-interlacing. For another value the full GUID must
    // be looked up again, because the list holds just its first 32 bits; the first filter with the
    // same Data1 is taken.
    if (start != 0) {
      DeinterlaceModeNames names;
      m_vcrMode.ListDeinterlaceModes(&names);
      for (const auto& [guid, name] : names)
        if (guid.Data1 == start) {
          chosen = guid;
          break;
        }
    }
  }
  m_vcrMode.SetDeinterlaceMode(chosen);
  if (FindControl(kBottomFieldFirst))
    m_vcrMode.SetDeinterlaceFlags(Ticked(this, kBottomFieldFirst) ? kFieldOrderBottomFirst : kFieldOrderTopFirst);
}

// "No de-interlacing" and, for a mode that can, its filters with the first 32
// bits of their identifiers as item data; the stored filter is chosen.
void CNewSystemPropertyDialog::FillDeinterlaceModes() {
  CWnd* filters = FindControl(kDeinterlace);
  if (!filters) return;
  const HWND list = filters->m_hWnd;
  ::SendMessage(list, CB_RESETCONTENT, 0, 0);
  // Added to an emptied list, so it gets index 0, and it has to stay first: EnableFieldOrder
  // treats each higher index as a filter.
  const std::string none = GetResStringOrDefault(kNoDeinterlacing, "No de-interlacing");
  ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
  ::SendMessage(list, CB_SETITEMDATA, 0, 0);
  ::SendMessage(list, CB_SETCURSEL, 0, 0);
  const bool deinterlaces = (m_vcrMode.GetCaps() & VMCAPS_DEINTERLACE) != 0;
  if (deinterlaces) {
    DeinterlaceModeNames names;
    m_vcrMode.ListDeinterlaceModes(&names);
    const GUID stored = m_vcrMode.GetDeinterlaceMode();
    for (const auto& [guid, name] : names) {
      const LRESULT item = ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      ::SendMessage(list, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(guid.Data1));
      // If the stored filter isn't among those listed, the first entry stays selected and the next
      // save stores GUID_NULL.
      if (IsEqualGUID(guid, stored)) ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    }
  }
  filters->EnableWindow(deinterlaces);
}

void CNewSystemPropertyDialog::EnableFieldOrder() {
  CWnd* filters = FindControl(kDeinterlace);
  // Index 0 is no de-interlacing and a negative result is no selection; in both cases a field
  // order has no use.
  const bool filtered = filters && ::SendMessage(filters->m_hWnd, CB_GETCURSEL, 0, 0) > 0;
  Enable(this, kBottomFieldFirst, filtered);
  Enable(this, kTopFieldFirst, filtered);
}

void CNewSystemPropertyDialog::OnVcrModeChanged() {
  CWnd* modes = FindControl(kVcrMode);
  if (!modes) return;
  const LRESULT item = ::SendMessage(modes->m_hWnd, CB_GETCURSEL, 0, 0);
  if (item < 0) return;
  const auto kind = static_cast<LONG>(::SendMessage(modes->m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
  // Loads the settings of the new kind in place of the old. A filter picked for the previous mode
  // is dropped, because it is read from the list only on saving.
  m_vcrMode.Set(kind, VIDEOMODE_USAGE_CAPTURE, false);
  FillDeinterlaceModes();
  EnableFieldOrder();
}

void CNewSystemPropertyDialog::OnDeinterlaceChanged() { EnableFieldOrder(); }

void CNewSystemPropertyDialog::ExchangeFolders(CDataExchange* pDX) {
  struct Field {
    int id;
    // Points straight into the settings. The buffer must hold MAX_PATH characters, since the new
    // path is written with that limit.
    char* setting;
    int folderKind;  // the program folder the rest of the program asks for
    bool mustBeFixed;
  };
  const Field fields[] = {
      {2346, InitialSettings.vipDirectory, kFolderMovie, false},
      {2379, InitialSettings.hdDirectory, kFolderSampleData, true},
      {2383, m_settings->CaptureDirectory, kFolderCapture, true},
      {2422, m_settings->TempDirectory, kFolderTemp, true},
      {2431, InitialSettings.exportDirectory, kFolderExport, true},
      {4859, m_settings->MyTVPath, kFolderMyTV, true},
  };
  for (const Field& field : fields) {
    char copy[MAX_PATH];
    // The exchange works on a copy, so the setting keeps its old text until the new path has been
    // accepted.
    std::snprintf(copy, sizeof copy, "%s", field.setting);
    // An empty TV setting shows the folder the recorder really records into.
    const bool tvShownInstead = field.id == 4859 && !field.setting[0];
    // On saving, the field is exchanged against the folder shown at load and not against the empty
    // setting. Left untouched, it keeps the setting empty, and the recorder's own folder goes on
    // being used. A final slash is added if needed, so /video/tv is shown as /video/tv/.
    if (tvShownInstead) {
      if (!pDX->m_bSaveAndValidate) {
        m_tvFolderShown = RecorderRecordingFolder();
        if (!m_tvFolderShown.empty() && m_tvFolderShown.back() != '/') m_tvFolderShown += '/';
      }
      std::snprintf(copy, sizeof copy, "%s", m_tvFolderShown.c_str());
    }
    bool changed = false;
    if (!DDX_Path(pDX, field.id, copy, sizeof copy, true, &changed)) {
      // A failed field ends the whole exchange, while folders handled before it are already
      // stored. A false result without a failure only skips this one field.
      if (pDX->m_bFailed) return;
      continue;
    }
    if (!pDX->m_bSaveAndValidate || !changed) continue;
    // A folder that isn't on a fixed drive is passed over without a message and the old setting
    // remains. Only the projects folder is exempt.
    if (field.mustBeFixed && !IsFixedDrivePath(copy)) continue;
    std::snprintf(field.setting, MAX_PATH, "%s", copy);
    // The projects, recordings and TV recordings folders are the explorer's
    // standard folders 2, 1 and 13 as well.
    switch (field.folderKind) {
      case kFolderMovie: SetMovieFolder(copy); break;
      case kFolderCapture: SetCaptureFolder(copy); break;
      case kFolderMyTV: SetMyTVFolder(copy); break;
      default: SetProgramFolder(field.folderKind, nullptr, copy); break;
    }
    if (field.id == 2346 && SampleBase) {
      // Movies shown in a view of their own and never saved move with it.
      for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
        auto* movie = reinterpret_cast<ProjektInfo*>(node);
        if (IsProjektOpenInView(movie) && !movie->pi_FileName[0])
          std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", copy);
      }
    }
  }
  if (!pDX->m_bSaveAndValidate) {
    if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kFolderIcon)))
      for (int id : kBrowseButtons) DDX_FolderIcon(pDX, id, icon);
  }
  if (pDX->m_bSaveAndValidate) {
    // These two folders follow the sample data folder on each completed save, even if it wasn't
    // changed. A failed field returns earlier and leaves them as they were.
    std::snprintf(InitialSettings.importDirectory1, sizeof InitialSettings.importDirectory1, "%s",
                  InitialSettings.hdDirectory);
    std::snprintf(m_settings->AltHDDirectory, sizeof m_settings->AltHDDirectory, "%s", InitialSettings.hdDirectory);
  }
}

void CNewSystemPropertyDialog::ExchangeOptions(CDataExchange* pDX) {
  const bool save = pDX->m_bSaveAndValidate;
  uint32_t& flags3 = InitialSettings.flags3;
  if (!save) {
    m_flags3AtLoad = static_cast<int32_t>(flags3);
    // PAL wins if both bits are set, so 0x3000 shows only PAL as ticked.
    bool pal = (flags3 & 0x2000) != 0, ntsc = (flags3 & 0x1000) && !pal;
    DDX_Bool(pDX, kNtsc, ntsc);
    DDX_Bool(pDX, kPal, pal);
  } else if (FindControl(kPal)) {
    const uint32_t before = flags3;
    flags3 &= ~0x3000u;
    if (Ticked(this, kPal)) flags3 |= 0x2000;
    if (Ticked(this, kNtsc)) flags3 |= 0x1000;
    // Compares the bits and not the clicks: a stored 0x3000 shown as PAL is saved as 0x2000 and
    // counts as a change. An empty key is skipped below, since deleting from HKEY_CURRENT_USER
    // itself would reach far beyond the capture settings.
    if (flags3 != before) {
      // The capture devices' settings were made for the other standard.
      if (const std::string key = CaptureRegistryKey(); !key.empty()) RegDeleteTree(HKEY_CURRENT_USER, key.c_str());
      jx::disc::SendVideoDiscMode();
    }
  }

  for (int i = 0; i < 4; ++i) {
    bool ticked = m_settings->RealtimePrecision == kPrecisionValue[i];
    // Only the ticked button writes its value. A stored precision outside the four values leaves
    // all the buttons clear at load.
    if (DDX_Bool(pDX, kPrecision[i], ticked) && save && ticked) m_settings->RealtimePrecision = kPrecisionValue[i];
  }
  // Runs on each save in which the precision buttons exist, whether or not the value has changed.
  if (save && FindControl(kPrecision[0])) {
    // A new precision shows at once: the video objects are drawn again from
    // readers opened anew with it.
    MarkAllVideoObjectsChanged();
    ReopenAllMediaReaders(static_cast<DWORD>(m_settings->RealtimePrecision), kPrecisionReaders);
  }
  // Only loaded here. OnUpdateAlternativeAvi hands a changed tick to the importer while the dialog
  // is open, so the save pass has nothing left to write. Without readable flags the box is
  // disabled.
  if (!save) {
    DWORD first = 0, moduleFlags = 0;
    iFileImportController* import = JxGetImportController();
    if (import && SUCCEEDED(import->GetModuleFlags(&JX_MODULE_ID_AVI, &first, &moduleFlags))) {
      bool alternative = (moduleFlags & JX_MODULE_ALT_IMPORT) != 0;
      DDX_Bool(pDX, kAlternativeAvi, alternative);
    } else {
      Enable(this, kAlternativeAvi, false);
    }
  }
  // The last two arguments are the reverse of those in the next call: the ticked box stands for a
  // clear bit.
  DDX_CheckBits(pDX, kUndoFile, m_settings->Flags2, 0x100000, 0, 0x100000);
  DDX_CheckBits(pDX, kCdTracks, m_settings->Flags2, 0x10, 0x10, 0);
  // Goes through an unsigned copy, because the setting is signed and the exchange works on
  // unsigned bits. The mask 1 leaves the other bits alone, and the copy is written back only on
  // saving.
  uint32_t threaded = static_cast<uint32_t>(m_settings->ThreadedArrangerHandlingFlags);
  if (DDX_CheckBits(pDX, kBackgroundUpdate, threaded, 1, 1, 0) && save)
    m_settings->ThreadedArrangerHandlingFlags = static_cast<int32_t>(threaded);
  bool force = m_settings->Force1024Design != 0;
  if (DDX_Bool(pDX, kForce1024, force) && save) m_settings->Force1024Design = force ? 1 : 0;
  DDX_CheckBits(pDX, kPreciseExport, m_settings->ExportVEFlags, 0x8, 0x8, 0);
  uint32_t news = static_cast<uint32_t>(m_settings->NewsFeedSettings);
  if (DDX_CheckBits(pDX, kHideNews, news, 1, 1, 0) && save) m_settings->NewsFeedSettings = static_cast<int32_t>(news);
  DDX_FilePath(pDX, kAudioEditor, m_settings->MusicEditorPath, MAX_PATH, true, nullptr);
  DDX_FilePath(pDX, kPictureEditor, m_settings->PhotoEditorPath, MAX_PATH, true, nullptr);

  if (!save) {
    CStringArray names;
    if (CProgramProfile* profile = GetProgramProfile()) profile->ReadIniSection(kHiddenDialogs, names);
    // The button is of use only while the INI section lists at least one hidden dialog.
    Enable(this, kReactivate, names.GetSize() > 0);
  }
}

// The alternative AVI import takes effect while the dialog runs.
void CNewSystemPropertyDialog::OnUpdateAlternativeAvi(CCmdUI* ui) {
  CWnd* box = FindControl(kAlternativeAvi);
  iFileImportController* import = JxGetImportController();
  if (!ui || !box || !import) return;
  DWORD first = 0, moduleFlags = 0;
  if (FAILED(import->GetModuleFlags(&JX_MODULE_ID_AVI, &first, &moduleFlags))) return;
  // Only the alternative import bit is changed; the module's other flags are passed back as they
  // were read.
  const DWORD wanted = Ticked(this, kAlternativeAvi) ? (moduleFlags | JX_MODULE_ALT_IMPORT)
                                                     : (moduleFlags & ~JX_MODULE_ALT_IMPORT);
  // This handler is called again and again for updates, so the importer is addressed only when the
  // box and its flags differ.
  if (wanted == moduleFlags) return;
  DWORD id[4];
  std::memcpy(id, &JX_MODULE_ID_AVI, sizeof id);
  import->SetModuleFlagsById(id, wanted);
}

// The settings aren't changed yet, so this is only a preview of the other driver's devices and
// buffer until ExchangeAudio saves.
void CNewSystemPropertyDialog::OnDriverClicked() { FillAudioDevices(Ticked(this, kDirectSound)); }

void CNewSystemPropertyDialog::OnBufferDown() { StepNumberField(kBuffer, 0, -2, kBufferMin, kBufferMax); }

void CNewSystemPropertyDialog::OnBufferUp() { StepNumberField(kBuffer, 0, 2, kBufferMin, kBufferMax); }

void CNewSystemPropertyDialog::OnAutoScrollClicked() {
  // Flips the two buttons without looking at the box. That stays right only because ExchangeVideo
  // set them to match it and each click changes it.
  for (int id : {kFast, kSlow})
    if (CWnd* control = FindControl(id)) control->EnableWindow(!control->IsWindowEnabled());
}

void CNewSystemPropertyDialog::OnReactivateDialogs() {
  // Takes effect at once, so Cancel doesn't bring the entries back.
  if (CProgramProfile* profile = GetProgramProfile()) profile->DeleteIniSection(kHiddenDialogs);
  Enable(this, kReactivate, false);
}

// Background updates cannot draw every 3D transition: an open movie with one
// that cannot keeps the box clear.
void CNewSystemPropertyDialog::OnBackgroundUpdateClicked() {
  CWnd* box = FindControl(kBackgroundUpdate);
  // Clearing the box needs no check; only a fresh tick is tested against the open movies.
  if (!box || !Ticked(this, kBackgroundUpdate)) return;
  if (!vfx::Check3DTransitionsForBackgroundUpdate()) ::SendMessage(box->m_hWnd, BM_SETCHECK, BST_UNCHECKED, 0);
}

void CNewSystemPropertyDialog::OnForce1024Clicked() {
  Req::ShowHintOnce(GetResStringOrDefault(5845, ""), 2719, true, "FORCE_1024_DESIGN_HINT", this);
}

// Once the dialog is up, the standard just chosen is held against the one
// analog capture finds in the system.
void CNewSystemPropertyDialog::OnVideoStandardClicked() {
  if (!m_loaded) return;
  // Counts as NTSC only if that button alone is ticked. With both or neither the value is 0, in
  // line with the precedence of PAL at load.
  const BYTE ntsc = Ticked(this, kNtsc) && !Ticked(this, kPal) ? 1 : 0;
  CheckCaptureTvStandard(&ntsc);
}

void CNewSystemPropertyDialog::OnRunOnlineServices() { ConfigureOnlineServices(this); }

HRESULT ConfigureOnlineServices(CWnd* parent) {
  CKorvaZir services(kZirModeConfiguration);
  // E_FAIL is returned whether or not there is an error text to show.
  if (!services.IsAvailable()) {
    if (!services.ErrorText().empty()) ShowMessage(services.ErrorText().c_str());
    return E_FAIL;
  }
  services.SetBrowserSize(700, 800);
  return services.ShowServicesConfiguration(parent ? parent->GetSafeHwnd() : nullptr, 1);
}

std::string CaptureRegistryKey() {
  std::string key;
  CDirectShowController::GetCaptureRegistryKey(&key);
  return key;
}

PropertyDialogDescription MakeProgramSettingsDescription(uint32_t selector) {
  PropertyDialogDescription description;
  description.templateId = CNewSystemPropertyDialog::IDD;
  description.tabControlId = 1169;
  description.pageCount = 3;
  const uint32_t pages[3][2] = {{CNewSystemPropertyDialog::kPlayPage, 2401},
                                {CNewSystemPropertyDialog::kDirectoryPage, 2402},
                                {CNewSystemPropertyDialog::kOptionsPage, 2403}};
  for (int i = 0; i < 3; ++i)
    description.pages[i] = {pages[i][0], pages[i][1], RUNTIME_CLASS(CKorvaPropertyPage)};
  // The upper 16 bits select the page and an unknown value opens the play page. The lower 16 bits
  // matter only for kSettingsPageByKey, where they are the key itself.
  switch (selector >> 16) {
    case kSettingsPageDirectory:
      description.initialPageKey = CNewSystemPropertyDialog::kDirectoryPage;
      break;
    case kSettingsPageOptions:
      description.initialPageKey = CNewSystemPropertyDialog::kOptionsPage;
      break;
    case kSettingsPageByKey:
      description.initialPageKey = selector & 0xFFFF;
      break;
    default:
      description.initialPageKey = CNewSystemPropertyDialog::kPlayPage;
      break;
  }
  return description;
}

bool ShowProgramSettings(ProjektInfo* movie, uint32_t selector) {
  const PropertyDialogDescription description = MakeProgramSettingsDescription(selector);
  if (!movie) movie = shell::GetActiveProjekt();
  // Has to come before the dialog, because ExchangeAudio refuses to save while this movie plays.
  // If no movie was given, the active one is used, and there may be none.
  if (movie && playback::IsPlaying(movie)) playback::StopPlaybackAndSetCursor(movie, true);
  CNewSystemPropertyDialog dialog(description, &ProgramSettings, movie, AfxGetMainWnd());
  const bool confirmed = dialog.DoModal() == IDOK;
  if (confirmed && dialog.m_vcrMode.IsLoaded()) {
    // The stored mode is loaded afresh for comparison, as the dialog's copy already holds the
    // edits. This must happen before VideoOptimizationModeCapture is overwritten below. After
    // Cancel the edited copy is simply dropped.
    CJxVideoModeSettings active;
    active.Set(ProgramSettings.VideoOptimizationModeCapture, VIDEOMODE_USAGE_CAPTURE, false);
    if (!dialog.m_vcrMode.Equals(active)) {
      dialog.m_vcrMode.Save();
      ProgramSettings.VideoOptimizationModeCapture = dialog.m_vcrMode.GetKind();
    }
  }
  return confirmed;
}

bool AskConfigureExternalProgram(bool ask, int textId, int controlId) {
  // Any answer but the first choice ends here with false. With ask set to false the settings open
  // without a question.
  if (ask && Req::AskTwoChoices(GetResStringOrDefault(textId, ""), 2414, 2415) != 1) return false;
  // For control 2409 the selector is 0xFF000969, which splits into the page part 0xFF00 and the
  // low part 0x0969. True means that the dialog was confirmed, not that a program was entered.
  return ShowProgramSettings(nullptr, 0xFF000000u | static_cast<uint32_t>(controlId & 0xFFFFFF));
}

// 2409 is kAudioEditor, the field that ExchangeOptions keeps in MusicEditorPath.
bool ConfigureExternalWaveEditor(bool ask) { return AskConfigureExternalProgram(ask, 2413, 2409); }

// 2411 is kPictureEditor, the field kept in PhotoEditorPath.
bool ConfigureExternalPaintProgram(bool ask) { return AskConfigureExternalProgram(ask, 2416, 2411); }
