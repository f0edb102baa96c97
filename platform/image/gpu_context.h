// GpuContext: the GL context the renderer draws with, on an SDL window.
//
// The desktop asks for OpenGL 3.3 core and the mobile build (KV_GLES) for
// OpenGL ES 3.0; functions are loaded by libepoxy. Headless runs use SDL's
// "offscreen" video driver, where Mesa's software GL gives real pixels. One
// context is current at a time; textures made under another upload again.
#pragma once

struct SDL_Window;

class GpuContext {
  public:
    // Sets the GL attributes SDL needs before a window is created with SDL_WINDOW_OPENGL.
    static void set_attributes();
    // Makes the context on a window created with SDL_WINDOW_OPENGL; false on failure.
    bool create(SDL_Window* window);
    // Starts SDL video (offscreen driver) and makes a hidden window and its context.
    bool create_headless(int width, int height);
    void destroy();
    ~GpuContext();

    SDL_Window* window() const { return _window; }
    bool valid() const { return _context != nullptr; }
    void swap() const;
    // Makes this context the current one again (when another was made since).
    bool make_current();
    // Forgets the context without any SDL call (SDL was shut down under it).
    void abandon();

    // The id of the current context (each context made gets a new one); 0 when none.
    // GL objects belong to the context current when they were made.
    static int generation();

    // Sanitizer builds keep Mesa's libraries loaded to the end, so the leak checker
    // does not report what they keep for their whole life; elsewhere it does nothing.
    static void keep_gl_libraries_loaded();

  private:
    bool _make_context(SDL_Window* window);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _owns_window = false;
    bool _owns_video = false;
    int _id = 0;
};
