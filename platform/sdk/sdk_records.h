#pragma once
// The small records the channel SDK operations exchange with the game, the channel's native
// side and web services. Plain data in the order their JSON members go out; each member is
// spelled as its field. A text or record that may be absent is an optional (absent goes out as
// null); a number not set is 0.
//
// The records with a typed and an untyped form are one template each: `XRsp<>` and
// `ZandrApiResponse<>` are the untyped bases, `XRsp<T>` and `ZandrApiResponse<T>` add the
// payload.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "framework/services/http_results.h"
#include "platform/sdk/sdk_texts.h"
#include "platform/sdk/x_json.h"

namespace Orvex {

using OptText = std::optional<std::string>;

// --- Response envelope ---

template <typename T = void>
struct XRsp;

template <>
struct XRsp<void> {
  OptText ret = std::string();    // result code text
  OptText error = std::string();  // error text
  // True when the result code is the success code, compared as exact text.
  bool IsOK() const { return ret && *ret == SdkTexts::OkResultCode; }
};

template <typename T>
struct XRsp : XRsp<void> {
  std::shared_ptr<T> result;  // the payload (a pointer: a payload may be the envelope itself)
};

// The answer of a channel initialisation: an envelope with no fields of its own.
struct InitSdkRsp : XRsp<InitSdkRsp> {};

// --- The client's area (the area service's answer) ---

struct AreaData {
  OptText country;
  OptText short_name;
  OptText province;
  OptText city;
  OptText area;
  OptText isp;
  OptText net;
  OptText ip;
  int64_t code = 0;
  OptText desc;
};

// --- Leaderboards ---

struct RankData {  // a leaderboard query
  OptText rankId;
  OptText rankCategory;
  OptText groupId;
  int32_t maxRank = 0;
};

struct RankingInfo {  // same layout as RankData
  OptText rankId;
  OptText rankCategory;
  OptText groupId;
  int32_t maxRank = 0;
};

struct RankResponseInfo {  // one row of an answer; the score as text
  OptText userId;
  OptText score;
  OptText rankId;
  OptText extra;
};

struct UpScore {
  OptText rankId;
  OptText rankCategory;
  OptText groupId;
  int32_t score = 0;
  OptText extra;
};

struct ImRankData {
  int32_t dataType = 0;
  OptText value;
  int32_t priority = 0;
  OptText zoneId;
  OptText extra;
};

struct ImRankListInfo {
  OptText rankType;
  int32_t dataType = 0;
  OptText relationType;
  OptText suffix;
  OptText rankTitle;
  OptText zoneId;
};

// --- Sharing ---

struct ShareTaskDetailInfo {
  OptText uid;
  OptText ext;
};

struct ShareAppSuccessResult {
  ShareAppSuccessResult() = default;
  explicit ShareAppSuccessResult(std::map<std::string, std::any> data) : Data(std::move(data)) {}
  // The video id stored under the share data's video-id key, as text; the empty text when the
  // key is missing or its value absent.
  std::string GetVideoId() const;

  std::map<std::string, std::any> Data;
};

// --- Game club ---

// Data types read: 1 the player's join time, 4 likes of the player's posts, 6 posts published.
struct GameClubDataByType {
  int64_t dataType = 0;
  int64_t value = 0;
};

// --- Recommendation slots ---

struct MPushContent {
  OptText name;
  OptText icon;
  int64_t content_id = 0;
};

struct MPushReqItemsData {
  std::optional<std::vector<MPushContent>> contents;
};

struct MPushReqItemsRsp {
  bool success = false;
  std::optional<MPushReqItemsData> result;
  OptText err;
};

struct MPushClickItemRsp {
  bool success = false;
  OptText err;
};

// --- Publisher platform ---

struct ZandrAddress {
  OptText ServiceBaseAddress;
  OptText UserApiBaseAddress;
  OptText ToolsApiBaseAddress = std::string();
};

template <typename T = void>
class ZandrApiResponse;

// An answer of the publisher's API: a copy of the HTTP answer.
template <>
class ZandrApiResponse<void> {
 public:
  ZandrApiResponse() = default;
  explicit ZandrApiResponse(HttpPostSuccessResult result) : HttpResponse(std::move(result)) {}
  virtual ~ZandrApiResponse() = default;

