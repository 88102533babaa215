// Builds the draw list: one walk of the loaded scenes in scene order, then culling and UI order.
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <typeinfo>

#include "engine/effects/particle_system.h"
#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/gui.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui.h"
#include "engine/world.h"

namespace engine {

// Turns the loaded scenes into flat lists of lights, meshes, lines, particles and UI items that
// can be drawn without walking the scenes again. BuildDrawList empties the list and runs one
// Builder, which visits objects depth first, gathers each object's Parts and appends world and UI
// items from them. The camera is known only once the walk is over, so distance culling waits until
// then. UI items and their canvas orders sit in two parallel vectors, which must grow together
// until the UI is sorted. Screen labels go in last because they have no canvas order.
void DrawList::clear() {
    // The scratch member is left alone here, so the type cache in it carries over to the next
    // build on the same list.
    hasCamera = false;
    camera = {};
    sky = {};
    lights.clear();
    meshes.clear();
    lines.clear();
    particles.clear();
    ui.clear();
}

namespace {

// One bit per kind, so a single cached word can describe a type that matches several kinds. Zero
// means the draw list reads nothing from that type.
enum Kind : std::uint32_t {
    kCamera = 1u << 0,
    kLight = 1u << 1,
    kFilter = 1u << 2,
    kRenderer = 1u << 3,
    kLine = 1u << 4,
    kParticles = 1u << 5,
    kCanvas = 1u << 6,
    kRect = 1u << 7,
    kImage = 1u << 8,
    kSlider = 1u << 9,
    kButton = 1u << 10,
    kInput = 1u << 11,
    kToggle = 1u << 12,
    kText = 1u << 13,
};

template <class T>
std::uint32_t kindIf(const Component& c, std::uint32_t kind) {
    // A dynamic_cast also matches derived classes, so a subclass of Image gets the Image bit.
    return dynamic_cast<const T*>(&c) ? kind : 0u;
}

// Every kind a component's type is, by trying each once.
std::uint32_t kindsOf(const Component& c) {
    // The bitwise ors do not short-circuit, so each call costs fourteen casts. That is why the
    // result is cached by type.
    return kindIf<Camera>(c, kCamera) | kindIf<Light>(c, kLight) | kindIf<MeshFilter>(c, kFilter) |
           kindIf<MeshRenderer>(c, kRenderer) | kindIf<LineRenderer>(c, kLine) | kindIf<ParticleSystem>(c, kParticles) |
           kindIf<Canvas>(c, kCanvas) | kindIf<RectTransform>(c, kRect) | kindIf<Image>(c, kImage) |
           kindIf<Slider>(c, kSlider) | kindIf<Button>(c, kButton) | kindIf<InputField>(c, kInput) |
           kindIf<Toggle>(c, kToggle) | kindIf<Text>(c, kText);
}

// The first live, enabled component of each kind the draw list reads on one object, as
// GetComponent finds them.
struct Parts {
    Camera* camera = nullptr;
    Light* light = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
    LineRenderer* line = nullptr;
    ParticleSystem* particles = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Slider* slider = nullptr;
    Button* button = nullptr;
    InputField* input = nullptr;
    Toggle* toggle = nullptr;
    Text* text = nullptr;

    Parts(const GameObject& g, std::unordered_map<std::type_index, std::uint32_t>& kindsByType) {
        for (const auto& owned : g.components()) {
            Component* c = owned.get();
            if (!c->alive()) continue;
            // Keyed by the object's dynamic type, since typeid looks through the reference. A type
            // with no bits is stored as 0 too, so later components of that type cost one lookup
            // and no casts.
            auto [it, added] = kindsByType.try_emplace(std::type_index(typeid(*c)), 0u);
            if (added) it->second = kindsOf(*c);
            std::uint32_t kinds = it->second;
            if (!kinds) continue;
            // A RectTransform and a MeshFilter hold layout and shape: they count even disabled.
            take(rect, c, kinds & kRect, false);
            take(filter, c, kinds & kFilter, false);
            take(camera, c, kinds & kCamera);
            take(light, c, kinds & kLight);
            take(renderer, c, kinds & kRenderer);
            take(line, c, kinds & kLine);
            take(particles, c, kinds & kParticles);
            take(canvas, c, kinds & kCanvas);
            take(image, c, kinds & kImage);
            take(slider, c, kinds & kSlider);
            take(button, c, kinds & kButton);
            take(input, c, kinds & kInput);
            take(toggle, c, kinds & kToggle);
            take(text, c, kinds & kText);
        }
    }

