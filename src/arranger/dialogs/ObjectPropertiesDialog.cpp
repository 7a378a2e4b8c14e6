/*
 * Shows and edits the properties of one arranger object on tab pages: a general page and, for
 * media with its own reader, an interlace page. ShowObjectPropertiesDialog opens CObjectEd on the
 * current object; the pages load their fields when they are created and write them back when OK
 * runs UpdateData on them. Label texts come from templates in the dialog's controls, with variants
 * chosen by media kind. Some data belongs to the object and some to the media project behind it,
 * so a change can reach other objects using the same media.
 */
#include "arranger/dialogs/ObjectPropertiesDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "arranger/draw/CompleteView.h"
#include "gui/controls/button/ChooseColorDialog.h"
#include "model/edit/BlockOperations.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/TrackObjectLists.h"
#include "project/avd/ProjektDescription.h"
#include "core/files/Paths.h"
#include "formats/import/ImportController.h"
#include "formats/video/VideoStream.h"
#include "platform/com/Guid.h"
#include "core/memory/MinList.h"
#include "gui/legacy/requester/Requesters.h"
#include "records/Ranges.h"

#include <vector>
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "platform/mfc/DataExchange.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace object_ed_impl {

constexpr int32_t kTextGeneral = 3601;  // "General information"
// These controls carry their variant templates as their initial text, which LoadFields collects
// before it overwrites them.
constexpr int kVariantControls[] = {534, 535, 540, 542, 546, 545, 537};

uint32_t KindOf(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

std::string Format(const std::string& format, ...) {
  char text[300];
  va_list args;
  va_start(args, format);
  // The result is cut at 299 characters; the buffer is terminated in any case.
  std::vsnprintf(text, sizeof(text), format.c_str(), args);
  va_end(args);
  return text;
}

// A span in whole seconds written with strftime-like fields (%H %M %S).
std::string FormatSpan(const std::string& pattern, int64_t seconds) {
  // 3725 seconds become hour 1, minute 2 and second 5. A doubled percent sign in the pattern comes
  // out single, which lets callers leave a number field for a second pass through Format.
  std::tm span{};
  span.tm_hour = static_cast<int>(seconds / 3600);
  span.tm_min = static_cast<int>(seconds / 60 % 60);
  span.tm_sec = static_cast<int>(seconds % 60);
  char text[200] = {};
  std::strftime(text, sizeof(text), pattern.c_str(), &span);
  return text;
}

std::string SourcePath(const PlayListEntry* object) {
  const ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  // Without a media project, or for these kinds, the path is the file name stored in the object;
  // otherwise it is built from the media's folder and file name.
  if (!media || (KindOf(object) & 0x14000)) return object ? object->ple_SourceFileName : "";
  char path[MAX_PATH] = {};
  BuildPath(path, media->pi_DirName, media->pi_FileName);
  return path;
}

// The comment text in the stream settings record of the object's media, or
// null when the media has no record.
char* StreamSettingsComment(const PlayListEntry* object) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media || !media->pi_ExifData) return nullptr;
  // The pointer leads into the media's own record, so writing through it changes the media.
  // Readers bound the length, since a terminating zero is not taken for granted.
  return static_cast<char*>(media->pi_ExifData) + kStreamSettingsCommentOffset;
}

}  // namespace object_ed_impl

using namespace object_ed_impl;

// Accepts a plain number or two numbers with a colon or slash: "16:9" gives about 1.78 and "2.21"
// gives 2.21. Empty or unreadable text, "4:" and "4:0" give 0, which SaveFields rejects by its
// range check.
double ParseRatioText(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  const double first = std::strtod(text, &end);
  if (end == text) return 0;
  if (*end == ':' || *end == '/') {
    char* after = nullptr;
    const double second = std::strtod(end + 1, &after);
    return after != end + 1 && second > 0 ? first / second : 0;
  }
  return first;
}

// ---------------------------------------------------------------- page 1