  const std::string& BodyString() const { return HttpResponse.Data; }
  int64_t StateCode() const { return HttpResponse.StateCode; }
  bool IsSuccess() const { return StateCode() == 200; }
  // The body read as JSON into a T; JsonReadError when it does not fit.
  template <typename T>
  T ReadBodyAs() const {
    return XJson::FromJson<T>(BodyString());
  }
  template <typename T>
  ZandrApiResponse<T> ToResponse() const {
    return ZandrApiResponse<T>(HttpResponse);
  }

  HttpPostSuccessResult HttpResponse;
};

// A typed answer: the body is read only when the status is 200; for any other status Body
// stays absent and the body text is never parsed. A 200 body that does not fit T raises
// JsonReadError from the constructor.
template <typename T>
class ZandrApiResponse : public ZandrApiResponse<void> {
 public:
  ZandrApiResponse() = default;
  explicit ZandrApiResponse(HttpPostSuccessResult result)
      : ZandrApiResponse<void>(std::move(result)) {
    if (IsSuccess()) Body = ReadBodyAs<T>();
  }

  std::optional<T> Body;
};

// --- Native login ---

struct PavliLoginResult {
  OptText uid;
  OptText name;
  OptText token;
};

// --- Game-club button ---

class IWeChatClubButton {
 public:
  virtual ~IWeChatClubButton() = default;
  virtual void Hide() = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

// The handle answered where the platform has no game-club button: every operation does nothing.
class SimpleWeChatClubButton : public IWeChatClubButton {
 public:
  void Hide() override {}
  void Show() override {}
  void Destroy() override {}
  void SetShareStyle(const std::string& title, const std::string& imageUrl,
                     const std::string& imageUrlId) {
    (void)title;
    (void)imageUrl;
    (void)imageUrlId;
  }
};

}  // namespace Orvex

namespace Zandr::Model {

// The publisher platform's account model.
struct User {
  int64_t last_login_time = 0;
  int64_t user_id = 0;
  Orvex::OptText name;
  Orvex::OptText token;
};

struct Account {};

}  // namespace Zandr::Model

// --- JSON members ---

namespace Orvex {

template <>
struct JsonFields<XRsp<void>> {
  static constexpr auto kFields =
      std::make_tuple(JsonField("ret", &XRsp<void>::ret), JsonField("error", &XRsp<void>::error));
};
template <typename T>
struct JsonFields<XRsp<T>> {
  static constexpr auto kFields = std::tuple_cat(
      JsonFields<XRsp<void>>::kFields, std::make_tuple(JsonField("result", &XRsp<T>::result)));
};
template <>
struct JsonFields<InitSdkRsp> {
  static constexpr auto kFields = JsonFields<XRsp<InitSdkRsp>>::kFields;
};

template <>
struct JsonFields<AreaData> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("country", &AreaData::country), JsonField("short_name", &AreaData::short_name),
      JsonField("province", &AreaData::province), JsonField("city", &AreaData::city),
      JsonField("area", &AreaData::area), JsonField("isp", &AreaData::isp),
      JsonField("net", &AreaData::net), JsonField("ip", &AreaData::ip),
      JsonField("code", &AreaData::code), JsonField("desc", &AreaData::desc));
};

