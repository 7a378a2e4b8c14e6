#include "model/media/SampleEngineServices.h"

#include "core/samples/SamplePages.h"
#include "model/media/WaveformOverview.h"
#include "model/records/ModelServices.h"

namespace {

bool EngineWriteAllPages(SampleInfo* sample) { return WriteAllPagesForSI(nullptr, sample) != 0; }
void EngineFreeAllPages(SampleInfo* sample) { FreeAllPagesForSI(sample); }
bool EngineUpdateOverview(SampleInfo* sample, int64_t start, int64_t length, bool progress) {
  return UpdateSampleOverview(sample, start, length, progress ? 1 : 0) != 0;
}
void EngineFreePageEntry(MinNode* entry) { FreePageEntry(reinterpret_cast<PageEntry*>(entry)); }

// A shortened file block: the page that holds it follows its new end.
void EngineShortenBlockPage(BlockEntry* block) {
  if (PageEntry* page = FindPageEntryOfBlock(block)) {
    page->pe_End = block->be_End;
    page->pe_PhysEnd = block->be_PhysEnd;
  }
}

// A released file block: its page holds nothing worth writing.
void EngineForgetBlockPage(BlockEntry* block) {
  if (PageEntry* page = FindPageEntryOfBlock(block)) {
    page->pe_Flags &= ~PE_DIRTY;
    page->pe_Owner = nullptr;
    page->pe_Block = nullptr;
  }
  block->be_Page = nullptr;
}

// Before the last file block grows: its page is written and let go, so the
// grown block is read again with its new size.
bool EngineDetachBlockPage(BlockEntry* block) {
  PageEntry* page = FindPageEntryOfBlock(block);
  if (page) {
    if ((page->pe_Flags & PE_DIRTY) && !WritePageRun(page)) return false;
    if (page->pe_Flags & PE_DIRTY) return false;
    if (page->pe_UseCount == 0) {
      page->pe_Owner = nullptr;
      page->pe_Block = nullptr;
    }
  }
  block->be_Page = nullptr;
  return true;
}

}  // namespace

void InstallSampleEngineServices() {
  InstallSamplePageServices();
  SampleOverviewServices overview;
  overview.buildSubSampleForPage = &BuildSubSampleForPage;
  SetSampleOverviewServices(overview);
  UpdateModelServices([](ModelServices& services) {
    services.writeAllPagesForSI = &EngineWriteAllPages;
    services.freeAllPagesForSI = &EngineFreeAllPages;
    services.updateSampleOverview = &EngineUpdateOverview;
    services.freePageEntry = &EngineFreePageEntry;
    services.shortenBlockPage = &EngineShortenBlockPage;
    services.forgetBlockPage = &EngineForgetBlockPage;
    services.detachBlockPage = &EngineDetachBlockPage;
  });
}
