#include "platform/render/WorldPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Scene.h"
#include "platform/render/ColorBytes.h"
#include "platform/render/SpriteLibrary.h"

namespace fw {
namespace {

constexpr float kAmbient = 0.45f;          // what a face turned away from the light still gets
constexpr float kDiffuse = 0.65f;
const Vector3 kTowardsLight = Vector3{-0.4f, 1.f, -0.7f}.Normalized();  // above, in front, a little left
constexpr float kMinNearClip = 0.01f;
constexpr float kMinFov = 1, kMaxFov = 179;
constexpr float kTinyScale = 1e-6f;        // a mesh squashed flatter than this is not drawn
constexpr int kFaceTexturePixels = 128;    // a material sprite is rasterised once at this size
// Polygons are cut to twice the viewport on each side, so huge off-screen triangles never
// reach the rasteriser, whose fixed-point maths would overflow on them.
constexpr float kGuardBand = 2;
constexpr int kMaxClipped = 12;            // a quad cut by five planes has at most nine corners

struct ClipVertex {
    Vector3 p;   // view space
    float u, v;  // texture coordinates
};

// Sutherland–Hodgman against one plane: keeps the part where distance(p) >= 0.
template <class Distance>
int ClipPolygon(const ClipVertex* in, int n, ClipVertex* out, Distance distance) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        const float da = distance(a.p), db = distance(b.p);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            out[m++] = {a.p + (b.p - a.p) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
        }
    }
    return m;
}

// One face of a mesh in local terms: outward normal, the face's right and up directions as a
// viewer outside it sees them (right = normal × up, the world being left-handed).
struct LocalFace {
    Vector3 normal, right, up;
};

constexpr std::array<LocalFace, 6> kCubeFaces{{
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},     // top
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},   // bottom
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},    // front (towards a camera behind the origin)
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},    // back
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // left
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},     // right
}};
constexpr LocalFace kQuadFace{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};

float SignOf(float v) { return v < 0 ? -1.f : 1.f; }

}  // namespace

struct WorldPainter::View {
    Vector3 position;
    Quaternion toView;     // inverse of the camera's rotation
    float nearClip, farClip;
    float focal;           // pixels per unit of x/z (and y/z)
    float centreX, centreY;
    float halfWidth, halfHeight;
};

WorldPainter::WorldPainter(SDL_Renderer* renderer, SpriteLibrary& sprites) : renderer_(renderer), sprites_(sprites) {}

float WorldPainter::Shade(Vector3 normal) {
    return std::min(1.f, kAmbient + kDiffuse * std::max(0.f, Vector3::Dot(normal, kTowardsLight)));
}

