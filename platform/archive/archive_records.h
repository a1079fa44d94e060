#pragma once
// The cloud archive's records: what every archive back-end answers the facade's archive
// operations with, and the JSON shapes of archive answers. An entry is a key, a version the
// game chooses and a content text.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/sdk/x_json.h"

namespace Orvex {

using OptText = std::optional<std::string>;

// --- Serialisable records (JSON members spelled as the fields) ---

struct ArchiveKeyInfo {
  ArchiveKeyInfo() = default;
  ArchiveKeyInfo(std::string k, int64_t v) : key(std::move(k)), version(v) {}
  OptText key;
  int64_t version = 0;
};

struct ArchiveDataItem {
  OptText key;
  int64_t version = 0;
  OptText data;  // the entry's content
};

struct GetCloudArchiveDataRspData {
  OptText key;
  int64_t version = 0;
  OptText content;
};

struct GetCloudArchiveDataRsp {
  bool success = false;
  OptText err;
  std::optional<GetCloudArchiveDataRspData> data;
};

struct GetCloudArchiveKeysRsp {
  bool success = false;
  OptText err;
  std::optional<std::vector<ArchiveKeyInfo>> keys;
};

// The envelope of the publisher archive service's answers.
template <typename T>
struct ZandrArchiveModel {
  OptText ret;
  std::optional<T> data;
};

// The data of an answer to a single-entry request.
struct ZandrArchiveReq64KData {
  int64_t version = 0;
  OptText key;
  OptText content;
};

// The data of an answer to a key-list request.
struct ZandrArchiveReqAllKeyData {
  std::optional<std::vector<ArchiveKeyInfo>> keys;
  int32_t count = 0;
};

// --- Result records handed to callers (copied) ---

struct CloudArchiveGetDateResult {
  CloudArchiveGetDateResult() = default;
  CloudArchiveGetDateResult(std::string key, int64_t version, std::string content)
      : Key(std::move(key)), Version(version), Content(std::move(content)) {}
  std::string Key;
  int64_t Version = 0;
  std::string Content;
};

struct CloudArchiveGetKeysResult {
  CloudArchiveGetKeysResult() = default;
  explicit CloudArchiveGetKeysResult(std::vector<ArchiveKeyInfo> keyVersion)
      : KeyVersion(std::move(keyVersion)) {}
  std::vector<ArchiveKeyInfo> KeyVersion;
};

template <>
struct JsonFields<ArchiveKeyInfo> {
  static constexpr auto kFields = std::make_tuple(JsonField("key", &ArchiveKeyInfo::key),
                                                  JsonField("version", &ArchiveKeyInfo::version));
};
template <>
struct JsonFields<ArchiveDataItem> {
  static constexpr auto kFields = std::make_tuple(JsonField("key", &ArchiveDataItem::key),
                                                  JsonField("version", &ArchiveDataItem::version),
                                                  JsonField("data", &ArchiveDataItem::data));
};
template <>
struct JsonFields<GetCloudArchiveDataRspData> {
  using R = GetCloudArchiveDataRspData;
  static constexpr auto kFields = std::make_tuple(
      JsonField("key", &R::key), JsonField("version", &R::version), JsonField("content", &R::content));
};
template <>
struct JsonFields<GetCloudArchiveDataRsp> {
  using R = GetCloudArchiveDataRsp;
  static constexpr auto kFields = std::make_tuple(
      JsonField("success", &R::success), JsonField("err", &R::err), JsonField("data", &R::data));
};
template <>
struct JsonFields<GetCloudArchiveKeysRsp> {
  using R = GetCloudArchiveKeysRsp;
  static constexpr auto kFields = std::make_tuple(
      JsonField("success", &R::success), JsonField("err", &R::err), JsonField("keys", &R::keys));
};
template <typename T>
struct JsonFields<ZandrArchiveModel<T>> {
  static constexpr auto kFields = std::make_tuple(JsonField("ret", &ZandrArchiveModel<T>::ret),
                                                  JsonField("data", &ZandrArchiveModel<T>::data));
};
template <>
struct JsonFields<ZandrArchiveReq64KData> {
  using R = ZandrArchiveReq64KData;
  static constexpr auto kFields = std::make_tuple(
      JsonField("version", &R::version), JsonField("key", &R::key), JsonField("content", &R::content));
};
template <>
struct JsonFields<ZandrArchiveReqAllKeyData> {
  using R = ZandrArchiveReqAllKeyData;
  static constexpr auto kFields =
      std::make_tuple(JsonField("keys", &R::keys), JsonField("count", &R::count));
};

}  // namespace Orvex
