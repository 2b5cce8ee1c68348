#include "picture_box.h"

#include "character_code.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The button and shift states as 16-bit masks: 1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
qint16 buttonState(Qt::MouseButtons buttons)
{
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
                  | (buttons & Qt::MiddleButton ? 4 : 0));
}

qint16 shiftState(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                  | (modifiers & Qt::AltModifier ? 4 : 0));
}

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent covers every pixel itself: Qt need not fill the background under the picture first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QImage &picture)
{
    // A stopped animation shows the same picture on every tick: nothing on the screen changes.
    if (picture.cacheKey() == shownPicture.cacheKey())
        return;
    const QRect changed = pictureRect().united(QRect(QPoint(0, 0), picture.size()));
    shownPicture = picture;
    update(changed);
}

QRect PictureBox::pictureRect() const
{
    return QRect(QPoint(0, 0), shownPicture.size());
}

float PictureBox::scaleX(qreal pixelX) const
{
    return float(pixelX * double(ScaleWidth) / width());
}

float PictureBox::scaleY(qreal pixelY) const
{
    return float(pixelY * double(ScaleHeight) / height());
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!shownPicture.isNull())
        painter.drawImage(0, 0, shownPicture);
    for (const QRect &uncovered : event->region().subtracted(pictureRect()))
        painter.fillRect(uncovered, palette().window());
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    // Escape counts as the character 27 even where the platform gives it no text; keys that
    // type no character (Shift, arrows, F-keys) raise nothing.
    if (event->key() == Qt::Key_Escape) {
        emit KeyPress(27);
        return;
    }
    for (char32_t character : event->text().toUcs4())
        emit KeyPress(characterCodeOf(character));
}

void PictureBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    emit MouseMove(buttonState(event->buttons()), shiftState(event->modifiers()), scaleX(position.x()),
                   scaleY(position.y()));
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        primaryPressedHere = true;
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !primaryPressedHere)
        return;
    primaryPressedHere = false;
    if (rect().contains(event->position().toPoint()))
        emit Click();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The double-click's release ends it; it is not a click of its own.
    primaryPressedHere = false;
    emit DblClick();
}

bool PictureBox::focusNextPrevChild(bool)
{
    // The drawing area is the only control that takes the focus: Tab is a typed character.
    return false;
}
