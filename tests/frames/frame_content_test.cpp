// What the decoded frame pictures show: eighteen different 1000 x 600
// pictures of one crank revolution, framed on white, with the exhaust
// assembly travelling twice as far as the intake assembly along an axis that
// rises about 24 degrees, dead centres at frames 0 and 9, frames k and 18 - k
// alike where the pistons are, and the cranks turning counterclockwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "frame_files.h"

namespace frames {
namespace {

using ColourClass = std::function<bool(Rgb)>;

constexpr double AxisRiseDegrees = 24.0;

struct Point
{
    double x = 0;
    double y = 0;
};

int nextFrame(int frameIndex)
{
    return (frameIndex + 1) % FramePictureCount;
}

class FramePictures : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        pictures = new std::vector<Picture>;
        for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
            const auto picture = decodeJpeg(readBytes(framePath(frameIndex)));
            ASSERT_TRUE(picture.has_value()) << framePath(frameIndex);
            pictures->push_back(*picture);
        }
    }
    static void TearDownTestSuite()
    {
        delete pictures;
        pictures = nullptr;
    }

    void SetUp() override { ASSERT_EQ(pictures->size(), std::size_t{FramePictureCount}); }

    static const Picture &frame(int frameIndex) { return (*pictures)[frameIndex]; }

    template<typename Visit>
    static void forEachPixel(const Picture &picture, Visit visit)
    {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                visit(x, y, picture.at(x, y));
    }

    static double backgroundShare(const Picture &picture)
    {
        long background = 0;
        forEachPixel(picture, [&](int, int, Rgb pixel) { background += isBackground(pixel); });
        return static_cast<double>(background) / (picture.width * picture.height);
    }

    // Pixels where some channel moved by more than colour noise.
    static long changedPixels(const Picture &from, const Picture &to)
    {
        long changed = 0;
        forEachPixel(from, [&](int x, int y, Rgb before) {
            const Rgb after = to.at(x, y);
            changed += std::max({std::abs(before.red - after.red), std::abs(before.green - after.green),
                                 std::abs(before.blue - after.blue)})
                > 48;
        });
        return changed;
    }

    // Position along the cylinder axis, growing toward the exhaust end
    // (up and to the right; picture rows grow downward).
    static double alongAxis(int x, int y)
    {
        const double rise = AxisRiseDegrees * std::numbers::pi / 180.0;
        return x * std::cos(rise) - y * std::sin(rise);
    }

    // How wide the pixels of a colour class that lie no further along the
    // axis than `reach` are across it: the most of them in any band one
    // pixel wide across the axis, which stray pixels of the class at other
    // parts' edges hardly move.
    static long widthAcrossAxis(const Picture &picture, const ColourClass &colourClass, double reach)
    {
        std::map<long, long> bands;
        forEachPixel(picture, [&](int x, int y, Rgb pixel) {
            if (colourClass(pixel) && alongAxis(x, y) <= reach)
                ++bands[std::lround(std::floor(alongAxis(x, y)))];
        });
        long widest = 0;
        for (const auto &[band, pixels] : bands)
            widest = std::max(widest, pixels);
        return widest;
    }

    // The exhaust end of the bridge and the intake end of the end disc: the
    // outermost points of the two piston assemblies, never hidden by
    // anything else.
    static double bridgeOuterEnd(const Picture &picture)
    {
        double outermost = -1e9;
        forEachPixel(picture, [&](int x, int y, Rgb pixel) {
            if (isBridgeGreen(pixel))
                outermost = std::max(outermost, alongAxis(x, y));
        });
        return outermost;
    }
    static double endDiscOuterFace(const Picture &picture)
    {
        double outermost = 1e9;
        forEachPixel(picture, [&](int x, int y, Rgb pixel) {
            if (isOrange(pixel))
                outermost = std::min(outermost, alongAxis(x, y));
        });
        return outermost;
    }

    static Point centroid(const Picture &picture, const ColourClass &colourClass)
    {
        Point sum;
        long count = 0;
        forEachPixel(picture, [&](int x, int y, Rgb pixel) {
            if (!colourClass(pixel))
                return;
            sum.x += x;
            sum.y += y;
            ++count;
        });
        return count == 0 ? Point{} : Point{sum.x / count, sum.y / count};
    }

    // Shared pixels over covered pixels of one colour class in two pictures.
    static double overlap(const Picture &first, const Picture &second, const ColourClass &colourClass)
    {
        long both = 0;
        long either = 0;
        forEachPixel(first, [&](int x, int y, Rgb pixel) {
            const bool inFirst = colourClass(pixel);
            const bool inSecond = colourClass(second.at(x, y));
            both += inFirst && inSecond;
            either += inFirst || inSecond;
        });
        return either == 0 ? 0.0 : static_cast<double>(both) / either;
    }

    static std::vector<Picture> *pictures;
};

