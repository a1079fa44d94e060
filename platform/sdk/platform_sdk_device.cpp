// The facade's device, social, rank and store operations: mostly forwarders; the rows whose
// no-SDK path or argument handling is their own are commented where they stand.
#include <memory>
#include <string>
#include <utility>

#include "engine/device/device.h"
#include "platform/sdk/common_tool.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_texts.h"

namespace Orvex {

namespace {

// Runs a callback only if it is set, because calling an empty std::function throws
// std::bad_function_call. It returns void, so callers can write "return Call(...)" to report and
// leave in one statement.
template <typename F, typename... Args>
void Call(const F& callback, Args&&... args) {
  if (callback) callback(std::forward<Args>(args)...);
}

// The channel SDK's identifier, or the device's when it answers none.
std::string IdentifierOr(std::string answer) {
  // An empty string counts as no answer; any other text is returned unchanged, with no check of
  // its form.
  return answer.empty() ? engine::Device::Facts().uniqueIdentifier : answer;
}

}  // namespace

// --- Device, region and platform information -----------------------------------------------

std::string PlatformSdk::GetSdkUID() {
  // The device identifier stands in twice: for a missing channel SDK, and through IdentifierOr for
  // an SDK that answers with an empty string.
  return _sdk ? IdentifierOr(_sdk->GetSdkUID()) : engine::Device::Facts().uniqueIdentifier;
}
// Falls back exactly as GetSdkUID and GetDeviceUniqueID do, so without a channel SDK all three
// return the same value and cannot be told apart.
std::string PlatformSdk::GetSDKUserID() {
  return _sdk ? IdentifierOr(_sdk->GetSDKUserID()) : engine::Device::Facts().uniqueIdentifier;
}
std::string PlatformSdk::GetDeviceUniqueID() {
  return _sdk ? IdentifierOr(_sdk->GetDeviceUniqueID()) : engine::Device::Facts().uniqueIdentifier;
}

std::string PlatformSdk::GetNetWorkCountryIso() {
  // A missing channel SDK is turned into an empty answer first, so one test on the next line
  // covers both that case and an SDK that returns nothing.
  std::string answer = _sdk ? _sdk->GetNetWorkCountryIso() : std::string();
  return answer.empty() ? std::string(SdkTexts::SharedDefault) : answer;
}

// Unlike IsEURegion, which is plainly false without a channel SDK, this question is then decided
// by CommonTool.
bool PlatformSdk::IsSeaApp() { return _sdk ? _sdk->IsSeaApp() : CommonTool::IsSeaApp(); }
bool PlatformSdk::IsEURegion() { return _sdk && _sdk->IsEURegion(); }
// UnKnown can mean that there is no channel SDK as well as that the SDK could not tell; callers
// cannot separate the two. The same holds for the device type and the channel name below.
NetworkType PlatformSdk::GetNetworkType() { return _sdk ? _sdk->GetNetworkType() : NetworkType::UnKnown; }
DeviceType PlatformSdk::GetDeviceType() { return _sdk ? _sdk->GetDeviceType() : DeviceType::UnKnown; }
ChannelName PlatformSdk::GetChannelName() { return _sdk ? _sdk->GetChannelName() : ChannelName::Unknown; }

engine::Vec2 PlatformSdk::GetMiniGameScreenSize() {
  if (_sdk) return _sdk->GetMiniGameScreenSize();
  // Without a channel SDK the size is the device's screen width and height, converted to float
  // because Vec2 is built from floats here.
  const engine::DeviceFacts& facts = engine::Device::Facts();
  return {static_cast<float>(facts.screenWidth), static_cast<float>(facts.screenHeight)};
}

bool PlatformSdk::HasGameCounsel() { return _sdk && _sdk->HasGameCounsel(); }
bool PlatformSdk::GetSpecialGameSwitch() { return _sdk && _sdk->GetSpecialGameSwitch(); }

// --- Sharing, recording and video ranks ----------------------------------------------------

void PlatformSdk::Share(Action success, std::function<void(int, const std::string&)> fail) {
  // The short form passes an empty map straight to the channel SDK. Without an SDK neither success
  // nor fail runs, so a caller must not wait for one of them; most of the sharing and rank calls
  // below behave the same way.
  if (_sdk) _sdk->Share(ObjectMap{}, std::move(success), std::move(fail));
}
void PlatformSdk::Share(const ObjectMap& dictionary, Action success, std::function<void(int, const std::string&)> fail) {
  if (_sdk) _sdk->Share(dictionary, std::move(success), std::move(fail));
}
void PlatformSdk::ShareApp(const std::string& title, const std::string& imageUrl, Action success) {
  // The overload without an image id sends an empty string in its place, so the channel SDK sees
  // one call shape for both overloads.
  if (_sdk) _sdk->ShareApp(title, imageUrl, std::string(), std::move(success));
}
void PlatformSdk::ShareApp(const std::string& title, const std::string& imageUrl, const std::string& imageUrlId,
                           Action result) {
  if (_sdk) _sdk->ShareApp(title, imageUrl, imageUrlId, std::move(result));
}
void PlatformSdk::ShareAppWithQuery(const std::string& title, const std::string& imageUrl,
                                    const std::string& imageUrlId, const std::string& query, Action success) {
  if (_sdk) _sdk->ShareAppWithQuery(title, imageUrl, imageUrlId, query, std::move(success));
}
void PlatformSdk::ShareAppWithTask(const std::string& title, const std::string& imageUrl,
                                   const std::string& imageUrlId, const std::string& taskId, const std::string& ext,
                                   Action success) {
  if (_sdk) _sdk->ShareAppWithTask(title, imageUrl, imageUrlId, taskId, ext, std::move(success));
}
void PlatformSdk::SetShareStyle(const std::string& title, const std::string& imageUrl,
                                const std::string& imageUrlId) {
  if (_sdk) _sdk->SetShareStyle(title, imageUrl, imageUrlId);
}

bool PlatformSdk::CanRecord() { return _sdk && _sdk->CanRecord(); }
bool PlatformSdk::StartRecord() { return _sdk && _sdk->StartRecord(); }
// The one recording call that answers true without a channel SDK. StartRecord answers false there,
// so nothing was started through this facade, and a caller that checks the stop sees no failure.
bool PlatformSdk::StopRecord() { return _sdk ? _sdk->StopRecord() : true; }
void PlatformSdk::ClearRecord() {
  if (_sdk) _sdk->ClearRecord();
}
// Zero is also the answer without a channel SDK, so it does not prove that a recording exists.
float PlatformSdk::GetRecordDuration() { return _sdk ? _sdk->GetRecordDuration() : 0.f; }
bool PlatformSdk::CanShareRecord() { return _sdk && _sdk->CanShareRecord(); }
void PlatformSdk::ShareRecord(Action success, TextAction fail, Action cancel, const std::string& title,
                              const std::vector<std::string>& topics) {
  // At this level the three outcomes are separate callbacks and a cancel is not folded into fail.
  // Without a channel SDK none of them runs.
  if (_sdk) _sdk->ShareRecord(std::move(success), std::move(fail), std::move(cancel), title, topics);
}
bool PlatformSdk::CanShareVideoToRank() { return _sdk && _sdk->CanShareVideoToRank(); }
void PlatformSdk::ShareVideoToRank(const std::string& title, const std::string& desc, const std::string& tag,
                                   const std::vector<std::string>& topics,
                                   std::function<void(const ShareAppSuccessResult&)> success, TextAction fail,
                                   Action cancel) {
  if (_sdk) _sdk->ShareVideoToRank(title, desc, tag, topics, std::move(success), std::move(fail), std::move(cancel));
}
void PlatformSdk::NavigateToVideoView(const std::string& videoId, Action success, Action fail, Action complete) {
  if (_sdk) _sdk->NavigateToVideoView(videoId, std::move(success), std::move(fail), std::move(complete));
}
void PlatformSdk::RequestVideoLikeRank(const std::string& tag, std::function<void(const VideoRankRsp&)> success,
                                       TextAction fail, int numOfTop, RankType rankType, bool showToast) {
  if (_sdk) _sdk->RequestVideoLikeRank(tag, std::move(success), std::move(fail), numOfTop, rankType, showToast);
}
void PlatformSdk::RequestVideoTimeRank(const std::string& tag, std::function<void(const VideoRankRsp&)> success,
                                       TextAction fail, int numOfTop, bool showToast) {
  if (_sdk) _sdk->RequestVideoTimeRank(tag, std::move(success), std::move(fail), numOfTop, showToast);
}

// --- Leaderboards --------------------------------------------------------------------------

void PlatformSdk::GetRankData(const RankData& rankData,
                              std::function<void(const std::vector<RankResponseInfo>&)> success, TextAction fail) {
  // Without a channel SDK the request is dropped silently: success is not called with an empty
  // list, and fail is not called either. The three calls below drop theirs in the same way.
  if (_sdk) _sdk->GetRankData(rankData, std::move(success), std::move(fail));
}
void PlatformSdk::UploadUserRankData(const UpScore& upScore, Action success, TextAction fail) {
  if (_sdk) _sdk->UploadUserRankData(upScore, std::move(success), std::move(fail));
}
void PlatformSdk::SetImRankData(const ImRankData& imRankData, BoolTextAction action) {
  if (_sdk) _sdk->SetImRankData(imRankData, std::move(action));
}
void PlatformSdk::ShowImRankList(const ImRankListInfo& imRankListInfo, BoolTextAction action) {
  if (_sdk) _sdk->ShowImRankList(imRankListInfo, std::move(action));
}

// Builds a new list with one entry for each input entry, in the same order and with duplicates
// kept; an empty input gives an empty list. It does not touch the channel SDK, so it works without
// one.
std::vector<RankResponseInfo> PlatformSdk::ConvertToRankData(const std::vector<RankResponseInfo>& responseInfos) {
  std::vector<RankResponseInfo> out;
  out.reserve(responseInfos.size());
  for (const RankResponseInfo& info : responseInfos) {
    RankResponseInfo copy;
    // Just these four fields are carried over. Anything else in RankResponseInfo keeps its default
    // value, so a field added to the type reaches callers only if it is copied here too.
    copy.rankId = info.rankId;
    copy.score = info.score;
    copy.extra = info.extra;
    copy.userId = info.userId;
    out.push_back(std::move(copy));
  }
  return out;
}

// --- Game club -----------------------------------------------------------------------------

std::shared_ptr<IWeChatClubButton> PlatformSdk::CreateWeChatClubButton(int left, int top, int width, int height,
                                                                      const std::string& imageUrl) {
  // The result is null both without a channel SDK and when the SDK makes no button.
  std::shared_ptr<IWeChatClubButton> button =
      _sdk ? _sdk->CreateWeChatClubButton(left, top, width, height, imageUrl) : nullptr;
  // Either null is replaced by a fresh SimpleWeChatClubButton, so callers always get an object and
  // can use it without a null check.
  return button ? button : std::make_shared<SimpleWeChatClubButton>();
}

void PlatformSdk::GetWeChatClubData(const std::vector<std::pair<int64_t, std::string>>& dataTypeList,
                                    ClubDataAction success, TextAction fail) {
  // Moving the callbacks is fine because this branch returns at once; the line below still finds
  // fail intact when there is no channel SDK. In that case fail runs before this method returns,
  // so callers must be ready for a synchronous answer.
  if (_sdk) return _sdk->GetWeChatClubData(dataTypeList, std::move(success), std::move(fail));
  Call(fail, std::string(SdkTexts::ClubDataDecline));
}

void PlatformSdk::GetWeChatClubValue(int64_t dataType, std::function<void(int64_t)> success, TextAction fail) {
  // Asks for a list with a single data type and picks that type's value out of the answer. Going
  // through GetWeChatClubData means a missing channel SDK is reported by its decline text. The
  // lambda holds copies, since the answer may come after this method has returned. fail is copied
  // into both the lambda and the last argument: the order in which arguments are evaluated is not
  // fixed, so moving it into one could leave the other empty.
  GetWeChatClubData(
      {{dataType, std::string(SdkTexts::ClubDataKey)}},
      [dataType, success, fail](const ClubDataList& list) {
        // No list at all has its own text. A list that exists but is empty passes this test, skips
        // the loop and ends at the last line instead.
        if (!list) return Call(fail, std::string(SdkTexts::ClubDataMissing));
        // The first item of the wanted type wins and the return ends the lambda, so success runs
        // at most once per answer. Asked for type 4 with items (1, 900), (4, 20) and (4, 30), it
        // reports 20.
        for (const GameClubDataByType& item : *list)
          if (item.dataType == dataType) return Call(success, item.value);
        // Reached only when no item matched, because a match has already returned.
        Call(fail, std::string(SdkTexts::ClubDataNoSuchType));
      },
      fail);
}

void PlatformSdk::GetWeChatClubDataJoinTime(std::function<void(int64_t)> success, TextAction fail) {
  // The number is both the type requested and the type looked for in the answer, so this getter
  // and the two below differ in nothing else. An answer without an item of type 1 ends in fail,
  // not in a value of zero.
  GetWeChatClubValue(1, std::move(success), std::move(fail));
}
void PlatformSdk::GetWeChatClubDataPostLikeNumber(std::function<void(int64_t)> success, TextAction fail) {
  GetWeChatClubValue(4, std::move(success), std::move(fail));
}
void PlatformSdk::GetWeChatClubDataPostPublishNumber(std::function<void(int64_t)> success, TextAction fail) {
  GetWeChatClubValue(6, std::move(success), std::move(fail));
}

// --- Share tasks, recommendation slots, the publisher's user API ---------------------------

void PlatformSdk::UploadShareTask(const std::string& taskId, const std::string& fromUid, const std::string& ext,
                                  Action success, TextAction fail) {
  // Unlike most forwarders here, the two share task calls report a missing channel SDK through
  // fail, at once and with the same text.
  if (_sdk) return _sdk->UploadShareTask(taskId, fromUid, ext, std::move(success), std::move(fail));
  Call(fail, std::string(SdkTexts::ShareTaskDecline));
}
void PlatformSdk::GetShareTaskDetail(const std::string& taskId,
                                     std::function<void(const std::vector<ShareTaskDetailInfo>&)> success,
                                     TextAction fail) {
  if (_sdk) return _sdk->GetShareTaskDetail(taskId, std::move(success), std::move(fail));
  Call(fail, std::string(SdkTexts::ShareTaskDecline));
}
void PlatformSdk::MPush_ReqItems(const std::string& planId, int count,
                                 std::function<void(const MPushReqItemsData&)> success, TextAction fail) {
  // Without a channel SDK neither callback runs, in contrast to the share task calls above. The
  // same goes for the next two methods.
  if (_sdk) _sdk->MPush_ReqItems(planId, count, std::move(success), std::move(fail));
}
void PlatformSdk::MPush_ClickItem(const MPushContent& content, Action success, TextAction fail) {
  if (_sdk) _sdk->MPush_ClickItem(content, std::move(success), std::move(fail));
}
void PlatformSdk::ZandrApi_User(const std::string& route, const engine::OrderedJson& body,
                                std::function<void(const ZandrApiResponse<>&)> response, TextAction fail) {
  if (_sdk) _sdk->ZandrApi_User(route, body, std::move(response), std::move(fail));
}

// --- Store, settings and platform entry points ---------------------------------------------

void PlatformSdk::OpenReview() {
  if (_sdk) _sdk->OpenReview();
}
void PlatformSdk::OpenNativeReview() {
  if (_sdk) _sdk->OpenNativeReview();
}
void PlatformSdk::OpenStore(const std::string& pkm) {
  if (_sdk) _sdk->OpenStore(pkm);
}
void PlatformSdk::OpenWifiSettings() {
  if (_sdk) _sdk->OpenWifiSettings();
}
void PlatformSdk::OpenPhoneSettings() {
  if (_sdk) _sdk->OpenPhoneSettings();
}
void PlatformSdk::PhoneVibrate(const std::string& type) {
  if (_sdk) _sdk->PhoneVibrate(type);
}
// For this and the other support queries below, false covers both an unsupported feature and a
// missing channel SDK. The matching actions do not ask the query themselves: they forward whenever
// there is an SDK, so checking first is up to the caller.
bool PlatformSdk::IsSupportSidebar() { return _sdk && _sdk->IsSupportSidebar(); }
bool PlatformSdk::IsEnterFromSidebar() { return _sdk && _sdk->IsEnterFromSidebar(); }
void PlatformSdk::NavigateToSidebar(Action success, TextAction fail) {
  if (_sdk) _sdk->NavigateToSidebar(std::move(success), std::move(fail));
}
bool PlatformSdk::IsSupportShortcut() { return _sdk && _sdk->IsSupportShortcut(); }
void PlatformSdk::CreateShortcut(Action success, Action fail) {
  if (_sdk) _sdk->CreateShortcut(std::move(success), std::move(fail));
}
bool PlatformSdk::IsSupportCommonUse() { return _sdk && _sdk->IsSupportCommonUse(); }
void PlatformSdk::AddCommonUse(Action success, Action fail) {
  if (_sdk) _sdk->AddCommonUse(std::move(success), std::move(fail));
}
bool PlatformSdk::IsSupportPrivacyBtn() { return _sdk && _sdk->IsSupportPrivacyBtn(); }
void PlatformSdk::ShowPrivacy() {
  if (_sdk) _sdk->ShowPrivacy();
}
// False without a channel SDK, and Exit then does nothing: it does not close the program by
// itself.
bool PlatformSdk::HasExit() { return _sdk && _sdk->HasExit(); }
void PlatformSdk::Exit() {
  if (_sdk) _sdk->Exit();
}
bool PlatformSdk::IsSupportExitRetention() { return _sdk && _sdk->IsSupportExitRetention(); }
void PlatformSdk::PopUpExitRetention() {
  if (_sdk) _sdk->PopUpExitRetention();
}
bool PlatformSdk::HasMoreGame() { return _sdk && _sdk->HasMoreGame(); }
void PlatformSdk::OpenMoreGame() {
  if (_sdk) _sdk->OpenMoreGame();
}
bool PlatformSdk::HasCustomerService() { return _sdk && _sdk->HasCustomerService(); }
void PlatformSdk::OpenCustomerService(Action success, Action fail) {
  if (_sdk) return _sdk->OpenCustomerService(std::move(success), std::move(fail));
  // The only action in this group that answers without a channel SDK: fail runs immediately, while
  // success is never called on this path.
  Call(fail);
}
void PlatformSdk::GetFeatureWhitelist(std::function<void(const std::vector<std::string>&)> success, Action fail) {
  // Without a channel SDK there is no answer, not even an empty whitelist, so callers need a
  // default that holds until success runs.
  if (_sdk) _sdk->GetFeatureWhitelist(std::move(success), std::move(fail));
}
void PlatformSdk::GetGameJson(const std::string& matchVersion, TextAction onDataReceived) {
  // There is no fail callback to signal a problem, and without a channel SDK onDataReceived is not
  // called at all.
  if (_sdk) _sdk->GetGameJson(matchVersion, std::move(onDataReceived));
}
void PlatformSdk::PlayMiniGameBgm(const std::string& url) {
  if (_sdk) _sdk->PlayMiniGameBgm(url);
}
void PlatformSdk::StopMiniGameBgm() {
  if (_sdk) _sdk->StopMiniGameBgm();
}

// --- Play Asset Delivery packs and the package's assets ------------------------------------

void PlatformSdk::RequestAssetDelivery(const std::string& packName,
                                       std::function<void(const std::string&, const std::string&)> action) {
  // Without a channel SDK the request ends here and action is never called, so progress must not
  // depend on it alone.
  if (_sdk) _sdk->RequestAssetDelivery(packName, std::move(action));
}
std::string PlatformSdk::GetAssetPath(const std::string& packName) {
  // An empty path means there is no channel SDK to ask; callers should test for it before joining
  // a file name to the result.
  return _sdk ? _sdk->GetAssetPath(packName) : std::string();
}
void PlatformSdk::CancelPack(const std::string& packName) {
  if (_sdk) _sdk->CancelPack(packName);
}
void PlatformSdk::RemovePack(const std::string& packName) {
  if (_sdk) _sdk->RemovePack(packName);
}

std::vector<std::string> PlatformSdk::GetAndroidAssetsFiles(const std::string& dir) {
  // With a channel SDK its listing is returned as it is, without filtering or sorting here.
  if (_sdk) return _sdk->GetAndroidAssetsFiles(dir);
  // Off Android there is no package to list. On Android the listing goes through the store
  // channel's native bridge, which this build does not have: nothing is listed, and nothing
  // is asked of a bridge.
  return {};
}

std::vector<std::string> PlatformSdk::GetAAAndroidBundleFiles() {
  // A channel SDK supplies the bundle names itself, and its answer does not pass through
  // SelectBundleFileNames.
  if (_sdk) return _sdk->GetAAAndroidBundleFiles();
  // This line runs only without a channel SDK, where GetAndroidAssetsFiles lists nothing, so the
  // selection works on an empty list.
  return SelectBundleFileNames(GetAndroidAssetsFiles(std::string(SdkTexts::BundleFolder)));
}

}  // namespace Orvex
