// Every UI element at once, for code that builds or reads whole screens. The engine holds UI
// state only; a front end draws it from the draw list (engine/render/draw_list.h).
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/unity_event.h"
