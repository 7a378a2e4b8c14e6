// The message that a project changed in a way others show: published by the
// model's records and edits (and the commands on them) on the UI thread,
// after the change, and posted to it by the video paint when frames arrive
// on another thread; heard by the arranger's views, the storyboard's movie
// selectors, the movie windows, the documents, the monitor and playback's
// position display (docs/services.md names the subscriber of each kind).
// With no subscriber nothing happens.
#pragma once

#include <cstdint>

#include "core/events/Publisher.h"

struct ProjektInfo;

// What changed; `detail`, `from` and `to` are read as each kind says.
enum class ProjectChange : int32_t {
  Views,        // the project's views are drawn again; detail 1: with rulers and track heads
  Windows,      // the project's windows are updated; detail: the caller's hint
  Selectors,    // the movie selectors show the project's movies anew
  Markers,      // the markers moved: every view draws them
  EditCursor,   // the edit cursor moved from `from` to `to`
  InfoText,     // the caption text of its windows; detail: the text's mode
  ChangeCount,  // its change count changed: the main window's update mark, the view's title controls
  FileName,     // its file name changed: the view's title controls, the disc project
  Range,        // its range or START/END markers moved; detail: the position to mark, -1 none
  StartMarker,  // its START marker moved to `detail`: the play position display follows
  RenderFormat, // its render format changed: the monitor shows the frame at the play cursor in it
  MasterVolume, // its master volume changed; detail: the kind of the change
  Tracks,       // offline processing changed tracks: they are drawn again
  VisibleTracks,  // objects on its tracks were marked changed: the tracks in sight are drawn again
  Loaded,       // the movie was loaded and shown: what sums the open movies (the disc fill level) follows
};

struct ProjectChanged {
  ProjektInfo* project = nullptr;
  ProjectChange what = ProjectChange::Views;
  int32_t detail = 0;
  int32_t from = 0, to = 0;
};

namespace events {

// Published on the UI thread.
Publisher<ProjectChanged>& OnProjectChanged();

}  // namespace events

// Publishes the change; false when nothing subscribes.
inline bool PublishProjectChanged(const ProjectChanged& change) {
  events::Publisher<ProjectChanged>& publisher = events::OnProjectChanged();
  if (!publisher.HasSubscribers()) return false;
  publisher.Publish(change);
  return true;
}

// From any thread: on the UI thread (or where the program has no UI
// mailbox, as in a headless test) the change is published at once; from
// another thread it is posted to the UI thread and published there, after
// the caller returns. False when nothing subscribes. A subscriber that hears
// a posted change finds out itself whether the project is still there.
bool PostProjectChanged(const ProjectChanged& change);
