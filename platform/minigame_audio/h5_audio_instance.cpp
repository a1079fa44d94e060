/*
 * Plays one clip per instance and tracks the downloads that clips wait for. Until a loaded clip is
 * bound, the playback calls of an instance only append to its queue, and BindClip replays them
 * through the same methods. The download task and the pre-download batch both move their callbacks
 * out of their members before calling them, so a callback may call back into its object without
 * being run twice.
 */
#include "platform/minigame_audio/h5_audio_instance.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace Orvex {

// --- H5AudioInstance -----------------------------------------------------------------------------

H5AudioInstance* H5AudioInstance::CreateInstance(const std::string& url, bool isLong, engine::Transform* parent) {
  // Only the part after the last slash names the object: "sfx/hit.mp3" gives "H5Audio_hit.mp3",
  // and a URL without a slash is used whole.
  const size_t slash = url.rfind('/');
  const std::string fileName = slash == std::string::npos ? url : url.substr(slash + 1);
  engine::SceneObject* object = engine::CreateObject(std::string(H5AudioTexts::InstanceObjectPrefix) + fileName, parent);
  auto* instance = object->Add<H5AudioInstance>();
  instance->player_ = object->Add<engine::AudioSource>();
  instance->player_->SetPlayOnEnable(false);
  instance->player_->SetLoop(false);
  instance->player_->SetVolume(1.f);
  instance->IsLong = isLong;
  return instance;
}

bool H5AudioInstance::Ready() const {
  // A clip that is bound but not loaded counts as not ready, so actions keep queueing.
  return player_ && player_->Clip() && player_->Clip()->IsLoaded();
}

bool H5AudioInstance::IsPlaying() const { return Ready() && player_->IsPlaying(); }

void H5AudioInstance::Play() {
  if (!Ready()) {
    AcQueue.emplace_back(H5AudioActionType::Play, std::any());
    return;
  }
  // A paused clip resumes where it was; any other starts from the beginning.
  if (!_isPause) player_->SetPosition(0.0);
  player_->Play();
  _isPause = false;
}

void H5AudioInstance::Pause() {
  if (!Ready()) {
    AcQueue.emplace_back(H5AudioActionType::Pause, std::any());
    return;
  }
  player_->Pause();
  // The flag is set even if nothing was playing, so the next Play continues from the current
  // position instead of rewinding.
  _isPause = true;
}

void H5AudioInstance::Stop() {
  if (!Ready()) {
    AcQueue.emplace_back(H5AudioActionType::Stop, std::any());
    return;
  }
  player_->Stop();
  player_->SetPosition(0.0);
  _isPause = false;
}

void H5AudioInstance::Seek(float time) {
  if (!Ready()) {
    AcQueue.emplace_back(H5AudioActionType::Seek, std::any(time));
    return;
  }
  // A seek on a ready clip that is not playing is dropped. Queued as Play, Seek(3), the clip
  // starts at 0 and jumps to 3; queued as Seek(3), Play on a fresh clip, the seek has no effect
  // and playback starts at 0.
  if (player_->IsPlaying()) player_->SetPosition(time);
}

void H5AudioInstance::SetVolume(float volume) {
  // Needs the player but no clip, so volume and loop never wait in the queue.
  if (player_) player_->SetVolume(volume);
}

void H5AudioInstance::SetLoop(bool loop) {
  if (player_) player_->SetLoop(loop);
}

float H5AudioInstance::GetVolume() const { return player_ ? player_->Volume() : 0.f; }

float H5AudioInstance::GetCurrentTime() const {
  return Ready() ? static_cast<float>(player_->Position()) : -1.f;
}

float H5AudioInstance::GetClipLength() const {
  return Ready() ? static_cast<float>(player_->Clip()->Length()) : -1.f;
}

