// Device front: lifetime, present, states and drawing. Resource creation,
// update and destruction are in deviceResources.cpp.
#include "platform/gfx/device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/gfx/deviceRecords.h"
#include "platform/gfx/formats.h"
#include "platform/gfx/stateTables.h"

namespace gfx {

namespace {

// Guards g_sink. setLogSink and logLine both take it, so a sink is never swapped while it runs. A
// sink that calls logLine itself would lock this non-recursive std::mutex twice on one thread.
std::mutex g_sinkMutex;
// While empty, logLine writes to stderr instead.
std::function<void(const std::string&)> g_sink;

// Turns a float into the integer that floatState gives, so float arguments (clip plane, clear
// depth) fit in trace's list of 64-bit values.
std::uint64_t bitsOf(float f) { return floatState(f); }

}  // namespace

// Passing an empty function sends lines back to stderr.
void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

// The lock is held while the sink runs, so lines from several threads reach it one at a time.
// Lines are passed as given; callers add the trailing newline themselves.
void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink)
        g_sink(line);
    else
        std::fputs(line.c_str(), stderr);
}

// Makes the device's own back buffer and, if asked for, its depth buffer as surface records, then
// calls resetState. resetState gives both records their size and multisample settings from params_
// and binds them as the current targets, so it has to come last.
Device::Device(std::unique_ptr<DeviceBackend> backend, const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps)
    : backend_(std::move(backend)), pools_(std::make_unique<Pools>()), params_(params), caps_(caps) {
    SurfaceRecord back;
    back.kind = SurfaceKind::BackBuffer;
    back.desc.Format = D3DFMT_X8R8G8B8;
    back.desc.Usage = D3DUSAGE_RENDERTARGET;
    backBuffer_ = pools_->surfaces.add(back);
    // The record's self handle is only known once add has returned it, so it is written back
    // afterwards.
    pools_->surfaces.find(backBuffer_)->self = backBuffer_;
    // Without an auto depth-stencil no depth surface is made. Depth or stencil clears are then
    // refused until the caller binds one with SetDepthStencilSurface.
    if (params_.EnableAutoDepthStencil) {
        SurfaceRecord depth;
        depth.kind = SurfaceKind::DepthBuffer;
        depth.desc.Format = params_.AutoDepthStencilFormat;
        depth.desc.Usage = D3DUSAGE_DEPTHSTENCIL;
        depthBuffer_ = pools_->surfaces.add(depth);
        pools_->surfaces.find(depthBuffer_)->self = depthBuffer_;
    }
    resetState();
}

// Resources the caller made and never released are counted here. The device's own two surfaces are
// left out of the count.
Device::~Device() {
    // Whatever the caller left alive goes with the device (the backend frees
    // its own objects); saying so points at a missing Release.
    if (const std::size_t alive = LiveResources())
        logLine("gfx::Device - destroyed with " + std::to_string(alive) + " resources still alive\n");
}

// Sums the live records of all four pools, then subtracts the back and depth buffers the device
// made itself. Example: with an auto depth buffer and one caller texture, surfaces 2 + textures 1
// - own 2 gives 1.
std::size_t Device::LiveResources() const {
    const std::size_t own = (backBuffer_ ? 1 : 0) + (depthBuffer_ ? 1 : 0);
    return pools_->textures.liveCount() + pools_->surfaces.liveCount() - own + pools_->buffers.liveCount() +
           pools_->programs.liveCount();
}

// Logs "gfx::Device::<call> - <what>" and returns D3DERR_INVALIDCALL, so every check can be
// written as one `return misuse(...)`.
HRESULT Device::misuse(const char* call, const std::string& what) const {
    logLine(std::string("gfx::Device::") + call + " - " + what + "\n");
    return D3DERR_INVALIDCALL;
}

// Each public method traces first, before any check, so rejected calls appear in the backend's
// trace too. calls_ is bumped even from const methods.
void Device::trace(const char* call, std::initializer_list<std::uint64_t> args) const {
    ++calls_;
    backend_->trace(call, args);
}

