/*
 * Keeps a connection's event names registered with the client and passes their posts on to the
 * sinks. Define puts a new name into a block and wakes the thread in Run, which queues the block;
 * CallBack then works out the counts, calls the sinks and marks the block pending, so that Run
 * queues it again. One mutex guards the sinks, the blocks and their flags, and Run releases it
 * around its calls into the client. Stop needs the connection still open, because the cancels use
 * its handle.
 */
#include "jxdba/client/Events.h"

#include "jxdba/client/ClientLibrary.h"

#include <algorithm>

namespace jxdba::client {

namespace {

constexpr size_t kNamesPerBlock = 15;

// The event parameter block: a version byte, then per name its length, the
// name and a 4-byte count (low byte first).
std::vector<ISC_UCHAR> EventBlock(const std::vector<std::string>& names) {
  // The name "POST" gives 1, 4, 'P', 'O', 'S', 'T', 0, 0, 0, 0: ten bytes. The length has one
  // byte, hence the cut at 255.
  std::vector<ISC_UCHAR> block{1};
  for (const std::string& name : names) {
    size_t length = std::min<size_t>(name.size(), 255);
    block.push_back(static_cast<ISC_UCHAR>(length));
    block.insert(block.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
    block.insert(block.end(), 4, 0);
  }
  return block;
}

}  // namespace

Database::Events::Events(Database& database) : m_db(database) { m_thread = std::thread([this] { Run(); }); }

Database::Events::~Events() { Stop(); }

// The join comes after the lock is released, since the thread needs it to finish its cancels. A
// second call, such as the destructor's after StopEvents, returns at once.
void Database::Events::Stop() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stopping) return;
    m_stopping = true;
    for (auto& block : m_blocks) block->retired = true;
  }
  // The thread cancels what is registered before it ends.
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void Database::Events::Define(const std::string& name, EventSink* sink) {
  std::lock_guard<std::mutex> hold(m_lock);
  auto range = m_sinks.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == sink) return;
  }
  bool newName = range.first == range.second;
  m_sinks.emplace(name, sink);
  if (newName) AddName(name);
}

void Database::Events::Clear(EventSink* sink) {
  std::lock_guard<std::mutex> hold(m_lock);
  for (auto it = m_sinks.begin(); it != m_sinks.end();) it = it->second == sink ? m_sinks.erase(it) : std::next(it);
  // A block none of whose names is wanted is not queued again; one never
  // queued is dropped at once.
  for (auto it = m_blocks.begin(); it != m_blocks.end();) {
    Block& block = **it;
    const bool wanted = std::any_of(block.names.begin(), block.names.end(),
                                    [this](const std::string& name) { return m_sinks.count(name) > 0; });
    if (wanted) {
      ++it;
      continue;
    }
    block.retired = true;
    // Moved rather than destroyed: the client may still hold the block's address as its call-back
    // argument.
    m_retired.push_back(std::move(*it));
    it = m_blocks.erase(it);
  }
}

void Database::Events::AddName(const std::string& name) {
  // A block the thread has not queued yet takes the name as well.
  Block* open = m_blocks.empty() ? nullptr : m_blocks.back().get();
  if (!open || open->queued || !open->first || open->names.size() >= kNamesPerBlock) {
    auto block = std::make_unique<Block>();
    block->owner = this;
    open = block.get();
    m_blocks.push_back(std::move(block));
  }
  open->names.push_back(name);
  // Both buffers are rebuilt together, as isc_event_counts compares them position by position and
  // needs the same layout.
  open->eventBuffer = EventBlock(open->names);
  open->resultBuffer = open->eventBuffer;
  m_wake.notify_all();
}

// The lock is held while the sinks run, which is what lets Clear promise that no call is in
// progress once it returns. A sink must therefore not call DefineEvent or ClearEvents, which take
// the same non-recursive mutex.
void Database::Events::CallBack(void* arg, ISC_USHORT length, const ISC_UCHAR* updated) {
  auto* block = static_cast<Block*>(arg);
  Events* self = block->owner;
  std::lock_guard<std::mutex> hold(self->m_lock);
  block->queued = false;
  if (block->retired || self->m_stopping || length == 0 || !updated) return;
  size_t n = std::min<size_t>(length, block->resultBuffer.size());
  std::copy(updated, updated + n, block->resultBuffer.begin());
  ISC_ULONG counts[kNamesPerBlock] = {};
  Gateway::Call().m_isc_event_counts(counts, static_cast<short>(block->eventBuffer.size()),
                                     block->eventBuffer.data(), block->resultBuffer.data());
  // A new block starts from zero, so its first call brings the server's running totals. With a
  // total of 7 the first call is swallowed; when the total reaches 9 the sinks hear 2.
  if (!block->first) {
    for (size_t i = 0; i < block->names.size(); ++i) {
      if (counts[i] == 0) continue;
      auto range = self->m_sinks.equal_range(block->names[i]);
      for (auto it = range.first; it != range.second; ++it) it->second->OnEvent(block->names[i], counts[i]);
    }
  }
  block->first = false;
  block->pending = true;
  self->m_wake.notify_all();
}

// Both lists are searched, because a block retired by Clear may still be queued when the
// connection ends.
Database::Events::Block* Database::Events::NextToCancel() {
  if (!m_stopping) return nullptr;
  for (auto* list : {&m_retired, &m_blocks})
    for (auto& block : *list)
      if (block->retired && block->queued && !block->cancelled) return block.get();
  return nullptr;
}

void Database::Events::Run() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_wake.wait(hold, [this] {
      if (m_stopping || NextToCancel()) return true;
      for (auto& block : m_blocks) {
        if (block->pending && !block->queued) return true;
      }
      return false;
    });
    // Registrations that are no longer wanted go first, by the ids their
    // queuing gave them.
    if (Block* block = NextToCancel()) {
      block->cancelled = true;
      ISC_LONG id = block->id;
      hold.unlock();
      ISC_STATUS_ARRAY status;
      Gateway::Call().m_isc_cancel_events(status, m_db.Handle(), &id);
      hold.lock();
      block->queued = false;
      continue;
    }
    if (m_stopping) return;
    for (auto& owned : m_blocks) {
      Block* block = owned.get();
      if (!block->pending || block->queued) continue;
      // The flags are set before unlocking because the call-back can arrive before isc_que_events
      // returns. Set afterwards, they would overwrite its "not queued, pending" and the block
      // would never be queued again.
      block->pending = false;
      block->queued = true;
      hold.unlock();
      ISC_STATUS_ARRAY status;
      ISC_LONG id = 0;
      Gateway::Call().m_isc_que_events(status, m_db.Handle(), &id, static_cast<short>(block->eventBuffer.size()),
                                       block->eventBuffer.data(), &Events::CallBack, block);
      bool failed = status[0] == 1 && status[1] > 0;
      hold.lock();
      if (failed) {
        block->queued = false;
      } else {
        block->id = id;
      }
      break;  // the list may have changed while unlocked
    }
  }
}

// The event object, and with it its thread, is made on the first registration only.
void Database::DefineEvent(const std::string& name, EventSink* sink) {
  if (!m_handle) throw LogicException("Database::DefineEvent", "Database is not connected.");
  if (!m_events) m_events = std::make_unique<Events>(*this);
  m_events->Define(name, sink);
}

void Database::ClearEvents(EventSink* sink) {
  if (m_events) m_events->Clear(sink);
}

void Database::StopEvents() {
  if (m_events) m_events->Stop();
}

void Database::FreeEvents() { m_events.reset(); }

}  // namespace jxdba::client
