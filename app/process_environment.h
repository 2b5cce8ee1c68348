#pragma once

// Settles, before the application object exists, what Qt reads from the environment at start.
//
// Qt cannot place windows on a Wayland desktop; where X11 is available too, it is used, so the
// window opens centred with its own title bar. Where no D-Bus session bus runs (a bare X server),
// Qt's accessibility and input-method support would spend start-up time trying to launch one:
// Qt is told there is none.
void prepareProcessEnvironment();
