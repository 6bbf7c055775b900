/*
 * Holds the GLSL text for the painter's vertex and fragment stages as string constants. The pieces
 * with a main that calls calculatePosition or calculatePixel need the piece defining that function
 * joined to them, while the line pair is complete as it stands. Varyings connect the two stages,
 * so v_TexCoord and v_VertexColor must keep the same name and type on both sides.
 */
#include "framework/graphics/shaders/paintershadersources.h"

namespace glsl {

// The added 1.0 lets the translation part of the 3x3 matrices act on a 2D point; the transform
// applies first, then the projection.
const std::string_view kPositionFunction = R"glsl(
attribute highp vec2 a_Vertex;
uniform highp mat3 u_TransformMatrix;
uniform highp mat3 u_ProjectionMatrix;
highp vec4 calculatePosition() {
    return vec4(u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex.xy, 1.0), 1.0);
}
)glsl";

const std::string_view kPlainVertexMain = R"glsl(
attribute lowp vec4 a_VertexColor;
varying lowp vec4 v_VertexColor;
highp vec4 calculatePosition();
void main() {
    gl_Position = calculatePosition();
    v_VertexColor = a_VertexColor;
}
)glsl";

const std::string_view kTexturedVertexMain = R"glsl(
attribute highp vec2 a_TexCoord;
attribute lowp vec4 a_VertexColor;
uniform highp mat3 u_TextureMatrix;
varying highp vec2 v_TexCoord;
varying lowp vec4 v_VertexColor;
highp vec4 calculatePosition();
void main() {
    gl_Position = calculatePosition();
    v_TexCoord = (u_TextureMatrix * vec3(a_TexCoord, 1.0)).xy;
    v_VertexColor = a_VertexColor;
}
)glsl";

// Opacity scales alpha alone: a pixel of alpha 0.8 at opacity 0.5 leaves with 0.4, its red, green
// and blue untouched.
const std::string_view kFragmentMain = R"glsl(
uniform lowp float u_Opacity;
lowp vec4 calculatePixel();
void main() {
    gl_FragColor = calculatePixel();
    gl_FragColor.a *= u_Opacity;
}
)glsl";

const std::string_view kTexturedPixel = R"glsl(
varying mediump vec2 v_TexCoord;
varying lowp vec4 v_VertexColor;
uniform lowp vec4 u_Color;
uniform sampler2D u_Tex0;
lowp vec4 calculatePixel() {
    return texture2D(u_Tex0, v_TexCoord) * u_Color * v_VertexColor;
}
)glsl";

const std::string_view kSolidPixel = R"glsl(
varying lowp vec4 v_VertexColor;
uniform lowp vec4 u_Color;
lowp vec4 calculatePixel() {
    return u_Color * v_VertexColor;
}
)glsl";

// Texture alpha serves only as a test here: above 0.01 the pixel takes u_Color whole, otherwise it
// is fully transparent.
const std::string_view kMaskPixel = R"glsl(
uniform vec4 u_Color;
varying vec2 v_TexCoord;
uniform sampler2D u_Tex0;
vec4 calculatePixel() {
    if (texture2D(u_Tex0, v_TexCoord).a > 0.01)
        return u_Color;
    return vec4(0.0, 0.0, 0.0, 0.0);
}
)glsl";

const std::string_view kLineVertex = R"glsl(
attribute vec2 a_Vertex;
uniform mat3 u_TransformMatrix;
uniform mat3 u_ProjectionMatrix;
void main() {
    gl_Position = vec4((u_ProjectionMatrix * u_TransformMatrix * vec3(a_Vertex.xy, 1.0)).xy, 1.0, 1.0);
}
)glsl";

const std::string_view kLineFragment = R"glsl(
uniform vec4 u_Color;
void main() {
    gl_FragColor = u_Color;
}
)glsl";

} // namespace glsl
