#pragma once

#include <QString>

namespace office {

// The default CUPS destination as lpstat reports it (LPDEST, PRINTER and
// lpoptions count, as they do for lp).
enum class PrinterState {
    Ready,     // enabled and accepting jobs
    Paused,    // takes jobs but holds them
    Rejecting, // refuses jobs
    None,      // no default destination
    Unknown,   // lpstat missing or not answering: lp is left to decide
};

PrinterState default_printer_state();

// The state from lpstat's answers (C locale): "lpstat -d", then
// "lpstat -p NAME -a NAME". Exposed for tests.
PrinterState printer_state_from(const QString &default_output, const QString &state_output);

} // namespace office
