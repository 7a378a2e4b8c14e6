/*
 * Writes and removes the registry entries that lead the desktop's AutoPlay to the program, and
 * passes AutoPlay events on to a handler. One table holds the known events, the other the
 * program's entries for them; the two are joined by `kind`, and registration, removal and the
 * cancel check walk the second one. At start-up and exit the "Autoplay" settings choose which
 * entries are written or deleted. Events end in the handler set with SetAutoplayActionHandler or,
 * without one, in an application hook.
 */
#include "app/application/AutoPlayServer.h"

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "core/log/Logger.h"
#include "core/system/ProgramVersion.h"
#include "core/text/ResString.h"
#include "platform/win/Registry.h"

#include <cstring>
#include <filesystem>

namespace {

// This path and the next end in a backslash because a handler or event name is appended; the
// cancel key is used whole.
constexpr const char* kHandlersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\Handlers\\";
constexpr const char* kEventHandlersKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\EventHandlers\\";
constexpr const char* kCancelKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\CancelAutoplay\\CLSID";
// The root names serve twice: as text in a writer's output and as the words RootKeyFromName looks
// up.
constexpr const char* kMachine = "HKEY_LOCAL_MACHINE";
constexpr const char* kClasses = "HKEY_CLASSES_ROOT";

// A mask of 0 keeps the camcorder event (kind 6) out of the cancel check, which matches by shared
// bits; it comes through AutoplayHandleEvent instead.
const AutoplayActionRecord kActions[] = {
    {0, "HandleCDBurningOnArrival", 0, 0x30}, {1, "ShowPicturesOnArrival", 0, 0x80},
    {2, "PlayMusicFilesOnArrival", 0, 0x100}, {3, "PlayVideoFilesOnArrival", 0, 0x200},
    {4, "PlayCDAudioOnArrival", 0, 0x4},      {5, "PlayDVDMovieOnArrival", 0, 0x8},
    {6, "VideoCameraArrival", 1, 0},          {7, "GenericVolumeArrival", 0, 0x40},
    {8, "MixedContentOnArrival", 0, 0x40},
};

AutoplayHandlerEntry g_handlers[7];

// The unit's table, filled once before anything uses it.
struct InitAutoplayHandlerTable {
  InitAutoplayHandlerTable() {
    // The order matters to AutoplayAllowAutoPlay, where the first match decides. Kinds 1, 4, 7 and
    // 8 share one handler name and so one registry key: the last one registered sets its values,
    // and removing one of them removes the key for all four. Only kind 6 has session 0, which
    // makes it the permanent entry.
    const AutoplayHandlerEntry entries[7] = {
        {0, "JxPelliBurningCDArrival", "Show", 3844, 1, 0},
        {1, "JxPelliShowPicturesOnArrival", "Show", 3845, 1, 0},
        {4, "JxPelliShowPicturesOnArrival", "Show", 3845, 1, 0},
        {5, "JxPelliPlayDVDMovieOnArrival", "Import", 3845, 1, 0},
        {6, "JxPelliVideoCameraArrival", nullptr, 3844, 0, 0},
        {7, "JxPelliShowPicturesOnArrival", "Show", 3845, 1, 0},
        {8, "JxPelliShowPicturesOnArrival", "Show", 3845, 1, 0},
    };
    for (int i = 0; i < 7; ++i) g_handlers[i] = entries[i];
  }
} g_initAutoplayHandlerTable;

// Being a local static, the handler is constructed at the first call, whatever the order in which
// the units' globals are initialised.
AutoplayActionHandler& ActionHandler() {
  static AutoplayActionHandler handler;
  return handler;
}

// Follows the process's own link in /proc; if that cannot be read, the bare program name is the
// answer, without a folder.
std::string ExecutablePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("jxstudio") : path.string();
}

std::string ExecutableName() { return std::filesystem::path(ExecutablePath()).filename().string(); }

// Strips the braces only as a pair: "{AB}" gives "AB", while "{AB" stays as it is. The length test
// also keeps front() and back() off an empty string.
std::string WithoutBraces(const char* id) {
  std::string text = id;
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') text = text.substr(1, text.size() - 2);
  return text;
}

