/*
 * Draws the scene into multisampled renderbuffers, which Resolve then blits into the framebuffer
 * that was bound when Bind ran. Bind has to return true before Resolve is called, because it
 * records the size and the target that Resolve reads. The GL objects are created once and keep
 * their names when a new size or sample count replaces their storage.
 */
#include "platform/render/MultisampleTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace roamer {

MultisampleTarget::~MultisampleTarget() {
    // Zero means Bind never got as far as creating anything, so there is nothing to delete.
    if (framebuffer == 0)
        return;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
}

int MultisampleTarget::MostSamples() {
    // Zero stands for not asked yet; the answer is raised to at least 1, so the query runs once.
    if (most == 0) {
        GLint samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        most = std::max(samples, 1);
    }
    return most;
}

bool MultisampleTarget::Bind(glm::ivec2 size, int samples) {
    if (broken)
        return false;
    // Asking for 8 where the context offers 4 gives 4; where it offers 1, Bind returns false and
    // the caller's framebuffer stays bound.
    samples = std::min(samples, MostSamples());
    if (samples < 2)
        return false;
    // Read on every call, even when the storage is reused, since the caller may have another
    // framebuffer bound this time.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    target = bound;
    if (size != current || samples != currentSamples) {
        if (framebuffer == 0) {
            glGenFramebuffers(1, &framebuffer);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        if (!complete) {
            broken = true; // never asked again: one picture without smoothing each frame beats a failed one
            return false;
        }
        current = size;
        currentSamples = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

void MultisampleTarget::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // Scissoring clips blits too, so a rectangle left over from drawing would leave part of the
    // target unresolved. The test stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, current.x, current.y, 0, 0, current.x, current.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

} // namespace roamer
