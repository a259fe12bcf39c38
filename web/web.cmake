# The web build's two programs, from the same objects (included by CMakeLists.txt under emcmake):
#   site/index.html with siren.js, siren.wasm and siren.data (the configuration, the screens'
#   layouts and the fonts, at the paths the game reads them from);
#   node/siren.js, the headless runner for node: the real file system (--data-dir, --script and
#   --log take host paths) and a synchronous compile, since node's fetch takes no file path.
set(SIREN_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(SIREN_WEB_NODE ${CMAKE_BINARY_DIR}/node)

# WebGL 2 and nothing older; the heap grows as the city needs. No ports: every library is the
# prefix's, and the runtime's helpers SDL's sound calls, which the port would have asked for, are
# named in sdl_library_funcs.txt.
set(web_link -sALLOW_MEMORY_GROWTH=1 -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lidbfs.js -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_library_funcs.txt)

find_file(SIREN_FONT_REGULAR DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SIREN_FONT_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
file(GLOB_RECURSE web_texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
# The page's fonts hold only the characters the game draws (web/subset_fonts.py): a fifth of
# the full ones.
# Debian's python3, where Debian's python3-fonttools is (not another python3 first on the path).
find_program(SIREN_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(web_fonts ${CMAKE_BINARY_DIR}/fonts)
add_custom_command(OUTPUT ${web_fonts}/DejaVuSans.ttf ${web_fonts}/DejaVuSans-Bold.ttf
  COMMAND ${SIREN_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${web_fonts} ${CMAKE_SOURCE_DIR}
    ${SIREN_FONT_REGULAR} ${SIREN_FONT_BOLD}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/subset_fonts.py ${SIREN_FONT_REGULAR} ${SIREN_FONT_BOLD} ${web_data} ${web_texts}
  COMMENT "Fonts for the page: the characters the game draws")
add_custom_target(siren_web_fonts DEPENDS ${web_fonts}/DejaVuSans.ttf ${web_fonts}/DejaVuSans-Bold.ttf)
set(web_files
  ${CMAKE_SOURCE_DIR}/data/config.json@${CMAKE_INSTALL_FULL_DATADIR}/siren-city/config.json
  ${CMAKE_SOURCE_DIR}/data/ui@${CMAKE_INSTALL_FULL_DATADIR}/siren-city/ui
  ${web_fonts}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  ${web_fonts}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(web_preload "")
foreach(f ${web_files})
  list(APPEND web_preload "SHELL:--preload-file ${f}")
endforeach()

add_executable(siren src/app/main.cpp)
target_link_libraries(siren PRIVATE siren_app)
set_target_properties(siren PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SIREN_WEB_SITE}
  LINK_DEPENDS "${web_data};${web_fonts}/DejaVuSans.ttf;${web_fonts}/DejaVuSans-Bold.ttf;${CMAKE_SOURCE_DIR}/web/sdl_library_funcs.txt")
add_dependencies(siren siren_web_fonts)
target_link_options(siren PRIVATE ${web_link} -sENVIRONMENT=web ${web_preload})
# Served compressed: FILE.gz and FILE.br beside each file (scripts/serve-web sends them).
find_program(SIREN_NODE node REQUIRED)
set(web_sent index.html siren.js siren.wasm siren.data)
add_custom_command(TARGET siren POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${SIREN_WEB_SITE}/index.html
  COMMAND ${SIREN_NODE} ${CMAKE_SOURCE_DIR}/web/compress.js ${web_sent}
  WORKING_DIRECTORY ${SIREN_WEB_SITE})

add_executable(siren_node src/app/main.cpp)
target_link_libraries(siren_node PRIVATE siren_app)
set_target_properties(siren_node PROPERTIES OUTPUT_NAME siren SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${SIREN_WEB_NODE})
target_link_options(siren_node PRIVATE ${web_link} -sENVIRONMENT=node -sNODERAWFS=1
  -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)
