/*
 * Declares probe classes with different levels of run-time class support and checks what their
 * class records allow: ancestry tests, creation by record or by name, and checked down casts. A
 * record points to that of its base class, and IsKindOf and the casts rest on that chain.
 */
#include "platform/mfc/Array.h"
#include "platform/mfc/Object.h"

#include <gtest/gtest.h>

#include <memory>

namespace object_test {

// Has a class record but no way to create an object from it. As the common base of the other two
// probes it makes them siblings, which the negative checks rely on.
class CShapeProbe : public CObject {
  DECLARE_DYNAMIC(CShapeProbe)
};

class CCircleProbe : public CShapeProbe {
  DECLARE_DYNCREATE(CCircleProbe)
 public:
  // A non-zero default, so that reading 7 from an object made through its record proves the
  // constructor ran.
  int radius = 7;
};

class CSquareProbe : public CShapeProbe {
  DECLARE_SERIAL(CSquareProbe)
};

}  // namespace object_test

using namespace object_test;

// The classes are named without their namespace, which compiles because of the using directive
// above. The lookups by name below expect the same bare form.
IMPLEMENT_DYNAMIC(CShapeProbe, CObject)
IMPLEMENT_DYNCREATE(CCircleProbe, CShapeProbe)
IMPLEMENT_SERIAL(CSquareProbe, CShapeProbe, 0)

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain) {
  // Asked through a base reference, so the answer must come from the object's real class. The walk
  // goes circle, shape, CObject; the square is a sibling and is never met.
  CCircleProbe circle;
  const CObject& object = circle;
  EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CCircleProbe)));
  EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CShapeProbe)));
  EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(CSquareProbe)));
  EXPECT_FALSE(object.IsKindOf(nullptr));
  EXPECT_STREQ(object.GetRuntimeClass()->m_lpszClassName, "CCircleProbe");
  EXPECT_EQ(RUNTIME_CLASS(CCircleProbe)->m_pBaseClass, RUNTIME_CLASS(CShapeProbe));
  EXPECT_FALSE(circle.IsSerializable());
  EXPECT_TRUE(CSquareProbe().IsSerializable());

  CStringArray strings;  // the library's own collections carry their classes too
  EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CStringArray)));
  EXPECT_FALSE(strings.IsKindOf(RUNTIME_CLASS(CPtrArray)));
}

TEST(RuntimeClass, CreatesByClassAndByName) {
  // The created object lives on the heap and belongs to the caller, so a smart pointer takes it at
  // once.
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircleProbe)->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircleProbe)));
  EXPECT_EQ(static_cast<CCircleProbe*>(made.get())->radius, 7);

  EXPECT_EQ(CRuntimeClass::FromName("CCircleProbe"), RUNTIME_CLASS(CCircleProbe));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
  std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CSquareProbe"));
  EXPECT_TRUE(byName && byName->IsKindOf(RUNTIME_CLASS(CSquareProbe)));
  EXPECT_EQ(RUNTIME_CLASS(CShapeProbe)->CreateObject(), nullptr);  // not creatable
  EXPECT_EQ(CRuntimeClass::CreateObject("CShapeProbe"), nullptr);
}

TEST(RuntimeClass, DownCasts) {
  CCircleProbe circle;
  CObject* object = &circle;
  // The cast yields a pointer when the target is on the object's base chain and null for a
  // sibling. A null input simply stays null.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CShapeProbe, object), &circle);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CSquareProbe, object), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CCircleProbe, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(CCircleProbe, object), &circle);
}
