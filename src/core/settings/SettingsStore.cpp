/*
 * Loads the program's settings from its profile file into two global records, ProgramSettings and
 * InitialSettings, and writes them back at exit. Most keys are rows of tables that give a section,
 * a key, a function that finds the field, a default and a rule for writing; SkReadKey and
 * SkWriteKey interpret those rows, while ReadSettings and WriteSettings handle by hand the values
 * that need more. The reading order matters, because many defaults are built from fields that
 * earlier rows have filled. ReadSettings ends by copying both records into m_savedSettings, and
 * WriteSettings compares with that copy so that keys marked as changed-only are written just when
 * their value moved. WriteSettings does nothing until the start state is complete.
 */
#include "core/settings/SettingsStore.h"

#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/samples/Progress.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/SettingsServices.h"
#include "core/system/CpuFeatures.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <cstring>
#include <string>
#include <vector>

ProgramSettingsRecord ProgramSettings;
// Lives outside both settings records, so its row in SkAudioKeys finds it with its own lambda
// instead of SK_PS or SK_IS.
int32_t PlayWhileRecord = 1;

// The slot is built on the first call, so code that runs during static initialisation of another
// source file already finds it constructed.
ServiceSlot<SettingsServices>& SettingsServiceSlot() {
  static ServiceSlot<SettingsServices> slot;
  return slot;
}

SettingsServices SetSettingsServices(const SettingsServices& services) {
  return SettingsServiceSlot().Exchange(services);
}

// Ends a non-empty home folder with exactly the slash that callers need, since they append names
// such as "EPG/" directly: "/home/u/app" becomes "/home/u/app/". An empty folder stays empty,
// because a lone slash would turn "Takes/" into "/Takes/" at the root.
std::string SettingsProgramFolder() {
  std::string folder = JxHomeDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

namespace {

// The two records a key's field can live in: the live ones or the saved copy.
struct SettingsRecords {
  // Both members are plain pointers into records owned elsewhere, so copying a SettingsRecords
  // copies no settings, and it must not outlive what it points to.
  ProgramSettingsRecord* s;
  InitialProgramSettings* i;
};
using SkField = void* (*)(SettingsRecords&);

// A lambda without captures converts to the plain function pointer SkField. It takes the address
// in whichever pair of records it is given, so one table row can find both the live field and its
// saved counterpart.
#define SK_PS(member) [](SettingsRecords& r) -> void* { return &r.s->member; }
#define SK_IS(member) [](SettingsRecords& r) -> void* { return &r.i->member; }

// The kind fixes the storage type behind the void pointer: Int and Long are both int32_t, Dword is
// uint32_t, Double and Float are what they say, String and Path are char arrays. The compiler
// cannot check a row against its field, so a wrong kind reads or writes the wrong number of bytes.
enum class SkKind { Int, Long, Dword, Double, Float, String, Path };
// What WriteSettings does with a row: None skips it, Changed writes it when it differs from the
// saved copy, Always writes it without comparing. Changed only works for a field inside the two
// records; a global gives the same address for live and saved, and would be compared with itself.
enum class SkExit { None, Changed, Always };
// Where a key's default comes from: a constant, the field's current value,
// another field's value (followed by the text), the program folder followed
// by the text, or a function.
enum class SkDef { Const, Current, Field, Program, Fn };
// These are alternatives and not bits to combine: SkApplyFolderRule tests each with ==, so the sum
// 3 would match neither and do nothing.
enum SkRule { kSkNoRule = 0, kSkCreate = 1, kSkFallBack = 2 };

// One row of a key table, filled by chained calls on what K returns. The text members are bare
// pointers that are not copied, so the strings given to a row must outlive it; the tables pass
// string literals. With no default call a row starts from the constant 0 or an empty text.
struct SettingKey {
  const char* section = "";
  const char* key = "";
  SkKind kind = SkKind::Int;
  SkField field = nullptr;
  // Bytes in the char array of a String or Path field, used as the limit when reading. It must not
  // exceed the real array; rows for smaller buffers pass their own size.
  int size = MAX_PATH;
  SkDef def = SkDef::Const;
  long defLong = 0;
  double defDouble = 0;
  const char* defText = "";
  SkField defField = nullptr;
  std::string (*defFn)() = nullptr;
  SkExit exit = SkExit::None;
  // When set, these replace the section and key for writing only; reading keeps using the first
  // pair. Null means the same name both ways.
  const char* writeSection = nullptr;  // written under another name
  const char* writeKey = nullptr;
  int rule = kSkNoRule;
  // Independent of the exit rule. A row with only this flag goes to the file while reading and is
  // then left out at exit, whereas a row that also has Always is written both times.
  bool writeAtOnce = false;  // written back right after reading
  bool writeOnly = false;    // never read

  SettingKey& As(SkKind k, SkField f) { kind = k; field = f; return *this; }
  SettingKey& Int(SkField f) { return As(SkKind::Int, f); }
  SettingKey& Long(SkField f) { return As(SkKind::Long, f); }
  SettingKey& Dword(SkField f) { return As(SkKind::Dword, f); }
  SettingKey& Double(SkField f) { return As(SkKind::Double, f); }
  SettingKey& Float(SkField f) { return As(SkKind::Float, f); }
  SettingKey& String(SkField f, int bytes = MAX_PATH) { size = bytes; return As(SkKind::String, f); }
  SettingKey& Path(SkField f, int bytes = MAX_PATH) { size = bytes; return As(SkKind::Path, f); }
  // Sets the whole-number and the floating default together, so it also suits Double and Float
  // rows. DefD sets only the floating one, which an Int, Long or Dword row would not see.
  SettingKey& Def(long v) { def = SkDef::Const; defLong = v; defDouble = static_cast<double>(v); return *this; }
  SettingKey& DefD(double v) { def = SkDef::Const; defDouble = v; return *this; }
  SettingKey& DefT(const char* v) { def = SkDef::Const; defText = v; return *this; }
  SettingKey& Cur() { def = SkDef::Current; return *this; }
  // Takes the default from another field, which must be filled before this row is read. A text row
  // appends the suffix as it stands, with no slash added; a number row ignores the suffix. The
  // source is read with this row's kind, so both fields need the same storage type.
  SettingKey& From(SkField f, const char* suffix = "") { def = SkDef::Field; defField = f; defText = suffix; return *this; }
  SettingKey& InProgram(const char* sub) { def = SkDef::Program; defText = sub; return *this; }
  SettingKey& Fn(std::string (*fn)()) { def = SkDef::Fn; defFn = fn; return *this; }
  SettingKey& Changed() { exit = SkExit::Changed; return *this; }
  SettingKey& Always() { exit = SkExit::Always; return *this; }
  SettingKey& WrittenAs(const char* s, const char* k) { writeSection = s; writeKey = k; return *this; }
  SettingKey& Rule(int r) { rule = r; return *this; }
  SettingKey& AtOnce() { writeAtOnce = true; return *this; }
  SettingKey& WriteOnly() { writeOnly = true; return *this; }
};

// Starts a row; the chained calls then change this temporary and return a reference to it. The
// table's initialiser list copies the result before the temporary ends.
SettingKey K(const char* section, const char* key) {
  SettingKey k;
  k.section = section;
  k.key = key;
  return k;
}

SettingsRecords LiveRecords() { return {&ProgramSettings, &InitialSettings}; }
// Points into the snapshot without copying it, so the snapshot has to stay in place while the
// result is in use.
SettingsRecords SavedRecords(SettingsSnapshot& saved) { return {&saved.settings, &saved.initial}; }

// ---- defaults computed at reading --------------------------------------

std::string SkSpecialFolder(int type) {
  // The buffer starts as zeros, so a lookup that writes nothing yields an empty string rather than
  // stray bytes.
  char buffer[MAX_PATH] = {};
  GetSpecialWindowsFolder(buffer, type | kSpecialFolderCreate);
  return buffer;
}
std::string SkPicturesFolder() { return SkSpecialFolder(2); }
std::string SkVideosFolder() { return SkSpecialFolder(4); }
std::string SkMusicFolder() { return SkSpecialFolder(3); }

// "<program folder>My Audio Video/<string>/".
std::string SkMyAudioVideoFolder(int stringId, const char* fallback) {
  // The middle folder name comes from the resource strings and can differ by language; the
  // fallback serves when there is no such string. With "/home/u/app/" and "My music" the result is
  // "/home/u/app/My Audio Video/My music/". A longer result is cut to the buffer.
  char folder[MAX_PATH];
  std::snprintf(folder, sizeof folder, "%sMy Audio Video/%s/", SettingsProgramFolder().c_str(),
                GetResStringOrDefault(stringId, fallback));
  return folder;
}
// "DiskTemp/" in the movie folder; the working files of a movie folder that is
// the user's documents folder stay in the program's own folder instead.
std::string SkDiskTempFolder() {
  // Must run after VipDirectory has been read, since it uses that live value. The comparison with
  // the documents folder is exact, so a difference in case or in a final slash counts as another
  // folder. For "/data/Movies/" the result is "/data/Movies/DiskTemp/"; an empty movie folder
  // gives the relative "DiskTemp/".
  const std::string vip = InitialSettings.vipDirectory;
  if (!vip.empty() && vip == GetUserDocumentsFolder()) return SettingsProgramFolder() + "My Audio Video/DiskTemp/";
  return vip + "DiskTemp/";
}
std::string SkStyleMusicFolder() { return SkMyAudioVideoFolder(6415, "My music"); }
// The program folder's "Plugins/": the transitions and plug-ins the program
// brings, which lie with its read-only data, not in the settings' folder.
std::string SkProgramPluginsFolder() {
  // Uses JxProgramDir and not JxHomeDir, which SettingsProgramFolder uses. The slash is added only
  // to a non-empty folder, as otherwise "Plugins/" would become "/Plugins/" at the root.
  std::string folder = JxProgramDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "Plugins/";
}

// The program's own title templates (the default title among them) come
// with the program, as its transitions do.
std::string SkProgramTitlesFolder() {
  std::string folder = JxProgramDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "Titles/";
}

// The video styles the program brings lie with its read-only data too.
std::string SkProgramStylesFolder() {
  std::string folder = JxProgramDir();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "VideoEffects/Styles/";
}

// The default value of the external encoder's "App Paths" key.
std::string SkExternalEncoderPath() {
  // Yields an empty text when the key cannot be opened, the query fails or the value is not a
  // string, and the row then has an empty default path.
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Mpeg2enc.exe", 0,
                   KEY_READ, &key) != ERROR_SUCCESS)
    return std::string();
  char value[MAX_PATH] = {};
  // One byte is held back from the query because a registry string may be stored without its
  // terminator; the zero-filled last byte then ends the text.
  DWORD size = sizeof value - 1, type = 0;
  // A null value name asks for the key's default value. The handle is closed before the result is
  // judged, so both outcomes release it.
  LONG rc = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) ? std::string(value) : std::string();
}

// ---- the keys, in reading order -----------------------------------------

