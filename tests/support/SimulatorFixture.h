#ifndef SIMULATORFIXTURE_H
#define SIMULATORFIXTURE_H

// A started simulated regulator that the device link finds as the only
// serial port, with a short receive wait and a long echo wait.
//
//   SimulatorFixture f;                 // receive wait 300 ms, echo wait 1000 ms
//   QVERIFY(f.ok());
//   f.sim().set_value("MODE", "PORTATA");
//   SerialInterface link;
//   QCOMPARE(link.get_avaible_ports(), QStringList{f.path()});
//   link.open_port_ex(f.path());
//   QCOMPARE(link.get_command_ex("MODE"), QString("PORTATA"));
//   QCOMPARE(f.log(), QStringList{"READ MODE"});
//
// The constructor starts the simulator, replaces the port list
// (PortListHook::set_system_ports) with exactly the simulator's path and no
// extras, and sets LinkTiming's receive wait to `receive_wait_ms` and its
// echo wait to `echo_wait_ms` (a value <= 0 keeps the wait that was in
// force: 4000 and 10 ms unless changed). The destructor stops the simulator
// and puts back the port list and the waits it found. Close the link before
// the fixture goes.
//
// The simulator shares the processor with everything else on the host; on a
// busy machine its echo can come later than the protocol's 10 ms, which a
// real regulator never does. The long echo wait costs nothing while echoes
// come; a regulator that echoes nothing costs it for every byte, so tests
// of one keep the 10 ms.

#include "PortListHook.h"
#include "RegulatorSimulator.h"

#include <QString>
#include <QStringList>

class SimulatorFixture
{
public:
    static constexpr int widened_echo_wait_ms = 1000;

    explicit SimulatorFixture(int receive_wait_ms = 300, int echo_wait_ms = widened_echo_wait_ms);
    ~SimulatorFixture();
    SimulatorFixture(const SimulatorFixture &) = delete;
    SimulatorFixture &operator=(const SimulatorFixture &) = delete;

    bool ok() const;               // the simulator started
    RegulatorSimulator &sim();
    QString path() const;          // the port name to open (slave side of the pty)
    QStringList log() const;       // sim().command_log()

private:
    RegulatorSimulator m_sim;
    bool m_ok;
    bool m_had_replaced_ports;
    QStringList m_had_system_ports;
    QStringList m_had_extra_ports;
    int m_had_receive_wait_ms;
    int m_had_echo_wait_ms;
};

#endif
