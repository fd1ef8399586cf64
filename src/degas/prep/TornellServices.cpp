#include "degas/prep/TornellServices.h"

ITornellStatusWindow::~ITornellStatusWindow() = default;

CTornellServices& GetTornellServices()
{
    static CTornellServices s_services;
    return s_services;
}
