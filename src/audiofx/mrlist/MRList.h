// The list of the audio effects: doubly linked, with its own re-entrant
// lock, one cursor and a stack of saved cursors.
//
// Every step (GetFirst, AddLast, RemoveCurrent ...) holds the list's lock for
// its own duration, so one thread may walk while another adds. A walk of
// several steps is safe under Lock/Unlock: with the outer-lock flag the lock
// is held from Lock to Unlock; without it (the members of a chain) the owner's
// own lock must guard the walk. Lock saves the cursor, and a nested Unlock
// puts it back on the saved element when that element is still in the list;
// the outermost Unlock leaves the cursor where the walk left it. The data is
// not owned by the list.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// One element: backward link, forward link and data. A head (the sentinel of
// a list) links to itself and points at itself as its data.
class CMRListElem {
 public:
  CMRListElem() : m_prev(this), m_next(this), m_data(this) {}
  // Links itself in directly behind `after`; with a null `after` it stays
  // unlinked (both links null). The data is kept either way.
  CMRListElem(CMRListElem* after, void* data) : m_prev(after), m_next(nullptr), m_data(data) {
    if (!after) return;
    m_next = after->m_next;
    after->m_next->m_prev = this;
    after->m_next = this;
  }
  // Joins its neighbours and clears its links and data.
  virtual ~CMRListElem() {
    if (m_prev && m_prev != this) m_prev->m_next = m_next;
    if (m_next && m_next != this) m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
    m_data = nullptr;
  }
  CMRListElem(const CMRListElem&) = delete;
  CMRListElem& operator=(const CMRListElem&) = delete;

  void* GetData() const { return m_data; }
  void* SetData(void* data) {
    void* old = m_data;
    m_data = data;
    return old;
  }
  // The neighbours, null when the link leads back to this element: on a head
  // the first and last members, null for an empty list. The last member's
  // Next is the head.
  CMRListElem* Next() const { return m_next == this ? nullptr : m_next; }
  CMRListElem* Prev() const { return m_prev == this ? nullptr : m_prev; }
  // The raw links, the element itself on an empty head.
  CMRListElem* Forward() const { return m_next; }
  CMRListElem* Backward() const { return m_prev; }

 private:
  CMRListElem* m_prev;
  CMRListElem* m_next;
  void* m_data;
};

template <class T>
class CMRList {
 public:
  explicit CMRList(bool outerLock = true) : m_outerLock(outerLock) { m_head.SetData(&m_head); }
  virtual ~CMRList() {
    // Elements still listed are unlinked, not their data freed.
    while (m_head.Forward() != &m_head) delete m_head.Forward();
  }
  CMRList(const CMRList&) = delete;
  CMRList& operator=(const CMRList&) = delete;

  T* GetFirst() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* first = m_head.Forward();
    m_head.SetData(first);
    return DataOf(first);
  }
  T* GetLast() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* last = m_head.Backward();
    m_head.SetData(last);
    return DataOf(last);
  }
  T* GetNext() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* next = Cursor()->Forward();
    if (next == &m_head) return nullptr;
    m_head.SetData(next);
    return DataOf(next);
  }
  T* GetPrev() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* prev = Cursor()->Backward();
    if (prev == &m_head) return nullptr;
    m_head.SetData(prev);
    return DataOf(prev);
  }
  T* GetCurrent() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    return DataOf(Cursor());
  }
  void AddFirst(T* data) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    new CMRListElem(&m_head, data);
    ++m_count;
  }
  void AddLast(T* data) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    new CMRListElem(m_head.Backward(), data);
    ++m_count;
  }
  // Behind the cursor element (at the front when the cursor is on the head).
  void InsertAfterCurrent(T* data) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    new CMRListElem(Cursor(), data);
    ++m_count;
  }
  T* SetCurrent(T* data) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* at = Cursor();
    if (at == &m_head) return nullptr;
    return static_cast<T*>(at->SetData(data));
  }
  // The cursor moves to the element before, or to the new first element.
  T* RemoveCurrent() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* at = Cursor();
    if (at == &m_head) return nullptr;
    CMRListElem* prev = at->Backward();
    T* data = static_cast<T*>(at->GetData());
    delete at;
    --m_count;
    m_head.SetData(prev != &m_head ? prev : m_head.Forward());
    return data;
  }
  T* RemoveFirst() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* first = m_head.Forward();
    if (first == &m_head) return nullptr;
    if (Cursor() == first) m_head.SetData(&m_head);
    T* data = static_cast<T*>(first->GetData());
    delete first;
    --m_count;
    return data;
  }
  void RemoveAll() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    while (m_head.Forward() != &m_head) delete m_head.Forward();
    m_head.SetData(&m_head);
    m_count = 0;
  }
  // True when `data` is listed; the cursor moves onto it (else stays).
  bool Find(const T* data) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    for (CMRListElem* e = m_head.Forward(); e != &m_head; e = e->Forward()) {
      if (e->GetData() == data) {
        m_head.SetData(e);
        return true;
      }
    }
    return false;
  }

  // In one step: whether `data` is listed, and the data before it (null for
  // the first). The cursor does not move.
  T* FindPrevious(const T* data, bool* found) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    CMRListElem* previous = &m_head;
    for (CMRListElem* e = m_head.Forward(); e != &m_head; previous = e, e = e->Forward()) {
      if (e->GetData() == data) {
        *found = true;
        return DataOf(previous);
      }
    }
    *found = false;
    return nullptr;
  }

  // In one step: the first data for which `predicate` holds, or null. The
  // cursor does not move.
  template <class Predicate>
  T* FindIf(Predicate predicate) {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    for (CMRListElem* e = m_head.Forward(); e != &m_head; e = e->Forward()) {
      auto* data = static_cast<T*>(e->GetData());
      if (predicate(data)) return data;
    }
    return nullptr;
  }

  void Lock() {
    if (m_outerLock) m_section.lock();
    std::lock_guard<std::recursive_mutex> guard(m_section);
    m_stack.push_back(Cursor());
  }
  void Unlock() {
    {
      std::lock_guard<std::recursive_mutex> guard(m_section);
      if (!m_stack.empty()) {
        CMRListElem* saved = m_stack.back();
        if (m_stack.size() > 1) {
          if (saved == &m_head) {
            m_head.SetData(&m_head);
          } else {
            for (CMRListElem* e = m_head.Forward(); e != &m_head; e = e->Forward()) {
              if (e == saved) {
                m_head.SetData(e);
                break;
              }
            }
          }
        }
        m_stack.pop_back();
      }
    }
    if (m_outerLock) m_section.unlock();
  }
  int32_t GetCount() {
    std::lock_guard<std::recursive_mutex> guard(m_section);
    return m_count;
  }

 private:
  CMRListElem* Cursor() const { return static_cast<CMRListElem*>(m_head.GetData()); }
  T* DataOf(CMRListElem* e) const { return e == &m_head ? nullptr : static_cast<T*>(e->GetData()); }

  CMRListElem m_head;
  int32_t m_count = 0;
  bool m_outerLock;
  // The saved cursors, innermost last.
  std::vector<CMRListElem*> m_stack;
  std::recursive_mutex m_section;
};
