/*
 * Keeps one content scale for the whole program, taken from E on first use. That first read is
 * stored, so later changes of E::scale_x() have no effect until setScale or reset.
 */
#include "application/global/A.h"

#include "application/global/E.h"

#include <optional>

namespace application::global {

namespace {
std::optional<double>& appScale() {
    static std::optional<double> s;
    return s;
}
}  // namespace

double A::scale() {
    if (!appScale()) appScale() = E::scale_x();
    return *appScale();
}

void A::setScale(double s) { appScale() = s; }

double A::dpi_scale_adjust() { return E::dpi() >= 300 ? 1.4 : 1; }

void A::reset() { appScale().reset(); }

}  // namespace application::global
