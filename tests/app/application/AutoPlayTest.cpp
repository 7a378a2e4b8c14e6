// The AutoPlay handler's registry entries as the registry holds them, their
// text form, and the hand-over of AutoPlay events to the main frame.
#include "app/application/AutoPlayServer.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

namespace {

// Checks AutoPlay registration by calling the register and unregister functions and then reading
// the registry back through the two helpers below, so the functions' own reports are not relied on
// alone. The first test diverts the output into a string and expects the keys to be absent, the
// second writes real entries and takes them away again in two stages, and the third records what
// reaches a substituted action handler. Registry, handler table and action handler outlive a
// single test, so each change has to be undone before the test ends.
const std::string kHandlers = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\Handlers\\";
const std::string kEvents = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\EventHandlers\\";
const std::string kCancel = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\CancelAutoplay\\CLSID";

// A failed open for whatever reason counts as absent, so a key that exists but cannot be read also
// gives false.
bool KeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// When the key cannot be opened, text keeps its earlier content. When only the value is missing,
// the zeroed buffer makes it an empty string. A value larger than the 1024-byte buffer makes the
// query fail and counts as absent.
bool ValueExists(HKEY root, const std::string& path, const char* name, std::string* text = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char buffer[1024] = {};
  DWORD size = sizeof buffer, type = 0;
  LONG result = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (text) *text = buffer;
  return result == ERROR_SUCCESS;
}

}  // namespace

TEST(AutoPlay, AWriterGetsRegistryTextAndTheRegistryStaysUntouched) {
  std::string text;
  RegistryTextWriter writer = [&text](const std::string& piece) { text += piece; };
  // Backslashes are doubled in the value but stay single in the key line: C:\media\x comes out as
  // C:\\media\\x, while Jx\Test is unchanged.
  EXPECT_EQ(WriteRegistryStringValue("HKEY_CLASSES_ROOT", "Jx\\Test", "Path", "C:\\media\\x", &writer), 1);
  EXPECT_EQ(text, "[HKEY_CLASSES_ROOT\\Jx\\Test]\r\n\"Path\"=\"C:\\\\media\\\\x\"\r\n\r\n");
  text.clear();
  EXPECT_EQ(RegisterAutoplayServer(&writer), S_OK);
  EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\CLSID\\{C2AC89E2-DC8C-4EF9-ADFF-6B455B26787A}]\r\n\"@\"=\"Pelli Autoplay "
                      "Class\"\r\n\r\n"),
            std::string::npos)
      << text;
  RegisterAutoplayHandlers(0, &writer);
  // These keys must not exist beforehand, since their absence is the proof that the writer took
  // the entries in place of the registry.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Jx"));
  EXPECT_FALSE(IsAutoplayServerRegistered());
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliBurningCDArrival"));
  // An unknown root writes nothing.
  EXPECT_EQ(WriteRegistryStringValue("HKEY_NOWHERE", "Jx", nullptr, "x", nullptr), 0);
}

