// The remote control: keys arrive as window messages of remote-aware
// dialogs (application commands, key presses) or from a receiver that names
// the key pressed; both become a command type of one table, which goes to
// every registered consumer. Held keys (volume, wind) become one press and
// one release with a repeat timer of 520 ms.
#pragma once

#include "gui/layout/RemoteControlConsumer.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Key states given to consumers.
constexpr int kRemoteKeyPressed = 0;
constexpr int kRemoteKeyReleased = -1;
constexpr UINT kRemoteRepeatMs = 520;

struct RemoteKeyEntry {
  int type;          // command type; 0 with an empty name ends the table
  const char* name;  // the receiver's key name
  UINT message;      // 793 WM_APPCOMMAND, 256 WM_KEYDOWN, 0 none
  int subCode;       // the application command or virtual key; -1 none
};
// The table, ended by {0, "", 0, -1}.
const RemoteKeyEntry* RemoteKeyTable();
// The first entry with that message and sub-code (a message entry only);
// 0 when there is none.
int FindRemoteKeyIndex(UINT message, int subCode);

// The consumer interface lives with the dialogs that implement it.

class CRemoteControlConsumerList;

// A receiver of remote keys; it hands each key to the list.
class CRemoteControl {
 public:
  explicit CRemoteControl(CRemoteControlConsumerList* list) : m_pList(list) {}
  virtual ~CRemoteControl() = default;
  virtual bool IsAvailable() = 0;

 protected:
  CRemoteControlConsumerList* m_pList;
};

// The receiver of an X10 bridge. Its events are seven texts: "recvrf", -,
// the key name, the state, the time stamp "%d.%d.%d %d:%d:%d", -, -.
class CX10RemoteControl : public CRemoteControl {
 public:
  explicit CX10RemoteControl(CRemoteControlConsumerList* list);
  // No bridge component exists on this system: the receiver is not there.
  bool IsAvailable() override { return m_bAvailable != 0; }
  // One event of the bridge.
  void OnBridgeEvent(const std::vector<std::string>& arguments);

 protected:
  BYTE m_bAvailable = 0;

 private:
  long long m_lastTime = 0;
  bool m_hasLastTime = false;
  std::string m_lastKey;
  int m_lastState = -2;
};

class CRemoteControlConsumerList {
 public:
  // Makes the receiver the list keeps while it is available.
  using ReceiverFactory = std::function<std::unique_ptr<CRemoteControl>(CRemoteControlConsumerList*)>;
  // The list's clock in milliseconds.
  using Clock = std::function<DWORD()>;

  static CRemoteControlConsumerList* GetInstance();
  // At exit: the timer stopped, the receiver and the list gone.
  static void DestroyConsumerList();
  static ReceiverFactory SetReceiverFactory(ReceiverFactory factory);
  static Clock SetClock(Clock clock);

  // 1 when added, 0 when already there.
  int AddConsumer(CRemoteControlConsumer* consumer);
  // 1 when removed, 0 when not there.
  int RemoveConsumer(CRemoteControlConsumer* consumer);
  // A remote-aware dialog's message; 1 when the key was taken.
  int OnRemoteKey(UINT message, int subCode, bool digitsAllowed);
  // Every consumer in order; one may remove itself meanwhile.
  void NotifyConsumers(int type, int state);
  CRemoteControl* Receiver() const { return m_pReceiver.get(); }
  size_t ConsumerCount() const { return m_consumers.size(); }

 private:
  CRemoteControlConsumerList();
  ~CRemoteControlConsumerList();
  static void CALLBACK_RepeatTimer(HWND, UINT, UINT_PTR, DWORD);
  void OnRepeatTimer();
  void StopRepeat();

  std::vector<CRemoteControlConsumer*> m_consumers;
  std::unique_ptr<CRemoteControl> m_pReceiver;
  UINT_PTR m_timer = 0;
  int m_repeatIndex = -1;
  DWORD m_lastRepeatTime = 0;
  bool m_pressSent = false;
};