std::vector<Picture> *FramePictures::pictures = nullptr;

TEST_F(FramePictures, AreEighteenDifferent1000By600Pictures)
{
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        EXPECT_EQ(frame(frameIndex).width, FramePictureWidth) << "frame " << frameIndex;
        EXPECT_EQ(frame(frameIndex).height, FramePictureHeight) << "frame " << frameIndex;
    }
    const long clearlyDifferent = FramePictureWidth * FramePictureHeight / 100;
    for (int first = 0; first < FramePictureCount; ++first)
        for (int second = first + 1; second < FramePictureCount; ++second)
            EXPECT_GT(changedPixels(frame(first), frame(second)), clearlyDifferent)
                << "frames " << first << " and " << second;
}

TEST_F(FramePictures, LoopStepsFromLastFrameToFirstLikeAnyOtherStep)
{
    std::array<long, FramePictureCount> stepChange{};
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex)
        stepChange[frameIndex] = changedPixels(frame(frameIndex), frame(nextFrame(frameIndex)));

    const long seam = stepChange[FramePictureCount - 1];
    const auto [smallest, largest] = std::minmax_element(stepChange.begin(), stepChange.end() - 1);
    EXPECT_GE(seam, *smallest) << "the last frame repeats the first";
    EXPECT_LE(seam, *largest) << "the loop jumps from the last frame to the first";
    // 17 -> 0 mirrors 0 -> 1 about outer dead centre.
    EXPECT_NEAR(static_cast<double>(seam), static_cast<double>(stepChange[0]), 0.2 * stepChange[0]);
}

TEST_F(FramePictures, WhiteFillsSixtyToSeventyPercentOfEveryPicture)
{
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        const double share = backgroundShare(frame(frameIndex));
        EXPECT_GE(share, 0.60) << "frame " << frameIndex;
        EXPECT_LE(share, 0.70) << "frame " << frameIndex;
    }
}

TEST_F(FramePictures, MechanismStaysInsideEveryPictureAndFillsItAtOuterDeadCentre)
{
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        const Picture &picture = frame(frameIndex);
        int left = picture.width, right = -1, top = picture.height, bottom = -1;
        forEachPixel(picture, [&](int x, int y, Rgb pixel) {
            if (isBackground(pixel))
                return;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        });
        SCOPED_TRACE("frame " + std::to_string(frameIndex));
        EXPECT_GT(left, 0);
        EXPECT_GT(top, 0);
        EXPECT_LT(right, picture.width - 1);
        EXPECT_LT(bottom, picture.height - 1);
        if (frameIndex == 0) {
            constexpr int Reach = 13;
            EXPECT_LE(left, Reach);
            EXPECT_LE(top, Reach);
            EXPECT_GE(right, picture.width - 1 - Reach);
            EXPECT_GE(bottom, picture.height - 1 - Reach);
        }
    }
}

TEST_F(FramePictures, ExhaustAssemblyTravelsTwiceAsFarAsIntakeAlongTheRisingAxis)
{
    constexpr int OuterDeadCentre = 0;
    constexpr int InnerDeadCentre = 9;
    const double exhaustTravel = bridgeOuterEnd(frame(OuterDeadCentre)) - bridgeOuterEnd(frame(InnerDeadCentre));
    const double intakeTravel = endDiscOuterFace(frame(InnerDeadCentre)) - endDiscOuterFace(frame(OuterDeadCentre));

    EXPECT_NEAR(exhaustTravel, 190.0, 15.0);
    EXPECT_NEAR(exhaustTravel / intakeTravel, 2.0, 0.1);

    // The bridge moves along the axis: down and to the left, about 24 degrees
    // below the horizontal, on its way in.
    const Point out = centroid(frame(OuterDeadCentre), isBridgeGreen);
    const Point in = centroid(frame(InnerDeadCentre), isBridgeGreen);
    const double descentDegrees = std::atan2(in.y - out.y, out.x - in.x) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(descentDegrees, AxisRiseDegrees, 3.0);
}

