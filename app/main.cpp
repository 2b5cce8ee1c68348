#include "engine_form.h"
#include "frame_pictures.h"
#include "process_environment.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char *argv[])
{
    FramePictureDecoding pictures; // on the other cores while Qt starts
    prepareProcessEnvironment();
    QApplication app(argc, argv);
    try {
        EngineForm window(pictures.result());
        window.show();
        return app.exec();
    } catch (const std::exception &error) {
        // One line and a failure status, never an abort: the animation never runs with a frame
        // that could not be decoded.
        std::fprintf(stderr, "quenlix: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
