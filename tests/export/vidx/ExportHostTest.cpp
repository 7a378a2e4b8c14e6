// The host object the module libraries are handed: its records filled from a
// movie or from the defaults without one, its typed parameters, and a file
// a module adds, which must be one that is there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/ProgramVersion.h"
#include "export/vidx/ExportHost.h"
#include "export/vidx/ExportHostServices.h"
#include "export/vidx_export/ExportLog.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

namespace {

// Checks the export host from a module's side, through the calls a module would make, comparing
// result codes and raw bytes. At and Asking support the format tests: one prepares a record with a
// known filling, the other reads it back by offset, so unwritten fields show. The host is one
// shared object, and the usage lists, hooks and service slot are shared as well, so tests that
// change them put them back or clear them at the end. The dialog tests work through a hook that
// runs when a requester opens.
template <class T>
T At(const HostVideoFormat& format, size_t offset) {
  // Copied out byte by byte, so the offset need not suit the alignment of T.
  T value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&format) + offset, sizeof value);
  return value;
}

// Asks for all the fields the format tests compare; a test that wants fewer passes single flags.
constexpr DWORD kEveryField = HVF_SIZE | HVF_FRAMERATE | HVF_ASPECT | HVF_MODE | HVF_INTERLACE |
                              HVF_CAPABILITIES | HVF_NORM | HVF_SAMPLERATE | HVF_CHANNELS;

// The filling 0xCD goes in first and size and flags over it, so a field the host leaves alone
// still reads 0xCDCDCDCD. Another size lets a test state a wrong one while the memory behind it is
// still a full record.
HostVideoFormat Asking(DWORD flags, DWORD size = kHostVideoFormatSize) {
  HostVideoFormat format;
  std::memset(&format, 0xCD, sizeof format);
  format.hvf_Size = size;
  format.hvf_Flags = flags;
  return format;
}

