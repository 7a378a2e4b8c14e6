/*
 * Maps window messages and receiver key names to command types through one table and hands them to
 * the registered consumers. A message is looked up by its code and sub-code, a receiver event by
 * its name, and both end in NotifyConsumers. Ordinary keys send press and release at once; volume
 * and wind keys leave both to a timer, whose state sits in the single list object. That object is
 * made on first use and lasts until DestroyConsumerList.
 */
#include "app/application/RemoteControl.h"

#include "core/log/Logger.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <strings.h>

namespace {

constexpr UINT kAppCommand = 793;  // WM_APPCOMMAND
constexpr UINT kKeyDown = 256;     // WM_KEYDOWN

// The order of rows matters, since both searches take the first match: message 793 with sub-code 8
// finds "mute", not "A". The first row has no message, which leaves index 0 free to mean "not
// found".
const RemoteKeyEntry kRemoteKeys[] = {
    {1, "power", 0, -1},          {2, "pc", 0, -1},
    {3, "lbuttondown", 0, -1},    {4, "rbuttondown", 0, -1},
    {5, "filledhand", 0, -1},     {6, "mouseright", 0, -1},
    {7, "mouserightup", 0, -1},   {8, "mouserightdown", 0, -1},
    {9, "mouseleft", 0, -1},      {10, "mouseleftup", 0, -1},
    {11, "mouseleftdown", 0, -1}, {12, "mouseup", 0, -1},
    {13, "mousedown", 0, -1},     {14, "volumeup", kAppCommand, 10},
    {15, "volumedown", kAppCommand, 9}, {16, "channelup", kAppCommand, 51},
    {17, "channeldown", kAppCommand, 52}, {18, "mute", kAppCommand, 8},
    {18, "A", kAppCommand, 8},    {19, "zero", kKeyDown, 48},
    {20, "one", kKeyDown, 49},    {21, "two", kKeyDown, 50},
    {22, "three", kKeyDown, 51},  {23, "four", kKeyDown, 52},
    {24, "five", kKeyDown, 53},   {25, "six", kKeyDown, 54},
    {26, "seven", kKeyDown, 55},  {27, "eight", kKeyDown, 56},
    {28, "nine", kKeyDown, 57},   {29, "Ok", 0, -1},
    {29, "enter", 0, -1},         {30, "abswitch", 0, -1},
    {31, "menu", 0, -1},          {32, "exit", kAppCommand, 1},
    {32, "Resize", kAppCommand, 1}, {33, "left", kKeyDown, 37},
    {34, "Right", kKeyDown, 39},  {34, "right", kKeyDown, 39},
    {35, "up", kKeyDown, 38},     {36, "down", kKeyDown, 40},
    {37, "display", 0, -1},       {37, "MTEnter", 0, -1},
    {38, "return", 0, -1},        {39, "play", kAppCommand, 46},
    {40, "rewind", kAppCommand, 50}, {41, "forward", kAppCommand, 49},
    {42, "pause", kAppCommand, 47}, {43, "stop", kAppCommand, 13},
    {44, "record", kAppCommand, 48}, {45, "SkipPrev", kAppCommand, 12},
    {45, "E", kAppCommand, 12},   {46, "SkipNext", kAppCommand, 11},
    {46, "F", kAppCommand, 11},   {47, "MTVCR", 0, -1},
    {48, "MTTV", 0, -1},          {49, "MTAlbum", 0, -1},
    {0, "", 0, -1},
};

// Volume up and down, rewind and forward: the keys that are held.
bool IsRepeatType(int type) { return type == 14 || type == 15 || type == 40 || type == 41; }
bool IsDigitType(int type) { return type >= 19 && type <= 28; }

CRemoteControlConsumerList* g_list = nullptr;

// Asked only when a list is constructed, so a factory set later serves the next list.
CRemoteControlConsumerList::ReceiverFactory& Factory() {
  static CRemoteControlConsumerList::ReceiverFactory factory = [](CRemoteControlConsumerList* list) {
    return std::unique_ptr<CRemoteControl>(new CX10RemoteControl(list));
  };
  return factory;
}

CRemoteControlConsumerList::Clock& ListClock() {
  static CRemoteControlConsumerList::Clock clock = [] { return timeGetTime(); };
  return clock;
}

// Seconds since 1970 of "%d.%d.%d %d:%d:%d" (day, month, year, hour, minute, second).
bool ParseStamp(const std::string& text, long long* seconds) {
  int day, month, year, hour, minute, second;
  // All six numbers must be read; otherwise the caller's time stays untouched.
  if (std::sscanf(text.c_str(), "%d.%d.%d %d:%d:%d", &day, &month, &year, &hour, &minute, &second) != 6) return false;
  std::tm parts{};
  parts.tm_mday = day;
  // tm counts months from 0 and years from 1900: March 2004 becomes 2 and 104.
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  *seconds = static_cast<long long>(timegm(&parts));
  return true;
}

}  // namespace

