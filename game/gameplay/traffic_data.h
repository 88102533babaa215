// A marker component on traffic objects; it has no behaviour.
#pragma once

#include "engine/component.h"

class TrafficData : public engine::Component {};
