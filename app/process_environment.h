#pragma once

// Settles, before the application object exists, what Qt reads from the environment at start.
//
// Qt cannot place windows on a Wayland desktop; where X11 is available too, it is used, so the
// window opens centred with its own title bar. Where no D-Bus session bus runs (a bare X server),
// Qt's accessibility and input-method support would spend start-up time trying to launch one:
// Qt is told there is none.
//
// Every thread that allocates would get a memory arena of its own, each reserving 64 MiB of
// address space: with the decoding threads, over 500 MiB reserved for a few kilobytes used, which
// under a limit on the address space (ulimit -v) left Qt no room to start. All threads share one.
// Called before any thread starts.
void prepareProcessEnvironment();
