# The web build's libraries: C and C++ libraries built from Debian's source packages by
# scripts/web-deps.sh into one prefix, and Debian's own header-only libraries. The targets carry
# the names the desktop's Dependencies.cmake gives, so the modules' CMake files serve both builds.
set(GLUESORT_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Prefix that scripts/web-deps.sh installed the web build's libraries into")
if(NOT EXISTS "${GLUESORT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${GLUESORT_WEB_DEPS}: run scripts/web-deps.sh first")
endif()
set(web_lib "${GLUESORT_WEB_DEPS}/lib")
set(web_include "${GLUESORT_WEB_DEPS}/include")

# Debian's header-only libraries, seen through a folder of their own: /usr/include as a whole would
# put the machine's C library in front of emscripten's.
set(debian_headers "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${debian_headers}")
foreach(dir nlohmann glm spdlog fmt CLI fast_float stb tweeny)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${debian_headers}/${dir}" SYMBOLIC)
endforeach()

# web_library(NAME ALIAS [INCLUDES dirs...] [SYSTEM_INCLUDES dirs...] [LIBS archives or targets...]
# [DEFINES defs...]) Plain interface libraries, so the prefix's folders are -I rather than
# -isystem: emscripten puts its own old SDL headers on the system path ahead of any -isystem.
# Debian's header-only libraries are system headers, as on the desktop.
function(web_library name alias)
  cmake_parse_arguments(W "" "" "INCLUDES;SYSTEM_INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${W_INCLUDES})
  target_include_directories(${name} SYSTEM INTERFACE ${W_SYSTEM_INCLUDES})
  target_link_libraries(${name} INTERFACE ${W_LIBS})
  target_compile_definitions(${name} INTERFACE ${W_DEFINES})
  add_library(${alias} ALIAS ${name})
endfunction()

web_library(web_fmt fmt::fmt SYSTEM_INCLUDES ${debian_headers} DEFINES FMT_HEADER_ONLY)
web_library(web_spdlog spdlog::spdlog SYSTEM_INCLUDES ${debian_headers} LIBS web_fmt DEFINES SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL)
web_library(web_json nlohmann_json::nlohmann_json SYSTEM_INCLUDES ${debian_headers})
web_library(web_glm glm::glm SYSTEM_INCLUDES ${debian_headers})
web_library(web_cli11 CLI11::CLI11 SYSTEM_INCLUDES ${debian_headers})
web_library(web_threads Threads::Threads)
web_library(web_zlib ZLIB::ZLIB INCLUDES ${web_include} LIBS ${web_lib}/libz.a)
web_library(web_png PNG::PNG INCLUDES ${web_include} LIBS ${web_lib}/libpng16.a web_zlib)
web_library(web_turbojpeg PkgConfig::TURBOJPEG INCLUDES ${web_include} LIBS ${web_lib}/libturbojpeg.a)
web_library(web_vorbisfile PkgConfig::VORBISFILE INCLUDES ${web_include}
            LIBS ${web_lib}/libvorbisfile.a ${web_lib}/libvorbis.a ${web_lib}/libogg.a)
web_library(web_freetype Freetype::Freetype INCLUDES ${web_include}/freetype2 LIBS ${web_lib}/libfreetype.a web_zlib)
web_library(web_sqlite SQLite::SQLite3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
web_library(web_nettle PkgConfig::NETTLE INCLUDES ${web_include} LIBS ${web_lib}/libnettle.a)
web_library(web_sdl2 SDL2::SDL2 INCLUDES ${web_include} ${web_include}/SDL2 LIBS ${web_lib}/libSDL2.a)
web_library(web_sdl2_mixer PkgConfig::SDL2_MIXER INCLUDES ${web_include} ${web_include}/SDL2
            LIBS ${web_lib}/libSDL2_mixer.a web_sdl2)
web_library(web_bullet PkgConfig::BULLET INCLUDES ${web_include}/bullet
            LIBS ${web_lib}/libBulletSoftBody.a ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a
                 ${web_lib}/libLinearMath.a)
# WebGL2 is OpenGL ES 3.0, whose headers and functions emscripten brings itself.
web_library(web_gles PkgConfig::EPOXY)

add_library(gluesort_stb INTERFACE)
target_include_directories(gluesort_stb SYSTEM INTERFACE ${debian_headers}/stb)
add_library(gluesort_tweeny INTERFACE)
target_include_directories(gluesort_tweeny SYSTEM INTERFACE ${debian_headers}/tweeny)
# Debian's libstb holds the compiled stb; here the one part the engine links is compiled from its header.
file(WRITE "${CMAKE_BINARY_DIR}/stb_image_write.c"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(stb STATIC "${CMAKE_BINARY_DIR}/stb_image_write.c")
target_link_libraries(stb PRIVATE gluesort_stb)
# Analytics go out over the browser's fetch; libcurl is not linked.
web_library(web_curl CURL::libcurl)
# The packed asset store's reader.
web_library(web_libzip PkgConfig::LIBZIP INCLUDES ${web_include} LIBS ${web_lib}/libzip.a web_zlib)
