/*
 * Plays the end of a level: one FinishCG event fixes which carrier is moved, fires the immediate
 * effects and starts two independent clocks. The first is elapsed_, with which OnUpdate slides the
 * carrier and winds down wheels and throttle; the second is a timer entry that raises GameWin.
 * Initialize creates both the event listener and that timer entry, and OnDestroyed takes both
 * down. The flag component shares no state with this and picks its texture by language when it
 * starts.
 */
#include "gameplay/cameras/end_cg.h"

#include "data/localisation/language_manager.h"
#include "data/save/tutorial_record.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/io/log.h"
#include "engine/math/mathf.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "framework/events/event_center.h"
#include "framework/prefs/local_settings.h"
#include "gameplay/cameras/actor_targets.h"
#include "gameplay/cameras/camera_texts.h"

namespace Korvane {

// --- EndCG ---

void EndCG::Initialize() {
  if (!listener_) listener_ = std::make_unique<Halden::EventListener>(this, true);
  if (!winTimer_) winTimer_ = Halden::TimerManager::IdleUpdateEntry();
}

std::vector<Halden::EventID> EndCG::EventList() { return {Halden::EventID::FinishCG}; }

void EndCG::HandleEvent(Halden::EventID eventId, const std::any& data) {
  if (eventId != Halden::EventID::FinishCG) return;
  // A carrier set beforehand wins over the payload. The pointer form of any_cast gives null on a
  // type mismatch, so with any other payload Character stays empty and the finish still runs,
  // without a vehicle to move.
  if (!Character) {
    // The carrier that reached the road's end tells itself.
    if (auto* const* carrier = std::any_cast<CutSceneCarrier*>(&data)) Character = *carrier;
    else if (auto* const* rider = std::any_cast<Korvane::Character*>(&data)) Character = CarrierTarget::Of(*rider);
  }
  Playing();
}

void EndCG::OnStart() {
  // The playing_ test keeps smoke running when the finish began before this component's start.
  if (engine::ParticleSystem* smoke = SmokeVFX.Get(); smoke && !playing_) smoke->Stop(true);
}

void EndCG::Playing() {
  if (finished_) {
    engine::Log::Warning("EndCG: a second finish in one level is ignored");
    return;
  }
  // playing_ falls back to false when the slide ends, so this separate flag is what holds off a
  // later finish.
  finished_ = true;
  if (engine::ParticleSystem* smoke = SmokeVFX.Get()) smoke->Play(true);
  playing_ = true;
  elapsed_ = 0.f;

  CutSceneCarrier* carrier = Character.Get();
  if (carrier) {
    // The heading is set once, here; OnUpdate writes only the position.
    if (engine::SceneObject* object = carrier->CarrierObject(); object && StartPoint)
      object->GetTransform().SetRotation(StartPoint->GetTransform().Rotation());
    carrier->StopMoving();
    if (CutSceneMoto* moto = carrier->RideMoto()) {
      moto->DisableSteering();
      moto->PlayFinish();
    }
  }

  const CutSceneServices& services = CutSceneServices::Current();
  if (services.PlaySound) services.PlaySound(CameraTexts::CLOSE_ENGINE_SOUND);
  if (services.CloseGamePanel) services.CloseGamePanel();
  if (services.IsTutorialLevel && services.IsTutorialLevel()) {
    if (services.ShowNpcTip)
      services.ShowNpcTip(CameraTexts::TUTORIAL_FINISH_TIP_KEY,
                          CameraTexts::TUTORIAL_FINISH_TIP_SECONDS);
    // Flushed with a note of the save, so that a kill before the win undoes it at the next start.
    TutorialRecord::MarkDone();
  }

  // The callback captures nothing of this component, so only the ClearAction in OnDestroyed ties
  // it to the component's life.
  Halden::TimerManager::Instance()->RewaitUpdateTimeToDo(winTimer_, WIN_DELAY, [] {
    Halden::EventCenter::Instance()->Notice(Halden::EventID::GameWin);
  });
}

void EndCG::OnUpdate() {
  if (!playing_) return;
  elapsed_ += static_cast<float>(GetEngine().Time().Delta());
  // With Duration 2 and elapsed_ 0.5, t is 0.25: the default curve and MotoSpeed give a wheel
  // speed of 75, and the throttle is 0.75. A Duration of zero or less completes the slide on the
  // first update.
  const float t = Duration > 0.f ? engine::mathf::Clamp01(elapsed_ / Duration) : 1.f;
  CutSceneCarrier* carrier = Character.Get();
  CutSceneMoto* moto = carrier ? carrier->RideMoto() : nullptr;
  if (moto) {
    moto->SetWheelSpeed(SpeedCurve.Evaluate(t) * MotoSpeed);
    moto->SetThrottle(1.f - t, 0.f);
  }
  engine::SceneObject* object = carrier ? carrier->CarrierObject() : nullptr;
  if (object && StartPoint && EndPoint)
    object->GetTransform().SetPosition(engine::mathf::Lerp(StartPoint->GetTransform().Position(),
                                                    EndPoint->GetTransform().Position(),
                                                    engine::mathf::Clamp01(SlideCurve.Evaluate(t))));
  // The frame that reaches 1 has already written the final position, so the slide can stop here.
  if (t >= 1.f) {
    if (moto) moto->StopEngine();
    playing_ = false;
  }
}

void EndCG::OnDestroyed() {
  if (listener_) listener_->Dispose();
  listener_.reset();
  // The timer manager outlives the level: a win due after the level is gone must not fire.
  if (winTimer_) winTimer_->ClearAction();
  winTimer_.reset();
}

// --- FinishFlag ---

void FinishFlag::OnAdded() {
  if (!Renderer) Renderer = Owner().Get<engine::Renderer>();
}

void FinishFlag::Apply() {
  engine::Renderer* renderer = Renderer.Get();
  if (!renderer) return;
  // The default for each language other than the two Chinese ones, and for a game without a
  // language manager.
  engine::TextureRef texture = TextureEn;
  if (LanguageManager::HasInstance()) {
    const LanguageType language = LanguageManager::Instance().CurLanguageType();
    if (language == LanguageType::SimpleChinese || language == LanguageType::TraditionalChinese)
      texture = TextureCn;
  }
  if (engine::MaterialRef material = renderer->GetMaterial()) material->SetMainTexture(texture);
}

}  // namespace Korvane
