/*
 * Carries out the engine window's handlers on its shared fields: activation fills the frame table
 * from the holders and starts the run, each timer tick moves position l by the pending command and
 * shows that frame, and keys and mouse moves set the fields the next tick reads.
 */
#include "engine_window.h"

#include "character_code.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Positions move round the loop of frames; a step back adds one less than the count, so that no
// sum is ever negative.
constexpr int StepBack = FramePictureCount - 1;

} // namespace

QImage &FrameTable::at(int index)
{
    if (index < 0 || index >= FramePictureCount)
        throw std::out_of_range("frame table index " + std::to_string(index) + " is outside 0 to "
                                + std::to_string(FramePictureCount - 1));
    return entries[std::size_t(index)];
}

EngineWindow::EngineWindow(WindowPlatform &platform)
    : platform(platform)
{
}

void EngineWindow::OnActivate()
{
    frames.at(0) = platform.holderPicture(1);
    // Frame 0 is shown before the rest are taken, with pending events run between them, so it can
    // paint meanwhile.
    platform.setPicture(frames.at(0));
    for (int i = 1; i < FramePictureCount; ++i) {
        frames.at(i) = platform.holderPicture(i + 1);
        platform.processPendingEvents();
    }
    n = 1;
}

void EngineWindow::OnTimerTick()
{
    // In this order a command becomes a run (n 1) that no later test takes again; from l 5, a
    // pending -1 gives 4 here and the backward run below gives 3.
    if (n == -1) {
        l = (l + StepBack) % FramePictureCount;
        mm = 0;
        m = 1;
        n = 1;
    }
    if (n == 3) {
        l = (l + 1) % FramePictureCount;
        m = 0;
        mm = 1;
        n = 1;
    }
    // When m + mm is 1, l stays; when both are 0, as after activation or a stop, l steps one back
    // (n 2 below: one forward).
    if (n == -2) {
        l = (l + StepBack + m + mm) % FramePictureCount;
        mm = 0;
        m = 0;
        n = 0;
    }
    if (n == 2) {
        l = (l + 1 - m - mm) % FramePictureCount;
        mm = 0;
        m = 0;
        n = 0;
    }
    if (m == 0 && n != 0)
        l = (l + n) % FramePictureCount;
    if (m == 1)
        l = (l + StepBack) % FramePictureCount;
    lt = l;
    platform.setPicture(frames.at(lt));
}

void EngineWindow::OnPictureClick()
{
    if (nm == 0) {
        n1 = n;
        mm1 = mm;
        m1 = m;
    }
    nm = (nm + 1) % 2;
    if (nm == 0) {
        n = n1;
        mm = mm1;
        m = m1;
    }
}

void EngineWindow::OnPictureDblClick()
{
    platform.closeWindow();
    platform.endProgram();
}

void EngineWindow::OnPictureKeyPress(qint16 &KeyAscii)
{
    if (KeyAscii == 27) {
        platform.closeWindow();
        platform.endProgram();
    }
    const QString typed = textOfCharacterCode(KeyAscii);
    if (typed == u"-")
        n = -1;
    if (typed == u"+" || typed == u",")
        n = 3;
    if (typed == u"/")
        n = -2;
    if (typed == u"*" || typed == u" " || typed == u".")
        n = 2;
}

void EngineWindow::OnPictureMouseMove(qint16 /*Button*/, qint16 /*Shift*/, float X, float Y)
{
    if (nm == 0) {
        // Double precision throughout; lrint rounds a half to the even neighbour.
        platform.setInterval(int(std::lrint(double(X) * double(Y) / 500.0 + 1.0)));
    } else {
        if (X + Y < XYold)
            n = -2;
        else
            n = 2;
    }
    XYold = X + Y;
}
