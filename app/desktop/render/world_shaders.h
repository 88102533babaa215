// GLSL sources of the world renderer's programs (OpenGL 3.3 core).
#pragma once

namespace desktop::shaders {

// 1 where there is no fog, falling to 0 into it; per vertex, interpolated (uFogMode 0 none,
// 1 linear from uFog.x to uFog.y metres, 2 exponential with uFog.z per metre).
#define MUDROAD_FOG_FUNCTION \
    "uniform int uFogMode;\n" \
    "uniform vec3 uFog;\n" \
    "float fogFactor(float d) {\n" \
    "    if (uFogMode == 1) return clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);\n" \
    "    if (uFogMode == 2) return exp(-uFog.z * d);\n" \
    "    return 1.0;\n" \
    "}\n"

// Lit surfaces (shapes and terrain) are shaded flat from the screen-space slope of their
// position, so no normals are stored: the face normal is turned towards the eye, which also makes
// winding and mirrored transforms irrelevant. Positions are kept relative to the camera for the
// derivatives' precision far from the world's origin.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vRelative;
in vec4 vColor;
in float vFog;
uniform vec3 uAmbient;
uniform vec3 uLightTowards[2];
uniform vec3 uLightColor[2];
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec3 n = cross(dFdx(vRelative), dFdy(vRelative));
    n *= inversesqrt(max(dot(n, n), 1e-30));
    if (dot(n, vRelative) > 0.0) n = -n;
    vec3 light = uAmbient + uLightColor[0] * max(dot(n, uLightTowards[0]), 0.0) + uLightColor[1] * max(dot(n, uLightTowards[1]), 0.0);
    oColor = vec4(mix(uFogColor, vColor.rgb * light, vFog), vColor.a);
}
)";
// Instanced shapes: one model matrix and colour per instance.
inline constexpr const char* kShapeVertex = "#version 330 core\n" MUDROAD_FOG_FUNCTION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aShade;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
out vec3 vRelative;
out vec4 vColor;
out float vFog;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vRelative = world.xyz - uCamera;
    vFog = fogFactor(length(vRelative));
    vColor = vec4(aColor.rgb * aShade, aColor.a);
    gl_Position = uViewProjection * world;
}
)";

// Terrain is lit per vertex from the grid's own normals: smooth hills at a fraction of the
// per-pixel cost, which is most of a software rasteriser's frame.
inline constexpr const char* kTerrainVertex = "#version 330 core\n" MUDROAD_FOG_FUNCTION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uOrigin;
uniform vec3 uAmbient;
uniform vec3 uLightTowards[2];
uniform vec3 uLightColor[2];
out vec3 vColor;
out float vFog;
void main() {
    vec3 world = aPosition + uOrigin;
    vFog = fogFactor(length(world - uCamera));
    vec3 n = normalize(aNormal);
    vec3 light = uAmbient + uLightColor[0] * max(dot(n, uLightTowards[0]), 0.0) + uLightColor[1] * max(dot(n, uLightTowards[1]), 0.0);
    vColor = aColor.rgb * light;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kTerrainFragment = R"(#version 330 core
in vec3 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    oColor = vec4(mix(uFogColor, vColor, vFog), 1.0);
}
)";
// Lines and particles with soft edges (uv runs -1..1 across), fogged. Lines lie on the ground and
// are lit as level ground (aLit 1), so a road or a route line darkens with the storm around it;
// particles glow (aLit 0).
inline constexpr const char* kUnlitVertex = "#version 330 core\n" MUDROAD_FOG_FUNCTION R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aLit;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uAmbient;
uniform vec3 uLightTowards[2];
uniform vec3 uLightColor[2];
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vec3 ground = uAmbient + uLightColor[0] * max(uLightTowards[0].y, 0.0) + uLightColor[1] * max(uLightTowards[1].y, 0.0);
    vColor = vec4(aColor.rgb * mix(vec3(1.0), ground, aLit), aColor.a);
    vUv = aUv;
    vFog = fogFactor(length(aPosition - uCamera));
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kUnlitFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    float edge = 1.0 - smoothstep(0.7, 1.0, length(vUv));
    oColor = vec4(mix(uFogColor, vColor.rgb, vFog), vColor.a * edge);
}
)";

// One triangle over the whole viewport at the far plane: drawn after the opaque world, it
// shades only the pixels the world left empty.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uCamera;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform int uGradient;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
    if (uGradient == 0) { oColor = vec4(uSky, 1.0); return; }
    float up = clamp(normalize(vRay).y, 0.0, 1.0);
    oColor = vec4(mix(uHorizon, uSky, sqrt(up)), 1.0);
}
)";

}  // namespace desktop::shaders