char CObjectEdPage1::MediaKindKey() const {
  // The picture test comes first, so a picture that also has bits of the later masks is still 'b'.
  // The key selects both the label variants and the fields that can be edited.
  const uint32_t kind = KindOf(m_pObject);
  if (kind & SF_PICTURE) return 'b';
  if (kind & 0x2B) return 's';
  if (kind & 0x16010) return 'v';
  return '-';
}

// A template is a row of entries in angle brackets, each with one key character followed by its
// text. From "<1%ld B><2%.1f KB>" the key '2' picks "%.1f KB". A key without an entry falls back
// to 'a' and then to '-'; those two keys themselves have no fallback.
std::string CObjectEdPage1::GetLabelVariant(char key, int controlId) const {
  auto it = m_Templates.find(controlId);
  if (it == m_Templates.end()) return "";
  auto find = [&](char wanted, std::string* out) {
    const std::string& text = it->second;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
      const size_t close = text.find('>', at);
      // An unclosed or empty entry ends the search, so entries after it are not found.
      if (close == std::string::npos || close == at + 1) break;
      if (text[at + 1] == wanted) {
        *out = text.substr(at + 2, close - at - 2);
        return true;
      }
    }
    return false;
  };
  std::string found;
  if (find(key, &found)) return found;
  if (key == 'a' || key == '-') return "";
  if (find('a', &found)) return found;
  if (find('-', &found)) return found;
  return "";
}

BOOL CObjectEdPage1::OnInitDialog() {
  CDialog::OnInitDialog();
  const char key = MediaKindKey();
  if (key != 'b' && key != 'v' && m_pObject && m_pObject->ple_SourceSample) {
    for (int id : {3954, 3955})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  } else if (CWnd* ratio = GetDlgItem(3955)) {
    // The item is the dialog's own combo box window, not a class-library combo box object.
    for (const char* text : {"4:3", "16:9", "5:4", "2.21"})
      ratio->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The stored ratio is matched to a listed text within 0.01, since it is a rounded quotient. An
    // unknown ratio of 0 shows "4:3", and one such as 1.85 is written as a number.
    const double aspect = m_pObject && m_pObject->ple_SourceProjekt ? m_pObject->ple_SourceProjekt->pi_AspectRatio : 0;
    char text[32] = "4:3";
    if (std::fabs(aspect - 16.0 / 9.0) < 0.01) std::snprintf(text, sizeof(text), "16:9");
    else if (std::fabs(aspect - 5.0 / 4.0) < 0.01) std::snprintf(text, sizeof(text), "5:4");
    else if (aspect > 0 && std::fabs(aspect - 4.0 / 3.0) >= 0.01) std::snprintf(text, sizeof(text), "%.2f", aspect);
    ratio->SetWindowText(text);
  }
  if (!(KindOf(m_pObject) & 0x23)) {
    for (int id : {548, 3956, 549})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  }
  if (KindOf(m_pObject) & 8) {
    if (CWnd* foreground = GetDlgItem(283)) foreground->EnableWindow(FALSE);
    for (int id : {536, 534, 537, 535})
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  }
  // Goes through DoDataExchange to LoadFields, which fills the page.
  UpdateData(FALSE);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CObjectEdPage1, CDialog)
ON_BN_CLICKED(284, OnBackgroundColor)
ON_BN_CLICKED(283, OnForegroundColor)
END_MESSAGE_MAP()

void CObjectEdPage1::OnBackgroundColor() { ChooseObjectsColor(BLOCK_COLOR); }
void CObjectEdPage1::OnForegroundColor() { ChooseObjectsColor(BLOCK_FRAME_COLOR); }

void CObjectEdPage1::ChooseObjectsColor(int32_t operation) {
  ProjektInfo* projekt = m_pObject ? GetProjektOfObject(m_pObject) : nullptr;
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  // The object's colour is just the starting value of the colour dialog; it is not written here,
  // the block operation applies the choice.
  COLORREF colour = operation == BLOCK_COLOR ? m_pObject->ple_Color : m_pObject->ple_FrameColor;
  if (!ChooseColorDialog(this, &colour, 0)) return;
  // Redraws the movie, counts the change and makes the undo step.
  ApplyBlockOperationToAllTracks(projekt, static_cast<int32_t>(colour), operation);
}

