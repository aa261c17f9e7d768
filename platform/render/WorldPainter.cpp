#include "platform/render/WorldPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <functional>
#include <numbers>
#include <string>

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
constexpr SDL_Color kUntinted{255, 255, 255, 255};  // faces tint their sprite through the vertex colours
// Polygons are cut to twice the viewport on each side, so huge off-screen triangles never
// reach the rasteriser, whose fixed-point maths would overflow on them.
constexpr float kGuardBand = 2;
constexpr float kPlaneTolerance = 1e-3f;   // world units: a mark this close above a face lies on it
constexpr float kMinSpanWidth = 96;        // average row length (pixels) from which rows beat triangles
constexpr int kMaxClipped = 12;            // a quad cut by five planes has at most nine corners
constexpr float kScreenBin = 64;           // pixels: the largest side of a bin marks find their faces through
constexpr float kMinScreenBin = 4;
// Passing an object over by its bounds must never drop a face the clipping would have kept:
// the bounds are widened by this share, and by this many units, against rounding.
constexpr float kCullSlack = 1e-3f;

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

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

}  // namespace

struct WorldPainter::View {
    Vector3 position;
    Quaternion toView;     // inverse of the camera's rotation
    float nearClip, farClip;
    float focal;           // pixels per unit of x/z (and y/z)
    float centreX, centreY;
    float halfWidth, halfHeight;
};

WorldPainter::WorldPainter(SDL_Renderer* renderer, SpriteLibrary& sprites)
    : renderer_(renderer), sprites_(sprites), screen_(kScreenBin), screenBin_(kScreenBin) {}

// Whether no face of the mesh can survive the clipping: its corners all lie within half its
// scale's length of its position, so a ball that big wholly past one clipping plane (or so far
// that every face centre is past the far one) has nothing to draw.
bool WorldPainter::OutOfView(const MeshRenderer& mesh, const View& view) const {
    const Transform& t = mesh.transform();
    const Vector3 s = t.LossyScale();
    const Vector3 c = view.toView * (t.Position() - view.position);
    const float r = 0.5f * std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    if (!std::isfinite(r) || !Finite(c)) return false;  // left to the checks made face by face
    const float slack = kCullSlack * (r + std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + 1);
    const float reach = r + slack;
    if (c.z + reach < view.nearClip || c.z - reach > view.farClip) return true;
    // The guard band's planes through the eye: distance·|normal| = g·z ∓ x·focal.
    const float gx = kGuardBand * view.halfWidth, gy = kGuardBand * view.halfHeight;
    const float nx = std::sqrt(gx * gx + view.focal * view.focal), ny = std::sqrt(gy * gy + view.focal * view.focal);
    return gx * c.z - c.x * view.focal < -reach * nx || gx * c.z + c.x * view.focal < -reach * nx ||
           gy * c.z - c.y * view.focal < -reach * ny || gy * c.z + c.y * view.focal < -reach * ny;
}

float WorldPainter::Shade(Vector3 normal) {
    return std::min(1.f, kAmbient + kDiffuse * std::max(0.f, Vector3::Dot(normal, kTowardsLight)));
}

void WorldPainter::Paint(const Scene& scene, const Camera* camera, const Letterbox& box, const Color& backdrop,
                         double now) {
    Prepare(scene, camera, box, backdrop, now);
    Draw();
}

