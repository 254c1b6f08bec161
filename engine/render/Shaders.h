/*
 * Holds the GLSL bodies of five programs as string constants and pairs them up in kPrograms.
 * Outputs of a vertex stage meet the inputs of its fragment stage by name and type, so both
 * strings of a pair change together. Attribute locations are fixed in the text, and location 1 is
 * a normal for the lit program but a uv for the sprite and ui ones, so vertex layouts are not
 * interchangeable. The sky reads no buffers: vertex ids 0, 1 and 2 become the corners (-1,-1),
 * (3,-1) and (-1,3), which cover the screen.
 */
#pragma once
// The renderer's programs, written once in the common ground of GLSL 3.30 and
// GLSL ES 3.00 (no version line: Versioned adds the one the context speaks,
// with ES precisions). Keep to that ground: no texelFetch offsets, no
// gl_FragDepth tricks, no double types, no implicit int-to-float conversions.
#include <array>
#include <string>
#include <string_view>

namespace engine::shaders {

enum class Dialect { Glsl330, GlslEs300 };

// The source as the given dialect compiles it.
std::string Versioned(std::string_view body, Dialect dialect);
// The dialect of the current context (ES when it is an OpenGL ES context).
Dialect CurrentDialect();

// The world position is worked out once and feeds both the camera and the light projection, so
// shading and shadow lookup agree on the point. Normals take their own matrix because uModel would
// tilt them under uneven scaling. They may arrive at any length, and the fragment stage normalises
// them.
inline constexpr const char* kLitVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vLightPos;
out vec4 vColour;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vColour = aColour;
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vLightPos;
in vec4 vColour;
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
    // Outside the map is lit (ES has no border colour to say so).
    if (p.z > 1.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
    float slope = clamp(1.0 - dot(n, -uLightDir), 0.0, 1.0);
    float bias = 0.0008 + 0.0025 * slope;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, p.z - bias));
    return sum / 9.0;
}

// Bright paint under a strong sun rolls off towards white instead of clipping to it.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - vec3(0.78), vec3(0.0));
    return min(c, vec3(0.78)) + over / (vec3(1.0) + over / 0.2);
}

void main() {
    vec4 base = uColour * vColour * texture(uTexture, vUV * uTiling);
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
    colour = Shoulder(colour);
    if (uFog != 0) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        colour = mix(colour, uFogColour, f);
    }
    fragColour = vec4(colour, base.a);
}
)";

// Reads only location 0, where the lit program also has its position, so the same mesh layout can
// feed both.
inline constexpr const char* kShadowVertex = R"(layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Depth is written without any colour output, but ES still needs a fragment stage to link the
// program.
inline constexpr const char* kShadowFragment = R"(void main() {}
)";

// A full-screen triangle; the direction of each pixel picks the gradient colour.
inline constexpr const char* kSkyVertex = R"(uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// uSunDir points towards the sun and must have unit length, since the disc thresholds are cosines:
// full at about 2 degrees from the centre, gone at about 3. Above the horizon the 0.6 power leaves
// the horizon colour quickly, so y = 0.25 is already about 44% uTop. Below it, uGround is reached
// in full at y = -0.25.
inline constexpr const char* kSkyFragment = R"(in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
out vec4 fragColour;
void main() {
    vec3 d = normalize(vDir);
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6)) : mix(uHorizon, uGround, clamp(-y * 4.0, 0.0, 1.0));
    // The sun: a soft disc with a wide glow, kept below white so the sky never burns out.
    float s = max(dot(d, uSunDir), 0.0);
    float disc = smoothstep(0.9985, 0.9993, s);
    float glow = pow(s, 48.0) * 0.35 + pow(s, 6.0) * 0.12;
    c = mix(c, uSunColour, clamp(glow, 0.0, 1.0)) + uSunColour * disc * 0.5;
    fragColour = vec4(min(c, vec3(0.97)), 1.0);
}
)";

// Lines and particles: pre-built world-space triangles with colour and uv.
inline constexpr const char* kSpriteVertex = R"(layout(location = 0) in vec3 aPos;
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

// With no lighting and no discard, how transparent pixels look rests on the caller's blend state.
// A plain colour needs a white texture bound.
inline constexpr const char* kSpriteFragment = R"(in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUV); }
)";

// Dear ImGui's vertices: 2D pixels with the origin at the top-left.
inline constexpr const char* kUiVertex = R"(layout(location = 0) in vec2 aPos;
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

// Same arithmetic as the sprite stage; only the vertex side differs, taking 2D positions through
// uProjection.
inline constexpr const char* kUiFragment = R"(in vec2 vUV;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUV); }
)";

// Points at string literals, so copies are cheap and never dangle. Both stages still need to go
// through Versioned before they are compiled.
struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Every program the renderer and the UI layer build (what the shader checks compile).
inline constexpr std::array<ProgramSource, 5> kPrograms{{{"lit", kLitVertex, kLitFragment},
                                                         {"shadow", kShadowVertex, kShadowFragment},
                                                         {"sky", kSkyVertex, kSkyFragment},
                                                         {"sprite", kSpriteVertex, kSpriteFragment},
                                                         {"ui", kUiVertex, kUiFragment}}};

}  // namespace engine::shaders