void CObjectEdPage1::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate) {
    // When a validation routine has already failed the exchange, it is not failed a second time.
    if (!SaveFields(pDX) && !pDX->m_bFailed) pDX->Fail();
  } else {
    LoadFields();
  }
}

namespace {
// The name of the import module that reads the file, empty when none does.
std::string ImportModuleName(const std::string& path) {
  // The controller names the module for a file by its GUID alone, so the modules are walked until
  // one reports the same GUID. An empty path skips the search.
  iFileImportController* controller = path.empty() ? nullptr : JxGetImportController();
  GUID id{};
  if (!controller || controller->FindModuleForFile(path.c_str(), &id, 0) <= JX_FIND_NONE) return "";
  LONG count = 0;
  controller->GetModuleCount(&count);
  std::string name;
  for (LONG i = 0; i < count && name.empty(); ++i) {
    IJXVideoImportPlugIn* module = nullptr;
    if (FAILED(controller->GetModuleByIndex(i, &module, 0)) || !module) continue;
    JXPlugInInfo info{};
    if (SUCCEEDED(module->GetPlugInInfo(&info)) && IsEqualGUID(info.clsid, id))
      name.assign(info.szName, strnlen(info.szName, sizeof info.szName));
    // Each module obtained from the controller is released again, whether its GUID matched or not.
    module->Release();
  }
  return name;
}
}  // namespace

