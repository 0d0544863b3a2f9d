#pragma once

class QWidget;

// Start-up timing for the benchmark: with SCRIVEL_STARTUP_PROBE set in the
// environment, the first paint of the window prints
// "startup_ms <milliseconds since process start>" and ends the program.
// Without it nothing is installed.
void install_startup_probe(QWidget *window);
