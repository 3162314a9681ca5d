#pragma once

// For the start benchmark: when the environment holds
// KELVARO_BENCH_PLAYER=1, the player tells on its standard error the
// steady clock's time at which the first page of the story it plays has
// been painted ("first page ns N"), then quits with exit code 0. Called
// when the start-up has ended; answers whether it is reporting.
bool startPlayerReportFromEnvironment();
