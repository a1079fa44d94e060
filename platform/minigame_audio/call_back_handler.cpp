/*
 * Keeps pending requests in a static map by id and routes each late answer to its handler. Run
 * finds the handler, Execute takes it out of the map, and the concrete kind's OnExecute unpacks
 * the record and calls the caller's function. An answer whose id is not in the map is ignored.
 */
#include "platform/minigame_audio/call_back_handler.h"

namespace Orvex {

std::map<int64_t, std::shared_ptr<ICallBackHandler>> CallBackHandler::_handlers;
int64_t CallBackHandler::_callBackId = 0;

void CallBackHandler::Execute(std::any data) {
  // Kept alive for the call: the registry held the only reference.
  std::shared_ptr<CallBackHandler> self = shared_from_this();
  _handlers.erase(id_);
  // The entry is already gone here, so a record of the wrong kind, which throws in OnExecute,
  // still uses up the handler.
  OnExecute(std::move(data));
}

void CallBackHandler::Run(int64_t callbackId, std::any data) {
  auto it = _handlers.find(callbackId);
  if (it == _handlers.end()) return;
  std::shared_ptr<ICallBackHandler> handler = it->second;
  handler->Execute(std::move(data));
}

void CallBackHandler::ResetForTests() {
  _handlers.clear();
  _callBackId = 0;
}

std::shared_ptr<GetCacheSizeResultHandler> GetCacheSizeResultHandler::Create(H5SizeAction complete) {
  // The constructor is private, which rules out std::make_shared, hence the plain new.
  return Registered(std::shared_ptr<GetCacheSizeResultHandler>(new GetCacheSizeResultHandler(std::move(complete))));
}

void GetCacheSizeResultHandler::OnExecute(std::any data) {
  const auto result = std::any_cast<ResultData>(data);  // another record kind: bad_any_cast
  H5SizeAction complete = std::move(Complete);
  Complete = nullptr;
  if (complete) complete(result.Size);
}

std::shared_ptr<PreDownloadAudioFilesResultHandler> PreDownloadAudioFilesResultHandler::Create(H5Action success,
                                                                                              H5TextAction fail) {
  return Registered(std::shared_ptr<PreDownloadAudioFilesResultHandler>(
      new PreDownloadAudioFilesResultHandler(std::move(success), std::move(fail))));
}

void PreDownloadAudioFilesResultHandler::OnExecute(std::any data) {
  const auto result = std::any_cast<ResultData>(data);
  // Both callbacks leave the members before either runs, so whatever they captured is released on
  // return, whichever one was called.
  H5Action success = std::move(_success);
  H5TextAction fail = std::move(_fail);
  _success = nullptr;
  _fail = nullptr;
  if (result.Success) {
    if (success) success();
  } else if (fail) {
    fail(result.Error);
  }
}

}  // namespace Orvex
