#pragma once
// A cpp-httplib server on an ephemeral 127.0.0.1 port, served on a thread of its own for the
// length of a test. Set the routes on Server(), then Start(); Stop() (or the destructor)
// ends it. Nothing listens on any other address.

#include <httplib.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace test_support {

class LoopbackHttp {
 public:
  LoopbackHttp() = default;
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;
  ~LoopbackHttp() { Stop(); }

  httplib::Server& Server() { return server_; }

  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so a test that never calls the server
    // would otherwise leave the loop waiting for ever.
    for (long i = 0; i < 100'000'000 && !server_.is_running(); ++i) std::this_thread::yield();
    if (!server_.is_running()) throw std::runtime_error("the loopback server did not start");
  }

  void Stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace test_support
