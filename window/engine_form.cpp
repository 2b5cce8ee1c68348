#include "engine_form.h"

#include "form_description.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace {

constexpr std::chrono::milliseconds PaintWithoutActivationAfter{500};

// One refresh of the screen, the shortest period worth ticking at.
std::chrono::nanoseconds refreshPeriod(const QScreen *screen)
{
    const qreal hertz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    return std::chrono::nanoseconds(std::llround(1e9 / hertz));
}

} // namespace

PictureHolder::PictureHolder(const QImage &picture, QWidget *parent)
    : QWidget(parent)
    , heldPicture(picture)
{
    setVisible(false);
    setEnabled(false);
}

EngineForm::EngineForm(const FramePictures &pictures)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(WindowName);
    setWindowTitle(QString::fromLatin1(WindowCaption));
    setFixedSize(ClientSize);
    // Centred where the window fits on the screen. Where it does not, its top-left corner goes on
    // the screen, a window manager's frame included: placed by the frame, so that the title bar,
    // and with it the caption and the means to move the window, stay in reach.
    const QRect available = screen()->availableGeometry();
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ClientSize, available);
    if (available.contains(centred))
        setGeometry(centred);
    else
        move(std::max(centred.left(), available.left()), std::max(centred.top(), available.top()));

    for (const ControlDescription &control : WindowControls) {
        QWidget *parent = control.parent == ControlParent::Window ? static_cast<QWidget *>(this) : Picture1;
        switch (control.kind) {
        case ControlKind::DrawingArea:
            Picture1 = new PictureBox(parent);
            Picture1->setGeometry(control.geometry);
            Picture1->setObjectName(QStringLiteral("Picture%1").arg(control.number));
            break;
        case ControlKind::Timer:
            Timer1 = new FrameTimer(StartInterval, refreshPeriod(screen()), parent);
            Timer1->setObjectName(QStringLiteral("Timer%1").arg(control.number));
            break;
        case ControlKind::PictureHolder:
            auto *holder = new PictureHolder(pictures.at(std::size_t(control.number - 1)), parent);
            holder->setGeometry(control.geometry);
            holder->setObjectName(QStringLiteral("Image%1").arg(control.number));
            holders.at(std::size_t(control.number - 1)) = holder;
            break;
        }
    }
    Picture1->setFocus();
    // The first paint waits for activation, which shows frame 0 at once: a blank paint before it
    // would hold frame 0 back while the display takes in the fresh window's first picture.
    setUpdatesEnabled(false);

    connect(Timer1, &FrameTimer::Timer, this, [this] { run("OnTimerTick", [this] { engine.OnTimerTick(); }); });
    connect(Picture1, &PictureBox::Click, this, [this] { run("OnPictureClick", [this] { engine.OnPictureClick(); }); });
    connect(Picture1, &PictureBox::DblClick, this,
            [this] { run("OnPictureDblClick", [this] { engine.OnPictureDblClick(); }); });
    connect(Picture1, &PictureBox::KeyPress, this, [this](qint16 KeyAscii) {
        run("OnPictureKeyPress", [this, &KeyAscii] { engine.OnPictureKeyPress(KeyAscii); });
    });
    connect(Picture1, &PictureBox::MouseMove, this, [this](qint16 Button, qint16 Shift, float X, float Y) {
        run("OnPictureMouseMove", [=, this] { engine.OnPictureMouseMove(Button, Shift, X, Y); });
    });
}

bool EngineForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The program has one window, so it becomes the active window once per run; coming back
    // from another program is not a new activation.
    if (event->type() == QEvent::WindowActivate && !activated) {
        activated = true;
        setUpdatesEnabled(true);
        run("OnActivate", [this] { engine.OnActivate(); });
        // The first frame, which activation has just shown, stays for a whole period. A window
        // manager may activate the window after the timer's first period has run out, and the
        // overdue tick would then replace the first frame at once.
        Timer1->restart();
    }
    return handled;
}

void EngineForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a window manager nobody else would make the window active.
    activateWindow();
    // Where a window manager refuses to activate it, the window is drawn all the same.
    QTimer::singleShot(PaintWithoutActivationAfter, this, [this] { setUpdatesEnabled(true); });
}

const QImage &EngineForm::holderPicture(int holderNumber) const
{
    return holder(holderNumber)->picture();
}

void EngineForm::setPicture(const QImage &picture)
{
    Picture1->setPicture(picture);
}

void EngineForm::setInterval(int milliseconds)
{
    Timer1->setInterval(milliseconds);
}

void EngineForm::processPendingEvents()
{
    QCoreApplication::processEvents();
}

void EngineForm::closeWindow()
{
    if (!close())
        throw std::runtime_error("the window refused to close");
}

void EngineForm::endProgram()
{
    std::_Exit(EXIT_SUCCESS);
}

template<typename Handler>
void EngineForm::run(const char *handlerName, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quenlix: error in %s: %s\n", handlerName, error.what());
        std::_Exit(EXIT_FAILURE);
    }
}