// Registry-file text escapes a backslash inside quotes by doubling it, so C:\a becomes C:\\a.
std::string DoubledBackslashes(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

bool HasPermanentEntry() {
  for (const AutoplayHandlerEntry& entry : g_handlers)
    if (entry.session == 0) return true;
  return false;
}

// The key is opened just to see whether it exists and closed again before the delete; a missing
// key is passed over silently.
void DeleteRegistryKeyTree(HKEY root, const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  RegCloseKey(key);
  SHDeleteKey(root, subKey.c_str());
}

// The value is looked up first, so that a delete is asked for only when there is something to
// remove.
void DeleteRegistryValue(HKEY root, const std::string& subKey, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey.c_str(), 0, KEY_SET_VALUE | KEY_READ, &key) != ERROR_SUCCESS) return;
  if (RegQueryValueEx(key, valueName, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) RegDeleteValue(key, valueName);
  RegCloseKey(key);
}

std::string ClassKey() { return std::string("CLSID\\") + kAutoplayClassId; }

// A registered handler takes precedence over the hook. The hook receives the action record alone,
// without the path; with neither in place the answer is 0, "not handled".
int CallActionHandler(const AutoplayActionRecord* action, const char* path) {
  if (ActionHandler()) return ActionHandler()(action, path);
  return static_cast<int>(CallAppHook("HandleAutoplayAndAPDlg", reinterpret_cast<intptr_t>(action), 0));
}

}  // namespace

const AutoplayActionRecord* FindAutoplayAction(int kind) {
  for (const AutoplayActionRecord& action : kActions)
    if (action.kind == kind) return &action;
  return nullptr;
}

// Hands out the live table, not a copy: a change to an entry affects later registration, removal
// and cancel checks.
AutoplayHandlerEntry* AutoplayHandlers(int* count) {
  if (count) *count = 7;
  return g_handlers;
}

// The match is exact, including case; any other name, or null, gives a null key.
HKEY RootKeyFromName(const char* rootName) {
  if (!rootName) return nullptr;
  if (std::strcmp(rootName, kMachine) == 0) return HKEY_LOCAL_MACHINE;
  if (std::strcmp(rootName, kClasses) == 0) return HKEY_CLASSES_ROOT;
  return nullptr;
}

// A null `valueName` means the key's default value, and a null `text` is stored as an empty
// string. Besides an unknown root, a key that cannot be created or a value that cannot be set also
// gives 0.
int WriteRegistryStringValue(const char* rootName, const char* subKey, const char* valueName, const char* text,
                             const RegistryTextWriter* writer) {
  // An empty std::function counts as no writer. With a writer the registry is not touched and the
  // root name is not checked; the key's line keeps single backslashes, only the value's line has
  // them doubled.
  if (writer && *writer) {
    (*writer)(std::string("[") + rootName + "\\" + subKey + "]\r\n");
    const std::string name = valueName ? std::string("\"") + valueName + "\"" : std::string("\"@\"");
    (*writer)(DoubledBackslashes(name + "=\"" + (text ? text : "") + "\"\r\n\r\n"));
    return 1;
  }
  HKEY root = RootKeyFromName(rootName);
  if (!root) return 0;
  const char* value = text ? text : "";
  // Every change rewrites the registry's file: a value that is there already
  // as it should be is left alone.
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // One byte more than the text and its terminator. For "Show" the buffer has 6 bytes: a stored
    // "Show" reports 5 and matches, "Shown" fits but reports 6, and anything longer fails the
    // query, so both count as different.
    std::string current(std::strlen(value) + 2, '\0');
    DWORD size = static_cast<DWORD>(current.size()), type = 0;
    const bool same = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(current.data()), &size) ==
                          ERROR_SUCCESS &&
                      type == REG_SZ && size == std::strlen(value) + 1 && std::strcmp(current.c_str(), value) == 0;
    RegCloseKey(key);
    if (same) return 1;
  }
  if (RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 0;
  const LONG result = RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                    static_cast<DWORD>(std::strlen(value) + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? 1 : 0;
}

// The class and its local server stand or fall together: if either write fails, whatever was made
// is removed again.
HRESULT RegisterAutoplayServer(const RegistryTextWriter* writer) {
  const std::string exe = ExecutablePath();
  if (!WriteRegistryStringValue(kClasses, ClassKey().c_str(), nullptr, kAutoplayDescription, writer) ||
      !WriteRegistryStringValue(kClasses, (ClassKey() + "\\LocalServer32").c_str(), nullptr, exe.c_str(), writer)) {
    UnregisterAutoplayServer();
    return SELFREG_E_CLASS;
  }
  return S_OK;
}

// Deleting the class key's tree also takes the AppID value and the ProgID subkey that
// RegisterAutoplayHandlers put there. The result is S_OK even if nothing was there.
HRESULT UnregisterAutoplayServer() {
  DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, ClassKey());
  DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, ClassKey() + "\\LocalServer32");
  return S_OK;
}

