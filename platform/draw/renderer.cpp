/*
 * Draws DrawLists with OpenGL, into the window or into a RenderTarget. After init, begin or
 * begin_target chooses and clears the destination, draw may run several times, and end goes back
 * to the window's framebuffer. draw uploads a list's vertices and merged indices unless they are
 * the ones it sent last, then issues a draw call per merged batch, using one program for plain
 * batches and another for masked ones. Colour stays premultiplied from the shaders through
 * blending to the target; screenshot divides the alpha out again.
 */
#include "platform/draw/renderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

#include "core/log.h"
#include "platform/draw/render_target.h"
#include "platform/image/gpu_context.h"

namespace {

// Maps target pixels with y down to clip space. In an 800 by 600 view, (0, 0) becomes (-1, 1) and
// (800, 600) becomes (1, -1); a u_flip of -1 swaps top and bottom. The text has no version line
// because prelude supplies it.
const char* VERTEX_BODY = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
uniform vec2 u_view;
uniform float u_flip;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_local;
void main() {
    vec2 ndc = vec2(a_pos.x / u_view.x * 2.0 - 1.0, (1.0 - a_pos.y / u_view.y * 2.0) * u_flip);
    gl_Position = vec4(ndc, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
}
)";

// Texture x vertex colour, written premultiplied. A texture that is already
// premultiplied (a render target) is not multiplied again.
const char* FRAGMENT_PLAIN = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
uniform sampler2D u_tex;
uniform float u_premul;
out vec4 o_color;
vec4 shade() {
    if (v_uv.x < -0.5) return vec4(v_color.rgb * v_color.a, v_color.a);
    vec4 t = texture(u_tex, v_uv);
    if (u_premul < 0.5) t.rgb *= t.a;
    return t * vec4(v_color.rgb * v_color.a, v_color.a);
}
void main() { o_color = shade(); }
)";

// The rounded-corner mask: the signed distance to a rounded rectangle of
// u_size with corners u_radius, in the rectangle's own units, ramps the
// alpha over one of those units across the edge.
const char* FRAGMENT_MASK = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_local;
uniform sampler2D u_tex;
uniform float u_premul;
uniform vec2 u_size;
uniform float u_radius;
out vec4 o_color;
vec4 shade() {
    if (v_uv.x < -0.5) return vec4(v_color.rgb * v_color.a, v_color.a);
    vec4 t = texture(u_tex, v_uv);
    if (u_premul < 0.5) t.rgb *= t.a;
    return t * vec4(v_color.rgb * v_color.a, v_color.a);
}
void main() {
    vec2 q = abs(v_local - u_size * 0.5) - (u_size * 0.5 - vec2(u_radius));
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - u_radius;
    o_color = shade() * clamp(0.5 - d, 0.0, 1.0);
}
)";

// The version must come before any other statement of a shader. The ES variant also sets a float
// precision, as ES fragment shaders have no default one.
std::string prelude() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\n";
}

