// Draws the world of an engine draw list: terrain tiles, instanced shapes, the sky, route lines and
// particles, lit by the list's lights and ambient and fogged as its sky setting says.
#include "app/desktop/render/world_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/desktop/render/gl_program.h"
#include "app/desktop/render/particle_emitter.h"
#include "app/desktop/render/shape_geometry.h"
#include "app/desktop/render/terrain_geometry.h"
#include "app/desktop/render/world_shaders.h"
#include "engine/render/draw_list.h"

namespace desktop {

namespace {

// Turns one engine draw list into OpenGL calls for a viewport rectangle. A renderer comes from a
// factory that checks the context and builds programs and buffers; each draw then culls against
// the camera, uploads instances and vertices, and paints opaque ground and shapes, the sky, and
// finally blended shapes, ribbons and particles. Meshes and terrain buffers are cached between
// draws, and terrain left idle is released at the end of a draw. Draw order, depth state and the
// split of one shared instance buffer into opaque and translucent parts depend on each other, so
// they must change together.
constexpr int kMaxLights = 2;  // directional lights lit by: the sun and one more (a flash)
constexpr int kParticleBudget = 20000;  // particles a frame, all effects together
// A terrain not drawn for this many frames gives its buffers back (a level was left).
constexpr int kTerrainIdleFrames = 120;
// Round shapes less than this many pixels in radius are drawn with fewer facets.
constexpr float kCoarsePixels = 28.0f;
constexpr float kStreakSeconds = 0.04f;  // fast particles (rain) are drawn as the way they moved in this time

// Uploaded byte for byte, so the layout must match the attribute pointers set in DrawShapes: 16
// floats of column-major matrix, then 4 of colour, 80 bytes in all with no padding.
struct Instance {
    float model[16];
    float color[4];
};

// Also copied raw to the GPU. The attribute pointers in Build take their offsets from this struct,
// so a new field needs a new attribute there, and the order of the initialiser in push must
// follow.
struct UnlitVertex {
    float x, y, z;
    std::uint8_t r, g, b, a;
    float u, v;
    float lit;  // 1: lit as level ground (lines), 0: its own colour (particles)
};

std::uint8_t byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

glm::vec3 toGlm(const engine::Vector3& v) { return {v.x, v.y, v.z}; }

// Frustum planes (inside: dot(n, p) + d >= 0) from a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    // In clip space a visible point has -w <= x, y, z <= w. Each of those six inequalities is a
    // sum or difference of the matrix's last row and another row, which gives a world-space plane
    // directly.
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
        const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        // Dividing by the normal's length makes dot(n, p) + d a distance in metres. SphereVisible
        // compares that with a radius, so it would be wrong without this step.
        for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(glm::vec3(raw[i]));
    }
    // Rejects a sphere only when it lies wholly behind one plane. One near a frustum corner can
    // pass while being out of view, which costs a draw but never loses a visible shape.
    bool SphereVisible(const glm::vec3& c, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
        return true;
    }
    bool BoxVisible(const glm::vec3& lo, const glm::vec3& hi) const {
        for (const auto& p : planes) {
            // The box corner furthest along the plane's normal: for a normal of (1, 0, -1) that is
            // hi.x, hi.y, lo.z. If even this corner is behind the plane, the whole box is, so one
            // test per plane replaces eight.
            glm::vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
            if (glm::dot(glm::vec3(p), far) + p.w < 0) return false;
        }
        return true;
    }
};

// Uniform locations of one program. A location stays -1 when the linked program does not use that
// uniform, and GL ignores writes to -1, so three different programs can share SetLighting.
struct LitProgram {
    GLuint id = 0;
    GLint viewProjection = -1, camera = -1, origin = -1, ambient = -1, lightTowards = -1, lightColor = -1;
    GLint fogMode = -1, fog = -1, fogColor = -1;

    // Needs a linked program in `id`; Build calls it once all the programs have linked.
    void Locate() {
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        camera = glGetUniformLocation(id, "uCamera");
        origin = glGetUniformLocation(id, "uOrigin");
        ambient = glGetUniformLocation(id, "uAmbient");
        lightTowards = glGetUniformLocation(id, "uLightTowards");
        lightColor = glGetUniformLocation(id, "uLightColor");
        fogMode = glGetUniformLocation(id, "uFogMode");
        fog = glGetUniformLocation(id, "uFog");
        fogColor = glGetUniformLocation(id, "uFogColor");
    }
};

// Bare GL names without a destructor, so copies do no harm, but dropping one without calling
// Impl::release leaks its objects.
struct GpuShape {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float boundingRadius = 0;
};

// One terrain's buffers and the tiles that index into them. `lastFrame` is the value of
// Impl::frame when it was last drawn, which ForgetIdleTerrains measures idleness from.
struct GpuTerrain {
    std::weak_ptr<const engine::Heightfield> source;  // a new heightfield at a freed one's address is not this one
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<TerrainTile> tiles;
    int lastFrame = 0;
};