TEST(AutoPlay, TheRegisterRunWritesThePermanentHandlerTheStartAllOfThem) {
  // With 1 only the camcorder's handler is written; the burning handler has to wait for the call
  // with 0 further down.
  RegisterAutoplayHandlers(1);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliVideoCameraArrival"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliBurningCDArrival"));
  std::string progId;
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliVideoCameraArrival", "ProgID", &progId));
  EXPECT_EQ(progId, "Korva.Pelli");
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kEvents + "VideoCameraArrival", "JxPelliVideoCameraArrival"));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kCancel, "3C499278-908F-4579-A325-49AEBEBFE5FD"));

  ASSERT_EQ(RegisterAutoplayServer(), S_OK);
  EXPECT_TRUE(IsAutoplayServerRegistered());
  RegisterAutoplayHandlers(0);
  struct Case {
    const char* event;
    const char* handler;
  } cases[] = {
      {"HandleCDBurningOnArrival", "JxPelliBurningCDArrival"}, {"ShowPicturesOnArrival", "JxPelliShowPicturesOnArrival"},
      {"PlayCDAudioOnArrival", "JxPelliShowPicturesOnArrival"}, {"PlayDVDMovieOnArrival", "JxPelliPlayDVDMovieOnArrival"},
      {"GenericVolumeArrival", "JxPelliShowPicturesOnArrival"}, {"MixedContentOnArrival", "JxPelliShowPicturesOnArrival"},
  };
  // The handler's name is a value name under the event's key, so one handler can serve several
  // events: JxPelliShowPicturesOnArrival stands under four of these six.
  for (const Case& c : cases) EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kEvents + c.event, c.handler)) << c.event;
  std::string verb, action;
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliPlayDVDMovieOnArrival", "InvokeVerb", &verb));
  EXPECT_EQ(verb, "Import");
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliBurningCDArrival", "Action", &action));
  EXPECT_EQ(action, "Record");
  EXPECT_TRUE(ValueExists(HKEY_CLASSES_ROOT, "Korva.Pelli\\Shell\\Import\\DropTarget", "CLSID"));

  // At exit the session entries go; the camcorder's and the common keys stay.
  UnregisterAutoplayHandlers(0);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliBurningCDArrival"));
  // Removing a handler's own key is not enough; its value under the event has to go too, or the
  // event would still name a handler that no longer exists.
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kEvents + "PlayCDAudioOnArrival", "JxPelliShowPicturesOnArrival"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliVideoCameraArrival"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "Korva.Pelli"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "AppID\\{44ABA99F-10EB-4D6C-B7ED-F3B7E6286F14}"));
  EXPECT_TRUE(ValueExists(HKEY_LOCAL_MACHINE, kCancel, "3C499278-908F-4579-A325-49AEBEBFE5FD"));
  // A forced removal takes everything.
  UnregisterAutoplayHandlers(1);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHandlers + "JxPelliVideoCameraArrival"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Korva.Pelli"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "AppID\\{44ABA99F-10EB-4D6C-B7ED-F3B7E6286F14}"));
  EXPECT_FALSE(ValueExists(HKEY_LOCAL_MACHINE, kCancel, "3C499278-908F-4579-A325-49AEBEBFE5FD"));
  // The server's registration has its own pair of calls, separate from the handlers' entries.
  UnregisterAutoplayServer();
  EXPECT_FALSE(IsAutoplayServerRegistered());
}

TEST(AutoPlay, EventsGoToTheMainFramesHandling) {
  std::vector<std::pair<int, std::string>> calls;
  int answer = 0;
  // The earlier handler is kept because the lambda refers to this test's locals and must be
  // replaced before they go out of scope.
  AutoplayActionHandler before =
      SetAutoplayActionHandler([&](const AutoplayActionRecord* action, const char* path) {
        // A null action is recorded as -1 and a null path as an empty string, which lets the drop,
        // which has no action, be compared like the rest.
        calls.push_back({action ? action->kind : -1, path ? path : ""});
        return answer;
      });
  // A blank DVD: the burning entry; declined, the desktop shows its dialog.
  EXPECT_EQ(AutoplayAllowAutoPlay("/media/dvd", 0x20), S_OK);
  // The lambda reads answer at each call, so from here on it accepts: the result changes from
  // S_OK, which lets the dialog come, to S_FALSE, which cancels it.
  answer = 1;
  EXPECT_EQ(AutoplayAllowAutoPlay("/media/card", 0x80), S_FALSE);
  // No content type matches nothing.
  EXPECT_EQ(AutoplayAllowAutoPlay("/media/x", 0), S_OK);
  // A suppressed action cancels the dialog without being handled.
  int count = 0;
  AutoplayHandlerEntry* handlers = AutoplayHandlers(&count);
  // This changes the live table that the next call consults, so the flag is cleared right after
  // it.
  handlers[3].suppress = 1;
  EXPECT_EQ(AutoplayAllowAutoPlay("/media/movie", 0x8), S_FALSE);
  handlers[3].suppress = 0;
  EXPECT_EQ(AutoplayHandleEvent("usb-camcorder-1"), S_OK);
  EXPECT_EQ(AutoplayDrop("dropped"), S_OK);
  // Six calls were made but four are recorded: /media/x matched no entry and /media/movie was
  // suppressed before reaching the handler.
  EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{
                       {0, "/media/dvd"}, {1, "/media/card"}, {6, "usb-camcorder-1"}, {-1, "dropped"}}));
  SetAutoplayActionHandler(before);
}
