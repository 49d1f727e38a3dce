#include "MW_Morlant.h"

// Not built yet: empty bodies keep the class linkable.

MW_Morlant::MW_Morlant(QWidget *parent) : QMainWindow(parent) {}
MW_Morlant::~MW_Morlant() {}
