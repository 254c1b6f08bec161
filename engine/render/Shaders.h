#pragma once
// GLSL 3.30 sources of the renderer's programs.
namespace engine::shaders {

inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vLightPos;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vLightPos;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform vec2 uTiling;
uniform int uUnlit;
uniform float uSmoothness;
uniform int uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform int uShadowsOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform int uFog;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
out vec4 fragColour;

float ShadowFactor(vec3 n) {
    if (uShadowsOn == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z > 1.0) return 1.0;
    float slope = clamp(1.0 - dot(n, -uLightDir), 0.0, 1.0);
    float bias = 0.0008 + 0.0025 * slope;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, p.z - bias));
    return sum / 9.0;
}

void main() {
    vec4 base = uColour * texture(uTexture, vUV * uTiling);
    if (base.a < 0.01) discard;
    vec3 colour;
    vec3 n = normalize(vNormal);
    if (uUnlit != 0) {
        colour = base.rgb;
    } else {
        float lit = ShadowFactor(n);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
        float shade = mix(1.0 - uShadowStrength, 1.0, lit);
        vec3 viewDir = normalize(uCameraPos - vWorld);
        vec3 h = normalize(viewDir - uLightDir);
        float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uSmoothness)) * uSmoothness * 0.6 * lit;
        colour = base.rgb * (ambient * mix(0.85, 1.0, lit) + uLightColour * diffuse * shade) + uLightColour * spec;
    }
    if (uFog != 0) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        colour = mix(colour, uFogColour, f);
    }
    fragColour = vec4(colour, base.a);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// A full-screen triangle; the direction of each pixel picks the gradient colour.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColour;
void main() {
    float y = normalize(vDir).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6)) : mix(uHorizon, uGround, clamp(-y * 4.0, 0.0, 1.0));
    fragColour = vec4(c, 1.0);
}
)";

// Lines and particles: pre-built world-space triangles with colour and uv.
inline constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColour;
void main() {
    vUV = aUV;
    vColour = aColour;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUV); }
)";

// Dear ImGui's vertices: 2D pixels with the origin at the top-left.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColour;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColour;
void main() {
    vUV = aUV;
    vColour = aColour;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUV); }
)";

}  // namespace engine::shaders
