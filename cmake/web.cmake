# The web page's build with emscripten (scripts/web.sh): the same libraries as the desktop program, made
# from Debian's sources by scripts/web-deps.sh into prefixes found through CMAKE_FIND_ROOT_PATH, the
# header-only ones taken from the machine's Debian packages, and the web platform folder in place of the
# window, the headless context and the desktop's sound.
set(KIVO_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "A desktop build folder: its content tool makes the roster's rows and its content is packed into the page")

# Emscripten's libc++ 13 lacks <coroutine>, std::compare_three_way and std::ranges::find.
set(KIVO_WEB_COMPAT ${CMAKE_SOURCE_DIR}/cmake/web-compat)
add_compile_options(-isystem${KIVO_WEB_COMPAT} "SHELL:-include ${KIVO_WEB_COMPAT}/kivo_web_compat.h"
  -Wno-deprecated-experimental-coroutine)
# Exceptions are caught: the program's parsers and OpenCV report errors through them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only libraries from the machine, without the rest of /usr/include.
set(KIVO_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${KIVO_WEB_HEADERS})
foreach(header nlohmann tiny_gltf.h)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${header} ${KIVO_WEB_HEADERS}/${header} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${KIVO_WEB_HEADERS})

find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs videoio calib3d features2d video)
find_package(dlib REQUIRED)
# The C libraries by their archives.
function(kivo_web_library target header)
  find_path(${target}_INCLUDE ${header} REQUIRED PATH_SUFFIXES freetype2)
  set(libs "")
  foreach(name ${ARGN})
    find_library(${target}_${name}_LIB ${name} REQUIRED)
    list(APPEND libs ${${target}_${name}_LIB})
  endforeach()
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${${target}_INCLUDE})
  target_link_libraries(${target} INTERFACE ${libs})
endfunction()
kivo_web_library(kivo_web_zlib zlib.h z)
kivo_web_library(kivo_web_png png.h png16)
kivo_web_library(kivo_web_freetype ft2build.h freetype)
kivo_web_library(kivo_web_deflate libdeflate.h deflate)
kivo_web_library(kivo_web_sndfile sndfile.h sndfile FLAC vorbisenc vorbis opus ogg)
# tinygltf's implementation, which Debian ships as a shared library; pictures go through the program's
# own reader, so without stb.
add_library(kivo_web_tinygltf STATIC ${KIVO_WEB_COMPAT}/tinygltf.cpp)
target_include_directories(kivo_web_tinygltf SYSTEM PUBLIC ${KIVO_WEB_HEADERS})
target_compile_options(kivo_web_tinygltf PRIVATE -w)
add_library(TinyGLTF::TinyGLTF ALIAS kivo_web_tinygltf)

function(kivo_web_platform_libraries target)
  target_link_libraries(${target} PUBLIC kivo_host ${OpenCV_LIBS} PRIVATE kivo_web_deflate kivo_web_png
    kivo_web_zlib kivo_web_sndfile kivo_web_tinygltf dlib::dlib kivo_web_freetype)
endfunction()

# The content tool of the desktop build, for the roster's rows.
function(kivo_web_native_tools)
  set(tool ${KIVO_NATIVE_BUILD}/tools/kivo-content/kivo-content)
  if(NOT EXISTS ${tool})
    message(FATAL_ERROR "${tool} is missing: build the desktop program first (scripts/web.sh does)")
  endif()
  add_executable(kivo-content IMPORTED GLOBAL)
  set_target_properties(kivo-content PROPERTIES IMPORTED_LOCATION ${tool})
endfunction()

# The program of the page: kivo.js and kivo.wasm (scripts/web.sh adds the page around it and the content).
function(kivo_web_page)
  add_executable(kivo src/main/main.cpp)
  target_link_libraries(kivo PRIVATE kivo_wiring)
  set_target_properties(kivo PROPERTIES SUFFIX ".js")
  target_link_options(kivo PRIVATE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=128MB -sTOTAL_STACK=8MB -sFORCE_FILESYSTEM=1 -lidbfs.js -sMODULARIZE=0
    -sEXPORTED_FUNCTIONS=_main,_kivo_state_json,_kivo_node_rect_json
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,IDBFS,UTF8ToString,addRunDependency,removeRunDependency
    -sEXIT_RUNTIME=0 -sINVOKE_RUN=1)
  # The browser's side of the page's cameras, sound, downloads and share sheet.
  foreach(library web_camera web_audio web_share)
    target_link_options(kivo PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/platform/web/${library}.js")
    set_property(TARGET kivo APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/${library}.js)
  endforeach()
endfunction()