// Returns 0 after logging the compiler's message, so callers need only test the name.
GLuint compile(GLenum kind, const std::string& source) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        KvLog::error(std::string("Renderer: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* fragment) {
    const GLuint vs = compile(GL_VERTEX_SHADER, prelude() + VERTEX_BODY);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, prelude() + fragment);
    // Both stages are compiled before this test, so one run logs the errors of both. The one that
    // did compile is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and lives on until its program is deleted, so
    // the program now owns both.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        KvLog::error(std::string("Renderer: program does not link: ") + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Clears the whole bound target to the colour (premultiplied, as everything is drawn).
void clear_all(Color c) {
    // A scissor left on by a clipped batch would limit glClear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    // Half-transparent red (1, 0, 0, 0.5) is stored as (0.5, 0, 0, 0.5).
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace

namespace {
Renderer* g_current = nullptr;
} // namespace

Renderer::~Renderer() {
    shutdown();
}

// Can be called again, for instance after the GL context was replaced: shutdown first drops
// whatever the renderer held. On failure the renderer is left invalid.
bool Renderer::init() {
    shutdown();
    if (GpuContext::generation() == 0) {
        KvLog::error("Renderer: no GL context");
        return false;
    }
    // Set before linking, because shutdown deletes objects only when the generation matches; if
    // just one program links, it is still freed.
    _generation = GpuContext::generation();
    _program[0] = link(FRAGMENT_PLAIN);
    _program[1] = link(FRAGMENT_MASK);
    if (!_program[0] || !_program[1]) {
        shutdown();
        return false;
    }
    // Uniform locations belong to a program, so each of the two has its own set.
    for (int i = 0; i < 2; ++i) {
        _u_view[i] = glGetUniformLocation(_program[i], "u_view");
        _u_flip[i] = glGetUniformLocation(_program[i], "u_flip");
        _u_premul[i] = glGetUniformLocation(_program[i], "u_premul");
        _u_tex[i] = glGetUniformLocation(_program[i], "u_tex");
    }
    _u_mask_size = glGetUniformLocation(_program[1], "u_size");
    _u_mask_radius = glGetUniformLocation(_program[1], "u_radius");

    GLuint vao = 0, vbo = 0, ebo = 0, white = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    _vao = vao;
    _vbo = vbo;
    _ebo = ebo;
    // The vertex array records the element buffer binding and, at each glVertexAttribPointer, the
    // array buffer bound at that moment. The buffers must therefore be bound before the attributes
    // are described, and the locations must match those in VERTEX_BODY.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    const GLsizei stride = sizeof(DrawVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the colour's bytes from 0..255 to 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, lx)));
    glBindVertexArray(0);

    // One white pixel, bound when a batch has no usable texture, so the sampler always has
    // something complete to read and the vertex colour comes through unchanged.
    glGenTextures(1, &white);
    _white = white;
    const uint8_t px[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // The renderer initialised last is the one current returns.
    g_current = this;
    return true;
}

void Renderer::shutdown() {
    if (g_current == this) g_current = nullptr;
    // Names from another context are dropped without GL calls, as they could now belong to
    // something else. Names still 0 after a failed init are ignored by the delete calls.
    if (_generation != 0 && _generation == GpuContext::generation()) {
        for (unsigned& p : _program) {
            if (p) glDeleteProgram(p);
        }
        GLuint b[2] = {_vbo, _ebo};
        glDeleteBuffers(2, b);
        GLuint vao = _vao, white = _white;
        glDeleteVertexArrays(1, &vao);
        glDeleteTextures(1, &white);
    }
    _program[0] = _program[1] = 0;
    _vao = _vbo = _ebo = _white = 0;
    _vbo_capacity = _ebo_capacity = 0;
    // Forgets the last upload, so the next draw fills the new buffers even for an unchanged list.
    _sent_serial = 0;
    _generation = 0;
}

// Keeps the destination's size and direction as well as binding it: draw needs them for its
// uniforms and scissor, and draw_into to restore the destination.
void Renderer::_bind_target(unsigned fbo, int width, int height, bool flipped) {
    _fbo = fbo;
    _width = width;
    _height = height;
    _flipped = flipped;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
}

void Renderer::begin(int width, int height, Color clear) {
    _draw_calls = 0;
    if (!valid()) return;
    _bind_target(0, width, height, false);
    clear_all(clear);
}

void Renderer::begin_target(RenderTarget& target, Color clear, bool keep) {
    _draw_calls = 0;
    if (!valid() || !target.valid()) return;
    // Rows of a target run top-down in memory, like an Image, so it is drawn flipped.
    _bind_target(target.framebuffer(), target.width(), target.height(), true);
    // With keep, the new drawing goes over the pixels the target already holds.
    if (!keep) clear_all(clear);
}

Renderer* Renderer::current() {
    // Null also when the context changed since init, so a caller never receives a renderer whose
    // GL objects are gone.
    return g_current && g_current->valid() ? g_current : nullptr;
}

// Can be used between begin and end of another drawing: the destination is saved and bound again
// without being cleared. The draw call count is put back too, so these calls do not show up in the
// outer frame's total.
void Renderer::draw_into(RenderTarget& target, const DrawList& list, Color clear) {
    if (!valid() || !target.valid()) return;
    const unsigned fbo = _fbo;
    const int width = _width, height = _height, calls = _draw_calls;
    const bool flipped = _flipped;
    begin_target(target, clear);
    draw(list);
    glDisable(GL_SCISSOR_TEST);
    _bind_target(fbo, width, height, flipped);
    _draw_calls = calls;
}

void Renderer::end() {
    if (!valid()) return;
    glDisable(GL_SCISSOR_TEST);
    if (_fbo != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _fbo = 0;
    _flipped = false;
}

void Renderer::draw(const DrawList& list) {
    if (!valid() || list.empty() || _width <= 0 || _height <= 0) return;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    // The size checks catch a list that grew since it was sent without a clear, which keeps its
    // serial. Serial 0 is shared by lists never cleared, so those are sent each time. When nothing
    // is sent, _merged still holds the batches of this list.
    const bool sent = list.serial() != 0 && list.serial() == _sent_serial &&
                      list.vertices().size() == _sent_vertices &&
                      list.indices().size() == _sent_indices;
    if (!sent) {
        list.merge(_merged);
        const size_t vbytes = list.vertices().size() * sizeof(DrawVertex);
        const size_t ibytes = _merged.indices.size() * sizeof(uint32_t);
        // Orphan the buffers each list so the driver never waits for the last frame.
        if (vbytes > _vbo_capacity) _vbo_capacity = vbytes * 2;
        if (ibytes > _ebo_capacity) _ebo_capacity = ibytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vbo_capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), list.vertices().data());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_ebo_capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), _merged.indices.data());
        _sent_serial = list.serial();
        _sent_vertices = list.vertices().size();
        _sent_indices = list.indices().size();
    }

    glEnable(GL_BLEND);
    // Source colours are already multiplied by their alpha, so they are added whole to what the
    // destination keeps, dst * (1 - alpha).
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    // No program is assumed at the start. Each switch sets the view, direction and sampler again,
    // since a program keeps its own uniform values, possibly from a destination of another size.
    int current = -1;
    for (size_t bi = 0; bi < _merged.batches.size(); ++bi) {
        const DrawBatch& b = _merged.batches[bi];
        if (b.count == 0) continue;
        const int prog = b.state.mask ? 1 : 0;
        if (prog != current) {
            current = prog;
            glUseProgram(_program[prog]);
            glUniform2f(_u_view[prog], float(_width), float(_height));
            glUniform1f(_u_flip[prog], _flipped ? -1.0f : 1.0f);
            glUniform1i(_u_tex[prog], 0);
        }
        const Texture* tex = b.state.texture;
        const unsigned id = tex ? tex->gl_id() : 0;
        glBindTexture(GL_TEXTURE_2D, id ? id : _white);
        if (id) tex->apply_filter(b.state.filter);
        glUniform1f(_u_premul[prog], tex && tex->premultiplied() ? 1.0f : 0.0f);
        if (prog == 1) {
            glUniform2f(_u_mask_size, b.state.mask_size.x, b.state.mask_size.y);
            glUniform1f(_u_mask_radius, b.state.mask_radius);
        }
        if (b.state.clip) {
            const Rect2& c = b.state.clip_rect;
            // An empty clip lets nothing through, so the batch costs no draw call.
            if (!c.has_area()) continue;
            glEnable(GL_SCISSOR_TEST);
            const int x = int(c.position.x), w = int(c.size.x), h = int(c.size.y);
            // The scissor counts y from the bottom of the framebuffer. With a height of 600, a
            // clip at y 100 and 50 high starts at 600 - 100 - 50 = 450; in a flipped target the
            // rows already run the other way and it stays 100.
            const int y = _flipped ? int(c.position.y) : _height - int(c.position.y) - h;
            glScissor(x, y, w, h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The vertex range must enclose every index of the batch, or the result is undefined. The
        // last argument is a byte offset into the bound element buffer, not a pointer.
        glDrawRangeElements(GL_TRIANGLES, _merged.range[2 * bi], _merged.range[2 * bi + 1],
                            GLsizei(b.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(size_t(b.first) * sizeof(uint32_t)));
        ++_draw_calls;
    }
    // Unbound so that a later element buffer binding elsewhere does not change this vertex array.
    glBindVertexArray(0);
}

// Reads the framebuffer bound for reading at the size last begun, so a target has to be captured
// before end. Returns an empty image when there is nothing to read.
Image Renderer::screenshot() const {
    if (!valid() || _width <= 0 || _height <= 0) return {};
    std::vector<uint8_t> px(size_t(_width) * _height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<uint8_t> out(px.size());
    const size_t row = size_t(_width) * 4;
    for (int y = 0; y < _height; ++y) {
        // The window's rows come bottom-up; a target's are already top-down.
        const int src = _flipped ? y : _height - 1 - y;
        const uint8_t* s = &px[size_t(src) * row];
        uint8_t* d = &out[size_t(y) * row];
        for (int x = 0; x < _width; ++x) {
            const uint8_t a = s[x * 4 + 3];
            for (int c = 0; c < 3; ++c) {
                const int v = s[x * 4 + c];
                // Undoes the premultiplication, rounding to nearest: 64 at alpha 128 gives (64 *
                // 255 + 64) / 128 = 128. Alpha 0 would divide by zero and holds no colour to
                // recover, and the cap stops a channel larger than its alpha from wrapping in the
                // byte.
                d[x * 4 + c] = a == 0 ? 0 : uint8_t(std::min(255, (v * 255 + a / 2) / a));
            }
            d[x * 4 + 3] = a;
        }
    }
    return Image::from_rgba(_width, _height, std::move(out));
}

void Renderer::finish() const {
    // Blocks until the GPU has completed the commands issued so far.
    if (valid()) glFinish();
}

bool Renderer::valid() const {
    // After the context is replaced the program names are still non-zero, so the generation is
    // what shows them to be stale; init makes the renderer valid again.
    return _program[0] != 0 && _generation == GpuContext::generation();
}
