#pragma once

// The frame pictures' number and size, for the program and for the tests of the pictures, which
// do without Qt.
inline constexpr int FramePictureCount = 18;
inline constexpr int FramePictureWidth = 1000;
inline constexpr int FramePictureHeight = 600;
