#pragma once
// A linked GL program and its uniform locations by name, looked up once. Internal to the
// desktop back end.

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace engine::desktop {

class GlProgram {
 public:
  // Compiles and links; std::runtime_error with the driver's log when that fails.
  GlProgram(const char* name, const char* vertex, const char* fragment);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  GLuint Id() const { return id_; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void Use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace engine::desktop
