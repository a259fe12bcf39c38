#pragma once
// A linked GL program. Sources are written once for both GL 3.3 core and GLES 3.0: only the
// #version line differs, added here for the kind of context current as it compiles.
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render {

class Shader {
 public:
  // An error line and an unusable program (id 0) when it does not compile or link.
  Shader(std::string_view vertex, std::string_view fragment, std::string_view defines = {});
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  bool ok() const { return program_ != 0; }
  void use() const;
  int uniform(const char* name);  // cached; -1 when the program has no such uniform

 private:
  unsigned program_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine::render
