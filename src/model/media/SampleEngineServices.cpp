/*
 * Keeps cached pages in step with file blocks that shrink, are released or grow, and registers the
 * overview builder with the page layer at start-up.
 */
#include "model/media/SampleEngineServices.h"

#include "core/samples/SamplePages.h"
#include "model/media/WaveformOverview.h"

void ShortenBlockPage(BlockEntry* block) {
  if (PageEntry* page = FindPageEntryOfBlock(block)) {
    page->pe_End = block->be_End;
    page->pe_PhysEnd = block->be_PhysEnd;
  }
}

void ForgetBlockPage(BlockEntry* block) {
  if (PageEntry* page = FindPageEntryOfBlock(block)) {
    page->pe_Flags &= ~PE_DIRTY;
    page->pe_Owner = nullptr;
    page->pe_Block = nullptr;
  }
  block->be_Page = nullptr;
}

bool DetachBlockPage(BlockEntry* block) {
  PageEntry* page = FindPageEntryOfBlock(block);
  if (page) {
    if ((page->pe_Flags & PE_DIRTY) && !WritePageRun(page)) return false;
    // Still dirty after the write: the link stays, so unsaved samples are not dropped.
    if (page->pe_Flags & PE_DIRTY) return false;
    // A page in use keeps its owner and block.
    if (page->pe_UseCount == 0) {
      page->pe_Owner = nullptr;
      page->pe_Block = nullptr;
    }
  }
  block->be_Page = nullptr;
  return true;
}

void InstallSampleEngineServices() {
  InstallSamplePageServices();
  SampleOverviewServiceSlot().Update(
      [](SampleOverviewServices& overview) { overview.buildSubSampleForPage = &BuildSubSampleForPage; });
}