// Gives both device surfaces the back-buffer size and multisample settings of params_; the depth
// buffer is always sized like the back buffer. It then sets state_ back to defaults for that size,
// rebinds the device's own targets and leaves any scene. Used by the constructor and by a
// successful Reset.
void Device::resetState() {
    for (SurfaceHandle h : {backBuffer_, depthBuffer_}) {
        if (SurfaceRecord* s = pools_->surfaces.find(h)) {
            s->desc.Width = params_.BackBufferWidth;
            s->desc.Height = params_.BackBufferHeight;
            s->desc.MultiSampleType = params_.MultiSampleType;
            s->desc.MultiSampleQuality = params_.MultiSampleQuality;
        }
    }
    state_.setDefaults(params_.BackBufferWidth, params_.BackBufferHeight);
    state_.renderTarget = backBuffer_;
    state_.depthStencil = depthBuffer_;
    inScene_ = false;
}

// ---- present and device lifetime ----

HRESULT Device::TestCooperativeLevel() const {
    // lost_ is set by SimulateDeviceLoss or a failed Reset and cleared only by a successful Reset.
    trace("TestCooperativeLevel", {});
    return lost_ ? D3DERR_DEVICELOST : D3D_OK;
}

// Counts what Reset refuses to outlive: default-pool textures and buffers, every RenderTarget or
// DepthStencil surface, and default-pool offscreen surfaces. BackBuffer and DepthBuffer kinds are
// not counted, so the device's own surfaces never block a Reset. The selection matches the one
// SimulateDeviceLoss marks as lost.
std::size_t Device::liveDefaultPoolResources() {
    std::size_t n = 0;
    pools_->textures.forEach([&](TextureHandle, TextureRecord& t) { n += t.desc.pool == D3DPOOL_DEFAULT; });
    pools_->buffers.forEach([&](VertexBufferHandle, BufferRecord& b) { n += b.pool == D3DPOOL_DEFAULT; });
    pools_->surfaces.forEach([&](SurfaceHandle, SurfaceRecord& s) {
        n += (s.kind == SurfaceKind::RenderTarget || s.kind == SurfaceKind::DepthStencil) ||
             (s.kind == SurfaceKind::Offscreen && s.desc.Pool == D3DPOOL_DEFAULT);
    });
    return n;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params) {
    // Traced before the null check, so a null record shows as a 0x0 request.
    trace("Reset", {params ? params->BackBufferWidth : 0u, params ? params->BackBufferHeight : 0u});
    if (!params) return misuse("Reset", "null parameters");
    if (inScene_) return misuse("Reset", "called inside BeginScene/EndScene");
    // Reset is refused while any of those resources exist; the caller must release them first.
    if (const std::size_t alive = liveDefaultPoolResources())
        return misuse("Reset", std::to_string(alive) + " default-pool resources still alive");
    D3DPRESENT_PARAMETERS p = *params;
    // A zero width or height keeps the current one. Example: 0x0 on a 1280x720 device resets at
    // 1280x720, and the caller's record is given 1280x720 back.
    if (p.BackBufferWidth == 0) p.BackBufferWidth = params_.BackBufferWidth;
    if (p.BackBufferHeight == 0) p.BackBufferHeight = params_.BackBufferHeight;
    const HRESULT hr = backend_->reset(p);
    // On failure params_ and the caller's record are left as they were.
    if (FAILED(hr)) {
        // A failed Reset leaves the device lost, as on Direct3D.
        lost_ = true;
        logLine(std::string("gfx::Device::Reset - failed: ") + resultName(hr) + "\n");
        return hr;
    }
    // Stored and copied back only after the backend accepted them, so params_ always describes the
    // device the backend holds.
    params_ = p;
    *params = p;
    lost_ = false;
    // The device surfaces take the new size here, and the targets, viewport and other states go
    // back through setDefaults.
    resetState();
    return D3D_OK;
}

HRESULT Device::Present(const RECT* source, const RECT* dest) {
    // The rectangles themselves are not traced, only whether each was given.
    trace("Present", {source != nullptr, dest != nullptr});
    if (inScene_) return misuse("Present", "called inside BeginScene/EndScene");
    // A lost device is an expected condition, so this returns D3DERR_DEVICELOST without a misuse
    // line.
    if (lost_) return D3DERR_DEVICELOST;
    return backend_->present(source, dest);
}