// Step 3: audio buffers and devices.
std::vector<SettingKey> SkAudioKeys() {
  // ReadSettings goes through this table itself instead of calling SkReadKeys, because two rows,
  // StudioBuffer and PlayWhileRecord, set further fields right after they are read. It finds them
  // by key name, so renaming either here must be matched there.
  return {
      K("Factors", "StudioBuffer").Long(SK_IS(studioBuffer)).Cur().Changed(),
      K("Factors", "StudioBufferDirectSound").Long(SK_PS(StudioBufferDirectSound)).Def(8192).Changed(),
      K("Factors", "PlayBufferNumber").Long(SK_PS(PlayBufferNumber)).Def(6).Changed(),
      K("Factors", "TestBuffer1").Long(SK_PS(TestBuffer1)).Def(4096).Changed(),
      K("Factors", "TestBuffer2").Long(SK_PS(TestBuffer2)).Def(4096).Changed(),
      K("Factors", "MaxWaveLen").Long(SK_IS(maxWaveLen)).Cur().Changed(),
      K("Factors", "CDImportDriveIndex").Long(SK_IS(cdImportDriveIndex)).Cur().Always(),
      K("Special", "PlayDevice").Int(SK_PS(PlayDevice)).Def(0).Changed(),
      K("Special", "MidiPlayDevice").Int(SK_PS(MidiPlayDevice)).Def(0).Changed(),
      K("Special", "RecordDevice").Int(SK_PS(RecordDevice)).Def(0).Always(),
      K("Special", "ZentavioLog").Int(SK_PS(ZentavioLog)).Def(0).Always(),
      K("Special", "AlwaysSnapToFrames").Long(SK_IS(alwaysSnapToFrames)).Cur().AtOnce(),
      K("Special", "ExternAVIEncoderOn").Long(SK_PS(ExternAVIEncoderOn)).Def(0).Changed(),
      K("Special", "ShowAllFilesInExplorer").Int(SK_PS(ShowAllFilesInExplorer)).Def(0).AtOnce(),
      K("Special", "PlayWhileRecord").Int([](SettingsRecords&) -> void* { return &PlayWhileRecord; }).Def(1).AtOnce(),
      K("Special", "UseWaveFormatQuery").Int(SK_PS(UseWaveFormatQuery)).Def(1).Changed(),
      K("Special", "DebugMarkFrames").Int(SK_PS(DebugMarkFrames)).Def(0).Changed(),
      K("Special", "MemCpyIndex").Int(SK_PS(MemCpyIndex)).Def(-1).Changed(),
      // The progress pump reads the switch itself.
      K("Special", "RemoveTimerMessages").Int([](SettingsRecords&) -> void* { return &RemoveTimerMessages; })
          .Def(1)
          .Always(),
      // Not read here (start-up reads it); a clean exit leaves 1.
      K("Special", "NormalAbort").Int([](SettingsRecords&) -> void* {
                                     // Static because the row hands out an address that is used
                                     // after the lambda has returned. The row is never read, so
                                     // nothing in the tables changes the 1.
                                     static int32_t one = 1;
                                     return &one;
                                   }).WriteOnly().Always(),
  };
}

// Step 7: the folders up to the HD folder.
std::vector<SettingKey> SkFolderKeysBeforeHD() {
  // Order is part of the meaning: ImportDirectory2, ImportDirectory3 and AlternateImportDirectory
  // default to ImportDirectory1, UserImportDirectory2 and 3 default to the first of their group,
  // and TempDirectory is built from VipDirectory. Moving a source below its dependants would give
  // them the value from before the file was read.
  return {
      K("Paths", "ImportDirectory1").Path(SK_IS(importDirectory1)).Cur().Changed(),
      K("Paths", "ImportDirectory2").Path(SK_PS(ImportDirectory2)).From(SK_IS(importDirectory1)).Changed(),
      K("Paths", "ImportDirectory3").Path(SK_PS(ImportDirectory3)).From(SK_IS(importDirectory1)).Changed(),
      K("Paths", "ExportDirectory").Path(SK_IS(exportDirectory)).Cur().Rule(kSkFallBack).Changed(),
      // Read under "VideoCache", written under "VideoCapture": kept as it is.
      K("VideoCache", "Width").Long(SK_IS(videoCacheWidth)).Cur().Changed().WrittenAs("VideoCapture", "Width"),
      K("VideoCache", "Height").Long(SK_IS(videoCacheHeight)).Cur().Changed().WrittenAs("VideoCapture", "Height"),
      K("Paths", "UserImportDirectory1").Path(SK_IS(userImportDirectory[0])).Cur().Changed(),
      K("Paths", "UserImportDirectory2").Path(SK_IS(userImportDirectory[1])).From(SK_IS(userImportDirectory[0])).Changed(),
      K("Paths", "UserImportDirectory3").Path(SK_IS(userImportDirectory[2])).From(SK_IS(userImportDirectory[0])).Changed(),
      K("Paths", "AlternateImportDirectory").Path(SK_PS(AlternateImportDirectory)).From(SK_IS(importDirectory1)).Changed(),
      K("Paths", "VipDirectory").Path(SK_IS(vipDirectory)).Cur().Rule(kSkFallBack).Changed(),
      K("Paths", "TempDirectory").Path(SK_PS(TempDirectory)).Fn(SkDiskTempFolder).Rule(kSkCreate).Changed(),
      K("Paths", "HDDirectory").Path(SK_IS(hdDirectory)).Cur().Rule(kSkFallBack).Changed(),
  };
}

std::vector<SettingKey> SkFolderKeysAfterHD() {
  // Rows here without Changed or Always, such as AFXDirectory or BorderDirectory, are taken from
  // the file if present but not written by the exit pass. The row with empty names never touches
  // the file: SkReadKey gives it its default and SkWriteKey returns at once.
  return {
      K("Paths", "AFXDirectory").Path(SK_PS(AFXDirectory)).InProgram("AudioEffects/").Rule(kSkFallBack),
      K("Paths", "MorvellFXDirectory").Path(SK_PS(MorvellFXDirectory)).InProgram("MorvellEffectSuite/"),
      K("", "").Path(SK_PS(DefaultPresetDirectory)).InProgram("Default/").Rule(kSkCreate),  // no key
      K("Paths", "IFXDirectory").Path(SK_PS(IFXDirectory)).InProgram("VideoEffects/").Rule(kSkFallBack),
      K("Paths", "TakeDirectory").Path(SK_IS(takeDirectory)).InProgram("Takes/").Rule(kSkFallBack).Changed(),
      K("Paths", "TitleDirectory").Path(SK_PS(TitleDirectory)).Fn(SkProgramTitlesFolder),
      K("Paths", "SlideDirectory").Path(SK_PS(SlideDirectory)).Fn(SkProgramPluginsFolder).Rule(kSkFallBack),
      K("Paths", "BorderDirectory").Path(SK_PS(BorderDirectory)).InProgram("Borders/"),
      K("Paths", "VisualsDirectory").Path(SK_PS(VisualsDirectory)).InProgram("Visuals/"),
      K("Paths", "StyleDirectory").Path(SK_PS(StyleDirectory)).Fn(SkProgramStylesFolder).Rule(kSkFallBack).Changed(),
      K("Paths", "AudioDirectoryForStyles").Path(SK_PS(AudioDirectoryForStyles)).Fn(SkStyleMusicFolder).Rule(kSkFallBack).Changed(),
  };
}

std::vector<SettingKey> SkFolderKeysAfterInternet() {
  // AltHDDirectory defaults to the HD folder after that has been given its trailing slash, so it
  // inherits the slash. DownloadDirectory and RubberPresets are only written here; ReadSettings
  // fills the first from GetDownloadFolder.
  return {
      K("Paths", "SoundPoolHDDirectory").Path(SK_PS(SoundPoolHDDirectory)).DefT("").Changed(),
      K("Paths", "SoundPoolCurrentDirectory").Path(SK_PS(SoundPoolCurrentDirectory)).DefT("").Changed(),
      K("Paths", "AltHDDirectory").Path(SK_PS(AltHDDirectory)).From(SK_IS(hdDirectory)).Changed(),
      K("Paths", "ExternAVIEncoderPath").Path(SK_PS(ExternAVIEncoderPath)).Fn(SkExternalEncoderPath).Changed(),
      K("Paths", "3DTransitionSeriesDirectory").Path(SK_PS(TransitionSeriesDirectory)).InProgram("Plugins/3dSeries/").Rule(kSkCreate),
      K("Paths", "DownloadDirectory").Path(SK_PS(DownloadDirectory)).WriteOnly().Changed(),
      K("Paths", "RubberPresets").Path(SK_PS(RubberPresets)).WriteOnly().Always(),
  };
}

std::vector<SettingKey> SkFtpKeys() {
  return {
      K("FtpSites", "SavePasswd").Long(SK_IS(ftpSavePasswd)).Cur().Changed(),
      K("FtpSites", "FtpSite1").Path(SK_PS(FtpSite[0])).DefT("").Changed(),
      K("FtpSites", "FtpSite2").Path(SK_PS(FtpSite[1])).DefT("").Changed(),
      K("FtpSites", "FtpSite3").Path(SK_PS(FtpSite[2])).DefT("").Changed(),
      K("FtpSites", "FtpSite4").Path(SK_PS(FtpSite[3])).DefT("").Changed(),
  };
}

// Step 12, before the flag words.
std::vector<SettingKey> SkWindowKeys() {
  // SyncFX has a row here with no exit rule and another in SkGeneralKeys with Changed. The second
  // read uses the value found by the first as its default, so a missing key leaves the field alone
  // both times.
  return {
      K("Factors", "SmallMixerWindowLeft").Int(SK_PS(SmallMixerWindow[0])).Def(-1).Changed(),
      K("Factors", "SmallMixerWindowTop").Int(SK_PS(SmallMixerWindow[1])).Def(-1).Changed(),
      K("Factors", "SmallMixerWindowRight").Int(SK_PS(SmallMixerWindow[2])).Def(-1).Changed(),
      K("Factors", "SmallMixerWindowBottom").Int(SK_PS(SmallMixerWindow[3])).Def(-1).Changed(),
      K("Factors", "TrimEditorWindowLeft").Int(SK_PS(TrimEditorWindow[0])).Def(-1).Changed(),
      K("Factors", "TrimEditorWindowTop").Int(SK_PS(TrimEditorWindow[1])).Def(-1).Changed(),
      K("Factors", "TrimEditorWindowRight").Int(SK_PS(TrimEditorWindow[2])).Def(-1).Changed(),
      K("Factors", "TrimEditorWindowBottom").Int(SK_PS(TrimEditorWindow[3])).Def(-1).Changed(),
      K("Factors", "TransportWindowLeft").Int(SK_PS(TransportWindow[0])).Def(-1).Changed(),
      K("Factors", "TransportWindowTop").Int(SK_PS(TransportWindow[1])).Def(-1).Changed(),
      K("Factors", "TransportWindowRight").Int(SK_PS(TransportWindow[2])).Def(100).Changed(),
      K("Factors", "TransportWindowBottom").Int(SK_PS(TransportWindow[3])).Def(200).Changed(),
      // Read as "LeftPos"/"TopPos", written as "MixerWindowLeft"/"Top": a
      // moved mixer comes back at 353, 130, as it always has.
      K("Mixer", "LeftPos").Long(SK_PS(MixerLeft)).Def(353).Changed().WrittenAs("Mixer", "MixerWindowLeft"),
      K("Mixer", "TopPos").Long(SK_PS(MixerTop)).Def(130).Changed().WrittenAs("Mixer", "MixerWindowTop"),
      K("Sync", "SyncFX").Double(SK_IS(syncFX)).Cur(),  // read again below, written there
  };
}

