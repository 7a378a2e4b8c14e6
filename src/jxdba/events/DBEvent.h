// Database change events. A watching read or view has run-time triggers on
// T_Files that post a database event when a row it cares about changes; the
// client calls back on its own thread, and the window event part posts a
// message to the watching window's queue, so that the window reads again on
// its own thread.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/schema/ColumnMask.h"
#include "jxdba/schema/NamedObjects.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <string>

namespace jxdba {

class CBaseCondition;

class CDBEvent : public client::EventSink {
 public:
  ~CDBEvent() override;
  // Registers the name for this object with the database.
  virtual void Register(const std::string& name, client::Database& db);

 protected:
  // Drops this object's registrations on the calling thread's connection;
  // after it, no call-back reaches the object.
  void RemoveRegistrations();
};

class CWindowEvent : public CDBEvent {
 public:
  void OnEvent(const std::string& name, unsigned count) override;
  void SetTarget(HWND window, UINT message, LPARAM parameter);
  HWND Window() const { return m_window.load(); }
  UINT Message() const { return m_message.load(); }

 private:
  std::atomic<HWND> m_window{nullptr};
  std::atomic<UINT> m_message{0};
  std::atomic<LPARAM> m_parameter{0};
};

// The change kinds and the window message parameter of each.
enum : int { jxdbEventInsert = 1, jxdbEventUpdate = 2, jxdbEventDelete = 4 };
// 1, 2 or 4 by the marker "_INS_", "_UPD_" or "_DEL_" in the name; else 0.
WPARAM EventKindOfName(const std::string& name);

// Names a trigger and its event before the trigger object is made.
struct CEventTriggerNames {
  std::string eventName;
  std::string triggerName;
};

// A trigger on T_Files made for one watching read.
class CReadEventTrigger : protected CEventTriggerNames, public CTrigger {
 public:
  // Creates the trigger through `st` (the caller commits).
  CReadEventTrigger(const std::string& dynamicName, int kind, client::Statement& st, CBaseCondition* condition,
                    const CJXDBCol& columns);
  // Drops the trigger when it was created.
  void Drop(client::Statement& st) override;
  const std::string& EventName() const { return eventName; }
  const std::string& TriggerName() const { return triggerName; }
  const std::string& BodyText() const { return m_body; }

 protected:
  CReadEventTrigger(CEventTriggerNames names, std::string body);
  void CreateInDatabase(client::Statement& st, bool replace);
  bool m_created = false;
};

// A trigger of a view: its body from a template with "<view>" and "<event>".
class CViewEventTrigger : public CReadEventTrigger {
 public:
  CViewEventTrigger(const std::string& viewName, const char* kind, client::Statement& st, const std::string& body);
};

// The body of a watching read's trigger of `kind`; the condition's values are
// written as checked literals (a trigger's text cannot bind).
std::string ReadTriggerBody(int kind, const std::string& eventName, CBaseCondition* condition,
                            const CJXDBCol& columns);

}  // namespace jxdba
