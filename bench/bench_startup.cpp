// bench_startup: the main window's start-up against the simulated regulator
// paced at 57600 baud, a "Read All" of the parameters page, the peak memory
// of the process, and the time until the first window shows.
//
//   bench_startup [--runs N] [--check] [--trace]
//
// Reads: from the first byte the regulator receives to the last byte it
// sends, by the simulator's own clock, against the wire-bound time: every
// byte of both directions at 10 bits a byte (the protocol waits for each
// echo, so nothing overlaps), plus the pauses the link prescribes inside
// that span. The 100 ms pause after opening the port comes before the first
// byte and so lies outside the span; it is reported, not added. The
// simulator answers without processing delay.
//
// First window: a child process (this program with --first-window) builds
// the window like the program does, with the port list emptied, so the
// first window shown is the "No COM Found." box raised inside the
// constructor. The child prints the steady-clock time of the first Show
// event of a top-level widget; the parent counts from just before it
// starts the child. Median and worst of N runs.
//
// Peak memory: ru_maxrss of this process after the reads.
//
// --check exits with 1 when a target is missed: reads within 1.3 x bound,
// first window under 400 ms, peak memory under 80 MB. The trace and the
// pass counter are discarded unless --trace is given.

#include "bench_quiet.h"
#include "MW_Morlant.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#ifndef VQXK_DATA_DIR
#error "VQXK_DATA_DIR must name the project's data directory"
#endif

namespace {

const int baud = 57600;
const double read_target = 1.3;
const double first_window_target_ms = 400;
const double memory_target_mb = 80;

using bench::NullBuffer;
using bench::quiet_handler;

qint64 steady_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool copy_data_files(const QString &to)
{
    const QDir data(QStringLiteral(VQXK_DATA_DIR));
    const QStringList files = data.entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &name : files) {
        if (!QFile::copy(data.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return !files.isEmpty();
}

// Closes any message box the window raises, so a failing read cannot hang
// the benchmark; the boxes are reported.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    int boxes() const { return m_boxes; }

private:
    void poll()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || box->property("bench_closing").toBool())
                continue;
            box->setProperty("bench_closing", true);
            ++m_boxes;
            std::fprintf(stderr, "box: %s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            box->done(QMessageBox::Ok);
        }
    }

    QTimer m_timer;
    int m_boxes = 0;
};

struct Read_figures
{
    double span_ms = 0;
    double bound_ms = 0;
    qint64 bytes = 0;
    int commands = 0;
};

Read_figures figures_of(const RegulatorSimulator &sim, double pauses_ms)
{
    Read_figures f;
    f.span_ms = (sim.last_tx_ns() - sim.first_rx_ns()) / 1e6;
    f.bytes = sim.bytes_rx() + sim.bytes_tx();
    f.bound_ms = f.bytes * 10.0 * 1000.0 / baud + pauses_ms;
    f.commands = sim.command_log().size();
    return f;
}

bool report_read(const char *name, const Read_figures &f)
{
    const double ratio = f.bound_ms > 0 ? f.span_ms / f.bound_ms : 0;
    const bool ok = f.commands > 0 && ratio <= read_target;
    std::printf("%-28s %3d commands %6lld bytes  %8.1f ms  bound %8.1f ms  ratio %.3f  %s\n", name,
                f.commands, static_cast<long long>(f.bytes), f.span_ms, f.bound_ms, ratio,
                ok ? "ok" : "MISSED");
    return ok;
}

double peak_memory_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kB on Linux
}