// Step 12, after the flag words.
std::vector<SettingKey> SkGeneralKeys() {
  // UseCustomSettings and UseProperties share one field. Only the first is read, but a changed
  // value is written under both keys. DrawMode is also only written; ReadSettings puts 1 in it, so
  // the file gets the key once the value differs from 1.
  return {
      K("Colors", "RubberBands").Long(SK_PS(RubberBands)).Def(0xFFFF),
      K("Colors", "PanoramaRubberBands").Long(SK_PS(PanoramaRubberBands)).Def(0xFFFF00),
      K("Colors", "TimeWindowFont").Int(SK_IS(timeWindowFont)).Cur().Changed(),
      K("Colors", "TimeWindowBack").Dword(SK_PS(TimeWindowBack)).Def(0xC0C0C0).Changed(),
      K("Colors", "TimeWindowFlags").Int(SK_IS(timeWindowFlags)).Cur().Changed(),
      K("Project", "DefaultSlideLength").Int(SK_PS(DefaultSlideLength)).Def(10).Always(),
      K("Project", "TrackNumber").Long(SK_IS(trackNumber)).Cur().Changed(),
      K("Project", "Volume").Long(SK_IS(volume)).Cur().Changed(),
      K("Project", "Path").Path(SK_IS(path)).Cur().Changed(),
      K("Project", "Name").Path(SK_IS(name)).Cur().Changed(),
      K("Project", "AutoSaveActive").Int(SK_IS(autoSaveActive)).Cur().Changed(),
      K("Project", "AutoSaveOverwrite").Int(SK_IS(autoSaveOverwrite)).Cur().Changed(),
      K("Project", "AutoSaveInterval").Int(SK_PS(AutoSaveInterval)).Def(10).Always(),
      K("Project", "FrameRate").Double(SK_IS(frameRate)).Cur(),
      K("Project", "SampleRate").Long(SK_IS(sampleRate)).Cur(),
      K("Project", "PlayLoop").Int(SK_IS(playLoop)).Cur().Changed(),
      K("Project", "UseCustomSettings").Int(SK_IS(useCustomSettings)).Cur().Changed(),
      K("Project", "UseProperties").Int(SK_IS(useCustomSettings)).WriteOnly().Changed(),
      K("Project", "HideControlsWithTimer").Int(SK_PS(HideControlsWithTimer)).Def(1).Always(),
      K("Project", "HideControlsTimeOut").Long(SK_PS(HideControlsTimeOut)).Def(5).Always(),
      K("Project", "NewProjDlgFlags").Int(SK_PS(NewProjDlgFlags)).Def(0).Always(),
      K("Project", "DrawMode").Int(SK_IS(drawMode)).WriteOnly().Changed(),
      K("Record", "HD").Int(SK_PS(RecordHD)).Cur().Changed(),
      K("Record", "Samplingrate").Int(SK_IS(recordSamplingRate)).Cur().Changed(),
      K("Record", "Mono").Int(SK_PS(RecordMono)).Def(2).Changed(),
      K("Sync", "SyncSMPTEType").Int(SK_IS(syncSMPTEType)).Cur().Changed(),
      K("Sync", "SyncFX").Double(SK_IS(syncFX)).Cur().Changed(),
  };
}

std::vector<SettingKey> SkResourceAndSearchKeys() {
  // Threshold is the Float row among these, which makes its text from the file pass through a
  // double and a range check in SkReadKey before it is stored.
  return {
      K("Display Resources", "GDI Resource Warning Point").Long(SK_PS(GdiResourceWarningPoint)).Def(25).Always(),
      K("Display Resources", "User Resource Warning Point").Long(SK_PS(UserResourceWarningPoint)).Def(25).Always(),
      K("Display Resources", "Show Warning").Int(SK_PS(ShowResourceWarning)).Def(1).Always(),
      K("Commercial Search Settings", "Cut").Int(SK_PS(CommercialCut)).Def(2).Changed(),
      K("Commercial Search Settings", "SearchRange").Int(SK_PS(CommercialSearchRange)).Def(0).Changed(),
      K("Commercial Search Settings", "BlackStripes").Int(SK_PS(CommercialBlackStripes)).Def(1).Changed(),
      K("Commercial Search Settings", "Threshold").Float(SK_PS(CommercialThreshold)).DefD(35.0).Changed(),
  };
}

std::vector<SettingKey> SkVideoKeys() {
  // A pointer to a literal, so the section name stays valid in the returned rows after this
  // function ends.
  const char* v = "Video";
  // Rows with Cur keep whatever the record held before reading when the key is missing, so their
  // real defaults are set where the records get their first values and not in this table. The
  // first row has both AtOnce and Always, so it is written while reading and again at exit.
  return {
      K(v, "UseMultiMediaTimerForVideoPlayback").Int(SK_IS(useMultiMediaTimerForVideoPlayback)).Cur().AtOnce().Always(),
      K(v, "VideoOptimizationMode").Int(SK_PS(VideoOptimizationMode)).Def(4).Changed(),
      K(v, "VideoOptimizationModeCapture").Int(SK_PS(VideoOptimizationModeCapture)).Def(4).Changed(),
      K(v, "VideoOptimizationModeMRC").Int(SK_PS(VideoOptimizationModeMRC)).Def(4).Changed(),
      K(v, "VideoOptimizationModeFullscreen").Int(SK_PS(VideoOptimizationModeFullscreen)).Def(2).Changed(),
      K(v, "VideoOutput").Int(SK_PS(VideoOutput)).Def(2).Changed(),
      K(v, "UseVBIWaitForVideoPlayback").Int(SK_PS(UseVBIWaitForVideoPlayback)).Def(0).Changed(),
      K(v, "KeepAspRatioForVideoMonitor").Int(SK_PS(KeepAspRatioForVideoMonitor)).Def(1).Always(),
      K(v, "VideoMonitorMaximized").Int(SK_PS(VideoMonitorMaximized)).Def(0).Always(),
      K(v, "DDrawShowControlsForMaximized").Int(SK_PS(DDrawShowControlsForMaximized)).Def(1).Always(),
      K(v, "DDrawStretchForMaximized").Int(SK_PS(DDrawStretchForMaximized)).Def(1).Always(),
      K(v, "AllowUserNamesForExtractedAudio").Int(SK_PS(AllowUserNamesForExtractedAudio)).Def(0).Changed(),
      K(v, "UseDynamicFrameCache").Int(SK_PS(UseDynamicFrameCache)).Cur().Always(),
      K(v, "MaxFrameCaches").Long(SK_PS(MaxFrameCaches)).Cur().Changed(),
      K(v, "NumberOfPreLoadFrames").Long(SK_PS(NumberOfPreLoadFrames)).Cur().Changed(),
      K(v, "NumberOfReLoadFrames").Long(SK_PS(NumberOfReLoadFrames)).Cur().Changed(),
      K(v, "DynamicFrameCacheSize").Long(SK_IS(dynamicFrameCacheSize)).Cur().Changed(),
      K(v, "CursorDrawMode").Long(SK_PS(CursorDrawMode)).Cur().Changed(),
      K(v, "DVBMaxFrameCaches").Long(SK_IS(dvbMaxFrameCaches)).Cur().Always(),
      K(v, "DVBNumberOfPreLoadFrames").Long(SK_IS(dvbNumberOfPreLoadFrames)).Cur().Always(),
      K(v, "DVBStudioBuffer").Long(SK_IS(dvbStudioBuffer)).Cur().Always(),
      K(v, "DVBPlayBufferNumber").Long(SK_IS(dvbPlayBufferNumber)).Cur().Always(),
      K(v, "DVBPreBufferSizeInBytes").Long(SK_IS(dvbPreBufferSizeInBytes)).Cur().Always(),
      K(v, "DVBPreBufferMillis").Long(SK_IS(dvbPreBufferMillis)).Cur().Always(),
      K(v, "BackupMPGHeaderBeforeDP4Patch").Long(SK_IS(backupMPGHeaderBeforeDP4Patch)).Cur(),
      K(v, "InFrameBlockSize").Long(SK_PS(InFrameBlockSize)).Cur().Always(),
      K(v, "UseDynamicInFrameCache").Int(SK_PS(UseDynamicInFrameCache)).Cur().Always(),
      K(v, "NoUseDynamicFrameCacheMemoryManagement").Int(SK_PS(NoUseDynamicFrameCacheMemoryManagement)).Def(1),
      K(v, "MaxFileSizeInMegaByte").Long(SK_PS(MaxFileSizeInMegaByte)).Def(0),
  };
}

std::vector<SettingKey> SkVideoSettingsKeys() {
  const char* v = "Video Settings";
  // The three Last paths default to the three Default paths and so must stay below them: with
  // neither key in the file, the last photo folder is the user's pictures folder. The cropping
  // margins share one array, indexed 0 left, 1 top, 2 right and 3 bottom, although the rows stand
  // in another order.
  return {
      K(v, "VideoRenderStretchThreshold").Int(SK_IS(videoRenderStretchThreshold)).Cur().Always(),
      K(v, "Bouncing Precision").Int(SK_PS(BouncingPrecision)).Def(1).Always(),
      K(v, "Realtime Precision").Int(SK_PS(RealtimePrecision)).Def(1).Always(),
      K(v, "AntiCroppingShowFrame").Int(SK_IS(antiCroppingShowFrame)).Cur().Changed(),
      K(v, "AntiCroppingPercentBottom").Int(SK_IS(antiCroppingPercent[3])).Cur().Changed(),
      K(v, "AntiCroppingPercentTop").Int(SK_IS(antiCroppingPercent[1])).Cur().Changed(),
      K(v, "AntiCroppingPercentRight").Int(SK_IS(antiCroppingPercent[2])).Cur().Changed(),
      K(v, "AntiCroppingPercentLeft").Int(SK_IS(antiCroppingPercent[0])).Cur().Changed(),
      K(v, "PreviewTransitions").Int(SK_IS(previewTransitions)).Cur().Changed(),
      K(v, "ActiveChannelFromLastSession").Int(SK_PS(ActiveChannelFromLastSession)).Def(0).Always(),
      K(v, "VidRecFlags").Int(SK_PS(VidRecFlags)).Def(160).Always(),
      // Read as "VidRecStretchFlags", written as "VidRecStretchMode".
      K(v, "VidRecStretchFlags").Int(SK_PS(VidRecStretchFlags)).Def(0).Always().WrittenAs(v, "VidRecStretchMode"),
      K(v, "SuspendMode").Int(SK_PS(SuspendMode)).Def(0).Always(),
      K(v, "RecordEndTimeCorrection").Int(SK_PS(RecordEndTimeCorrection)).Def(0).Always(),
      K(v, "VidRecVideoMonitorHeight").Long(SK_PS(VidRecVideoMonitor[0])).Def(-1).Always(),
      K(v, "VidRecVideoMonitorWidth").Long(SK_PS(VidRecVideoMonitor[1])).Def(-1).Always(),
      K(v, "VidRecVideoMonitorXPos").Long(SK_PS(VidRecVideoMonitor[2])).Def(-1).Always(),
      K(v, "VidRecVideoMonitorYPos").Long(SK_PS(VidRecVideoMonitor[3])).Def(-1).Always(),
      K(v, "VidRecDefaultFotoLen").Int(SK_PS(VidRecDefaultFotoLen)).Def(5).Always(),
      K(v, "VidRecFotoTransition").Long(SK_PS(VidRecFotoTransition)).Def(1).Always(),
      K(v, "VidRecFotoQuality").Int(SK_PS(VidRecFotoQuality)).Def(0).Always(),
      K(v, "VidRecMusicSuffle").Int(SK_PS(VidRecMusicSuffle)).Def(0).Always(),
      K(v, "VidRecVideosUseSmartPreview").Int(SK_PS(VidRecVideosUseSmartPreview)).Def(0).Always(),
      K(v, "VidRecMCStartMode").Int(SK_PS(VidRecMCStartMode)).Def(0).Always(),
      K(v, "VidRecMC_DefaultFotosPath").String(SK_PS(VidRecMCDefaultFotosPath)).Fn(SkPicturesFolder).Always(),
      K(v, "VidRecMC_DefaultVideoPath").String(SK_PS(VidRecMCDefaultVideoPath)).Fn(SkVideosFolder).Always(),
      K(v, "VidRecMC_DefaultMusicPath").String(SK_PS(VidRecMCDefaultMusicPath)).Fn(SkMusicFolder).Always(),
      K(v, "VidRecMC_LastFotosPath").String(SK_PS(VidRecMCLastFotosPath)).From(SK_PS(VidRecMCDefaultFotosPath)).Always(),
      K(v, "VidRecMC_LastVideoPath").String(SK_PS(VidRecMCLastVideoPath)).From(SK_PS(VidRecMCDefaultVideoPath)).Always(),
      K(v, "VidRecMC_LastMusicPath").String(SK_PS(VidRecMCLastMusicPath)).From(SK_PS(VidRecMCDefaultMusicPath)).Always(),
  };
}