const RemoteKeyEntry* RemoteKeyTable() { return kRemoteKeys; }

int FindRemoteKeyIndex(UINT message, int subCode) {
  for (int i = 0; kRemoteKeys[i].type != 0 || kRemoteKeys[i].name[0]; ++i) {
    const RemoteKeyEntry& entry = kRemoteKeys[i];
    if (entry.message != 0 && entry.subCode != -1 && entry.message == message && entry.subCode == subCode) return i;
  }
  return 0;
}

// ---------------------------------------------------------------- X10 receiver

CX10RemoteControl::CX10RemoteControl(CRemoteControlConsumerList* list) : CRemoteControl(list) {
  // The bridge is an outside component of another system; nothing here
  // registers or loads a library to reach one.
  m_bAvailable = 0;
}

// Events with another name, fewer than four texts, or an empty key or state are ignored. A missing
// or unreadable stamp only skips the echo test, and the key still goes out.
void CX10RemoteControl::OnBridgeEvent(const std::vector<std::string>& arguments) {
  if (arguments.size() < 4 || strcasecmp(arguments[0].c_str(), "recvrf") != 0 || arguments[2].empty() ||
      arguments[3].empty())
    return;
  const std::string& key = arguments[2];
  const int state = std::atoi(arguments[3].c_str());
  long long stamp = 0;
  if (arguments.size() > 4 && ParseStamp(arguments[4], &stamp)) {
    // The same key in the same state again within a second is the
    // receiver's echo (the comparison is of the seconds within a minute).
    const long long difference = stamp - m_lastTime;
    if (m_hasLastTime && difference % 60 <= 1 && state == m_lastState && key == m_lastKey) return;
    // Only an event that passed becomes the reference. With the same key and state at seconds 5, 6
    // and 7, the second is dropped, but the third is two seconds from the first and passes.
    m_lastTime = stamp;
    m_hasLastTime = true;
    m_lastState = state;
    m_lastKey = key;
  }
  int type = 0;
  for (const RemoteKeyEntry* entry = RemoteKeyTable(); entry->type != 0 || entry->name[0]; ++entry) {
    if (strcasecmp(entry->name, key.c_str()) == 0) {
      type = entry->type;
      break;
    }
  }
  // These two names are not in the table; with the released state either one counts as type 3.
  if (!type && state == -1 && (key == "rbuttonup" || key == "lbuttonup")) type = 3;
  if (type && m_pList) m_pList->NotifyConsumers(type, state);
}

// ---------------------------------------------------------------- the list

CRemoteControlConsumerList::CRemoteControlConsumerList() {
  // The factory receives the list while it is still being built and g_list is not yet set, so it
  // must not call GetInstance.
  m_pReceiver = Factory()(this);
  // An unavailable receiver is dropped at once, and Receiver() then answers null.
  if (m_pReceiver && !m_pReceiver->IsAvailable()) m_pReceiver.reset();
}

CRemoteControlConsumerList::~CRemoteControlConsumerList() { StopRepeat(); }

CRemoteControlConsumerList* CRemoteControlConsumerList::GetInstance() {
  if (!g_list) g_list = new CRemoteControlConsumerList();
  return g_list;
}

void CRemoteControlConsumerList::DestroyConsumerList() {
  if (!g_list) return;
  if (g_list->m_timer) KillTimer(nullptr, g_list->m_timer);
  g_list->m_timer = 0;
  // The receiver holds a plain pointer to the list, so it goes first. The list's destructor then
  // still sends the release of a held key to consumers that remain registered.
  g_list->m_pReceiver.reset();
  delete g_list;
  g_list = nullptr;
}

CRemoteControlConsumerList::ReceiverFactory CRemoteControlConsumerList::SetReceiverFactory(ReceiverFactory factory) {
  ReceiverFactory before = Factory();
  // An empty function changes nothing; the former one is returned either way, so a caller can put
  // it back.
  if (factory) Factory() = std::move(factory);
  return before;
}

CRemoteControlConsumerList::Clock CRemoteControlConsumerList::SetClock(Clock clock) {
  Clock before = ListClock();
  if (clock) ListClock() = std::move(clock);
  return before;
}