HRESULT Device::GetRasterStatus(std::uint32_t swapChain, D3DRASTER_STATUS* out) {
    trace("GetRasterStatus", {swapChain});
    // Only swap chain 0 exists.
    if (swapChain != 0 || !out) return misuse("GetRasterStatus", "swap chain 0 and an output record are needed");
    return backend_->getRasterStatus(out);
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* out) const {
    trace("GetDeviceCaps", {});
    if (!out) return misuse("GetDeviceCaps", "null output");
    *out = caps_;
    return D3D_OK;
}

HRESULT Device::BeginScene() {
    trace("BeginScene", {});
    // Scenes do not nest. inScene_ gates the draw calls and blocks Present and Reset.
    if (inScene_) return misuse("BeginScene", "already in a scene");
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    trace("EndScene", {});
    if (!inScene_) return misuse("EndScene", "not in a scene");
    inScene_ = false;
    return D3D_OK;
}

// Marks the device lost and flags each default-pool resource lost, using the same selection as
// liveDefaultPoolResources. The flags are or-ed, so anything already lost stays lost.
void Device::SimulateDeviceLoss() {
    trace("SimulateDeviceLoss", {});
    lost_ = true;
    pools_->textures.forEach([](TextureHandle, TextureRecord& t) { t.lost |= t.desc.pool == D3DPOOL_DEFAULT; });
    pools_->buffers.forEach([](VertexBufferHandle, BufferRecord& b) { b.lost |= b.pool == D3DPOOL_DEFAULT; });
    pools_->surfaces.forEach([](SurfaceHandle, SurfaceRecord& s) {
        s.lost |= s.kind == SurfaceKind::RenderTarget || s.kind == SurfaceKind::DepthStencil ||
                  (s.kind == SurfaceKind::Offscreen && s.desc.Pool == D3DPOOL_DEFAULT);
    });
}