    // The first match keeps the slot. A disabled component that needs enabling leaves it empty, so
    // with a disabled Image followed by an enabled one, the second is taken. The cached bit is
    // tested first to avoid a cast that would fail.
    template <class T>
    static void take(T*& slot, Component* c, std::uint32_t isKind, bool needsEnabled = true) {
        if (slot || !isKind) return;
        if (!needsEnabled || c->enabled()) slot = dynamic_cast<T*>(c);
    }
};

// Good for one walk: the chosen camera and the mixed-order flag start fresh with each Builder,
// while the order vector is borrowed from the list's scratch and must be emptied first.
class Builder {
public:
    explicit Builder(DrawList& out) : out_(out), orders_(out.scratch.uiOrders) { orders_.clear(); }

    void Walk() {
        World& world = World::Get();
        out_.sky = world.activeScene().renderSettings;
        // The active scene comes before the persistent set, which decides camera ties and the draw
        // order of UI items with equal canvas order.
        for (Scene* scene : {&world.activeScene(), &world.persistentSet()})
            for (GameObject* root : scene->roots()) visit(*root, RectTransform::ReferenceCanvas(), 0, false);
        // Sorting must come before the labels: they add UI items without adding orders, so a later
        // sort would index past the end of the order vector.
        finishWorld();
        orderUi();
        addLabels();
    }

private:
    // Rect, canvas order and the inside-canvas flag are passed by value, so a change reaches this
    // object's descendants but not its siblings. An inactive object ends the walk of its whole
    // subtree.
    void visit(GameObject& g, CanvasRect parentRect, int canvasOrder, bool insideCanvas) {
        if (!g.alive() || !g.activeInHierarchy()) return;
        Parts parts(g, out_.scratch.kindsByType);
        CanvasRect rect = parentRect;
        // Only the outermost canvas sets the order and restarts from the reference rect. A canvas
        // of order 9 nested in one of order 5 is laid out like any other rect, and its items keep
        // order 5.
        if (parts.canvas && !insideCanvas) {
            rect = RectTransform::ReferenceCanvas();
            canvasOrder = parts.canvas->sortingOrder;
            insideCanvas = true;
        } else if (parts.rect) {
            // An object without a RectTransform hands its parent's rect on unchanged.
            rect = parts.rect->Layout(parentRect);
        }
        addWorld(g, parts);
        addUi(parts, rect, canvasOrder);
        for (GameObject* child : g.transform().children()) visit(*child, rect, canvasOrder, insideCanvas);
    }

