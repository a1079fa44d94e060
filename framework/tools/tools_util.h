#pragma once
// Tool helpers that reach the device or keep a little state: network reachability and its
// network-time fallback, the city lookup, named stopwatches on real time, Unix time stamps
// and duration texts.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/components/animation_clips.h"
#include "framework/singleton/errors.h"
#include "framework/utils/date_time.h"
#include "framework/utils/static_utlis.h"

namespace engine {
class Camera;
}

namespace Halden {

class ToolsUtil {
 public:
  // One fixed text when the device reports internet reachability, another when not.
  static std::string GetNetworkConnect();
  static bool StringToBool(std::string_view text);
  // Re-evaluates the game's connectivity flag: false, then true when the device reports
  // reachability; otherwise asks for the network time and sets it (and SkipNetworkConnect)
  // only when that succeeds.
  static void ReloadNetworkConnect();
  static bool SkipNetworkConnect;

  // Asks a service for the device's public address, then for its city, and passes the
  // answer to `callback`. The first answer goes into the second request only when it is a
  // plain IPv4 or IPv6 address; anything else, or a failed request, ends the lookup
  // without calling back. The location is never logged.
  static void GetCityByIp(std::function<void(const std::string&)> callback);
  // Whether the text is an IPv4 or IPv6 address literal and nothing else.
  static bool IsIpAddressLiteral(std::string_view text);

  // With `status` true starts (or restarts) the stopwatch and returns 0; with false returns
  // the real seconds since its start (KeyNotFoundError for a name never started).
  static float SetTimer(const std::string& timerName, bool status);
  static void ClearTimers();

  // Unix seconds now, the fraction rounded half to even; 0 (logged) without a usable clock.
  static int64_t GetTimeStampSecond();
  // Local wall seconds since the epoch as a local time (the offset of the epoch date).
  static int64_t GetTimeStamp();
  static int64_t GetTimeStamp(const DateTime& dateTime);
  // Midnight of the Monday after `someDate` (a Sunday gives the next day): the end of its week.
  static DateTime GetSundayDate(const DateTime& someDate);
  // "01:02:05", "02:05", "00:59" (std::overflow_error outside the 32-bit range).
  static std::string Sec_to_hms(int64_t duration);

  // Every clip of the animator, whatever the layer; by name (a shared name is an error).
  static std::vector<ClipRef> GetAnimatorClips(const engine::Animator& animator, int layerIndex) {
    return StaticUtlis::GetAnimatorClips(animator, layerIndex);
  }
  static std::map<std::string, ClipRef> GetAnimatorClipsToDic(const engine::Animator& animator) {
    return StaticUtlis::GetAnimatorClipsToDic(animator);
  }

  // Puts the UI camera on the main camera's overlay stack while the stack holds fewer than
  // `count` cameras (callers pass 999); a camera already there is added again.
  static void AddCameraStak(engine::Camera* mainCamera, engine::Camera* uiCamera, int count);
  // Takes the first occurrence of the UI camera off the stack; nothing when it is not there.
  static void RemoveCameraStak(engine::Camera* mainCamera, engine::Camera* uiCamera);
};

}  // namespace Halden
