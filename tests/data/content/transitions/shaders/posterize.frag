#version 120
// Four levels a channel.
uniform sampler2D uImage0;
varying vec2 vTexCoord;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(floor(c.rgb * 3.0 + 0.5) / 3.0, c.a);
}
