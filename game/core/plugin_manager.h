// The persistent holder of the plug-in set-up (the ad and Firebase service objects and their canvas).
#pragma once

#include "engine/component.h"

class PluginManager : public engine::Component {
public:
    // Marks its object persistent, every time such an object is created; duplicates are not removed.
    void Awake() override;
    // Authoring-time: moves the direct child "Canvas_Plugin" to the last sibling position, so the
    // plug-in canvas is drawn above the other children. Does nothing without such a child.
    void OnValidate() override;
};
