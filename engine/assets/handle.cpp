/*
 * Backs the untyped handle with one shared operation, whose reference count decides whether every
 * copy is valid. Calls on an invalid handle return a neutral value, log a warning or, for the
 * completion event, throw. Waiting, acquiring and releasing change the operation itself, so other
 * copies see the effect.
 */
#include "engine/assets/handle.h"

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/io/log.h"

namespace engine {

namespace {
// Error and Description return references, so their fallback must outlive the call.
const std::string kEmpty;
}

const char* AsyncStatusName(AsyncStatus status) {
  switch (status) {
    case AsyncStatus::None: return "None";
    case AsyncStatus::Succeeded: return "Succeeded";
    case AsyncStatus::Failed: return "Failed";
  }
  return "?";
}

Scene* SceneInstance::Get(Engine& engine) const {
  Scene& active = engine.ActiveScene();
  // Handle 0 means no scene; a scene that is no longer the active one also gives null.
  return sceneHandle != 0 && active.Handle() == sceneHandle ? &active : nullptr;
}

const std::string& AsyncHandle::Error() const { return IsValid() ? op_->error : kEmpty; }

// Tests only the pointer, so the text stays readable after release, for warnings.
const std::string& AsyncHandle::Description() const { return op_ ? op_->description : kEmpty; }

Event<>& AsyncHandle::Completed() const {
  if (!IsValid()) throw EngineError("the completion event of an invalid asset handle");
  return op_->completed;
}

void AsyncHandle::OnCompleted(std::function<void()> fn) const {
  if (!fn) return;
  if (!IsValid()) {
    Log::Warning("completion callback on an invalid asset handle is ignored");
    return;
  }
  detail::AddCallback(op_, std::move(fn));
}

Task<> AsyncHandle::WhenDone() const {
  TaskSource<> source;
  if (!IsValid()) {
    source.SetResult();
    return source.GetTask();
  }
  if (op_->done) {
    source.SetResult();
    return source.GetTask();
  }
  // Completion and release both finish the task; whichever comes first.
  op_->callbacks.push_back([source]() mutable { source.SetResult(); });
  op_->releaseWaiters.push_back([source]() mutable { source.SetResult(); });
  return source.GetTask();
}

AsyncHandle AsyncHandle::Acquire() const {
  if (!IsValid()) {
    Log::Warning("Acquire on an invalid asset handle is ignored");
    return *this;
  }
  // Copies share this count: from 1 it becomes 2, and two Release calls through any copies end the
  // operation.
  ++op_->refCount;
  return *this;
}

bool AsyncHandle::Release() {
  if (!IsValid()) {
    Log::Warning("release of an invalid asset handle",
                 op_ ? " (" + op_->description + ")" : std::string());
    return false;
  }
  detail::ReleaseOperation(op_);
  return true;
}

}  // namespace engine
