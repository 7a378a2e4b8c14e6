// Every set through which the model calls other subsystems, taken and put
// back as one, so that a fixture can start from "nothing installed" and
// leave the sets as it found them.
#pragma once

#include "model/records/MixerServices.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

struct ModelServiceSets {
  ShellServices shell;
  ViewServices views;
  MixerServices mixer;
  VideoEngineServices video;
  PlaybackServices playback;
  ProjectStoreServices projectFiles;
  // What the subsystems hang on the records.
  AttachmentKindTable<ProjektInfo> projektKinds;
  AttachmentKindTable<SampleInfo> trackKinds;
  AttachmentKindTable<PlayListEntry> objectKinds;
  AttachmentKindTable<MarkerListEntry> markerKinds;
};

inline ModelServiceSets CurrentModelServiceSets() {
  return {ShellServiceSlot().Get(),       ViewServiceSlot().Get(),
          MixerServiceSlot().Get(),    VideoEngineServiceSlot().Get(), PlaybackServiceSlot().Get(),
          ProjectStoreServiceSlot().Get(),
          CurrentAttachmentKinds<ProjektInfo>(), CurrentAttachmentKinds<SampleInfo>(),
          CurrentAttachmentKinds<PlayListEntry>(), CurrentAttachmentKinds<MarkerListEntry>()};
}

// Installs all sets; returns the ones before.
inline ModelServiceSets ExchangeModelServiceSets(const ModelServiceSets& sets) {
  return {ShellServiceSlot().Exchange(sets.shell),
          ViewServiceSlot().Exchange(sets.views),
          MixerServiceSlot().Exchange(sets.mixer),
          VideoEngineServiceSlot().Exchange(sets.video),
          PlaybackServiceSlot().Exchange(sets.playback),
          ProjectStoreServiceSlot().Exchange(sets.projectFiles),
          ExchangeAttachmentKinds(sets.projektKinds),
          ExchangeAttachmentKinds(sets.trackKinds),
          ExchangeAttachmentKinds(sets.objectKinds),
          ExchangeAttachmentKinds(sets.markerKinds)};
}