void CObjectEdPage1::LoadFields() {
  // Must happen before the first label is set and just once: after that the controls hold finished
  // text, and the variants could not be read from them again.
  if (m_bFirstExchange) {
    for (int id : kVariantControls) {
      char text[300] = {};
      GetDlgItemText(id, text, sizeof(text));
      m_Templates[id] = text;
    }
    m_bFirstExchange = false;
  }
  if (!m_pObject) return;
  const char key = MediaKindKey();
  SetDlgItemText(537, GetLabelVariant(key, 537).c_str());
  SetDlgItemText(532, m_pObject->ple_Name);
  std::string path = SourcePath(m_pObject);
  SetDlgItemText(334, path.c_str());

  struct stat info {};
  const bool exists = !path.empty() && ::stat(path.c_str(), &info) == 0;
  // Without a usable file, size and date show their '-' variants.
  if (key == '-' || !exists) {
    SetDlgItemText(545, GetLabelVariant('-', 545).c_str());
    SetDlgItemText(546, GetLabelVariant('-', 546).c_str());
  } else {
    const long long size = static_cast<long long>(info.st_size);
    std::string text;
    // The conversion in each variant has to fit the argument: an integer for '1', a floating value
    // for '2' and '3'. A file of 1536 bytes takes '2' with 1.5.
    if (size < 1024) text = Format(GetLabelVariant('1', 545), static_cast<long>(size));
    else if (size < 1048576) text = Format(GetLabelVariant('2', 545), size / 1024.0);
    else text = Format(GetLabelVariant('3', 545), size / 1048576.0);
    SetDlgItemText(545, text.c_str());
    std::tm local{};
    localtime_r(&info.st_mtime, &local);
    char date[100] = {};
    std::strftime(date, sizeof(date), GetLabelVariant('a', 546).c_str(), &local);
    // An empty date text, as an empty pattern gives, is replaced by the '-' variant.
    SetDlgItemText(546, date[0] ? date : GetLabelVariant('-', 546).c_str());
  }

  const ProjektInfo* media = m_pObject->ple_SourceProjekt;
  const double rate = media && media->pi_Periods > 0 ? media->pi_Periods : 48000.0;
  // Formats in two passes: FormatSpan fills hours, minutes and seconds, then Format fills in the
  // remaining frames or milliseconds. The template must therefore write that last field with a
  // doubled percent sign.
  auto playTime = [&](int id, double samples, double sourceRate) {
    if (key == '-') return GetLabelVariant('-', id);
    const double frameRate = media ? media->pi_FrameRate : 0;
    if (key == 'v' && frameRate > 0) {
      // Part of a frame counts as a whole one. At 25 frames and a rate of 48000, 100000 samples
      // are 52.08 and so 53 frames: 2 seconds and 3 frames.
      const int64_t frames = static_cast<int64_t>(std::ceil(samples * frameRate / sourceRate));
      const int64_t seconds = static_cast<int64_t>(frames / frameRate);
      const std::string pattern = FormatSpan(GetLabelVariant('v', id), seconds);
      return Format(pattern, static_cast<long>(frames - static_cast<int64_t>(seconds * frameRate)));
    }
    // Other kinds show milliseconds: 100000 samples at 48000 are 2083 ms, shown as 2 seconds and
    // 83.
    const int64_t ms = static_cast<int64_t>(samples * 1000.0 / sourceRate);
    const std::string pattern = FormatSpan(GetLabelVariant(key, id), ms / 1000);
    return Format(pattern, static_cast<long>(ms % 1000));
  };
  SetDlgItemText(542, playTime(542, m_pObject->ple_EndZeit - m_pObject->ple_StartZeit, rate).c_str());
  const SampleInfo* source = m_pObject->ple_SourceSample;
  const double sourceRate = source && source->si_SampleRate > 0 ? source->si_SampleRate : rate;
  const double channels = source && source->si_Channels > 0 ? source->si_Channels : 1;
  // si_Length counts the samples of all channels together, so it is divided: 96000 in two channels
  // last as long as 48000 in one.
  SetDlgItemText(540, playTime(540, source ? source->si_Length / channels : 0, sourceRate).c_str());
  // The '-' texts stand unless a branch below has real values, so media without a resolution still
  // get a label.
  std::string resolution = GetLabelVariant('-', 534);
  std::string rateText = GetLabelVariant('-', 535);
  if (key == 's' && source) {
    // Mono uses the variant 's' with the bit depth alone, more channels use 'S', which takes the
    // channel count as a second argument.
    resolution = source->si_Channels <= 1 ? Format(GetLabelVariant('s', 534), static_cast<long>(source->si_Bits))
                                          : Format(GetLabelVariant('S', 534), static_cast<long>(source->si_Bits),
                                                   static_cast<long>(source->si_Channels));
    rateText = Format(GetLabelVariant('s', 535), static_cast<long>(sourceRate));
  } else if ((key == 'b' || key == 'v') && media && media->pi_Res[0] > 0 && media->pi_Res[1] > 0) {
    resolution = Format(GetLabelVariant(key, 534), static_cast<long>(media->pi_Res[0]), static_cast<long>(media->pi_Res[1]));
    rateText = key == 'v' ? Format(GetLabelVariant('v', 535), media->pi_FrameRate) : GetLabelVariant('b', 535);
  }
  m_sLoadedRate.clear();
  if (key == 's') {
    // The rate the object plays at: its movie's, resampled by the object.
    ProjektInfo* projekt = GetProjektOfObject(m_pObject);
    if (projekt && projekt->pi_Periods > 0) {
      // With a project rate of 48000 and a factor of 0.5 the field shows 24000. The text is kept
      // so that SaveFields can tell an edited rate from an untouched one and not apply a rounded
      // value.
      const double factor = GetPlayListEntryTempoFactor(m_pObject, kObjectRateResampleFlags, projekt);
      m_sLoadedRate = Format("%d", static_cast<int>(std::lround(projekt->pi_Periods * factor)));
      SetDlgItemText(3956, m_sLoadedRate.c_str());
    }
  }
  // The comment of a video file lives in its stream settings record; media
  // without one have nowhere to keep a comment, so the field stays closed.
  const char* comment = StreamSettingsComment(m_pObject);
  m_sLoadedComment = comment ? std::string(comment, strnlen(comment, kStreamSettingsCommentSize)) : "";
  SetDlgItemText(533, m_sLoadedComment.c_str());
  if (CWnd* field = GetDlgItem(533)) field->EnableWindow(comment && (key == 's' || key == 'v') ? TRUE : FALSE);
  SetDlgItemText(534, resolution.c_str());
  SetDlgItemText(535, rateText.c_str());
  const std::string module = ImportModuleName(path);
  if (!module.empty()) SetDlgItemText(543, module.c_str());
}

