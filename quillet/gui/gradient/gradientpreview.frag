#version 120
// The six colour maps of the gradient being edited, one horizontal band each,
// top to bottom in the order the program lists them; t runs from 0 at the
// left edge to 1 at the right. Where a map leaves 0..1 in any channel (a
// degree-6 fit overshoots near sharp stops) the band is hatched, so the
// overshoot shows before the map is copied.
//
// The program renders this file as a Mustache template with one list,
// colorMaps; each entry has weight, mix and coefficients with c0 .. c6, GLSL
// vec3 literals; and simulated, true while a colour-vision simulation is
// chosen. Nothing is escaped.

uniform vec2 iResolution;
{{#simulated}}
// A colour-vision simulation, applied to linear light: in the shader only
// while one is chosen, as its two sRGB curves cost every fragment and the
// shader's build.
uniform mat3 simulation;
{{/simulated}}

const int Bands = {{#colorMaps}}1 + {{/colorMaps}}0;
const float SeparatorWidth = 1.0;
const vec3 SeparatorColor = vec3(0.16);

void main() {
    float bandHeight = iResolution.y / float(Bands);
    float fromTop = iResolution.y - gl_FragCoord.y;
    int band = int(clamp(floor(fromTop / bandHeight), 0.0, float(Bands - 1)));
    float t = gl_FragCoord.x / iResolution.x;

    // The band's coefficients first, then one polynomial: a software GL
    // compiles this far faster than one function per map.
    vec3 c0, c1, c2, c3, c4, c5, c6;
    int k = 0;
{{#colorMaps}}
    // {{weight}} stops, {{mix}} mix
    if (band == k) {
{{#coefficients}}
        c0 = {{c0}};
        c1 = {{c1}};
        c2 = {{c2}};
        c3 = {{c3}};
        c4 = {{c4}};
        c5 = {{c5}};
        c6 = {{c6}};
{{/coefficients}}
    }
    k++;
{{/colorMaps}}
    vec3 color = c0+t*(c1+t*(c2+t*(c3+t*(c4+t*(c5+t*c6)))));
    vec3 shown = clamp(color, 0.0, 1.0);
{{#simulated}}
    vec3 light = mix(pow((shown + {{offset}}) / {{scale}}, vec3({{exponent}})), shown / {{slope}}, step(shown, vec3({{decodeEdge}})));
    light = clamp(simulation * light, 0.0, 1.0);
    shown = mix({{scale}} * pow(light, vec3(1.0 / {{exponent}})) - {{offset}}, {{slope}} * light, step(light, vec3({{encodeEdge}})));
{{/simulated}}

    bool outside = any(lessThan(color, vec3(0.0))) || any(greaterThan(color, vec3(1.0)));
    if (outside && mod(gl_FragCoord.x + gl_FragCoord.y, 8.0) < 2.0) {
        // Diagonal stripes, lighter on dark colours and darker on light ones.
        float luma = dot(shown, vec3(0.299, 0.587, 0.114));
        shown = mix(shown, vec3(luma > 0.5 ? 0.0 : 1.0), 0.4);
    }

    if (band > 0 && fromTop - float(band) * bandHeight < SeparatorWidth)
        shown = SeparatorColor;

    gl_FragColor = vec4(shown, 1.0);
}
