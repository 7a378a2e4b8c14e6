// The two bases of every audio effect: the interface call queue, whose
// buffers carry the samples an effect dialog draws (the calculation fills an
// active entry's buffer on the audio thread, the window draws from it on the
// user interface thread), and the keyed graphic data requests over it.
#pragma once

#include <cstdint>

#include "audiofx/mrlist/MRList.h"

struct TInterfaceQueueListEntry {
  int32_t state = 1;  // 1 inactive, 2 active
  int32_t reserved = 0;
  uint32_t flags = 0;
  int32_t size = 0;
  uint8_t* buffer = nullptr;
  // Released with the entry.
  struct Owned {
    virtual ~Owned() = default;
  };
  Owned* objects[2] = {nullptr, nullptr};
};

struct TAFXGrapicContextData {
  int32_t key = 0;
  uint32_t flags = 0;
  int32_t queueIndex = -1;
};

class CAFXInterface {
 public:
  CAFXInterface() = default;
  virtual ~CAFXInterface();
  CAFXInterface(const CAFXInterface&) = delete;
  CAFXInterface& operator=(const CAFXInterface&) = delete;

  virtual int32_t GetInterfaceVersion() { return 0; }
  // -1: nothing to show.
  virtual int32_t InitGraphicContext(void* window);

  // The index of the new entry.
  int32_t AddQueueEntry(int32_t size, uint32_t flags);
  int32_t RemoveQueueEntry(int32_t index);
  int32_t ActivateQueueEntry(int32_t index);
  int32_t DeactivateQueueEntry(int32_t index);
  bool IsQueueEntryActive(int32_t index);
  uint8_t* GetQueueEntryBuffer(int32_t index, int32_t ignored, int32_t* size);
  int32_t GetQueueCount() { return m_queue.GetCount(); }

  // Windows attached (while not 0 a close keeps the effect alive) and the
  // features they handle.
  int32_t m_userCount = 0;
  uint32_t m_featureMask = 0;
  bool m_closing = false;

 private:
  TInterfaceQueueListEntry* EntryAt(int32_t index);
  CMRList<TInterfaceQueueListEntry> m_queue{true};
};

class CAFXGraphicContextInterface : public CAFXInterface {
 public:
  CAFXGraphicContextInterface() = default;
  ~CAFXGraphicContextInterface() override;

  int32_t GetInterfaceVersion() override { return 4; }
  // -1 with flag and device context, -3 without.
  virtual int32_t DrawGraphicContext(int32_t flag, void* dc, const void* rect, void* data);

  int32_t AddGraphicDataRequest(int32_t key, uint32_t flags, int32_t size);
  int32_t RemoveGraphicDataRequest(int32_t key);
  bool IsGraphicDataActive(int32_t key);
  uint8_t* GetGraphicDataBuffer(int32_t key, int32_t ignored, int32_t* size);
  void ActivateAllGraphicData();
  void DeactivateAllGraphicData();

 private:
  TAFXGrapicContextData* FindRequest(int32_t key);
  CMRList<TAFXGrapicContextData> m_requests{true};
};