TEST(ExportHost, WithoutAMovieTheVideoFormatHoldsTheDefaults) {
  CJXHostCommExport& host = ExportHostObject();
  int unopened = 0;
  // The address of a plain int is not a movie the host knows. It gets the same defaults as null,
  // but S_FALSE tells the caller that the movie was not used.
  for (void* movie : {static_cast<void*>(nullptr), static_cast<void*>(&unopened)}) {
    SCOPED_TRACE(movie ? "a movie that is not open" : "no movie");
    HostVideoFormat format = Asking(kEveryField);
    EXPECT_EQ(host.GetVideoFormat(movie, &format), movie ? S_FALSE : S_OK);
    // Pinned by offset, as a module reads the record.
    EXPECT_EQ(At<LONG>(format, 4), 720);
    EXPECT_EQ(At<LONG>(format, 8), 576);
    EXPECT_EQ(At<LONG>(format, 12), 0);
    EXPECT_DOUBLE_EQ(At<double>(format, 16), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(At<double>(format, 24), 25.0);
    EXPECT_EQ(At<DWORD>(format, 32), 0u);
    EXPECT_EQ(At<DWORD>(format, 36), 1u);
    EXPECT_EQ(At<LONG>(format, 40), static_cast<LONG>(GetDefaultSampleRate()));
    EXPECT_EQ(At<DWORD>(format, 44), 2u);
    // These eight bytes keep the filling even with all flags set, while the four bytes after them
    // are set to 0.
    EXPECT_EQ(At<uint64_t>(format, 48), 0xCDCDCDCDCDCDCDCDull);  // never written
    EXPECT_EQ(At<DWORD>(format, 56), 0u);
  }
  // Only the fields asked for are filled.
  HostVideoFormat some = Asking(HVF_NORM);
  EXPECT_EQ(host.GetVideoFormat(nullptr, &some), S_OK);
  EXPECT_EQ(some.hvf_Norm, 1u);
  // Offsets 4 and 44 are the first field behind size and flags and the channel count, so fields on
  // both sides of the norm are shown to be untouched.
  EXPECT_EQ(At<DWORD>(some, 4), 0xCDCDCDCDu);
  EXPECT_EQ(At<DWORD>(some, 44), 0xCDCDCDCDu);
  // A record of another size is refused and left as it was.
  HostVideoFormat wrong = Asking(kEveryField, 60);
  EXPECT_EQ(host.GetVideoFormat(nullptr, &wrong), E_FAIL);
  EXPECT_EQ(At<DWORD>(wrong, 4), 0xCDCDCDCDu);
  EXPECT_EQ(host.GetVideoFormat(nullptr, nullptr), E_FAIL);
}

TEST(ExportHost, AnOpenMovieGivesItsOwnFormat) {
  // The program base has to be up before a movie is created and goes down only after the movie is
  // deleted.
  ASSERT_EQ(1, InitProgramBase());
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 2;
  params.npp_FileName = "movie.vip";
  params.npp_DirName = "";
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(movie, nullptr);
  movie->pi_Res[0] = 720;
  movie->pi_Res[1] = 480;
  movie->pi_FrameRate = 29.97;
  movie->pi_AspectRatio = 16.0 / 9.0;
  movie->pi_Periods = 44100;
  HostVideoFormat format = Asking(kEveryField);
  EXPECT_EQ(ExportHostObject().GetVideoFormat(movie, &format), S_OK);
  EXPECT_EQ(format.hvf_Width, 720);
  EXPECT_EQ(format.hvf_Height, 480);
  EXPECT_DOUBLE_EQ(format.hvf_FrameRate, 29.97);
  EXPECT_DOUBLE_EQ(format.hvf_AspectRatio, 16.0 / 9.0);
  EXPECT_EQ(format.hvf_Norm, 2u);  // by its frame size
  EXPECT_EQ(format.hvf_SampleRate, 44100);
  EXPECT_EQ(format.hvf_Channels, 2u);
  // A size of neither norm takes the country's.
  movie->pi_Res[0] = 640;
  // Filled afresh, so the norm below must come from this call and not from the one before.
  format = Asking(HVF_NORM);
  EXPECT_EQ(ExportHostObject().GetVideoFormat(movie, &format), S_OK);
  EXPECT_EQ(format.hvf_Norm, 1u);
  DeleteProjekt(movie);
  FreeProgramBase();
}

TEST(ExportHost, FrameSizesTellTheVideoNorm) {
  struct Case {
    int width, height, norm;
  };
  // The whole size counts, not the height alone: 704x480 gives 2 but 640x480 gives 0, and
  // 1920x1088 gives 2 but 1920x1080 gives 0.
  const Case cases[] = {{352, 288, 1}, {352, 240, 2}, {480, 576, 1}, {704, 480, 2},   {720, 576, 1},
                        {720, 480, 2}, {1440, 1152, 1}, {1920, 1088, 2}, {1920, 1080, 0}, {640, 480, 0}};
  for (const Case& c : cases) EXPECT_EQ(VideoNormFromFrameSize(c.width, c.height), c.norm) << c.width << "x" << c.height;
}

TEST(ExportHost, AnswersItsInterfacesAndIsNeverFreed) {
  CJXHostCommExport& host = ExportHostObject();
  void* comm = nullptr;
  void* unknown = nullptr;
  void* parameters = nullptr;
  ASSERT_EQ(host.QueryInterface(IID_IJXHostComm, &comm), S_OK);
  ASSERT_EQ(host.QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(host.QueryInterface(IID_IJXParameter, &parameters), S_OK);
  // COM expects one object to give one IUnknown pointer; the parameter interface is another base
  // and is compared with its own cast.
  EXPECT_EQ(comm, unknown);
  EXPECT_EQ(parameters, static_cast<IJXParameter*>(&host));
  // Starts as a valid pointer, so the null afterwards proves that the refusal cleared it.
  void* other = &host;
  EXPECT_EQ(host.QueryInterface(IID_IJXVideoExport, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(host.QueryInterface(IID_IJXHostComm, nullptr), E_POINTER);
  // Ten releases are more than the three references taken above; the host must still answer
  // afterwards.
  for (int i = 0; i < 10; ++i) static_cast<IUnknown*>(comm)->Release();
  EXPECT_GE(host.AddRef(), 1u);

  void* object = &host;
  EXPECT_EQ(host.GetHostObject(HOST_OBJECT_ACTIVE_MOVIE, &object), S_OK);
  EXPECT_EQ(object, nullptr);  // no active movie without the shell
  // An unknown code also answers S_OK but leaves the pointer as it was, whereas the active movie
  // was set to null. A caller cannot tell the two apart by the result.
  object = &host;
  EXPECT_EQ(host.GetHostObject(7, &object), S_OK);
  EXPECT_EQ(object, &host);
  EXPECT_EQ(host.GetHostObject(HOST_OBJECT_NONE, nullptr), E_FAIL);
}

TEST(ExportHost, ParametersAnswerTheirTypeSizeAndValue) {
  CJXHostCommExport& host = ExportHostObject();
  const std::string folder = JxProgramDir() + "/";
  // The ids 10, 11 and 12 all answer this same folder.
  const std::string defaults = JxProgramDir() + "/Default/";
  struct Case {
    DWORD id;
    DWORD type;
    std::string bytes;
  };
  auto number = [](int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  const int32_t info[4] = {1, 2, 0, 0};
  const std::string name = GetVersionInfoString("InternalName");
  // Expected values are raw bytes, so one comparison serves texts, numbers and records. Texts
  // count their terminating zero: a folder of 10 characters is stated as 11 bytes.
  const Case cases[] = {
      {PAI_HOST_INTERNAL_NAME, PAI_TYPE_TEXT, std::string(name.c_str(), name.size() + 1)},
      {PAI_HOST_INFO, PAI_TYPE_RECORD, std::string(reinterpret_cast<const char*>(info), 16)},
      {PAI_HOST_MODULE_LOG_LEVEL, PAI_TYPE_NUMBER, number(ExportModulesLogCategory().GetLevel())},
      {PAI_HOST_LOG_LEVEL, PAI_TYPE_NUMBER, number(GetLogLevel())},
      {PAI_HOST_PROGRAM_FOLDER, PAI_TYPE_TEXT, std::string(folder.c_str(), folder.size() + 1)},
      {10, PAI_TYPE_TEXT, std::string(defaults.c_str(), defaults.size() + 1)},
      {11, PAI_TYPE_TEXT, std::string(defaults.c_str(), defaults.size() + 1)},
      {12, PAI_TYPE_TEXT, std::string(defaults.c_str(), defaults.size() + 1)},
      {PAI_HOST_CHECK_CANCEL, PAI_TYPE_NUMBER, number(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DWORD type = 0, size = 0;
    // A call without a buffer only tells type and size; the second call passes both back in and
    // gets the value.
    ASSERT_EQ(host.GetParameter(c.id, &type, nullptr, &size, 0), S_OK);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.bytes.size());
    std::string value(size, '\x7F');
    ASSERT_EQ(host.GetParameter(c.id, &type, value.data(), &size, 0), S_OK);
    EXPECT_EQ(value, c.bytes);
    // One byte short, or of another type: refused.
    std::string shorter(size - 1, '\x7F');
    // The stated size decides, so the buffer is really one byte short too, and its filling must
    // survive the refusal.
    DWORD shortSize = size - 1;
    EXPECT_EQ(host.GetParameter(c.id, &type, shorter.data(), &shortSize, 0), E_INVALIDARG);
    EXPECT_EQ(shorter, std::string(size - 1, '\x7F'));
    DWORD otherType = c.type == PAI_TYPE_TEXT ? PAI_TYPE_NUMBER : PAI_TYPE_TEXT;
    EXPECT_EQ(host.GetParameter(c.id, &otherType, value.data(), &size, 0), E_INVALIDARG);
  }
  DWORD type = 0, size = 0;
  // Id 4 is known but has no answer, which differs from the unknown ids in the next line.
  EXPECT_EQ(host.GetParameter(4, &type, nullptr, &size, 0), E_NOTIMPL);
  for (DWORD id : {0u, 8u, 13u, 15u, 99u}) EXPECT_EQ(host.GetParameter(id, &type, nullptr, &size, 0), E_INVALIDARG) << id;
  EXPECT_EQ(host.GetParameter(PAI_HOST_INTERNAL_NAME, nullptr, nullptr, &size, 0), E_INVALIDARG);
  EXPECT_EQ(host.GetParameter(PAI_HOST_INTERNAL_NAME, &type, nullptr, nullptr, 0), E_INVALIDARG);
  // The name can be read but not set.
  EXPECT_EQ(host.SetParameter(PAI_HOST_INTERNAL_NAME, PAI_TYPE_TEXT, "x", 2, 0), E_INVALIDARG);
}

TEST(ExportHost, AFileAModuleAddsMustBeThere) {
  CJXHostCommExport& host = ExportHostObject();
  const std::filesystem::path folder = jxtest::ScratchDir("exports");
  const std::filesystem::path clip = folder / "clip.mpg";
  jxtest::WriteFileText(clip, "data");
  // The usage list of this section is where an accepted file shows up, so its length tells whether
  // the host took the file.
  const std::string section = UsageSectionOfName(clip.c_str(), false);
  ClearUsageLists();
  // The path in another spelling; the text is read only up to its stated size.
  const std::string spelled = (folder / "." / "clip.mpg").string() + "IGNORED";
  // Takes off the 7 letters of "IGNORED". The stated text therefore has no terminating zero, and a
  // host that read on to the real one would look for a file that does not exist.
  const DWORD statedSize = static_cast<DWORD>(spelled.size() - 7);
  EXPECT_EQ(host.SetParameter(PAI_HOST_ADD_FILE, PAI_TYPE_TEXT, spelled.c_str(), statedSize, 0), S_OK);
  ASSERT_EQ(GetUsageList(section.c_str()).size(), 1u);

  const std::string missing = (folder / "gone.mpg").string();
  // The name of a file that does exist in the scratch folder, but without its folder, so it is
  // refused.
  const std::string relative = "clip.mpg";
  struct Case {
    const char* name;
    DWORD type;
    const char* text;
    DWORD size;
  };
  const Case cases[] = {
      {"a missing file", PAI_TYPE_TEXT, missing.c_str(), static_cast<DWORD>(missing.size() + 1)},
      {"a folder", PAI_TYPE_TEXT, folder.c_str(), static_cast<DWORD>(folder.string().size() + 1)},
      {"a relative path", PAI_TYPE_TEXT, relative.c_str(), static_cast<DWORD>(relative.size() + 1)},
      {"no text", PAI_TYPE_TEXT, nullptr, 4},
      {"size 0", PAI_TYPE_TEXT, clip.c_str(), 0},
      {"not a text", PAI_TYPE_NUMBER, clip.c_str(), static_cast<DWORD>(clip.string().size() + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host.SetParameter(PAI_HOST_ADD_FILE, c.type, c.text, c.size, 0), E_FAIL);
  }
  // Still the one entry from the accepted file: none of the six refusals added anything.
  EXPECT_EQ(GetUsageList(section.c_str()).size(), 1u);
  ClearUsageLists();

  // The size 15 is 14 characters and the terminating zero. The text holds a "%s" that no argument
  // goes with, so it has to be logged as plain text.
  EXPECT_EQ(host.SetParameter(PAI_HOST_LOG_TEXT, PAI_TYPE_TEXT, "module line %s", 15, 0), S_OK);
  EXPECT_EQ(host.SetParameter(PAI_HOST_LOG_TEXT, PAI_TYPE_NUMBER, "x", 2, 0), E_FAIL);
}

TEST(ExportHost, ARequesterRecordThatDoesNotHoldShowsNothing) {
  int opened = 0;
  // Counts the requesters that open; the hook refers to a local variable, so the earlier one must
  // be back before the test ends.
  CReqOpenedHook before = SetCReqOpenedHook([&opened](CReq&) { ++opened; });
  CJXHostCommExport& host = ExportHostObject();
  auto record = [](DWORD flags, const char* checkbox, const char* key) {
    HostRequester r{};
    r.hr_Size = kHostRequesterSize;
    r.hr_Flags = flags;
    r.hr_Text = "Go on?";
    r.hr_CheckboxText = checkbox;
    r.hr_AnswerKey = key;
    r.hr_Buttons[0] = "Yes";
    return r;
  };
  struct Case {
    const char* name;
    HostRequester r;
    DWORD size;
  };
  HostRequester wrongSize = record(0, nullptr, nullptr);
  // The size stands in two places, in the record and in the call. This case spoils the first and
  // the last case the second; each alone is enough for a refusal.
  wrongSize.hr_Size = 39;
  const Case cases[] = {
      {"both modes", record(HR_CHECKBOX_MODE | HR_STORED_ANSWER_MODE, "Again", "KEY"), kHostRequesterSize},
      {"checkbox mode without its text", record(HR_CHECKBOX_MODE, "", nullptr), kHostRequesterSize},
      {"stored answers without a key", record(HR_STORED_ANSWER_MODE, nullptr, ""), kHostRequesterSize},
      {"a record of another size", wrongSize, kHostRequesterSize},
      {"another size stated", record(0, nullptr, nullptr), 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The calls take a pointer they may write through, so each case works on a copy.
    HostRequester r = c.r;
    EXPECT_EQ(host.SetParameter(PAI_HOST_REQUESTER, PAI_TYPE_REQUESTER, &r, c.size, 0), E_INVALIDARG);
    DWORD type = PAI_TYPE_REQUESTER, size = c.size;
    EXPECT_EQ(host.GetParameter(PAI_HOST_REQUESTER, &type, &r, &size, 0), E_INVALIDARG);
  }
  EXPECT_EQ(opened, 0);
  DWORD type = 0, size = 0;
  // Without a record this only asks for type and size, and is answered like the other parameters.
  EXPECT_EQ(host.GetParameter(PAI_HOST_REQUESTER, &type, nullptr, &size, 0), S_OK);
  EXPECT_EQ(type, PAI_TYPE_REQUESTER);
  EXPECT_EQ(size, kHostRequesterSize);
  SetCReqOpenedHook(before);
}

// Clicks the middle of a dialog item. The messages are posted, not sent, so they wait in the queue
// in order and are handled by the dialog's own message loop, not inside this call.
void Click(CReq& req, int id) {
  HWND item = ::GetDlgItem(req.GetSafeHwnd(), id);
  RECT r{};
  ::GetClientRect(item, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessage(item, WM_LBUTTONUP, 0, at);
}

TEST(ExportHost, ARequesterShowsTheModulesTextsAndGivesBackTheCheckbox) {
  std::vector<std::string> shown;
  // Runs with the requester open, reads its text and queues the clicks that answer it. The
  // checkbox comes first, because the button ends the dialog.
  CReqOpenedHook before = SetCReqOpenedHook([&shown](CReq& req) {
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    shown.push_back(text);
    Click(req, 1026);  // the checkbox
    Click(req, 197);   // the first button
  });
  HostRequester r{};
  r.hr_Size = kHostRequesterSize;
  r.hr_Flags = HR_CHECKBOX_MODE;
  r.hr_Text = "Encode 100% now?";  // taken as it stands, not as a format
  r.hr_CheckboxText = "Always";
  r.hr_Buttons[0] = "Encode";
  r.hr_Buttons[1] = "Later";
  EXPECT_EQ(ExportHostObject().SetParameter(PAI_HOST_REQUESTER, PAI_TYPE_REQUESTER, &r, kHostRequesterSize, 0), S_OK);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Encode 100% now?");
  // The answer comes back in the caller's own record: the checked flag is added and the mode flag
  // stays.
  EXPECT_EQ(r.hr_Flags, HR_CHECKBOX_MODE | HR_CHECKED);
  SetCReqOpenedHook(before);
}

// The stub below captures nothing, so it reports the opened topics through this global.
std::vector<DWORD> g_topics;

TEST(ExportHost, HelpCodesOpenTheirTopics) {
  ExportHostServices stub;
  stub.openHelpTopic = [](DWORD topic) { g_topics.push_back(topic); };
  // Exchange puts in the stub and gives back the services that were there, which the last line of
  // the test restores.
  const ExportHostServices saved = ExportHostServiceSlot().Exchange(stub);
  g_topics.clear();
  CJXHostCommExport& host = ExportHostObject();
  struct Case {
    DWORD code;
    HRESULT result;
  };
  // The first three codes lead to a topic; 33 and 0 have none, which is S_FALSE and not an error.
  const Case cases[] = {{32, S_OK}, {0x10000, S_OK}, {0x2000000, S_OK}, {33, S_FALSE}, {0, S_FALSE}};
  for (const Case& c : cases) {
    EXPECT_EQ(host.SetParameter(PAI_HOST_HELP, PAI_TYPE_CODE, &c.code, 4, 0), c.result) << c.code;
    DWORD type = PAI_TYPE_CODE, size = 4;
    DWORD code = c.code;
    EXPECT_EQ(host.GetParameter(PAI_HOST_HELP, &type, &code, &size, 0), c.result) << c.code;
  }
  // Each code goes once through SetParameter and once through GetParameter, so three codes with a
  // topic make six entries: 32 gives 100423 twice, the two large codes give 100428 twice each.
  EXPECT_EQ(g_topics, (std::vector<DWORD>{100423, 100423, 100428, 100428, 100428, 100428}));
  const DWORD code = 32;
  // The same code under another type is refused, although 32 has a topic.
  EXPECT_EQ(host.SetParameter(PAI_HOST_HELP, PAI_TYPE_NUMBER, &code, 4, 0), E_FAIL);
  ExportHostServiceSlot().Exchange(saved);
}

}  // namespace
