// A library opened by name: its entry points bound, and what its users show when the library or
// an entry point is missing.
#include "platform/core/SystemLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using platform::core::SystemLibrary;

// The third constructor string ends a failed bind's message, and the second ends a failed load's,
// as the next test shows.
TEST(SystemLibrary, BindsEntryPointsAndNamesTheFirstMissingOne) {
    SystemLibrary libc("libc.so.6", "; load advice", "; bind advice");
    ASSERT_TRUE(libc.usable()) << libc.failure;
    decltype(&std::strlen) length = nullptr;
    libc.bind(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);

    // It starts non-null, so the null check proves that a failed bind clears the pointer instead
    // of leaving the old target callable.
    void (*missing)() = &std::abort;
    libc.bind(missing, "no_such_entry_point");
    EXPECT_EQ(missing, nullptr);
    // A second failure must not replace the first: the message still names no_such_entry_point.
    libc.bind(missing, "nor_this_one");
    EXPECT_EQ(libc.failure, "libc.so.6 has no no_such_entry_point; bind advice");
    EXPECT_FALSE(libc.usable());
}

TEST(SystemLibrary, AMissingLibrarySaysWhyAndBindsNothing) {
    SystemLibrary none("liborvint-no-such-library.so.9", "; install it", "; bind advice");
    EXPECT_FALSE(none.usable());
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
    EXPECT_EQ(none.failure.rfind("cannot load liborvint-no-such-library.so.9 (", 0), 0u) << none.failure;
    EXPECT_TRUE(none.failure.ends_with("); install it")) << none.failure;
    decltype(&std::strlen) length = &std::strlen;
    // Binding on a library that never loaded still overwrites the pointer with null.
    none.bind(length, "strlen");
    EXPECT_EQ(length, nullptr);
    EXPECT_TRUE(none.failure.ends_with("); install it")) << "the first reason is kept";
}

}  // namespace
