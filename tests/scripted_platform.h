#pragma once

#include "engine_window.h"
#include "window_platform.h"

#include <QImage>

#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

// Thrown by the stand-in's endProgram so that a test sees the program end and nothing after it.
struct ProgramEnded
{
};

// A stand-in for the windowing system: eighteen small, distinct holder pictures, a record of every
// service the handlers asked for, and chosen events run inside chosen processings of pending events.
class ScriptedPlatform : public WindowPlatform
{
public:
    static constexpr int None = -1; // what `shown` records for an empty picture

    ScriptedPlatform()
    {
        for (int frame = 0; frame < FramePictureCount; ++frame) {
            holders[std::size_t(frame)] = QImage(4, 4, QImage::Format_RGB32);
            holders[std::size_t(frame)].fill(qRgb(frame * 10, 0, 0));
        }
    }

    // The frame index whose holder owns this very picture object; a copy or a foreign picture
    // is an error, an empty one None.
    int frameOf(const QImage &picture) const
    {
        if (picture.isNull())
            return None;
        for (int frame = 0; frame < FramePictureCount; ++frame) {
            if (picture.constBits() == holders[std::size_t(frame)].constBits())
                return frame;
        }
        throw std::logic_error("shown picture is not one of the holders' own pictures");
    }

    const QImage &holderPicture(int holderNumber) const override { return holders.at(std::size_t(holderNumber - 1)); }
    void setPicture(const QImage &picture) override { shown.push_back(frameOf(picture)); }
    void setInterval(int milliseconds) override { intervals.push_back(milliseconds); }

    void processPendingEvents() override
    {
        ++processings;
        if (const auto due = duringProcessing.find(processings); due != duringProcessing.end())
            due->second();
    }

    void closeWindow() override
    {
        ++closes;
        if (refuseClose)
            throw std::runtime_error("close refused");
    }

    [[noreturn]] void endProgram() override { throw ProgramEnded{}; }

    std::array<QImage, FramePictureCount> holders;
    std::vector<int> shown;
    std::vector<int> intervals;
    int processings = 0;
    std::map<int, std::function<void()>> duringProcessing; // keyed by the processing's number, from 1
    int closes = 0;
    bool refuseClose = false;
};

// A window on the stand-in, with the steps tests take most.
class EngineWindowTest : public ::testing::Test
{
protected:
    void type(char16_t character)
    {
        qint16 code = qint16(character);
        window.OnPictureKeyPress(code);
    }

    // One tick; returns the frame it showed.
    int tick()
    {
        window.OnTimerTick();
        return platform.shown.back();
    }

    ScriptedPlatform platform;
    EngineWindow window{platform};
};
