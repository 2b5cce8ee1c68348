/*
 * Checks EngineWindow's key handler and its two ways to quit, through the EngineWindowTest
 * fixture, whose platform records shown frames, closes and processings of pending events. A table
 * of codes checks which command each code writes into n. A tick test shows that only the last
 * command before a tick acts. Escape and a double-click each go through the same three quitting
 * checks.
 */
#include <gtest/gtest.h>

#include "scripted_platform.h"

namespace {

// Put in n before each key; no command key writes this value, so finding it afterwards shows the
// handler left n alone.
constexpr qint16 Unchanged = 99;

struct KeyCase
{
    const char *name;
    qint16 code;
    qint16 n; // n after the key, starting from Unchanged
};

class KeyPress : public EngineWindowTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyPress, WritesTheCommandOfExactlyTheSevenCharacters)
{
    const KeyCase &c = GetParam();
    window.n = Unchanged;
    qint16 code = c.code;
    // The handler takes the code by reference, so a variable is passed and then checked again
    // afterwards.
    window.OnPictureKeyPress(code);
    EXPECT_EQ(window.n, c.n);
    EXPECT_EQ(code, c.code) << "the character code is left as it was";
    EXPECT_EQ(platform.closes, 0);
}

// Only seven characters write n. The rest include codes that match a command only by their low
// byte (300 is 44, a comma, plus 256) or only by sign (-45), and these must leave n alone.
INSTANTIATE_TEST_SUITE_P(
    KeyboardTable, KeyPress,
    ::testing::Values(KeyCase{"Minus", '-', -1}, KeyCase{"Plus", '+', 3}, KeyCase{"Comma", ',', 3},
                      KeyCase{"Slash", '/', -2}, KeyCase{"Asterisk", '*', 2}, KeyCase{"Space", ' ', 2},
                      KeyCase{"Period", '.', 2}, KeyCase{"Letter", 'a', Unchanged}, KeyCase{"Digit", '5', Unchanged},
                      KeyCase{"QuestionMarkThatStandsForForeignCharacters", '?', Unchanged},
                      KeyCase{"Enter", 13, Unchanged}, KeyCase{"Backspace", 8, Unchanged},
                      KeyCase{"NoBreakSpace", 0xA0, Unchanged}, KeyCase{"MiddleDot", 0xB7, Unchanged},
                      KeyCase{"Code0", 0, Unchanged}, KeyCase{"Code255", 255, Unchanged},
                      KeyCase{"FullWidthPlusCode", qint16(0xFF0B), Unchanged},
                      KeyCase{"CommaPlus256", 44 + 256, Unchanged}, KeyCase{"NegativeCode", -45, Unchanged}),
    [](const auto &info) { return std::string(info.param.name); });

// After activation, '-' then ',' give frame 2 and mm of 1, which is what the comma gives on its
// own.
TEST_F(EngineWindowTest, OnlyTheLastOfTwoCommandsBetweenTicksCounts)
{
    window.OnActivate();
    type(u'-');
    type(u',');
    EXPECT_EQ(tick(), 2);
    EXPECT_EQ(window.mm, 1);
}

// The two ways to quit: Escape and a double-click.
struct QuitCase
{
    const char *name;
    void (*quit)(EngineWindow &);
};

class Quitting : public EngineWindowTest, public ::testing::WithParamInterface<QuitCase>
{
protected:
    void quit() { GetParam().quit(window); }
};

TEST_P(Quitting, ClosesTheWindowAndEndsWithoutWritingN)
{
    window.n = Unchanged;
    EXPECT_THROW(quit(), ProgramEnded);
    EXPECT_EQ(platform.closes, 1);
    EXPECT_EQ(window.n, Unchanged);
}

TEST_P(Quitting, WindowRefusingToCloseRaisesAnErrorAndDoesNotEnd)
{
    platform.refuseClose = true;
    EXPECT_THROW(quit(), std::runtime_error);
    EXPECT_EQ(platform.closes, 1);
}

TEST_P(Quitting, DuringTheFillingStopsItThere)
{
    // Activation processes pending events several times. Quitting inside the sixth processing must
    // unwind out of OnActivate before a seventh can happen.
    platform.duringProcessing[6] = [&] { quit(); };
    platform.duringProcessing[7] = [&] { ADD_FAILURE() << "the filling went on after quitting"; };
    EXPECT_THROW(window.OnActivate(), ProgramEnded);
    EXPECT_EQ(platform.processings, 6);
    EXPECT_EQ(window.n, 0) << "activation never reaches its run command";
}

INSTANTIATE_TEST_SUITE_P(EscapeAndDoubleClick, Quitting,
                         ::testing::Values(QuitCase{"Escape",
                                                    [](EngineWindow &window) {
                                                        // 27 is the code the picture box reports for Escape.
                                                        qint16 escape = 27;
                                                        window.OnPictureKeyPress(escape);
                                                    }},
                                           QuitCase{"DoubleClick",
                                                    [](EngineWindow &window) { window.OnPictureDblClick(); }}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
