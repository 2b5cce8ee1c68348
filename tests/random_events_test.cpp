/*
 * Fuzzes EngineWindow with 200 runs of seeded random events and checks the animation state after
 * every one. Each run gets a fresh platform and window. The events are ticks, random and command
 * key codes, movements with and without a button, clicks and activations. Hooks on the platform's
 * numbered processings fire further random events inside activation, so handlers also run nested
 * within one another.
 */
#include <gtest/gtest.h>

#include "scripted_platform.h"

#include <random>

namespace {

// Long runs of arbitrary events, nested ones inside activation included, must keep the animation
// state within its invariants and never reach outside the frame table.
TEST(RandomEvents, KeepTheAnimationStateWithinItsInvariants)
{
    // A fixed seed makes any failing run repeatable.
    std::mt19937 random(20261214);
    for (int run = 0; run < 200; ++run) {
        ScriptedPlatform platform;
        EngineWindow window(platform);
        int events = 0;

        const auto checkInvariants = [&] {
            ASSERT_GE(window.l, 0);
            ASSERT_LE(window.l, 17);
            ASSERT_EQ(window.lt, window.l);
            ASSERT_TRUE(window.m == 0 || window.m == 1);
            ASSERT_TRUE(window.mm == 0 || window.mm == 1);
            ASSERT_FALSE(window.m == 1 && window.mm == 1);
            // n stays within 0, its starting value, and the values the command keys write, -2 to
            // 3.
            ASSERT_TRUE(window.n >= -2 && window.n <= 3) << window.n;
            ASSERT_TRUE(window.nm == 0 || window.nm == 1);
        };
        // A std::function, so that the processing hooks made below can capture it by reference and
        // call it.
        std::function<void()> randomEvent = [&] {
            ++events;
            // Positions as the drawing area reports them across the whole X11 coordinate range.
            std::uniform_real_distribution<float> across(-32768 * 0.0148f, 32767 * 0.0148f);
            std::uniform_real_distribution<float> down(-32768 * 0.0426f, 32767 * 0.0426f);
            std::uniform_real_distribution<float> insideAcross(0, 14.88f);
            std::uniform_real_distribution<float> insideDown(0, 29.84f);
            switch (std::uniform_int_distribution<int>(0, 9)(random)) {
            case 0:
            case 1:
            case 2:
                window.OnTimerTick();
                break;
            case 3: {
                qint16 code = qint16(std::uniform_int_distribution<int>(-32768, 32767)(random));
                // Escape is skipped because it would end the program by throwing.
                if (code != 27)
                    window.OnPictureKeyPress(code);
                break;
            }
            case 4: {
                static constexpr char commands[] = "-+,/* .";
                // The index stops at 6, so the string's terminating null is never picked.
                qint16 code = qint16(commands[std::uniform_int_distribution<int>(0, 6)(random)]);
                window.OnPictureKeyPress(code);
                break;
            }
            case 5:
                window.OnPictureMouseMove(0, 0, across(random), down(random));
                break;
            case 6:
            case 7:
                window.OnPictureMouseMove(1, 0, insideAcross(random), insideDown(random));
                break;
            case 8:
                window.OnPictureClick();
                break;
            case 9:
                // Activation is only chosen in a run's first 2000 events, which bounds how deeply
                // activations nest through the hooks.
                if (events < 2000)
                    window.OnActivate();
                break;
            }
            checkInvariants();
        };
        // Processings 1 to 3400 each fire a random event with probability 0.3; later processings
        // do nothing.
        for (int k = 1; k <= 17 * 200; ++k) {
            platform.duringProcessing[k] = [&] {
                if (std::bernoulli_distribution(0.3)(random))
                    randomEvent();
            };
        }
        // A failed ASSERT only leaves the lambda it is in, so the loop checks for a fatal failure
        // itself.
        for (int i = 0; i < 2000 && !::testing::Test::HasFatalFailure(); ++i)
            randomEvent();
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "run " << run;
    }
}

} // namespace
