#include "engine_form.h"
#include "frame_pictures.h"
#include "process_environment.h"
#include "start_up.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // From here on, however the start fails, and whatever error nothing handles, the program ends
    // with one line saying why and exit status 1.
    watchStartUp();
    requireAddressSpace();
    prepareProcessEnvironment();
    FramePictureDecoding pictures; // on the other cores while Qt starts
    QApplication app(argc, argv);
    requireDrawableScreen();
    EngineForm window(pictures.result());
    window.show();
    startUpDone();
    return app.exec();
}
