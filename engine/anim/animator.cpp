/*
 * Moves animation clips through time and writes their sampled values to scene objects. Animator
 * runs one state machine per layer, driven by shared parameters, with cross-fades between states;
 * ClipPlayer plays one named clip at a time. On update both call Advance, which raises the clip
 * events passed in the step and then poses the owner. Both poses end in AnimationClip::Apply,
 * which finds the node by the track's path and sets the property there. An AnimatorController
 * supplies the states and swaps their clips through its overrides, so state clips are passed
 * through Resolve before use.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/io/log.h"

namespace engine {

// Keeps events_ sorted by time. upper_bound places a new event after those with an equal time, so
// events at the same moment stay in the order they were added.
void AnimationClip::AddEvent(AnimationEvent e) {
  auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(it, std::move(e));
}

// The copy has its own address, so controller overrides registered for this clip do not apply to
// it.
std::shared_ptr<AnimationClip> AnimationClip::Copy() const {
  return std::make_shared<AnimationClip>(*this);
}

std::shared_ptr<AnimatorController> AnimatorController::CreateOverride(
    std::shared_ptr<const AnimatorController> base) {
  auto c = std::make_shared<AnimatorController>();
  c->name = base ? base->name : std::string();
  c->base_ = std::move(base);
  return c;
}

// Overrides are keyed by the clip's address, not its name. A null replacement removes the entry,
// after which Resolve falls back to the base controller or to the clip itself.
void AnimatorController::SetOverride(const AnimationClip* original, AnimClipPtr replacement) {
  if (!original) return;
  if (replacement)
    overrides_[original] = std::move(replacement);
  else
    overrides_.erase(original);
}

AnimClipPtr AnimatorController::Resolve(const AnimClipPtr& clip) const {
  if (!clip) return nullptr;
  auto it = overrides_.find(clip.get());
  AnimClipPtr resolved = it != overrides_.end() ? it->second : clip;
  // An override of an override resolves through the chain.
  if (base_ && it == overrides_.end()) return base_->Resolve(clip);
  return resolved;
}

// Lists the clips in effect after overrides, in first-use order. States without a clip add
// nothing, and two states that resolve to the same clip yield one entry.
std::vector<AnimClipPtr> AnimatorController::Clips() const {
  std::vector<AnimClipPtr> out;
  for (const auto& layer : Layers())
    for (const auto& state : layer.states) {
      AnimClipPtr c = Resolve(state.clip);
      if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
  return out;
}

// --- Animator ----------------------------------------------------------------------------

Animator::Animator(const Animator& other)
    : Component(other), speed(other.speed), unscaledTime(other.unscaledTime), ikPass(other.ikPass) {
  // Playback is not carried over: the copy starts in the default states with default parameter
  // values, even if the source was in mid-fade.
  SetController(other.controller_);
}

// Rebuilds all run-time state from the controller, so parameter values and playback positions set
// earlier are lost. A null controller leaves no layers and no parameters. StateEntered is not
// raised for the starting states.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  // This fills the set of known names: the setters below ignore a name that is not in params_, so
  // a misspelt one has no effect.
  for (const auto& p : controller_->Parameters()) params_[p.name] = p.defaultValue;
  const auto& layers = controller_->Layers();
  layers_.resize(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const int def = FindState(static_cast<int>(i), layers[i].defaultState);
    // An unknown default state falls back to the layer's first state; a layer without states gets
    // -1, which StateOf turns into null.
    layers_[i].state = def >= 0 ? def : (layers[i].states.empty() ? -1 : 0);
    layers_[i].time = 0.f;
  }
}

bool Animator::HasParameter(const std::string& name) const { return params_.count(name) > 0; }

void Animator::SetFloat(const std::string& n, float v) {
  if (HasParameter(n)) params_[n] = v;
}
// Every parameter type is stored as a float, with booleans and triggers as 0 or 1. Whole numbers
// are exact up to 16777216.
void Animator::SetInteger(const std::string& n, int v) {
  if (HasParameter(n)) params_[n] = static_cast<float>(v);
}
void Animator::SetBool(const std::string& n, bool v) {
  if (HasParameter(n)) params_[n] = v ? 1.f : 0.f;
}
void Animator::SetTrigger(const std::string& n) {
  if (HasParameter(n)) params_[n] = 1.f;
}
void Animator::ResetTrigger(const std::string& n) {
  if (HasParameter(n)) params_[n] = 0.f;
}
float Animator::GetFloat(const std::string& n) const {
  auto it = params_.find(n);
  return it == params_.end() ? 0.f : it->second;
}
// Truncates toward zero, so a stored 2.9 reads as 2; an unknown name reads as 0.
int Animator::GetInteger(const std::string& n) const { return static_cast<int>(GetFloat(n)); }
bool Animator::GetBool(const std::string& n) const { return GetFloat(n) != 0.f; }

int Animator::LayerCount() const { return static_cast<int>(layers_.size()); }

int Animator::FindState(int layer, const std::string& name) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->Layers().size())) return -1;
  const auto& states = controller_->Layers()[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimatorState* Animator::StateOf(int layer) const {
  if (!controller_ || layer < 0 || layer >= LayerCount()) return nullptr;
  const int s = layers_[static_cast<size_t>(layer)].state;
  if (s < 0) return nullptr;
  return &controller_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(s)];
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  const int s = FindState(layer, state);
  if (s < 0) {
    Log::Warning("animator on \"", Owner().Name(), "\": no state \"", state, "\"");
    return;
  }
  const AnimClipPtr clip = controller_->Resolve(
      controller_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].clip);
  Enter(layer, s, clip ? normalizedTime * clip->length : 0.f);
}

// Expects a valid layer and state index, since the name is read without a null check. StateEntered
// is raised when a fade begins, not when it ends, so at that point CurrentStateName still gives
// the outgoing state and NextStateName the new one.
void Animator::Enter(int layer, int state, float time, float fadeDuration) {
  LayerState& ls = layers_[static_cast<size_t>(layer)];
  if (fadeDuration > 0.f && ls.state >= 0) {
    ls.next = state;
    ls.nextTime = time;
    ls.fadeElapsed = 0.f;
    ls.fadeDuration = fadeDuration;
  } else {
    // Replacing the whole LayerState also drops a fade that was under way.
    ls = LayerState{state, time};
  }
  StateEntered.Raise(layer, State(layer, state)->name);
}

const AnimatorState* Animator::State(int layer, int state) const {
  if (!controller_ || layer < 0 || layer >= LayerCount() || state < 0) return nullptr;
  return &controller_->Layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

bool Animator::IsInState(int layer, const std::string& state) const {
  const AnimatorState* s = StateOf(layer);
  return s && s->name == state;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

std::string Animator::NextStateName(int layer) const {
  if (!IsInTransition(layer)) return std::string();
  return State(layer, layers_[static_cast<size_t>(layer)].next)->name;
}

std::string Animator::CurrentStateName(int layer) const {
  const AnimatorState* s = StateOf(layer);
  return s ? s->name : std::string();
}

AnimClipPtr Animator::CurrentClip(int layer) const {
  const AnimatorState* s = StateOf(layer);
  return s ? controller_->Resolve(s->clip) : nullptr;
}

// The result is not wrapped or capped: 3 seconds into a 2 second looping clip gives 1.5, so an
// exit time above 1 can wait for later loops.
float Animator::NormalizedTime(int layer) const {
  const AnimClipPtr clip = CurrentClip(layer);
  // A state with nothing to play counts as finished, which lets a transition with an exit time of
  // up to 1 leave it at once.
  if (!clip || clip->length <= 0.f) return 1.f;
  return layers_[static_cast<size_t>(layer)].time / clip->length;
}

// An undeclared parameter reads as 0, so IfNot passes for it. Equals and NotEqual compare floats
// exactly.
bool Animator::Check(const AnimatorCondition& c) const {
  const float v = GetFloat(c.parameter);
  switch (c.mode) {
    case ConditionMode::If: return v != 0.f;
    case ConditionMode::IfNot: return v == 0.f;
    case ConditionMode::Greater: return v > c.threshold;
    case ConditionMode::Less: return v < c.threshold;
    case ConditionMode::Equals: return v == c.threshold;
    case ConditionMode::NotEqual: return v != c.threshold;
  }
  return false;
}

// Takes at most one transition. Those with an empty from, which apply in any state, are tried
// before those of the current state, and within each group the first match in list order wins. A
// layer that is already fading takes none until the fade ends.
void Animator::EvaluateTransitions(int layer) {
  if (IsInTransition(layer)) return;
  const auto& def = controller_->Layers()[static_cast<size_t>(layer)];
  const AnimatorState* current = StateOf(layer);
  auto tryTake = [&](const AnimatorTransition& t) {
    if (current && t.to == current->name && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && NormalizedTime(layer) < t.exitTime) return false;
    for (const auto& c : t.conditions)
      if (!Check(c)) return false;
    const int target = FindState(layer, t.to);
    if (target < 0) return false;
    // Triggers are cleared once the transition is certain, so a failed attempt leaves them set for
    // a later one. Clearing before Enter means StateEntered handlers already see them reset.
    for (const auto& c : t.conditions) {
      for (const auto& p : controller_->Parameters())
        if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) params_[p.name] = 0.f;
    }
    Enter(layer, target, 0.f, t.duration);
    return true;
  };
  for (const auto& t : def.transitions)
    if (t.from.empty() && tryTake(t)) return;
  if (!current) return;
  const std::string name = current->name;
  for (const auto& t : def.transitions)
    if (t.from == name && tryTake(t)) return;
}

void Animator::RaiseEvents(const AnimationClip& clip, float from, float to) {
  // Events in (from, to]; an event at time 0 fires on the first advance from the start.
  // By index, on a copy of each event: a handler may add or remove events of this clip.
  for (size_t i = 0; i < clip.Events().size(); ++i) {
    const auto e = clip.Events()[i];
    const bool atStart = from == 0.f && e.time == 0.f;
    if ((e.time > from && e.time <= to) || atStart) ClipEvent.Raise(e);
  }
}

// Moves a state's time, then raises the events passed. The stored time keeps growing beyond the
// clip's length, in loops too, because NormalizedTime counts on it; ClipTime does the wrapping for
// the pose.
void Animator::RunState(const AnimatorState& s, float& time, float seconds) {
  const AnimClipPtr clip = controller_->Resolve(s.clip);
  const float before = time;
  time += seconds * speed * s.speed;
  if (!clip || clip->length <= 0.f) return;
  if (clip->loop) {
    // Raise the events of every loop passed in this step.
    float from = std::fmod(before, clip->length);
    float remaining = time - before;
    // With a length of 1, a step of 1.5 from 0.75 raises the events in three spans: 0.75 to 1, 0
    // to 1 and 0 to 0.25.
    while (remaining > 0.f) {
      const float to = std::min(clip->length, from + remaining);
      RaiseEvents(*clip, from, to);
      remaining -= to - from;
      from = 0.f;  // a new loop: an event at time 0 belongs to it
    }
  } else {
    // Capping the end at the length lets an event on the last moment fire once; later steps start
    // beyond it and raise nothing.
    RaiseEvents(*clip, before, std::min(time, clip->length));
  }
}

namespace {
float ClipTime(const AnimationClip& clip, float time) {
  return clip.loop && clip.length > 0.f ? std::fmod(time, clip.length) : std::min(time, clip.length);
}
}  // namespace

void Animator::Pose(int layer) {
  const LayerState& ls = layers_[static_cast<size_t>(layer)];
  const AnimatorState* s = StateOf(layer);
  const AnimClipPtr clip = s ? controller_->Resolve(s->clip) : nullptr;
  const AnimatorState* n = State(layer, ls.next);
  const AnimClipPtr nextClip = n ? controller_->Resolve(n->clip) : nullptr;
  // A fade toward a state without a clip keeps showing the outgoing clip until the fade ends.
  if (!nextClip) {
    if (clip && !clip->tracks.empty()) clip->Sample(Owner(), ClipTime(*clip, ls.time));
    return;
  }
  // A cross-fade: the tracks both clips drive blend by the fade's progress; a track of only
  // one of them holds that clip's value.
  const float w = ls.fadeDuration > 0.f ? std::min(ls.fadeElapsed / ls.fadeDuration, 1.f) : 1.f;
  const float at = clip ? ClipTime(*clip, ls.time) : 0.f;
  const float nextAt = ClipTime(*nextClip, ls.nextTime);
  if (clip)
    for (const PropertyTrack& track : clip->tracks)
      if (!nextClip->FindTrack(track.path, track.property))
        AnimationClip::Apply(Owner(), track, track.Evaluate(at));
  for (const PropertyTrack& track : nextClip->tracks) {
    // A shared track going from 2 to 6 gives 3 at a progress of 0.25. Active blends as a number as
    // well, and since Apply tests for more than 0.5, a change from 0 to 1 switches just after the
    // halfway point.
    Vec4 v = track.Evaluate(nextAt);
    if (const PropertyTrack* from = clip ? clip->FindTrack(track.path, track.property) : nullptr)
      v = from->Evaluate(at) + (v - from->Evaluate(at)) * w;
    AnimationClip::Apply(Owner(), track, v);
  }
}

// Layers run in index order, so where two of them drive the same property the later one's value
// stays.
void Animator::Advance(float seconds) {
  if (!controller_) return;
  for (int layer = 0; layer < LayerCount(); ++layer) {
    // Checked before time moves, so parameters set since the last update take effect in this step,
    // and a fade that starts here also advances in it.
    EvaluateTransitions(layer);
    const AnimatorState* s = StateOf(layer);
    if (!s) continue;
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    RunState(*s, ls.time, seconds);
    if (const AnimatorState* n = State(layer, ls.next)) {
      RunState(*n, ls.nextTime, seconds);
      // The fade follows the animator's speed but not the speed of either state.
      ls.fadeElapsed += seconds * speed;
    }
    Pose(layer);
    // Comes after Pose so that the last fade frame is drawn with full progress. The incoming state
    // keeps the time it has already played instead of starting again.
    if (ls.next >= 0 && ls.fadeElapsed >= ls.fadeDuration) ls = LayerState{ls.next, ls.nextTime};
    // Checked again so that an exit time reached in this step is acted on now, not one update
    // later.
    EvaluateTransitions(layer);
  }
  if (ikPass)
    for (int layer = 0; layer < LayerCount(); ++layer) {
      // Weights and bone rotations are cleared before each layer's IKPass, so handlers must set
      // them on every call; target positions and rotations persist. The pass follows the loop
      // above, so all layers are already posed.
      for (IKTarget& t : goals_) t.positionWeight = t.rotationWeight = 0.f;
      for (IKTarget& t : hints_) t.positionWeight = 0.f;
      for (auto& b : bones_) b.reset();
      IKPass.Raise(layer);
    }
}

// Weights are held to 0 to 1, so 1.7 is stored as 1.
void Animator::SetIKPositionWeight(IKGoal goal, float weight) {
  goals_[static_cast<size_t>(goal)].positionWeight = std::clamp(weight, 0.f, 1.f);
}
void Animator::SetIKRotationWeight(IKGoal goal, float weight) {
  goals_[static_cast<size_t>(goal)].rotationWeight = std::clamp(weight, 0.f, 1.f);
}
void Animator::SetIKPosition(IKGoal goal, const Vec3& position) {
  goals_[static_cast<size_t>(goal)].position = position;
}
void Animator::SetIKRotation(IKGoal goal, const Quat& rotation) {
  goals_[static_cast<size_t>(goal)].rotation = rotation;
}
void Animator::SetIKHintPositionWeight(IKHint hint, float weight) {
  hints_[static_cast<size_t>(hint)].positionWeight = std::clamp(weight, 0.f, 1.f);
}
void Animator::SetIKHintPosition(IKHint hint, const Vec3& position) {
  hints_[static_cast<size_t>(hint)].position = position;
}
void Animator::SetBoneLocalRotation(HumanBone bone, const Quat& rotation) {
  bones_[static_cast<size_t>(bone)] = rotation;
}

void Animator::OnUpdate() {
  Advance(static_cast<float>(unscaledTime ? time::UnscaledDelta() : time::Delta()));
}

// --- ClipPlayer --------------------------------------------------------------------------

void ClipPlayer::AddClip(AnimClipPtr clip) {
  if (!clip) return;
  // Names stay unique: a clip with a known name takes the old one's place. If the old one is
  // playing, current_ still holds it until the next Play.
  for (auto& c : clips_)
    if (c->name == clip->name) {
      c = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

AnimClipPtr ClipPlayer::GetClip(const std::string& name) const {
  for (const auto& c : clips_)
    if (c->name == name) return c;
  return nullptr;
}

// An unknown name returns false and leaves the current clip running.
bool ClipPlayer::Play(const std::string& name) {
  AnimClipPtr c = GetClip(name);
  if (!c) return false;
  current_ = std::move(c);
  time_ = 0.f;
  // Shows the first frame at once instead of waiting for the next update; events are left to
  // Advance.
  current_->Sample(Owner(), 0.f);
  return true;
}

// The object keeps its last pose, since nothing is sampled here.
void ClipPlayer::Stop() {
  current_.reset();
  time_ = 0.f;
}

bool ClipPlayer::IsPlaying(const std::string& name) const { return current_ && current_->name == name; }

void ClipPlayer::Advance(float seconds) {
  if (!current_) return;
  // This reference keeps the clip alive while its events are raised, even if a handler calls Stop
  // or Play.
  const AnimClipPtr clip = current_;
  const float before = time_;
  time_ += seconds * speed;
  for (const auto& e : clip->Events()) {
    const bool atStart = before == 0.f && e.time == 0.f;
    if ((e.time > before && e.time <= time_) || atStart) ClipEvent.Raise(e);
  }
  if (!clip->tracks.empty()) {
    const float at = clip->loop && clip->length > 0.f && time_ >= clip->length
                         ? std::fmod(time_, clip->length)
                         : std::min(time_, clip->length);
    clip->Sample(Owner(), at);
  }
  // Runs after sampling, so a finished clip leaves its end pose in place. A looping clip of zero
  // length stops as well, because it has no length to wrap by.
  if (time_ >= clip->length) {
    if (clip->loop && clip->length > 0.f)
      time_ = std::fmod(time_, clip->length);
    else if (current_ == clip)
      Stop();
  }
}

void ClipPlayer::OnUpdate() {
  Advance(static_cast<float>(unscaledTime ? time::UnscaledDelta() : time::Delta()));
}

// Expects keys in rising time order, and holds the first and last values outside their range. With
// keys 2 at time 1 and 6 at time 3, time 2.5 gives t = 0.75 and the value 5.
Vec4 PropertyTrack::Evaluate(float time) const {
  if (keys.empty()) return Vec4(0.f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const PropertyKey& b = keys[i];
    if (time > b.time) continue;
    const PropertyKey& a = keys[i - 1];
    // Active is a switch, so the earlier key's value is held rather than blended.
    if (property == AnimatedProperty::Active || b.time <= a.time) return a.value;
    const float t = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * t;
  }
  return keys.back().value;
}

const PropertyTrack* AnimationClip::FindTrack(const std::string& path, AnimatedProperty property) const {
  for (const PropertyTrack& t : tracks)
    if (t.property == property && t.path == path) return &t;
  return nullptr;
}

// Walks one child per path segment: "Body/Wheel" looks for Body under the root, then Wheel under
// Body. An empty path gives the root itself, and a missing child ends the walk with null.
Transform* AnimationClip::Resolve(SceneObject& root, std::string_view path) {
  Transform* node = &root.GetTransform();
  while (node && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Skips empty and "." segments, so "./Body//Wheel" reaches the same node as "Body/Wheel".
    if (part.empty() || part == ".") continue;
    node = node->Find(part);
  }
  return node;
}

// Returns false when the path leads nowhere or nothing on the node takes the property.
bool AnimationClip::Apply(SceneObject& root, const PropertyTrack& track, const Vec4& v) {
  Transform* node = Resolve(root, track.path);
  if (!node) return false;
  SceneObject& o = node->Owner();
  switch (track.property) {
    case AnimatedProperty::Active:
      o.SetActive(v.x > 0.5f);
      return true;
    case AnimatedProperty::Scale:
      node->SetLocalScale(Vec3(v));
      return true;
    case AnimatedProperty::Rotation:
      node->SetLocalEulerAngles(Vec3(v));
      return true;
    default:
      break;
  }
  // Components are asked before the position fallback below, so a UI node can take Position as its
  // anchored position. The first one to accept ends the search.
  for (size_t i = 0; i < o.ComponentCount(); ++i)
    if (auto* target = dynamic_cast<AnimatedTarget*>(o.ComponentAt(i)))
      if (target->ApplyAnimated(track.property, v)) return true;
  if (track.property == AnimatedProperty::Position) {
    node->SetLocalPosition(Vec3(v));
    return true;
  }
  return false;
}

// Returns how many tracks took effect; a track that cannot be applied lowers the count without
// stopping the rest.
int AnimationClip::Sample(SceneObject& root, float time) const {
  int applied = 0;
  for (const PropertyTrack& track : tracks) applied += Apply(root, track, track.Evaluate(time)) ? 1 : 0;
  return applied;
}

}  // namespace engine
