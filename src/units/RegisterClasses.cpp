#include "units/RegisterClasses.h"

#include "units/UnitBase.h"
#include "units/UnitImage.h"
#include "units/UnitText.h"

namespace units {

void registerClasses() {
    UnitBase::addUnitClass<UnitBase>();
    UnitBase::addUnitClass<UnitText>();
    UnitBase::addUnitClass<UnitImage>();
}

}  // namespace units
