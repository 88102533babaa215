// GLSL sources of the world renderer's programs (OpenGL 3.3 core).
#pragma once

namespace desktop::shaders {

// Lit surfaces (shapes and terrain) are shaded flat from the screen-space slope of their
// position, so no normals are stored: the face normal is turned towards the eye, which also makes
// winding and mirrored transforms irrelevant. Positions are kept relative to the camera for the
// derivatives' precision far from the world's origin.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vRelative;
in vec4 vColor;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightTowards[4];
uniform vec3 uLightColor[4];
uniform int uFogMode;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec3 n = normalize(cross(dFdx(vRelative), dFdy(vRelative)));
    if (dot(n, vRelative) > 0.0) n = -n;
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(n, uLightTowards[i]), 0.0);
    vec3 c = vColor.rgb * light;
    float d = length(vRelative);
    if (uFogMode == 1) c = mix(uFogColor, c, clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0));
    else if (uFogMode == 2) c = mix(uFogColor, c, exp(-uFog.z * d));
    oColor = vec4(c, vColor.a);
}
)";

// Instanced shapes: one model matrix and colour per instance.
inline constexpr const char* kShapeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aShade;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
out vec3 vRelative;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vRelative = world.xyz - uCamera;
    vColor = vec4(aColor.rgb * aShade, aColor.a);
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kTerrainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uOrigin;
out vec3 vRelative;
out vec4 vColor;
void main() {
    vec3 world = aPosition + uOrigin;
    vRelative = world - uCamera;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lines and particles: unlit colour with soft edges (uv runs -1..1 across), fogged.
inline constexpr const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
out vec4 vColor;
out vec2 vUv;
out float vDistance;
void main() {
    vColor = aColor;
    vUv = aUv;
    vDistance = length(aPosition - uCamera);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kUnlitFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vDistance;
uniform int uFogMode;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    float edge = 1.0 - smoothstep(0.7, 1.0, length(vUv));
    if (edge <= 0.0) discard;
    vec3 c = vColor.rgb;
    if (uFogMode == 1) c = mix(uFogColor, c, clamp((uFog.y - vDistance) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0));
    else if (uFogMode == 2) c = mix(uFogColor, c, exp(-uFog.z * vDistance));
    oColor = vec4(c, vColor.a * edge);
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
