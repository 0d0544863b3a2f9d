#pragma once

class QObject;

// Start-up figures for the benchmark: with SCRIVEL_STARTUP_PROBE set in the
// environment, the first paint of the window prints one line,
//   "startup_ms <ms since process start> cpu_ms <CPU ms> rss_kb <resident kB> pss_kb <proportional kB>"
// and ends the program. Without it nothing is installed. Qt Core only, so
// that the bare floor window of bench/ uses the same probe. Installed once
// the window is ready (just before the event loop runs): a window that
// painted earlier, during a wait of the start-up, is then painted again.
// True when installed: the caller then asks for that paint.
bool install_startup_probe(QObject *window);