void WorldPainter::Prepare(const Scene& scene, const Camera* camera, const Letterbox& box, const Color& backdrop,
                           double now) {
    facesDrawn_ = 0;
    signature_ = {};
    faces_.clear();
    corners_.clear();
    viewCorners_.clear();
    drawOrder_.clear();
    const PixelRect& vp = box.Viewport();
    viewport_ = vp;
    background_ = ToBytes(camera ? camera->background : backdrop);
    for (const float v : {vp.x, vp.y, vp.w, vp.h}) signature_.Add(v);
    for (const Uint8 c : {background_.r, background_.g, background_.b}) signature_.Add(c);
    drawsWorld_ = false;
    if (!camera || vp.w <= 0 || vp.h <= 0) return;

    const Transform& eye = camera->transform();
    if (!Finite(eye.Position()) || !Finite(eye.Rotation())) return;
    drawsWorld_ = true;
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

    for (const MeshRenderer* mesh : meshes_.Follow(scene)) {
        if (mesh->enabled && mesh->visible && !mesh->DestroyQueued() && !mesh->gameObject().DestroyQueued() &&
            mesh->gameObject().ActiveInHierarchy() && !OutOfView(*mesh, view))
            Collect(*mesh, view, now);
    }
    std::sort(faces_.begin(), faces_.end(), [](const Face& a, const Face& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    PlaceDecals();
    facesDrawn_ = static_cast<int>(faces_.size());
}

void WorldPainter::Draw() {
    const PixelRect& vp = viewport_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    const SDL_FRect area{vp.x, vp.y, vp.w, vp.h};
    SDL_RenderFillRectF(renderer_, &area);
    if (!drawsWorld_) return;

    // Faces are batched for the triangle rasteriser while they share a texture and blending.
    // Opaque plain faces draw without blending (a software renderer blends a triangle through
    // a temporary surface), and the wide ones among them as rows of pixels, filled at memory
    // speed.
    batch_.clear();
    indices_.clear();
    SDL_Texture* current = nullptr;
    bool currentBlended = false;
    for (const int index : drawOrder_) {
        const Face& f = faces_[index];
        const bool blended = f.texture || corners_[f.first].color.a < 255;
        if (!blended && WideEnoughForSpans(f)) {
            Flush(current, currentBlended);
            FillSpans(f, vp);
            continue;
        }
        if (f.texture != current || blended != currentBlended) {
            Flush(current, currentBlended);
            current = f.texture;
            currentBlended = blended;
        }
        const int base = static_cast<int>(batch_.size());
        batch_.insert(batch_.end(), corners_.begin() + f.first, corners_.begin() + f.first + f.count);
        for (int i = 1; i + 1 < f.count; ++i) indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    }
    Flush(current, currentBlended);
}

void WorldPainter::Collect(const MeshRenderer& mesh, const View& view, double now) {
    const SDL_Color base = ToBytes(mesh.material.color);
    if (base.a == 0) return;
    const Transform& t = mesh.transform();
    const Vector3 position = t.Position(), scale = t.LossyScale();
    const Quaternion rotation = t.Rotation();
    // A transform broken by a NaN would reach the rasteriser as garbage coordinates.
    if (!Finite(position) || !Finite(scale) || !Finite(rotation)) return;
    SDL_Texture* texture = nullptr;
    std::uint64_t picture = 0;  // what the texture is made from, for the frame's signature
    if (!mesh.material.sprite.empty()) {
        texture = sprites_.Get(mesh.material.sprite, kFaceTexturePixels, kFaceTexturePixels, kUntinted, now).texture;
        if (texture) picture = std::hash<std::string>{}(mesh.material.sprite) | 1;
    }

    // A cube's faces lie half a unit out along their normals; the quad lies through the origin.
    auto emit = [&](const LocalFace& f, float offset, bool decal) {
        const Vector3 centre = position + rotation * (Vector3::Scale(f.normal, scale) * offset);
        Vector3 normal = rotation * Vector3{f.normal.x * SignOf(scale.x), f.normal.y * SignOf(scale.y),
                                            f.normal.z * SignOf(scale.z)};
        if (Vector3::Dot(normal, view.position - centre) <= 0) {
            if (!decal) return;  // a quad shows from both sides
            normal = -normal;
        }
        const Vector3 right = rotation * (Vector3::Scale(f.right, scale) * 0.5f);
        const Vector3 up = rotation * (Vector3::Scale(f.up, scale) * 0.5f);
        const Vector3 corners[4] = {centre - right + up, centre + right + up, centre + right - up, centre - right - up};
        const float light = Shade(normal);
        const SDL_Color color{ColorByte(base.r / 255.f * light), ColorByte(base.g / 255.f * light),
                              ColorByte(base.b / 255.f * light), base.a};
        AddFace(view, corners, color, texture, decal, picture);
    };

    if (mesh.mesh == Mesh::Quad) {
        if (std::fabs(scale.x) < kTinyScale || std::fabs(scale.z) < kTinyScale) return;
        emit(kQuadFace, 0, true);
        return;
    }
    if (std::fabs(scale.x) < kTinyScale || std::fabs(scale.y) < kTinyScale || std::fabs(scale.z) < kTinyScale) return;
    for (const LocalFace& f : kCubeFaces) emit(f, 0.5f, false);
}

void WorldPainter::AddFace(const View& view, const Vector3 (&world)[4], SDL_Color color, SDL_Texture* texture,
                           bool decal, std::uint64_t picture) {
    ClipVertex a[kMaxClipped], b[kMaxClipped];
    constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vector3 centre;
    for (int i = 0; i < 4; ++i) {
        a[i] = {view.toView * (world[i] - view.position), kUv[i][0], kUv[i][1]};
        centre += a[i].p * 0.25f;
    }
    if (centre.z > view.farClip) return;
    // The plane, turned towards the camera at the view's origin.
    Vector3 normal = Vector3::Cross(a[1].p - a[0].p, a[3].p - a[0].p).Normalized();
    if (Vector3::Dot(normal, a[0].p) > 0) normal = -normal;
    const float offset = Vector3::Dot(normal, a[0].p);

    // Near plane, then the guard band around the viewport (x·focal/z within the band).
    const float gx = kGuardBand * view.halfWidth, gy = kGuardBand * view.halfHeight;
    int n = ClipPolygon(a, 4, b, [&](Vector3 p) { return p.z - view.nearClip; });
    n = ClipPolygon(b, n, a, [&](Vector3 p) { return gx * p.z - p.x * view.focal; });
    n = ClipPolygon(a, n, b, [&](Vector3 p) { return gx * p.z + p.x * view.focal; });
    n = ClipPolygon(b, n, a, [&](Vector3 p) { return gy * p.z - p.y * view.focal; });
    n = ClipPolygon(a, n, b, [&](Vector3 p) { return gy * p.z + p.y * view.focal; });
    if (n < 3) return;

    Face face{Vector3::Dot(centre, centre), static_cast<int>(faces_.size()), texture, static_cast<int>(corners_.size()), n,
              decal, normal, offset, std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (int i = 0; i < n; ++i) {
        const ClipVertex& v = b[i];
        const SDL_FPoint at{view.centreX + v.p.x * view.focal / v.p.z, view.centreY - v.p.y * view.focal / v.p.z};
        corners_.push_back(SDL_Vertex{at, color, {v.u, v.v}});
        viewCorners_.push_back(v.p);
        face.left = std::min(face.left, at.x);
        face.right = std::max(face.right, at.x);
        face.top = std::min(face.top, at.y);
        face.bottom = std::max(face.bottom, at.y);
    }
    faces_.push_back(face);
    // Everything drawn follows from these: the order comes from the corners and depths.
    signature_.Add(picture);
    signature_.Add(static_cast<int>(decal));
    for (const Uint8 c : {color.r, color.g, color.b, color.a}) signature_.Add(c);
    for (int i = face.first; i < face.first + face.count; ++i) {
        const SDL_Vertex& v = corners_[i];
        for (const float f : {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y, viewCorners_[i].x,
                              viewCorners_[i].y, viewCorners_[i].z})
            signature_.Add(f);
    }
}

bool WorldPainter::Behind(const Face& face, const Face& plane) const {
    for (int i = face.first; i < face.first + face.count; ++i)
        if (Vector3::Dot(plane.normal, viewCorners_[i]) - plane.offset > kPlaneTolerance) return false;
    return true;
}

void WorldPainter::PlaceDecals() {
    // Everything else keeps its centre order; each mark goes after the last face it lies on or
    // above and before the first face that stands over it, among those it overlaps on screen
    // (marks placed before it included).
    //
    // The order is kept as the other faces (base_) each with the marks placed just before it,
    // the last list holding those after all of them; a place in it is a pair (list, index),
    // ordered as pairs are, with a base face at the end of its own list. A mark only meets the
    // faces the screen's bins give for its rectangle.
    drawOrder_.clear();
    base_.clear();
    bool anyDecal = false;
    for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
        if (!faces_[i].decal) base_.push_back(i);
        else anyDecal = true;
    }
    if (!anyDecal) {
        drawOrder_ = base_;
        return;
    }
    const int lists = static_cast<int>(base_.size()) + 1;
    if (static_cast<int>(before_.size()) < lists) before_.resize(lists);
    for (int b = 0; b < lists; ++b) before_[b].clear();
    anchor_.assign(faces_.size(), -1);
    std::vector<int> listOf(faces_.size(), -1);  // a base face's own list
    // Bins about as big as a face, so each meets a few faces however many the view holds.
    double extent = 0;
    for (const int f : base_) extent += std::max(faces_[f].right - faces_[f].left, faces_[f].bottom - faces_[f].top);
    const float bin = std::clamp(base_.empty() ? kScreenBin : static_cast<float>(2 * extent / base_.size()), kMinScreenBin, kScreenBin);
    if (bin != screenBin_) {
        screen_ = UniformGrid(bin);
        screenBin_ = bin;
    }
    screen_.Clear();
    auto rectOf = [](const Face& f) { return GridRect{f.left, f.top, f.right, f.bottom}; };
    for (int b = 0; b + 1 < lists; ++b) {
        listOf[base_[b]] = b;
        screen_.Insert(base_[b], rectOf(faces_[base_[b]]));
    }
    using Place = std::pair<int, int>;
    constexpr int kAtEnd = std::numeric_limits<int>::max();
    auto placeOf = [&](int face) -> Place {
        if (!faces_[face].decal) return {listOf[face], kAtEnd};
        const std::vector<int>& list = before_[anchor_[face]];
        return {anchor_[face], static_cast<int>(std::find(list.begin(), list.end(), face) - list.begin())};
    };
    // The gap just after a face and just before one, as (list, index to insert at).
    auto gapAfter = [&](int face) -> Place {
        const Place p = placeOf(face);
        return p.second == kAtEnd ? Place{p.first + 1, 0} : Place{p.first, p.second + 1};
    };
    auto gapBefore = [&](int face) -> Place {
        const Place p = placeOf(face);
        return p.second == kAtEnd ? Place{p.first, static_cast<int>(before_[p.first].size())} : p;
    };

    for (int d = 0; d < static_cast<int>(faces_.size()); ++d) {
        const Face& mark = faces_[d];
        if (!mark.decal) continue;
        // By centres: before the first face nearer the camera. Marks placed before this one are
        // as far or farther (they come first in centre order), so only base faces decide it.
        const auto firstNearer = std::partition_point(base_.begin(), base_.end(),
                                                      [&](int f) { return !(faces_[f].depth < mark.depth); });
        const int nearer = static_cast<int>(firstNearer - base_.begin());
        const Place byCentre{nearer, static_cast<int>(before_[nearer].size())};
        int after = -1, before = -1;  // faces
        Place afterAt{}, beforeAt{};
        near_.clear();
        screen_.Query(rectOf(mark), near_);
        for (const int k : near_) {
            const Face& other = faces_[k];
            if (other.right < mark.left || other.left > mark.right || other.bottom < mark.top || other.top > mark.bottom)
                continue;
            if (Behind(other, mark)) {
                const Place p = placeOf(k);
                if (after < 0 || p > afterAt) after = k, afterAt = p;
            } else if (Behind(mark, other)) {
                const Place p = placeOf(k);
                if (before < 0 || p < beforeAt) before = k, beforeAt = p;
            }
        }
        // Contradicting neighbours (a mark through a wall): the centre order decides.
        Place at = byCentre;
        if (after < 0 || before < 0 || afterAt < beforeAt) {
            const Place low = after < 0 ? Place{0, 0} : gapAfter(after);
            const Place high = before < 0 ? Place{lists - 1, static_cast<int>(before_[lists - 1].size())} : gapBefore(before);
            at = std::clamp(byCentre, low, high);
        }
        std::vector<int>& list = before_[at.first];
        list.insert(list.begin() + at.second, d);
        anchor_[d] = at.first;
        screen_.Insert(d, rectOf(mark));
    }
    for (int b = 0; b < lists; ++b) {
        drawOrder_.insert(drawOrder_.end(), before_[b].begin(), before_[b].end());
        if (b + 1 < lists) drawOrder_.push_back(base_[b]);
    }
}

void WorldPainter::Flush(SDL_Texture* texture, bool blended) {
    if (!indices_.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, texture, batch_.data(), static_cast<int>(batch_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }
    batch_.clear();
    indices_.clear();
}

bool WorldPainter::WideEnoughForSpans(const Face& face) const {
    // Each row costs a call, so rows pay off only where they are long.
    const SDL_Vertex* v = &corners_[face.first];
    float area = 0, top = v[0].position.y, bottom = top;
    for (int i = 0; i < face.count; ++i) {
        const SDL_FPoint a = v[i].position, b = v[(i + 1) % face.count].position;
        area += a.x * b.y - b.x * a.y;
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
    }
    return std::fabs(area) / 2 >= kMinSpanWidth * (bottom - top);
}

void WorldPainter::FillSpans(const Face& face, const PixelRect& viewport) {
    const SDL_Vertex* v = &corners_[face.first];
    float top = v[0].position.y, bottom = top;
    for (int i = 1; i < face.count; ++i) {
        top = std::min(top, v[i].position.y);
        bottom = std::max(bottom, v[i].position.y);
    }
    // A pixel is covered when its centre is inside, on the top-left rule, so faces that share
    // an edge neither overlap nor leave a crack between them.
    const int firstRow = std::max(static_cast<int>(std::ceil(top - 0.5f)), static_cast<int>(viewport.y));
    const int endRow = std::min(static_cast<int>(std::ceil(bottom - 0.5f)), static_cast<int>(viewport.y + viewport.h));
    spans_.clear();
    for (int row = firstRow; row < endRow; ++row) {
        const float y = row + 0.5f;
        float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
        for (int i = 0; i < face.count; ++i) {
            const SDL_FPoint a = v[i].position, b = v[(i + 1) % face.count].position;
            if ((a.y <= y) == (b.y <= y)) continue;  // the edge does not cross this row
            const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const int x0 = static_cast<int>(std::ceil(left - 0.5f)), x1 = static_cast<int>(std::ceil(right - 0.5f));
        if (x1 > x0) spans_.push_back({x0, row, x1 - x0, 1});
    }
    if (spans_.empty()) return;
    const SDL_Color c = v[0].color;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRects(renderer_, spans_.data(), static_cast<int>(spans_.size()));
}

}  // namespace fw
