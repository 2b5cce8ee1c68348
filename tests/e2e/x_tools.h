#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

// The X command-line tools that the tests steer and inspect windows with, run on the display that
// DISPLAY names.

// The tool's standard output; throws std::runtime_error when it fails and `mustSucceed`, and
// gives nothing then otherwise.
QString runXTool(const QString &tool, const QStringList &arguments, bool mustSucceed = true);

// The first visible window whose name contains `name`, or nothing.
QString findWindow(const QString &name);

// Where the window's client area lies on the screen, the window manager's frame left out.
QRect clientGeometry(const QString &window);

// The frame that the window manager put round the window: none without a window manager.
QMargins frameExtents(const QString &window);
