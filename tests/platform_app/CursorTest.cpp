// The cursor's recorded wishes without a window: visibility and the arrow or hand shape, and the
// start values a reset gives back.
#include "platform/input/Cursor.h"

#include <gtest/gtest.h>

using platform::input::Cursor;

namespace {

TEST(Cursor, ShapeIsRecordedWithoutAWindow) {
    EXPECT_EQ(Cursor::getShape(), Cursor::Shape::ARROW);
    Cursor::setShape(Cursor::Shape::HAND);
    EXPECT_EQ(Cursor::getShape(), Cursor::Shape::HAND);
    Cursor::setShape(Cursor::Shape::HAND);
    EXPECT_EQ(Cursor::getShape(), Cursor::Shape::HAND);
    Cursor::hide();
    Cursor::resetStatics();
    EXPECT_EQ(Cursor::getShape(), Cursor::Shape::ARROW);
    EXPECT_TRUE(Cursor::isVisible());
}

}  // namespace
