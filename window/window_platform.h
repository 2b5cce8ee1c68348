#pragma once

#include <QImage>

// What the window's handlers ask of the windowing system. It is kept this narrow so that the
// handlers run in a test without a display, against a stand-in that scripts these services.
class WindowPlatform
{
public:
    // The picture that holder ImageN holds: the holder's own, implicitly shared picture object.
    virtual const QImage &holderPicture(int holderNumber) const = 0;

    // Picture1's Picture: shown unscaled at the drawing area's top-left; a null image shows none.
    virtual void setPicture(const QImage &picture) = 0;

    // Timer1's Interval in milliseconds, changed while the timer runs.
    virtual void setInterval(int milliseconds) = 0;

    // Lets paints, ticks and input that are already waiting run before the handler goes on.
    virtual void processPendingEvents() = 0;

    // The window's own closing, the last thing done before the program ends; a refusal is
    // raised as an error.
    virtual void closeWindow() = 0;

    // Ends the process at once: nothing after it runs, not even the rest of the caller.
    [[noreturn]] virtual void endProgram() = 0;

protected:
    ~WindowPlatform() = default;
};
