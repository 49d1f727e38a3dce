// VQxKConfigurator-demo: the configuration tool against a simulated
// regulator, for trying it out without hardware. The port list holds only
// the simulator's port (a computer port without a regulator would cost the
// probe 40 s). With --port PATH the list holds that device instead and no
// simulator starts. Like the real program it reads its data files from the
// working directory.

#include "MW_Morlant.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QString port;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--port") && i + 1 < args.size()) {
            port = args.at(++i);
        } else if (args.at(i) == QLatin1String("--help") || args.at(i) == QLatin1String("-h")) {
            std::printf("usage: %s [--port PATH]\n"
                        "Without --port a simulated regulator is started and is the only port.\n",
                        qPrintable(args.at(0)));
            return 0;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", qPrintable(args.at(i)));
            return 2;
        }
    }

    std::unique_ptr<RegulatorSimulator> simulator;
    if (port.isEmpty()) {
        simulator = std::make_unique<RegulatorSimulator>();
        if (!simulator->start()) {
            std::fprintf(stderr, "The simulated regulator could not be started.\n");
            return 1;
        }
        port = simulator->slave_path();
        std::printf("Simulated regulator on %s\n", qPrintable(port));
        std::fflush(stdout);
    }
    PortListHook::set_system_ports({port});

    int result = 0;
    {
        MW_Morlant window;
        window.show();
        result = app.exec();
    }
    return result;
}
