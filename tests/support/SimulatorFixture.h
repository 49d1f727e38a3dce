#ifndef SIMULATORFIXTURE_H
#define SIMULATORFIXTURE_H

// A started simulated regulator that the device link finds as the only
// serial port, with a short receive wait.
//
//   SimulatorFixture f;                 // receive wait of each pass: 300 ms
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
// extras, and sets LinkTiming's receive wait to `receive_wait_ms` (a value
// <= 0 keeps the wait that was in force, 4000 ms unless changed). The
// destructor stops the simulator and puts back the port list and the receive
// wait it found. Close the link before the fixture goes.

#include "PortListHook.h"
#include "RegulatorSimulator.h"

#include <QString>
#include <QStringList>

class SimulatorFixture
{
public:
    explicit SimulatorFixture(int receive_wait_ms = 300);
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
};

#endif
