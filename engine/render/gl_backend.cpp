/*
 * Draws the 3D views and the 2D overlay with OpenGL. CreateGlBackend hands out a backend only once
 * Init has built the shaders and shared buffers. A frame then runs from BeginFrame, which selects
 * the window or an off-screen target, through DrawView and DrawOverlay to EndFrame, and ReadPixels
 * copies an off-screen image out. Meshes and textures are uploaded on demand while drawing and
 * released when stale, with frame_ as the clock for both caches. GL state carries over from call
 * to call, so the drawing methods set the state they depend on.
 */
#include "engine/render/gl_backend.h"

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <spdlog/spdlog.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/draw_list_2d.h"
#include "engine/render/driver_allocation_scope.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/upload_cache.h"

namespace engine {

namespace {

#if defined(__EMSCRIPTEN__)
// The browser's WebGL2 is OpenGL ES 3.0.
bool DesktopGl() {
    return false;
}
// Major version times ten plus minor, the form epoxy_gl_version uses, so Init can treat both
// platforms alike.
int GlVersion() {
    return 30;
}
#else
bool DesktopGl() {
    return epoxy_is_desktop_gl();
}
int GlVersion() {
    return epoxy_gl_version();
}
#endif

// The per-object attributes take nine locations from here: 3 to 6 hold the model matrix, 7 to 9
// the normal matrix, 10 the colour and 11 the uv transform. The overlay can use location 3 as
// well, because attribute state belongs to a vertex array and it has its own.
constexpr GLuint kInstanceFirstLocation = 3;
constexpr GLuint kOverlaySlotLocation = 3;
constexpr GLint kOverlayTextureSlots = 4;  // as many as the overlay shader samples from

// Consecutive overlay commands drawn as one call, each with its texture on a unit of its own.
struct OverlayGroup {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    GLuint textures[kOverlayTextureSlots] = {};
    GLint textureCount = 0;
};

// The vertex array stays 0 until the first valid upload, and an index count of 0 makes DrawView
// skip the mesh.
struct MeshBuffers {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

// The width and height are those of the storage last allocated, which tells UploadTexture whether
// it can be reused. While usable is false the white texture is drawn instead, even if id still
// names an older image.
struct TextureHandle {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    bool usable = false;
};

// One variant of the mesh shader, with the uniforms it was last given (-1: not yet this view).
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1;
    GLint toLight = -1;
    GLint lightColor = -1;
    GLint ambient = -1;
    GLint unlit = -1;
    GLint opaque = -1;
    int unlitValue = -1;
    int opaqueValue = -1;
};

// Skips the GL call when the program already holds the value. DrawView resets the remembered value
// to -1, which equals neither 0 nor 1, so the first call in a view gets through. The program must
// be in use, as glUniform1i writes to the current one.
void SetFlag(GLint location, int& current, bool value) {
    if (current == (value ? 1 : 0)) return;
    current = value ? 1 : 0;
    glUniform1i(location, current);
}

// Interleaved vertex as the mesh shader reads it.
struct MeshVertex {
    // Eight floats make 32 bytes, with the normal at byte 12 and the uv at byte 24.
    float position[3];
    float normal[3];
    float uv[2];
};

// Returns 0 after logging the compiler's message when the source is rejected; Link tests for that.
GLuint Compile(GLenum stage, const char* source, const char* defines, const char* programName) {
    const char* header = DesktopGl() ? "#version 330 core\n"
                                     : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    const GLuint shader = glCreateShader(stage);
    // The version line has to come first in a shader, and the defines before the source that tests
    // them. ES fragment shaders have no default precision for floats, so the ES header sets one.
    const char* parts[3] = {header, defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        spdlog::error("GlBackend: the {} shader of '{}' does not compile: {}",
                      stage == GL_VERTEX_SHADER ? "vertex" : "fragment", programName, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* name, const char* vertexSource, const char* fragmentSource,
            const char* defines = "") {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, defines, name);
    // Compiled even if the vertex stage failed, so that one run logs the errors of both.
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, defines, name);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            spdlog::error("GlBackend: the '{}' shaders do not link: {}", name, log);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader that is still attached is only marked here and goes away with its program, so the
    // linked program keeps working and nothing else has to remember the two names.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return program;
}

// With a buffer bound, GL reads its pointer arguments as byte offsets into that buffer; offset 24
// is passed as the address 24.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Grows a stream buffer to hold `bytes` and fills it, orphaning the old storage so the driver need not
// wait for draws that still read it.
void StreamInto(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    // Doubling keeps the size from creeping up frame by frame: at a capacity of 1000 bytes, a
    // request for 1200 raises it to 2000, while one for 5000 goes straight to 5000. It never
    // shrinks.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(std::weak_ptr<const void> contextAlive) : contextAlive_(std::move(contextAlive)) {}
    ~GlBackend() override;

    bool Init();
    const char* name() const override { return "GL"; }
    bool BeginFrame(glm::ivec2 size, bool offscreen) override;
    void DrawView(const ViewSetup& view, std::span<const InstanceData> instances,
                  std::span<const DrawBatch> batches) override;
    void DrawOverlay(const DrawList2D& list, glm::vec2 screenSize) override;
    bool ReadPixels(Texture& image) override;
    void EndFrame() override;
    void Finish() override {
        const DriverAllocationScope driver;
        glFinish();
    }

private:
    // The program id is 0 before Init has linked it and again after ReleaseAll. Once contextAlive_
    // has expired, the GL names held here belong to a context that is gone, so they must not be
    // used.
    bool Usable() const { return !contextAlive_.expired() && meshPrograms_[kPlain].id != 0; }
    bool LinkMeshProgram(MeshProgram& program, const char* name, const char* defines);
    bool PrepareTarget(glm::ivec2 size);
    const MeshBuffers& UseMesh(const Mesh& mesh);
    GLuint UseTexture(const Texture* texture);
    void UploadMesh(const Mesh& mesh, MeshBuffers& buffers);
    void UploadTexture(const Texture& texture, TextureHandle& handle);
    void ApplyPass(RenderPass pass, BlendMode blend);
    // Splits the overlay's commands into draws of up to kOverlayTextureSlots textures, in painting order.
    void GroupOverlay(const DrawList2D& list);
    void ReleaseAll();

    std::weak_ptr<const void> contextAlive_;
    // Batches without a texture take the plain variant, which samples nothing.
    static constexpr size_t kPlain = 0;
    static constexpr size_t kTextured = 1;
    MeshProgram meshPrograms_[2];
    GLuint overlayProgram_ = 0;
    GLint screenSizeLocation_ = -1;
    GLuint whiteTexture_ = 0;
    GLuint instanceBuffer_ = 0;
    // In bytes, like the overlay capacities below; StreamInto raises them.
    size_t instanceCapacity_ = 0;
    GLuint overlayVao_ = 0;
    GLuint overlayVertexBuffer_ = 0;
    GLuint overlayIndexBuffer_ = 0;
    GLuint overlaySlotBuffer_ = 0;
    size_t overlayVertexCapacity_ = 0;
    size_t overlayIndexCapacity_ = 0;
    size_t overlaySlotCapacity_ = 0;
    std::vector<float> overlaySlots_;  // per vertex: the texture unit of its command
    std::vector<OverlayGroup> overlayGroups_;
    // The off-screen target is made on the first off-screen frame and then kept.
    GLuint framebuffer_ = 0;
    GLuint colorBuffer_ = 0;
    GLuint depthBuffer_ = 0;
    // The size the renderbuffers were last allocated for; zero makes PrepareTarget allocate them.
    glm::ivec2 framebufferSize_{0};
    glm::ivec2 frameSize_{0};
    bool offscreen_ = false;
    static constexpr uint64_t kOffscreenFramesInFlight = 4;
    uint64_t offscreenFrames_ = 0;
    uint64_t frame_ = 0;
    UploadCache<MeshBuffers> meshes_;
    UploadCache<TextureHandle> textures_;
    std::vector<MeshVertex> scratchVertices_;
    // What ApplyPass set last. DrawOverlay changes blending and culling without updating these
    // two, which works because DrawView applies the opaque pass unconditionally before it compares
    // batches against them.
    RenderPass appliedPass_ = RenderPass::Opaque;
    BlendMode appliedBlend_ = BlendMode::Opaque;
};

bool GlBackend::Init() {
    const DriverAllocationScope driver;
    const int version = GlVersion();
    const bool desktop = DesktopGl();
    // Attribute divisors, which the instanced draws need, are core from desktop 3.3 and from ES
    // 3.0.
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        spdlog::error("GlBackend: OpenGL {} {}.{} is too old; 3.3 core or ES 3.0 is needed",
                      desktop ? "" : "ES", version / 10, version % 10);
        return false;
    }
    const bool linked = LinkMeshProgram(meshPrograms_[kPlain], "mesh", "") &&
                        LinkMeshProgram(meshPrograms_[kTextured], "textured mesh", "#define TEXTURED 1\n");
    overlayProgram_ = Link("overlay", gl_shaders::kOverlayVertex, gl_shaders::kOverlayFragment);
    if (!linked || overlayProgram_ == 0) {
        // Frees whatever did link. Names not created yet are 0, which the delete calls ignore.
        ReleaseAll();
        return false;
    }
    screenSizeLocation_ = glGetUniformLocation(overlayProgram_, "uScreenSize");
    // Uniform calls write to the program in use. Entry n of the sampler array reads texture unit n
    // for the program's whole life, so DrawOverlay only has to bind textures.
    glUseProgram(overlayProgram_);
    GLint units[kOverlayTextureSlots];
    for (GLint unit = 0; unit < kOverlayTextureSlots; ++unit) units[unit] = unit;
    glUniform1iv(glGetUniformLocation(overlayProgram_, "uTextures"), kOverlayTextureSlots, units);

