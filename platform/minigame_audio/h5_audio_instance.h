#pragma once
// The engine-native back-end's small objects:
//   H5AudioInstance            the player of one clip URL; play, pause, stop and seek asked for
//                              before the clip is bound wait in a queue and run, in order, at
//                              BindClip; volume and loop act on the player at once
//   H5AudioDownloadTask        one download in flight; tells each of its listeners once how it
//                              ended
//   H5AudioPreDownloadInstance one pre-download request over several downloads: one success
//                              when the last one is written, or one failure (the first wins)
// Main thread only.

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "platform/minigame_audio/h5_audio_types.h"

namespace engine {
class Transform;
}

namespace Orvex {

enum class H5AudioActionType : int32_t { Play = 1, Stop = 2, Pause = 3, Seek = 4, SetVolume = 5, SetLoop = 6 };

struct H5AudioActionData {
  H5AudioActionData(H5AudioActionType actionType, std::any param) : ActionType(actionType), Param(std::move(param)) {}
  H5AudioActionType ActionType;
  std::any Param;
};

class H5AudioInstance : public engine::Component {
 public:
  // A new instance on an object of its own ("H5Audio_" and the URL's file-name part) under
  // `parent`, with a player that does not start by itself, loop off, volume 1, position 0.
  static H5AudioInstance* CreateInstance(const std::string& url, bool isLong, engine::Transform* parent);

  std::string Url;  // the back-end keys instances by URL; kept for the record
  bool IsLong = false;
  std::deque<H5AudioActionData> AcQueue;

  bool Ready() const;
  void BindClip(engine::ClipPtr clip);
  void Play();
  void Pause();
  void Stop();
  void Seek(float time);
  void SetVolume(float volume);
  void SetLoop(bool loop);
  float GetVolume() const;
  // Seconds, or -1 until the clip is bound.
  float GetCurrentTime() const;
  float GetClipLength() const;
  bool IsPlaying() const;
  bool IsPaused() const { return _isPause; }
  void DestroyInstance();
  engine::AudioSource* Player() const { return player_; }

 private:
  engine::AudioSource* player_ = nullptr;
  bool _isPause = false;
};

class H5AudioDownloadTask {
 public:
  explicit H5AudioDownloadTask(std::string url) : Url(std::move(url)) {}
  std::string Url;

  // Listener ids, for removal.
  size_t AddSuccessListener(H5Action listener);
  size_t AddFailListener(H5TextAction listener);
  void RemoveListener(size_t id);
  // Runs the success or the failure listeners, then forgets them all: each runs at most once.
  void InvokeComplete(bool success, const std::string& error);
  size_t ListenerCount() const { return OnSuccessEvent.size() + OnFailEvent.size(); }

 private:
  std::vector<std::pair<size_t, H5Action>> OnSuccessEvent;
  std::vector<std::pair<size_t, H5TextAction>> OnFailEvent;
  size_t nextId_ = 1;
};

class H5AudioPreDownloadInstance {
 public:
  H5AudioPreDownloadInstance(const std::vector<std::string>& urls, H5Action success, H5TextAction fail);
  void OnDownloadTaskSuccess(const std::string& url);
  void OnDownloadTaskFail(const std::string& url, const std::string& error);
  void InvokeSuccess();
  void InvokeFail(const std::string& error);
  // Ends the batch without calling either callback.
  void Complete();
  size_t Waiting() const { return _downloading.size(); }

 private:
  H5Action _success;
  H5TextAction _fail;
  std::set<std::string> _downloading;
};

}  // namespace Orvex
