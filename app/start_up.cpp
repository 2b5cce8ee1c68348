#include "start_up.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include <sys/resource.h>

namespace {

// What the program maps at most, with room to spare: 150 MiB on X11, 330 MiB on Wayland, which
// loads the graphics driver and its compiler.
constexpr rlim_t LeastAddressSpace = rlim_t(384) << 20;

// Qt's raster painting has no pixel format for fewer bits than these (except grey scales, which
// would not show the pictures either): it paints nothing, warning on every paint.
constexpr int FewestBitsPerPixel = 15;

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Qt may report from its own threads too.
std::mutex heldLock;
bool holding = false;
std::vector<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;

// Allocates nothing, so that it can also tell that memory ran out.
[[noreturn]] void failStart(const char *cause)
{
    std::fprintf(stderr, "quenlix: %s\n", cause);
    std::_Exit(EXIT_FAILURE);
}

[[noreturn]] void failStart(const QString &cause)
{
    QByteArray line;
    try {
        line = cause.toLocal8Bit().replace('\n', ' ');
    } catch (const std::bad_alloc &) {
        failStart("out of memory");
    }
    failStart(line.constData());
}

QString captured(const QString &text, const char *pattern)
{
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).captured(1);
}

// What went wrong with one platform that Qt found but could not start, from the last thing that
// Qt said about it.
QString platformFailure(const QString &platform, const QString &lastWord)
{
    if (platform == u"xcb" && lastWord.startsWith(u"could not connect to display")) {
        const QString display = captured(lastWord, "^could not connect to display (.*)$");
        if (!display.isEmpty())
            return QStringLiteral("cannot open display '%1'").arg(display);
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            ? QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set")
            : QStringLiteral("no X display: DISPLAY is not set");
    }
    QString failure = QStringLiteral("cannot start the platform '%1'").arg(platform);
    if (!lastWord.isEmpty())
        failure += QStringLiteral(": ") + lastWord;
    return failure;
}

// The cause of a fatal message during the start, from what Qt said before it: each platform that
// Qt tried in turn, and why it could not start there.
QString causeOfFatal(const QString &fatal)
{
    QStringList failures;
    QString lastWord;
    for (const HeldMessage &message : held) {
        const QString unknown = captured(message.text, "^Could not find the Qt platform plugin \"([^\"]*)\"");
        const QString failed = captured(message.text, "^Could not load the Qt platform plugin \"([^\"]*)\"");
        if (!unknown.isEmpty()) {
            failures << QStringLiteral("there is no platform '%1' (there are: %2)")
                            .arg(unknown, captured(fatal, "Available platform plugins are: ([^\n]*[^.\n])"));
        } else if (!failed.isEmpty()) {
            failures << platformFailure(failed, lastWord);
        }
        lastWord = unknown.isEmpty() && failed.isEmpty() ? message.text.trimmed() : QString();
    }
    // A platform that gives up with a fatal message of its own (eglfs without a graphics device),
    // possibly before Qt has taken its name.
    if (failures.isEmpty()) {
        QString platform = QGuiApplication::platformName();
        if (platform.isEmpty())
            platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0).section(u':', 0, 0);
        failures << platformFailure(platform, fatal.section(u'\n', 0, 0).trimmed());
    }
    return failures.join(QStringLiteral("; "));
}

void handleQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Qt only warns when it cannot start a thread, and then waits for ever for its work: the
    // reader of X events, for one, without which the window stays black and deaf.
    if (text.startsWith(u"QThread::start: Thread creation error"))
        failStart(QStringLiteral("cannot start a thread: ") + captured(text, "\\((.*)\\)$"));
    {
        const std::lock_guard guard(heldLock);
        if (type == QtFatalMsg)
            failStart(holding ? causeOfFatal(text) : text.section(u'\n', 0, 0));
        if (holding) {
            held.push_back({type, context.category, text});
            return;
        }
    }
    qtHandler(type, context, text);
}

[[noreturn]] void endOnUnhandledError()
{
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc &) {
            failStart("out of memory");
        } catch (const std::exception &exception) {
            failStart(exception.what());
        } catch (...) {
        }
    }
    failStart("an error that nothing handled");
}

QString platformName()
{
    return QStringLiteral("'%1'").arg(QGuiApplication::platformName());
}

} // namespace

void watchStartUp()
{
    holding = true;
    qtHandler = qInstallMessageHandler(handleQtMessage);
    std::set_terminate(endOnUnhandledError);
}

void requireAddressSpace()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < LeastAddressSpace)
        failStart(QStringLiteral("too little address space: ulimit -v allows %1 KiB, the program needs %2 KiB")
                      .arg(limit.rlim_cur >> 10)
                      .arg(LeastAddressSpace >> 10));
}

void requireDrawableScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        failStart(QStringLiteral("the platform %1 has no screen to show the window on").arg(platformName()));
    if (screen->depth() < FewestBitsPerPixel)
        failStart(QStringLiteral("cannot draw on this display: it has %1 bits per pixel, the pictures need %2 or more")
                      .arg(screen->depth())
                      .arg(FewestBitsPerPixel));
}

void startUpDone()
{
    std::vector<HeldMessage> startMessages;
    {
        const std::lock_guard guard(heldLock);
        holding = false;
        startMessages.swap(held);
    }
    for (const HeldMessage &message : startMessages)
        qtHandler(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
}
