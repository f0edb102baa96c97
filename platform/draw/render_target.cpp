/*
 * Creates and frees a colour texture with a framebuffer around it, so that a drawing can later be
 * sampled as a picture. Both steps check the context generation, since GL names mean something
 * only in the context that made them.
 */
#include "platform/draw/render_target.h"

#include <epoxy/gl.h>

#include "core/log.h"
#include "platform/image/gpu_context.h"

RenderTarget::~RenderTarget() {
    destroy();
}

bool RenderTarget::create(int width, int height) {
    // The old picture goes first, so a failed create leaves the target invalid rather than at its
    // former size.
    destroy();
    if (GpuContext::generation() == 0 || width <= 0 || height <= 0) return false;
    GLuint color = 0, fbo = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        KvLog::error("RenderTarget: framebuffer incomplete");
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        return false;
    }
    _fbo = fbo;
    _color = color;
    _width = width;
    _height = height;
    _generation = GpuContext::generation();
    _texture = Texture::from_gl(color, width, height);
    return true;
}

void RenderTarget::destroy() {
    // After a change of context the old names may belong to other objects, so they are forgotten
    // without being deleted. Clearing the fields also makes a second call harmless.
    if (_fbo && _generation == GpuContext::generation()) {
        GLuint fbo = _fbo, color = _color;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
    }
    _fbo = 0;
    _color = 0;
    _width = _height = 0;
    _texture.reset();
}
