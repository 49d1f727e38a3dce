// vqxk-regulator-sim: a simulated VQxK regulator on a pseudo-terminal.
// Prints the port path (the slave side of the pty) on standard output and
// serves until it gets SIGINT or SIGTERM.
//
//   vqxk-regulator-sim [--firmware NUMBER] [--delay-ms MS] [--pace BAUD]

#include "RegulatorSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <signal.h>

namespace {
void usage()
{
    std::fprintf(stderr,
                 "usage: vqxk-regulator-sim [--firmware NUMBER] [--delay-ms MS] [--pace BAUD]\n"
                 "  --firmware NUMBER  firmware number answered to REV FIRMWARE (default 20160411)\n"
                 "  --delay-ms MS      processing time before each reply (default 2)\n"
                 "  --pace BAUD        pace the line at BAUD, 10 bits a byte (default off)\n");
}
}  // namespace

int main(int argc, char **argv)
{
    RegulatorSimulator sim;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--firmware") && has_value) {
            sim.set_firmware(QString::fromLocal8Bit(argv[++i]));
        } else if (!std::strcmp(argv[i], "--delay-ms") && has_value) {
            sim.set_processing_delay_ms(std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--pace") && has_value) {
            sim.set_line_pacing(std::atoi(argv[++i]));
        } else {
            usage();
            return 2;
        }
    }

    // Block the stop signals in every thread, then wait for one here.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    if (!sim.start()) {
        std::fprintf(stderr, "vqxk-regulator-sim: cannot open a pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", sim.slave_path().toLocal8Bit().constData());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stop_signals, &received);
    sim.stop();
    return 0;
}
