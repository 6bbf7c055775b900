/*
 * Checks that stdext turns types into readable C++ names, including deeply nested templates.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/stdext/demangle.h"

// Declared outside the unnamed namespace so that its expected name carries no qualifier.
struct GlobalWidget
{
};

namespace {

using IntMap = std::map<int, int>;
using DeepMap = std::map<std::map<std::map<std::string, std::string>, std::string>, std::map<std::string, std::string>>;

TEST(Demangle, ClassNamesAreReadable)
{
    EXPECT_EQ(stdext::undecorated_class_name<GlobalWidget>(), "GlobalWidget");
    EXPECT_EQ(stdext::undecorated_type_name<int>(), "int");
    EXPECT_NE(stdext::undecorated_type_name<IntMap>().find("std::map<int, int"), std::string::npos);
    EXPECT_LE(stdext::undecorated_type_name<DeepMap>().size(), 1023u);
}

} // namespace
