#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

inline constexpr QSize ScreenSize(1280, 1024);

// A private X server (Xvfb) on a display of its own, with a window manager on it when one is
// named; both end with the object, or with this process if it crashes.
class XServer
{
public:
    ~XServer();

    // Starts the server with one screen of `screen` (WIDTHxHEIGHTxDEPTH) and the server's further
    // `arguments`, then the window manager, if named, and waits until it manages the screen. Use
    // with ASSERT_NO_FATAL_FAILURE.
    void start(const QString &screen, const QString &windowManager, const QStringList &arguments = {});

    // The display's name, as DISPLAY takes it.
    QString display() const { return name; }

private:
    QProcess server;
    QProcess manager;
    QString name;
};

// The private X server for the whole run, started only when tests actually run (listing them needs
// no display) and ended with the run. DISPLAY then names it, so every program started from here
// (the program under test, xdotool) is its client. Where E2E_WINDOW_MANAGER names one (openbox),
// it runs on the display, as on a user's desktop; otherwise the display is bare.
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
    std::optional<XServer> server;
};
