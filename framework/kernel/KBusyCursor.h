#pragma once

// Shows the busy cursor for as long as it lives, over whatever cursor was
// shown, which comes back at the end. Without a cursor manager (no
// application yet) nothing shows.
class KBusyCursor {
public:
    explicit KBusyCursor(bool Wanted = true);
    ~KBusyCursor();
    KBusyCursor(const KBusyCursor&) = delete;
    KBusyCursor& operator=(const KBusyCursor&) = delete;

private:
    bool pushed = false;
};
