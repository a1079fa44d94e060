/*
 * Compiles two shader sources and links them into one program, turning a failure into an exception
 * that carries the driver's log. A constructor that throws never reaches its destructor, so each
 * failing path deletes its own GL objects first.
 */
#include "engine/desktop/gl_program.h"

#include <vector>

namespace engine::desktop {
namespace {

GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so the log reads as an empty string when the driver reports length
    // 0.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the ") + name +
                             (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log.data());
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const char* name, const char* vertex, const char* fragment) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = 0;
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
  } catch (...) {
    // The vertex shader is already made when the fragment shader fails.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // An attached shader is only marked here; GL frees it with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(id_, length, nullptr, log.data());
    // Only after the log is read from it.
    glDeleteProgram(id_);
    throw std::runtime_error(std::string("the ") + name + " shaders do not link: " + log.data());
  }
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace engine::desktop
