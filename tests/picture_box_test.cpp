/*
 * Drives a real PictureBox with Qt test events and records what it signals: key codes, movements
 * with their button and scaled position, clicks and double-clicks. The fixture gives the box the
 * same 1004 by 700 pixel size as the scale test, so positions map to the numbers checked there.
 * Separate tests check the mapping from pixels to scale units and how a set picture is painted.
 */
#include <gtest/gtest.h>

#include "picture_box.h"

#include <QSignalSpy>
#include <QTest>

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

class PictureBoxEvents : public ::testing::Test
{
protected:
    PictureBoxEvents()
    {
        box.setGeometry(0, 0, 1004, 700);
        // Each handler only appends, so a test can compare the whole sequence of signals at once.
        QObject::connect(&box, &PictureBox::KeyPress, [this](qint16 code) { codes.push_back(code); });
        QObject::connect(&box, &PictureBox::MouseMove, [this](qint16 button, qint16, float x, float y) {
            moves.push_back({button, x, y});
        });
        QObject::connect(&box, &PictureBox::Click, [this] { events.push_back("Click"); });
        QObject::connect(&box, &PictureBox::DblClick, [this] { events.push_back("DblClick"); });
        // Shown so that the widget takes key and mouse events.
        box.show();
    }

    struct Move
    {
        qint16 button;
        float x, y;
    };

    PictureBox box;
    std::vector<qint16> codes;
    std::vector<Move> moves;
    std::vector<std::string> events;
};

TEST(PictureBoxScale, SpansTheWholeAreaWithTheExactScaleNumbers)
{
    PictureBox box;
    box.setGeometry(0, 0, 1004, 700);
    // The full width and height map to exact float bit patterns. They are compared bitwise, so no
    // rounding slack is allowed.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(box.scaleX(1004)), 0x416E1FF1u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(box.scaleY(700)), 0x41EEC000u);
    EXPECT_EQ(box.scaleX(0), 0.0f);
    EXPECT_EQ(box.scaleY(0), 0.0f);
    // The last pixel column lands just below the full width.
    EXPECT_LT(box.scaleX(1003), 14.8828f);
    EXPECT_GT(box.scaleX(1003), 14.86f);
    EXPECT_NEAR(box.scaleY(602), 25.7f, 0.05f) << "the lowest row in view";
}

TEST_F(PictureBoxEvents, TypedCharactersBecomeTheirEightBitCodes)
{
    QTest::keyClick(&box, Qt::Key_Comma, Qt::NoModifier);
    QTest::keyClick(&box, Qt::Key_Escape);
    QTest::keyClick(&box, Qt::Key_Space);
    // A character outside ASCII arrives as text with no key code; é gives 0xE9.
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
    // A full-width plus sign looks like "+" but the 8-bit code page has no such character.
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\uff0b"), Qt::NoModifier);
    // Shift and arrow keys carry no text and raise no KeyPress.
    QTest::keyClick(&box, Qt::Key_Shift);
    QTest::keyClick(&box, Qt::Key_Left);
    EXPECT_EQ(codes, (std::vector<qint16>{',', 27, ' ', 0xE9, '?'}));
}

TEST_F(PictureBoxEvents, AutoRepeatRaisesKeyPressEachTime)
{
    for (int i = 0; i < 3; ++i)
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key_Period, '.', Qt::NoModifier);
    EXPECT_EQ(codes, std::vector<qint16>(3, '.'));
}

TEST_F(PictureBoxEvents, MovementsAreReportedInTheScaleAlsoOutsideWhileAButtonIsHeld)
{
    QTest::mouseMove(&box, QPoint(502, 350));
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(10, 10));
    // A movement outside the box while the left button is held. The signal reports it as button 1
    // with negative coordinates.
    QMouseEvent outside(QEvent::MouseMove, QPointF(-67.0, -46.0), box.mapToGlobal(QPointF(-67.0, -46.0)), Qt::NoButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &outside);
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(-67, -46));

    ASSERT_EQ(moves.size(), 2u);
    // The first movement, made with no button held, is still reported at its scaled pixel
    // position.
    EXPECT_FLOAT_EQ(moves[0].x, box.scaleX(502));
    EXPECT_FLOAT_EQ(moves[0].y, box.scaleY(350));
    EXPECT_EQ(moves[1].button, 1);
    EXPECT_LT(moves[1].x, 0);
    EXPECT_LT(moves[1].y, 0);
    EXPECT_TRUE(events.empty()) << "a release outside the area is no click";
}

TEST_F(PictureBoxEvents, ClickIsPrimaryPressAndReleaseAndADoubleClickBringsItsFirstClickFirst)
{
    // Only the left button makes a Click.
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(events.empty());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5)); // where the hidden holders lie
    EXPECT_EQ(events, std::vector<std::string>{"Click"});
    events.clear();
    // As a platform delivers a double-click: a whole click, then the second press as a double-click.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(events, (std::vector<std::string>{"Click", "DblClick"})) << "and no click at the last release";
}

TEST(PictureBoxPicture, ShowsThePictureUnscaledAtTheTopLeftAndNothingForAnEmptyOne)
{
    PictureBox box;
    box.setGeometry(0, 0, 40, 30);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    box.setPicture(picture);
    EXPECT_EQ(box.picture().constBits(), picture.constBits()) << "a shared reference, not a copy";

    const QImage drawn = box.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(19, 9), QColor(Qt::red));
    // Column 20 and row 10 lie one past the picture's edges.
    EXPECT_NE(drawn.pixelColor(20, 9), QColor(Qt::red));
    EXPECT_NE(drawn.pixelColor(19, 10), QColor(Qt::red));

    box.setPicture(QImage());
    EXPECT_NE(box.grab().toImage().pixelColor(0, 0), QColor(Qt::red));
}

} // namespace
