// Draws the world through the scene's main camera: every active object with an enabled,
// visible MeshRenderer, in perspective, with its faces sorted back to front (painter's order on
// face centres), back faces culled and a fixed light so cubes read as solid. Quads are marks
// lying on other faces (footprints on road cells), which centres alone would sort wrongly: each
// is drawn after the faces beneath it and before those standing over it.
//
// What costs a frame is what is in view: objects wholly outside the view are passed over by
// their bounds before any face is made, and a mark meets only the faces near it on screen,
// found through a grid of bins.
//
// Meshes, in the object's local space (scaled by LossyScale, turned by Rotation, placed at
// Position; the camera looks along its local +z with +y up, as game code expects):
//   Cube: the unit cube centred on the origin, corners at ±0.5.
//   Quad: the unit square lying flat in the local XZ plane through the origin, facing +y (a
//         footprint or a mark on the ground needs no rotation), drawn from both sides.
// A material sprite covers each face once, its top edge towards the face's local +y (on a
// cube's top and bottom and on a quad: towards local +z).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/engine/ComponentList.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UniformGrid.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/Letterbox.h"

namespace fw {

class Camera;
class MeshRenderer;
class Scene;
class SpriteLibrary;

class WorldPainter {
public:
    WorldPainter(SDL_Renderer* renderer, SpriteLibrary& sprites);

    // The camera's background over the viewport, then the scene's meshes through it; without
    // a camera only the given backdrop colour.
    void Paint(const Scene& scene, const Camera* camera, const Letterbox& box, const Color& backdrop, double now);
    // Paint in two halves: what to draw and in what order, then the drawing. Between them,
    // Signature() tells this frame from another: equal only when they would look the same.
    void Prepare(const Scene& scene, const Camera* camera, const Letterbox& box, const Color& backdrop, double now);
    void Draw();
    std::uint64_t Signature() const { return signature_.Value(); }
    int FacesDrawn() const { return facesDrawn_; }  // in the last Prepare

    // Brightness of a face whose outward normal is the given unit vector (world space).
    static float Shade(Vector3 normal);

private:
    struct Face {
        float depth;             // squared distance from the camera to the face centre
        int order;               // tie-breaker, so equal depths draw the same way every frame
        SDL_Texture* texture;
        int first, count;        // vertices in corners_ and viewCorners_
        bool decal;              // a quad, placed by PlaceDecals
        Vector3 normal;          // plane in view space, turned towards the camera
        float offset;            // the plane: dot(normal, p) = offset
        float left, top, right, bottom;  // screen bounds
    };
    struct View;

    SDL_Renderer* renderer_;
    SpriteLibrary& sprites_;
    std::vector<Face> faces_;
    std::vector<SDL_Vertex> corners_;  // every face's polygon, in screen pixels
    std::vector<Vector3> viewCorners_; // the same polygons in view space
    std::vector<int> drawOrder_;       // indices into faces_, back to front
    std::vector<SDL_Vertex> batch_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> spans_;
    int facesDrawn_ = 0;
    FrameSignature signature_;
    PixelRect viewport_{};
    SDL_Color background_{};
    bool drawsWorld_ = false;
    ComponentList<MeshRenderer> meshes_;
    // Placing the marks: the other faces in draw order, the marks placed just before each of
    // them (the last list: after all), and the bins over the screen.
    std::vector<int> base_;
    std::vector<std::vector<int>> before_;
    std::vector<int> anchor_;          // by face: the list a placed mark is in
    UniformGrid screen_;
    float screenBin_;
    std::vector<int> near_;

    bool OutOfView(const MeshRenderer& mesh, const View& view) const;
    void Collect(const MeshRenderer& renderer, const View& view, double now);
    void AddFace(const View& view, const Vector3 (&world)[4], SDL_Color color, SDL_Texture* texture, bool decal,
                 std::uint64_t picture);
    void PlaceDecals();
    bool Behind(const Face& face, const Face& plane) const;  // all of face on the far side of plane
    void Flush(SDL_Texture* texture, bool blended);
    bool WideEnoughForSpans(const Face& face) const;
    void FillSpans(const Face& face, const PixelRect& viewport);
};

}  // namespace fw
