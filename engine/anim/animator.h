#pragma once
// Clip-based animation, headless: clips with timed events, a state-machine animator with
// parameters and transitions, override controllers that replace clips, and a simple clip
// player. No poses are computed; what the game observes (the current state and its time, the
// events at normalised times, the inverse-kinematics pass) is exact and deterministic.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/anim/animated.h"
#include "engine/core/event.h"
#include "engine/math/types.h"

namespace engine {

struct AnimationEvent {
  float time = 0.f;  // seconds from the clip's start
  std::string functionName = {};
  int intParameter = 0;
  float floatParameter = 0.f;
  std::string stringParameter = {};
};

// A property track: keyed values of one property of the object at `path` below the
// animated object ("" or "." for the object itself, "./x" or "x" for its child x). Values between keys are linear, Active steps;
// before the first key and after the last the end values hold.
struct PropertyKey {
  float time = 0.f;
  Vec4 value{0.f};
};
struct PropertyTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Alpha;
  std::vector<PropertyKey> keys;  // ordered by time
  Vec4 Evaluate(float time) const;
};

class SceneObject;
class Transform;

class AnimationClip {
 public:
  AnimationClip(std::string name, float length, bool loop = false)
      : name(std::move(name)), length(length), loop(loop) {}

  std::string name;
  float length;  // seconds
  bool loop;
  std::vector<PropertyTrack> tracks;

  // Applies every track at `time` to the hierarchy under `root`; tracks whose object is
  // missing are skipped. Returns how many tracks were applied.
  int Sample(SceneObject& root, float time) const;
  // The object a track path names below `root`: "" and "." name root itself, "./x" and "x"
  // its child x, "a/./b" is "a/b". nullptr when no object is there.
  static Transform* Resolve(SceneObject& root, std::string_view path);
  // Applies one value of a track as Sample does; false when the track's object is missing.
  static bool Apply(SceneObject& root, const PropertyTrack& track, const Vec4& value);
  // The track of that object and property; nullptr when the clip has none.
  const PropertyTrack* FindTrack(const std::string& path, AnimatedProperty property) const;

  // Events stay ordered by time; two at one time keep the order they were added in.
  void AddEvent(AnimationEvent e);
  void ClearEvents() { events_.clear(); }
  const std::vector<AnimationEvent>& Events() const { return events_; }
  // An independent copy (its events can change without touching this clip).
  std::shared_ptr<AnimationClip> Copy() const;

 private:
  std::vector<AnimationEvent> events_;
};
using AnimClipPtr = std::shared_ptr<AnimationClip>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name = {};
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.f;  // bools and triggers: non-zero is set
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter = {};
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.f;
};

struct AnimatorTransition {
  std::string from = {};  // empty: from any state
  std::string to = {};
  std::vector<AnimatorCondition> conditions = {};
  bool hasExitTime = false;
  float exitTime = 1.f;  // normalised time of the source state
  bool canTransitionToSelf = false;
  float duration = 0.f;  // seconds of cross-fade; 0 switches at once
};

struct AnimatorState {
  std::string name = {};
  AnimClipPtr clip = {};
  float speed = 1.f;
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;
  float weight = 1.f;
};

// States, transitions and parameters shared by every animator that uses it. An override
// controller reuses a base controller's states with some clips replaced.
class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimatorParameter> parameters;

  static std::shared_ptr<AnimatorController> CreateOverride(
      std::shared_ptr<const AnimatorController> base);
  bool IsOverride() const { return static_cast<bool>(base_); }
  const std::shared_ptr<const AnimatorController>& Base() const { return base_; }
  void SetOverride(const AnimationClip* original, AnimClipPtr replacement);
  // The clip actually played for a state's clip.
  AnimClipPtr Resolve(const AnimClipPtr& clip) const;
  // Every distinct clip of the controller, as played, in state order.
  std::vector<AnimClipPtr> Clips() const;
  const std::vector<AnimatorLayer>& Layers() const { return base_ ? base_->Layers() : layers; }
  const std::vector<AnimatorParameter>& Parameters() const {
    return base_ ? base_->Parameters() : parameters;
  }

 private:
  std::shared_ptr<const AnimatorController> base_;
  std::map<const AnimationClip*, AnimClipPtr> overrides_;
};

// The four limbs inverse kinematics reaches for, the two joints it bends toward a hint, and
// the bones whose rotation may be set in the pass.
enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class IKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };
enum class HumanBone { Hips, Spine, Chest, UpperChest, Neck };

struct IKTarget {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  float positionWeight = 0.f;
  float rotationWeight = 0.f;
};

// Plays a controller on its scene object, advancing with the frame's scaled time (or the
// unscaled time). Clip events are raised through ClipEvent as their times are passed
// (a looping state raises them again every loop). Transitions are looked for in the order:
// transitions from any state, then those of the current state; a trigger is consumed by the
// transition that uses it. A transition with a duration cross-fades: for that long the state
// left stays current (and plays on, raising its events), the state entered plays from its
// start beside it (raising its events too), the poses blend from one to the other, and no
// other transition is taken; then the state entered becomes current. Play() ends a
// cross-fade at once.
//
// Inverse kinematics: with ikPass set, IKPass is raised after every advance, once per layer;
// its handlers set the goals, hints and bone rotations of that pass, which start each pass
// with no weight. No skeleton is posed headless: the goals are kept for the game to read.
class Animator : public Component {
 public:
  Animator() = default;
  // A template's copy: the controller (shared) and the settings; its parameters and states
  // start afresh and it has no subscribers.
  Animator(const Animator& other);

