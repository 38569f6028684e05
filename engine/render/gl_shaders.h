#pragma once

namespace engine::gl_shaders {

// Written in the language shared by GLSL 3.30 and GLSL ES 3.00: only the version line differs, and the
// back-end puts the right one first.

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

out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = iColor;
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uOpaque;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 rgb = base.rgb;
    if (uUnlit == 0) {
        float facing = max(dot(normalize(vNormal), uToLight), 0.0);
        rgb *= uAmbient + uLightColor * facing;
    }
    fragColor = vec4(rgb, uOpaque != 0 ? 1.0 : base.a);
}
)";

inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace engine::gl_shaders
