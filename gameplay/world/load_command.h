#pragma once
// Load commands: small loading steps that run strictly one after another. A step may finish
// at once or later (when an asynchronous asset load completes) and says so with
// NoticeComplete. A LoadCommandQueue runs a list of steps and completes when the last one has
// completed; it is itself a step, so a queue can run inside another.
//
// Synchronous steps run nested: a step that completes inside its Execute makes the queue start
// the next one inside that call, so an all-synchronous queue completes before Execute returns.
// A step completes at most once: a second NoticeComplete does nothing.
//
// Failure: a step whose work cannot be done (an asset that failed to load) calls NoticeFailure
// with the reason instead of completing. Its queue then stops (no later step runs, the queue
// never completes) and reports the failure to its own failure handler, the step's name in
// front; a queue inside a queue passes it up. A step that neither completes nor fails leaves
// its queue waiting for ever.
//
// Commands are shared objects: an asynchronous step keeps itself alive (and its callbacks test
// that it still waits) until its load answers.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/catalog.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Korvane {

class WorldCache;

class ILoadCommand {
 public:
  using Action = std::function<void()>;
  using FailAction = std::function<void(const std::string& reason)>;

  virtual ~ILoadCommand() = default;
  virtual bool AutoRelease() const = 0;
  virtual void Execute(Action complete) = 0;
  virtual void NoticeComplete() = 0;
  virtual void Release() = 0;
  // Where NoticeFailure reports; set before Execute by whoever runs the step.
  virtual void SetFailureHandler(FailAction failed) = 0;
  virtual void NoticeFailure(const std::string& reason) = 0;
  // The step's name in reports ("LoadPlayerCommand").
  virtual std::string Name() const;
};

class LoadCommand : public ILoadCommand, public std::enable_shared_from_this<LoadCommand> {
 public:
  bool AutoRelease() const override { return true; }
  // Stores `complete`, then OnExecute.
  void Execute(Action complete) override;
  // Invokes the pending callback (if any) and, with AutoRelease, forgets it.
  void NoticeComplete() override;
  // Forgets the pending callback without invoking it.
  void Release() override;
  void SetFailureHandler(FailAction failed) override { _failed = std::move(failed); }
  // Forgets the pending completion and reports the reason (once).
  void NoticeFailure(const std::string& reason) override;
  // True from Execute until the step completes, fails or is released.
  bool IsPending() const { return static_cast<bool>(_complete); }

 protected:
  virtual void OnExecute() = 0;

  Action _complete;
  FailAction _failed;
};

class LoadCommandQueue final : public ILoadCommand,
                               public std::enable_shared_from_this<LoadCommandQueue> {
 public:
  std::deque<std::shared_ptr<ILoadCommand>> Queue;

  bool AutoRelease() const override { return true; }
  // Appends a step (before Execute).
  void Add(std::shared_ptr<ILoadCommand> command);
  void Execute(Action complete) override;
  // The next step, or the queue's completion when none is left.
  void ExecuteNext();
  void NoticeComplete() override;
  void Release() override;
  void SetFailureHandler(FailAction failed) override { _failed = std::move(failed); }
  void NoticeFailure(const std::string& reason) override;
  std::string Name() const override { return "LoadCommandQueue"; }

  // The step running now (null between steps and when done).
  const std::shared_ptr<ILoadCommand>& Current() const { return current_; }
  bool HasFailed() const { return failed_; }
  // Raised with each step as it completes, before the next one starts.
  engine::Event<const ILoadCommand&> StepCompleted;

 private:
  Action _complete;
  FailAction _failed;
  std::shared_ptr<ILoadCommand> current_;
  bool failed_ = false;
};

// A level build step: the work gets the level's world cache, the one the step was made for. An
// error thrown by the step's own work (a missing table row, a chart that does not parse) fails
// the step with its message, and so does a cache that is gone by the time the step runs.
class WorldCacheCommand : public LoadCommand {
 public:
  explicit WorldCacheCommand(WorldCache& cache);
  // The cache the step builds into; null once it is gone.
  WorldCache* GetWorldCache() const { return cache_.Get(); }

 protected:
  void OnExecute() override;
  virtual void OnExecute(WorldCache& cache) = 0;

  // Loads the data asset at the address through the current catalogue, keeps the handle in
  // the world cache and calls `loaded` with the asset once it is there. A failed load fails
  // the step; nothing answers once the step is no longer waiting.
  template <typename T, typename Fn>
  void LoadAsset(WorldCache& cache, const std::string& address, Fn loaded) {
    engine::AssetHandle<T> handle = engine::AssetCatalog::Current().LoadAssetAsync<T>(address);
    KeepHandle(cache, handle);
    Answer(handle, address, [loaded](const engine::AssetHandle<T>& h) { loaded(h.Shared()); });
  }
  // Instantiates the template at the address (no parent), keeps the handle and calls
  // `made` with the instance; a failed instantiation fails the step.
  template <typename Fn>
  void Instantiate(WorldCache& cache, const std::string& address, Fn made) {
    engine::InstanceHandle handle = engine::AssetCatalog::Current().InstantiateAsync(address);
    KeepHandle(cache, handle);
    Answer(handle, address, [made](const engine::InstanceHandle& h) { made(h.Result()); });
  }
  // Calls `done` with the handle once it has succeeded; fails the step when it does not.
  template <typename H, typename Fn>
  void Answer(const H& handle, const std::string& what, Fn done) {
    std::weak_ptr<LoadCommand> self = weak_from_this();
    handle.OnCompleted([self, what, done](const H& h) {
      std::shared_ptr<LoadCommand> step = self.lock();
      if (!step || !step->IsPending()) return;
      if (!h.Succeeded()) {
        step->NoticeFailure(LoadFailureText(what, h.Error()));
        return;
      }
      RunGuarded(*step, [&] { done(h); });
    });
  }
  static void KeepHandle(WorldCache& cache, const engine::AsyncHandle& handle);
  static std::string LoadFailureText(const std::string& what, const std::string& error);
  // Runs the work; an error it throws while the step still waits fails the step.
  static void RunGuarded(LoadCommand& step, const std::function<void()>& work);

 private:
  engine::Ref<WorldCache> cache_;
};

}  // namespace Korvane
