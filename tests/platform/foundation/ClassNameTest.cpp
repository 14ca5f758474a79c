/*
 * Checks that a class name read from its type information loses its own namespaces, while template
 * arguments keep theirs.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ClassName.h"

namespace outer::inner {
struct Item {};
template <class T>
struct Box {};
}  // namespace outer::inner
struct TopLevelThing {};

namespace class_name_test {

TEST(ClassNameTest, DropsTheNamespacesOfTheClassButNotOfItsArguments) {
    EXPECT_EQ(foundation::className(typeid(outer::inner::Item)), "Item");
    // Cutting at the last "::" of the whole text would leave "Item>" here.
    EXPECT_EQ(foundation::className(typeid(outer::inner::Box<outer::inner::Item>)), "Box<outer::inner::Item>");
    EXPECT_EQ(foundation::className(typeid(TopLevelThing)), "TopLevelThing");
}

}  // namespace class_name_test
