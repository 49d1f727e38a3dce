// bench_link: times READ exchanges of the device link against the simulated
// regulator paced at 57600 baud, and compares them with the time the bytes
// need on the wire.
//
//   bench_link [--count N] [--baud B] [--check] [--trace] [--no-realtime]
//
// Wire-bound time: every byte that crossed the line in both directions
// (command, "\n", "\r", their echoes and the reply), 10 bits a byte. The
// protocol waits for each echo, so nothing overlaps. The simulator answers
// without processing delay. CPU share: the process's CPU time (link and
// simulator thread) over the wall time of the run. --check exits with 1 when
// the ratio is above 1.3 or the CPU share above 20 %. The trace and the pass
// counter are discarded unless --trace is given. The simulator's serving
// thread runs at real-time priority where allowed (as a regulator answers
// whatever the host does); --no-realtime keeps it a normal thread.

#include "bench_quiet.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"
#include "SerialInterface.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <streambuf>

#include <time.h>

namespace {

using bench::NullBuffer;
using bench::quiet_handler;

double wall_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpu_s()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    int count = 50;
    int baud = 57600;
    bool check = false;
    bool trace = false;
    bool realtime = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--count") && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--baud") && i + 1 < argc) {
            baud = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--trace")) {
            trace = true;
        } else if (!std::strcmp(argv[i], "--no-realtime")) {
            realtime = false;
        } else {
            std::fprintf(stderr, "usage: bench_link [--count N] [--baud B] [--check] [--trace] [--no-realtime]\n");
            return 2;
        }
    }
    if (count < 1 || baud < 1) {
        std::fprintf(stderr, "bench_link: count and baud must be positive\n");
        return 2;
    }

    QCoreApplication app(argc, argv);
    if (!trace)
        qInstallMessageHandler(quiet_handler);

    RegulatorSimulator sim;
    sim.set_realtime(realtime);
    if (!sim.start()) {
        std::fprintf(stderr, "bench_link: cannot start the simulator\n");
        return 1;
    }
    sim.set_processing_delay_ms(0);
    sim.set_line_pacing(baud);

    NullBuffer null_buffer;
    std::streambuf *stdout_buffer = trace ? nullptr : std::cout.rdbuf(&null_buffer);

    SerialInterface link;
    const QStringList names = link.m_commands.all();
    double wall = 0, cpu = 0;
    qint64 wire_bytes = 0, sim_span_ns = 0;
    try {
        link.open_port_ex(sim.slave_path());
        for (int i = 0; i < 3; ++i)  // warm up
            link.get_command_ex(names.at(i));
        sim.clear_log();

        const double wall0 = wall_s();
        const double cpu0 = cpu_s();
        for (int i = 0; i < count; ++i) {
            const QString &name = names.at(i % names.size());
            const QString value = link.get_command_ex(name);
            if (value != sim.value(name))
                throw std::runtime_error("wrong value for " + name.toStdString());
        }
        wall = wall_s() - wall0;
        cpu = cpu_s() - cpu0;
        wire_bytes = sim.bytes_rx() + sim.bytes_tx();
        sim_span_ns = sim.last_tx_ns() - sim.first_rx_ns();
        link.close_port();
    } catch (const std::exception &error) {
        if (stdout_buffer)
            std::cout.rdbuf(stdout_buffer);
        std::fprintf(stderr, "bench_link: %s\n", error.what());
        return 1;
    }
    if (stdout_buffer)
        std::cout.rdbuf(stdout_buffer);

    const double per_exchange_ms = wall * 1000 / count;
    const double wire_ms = double(wire_bytes) * 10.0 / baud * 1000 / count;
    const double ratio = per_exchange_ms / wire_ms;
    const double cpu_share = cpu / wall * 100;
    std::printf("bench_link: %d READ exchanges at %d baud (10 bits a byte)\n", count, baud);
    std::printf("  time per exchange        %8.3f ms\n", per_exchange_ms);
    std::printf("  wire-bound per exchange  %8.3f ms  (%.1f bytes both directions)\n", wire_ms,
                double(wire_bytes) / count);
    std::printf("  simulator's line span    %8.3f ms per exchange\n", sim_span_ns / 1e6 / count);
    std::printf("  ratio                    %8.3f   (target <= 1.3)\n", ratio);
    std::printf("  CPU share of wall time   %8.1f %% (target <= 20 %%)\n", cpu_share);

    if (check && (ratio > 1.3 || cpu_share > 20)) {
        std::printf("bench_link: target missed\n");
        return 1;
    }
    return 0;
}
