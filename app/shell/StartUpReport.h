#pragma once

// For the start-up benchmark: when the environment holds
// KELVARO_BENCH_STARTUP=1, the program tells on its standard error how long
// its start-up worked before the splash wait ("start-up work ms N") and the
// steady clock's time of the main window's first finished paint ("first
// paint ns N"), then quits with exit code 0. Call it when the start-up has
// ended. Answers whether it is reporting.
bool startStartUpReportFromEnvironment();
