/*
 * Keeps one rendered frame per title object and hands it to the video engine through the
 * VideoTitleServices slot. Preparing drops the object's old frame, renders a new one and stores it
 * with the frame size asked for; fetching returns the stored frame when that size matches and
 * renders afresh otherwise. The map is shared under one mutex, and rendering runs outside it.
 * InstallTitleServices registers these functions and has a freed object's frame released.
 */
#include "titles/ttl/TitleServices.h"

#include <map>
#include <mutex>

#include "model/insert/InsertServices.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRender.h"
#include "titles/ttl/TitleTemplates.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"

namespace {

// The picture prepared for each title object at the render's size.
struct Prepared {
  SIZE size{};
  IJXVideoFrame* frame = nullptr;
};
std::mutex g_lock;
std::map<const PlayListEntry*, Prepared>& PreparedFrames() {
  // Allocated once and never deleted, so the map stays usable while static destructors run at
  // exit.
  static auto* frames = new std::map<const PlayListEntry*, Prepared>;
  return *frames;
}

// The entry leaves the map under the lock, but Release runs after the lock is dropped, so nothing
// reached from it can block on g_lock.
void Forget(const PlayListEntry* object) {
  IJXVideoFrame* old = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = PreparedFrames().find(object);
    if (it == PreparedFrames().end()) return;
    old = it->second.frame;
    PreparedFrames().erase(it);
  }
  if (old) old->Release();
}

bool PrepareTitleVariant(PlayListEntry* object, SIZE frameSize, double aspect, uint32_t) {
  if (!GetTitleRecord(object)) return false;
  Forget(object);
  IJXVideoFrame* frame = TitleHQRender(object, frameSize, aspect, nullptr);
  if (!frame) return false;
  // The title's media project tells the placement the picture's size.
  if (ProjektInfo* media = object->ple_SourceProjekt) {
    SIZE size{};
    frame->GetSize(&size);
    media->pi_Res[0] = size.cx;
    media->pi_Res[1] = size.cy;
  }
  std::lock_guard<std::mutex> hold(g_lock);
  // The map holds the renderer's reference until Forget releases it. The size is the one
  // requested, not the picture's own.
  PreparedFrames()[object] = Prepared{frameSize, frame};
  return true;
}

IJXVideoFrame* TitleFrame(PlayListEntry* object, int32_t, SIZE frameSize) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = PreparedFrames().find(object);
    if (it != PreparedFrames().end() && it->second.size.cx == frameSize.cx && it->second.size.cy == frameSize.cy) {
      // AddRef needs the lock: otherwise Forget on another thread could release the frame between
      // the lookup and this line.
      it->second.frame->AddRef();
      return it->second.frame;
    }
  }
  if (frameSize.cy <= 0) return nullptr;
  return TitleHQRender(object, frameSize, static_cast<double>(frameSize.cx) / frameSize.cy, nullptr);
}

bool SetTitleHighResolution(PlayListEntry* title, bool on) {
  TitleObjectRecord* record = GetTitleRecord(title);
  if (!record) return false;
  if (on)
    record->tr_Flags |= kTitleHighResolution;
  else
    record->tr_Flags &= ~kTitleHighResolution;
  record->tr_Flags &= ~kTitleLargeRenderChosen;
  return true;
}

}  // namespace

void InstallTitleServices() {
  InstallTitleRecordAttachment();
  // A freed or copied object's prepared picture goes with the record kind.
  AttachmentKind<PlayListEntry> pictures;
  pictures.name = "title pictures";
  pictures.free = [](PlayListEntry* object) { Forget(object); };
  RegisterAttachmentKind(pictures);
  VideoTitleServiceSlot().Update([](VideoTitleServices& titles) {
    titles.prepareTitleVariant = PrepareTitleVariant;
    titles.titleFrame = TitleFrame;
  });
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.setTitleHighResolution = SetTitleHighResolution;
  });
  InstallTitleTemplateServices();
}
