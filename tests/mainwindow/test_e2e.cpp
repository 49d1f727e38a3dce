// The demo program as a user starts it, pointed at a regulator the test
// owns: the start-up it runs, seen from the regulator's side of the line.

#include "RegulatorSimulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#ifndef VQXK_DEMO_PATH
#error "VQXK_DEMO_PATH must name the demo program"
#endif
#ifndef VQXK_DATA_DIR
#error "VQXK_DATA_DIR must name the project's data directory"
#endif

namespace {

// Waits, serving events, until the log holds `line` or the time is up.
bool wait_for_line(const RegulatorSimulator &sim, const QString &line, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!sim.command_log().contains(line)) {
        if (clock.elapsed() > timeout_ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestE2e : public QObject
{
    Q_OBJECT

private slots:
    void demo_reads_the_regulator_on_its_port();
};

void TestE2e::demo_reads_the_regulator_on_its_port()
{
    RegulatorSimulator sim;
    sim.set_value(QStringLiteral("MODE"), QStringLiteral("POSIZIONE"));
    sim.set_value(QStringLiteral("FEEDBACK_ESTERNO"), QStringLiteral("4_20"));
    sim.set_value(QStringLiteral("FEEDBACK"), QStringLiteral("0_10"));
    QVERIFY(sim.start());

    QTemporaryDir work;
    const QDir data(QStringLiteral(VQXK_DATA_DIR));
    for (const QString &name : data.entryList({QStringLiteral("*.xml")}, QDir::Files))
        QVERIFY(QFile::copy(data.filePath(name), work.filePath(name)));

    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(env);
    demo.setWorkingDirectory(work.path());
    // The trace and the wait counter are plentiful; an unread pipe would
    // stall the program.
    demo.setStandardOutputFile(QProcess::nullDevice());
    demo.setStandardErrorFile(QProcess::nullDevice());
    demo.start(QStringLiteral(VQXK_DEMO_PATH), {QStringLiteral("--port"), sim.slave_path()});
    QVERIFY2(demo.waitForStarted(10000), qPrintable(demo.errorString()));

    const bool read_to_the_end = wait_for_line(sim, QStringLiteral("READ POWER OFF"), 60000);
    // Anything after the last read would show up now.
    QTest::qWait(300);
    const bool still_running = demo.state() == QProcess::Running;
    demo.terminate();
    if (!demo.waitForFinished(5000)) {
        demo.kill();
        demo.waitForFinished(5000);
    }

    QVERIFY(read_to_the_end);
    QVERIFY(still_running);
    const QStringList expected = {
        "REV FIRMWARE", "READ SERIAL", "READ REV HW", "READ PSW",
        "READ RIFERIMENTO", "READ FEEDBACK_ESTERNO", "READ SENSORE_INTERNO", "READ MODE",
        "READ FEEDBACK", "READ FEEDBACK", "READ GRANDEZZA FEEDBACK",
        "READ FEEDBACK", "READ TERMICO",
        "READ LKI", "READ LKY", "READ LKC", "READ LKV", "READ LKA", "READ LKP",
        "READ SPAN OUT", "READ ZERO OUT", "READ SPAN REF", "READ ZERO REF", "READ POWER OFF"};
    QCOMPARE(sim.command_log(), expected);
}

QTEST_MAIN(TestE2e)
#include "test_e2e.moc"