// What a frame draws of one shape, in batch order.
struct ShapeDraw {
    // Points into shapeCache. An unordered_map keeps its elements in place when it grows, so the
    // pointer survives later insertions in the same frame.
    const GpuShape* shape;
    Instance instance;
    float distance;  // metres from the camera, for back-to-front translucency
};

// A draw list's camera distance for a layer, with 0 (a list built by hand) meaning the far plane.
float cullDistance(const engine::CameraView& view, int layer) {
    float far = view.farClipPlane;
    // A layer outside the table, negative ones included, falls back to the far plane instead of
    // reading past the vector.
    if (layer < 0 || layer >= int(view.cullDistances.size())) return far;
    float d = view.cullDistances[size_t(layer)];
    // A layer can only shorten the view: with a far plane of 500, a layer distance of 800 still
    // gives 500 and one of 120 gives 120.
    return d > 0 ? std::min(d, far) : far;
}

}  // namespace

struct WorldRenderer::Impl {
    LitProgram shapes, terrain, unlit;
    GLuint sky = 0;
    GLint skyInverse = -1, skyCamera = -1, skyGradient = -1, skyColor = -1, skyHorizon = -1;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint unlitVao = 0, unlitVbo = 0;
    std::unordered_map<std::uint64_t, GpuShape> shapeCache;
    // Keyed by raw address for a quick lookup. The address alone does not prove identity, so
    // Terrain also checks `source` before it uses an entry.
    std::unordered_map<const engine::Heightfield*, GpuTerrain> terrains;
    // Counts calls of Draw, not displayed frames, so two viewports drawn per screen refresh age
    // idle terrain twice as fast.
    int frame = 0;
    int drawCalls = 0;
    float scale = 1.0f;
    GLuint targetFbo = 0, targetColour = 0, targetDepth = 0;  // the reduced-resolution framebuffer
    int targetWidth = 0, targetHeight = 0;
    WorldRenderer::Stats stats;

    // Per-frame scratch, kept to avoid allocating every frame.
    std::vector<ShapeDraw> opaque, translucent;
    std::vector<Instance> instances;
    // The range pointers lead into a GpuTerrain's tiles, so they hold only within the DrawTerrain
    // call that filled this list.
    std::vector<std::pair<float, const TerrainTile::Range*>> visibleTiles;  // metres away, level drawn
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    std::vector<UnlitVertex> unlitVertices;
    std::vector<Particle> particles;
    std::vector<glm::vec3> linePoints;

    // Must run with the GL context current. Names still at 0 are ignored by the delete calls, so
    // this also cleans up after a Build that stopped halfway.
    ~Impl() {
        for (auto& [key, s] : shapeCache) release(s);
        for (auto& [key, t] : terrains) release(t);
        for (GLuint p : {shapes.id, terrain.id, unlit.id, sky})
            if (p) glDeleteProgram(p);
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteVertexArrays(1, &unlitVao);
        glDeleteBuffers(1, &unlitVbo);
        glDeleteBuffers(1, &instanceVbo);
        glDeleteFramebuffers(1, &targetFbo);
        glDeleteRenderbuffers(1, &targetColour);
        glDeleteRenderbuffers(1, &targetDepth);
    }

    // Makes the off-screen framebuffer on first use and gives it new storage only when the size
    // changes, so a steady scale costs nothing per frame. The names are kept across resizes.
    void EnsureTarget(int width, int height) {
        if (targetFbo && width == targetWidth && height == targetHeight) return;
        if (!targetFbo) {
            glGenFramebuffers(1, &targetFbo);
            glGenRenderbuffers(1, &targetColour);
            glGenRenderbuffers(1, &targetDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, targetColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        GLint previous = 0;
        // The caller's framebuffer is put back after the attachments are set. Draw reads its own
        // copy of the binding before it calls this, so both agree on where the final image goes.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        targetWidth = width, targetHeight = height;
    }

    // Works for GpuShape and GpuTerrain alike, as both name their members vao, vbo and ibo. The
    // names are not reset, so the owner must drop the entry afterwards.
    template <class T>
    static void release(T& o) {
        glDeleteVertexArrays(1, &o.vao);
        glDeleteBuffers(1, &o.vbo);
        glDeleteBuffers(1, &o.ibo);
    }

    // Returns false at the first failure with `error` filled in, leaving what was made so far to
    // the destructor. Locations are fetched only once all four programs exist.
    bool Build(std::string& error) {
        shapes.id = BuildProgram("shape", shaders::kShapeVertex, shaders::kLitFragment, error);
        if (!shapes.id) return false;
        terrain.id = BuildProgram("terrain", shaders::kTerrainVertex, shaders::kTerrainFragment, error);
        if (!terrain.id) return false;
        unlit.id = BuildProgram("line and particle", shaders::kUnlitVertex, shaders::kUnlitFragment, error);
        if (!unlit.id) return false;
        sky = BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
        if (!sky) return false;
        shapes.Locate();
        terrain.Locate();
        unlit.Locate();
        skyInverse = glGetUniformLocation(sky, "uInverseViewProjection");
        skyCamera = glGetUniformLocation(sky, "uCamera");
        skyGradient = glGetUniformLocation(sky, "uGradient");
        skyColor = glGetUniformLocation(sky, "uSky");
        skyHorizon = glGetUniformLocation(sky, "uHorizon");

        // The core profile refuses to draw without a vertex array bound. The sky reads no vertex
        // attributes, so it binds this one with nothing set up in it.
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &unlitVao);
        glGenBuffers(1, &unlitVbo);
        // The vertex array remembers which buffer each attribute reads from, so Draw can refill
        // unlitVbo each frame without setting these pointers again.
        glBindVertexArray(unlitVao);
        glBindBuffer(GL_ARRAY_BUFFER, unlitVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<const void*>(offsetof(UnlitVertex, x)));
        glEnableVertexAttribArray(1);
        // The normalised flag turns bytes 0..255 into 0..1 for the shader, matching what byte()
        // packed.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UnlitVertex), reinterpret_cast<const void*>(offsetof(UnlitVertex, r)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<const void*>(offsetof(UnlitVertex, u)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), reinterpret_cast<const void*>(offsetof(UnlitVertex, lit)));
        glBindVertexArray(0);
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            error = "the world renderer's buffers cannot be made (GL error " + std::to_string(e) + ")";
            return false;
        }
        return true;
    }

