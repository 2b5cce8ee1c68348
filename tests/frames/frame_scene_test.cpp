// What the scene of the pictures makes of the engine, found by rendering the
// check scenes of this directory with POV-Ray from the same parts: no two
// parts that are not joined share any space in any frame, and through the
// port slots the committed pictures show the piston while the rings are
// covered and the bore or the background while they are open.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame_files.h"

namespace frames {
namespace {

namespace fs = std::filesystem;

// A check scene rendered for every frame of the pictures' animation settings
// (engine.ini), in a scratch directory that lives as long as the render.
class CheckSceneRender
{
public:
    CheckSceneRender(const std::string &scene, const std::string &options)
    {
        std::string pattern = (fs::temp_directory_path() / "frame-check-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch directory");
        directory = pattern;
        // POV-Ray reads files only below the directory it runs in.
        for (const fs::directory_entry &entry : fs::directory_iterator(FRAME_SCENE_DIR))
            if (entry.path().extension() == ".inc" || entry.path().filename() == "engine.ini")
                fs::copy_file(entry.path(), directory / entry.path().filename());
        fs::copy_file(fs::path(FRAME_CHECK_SCENE_DIR) / scene, directory / scene);

        const std::string command = "cd '" + directory.string() + "' && povray engine.ini +I" + scene
            + " +Ocheck.ppm -A File_Gamma=1.0 Work_Threads=4 " + options + " >povray.log 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::ifstream log(directory / "povray.log");
            std::ostringstream text;
            text << log.rdbuf();
            throw std::runtime_error("povray failed on " + scene + ":\n" + text.str());
        }
        std::vector<fs::path> renders;
        for (const fs::directory_entry &entry : fs::directory_iterator(directory))
            if (entry.path().extension() == ".ppm")
                renders.push_back(entry.path());
        std::sort(renders.begin(), renders.end());
        for (const fs::path &render : renders)
            frames.push_back(readRenderedPicture(render));
    }
    ~CheckSceneRender() { fs::remove_all(directory); }
    CheckSceneRender(const CheckSceneRender &) = delete;
    CheckSceneRender &operator=(const CheckSceneRender &) = delete;

    fs::path directory;
    std::vector<Picture> frames;
};

std::vector<std::string> lines(const fs::path &path)
{
    std::ifstream in(path);
    std::vector<std::string> read;
    for (std::string line; std::getline(in, line);)
        read.push_back(line);
    return read;
}

// The overlap scene draws the intersection of parts i and j (counted from
// 0, in the order of part_names.txt) in red i + 1 and green j + 1.
TEST(SceneParts, NoTwoPartsThatAreNotJoinedShareAnySpaceInAnyFrame)
{
    // Some 0.3 model units a pixel: a pin that reaches a unit into a wall
    // shows as a few pixels.
    const CheckSceneRender render("part_overlaps.pov", "+W2400 +H1000");
    const std::vector<std::string> names = lines(render.directory / "part_names.txt");
    ASSERT_EQ(render.frames.size(), std::size_t{FramePictureCount});
    ASSERT_GT(names.size(), std::size_t{1});

    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        const Picture &picture = render.frames[frameIndex];
        std::map<std::pair<int, int>, long> overlapPixels;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Rgb pixel = picture.at(x, y);
                if (pixel.red != 255 || pixel.green != 255 || pixel.blue != 255)
                    ++overlapPixels[{pixel.red - 1, pixel.green - 1}];
            }
        for (const auto &[parts, pixels] : overlapPixels) {
            const auto name = [&](int part) {
                return part >= 0 && part < static_cast<int>(names.size()) ? names[part] : "an unknown part";
            };
            ADD_FAILURE() << "frame " << frameIndex << ": " << name(parts.first) << " and " << name(parts.second)
                          << " overlap on " << pixels << " pixels";
        }
    }
}

enum class PortRing { Intake, Exhaust };
constexpr std::array<PortRing, 2> PortRings = {PortRing::Intake, PortRing::Exhaust};

