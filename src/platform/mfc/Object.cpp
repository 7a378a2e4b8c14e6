#include "platform/mfc/Object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace jx_object_impl {

struct ClassList {
  std::mutex lock;
  std::vector<CRuntimeClass*> classes;
};

ClassList& Registered() {
  static ClassList* list = new ClassList;  // filled during static initialisation, read until exit
  return *list;
}

}  // namespace jx_object_impl

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
static const JxClassRegistration jxClassRegistration_CObject(&CObject::classCObject);

JxClassRegistration::JxClassRegistration(CRuntimeClass* pClass) {
  auto& list = jx_object_impl::Registered();
  std::lock_guard<std::mutex> guard(list.lock);
  list.classes.push_back(pClass);
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  auto& list = jx_object_impl::Registered();
  std::lock_guard<std::mutex> guard(list.lock);
  for (CRuntimeClass* c : list.classes)
    if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
  return pClass && GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
