/*
 * Reads the video id out of loosely typed share data, converting whatever is stored to text.
 */
#include "platform/sdk/sdk_records.h"

#include "framework/services/conversion.h"

namespace Orvex {

std::string ShareAppSuccessResult::GetVideoId() const {
  auto it = Data.find(std::string(SdkTexts::ShareVideoIdKey));
  if (it == Data.end()) return {};
  return Halden::Extension::TextOf(it->second).value_or(std::string());
}

}  // namespace Orvex
