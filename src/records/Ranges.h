// Typed walks over the model's lists, for range-for: the tracks of a project,
// the objects of a track, the objects of a whole movie, and any list of
// records whose first member is their node.
//
//   for (SampleInfo* track : TracksOf(movie))
//     for (PlayListEntry* object : ObjectsOf(track)) ...
//   for (PlayListEntry* object : SafeObjectsOf(track))
//     if (...) RemoveObjectFromTrack(track, object);
//
// The plain walks follow the links and stop at the owner's count as well,
// read at every step, as the model's hand-written loops always did; the body
// must not remove the node it is given. The Safe walks take the successor
// before the body runs, so the body may remove (and free) the current node;
// they cover at most as many nodes as the list counted when the walk began.
// Neither walk may outlive a removal of the node after the current one.
// Header-only: the walks hold two or three words and compile to the loops
// they replace.
#pragma once

#include <climits>
#include <cstdint>
#include <iterator>

#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

// A record from its list node (the node is its first member); null stays null.
inline PlayListEntry* ObjectOfNode(MinNode* node) { return reinterpret_cast<PlayListEntry*>(node); }
inline SampleInfo* TrackOfNode(MinNode* node) { return reinterpret_cast<SampleInfo*>(node); }

// The node after and before, as GetSucc and GetPred answer: null at either
// end (the sentinels are no nodes) and for no node. Read from the links here
// so that the walks stay header-only.
inline MinNode* NextNode(const MinNode* node) {
  return node && node->mln_Succ && node->mln_Succ->mln_Succ ? node->mln_Succ : nullptr;
}
inline MinNode* PrevNode(const MinNode* node) {
  return node && node->mln_Pred && node->mln_Pred->mln_Pred ? node->mln_Pred : nullptr;
}
inline MinNode* FirstNode(const MinList* list) { return list && list->mlh_Head->mln_Succ ? list->mlh_Head : nullptr; }

// The neighbours on the object's track; null at either end and for no object.
inline PlayListEntry* NextObject(PlayListEntry* object) {
  return object ? ObjectOfNode(NextNode(&object->ple_MinNode)) : nullptr;
}
inline PlayListEntry* PrevObject(PlayListEntry* object) {
  return object ? ObjectOfNode(PrevNode(&object->ple_MinNode)) : nullptr;
}

// The project's first track (a media project's first channel); null when the
// list is empty.
inline SampleInfo* FirstTrack(ProjektInfo* projekt) { return TrackOfNode(FirstNode(&projekt->pi_SampleInfoList)); }
inline const SampleInfo* FirstTrack(const ProjektInfo* projekt) {
  return TrackOfNode(FirstNode(&projekt->pi_SampleInfoList));
}

template <class T, bool kBackward = false>
class NodeRange {
 public:
  class iterator {
   public:
    iterator(MinNode* node, const int32_t* count) : node_(node), count_(count) {}
    T* operator*() const { return reinterpret_cast<T*>(node_); }
    iterator& operator++() {
      node_ = kBackward ? node_->mln_Pred : node_->mln_Succ;
      ++index_;
      return *this;
    }
    // The sentinels are the nodes without a successor (tail) or a
    // predecessor (head).
    bool operator!=(std::default_sentinel_t) const {
      return node_ && (kBackward ? node_->mln_Pred : node_->mln_Succ) && (!count_ || index_ < *count_);
    }
    bool operator==(std::default_sentinel_t end) const { return !(*this != end); }

   private:
    MinNode* node_;
    const int32_t* count_;
    int32_t index_ = 0;
  };

  NodeRange(const MinList* list, const int32_t* count) : list_(list), count_(count) {}
  iterator begin() const {
    return iterator(list_ ? (kBackward ? list_->mlh_TailPred : list_->mlh_Head) : nullptr, count_);
  }
  std::default_sentinel_t end() const { return {}; }
  bool empty() const { return !(begin() != end()); }

 private:
  const MinList* list_;
  const int32_t* count_;
};

template <class T>
class SafeNodeRange {
 public:
  class iterator {
   public:
    iterator(MinNode* node, const int32_t* count)
        : node_(node), next_(node ? node->mln_Succ : nullptr), left_(count ? *count : INT32_MAX) {}
    T* operator*() const { return reinterpret_cast<T*>(node_); }
    iterator& operator++() {
      node_ = next_;
      next_ = node_->mln_Succ;
      --left_;
      return *this;
    }
    bool operator!=(std::default_sentinel_t) const { return next_ && left_ > 0; }
    bool operator==(std::default_sentinel_t end) const { return !(*this != end); }

   private:
    MinNode* node_;
    MinNode* next_;  // taken before the body runs: the current node may go
    int32_t left_;
  };

