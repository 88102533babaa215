// BedLoad: places the goods on the truck's bed each time the load is shown.
#include "scenes/gameplay/bed_load.h"

#include "engine/physics/rigidbody.h"

namespace scenes {

void BedLoad::OnEnable() {
    if (!truck) return;
    const engine::Transform& t = truck->transform();
    for (const Item& item : items) {
        if (!item.object) continue;
        item.object->transform().SetPositionAndRotation(t.TransformPoint(item.localPosition), t.rotation() * item.localRotation);
        if (auto* body = item.object->GetComponent<engine::Rigidbody>()) {
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }
}

}  // namespace scenes
