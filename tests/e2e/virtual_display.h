#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

inline constexpr QSize ScreenSize(1280, 1024);

// A private X server for the whole run, started only when tests actually run (listing them needs
// no display) and ended with the run. DISPLAY then names it, so every program started from here
// (the program under test, xdotool) is its client.
class VirtualDisplay : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

    // The screen as the server draws it, read straight from its memory: a look costs no request
    // and no copy, so the screen can be watched many times within one tick of the animation.
    static QImage screen();

private:
    QTemporaryDir screenDirectory;
    QFile screenFile;
    QProcess server;
};