void WorldPainter::Paint(const Scene& scene, const Camera* camera, const Letterbox& box, const Color& backdrop,
                         double now) {
    facesDrawn_ = 0;
    const PixelRect& vp = box.Viewport();
    const SDL_Color bg = ToBytes(camera ? camera->background : backdrop);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_FRect area{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderFillRectF(renderer_, &area);
    if (!camera || vp.w <= 0 || vp.h <= 0) return;

    const Transform& eye = camera->transform();
    const float fov = std::clamp(camera->fieldOfView, kMinFov, kMaxFov) * std::numbers::pi_v<float> / 180.f;
    View view{eye.Position(),
              eye.Rotation().Inverse(),
              std::max(camera->nearClip, kMinNearClip),
              camera->farClip,
              vp.h / 2 / std::tan(fov / 2),
              vp.x + vp.w / 2,
              vp.y + vp.h / 2,
              vp.w / 2,
              vp.h / 2};

    faces_.clear();
    corners_.clear();
    scene.ForEachComponent([&](Component& c) {
        auto* mesh = dynamic_cast<MeshRenderer*>(&c);
        if (mesh && mesh->enabled && mesh->visible && !mesh->gameObject().DestroyQueued() &&
            mesh->gameObject().ActiveInHierarchy())
            Collect(*mesh, view, now);
    });
    std::sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    batch_.clear();
    indices_.clear();
    SDL_Texture* current = nullptr;
    for (const Face& f : faces_) {
        if (f.texture != current) {
            Flush(current);
            current = f.texture;
        }
        const int base = static_cast<int>(batch_.size());
        batch_.insert(batch_.end(), corners_.begin() + f.first, corners_.begin() + f.first + f.count);
        for (int i = 1; i + 1 < f.count; ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    }
    Flush(current);
    facesDrawn_ = static_cast<int>(faces_.size());
}

void WorldPainter::Collect(const MeshRenderer& mesh, const View& view, double now) {
    const SDL_Color base = ToBytes(mesh.material.color);
    if (base.a == 0) return;
    const Transform& t = mesh.transform();
    const Vector3 position = t.Position(), scale = t.LossyScale();
    const Quaternion rotation = t.Rotation();
    SDL_Texture* texture = nullptr;
    if (!mesh.material.sprite.empty())
        texture = sprites_.Get(mesh.material.sprite, kFaceTexturePixels, kFaceTexturePixels, now).texture;

    auto emit = [&](const LocalFace& f, bool twoSided) {
        const Vector3 centre = position + rotation * (Vector3::Scale(f.normal, scale) * 0.5f);
        Vector3 normal = rotation * Vector3{f.normal.x * SignOf(scale.x), f.normal.y * SignOf(scale.y),
                                            f.normal.z * SignOf(scale.z)};
        if (Vector3::Dot(normal, view.position - centre) <= 0) {
            if (!twoSided) return;
            normal = -normal;
        }
        const Vector3 right = rotation * (Vector3::Scale(f.right, scale) * 0.5f);
        const Vector3 up = rotation * (Vector3::Scale(f.up, scale) * 0.5f);
        const Vector3 corners[4] = {centre - right + up, centre + right + up, centre + right - up, centre - right - up};
        const float light = Shade(normal);
        const SDL_Color color{ColorByte(base.r / 255.f * light), ColorByte(base.g / 255.f * light),
                              ColorByte(base.b / 255.f * light), base.a};
        AddFace(view, corners, color, texture);
    };

    if (mesh.mesh == Mesh::Quad) {
        if (std::fabs(scale.x) < kTinyScale || std::fabs(scale.z) < kTinyScale) return;
        emit(kQuadFace, true);
        return;
    }
    if (std::fabs(scale.x) < kTinyScale || std::fabs(scale.y) < kTinyScale || std::fabs(scale.z) < kTinyScale) return;
    for (const LocalFace& f : kCubeFaces) emit(f, false);
}

void WorldPainter::AddFace(const View& view, const Vector3 (&world)[4], SDL_Color color, SDL_Texture* texture) {
    ClipVertex a[kMaxClipped], b[kMaxClipped];
    constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector3 centre;
    for (int i = 0; i < 4; ++i) {
        a[i] = {view.toView * (world[i] - view.position), kUv[i][0], kUv[i][1]};
        centre += a[i].p * 0.25f;
    }
    if (centre.z > view.farClip) return;

    // Near plane, then the guard band around the viewport (x·focal/z within the band).
    const float gx = kGuardBand * view.halfWidth, gy = kGuardBand * view.halfHeight;
    int n = ClipPolygon(a, 4, b, [&](Vector3 p) { return p.z - view.nearClip; });
    n = ClipPolygon(b, n, a, [&](Vector3 p) { return gx * p.z - p.x * view.focal; });
    n = ClipPolygon(a, n, b, [&](Vector3 p) { return gx * p.z + p.x * view.focal; });
    n = ClipPolygon(b, n, a, [&](Vector3 p) { return gy * p.z - p.y * view.focal; });
    n = ClipPolygon(a, n, b, [&](Vector3 p) { return gy * p.z + p.y * view.focal; });
    if (n < 3) return;

    const int first = static_cast<int>(corners_.size());
    for (int i = 0; i < n; ++i) {
        const ClipVertex& v = b[i];
        corners_.push_back(SDL_Vertex{{view.centreX + v.p.x * view.focal / v.p.z, view.centreY - v.p.y * view.focal / v.p.z},
                                      color,
                                      {v.u, v.v}});
    }
    faces_.push_back({Vector3::Dot(centre, centre), static_cast<int>(faces_.size()), texture, first, n});
}

void WorldPainter::Flush(SDL_Texture* texture) {
    if (!indices_.empty())
        SDL_RenderGeometry(renderer_, texture, batch_.data(), static_cast<int>(batch_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    batch_.clear();
    indices_.clear();
}

}  // namespace fw
