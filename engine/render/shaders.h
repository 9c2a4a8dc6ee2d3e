// The renderer's shader sources. They keep to what GLSL ES 3.00 offers (no uniform locations,
// explicit precision, in/out, texture()), so a phone build only swaps the version line.
#pragma once

namespace engine::render::shaders {

// Holds the GLSL text of the renderer's programs as compile-time strings, paired stage by stage in
// a table. None of the bodies has a #version line: the version string is handed to the compiler
// beside the body, so one text serves both desktop GL and GLES. The mesh and shadow programs take
// a model matrix as four column attributes, the sky builds its triangle from the vertex index
// alone, and the UI program starts from pixel positions. Attribute slots are fixed in the text,
// but uniforms are known by name, so renaming one also means changing the code that sets it.
inline constexpr const char* kDesktopVersion = "#version 330 core\n";
// The trailing newline matters in both version strings: a directive runs to the end of its line,
// and GLSL wants it ahead of any other code.
inline constexpr const char* kEsVersion = "#version 300 es\n";
#ifdef GW_GLES
// Chosen at compile time by GW_GLES; the shader bodies stay the same either way.
inline constexpr const char* kVersion = kEsVersion;
#else
inline constexpr const char* kVersion = kDesktopVersion;
#endif

// The vertex and fragment sources of every program the renderer links.
struct ProgramSource {
    // A label for messages, such as the build test's failures; the GLSL itself doesn't contain it.
    const char* name;
    // Each varying this stage hands on must match the fragment stage's input in name, type and
    // flat qualifier, or the program won't link.
    const char* vertex;
    // Must state a default float precision, because GLSL ES gives fragment shaders none.
    const char* fragment;
};

// Two instance values carry a second meaning. The first model column's w, which is 0 in an affine
// matrix, holds the surface number; it is read with 0.5 added so that 2.9999 still becomes 3, and
// set back to 0 before the matrix is used. An alpha of 2.4 means dissolving at 0.4: being above
// 1.5 it sets the flag, and 2 is taken off again. Ordinary alphas must therefore stay at or below
// 1.5. The 1e-12 floor keeps an axis scaled to zero from dividing by zero.
inline constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColour;
layout(location = 7) in vec4 aVertexColour;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vLocal;
flat out vec3 vSize;
flat out int vSurface;
out vec3 vNormal;
out vec4 vColour;
out vec4 vLight;
flat out float vDissolve;
void main() {
    // The first column's w carries the surface (see the renderer's Instance).
    mat4 model = mat4(vec4(aModel0.xyz, 0.0), aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // The inverse transpose of rotation x scale is rotation x (1 / scale): dividing the normal
    // by the squared column lengths before the model's turn costs far less than an inverse.
    mat3 m3 = mat3(model);
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = m3 * (aNormal / max(s2, vec3(1e-12)));
    // The mesh's own coordinates and the object's size, for patterns laid out in metres along
    // the object's axes (a road's lines run along its length).
    vLocal = aPosition;
    vSize = sqrt(s2);
    vSurface = int(aModel0.w + 0.5);
    // A dissolving instance carries its alpha raised by 2 (see DrawItem::dissolve).
    vDissolve = aColour.a > 1.5 ? 1.0 : 0.0;
    // A vertex colour's alpha is how much the instance's colour tints it: a model's paint takes
    // the renderer's colour, its glass and rubber keep their own.
    vColour = vec4(aVertexColour.rgb * mix(vec3(1.0), aColour.rgb, aVertexColour.a), aColour.a - 2.0 * vDissolve);
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Pixels are discarded first, then lit, and fog goes on last so that it also covers water's glint.
// Points outside the shadow map count as lit. Inside it nine depth comparisons are averaged: with
// 6 of 9 lit and a strength of 0.85, 0.72 of the direct light remains, and ambient light is
// untouched. The depth bias grows at grazing angles to stop surfaces shadowing themselves. A
// dissolve alpha of 0.5 keeps pattern values 0 to 7, half the pixels; 1 keeps all 16 and 0 none.
// sampler2DShadow needs its own precision line because GLSL ES has no default for it.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vLight;
in vec3 vLocal;
flat in vec3 vSize;
flat in int vSurface;
flat in float vDissolve;
uniform vec3 uSkyTop;
uniform float uTime;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform float uFogOn;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 oColour;

float shadowFactor(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - abs(dot(n, uLightDirection));
    float bias = 0.0008 + 0.0025 * slope;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
    return lit / 9.0;
}

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x),
               u.y);
}
float fbm(vec2 p) {
    return 0.5 * noise(p) + 0.3 * noise(p * 2.13 + 7.1) + 0.2 * noise(p * 4.37 + 3.7);
}

