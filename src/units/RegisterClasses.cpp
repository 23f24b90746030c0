#include "units/RegisterClasses.h"

#include "units/UnitBase.h"

namespace units {

void registerClasses() { UnitBase::addUnitClass<UnitBase>(); }

}  // namespace units
