/*
 * Chains loading steps by callbacks: the queue hands each step a completion callback that starts
 * the next one and a failure handler that ends the run. A step's stored callback is also its
 * state: completing, failing or releasing clears it, so a later answer finds nothing to call.
 * Steps bound to a world cache add a guard that turns exceptions from their work into failures.
 */
#include "gameplay/world/load_command.h"

#include <typeinfo>

#include "engine/core/errors.h"
#include "engine/core/type_name.h"
#include "gameplay/level/world_cache.h"

namespace Korvane {

std::string ILoadCommand::Name() const { return engine::SimpleTypeName(typeid(*this)); }

void LoadCommand::Execute(Action complete) {
  // Stored before the work starts, because OnExecute may complete at once. An empty callback would
  // leave the step not pending, and Answer would then drop its load's result.
  _complete = std::move(complete);
  OnExecute();
}

void LoadCommand::NoticeComplete() {
  // Taken out first: the callback starts the next step, which may finish the whole queue.
  Action complete = AutoRelease() ? std::move(_complete) : _complete;
  // A moved-from std::function has no specified content, and IsPending relies on this one being
  // empty.
  if (AutoRelease()) _complete = nullptr;
  if (complete) complete();
}

void LoadCommand::Release() { _complete = nullptr; }

void LoadCommand::NoticeFailure(const std::string& reason) {
  _complete = nullptr;
  FailAction failed = std::move(_failed);
  _failed = nullptr;
  if (failed) failed(reason);
}

void LoadCommandQueue::Add(std::shared_ptr<ILoadCommand> command) {
  if (command) Queue.push_back(std::move(command));
}

void LoadCommandQueue::Execute(Action complete) {
  // Without a shared owner the weak pointer below would be empty, and the first completion would
  // find no queue to continue.
  if (weak_from_this().expired())
    throw engine::EngineError("a LoadCommandQueue runs only when held by a std::shared_ptr");
  _complete = std::move(complete);
  failed_ = false;
  ExecuteNext();
}

void LoadCommandQueue::ExecuteNext() {
  if (failed_) return;
  if (Queue.empty()) {
    current_.reset();
    NoticeComplete();
    return;
  }
  // This local keeps the step alive while its Execute is on the stack, even when a nested
  // ExecuteNext replaces current_.
  std::shared_ptr<ILoadCommand> command = std::move(Queue.front());
  Queue.pop_front();
  current_ = command;
  // The callbacks hold the queue weakly: a queue dropped while a step waits is simply gone.
  std::weak_ptr<LoadCommandQueue> self = weak_from_this();
  ILoadCommand* step = command.get();
  // Set before Execute, since a step can fail inside it. Nested queues add their names:
  // "LoadCommandQueue: LoadPlayerCommand: the level has no road".
  command->SetFailureHandler([self, step](const std::string& reason) {
    if (auto queue = self.lock()) queue->NoticeFailure(step->Name() + ": " + reason);
  });
  command->Execute([self, step] {
    auto queue = self.lock();
    if (!queue) return;
    queue->StepCompleted.Raise(*step);
    queue->ExecuteNext();
  });
}

void LoadCommandQueue::NoticeComplete() {
  Action complete = std::move(_complete);
  _complete = nullptr;
  if (complete) complete();
}

void LoadCommandQueue::Release() {
  _complete = nullptr;
  // Releasing the running step is what stops the chain, as its callback would otherwise start the
  // next one.
  if (current_) current_->Release();
}

void LoadCommandQueue::NoticeFailure(const std::string& reason) {
  if (failed_) return;
  failed_ = true;
  _complete = nullptr;
  Queue.clear();
  FailAction failed = std::move(_failed);
  _failed = nullptr;
  if (failed) failed(reason);
}

WorldCacheCommand::WorldCacheCommand(WorldCache& cache) : cache_(&cache) {}

void WorldCacheCommand::OnExecute() {
  RunGuarded(*this, [this] {
    WorldCache* cache = cache_.Get();
    if (!cache) throw engine::EngineError("the level's world cache is gone");
    OnExecute(*cache);
  });
}

void WorldCacheCommand::KeepHandle(WorldCache& cache, const engine::AsyncHandle& handle) {
  cache.AddHandle(handle);
}

// With N as the quoted address: no error text gives "cannot load N", "N: not found" gives "cannot
// load N: not found", "no entry N" gives "cannot load: no entry N", and "timed out" gives "cannot
// load N: timed out".
std::string WorldCacheCommand::LoadFailureText(const std::string& what, const std::string& error) {
  const std::string named = engine::Quote(what);
  if (error.empty()) return "cannot load " + named;
  // The catalogue's errors name the address they are about already: it is said once.
  if (error.rfind(named + ": ", 0) == 0) return "cannot load " + error;
  if (error.find(named) != std::string::npos) return "cannot load: " + error;
  return "cannot load " + named + ": " + error;
}

void WorldCacheCommand::RunGuarded(LoadCommand& step, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    // Only the step's own work: once it completed, an error belongs to whoever came after.
    if (!step.IsPending()) throw;
    step.NoticeFailure(e.what());
  }
}

}  // namespace Korvane
