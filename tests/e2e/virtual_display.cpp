#include "virtual_display.h"

#include "x_tools.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QThread>
#include <QtEndian>

#include <signal.h>
#include <sys/prctl.h>

namespace {

QImage mappedScreen;

// The XWD header that the server writes ahead of the pixels of its screen file: big-endian
// 32-bit fields, of which these matter here, followed by a colour map of 12-byte entries.
enum XwdField {
    HeaderSize = 0,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
};
constexpr quint32 ColourEntrySize = 12;

quint32 field(const uchar *file, XwdField index)
{
    return qFromBigEndian<quint32>(file + 4 * index);
}

// Pixels as QImage::Format_RGB32 holds them: 0xffRRGGBB words in the machine's byte order.
bool holdsRgb32(const uchar *file)
{
    const quint32 leastSignificantByteFirst = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 0 : 1;
    return field(file, PixmapWidth) == quint32(ScreenSize.width())
        && field(file, PixmapHeight) == quint32(ScreenSize.height()) && field(file, BitsPerPixel) == 32
        && field(file, ByteOrder) == leastSignificantByteFirst && field(file, RedMask) == 0xFF0000
        && field(file, GreenMask) == 0xFF00 && field(file, BlueMask) == 0xFF;
}

} // namespace

XServer::~XServer()
{
    for (QProcess *process : {&manager, &server}) {
        process->terminate();
        if (!process->waitForFinished(5'000))
            process->kill();
        process->waitForFinished(5'000);
    }
}

void XServer::start(const QString &screen, const QString &windowManager, const QStringList &arguments)
{
    for (QProcess *process : {&server, &manager}) {
        process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    // The server picks a free display itself and writes its number to standard output once it
    // accepts clients: no guessing, no race with other servers on this machine.
    server.start(QStringLiteral("Xvfb"),
                 QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")}
                     + arguments);
    ASSERT_TRUE(server.waitForStarted(10'000)) << "cannot start Xvfb: " << server.errorString().toStdString();
    while (!server.canReadLine())
        ASSERT_TRUE(server.waitForReadyRead(20'000)) << "Xvfb did not report a display";
    name = u':' + QString::fromLatin1(server.readLine().trimmed());
    if (windowManager.isEmpty())
        return;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name);
    manager.setProcessEnvironment(environment);
    manager.start(windowManager, {});
    ASSERT_TRUE(manager.waitForStarted(10'000))
        << "cannot start " << windowManager.toStdString() << ": " << manager.errorString().toStdString();
    // A window manager of our day announces itself on the root window once it manages the screen;
    // a window mapped before then would open unmanaged.
    const QDeadlineTimer deadline(10'000);
    for (;;) {
        const QString check = runXTool(
            QStringLiteral("xprop"),
            {QStringLiteral("-display"), name, QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.contains(u"window id"))
            return;
        ASSERT_EQ(manager.state(), QProcess::Running) << windowManager.toStdString() << " ended";
        ASSERT_FALSE(deadline.hasExpired()) << windowManager.toStdString() << " did not take the screen";
        QThread::msleep(20);
    }
}

void VirtualDisplay::SetUp()
{
    // The server's screen lives in a file of its own, which is what this process reads. This
    // process holds no connection, so without -noreset the server would start afresh, pointer and
    // all, whenever the last program or xdotool left it.
    ASSERT_NO_FATAL_FAILURE(
        server.emplace().start(QStringLiteral("%1x%2x24").arg(ScreenSize.width()).arg(ScreenSize.height()),
                               qEnvironmentVariable("E2E_WINDOW_MANAGER"),
                               {QStringLiteral("-fbdir"), screenDirectory.path(), QStringLiteral("-noreset")}));
    qputenv("DISPLAY", server->display().toLocal8Bit());

    screenFile.setFileName(screenDirectory.filePath(QStringLiteral("Xvfb_screen0")));
    const uchar *file = screenFile.open(QIODevice::ReadOnly) ? screenFile.map(0, screenFile.size()) : nullptr;
    ASSERT_TRUE(file) << "cannot map the screen of Xvfb: " << screenFile.errorString().toStdString();
    ASSERT_TRUE(holdsRgb32(file)) << "the screen of Xvfb does not hold 32-bit RGB pixels";
    mappedScreen = QImage(file + field(file, HeaderSize) + field(file, ColourCount) * ColourEntrySize,
                          ScreenSize.width(), ScreenSize.height(), qsizetype(field(file, BytesPerLine)),
                          QImage::Format_RGB32);
}

void VirtualDisplay::TearDown()
{
    mappedScreen = QImage();
    screenFile.close();
    server.reset();
}

QImage VirtualDisplay::screen()
{
    return mappedScreen;
}