    const uint8_t white[4] = {255, 255, 255, 255};
    // Takes the place of a null or unusable texture. For mesh batches its id also selects the
    // plain shader variant.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVertexBuffer_);
    glGenBuffers(1, &overlayIndexBuffer_);
    glGenBuffers(1, &overlaySlotBuffer_);
    // A vertex array records for each attribute the array buffer bound when glVertexAttribPointer
    // is called, and it records the element buffer binding too. So each buffer is bound before its
    // own attributes are described, and the vertex array is unbound at the end so that later
    // element buffer bindings do not land in it.
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlaySlotBuffer_);
    glEnableVertexAttribArray(kOverlaySlotLocation);
    glVertexAttribPointer(kOverlaySlotLocation, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), Offset(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), Offset(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), Offset(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    // Example: the corners (0,0), (0,1), (1,0) have edges whose cross product points to -z,
    // towards a camera looking along +z, and with y up they run clockwise in the picture.
    glFrontFace(GL_CW);  // meshes wind so that the edge cross product is the outward normal
    glCullFace(GL_BACK);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL keeps an error until it is asked for, so this one check covers all the setup calls above.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        spdlog::error("GlBackend: setting up failed with GL error 0x{:x}", error);
        ReleaseAll();
        return false;
    }
    spdlog::info("GlBackend: {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool GlBackend::LinkMeshProgram(MeshProgram& program, const char* name, const char* defines) {
    program.id = Link(name, gl_shaders::kMeshVertex, gl_shaders::kMeshFragment, defines);
    if (program.id == 0) return false;
    program.viewProjection = glGetUniformLocation(program.id, "uViewProjection");
    program.toLight = glGetUniformLocation(program.id, "uToLight");
    program.lightColor = glGetUniformLocation(program.id, "uLightColor");
    program.ambient = glGetUniformLocation(program.id, "uAmbient");
    program.unlit = glGetUniformLocation(program.id, "uUnlit");
    program.opaque = glGetUniformLocation(program.id, "uOpaque");
    glUseProgram(program.id);
    // The plain variant samples nothing, so the location may be -1 there, which glUniform1i
    // ignores.
    glUniform1i(glGetUniformLocation(program.id, "uTexture"), 0);
    return true;
}

GlBackend::~GlBackend() {
    // When the context has gone first, its objects went with it and there is nothing left to
    // delete.
    if (!contextAlive_.expired()) ReleaseAll();
}

// Runs on a failed Init and again from the destructor that follows, so it has to bear being called
// twice. Program ids are set to 0 because glDeleteProgram raises an error for a name that no
// longer exists but ignores 0; a zero id also makes Usable return false.
void GlBackend::ReleaseAll() {
    meshes_.Clear([](MeshBuffers& buffers) {
        glDeleteVertexArrays(1, &buffers.vao);
        glDeleteBuffers(1, &buffers.vertexBuffer);
        glDeleteBuffers(1, &buffers.indexBuffer);
    });
    textures_.Clear([](TextureHandle& handle) { glDeleteTextures(1, &handle.id); });
    const GLuint buffers[] = {instanceBuffer_, overlayVertexBuffer_, overlayIndexBuffer_, overlaySlotBuffer_};
    glDeleteBuffers(4, buffers);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteFramebuffers(1, &framebuffer_);
    const GLuint renderbuffers[] = {colorBuffer_, depthBuffer_};
    glDeleteRenderbuffers(2, renderbuffers);
    for (MeshProgram& program : meshPrograms_) {
        glDeleteProgram(program.id);
        program.id = 0;
    }
    glDeleteProgram(overlayProgram_);
    overlayProgram_ = 0;
}

// Binds the framebuffer the frame draws into: the window's, or the off-screen one, whose storage
// is reallocated only when the size differs from the last frame's. Returns false when the driver
// does not accept the combination of attachments.
bool GlBackend::PrepareTarget(glm::ivec2 size) {
    if (!offscreen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colorBuffer_);
        glGenRenderbuffers(1, &depthBuffer_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (framebufferSize_ != size) {
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        framebufferSize_ = size;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        spdlog::error("GlBackend: an off-screen target of {} x {} is not complete", size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Forgetting the size makes the next off-screen frame allocate the storage again, even at
        // the same size.
        framebufferSize_ = glm::ivec2(0);
        return false;
    }
    return true;
}

// Resets the statistics even if the frame cannot be drawn, so old numbers do not linger. Stale
// uploads are released here, before any batch of the new frame looks one up. On false no target is
// ready to draw into.
bool GlBackend::BeginFrame(glm::ivec2 size, bool offscreen) {
    stats_ = {};
    if (!Usable()) return false;
    ++frame_;
    frameSize_ = size;
    offscreen_ = offscreen;
    meshes_.ReleaseStale(frame_, [](MeshBuffers& buffers) {
        glDeleteVertexArrays(1, &buffers.vao);
        glDeleteBuffers(1, &buffers.vertexBuffer);
        glDeleteBuffers(1, &buffers.indexBuffer);
    });
    textures_.ReleaseStale(frame_, [](TextureHandle& handle) { glDeleteTextures(1, &handle.id); });
    if (!PrepareTarget(size)) return false;
    glViewport(0, 0, size.x, size.y);
    return true;
}

void GlBackend::UploadMesh(const Mesh& mesh, MeshBuffers& buffers) {
    std::string problem;
    if (!mesh.Validate(&problem)) {
        spdlog::error("GlBackend: mesh '{}' is not drawn: {}", mesh.name, problem);
        // Makes DrawView skip the mesh, including one that was valid at an earlier upload.
        buffers.indexCount = 0;
        return;
    }
    // The layout is described once. Later uploads refill the same buffer names, so the recorded
    // attribute pointers and element buffer stay right even when the mesh changes size. The
    // per-object attributes are only switched on here, with a divisor of 1 to advance once per
    // instance; DrawView points them at their data.
    if (buffers.vao == 0) {
        glGenVertexArrays(1, &buffers.vao);
        glGenBuffers(1, &buffers.vertexBuffer);
        glGenBuffers(1, &buffers.indexBuffer);
        glBindVertexArray(buffers.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
        for (GLuint location = kInstanceFirstLocation; location < kInstanceFirstLocation + 9; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
    } else {
        glBindVertexArray(buffers.vao);
    }
    // A member rather than a local, so its memory is reused from one upload to the next. Missing
    // normals become straight up and missing uvs become zero, as the vertex layout is the same for
    // every mesh.
    scratchVertices_.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3& p = mesh.positions[i];
        const glm::vec3 n = mesh.normals.empty() ? glm::vec3(0.0f, 1.0f, 0.0f) : mesh.normals[i];
        const glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i];
        scratchVertices_[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchVertices_.size() * sizeof(MeshVertex)),
                 scratchVertices_.data(), GL_STATIC_DRAW);
    // This goes to the mesh's own index buffer, because the vertex array bound above carries that
    // binding.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    buffers.indexCount = static_cast<GLsizei>(mesh.indices.size());
    ++stats_.meshUploads;
}

const MeshBuffers& GlBackend::UseMesh(const Mesh& mesh) {
    bool upload = false;
    auto& entry = meshes_.Use(mesh, frame_, upload);
    // An upload binds the mesh's vertex array and array buffer, so callers have to make their own
    // bindings after this returns.
    if (upload) UploadMesh(mesh, entry.handle);
    return entry.handle;
}

void GlBackend::UploadTexture(const Texture& texture, TextureHandle& handle) {
    // Four bytes per pixel, so 16 x 8 needs 512. Clamping negative sizes to 0 first keeps them
    // from turning into huge unsigned numbers.
    const size_t needed = static_cast<size_t>(std::max(texture.width, 0)) *
                          static_cast<size_t>(std::max(texture.height, 0)) * 4;
    if (texture.width <= 0 || texture.height <= 0 || texture.pixels.size() < needed) {
        spdlog::error("GlBackend: texture '{}' ({} x {}, {} bytes) is drawn white: its pixels do not fill it",
                      texture.name, texture.width, texture.height, texture.pixels.size());
        handle.usable = false;
        return;
    }
    if (handle.id == 0) glGenTextures(1, &handle.id);
    glBindTexture(GL_TEXTURE_2D, handle.id);
    // A new handle has size 0 x 0 and therefore takes this branch, which allocates storage. At an
    // unchanged size the pixels are replaced in place.
    if (handle.width != texture.width || handle.height != texture.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.pixels.data());
        handle.width = texture.width;
        handle.height = texture.height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.pixels.data());
    }
    const GLint filter = texture.smooth ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = texture.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps; without this
    // a larger texture would count as incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    handle.usable = true;
    ++stats_.textureUploads;
}

// Gives a name that can be bound in any case: the white texture covers both null and a failed
// upload. An upload binds to whichever unit is active, so callers bind the result themselves.
GLuint GlBackend::UseTexture(const Texture* texture) {
    if (texture == nullptr) return whiteTexture_;
    bool upload = false;
    auto& entry = textures_.Use(*texture, frame_, upload);
    if (upload) UploadTexture(*texture, entry.handle);
    return entry.handle.usable ? entry.handle.id : whiteTexture_;
}

// Opaque surfaces write depth and hide their back faces. The other passes blend, show both sides
// and only test depth, so one blended surface does not block another behind it that is drawn
// later. At a source alpha of 0.25, normal blending gives a quarter source plus three quarters
// destination, and additive gives a quarter source plus the whole destination.
void GlBackend::ApplyPass(RenderPass pass, BlendMode blend) {
    if (pass == RenderPass::Opaque) {
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        // Destination alpha is left alone, so screenshots stay opaque.
        if (blend == BlendMode::Additive) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        if (pass == RenderPass::Shadow) {
            // Pulls the fragments slightly towards the viewer, so that a shadow lying in the same
            // plane as a surface passes the depth test instead of flickering against it.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -1.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }
    appliedPass_ = pass;
    appliedBlend_ = blend;
}

void GlBackend::DrawView(const ViewSetup& view, std::span<const InstanceData> instances,
                         std::span<const DrawBatch> batches) {
    if (!Usable()) return;
    const DriverAllocationScope driver;
    ++stats_.views;
    GLbitfield clear = 0;
    if (view.clearColor) {
        const glm::vec4& c = view.clearColorValue;
        glClearColor(c.r, c.g, c.b, c.a);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearDepth) {
        // glClear obeys the depth mask, so with writes off the depth buffer would keep its old
        // contents.
        glDepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear != 0) glClear(clear);
    if (batches.empty()) return;

    StreamInto(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances.data(), instances.size_bytes());
    // Uniform values belong to a program, so both variants get the view's values up front, and
    // batches can then switch between them freely.
    for (MeshProgram& program : meshPrograms_) {
        glUseProgram(program.id);
        glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, &view.viewProjection[0][0]);
        glUniform3fv(program.toLight, 1, &view.toLight[0]);
        glUniform3fv(program.lightColor, 1, &view.lightColor[0]);
        glUniform3fv(program.ambient, 1, &view.ambient[0]);
        program.unlitValue = program.opaqueValue = -1;
    }
    const MeshProgram* used = &meshPrograms_[kTextured];  // the last one set up above
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    // Brings GL and the remembered pass into step, whatever the overlay or an earlier view left
    // behind.
    ApplyPass(RenderPass::Opaque, BlendMode::Opaque);

    for (const DrawBatch& batch : batches) {
        // Meshes and textures are fetched before any binding for the draw, since an upload changes
        // the vertex array and the texture bound to unit 0.
        const MeshBuffers& mesh = UseMesh(*batch.mesh);
        if (mesh.indexCount == 0 || batch.instanceCount == 0) continue;
        const GLuint texture = UseTexture(batch.texture);
        if (batch.pass != appliedPass_ || batch.blend != appliedBlend_) ApplyPass(batch.pass, batch.blend);
        MeshProgram& program = meshPrograms_[texture == whiteTexture_ ? kPlain : kTextured];
        if (&program != used) {
            glUseProgram(program.id);
            used = &program;
        }
        SetFlag(program.unlit, program.unlitValue, batch.unlit);
        SetFlag(program.opaque, program.opaqueValue, batch.pass == RenderPass::Opaque);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Without base-instance draws (not in GL 3.3 or ES 3.0) each batch points the per-object
        // attributes at its own slice of the instance buffer.
        const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(InstanceData);
        // A matrix attribute fills one location per column. With firstInstance at 10, base skips
        // ten whole InstanceData records, so the draw's instance 0 reads record 10.
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(kInstanceFirstLocation + column, 4, GL_FLOAT, GL_FALSE,
                                  sizeof(InstanceData),
                                  Offset(base + offsetof(InstanceData, model) + column * sizeof(glm::vec4)));
        }
        // The columns lie a vec4 apart, but only the first three floats of each are read.
        for (GLuint column = 0; column < 3; ++column) {
            glVertexAttribPointer(
                kInstanceFirstLocation + 4 + column, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                Offset(base + offsetof(InstanceData, normalMatrix) + column * sizeof(glm::vec4)));
        }
        glVertexAttribPointer(kInstanceFirstLocation + 7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(kInstanceFirstLocation + 8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + offsetof(InstanceData, uvTransform)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        ++stats_.drawCalls;
        stats_.instances += batch.instanceCount;
        // A mesh of 36 indices drawn 10 times counts as 12 * 10 = 120 triangles.
        stats_.triangles += static_cast<uint64_t>(mesh.indexCount / 3) * batch.instanceCount;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlBackend::DrawOverlay(const DrawList2D& list, glm::vec2 screenSize) {
    if (!Usable() || list.commands.empty()) return;
    const DriverAllocationScope driver;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(overlayProgram_);
    glUniform2f(screenSizeLocation_, screenSize.x, screenSize.y);
    // Has to be bound before the index data is streamed, as binding an element buffer changes the
    // current vertex array.
    glBindVertexArray(overlayVao_);
    StreamInto(GL_ARRAY_BUFFER, overlayVertexBuffer_, overlayVertexCapacity_, list.vertices.data(),
               list.vertices.size() * sizeof(Vertex2D));
    StreamInto(GL_ELEMENT_ARRAY_BUFFER, overlayIndexBuffer_, overlayIndexCapacity_, list.indices.data(),
               list.indices.size() * sizeof(uint32_t));
    // Fills overlaySlots_ and overlayGroups_, so it comes before the slots are streamed. It may
    // also upload textures, which is why the units are bound only in the loop below.
    GroupOverlay(list);
    StreamInto(GL_ARRAY_BUFFER, overlaySlotBuffer_, overlaySlotCapacity_, overlaySlots_.data(),
               overlaySlots_.size() * sizeof(float));
    for (const OverlayGroup& group : overlayGroups_) {
        for (GLint unit = 0; unit < group.textureCount; ++unit) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, group.textures[unit]);
        }
        // The offset is in bytes: a group starting at index 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(group.indexCount), GL_UNSIGNED_INT,
                       Offset(group.firstIndex * sizeof(uint32_t)));
        ++stats_.drawCalls;
        ++stats_.overlayDrawCalls;
        stats_.triangles += group.indexCount / 3;
    }
    // Later texture uploads and mesh draws bind through unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    // The next view's opaque pass sets its own state; leave depth testing as views expect it.
    glEnable(GL_DEPTH_TEST);
}

// Up to four different textures share a draw, and each vertex carries the slot of its own.
// Textures A, B, A take slots 0, 1, 0 in one draw; with A, B, C, D, E the fifth opens a second
// group at slot 0. Triangles within a draw are painted in index order, so merging commands does
// not change what covers what.
void GlBackend::GroupOverlay(const DrawList2D& list) {
    overlaySlots_.assign(list.vertices.size(), 0.0f);
    overlayGroups_.clear();
    for (const DrawCommand2D& command : list.commands) {
        if (command.indexCount == 0) continue;
        const GLuint texture = UseTexture(command.texture);
        // Commands follow each other in the index buffer, so a group is one run of it.
        if (overlayGroups_.empty() ||
            overlayGroups_.back().firstIndex + overlayGroups_.back().indexCount != command.firstIndex) {
            overlayGroups_.push_back({command.firstIndex, 0, {}, 0});
        }
        OverlayGroup* group = &overlayGroups_.back();
        GLint slot = 0;
        while (slot < group->textureCount && group->textures[slot] != texture) ++slot;
        // The search ran past four filled slots without a match, so this command starts a new
        // group.
        if (slot == kOverlayTextureSlots) {
            overlayGroups_.push_back({command.firstIndex, 0, {}, 0});
            group = &overlayGroups_.back();
            slot = 0;
        }
        if (slot == group->textureCount) group->textures[group->textureCount++] = texture;
        // The slot is written through the indices, as a command records its index range but not
        // its vertices. It relies on commands not sharing vertices, which holds for lists built
        // with DrawList2D::Add.
        for (uint32_t i = 0; i < command.indexCount; ++i)
            overlaySlots_[list.indices[command.firstIndex + i]] = static_cast<float>(slot);
        group->indexCount += command.indexCount;
    }
}

// Works for off-screen frames only and sizes the image to the frame, so 640 x 360 gives 921600
// bytes. glReadPixels returns the bottom row first.
bool GlBackend::ReadPixels(Texture& image) {
    if (!Usable() || !offscreen_) return false;
    const DriverAllocationScope driver;
    image.width = frameSize_.x;
    image.height = frameSize_.y;
    image.pixels.resize(static_cast<size_t>(frameSize_.x) * static_cast<size_t>(frameSize_.y) * 4);
    // EndFrame binds the window's framebuffer again, so the off-screen one is selected here and
    // the image can be read after the frame has ended too.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, frameSize_.x, frameSize_.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.MarkChanged();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        spdlog::error("GlBackend: reading the off-screen image failed with GL error 0x{:x}", error);
        return false;
    }
    return true;
}

void GlBackend::EndFrame() {
    if (!Usable()) return;
    if (!offscreen_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Nothing is swapped off screen, so nothing holds the driver back: without a wait now and then it
    // queues every frame of a long run (megabytes each) before drawing any.
    if (++offscreenFrames_ % kOffscreenFramesInFlight == 0) glFinish();
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(std::weak_ptr<const void> contextAlive) {
    if (contextAlive.expired()) {
        spdlog::error("GlBackend: no GL context to draw with");
        return nullptr;
    }
    auto backend = std::make_unique<GlBackend>(std::move(contextAlive));
    // The backend is destroyed on this path, and its destructor frees what a failed Init may have
    // left.
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace engine
