#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"

#include <utility>


void CJX_BeautyDialogDesignerListenerAccu::FireDesignerEvent1(CJX_Sender* s, WPARAM a, LPARAM b) {
  const uint32_t bit = JxDesignerEvent::kDesignerEvent1;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnDesignerEvent1(s, a, b); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireDesignerEvent2(CJX_Sender* s) {
  const uint32_t bit = JxDesignerEvent::kDesignerEvent2;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnDesignerEvent2(s); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireDialogSectionRead(CJX_Sender* s, std::string section,
                                                                 CJXIniFileReader* reader) {
  const uint32_t bit = JxDesignerEvent::kDialogSectionRead;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnDialogSectionRead(s, section, reader); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader,
                                                               CJXControlTemplateCacheEntry* controls,
                                                               CJXControlTemplateCacheEntry* dialogControls) {
  const uint32_t bit = JxDesignerEvent::kTemplatesLoaded;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit,
                           [&](CJX_BeautyDialogDesignerListener* l) { l->OnTemplatesLoaded(s, reader, controls, dialogControls); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireCreateUnknownControlObject(CJX_Sender* s, std::string name, RECT rect,
                                                                          bool create, CWnd** control) {
  const uint32_t bit = JxDesignerEvent::kCreateUnknownControlObject;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit,
                           [&](CJX_BeautyDialogDesignerListener* l) { l->OnCreateUnknownControlObject(s, name, rect, create, control); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireCreateUnknownControl(CJX_Sender* s, std::string name,
                                                                    std::string templateName, RECT rect, bool create,
                                                                    CWnd** control, int* id,
                                                                    CJXControlTemplateCacheEntry* owner) {
  const uint32_t bit = JxDesignerEvent::kCreateUnknownControl;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) {
    l->OnCreateUnknownControl(s, name, templateName, rect, create, control, id, owner);
  });
}

void CJX_BeautyDialogDesignerListenerAccu::FireReleaseUnknownControl(CJX_Sender* s, std::string name, RECT rect,
                                                                     bool create) {
  const uint32_t bit = JxDesignerEvent::kReleaseUnknownControl;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit,
                           [&](CJX_BeautyDialogDesignerListener* l) { l->OnReleaseUnknownControl(s, name, rect, create); });
}

bool CJX_BeautyDialogDesignerListenerAccu::FireControlSection(CJX_Sender* s, std::string type) {
  const uint32_t bit = JxDesignerEvent::kControlSection;
  return BroadcastAllMustAgree<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit,
                                         [&](CJX_BeautyDialogDesignerListener* l) { return l->OnControlSection(s, type); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireControlSectionAdded(CJX_Sender* s, DesignerControlInfo* record,
                                                                   CJXIniFileReader* reader) {
  const uint32_t bit = JxDesignerEvent::kControlSectionAdded;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnControlSectionAdded(s, record, reader); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireCreateUniButton(CJX_Sender* s, void* record, int* id,
                                                               std::string name) {
  const uint32_t bit = JxDesignerEvent::kCreateUniButton;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnCreateUniButton(s, record, id, name); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireCreateStatic(CJX_Sender* s, void* record, int* id, std::string name) {
  const uint32_t bit = JxDesignerEvent::kCreateStatic;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnCreateStatic(s, record, id, name); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireCreateEdit(CJX_Sender* s, void* record, int* id, std::string name) {
  const uint32_t bit = JxDesignerEvent::kCreateEdit;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnCreateEdit(s, record, id, name); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireCreateFader(CJX_Sender* s, void* record, int* id, std::string name) {
  const uint32_t bit = JxDesignerEvent::kCreateFader;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnCreateFader(s, record, id, name); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireSkinLoaded(CJX_Sender* s, CJXIniFileReader* reader) {
  const uint32_t bit = JxDesignerEvent::kSkinLoaded;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnSkinLoaded(s, reader); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireTextChanged(CJX_Sender* s, CJX_BeautyDialog* dialog) {
  const uint32_t bit = JxDesignerEvent::kTextChanged;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) { l->OnTextChanged(s, dialog); });
}

void CJX_BeautyDialogDesignerListenerAccu::FireActivate(CJX_Sender* s, CJX_BeautyDialog* dialog, UINT state,
                                                        CWnd* other, BOOL minimized) {
  const uint32_t bit = JxDesignerEvent::kActivate;
  BroadcastToAll<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit,
                           [&](CJX_BeautyDialogDesignerListener* l) { l->OnActivate(s, dialog, state, other, minimized); });
}

bool CJX_BeautyDialogDesignerListenerAccu::FireWindowMessage(CJX_Sender* s, LRESULT* result, UINT message,
                                                             WPARAM wParam, LPARAM lParam) {
  const uint32_t bit = JxDesignerEvent::kWindowMessage;
  return BroadcastFirstHandler<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit, [&](CJX_BeautyDialogDesignerListener* l) {
    return l->OnWindowMessage(s, result, message, wParam, lParam);
  });
}

std::string CJX_BeautyDialogDesignerListenerAccu::FireDesignerEvent18(CJX_Sender* s, WPARAM a, LPARAM b, WPARAM c,
                                                                      LPARAM d) {
  const uint32_t bit = JxDesignerEvent::kDesignerEvent18;
  return BroadcastFirstText<CJX_BeautyDialogDesignerListener>(m_dwFiring, bit, bit,
                                      [&](CJX_BeautyDialogDesignerListener* l) { return l->OnDesignerEvent18(s, a, b, c, d); });
}
