/*
 * Describes the window as data that EngineForm's constructor walks: its name, caption, fixed
 * client size and starting timer interval, then a table of controls, each with a kind, number,
 * parent and geometry. The form creates the controls in table order, and a holder's number also
 * picks its decoded picture and its slot, number minus one.
 */
#pragma once

#include <QRect>
#include <QSize>

#include <array>

// How the window is built: its settings and its twenty controls, in the order they are created.

inline constexpr char WindowName[] = "Quenlix";
inline constexpr char WindowCaption[] =
    "        Quenlix Vesk     Bore:80   Stroke:64(intake)+128(exhaust)=192   Engine Height:640"
    "   Height to Stroke Ratio:3.33   Vibration Free           Use: mouse , . /        ESC to Quit";
// At 15 twips a pixel, 15060 / 15 = 1004 and 9045 / 15 = 603.
inline constexpr QSize ClientSize(1004, 603); // 15060 x 9045 twips at 96 dots per inch
// Milliseconds between ticks until a mouse move in pace mode sets another.
inline constexpr int StartInterval = 50;

enum class ControlKind { DrawingArea, Timer, PictureHolder };
enum class ControlParent { Window, Picture1 };

struct ControlDescription
{
    ControlKind kind;
    int number; // Picture1, Timer1, Image1 ... Image18
    ControlParent parent;
    QRect geometry; // in pixels at 96 dots per inch; none for the timer
};

inline constexpr QRect DrawingAreaGeometry(0, 0, 1004, 700); // 97 rows reach below the client area
// The frame pictures' own size, 1000 x 600.
inline constexpr QRect HolderGeometry(0, 0, 1000, 600);

// The drawing area must come first: the form takes Picture1 as the parent of the controls after
// it, and Picture1 is set only when the drawing area is made. Each holder number 1 to 18 appears
// once, filling its own slot.
inline constexpr std::array<ControlDescription, 20> WindowControls{{
    {ControlKind::DrawingArea, 1, ControlParent::Window, DrawingAreaGeometry},
    {ControlKind::Timer, 1, ControlParent::Picture1, {}},
    {ControlKind::PictureHolder, 5, ControlParent::Picture1, HolderGeometry},
    {ControlKind::PictureHolder, 4, ControlParent::Picture1, HolderGeometry},
    {ControlKind::PictureHolder, 3, ControlParent::Picture1, HolderGeometry},
    {ControlKind::PictureHolder, 2, ControlParent::Picture1, HolderGeometry},
    {ControlKind::PictureHolder, 1, ControlParent::Picture1, HolderGeometry},
    {ControlKind::PictureHolder, 18, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 17, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 16, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 15, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 14, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 13, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 12, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 11, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 10, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 9, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 8, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 7, ControlParent::Window, HolderGeometry},
    {ControlKind::PictureHolder, 6, ControlParent::Window, HolderGeometry},
}};
