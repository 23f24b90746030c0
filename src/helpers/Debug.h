#pragma once
// Elapsed-time stamps: how long since the previous stamp.

namespace helpers {

class Debug {
public:
    // Milliseconds since start of the previous stamp (0 before the first).
    static double last_time_stamp;
    // Whole milliseconds since the previous stamp (since start on the first call).
    static double stamp();
};

}  // namespace helpers
