// One truck's specification, shown as bars in the garage.
#pragma once

struct SpecificationData {
    float _speed = 0;
    float _brake = 0;
    float _power = 0;
    float _engine = 0;
};