std::vector<SettingKey> SkCaptureAndOclKeys() {
  // LastDatRestriction and LastSearchRootID pass 16 and 64 because their buffers are smaller than
  // MAX_PATH; dropping the number would let a long value run past them. LastDownloadDirectory
  // defaults to DownloadDirectory, so ReadSettings refreshes that field just before it reads this
  // table.
  return {
      K("VideoCapture", "MyEPGPath").Path(SK_PS(MyEPGPath)).InProgram("EPG/").Rule(kSkCreate).Always(),
      K("VideoCapture", "CaptureOptionFlags").Int(SK_PS(CaptureOptionFlags)).Def(5).Always(),
      K("VideoCapture", "DirectBurnTypeSetting").Int(SK_PS(DirectBurnTypeSetting)).Def(0).Always(),
      K("VideoCapture", "QX150").Int(SK_PS(QX150)).Def(0).Always(),
      K("OCL", "PreferredAudioFormat").Path(SK_PS(PreferredAudioFormat)).DefT("").Always(),
      K("OCL", "PreferredVideoFormat").Path(SK_PS(PreferredVideoFormat)).DefT("").Always(),
      K("OCL", "PreferredBitmapFormat").Path(SK_PS(PreferredBitmapFormat)).DefT("").Always(),
      K("OCL", "LastSearchString").Path(SK_PS(OclLastSearchString)).DefT("").Always(),
      K("OCL", "LastDatRestriction").Path(SK_PS(LastDatRestriction), 16).DefT("").Always(),
      K("OCL", "LastSearchRootID").Path(SK_PS(LastSearchRootID), 64).DefT("").Always(),
      K("OCL", "EnableMonitoring").Int(SK_PS(EnableMonitoring)).Def(0).Always(),
      K("OCL", "LastSearchLogicalConnection").Int(SK_PS(LastSearchLogicalConnection)).Def(1).Always(),
      K("OCL", "LastDownloadDirectory").Path(SK_PS(OclLastDownloadDirectory)).From(SK_PS(DownloadDirectory)).Always(),
      K("OCL", "TakeFiles").Int(SK_PS(TakeFiles)).Def(0).Always(),
  };
}

std::vector<SettingKey> SkSmallSectionKeys() {
  // RestoreDirectory follows the movie folder when it has no value of its own, so this table has
  // to be read after the folder tables. Each time limit of the file search is split in two keys,
  // hi in element 0 and lo in element 1.
  return {
      K("IplDebug", "IplErrMode").Int(SK_PS(IplErrMode)).Def(0).Always(),
      K("IplDebug", "InstallErrHandler").Int(SK_PS(InstallErrHandler)).Def(0).Always(),
      K("BackupRestore", "RestoreDirectory").Path(SK_PS(RestoreDirectory)).From(SK_IS(vipDirectory)).Always(),
      K("BackupRestore", "RestoreOnlyBMP").Int(SK_PS(RestoreOnlyBMP)).Def(0).Always(),
      K("LastFileSearch", "LastSearchString").Path(SK_PS(FileSearchString)).DefT("").Always(),
      K("LastFileSearch", "LastPath").Path(SK_PS(FileSearchPath)).DefT("").Always(),
      K("LastFileSearch", "Flags").Int(SK_PS(FileSearchFlags)).Def(1).Always(),
      K("LastFileSearch", "LSL").Int(SK_PS(FileSearchLSL)).Def(0).Always(),
      K("LastFileSearch", "USL").Int(SK_PS(FileSearchUSL)).Def(0).Always(),
      K("LastFileSearch", "hiLTL").Int(SK_PS(FileSearchLTL[0])).Def(0).Always(),
      K("LastFileSearch", "loLTL").Int(SK_PS(FileSearchLTL[1])).Def(0).Always(),
      K("LastFileSearch", "hiUTL").Int(SK_PS(FileSearchUTL[0])).Def(0).Always(),
      K("LastFileSearch", "loUTL").Int(SK_PS(FileSearchUTL[1])).Def(0).Always(),
      K("LastFileSearch", "TimeLimitOn").Int(SK_PS(FileSearchTimeLimitOn)).Def(0).Always(),
  };
}

std::vector<SettingKey> SkSystemKeys() {
  // MouseMode is only written here because ReadSettings needs it at its very start. MaxMRU is
  // stored as read and limited to 16 by ReadSettings afterwards.
  return {
      K("preview", "preview_parameter[0]").Long(SK_PS(PreviewParameter[0])).Def(3).Changed(),
      K("preview", "preview_parameter[1]").Long(SK_PS(PreviewParameter[1])).Def(1).Changed(),
      K("preview", "preview_parameter[2]").Long(SK_PS(PreviewParameter[2])).Def(1).Changed(),
      K("system", "defsettings").Long(SK_PS(DefSettings)).Def(1).Changed(),
      K("system", "ProcessorSpeed").Long(SK_PS(ProcessorSpeed)).Def(0).Always(),
      K("system", "UpdateProcessorSpeed").Int(SK_PS(UpdateProcessorSpeed)).Def(1).Always(),
      K("system", "Force1024Design").Int(SK_PS(Force1024Design)).Def(0).Always(),
      K("system", "maxMRU").Long(SK_PS(MaxMRU)).Def(4).Changed(),
      K("system", "ThreadedArrangerHandlingFlags").Long(SK_PS(ThreadedArrangerHandlingFlags)).Def(15).Changed(),
      K("system", "ThreadedArrangerHandlingPriority_0").Int(SK_PS(ThreadedArrangerHandlingPriority[0])).Def(-1).Changed(),
      K("system", "ThreadedArrangerHandlingPriority_1").Int(SK_PS(ThreadedArrangerHandlingPriority[1])).Def(-15).Changed(),
      K("DrawModeOptions", "MouseMode").Long(SK_PS(MouseMode)).WriteOnly().Always(),  // read in step 2
      K("DrawModeOptions", "DrawModeArranger").Int(SK_PS(DrawModeArranger)).Def(0).Always(),
      K("durur", "getlasttrakoid").Long(SK_PS(GetLastTrakoId)).Def(34663).Changed(),
      K("durur", "trakoextended").Long(SK_PS(TrakoExtended)).Def(0).Changed(),
      K("EPG", "DeletePardoData").Int(SK_PS(DeletePardoData)).Def(0).Always(),
      K("EPG", "GuideAddress").String(SK_PS(EpgGuideAddress)).DefT("").Always(),
      K("EPG", "RepresentingFlags").Int(SK_PS(RepresentingFlags)).Def(3).Always(),
  };
}

// Every table, for the writer.
std::vector<std::vector<SettingKey>> SkAllTables() {
  // A table that is read but not listed here would never have its keys saved at exit.
  // WriteSettings calls this once, and each call builds all the rows anew.
  return {SkAudioKeys(),       SkFolderKeysBeforeHD(),    SkFolderKeysAfterHD(), SkFolderKeysAfterInternet(),
          SkFtpKeys(),         SkWindowKeys(),            SkGeneralKeys(),       SkResourceAndSearchKeys(),
          SkVideoKeys(),       SkVideoSettingsKeys(),     SkCaptureAndOclKeys(), SkSmallSectionKeys(),
          SkSystemKeys()};
}

// ---- reading and writing one key ------------------------------------------

// The default as text (text kinds) or number.
std::string SkDefaultText(const SettingKey& k, SettingsRecords& live) {
  // Returns a copy of the text, not a pointer. That matters for Current, where the default lies in
  // the very buffer that the read is about to overwrite. For Field, a source of "/data/HD/" with
  // an empty suffix gives the same path back.
  switch (k.def) {
    case SkDef::Const:
      return k.defText;
    case SkDef::Current:
      return static_cast<const char*>(k.field(live));
    case SkDef::Field:
      return std::string(static_cast<const char*>(k.defField(live))) + k.defText;
    case SkDef::Program:
      return SettingsProgramFolder() + k.defText;
    case SkDef::Fn:
      return k.defFn();
  }
  return std::string();
}

long SkDefaultLong(const SettingKey& k, SettingsRecords& live) {
  // Only Current and Field look into a record; any other kind of default gives defLong, so a
  // number row marked with Program or Fn would get its constant.
  const SkField source = k.def == SkDef::Field ? k.defField : k.field;
  if (k.def != SkDef::Current && k.def != SkDef::Field) return k.defLong;
  // A Dword field is read as unsigned before it is widened, so that bit 31 is not taken for a
  // sign. SkReadKey casts the result back to DWORD, which gives the same 32 bits.
  if (k.kind == SkKind::Dword) return static_cast<long>(*static_cast<uint32_t*>(source(live)));
  return *static_cast<int32_t*>(source(live));
}

double SkDefaultDouble(const SettingKey& k, SettingsRecords& live) {
  const SkField source = k.def == SkDef::Field ? k.defField : k.field;
  if (k.def != SkDef::Current && k.def != SkDef::Field) return k.defDouble;
  // Float and Double differ in size, so the pointer must be cast to the field's own type before
  // the value is widened; reading a float as a double would take in the neighbouring bytes.
  if (k.kind == SkKind::Float) return *static_cast<float*>(source(live));
  return *static_cast<double*>(source(live));
}

void SkApplyFolderRule(const SettingKey& k, char* folder, const std::string& defaultText) {
  // Create hands EnsureFolderExists no fallback, while FallBack hands it the row's default. For a
  // row with Cur, that default is the value from before the file was read, because SkReadKey works
  // it out first. The folder is the live field itself, passed as a writable buffer.
  if (k.rule == kSkCreate) EnsureFolderExists(nullptr, folder);
  if (k.rule == kSkFallBack) EnsureFolderExists(defaultText.c_str(), folder);
}

// Declared ahead because SkReadKey calls it for rows that are written back at once.
void SkWriteKey(CProgramSettingsStore& store, const SettingKey& k, SettingsRecords live, const SettingsRecords* saved);