const char *ringName(PortRing ring)
{
    return ring == PortRing::Intake ? "intake" : "exhaust";
}

// What a line of sight that enters a slot ends on, as the sight-line scene
// paints it.
enum class Sightline { SlotWall, Bore, PistonSide, PistonCrown, Background, OtherPart };

Sightline sightline(Rgb pixel)
{
    const auto is = [&](int red, int green, int blue) {
        return pixel.red == red && pixel.green == green && pixel.blue == blue;
    };
    if (is(255, 0, 255))
        return Sightline::SlotWall;
    if (is(255, 0, 0))
        return Sightline::Bore;
    if (is(0, 255, 0))
        return Sightline::PistonSide;
    if (is(0, 0, 255))
        return Sightline::PistonCrown;
    if (is(255, 255, 255))
        return Sightline::Background;
    return Sightline::OtherPart;
}

// Lines of sight through the slots of one ring in one frame, counted by what
// they end on once past the liner's wall; and where the picture's pixel is
// clear of edges, whether the picture shows it cyan.
struct RingView
{
    long pastWall = 0;
    long pistonSide = 0;
    long pistonCrown = 0;
    long boreOrBackground = 0;
    long clearOnPiston = 0;
    long cyanOnPiston = 0;
    long clearOnBoreOrBackground = 0;
    long cyanOnBoreOrBackground = 0;

    // The share of the slots that a piston covers.
    double covered() const { return share(pistonSide); }
    // The share through which the bore or the background shows.
    double open() const { return share(boreOrBackground); }
    double share(long lines) const { return pastWall == 0 ? 0.0 : static_cast<double>(lines) / pastWall; }
};

using FrameView = std::array<RingView, PortRings.size()>;

// The opening scene paints the opening of intake slot s in red (s + 1) * 10
// and of exhaust slot s in blue (s + 1) * 10.  A pixel is clear when every
// pixel within Margin shows the same slot and the same end of the line of
// sight: the pictures are antialiased and their colour planes have half the
// resolution, so only there does the picture show one surface's colour.
FrameView lookThroughSlots(const Picture &openings, const Picture &sightlines, const Picture &picture)
{
    constexpr int Margin = 2;
    FrameView view;
    for (int y = Margin; y < openings.height - Margin; ++y)
        for (int x = Margin; x < openings.width - Margin; ++x) {
            const Rgb opening = openings.at(x, y);
            const bool intake = opening.red > 0 && opening.red < 255 && opening.green == 0 && opening.blue == 0;
            const bool exhaust = opening.blue > 0 && opening.blue < 255 && opening.red == 0 && opening.green == 0;
            const Sightline end = sightline(sightlines.at(x, y));
            if ((!intake && !exhaust) || end == Sightline::SlotWall)
                continue;
            RingView &ring = view[static_cast<int>(intake ? PortRing::Intake : PortRing::Exhaust)];
            ++ring.pastWall;
            ring.pistonSide += end == Sightline::PistonSide;
            ring.pistonCrown += end == Sightline::PistonCrown;
            ring.boreOrBackground += end == Sightline::Bore || end == Sightline::Background;

            bool clear = true;
            for (int dy = -Margin; dy <= Margin && clear; ++dy)
                for (int dx = -Margin; dx <= Margin && clear; ++dx) {
                    const Rgb near = openings.at(x + dx, y + dy);
                    clear = near.red == opening.red && near.green == opening.green && near.blue == opening.blue
                        && sightline(sightlines.at(x + dx, y + dy)) == end;
                }
            if (!clear)
                continue;
            const bool cyan = isPistonCyan(picture.at(x, y));
            if (end == Sightline::PistonSide || end == Sightline::PistonCrown) {
                ++ring.clearOnPiston;
                ring.cyanOnPiston += cyan;
            } else if (end == Sightline::Bore || end == Sightline::Background) {
                ++ring.clearOnBoreOrBackground;
                ring.cyanOnBoreOrBackground += cyan;
            }
        }
    return view;
}

