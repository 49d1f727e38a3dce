// VQxKConfigurator: the configuration tool for a VQxK regulator on one of
// the computer's serial ports. Its data files are read from the working
// directory.

#include "MW_Morlant.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MW_Morlant window;
    window.show();
    return app.exec();
}
