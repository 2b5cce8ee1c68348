#pragma once

#include "frame_pictures.h"
#include "window_platform.h"

#include <QImage>
#include <QtGlobal>

#include <array>

// The frame table: one counted reference to each holder's picture, never a copy of it.
class FrameTable
{
public:
    // Refuses any index outside 0 to 17 with std::out_of_range.
    QImage &at(int index);

private:
    std::array<QImage, FramePictureCount> entries;
};

// The engine window's logic, not a widget: its shared state, its frame table and its six event
// handlers. Each handler is a plain sequence of tests and assignments on the fields; whatever
// they need of the windowing system goes through the platform. The widget on the screen, which
// delivers the events here and serves as that platform, is EngineForm (engine_form.h).
class EngineWindow
{
public:
    explicit EngineWindow(WindowPlatform &platform);

    qint16 l = 0;  // frame position, 0 to 17
    qint16 lt = 0; // position shown by the latest tick
    qint16 m = 0;  // 1 while running backward
    qint16 mm = 0; // 1 while running forward after a run-forward command
    qint16 n = 0;  // pending command and run flag: 1 run, 0 stopped, -1 back, 3 forward, -2/2 stop or step
    qint16 m1 = 0; // m, mm and n as they were when scrub mode began
    qint16 mm1 = 0;
    qint16 n1 = 0;
    qint16 nm = 0;   // mouse mode: 0 the mouse sets the pace, 1 it scrubs
    float XYold = 0; // X + Y of the previous mouse position

    void OnActivate();
    void OnTimerTick();
    void OnPictureClick();
    void OnPictureDblClick();
    void OnPictureKeyPress(qint16 &KeyAscii);
    void OnPictureMouseMove(qint16 Button, qint16 Shift, float X, float Y);

private:
    WindowPlatform &platform;
    FrameTable frames;
};
