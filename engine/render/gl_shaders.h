/*
 * Holds the GLSL source of two programs as string constants. In the first, the vertex stage
 * assembles the model matrix from four column attributes, lights the vertex and hands on a
 * finished colour, into which the fragment stage at most multiplies a texture. The second places
 * 2D geometry given in screen units and carries a texture slot through to its fragment stage.
 * Attribute locations and uniform names must agree with the code that feeds them.
 */
#pragma once

namespace engine::gl_shaders {

// Written in the language shared by GLSL 3.30 and GLSL ES 3.00: only the version line differs, and the
// back-end puts the right one first, with the defines of the variant after it.

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUvTransform;

uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;

out vec2 vUv;
out vec4 vColor;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    // Lit per vertex: the shapes are faceted, so the light hardly differs across a face, and the
    // software rasteriser's cost is per pixel.
    vec3 light = vec3(1.0);
    if (uUnlit == 0) {
        vec3 normal = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
        light = uAmbient + uLightColor * max(dot(normal, uToLight), 0.0);
    }
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = vec4(iColor.rgb * light, iColor.a);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// vColor arrives already lit, so the light scales the texture too, while alpha is never lit. A
// non-zero uOpaque writes alpha 1.0 whatever the inputs hold: a colour with alpha 0.5 still comes
// out solid.
inline constexpr const char* kMeshFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform int uOpaque;

layout(location = 0) out vec4 fragColor;

void main() {
#ifdef TEXTURED
    vec4 base = texture(uTexture, vUv) * vColor;
#else
    // Most surfaces are flat colours: sampling the white texture would cost every pixel for nothing.
    vec4 base = vColor;
#endif
    fragColor = vec4(base.rgb, uOpaque != 0 ? 1.0 : base.a);
}
)";

// Maps 0..uScreenSize to clip space -1..1 without flipping y: at a width of 800, x = 200 gives
// 0.25 * 2 - 1 = -0.5. The slot travels as a float, so adding 0.5 before truncating rounds it.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColor;
flat out int vSlot;

void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = int(aSlot + 0.5);
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A slot other than 0, 1 or 2 falls through to the fourth texture. The sample multiplies the
// colour, so a plain coloured shape needs a white texel at its uv.
inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;

// Four textures a draw, so that glyphs of a few font sizes and the widget shapes between them take one
// draw call. Sampler arrays take only constant indices in these languages, hence the chain; the
// software rasteriser samples every branch, so more slots would cost every pixel of the interface.
uniform sampler2D uTextures[4];

layout(location = 0) out vec4 fragColor;

vec4 Sample(vec2 uv) {
    if (vSlot == 0) return texture(uTextures[0], uv);
    if (vSlot == 1) return texture(uTextures[1], uv);
    if (vSlot == 2) return texture(uTextures[2], uv);
    return texture(uTextures[3], uv);
}

void main() {
    fragColor = Sample(vUv) * vColor;
}
)";

}  // namespace engine::gl_shaders