    void addWorld(GameObject& g, const Parts& p) {
        // The strict comparison keeps the earlier camera on a tie: depths 0, 1, 1 select the
        // second one.
        if (p.camera && (!camera_ || p.camera->depth > camera_->depth)) camera_ = p.camera;
        if (p.light) out_.lights.push_back({p.light->type, g.transform().forward(), p.light->color, p.light->intensity});
        if (p.renderer && p.filter) {
            // The item stores a pointer to this mesh, not a copy, so the list must not be used
            // after the mesh is gone.
            const Mesh& mesh = p.filter->mesh;
            // Terrain lies flat where the physics terrain lies: moved with its object, never turned or scaled.
            Matrix4x4 world = mesh.shape == MeshShape::Heightfield ? Matrix4x4::Translate(g.transform().position())
                                                                   : g.transform().localToWorldMatrix();
            out_.meshes.push_back({world, &mesh, p.renderer->material, g.layer});
        }
        if (p.line && p.line->positionCount() > 0) {
            LineItem item;
            // World-space points need no transform, so the item keeps its default matrix.
            if (!p.line->useWorldSpace) item.world = g.transform().localToWorldMatrix();
            item.points = p.line->positions();
            item.material = p.line->material;
            item.width = p.line->width;
            item.loop = p.line->loop;
            item.layer = g.layer;
            out_.lines.push_back(item);
        }
        // The item carries the emitter's settings and clock, not individual particles. A stopped
        // system adds nothing.
        if (p.particles && p.particles->isPlaying()) {
            const ParticleSystem& s = *p.particles;
            ParticleItem item;
            item.world = g.transform().localToWorldMatrix();
            item.playing = true;
            item.loop = s.loop;
            item.time = s.time;
            item.duration = s.duration;
            item.color = s.startColor;
            item.size = s.startSize;
            item.speed = s.startSpeed;
            item.lifetime = s.startLifetime;
            item.coneAngle = s.coneAngle;
            item.maxParticles = s.maxParticles;
            item.layer = g.layer;
            out_.particles.push_back(item);
        }
    }

    // One object can add several items sharing a rect, in the fixed order below, so its text comes
    // after its image.
    void addUi(const Parts& p, const CanvasRect& rect, int order) {
        // Appends the item and its order together to keep the vectors parallel. The returned
        // reference is valid only until the next append, so each item is filled in before another
        // is added.
        auto add = [&](UiKind kind, Component& element) -> UiItem& {
            UiItem& item = out_.ui.emplace_back();
            item.kind = kind;
            item.rect = rect;
            item.element = Ref<Component>(element);
            orders_.push_back(order);
            // Comparing with the first order is enough: if none differs from it, all are equal.
            // Orders 0, 0, 5 set the flag at the third item.
            if (order != orders_.front()) mixedOrders_ = true;
            return item;
        };
        if (p.image) {
            UiItem& item = add(UiKind::Image, *p.image);
            item.color = p.image->color;
            item.fill = p.image->fillAmount();
            item.sprite = p.image->sprite;
        }
        if (p.slider) add(UiKind::Slider, *p.slider).fill = p.slider->normalizedValue();
        if (p.button) add(UiKind::Button, *p.button).interactable = p.button->interactable;
        if (p.input) add(UiKind::InputField, *p.input).text = p.input->text;
        if (p.toggle) {
            UiItem& item = add(UiKind::Toggle, *p.toggle);
            item.fill = p.toggle->isOn ? 1.0f : 0.0f;
            item.interactable = p.toggle->interactable;
        }
        if (p.text && !p.text->text.empty()) {
            UiItem& item = add(UiKind::Text, *p.text);
            item.color = p.text->color;
            item.text = p.text->text;
            item.fontSize = p.text->fontSize;
            item.alignment = p.text->alignment;
        }
    }