TEST_F(FramePictures, PistonsMoveAsCrankDrivenSlidersWithDeadCentresAtFramesZeroAndNine)
{
    std::array<double, FramePictureCount + 1> separation{};
    for (int frameIndex = 0; frameIndex <= FramePictureCount; ++frameIndex) {
        const Picture &picture = frame(frameIndex % FramePictureCount);
        separation[frameIndex] = bridgeOuterEnd(picture) - endDiscOuterFace(picture);
    }
    for (int frameIndex = 0; frameIndex < 9; ++frameIndex)
        EXPECT_LT(separation[frameIndex + 1], separation[frameIndex]) << "closing at frame " << frameIndex;
    for (int frameIndex = 9; frameIndex < FramePictureCount; ++frameIndex)
        EXPECT_GT(separation[frameIndex + 1], separation[frameIndex]) << "opening at frame " << frameIndex;

    // A crank moves its slider least next to the dead centres and most near
    // mid-stroke.
    const double leavingOuterDeadCentre = separation[0] - separation[1];
    const double midStroke = separation[4] - separation[5];
    const double reachingInnerDeadCentre = separation[8] - separation[9];
    EXPECT_GT(midStroke, 3 * leavingOuterDeadCentre);
    EXPECT_GT(midStroke, 3 * reachingInnerDeadCentre);
}

TEST_F(FramePictures, FramesMirroredAboutDeadCentreShowThePistonsInTheSamePlaces)
{
    for (int frameIndex = 1; frameIndex <= 8; ++frameIndex) {
        const Picture &closing = frame(frameIndex);
        const Picture &opening = frame(FramePictureCount - frameIndex);
        SCOPED_TRACE("frames " + std::to_string(frameIndex) + " and " + std::to_string(FramePictureCount - frameIndex));
        EXPECT_GE(overlap(closing, opening, isBridgeGreen), 0.97);
        EXPECT_GE(overlap(closing, opening, isPistonCyan), 0.97);
        EXPECT_NEAR(endDiscOuterFace(closing), endDiscOuterFace(opening), 1.0);
        EXPECT_GT(changedPixels(closing, opening), 0) << "the cranks stand mirrored, not the same";
    }
}

// The disc at the intake end is a piston-like disc wider than the liner.
// Its width is taken over the first pixels along the axis from its outer
// face, short of the yoke behind it.
TEST_F(FramePictures, EndDiscIsWiderThanTheLiner)
{
    constexpr double DiscDepthPixels = 40;
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        const Picture &picture = frame(frameIndex);
        const long disc = widthAcrossAxis(picture, isOrange, endDiscOuterFace(picture) + DiscDepthPixels);
        const long liner = widthAcrossAxis(picture, isLinerCopper, 1e9);
        EXPECT_GT(disc, liner) << "frame " << frameIndex;
    }
}

// The rings that mark the liner's ends read as the bright yellow they are,
// not as a darker olive: most of their pixels are within a tenth of it.
TEST_F(FramePictures, EndRingsReadBrightYellow)
{
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        long yellow = 0;
        long bright = 0;
        forEachPixel(frame(frameIndex), [&](int, int, Rgb pixel) {
            if (!isEndRingYellow(pixel))
                return;
            ++yellow;
            bright += pixel.red >= 219 && pixel.green >= 230;
        });
        ASSERT_GT(yellow, 0) << "frame " << frameIndex;
        EXPECT_GE(bright, 0.75 * yellow) << "frame " << frameIndex << ": " << bright << " of " << yellow;
    }
}

// The crankshafts' centre of grey circles the crank axes with the
// counterweights.  In picture coordinates (rows downward) a path run
// counterclockwise on the screen encloses a negative signed area.
TEST_F(FramePictures, CranksTurnCounterclockwiseAsTheIndexRises)
{
    std::vector<Point> path;
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex)
        path.push_back(centroid(frame(frameIndex), isCrankGrey));
    double signedArea = 0;
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        const Point &here = path[frameIndex];
        const Point &next = path[nextFrame(frameIndex)];
        signedArea += (here.x * next.y - next.x * here.y) / 2;
    }
    EXPECT_LT(signedArea, -50.0);
}

} // namespace
} // namespace frames
