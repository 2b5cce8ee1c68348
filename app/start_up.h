#pragma once

#include <QString>

// However the start fails, the program ends the same way: one line on standard error, the
// program's name and the cause ("quenlix: cannot open display ':987'"), and exit status 1. Left to
// itself, Qt reports a display or platform that it cannot use in several lines and then aborts,
// offers no screen to place the window on, paints nothing on a display whose pixels it cannot
// make, and waits for ever for a thread that it could not start.

// First thing in main. Qt's messages are held back from here until the start is over: a start
// that fails names its cause in one line instead, one that succeeds passes them on. An error that
// nothing handles, then or later, ends the program the same way, as does a thread that Qt cannot
// start, or any fatal message of Qt's.
void watchStartUp();

// Before anything else: the limit on the address space (ulimit -v), if any, must leave room for
// the program. Where the libraries beneath it run out of address space during the start, they
// abort, paint nothing or wait for ever; the program refuses to start there instead.
void requireAddressSpace();

// Once the application object exists: there must be a screen, and one that the pictures can be
// drawn on.
void requireDrawableScreen();

// Once the window is shown: the start is over, and the messages held back are passed on.
void startUpDone();