// Asphalt: fine grain, darker wheel tracks, and white lines on the top face of a road wider than
// 4 m: a dashed line down the middle (3.5 m dashes every 10 m, one centred on the object's
// middle) and solid lines 30 cm in from each edge, along the object's z.
vec3 asphalt(vec3 base, vec3 n) {
    vec3 c = base * (0.9 + 0.14 * noise(vWorld.xz * 9.0) + 0.06 * noise(vWorld.xz * 41.0));
    if (n.y < 0.7) return c;
    vec2 m = vLocal.xz * vSize.xz; // metres across and along
    float half_ = vSize.x * 0.5;
    float paint = 0.0;
    // Lines and tracks only on a road drawn as a scaled box; a road built as its own mesh (at
    // scale 1) carries its paint in its shape.
    if (half_ > 2.0) {
        float track = abs(abs(m.x) - half_ * 0.5);
        c *= 1.0 - 0.06 * (1.0 - smoothstep(0.2, 0.6, track));
        float along = abs(fract(m.y / 10.0 + 0.5) - 0.5) * 10.0;
        paint = max(paint, step(abs(m.x), 0.1) * step(along, 1.75));
        float edge = half_ - 0.3 - abs(m.x);
        paint = max(paint, step(0.0, edge) * step(edge, 0.12));
    }
    return mix(c, vec3(0.92, 0.92, 0.88), paint * (0.8 + 0.2 * noise(vWorld.xz * 20.0)));
}

// Ground: the terrain's colours (already chosen by height and slope) with grain over them;
// steep faces turn to streaked rock, flat low ground to patches of bare dirt.
vec3 ground(vec3 base, vec3 n) {
    float g = fbm(vWorld.xz * 0.35);
    vec3 c = base * (0.78 + 0.44 * g) * (0.93 + 0.14 * noise(vWorld.xz * 6.0));
    vec3 dirt = vec3(0.45, 0.37, 0.27) * (0.85 + 0.3 * noise(vWorld.xz * 3.0));
    c = mix(c, dirt, smoothstep(0.62, 0.78, fbm(vWorld.xz * 0.08 + 11.0)) * 0.7);
    float steep = smoothstep(0.85, 0.65, n.y);
    vec3 rock = vec3(0.47, 0.46, 0.44) * (0.75 + 0.5 * noise(vec2(vWorld.x + vWorld.z, vWorld.y * 4.0) * 1.7));
    return mix(c, rock, steep);
}

