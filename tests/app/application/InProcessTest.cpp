// The application object's pieces that a caller reaches inside the process:
// COM per thread, the command line, the owner-only channel, the message
// loop's idle work and key handling through posted messages.
#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "app/application/ComInit.h"
#include "app/application/CommandLine.h"
#include "app/ipc/LocalChannel.h"
#include "audio/playback/PlayUnit.h"
#include "platform/com/ComRuntime.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A class the platform's component table does not know: creating it tells
// whether the thread has COM (CO_E_NOTINITIALIZED) or not.
const CLSID kNoSuchClass = {0x1234abcd, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

// The creation is expected to fail either way, so there is no object to release. Callers compare
// the result with CO_E_NOTINITIALIZED alone; which other error comes back does not matter.
HRESULT ProbeCom() {
  void* object = nullptr;
  return CoCreateInstance(kNoSuchClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
}

}  // namespace

TEST(ComPerThread, InitialisesOnceAndUndoesOnce) {
  // COM belongs to a thread, so a fresh one starts without it and whatever the test runner's own
  // thread has set up cannot change the result.
  std::thread worker([] {
    EXPECT_EQ(ProbeCom(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(ComInitializeThread(), S_OK);
    // A repeated call reports S_OK again, where a bare CoInitializeEx would report S_FALSE. It
    // still counts, so the use count below is 3.
    EXPECT_EQ(ComInitializeThread(), S_OK);
    EXPECT_EQ(ComInitializeThread(), S_OK);
    EXPECT_EQ(ComThreadUseCount(), 3);
    EXPECT_NE(ProbeCom(), CO_E_NOTINITIALIZED);
    ComUninitializeThread();
    // Undone completely, although three calls asked for it.
    EXPECT_EQ(ProbeCom(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(ComThreadUseCount(), 0);
    // One undo too many: with the count already at 0 it must change nothing.
    ComUninitializeThread();
    EXPECT_EQ(ProbeCom(), CO_E_NOTINITIALIZED);
  });
  worker.join();
}

TEST(ComPerThread, AFailedInitialisationIsCountedButNotUndone) {
  std::thread worker([] {
    // The thread picks the multithreaded model first, so the single-threaded model that
    // ComInitializeThread asks for clashes with it and yields RPC_E_CHANGED_MODE.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(ComInitializeThread(), RPC_E_CHANGED_MODE);
    EXPECT_EQ(ComThreadUseCount(), 1);
    // The failed call took no COM reference. If this undo called CoUninitialize all the same, it
    // would use up the reference the thread took for itself, and the probe below would find COM
    // gone.
    ComUninitializeThread();
    // The thread's own multithreaded COM is still there.
    EXPECT_NE(ProbeCom(), CO_E_NOTINITIALIZED);
    // Balances the thread's own CoInitializeEx, which ComUninitializeThread left alone.
    CoUninitialize();
  });
  worker.join();
}

// With a count shared between threads the 8 workers could reach 400 together. Each must see its
// own 50, and a single undo must take that to 0.
TEST(ComPerThread, ThreadsCountApart) {
  std::vector<std::thread> workers;
  for (int i = 0; i < 8; ++i)
    workers.emplace_back([] {
      for (int n = 0; n < 50; ++n) ComInitializeThread();
      EXPECT_EQ(ComThreadUseCount(), 50);
      ComUninitializeThread();
      EXPECT_EQ(ComThreadUseCount(), 0);
    });
  for (std::thread& t : workers) t.join();
}

TEST(CommandLine, FirstPassSwitches) {
  struct Case {
    std::string line;
    bool registerRun, unregisterRun, noCheck;
    std::string left;
  } cases[] = {
      {"-register", true, false, false, "-register"},
      {"/REGISTER", true, false, false, "/REGISTER"},
      {"/Unregister", false, true, false, "/Unregister"},
      {"-nocheck", false, false, true, ""},
      {"/NoCheck", false, false, true, ""},
      // A switch followed by more is a file name.
      {"-register movie.LRF", false, false, false, "-register movie.LRF"},
      {"register", false, false, false, "register"},
  };
  for (Case& c : cases) {
    // The first pass edits the line it is given, so it gets a copy. "-nocheck" is cut out and
    // leaves an empty line, while "-register" is reported and stays in place.
    std::string line = c.line;
    CommandLineFirstPass pass = ReadCommandLineFirstPass(line);
    EXPECT_EQ(pass.registerRun, c.registerRun) << c.line;
    EXPECT_EQ(pass.unregisterRun, c.unregisterRun) << c.line;
    EXPECT_EQ(pass.noCheck, c.noCheck) << c.line;
    EXPECT_EQ(line, c.left) << c.line;
  }
}

TEST(CommandLine, AuthoringStartFolderJoinsQuotedWords) {
  // The switch's text is lower-cased: the folder must be so too.
  fs::path folder = fs::temp_directory_path() / ("jx-authoring-" + std::to_string(getpid())) / "my videos";
  // The folder has to exist, since a missing one is not accepted as a start folder. The process id
  // in its parent's name keeps test runs at the same time apart.
  fs::create_directories(folder);
  // The single quotes hold "my videos" together across its blank; the word after the closing quote
  // must not end up in the folder.
  std::string line = "-rizorovavuv '" + folder.string() + "' 3";
  CommandLineFirstPass pass = ReadCommandLineFirstPass(line);
  EXPECT_TRUE(pass.startFolderSet);
  EXPECT_EQ(pass.startFolder, "fs::" + folder.string());
  std::string missing = "/RIZOROVAVUV '/no/such folder' 3";
  EXPECT_FALSE(ReadCommandLineFirstPass(missing).startFolderSet);
  // Removes the parent that carries the process id, and "my videos" with it.
  fs::remove_all(folder.parent_path());
}

TEST(CommandLine, SecondPassTellsWhatToOpen) {
  struct Case {
    std::string line;
    CommandLineRequest request;
    std::string file;
  } cases[] = {
      {"", CommandLineRequest::None, ""},
      {"-Embedding", CommandLineRequest::None, ""},
      {"/e", CommandLineRequest::None, ""},
      {"/ReC", CommandLineRequest::MediaCentre, ""},
      {"-recorder", CommandLineRequest::MediaCentre, ""},
      {"\"/home/me/My Disc.DIP\"", CommandLineRequest::DiscProject, "/home/me/My Disc.DIP"},
      {"  /home/me/holiday.lrf ", CommandLineRequest::Movie, "/home/me/holiday.lrf"},
      {"/home/me/notes.txt", CommandLineRequest::OtherFile, "/home/me/notes.txt"},
      // Paths that begin as the switches do.
      {"/export/me/holiday.lrf", CommandLineRequest::Movie, "/export/me/holiday.lrf"},
      {"/recordings/holiday.lrf", CommandLineRequest::Movie, "/recordings/holiday.lrf"},
  };
  for (const Case& c : cases) {
    // Quotes and outer blanks are taken off the path, but its letter case stays. "/e" alone asks
    // for nothing, yet "/export/me/holiday.lrf" is a movie, so a switch must not be recognised by
    // its first letters.
    CommandLineSecondPass pass = ReadCommandLineSecondPass(c.line);
    EXPECT_EQ(pass.request, c.request) << c.line;
    EXPECT_EQ(pass.file, c.file) << c.line;
  }
  // An argument with a blank is quoted, which is the form the second pass reads back as one path.
  // One without a blank stays bare, so the first pass can still match "-nocheck".
  EXPECT_EQ(JoinCommandLine({"/home/me/My Disc.DIP"}), "\"/home/me/My Disc.DIP\"");
  EXPECT_EQ(JoinCommandLine({"-nocheck"}), "-nocheck");
}

class LocalChannelTest : public ::testing::Test {
 protected:
  // Listen refuses a folder that group or others may read, so the scratch folder is cut down to
  // its owner whatever the umask gave it.
  void SetUp() override {
    folder_ = jxtest::ScratchDir("run");
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace);
  }
  // The expected peer uid outlives a single channel. Setting it back to -1 here covers a test that
  // stops early; with -1 a peer of the same user is accepted again.
  void TearDown() override { SetLocalChannelPeerUid(static_cast<uid_t>(-1)); }
  fs::path folder_;
};

TEST_F(LocalChannelTest, AnswersTheSameUser) {
  CLocalChannel channel;
  ASSERT_TRUE(channel.Listen(folder_, "x.sock", [](const std::string& request, pid_t peer) { return "got " + request + " from " + std::to_string(peer); }));
  std::string answer;
  ASSERT_TRUE(CLocalChannel::Ask(folder_, "x.sock", "hello", 1000, &answer));
  // Ask runs in the same process as the listener, so the peer id handed to the handler is the
  // test's own.
  EXPECT_EQ(answer, "got hello from " + std::to_string(getpid()));
  struct stat st;
  // lstat looks at the entry itself, so a symbolic link to a socket would not pass.
  ASSERT_EQ(lstat(channel.Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A request with a line break inside would be two requests: refused.
  EXPECT_FALSE(CLocalChannel::Ask(folder_, "x.sock", "a\nb", 1000, &answer));
  channel.Close();
  EXPECT_FALSE(fs::exists(folder_ / "x.sock"));
  EXPECT_FALSE(CLocalChannel::Ask(folder_, "x.sock", "hello", 200, &answer));
}

TEST_F(LocalChannelTest, RefusesAPeerOfAnotherUser) {
  int handled = 0;
  CLocalChannel channel;
  ASSERT_TRUE(channel.Listen(folder_, "x.sock", [&handled](const std::string&, pid_t) {
    ++handled;
    return std::string("answer");
  }));
  // Both sides now take the other for a stranger.
  SetLocalChannelPeerUid(getuid() + 1);
  std::string answer;
  EXPECT_FALSE(CLocalChannel::Ask(folder_, "x.sock", "hello", 300, &answer));
  EXPECT_TRUE(answer.empty());
  SetLocalChannelPeerUid(static_cast<uid_t>(-1));
  EXPECT_TRUE(CLocalChannel::Ask(folder_, "x.sock", "hello", 1000, &answer));
  channel.Close();
  // Only the accepted request reached the handler. The refused one was dropped before it, not
  // merely left without an answer.
  EXPECT_EQ(handled, 1);
}

TEST_F(LocalChannelTest, NeedsAPrivateFolderAndLeavesALiveSocketAlone) {
  fs::path open = jxtest::ScratchDir("open");
  // Mode 0755: nobody else can write here, but being readable by others is already enough for a
  // refusal.
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  CLocalChannel refused;
  EXPECT_FALSE(refused.Listen(open, "x.sock", nullptr));
  std::string answer;
  EXPECT_FALSE(CLocalChannel::Ask(open, "x.sock", "hello", 200, &answer));

  CLocalChannel first, second;
  ASSERT_TRUE(first.Listen(folder_, "x.sock", [](const std::string&, pid_t) { return std::string("first"); }));
  EXPECT_FALSE(second.Listen(folder_, "x.sock", nullptr));
  // The failed second Listen must not have removed or replaced the socket file, so the first
  // channel still answers under that name.
  ASSERT_TRUE(CLocalChannel::Ask(folder_, "x.sock", "who", 1000, &answer));
  EXPECT_EQ(answer, "first");
}

// The message loop of a real application object, fed by posted messages.
class AppLoop : public ::testing::Test {
 protected:
  // Hooks, key state and windows live outside the fixture. An arrow key left down would hold back
  // the idle work of a later test in the same process.
  void TearDown() override {
    ClearAppHooks();
    JxInputKey(VK_RIGHT, false);
    JxDestroyThreadWindows();
  }
};

TEST_F(AppLoop, IdleWorkStopsWhileTheArrowKeyIsHeldOrAMoviePlays) {
  CBex4App app;
  int precached = 0, frameUpdates = 0;
  SetAppHook("PrecacheFramesAtIdle", [&](intptr_t) -> intptr_t {
    ++precached;
    return 0;
  });
  SetAppHook("MainFrameIdleUpdate", [&](intptr_t) -> intptr_t {
    ++frameUpdates;
    return 0;
  });
  // Idle work runs when the queue runs dry; the timer that ends the loop
  // does not start it again.
  auto runUntilTimer = [&app] {
    // A timer without a window gets its id from the system, so the callback kills the id it is
    // passed. It captures nothing because SetTimer takes a plain function pointer.
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      PostQuitMessage(0);
    });
    app.Run();
  };
  // WM_NULL does nothing itself, but it passes through the loop, and the queue running dry after
  // it is what starts the idle work.
  PostMessage(nullptr, WM_NULL, 0, 0);
  runUntilTimer();
  // At least once, not exactly once: the loop may go idle more than one time before the timer
  // fires.
  EXPECT_GE(precached, 1);
  EXPECT_GE(frameUpdates, 1);
  MSG timer{};
  timer.message = WM_TIMER;
  EXPECT_FALSE(app.IsIdleMessage(&timer));
  timer.message = WM_SETCURSOR;
  EXPECT_FALSE(app.IsIdleMessage(&timer));

  precached = frameUpdates = 0;
  JxInputKey(VK_RIGHT, true);
  PostMessage(nullptr, WM_NULL, 0, 0);
  runUntilTimer();
  EXPECT_EQ(precached, 0);
  EXPECT_EQ(frameUpdates, 0);
  // Released before the next part, so that only the playing movie can hold the idle work back
  // there.
  JxInputKey(VK_RIGHT, false);

  // Nor while a movie plays.
  PlaybackIsPlaying = true;
  PostMessage(nullptr, WM_NULL, 0, 0);
  runUntilTimer();
  PlaybackIsPlaying = false;
  EXPECT_EQ(precached, 0);
  EXPECT_EQ(frameUpdates, 0);
}

namespace {

// Window procedures are plain functions and cannot capture, so they reach the test's vectors
// through these pointers. While they are null nothing is recorded.
std::vector<UINT>* g_mixerKeys = nullptr;
std::vector<UINT>* g_otherKeys = nullptr;

LRESULT RecordMixerKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && g_mixerKeys) g_mixerKeys->push_back(static_cast<UINT>(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT RecordOtherKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && g_otherKeys) g_otherKeys->push_back(static_cast<UINT>(wParam));
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A window that takes every key before its children, as a menu accelerator does.
class KeyEatingFrame : public CWnd {
 public:
  // Returning TRUE marks the key as handled, so it is not dispatched to the child it was meant
  // for.
  BOOL PreTranslateMessage(MSG* pMsg) override { return pMsg->message == WM_KEYDOWN; }
};

}  // namespace

TEST_F(AppLoop, MixerEditsGetTheirKeysAndTransportKeysComeFirst) {
  CBex4App app;
  std::vector<UINT> mixer, other;
  g_mixerKeys = &mixer;
  g_otherKeys = &other;
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordMixerKey;
  wc.lpszClassName = "MixerEdit";
  RegisterClass(&wc);
  wc.lpfnWndProc = RecordOtherKey;
  wc.lpszClassName = "JxTestPlainEdit";
  RegisterClass(&wc);

  KeyEatingFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, "Static", "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  app.m_pMainWnd = &frame;
  HWND mixerEdit = CreateWindowEx(0, "MixerEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame.m_hWnd, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(nullptr, mixerEdit);
  // Once a mixer has been open in this process the class is the mixer's own
  // and the registration above kept its procedure: the field records its keys
  // all the same, and its own procedure is back before it is destroyed.
  const LONG_PTR mixerProc = SetWindowLongPtr(mixerEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordMixerKey));
  HWND plainEdit = CreateWindowEx(0, "JxTestPlainEdit", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, frame.m_hWnd,
                                  nullptr, nullptr, nullptr);
  int transport = 0;
  // The hook's argument is the MSG's address carried as an integer. A nonzero result claims the
  // message and ends its way to the window; 0 lets it go on.
  SetAppHook("HandleTransportKeys", [&](intptr_t message) -> intptr_t {
    const MSG* msg = reinterpret_cast<const MSG*>(message);
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
      ++transport;
      return 1;
    }
    return 0;
  });
  // Three keys, three fates: 'A' reaches the mixer field past the frame that eats keys, 'B' is
  // eaten by the frame because its field has another class, and the space bar is claimed by the
  // transport hook before the mixer field sees it.
  PostMessage(mixerEdit, WM_KEYDOWN, 'A', 0);
  PostMessage(plainEdit, WM_KEYDOWN, 'B', 0);
  PostMessage(mixerEdit, WM_KEYDOWN, VK_SPACE, 0);
  // The quit message is handed out only once the posted messages are used up, so the three keys
  // are handled before Run returns.
  PostQuitMessage(0);
  app.Run();
  SetWindowLongPtr(mixerEdit, GWLP_WNDPROC, mixerProc);
  EXPECT_EQ(mixer, std::vector<UINT>{'A'});
  EXPECT_TRUE(other.empty());
  EXPECT_EQ(transport, 1);
  // The frame is declared after the application and destroyed before it, so the pointer is cleared
  // while the frame still exists.
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
  // The vectors end with this test; a later key message must not write through the old pointers.
  g_mixerKeys = g_otherKeys = nullptr;
}

TEST(AppHelp, MapsHelpIdsAndKeepsHelpMode) {
  struct Case {
    DWORD id;
    bool recorder;
    DWORD mapped;
  } cases[] = {
      {0x200E8, true, 0x2103A}, {0x200E8, false, 0x200E8}, {0x21BAE, true, 0x2103A}, {0x40002, false, 0x20000 + 128},
      {0x18046, false, 0x18009}, {0x1804F, false, 0x18009}, {0x18050, false, 0x18050}, {0x1E132, false, 0x5069C},
      {0x1E133, true, 0x5069C},  {0x12345, false, 0x12345},
  };
  // The third argument is added to 0x20000 for id 0x40002, here giving 0x20000 + 128. The recorder
  // flag decides for 0x200E8: 0x2103A with it, unchanged without. 0x1804F still becomes 0x18009,
  // while its neighbour 0x18050 stays as it is.
  for (const Case& c : cases) EXPECT_EQ(CBex4App::MapHelpId(c.id, c.recorder, 128), c.mapped) << std::hex << c.id;
  for (DWORD id : {0x10000u + 482, 0x10000u + 491, 0x10000u + 33486, 33190u, 33217u})
    EXPECT_TRUE(CBex4App::KeepsHelpMode(id)) << id;
  // The ids just outside 482 and 491 are refused, and so is 482 without the 0x10000 added to it.
  for (DWORD id : {0x10000u + 481, 0x10000u + 492, 33192u, 482u}) EXPECT_FALSE(CBex4App::KeepsHelpMode(id)) << id;
}
