// The event registrations of one database connection (internal to the
// wrapper). Names go to the server in blocks of at most 15; the client calls
// back on its own thread when posts arrive, and a thread of this object
// queues each block again after its call (the client must not be called from
// inside its own call-back). That thread is the only one that queues and
// cancels: the client's event calls are never made from two threads at once,
// and a block is cancelled by the id its queuing gave it. A new name goes in
// a block of its own (or one not queued yet); a block whose names nobody
// wants any more is not queued again after its next call, and is cancelled
// only when the connection ends: a cancel that meets the client's own call
// of the same registration can bring the client down. Blocks live until the
// connection ends, so that a late call-back for a cancelled block finds it.
#pragma once

#include "jxdba/client/Client.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jxdba::client {

struct Database::Events {
  struct Block {
    Events* owner = nullptr;
    std::vector<std::string> names;
    std::vector<ISC_UCHAR> eventBuffer;
    std::vector<ISC_UCHAR> resultBuffer;
    ISC_LONG id = 0;
    bool queued = false;
    bool pending = true;  // to be queued by the thread
    bool first = true;    // the first call-back only sets the counts
    bool retired = false;
    bool cancelled = false;  // the thread has cancelled its registration
  };

  explicit Events(Database& database);
  ~Events();
  void Define(const std::string& name, EventSink* sink);
  void Clear(EventSink* sink);
  void Stop();

  static void CallBack(void* block, ISC_USHORT length, const ISC_UCHAR* updated);

 private:
  // Registers a name nobody listened to before (lock held).
  void AddName(const std::string& name);
  void Run();
  // While stopping, a block still registered with the client, or null (lock held).
  Block* NextToCancel();

  Database& m_db;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_stopping = false;
  std::multimap<std::string, EventSink*> m_sinks;
  std::vector<std::unique_ptr<Block>> m_blocks;
  std::vector<std::unique_ptr<Block>> m_retired;
  std::thread m_thread;
};

}  // namespace jxdba::client
