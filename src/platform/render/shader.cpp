/*
 * Builds a GL program from two sources and looks up its uniforms by name. The constructor compiles
 * both stages, links them and keeps id 0 if any step fails. A GL context must be current
 * throughout, including on destruction.
 */
#include "platform/render/shader.h"

#include <string>

#include "platform/render/gl.h"

#include "platform/core/log.h"

namespace engine::render {

namespace {

unsigned compile(GLenum kind, std::string_view body, std::string_view defines) {
  // Asked of the context itself, so no setting outlives the window that made it.
  std::string src = desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
  // GLES gives fragment shaders no default float precision; desktop GLSL accepts the line too. It
  // has to follow #version, which must come first.
  src += "precision highp float;\n";
  src += defines;
  // Restarts the numbering so that compile errors point into the body, not past the added lines.
  src += "\n#line 1\n";
  src += body;
  unsigned s = glCreateShader(kind);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char msg[2048];
    glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
    log_error(std::string("render: shader did not compile: ") + msg);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Shader::Shader(std::string_view vertex, std::string_view fragment, std::string_view defines) {
  unsigned vs = compile(GL_VERTEX_SHADER, vertex, defines);
  unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, defines);
  if (vs && fs) {
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    int ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char msg[2048];
      glGetProgramInfoLog(program_, sizeof msg, nullptr, msg);
      log_error(std::string("render: shader did not link: ") + msg);
      glDeleteProgram(program_);
      program_ = 0;
    }
  }
  // Attached shaders are only marked for deletion here and live on until the program goes.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
}

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

void Shader::use() const { glUseProgram(program_); }

int Shader::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int loc = program_ ? glGetUniformLocation(program_, name) : -1;
  // A miss is stored as well, so -1 is not looked up again.
  uniforms_.emplace(name, loc);
  return loc;
}

}  // namespace engine::render