// ---- states ----

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    trace("SetRenderState", {state, value});
    const StateInfo& info = renderStateInfo(state);
    // renderStateInfo decides which states exist; stateValueValid then checks the value against
    // the kind of that state.
    if (info.kind == StateKind::Unsupported) return misuse("SetRenderState", "unsupported state " + std::to_string(state));
    if (!stateValueValid(info.kind, value))
        return misuse("SetRenderState", std::string(info.name) + " cannot take " + std::to_string(value));
    // Stored unchanged. Float states such as D3DRS_FOGSTART hold the float's bits.
    state_.renderStates[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* out) const {
    trace("GetRenderState", {state});
    // A null output gets the same "unsupported state" report as an unknown state.
    if (!out || renderStateInfo(state).kind == StateKind::Unsupported)
        return misuse("GetRenderState", "unsupported state " + std::to_string(state));
    *out = state_.renderStates[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) {
    trace("SetTextureStageState", {stage, type, value});
    const StateInfo& info = stageStateInfo(type);
    // Stages run 0..7 (kStageCount); an unknown state type is refused like a bad stage.
    if (stage >= kStageCount || info.kind == StateKind::Unsupported)
        return misuse("SetTextureStageState", "unsupported stage " + std::to_string(stage) + " state " +
                                                  std::to_string(type));
    if (!stateValueValid(info.kind, value))
        return misuse("SetTextureStageState", std::string(info.name) + " cannot take " + std::to_string(value));
    state_.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t* out) const {
    trace("GetTextureStageState", {stage, type});
    if (!out || stage >= kStageCount || stageStateInfo(type).kind == StateKind::Unsupported)
        return misuse("GetTextureStageState", "unsupported stage state");
    *out = state_.stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
    trace("SetSamplerState", {sampler, type, value});
    const StateInfo& info = samplerStateInfo(type);
    // Samplers share the stage limit of 8.
    if (sampler >= kStageCount || info.kind == StateKind::Unsupported)
        return misuse("SetSamplerState", "unsupported sampler " + std::to_string(sampler) + " state " +
                                             std::to_string(type));
    if (!stateValueValid(info.kind, value))
        return misuse("SetSamplerState", std::string(info.name) + " cannot take " + std::to_string(value));
    state_.samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* out) const {
    trace("GetSamplerState", {sampler, type});
    if (!out || sampler >= kStageCount || samplerStateInfo(type).kind == StateKind::Unsupported)
        return misuse("GetSamplerState", "unsupported sampler state");
    *out = state_.samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device::SetTexture(std::uint32_t stage, TextureHandle texture) {
    trace("SetTexture", {stage, texture.id});
    if (stage >= kStageCount) return misuse("SetTexture", "no stage " + std::to_string(stage));
    bool cube = false;
    // A null handle unbinds the stage and counts as not a cube.
    if (texture) {
        const TextureRecord* t = pools_->textures.find(texture);
        // A stale handle leaves the stage's binding as it was.
        if (!t) return misuse("SetTexture", "stale texture handle");
        // Whether the texture is a cube is copied at bind time into textureIsCube, beside the
        // handle.
        cube = t->desc.cube;
    }
    state_.textures[stage] = texture;
    state_.textureIsCube[stage] = cube;
    return D3D_OK;
}

HRESULT Device::GetTexture(std::uint32_t stage, TextureHandle* out) const {
    trace("GetTexture", {stage});
    if (!out || stage >= kStageCount) return misuse("GetTexture", "no stage " + std::to_string(stage));
    *out = state_.textures[stage];
    return D3D_OK;
}

namespace {

// Only world, view and projection have slots; any other value gives null, which both callers
// report as misuse.
Matrix16* transformSlot(DeviceState& s, D3DTRANSFORMSTATETYPE which) {
    switch (which) {
        case D3DTS_WORLD: return &s.world;
        case D3DTS_VIEW: return &s.view;
        case D3DTS_PROJECTION: return &s.projection;
    }
    return nullptr;
}

}  // namespace

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE which, const float* m) {
    trace("SetTransform", {which});
    Matrix16* slot = transformSlot(state_, which);
    if (!slot || !m) return misuse("SetTransform", "unsupported transform " + std::to_string(which) + " or null matrix");
    // Copies all 16 floats of the matrix; m must point at that many.
    std::memcpy(slot->m, m, sizeof(slot->m));
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE which, float* out) const {
    trace("GetTransform", {which});
    // The const_cast only lets transformSlot be reused; the slot is only read from.
    Matrix16* slot = transformSlot(const_cast<DeviceState&>(state_), which);
    if (!slot || !out) return misuse("GetTransform", "unsupported transform " + std::to_string(which));
    std::memcpy(out, slot->m, sizeof(slot->m));
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) {
    trace("SetMaterial", {});
    if (!material) return misuse("SetMaterial", "null material");
    state_.material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* out) const {
    trace("GetMaterial", {});
    if (!out) return misuse("GetMaterial", "null output");
    *out = state_.material;
    return D3D_OK;
}

HRESULT Device::SetLight(std::uint32_t index, const D3DLIGHT9* light) {
    trace("SetLight", {index});
    // Only light 0 exists, and only point and directional lights are taken. The record is stored
    // whole.
    if (index != 0 || !light) return misuse("SetLight", "only light 0 exists");
    if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_DIRECTIONAL)
        return misuse("SetLight", "unsupported light type " + std::to_string(light->Type));
    state_.light0 = *light;
    return D3D_OK;
}

HRESULT Device::GetLight(std::uint32_t index, D3DLIGHT9* out) const {
    trace("GetLight", {index});
    if (index != 0 || !out) return misuse("GetLight", "only light 0 exists");
    *out = state_.light0;
    return D3D_OK;
}

HRESULT Device::LightEnable(std::uint32_t index, bool enable) {
    trace("LightEnable", {index, enable});
    if (index != 0) return misuse("LightEnable", "only light 0 exists");
    state_.light0Enabled = enable;
    return D3D_OK;
}

