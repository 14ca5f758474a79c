#pragma once
// Hears the open-or-install button of an application family row.
#include <cstdint>

#include "core/records/AppFamilyEntity.h"

class AppFamilyCellDelegate {
public:
    virtual ~AppFamilyCellDelegate() = default;
    // `style`: the button's tag, 0 open, 1 install.
    virtual void openOrDownAppActionWithEntity(const AppFamilyEntity& entity, std::int32_t style) = 0;
};