// Writes back just what differs from the loaded state, so OK on an untouched page makes no undo
// step. The rate is validated before anything is stored; a failure there leaves object and media
// unchanged.
bool CObjectEdPage1::SaveFields(CDataExchange* pDX) {
  if (!m_pObject) return true;
  const char key = MediaKindKey();
  CString rateText;
  if (key == 's') {
    DDX_Text(pDX, 3956, rateText);
    DDV_MaxChars(pDX, rateText, 5);
    if (pDX->m_bFailed) return false;
  }
  bool changed = false;
  char name[260] = {};
  GetDlgItemText(532, name, sizeof(name));
  if (std::strcmp(name, m_pObject->ple_Name) != 0) {
    // Clearing the field first leaves no rest of a longer old name behind; at most 29 characters
    // are taken over.
    std::memset(m_pObject->ple_Name, 0, sizeof(m_pObject->ple_Name));
    std::strncpy(m_pObject->ple_Name, name, 29);
    m_pObject->ple_Flags |= PLE_CHANGED;
    changed = true;
  }
  ProjektInfo* media = m_pObject->ple_SourceProjekt;
  if (media && (key == 'b' || key == 'v')) {
    char text[64] = {};
    GetDlgItemText(3955, text, sizeof(text));
    const double ratio = ParseRatioText(text);
    // The range also drops the 0 that ParseRatioText gives for unreadable text. The tolerance
    // hides the rounding of the display: 1.85 read back from the field is no change.
    if (ratio >= 0.1 && ratio <= 10 && std::fabs(ratio - media->pi_AspectRatio) > 0.01) {
      media->pi_AspectRatio = ratio;
      IncProjektChangeCount(media);
      changed = true;
    }
  }
  if (char* comment = StreamSettingsComment(m_pObject); comment && media) {
    char text[kStreamSettingsCommentSize + 1] = {};
    GetDlgItemText(533, text, sizeof(text));
    if (m_sLoadedComment != text) {
      std::memset(comment, 0, kStreamSettingsCommentSize);
      // One byte less than the field is copied, so the zeros written before always leave a
      // terminator.
      std::memcpy(comment, text, std::min(std::strlen(text), kStreamSettingsCommentSize - 1));
      SaveVideoDescriptionFile(media);
      IncProjektChangeCount(media);
      m_sLoadedComment = text;
      changed = true;
    }
  }
  if (ProjektInfo* projekt = GetProjektOfObject(m_pObject); projekt && key == 's' && projekt->pi_Periods > 0) {
    const long rate = std::strtol(static_cast<const char*>(rateText), nullptr, 10);
    // An empty or non-numeric rate reads as 0 and is ignored.
    if (rate != 0 && m_sLoadedRate != static_cast<const char*>(rateText)) {
      // The factor is relative to the movie's rate: 24000 in a project of 48000 gives 0.5, the
      // reverse of the calculation in LoadFields.
      const double factor = static_cast<double>(rate) / projekt->pi_Periods;
      SetPlayListEntryTSPSResParams(m_pObject, static_cast<float>(factor), 0.0f, kObjectRateResampleFlags, nullptr);
      CorrectStartAndEndSample(projekt, m_pObject);
      m_pObject->ple_Flags |= PLE_CHANGED;
      m_sLoadedRate = static_cast<const char*>(rateText);
      changed = true;
    }
  }
  // All changes of the page share one redraw and one undo step, made after the last field was
  // written.
  if (changed) {
    if (ProjektInfo* projekt = GetProjektOfObject(m_pObject)) {
      RedrawVisibleTracks(projekt);
      CreateUndoProjekt(projekt);
    }
  }
  return true;
}

