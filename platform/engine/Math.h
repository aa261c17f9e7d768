// Vectors, rotations and colours shared by the world, the physics and the canvas.
#pragma once

#include <cmath>

namespace fw {

// A plain value pair, zero by default.
struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    // Compares the components exactly, with no tolerance for rounding.
    friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    Vector3& operator+=(Vector3 b) { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) { return *this = *this - b; }
    friend bool operator==(Vector3, Vector3) = default;

    // Multiplies component by component and returns a vector, unlike Dot, which sums the products.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: x cross y gives z, and swapping the arguments flips the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vector3 Normalized() const {
        const float l = Length();
        // A zero vector has no direction, so it comes back as zero instead of being divided by its
        // length.
        return l > 0 ? *this / l : Vector3{};
    }
};

// A rotation as a unit quaternion; Euler angles are degrees applied z, then x, then y.
struct Quaternion {
    // The defaults are the identity rotation, which is why Identity returns an empty initializer.
    float x = 0, y = 0, z = 0, w = 1;

    static Quaternion Identity() { return {}; }
    static Quaternion Euler(Vector3 degrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    Vector3 EulerAngles() const;  // degrees in [0, 360)

    // The product applies b first and then a.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    // Rotates v by q, which must have unit length. A quarter turn about z, roughly (0, 0, 0.707,
    // 0.707), takes (1, 0, 0) to (0, 1, 0).
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Negating the vector part inverts a rotation only at unit length; nothing is normalized here.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // Compares components, so q and its negation are unequal although they describe the same
    // rotation.
    friend bool operator==(Quaternion, Quaternion) = default;
};

// RGBA with components from 0 to 1.
struct Color {
    // An untouched colour is opaque white.
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    // Black with zero alpha, not white with zero alpha.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // The game's highlight yellow, 255/235/4.
    static constexpr Color Highlight() { return {1, 0.92156863f, 0.015686275f, 1}; }
};

}  // namespace fw