  std::shared_ptr<AnimatorController> Controller() const { return controller_; }
  // Assigning a controller (nullptr clears it) resets parameters and states.
  void SetController(std::shared_ptr<AnimatorController> controller);

  void SetFloat(const std::string& name, float v);
  void SetInteger(const std::string& name, int v);
  void SetBool(const std::string& name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps to a state; unknown states are ignored with a warning.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0.f);
  // The current state (during a cross-fade: the state being left).
  bool IsInState(int layer, const std::string& state) const;
  bool IsInTransition(int layer = 0) const;
  // The state a cross-fade leads to; empty when none runs.
  std::string NextStateName(int layer = 0) const;
  std::string CurrentStateName(int layer = 0) const;
  AnimClipPtr CurrentClip(int layer = 0) const;
  // Time in the current state as a fraction of its clip (above 1 after loops).
  float NormalizedTime(int layer = 0) const;
  int LayerCount() const;

  // Advances by `seconds` now (tests and tools); the frame loop calls it with the frame time.
  void Advance(float seconds);

  // --- Inverse kinematics (within an IKPass) ---
  void SetIKPositionWeight(IKGoal goal, float weight);
  void SetIKRotationWeight(IKGoal goal, float weight);
  void SetIKPosition(IKGoal goal, const Vec3& position);
  void SetIKRotation(IKGoal goal, const Quat& rotation);
  void SetIKHintPositionWeight(IKHint hint, float weight);
  void SetIKHintPosition(IKHint hint, const Vec3& position);
  void SetBoneLocalRotation(HumanBone bone, const Quat& rotation);
  const IKTarget& Goal(IKGoal goal) const { return goals_[static_cast<size_t>(goal)]; }
  // A hint's rotation is unused.
  const IKTarget& Hint(IKHint hint) const { return hints_[static_cast<size_t>(hint)]; }
  // The rotation set for the bone in the last pass, if any.
  std::optional<Quat> BoneLocalRotation(HumanBone bone) const { return bones_[static_cast<size_t>(bone)]; }

  float speed = 1.f;
  bool unscaledTime = false;
  bool ikPass = false;  // raise IKPass each frame

  Event<const AnimationEvent&> ClipEvent;
  Event<int> IKPass;  // layer index
  // A state begins (at the start of its cross-fade, when it has one).
  Event<int, const std::string&> StateEntered;

 protected:
  void OnUpdate() override;

 private:
  struct LayerState {
    int state = -1;
    float time = 0.f;  // seconds in the current state
    int next = -1;     // the state a cross-fade leads to
    float nextTime = 0.f;
    float fadeElapsed = 0.f;
    float fadeDuration = 0.f;
  };
  const AnimatorState* StateOf(int layer) const;
  const AnimatorState* State(int layer, int state) const;
  int FindState(int layer, const std::string& name) const;
  void Enter(int layer, int state, float time, float fadeDuration = 0.f);
  // Moves a state's time on by `seconds`, raising the clip events passed.
  void RunState(const AnimatorState& state, float& time, float seconds);
  void Pose(int layer);
  bool Check(const AnimatorCondition& c) const;
  void EvaluateTransitions(int layer);
  void RaiseEvents(const AnimationClip& clip, float from, float to);

  std::shared_ptr<AnimatorController> controller_;
  std::map<std::string, float> params_;
  std::vector<LayerState> layers_;
  IKTarget goals_[4];
  IKTarget hints_[4];
  std::optional<Quat> bones_[5];
};

// Plays named clips one at a time (the legacy animation component).
class ClipPlayer : public Component {
 public:
  ClipPlayer() = default;
  // A template's copy: the clips (shared) and the settings, playing nothing.
  ClipPlayer(const ClipPlayer& other)
      : Component(other),
        speed(other.speed),
        playAutomatically(other.playAutomatically),
        unscaledTime(other.unscaledTime),
        clips_(other.clips_) {}

  void AddClip(AnimClipPtr clip);
  AnimClipPtr GetClip(const std::string& name) const;
  const std::vector<AnimClipPtr>& Clips() const { return clips_; }
  bool Play(const std::string& name);
  void Stop();
  bool IsPlaying() const { return static_cast<bool>(current_); }
  bool IsPlaying(const std::string& name) const;
  float Time() const { return time_; }
  void Advance(float seconds);

  float speed = 1.f;
  bool playAutomatically = false;
  bool unscaledTime = false;
  ComponentEvent<const AnimationEvent&> ClipEvent;

 protected:
  void OnUpdate() override;

 private:
  std::vector<AnimClipPtr> clips_;
  AnimClipPtr current_;
  float time_ = 0.f;
};

}  // namespace engine