// Reads one row into its live field. The default is worked out from the live records at this
// moment, so it sees what earlier rows have stored. A row marked as write-only leaves its field
// untouched and has no folder rule applied.
void SkReadKey(CProgramSettingsStore& store, const SettingKey& k) {
  if (k.writeOnly) return;
  SettingsRecords live = LiveRecords();
  void* field = k.field(live);
  switch (k.kind) {
    case SkKind::Int:
      *static_cast<int32_t*>(field) =
          store.ReadIniInt(k.section, k.key, static_cast<int>(SkDefaultLong(k, live)));
      break;
    case SkKind::Long:
      *static_cast<int32_t*>(field) = static_cast<int32_t>(store.ReadIniLong(k.section, k.key, SkDefaultLong(k, live)));
      break;
    case SkKind::Dword:
      *static_cast<uint32_t*>(field) =
          store.ReadIniDword(k.section, k.key, static_cast<DWORD>(SkDefaultLong(k, live)));
      break;
    case SkKind::Double:
      *static_cast<double*>(field) = store.ReadIniDouble(k.section, k.key, SkDefaultDouble(k, live));
      break;
    case SkKind::Float: {
      // A value a float cannot hold keeps the default.
      double value = store.ReadIniDouble(k.section, k.key, SkDefaultDouble(k, live));
      // Written as a negated range test so that NaN is caught as well, since every comparison with
      // NaN is false. A file value of 1e300 passes as a double but not as a float, so the
      // Threshold row would go back to 35.
      if (!(value >= -FLT_MAX && value <= FLT_MAX)) value = SkDefaultDouble(k, live);
      *static_cast<float*>(field) = static_cast<float>(value);
      break;
    }
    case SkKind::String:
    case SkKind::Path: {
      // Kept as a separate string because buffer can be the source of the default, and because the
      // folder rule below still needs the old text after buffer has been overwritten.
      std::string defaultText = SkDefaultText(k, live);
      char* buffer = static_cast<char*>(field);
      // An empty key name marks a folder that exists only in memory. It takes its default, and the
      // folder rule below still applies to it.
      if (!*k.key) {
        CopyTextCut(buffer, k.size, defaultText.c_str());  // a folder without a key
      } else if (k.kind == SkKind::Path) {
        store.ReadIniPath(buffer, k.section, k.key, defaultText.c_str(), k.size);
      } else {
        CString value = store.ReadIniString(k.section, k.key, defaultText.c_str());
        CopyTextCut(buffer, k.size, value.GetString());
      }
      SkApplyFolderRule(k, buffer, defaultText);
      break;
    }
  }
  // No saved copy is passed, so the value just read, or its default, goes to the file without a
  // comparison. A missing key therefore appears there from the first start on.
  if (k.writeAtOnce) SkWriteKey(store, k, live, nullptr);
}

void SkReadKeys(CProgramSettingsStore& store, const std::vector<SettingKey>& keys) {
  // Strictly front to back, which the rows with From or Fn depend on.
  for (const SettingKey& k : keys) SkReadKey(store, k);
}

// Writes one key; with a saved copy only when the value differs from it.
void SkWriteKey(CProgramSettingsStore& store, const SettingKey& k, SettingsRecords live, const SettingsRecords* saved) {
  // Without a key name there is nowhere to write, as with the default preset folder.
  if (!*k.key) return;
  // A local copy, because the field functions take a non-const reference. Without a saved record
  // it holds null pointers, and the next line then does not call the field function, as that would
  // form an address from null.
  SettingsRecords savedCopy = saved ? *saved : SettingsRecords{};
  const void* old = saved ? k.field(savedCopy) : nullptr;
  const char* section = k.writeSection ? k.writeSection : k.section;
  const char* key = k.writeKey ? k.writeKey : k.key;
  void* field = k.field(live);
  switch (k.kind) {
    case SkKind::Int:
    case SkKind::Long:
      store.WriteIniIntIfChanged(section, key, *static_cast<int32_t*>(field), static_cast<const int32_t*>(old));
      break;
    case SkKind::Dword: {
      // The profile takes signed numbers, so both values are converted with their bits kept:
      // 0xFFFFFFFF is written as -1. The old value needs a variable of its own because its address
      // is passed on, and null still has to mean that there is nothing to compare with.
      int value = static_cast<int>(*static_cast<uint32_t*>(field));
      int oldValue = old ? static_cast<int>(*static_cast<const uint32_t*>(old)) : 0;
      store.WriteIniIntIfChanged(section, key, value, old ? &oldValue : nullptr);
      break;
    }
    case SkKind::Double:
      store.WriteIniDoubleIfChanged(section, key, *static_cast<double*>(field), static_cast<const double*>(old));
      break;
    case SkKind::Float: {
      double value = *static_cast<float*>(field);
      // Both floats are widened in the same way, so equal floats stay equal in the comparison. The
      // 0 only fills the variable when there is no saved copy and is not passed on in that case.
      double oldValue = old ? *static_cast<const float*>(old) : 0;
      store.WriteIniDoubleIfChanged(section, key, value, old ? &oldValue : nullptr);
      break;
    }
    case SkKind::String:
    case SkKind::Path:
      // Unlike reading, writing does not separate the two text kinds: a Path goes out through the
      // same call as a String, as the bare text of the buffer.
      store.WriteIniString(section, key, static_cast<const char*>(field), static_cast<const char*>(old));
      break;
  }
}

void SkWriteKeys(CProgramSettingsStore& store, const std::vector<SettingKey>& keys, SettingsRecords saved) {
  for (const SettingKey& k : keys) {
    // Rows without an exit rule end here, among them those that were already written back while
    // reading.
    if (k.exit == SkExit::None) continue;
    // Passing null for Always is what switches the comparison off. The live records are fetched at
    // this point, so changes that WriteSettings made to them just before are included.
    SkWriteKey(store, k, LiveRecords(), k.exit == SkExit::Changed ? &saved : nullptr);
  }
}

// Adds the slash in place if there is room for it and the terminator. With a size of 260, a text
// of 258 characters gets its slash at index 258 and the zero at 259, while one of 259 is left as
// it is. An empty text stays empty, since a lone slash would name the root; a final backslash also
// counts as an end.
void SkEnsureTrailingSlash(char* folder, int size) {
  size_t n = std::strlen(folder);
  if (n > 0 && folder[n - 1] != '/' && folder[n - 1] != '\\' && n + 1 < static_cast<size_t>(size)) {
    folder[n] = '/';
    folder[n + 1] = '\0';
  }
}

bool SkSameNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The user's application data folder; empty when there is none.
std::string SkApplicationDataFolder() {
  // Only an absolute path is accepted from either variable, so a relative one cannot make the
  // result depend on the current directory. XDG_DATA_HOME comes first, then the usual
  // ".local/share" below HOME: "/home/u" gives "/home/u/.local/share".
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return data;
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share";
  return std::string();
}

// Fills one of the three content folders. The kind selects both the key and the slot: 4 is video
// in slot 0, 3 is audio in slot 1 and 2 is pictures in slot 2. With any other kind, or a null
// argument, nothing is read or written. The same kind number also asks SkSpecialFolder for the
// default.
void SkReadContentFolder(CProgramProfile* profile, int kind, ProgramSettingsRecord* settings) {
  if (!profile || !settings) return;
  const char* key = kind == 4 ? "VideoPath" : kind == 3 ? "AudioPath" : kind == 2 ? "PicturePath" : nullptr;
  if (!key) return;
  char* target = settings->ContentPath[kind == 4 ? 0 : kind == 3 ? 1 : 2];
  std::string special = SkSpecialFolder(kind);
  CString value = profile->ReadIniString("ContentPath", key, special.c_str());
  if (!IsDirectory(value.GetString())) {
    // A folder that is gone is replaced by the user's folder, in the file too.
    profile->WriteIniString("ContentPath", key, special.c_str(), nullptr);
    // Read back after the correction, so that the record receives what the profile now returns for
    // the key.
    value = profile->ReadIniString("ContentPath", key, special.c_str());
  }
  CopyTextCut(target, MAX_PATH, value.GetString());
}

// The ten registry keys of the companion media and jukebox programs, tried
// in order; the last is the jukebox program's own.
const char* const kCompanionProgramKeys[] = {
    "Software\\Korva\\MediaManager\\3",  "Software\\Korva\\MediaManager\\2",  "Software\\Korva\\MediaManager",
    "Software\\Korva\\MusicJukebox\\5", "Software\\Korva\\MusicJukebox\\4", "Software\\Korva\\MusicJukebox\\3",
    "Software\\Korva\\MusicJukebox\\2", "Software\\Korva\\MusicJukebox\\1", "Software\\Korva\\Jukebox\\Deluxe",
    "Software\\Korva\\Jukebox"};
// The install.cfg keys (section "Install") of the four companion programs.
const char* const kCompanionInstallKeys[] = {"SlideshowMakerPath", "WebDesignerPath", "DiscLabelerPath",
                                             "AudioCleanerPath"};

bool SkRegistryText(HKEY key, const char* name, char* buffer, DWORD size) {
  // The last byte is kept out of the query and set to zero afterwards, because a registry string
  // need not be terminated.
  DWORD type = 0, got = size - 1;
  std::memset(buffer, 0, size);
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &got) != ERROR_SUCCESS) {
    // A failed query can leave part of the data behind, so the text is emptied. The jukebox search
    // in ReadSettings ignores the return value and relies on getting an empty text here.
    buffer[0] = '\0';
    return false;
  }
  buffer[size - 1] = '\0';
  return type == REG_SZ || type == REG_EXPAND_SZ;
}

}  // namespace

// ---- operations of the store -----------------------------------------------

void InitArrangerDrawingValues(ProgramSettingsRecord* settings) {
  // Constant table copied into the record at each reading, so whatever DrawModes held before is
  // replaced. Both the table and the loop are fixed at four entries and must change together.
  static const DrawModeEntry kDrawModes[4] = {{0x2055, 0}, {0x113, 4}, {0x10055, 1}, {0x100, 10}};
  for (int i = 0; i < 4; ++i) settings->DrawModes[i] = kDrawModes[i];
}

// Builds a path beside basePath: its drive and folder are kept, its file name is dropped, then
// subfolder and extension are appended, either of which may be null. No separator is inserted, so
// the parts must bring their own slashes. The destination must have room for MAX_PATH bytes, and
// longer results are cut.
void CProgramSettingsStore::MakeProgramSubfolderPath(char* destination, const char* subfolder, const char* extension,
                                                     const char* basePath) {
  char drive[MAX_PATH] = {}, folder[MAX_PATH] = {};
  SplitPath(basePath, drive, folder, nullptr, nullptr);
  std::snprintf(destination, MAX_PATH, "%s%s%s%s", drive, folder, subfolder ? subfolder : "",
                extension ? extension : "");
}

