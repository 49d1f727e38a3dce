/*
 * Keeps the process-wide state behind PortListHook and LinkTiming: a flag and a list that stand in
 * for the computer's serial ports, extra paths appended after them, and the two waits. The port
 * state is plain globals, while the waits are atomics, so they can be read from another thread
 * without a data race.
 */
#include "PortListHook.h"

#include <atomic>

namespace {
bool g_replaced = false;
QStringList g_system_ports;
QStringList g_extra_ports;

constexpr int default_receive_wait_ms = 4000;
constexpr int default_echo_wait_ms = 10;
std::atomic<int> g_receive_wait_ms{default_receive_wait_ms};
std::atomic<int> g_echo_wait_ms{default_echo_wait_ms};
}  // namespace

namespace PortListHook {
void set_system_ports(const QStringList &ports)
{
    // The flag, not whether the list is empty, marks a replacement, so an empty list hides every
    // real port.
    g_replaced = true;
    g_system_ports = ports;
}

void use_real_system_ports()
{
    g_replaced = false;
    g_system_ports.clear();
}

void set_extra_ports(const QStringList &paths)
{
    g_extra_ports = paths;
}

void reset()
{
    use_real_system_ports();
    g_extra_ports.clear();
}

bool system_ports_replaced()
{
    return g_replaced;
}

QStringList system_ports()
{
    return g_system_ports;
}

QStringList extra_ports()
{
    return g_extra_ports;
}
}  // namespace PortListHook

namespace LinkTiming {
void set_receive_wait_ms(int ms)
{
    // Negative values are clamped, so -5 is stored as 0 and 250 stays 250.
    g_receive_wait_ms = ms < 0 ? 0 : ms;
}

int receive_wait_ms()
{
    return g_receive_wait_ms;
}

void set_echo_wait_ms(int ms)
{
    g_echo_wait_ms = ms < 0 ? 0 : ms;
}

int echo_wait_ms()
{
    return g_echo_wait_ms;
}

void reset()
{
    g_receive_wait_ms = default_receive_wait_ms;
    g_echo_wait_ms = default_echo_wait_ms;
}
}  // namespace LinkTiming
