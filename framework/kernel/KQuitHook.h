#pragma once

// For tests of a whole program: when the environment holds
// KELVARO_TEST_QUIT="milliseconds[,exit code]", a one-shot timer started
// here ends the run after that time: with an exit code, by posting the quit
// message with it; without one, through the application's quit request.
// Call it from the start-up hook, once the timer manager exists. Answers
// whether a timer was started.
bool startQuitHookFromEnvironment();