// Reads the flag words, most of which are a mix of the file's bits and bits the program insists
// on. It has to come before the device check in ReadSettings, which tests Flags2.
void CProgramSettingsStore::ReadFlagSettings() {
  InitialProgramSettings& initial = InitialSettings;
  ProgramSettingsRecord& s = ProgramSettings;
  initial.flags = ReadIniDword("Factors", "Flags", 0x03C00183);
  // Applied after reading, so the file cannot override it: bit 0x8 is always cleared and the bits
  // of 0x00400A00 are always set. With no key in the file, 0x03C00183 becomes 0x03C00B83.
  initial.flags = (initial.flags & ~0x8u) | 0x00400A00u;
  // The adjustments in the argument shape only the default, so a stored word is taken without
  // them. The line below then forces 0x00C00000 in either case: starting from 0 with no key, the
  // result is 0x81E81148.
  s.Flags2 = ReadIniDword("Factors", "Flags2", (s.Flags2 & ~0x20u) | 0x81281148u);
  s.Flags2 |= 0x00C00000u;
  // Some of these bits lie inside the mask 0x03FC3000 used below and can still be cleared by the
  // file. The part 0xF90 lies outside it and stays set whatever the file says.
  initial.flags3 |= 0x02A00F90u;
  // The video standard starts as the user's country's (bit 12 NTSC, bit 13
  // PAL), so that a new installation names one; a word the file stores is
  // taken as it stands, with or without either bit.
  if (!(initial.flags3 & (kFlags3Ntsc | kFlags3Pal)))
    initial.flags3 |= ProgramBaseIsNtscCountry() ? kFlags3Ntsc : kFlags3Pal;
  // Only bits 12, 13 and 18 to 25 belong to the file. They are replaced as a group, while the
  // others keep their value in memory, so stray bits in a stored word have no effect.
  // WriteSettings saves through the same mask.
  DWORD stored = ReadIniDword("Factors", "Flags3", initial.flags3 & 0x03FC3000u);
  initial.flags3 = (initial.flags3 & ~0x03FC3000u) | (stored & 0x03FC3000u);
  s.Flags4 = ReadIniDword("Factors", "Flags4", 0xEA0);
  s.Flags4NoDSP = ReadIniDword("Factors", "Flags4NoDSP", 0);
  s.Flags6 = ReadIniDword("Factors", "Flags6", 0);
  initial.gridFlags = static_cast<int32_t>(ReadIniDword("Special", "GridFlags", static_cast<DWORD>(initial.gridFlags)));
  // Just the top four bits are taken from the file. If the file holds 0x30000005 and memory
  // 0x00000012, the result is 0x30000012.
  DWORD ve = ReadIniDword("Video Settings", "VEFlags", initial.veFlags);
  initial.veFlags = (ve & 0xF0000000u) | (initial.veFlags & 0x0FFFFFFFu);
  s.ExportVEFlags = ReadIniDword("Video Settings", "ExportVEFlags", 0);
}

// Fills one set of chapter marker values from keys named "CMG_", then the kind's name, then a
// suffix, for example "CMG_UserInterval". The result is reset first, so an unknown kind leaves it
// with the default values of the type. The two kinds differ in their defaults for Option and
// CutObjectsAtMarkers.
void CProgramSettingsStore::ReadChapterMarkerSettings(ChapterMarkerSettings* result, int kind, LPCSTR section) {
  if (!result) return;
  *result = ChapterMarkerSettings();
  const char* name = kind == kChapterMarkerUser ? "User" : kind == kChapterMarkerAutoBurn ? "AutoBurn" : nullptr;
  if (!name) return;
  const bool autoBurn = kind == kChapterMarkerAutoBurn;
  char key[64];
  // The key buffer is shared by both helpers and rewritten at each call, so a key is valid only
  // until the next read. The longest name, "CMG_AutoBurnCutObjectsAtMarkers", fits well within its
  // 64 bytes.
  auto read = [&](const char* suffix, long def) {
    std::snprintf(key, sizeof key, "CMG_%s%s", name, suffix);
    return static_cast<int32_t>(ReadIniLong(section, key, def));
  };
  // Any number other than 0 becomes 1, so the record holds only 0 or 1 for the flags and a stored
  // 5 counts as 1.
  auto readFlag = [&](const char* suffix, int def) {
    std::snprintf(key, sizeof key, "CMG_%s%s", name, suffix);
    return ReadIniInt(section, key, def) != 0 ? 1 : 0;
  };
  result->option = read("Option", autoBurn ? 1 : 2);
  result->scanTrack = read("ScanTrack", 0);
  result->interval = read("Interval", 300);
  result->numMarkers = read("NumMarkers", 6);
  result->useRange = readFlag("UseRange", 0);
  result->removeOld = readFlag("RemoveOld", 0);
  result->cutObjectsAtMarkers = readFlag("CutObjectsAtMarkers", autoBurn ? 1 : 0);
  result->nameOption = read("NameOption", 1);
  std::snprintf(key, sizeof key, "CMG_%sDefName", name);
  // The default name comes from the resource strings, so until a name is stored it follows the
  // program's language.
  CString defName = ReadIniString(section, key, GetResStringOrDefault(5195, "Chapter"));
  CopyTextCut(result->defName, kCmgNameSize, defName.GetString());
}

// The counterpart of ReadChapterMarkerSettings, with the same names and suffixes; a suffix changed
// in one place must be changed in the other. Each value is compared with the saved set, and a null
// saved set or an unknown kind writes nothing.
void CProgramSettingsStore::WriteChapterMarkerSettings(int kind, const ChapterMarkerSettings* saved, LPCSTR section) {
  const char* name = kind == kChapterMarkerUser ? "User" : kind == kChapterMarkerAutoBurn ? "AutoBurn" : nullptr;
  if (!name || !saved) return;
  // The live set is picked here, but the saved one comes from the caller, so the caller must pass
  // the same slot: 0 for the user's set and 1 for the automatic one.
  const ChapterMarkerSettings& now = ProgramSettings.ChapterMarkers[kind == kChapterMarkerUser ? 0 : 1];
  char key[64];
  auto write = [&](const char* suffix, int32_t value, int32_t old) {
    std::snprintf(key, sizeof key, "CMG_%s%s", name, suffix);
    WriteIniIntIfChanged(section, key, value, &old);
  };
  write("Option", now.option, saved->option);
  write("ScanTrack", now.scanTrack, saved->scanTrack);
  write("Interval", now.interval, saved->interval);
  write("NumMarkers", now.numMarkers, saved->numMarkers);
  // Both sides are reduced to 0 or 1 before the comparison, so a flag that went from 1 to another
  // non-zero number is not seen as a change.
  write("UseRange", now.useRange ? 1 : 0, saved->useRange ? 1 : 0);
  write("RemoveOld", now.removeOld ? 1 : 0, saved->removeOld ? 1 : 0);
  write("CutObjectsAtMarkers", now.cutObjectsAtMarkers ? 1 : 0, saved->cutObjectsAtMarkers ? 1 : 0);
  write("NameOption", now.nameOption, saved->nameOption);
  std::snprintf(key, sizeof key, "CMG_%sDefName", name);
  WriteIniString(section, key, now.defName, saved->defName);
}

void ReadContentFolderSetting(int kind, ProgramSettingsRecord* settings) {
  // Uses the program's profile, while ReadSettings passes the store itself to the same helper.
  SkReadContentFolder(GetProgramProfile(), kind, settings);
}

// Gives the font fixed values apart from its quality and face name, which come from the settings
// services. The structure is cleared first, so the members not set below, such as italic and
// underline, are 0. A null font is ignored.
void FillProgramFont(LOGFONT* font) {
  if (!font) return;
  std::memset(font, 0, sizeof *font);
  font->lfHeight = 13;
  font->lfWeight = 400;
  font->lfCharSet = 1;
  font->lfOutPrecision = 1;
  font->lfClipPrecision = 2;
  font->lfQuality = static_cast<BYTE>(settings::FontQuality());
  font->lfPitchAndFamily = 0x22;
  CopyTextCut(font->lfFaceName, LF_FACESIZE, settings::DisplayFontName(0));
}