int CRemoteControlConsumerList::AddConsumer(CRemoteControlConsumer* consumer) {
  // The list keeps plain pointers and does not own them: a consumer has to be removed before it is
  // destroyed.
  if (!consumer || std::find(m_consumers.begin(), m_consumers.end(), consumer) != m_consumers.end()) return 0;
  m_consumers.push_back(consumer);
  return 1;
}

int CRemoteControlConsumerList::RemoveConsumer(CRemoteControlConsumer* consumer) {
  auto found = std::find(m_consumers.begin(), m_consumers.end(), consumer);
  if (found == m_consumers.end()) return 0;
  m_consumers.erase(found);
  if (m_consumers.empty()) m_consumers.shrink_to_fit();
  return 1;
}

void CRemoteControlConsumerList::NotifyConsumers(int type, int state) {
  // Consumers may add or remove entries while they are called, so the loop runs over a copy. The
  // search skips one removed by an earlier consumer; one added meanwhile is first called for the
  // next key.
  const std::vector<CRemoteControlConsumer*> snapshot = m_consumers;
  for (CRemoteControlConsumer* consumer : snapshot)
    if (std::find(m_consumers.begin(), m_consumers.end(), consumer) != m_consumers.end())
      consumer->OnRemoteCommand(type, state);
}

void CRemoteControlConsumerList::StopRepeat() {
  if (m_timer) KillTimer(nullptr, m_timer);
  m_timer = 0;
  if (m_repeatIndex >= 0) NotifyConsumers(kRemoteKeys[m_repeatIndex].type, kRemoteKeyReleased);
  m_repeatIndex = -1;
  m_pressSent = false;
}

// Answers 0 for an unknown key, and for a digit when digits are not allowed.
int CRemoteControlConsumerList::OnRemoteKey(UINT message, int subCode, bool digitsAllowed) {
  const int index = FindRemoteKeyIndex(message, subCode);
  if (index == 0) return 0;
  const int type = kRemoteKeys[index].type;
  if (IsDigitType(type) && !digitsAllowed) return 0;
  const DWORD now = ListClock()();
  if (IsRepeatType(type)) {
    // The same key within 520 ms counts as still held and only renews the time. The unsigned
    // difference stays right when the millisecond count wraps.
    if (m_repeatIndex == index && now - m_lastRepeatTime < kRemoteRepeatMs) {
      m_lastRepeatTime = now;
      return 1;
    }
    StopRepeat();
    // The press itself comes from the timer.
    m_repeatIndex = index;
    m_lastRepeatTime = now;
    m_pressSent = false;
    // Without a window the system picks the timer's id, so the returned value must be kept for
    // KillTimer.
    m_timer = SetTimer(nullptr, 0, kRemoteRepeatMs, &CRemoteControlConsumerList::CALLBACK_RepeatTimer);
    return 1;
  }
  // A key still held gets its release before this key's press.
  StopRepeat();
  NotifyConsumers(type, kRemoteKeyPressed);
  NotifyConsumers(type, kRemoteKeyReleased);
  return 1;
}

void CRemoteControlConsumerList::CALLBACK_RepeatTimer(HWND, UINT, UINT_PTR, DWORD) {
  // The callback carries no object, so it goes through g_list, which is null once the list is
  // destroyed.
  if (g_list) g_list->OnRepeatTimer();
}

// Decides at each tick whether the key is still held. With messages at 0, 400 and 800 ms, the tick
// at 520 sends the press, the one at 1040 waits, and the one at 1560 finds 760 ms of silence and
// sends the release.
void CRemoteControlConsumerList::OnRepeatTimer() {
  if (m_repeatIndex < 0) {
    if (m_timer) KillTimer(nullptr, m_timer);
    m_timer = 0;
    return;
  }
  const int type = kRemoteKeys[m_repeatIndex].type;
  if (ListClock()() - m_lastRepeatTime < kRemoteRepeatMs) {
    if (!m_pressSent) {
      NotifyConsumers(type, kRemoteKeyPressed);
      m_pressSent = true;
    }
    return;
  }
  if (m_timer) KillTimer(nullptr, m_timer);
  m_timer = 0;
  // A short tap had no tick while it was held, so its press goes out here, just before the
  // release.
  if (!m_pressSent) NotifyConsumers(type, kRemoteKeyPressed);
  NotifyConsumers(type, kRemoteKeyReleased);
  m_repeatIndex = -1;
  m_pressSent = false;
}
