// The root of the class library: objects that know their run-time class.
// A run-time class names the class, links to its base and, for classes
// declared creatable, makes new objects; FromName finds it by name.
#pragma once

#include "platform/win/WinTypes.h"

class CObject;
class CArchive;  // loading and storing objects; no class here stores anything

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that are not serialisable
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class, or null when it is not creatable.
  CObject* CreateObject() const;
  // True for the class itself and every class derived from base.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registered class of that name, or null.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  // A new object of the named class, or null when none is registered or it
  // is not creatable.
  static CObject* CreateObject(LPCSTR lpszClassName);
};

// Enters a class into the table FromName searches; used by the IMPLEMENT_
// macros at static initialisation.
struct JxClassRegistration {
  explicit JxClassRegistration(CRuntimeClass* pClass);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;

 public:
  // Objects of the library are not copied implicitly.
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name) \
 public:                            \
  static CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                             \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), schema, \
                                                 create, RUNTIME_CLASS(base_class_name)};                   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }                  \
  static const JxClassRegistration jxClassRegistration_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
  CObject* class_name::CreateObject() { return new class_name; }           \
  JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)              \
  CObject* class_name::CreateObject() { return new class_name; }           \
  JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

// Checked casts along the run-time class chain.
template <class T>
T* JxDynamicDownCast(const CRuntimeClass* pClass, CObject* object) {
  return object && object->IsKindOf(pClass) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* JxDynamicDownCast(const CRuntimeClass* pClass, const CObject* object) {
  return object && object->IsKindOf(pClass) ? static_cast<const T*>(object) : nullptr;
}

// Null when the object is not of the class.
#define DYNAMIC_DOWNCAST(class_name, object) JxDynamicDownCast<class_name>(RUNTIME_CLASS(class_name), object)
// For casts the caller knows to be right; a wrong one still gives null
// rather than a pointer to the wrong class.
#define STATIC_DOWNCAST(class_name, object) JxDynamicDownCast<class_name>(RUNTIME_CLASS(class_name), object)
