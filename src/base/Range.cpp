/*
 * Registers Range and its members by name with the platform's class system, and builds its
 * instances.
 */
#include "base/Range.h"

namespace base {

PLATFORM_DEFINE_CLASS(Range, "com.trevalon.base")

void Range::bindMembers(platform::ClassBuilder<Range>& b) {
    b.field<&Range::min>("min");
    b.field<&Range::max>("max");
    b.field<&Range::type>("type");
    b.property<&Range::range>("range");
    b.property<&Range::mid>("mid");
    b.method<&Range::valueFromRatio>("valueFromRatio");
    b.method<&Range::ratioFromValue>("ratioFromValue");
}

// An empty type name becomes "Number". The ends are not ordered: Range(5, 2) has a range() of -3.
Range::Range(double minimum, double maximum, std::string typeName)
    : min(minimum), max(maximum), type(typeName.empty() ? "Number" : std::move(typeName)) {}

}  // namespace base
