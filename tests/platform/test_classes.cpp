/*
 * Checks the ownership tree of components, the design-time flag and the error raised when Assign
 * has no conversion between two components. Counted adds one to a shared counter as it is
 * destroyed, so each test can see which owned objects an owner frees, and when.
 */
#include <gtest/gtest.h>

#include "Ixo_classes.h"

using namespace ixo;

namespace {

struct Counted : TComponent {
  explicit Counted(TComponent* owner, int* deaths) : TComponent(owner), Deaths(deaths) {}
  ~Counted() override { ++*Deaths; }
  int* Deaths;
};

TEST(Component, OwnerFreesOwnedAndHandDeletedLeavesList) {
  int deaths = 0;
  auto* owner = new TComponent(nullptr);
  auto* a = new Counted(owner, &deaths);
  auto* b = new Counted(owner, &deaths);
  new Counted(a, &deaths);  // grandchild, freed through a
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(a->Owner(), owner);
  // Deleting b by hand takes it off its owner's list: the count drops to 1, a is at index 0, and
  // index 1 reads as null.
  delete b;
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1), nullptr);
  // Deleting the owner frees a, and a frees its own child, so the counter reaches 3 and b is not
  // freed a second time.
  delete owner;
  EXPECT_EQ(deaths, 3);
}

TEST(Component, DesignTimeFlag) {
  TComponent c;
  EXPECT_FALSE(c.IsDesigning());
  c.SetDesigning(true);
  EXPECT_TRUE(c.ComponentState() & csDesigning);
  c.SetDesigning(false);
  EXPECT_FALSE(c.IsDesigning());
}

TEST(Persistent, UnknownAssignThrowsConvertError) {
  TComponent a, b;
  EXPECT_THROW(a.Assign(&b), EConvertError);
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
  try {
    a.Assign(&b);
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
  }
}

}  // namespace