// Tests that both keys can be opened; the values in them, such as the program's path, are not
// compared.
int IsAutoplayServerRegistered() {
  for (const std::string& subKey : {ClassKey(), ClassKey() + "\\LocalServer32"}) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    RegCloseKey(key);
  }
  return 1;
}

void RegisterAutoplayHandlers(int options, const RegistryTextWriter* writer) {
  if (options == 1 && !HasPermanentEntry()) return;
  // The class ID is the value's name here, without braces, and its data stays empty.
  WriteRegistryStringValue(kMachine, kCancelKey, WithoutBraces(kAutoplayCancelClassId).c_str(), "", writer);
  const std::string appIdKey = std::string("AppID\\") + kAutoplayAppId;
  WriteRegistryStringValue(kClasses, ClassKey().c_str(), "AppID", kAutoplayAppId, writer);
  WriteRegistryStringValue(kClasses, appIdKey.c_str(), "RunAs", "Interactive User", writer);
  WriteRegistryStringValue(kClasses, ("AppID\\" + ExecutableName()).c_str(), "AppID", kAutoplayAppId, writer);
  const std::string icon = ExecutablePath() + ",0";
  const std::string provider = GetProductName();
  for (const AutoplayHandlerEntry& entry : g_handlers) {
    const AutoplayActionRecord* action = FindAutoplayAction(entry.kind);
    // With options 1 the session entries are left out, which leaves the camcorder entry of the
    // present table.
    if (!action || (options == 1 && entry.session)) continue;
    const std::string handlerKey = std::string(kHandlersKey) + entry.handlerName;
    WriteRegistryStringValue(kMachine, handlerKey.c_str(), "Action", GetResStringOrDefault(entry.actionTextId, ""),
                             writer);
    WriteRegistryStringValue(kMachine, handlerKey.c_str(), "DefaultIcon", icon.c_str(), writer);
    WriteRegistryStringValue(kMachine, handlerKey.c_str(), "Provider", provider.c_str(), writer);
    // The event's key lists its handlers as value names, so the entry sits beside those of other
    // programs.
    WriteRegistryStringValue(kMachine, (std::string(kEventHandlersKey) + action->eventName).c_str(),
                             entry.handlerName, "", writer);
    WriteRegistryStringValue(kClasses, (ClassKey() + "\\ProgID").c_str(), nullptr, kAutoplayProgId, writer);
    WriteRegistryStringValue(kClasses, kAutoplayProgId, nullptr, kAutoplayProgId, writer);
    WriteRegistryStringValue(kClasses, (std::string(kAutoplayProgId) + "\\CLSID").c_str(), nullptr, kAutoplayClassId,
                             writer);
    // A device event names the ProgID directly. A content event names a ProgID and a verb, and the
    // verb's DropTarget leads back to the class: kind 5 with "Import" gives
    // Korva.Pelli\Shell\Import\DropTarget.
    if (action->eventClass == 1) {
      WriteRegistryStringValue(kMachine, handlerKey.c_str(), "ProgID", kAutoplayProgId, writer);
    } else {
      WriteRegistryStringValue(kMachine, handlerKey.c_str(), "InvokeProgID", kAutoplayProgId, writer);
      WriteRegistryStringValue(kMachine, handlerKey.c_str(), "InvokeVerb", entry.verb ? entry.verb : "", writer);
      const std::string dropTarget =
          std::string(kAutoplayProgId) + "\\Shell\\" + (entry.verb ? entry.verb : "") + "\\DropTarget";
      WriteRegistryStringValue(kClasses, dropTarget.c_str(), "CLSID", kAutoplayClassId, writer);
    }
  }
}

void UnregisterAutoplayHandlers(int all) {
  // The keys shared by all handlers must outlive a session-only removal while a permanent entry
  // still depends on them. With the present table, `all` 0 therefore skips this block and removes
  // the six session handlers below.
  if (all == 1 || !HasPermanentEntry()) {
    DeleteRegistryValue(HKEY_LOCAL_MACHINE, kCancelKey, WithoutBraces(kAutoplayCancelClassId).c_str());
    DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, kAutoplayProgId);
    DeleteRegistryValue(HKEY_CLASSES_ROOT, ClassKey(), "AppID");
    DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, std::string("AppID\\") + kAutoplayAppId);
    DeleteRegistryKeyTree(HKEY_CLASSES_ROOT, "AppID\\" + ExecutableName());
  }
  for (const AutoplayHandlerEntry& entry : g_handlers) {
    const AutoplayActionRecord* action = FindAutoplayAction(entry.kind);
    if (!action || (all != 1 && !entry.session)) continue;
    DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, std::string(kHandlersKey) + entry.handlerName);
    // Only the program's own value goes; the event's key also belongs to other programs' handlers.
    DeleteRegistryValue(HKEY_LOCAL_MACHINE, std::string(kEventHandlersKey) + action->eventName, entry.handlerName);
  }
}