  SafeNodeRange(const MinList* list, const int32_t* count) : list_(list), count_(count) {}
  iterator begin() const { return iterator(list_ ? list_->mlh_Head : nullptr, count_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const MinList* list_;
  const int32_t* count_;
};

// Any list of records that begin with their node; a null count walks the
// links alone.
template <class T>
NodeRange<T> NodesOf(const MinList* list, const int32_t* count = nullptr) {
  return NodeRange<T>(list, count);
}
template <class T>
SafeNodeRange<T> SafeNodesOf(const MinList* list, const int32_t* count = nullptr) {
  return SafeNodeRange<T>(list, count);
}

// The tracks of a project (a movie's tracks, a media project's channels).
inline NodeRange<SampleInfo> TracksOf(ProjektInfo* projekt) {
  return projekt ? NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos)
                 : NodeRange<SampleInfo>(nullptr, nullptr);
}
inline NodeRange<const SampleInfo> TracksOf(const ProjektInfo* projekt) {
  return projekt ? NodeRange<const SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos)
                 : NodeRange<const SampleInfo>(nullptr, nullptr);
}
inline SafeNodeRange<SampleInfo> SafeTracksOf(ProjektInfo* projekt) {
  return projekt ? SafeNodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos)
                 : SafeNodeRange<SampleInfo>(nullptr, nullptr);
}

// The objects of a track, in arrangement order.
inline NodeRange<PlayListEntry> ObjectsOf(SampleInfo* track) {
  return track ? NodeRange<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)
               : NodeRange<PlayListEntry>(nullptr, nullptr);
}
inline NodeRange<const PlayListEntry> ObjectsOf(const SampleInfo* track) {
  return track ? NodeRange<const PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)
               : NodeRange<const PlayListEntry>(nullptr, nullptr);
}
// Last to first.
inline NodeRange<PlayListEntry, true> ObjectsOfBackwards(SampleInfo* track) {
  return track ? NodeRange<PlayListEntry, true>(&track->si_PlayListEntryList, &track->si_PlayListEntries)
               : NodeRange<PlayListEntry, true>(nullptr, nullptr);
}
inline SafeNodeRange<PlayListEntry> SafeObjectsOf(SampleInfo* track) {
  return track ? SafeNodeRange<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries)
               : SafeNodeRange<PlayListEntry>(nullptr, nullptr);
}

// The range entries of a project (object records that mark spans).
inline NodeRange<PlayListEntry> RangeEntriesOf(ProjektInfo* projekt) {
  return projekt ? NodeRange<PlayListEntry>(&projekt->pi_RangeList, &projekt->pi_Ranges)
                 : NodeRange<PlayListEntry>(nullptr, nullptr);
}

// The projects of a list of projects (the program's media projects or its
// movies, a movie's sub-projects), by the links alone.
inline NodeRange<ProjektInfo> ProjektsIn(const MinList* list) { return NodeRange<ProjektInfo>(list, nullptr); }

// Every object of a project, track after track.
class MovieObjectRange {
 public:
  class iterator {
   public:
    explicit iterator(NodeRange<SampleInfo>::iterator track) : track_(track), object_(nullptr, nullptr) {
      if (track_ != std::default_sentinel) object_ = ObjectsOf(*track_).begin();
      SkipEmptyTracks();
    }
    PlayListEntry* operator*() const { return *object_; }
    iterator& operator++() {
      ++object_;
      SkipEmptyTracks();
      return *this;
    }
    bool operator!=(std::default_sentinel_t end) const { return track_ != end; }
    bool operator==(std::default_sentinel_t end) const { return !(*this != end); }

   private:
    // Moves on to the next track that still has an object to give.
    void SkipEmptyTracks() {
      while (track_ != std::default_sentinel && !(object_ != std::default_sentinel)) {
        ++track_;
        if (track_ != std::default_sentinel) object_ = ObjectsOf(*track_).begin();
      }
    }
    NodeRange<SampleInfo>::iterator track_;
    NodeRange<PlayListEntry>::iterator object_;
  };

  explicit MovieObjectRange(ProjektInfo* projekt) : tracks_(TracksOf(projekt)) {}
  iterator begin() const { return iterator(tracks_.begin()); }
  std::default_sentinel_t end() const { return {}; }

 private:
  NodeRange<SampleInfo> tracks_;
};

inline MovieObjectRange MovieObjectsOf(ProjektInfo* projekt) { return MovieObjectRange(projekt); }

// The object at a 0-based index, as GetNthNode finds it; null outside the count.
inline PlayListEntry* ObjectAt(SampleInfo* track, int32_t index) {
  if (!track || index < 0 || index >= track->si_PlayListEntries) return nullptr;
  MinNode* node = FirstNode(&track->si_PlayListEntryList);
  for (int32_t i = 0; node && i < index; ++i) node = NextNode(node);
  return ObjectOfNode(node);
}

// The first and last object of a track; null for no track or none counted.
inline PlayListEntry* FirstObject(SampleInfo* track) {
  return track && track->si_PlayListEntries > 0 ? ObjectOfNode(FirstNode(&track->si_PlayListEntryList)) : nullptr;
}
inline PlayListEntry* LastObject(SampleInfo* track) {
  return track && track->si_PlayListEntries > 0 ? ObjectOfNode(track->si_PlayListEntryList.mlh_TailPred) : nullptr;
}