// ---------------------------------------------------------------- page 3

bool CObjectEdPage3::ChoicesEnabled() const {
  // The readers whose field order can be set are asked through their
  // information objects; the program's readers answer none of them.
  return false;
}

BOOL CObjectEdPage3::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(FALSE);
  return TRUE;
}

void CObjectEdPage3::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  if (!m_pObject) return;
  const bool enabled = ChoicesEnabled();
  if (!pDX->m_bSaveAndValidate) {
    const uint8_t flags = m_pObject->ple_DeinterlaceFlags;
    // With choices enabled, the top-first bit wins if both order bits are set; no bit means button
    // 0.
    m_nFieldOrder = !enabled ? 0 : (flags & kInterlaceTopFirst) ? 1 : (flags & kInterlaceBottomFirst) ? 2 : 0;
    m_nDeinterlace = enabled && (flags & kInterlaceAutomatic) ? 4 : 0;
    for (int id : {1257, 1258, 1260, 1261, 1262, 5923})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enabled ? TRUE : FALSE);
  }
  DDX_Radio(pDX, 1256, m_nFieldOrder);
  DDX_Radio(pDX, 1259, m_nDeinterlace);
  if (pDX->m_bSaveAndValidate) {
    // The reverse mapping: order 2 with de-interlacing 4 stores the bottom-first and automatic
    // bits together. The flags are replaced as a whole, not merged with the old ones.
    m_pObject->ple_DeinterlaceFlags = static_cast<uint8_t>((m_nDeinterlace == 4 ? kInterlaceAutomatic : 0) |
                                                           (m_nFieldOrder == 1 ? kInterlaceTopFirst
                                                            : m_nFieldOrder == 2 ? kInterlaceBottomFirst : 0));
  }
}

// The comparison is by media project, not by file name, and covers all tracks. When no other
// object shares the media, the user is not asked.
void CheckInterlaceFlagsForAllPLEsSamePI(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object || !object->ple_SourceProjekt) return;
  std::vector<PlayListEntry*> others;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* other : ObjectsOf(track))
      if (other != object && other->ple_SourceProjekt == object->ple_SourceProjekt) others.push_back(other);
  if (others.empty()) return;
  const char* slash = std::strrchr(object->ple_SourceFileName, '/');
  const std::string file = slash ? slash + 1 : object->ple_SourceFileName;
  const std::string question = "Other objects use \"" + file +
                               "\" as well.\nGive them the same interlace setting?";
  if (!Req::AskWithDontShowAgain("Same setting for all", "Cancel", question.c_str(), "CheckInterlaceFlagsForAllPLEsSamePI",
                            false))
    return;
  // Reached after the user agreed; the others take the finished value of the edited object and are
  // marked as changed.
  for (PlayListEntry* other : others) {
    other->ple_DeinterlaceFlags = object->ple_DeinterlaceFlags;
    other->ple_Flags |= PLE_CHANGED;
  }
}

// ---------------------------------------------------------------- the dialog

BEGIN_MESSAGE_MAP(CObjectEd, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CObjectEd::kTabId, OnTabChanged)
END_MESSAGE_MAP()

CObjectEd::CObjectEd(PlayListEntry* object, CWnd* parent)
    : CDialog(IDD, parent), m_Page1(object), m_Page3(object), m_pObject(object) {}

CObjectEd::~CObjectEd() = default;