AutoplayActionHandler SetAutoplayActionHandler(AutoplayActionHandler handler) {
  // Copied before the new handler replaces it, so a caller can put the old one back.
  AutoplayActionHandler before = ActionHandler();
  ActionHandler() = std::move(handler);
  return before;
}

// The first entry sharing a bit with `contentType` settles the answer, and later ones are not
// tried. For 0x84 that is kind 1 (0x80), not kind 4 (0x4); for 0x40 it is kind 7, ahead of kind 8.
// Without a match the desktop shows its dialog.
HRESULT AutoplayAllowAutoPlay(const char* path, DWORD contentType) {
  for (const AutoplayHandlerEntry& entry : g_handlers) {
    const AutoplayActionRecord* action = FindAutoplayAction(entry.kind);
    if (!action || !(action->contentMask & contentType)) continue;
    if (entry.suppress) {
      LogPrintf(5, "%s(%ld) WINXP AUTOPLAY: Suppress autoplay dialog and do nothing for action: %s", "autoplayserver",
                static_cast<long>(__LINE__), action->eventName);
      return S_FALSE;
    }
    LogPrintf(5, "%s(%ld) WINXP AUTOPLAY: Call HandleAutoplayAndAPDlg for action: %s", "autoplayserver",
              static_cast<long>(__LINE__), action->eventName);
    if (CallActionHandler(action, path)) return S_FALSE;
    LogPrintf(5, "%s(%ld) WINXP AUTOPLAY: There is no handling implemented for action %s, autoplay dialog will be shown.",
              "autoplayserver", static_cast<long>(__LINE__), action->eventName);
    return S_OK;
  }
  return S_OK;
}

// The handler is called once, provided the table has an entry of kind 6, and its answer does not
// change the result.
HRESULT AutoplayHandleEvent(const char* deviceId) {
  for (const AutoplayHandlerEntry& entry : g_handlers) {
    if (entry.kind != 6) continue;
    CallActionHandler(FindAutoplayAction(6), deviceId);
    return S_OK;
  }
  return S_OK;
}

HRESULT AutoplayDrop(const char* data) {
  // The null record tells the handler that `data` was dropped and no event arrived.
  CallActionHandler(nullptr, data);
  return S_OK;
}

void RegisterAutoplayAtStartup() {
  CBex4App* app = GetBex4App();
  if (!app) return;
  const int registerServer = app->ReadIniInt("Autoplay", "RegisterServer", 1);
  const int registerHandler = app->ReadIniInt("Autoplay", "RegisterHandler", 1);
  if (registerServer) RegisterAutoplayServer();
  if (registerHandler) RegisterAutoplayHandlers(0);
  if (!IsAutoplayServerRegistered())
    LogPrintf(5, "WinXP autoplay: The autoplay server is not correctly registered in registry - autoplay may not work "
                 "correctly!");
  // The values are written back as read, so a setting that was missing appears in the INI with its
  // default.
  app->WriteIniInt("Autoplay", "RegisterServer", registerServer, nullptr);
  app->WriteIniInt("Autoplay", "RegisterHandler", registerHandler, nullptr);
}

void UnregisterAutoplayAtExit() {
  CBex4App* app = GetBex4App();
  if (!app) return;
  const int unregisterServer = app->ReadIniInt("Autoplay", "UnregisterServer", 0);
  const int unregisterHandler = app->ReadIniInt("Autoplay", "UnregisterHandler", 1);
  if (unregisterServer) UnregisterAutoplayServer();
  // 1 removes the session entries and 2 everything; any other value leaves the handlers
  // registered. By default the class and its local server stay, because UnregisterServer starts at
  // 0.
  if (unregisterHandler == 1) UnregisterAutoplayHandlers(0);
  if (unregisterHandler == 2) UnregisterAutoplayHandlers(1);
  app->WriteIniInt("Autoplay", "UnregisterServer", unregisterServer, nullptr);
  app->WriteIniInt("Autoplay", "UnregisterHandler", unregisterHandler, nullptr);
  if (!IsAutoplayServerRegistered())
    LogPrintf(5, "WinXP autoplay: The autoplay server is not correctly registered in registry - autoplay may not work!");
}
