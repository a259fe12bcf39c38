# Turns one shader file into a header holding its text as a C++ raw string, so the binary
# carries its shaders and needs no files beside it (the web build has no files to read).
#   cmake -DIN=<shader> -DOUT=<header> -DNAME=<identifier> -P embed.cmake
# The string begins with a newline, the one after the raw string's opening: the text the
# shader stage is given is the file's, line for line.
file(READ "${IN}" text)
string(FIND "${text}" ")glsl\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN}: the text )glsl\" would end the raw string early")
endif()
get_filename_component(file_name "${IN}" NAME)
set(header "// Made by embed.cmake from shaders/${file_name}: edit that file.\n#pragma once\n\n")
string(APPEND header "namespace engine::render::shaders {\ninline constexpr const char ${NAME}[] = R\"glsl(\n")
string(APPEND header "${text})glsl\";\n}  // namespace engine::render::shaders\n")
file(WRITE "${OUT}" "${header}")
