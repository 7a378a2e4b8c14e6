// Templates of CommandHelpers.h.
#pragma once

#include "core/memory/MinList.h"
#include "platform/mfc/WinApp.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace cmds {

template <class Fn>
void ForEachTrack(ProjektInfo* projekt, Fn fn) {
  if (!projekt) return;
  int32_t index = 0;
  for (MinNode* node = GetHead(&projekt->pi_SampleInfoList); node && node->mln_Succ; node = GetSucc(node))
    fn(reinterpret_cast<SampleInfo*>(node), index++);
}

template <class Fn>
void ForEachObject(ProjektInfo* projekt, Fn fn) {
  ForEachTrack(projekt, [&](SampleInfo* track, int32_t index) {
    for (MinNode* node = GetHead(&track->si_PlayListEntryList); node && node->mln_Succ;) {
      MinNode* next = GetSucc(node);
      fn(reinterpret_cast<PlayListEntry*>(node), track, index);
      node = next;
    }
  });
}

template <FeatureArea A>
void ForwardUpdate(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(features::CanRun(A, ui->m_nID, DocProjekt(doc)));
}

template <FeatureArea A>
void ForwardCheckUpdate(CBex4Doc& doc, CCmdUI* ui) {
  ui->Enable(features::CanRun(A, ui->m_nID, DocProjekt(doc)));
  ui->SetCheck(features::IsChecked(A, ui->m_nID, DocProjekt(doc)) ? 1 : 0);
}

template <FeatureArea A, DocUpdate R>
void ForwardRuleUpdate(CBex4Doc& doc, CCmdUI* ui) {
  const DocCommandRow rule{ui->m_nID, 0, DG_NONE, nullptr, R, DU_NONE, nullptr, nullptr};
  ApplyDocUpdate(doc, rule, ui);
  if (!features::CanRun(A, ui->m_nID, DocProjekt(doc))) ui->Enable(FALSE);
}

}  // namespace cmds
