// Colliders: registration with the physics world, value checks and the Bullet shapes they build.
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet cannot use a shape of zero size.
constexpr float kMinimumExtent = 1e-4f;

Vector3 absolute(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 times(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// The centre is scaled with its sign while the shape builders use absolute sizes, so a negative
// scale mirrors the position without turning the shape inside out: centre x 1 at scale -2 sits at
// -2.
std::unique_ptr<Shape> shapeAt(std::unique_ptr<btCollisionShape> shape, const Vector3& center, const Vector3& scale) {
    auto s = std::make_unique<Shape>();
    s->shape = std::move(shape);
    s->offset.setOrigin(ToBt(times(center, scale)));
    return s;
}

std::string describe(const Vector3& v) {
    // %g prints a float in at most 12 characters, so three of them with the punctuation fit
    // easily.
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return text;
}

}  // namespace

Collider::~Collider() {
    // The physics record holds plain pointers to its colliders, so one destroyed while still
    // registered must take itself out first.
    if (record_) record_->world->RemoveCollider(*this);
}

void Collider::OnEnable() { PhysicsWorld::Current().impl().AddCollider(*this); }

void Collider::OnDisable() {
    if (record_) record_->world->RemoveCollider(*this);
}

// Only flags the record; the shapes are built later, before the next step, so several setters in a
// row cost one build. Without a record the new value is just stored, to be read when a shape is
// next built.
void Collider::changed() {
    if (record_) record_->world->MarkDirty(*record_);
}

// Returns true when the value must not be used, so setters call it before they assign and a
// refused value leaves the old one in place.
bool Collider::refuse(const char* what, float value) const {
    if (Finite(value)) return false;
    Debug::LogError("Collider of '" + gameObject().name + "': " + what + " refused the non-finite value " + std::to_string(value));
    return true;
}

bool Collider::refuse(const char* what, const Vector3& value) const {
    if (Finite(value)) return false;
    Debug::LogError("Collider of '" + gameObject().name + "': " + what + " refused the non-finite value " + describe(value));
    return true;
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again must not trigger a rebuild.
    if (trigger == trigger_) return;
    trigger_ = trigger;
    changed();
}

void Collider::SetCenter(const Vector3& center) {
    if (refuse("SetCenter", center)) return;
    center_ = center;
    changed();
}

void Collider::SetFriction(float friction) {
    if (refuse("SetFriction", friction)) return;
    friction_ = std::max(0.0f, friction);
    changed();
}

void Collider::SetBounciness(float bounciness) {
    if (refuse("SetBounciness", bounciness)) return;
    // The finite check has to come first: std::clamp would return a NaN unchanged.
    bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
    changed();
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody>(); }

// --- Box

void BoxCollider::SetSize(const Vector3& size) {
    if (refuse("SetSize", size)) return;
    size_ = size;
    changed();
}

std::unique_ptr<Shape> BoxCollider::BuildShape(const Vector3& scale) const {
    // Bullet takes half extents. Size (1, 2, 1) at scale (-2, 1, 1) gives (1, 1, 0.5); the
    // absolute value lets negative sizes and scales through as plain lengths.
    Vector3 half = absolute(times(size_, scale)) * 0.5f;
    // A flat box, such as one with size y 0, keeps a half extent of kMinimumExtent on that axis.
    half = {std::max(half.x, kMinimumExtent), std::max(half.y, kMinimumExtent), std::max(half.z, kMinimumExtent)};
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps a collision margin inside the box; small boxes need a smaller one.
    box->setMargin(std::min<btScalar>(box->getMargin(), std::min({half.x, half.y, half.z}) * btScalar(0.2)));
    return shapeAt(std::move(box), center(), scale);
}

// --- Sphere

void SphereCollider::SetRadius(float radius) {
    if (refuse("SetRadius", radius)) return;
    radius_ = radius;
    changed();
}

std::unique_ptr<Shape> SphereCollider::BuildShape(const Vector3& scale) const {
    Vector3 s = absolute(scale);
    // A sphere cannot stretch, so the largest axis scale sets its radius: radius 0.5 at scale (1,
    // 3, 2) gives 1.5.
    float r = std::max(std::fabs(radius_) * std::max({s.x, s.y, s.z}), kMinimumExtent);
    return shapeAt(std::make_unique<btSphereShape>(r), center(), scale);
}

// --- Capsule

void CapsuleCollider::SetRadius(float radius) {
    if (refuse("SetRadius", radius)) return;
    radius_ = radius;
    changed();
}

void CapsuleCollider::SetHeight(float height) {
    if (refuse("SetHeight", height)) return;
    height_ = height;
    changed();
}

void CapsuleCollider::SetDirection(int axis) {
    // BuildShape treats every value other than 0 and 1 as z, so a bad axis is stopped here and the
    // previous direction stays.
    if (axis < 0 || axis > 2) {
        Debug::LogError("Collider of '" + gameObject().name + "': SetDirection refused axis " + std::to_string(axis) + " (0 x, 1 y, 2 z)");
        return;
    }
    direction_ = axis;
    changed();
}

std::unique_ptr<Shape> CapsuleCollider::BuildShape(const Vector3& scale) const {
    Vector3 s = absolute(scale);
    // Height follows the scale of the capsule's own axis, radius the larger scale of the other
    // two.
    float along = direction_ == 0 ? s.x : direction_ == 1 ? s.y : s.z;
    float across = direction_ == 0 ? std::max(s.y, s.z) : direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(std::fabs(radius_) * across, kMinimumExtent);
    // `height_` spans the whole capsule, caps included, while Bullet wants only the straight part
    // between the cap centres. Radius 0.5 and height 2 leave 1; a height below twice the radius
    // leaves 0, which makes a sphere.
    float cylinder = std::max(std::fabs(height_) * along - 2 * r, 0.0f);
    std::unique_ptr<btCollisionShape> capsule;
    if (direction_ == 0)
        capsule = std::make_unique<btCapsuleShapeX>(r, cylinder);
    else if (direction_ == 1)
        capsule = std::make_unique<btCapsuleShape>(r, cylinder);
    else
        capsule = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return shapeAt(std::move(capsule), center(), scale);
}

// --- Convex hull

void ConvexHullCollider::SetPoints(std::vector<Vector3> points) {
    // Every point is checked before the list is stored, so one bad point refuses the whole list
    // and the old points stay.
    for (const Vector3& p : points)
        if (refuse("SetPoints", p)) return;
    points_ = std::move(points);
    changed();
}

std::unique_ptr<Shape> ConvexHullCollider::BuildShape(const Vector3& scale) const {
    // No points means no shape, so the caller has to accept null.
    if (points_.empty()) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    // The scale is built into the points. Passing false skips the bounds update for each point,
    // which makes the single recalcLocalAabb below necessary.
    for (const Vector3& p : points_) hull->addPoint(ToBt(times(p, scale)), false);
    hull->recalcLocalAabb();
    // Reduces the list to the vertices of the hull, so interior points cost nothing in collision
    // tests.
    hull->optimizeConvexHull();
    // The hull's margin lies outside its points: keep it thin so boxes made as hulls sit flush.
    hull->setMargin(btScalar(0.01));
    return shapeAt(std::move(hull), center(), scale);
}

// --- Triangle mesh

bool TriangleMeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    // Logs the reason and returns false for SetMesh to pass on. Each use comes before the members
    // are assigned, so a refused mesh leaves the old one intact.
    auto fail = [&](const std::string& why) {
        Debug::LogError("Collider of '" + gameObject().name + "': SetMesh refused " + why);
        return false;
    };
    if (indices.size() % 3 != 0) return fail(std::to_string(indices.size()) + " indices (three per triangle)");
    for (const Vector3& v : vertices)
        if (!Finite(v)) return fail("the non-finite vertex " + describe(v));
    // BuildShape indexes `vertices_` without a check of its own and relies on this one. The
    // negative test must come first, because the cast would turn -1 into a huge number.
    for (int i : indices)
        if (i < 0 || size_t(i) >= vertices.size()) return fail("index " + std::to_string(i) + " of " + std::to_string(vertices.size()) + " vertices");
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    changed();
    return true;
}

std::unique_ptr<Shape> TriangleMeshCollider::BuildShape(const Vector3& scale) const {
    // SetMesh accepts an empty index list, which is how a mesh is removed; it builds no shape.
    if (indices_.empty()) return nullptr;
    auto s = std::make_unique<Shape>();
    s->mesh = std::make_unique<btTriangleMesh>();
    // Vertices are scaled as they are copied, so a new scale needs a new build. The final true
    // merges equal vertices, letting neighbouring triangles share them.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        s->mesh->addTriangle(ToBt(times(vertices_[size_t(indices_[i])], scale)), ToBt(times(vertices_[size_t(indices_[i + 1])], scale)),
                             ToBt(times(vertices_[size_t(indices_[i + 2])], scale)), true);
    // The constructor builds its search tree from the triangles, so they must all be added by now.
    // The shape keeps only a pointer to the mesh, which is why Shape owns both.
    s->shape = std::make_unique<btBvhTriangleMeshShape>(s->mesh.get(), true);
    s->offset.setOrigin(ToBt(times(center(), scale)));
    return s;
}

}  // namespace engine
