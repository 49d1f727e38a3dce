/*
 * The initializer list snapshots the PortListHook and LinkTiming settings before anything changes.
 * The body then starts the simulator and points the port list at it. The destructor stops the
 * simulator first and then restores each snapshot. If the simulator fails to start, the port list
 * is emptied, so the link finds no port at all.
 */
#include "SimulatorFixture.h"

SimulatorFixture::SimulatorFixture(int receive_wait_ms, int echo_wait_ms)
    : m_ok(false)
    , m_had_replaced_ports(PortListHook::system_ports_replaced())
    , m_had_system_ports(PortListHook::system_ports())
    , m_had_extra_ports(PortListHook::extra_ports())
    , m_had_receive_wait_ms(LinkTiming::receive_wait_ms())
    , m_had_echo_wait_ms(LinkTiming::echo_wait_ms())
{
    m_ok = m_sim.start();
    PortListHook::set_system_ports(m_ok ? QStringList{m_sim.slave_path()} : QStringList{});
    PortListHook::set_extra_ports({});
    if (receive_wait_ms > 0)
        LinkTiming::set_receive_wait_ms(receive_wait_ms);
    if (echo_wait_ms > 0)
        LinkTiming::set_echo_wait_ms(echo_wait_ms);
}

SimulatorFixture::~SimulatorFixture()
{
    m_sim.stop();
    // A port list that had not been replaced goes back to the real system ports, not to the
    // recorded list.
    if (m_had_replaced_ports)
        PortListHook::set_system_ports(m_had_system_ports);
    else
        PortListHook::use_real_system_ports();
    PortListHook::set_extra_ports(m_had_extra_ports);
    LinkTiming::set_receive_wait_ms(m_had_receive_wait_ms);
    LinkTiming::set_echo_wait_ms(m_had_echo_wait_ms);
}

bool SimulatorFixture::ok() const
{
    return m_ok;
}

RegulatorSimulator &SimulatorFixture::sim()
{
    return m_sim;
}

QString SimulatorFixture::path() const
{
    return m_sim.slave_path();
}

QStringList SimulatorFixture::log() const
{
    return m_sim.command_log();
}
