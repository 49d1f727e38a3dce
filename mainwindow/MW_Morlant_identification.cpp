#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

void MW_Morlant::read_firmware_version_ex() {}
void MW_Morlant::load_available_serial_ports() {}
void MW_Morlant::s_change_serial_port(QString) {}
int MW_Morlant::firmware_number() const { return 0; }