void H5AudioInstance::BindClip(engine::ClipPtr clip) {
  if (player_) player_->SetClip(std::move(clip));
  // The actions waiting now, once each; an absent clip sends them back to the queue.
  std::deque<H5AudioActionData> waiting;
  // Swapping first keeps the loop off the live queue: with no loaded clip, Play and the others
  // append to AcQueue again, which would otherwise invalidate this iteration. The order is
  // preserved for the next BindClip.
  waiting.swap(AcQueue);
  for (H5AudioActionData& action : waiting) {
    switch (action.ActionType) {
      case H5AudioActionType::Play: Play(); break;
      case H5AudioActionType::Stop: Stop(); break;
      case H5AudioActionType::Pause: Pause(); break;
      case H5AudioActionType::Seek:
        // The pointer form of any_cast yields null on a type mismatch, so an action with an
        // unexpected parameter is skipped instead of throwing.
        if (const float* t = std::any_cast<float>(&action.Param)) Seek(*t);
        break;
      case H5AudioActionType::SetVolume:
        if (const float* v = std::any_cast<float>(&action.Param)) SetVolume(*v);
        break;
      case H5AudioActionType::SetLoop:
        if (const bool* l = std::any_cast<bool>(&action.Param)) SetLoop(*l);
        break;
    }
  }
}

void H5AudioInstance::DestroyInstance() {
  if (player_ && player_->Clip()) {
    // This copy keeps the clip alive after the player lets go of it, so it is detached first and
    // unloaded second.
    engine::ClipPtr clip = player_->Clip();
    player_->SetClip(nullptr);
    clip->Unload();
  }
  engine::Engine::Current().Destroy(&Owner());
}

// --- H5AudioDownloadTask -------------------------------------------------------------------------

size_t H5AudioDownloadTask::AddSuccessListener(H5Action listener) {
  // Both lists draw ids from one counter, so an id belongs to a single listener: a success
  // listener may get 1 and a fail listener 2. That is why RemoveListener can search both lists
  // without knowing the kind.
  OnSuccessEvent.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

size_t H5AudioDownloadTask::AddFailListener(H5TextAction listener) {
  OnFailEvent.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void H5AudioDownloadTask::RemoveListener(size_t id) {
  std::erase_if(OnSuccessEvent, [id](const auto& l) { return l.first == id; });
  std::erase_if(OnFailEvent, [id](const auto& l) { return l.first == id; });
}

void H5AudioDownloadTask::InvokeComplete(bool success, const std::string& error) {
  // Taken out first: a listener that adds another, or a second completion, runs none of these.
  auto successes = std::move(OnSuccessEvent);
  auto failures = std::move(OnFailEvent);
  OnSuccessEvent.clear();
  OnFailEvent.clear();
  if (success) {
    for (auto& [id, listener] : successes)
      if (listener) listener();
  } else {
    for (auto& [id, listener] : failures)
      if (listener) listener(error);
  }
}

// --- H5AudioPreDownloadInstance -----------------------------------------------------------------

H5AudioPreDownloadInstance::H5AudioPreDownloadInstance(const std::vector<std::string>& urls, H5Action success,
                                                       H5TextAction fail)
    : _success(std::move(success)), _fail(std::move(fail)), _downloading(urls.begin(), urls.end()) {}

void H5AudioPreDownloadInstance::OnDownloadTaskSuccess(const std::string& url) {
  // The set holds each URL once, so a request for a, b, a waits for two downloads. After a failure
  // the set is empty and a late success gets as far as InvokeSuccess, but the callback is gone by
  // then and nothing runs.
  _downloading.erase(url);
  if (_downloading.empty()) InvokeSuccess();
}

void H5AudioPreDownloadInstance::OnDownloadTaskFail(const std::string& /*url*/, const std::string& error) {
  // The first failure ends the whole batch; the remaining downloads are no longer waited for.
  _downloading.clear();
  InvokeFail(error);
}

void H5AudioPreDownloadInstance::InvokeSuccess() {
  H5Action success = std::move(_success);
  // Clears both callbacks before the call, so a batch that has reported success cannot report
  // failure later, nor the reverse.
  Complete();
  if (success) success();
}

void H5AudioPreDownloadInstance::InvokeFail(const std::string& error) {
  H5TextAction fail = std::move(_fail);
  Complete();
  if (fail) fail(error);
}

void H5AudioPreDownloadInstance::Complete() {
  _success = nullptr;
  _fail = nullptr;
}

}  // namespace Orvex