    void finishWorld() {
        // The sky and the UI stay in the list, and hasCamera remains false from the clearing.
        if (!camera_) {
            // No view of the world: nothing of it is drawn.
            out_.lights.clear();
            out_.meshes.clear();
            out_.lines.clear();
            out_.particles.clear();
            return;
        }
        const Camera& c = *camera_;
        out_.hasCamera = true;
        CameraView& view = out_.camera;
        view.position = c.transform().position();
        view.rotation = c.transform().rotation();
        view.worldToCamera = c.worldToCameraMatrix();
        view.fieldOfView = c.fieldOfView;
        view.nearClipPlane = c.nearClipPlane;
        view.farClipPlane = c.farClipPlane;
        for (int layer = 0; layer < Camera::kLayerCount; ++layer) view.cullDistances[size_t(layer)] = c.CullDistance(layer);

        // Squares are compared to avoid a square root. With a limit of 50, an item offset by 30
        // and 40 gives 2500 against 2500 and is kept.
        auto tooFar = [&](const Vector3& at, int layer) {
            float limit = c.CullDistance(layer);
            return (at - view.position).sqrMagnitude() > limit * limit;
        };
        // A terrain stretches far from its origin (one corner): it goes only when even its nearest
        // point is beyond the distance, or standing at one end of a large level would lose it all.
        auto nearestPoint = [&](const MeshItem& m) {
            const Vector3 origin = m.world.GetPosition();
            if (m.mesh->shape != MeshShape::Heightfield || !m.mesh->terrain) return origin;
            const Heightfield& field = *m.mesh->terrain;
            // Using the camera's own height leaves only horizontal distance. For a terrain from x
            // 0 to 500, a camera at x 450 within its depth is at distance 0, and one at x 600 is
            // at 100. The clamps need a width and depth that are not negative.
            return Vector3{std::clamp(view.position.x, origin.x, origin.x + field.width()), view.position.y,
                           std::clamp(view.position.z, origin.z, origin.z + field.depth())};
        };
        // Distance is the only test here, so items behind the camera stay in the list.
        std::erase_if(out_.meshes, [&](const MeshItem& m) { return tooFar(nearestPoint(m), m.layer); });
        std::erase_if(out_.particles, [&](const ParticleItem& p) { return tooFar(p.world.GetPosition(), p.layer); });
        // One point within the distance keeps the whole line.
        std::erase_if(out_.lines, [&](const LineItem& l) {
            return std::all_of(l.points.begin(), l.points.end(), [&](const Vector3& p) { return tooFar(l.world.MultiplyPoint3x4(p), l.layer); });
        });
    }

    // Screen labels over everything: screen pixels (y down) to the canvas (y up).
    void addLabels() {
        // A screen size of zero falls back to a scale of 1 instead of dividing by zero.
        const float sx = Screen::width > 0 ? RectTransform::kReferenceWidth / float(Screen::width) : 1.0f;
        const float sy = Screen::height > 0 ? RectTransform::kReferenceHeight / float(Screen::height) : 1.0f;
        for (const GUILabel& label : GUI::Labels()) {
            // Labels come from no component, so their element handle stays absent.
            UiItem& item = out_.ui.emplace_back();
            item.kind = UiKind::Text;
            const ScreenRect& r = label.rect;
            // The label's bottom edge on screen becomes the rect's y. At scale 1, a label at y 10
            // with height 20 lands 30 below the top of the canvas.
            item.rect = {r.x * sx, RectTransform::kReferenceHeight - (r.y + r.height) * sy, r.width * sx, r.height * sy};
            item.color = label.style.textColor;
            item.text = label.text;
            // Fonts follow the vertical scale and round to the nearest size: 15 at 0.5 gives 7.5,
            // which becomes 8.
            item.fontSize = int(std::lround(float(label.style.fontSize) * sy));
            item.bold = label.style.fontStyle == FontStyle::Bold || label.style.fontStyle == FontStyle::BoldAndItalic;
            item.alignment = label.style.alignment;
        }
    }

    void orderUi() {
        if (!mixedOrders_) return;  // the common case: scene order is draw order
        std::vector<size_t> order(out_.ui.size());
        std::iota(order.begin(), order.end(), size_t(0));
        // Sorts indexes, and stability keeps scene order within one canvas order: orders 5, 0, 5,
        // 0 give indexes 1, 3, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return orders_[a] < orders_[b]; });
        std::vector<UiItem> sorted;
        sorted.reserve(order.size());
        for (size_t i : order) sorted.push_back(std::move(out_.ui[i]));
        // The orders are not rearranged with the items, so the two vectors no longer match after
        // this.
        out_.ui.swap(sorted);
    }

    DrawList& out_;
    Camera* camera_ = nullptr;
    std::vector<int>& orders_;  // canvas sorting order of each UI item
    bool mixedOrders_ = false;
};

}  // namespace

// Passing the same list each time reuses its type cache and order buffer.
void BuildDrawList(DrawList& out) {
    out.clear();
    Builder(out).Walk();
}

}  // namespace engine