template <>
struct JsonFields<RankData> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("rankId", &RankData::rankId), JsonField("rankCategory", &RankData::rankCategory),
      JsonField("groupId", &RankData::groupId), JsonField("maxRank", &RankData::maxRank));
};
template <>
struct JsonFields<RankingInfo> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("rankId", &RankingInfo::rankId),
      JsonField("rankCategory", &RankingInfo::rankCategory),
      JsonField("groupId", &RankingInfo::groupId), JsonField("maxRank", &RankingInfo::maxRank));
};
template <>
struct JsonFields<RankResponseInfo> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("userId", &RankResponseInfo::userId), JsonField("score", &RankResponseInfo::score),
      JsonField("rankId", &RankResponseInfo::rankId), JsonField("extra", &RankResponseInfo::extra));
};
template <>
struct JsonFields<UpScore> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("rankId", &UpScore::rankId), JsonField("rankCategory", &UpScore::rankCategory),
      JsonField("groupId", &UpScore::groupId), JsonField("score", &UpScore::score),
      JsonField("extra", &UpScore::extra));
};
template <>
struct JsonFields<ImRankData> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("dataType", &ImRankData::dataType), JsonField("value", &ImRankData::value),
      JsonField("priority", &ImRankData::priority), JsonField("zoneId", &ImRankData::zoneId),
      JsonField("extra", &ImRankData::extra));
};
template <>
struct JsonFields<ImRankListInfo> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("rankType", &ImRankListInfo::rankType),
      JsonField("dataType", &ImRankListInfo::dataType),
      JsonField("relationType", &ImRankListInfo::relationType),
      JsonField("suffix", &ImRankListInfo::suffix),
      JsonField("rankTitle", &ImRankListInfo::rankTitle),
      JsonField("zoneId", &ImRankListInfo::zoneId));
};
template <>
struct JsonFields<ShareTaskDetailInfo> {
  static constexpr auto kFields = std::make_tuple(JsonField("uid", &ShareTaskDetailInfo::uid),
                                                  JsonField("ext", &ShareTaskDetailInfo::ext));
};
template <>
struct JsonFields<ShareAppSuccessResult> {
  static constexpr auto kFields = std::make_tuple(JsonField("Data", &ShareAppSuccessResult::Data));
};
template <>
struct JsonFields<GameClubDataByType> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("dataType", &GameClubDataByType::dataType),
      JsonField("value", &GameClubDataByType::value));
};
template <>
struct JsonFields<MPushContent> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("name", &MPushContent::name), JsonField("icon", &MPushContent::icon),
      JsonField("content_id", &MPushContent::content_id));
};
template <>
struct JsonFields<MPushReqItemsData> {
  static constexpr auto kFields = std::make_tuple(JsonField("contents", &MPushReqItemsData::contents));
};
template <>
struct JsonFields<MPushReqItemsRsp> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("success", &MPushReqItemsRsp::success),
      JsonField("result", &MPushReqItemsRsp::result), JsonField("err", &MPushReqItemsRsp::err));
};
template <>
struct JsonFields<MPushClickItemRsp> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("success", &MPushClickItemRsp::success), JsonField("err", &MPushClickItemRsp::err));
};
template <>
struct JsonFields<ZandrAddress> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("ServiceBaseAddress", &ZandrAddress::ServiceBaseAddress),
      JsonField("UserApiBaseAddress", &ZandrAddress::UserApiBaseAddress),
      JsonField("ToolsApiBaseAddress", &ZandrAddress::ToolsApiBaseAddress));
};
template <>
struct JsonFields<HttpPostSuccessResult> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("Data", &HttpPostSuccessResult::Data),
      JsonField("Header", &HttpPostSuccessResult::Header),
      JsonField("StateCode", &HttpPostSuccessResult::StateCode));
};
template <>
struct JsonFields<HttpGetSuccessResult> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("Data", &HttpGetSuccessResult::Data),
      JsonField("Header", &HttpGetSuccessResult::Header),
      JsonField("StatusCode", &HttpGetSuccessResult::StatusCode));
};
template <>
struct JsonFields<ZandrApiResponse<void>> {
  static constexpr auto kFields =
      std::make_tuple(JsonField("HttpResponse", &ZandrApiResponse<void>::HttpResponse));
};
template <typename T>
struct JsonFields<ZandrApiResponse<T>> {
  static constexpr auto kFields =
      std::tuple_cat(JsonFields<ZandrApiResponse<void>>::kFields,
                     std::make_tuple(JsonField("Body", &ZandrApiResponse<T>::Body)));
};
template <>
struct JsonFields<PavliLoginResult> {
  static constexpr auto kFields = std::make_tuple(
      JsonField("uid", &PavliLoginResult::uid), JsonField("name", &PavliLoginResult::name),
      JsonField("token", &PavliLoginResult::token));
};
template <>
struct JsonFields<Zandr::Model::User> {
  using U = Zandr::Model::User;
  static constexpr auto kFields = std::make_tuple(
      JsonField("last_login_time", &U::last_login_time), JsonField("user_id", &U::user_id),
      JsonField("name", &U::name), JsonField("token", &U::token));
};
template <>
struct JsonFields<Zandr::Model::Account> {
  static constexpr auto kFields = std::tuple<>();
};

}  // namespace Orvex
