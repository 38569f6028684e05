# The browser build's libraries: built for WebAssembly from Debian's sources by scripts/build-web-deps into
# one prefix. They take the names the native build gets from find_package and pkg-config, so the targets
# link the same way on both.
set(EPOCH_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Prefix of the WebAssembly libraries (scripts/build-web-deps)")
if(NOT EXISTS "${EPOCH_WEB_DEPS}/.complete")
    message(FATAL_ERROR "No WebAssembly libraries in ${EPOCH_WEB_DEPS}: run scripts/build-web-deps first")
endif()

# The emscripten front end runs its JavaScript steps with Node and needs Debian's Node modules.
set(web_launcher ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${web_launcher})
set(CMAKE_CXX_COMPILER_LAUNCHER ${web_launcher})
set(CMAKE_CXX_LINKER_LAUNCHER ${web_launcher})

# Errors in the game are caught and logged, as natively: wasm exceptions, which every WebGL2 browser has.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# This clang still takes coroutines from <experimental/coroutine> and warns about it; and it reads a
# routine that starts itself again (a coroutine, which returns first) as endless recursion.
target_compile_options(epoch_warnings INTERFACE -Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)

function(epoch_web_library name)
    add_library(${name} INTERFACE IMPORTED)
    set(include_dirs "${EPOCH_WEB_DEPS}/include")
    set(libraries)
    foreach(item IN LISTS ARGN)
        if(item MATCHES "^include/")
            list(APPEND include_dirs "${EPOCH_WEB_DEPS}/${item}")
        else()
            list(APPEND libraries "${EPOCH_WEB_DEPS}/lib/lib${item}.a")
        endif()
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include_dirs}"
                                             INTERFACE_LINK_LIBRARIES "${libraries}")
endfunction()

epoch_web_library(nlohmann_json::nlohmann_json)
epoch_web_library(glm::glm)
epoch_web_library(CLI11::CLI11)
# Debian ships fmt and spdlog as compiled libraries; here they are used header-only.
epoch_web_library(fmt::fmt)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
epoch_web_library(spdlog::spdlog)
set_target_properties(spdlog::spdlog PROPERTIES INTERFACE_COMPILE_DEFINITIONS "SPDLOG_HEADER_ONLY;SPDLOG_NO_THREAD_ID"
                                                INTERFACE_LINK_LIBRARIES fmt::fmt)
epoch_web_library(SQLite::SQLite3 sqlite3)
epoch_web_library(PkgConfig::Bullet include/bullet BulletDynamics BulletCollision LinearMath)
epoch_web_library(PkgConfig::SDL2 include/SDL2 SDL2)
epoch_web_library(PkgConfig::SDL2_mixer include/SDL2 SDL2_mixer)
epoch_web_library(PkgConfig::SDL2_ttf include/SDL2 SDL2_ttf freetype)
epoch_web_library(PNG::PNG png16 z)
# WebGL2 comes with the browser (<GLES3/gl3.h>); the packed font stands in for fontconfig; no threads.
add_library(PkgConfig::epoxy INTERFACE IMPORTED)
add_library(PkgConfig::fontconfig INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)