HRESULT Device::SetClipPlane(std::uint32_t index, const float* plane) {
    // Each of the four plane coefficients is traced as float bits.
    trace("SetClipPlane", {index, plane ? bitsOf(plane[0]) : 0, plane ? bitsOf(plane[1]) : 0,
                           plane ? bitsOf(plane[2]) : 0, plane ? bitsOf(plane[3]) : 0});
    if (index != 0 || !plane) return misuse("SetClipPlane", "only plane 0 exists");
    std::memcpy(state_.clipPlane0.data(), plane, sizeof(float) * 4);
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* vp) {
    trace("SetViewport", {vp ? vp->X : 0u, vp ? vp->Y : 0u, vp ? vp->Width : 0u, vp ? vp->Height : 0u});
    if (!vp) return misuse("SetViewport", "null viewport");
    const SurfaceRecord* rt = pools_->surfaces.find(state_.renderTarget);
    // Summed in 64 bits so X + Width cannot wrap. Example: on an 800x600 target, X 700 with Width
    // 200 gives right 900 > 800 and is refused.
    const std::uint64_t right = std::uint64_t(vp->X) + vp->Width, bottom = std::uint64_t(vp->Y) + vp->Height;
    // Checked against the target bound now. SetRenderTarget later replaces the viewport with the
    // whole new target.
    if (vp->Width == 0 || vp->Height == 0 || !rt || right > rt->desc.Width || bottom > rt->desc.Height ||
        vp->MinZ < 0.0f || vp->MaxZ > 1.0f || vp->MinZ > vp->MaxZ)
        return misuse("SetViewport", "viewport outside the render target or depth range outside 0..1");
    state_.viewport = *vp;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* out) const {
    trace("GetViewport", {});
    if (!out) return misuse("GetViewport", "null output");
    *out = state_.viewport;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect) {
    // Each coordinate goes through uint32 first, so a negative one is traced as a large value, -1
    // as 0xFFFFFFFF.
    trace("SetScissorRect", {rect ? std::uint64_t(std::uint32_t(rect->left)) : 0u,
                             rect ? std::uint64_t(std::uint32_t(rect->top)) : 0u,
                             rect ? std::uint64_t(std::uint32_t(rect->right)) : 0u,
                             rect ? std::uint64_t(std::uint32_t(rect->bottom)) : 0u});
    if (!rect) return misuse("SetScissorRect", "null rectangle");
    const SurfaceRecord* rt = pools_->surfaces.find(state_.renderTarget);
    // Once left and top are known to be non-negative and not past right and bottom, right and
    // bottom are non-negative and can be compared as unsigned. A zero-width or zero-height
    // rectangle is accepted.
    if (!rt || rect->left < 0 || rect->top < 0 || rect->left > rect->right || rect->top > rect->bottom ||
        std::uint32_t(rect->right) > rt->desc.Width || std::uint32_t(rect->bottom) > rt->desc.Height)
        return misuse("SetScissorRect", "rectangle outside the render target or inverted");
    state_.scissorRect = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* out) const {
    trace("GetScissorRect", {});
    if (!out) return misuse("GetScissorRect", "null output");
    *out = state_.scissorRect;
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(std::uint32_t index, SurfaceHandle surface) {
    trace("SetRenderTarget", {index, surface.id});
    if (index != 0) return misuse("SetRenderTarget", "only target 0 exists");
    const SurfaceRecord* s = findSurface("SetRenderTarget", surface);
    // findSurface was given the call name; this line adds no misuse report of its own.
    if (!s) return D3DERR_INVALIDCALL;
    // A depth format is refused even when the surface carries render-target usage.
    if (!(s->desc.Usage & D3DUSAGE_RENDERTARGET) || formatInfo(s->desc.Format)->depth)
        return misuse("SetRenderTarget", "surface is not a colour render target");
    state_.renderTarget = surface;
    // A new target resets viewport and scissor to the whole surface. Example: a 512x256 target
    // gives viewport 0,0,512,256 and scissor 0,0,512,256.
    state_.viewport = D3DVIEWPORT9{0, 0, s->desc.Width, s->desc.Height, 0.0f, 1.0f};
    state_.scissorRect = RECT{0, 0, std::int32_t(s->desc.Width), std::int32_t(s->desc.Height)};
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(SurfaceHandle surface) {
    trace("SetDepthStencilSurface", {surface.id});
    // A null handle detaches depth. Draws then go without depth, and depth or stencil clears are
    // refused.
    if (surface) {
        const SurfaceRecord* s = findSurface("SetDepthStencilSurface", surface);
        if (!s) return D3DERR_INVALIDCALL;
        // Only the usage is checked here. The size and multisample match are checked at each draw
        // in targets, since the colour target can change afterwards.
        if (!(s->desc.Usage & D3DUSAGE_DEPTHSTENCIL)) return misuse("SetDepthStencilSurface", "not a depth-stencil surface");
    }
    state_.depthStencil = surface;
    return D3D_OK;
}

// ---- draw ----

HRESULT Device::targets(const char* call, RenderTargets* out) const {
    RenderTargets t;
    // Resolves the current colour and depth handles into what the backend draws to, checking that
    // they still fit together.
    const SurfaceRecord* colour = pools_->surfaces.find(state_.renderTarget);
    t.colour = refOf(*colour);
    t.colourDesc = colour->desc;
    if (const SurfaceRecord* depth = pools_->surfaces.find(state_.depthStencil)) {
        // Direct3D draws only when the depth-stencil surface covers the
        // target and has its multisample type.
        if (depth->desc.Width < colour->desc.Width || depth->desc.Height < colour->desc.Height ||
            depth->desc.MultiSampleType != colour->desc.MultiSampleType)
            return misuse(call, "depth-stencil surface smaller than the target or of another multisample type");
        t.hasDepth = true;
        t.depth = refOf(*depth);
        t.depthDesc = depth->desc;
    }
    *out = t;
    return D3D_OK;
}

HRESULT Device::SetFVF(std::uint32_t fvf) {
    trace("SetFVF", {fvf});
    // fvfStride gives zero for layouts it does not know, and those are refused.
    if (!fvfStride(fvf)) return misuse("SetFVF", "unsupported vertex format " + std::to_string(fvf));
    state_.fvf = fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(std::uint32_t stream, VertexBufferHandle buffer, std::uint32_t offsetBytes,
                                std::uint32_t stride) {
    trace("SetStreamSource", {stream, buffer.id, offsetBytes, stride});
    // Only stream 0 exists. A null buffer unbinds it.
    if (stream != 0) return misuse("SetStreamSource", "only stream 0 exists");
    if (buffer) {
        const BufferRecord* b = findBuffer(buffer, false);
        if (!b) return misuse("SetStreamSource", "stale vertex buffer handle");
        // An offset equal to the length is accepted; any draw from it then fails in checkStream.
        if (offsetBytes > b->length) return misuse("SetStreamSource", "offset past the end of the buffer");
    }
    state_.stream = buffer;
    state_.streamOffset = offsetBytes;
    // The stride is not checked here but at each draw against the FVF's stride, so SetFVF and
    // SetStreamSource may come in either order.
    state_.streamStride = stride;
    return D3D_OK;
}

namespace {

// Vertices a draw reads. Example: 10 triangles take 30 vertices as a list and 12 as a strip.
// Counting in 64 bits keeps 3 × a large count from wrapping. An unknown type gives 0, which the
// callers refuse.
std::uint64_t verticesFor(D3DPRIMITIVETYPE type, std::uint32_t primitives) {
    switch (type) {
        case D3DPT_POINTLIST: return primitives;
        case D3DPT_LINELIST: return 2ull * primitives;
        case D3DPT_TRIANGLELIST: return 3ull * primitives;
        case D3DPT_TRIANGLESTRIP: return primitives + 2ull;
    }
    return 0;
}

}  // namespace

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    trace("DrawPrimitive", {type, startVertex, primitiveCount});
    const char* call = "DrawPrimitive";
    if (!inScene_) return misuse(call, "outside BeginScene/EndScene");
    const std::uint64_t vertices = verticesFor(type, primitiveCount);
    // The checks run in order: scene, count, stream, targets. Only then is suppression considered,
    // so a suppressed draw is still fully validated before it returns D3D_OK.
    if (vertices == 0 || primitiveCount == 0) return misuse(call, "unsupported primitive type or no primitives");
    // The range is half-open, from startVertex up to but not including startVertex + vertices.
    if (FAILED(checkStream(call, startVertex, startVertex + vertices))) return D3DERR_INVALIDCALL;
    RenderTargets t;
    if (FAILED(targets(call, &t))) return D3DERR_INVALIDCALL;
    if (drawingSuppressed()) return D3D_OK;
    return backend_->draw(state_, t, type, startVertex, static_cast<std::uint32_t>(vertices));
}

// Checks the vertex range [first, end) against stream 0. It needs a bound, unlocked buffer and an
// FVF stride equal to the stream stride, and the last byte read must lie inside the buffer.
// Example: stride 52, offset 0, end 12 needs 624 bytes. A stale current program also fails here.
HRESULT Device::checkStream(const char* call, std::uint64_t first, std::uint64_t end) const {
    const BufferRecord* b = findBuffer(state_.stream, false);
    if (!b) return misuse(call, "no vertex buffer on stream 0");
    if (b->locked) return misuse(call, "vertex buffer is locked");
    const std::uint32_t stride = fvfStride(state_.fvf);
    if (!stride || stride != state_.streamStride)
        return misuse(call, "vertex format and stream stride do not match");
    // end is 64-bit, so end * stride does not wrap.
    if (first > end || state_.streamOffset + end * stride > b->length)
        return misuse(call, "draw reads past the end of the vertex buffer");
    if (state_.program && !pools_->programs.find(state_.program)) return misuse(call, "stale program handle");
    return D3D_OK;
}

HRESULT Device::SetIndices(IndexBufferHandle buffer) {
    trace("SetIndices", {buffer.id});
    // Index buffers live in the same buffer pool as vertex buffers. findBuffer is passed true for
    // index buffers and false for the stream.
    if (buffer && !findBuffer(VertexBufferHandle{buffer.id}, true))
        return misuse("SetIndices", "stale index buffer handle");
    state_.indices = buffer;
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                     std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                     std::uint32_t startIndex, std::uint32_t primitiveCount) {
    trace("DrawIndexedPrimitive", {type, std::uint64_t(std::int64_t(baseVertexIndex)), minVertexIndex, numVertices,
                                   startIndex, primitiveCount});
    const char* call = "DrawIndexedPrimitive";
    if (!inScene_) return misuse(call, "outside BeginScene/EndScene");
    const std::uint64_t indices = verticesFor(type, primitiveCount);
    if (indices == 0 || primitiveCount == 0) return misuse(call, "unsupported primitive type or no primitives");
    BufferRecord* ib = findBuffer(VertexBufferHandle{state_.indices.id}, true);
    if (!ib) return misuse(call, "no index buffer set");
    if (ib->locked) return misuse(call, "index buffer is locked");
    // indices is 64-bit, so the sum cannot wrap. Example: 100 triangles of 16-bit indices from
    // startIndex 0 need 300 × 2 = 600 bytes.
    if ((startIndex + indices) * ib->indexSize > ib->length)
        return misuse(call, "draw reads past the end of the index buffer");
    // This is the caller's declared range, base + min up to base + min + numVertices.
    const std::int64_t first = std::int64_t(baseVertexIndex) + minVertexIndex;
    if (numVertices == 0 || first < 0) return misuse(call, "vertex range outside the stream");
    // The vertices the drawn indices reach must lie in the stream too: the
    // declared range is the caller's word, the indices are what GL reads.
    // Only the drawn ones: other meshes may share the buffer with indices
    // into streams of their own.
    const auto [lowestIndex, highestIndex] =
        drawnIndexRange(*ib, startIndex, static_cast<std::uint32_t>(indices));
    // The values from drawnIndexRange are taken as the lowest and highest drawn indices. With
    // baseVertexIndex added, they give the half-open range of stream vertices actually reached.
    const std::int64_t lowest = std::int64_t(baseVertexIndex) + lowestIndex;
    const std::int64_t end = std::int64_t(baseVertexIndex) + highestIndex + 1;
    if (lowest < 0) return misuse(call, "an index reaches before the start of the stream");
    // Checks the union of the declared and reached ranges. Example: base 10, min 0, numVertices
    // 20, indices 3..25 gives first 10, lowest 13, end 36, and the declared end is 30, so [10, 36)
    // is checked.
    if (FAILED(checkStream(call, std::uint64_t(std::min(first, lowest)),
                           std::uint64_t(std::max(first + numVertices, end)))))
        return D3DERR_INVALIDCALL;
    RenderTargets t;
    if (FAILED(targets(call, &t))) return D3DERR_INVALIDCALL;
    if (drawingSuppressed()) return D3D_OK;
    return backend_->drawIndexed(state_, t, type, baseVertexIndex, startIndex, static_cast<std::uint32_t>(indices),
                                 ib->indexSize);
}

HRESULT Device::Clear(std::uint32_t count, const RECT* rects, std::uint32_t flags, D3DCOLOR colour, float z,
                      std::uint32_t stencil) {
    trace("Clear", {count, flags, colour, bitsOf(z), stencil});
    // Rectangles are not offered; only whole clears with count 0 and null rects pass.
    if (count != 0 || rects) return misuse("Clear", "only whole-viewport clears are offered");
    if (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) return misuse("Clear", "unknown flags");
    // A depth or stencil clear needs a bound depth-stencil surface; a colour-only clear does not.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !pools_->surfaces.find(state_.depthStencil))
        return misuse("Clear", "depth or stencil clear without a depth-stencil surface");
    if (z < 0.0f || z > 1.0f) return misuse("Clear", "depth outside 0..1");
    RenderTargets t;
    if (FAILED(targets("Clear", &t))) return D3DERR_INVALIDCALL;
    // targets is checked even when flags is zero. A zero-flag clear then returns D3D_OK without
    // reaching the backend.
    if (flags == 0 || drawingSuppressed()) return D3D_OK;
    return backend_->clear(state_, t, flags, colour, z, stencil);
}

// ---- effect hook ----

HRESULT Device::CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                              ProgramHandle* out, std::string* errors) {
    trace("CreateProgram", {});
    if (!out) return misuse("CreateProgram", "null output");
    *out = ProgramHandle{};
    if (vertexSource.empty() || fragmentSource.empty()) return misuse("CreateProgram", "empty shader source");
    // The handle is made before compiling because the backend keys the program by its index. On
    // failure it is removed again.
    ProgramHandle h = pools_->programs.add({});
    std::string log;
    const HRESULT hr = backend_->createProgram(h.index(), vertexSource, fragmentSource, &log);
    if (FAILED(hr)) {
        pools_->programs.remove(h);
        // The backend's compile log goes to errors, if given, and to the log line.
        if (errors) *errors = log;
        logLine(std::string("gfx::Device::CreateProgram - failed: ") + resultName(hr) + "\n" + log);
        return hr;
    }
    *out = h;
    return D3D_OK;
}

HRESULT Device::SetProgram(ProgramHandle program) {
    trace("SetProgram", {program.id});
    // A null handle detaches the program.
    if (program && !pools_->programs.find(program)) return misuse("SetProgram", "stale program handle");
    state_.program = program;
    return D3D_OK;
}

HRESULT Device::SetProgramUniform(ProgramHandle program, const std::string& name, UniformType type,
                                  const void* data, std::uint32_t count) {
    trace("SetProgramUniform", {program.id, static_cast<std::uint64_t>(type), count});
    // The program need not be the current one; uniforms go to whichever program is named.
    if (!pools_->programs.find(program)) return misuse("SetProgramUniform", "stale program handle");
    if (!data || count == 0 || name.empty()) return misuse("SetProgramUniform", "no name or no data");
    // For sampler types, data is read as one uint32 stage number below kStageCount.
    if ((type == UniformType::Sampler2D || type == UniformType::SamplerCube) &&
        (count != 1 || *static_cast<const std::uint32_t*>(data) >= kStageCount))
        return misuse("SetProgramUniform", "a sampler takes one stage number below 8");
    return backend_->setProgramUniform(program.index(), name, type, data, count);
}

HRESULT Device::Release(ProgramHandle program) {
    trace("Release", {program.id});
    if (!pools_->programs.find(program)) return misuse("Release", "stale program handle");
    // The program is unbound if current, so the next draw does not fail checkStream on a stale
    // handle.
    if (state_.program == program) state_.program = ProgramHandle{};
    // The backend frees the program before the pool removes the handle, while its index is still
    // valid.
    backend_->destroyProgram(program.index());
    pools_->programs.remove(program);
    return D3D_OK;
}

ResourceState Device::State(ProgramHandle program) const {
    // Any handle not found in the pool, null ones included, reports Stale.
    return pools_->programs.find(program) ? ResourceState::Valid : ResourceState::Stale;
}

}  // namespace gfx