// Fills both records from the file, the registry and install.cfg, hands the folders to the rest of
// the program, and takes the snapshot last. The numbered steps must keep their order, since later
// ones use fields that earlier ones filled: the capture folder needs the movie folder, for
// example, and the MyTV folder needs the capture folder.
void CProgramSettingsStore::ReadSettings(LPCSTR fontSection, LOGFONT* font) {
  (void)fontSection;  // the font is not read: it has fixed values
  // Every write made while reading (the keys written back at once, the
  // corrected content folders) reaches the file in one replacement.
  JxProfileBatch batch(m_iniPath.c_str());
  ProgramSettingsRecord& s = ProgramSettings;
  InitialProgramSettings& initial = InitialSettings;

  // 1. The program font and the draw-mode table.
  FillProgramFont(font);
  InitArrangerDrawingValues(&s);

  // 2. The mouse mode; the page limit of the sample page cache.
  s.MouseMode = static_cast<int32_t>(ReadIniLong("DrawModeOptions", "MouseMode", 2));
  s.CurrentMouseMode = s.MouseMode;
  // Without a sample base there is no limit to set. The device check near the end allows for a
  // null pointer too.
  if (SampleBase) SampleBase->sb_PageLimit = 8;

  // 3. Audio buffers and devices.
  for (const SettingKey& k : SkAudioKeys()) {
    SkReadKey(*this, k);
    // The play buffer starts at the size of the studio buffer, so it must be copied once that row
    // has its final value.
    if (std::strcmp(k.key, "StudioBuffer") == 0) s.PlayBufferSize = initial.studioBuffer;
    // The draw mode becomes 1 whatever number the key holds; the row only marks the point in the
    // order.
    if (std::strcmp(k.key, "PlayWhileRecord") == 0) initial.drawMode = 1;
  }

  // 4. Installation texts; their default is the executable's base name.
  char exe[MAX_PATH] = {}, baseName[MAX_PATH] = {};
  GetModuleFileName(nullptr, exe, sizeof exe);
  SplitPath(exe, nullptr, nullptr, baseName, nullptr);
  ReadConfigFileStringToBuffer(s.ProgramText, kSettingsTextSize, kConfigInstallCfg, "Web", "ProgramText", baseName);
  ReadConfigFileStringToBuffer(s.RegKey, kSettingsTextSize, kConfigInstallCfg, "Install", "RegKey", baseName);
  ReadConfigFileStringToBuffer(s.ProgName, kSettingsTextSize, kConfigInstallCfg, "Web", "ProgName", baseName);

  // 5. Companion programs: the registry, then install.cfg over it.
  std::string companyKey = std::string("Software\\Korva\\") + s.RegKey;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, companyKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char text[MAX_PATH];
    // The photo editor is checked more strictly than the other two: a text of three characters or
    // fewer, such as a bare drive like "C:\", or the word "none" in any case, leaves the field as
    // it was.
    if (SkRegistryText(key, "PhotoEditorPath", text, sizeof text) && std::strlen(text) > 3 && !SkSameNoCase(text, "none"))
      CopyTextCut(s.PhotoEditorPath, MAX_PATH, text);
    if (SkRegistryText(key, "CoverEditorPath", text, sizeof text)) CopyTextCut(s.CoverEditorPath, MAX_PATH, text);
    if (SkRegistryText(key, "MusicEditorPath", text, sizeof text)) CopyTextCut(s.MusicEditorPath, MAX_PATH, text);
    RegCloseKey(key);
  }
  for (auto [name, buffer] : {std::pair<const char*, char*>{"PhotoEditorPath", s.PhotoEditorPath},
                              {"CoverEditorPath", s.CoverEditorPath},
                              {"MusicEditorPath", s.MusicEditorPath}}) {
    // The current path is copied because the same buffer is both the default and the destination.
    // If install.cfg has no entry, the path found in the registry stays.
    std::string current = buffer;
    ReadConfigFileStringToBuffer(buffer, MAX_PATH, kConfigInstallCfg, "Install", name, current.c_str());
  }
  for (const char* companion : kCompanionProgramKeys) {
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, companion, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    char folder[MAX_PATH], program[MAX_PATH];
    SkRegistryText(key, "ProgramPath", folder, sizeof folder);
    SkRegistryText(key, "ProgramExe", program, sizeof program);
    RegCloseKey(key);
    BuildPath(s.JukeboxPath, folder, program);
    // The first key that opens ends the search, even if its two values are missing. If none opens,
    // JukeboxPath is left unchanged.
    break;
  }
  for (int i = 0; i < 4; ++i) {
    std::string current = s.CompanionPaths[i];
    ReadConfigFileStringToBuffer(s.CompanionPaths[i], MAX_PATH, kConfigInstallCfg, "Install", kCompanionInstallKeys[i],
                                 current.c_str());
  }

  // 6. The outside editors of the user override both.
  {
    // Copied first because each read writes into the buffer that its default comes from. The
    // numbers are crossed against intuition: 2 is the music editor and 1 the photo editor, and
    // WriteSettings uses the same pairing.
    std::string music = s.MusicEditorPath, photo = s.PhotoEditorPath;
    ReadIniPath(s.MusicEditorPath, "Paths", "ExternalProgramName2", music.c_str());
    ReadIniPath(s.PhotoEditorPath, "Paths", "ExternalProgramName1", photo.c_str());
  }

  // 7-10. The folders.
  std::string builtInHD = initial.hdDirectory;
  // The working folders (the built-in HD folder, "DiskTemp/") lie in the
  // program's own "My Audio Video/" folder also when the movies start in the
  // documents folder: that folder and the built-in HD folder are made first,
  // so that nothing writes into a folder that is not there and the one-level
  // rules of the keys below can make theirs.
  if (!builtInHD.empty()) {
    std::string media = builtInHD;
    while (media.size() > 1 && media.back() == '/') media.pop_back();
    // Cuts the last name off to get the parent, once the trailing slashes are gone: "/data/My
    // Audio Video/HD/" becomes "/data/My Audio Video/HD" and then "/data/My Audio Video/". The
    // parent stands first in the loop below, so it is made before the folder inside it.
    media.erase(media.find_last_of('/') + 1);
    for (const std::string& made : {media, builtInHD}) {
      char folder[MAX_PATH];
      CopyTextCut(folder, MAX_PATH, made.c_str());
      EnsureFolderExists(nullptr, folder);
    }
  }
  SkReadKeys(*this, SkFolderKeysBeforeHD());
  // Done between the two tables so that the rows and calls that later use the HD folder, such as
  // the default of AltHDDirectory, see it with its slash.
  SkEnsureTrailingSlash(initial.hdDirectory, kProgramPathSize);
  SkReadKeys(*this, SkFolderKeysAfterHD());
  settings::EnsureDownloadsFolder();
  {
    std::string internetDefault = SettingsProgramFolder() + "hdp/internet/";
    ReadIniPath(s.InternetDirectory, "Paths", "InternetDirectory", internetDefault.c_str());
    // A stored folder that is not there is given up in favour of the default. The built-in HD
    // folder is ensured before the default one.
    if (!IsDirectory(s.InternetDirectory)) {
      char folder[MAX_PATH];
      CopyTextCut(folder, MAX_PATH, builtInHD.c_str());
      EnsureFolderExists(nullptr, folder);
      CopyTextCut(s.InternetDirectory, MAX_PATH, internetDefault.c_str());
      EnsureFolderExists(nullptr, s.InternetDirectory);
    }
  }
  SkReadKeys(*this, SkFolderKeysAfterInternet());
  // Cleared first, so that a second reading replaces the list instead of extending it.
  s.RecentFolders.clear();
  for (int i = 0; i < 16; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "FormatFileDialog_RecentDir%d", i);
    std::string value = ReadIniString("Paths", name, "").GetString();
    // The list ends at the first empty entry, so a gap in the numbering hides whatever follows it.
    if (value.empty()) break;
    for (char& c : value) {
      // A line break cannot be part of a value in a file of lines, so it is stored as a tab and
      // turned back here. WriteSettings does the reverse.
      if (c == '\t') c = '\n';
    }
    s.RecentFolders.push_back(value);
  }
  // 8. The capture folder: the file's, else the recorder's, else the VIP folder.
  {
    // The default is the same word that counts as unset, so a missing key and that stored word, in
    // any case, take the same way.
    CString capture = ReadIniString("VideoCapture", "CaptureDirectory", "NotYetInitialized");
    // An empty value names no folder (it would become the root): as unset.
    if (capture.GetLength() > 0 && !SkSameNoCase(capture.GetString(), "NotYetInitialized")) {
      CopyTextCut(s.CaptureDirectory, MAX_PATH, capture.GetString());
    } else {
      std::string appData = SkApplicationDataFolder();
      if (!appData.empty()) {
        std::string recorderIni = appData + "/Vandorek/OrbelanDVR/OrbelanDVR.ini";
        // The movie folder is the default here, so it serves when the recorder's file or its entry
        // is missing, just as it does when there is no application data folder.
        GetPrivateProfileString("Record", "Directory", initial.vipDirectory, s.CaptureDirectory, MAX_PATH,
                                recorderIni.c_str());
      } else {
        CopyTextCut(s.CaptureDirectory, MAX_PATH, initial.vipDirectory);
      }
    }
    EnsureFolderExists(nullptr, s.CaptureDirectory);
  }

  // 11. FTP sites.
  SkReadKeys(*this, SkFtpKeys());

  // 12. Window positions, flag words, colours, project defaults, recording,
  // synchronisation, the DirectSound driver, display resources, searches.
  SkReadKeys(*this, SkWindowKeys());
  ReadFlagSettings();
  SkReadKeys(*this, SkGeneralKeys());
  // Copies the value to the global that is used while the program runs. WriteSettings copies it
  // back before it compares, so changes to the global are saved.
  SyncSMPTEType = initial.syncSMPTEType;
  {
    CString data1 = ReadIniString("DS-Treiber GUID", "Data1", "");
    // Data1 decides for the whole identifier: if it is present, the other parts are read with 0
    // for any that is missing. Otherwise the first DirectSound device is asked for, but only if
    // there are at least two, and the condition itself fills identifier and name, which is why its
    // branch is empty. Failing that, both are cleared.
    if (data1.GetLength() > 0) {
      long value = 0;
      std::sscanf(data1.GetString(), "%ld", &value);
      // The number is stored as signed decimal, and the cast restores the bits: "-1" becomes
      // 0xFFFFFFFF.
      s.DSDriverGuid.Data1 = static_cast<uint32_t>(value);
      s.DSDriverGuid.Data2 = static_cast<uint16_t>(ReadIniInt("DS-Treiber GUID", "Data2", 0));
      s.DSDriverGuid.Data3 = static_cast<uint16_t>(ReadIniInt("DS-Treiber GUID", "Data3", 0));
      for (int i = 0; i < 8; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Data4_%d", i + 1);
        s.DSDriverGuid.Data4[i] = static_cast<uint8_t>(ReadIniInt("DS-Treiber GUID", name, 0));
      }
    } else if (settings::DirectSoundDeviceCount() >= 2 &&
               settings::DirectSoundDevice(0, &s.DSDriverGuid, s.DSDriverName, MAX_PATH)) {
    } else {
      s.DSDriverGuid = SettingsGuid();
      s.DSDriverName[0] = '\0';
    }
  }
  SkReadKeys(*this, SkResourceAndSearchKeys());

  // The video, recorder, search and system sections.
  SkReadKeys(*this, SkVideoKeys());
  ReadChapterMarkerSettings(&s.ChapterMarkers[0], kChapterMarkerUser, "Video");
  ReadChapterMarkerSettings(&s.ChapterMarkers[1], kChapterMarkerAutoBurn, "Video");
  SkReadKeys(*this, SkVideoSettingsKeys());
  for (int32_t& margin : initial.antiCroppingPercent) {
    // A margin of 0 is treated as unset, also when the file says 0. The snapshot is taken later
    // and holds the 10, so the replacement alone does not count as a change at exit.
    if (margin == 0) margin = 10;
  }
  {
    CString myTV = ReadIniString("VideoCapture", "MyTVPath", "NotYetInitialized");
    if (myTV.GetLength() > 0 && !SkSameNoCase(myTV.GetString(), "NotYetInitialized")) {
      CopyTextCut(s.MyTVPath, MAX_PATH, myTV.GetString());
    } else {
      // The fallback lies in the capture folder, which therefore has to be settled by now:
      // "/data/cap" gives "/data/cap/MyTV/". The key "MyTVPath" in "Paths" is consulted before
      // that default is used, while WriteSettings stores the folder under "VideoCapture" only.
      std::string def = std::string(s.CaptureDirectory);
      if (!def.empty() && def.back() != '/') def += '/';
      def += "MyTV/";
      ReadIniPath(s.MyTVPath, "Paths", "MyTVPath", def.c_str());
    }
    EnsureFolderExists(nullptr, s.MyTVPath);
  }
  // Has to come before the next table, where the last download folder takes this field as its
  // default.
  CopyTextCut(s.DownloadDirectory, MAX_PATH, GetDownloadFolder());
  SkReadKeys(*this, SkCaptureAndOclKeys());
  SkReadContentFolder(this, 4, &s);
  SkReadContentFolder(this, 3, &s);
  SkReadContentFolder(this, 2, &s);
  {
    // The audio key is read a second time, with another default, for RecentFolderPath. By now
    // SkReadContentFolder may have corrected the key in the file, and the same default also
    // replaces an audio content folder that is still not a directory.
    std::string audioDefault = SkMyAudioVideoFolder(2609, "My music");
    CString audio = ReadIniString("ContentPath", "AudioPath", audioDefault.c_str());
    CopyTextCut(s.RecentFolderPath, MAX_PATH, audio.GetString());
    if (!IsDirectory(s.ContentPath[1])) CopyTextCut(s.ContentPath[1], MAX_PATH, audioDefault.c_str());
  }
  SkReadKeys(*this, SkSmallSectionKeys());
  s.SaveLayout = static_cast<int32_t>(ReadIniLong("SaveLayout", "SaveLayout", 0));
  settings::ClearRememberedLayout();
  s.InitialTab = static_cast<int32_t>(ReadIniLong("SaveLayout", "initialTab", 0));
  s.MediaTypeMedium = static_cast<int32_t>(ReadIniLong("MediaType", "Medium", 2884));
  settings::LoadArrangementObjectColors();
  SkReadKeys(*this, SkSystemKeys());
  s.UseKatmai = static_cast<int32_t>(ReadIniLong("system", "usekatmai", 1));
  ApplyUseKatmaiSetting(s.UseKatmai);
  // Limited before the snapshot, so a stored 40 counts as 16 from here on, and the limit alone is
  // not seen as a change at exit.
  if (s.MaxMRU >= 16) s.MaxMRU = 16;
  s.NoSubsampleStreamsIndex =
      static_cast<int32_t>(ReadIniLong("DrawModeOptions", "NoSubsampleStreamsIndex", settings::NoSubsampleStreamsMask()));
  {
    CString skin = ReadIniString("Skins", "MixerSkin", "");
    CopyTextCut(s.MixerSkin, MAX_PATH, skin.GetString());
    // The skin counts as available only if its "mixer.ini" exists and is not a directory. An
    // unavailable skin keeps its name in the record.
    s.MixerSkinAvailable = 0;
    if (s.MixerSkin[0]) {
      std::string mixerIni = JxProgramDir() + "/Bitmaps/" + s.MixerSkin + "/mixer.ini";
      s.MixerSkinAvailable = GetPathAttributes(mixerIni.c_str()) != 0 && !IsDirectory(mixerIni.c_str());
    }
  }
  {
    s.NewsItems.clear();
    int count = ReadIniInt("NewsFeedControl", "ItemCount", 0);
    // The upper bound keeps a damaged ItemCount from causing an endless run of reads, and a
    // negative count reads nothing. Empty items are kept, so the positions still match the numbers
    // in the file.
    for (int i = 0; i < count && i < 100000; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Item_%d", i);
      s.NewsItems.push_back(ReadIniString("NewsFeedControl", name, "").GetString());
    }
    s.NewsFeedSettings = static_cast<int32_t>(ReadIniLong("NewsFeedControl", "Settings", 0));
  }
  settings::ReadExplorerConfiguration("ExplorerV3");
  s.VideoModeSettings.clear();
  settings::ReadVideoModeSettings(&s.VideoModeSettings);

  // 14. Device checks.
  if (!(s.Flags2 & 0x20)) {
    int32_t outputs = SampleBase ? SampleBase->sb_WaveOutDevices : 0;
    s.PlayDevice = settings::CheckWaveOutDevice(s.PlayDevice, outputs);
  }
  s.RecordDevice = settings::CheckWaveInDevice(s.RecordDevice);

  // The folders the rest of the program asks for by number.
  SetProgramFolder(kFolderMovie, nullptr, initial.vipDirectory);
  SetProgramFolder(kFolderCapture, nullptr, s.CaptureDirectory);
  SetProgramFolder(kFolderMyTV, nullptr, s.MyTVPath);
  SetProgramFolder(kFolderTakes, nullptr, initial.takeDirectory);
  SetProgramFolder(kFolderTemp, nullptr, s.TempDirectory);
  SetProgramFolder(kFolderSampleData, nullptr, initial.hdDirectory);
  SetProgramFolder(kFolderExport, nullptr, initial.exportDirectory);
  SetMyVideoFolder(s.ContentPath[0]);
  SetMyAudioFolder(s.ContentPath[1]);
  SetMyPictureFolder(s.ContentPath[2]);
  SetImageFxFolder(s.IFXDirectory);
  SetMorvellFxFolder(s.MorvellFXDirectory);
  SetBorderFolder(s.BorderDirectory);
  SetVisualsFolder(s.VisualsDirectory);
  SetSlideFolder(s.SlideDirectory);
  SetAlternateHDFolder(s.AltHDDirectory);
  SetAlternateImportFolder(s.AlternateImportDirectory);
  SetOclLastDownloadFolder(s.OclLastDownloadDirectory);

  // 15. The copy that the writer compares with.
  m_savedSettings.settings = s;
  m_savedSettings.initial = initial;
}

