/*
 * Unit tests for EngineForm, run in process on Qt's offscreen screen. They first check the built
 * window's title, fixed size, flags, child order, hidden picture holders and timer interval. Then
 * they drive a shown form with QTest keys, mouse moves and clicks, reading the engine's fields and
 * the timer back. The decoded pictures are built once and shared by every form, so holders are
 * checked by comparing pixel buffer addresses. Quitting and the error path run in death-test child
 * processes through EXPECT_EXIT, each followed by _Exit(3), so a child that merely returns shows
 * up as a wrong exit code.
 */
#include <gtest/gtest.h>

#include "engine_form.h"

#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace {

// Decoding happens once per test process, on first use, in a function-local static. Every form
// gets this same object, which is what lets the constBits comparisons below match addresses.
const FramePictures &pictures()
{
    static const FramePictures decoded = FramePictureDecoding().result();
    return decoded;
}

// Keeps only named children, in creation order, and skips Qt's internal children whose names begin
// with qt_. This way the expected lists compare against the form's own controls alone.
QStringList childNames(const QObject *parent)
{
    QStringList names;
    for (const QObject *child : parent->children()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(u"qt_"))
            names << child->objectName();
    }
    return names;
}

class ShownForm : public ::testing::Test
{
protected:
    // Shows the form and waits until it is the active window, so whatever activation triggers has
    // already happened when each test body starts.
    ShownForm()
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Members are constructed before the constructor body runs, so the form exists with the shared
    // pictures by the time show is called.
    EngineForm form{pictures()};
};

TEST(EngineFormDescription, CaptionIsTheEnginesOwnTextToTheLastBlank)
{
    EngineForm form(pictures());
    EXPECT_EQ(form.windowTitle().toStdString(),
              "        Quenlix Vesk     Bore:80   Stroke:64(intake)+128(exhaust)=192   Engine Height:640   "
              "Height to Stroke Ratio:3.33   Vibration Free           Use: mouse , . /        ESC to Quit");
    EXPECT_EQ(form.objectName(), "Quenlix");
}

TEST(EngineFormDescription, FixedSizeTitleBarWithoutButtonsOrMenu)
{
    EngineForm form(pictures());
    // Equal minimum and maximum sizes are what fix the window at 1004 by 603.
    EXPECT_EQ(form.minimumSize(), QSize(1004, 603));
    EXPECT_EQ(form.maximumSize(), QSize(1004, 603));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    // CustomizeWindowHint is what allows the system menu and the three title-bar buttons to be
    // left out while the title hint stays.
    for (const Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_FALSE(flags.testFlag(absent)) << absent;
}

TEST(EngineFormDescription, ControlsAreCreatedInOrderUnderTheirParents)
{
    EngineForm form(pictures());
    EXPECT_EQ(childNames(&form),
              (QStringList{"Picture1", "Image18", "Image17", "Image16", "Image15", "Image14", "Image13", "Image12",
                           "Image11", "Image10", "Image9", "Image8", "Image7", "Image6"}));
    // Timer1 is among Picture1's children, not the form's, so it was parented to the drawing area.
    EXPECT_EQ(childNames(form.Picture1), (QStringList{"Timer1", "Image5", "Image4", "Image3", "Image2", "Image1"}));
}

TEST(EngineFormDescription, HoldersAreHiddenDisabledAndHoldTheirOwnDecodedPicture)
{
    EngineForm form(pictures());
    // Shown first so that isVisible reports each holder's own hidden state rather than that of an
    // unshown parent.
    form.show();
    for (int number = 1; number <= 18; ++number) {
        const PictureHolder *holder = form.holder(number);
        EXPECT_FALSE(holder->isVisible()) << number;
        EXPECT_FALSE(holder->isEnabled()) << number;
        EXPECT_EQ(holder->geometry(), QRect(0, 0, 1000, 600)) << number;
        // Holder numbers 1 to 18 map to indices 0 to 17. Equal bit addresses show that each holder
        // shares the decoded image rather than holding a different one.
        EXPECT_EQ(holder->picture().constBits(), pictures()[std::size_t(number - 1)].constBits()) << number;
    }
}

TEST(EngineFormDescription, TimerStartsAtFiftyMilliseconds)
{
    EngineForm form(pictures());
    EXPECT_EQ(form.Timer1->interval(), 50);
}

TEST_F(ShownForm, OpensWithItsCornerOnAScreenTooNarrowForItAndTheDrawingAreaOverTheWholeClientAreaAndFocused)
{
    // The offscreen screen, 800 pixels wide, cannot hold the window centred (the end-to-end tests
    // see it centred on a larger one): it goes to the screen's left edge, its frame's top-left
    // corner on the screen.
    const QRect screen = form.screen()->availableGeometry();
    // The check only means something on a screen narrower than the 1004-pixel form, so the test
    // stops here otherwise.
    ASSERT_LT(screen.width(), 1004);
    EXPECT_EQ(form.frameGeometry().left(), screen.left());
    EXPECT_TRUE(screen.contains(form.frameGeometry().topLeft())) << form.frameGeometry().y();
    // The drawing area is 700 high, while the form is fixed at 603, so it reaches past the bottom
    // of the client area.
    EXPECT_EQ(form.Picture1->geometry(), QRect(0, 0, 1004, 700));
    EXPECT_TRUE(form.Picture1->hasFocus());
    EXPECT_TRUE(form.Picture1->hasMouseTracking());
    EXPECT_EQ(QApplication::focusWidget(), form.Picture1);
    // Only Picture1 may take focus; every other widget found under the form must have NoFocus.
    for (const QWidget *widget : form.findChildren<QWidget *>()) {
        if (widget != form.Picture1) {
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->objectName().toStdString();
        }
    }
}

TEST_F(ShownForm, ActivationShowsImage1sOwnPictureAndStartsTheRunOnce)
{
    EXPECT_EQ(form.Picture1->picture().constBits(), form.holder(1)->picture().constBits());
    EXPECT_EQ(form.engine.n, 1);

    // Coming back from another window is no new activation.
    form.engine.n = 0;
    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.engine.n, 0);
}

