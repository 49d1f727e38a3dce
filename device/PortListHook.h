#ifndef PORTLISTHOOK_H
#define PORTLISTHOOK_H

// Seams of the device link for tests, the demo and the benchmark. The program
// for real regulators never calls them, so it sees the computer's own ports
// and the protocol's waits: 10 ms for each echo, 4000 ms for each receive
// pass.
//
// State is process-wide and not locked: set it from the thread that uses the
// link, before the exchanges.

#include <QStringList>

namespace PortListHook {
// Replaces the computer's own list (may be empty). Entries are listed by
// SerialInterface::get_avaible_ports with an empty description and
// manufacturer; a full device path (such as /dev/pts/7) is a valid port name.
void set_system_ports(const QStringList &ports);
// Back to QSerialPortInfo::availablePorts().
void use_real_system_ports();
// Appended after the system's ports (real or replaced).
void set_extra_ports(const QStringList &paths);
// Real system ports, no extras.
void reset();

// Read back the state (for fixtures that restore what they found).
bool system_ports_replaced();
QStringList system_ports();  // the replacement list; empty when not replaced
QStringList extra_ports();
}  // namespace PortListHook

namespace LinkTiming {
// The wait of each receive pass of SerialInterface::send_and_recv_msg_ex;
// default 4000 ms. Values below 0 count as 0.
void set_receive_wait_ms(int ms);
int receive_wait_ms();
// The wait for the echo of each byte sent (and of the line end); default
// 10 ms. A simulated regulator shares the host's processor, so under load
// its echo may come later than a real one would. Values below 0 count as 0.
void set_echo_wait_ms(int ms);
int echo_wait_ms();
// Both back to the protocol's: 4000 and 10.
void reset();
}  // namespace LinkTiming

#endif
