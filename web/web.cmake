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

add_executable(siren_node src/app/main.cpp)
target_link_libraries(siren_node PRIVATE siren_app)
set_target_properties(siren_node PROPERTIES OUTPUT_NAME siren SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${SIREN_WEB_NODE})
target_link_options(siren_node PRIVATE ${web_link} -sENVIRONMENT=node -sNODERAWFS=1
  -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1)

# The page around the game, once both programs are built: index.html and the manifest, the
# game's icon drawn by the node runner (`--icon`: the game's own drawing, no picture kept in the
# tree), the service worker that keeps all of them for offline play (its cache named by their
# hash), and FILE.gz and FILE.br beside each file worth compressing (scripts/serve-web sends them).
find_program(SIREN_NODE node REQUIRED)
set(web_icons icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png apple-touch-icon.png)
set(web_icon_paths "")
foreach(icon ${web_icons})
  list(APPEND web_icon_paths ${SIREN_WEB_SITE}/${icon})
endforeach()
set(web_icon_run ${SIREN_NODE} $<TARGET_FILE:siren_node> --icon)
add_custom_command(OUTPUT ${web_icon_paths}
  COMMAND ${web_icon_run} ${SIREN_WEB_SITE}/icon-192.png --icon-size 192
  COMMAND ${web_icon_run} ${SIREN_WEB_SITE}/icon-512.png --icon-size 512
  COMMAND ${web_icon_run} ${SIREN_WEB_SITE}/icon-maskable-192.png --icon-size 192 --icon-maskable
  COMMAND ${web_icon_run} ${SIREN_WEB_SITE}/icon-maskable-512.png --icon-size 512 --icon-maskable
  # The home screens that draw no transparency get the full square; they round it themselves.
  COMMAND ${web_icon_run} ${SIREN_WEB_SITE}/apple-touch-icon.png --icon-size 180 --icon-maskable
  DEPENDS siren_node $<TARGET_FILE:siren_node>
  COMMENT "The page's icons, drawn by the game")
set(web_cached index.html manifest.webmanifest siren.js siren.wasm siren.data ${web_icons})
set(web_sent index.html manifest.webmanifest sw.js siren.js siren.wasm siren.data)
add_custom_command(OUTPUT ${SIREN_WEB_SITE}/sw.js ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${SIREN_WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
    ${SIREN_WEB_SITE}/manifest.webmanifest
  COMMAND ${SIREN_NODE} ${CMAKE_SOURCE_DIR}/web/service_worker.js ${CMAKE_SOURCE_DIR}/web/sw.js ${SIREN_WEB_SITE}
    ${web_cached}
  COMMAND ${SIREN_NODE} ${CMAKE_SOURCE_DIR}/web/compress.js ${web_sent}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS siren $<TARGET_FILE:siren> ${web_icon_paths} ${CMAKE_SOURCE_DIR}/web/index.html
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/service_worker.js ${CMAKE_SOURCE_DIR}/web/compress.js
  WORKING_DIRECTORY ${SIREN_WEB_SITE}
  COMMENT "The page: manifest, service worker, compressed copies")
add_custom_target(siren_site ALL DEPENDS ${SIREN_WEB_SITE}/sw.js ${CMAKE_BINARY_DIR}/site.stamp)
