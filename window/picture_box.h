#pragma once

#include <QImage>
#include <QWidget>

// The drawing area: shows one picture unscaled at its top-left corner and reports the mouse in
// its own coordinate scale, which runs 0..ScaleWidth across and 0..ScaleHeight down whatever its
// size in pixels. It has no border, so its inner area is the whole widget.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    // The scale's width exactly, as a float can hold it: the rounded 14.8828f is a different
    // float (one step larger), and every position reported across the area would shift with it.
    static constexpr float ScaleWidth = 14.88279819488525390625f;
    static constexpr float ScaleHeight = 29.84375f;

    explicit PictureBox(QWidget *parent = nullptr);

    const QImage &picture() const { return shownPicture; }
    void setPicture(const QImage &picture);

    // A point's position in the scale, from its distance in pixels from the top-left corner.
    float scaleX(qreal pixelX) const;
    float scaleY(qreal pixelY) const;

signals:
    void Click();
    void DblClick();
    void KeyPress(qint16 KeyAscii);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QRect pictureRect() const;

    QImage shownPicture;
    bool primaryPressedHere = false;
};
