#include "engine_form.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    FramePictureDecoding pictures;
    preferX11WhereAvailable();
    skipSessionBusLaunchWithoutOne();
    QApplication app(argc, argv);
    EngineForm window(pictures.result());
    window.show();
    return app.exec();
}