TEST_F(ShownForm, TicksAdvanceTheShownFrame)
{
    form.engine.n = 1;
    // Steps are counted modulo 18, so a wrap still counts: l going from 17 to 1 gives (1 - 17 +
    // 18) % 18 = 2.
    const int before = form.engine.l;
    // However late a busy machine makes the ticks, three of them come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (form.engine.l - before + 18) % 18 >= 3; }, 5000));
    EXPECT_EQ(form.Picture1->picture().constBits(), form.holder(form.engine.lt + 1)->picture().constBits());
}

TEST_F(ShownForm, KeysMovementsAndClicksReachTheirHandlers)
{
    QTest::keyClick(form.Picture1, Qt::Key_Slash);
    EXPECT_EQ(form.engine.n, -2);

    QTest::mouseMove(form.Picture1, QPoint(1000, 600));
    EXPECT_EQ(form.Timer1->interval(), 2);
    // The expected value is built from Picture1's own scaleX and scaleY of the same point, so the
    // check holds whatever scale Picture1 uses.
    EXPECT_FLOAT_EQ(form.engine.XYold, form.Picture1->scaleX(1000) + form.Picture1->scaleY(600));

    QTest::mouseClick(form.Picture1, Qt::LeftButton, {}, QPoint(1000, 600));
    EXPECT_EQ(form.engine.nm, 1);
    QTest::mouseMove(form.Picture1, QPoint(990, 600));
    EXPECT_EQ(form.engine.n, -2);
    EXPECT_EQ(form.Timer1->interval(), 2) << "scrub mode leaves the pace alone";
}

// The two ways to quit, as the user does them.
struct QuitCase
{
    const char *name;
    // Performs the quitting gesture on the given drawing area; it is called inside the death-test
    // child.
    void (*quit)(PictureBox *);
};

class QuittingTheShownForm : public ShownForm, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(QuittingTheShownForm, EndsTheProgramAtOnceWithSuccess)
{
    // If the gesture does not end the child, _Exit(3) does, and the ExitedWithCode(0) check then
    // fails instead of passing by accident.
    EXPECT_EXIT(
        {
            GetParam().quit(form.Picture1);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EscapeAndDoubleClick, QuittingTheShownForm,
                         ::testing::Values(QuitCase{"Escape",
                                                    [](PictureBox *area) { QTest::keyClick(area, Qt::Key_Escape); }},
                                           QuitCase{"DoubleClick",
                                                    [](PictureBox *area) {
                                                        // The double click lands at 300, 200, well inside
                                                        // the drawing area.
                                                        QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(300, 200));
                                                    }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShownForm, ErrorInsideAHandlerIsReportedAndEndsTheProgramWithFailure)
{
    // Passes only if the child exits with EXIT_FAILURE and its standard error names both
    // OnTimerTick and the index -1.
    EXPECT_EXIT(
        {
            // Both run flags set at once is a state no handler makes: the step lands outside the table.
            form.engine.m = 1;
            form.engine.mm = 1;
            form.engine.n = 2;
            form.engine.l = 0;
            emit form.Timer1->Timer();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "OnTimerTick.*frame table index -1");
}

} // namespace
