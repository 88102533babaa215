// Small helpers of the level world's builders: flat-shaded mesh objects and trigger zones.
#include "scenes/gameplay/world_parts.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/gameplay/route_zone.h"

namespace scenes {

// Makes one game object per call, either a mesh to see or a box to trigger. A mesh object is posed
// relative to its parent and gets no collider, so a builder that wants it solid adds one through
// the returned reference. A zone draws nothing.
engine::GameObject& MakeMeshObject(engine::Transform* parent, const std::string& name, const engine::Mesh& mesh, const engine::Color& color,
                                   const engine::Vector3& localPosition, const engine::Quaternion& localRotation, int layer) {
    auto& object = engine::GameObject::Create(name, parent);
    object.layer = layer;
    object.transform().SetLocalPositionAndRotation(localPosition, localRotation);
    object.AddComponent<engine::MeshFilter>().mesh = mesh;
    object.AddComponent<engine::MeshRenderer>().material.color = color;
    return object;
}

engine::GameObject& MakeZone(engine::Transform& parent, const std::string& name, const engine::Vector3& position,
                             const engine::Quaternion& rotation, const engine::Vector3& size) {
    auto& zone = engine::GameObject::Create(name, &parent);
    zone.transform().SetPositionAndRotation(position, rotation);
    auto& box = zone.AddComponent<engine::BoxCollider>();
    box.SetTrigger(true);
    box.SetSize(size);
    // Lifting the centre by half the height puts the bottom at the origin: a size.y of 4 centres
    // the box at 2, spanning 0 to 4.
    box.SetCenter({0, size.y / 2, 0});
    return zone;
}

}  // namespace scenes
