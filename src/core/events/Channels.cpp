// The program's one publisher of each message type.
#include "core/events/PlayPosition.h"
#include "core/events/PlaybackEvent.h"
#include "core/events/PositionShown.h"
#include "core/events/ProjectChanged.h"
#include "core/events/SelectionChanged.h"
#include "core/events/UiMailbox.h"

namespace events {

// The function-local static is built on the first call, so code running during static
// initialisation can already subscribe.
Publisher<ProjectChanged>& OnProjectChanged() {
  static Publisher<ProjectChanged> publisher;
  return publisher;
}

Publisher<PlaybackEvent>& OnPlaybackEvent() {
  static Publisher<PlaybackEvent> publisher;
  return publisher;
}

Publisher<PlayPosition>& OnPlayPosition() {
  static Publisher<PlayPosition> publisher;
  return publisher;
}

Publisher<PositionShown>& OnPositionShown() {
  static Publisher<PositionShown> publisher;
  return publisher;
}

Publisher<SelectionChanged>& OnSelectionChanged() {
  static Publisher<SelectionChanged> publisher;
  return publisher;
}

}  // namespace events

bool PostProjectChanged(const ProjectChanged& change) {
  if (!events::OnProjectChanged().HasSubscribers()) return false;
  // The lambda captures a copy because the caller's change may be gone when it runs. If posting
  // fails, control falls through and the change is published on the calling thread, so subscribers
  // can then run outside the UI thread.
  if (!IsUiThread() && PostToUiThread([change] { events::OnProjectChanged().Publish(change); })) return true;
  events::OnProjectChanged().Publish(change);
  return true;
}
