#pragma once

// For tests of the running editor on a real display: when the environment
// holds KELVARO_TEST_ALERT=1, an alert opens over the main window from the
// start-up, and the user's answer ends the run with exit code 10 plus the
// alert's result (11 its OK button, 12 its cancel button). Call it from the
// start-up hook once the main window is shown. Answers whether it ran.
bool runAlertHookFromEnvironment();