    // Unit shapes are scaled by the instance matrix; capsules keep round caps, so each size has its own.
    // `coarse`: fewer facets, for shapes a few dozen pixels across or less.
    const GpuShape* Shape(const engine::Mesh& mesh, bool coarse, engine::Matrix4x4& local) {
        // Bits 56 and up hold the shape kind and bit 55 the coarse flag. Capsules add their radius
        // from bit 28 and their height from bit 0, each at most 27 bits wide, so no field reaches
        // into the next.
        std::uint64_t key = std::uint64_t(mesh.shape) << 56 | std::uint64_t(coarse) << 55;
        // `local` is set before the cache lookup, because the caller needs the scale on a cache
        // hit too.
        switch (mesh.shape) {
            case engine::MeshShape::Box: local = engine::Matrix4x4::Scale(mesh.size); break;
            case engine::MeshShape::Sphere: local = engine::Matrix4x4::Scale({mesh.radius, mesh.radius, mesh.radius}); break;
            case engine::MeshShape::Cylinder: local = engine::Matrix4x4::Scale({mesh.radius, mesh.height, mesh.radius}); break;
            case engine::MeshShape::Capsule: {
                local = engine::Matrix4x4::identity();
                // Whole millimetres, clamped to 27 bits: a radius of 0.5 m and a height of 2 m
                // give 500 << 28 | 2000. Capsules that round to the same millimetres share the
                // mesh of whichever was built first.
                auto mm = [](float metres) { return std::uint64_t(std::clamp(std::lround(metres * 1000.0f), 0l, (1l << 27) - 1)); };
                key |= mm(mesh.radius) << 28 | mm(mesh.height);
                break;
            }
            case engine::MeshShape::Heightfield: return nullptr;
        }
        // One lookup both finds and reserves the slot. When the key is new, the entry holds zeros
        // until the buffers below are made.
        auto [it, added] = shapeCache.try_emplace(key);
        if (!added) return &it->second;
        ShapeGeometry g;
        switch (mesh.shape) {
            case engine::MeshShape::Box: g = UnitBox(); break;
            case engine::MeshShape::Sphere: g = coarse ? UnitSphere(7, 5) : UnitSphere(12, 8); break;
            case engine::MeshShape::Cylinder: g = UnitCylinder(coarse ? 8 : 16); break;
            default: g = coarse ? CapsuleGeometry(mesh.radius, mesh.height, 7, 2) : CapsuleGeometry(mesh.radius, mesh.height, 12, 4); break;
        }
        GpuShape& s = it->second;
        s.indexCount = GLsizei(g.indices.size());
        s.boundingRadius = g.boundingRadius;
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glGenBuffers(1, &s.ibo);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(ShapeVertex)), g.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex), reinterpret_cast<const void*>(offsetof(ShapeVertex, shade)));
        // The index buffer binding belongs to the bound vertex array, so it must be bound after
        // the array is, and stay bound until the array is released.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(std::uint16_t)), g.indices.data(), GL_STATIC_DRAW);
        // Instance attributes: the buffer is shared by every shape, pointed at per batch.
        for (GLuint loc = 2; loc <= 6; ++loc) {
            glEnableVertexAttribArray(loc);
            // Divisor 1 advances these attributes once per instance instead of once per vertex.
            // Locations 2 to 5 take the matrix columns and 6 the colour.
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        return &s;
    }

    // Gives the cached buffers for a heightfield, building them the first time. Returns null when
    // the geometry has no tiles, as for an invalid field, and then caches nothing.
    GpuTerrain* Terrain(const std::shared_ptr<const engine::Heightfield>& field) {
        auto it = terrains.find(field.get());
        if (it != terrains.end()) {
            // If the old field was freed and a new one took its address, lock() yields null or
            // another pointer. The stale buffers are then released and rebuilt instead of showing
            // the old ground.
            auto held = it->second.source.lock();
            if (held == field) return &it->second;
            release(it->second);
            terrains.erase(it);
        }
        TerrainGeometry g = BuildTerrainGeometry(*field);
        if (g.tiles.empty()) return nullptr;
        // The new entry has lastFrame 0, so DrawTerrain stamps it at once; otherwise
        // ForgetIdleTerrains could throw it away at the end of the same frame.
        GpuTerrain& t = terrains[field.get()];
        t.source = field;
        t.tiles = std::move(g.tiles);
        glGenVertexArrays(1, &t.vao);
        glGenBuffers(1, &t.vbo);
        glGenBuffers(1, &t.ibo);
        glBindVertexArray(t.vao);
        glBindBuffer(GL_ARRAY_BUFFER, t.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertices.size() * sizeof(TerrainVertex)), g.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TerrainVertex), reinterpret_cast<const void*>(offsetof(TerrainVertex, r)));
        glEnableVertexAttribArray(2);
        // Three signed bytes scaled to -1..1; the fourth byte of the group is only there to keep
        // the vertex aligned to 4 bytes.
        glVertexAttribPointer(2, 3, GL_BYTE, GL_TRUE, sizeof(TerrainVertex), reinterpret_cast<const void*>(offsetof(TerrainVertex, nx)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(std::uint32_t)), g.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        return &t;
    }

    void ForgetIdleTerrains() {
        for (auto it = terrains.begin(); it != terrains.end();) {
            // Terrain last drawn at frame 100 is kept through frame 220 and released at 221. A
            // freed heightfield goes at once, as no draw list can name it any more.
            if (frame - it->second.lastFrame > kTerrainIdleFrames || it->second.source.expired()) {
                release(it->second);
                it = terrains.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes `p` the current program and sets its camera, light and fog. Uniform values stay with
    // the program, so a second pass in the same frame needs only glUseProgram.
    void SetLighting(const LitProgram& p, const engine::DrawList& list, const glm::mat4& viewProjection, const glm::vec3& eye) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(p.camera, 1, glm::value_ptr(eye));
        const auto& s = list.sky;
        if (p.ambient >= 0) {
            float k = std::max(s.ambientIntensity, 0.0f);
            glUniform3f(p.ambient, s.ambientLight.r * k, s.ambientLight.g * k, s.ambientLight.b * k);
            // Slots that no light fills keep a black colour, and both slots are sent each time, so
            // a light from an earlier frame cannot linger.
            float towards[kMaxLights * 3] = {}, colours[kMaxLights * 3] = {};
            int n = 0;
            for (const auto& light : list.lights) {
                if (n == kMaxLights) break;
                engine::Vector3 d = light.direction;
                // A direction of nearly zero length cannot be normalised. Such a light is skipped
                // without using up a slot: if the second of three lights has none, the first and
                // third are used.
                if (d.sqrMagnitude() < 1e-12f) continue;
                d = d.normalized();
                float k2 = std::max(light.intensity, 0.0f);
                // Negated because a light's direction is the way it shines, while the uniform
                // holds the way towards it.
                towards[n * 3] = -d.x, towards[n * 3 + 1] = -d.y, towards[n * 3 + 2] = -d.z;
                colours[n * 3] = light.color.r * k2, colours[n * 3 + 1] = light.color.g * k2, colours[n * 3 + 2] = light.color.b * k2;
                ++n;
            }
            glUniform3fv(p.lightTowards, kMaxLights, towards);
            glUniform3fv(p.lightColor, kMaxLights, colours);
        }
        glUniform1i(p.fogMode, !s.fog ? 0 : s.fogMode == engine::FogMode::Linear ? 1 : 2);
        glUniform3f(p.fog, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
        glUniform3f(p.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b);
    }

    // Expects SetLighting to have made the terrain program current, as it writes that program's
    // origin uniform. Only the item's position is applied, which keeps the tile boxes axis-aligned
    // and cheap to test.
    void DrawTerrain(const engine::MeshItem& item, const engine::CameraView& view, const Frustum& frustum, float pixelsPerRadian) {
        GpuTerrain* t = Terrain(item.mesh->terrain);
        if (!t) return;
        t->lastFrame = frame;
        const glm::vec3 origin = toGlm(item.world.GetPosition()), eye = toGlm(view.position);
        const float limit = cullDistance(view, item.layer);
        visibleTiles.clear();
        for (const TerrainTile& tile : t->tiles) {
            const glm::vec3 lo = origin + glm::vec3(tile.minX, tile.minY, tile.minZ);
            const glm::vec3 hi = origin + glm::vec3(tile.maxX, tile.maxY, tile.maxZ);
            // Clamping the eye into the box gives the box's nearest point, so the distance is 0
            // when the eye is inside. Measuring to the centre would pick too coarse a level for a
            // large tile underfoot.
            const float distance = glm::length(glm::clamp(eye, lo, hi) - eye);
            if (distance > limit || !frustum.BoxVisible(lo, hi)) continue;
            visibleTiles.push_back({distance, &tile.levels[size_t(TerrainLevelFor(tile, distance, pixelsPerRadian))]});
        }
        // Near to far: hidden ground then fails the depth test before it is shaded, which is most
        // of a software rasteriser's cost.
        std::sort(visibleTiles.begin(), visibleTiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        counts.clear();
        offsets.clear();
        for (const auto& [distance, range] : visibleTiles) {
            counts.push_back(GLsizei(range->count));
            // With an index buffer bound, GL takes this pointer as a byte offset, so the range's
            // first index is multiplied by the 4 bytes of each index.
            offsets.push_back(reinterpret_cast<const void*>(size_t(range->first) * sizeof(std::uint32_t)));
            stats.terrainTriangles += int(range->count / 3);
        }
        if (counts.empty()) return;
        glUniform3fv(terrain.origin, 1, glm::value_ptr(origin));
        glBindVertexArray(t->vao);
        // All the tiles go out in a single call. Their indices count from the start of the shared
        // vertex buffer, so no per-tile base vertex is needed.
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), GLsizei(counts.size()));
        ++drawCalls;
    }

    // Culls the list's shapes, sorts them into the two groups and uploads their instances. It must
    // run before either DrawShapes call of the frame, since both read the buffer filled here.
    void CollectShapes(const engine::DrawList& list, const Frustum& frustum, float pixelsPerRadian) {
        opaque.clear();
        translucent.clear();
        const engine::CameraView& view = list.camera;
        for (const engine::MeshItem& item : list.meshes) {
            if (!item.mesh || item.mesh->shape == engine::MeshShape::Heightfield) continue;
            const engine::Vector3 at = item.world.GetPosition();
            const float distance = (at - view.position).magnitude();
            if (distance > cullDistance(view, item.layer)) continue;
            engine::Matrix4x4 local;
            // The fine mesh is fetched first because its bounding radius is needed to decide
            // whether the shape is visible and how large it appears.
            const GpuShape* fine = Shape(*item.mesh, false, local);
            if (!fine) continue;
            const engine::Matrix4x4 model = item.world * local;
            // Each matrix column's length is the scale along one axis. Taking the largest keeps
            // the sphere around a stretched shape, at worst making it bigger than needed.
            float stretch = 0;  // the largest axis scale
            for (int c = 0; c < 3; ++c)
                stretch = std::max(stretch, std::sqrt(model.m[c * 4] * model.m[c * 4] + model.m[c * 4 + 1] * model.m[c * 4 + 1] + model.m[c * 4 + 2] * model.m[c * 4 + 2]));
            const float radius = fine->boundingRadius * stretch;
            if (!frustum.SphereVisible(toGlm(at), radius)) continue;
            // Radius on screen: at 1080 pixels high and a 60 degree field of view a radian spans
            // about 1031 pixels, so a 0.5 m radius 20 m away gives about 26 and takes the coarse
            // mesh. The 0.1 m floor avoids dividing by zero at the eye.
            const float pixels = radius * pixelsPerRadian / std::max(distance, 0.1f);
            if (pixels < 0.5f) continue;  // smaller than a pixel: gone in the noise anyway
            // Boxes have no rounder form to simplify, so they keep one mesh. The repeated Shape
            // call writes the same `local` again, and `model` is already worked out.
            const GpuShape* shape = pixels < kCoarsePixels && item.mesh->shape != engine::MeshShape::Box ? Shape(*item.mesh, true, local) : fine;
            ShapeDraw d{shape, {}, distance};
            std::copy(std::begin(model.m), std::end(model.m), d.instance.model);
            // Alpha also picks the group: anything below 0.999 is blended, so rounding in a colour
            // meant to be opaque does not send it to the slower sorted pass.
            const engine::Color& c = item.material.color;
            d.instance.color[0] = c.r, d.instance.color[1] = c.g, d.instance.color[2] = c.b, d.instance.color[3] = c.a;
            (c.a < 0.999f ? translucent : opaque).push_back(d);
        }
        // Opaque by shape, for one call each; translucent far to near, batching neighbours of one shape.
        std::stable_sort(opaque.begin(), opaque.end(), [](const ShapeDraw& a, const ShapeDraw& b) { return a.shape < b.shape; });
        // Blending depends on order, so distance comes first here, even though it breaks up runs
        // of one shape. Stable sorting keeps equal distances in list order, so they do not swap
        // between frames.
        std::stable_sort(translucent.begin(), translucent.end(), [](const ShapeDraw& a, const ShapeDraw& b) { return a.distance > b.distance; });
        instances.clear();
        // Opaque instances go first, so the translucent group starts at opaque.size(), the base
        // Draw passes for its second DrawShapes call.
        for (const auto* group : {&opaque, &translucent})
            for (const ShapeDraw& d : *group) instances.push_back(d.instance);
        stats.shapes = int(instances.size());
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
    }

    // Draws runs of one shape from `group`, whose instances start at `base` in the instance buffer.
    void DrawShapes(const std::vector<ShapeDraw>& group, size_t base) {
        for (size_t i = 0; i < group.size();) {
            size_t j = i + 1;
            while (j < group.size() && group[j].shape == group[i].shape) ++j;
            const GpuShape& s = *group[i].shape;
            glBindVertexArray(s.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            // OpenGL 3.3 has no base instance for draws, so each run points the attributes at its
            // own first instance. With base 10 and i = 3 that is 13 * 80 = 1040 bytes into the
            // buffer.
            const size_t at = (base + i) * sizeof(Instance);
            for (GLuint column = 0; column < 4; ++column)
                glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(at + column * 4 * sizeof(float)));
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(at + offsetof(Instance, color)));
            glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(j - i));
            ++drawCalls;
            stats.shapeTriangles += int(s.indexCount / 3) * int(j - i);
            i = j;
        }
    }

    void push(const glm::vec3& p, const engine::Color& c, float u, float v, float lit = 0) {
        unlitVertices.push_back({p.x, p.y, p.z, byte(c.r), byte(c.g), byte(c.b), byte(c.a), u, v, lit});
    }
    void quad(const glm::vec3 corners[4], const engine::Color& c) {
        // Corners in order around the quad; uv -1..1 for the soft edge.
        const float uv[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // Two triangles sharing the diagonal from corner 0 to corner 2, so corners given out of
        // order would make a twisted quad.
        for (int k : {0, 1, 2, 0, 2, 3}) push(corners[k], c, uv[k][0], uv[k][1]);
    }

    // Ribbons widened at each point across its own tangent, so corners stay joined. They lie flat,
    // as a road or a route line on the ground does (one standing up to face the camera would cut
    // into the hills beside it); only where a line climbs steeply do they face the camera.
    void BuildLines(const engine::DrawList& list) {
        const glm::vec3 eye = toGlm(list.camera.position);
        for (const engine::LineItem& line : list.lines) {
            // A single point has no direction to widen across, and a line without width has
            // nothing to fill.
            if (line.points.size() < 2 || line.width <= 0) continue;
            linePoints.clear();
            for (const auto& p : line.points) linePoints.push_back(toGlm(line.world.MultiplyPoint3x4(p)));
            const size_t n = linePoints.size();
            // Half the ribbon's width as a vector at point i. The tangent runs from the previous
            // to the next point, so a corner gets the average direction; a loop wraps round, while
            // an open line's ends use their one neighbour.
            auto side = [&](size_t i) {
                glm::vec3 prev = linePoints[i > 0 ? i - 1 : (line.loop ? n - 1 : 0)];
                glm::vec3 next = linePoints[i + 1 < n ? i + 1 : (line.loop ? 0 : n - 1)];
                const glm::vec3 tangent = next - prev;
                glm::vec3 across = glm::cross(tangent, glm::vec3(0, 1, 0));
                // The cross product with the up axis shrinks with the cosine of the climb, so 0.45
                // is passed at about 63 degrees. Beyond that a flat ribbon would become too thin
                // or lose its direction.
                if (glm::length(across) < 0.45f * glm::length(tangent)) across = glm::cross(tangent, eye - linePoints[i]);
                float length = glm::length(across);
                // When neighbours coincide or the line points straight at the eye there is no
                // sideways direction; a zero offset pinches the ribbon there instead of producing
                // NaN corners.
                return length > 1e-9f ? across * (line.width * 0.5f / length) : glm::vec3(0);
            };
            // A loop has one more segment, from the last point back to the first: 4 points give 3
            // segments open and 4 closed. The modulo below serves that closing segment.
            const size_t segments = line.loop ? n : n - 1;
            glm::vec3 sideA = side(0);
            for (size_t i = 0; i < segments; ++i) {
                const size_t k = (i + 1) % n;
                const glm::vec3 sideB = side(k);
                const glm::vec3 corners[4] = {linePoints[i] - sideA, linePoints[k] - sideB, linePoints[k] + sideB, linePoints[i] + sideA};
                // uv across the ribbon only: v runs -1..1 side to side.
                const engine::Color& c = line.material.color;
                for (int idx : {0, 1, 2, 0, 2, 3}) push(corners[idx], c, 0, idx == 0 || idx == 1 ? -1.0f : 1.0f, 1.0f);
                // The next segment starts with the very offset this one ended on, which is what
                // leaves no crack at the joint.
                sideA = sideB;
            }
        }
    }

    // Emits the particles of the effects in range, then appends one camera-facing quad for each to
    // the vertices BuildLines has already written.
    void BuildParticles(const engine::DrawList& list, const glm::mat4& viewMatrix, float pixelsPerRadian) {
        particles.clear();
        const engine::CameraView& view = list.camera;
        for (const engine::ParticleItem& item : list.particles) {
            if ((item.world.GetPosition() - view.position).magnitude() > cullDistance(view, item.layer)) continue;
            EmitParticles(item, particles, kParticleBudget);
        }
        stats.particles = int(particles.size());
        // The first two rows of the view matrix's rotation are the camera's right and up axes in
        // world space, so quads built on them face the screen.
        const glm::vec3 right = glm::vec3(glm::row(viewMatrix, 0)), up = glm::vec3(glm::row(viewMatrix, 1));
        const glm::vec3 eye = toGlm(view.position);
        for (const Particle& p : particles) {
            const glm::vec3 at = toGlm(p.position), velocity = toGlm(p.velocity);
            const float half = p.size * 0.5f;
            const glm::vec3 toEye = eye - at;
            // Across the view: a fast particle stretches along its screen-space motion.
            const glm::vec3 along = velocity - toEye * (glm::dot(velocity, toEye) / std::max(glm::dot(toEye, toEye), 1e-6f));
            const float streak = glm::length(along) * kStreakSeconds;
            glm::vec3 a = right * half, b = up * half;
            // Slower particles stay square. One of 0.02 m crossing the view at 10 m/s has a streak
            // of 0.4 m, well over 0.01, and becomes a quad 0.42 m long.
            if (streak > p.size * 0.5f) {
                glm::vec3 axis = glm::normalize(along);
                glm::vec3 across = glm::normalize(glm::cross(axis, toEye));
                // Thinner across: a streak, but never under a pixel and a half, or rain a few
                // metres off falls between the pixels.
                const float thinnest = 0.75f * glm::length(toEye) / pixelsPerRadian;
                a = across * std::max(half * 0.5f, thinnest);
                b = axis * (half + streak * 0.5f);
            }
            const glm::vec3 corners[4] = {at - a - b, at + a - b, at + a + b, at - a + b};
            quad(corners, p.color);
        }
    }
};

