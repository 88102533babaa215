// Colliders: the shapes of an object in the physics world, solid or trigger.
#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct ObjectRecord;
struct Shape;
}

// A collider on an object with a Rigidbody is part of that body; on an object without one it is
// static (scenery, terrain, zones): it never moves by physics, but moving its transform moves it.
// Sizes are in metres in the object's space, multiplied by the object's scale when the shape is
// built (when the collider is enabled or one of its values changes). All values must be finite:
// a NaN or infinite value is refused with one error line and the old value stays.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTrigger...) and pushes nothing.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Where the shape's centre sits in the object's space, metres.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    // Surface friction (0 and up; two surfaces' values are multiplied) and bounciness (0..1). The
    // first solid collider of a body sets the body's values.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The Rigidbody on this object, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() final;
    void OnDisable() final;

    // Engine side: the Bullet shape of this collider at the given scale.
    virtual std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const = 0;
    // Triangle meshes and heightfields cannot be dynamic; on a dynamic body they are left out.
    virtual bool concave() const { return false; }
    physics_detail::ObjectRecord* engineRecord() const { return record_; }
    void engineSetRecord(physics_detail::ObjectRecord* record) { record_ = record; }

protected:
    // The shape must be built again before the next step.
    void changed();
    bool refuse(const char* what, float value) const;
    bool refuse(const char* what, const Vector3& value) const;

private:
    bool trigger_ = false;
    Vector3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    physics_detail::ObjectRecord* record_ = nullptr;  // while registered with the world
};

// A box of `size` (full edge lengths, metres), 1 m cube by default.
class BoxCollider final : public Collider {
public:
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);
    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;

private:
    Vector3 size_{1, 1, 1};
};

// A sphere of `radius` metres (0.5 by default), scaled by the largest scale axis.
class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
};

// A capsule along one axis (0 x, 1 y, 2 z; y by default): `height` is the whole length including
// both caps (2 m by default; at least twice the radius), `radius` 0.5 m by default.
class CapsuleCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);
    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The convex hull of a point cloud (object space, metres); at least four points that are not flat.
class ConvexHullCollider final : public Collider {
public:
    const std::vector<Vector3>& points() const { return points_; }
    void SetPoints(std::vector<Vector3> points);
    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;

private:
    std::vector<Vector3> points_;
};

// A triangle mesh for static scenery (or a kinematic body): vertices in object space, three
// indices per triangle.
class TriangleMeshCollider final : public Collider {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Refuses (one line, mesh unchanged) an index count that is not a multiple of three, an index
    // out of range or a non-finite vertex.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    std::unique_ptr<physics_detail::Shape> BuildShape(const Vector3& scale) const override;
    bool concave() const override { return true; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