BOOL CObjectEd::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pObject) return TRUE;
  m_Tabs.SubclassDlgItem(kTabId, this);
  char title[260] = "General information";
  LoadString(nullptr, kTextGeneral, title, sizeof(title));
  m_Tabs.InsertItem(0, title);
  // The page is a child of the tab control and has to exist before PlacePage, which measures its
  // window.
  m_Page1.Create(CObjectEdPage1::IDD, &m_Tabs);
  PlacePage(&m_Page1);
  // The interlace page only for media read by a reader of their own.
  if (m_pObject->ple_SourceProjekt && m_pObject->ple_SourceProjekt->pi_MediaReader) {
    char third[260] = "Interlace / de-Interlace";
    LoadString(nullptr, 3603, third, sizeof(third));
    m_Tabs.InsertItem(1, third);
    m_Page3.Create(CObjectEdPage3::IDD, &m_Tabs);
    PlacePage(&m_Page3);
    m_Page3.ShowWindow(SW_HIDE);
  }
  m_Page1.ShowWindow(SW_SHOW);
  m_Tabs.SetCurSel(0);
  m_nVisibleTab = 0;
  return TRUE;
}

// The page goes into the display area below the tabs.
void CObjectEd::PlacePage(CDialog* page) {
  RECT client{};
  m_Tabs.GetClientRect(&client);
  RECT tab{};
  m_Tabs.GetItemRect(0, &tab);
  RECT area{};
  page->GetWindowRect(&area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // Centres the page in the free area: with a tab at left 2, a client width of 400 and a page 300
  // wide, left is 2 + 98 / 2 = 51. A page that is too large is held at the left edge and just
  // below the tabs.
  const int left = tab.left + ((client.right - tab.left) - width) / 2;
  const int top = tab.bottom + ((client.bottom - tab.bottom) - height) / 2;
  page->SetWindowPos(nullptr, std::max(left, 0), std::max(top, static_cast<int>(tab.bottom)), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
}

void CObjectEd::OnTabChanged(NMHDR*, LRESULT* result) {
  const int selected = m_Tabs.GetCurSel();
  CDialog* pages[] = {&m_Page1, &m_Page3};
  int index = 0;
  for (CDialog* page : pages) {
    // Pages that were not created have no tab either; skipping them without counting keeps index
    // in step with the tab positions.
    if (!page->GetSafeHwnd()) continue;
    page->ShowWindow(index == selected ? SW_SHOW : SW_HIDE);
    ++index;
  }
  m_nVisibleTab = selected;
  if (result) *result = 0;
}

void CObjectEd::OnOK() {
  // A page that refuses its data keeps the dialog open. The pages are saved in turn, so the first
  // one has already written its changes when the second is checked. Colours do not wait for OK;
  // their buttons apply them at once.
  if (!UpdateData(TRUE)) return;
  if (m_Page1.GetSafeHwnd() && !m_Page1.UpdateData(TRUE)) return;
  if (m_Page3.GetSafeHwnd() && !m_Page3.UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// The two tracks of a pair are neighbours in the track list, the left one before the right one.
// The result is null for a track with neither pair bit and for one without a neighbour on the
// expected side.
SampleInfo* GetPartnerTrack(SampleInfo* track) {
  if (!track) return nullptr;
  MinNode* node = nullptr;
  if (track->si_Kind & SF_PAIR_RIGHT) {
    node = GetPred(&track->si_MinNode);
    if (node && !node->mln_Pred) node = nullptr;  // the list's head
  } else if (track->si_Kind & SF_PAIR_LEFT) {
    node = GetSucc(&track->si_MinNode);
    if (node && !node->mln_Succ) node = nullptr;  // the list's tail
  }
  return node ? TrackOfNode(node) : nullptr;
}

void ShowObjectPropertiesDialog(ProjektInfo* projekt) {
  PlayListEntry* object = shell::GetCurrentObject();
  if (!projekt || !object) return;
  // The old flags are kept because the pages write into the object itself; the comparison
  // afterwards shows whether the interlace setting changed and the question about other objects is
  // due.
  const uint8_t before = object->ple_DeinterlaceFlags;
  CObjectEd dialog(object, nullptr);
  dialog.DoModal();
  if (object->ple_DeinterlaceFlags != before) CheckInterlaceFlagsForAllPLEsSamePI(projekt, object);
}
