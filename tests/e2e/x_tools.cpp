/*
 * Runs the X command-line tools as child processes and turns their text output into window ids,
 * client rectangles and frame margins. Every helper here goes through runXTool and then picks
 * fields out of its standard output. So a tool that cannot start, or that takes more than ten
 * seconds, surfaces as std::runtime_error from any of them.
 */
#include "x_tools.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

QString runXTool(const QString &tool, const QStringList &arguments, bool mustSucceed)
{
    QProcess process;
    process.start(tool, arguments);
    // A timeout throws even when mustSucceed is false. With mustSucceed false, a non-zero exit
    // code falls through and yields an empty string instead.
    if (!process.waitForFinished(10'000) || (mustSucceed && process.exitCode() != 0))
        throw std::runtime_error(tool.toStdString() + ' ' + arguments.join(u' ').toStdString()
                                 + " failed: " + process.readAllStandardError().toStdString());
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
}

QString findWindow(const QString &name)
{
    // A failed search gives an empty string rather than an exception, and section keeps only the
    // first line, that is, the first id listed.
    return runXTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name}, false)
        .section(u'\n', 0, 0);
}

QRect clientGeometry(const QString &window)
{
    // xdotool's geometry counts a window manager's frame in; xwininfo's absolute corner does not.
    const QString info = runXTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    auto value = [&](const char *label) {
        // The pattern wants the label and a possibly negative integer alone on a line, e.g. "
        // Width: 1004" gives 1004. A label missing from the output leaves an empty capture, which
        // toInt turns into 0.
        const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(-?\\d+)$").arg(QString::fromLatin1(label)),
                                      QRegularExpression::MultilineOption);
        return line.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"));
}

QMargins frameExtents(const QString &window)
{
    const QString property = runXTool(QStringLiteral("xprop"),
                                      {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", or "not found" without a manager.
    const QStringList sides = property.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    // Anything other than four comma-separated values, such as the "not found" reply, gives zero
    // margins.
    if (sides.size() != 4)
        return {};
    // QMargins takes left, top, right, bottom, while the property lists left, right, top, bottom,
    // hence the order 0, 2, 1, 3: left 1, right 2, top 20, bottom 3 becomes QMargins(1, 20, 2, 3).
    return QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt());
}
