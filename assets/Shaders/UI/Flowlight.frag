// A slanted band of light that crosses a button's image as _XOffset runs from 0 to 1.08.
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAlphaOnly;
uniform float _XOffset;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = texture(uTex, vUV);
    if (uAlphaOnly > 0.5) base = vec4(1.0, 1.0, 1.0, base.r);
    base *= vColor;
    // The band leans with height and starts left of the image, so that at 0 none of it shows
    // and at 1.08 it has just left the right edge.
    float centre = _XOffset * 1.5 - 0.3 + (vUV.y - 0.5) * 0.35;
    float light = 1.0 - smoothstep(0.0, 0.12, abs(vUV.x - centre));
    fragColor = vec4(mix(base.rgb, vec3(1.0), light * 0.75), base.a);
}
