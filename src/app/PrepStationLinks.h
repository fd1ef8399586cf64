#pragma once
// The prep-station chains of the program: the analyzer units' networked
// chains through the analyzer's prep-station link factory.
//
// Installs the factory that makes an attached prep station's chain (command
// base, station number, port and address of the analyzer unit) in place of
// the stand-in.
void InstallPrepStationLinkFactory();
