#pragma once
// The application-wide content scale and dpi adjustment. The scale follows
// the environment record's horizontal scale until something sets it.

namespace application::global {

class A {
public:
    static double scale();
    static void setScale(double s);
    static double dpi_scale_adjust();
    static void reset();
};

}  // namespace application::global
