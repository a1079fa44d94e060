#pragma once
// The scene-object chores of the level build (StaticUtlis::Reset and StaticUtlis::SetLayer),
// reachable from code that also includes the audio headers: engine/anim and engine/audio
// both declare engine::ClipPtr, so the framework's utility header (which pulls in the
// animator) cannot be included beside an audio clip.

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Korvane::ObjectChores {

// Local position and rotation zero, scale one.
void Reset(engine::Transform& target);
// The object and its whole subtree on the layer.
void SetLayer(engine::SceneObject& target, int layer);

}  // namespace Korvane::ObjectChores
