// The real receive wait: with LinkTiming untouched, a silent regulator costs
// the link 10 passes of 4000 ms (40 s) before it reports the reply as not
// recognised. Kept apart from the other link tests so that it runs beside
// them.

#include "LinkTestHelpers.h"
#include "PortListHook.h"
#include "RegulatorSimulator.h"
#include "SerialInterface.h"
#include "SimulatorFixture.h"

#include <QElapsedTimer>
#include <QtTest>

class TestDefaultTiming : public QObject
{
    Q_OBJECT

private slots:
    void silent_exchange_takes_ten_waits_of_4000_ms();
};

void TestDefaultTiming::silent_exchange_takes_ten_waits_of_4000_ms()
{
    QCOMPARE(LinkTiming::receive_wait_ms(), 4000);
    SimulatorFixture f(0);  // keep the default wait
    QVERIFY(f.ok());
    QCOMPARE(LinkTiming::receive_wait_ms(), 4000);
    f.sim().set_fault(RegulatorSimulator::Fault::Silent);

    SerialInterface link;
    link.open_port_ex(f.path());
    CoutCapture counter;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(error_of([&] { link.get_command_ex("MODE"); }),
             QString("Error on serial port: Response READ MODE not recognised"));
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(counter.text(), counter_of(10));
    QVERIFY2(elapsed >= 39900 && elapsed < 45000, qPrintable(QString::number(elapsed)));
    QCOMPARE(f.log(), QStringList{"READ MODE"});
    link.close_port();

    // LinkTiming::reset() is the default again.
    LinkTiming::set_receive_wait_ms(10);
    LinkTiming::reset();
    QCOMPARE(LinkTiming::receive_wait_ms(), 4000);
}

QTEST_GUILESS_MAIN(TestDefaultTiming)
#include "test_default_timing.moc"
