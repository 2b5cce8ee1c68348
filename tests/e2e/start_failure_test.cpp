#include <gtest/gtest.h>

#include "virtual_display.h"
#include "x_tools.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

// The real program started where it cannot show its window, or only just can: whatever goes wrong,
// it ends within a few seconds, with exit status 1 and one line that names the program and the
// cause, never with an abort, a crash or a wait for ever; where it can show the window, it does,
// in reach of the user.

namespace {

enum class Command {
    Program,
    // The program without the sanitizers, which reserve terabytes of address space at start.
    UnsanitizedProgram,
    // "./dev.sh run" with the program.
    DevShRun,
};

// A limit on the process, as ulimit sets it.
struct Limit
{
    int resource = -1;
    rlim_t kibibytes = 0;
};

struct Start
{
    const char *name;
    Command command = Command::Program;
    // The X server to start the program on, WIDTHxHEIGHTxDEPTH, with the window manager if one
    // is named; none without.
    QString screen = {};
    QString windowManager = {};
    // Set in the program's environment; an empty value removes the variable. The file that
    // "@file" names holds `file` and is the program's to read.
    std::vector<std::pair<QString, QString>> environment = {};
    QByteArray file = {};
    Limit limit = {};
    // Expected: the exit status, and each line on standard error (a pattern).
    int exitStatus = 1;
    std::vector<const char *> errorLines = {};
    // Where the program runs: what to check of its window before Escape ends it.
    std::function<void(const QString &window)> whileShown = {};
};

void PrintTo(const Start &start, std::ostream *out)
{
    *out << start.name;
}

constexpr int SecondsToEnd = 5;

QString commandPath(Command command)
{
    switch (command) {
    case Command::Program:
        return QStringLiteral(QUENLIX_PROGRAM);
    case Command::UnsanitizedProgram:
        return QStringLiteral(QUENLIX_UNSANITIZED_PROGRAM);
    case Command::DevShRun:
        return QStringLiteral(DEV_SH);
    }
    return {};
}

class StartingWhereItCannot : public ::testing::TestWithParam<Start>
{
};

TEST_P(StartingWhereItCannot, EndsInSecondsWithOneLineSayingWhyOrShowsTheWindowInReach)
{
    const Start &start = GetParam();
    XServer server;
    if (!start.screen.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(server.start(start.screen, start.windowManager));
        // For the tools that look at the window.
        qputenv("DISPLAY", server.display().toLocal8Bit());
    }

    // As a user's session would have it, with a runtime directory of its own, so that nothing but
    // the program speaks on standard error.
    QTemporaryDir runtimeDirectory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDirectory.path());
    if (!start.screen.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), server.display());
    const QString file = runtimeDirectory.filePath(QStringLiteral("file"));
    for (auto [variable, value] : start.environment) {
        value.replace(QStringLiteral("@file"), file);
        if (value.isEmpty())
            environment.remove(variable);
        else
            environment.insert(variable, value);
    }
    if (!start.file.isEmpty()) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(start.file) == start.file.size());
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    const Limit limit = start.limit;
    program.setChildProcessModifier([limit] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setpgid(0, 0);
        if (limit.resource >= 0) {
            const rlimit value{limit.kibibytes << 10, limit.kibibytes << 10};
            setrlimit(limit.resource, &value);
        }
    });
    QStringList arguments;
    if (start.command == Command::DevShRun)
        arguments << QStringLiteral("run") << QStringLiteral(QUENLIX_PROGRAM);
    program.start(commandPath(start.command), arguments);
    ASSERT_TRUE(program.waitForStarted(10'000)) << program.errorString().toStdString();
    // Whatever the command leaves behind (./dev.sh run its virtual display) ends with the test.
    struct GroupEnd
    {
        pid_t group;
        ~GroupEnd() { kill(-group, SIGKILL); }
    } groupEnd{pid_t(program.processId())};

    if (start.whileShown) {
        QString window;
        const QDeadlineTimer deadline(10'000);
        while (window.isEmpty() && program.state() == QProcess::Running && !deadline.hasExpired()) {
            QThread::msleep(50);
            window = findWindow(QStringLiteral("Quenlix Vesk"));
            program.waitForFinished(0);
        }
        if (!window.isEmpty()) {
            start.whileShown(window);
            runXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        }
    }

    const bool ended = program.waitForFinished(SecondsToEnd * 1000);
    if (!ended)
        program.kill();
    const QStringList errorLines =
        QString::fromLocal8Bit(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(ended) << "still running " << SecondsToEnd
                       << " seconds on; standard error: " << errorLines.join(u'|').toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(program.exitCode(), start.exitStatus);
    ASSERT_EQ(errorLines.size(), qsizetype(start.errorLines.size())) << errorLines.join(u'|').toStdString();
    for (qsizetype line = 0; line < errorLines.size(); ++line) {
        const QRegularExpression pattern(QString::fromLatin1(start.errorLines[std::size_t(line)]));
        EXPECT_TRUE(pattern.match(errorLines[line]).hasMatch()) << errorLines[line].toStdString();
    }
}

// The frame round the window, title bar included, starts on the screen, and the client area is
// the window's whole size.
void frameCornerOnTheScreen(const QString &window)
{
    const QRect client = clientGeometry(window);
    const QMargins frame = frameExtents(window);
    EXPECT_GT(frame.top(), 0) << "no window manager framed the window";
    const QPoint corner = client.topLeft() - QPoint(frame.left(), frame.top());
    EXPECT_EQ(corner.x(), 0);
    EXPECT_EQ(corner.y(), 0);
    EXPECT_EQ(client.size(), QSize(1004, 603));
}

void shown(const QString &window)
{
    EXPECT_EQ(clientGeometry(window).size(), QSize(1004, 603));
}

const QString Screen = QStringLiteral("1280x1024x24");

INSTANTIATE_TEST_SUITE_P(
    Cases, StartingWhereItCannot,
    ::testing::Values(
        Start{.name = "NoDisplayAtAll",
              .errorLines = {"^quenlix: no display: neither DISPLAY nor WAYLAND_DISPLAY is set$"}},
        Start{.name = "DisplayWithNoServer",
              .environment = {{"DISPLAY", ":987"}},
              .errorLines = {"^quenlix: cannot open display ':987'$"}},
        Start{.name = "DisplayOnAHostThatDoesNotExist",
              .environment = {{"DISPLAY", "nohost:abc"}},
              .errorLines = {"^quenlix: cannot open display 'nohost:abc'$"}},
        Start{.name = "UnknownPlatform",
              .environment = {{"QT_QPA_PLATFORM", "nonsense"}},
              .errorLines = {"^quenlix: there is no platform 'nonsense' \\(there are: [a-z0-9-]+(, [a-z0-9-]+)*\\)$"}},
        Start{.name = "WaylandWithNoCompositor",
              .environment = {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "nowhere"}},
              .errorLines = {"^quenlix: cannot start the platform 'wayland': Failed to create wl_display \\(No "
                             "such file or directory\\)$"}},
        Start{.name = "GraphicsDeviceThatDoesNotExist",
              .environment = {{"QT_QPA_PLATFORM", "eglfs"}, {"QT_QPA_EGLFS_KMS_CONFIG", "@file"}},
              .file = R"({"device": "/nonexistent/card0"})",
              .errorLines = {"^quenlix: cannot start the platform 'eglfs': Could not open DRM device$"}},
        Start{.name = "FramebufferThatDoesNotExist",
              .environment = {{"QT_QPA_PLATFORM", "linuxfb:fb=/nonexistent/fb0"}},
              .errorLines = {"^quenlix: the platform 'linuxfb' has no screen to show the window on$"}},
        Start{.name = "PlatformWithoutScreens",
              .environment = {{"QT_QPA_PLATFORM", "offscreen:configfile=@file"}},
              .file = R"({"screens": []})",
              .errorLines = {"^quenlix: the platform 'offscreen' has no screen to show the window on$"}},
        Start{.name = "EightBitDisplay",
              .screen = QStringLiteral("1280x1024x8"),
              .errorLines = {"^quenlix: cannot draw on this display: it has 8 bits per pixel, the pictures need 15 "
                             "or more$"}},
        Start{.name = "AddressSpaceTooSmall",
              .command = Command::UnsanitizedProgram,
              .screen = Screen,
              .limit = {RLIMIT_AS, 200'000},
              .errorLines = {"^quenlix: too little address space: ulimit -v allows 200000 KiB, the program needs "
                             "393216 KiB$"}},
        Start{.name = "AddressSpaceJustEnough",
              .command = Command::UnsanitizedProgram,
              .screen = Screen,
              .limit = {RLIMIT_AS, 393'216},
              .exitStatus = 0,
              .whileShown = shown},
        Start{.name = "OutOfMemory",
              .command = Command::UnsanitizedProgram,
              .screen = Screen,
              // Too little for the pictures' pixels.
              .limit = {RLIMIT_DATA, 30'000},
              .errorLines = {"^quenlix: out of memory$"}},
        Start{.name = "ThreadThatCannotStart",
              .screen = Screen,
              // Threads that take their stack size from the limit ask for more than there is.
              .limit = {RLIMIT_STACK, rlim_t(1) << 37},
              .errorLines = {"^quenlix: cannot start a thread: .+$"}},
        Start{.name = "ScreenSmallerThanTheWindow",
              .screen = QStringLiteral("800x600x24"),
              .windowManager = QStringLiteral("openbox"),
              .exitStatus = 0,
              .whileShown = frameCornerOnTheScreen},
        Start{.name = "DevShRunWithAProgramThatDiesBeforeItsWindow",
              .command = Command::DevShRun,
              .environment = {{"QT_QPA_PLATFORM", "nonsense"}},
              .errorLines = {"^dev.sh run: .*/quenlix ended before showing its window \\(exit status 1\\)$",
                             "^quenlix: there is no platform 'nonsense' .*$"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