std::unique_ptr<WorldRenderer> WorldRenderer::Create(std::string& error) {
    // Checked before anything else, since the version queries and every GL call below need a
    // current context.
    if (!SDL_GL_GetCurrentContext()) {
        error = "the world renderer needs a current OpenGL context";
        return nullptr;
    }
    // The version is coded as major * 10 + minor, so 33 stands for 3.3. An OpenGL ES context is
    // refused even if its number is high enough.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        error = std::string("the world renderer needs OpenGL 3.3 core, the context offers ") + (version ? version : "an unknown version");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // On failure the half-built Impl is destroyed here, which frees the GL objects it had made.
    if (!impl->Build(error)) return nullptr;
    return std::unique_ptr<WorldRenderer>(new WorldRenderer(std::move(impl)));
}

WorldRenderer::WorldRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here and not in the class, because destroying the unique_ptr needs the complete Impl
// type.
WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::Draw(const engine::DrawList& list, int x, int y, int width, int height) {
    Impl& r = *impl_;
    r.drawCalls = 0;
    r.stats = {};
    ++r.frame;
    // A reduced resolution draws into the renderer's own framebuffer, stretched over the
    // viewport at the end.
    const int fullWidth = width, fullHeight = height, fullX = x, fullY = y;
    GLint target = 0;
    // Without a camera there is only a clear to do, so the detour through the smaller framebuffer
    // is skipped.
    const bool scaled = r.scale < 1.0f && list.hasCamera && width > 1 && height > 1;
    if (scaled) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        width = std::max(1, int(std::lround(float(width) * r.scale)));
        height = std::max(1, int(std::lround(float(height) * r.scale)));
        // The off-screen image starts at its own origin; the real position is kept in fullX and
        // fullY for the final blit. At scale 0.5 a 1920 x 1080 viewport is drawn as 960 x 540, and
        // levels of detail follow that smaller height.
        x = y = 0;
        r.EnsureTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, r.targetFbo);
    }
    glViewport(x, y, width, height);
    // glClear ignores the viewport but obeys the scissor, which is what keeps the clear below from
    // wiping the rest of the window.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glDisable(GL_BLEND);
    // Particle quads, ribbons and terrain skirts are not wound to face the viewer, so culling back
    // faces would drop some of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Must come before the clear, as a disabled depth mask would leave the old depth values in
    // place.
    glDepthMask(GL_TRUE);
    const auto& sky = list.sky.skyColor;
    if (list.hasCamera) glClearColor(sky.r, sky.g, sky.b, 1.0f);
    else glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (list.hasCamera && width > 0 && height > 0) {
        const engine::CameraView& view = list.camera;
        const glm::mat4 viewMatrix = glm::make_mat4(view.worldToCamera.m);
        const glm::mat4 projection = glm::make_mat4(view.Projection(float(width) / float(height)).m);
        const glm::mat4 viewProjection = projection * viewMatrix;
        const glm::vec3 eye = toGlm(view.position);
        const Frustum frustum(viewProjection);
        // How many pixels one radian of the view spans vertically: turns metres of error or size
        // at a distance into pixels.
        const float pixelsPerRadian = float(height) / (view.fieldOfView * 3.14159265f / 180.0f);

        // Opaque world first, then the sky into what it left empty.
        r.SetLighting(r.terrain, list, viewProjection, eye);
        // The terrain program stays current through this loop, because DrawTerrain sets only the
        // origin itself.
        for (const engine::MeshItem& item : list.meshes)
            if (item.mesh && item.mesh->shape == engine::MeshShape::Heightfield && item.mesh->terrain) r.DrawTerrain(item, view, frustum, pixelsPerRadian);

        r.CollectShapes(list, frustum, pixelsPerRadian);
        r.SetLighting(r.shapes, list, viewProjection, eye);
        r.DrawShapes(r.opaque, 0);

        // The cleared depth is 1.0, so a sky at the far depth only passes with less-or-equal.
        // Writing depth stays off from here through the blended passes.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(r.sky);
        // The inverse takes a screen position back to a point in the world, from which the view
        // direction of a pixel can be found.
        const glm::mat4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(r.skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3fv(r.skyCamera, 1, glm::value_ptr(eye));
        glUniform1i(r.skyGradient, list.sky.skyMode == engine::SkyMode::Gradient ? 1 : 0);
        glUniform3f(r.skyColor, sky.r, sky.g, sky.b);
        const auto& horizon = list.sky.horizonColor;
        glUniform3f(r.skyHorizon, horizon.r, horizon.g, horizon.b);
        glBindVertexArray(r.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++r.drawCalls;
        glDepthFunc(GL_LESS);

        // Translucent shapes, lines and particles: blended over the world, writing no depth.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (!r.translucent.empty()) {
            // The light and fog values set for the opaque shapes are still in this program, so
            // they are not sent again.
            glUseProgram(r.shapes.id);
            r.DrawShapes(r.translucent, r.opaque.size());
        }
        // Lines and particles share this array and one draw call. Lines come first, so particles
        // blend over them whatever their distances.
        r.unlitVertices.clear();
        r.BuildLines(list);
        r.BuildParticles(list, viewMatrix, pixelsPerRadian);
        if (!r.unlitVertices.empty()) {
            r.SetLighting(r.unlit, list, viewProjection, eye);
            glBindVertexArray(r.unlitVao);
            glBindBuffer(GL_ARRAY_BUFFER, r.unlitVbo);
            // The whole buffer is replaced each frame, so the driver can hand out fresh storage
            // instead of waiting for the last frame's draw to finish.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.unlitVertices.size() * sizeof(UnlitVertex)), r.unlitVertices.data(), GL_STREAM_DRAW);
            // Route lines lie on the ground: pulled a little towards the eye so they do not flicker into it.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(r.unlitVertices.size()));
            glDisable(GL_POLYGON_OFFSET_FILL);
            ++r.drawCalls;
        }
        glDepthMask(GL_TRUE);
    }
    // Runs after drawing, so ground used this frame carries the current frame number and stays. It
    // also runs without a camera, so undrawn terrain keeps ageing.
    r.ForgetIdleTerrains();
    if (scaled) {
        // A blit obeys the scissor, which is still set to the reduced rectangle and would cut off
        // the stretched picture.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.targetFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        // Copies colour only: the UI that follows uses no depth, and linear filtering is not
        // allowed for depth.
        glBlitFramebuffer(0, 0, width, height, fullX, fullY, fullX + fullWidth, fullY + fullHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Binds the caller's framebuffer for reading as well as drawing, since the blit had left
        // the off-screen one as the read source.
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        glViewport(fullX, fullY, fullWidth, fullHeight);
        ++r.drawCalls;
    }

    // Ready for the UI: no depth test, no scissor, alpha blending on.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r.stats.drawCalls = r.drawCalls;
}

int WorldRenderer::drawCalls() const { return impl_->drawCalls; }
// std::clamp would let NaN through, so anything not finite counts as full resolution. Other values
// are held to 0.25..1: 0.1 gives 0.25, and 1 turns the off-screen pass off.
void WorldRenderer::setResolutionScale(float fraction) { impl_->scale = std::clamp(std::isfinite(fraction) ? fraction : 1.0f, 0.25f, 1.0f); }
float WorldRenderer::resolutionScale() const { return impl_->scale; }
const WorldRenderer::Stats& WorldRenderer::stats() const { return impl_->stats; }

}  // namespace desktop
