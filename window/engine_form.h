#pragma once

#include "engine_window.h"
#include "frame_pictures.h"
#include "frame_timer.h"
#include "picture_box.h"
#include "window_platform.h"

#include <QWidget>

#include <array>

// A hidden, disabled control that only holds one decoded picture.
class PictureHolder : public QWidget
{
    Q_OBJECT

public:
    PictureHolder(const QImage &picture, QWidget *parent);
    const QImage &picture() const { return heldPicture; }

private:
    const QImage heldPicture;
};

// The window on the screen, a widget: the fixed, centred top-level window with its controls, built
// from its description and wired to the handlers of EngineWindow (engine_window.h), which holds
// the state and the logic. It is also the platform those handlers call back into.
class EngineForm : public QWidget, private WindowPlatform
{
    Q_OBJECT

public:
    explicit EngineForm(const FramePictures &pictures);

    EngineWindow engine{*this};
    PictureBox *Picture1 = nullptr;
    FrameTimer *Timer1 = nullptr;
    PictureHolder *holder(int number) const { return holders.at(std::size_t(number - 1)); }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const QImage &holderPicture(int holderNumber) const override;
    void setPicture(const QImage &picture) override;
    void setInterval(int milliseconds) override;
    void processPendingEvents() override;
    void closeWindow() override;
    [[noreturn]] void endProgram() override;

    // Runs one handler; an error raised inside it is reported and ends the program.
    template<typename Handler>
    void run(const char *handlerName, Handler &&handler);

    std::array<PictureHolder *, FramePictureCount> holders{};
    bool activated = false;
};