// What shows through the slots of both rings in every frame.
std::vector<FrameView> lookThroughSlotsOfEveryFrame()
{
    const CheckSceneRender openings("slot_openings.pov", "");
    const CheckSceneRender sightlines("slot_sightlines.pov", "");
    if (openings.frames.size() != FramePictureCount || sightlines.frames.size() != FramePictureCount)
        throw std::runtime_error("the slot scenes render another number of frames than there are pictures");
    std::vector<FrameView> views;
    for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
        const auto picture = decodeJpeg(readBytes(framePath(frameIndex)));
        if (!picture)
            throw std::runtime_error("cannot decode " + framePath(frameIndex).string());
        views.push_back(lookThroughSlots(openings.frames[frameIndex], sightlines.frames[frameIndex], *picture));
    }
    return views;
}

int percent(double share)
{
    return static_cast<int>(std::lround(100 * share));
}

// Where the crowns stand against the slots, by frame: apart around outer
// dead centre, crossing the slots on the way in and out, and covering them
// from frame 4 through 14.  In frames 3 and 15 the crowns reach the slots'
// inner edges; what shows there is left to the frames on either side.
enum class PortPhase { Open, PartWay, Reaching, Covered };

PortPhase portPhase(int frameIndex)
{
    switch (std::min(frameIndex, FramePictureCount - frameIndex)) {
    case 0:
    case 1:
        return PortPhase::Open;
    case 2:
        return PortPhase::PartWay;
    case 3:
        return PortPhase::Reaching;
    default:
        return PortPhase::Covered;
    }
}

TEST(PortSlots, AreCoveredFromFrameFourThroughFourteenAndOpenToTheBoreWidestAtOuterDeadCentre)
{
    const std::vector<FrameView> views = lookThroughSlotsOfEveryFrame();
    for (const PortRing ring : PortRings) {
        const auto view = [&](int frameIndex) -> const RingView & { return views[frameIndex][static_cast<int>(ring)]; };
        std::ostringstream figures;
        figures << ringName(ring) << " ring, per frame the percentage of the slots that a piston covers / through "
                << "which the bore or the background shows:";
        for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex)
            figures << ' ' << frameIndex << ": " << percent(view(frameIndex).covered()) << '/'
                    << percent(view(frameIndex).open());
        SCOPED_TRACE(figures.str());

        for (int frameIndex = 0; frameIndex < FramePictureCount; ++frameIndex) {
            SCOPED_TRACE("frame " + std::to_string(frameIndex));
            const RingView &seen = view(frameIndex);
            ASSERT_GT(seen.pastWall, 0) << "no slot of the ring shows";
            switch (portPhase(frameIndex)) {
            case PortPhase::Open:
                EXPECT_LE(seen.covered(), 0.01);
                EXPECT_GT(seen.open(), 0.0);
                break;
            case PortPhase::PartWay:
                EXPECT_GT(seen.covered(), 0.05);
                EXPECT_LT(seen.covered(), 0.95);
                break;
            case PortPhase::Reaching:
                break;
            case PortPhase::Covered:
                EXPECT_GE(seen.covered(), 0.99);
                break;
            }
            // What the pictures show is what the lines of sight end on.
            EXPECT_GE(seen.cyanOnPiston, 0.97 * seen.clearOnPiston);
            EXPECT_LE(seen.cyanOnBoreOrBackground, 0.03 * seen.clearOnBoreOrBackground);
        }

        // Widest at outer dead centre, where a good part of what shows
        // through the slots is the inside of the liner or what lies behind it.
        EXPECT_GE(view(0).open(), view(1).open());
        EXPECT_GE(view(0).open(), view(FramePictureCount - 1).open());
        EXPECT_GE(view(0).open(), 0.25);
    }
}

} // namespace
} // namespace frames
