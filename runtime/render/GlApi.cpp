/*
 * Opens the EGL and GLES libraries at run time and fills one table of function pointers from them.
 * The first call to get runs load, which opens both libraries before it looks up any name; later
 * calls return the same table. A library or function that cannot be found ends the load with
 * RenderUnavailable, so callers never receive a partly filled table.
 */
#include "runtime/render/GlApi.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace quarn::rt {

namespace {

void* openLibrary(const char* name, const char* package) {
    // RTLD_NOW binds the library's undefined functions here, so a broken library fails at this
    // call and not in the middle of drawing. RTLD_LOCAL keeps its symbols out of the lookup for
    // libraries loaded later.
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw RenderUnavailable(std::string("rendering needs ") + name + ", which is not installed (Debian package " +
                                package + ")");
    return handle;
}

// Fn is deduced from the slot, so the untyped address from dlsym takes the exact signature of the
// field it fills.
template <class Fn>
void resolve(void* library, Fn& slot, const char* name, const char* libraryName) {
    slot = reinterpret_cast<Fn>(::dlsym(library, name));
    if (!slot)
        throw RenderUnavailable(std::string("rendering needs ") + name + " from " + libraryName +
                                ", which this version of the library lacks");
}

// The library file to open: the standard one, or another one named by the environment (tests use this to make
// a library missing).
const char* libraryFile(const char* variable, const char* standard) {
    // A variable that is set but empty counts as unset.
    const char* named = std::getenv(variable);
    return named && *named ? named : standard;
}

// Fills a local table, so an exception part way leaves the shared one in get untouched.
GlApi load() {
    GlApi api;
    const char* e = libraryFile("QUARN_EGL_LIBRARY", "libEGL.so.1");
    const char* g = libraryFile("QUARN_GLES_LIBRARY", "libGLESv2.so.2");
    void* egl = openLibrary(e, "libegl1");
    void* gles = openLibrary(g, "libgles2");
    resolve(egl, api.getProcAddress, "eglGetProcAddress", e);
    resolve(egl, api.initialize, "eglInitialize", e);
    resolve(egl, api.terminate, "eglTerminate", e);
    resolve(egl, api.bindApi, "eglBindAPI", e);
    resolve(egl, api.createContext, "eglCreateContext", e);
    resolve(egl, api.destroyContext, "eglDestroyContext", e);
    resolve(egl, api.makeCurrent, "eglMakeCurrent", e);
    resolve(egl, api.eglError, "eglGetError", e);
    resolve(egl, api.queryString, "eglQueryString", e);
    // An extension function need not be exported by the library, so EGL itself is asked for it.
    // This has to follow the lookup of eglGetProcAddress above.
    api.getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(api.getProcAddress("eglGetPlatformDisplayEXT"));
    if (!api.getPlatformDisplay)
        throw RenderUnavailable("rendering needs EGL's platform displays (eglGetPlatformDisplayEXT), which " + std::string(e) +
                                " lacks");
// Builds both the field and the symbol from one name: QUARN_GL(Clear) looks up "glClear" and
// stores it in api.Clear. The field names must therefore match the GL names without their prefix.
#define QUARN_GL(name) resolve(gles, api.name, "gl" #name, g)
    QUARN_GL(GetString); QUARN_GL(GetError); QUARN_GL(Viewport); QUARN_GL(ClearColor); QUARN_GL(ClearStencil);
    QUARN_GL(Clear); QUARN_GL(Enable); QUARN_GL(Disable); QUARN_GL(BlendFuncSeparate); QUARN_GL(ColorMask);
    QUARN_GL(StencilFunc); QUARN_GL(StencilOp); QUARN_GL(StencilMask); QUARN_GL(GenFramebuffers);
    QUARN_GL(DeleteFramebuffers); QUARN_GL(BindFramebuffer); QUARN_GL(FramebufferRenderbuffer);
    QUARN_GL(CheckFramebufferStatus); QUARN_GL(GenRenderbuffers); QUARN_GL(DeleteRenderbuffers);
    QUARN_GL(BindRenderbuffer); QUARN_GL(RenderbufferStorage); QUARN_GL(ReadPixels); QUARN_GL(PixelStorei);
    QUARN_GL(GenTextures); QUARN_GL(DeleteTextures); QUARN_GL(BindTexture); QUARN_GL(ActiveTexture);
    QUARN_GL(TexImage2D); QUARN_GL(TexSubImage2D); QUARN_GL(TexParameteri); QUARN_GL(CreateShader); QUARN_GL(ShaderSource);
    QUARN_GL(CompileShader); QUARN_GL(GetShaderiv); QUARN_GL(GetShaderInfoLog); QUARN_GL(DeleteShader);
    QUARN_GL(CreateProgram); QUARN_GL(AttachShader); QUARN_GL(BindAttribLocation); QUARN_GL(LinkProgram);
    QUARN_GL(GetProgramiv); QUARN_GL(GetProgramInfoLog); QUARN_GL(DeleteProgram); QUARN_GL(UseProgram);
    QUARN_GL(GetUniformLocation); QUARN_GL(Uniform1i); QUARN_GL(Uniform4f); QUARN_GL(UniformMatrix4fv);
    QUARN_GL(GenBuffers); QUARN_GL(DeleteBuffers); QUARN_GL(BindBuffer); QUARN_GL(BufferData);
    QUARN_GL(BufferSubData); QUARN_GL(GenVertexArrays); QUARN_GL(DeleteVertexArrays); QUARN_GL(BindVertexArray);
    QUARN_GL(EnableVertexAttribArray); QUARN_GL(VertexAttribPointer); QUARN_GL(DrawElements); QUARN_GL(Finish);
#undef QUARN_GL
    // Closing them would leave the pointers in the table dangling.
    return api;  // the libraries stay open for the life of the process
}

}  // namespace

const GlApi& GlApi::get() {
    static std::mutex mutex;
    static GlApi api;
    static bool loaded = false;
    // Held during the load too, so threads that arrive together wait for one load. Once loaded is
    // true the table is not written again, so callers can read through the reference without the
    // lock.
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) {
        api = load();  // a failure leaves `loaded` false, so the next call reports it again
        loaded = true;
    }
    return api;
}

}  // namespace quarn::rt
