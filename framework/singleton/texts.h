/*
 * String constants for pools, event lists, component building and the result task queue, kept in
 * one place so that throwing and logging code share the wording. Texts that end in a space are
 * prefixes: the caller puts an id, a key or an error text straight after them, so the trailing
 * space has to stay. The others are whole messages.
 */
#pragma once
// Fixed texts of the framework core: log lines and scene-object names of our own.

namespace Halden::Texts {

inline constexpr const char* POOL_RECYCLE_TWICE = "pool object recycled while already free, ignored: id ";
inline constexpr const char* POOL_CREATE_MISSING = "pool has no create function";
inline constexpr const char* POOL_CREATE_RETURNED_NOTHING = "pool create function returned no object";
inline constexpr const char* POOL_NOT_ENGINE_OBJECT =
    "scene-object pool create function must return a component";
inline constexpr const char* POOL_TEMPLATE_MISSING = "pool template object is missing or destroyed";
inline constexpr const char* POOL_GROUP_DUPLICATE_KEY = "pool group already has a pool for key ";
inline constexpr const char* POOL_GROUP_MISSING_KEY = "pool group has no pool for key ";
inline constexpr const char* POOL_GROUP_NULL_POOL = "pool group was given no pool for key ";
inline constexpr const char* POOL_GROUP_DEAD_POOL = "pool group's pool was destroyed, key ";
inline constexpr const char* EVENT_LIST_DUPLICATE = "event list names an event twice: ";
inline constexpr const char* EVENT_LISTENER_NO_HANDLER = "event listener needs a handler";
inline constexpr const char* BUILD_BIND_NO_TARGET = "BuildBind needs a target scene object";
// ResultTaskQueue::ExecuteTask logs this with the caught exception's what() right behind it.
inline constexpr const char* RESULT_EXECUTOR_FAILED = "result task queue step failed: ";

}  // namespace Halden::Texts