// Collects the folders, font and flag state into the live records, then writes the file: table
// rows by their exit rules, the other values one by one below. Passing null as the old value means
// writing without a comparison.
void CProgramSettingsStore::WriteSettings(LPCSTR fontSection, const LOGFONT* font, LOGFONT* fontWritten) {
  // Records from a start that has not finished may hold half-read values, and writing them would
  // replace the good ones in the file.
  if (m_startState != kStartStateComplete) return;
  JxProfileBatch batch(m_iniPath.c_str());
  ProgramSettingsRecord& s = ProgramSettings;
  InitialProgramSettings& initial = InitialSettings;
  SettingsRecords saved = SavedRecords(m_savedSettings);

  // The folders as the rest of the program left them.
  char folder[MAX_PATH];
  // A field changes only if the call succeeds and gives a non-empty text, so a folder the program
  // cannot name keeps its last value instead of being blanked. The folder buffer is shared scratch
  // space and valid for one call at a time.
  auto collect = [&](int type, char* target) {
    if (SUCCEEDED(GetProgramFolder(type, nullptr, folder, MAX_PATH, 0)) && folder[0]) CopyTextCut(target, MAX_PATH, folder);
  };
  collect(kFolderMovie, initial.vipDirectory);
  collect(kFolderCapture, s.CaptureDirectory);
  collect(kFolderMyTV, s.MyTVPath);
  collect(kFolderTakes, initial.takeDirectory);
  collect(kFolderTemp, s.TempDirectory);
  collect(kFolderSampleData, initial.hdDirectory);
  collect(kFolderExport, initial.exportDirectory);
  CopyTextCut(s.DownloadDirectory, MAX_PATH, GetDownloadFolder());
  CopyTextCut(s.OclLastDownloadDirectory, MAX_PATH, GetOclLastDownloadFolder());

  // The font first.
  if (font && fontWritten && fontSection) {
    // Members of the font structure have different types, so each is copied into an int whose
    // address can be passed for the comparison. A height of 0 stops after the height itself. All
    // three arguments are needed, and the written copy is then updated, so the next call compares
    // with what the file holds.
    int height = font->lfHeight, oldHeight = fontWritten->lfHeight;
    WriteIniIntIfChanged(fontSection, "Height", height, &oldHeight);
    if (font->lfHeight != 0) {
      int v, o;
      v = font->lfWeight, o = fontWritten->lfWeight;
      WriteIniIntIfChanged(fontSection, "Weight", v, &o);
      v = font->lfItalic, o = fontWritten->lfItalic;
      WriteIniIntIfChanged(fontSection, "Italic", v, &o);
      v = font->lfUnderline, o = fontWritten->lfUnderline;
      WriteIniIntIfChanged(fontSection, "Underline", v, &o);
      v = font->lfPitchAndFamily, o = fontWritten->lfPitchAndFamily;
      WriteIniIntIfChanged(fontSection, "PitchAndFamily", v, &o);
      WriteIniString(fontSection, "FaceName", font->lfFaceName, fontWritten->lfFaceName);
    }
    *fontWritten = *font;
  }

  // The flag words, with the state of the transport panel and the monitor.
  if (settings::IsTransportPanelOpen()) initial.flags &= ~0x02000000u;
  else initial.flags |= 0x02000000u;
  // The two state bits have opposite senses: 0x02000000 above is set while the transport panel is
  // closed, and 0x80000000 is set while the monitor exists. Both have to be settled before the
  // word is written below.
  if (settings::VideoMonitorExists()) initial.flags |= 0x80000000u;
  else initial.flags &= ~0x80000000u;
  auto writeFlags = [&](const char* section, const char* key, uint32_t value, const uint32_t* old) {
    // The same conversion to signed as for Dword rows; the old value is copied so that its address
    // has the right type.
    int v = static_cast<int>(value), o = old ? static_cast<int>(*old) : 0;
    WriteIniIntIfChanged(section, key, v, old ? &o : nullptr);
  };
  writeFlags("Factors", "Flags", initial.flags, &m_savedSettings.initial.flags);
  writeFlags("Factors", "Flags2", s.Flags2, &m_savedSettings.settings.Flags2);
  // Compared through the mask, so a change in bits that are never stored causes no write. As the
  // decision is already made here, null is passed and the write is not compared again.
  if ((initial.flags3 & 0x03FC3000u) != (m_savedSettings.initial.flags3 & 0x03FC3000u))
    writeFlags("Factors", "Flags3", initial.flags3 & 0x03FC3000u, nullptr);
  writeFlags("Factors", "Flags4", s.Flags4, &m_savedSettings.settings.Flags4);
  writeFlags("Factors", "Flags4NoDSP", s.Flags4NoDSP, nullptr);
  writeFlags("Factors", "Flags6", s.Flags6, &m_savedSettings.settings.Flags6);
  {
    uint32_t grid = static_cast<uint32_t>(initial.gridFlags), oldGrid = static_cast<uint32_t>(m_savedSettings.initial.gridFlags);
    writeFlags("Special", "GridFlags", grid, &oldGrid);
  }
  writeFlags("Video Settings", "VEFlags", initial.veFlags, nullptr);
  writeFlags("Video Settings", "ExportVEFlags", s.ExportVEFlags, nullptr);

  // Has to come before the tables, because the SyncSMPTEType row compares the record's field and
  // not the global.
  initial.syncSMPTEType = SyncSMPTEType;
  for (const std::vector<SettingKey>& table : SkAllTables()) SkWriteKeys(*this, table, saved);

  WriteIniString("Paths", "ExternalProgramName1", s.PhotoEditorPath, nullptr);
  WriteIniString("Paths", "ExternalProgramName2", s.MusicEditorPath, nullptr);
  WriteIniString("VideoCapture", "CaptureDirectory", s.CaptureDirectory, m_savedSettings.settings.CaptureDirectory);
  WriteIniString("VideoCapture", "MyTVPath", s.MyTVPath, nullptr);
  WriteIniString("Paths", "InternetDirectory", s.InternetDirectory, m_savedSettings.settings.InternetDirectory);
  // The cap of 16 matches the reader, which looks at no higher number.
  for (size_t i = 0; i < s.RecentFolders.size() && i < 16; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "FormatFileDialog_RecentDir%zu", i);
    std::string value = s.RecentFolders[i];
    for (char& c : value) {
      if (c == '\n') c = '\t';
    }
    WriteIniString("Paths", name, value.c_str(), nullptr);
  }

  // The DirectSound driver, always.
  {
    char text[32];
    // Goes through int32_t so that the text is the signed form on platforms with a 64-bit long as
    // well: 0xFFFFFFFF is written as "-1", which the reader turns back into the same bits.
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(s.DSDriverGuid.Data1)));
    WriteIniString("DS-Treiber GUID", "Data1", text, nullptr);
    WriteIniInt("DS-Treiber GUID", "Data2", s.DSDriverGuid.Data2, nullptr);
    WriteIniInt("DS-Treiber GUID", "Data3", s.DSDriverGuid.Data3, nullptr);
    for (int i = 0; i < 8; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Data4_%d", i + 1);
      WriteIniInt("DS-Treiber GUID", name, s.DSDriverGuid.Data4[i], nullptr);
    }
  }

  // The slots must match the kinds as in ReadSettings, since the function chooses its live set by
  // kind and compares it with what is passed here.
  WriteChapterMarkerSettings(kChapterMarkerUser, &m_savedSettings.settings.ChapterMarkers[0], "Video");
  WriteChapterMarkerSettings(kChapterMarkerAutoBurn, &m_savedSettings.settings.ChapterMarkers[1], "Video");
  WriteIniString("ContentPath", "VideoPath", s.ContentPath[0], nullptr);
  WriteIniString("ContentPath", "AudioPath", s.ContentPath[1], nullptr);
  WriteIniString("ContentPath", "PicturePath", s.ContentPath[2], nullptr);
  {
    int v = s.SaveLayout;
    WriteIniInt("SaveLayout", "SaveLayout", v, nullptr);
    int tab = s.InitialTab, oldTab = m_savedSettings.settings.InitialTab;
    WriteIniIntIfChanged("SaveLayout", "initialTab", tab, &oldTab);
    WriteIniInt("MediaType", "Medium", s.MediaTypeMedium, nullptr);
  }
  // The value comes from the processor features in use and not from s.UseKatmai: it is 1 only if
  // sseUse and sse2Present both hold.
  WriteIniInt("system", "usekatmai", CpuFeatures.sseUse && CpuFeatures.sse2Present ? 1 : 0, nullptr);
  WriteIniInt("DrawModeOptions", "NoSubsampleStreamsIndex", settings::NoSubsampleStreamsMask(), nullptr);
  // The count goes with the items numbered from 0, and the reader trusts it and not the items
  // present, so leftovers beyond the count are ignored.
  WriteIniInt("NewsFeedControl", "ItemCount", static_cast<int>(s.NewsItems.size()), nullptr);
  for (size_t i = 0; i < s.NewsItems.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Item_%zu", i);
    WriteIniString("NewsFeedControl", name, s.NewsItems[i].c_str(), nullptr);
  }
  WriteIniInt("NewsFeedControl", "Settings", s.NewsFeedSettings, nullptr);
  settings::WriteExplorerConfiguration("ExplorerV3");
  for (const auto& [name, value] : s.VideoModeSettings) {
    // Pairs with an empty name or an empty value are left out, since a value without a name has no
    // key to stand under.
    if (!value.empty() && !name.empty()) WriteIniString("VideoOptiMode", name.c_str(), value.c_str(), nullptr);
  }
  // Has to stay behind the last write, so that the whole set above belongs to the one batch opened
  // at the top.
  batch.Commit();
}