void main() {
    float alpha = vColour.a;
    if (vSurface == 4) {
        // A soft round spot on the quad.
        float r = length(vLocal.xy) * 2.0;
        alpha *= 1.0 - smoothstep(0.35, 1.0, r);
        if (alpha <= 0.003) discard;
    }
    if (vDissolve > 0.5) {
        // A 4 x 4 ordered pattern: the share of pixels kept follows the alpha.
        ivec2 q = ivec2(gl_FragCoord.xy) & 3;
        int i = q.x + q.y * 4;
        int pattern[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
        if (alpha * 16.0 <= float(pattern[i]) + 0.5) discard;
        alpha = 1.0;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    // A particle is a puff of light-scattering stuff, lit about evenly whichever way it faces.
    float diffuse = vSurface == 4 ? 0.75 : max(dot(n, -uLightDirection), 0.0);
    float shadow = 1.0;
    if (uShadowOn > 0.5 && diffuse > 0.0) shadow = mix(1.0, shadowFactor(n), uShadowStrength);
    vec3 base = vColour.rgb;
    if (vSurface == 1) base = asphalt(base, n);
    else if (vSurface == 3) base = ground(base, n);
    vec3 colour = base * (uAmbient + uLightColour * diffuse * shadow);
    if (vSurface == 2) {
        // Water: two sets of moving ripples tilt the normal; the sky's colour is mirrored in it,
        // more at a glancing view, and the sun leaves a glint where the light is not shadowed.
        vec2 p = vWorld.xz;
        float t = uTime;
        vec2 slope = vec2(cos(p.x * 1.3 + t * 1.7) + 0.6 * cos(p.x * 2.9 - p.y * 1.1 + t * 2.3),
                          cos(p.y * 1.1 + t * 1.3) + 0.6 * cos(p.y * 3.1 + p.x * 0.7 - t * 2.9));
        slope += (vec2(noise(p * 1.5 + t * 0.4), noise(p * 1.5 - t * 0.35)) - 0.5) * 1.2;
        vec3 wn = normalize(vec3(-slope.x * 0.06, 1.0, -slope.y * 0.06));
        vec3 v = normalize(vWorld - uCameraPosition);
        vec3 r = reflect(v, wn);
        vec3 sky = mix(uFogColour, uSkyTop, pow(clamp(r.y, 0.0, 1.0), 0.6));
        float fresnel = 0.25 + 0.75 * pow(1.0 - max(dot(-v, wn), 0.0), 4.0);
        float glint = pow(max(dot(r, -uLightDirection), 0.0), 120.0) * shadow;
        colour = mix(vColour.rgb * (uAmbient + uLightColour * diffuse * 0.7), sky, fresnel) + uLightColour * glint;
    }
    if (uFogOn > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        colour = mix(colour, uFogColour, f);
    }
    oColour = vec4(colour, alpha);
}
)";

inline constexpr const char* kShadowVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(vec4(aModel0.xyz, 0.0), aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because depth is written without any help from the shader, yet GLES won't link a program
// that lacks a fragment stage. Nothing is discarded here, so whatever is drawn through it casts
// the full shape of its mesh, without the round spot or dissolve pattern of the mesh program.
inline constexpr const char* kShadowFragment = R"(
precision highp float;
void main() {}
)";

// The sky: one triangle over the viewport; each pixel takes the colour of its view direction.
inline constexpr const char* kSkyVertex = R"(
precision highp float;
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns the pixel's near and far points back into world space and takes the direction between
// them, so the camera's position cancels out. Each point needs its own divide by w before the
// subtraction. Below the horizon the blend reaches the full ground colour at a dir.y of -0.25,
// about 14 degrees down; at -0.125 it is halfway. The 0.6 exponent above the horizon is also used
// for water's reflection in the mesh program, so change both together to keep them alike.
inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
layout(location = 0) out vec4 oColour;
void main() {
    vec4 a = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = dir.y;
    vec3 c = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(up, 0.0, 1.0), 0.6))
                       : mix(uSkyHorizon, uSkyGround, clamp(-up * 4.0, 0.0, 1.0));
    oColour = vec4(c, 1.0);
}
)";

// Maps pixels to clip space: on a 960 x 540 screen (0, 0) lands at (-1, -1), the bottom left, and
// (480, 270) at the centre. No vertical flip is needed, as GL's y also points up. Both parts of
// uScreen must be above zero. Every quad gets the same depth, so overlap is settled by drawing
// order.
inline constexpr const char* kUiVertex = R"(
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With the white texture the vertex colour comes through unchanged, so plain and textured quads
// share this program. Colour and alpha are multiplied separately; the result isn't premultiplied
// unless the inputs were.
inline constexpr const char* kUiFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColour;
void main() {
    oColour = texture(uTexture, vUv) * vColour;
}
)";

// The ES build test walks this table, so a new program needs a row here to be checked by it.
inline constexpr ProgramSource kPrograms[] = {
    {"mesh", kMeshVertex, kMeshFragment},
    {"shadow", kShadowVertex, kShadowFragment},
    {"sky", kSkyVertex, kSkyFragment},
    {"ui", kUiVertex, kUiFragment},
};

} // namespace engine::render::shaders