// Child: prints the steady-clock time of the first top-level Show, then
// leaves at once.
class FirstShow : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow()) {
                std::printf("shown %lld %s\n", static_cast<long long>(steady_ns()),
                            widget->metaObject()->className());
                std::fflush(stdout);
                _exit(0);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

int run_first_window_child(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstShow filter;
    app.installEventFilter(&filter);
    PortListHook::set_system_ports({});
    MW_Morlant window;
    window.show();
    return 1;  // not reached: the first Show ends the process
}

// Parent: ms from just before the start of the child to its first Show.
double first_window_ms(const QString &work_dir, bool *ok)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(work_dir);
    child.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = steady_ns();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-window")});
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        *ok = false;
        return 0;
    }
    // The wait counter of the link may come first; take the "shown" line.
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("shown ")) {
            const qint64 shown = line.split(' ').value(1).toLongLong();
            *ok = true;
            return (shown - start) / 1e6;
        }
    }
    *ok = false;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--first-window")) {
            static NullBuffer null_buffer;
            std::cout.rdbuf(&null_buffer);
            qInstallMessageHandler(quiet_handler);
            return run_first_window_child(argc, argv);
        }
    }

    int runs = 5;
    bool check = false;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else if (!std::strcmp(argv[i], "--trace")) {
            trace = true;
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--check] [--trace]\n");
            return 2;
        }
    }
    if (runs < 1)
        runs = 1;

    NullBuffer null_buffer;
    std::streambuf *real_cout = std::cout.rdbuf();
    if (!trace) {
        std::cout.rdbuf(&null_buffer);
        qInstallMessageHandler(quiet_handler);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QTemporaryDir work;
    if (!work.isValid() || !copy_data_files(work.path())) {
        std::fprintf(stderr, "bench_startup: cannot prepare the data files in %s\n", qPrintable(work.path()));
        return 2;
    }
    const QString previous_dir = QDir::currentPath();
    QDir::setCurrent(work.path());

    RegulatorSimulator sim;
    sim.set_processing_delay_ms(0);
    sim.set_line_pacing(baud);
    if (!sim.start()) {
        std::fprintf(stderr, "bench_startup: the simulated regulator did not start\n");
        return 2;
    }
    PortListHook::set_system_ports({sim.slave_path()});
    BoxCloser closer;

    sim.clear_log();
    auto window = std::make_unique<MW_Morlant>();
    const Read_figures startup = figures_of(sim, 0);

    sim.clear_log();
    // Called as start-up and the save do, so no success box comes up.
    QMetaObject::invokeMethod(window.get(), "s_read_all_parameters", Qt::DirectConnection);
    const Read_figures read_all = figures_of(sim, 0);
    const double memory_mb = peak_memory_mb();

    window.reset();
    sim.stop();
    PortListHook::reset();
    QDir::setCurrent(previous_dir);
    std::cout.rdbuf(real_cout);

    std::vector<double> first_windows;
    bool children_ok = true;
    for (int i = 0; i < runs; ++i) {
        bool ok = false;
        const double ms = first_window_ms(work.path(), &ok);
        if (!ok) {
            children_ok = false;
            break;
        }
        first_windows.push_back(ms);
    }
    std::sort(first_windows.begin(), first_windows.end());

    std::printf("bench_startup at %d baud (pause after opening the port, outside the span: 100 ms)\n", baud);
    bool all_ok = report_read("start-up read", startup);
    all_ok = report_read("Read All of the parameters", read_all) && all_ok;
    const bool memory_ok = memory_mb < memory_target_mb;
    std::printf("%-28s %.1f MB  target < %.0f MB  %s\n", "peak memory", memory_mb, memory_target_mb,
                memory_ok ? "ok" : "MISSED");
    all_ok = memory_ok && all_ok;
    if (children_ok && !first_windows.empty()) {
        const double median = first_windows[first_windows.size() / 2];
        const double worst = first_windows.back();
        const bool window_ok = median < first_window_target_ms;
        std::printf("%-28s median %.1f ms  worst %.1f ms of %d  target < %.0f ms  %s\n", "first window",
                    median, worst, int(first_windows.size()), first_window_target_ms,
                    window_ok ? "ok" : "MISSED");
        all_ok = window_ok && all_ok;
    } else {
        std::printf("%-28s the child process did not report a shown window  MISSED\n", "first window");
        all_ok = false;
    }
    if (closer.boxes() > 0) {
        std::printf("unexpected message boxes: %d\n", closer.boxes());
        all_ok = false;
    }
    return (check && !all_ok) ? 1 : 0;
}
