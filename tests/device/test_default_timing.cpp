// The real waits: with LinkTiming untouched, the link waits 10 ms for each
// echo, and a silent regulator costs it 10 receive passes of 4000 ms (40 s)
// before it reports the reply as not recognised. Kept apart from the other
// link tests so that it runs beside them.

#include "LinkTestHelpers.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"
#include "SerialInterface.h"
#include "SimulatorFixture.h"

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>

class TestDefaultTiming : public QObject
{
    Q_OBJECT

private slots:
    void silent_exchange_takes_the_protocols_waits();
};

void TestDefaultTiming::silent_exchange_takes_the_protocols_waits()
{
    QCOMPARE(LinkTiming::receive_wait_ms(), 4000);
    QCOMPARE(LinkTiming::echo_wait_ms(), 10);
    SimulatorFixture f(0, 0);  // keep the default waits
    QVERIFY(f.ok());
    QCOMPARE(LinkTiming::receive_wait_ms(), 4000);
    QCOMPARE(LinkTiming::echo_wait_ms(), 10);
    f.sim().set_fault(RegulatorSimulator::Fault::Silent);

    SerialInterface link;
    link.open_port_ex(f.path());
    CoutCapture counter;
    QElapsedTimer timer;
    timer.start();
    const qint64 start_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }),
             QString("Error on serial port: Response READ MODE not recognised"));
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(counter.text(), counter_of(10));
    QCOMPARE(f.log(), QStringList{"READ MODE"});
    link.close_port();

    // Nothing is echoed, so every echo wait runs out: one after each of the
    // 9 bytes of "READ MODE" and one after the "\n" come before the "\r" is
    // sent, and the simulator reads the "\r" only after that. The upper
    // bound, seconds above 100 ms, catches a widened wait left in the
    // default.
    const double sending_ms = (f.sim().command_times_ns().value(0) - start_ns) / 1e6;
    QVERIFY2(sending_ms >= 10 * 10 && sending_ms < 100 + 3000, qPrintable(QString::number(sending_ms)));
    // Ten passes of 4000 ms; the upper bound, seconds above, catches a longer
    // receive wait.
    QVERIFY2(elapsed >= 39900 && elapsed < 45000, qPrintable(QString::number(elapsed)));

    // LinkTiming::reset() is the default again.
    LinkTiming::set_receive_wait_ms(10);
    LinkTiming::set_echo_wait_ms(1000);
    LinkTiming::reset();
    QCOMPARE(LinkTiming::receive_wait_ms(), 4000);
    QCOMPARE(LinkTiming::echo_wait_ms(), 10);
}

QTEST_GUILESS_MAIN(TestDefaultTiming)
#include "test_default_timing.moc"
