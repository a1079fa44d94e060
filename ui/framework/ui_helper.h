#pragma once
// One-line entry points the whole game uses instead of talking to the UI manager: toasts,
// loading tips, the guide's tips, the reward popups, the video wait, the network error screen,
// the coin flight and icon lookups. A shortcut either opens a registered screen with its open
// data (OpenPanel's rules apply), or takes the screen's controller by type and calls the
// controller's own operation through the small interface it implements (the controller then
// decides whether to reopen or only update). A shortcut to an unregistered screen, or to one
// whose controller lacks the interface, is a UIError naming it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "ui/framework/ui_open_data.h"
#include "ui/framework/ui_types.h"

namespace Korvane {

// The toast (Message).
class IMessageScreen {
 public:
  virtual ~IMessageScreen() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};
// The loading tips overlay (LoadingTips).
class ILoadingTipsScreen {
 public:
  virtual ~ILoadingTipsScreen() = default;
  virtual void ShowTips(const std::string& text) = 0;
};
// The guide's tips (NPCTips).
class INpcTipsScreen {
 public:
  virtual ~INpcTipsScreen() = default;
  virtual void ShowTips(const std::string& text, float duration, const std::vector<TutorialNoticeType>& interrupt) = 0;
};
// The rewarded-video wait (NoAd).
class INoAdScreen {
 public:
  virtual ~INoAdScreen() = default;
  virtual void Show(RewardedVideoScene scene, std::function<void()> onSuccess, std::function<void()> onFail,
                    std::function<void()> onCancel) = 0;
};
// A screen with a coin counter that flying coins land on (Main).
class ICoinFlyTarget {
 public:
  virtual ~ICoinFlyTarget() = default;
  virtual engine::RectTransform* GetCoinFlyPoint() = 0;
};

class UIHelper {
 public:
  static void ShowMessage(const std::string& text);
  static void ShowMessageById(int32_t key);
  static void ShowLoadingTips(const std::string& text);
  static void ShowLoadingTipsById(int32_t key);
  static void HideLoadingTips();
  static void ShowNpcTips(const std::string& text, float duration, const std::vector<TutorialNoticeType>& interrupt);
  static void ShowNpcTipsById(int32_t key, float duration, const std::vector<TutorialNoticeType>& interrupt);
  static void OpenGetCoinPanel(GetCoinSource from, engine::RectTransform* flyTarget);
  static void OpenGetCoinPanelFor(GetCoinSource from, ICoinFlyTarget& target);
  static void OpenGetMotoPanel(int32_t motoId, MotorUnlockReason reason, std::function<void()> onClose,
                               int32_t levelRewardId);
  static void OpenGetPetPanel(int32_t petId, std::function<void()> onClose);
  static void OpenGetSkinPanel(int32_t skinId, std::function<void()> onClose);
  static void OpenNetworkErrorPanel(std::function<void()> onClickClose, std::function<void()> onCloseDone);
  // Online: the video wait with the three handlers. Offline: the no-network toast, then the
  // second handler once (a caller waiting on the video would otherwise wait for ever).
  static void OpenNoAdPanel(RewardedVideoScene scene, std::function<void()> first, std::function<void()> second,
                            std::function<void()> third);
  // Nothing for a count below 1, or when a point cannot be placed on the effects overlay.
  static void PlayFlyCoin(engine::RectTransform* from, engine::RectTransform* to, int32_t count);
  static void PlayFlyCoinToMain(engine::RectTransform* from, int32_t count);
  static void NoticePlayFlyCoin(engine::Vec2 from, engine::Vec2 to, int32_t count);
  // Icons: from the manager's database until the player has finished a level, then from the
  // first-level core resources' UI database (the manager's again, logged once, while those are
  // not loaded). A missing icon gives null.
  static engine::SpriteRef GetIcon(const std::string& name);
  static engine::SpriteRef GetCoverPlaceholder();
  static engine::SpriteRef GetIconPlaceholder();
};

// Shows or hides several canvas groups together (alpha and touches).
class CanvasGroupSet {
 public:
  explicit CanvasGroupSet(std::vector<engine::Ref<engine::CanvasGroup>> groups) : Groups(std::move(groups)) {}
  void SetValid(bool valid);
  std::vector<engine::Ref<engine::CanvasGroup>> Groups;
};

// Shows or hides one canvas group by alpha only (touch blocking stays as it is).
class CanvasGroupSwitch {
 public:
  explicit CanvasGroupSwitch(engine::CanvasGroup* group) : Group(group) {}
  void Show();
  void Hide();
  engine::Ref<engine::CanvasGroup> Group;
};

}  // namespace Korvane
